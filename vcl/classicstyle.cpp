#include "vcl/classicstyle.h"

#include <QStyleFactory>

namespace {

struct Colours {
    static constexpr QRgb face = 0xd4d0c8;         // button face, and every window's background
    static constexpr QRgb highlight = 0xffffff;    // the lit edge of a 3-D border
    static constexpr QRgb shadow = 0x808080;       // its shaded edge, and disabled text
    static constexpr QRgb dark_shadow = 0x404040;  // the inner shaded edge of a sunken box
    static constexpr QRgb window = 0xffffff;       // inside entries and tick boxes
    static constexpr QRgb text = 0x000000;
    static constexpr QRgb selection = 0x000080;    // selected text: white on dark blue
    static constexpr QRgb selected_text = 0xffffff;
    static constexpr QRgb hint = 0xffffe1;         // the pale yellow of a hint
    static constexpr QRgb link = 0x0000ff;
};

}  // namespace

ClassicStyle::ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

QPalette ClassicStyle::standardPalette() const
{
    using C = Colours;
    QPalette p(QColor::fromRgb(C::text), QColor::fromRgb(C::face), QColor::fromRgb(C::highlight),
               QColor::fromRgb(C::shadow), QColor::fromRgb(C::shadow),
               QColor::fromRgb(C::text), QColor::fromRgb(C::highlight),
               QColor::fromRgb(C::window), QColor::fromRgb(C::face));
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // The inner lit edge is the face itself, so tick boxes and entries share one border.
        p.setColor(group, QPalette::Midlight, QColor::fromRgb(C::face));
        p.setColor(group, QPalette::Shadow, QColor::fromRgb(C::dark_shadow));
        p.setColor(group, QPalette::Highlight, QColor::fromRgb(C::selection));
        p.setColor(group, QPalette::HighlightedText, QColor::fromRgb(C::selected_text));
        p.setColor(group, QPalette::ToolTipBase, QColor::fromRgb(C::hint));
        p.setColor(group, QPalette::ToolTipText, QColor::fromRgb(C::text));
        p.setColor(group, QPalette::Link, QColor::fromRgb(C::link));
        p.setColor(group, QPalette::AlternateBase, QColor::fromRgb(C::face));
        p.setColor(group, QPalette::PlaceholderText, QColor::fromRgb(C::shadow));
    }
    // A selection shows only while its window is the active one: an entry keeps its selection
    // behind a message box, but does not show it.
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor::fromRgb(C::window));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor::fromRgb(C::text));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor::fromRgb(C::shadow));
    p.setColor(QPalette::Disabled, QPalette::Base, QColor::fromRgb(C::face));
    return p;
}

int ClassicStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                              const QWidget *widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:  // the tick box's square
    case PM_IndicatorHeight:
        return 13;
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return 12;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return 6;
    case PM_DefaultFrameWidth:  // a sunken 3-D edge: two lines
    case PM_ComboBoxFrameWidth:
    case PM_SpinBoxFrameWidth:
    case PM_MenuPanelWidth:
        return 2;
    case PM_ToolTipLabelFrameWidth:
    case PM_ButtonDefaultIndicator:
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_TextCursorWidth:
        return 1;
    case PM_FocusFrameHMargin:  // the dotted focus rectangle's distance from the caption
    case PM_FocusFrameVMargin:
        return 2;
    case PM_ButtonMargin:
        return 6;
    case PM_SmallIconSize:
        return 16;
    case PM_MessageBoxIconSize:
    case PM_LargeIconSize:
        return 32;
    case PM_LayoutLeftMargin:  // inside message boxes
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin:
        return 9;
    case PM_LayoutHorizontalSpacing:
    case PM_LayoutVerticalSpacing:
        return 6;
    case PM_ScrollBarExtent:
        return 16;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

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
