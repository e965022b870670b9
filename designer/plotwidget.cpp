/*
 * Paints the plot with paint_plot and wraps it in a widget that adds zoom, pan and a readout.
 * plot_frame works out the geometry for painting, for finding the code under the pointer and for
 * turning a pixel into a value, so the three agree. The SVG and PNG writers call the same
 * paint_plot on another device. The widget keeps its data in volts and an optional axis range in
 * view_; shown() derives from them what is painted, and keys and mouse change that range or the
 * focused index.
 */
#include "plotwidget.h"

#include "calculation/fixed_text.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPolygonF>
#include <QSvgGenerator>

#include <algorithm>
#include <optional>
#include <cmath>

namespace kavrel::designer {

namespace {

constexpr int row_height = 28;  // px per code at the natural size
constexpr double label_width = 56;
constexpr double axis_height = 30;
constexpr double legend_height = 20;
constexpr double title_line = 16;
constexpr double margin = 10;
constexpr double tallest_bar = 64;  // px: past this a taller row only adds space around it
constexpr double zoom_step = 1.25;

const QColor clash_colour(0xd0, 0x30, 0x20);
const QColor yield_colour(0x20, 0x90, 0x40);

QString figure_text(double v, double step)
{
    // Enough decimals to tell neighbouring ticks apart at the usual steps: a step of 0.5 gives
    // one, 0.02 gives two, and three is the most.
    const int decimals = step >= 1 ? 0 : step >= 0.1 ? 1 : step >= 0.01 ? 2 : 3;
    return QString::fromStdString(kavrel::core::fixed_text(v, decimals));
}

// The legend's entries for what the plot draws: the worst-case bar, the nominal dot and the
// target mark always, the others where some code has them.
enum class Key { worst_case, overlaps, nominal, target, boards, fault, yield };

// Called both to reserve the legend's room and to draw it, so the entries and their order depend
// on the data alone.
std::vector<std::pair<Key, QString>> legend_keys(const PlotData &data)
{
    auto any = [&](auto &&has) { return std::any_of(data.codes.begin(), data.codes.end(), has); };
    std::vector<std::pair<Key, QString>> keys{{Key::worst_case, QObject::tr("worst case")}};
    if (any([](const PlotCode &c) { return c.overlaps; }))
        keys.emplace_back(Key::overlaps, QObject::tr("overlaps another"));
    keys.emplace_back(Key::nominal, QObject::tr("nominal"));
    keys.emplace_back(Key::target, QObject::tr("target"));
    if (any([](const PlotCode &c) { return !c.histogram.empty(); }))
        keys.emplace_back(Key::boards, QObject::tr("boards"));
    if (any([](const PlotCode &c) { return c.fault_marker; }))
        keys.emplace_back(Key::fault, QObject::tr("one fault's highest"));
    if (any([](const PlotCode &c) { return c.yield_min.has_value(); }))
        keys.emplace_back(Key::yield, QObject::tr("yield band"));
    return keys;
}

constexpr double swatch_width = 18;  // the swatch and the gap after it
constexpr double entry_gap = 14;

// Each entry's place from the legend's top left, in rows no wider than width where an entry
// fits in one: swatch_width, then the text.
std::vector<QPointF> legend_places(const std::vector<std::pair<Key, QString>> &keys, const QFontMetrics &fm, double width)
{
    std::vector<QPointF> places;
    double x = 0;
    double y = 0;
    for (const auto &[key, text] : keys) {
        const double w = swatch_width + fm.horizontalAdvance(text);  // whole pixels, as the text is drawn
        // The gap after an entry does not count against the width. At width 200, entries of 90 and
        // 80 stand at 0 and 104, and one of 60 would start at 198 and so moves to the next row. An
        // entry wider than the row stays where it is if it is the first, rather than leave an
        // empty row.
        if (x > 0 && x + w > width) {
            x = 0;
            y += legend_height;
        }
        places.emplace_back(x, y);
        x += w + entry_gap;
    }
    return places;
}

void draw_legend(QPainter &p, const QRectF &r, const PlotData &data, const QPalette &palette)
{
    const QColor ink = palette.color(QPalette::Text);
    const QColor band = palette.color(QPalette::Highlight);
    auto bar = [&](const QColor &c, const QRectF &s) {
        QColor light = c;
        light.setAlphaF(0.35f);
        p.setPen(QPen(c, 1));
        p.setBrush(light);
        p.drawRect(s);
    };
    const auto keys = legend_keys(data);
    // The keys and the width are those plot_frame measured with, so the entries fill just the rows
    // it reserved.
    const auto places = legend_places(keys, p.fontMetrics(), r.width());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const QPointF at = r.topLeft() + places[k];
        const QRectF s(at.x(), at.y() + legend_height / 2 - 6, 14, 12);
        switch (keys[k].first) {
        case Key::worst_case:
            bar(band, s);
            break;
        case Key::overlaps:
            bar(clash_colour, s);
            break;
        case Key::nominal:
            p.setPen(QPen(palette.color(QPalette::Base), 1.5));
            p.setBrush(band);
            p.drawEllipse(s.center(), 4, 4);
            break;
        case Key::target:
            p.setPen(QPen(ink, 1.5));
            p.drawLine(QPointF(s.center().x(), s.top()), QPointF(s.center().x(), s.bottom()));
            break;
        case Key::boards:
            p.setPen(Qt::NoPen);
            p.setBrush(band);
            p.drawRect(QRectF(s.left() + 1, s.top() + 6, 3, 6));
            p.drawRect(QRectF(s.left() + 5, s.top() + 2, 3, 10));
            p.drawRect(QRectF(s.left() + 9, s.top() + 7, 3, 5));
            break;
        case Key::fault: {
            p.setPen(QPen(ink, 1));
            p.setBrush(ink);
            const double cx = s.center().x();
            p.drawPolygon(QPolygonF{QPointF(cx, s.bottom() - 2), QPointF(cx - 4, s.top() + 2), QPointF(cx + 4, s.top() + 2)});
            break;
        }
        case Key::yield:
            p.setPen(QPen(yield_colour, 2));
            p.drawLine(QPointF(s.left(), s.bottom() - 2), QPointF(s.right(), s.bottom() - 2));
            p.drawLine(QPointF(s.left(), s.bottom() - 6), QPointF(s.left(), s.bottom() - 2));
            p.drawLine(QPointF(s.right(), s.bottom() - 6), QPointF(s.right(), s.bottom() - 2));
            break;
        }
        p.setPen(ink);
        const QString &text = keys[k].second;
        p.drawText(QRectF(at.x() + swatch_width, at.y(), p.fontMetrics().horizontalAdvance(text) + 2, legend_height),
                   Qt::AlignVCenter | Qt::AlignLeft, text);
    }
}

// Draws the focused code's text in a box as wide as its longest line. mid is the row's centre, and
// nominal_x decides which side of the plot the box takes.
void draw_readout(QPainter &p, const QRectF &plot, double mid, double nominal_x, const PlotCode &c,
                  const PlotLook &look, const QPalette &palette)
{
    const QStringList lines = QString::fromStdString(readout(c, look.percent ? "%" : "V")).split('\n');
    const QFontMetricsF fm(p.font());
    double w = 0;
    for (const QString &l : lines)
        w = std::max(w, fm.horizontalAdvance(l));
    const QSizeF size(w + 12, fm.lineSpacing() * static_cast<double>(lines.size()) + 8);
    // Beside the row, on the side of the plot away from the code's own bar.
    const double x = nominal_x > plot.center().x() ? plot.left() + 4 : plot.right() - 4 - size.width();
    // Moved up or down to stay inside the plot: in a plot from 0 to 100, a box 60 high about 90
    // would start at 60 and is moved to 40. The outer max wins for a box taller than the plot, so
    // its first lines stay in sight.
    const QRectF box(QPointF(std::max(plot.left(), x),
                             std::max(plot.top(), std::min(mid - size.height() / 2, plot.bottom() - size.height()))),
                     size);
    QColor back = palette.color(QPalette::ToolTipBase);
    back.setAlphaF(0.95f);
    p.setPen(QPen(palette.color(QPalette::Mid), 1));
    p.setBrush(back);
    p.drawRect(box);
    p.setPen(palette.color(QPalette::ToolTipText));
    // drawText at a point places the baseline there, hence the ascent added to the top.
    for (qsizetype k = 0; k < lines.size(); ++k)
        p.drawText(QPointF(box.left() + 6, box.top() + 4 + fm.ascent() + fm.lineSpacing() * static_cast<double>(k)), lines[k]);
}

// The highest a single fault gives: a triangle above the bar pointing down at it, or at the
// axis' right end pointing on where it lies beyond (or is the supply's highest, not known).
void draw_fault_marker(QPainter &p, const QRectF &plot, double mid, double h, std::optional<double> x,
                       const QColor &colour)
{
    p.setPen(QPen(colour, 1));
    p.setBrush(colour);
    // No x means the figure is not known; it is drawn like one beyond the axis.
    if (x && *x <= plot.right()) {
        const double top = mid - h / 2 - 1;
        p.drawPolygon(QPolygonF{QPointF(*x, top), QPointF(*x - 4, top - 7), QPointF(*x + 4, top - 7)});
        return;
    }
    const double end = plot.right();
    p.drawPolygon(QPolygonF{QPointF(end, mid), QPointF(end - 7, mid - 4), QPointF(end - 7, mid + 4)});
}

}  // namespace

