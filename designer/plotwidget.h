#pragma once
// The plot: each code's output on a voltage axis, its worst-case band as a bar, the nominal
// as a dot, the target as a mark; bands that overlap another code's are drawn in the warning
// colour. One painting routine serves the screen, SVG and PNG, so they cannot differ.

#include "plotdata.h"

#include <QWidget>

class QPainter;

namespace kavrel::designer {

void paint_plot(QPainter &painter, const QRectF &area, const PlotData &data, const QPalette &palette);

// false with a reason in error where the file cannot be written.
bool save_plot_svg(const PlotData &data, const QString &path, QSize size, QString *error);
bool save_plot_png(const PlotData &data, const QString &path, QSize size, QString *error);

class PlotWidget : public QWidget {
    Q_OBJECT

public:
    explicit PlotWidget(QWidget *parent = nullptr);

    void setData(const PlotData &data);
    const PlotData &data() const { return data_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PlotData data_;
};

}  // namespace kavrel::designer
