#pragma once
// Qt's built-in "Windows" style for the classic 3-D look, with that desktop's palette, hint
// timing and pixel metrics. The metrics are fixed in pixels: a desktop that sets a higher
// font DPI (Xft.dpi, QT_FONT_DPI) must not grow tick boxes out of their rows.

#include <QProxyStyle>

class ClassicStyle : public QProxyStyle {
    Q_OBJECT
public:
    ClassicStyle();

    static constexpr int hint_pause_ms = 500;     // the pointer rests this long before a hint shows
    static constexpr int hint_duration_ms = 2500; // and the hint goes away after this long

    // The one palette of every window, box, hint and menu of the application.
    QPalette standardPalette() const override;

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