// Lays the area out from the top: title, legend, rows, then the axis below them. An area of 560 by
// 200 without a title and with a one-row legend leaves 150 px for legend and rows; the legend
// takes 20, and the plot is 130 high and 484 wide. Painting, code_at and valueAt all rely on this
// result, so a change here moves them together.
PlotFrame plot_frame(const QRectF &area, const PlotData &data, const PlotLook &look, const QFontMetrics &fm)
{
    const std::size_t codes = data.codes.size();
    const double text_height = fm.height();
    const double title_h = look.title.isEmpty() ? 0 : title_line * static_cast<double>(look.title.size()) + 6;
    const double top = area.top() + margin + title_h;
    const double rows_h = area.bottom() - margin - axis_height - top;
    const auto places = legend_places(legend_keys(data), fm, area.width() - 2 * margin);
    const double legend_full = places.empty() ? 0 : places.back().y() + legend_height;
    // A plot too short for both keeps its rows and gives up the legend.
    const double legend_h = rows_h - legend_full >= 2 * legend_height ? legend_full : 0;
    PlotFrame f;
    f.title = QRectF(area.left() + margin, area.top() + margin, area.width() - 2 * margin, title_h);
    f.legend = QRectF(area.left() + margin, top, area.width() - 2 * margin, legend_h);
    // A height of at least 1 keeps the pitch above zero in a very small area; it is divided by
    // below.
    f.plot = QRectF(area.left() + margin + label_width, top + legend_h, area.width() - 2 * margin - label_width,
                    std::max(1.0, rows_h - legend_h));
    if (codes == 0)
        return f;
    const double pitch = f.plot.height() / static_cast<double>(codes);
    const double label_h = std::max(pitch, text_height);
    // Labels closer than a line apart would run into one another: every n-th, n as few as that allows.
    const auto every = static_cast<std::size_t>(std::max(1.0, std::ceil(text_height / pitch - 1e-9)));
    for (std::size_t k = 0; k < codes; k += every) {
        const double mid = f.plot.top() + pitch * (static_cast<double>(k) + 0.5);
        // clamp needs its upper bound not below its lower one; the inner max ensures that when a
        // label is taller than the plot.
        const double y = std::clamp(mid - label_h / 2, f.plot.top(), std::max(f.plot.top(), f.plot.bottom() - label_h));
        // Held inside the rows, one at an end may come up to its neighbour's: that one is left out.
        if (f.labels.empty() || y >= f.labels.back().second.bottom() - 1e-6 * label_h)  // rounding apart
            f.labels.emplace_back(k, QRectF(area.left() + margin, y, label_width - 6, label_h));
    }
    return f;
}

