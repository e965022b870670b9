#include "plotwidget.h"

#include "calculation/fixed_text.h"

#include <QFile>

#include <algorithm>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace kavrel::designer {

namespace {

constexpr int row_height = 28;  // px per code at the natural size
constexpr double label_width = 56;
constexpr double axis_height = 30;
constexpr double margin = 10;

QString volts(double v, double step)
{
    const int decimals = step >= 1 ? 0 : step >= 0.1 ? 1 : 2;
    return QString::fromStdString(kavrel::core::fixed_text(v, decimals));
}

// Files are read on paper and in documents, whatever the desktop's colours.
QPalette paper()
{
    QPalette out;
    out.setColor(QPalette::Base, Qt::white);
    out.setColor(QPalette::Text, Qt::black);
    out.setColor(QPalette::Mid, QColor(0xa0, 0xa0, 0xa0));
    out.setColor(QPalette::Highlight, QColor(0x30, 0x60, 0xc0));
    out.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    return out;
}

}  // namespace

void paint_plot(QPainter &p, const QRectF &area, const PlotData &data, const QPalette &palette)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(area, palette.color(QPalette::Base));
    const QColor ink = palette.color(QPalette::Text);
    const QColor band = palette.color(QPalette::Highlight);
    const QColor clash(0xd0, 0x30, 0x20);
    if (data.codes.empty()) {
        p.setPen(palette.color(QPalette::PlaceholderText));
        p.drawText(area, Qt::AlignCenter, QObject::tr("Press Design to see each code's output here."));
        p.restore();
        return;
    }
    const QRectF plot(area.left() + margin + label_width, area.top() + margin,
                      area.width() - 2 * margin - label_width, area.height() - 2 * margin - axis_height);
    const double span = data.axis_max - data.axis_min;
    auto x_of = [&](double v) { return plot.left() + (v - data.axis_min) / span * plot.width(); };
    const double pitch = plot.height() / static_cast<double>(data.codes.size());

    // The axis and its ticks.
    p.setPen(QPen(ink, 1));
    p.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));
    for (double v = data.axis_min; v <= data.axis_max + data.tick_step / 2; v += data.tick_step) {
        const double x = x_of(v);
        p.setPen(QPen(palette.color(QPalette::Mid), 0.5, Qt::DotLine));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        p.setPen(ink);
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
        p.drawText(QRectF(x - 40, plot.bottom() + 5, 80, 16), Qt::AlignHCenter | Qt::AlignTop,
                   volts(v, data.tick_step));
    }
    p.drawText(QRectF(plot.left(), plot.bottom() + 14, plot.width(), 16),
               Qt::AlignRight | Qt::AlignBottom, QObject::tr("Vout (V)"));

    for (std::size_t k = 0; k < data.codes.size(); ++k) {
        const PlotCode &c = data.codes[k];
        const double mid = plot.top() + pitch * (static_cast<double>(k) + 0.5);
        const double h = std::min(pitch * 0.6, 22.0);
        p.setPen(ink);
        p.drawText(QRectF(area.left() + margin, mid - pitch / 2, label_width - 6, pitch),
                   Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(c.name));
        const QColor fill = c.overlaps ? clash : band;
        QColor light = fill;
        light.setAlphaF(0.35f);
        const double x0 = x_of(c.band_min);
        const double x1 = std::max(x_of(c.band_max), x0 + 1);
        p.setPen(QPen(fill, 1));
        p.setBrush(light);
        p.drawRect(QRectF(x0, mid - h / 2, x1 - x0, h));
        if (!c.histogram.empty()) {
            // The boards drawn, as columns rising from the band's foot over its width.
            const auto most = *std::max_element(c.histogram.begin(), c.histogram.end());
            const double bin = (x1 - x0) / static_cast<double>(c.histogram.size());
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            for (std::size_t b = 0; most > 0 && b < c.histogram.size(); ++b) {
                const double height = (h - 2) * static_cast<double>(c.histogram[b]) / static_cast<double>(most);
                p.drawRect(QRectF(x0 + bin * static_cast<double>(b), mid + h / 2 - 1 - height, bin, height));
            }
            p.setPen(QPen(fill, 1));
        }
        if (c.target) {
            const double x = x_of(*c.target);
            p.setPen(QPen(ink, 1.5));
            p.drawLine(QPointF(x, mid - h / 2 - 4), QPointF(x, mid + h / 2 + 4));
        }
        // The nominal output on top, ringed so that it shows on the target's line.
        p.setPen(QPen(palette.color(QPalette::Base), 1.5));
        p.setBrush(fill);
        p.drawEllipse(QPointF(x_of(c.nominal), mid), 4, 4);
    }
    p.restore();
}

bool save_plot_svg(const PlotData &data, const QString &path, QSize size, QString *error)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QObject::tr("Output voltage of each switch code"));
    svg.setDescription(QObject::tr("Worst-case band, nominal output and target of each code"));
    QPainter painter;
    if (!painter.begin(&svg)) {
        *error = QObject::tr("cannot write %1").arg(path);
        return false;
    }
    paint_plot(painter, QRectF(QPointF(0, 0), size), data, paper());
    return painter.end();
}

bool save_plot_png(const PlotData &data, const QString &path, QSize size, QString *error)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    paint_plot(painter, QRectF(QPointF(0, 0), size), data, paper());
    painter.end();
    if (!image.save(path, "PNG")) {
        *error = QObject::tr("cannot write %1").arg(path);
        return false;
    }
    return true;
}

PlotWidget::PlotWidget(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(tr("Plot of each switch code's output voltage"));
    setAccessibleDescription(tr("The same figures are in the Plot data table."));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PlotWidget::setData(const PlotData &data)
{
    data_ = data;
    update();
}

QSize PlotWidget::sizeHint() const
{
    return {560, std::max(160, static_cast<int>(data_.codes.size()) * row_height + 60)};
}

QSize PlotWidget::minimumSizeHint() const
{
    return {240, 120};
}

void PlotWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint_plot(painter, rect(), data_, palette());
}

}  // namespace kavrel::designer
