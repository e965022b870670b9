#include "vcl/classicstyle.h"

#include <QStyleFactory>

ClassicStyle::ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

int ClassicStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return hint_pause_ms;
    case SH_ToolTip_FallAsleepDelay:
        return 0;  // every hint waits its own pause, even right after another one
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}