// Gives the index of the row at height y, or -1 above or below the rows or without codes. The
// bottom edge counts as outside, as it would give an index one past the last. In a plot starting
// at 30 with a pitch of 10, y = 65 gives code 3.
int code_at(const QRectF &area, const PlotData &data, const PlotLook &look, const QFontMetrics &fm, double y)
{
    const QRectF plot = plot_frame(area, data, look, fm).plot;
    if (data.codes.empty() || y < plot.top() || y >= plot.bottom())
        return -1;
    return static_cast<int>((y - plot.top()) / (plot.height() / static_cast<double>(data.codes.size())));
}

// What is painted later covers what came before: background, axis, rows, labels, then the readout
// on top. The painter's state is saved and put back, so the caller's font, pen and clip survive.
void paint_plot(QPainter &p, const QRectF &area, const PlotData &data, const QPalette &shown_palette, const PlotLook &look)
{
    QPalette palette = shown_palette;
    if (look.stale) {
        // Results of other inputs: the same drawing, in the greys of a disabled control.
        palette.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
        palette.setColor(QPalette::Highlight, QColor(0xa0, 0xa0, 0xa0));
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(area, palette.color(QPalette::Base));
    const QColor ink = palette.color(QPalette::Text);
    const QColor band = palette.color(QPalette::Highlight);
    // Measured before the title turns the font bold, since legend and labels are drawn in the
    // plain one.
    const PlotFrame f = plot_frame(area, data, look, p.fontMetrics());
    p.setPen(ink);
    for (qsizetype k = 0; k < look.title.size(); ++k) {
        QFont font = p.font();
        font.setBold(k == 0);
        p.setFont(font);
        p.drawText(QRectF(f.title.left(), f.title.top() + title_line * static_cast<double>(k), f.title.width(), title_line),
                   Qt::AlignLeft | Qt::AlignVCenter, look.title[k]);
    }
    // The loop leaves the font bold after a one-line title.
    QFont plain = p.font();
    plain.setBold(false);
    p.setFont(plain);
    if (data.codes.empty()) {
        p.setPen(palette.color(QPalette::PlaceholderText));
        p.drawText(area, Qt::AlignCenter, QObject::tr("Press Design to see each code's output here."));
        // This early way out must also restore, to match the save above.
        p.restore();
        return;
    }
    if (!f.legend.isEmpty())
        draw_legend(p, f.legend, data, palette);
    const QRectF &plot = f.plot;
    const double span = data.axis_max - data.axis_min;
    // Not limited to the plot: a value outside a zoomed axis lands outside the rectangle and is
    // left to the clip. On an axis from 1.0 to 4.5, 2.75 lies at the middle.
    auto x_of = [&](double v) { return plot.left() + (v - data.axis_min) / span * plot.width(); };
    const double pitch = plot.height() / static_cast<double>(data.codes.size());

    // The axis and its ticks, at round figures inside it.
    p.setPen(QPen(ink, 1));
    p.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));
    // The first whole multiple of the step inside the axis: from 1.1 with a step of 0.5 it is 3,
    // that is 1.5. Each tick is then n times the step rather than a running sum, so rounding
    // errors do not build up. The tolerances keep a tick that lies on either end.
    const double first = std::ceil(data.axis_min / data.tick_step - 1e-9);
    for (double n = first; n * data.tick_step <= data.axis_max + data.tick_step * 1e-6; ++n) {
        // + 0.0: an axis from just below zero rounds its first tick up to -0, which reads "-0".
        const double v = n * data.tick_step + 0.0;
        const double x = x_of(v);
        // In percent the line at zero is solid and heavier, because that is where the targets lie.
        p.setPen(QPen(palette.color(QPalette::Mid), look.percent && n == 0 ? 1.0 : 0.5,
                      look.percent && n == 0 ? Qt::SolidLine : Qt::DotLine));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        p.setPen(ink);
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
        p.drawText(QRectF(x - 40, plot.bottom() + 5, 80, 16), Qt::AlignHCenter | Qt::AlignTop,
                   figure_text(v, data.tick_step));
    }
    p.drawText(QRectF(plot.left(), plot.bottom() + 14, plot.width(), 16), Qt::AlignRight | Qt::AlignBottom,
               look.percent ? QObject::tr("Error from target (%)") : QObject::tr("Vout (V)"));

    for (std::size_t k = 0; k < data.codes.size(); ++k) {
        const PlotCode &c = data.codes[k];
        const double mid = plot.top() + pitch * (static_cast<double>(k) + 0.5);
        const double h = std::min(pitch * 0.6, tallest_bar);
        // The row before left its clip set, and the shade also covers the label column outside the
        // plot.
        p.setClipping(false);
        if (static_cast<int>(k) == look.focused) {
            QColor shade = band;
            shade.setAlphaF(0.10f);
            p.fillRect(QRectF(area.left() + margin, mid - pitch / 2, area.width() - 2 * margin, pitch), shade);
        }
        // The extra 4 px above and below leave room for the target's line, which reaches past the
        // bar.
        p.setClipRect(plot.adjusted(0, -4, 0, 4));  // a zoomed view cuts what lies outside it
        // Once the results are stale, an overlapping bar loses its red and takes the grey set
        // above.
        const QColor fill = c.overlaps && !look.stale ? clash_colour : band;
        QColor light = fill;
        light.setAlphaF(0.35f);
        const double x0 = x_of(c.band_min);
        // A band of no width, or one too narrow to see, still gets one pixel, which also keeps the
        // bins below from having no width.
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
            // Counts that are all zero draw nothing, and the division by most is not reached.
            for (std::size_t b = 0; most > 0 && b < c.histogram.size(); ++b) {
                // The fullest bin takes the bar's height less 2 px: in a bar 34 high, counts of
                // 10, 40 and 20 give columns of 8, 32 and 16.
                const double height = (h - 2) * static_cast<double>(c.histogram[b]) / static_cast<double>(most);
                p.drawRect(QRectF(x0 + bin * static_cast<double>(b), mid + h / 2 - 1 - height, bin, height));
            }
        }
        if (c.yield_min && c.yield_max) {
            // A bracket under the bar: the boards inside it count toward the yield.
            const double y = mid + h / 2 + 3;
            const double y0 = x_of(*c.yield_min);
            const double y1 = x_of(*c.yield_max);
            p.setPen(QPen(yield_colour, 2));
            p.drawLine(QPointF(y0, y), QPointF(y1, y));
            p.drawLine(QPointF(y0, y - 4), QPointF(y0, y));
            p.drawLine(QPointF(y1, y - 4), QPointF(y1, y));
        }
        // The nominal dot under the target's line, so that a target on it stays visible.
        p.setPen(QPen(palette.color(QPalette::Base), 1.5));
        p.setBrush(fill);
        p.drawEllipse(QPointF(x_of(c.nominal), mid), 4, 4);
        if (c.target) {
            const double x = x_of(*c.target);
            p.setPen(QPen(ink, 1.5));
            p.drawLine(QPointF(x, mid - h / 2 - 4), QPointF(x, mid + h / 2 + 4));
        }
        if (c.fault_marker)
            draw_fault_marker(p, plot, mid, h, c.fault_max ? std::optional<double>(x_of(*c.fault_max)) : std::nullopt,
                              c.fault_over_limit ? clash_colour : ink);
    }
    // The labels stand left of the plot, where the last row's clip would cut them off.
    p.setClipping(false);
    p.setPen(ink);
    for (const auto &[k, box] : f.labels)
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(data.codes[k].name));
    // The notice is written in the legend's rectangle, at its right end, and so needs that
    // rectangle to have room.
    if (look.stale && !f.legend.isEmpty()) {
        p.setPen(palette.color(QPalette::Text));
        p.drawText(f.legend, Qt::AlignRight | Qt::AlignVCenter, QObject::tr("The inputs have changed: press Design"));
    }
    // Drawn after the rows, since the box may lie across several of them. The index comes with the
    // look and not with the data, so it is checked against the codes.
    if (look.focused >= 0 && look.focused < static_cast<int>(data.codes.size())) {
        const double mid = plot.top() + pitch * (look.focused + 0.5);
        const PlotCode &c = data.codes[static_cast<std::size_t>(look.focused)];
        draw_readout(p, plot, mid, x_of(c.nominal), c, look, palette);
    }
    p.restore();
}

