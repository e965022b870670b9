#pragma once
// Qt's built-in "Windows" style for the classic 3-D look, with the hint timing of that desktop.

#include <QProxyStyle>

class ClassicStyle : public QProxyStyle {
    Q_OBJECT
public:
    ClassicStyle();

    static constexpr int hint_pause_ms = 500;     // the pointer rests this long before a hint shows
    static constexpr int hint_duration_ms = 2500; // and the hint goes away after this long

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
