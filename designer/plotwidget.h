#pragma once
// The plot: each code's output on a voltage axis (or its error from the target in percent),
// its worst-case band as a bar, the nominal as a dot, the target as a mark, the boards' yield
// band as a bracket below; bands that overlap another code's are drawn in the warning colour.
// One painting routine serves the screen, SVG and PNG, so they cannot differ.

#include "plotdata.h"

#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QFontMetrics;
class QPainter;

namespace kavrel::designer {

struct PlotLook {
    QStringList title;     // lines above the legend: the file, series, spreads, date; none on screen
    bool percent = false;  // the axis is each code's error from its target in percent
    bool stale = false;    // drawn grey: the inputs have changed since
    int focused = -1;      // the code whose readout is shown, or none
};

void paint_plot(QPainter &painter, const QRectF &area, const PlotData &data, const QPalette &palette,
                const PlotLook &look = {});

// Where a plot painted into area in a font of those metrics puts its parts: the title, the
// legend (in as many rows as its entries need at that width; none where the rows could not
// spare its height), the rows, and the code labels that are drawn, each code's box (a label
// taller than its row's pitch is centred on it, inside the rows, and only every n-th code is
// labelled where they would overlap).
struct PlotFrame {
    QRectF title;
    QRectF legend;  // empty: no legend
    QRectF plot;
    std::vector<std::pair<std::size_t, QRectF>> labels;
};
PlotFrame plot_frame(const QRectF &area, const PlotData &data, const PlotLook &look, const QFontMetrics &metrics);

// The code drawn at y in a plot painted into area, or -1.
int code_at(const QRectF &area, const PlotData &data, const PlotLook &look, const QFontMetrics &metrics, double y);

// false with a reason in error where the file cannot be written.
bool save_plot_svg(const PlotData &data, const PlotLook &look, const QPalette &palette, const QString &path,
                   QSize size, QString *error);
bool save_plot_png(const PlotData &data, const PlotLook &look, const QPalette &palette, const QString &path,
                   QSize size, QString *error);

// Wheel or +/- zooms about the pointer or the middle, a drag or Left/Right pans, 0 or Home
// shows everything again; the pointer or Up/Down picks the code whose figures are read out.
class PlotWidget : public QWidget {
    Q_OBJECT

public:
    explicit PlotWidget(QWidget *parent = nullptr);

    void setData(const PlotData &data);
    const PlotData &data() const { return data_; }
    // What is drawn: in percent or volts, zoomed or whole.
    PlotData shown() const;
    PlotLook look() const { return {{}, percent_, stale_, focused_}; }
    void setStale(bool stale);

    void setPercent(bool percent);
    bool percent() const { return percent_; }
    void zoom(double factor, std::optional<double> about = std::nullopt);  // > 1 closer
    void pan(double fraction);  // of the visible span, positive to the right
    void resetView();
    bool zoomedIn() const { return view_.has_value(); }
    int focusedCode() const { return focused_; }
    void setFocusedCode(int code);
    QString readoutText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void viewChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    PlotData whole() const;
    double valueAt(double x) const;

    PlotData data_;
    bool percent_ = false;
    bool stale_ = false;
    std::optional<std::pair<double, double>> view_;  // the axis zoomed to
    int focused_ = -1;
    std::optional<double> drag_from_;  // the axis figure under the pointer when the drag began
};

}  // namespace kavrel::designer