bool save_plot_svg(const PlotData &data, const PlotLook &look, const QPalette &palette, const QString &path,
                   QSize size, QString *error)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size);
    // The view box equals the size, so the painter's units are the picture's pixels.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(look.title.isEmpty() ? QObject::tr("Output voltage of each switch code") : look.title.first());
    svg.setDescription(look.title.join(QStringLiteral("; ")));
    QPainter painter;
    // begin fails where the file cannot be opened for writing, so this is where a bad path shows.
    if (!painter.begin(&svg)) {
        *error = QObject::tr("cannot write %1").arg(path);
        return false;
    }
    paint_plot(painter, QRectF(QPointF(0, 0), size), data, palette, look);
    return painter.end();
}

bool save_plot_png(const PlotData &data, const PlotLook &look, const QPalette &palette, const QString &path,
                   QSize size, QString *error)
{
    // The image starts with undefined pixels; paint_plot fills the whole area first, so it is not
    // cleared here.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    paint_plot(painter, QRectF(QPointF(0, 0), size), data, palette, look);
    // Painting has to be finished before the image is written out.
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
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would only arrive with a button held, and hovering could not read
    // out a code.
    setMouseTracking(true);
    setToolTip(tr("Wheel or +/- zooms, drag or Left/Right pans, 0 shows all; Up/Down reads out a code"));
}

// The zoom is kept, so new results appear over the same range. The focused code is kept by index,
// not by name, and given up where the new data has fewer codes.
void PlotWidget::setData(const PlotData &data)
{
    data_ = data;
    if (focused_ >= static_cast<int>(data_.codes.size()))
        focused_ = -1;
    update();
}

// data_ stays in volts and percent is worked out anew on each call, so switching back and forth
// loses nothing.
PlotData PlotWidget::whole() const
{
    return percent_ ? in_percent(data_) : data_;
}

// What is on the screen: the whole plot, or its codes over the range in view_ where one is set.
PlotData PlotWidget::shown() const
{
    const PlotData all = whole();
    return view_ && !all.codes.empty() ? zoomed(all, view_->first, view_->second) : all;
}

void PlotWidget::setPercent(bool percent)
{
    if (percent == percent_)
        return;
    percent_ = percent;
    view_.reset();  // a zoom in volts means nothing in percent
    update();
    emit viewChanged();
}

void PlotWidget::setStale(bool stale)
{
    if (stale == stale_)
        return;
    stale_ = stale;
    update();
}

void PlotWidget::zoom(double factor, std::optional<double> about)
{
    const PlotData now = shown();
    if (now.codes.empty() || factor <= 0)
        return;
    const double centre = about.value_or((now.axis_min + now.axis_max) / 2);
    const double low = centre - (centre - now.axis_min) / factor;
    const double high = centre + (now.axis_max - centre) / factor;
    const PlotData all = whole();
    // Only the widths are compared, so zooming out to the full width also undoes a pan.
    if (high - low >= all.axis_max - all.axis_min) {
        resetView();  // out past everything: the whole plot again
        return;
    }
    if (high - low < 1e-6)
        return;  // closer than any figure shown means anything
    view_ = std::pair{low, high};
    update();
    emit viewChanged();
}

// Moves the axis by a share of its shown width, upward where fraction is positive: 0.2 turns 1 to
// 6 into 2 to 7. From the whole plot this sets a range in view_, and the shift is not limited to
// the data.
void PlotWidget::pan(double fraction)
{
    const PlotData now = shown();
    if (now.codes.empty())
        return;
    const double shift = (now.axis_max - now.axis_min) * fraction;
    view_ = std::pair{now.axis_min + shift, now.axis_max + shift};
    update();
    emit viewChanged();
}

void PlotWidget::resetView()
{
    // With nothing to reset, no signal is sent.
    if (!view_)
        return;
    view_.reset();
    update();
    emit viewChanged();
}

void PlotWidget::setFocusedCode(int code)
{
    const int count = static_cast<int>(data_.codes.size());
    // -1 stands for no code, and larger indices stop at the last one, so Down on the last row
    // stays there.
    const int next = count == 0 ? -1 : std::clamp(code, -1, count - 1);
    // Mouse moves call this constantly; within one row they end here without a repaint.
    if (next == focused_)
        return;
    focused_ = next;
    // Screen readers get the text the box shows. focused_ must be set first, because readoutText
    // reads it.
    setAccessibleDescription(readoutText());
    update();
}

QString PlotWidget::readoutText() const
{
    const PlotData now = shown();
    if (focused_ < 0 || focused_ >= static_cast<int>(now.codes.size()))
        return {};
    return QString::fromStdString(readout(now.codes[static_cast<std::size_t>(focused_)], percent_ ? "%" : "V"));
}

// The reverse of x_of in paint_plot, over the same frame. The result depends on the current range,
// so the same x gives another value after a zoom or pan.
double PlotWidget::valueAt(double x) const
{
    const PlotData now = shown();
    const QRectF plot = plot_frame(rect(), now, look(), fontMetrics()).plot;
    return now.axis_min + (x - plot.left()) / plot.width() * (now.axis_max - now.axis_min);
}

QSize PlotWidget::sizeHint() const
{
    // Up to two codes ask for 160 px; five ask for 5 * 28 + 80 = 220.
    return {560, std::max(160, static_cast<int>(data_.codes.size()) * row_height + 80)};
}

QSize PlotWidget::minimumSizeHint() const
{
    return {240, 120};
}

void PlotWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint_plot(painter, rect(), shown(), palette(), look());
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void PlotWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus is the shifted equals key, so either one zooms in.
    case Qt::Key_Equal: zoom(zoom_step); break;
    case Qt::Key_Minus: zoom(1 / zoom_step); break;
    case Qt::Key_Left: pan(-0.2); break;
    case Qt::Key_Right: pan(0.2); break;
    case Qt::Key_0:
    case Qt::Key_Home: resetView(); break;
    // With no code focused, Up starts at the first row, as Down does through -1 + 1.
    case Qt::Key_Up: setFocusedCode(focused_ < 0 ? 0 : std::max(0, focused_ - 1)); break;
    case Qt::Key_Down: setFocusedCode(focused_ + 1); break;
    // Other keys go to the base class, and the return skips the accept, so that a parent can still
    // act on them.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void PlotWidget::wheelEvent(QWheelEvent *event)
{
    // Qt reports 120 for one notch of a common wheel. Two notches zoom by 1.25 squared, about
    // 1.56, and finer devices give fractions of a step.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        zoom(std::pow(zoom_step, notches), valueAt(event->position().x()));
    event->accept();
}

void PlotWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !data_.codes.empty()) {
        // The drag remembers the value under the pointer, not the pixel. Setting view_ as well is
        // needed, because mouseMoveEvent moves only a range that exists.
        drag_from_ = valueAt(event->position().x());
        const PlotData now = shown();
        view_ = std::pair{now.axis_min, now.axis_max};  // the drag moves the axis from where it is
    }
    setFocus(Qt::MouseFocusReason);
}

void PlotWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (drag_from_ && view_) {
        // Brings the grabbed value back under the pointer. With 0 to 10 shown, 4 grabbed and the
        // pointer now over 6, the shift is -2 and the range becomes -2 to 8, where the pointer is
        // over 4 again. Each move measures against the range just set, so drag_from_ stays as it
        // was.
        const double shift = *drag_from_ - valueAt(event->position().x());
        view_ = std::pair{view_->first + shift, view_->second + shift};
        update();
        emit viewChanged();
    }
    // Runs with or without a drag; outside the rows code_at gives -1, which clears the readout.
    setFocusedCode(code_at(rect(), shown(), look(), fontMetrics(), event->position().y()));
}

void PlotWidget::mouseReleaseEvent(QMouseEvent *)
{
    drag_from_.reset();
    const PlotData all = whole();
    // Exact comparison works here: the press copied these very numbers, and without a shift they
    // are unchanged.
    if (view_ && view_->first == all.axis_min && view_->second == all.axis_max)
        view_.reset();  // a click without a drag leaves the whole plot whole
}

void PlotWidget::leaveEvent(QEvent *)
{
    // With keyboard focus the readout stays, so that Up and Down go on from the same code.
    if (!hasFocus())
        setFocusedCode(-1);
}

}  // namespace kavrel::designer
