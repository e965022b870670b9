/*
 * Draws a design's report on one page, measured in points from the paper's top, and writes it as a
 * PDF. report_file reads a design file, analyses it and hands the result to write_report_pdf,
 * which prepares the PDF device for paint_report. That routine works down the page with a running
 * y: title, schematic beside the parts, steps, plot, conditions. Each drawing helper takes its
 * position from the caller, and draw_table gives back the height it used so that the next block
 * can start below it. Text is measured and drawn with the same font(), so the column widths and
 * line breaks match what is painted.
 */
#include "report.h"

#include "partslist.h"
#include "plotwidget.h"
#include "resulttable.h"

#include "calculation/fixed_text.h"
#include "designfile/design_file.h"
#include "engine/input_file.h"
#include "engine/value_text.h"
#include "resources/schematic.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace kavrel::designer {

namespace {

// The page is laid out in points; fonts are set in the same units so a printer of any
// resolution draws the same page.
constexpr double margin = 36;
constexpr double text_px = 8.5;
// The pitch leaves 3 points over the 8.5 of the text, and draw_table sets its baselines those 3
// points above the foot of a row.
constexpr double line = 11.5;

// Gives a QString because the arg() in title_block that fills several places at once takes
// strings, not doubles.
QString n(double v)
{
    return QString::fromStdString(core::shortest(v));
}

// setPixelSize takes whole numbers only, so 8.5 is set as 34. Whoever uses this font must divide
// by four again: text() by its scale, text_width() by its division.
QFont font(double px, bool bold = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(static_cast<int>(px * 4));  // four times finer, then scaled down: no rounding to whole points
    f.setBold(bold);
    return f;
}

// Text at (x, y) in page units, its size in px, whatever the painter's scale.
void text(QPainter &p, double x, double y, const QString &s, double px = text_px, bool bold = false,
          double width = 0, Qt::Alignment align = Qt::AlignLeft)
{
    // The save and restore keep the move, the quarter scale and the font from reaching the caller;
    // the pen is the caller's own. Sizes count in the units the painter has on entry, so under
    // draw_schematic's scale they shrink with the picture.
    p.save();
    p.translate(x, y);
    p.scale(0.25, 0.25);
    p.setFont(font(px, bold));
    // With a width the text is aligned in a box from px above y to a quarter of px below it, the
    // room for descenders; at 8.5 that is 8.5 up and about 2.1 down. Without one, y is the
    // baseline itself and the alignment is ignored.
    if (width > 0)
        p.drawText(QRectF(0, -px * 4, width * 4, px * 5), static_cast<int>(align | Qt::AlignBottom), s);
    else
        p.drawText(QPointF(0, 0), s);
    p.restore();
}

double text_width(const QString &s, double px = text_px, bool bold = false)
{
    // Pixel sizes do not depend on a device's resolution, so a width measured here without the
    // painter holds on the page.
    return QFontMetricsF(font(px, bold)).horizontalAdvance(s) / 4;
}

// Each text in lines no wider than width, broken after a "; " where it can be, else at a space.
QStringList wrapped(const QStringList &texts, double width)
{
    QStringList out;
    for (const QString &t : texts) {
        QString rest = t;
        while (text_width(rest) > width) {
            qsizetype cut = -1;
            for (const QString &mark : {QStringLiteral("; "), QStringLiteral(" ")}) {
                // Goes on to the last mark whose line still fits, so each line is as full as that
                // mark allows. Taking at + 1 characters leaves the semicolon at the end of the
                // line, and the space after it is trimmed off.
                for (qsizetype at = rest.indexOf(mark); at > 0; at = rest.indexOf(mark, at + 1)) {
                    if (text_width(rest.left(at + 1)) > width)
                        break;
                    cut = at + 1;
                }
                // A semicolon that fits wins even where a space further on would fill the line
                // better, which keeps one condition's words together.
                if (cut > 0)
                    break;
            }
            if (cut <= 0)
                break;  // one word wider than the page: left whole
            out << rest.left(cut).trimmed();
            rest = QStringLiteral("    ") + rest.mid(cut).trimmed();  // a carried line is indented
        }
        // The remainder is added even when nothing was cut, so a text gives at least one line, an
        // empty one included.
        out << rest;
    }
    return out;
}

// A table drawn as text in columns sized to their contents; returns the height used.
double draw_table(QPainter &p, const ResultTable &t, double x, double y, double width)
{
    std::vector<double> widths(t.headers.size(), 0);
    for (std::size_t c = 0; c < t.headers.size(); ++c) {
        // The headings set the number of columns, so every row must have at least as many cells as
        // there are headings.
        widths[c] = text_width(QString::fromStdString(t.headers[c]), text_px, true);  // headings are bold
        for (const auto &row : t.rows)
            widths[c] = std::max(widths[c], text_width(QString::fromStdString(row[c].shown)));
    }
    double total = 0;
    for (double &w : widths)
        total += (w += 8);
    // The last column (the warnings' words) gives way first and is clipped, the figures kept
    // whole; only where that is not enough are all narrowed alike.
    if (total > width && !widths.empty()) {
        // With 540 to fill, others at 400 and a last column of 200, the last becomes 140 and
        // nothing is squeezed. With others at 520 it stops at 40, the total is 560, and every
        // column is then narrowed to 540/560 of its width.
        const double others = total - widths.back();
        widths.back() = std::max(40.0, width - others);
        total = others + widths.back();
    }
    const double squeeze = total > width ? width / total : 1;
    // Draws one row whose foot is at top. The cell function gives the text, whether it is set to
    // the right, and whether it is a warning. The pen is set before the save, so the last cell's
    // colour stays on the painter after the table is done.
    auto row_at = [&](double top, auto &&cell, bool bold) {
        double cx = x;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const double w = widths[c] * squeeze;
            const auto [s, right, warn] = cell(c);
            p.setPen(warn ? QColor(0xc0, 0x28, 0x18) : QColor(Qt::black));
            p.save();
            // The clip stops a text wider than its column from running into the next one; the
            // restore lifts it again for the next cell.
            p.setClipRect(QRectF(cx, top - line, w - 2, line + 2));
            text(p, cx, top - 3, s, text_px, bold, w - 6, right ? Qt::AlignRight : Qt::AlignLeft);
            p.restore();
            cx += w;
        }
    };
    double top = y + line;
    row_at(top, [&](std::size_t c) { return std::tuple{QString::fromStdString(t.headers[c]), false, false}; }, true);
    p.setPen(QPen(Qt::black, 0.5));
    p.drawLine(QPointF(x, top), QPointF(x + std::min(total, width), top));
    for (const auto &row : t.rows) {
        top += line;
        row_at(top, [&](std::size_t c) {
            // The first column stays on the left even where it holds numbers, since it names the
            // row.
            return std::tuple{QString::fromStdString(row[c].shown), row[c].number && c > 0, row[c].warning};
        }, false);
    }
    // One line for the headings, one for each row and 4 points below: five rows take 6 * 11.5 + 4
    // = 73.
    return top - y + 4;
}

// The calculator's schematic with each resistor's chosen value written beside its name.
void draw_schematic(QPainter &p, const QRectF &box, const Analysis &a)
{
    // The smaller ratio keeps the picture's proportions and fits it inside the box. From here on
    // coordinates are the picture's own, the same ones the shapes use, so the values land beside
    // their labels.
    const double scale = std::min(box.width() / shapes::pictureWidth, box.height() / shapes::pictureHeight);
    p.save();
    p.translate(box.topLeft());
    p.scale(scale, scale);
    p.drawImage(QPointF(0, 0), schematic());
    // Indexed by entry. An entry the design gives no value keeps an empty string, which the
    // branches below show as not fitted.
    std::array<QString, core::entry_count> values;
    for (const core::DesignedValue &v : a.design.values)
        values[static_cast<std::size_t>(v.entry)] = QString::fromStdString(core::value_code(v.chosen).value_or(v.text));
    p.setPen(QColor(0x10, 0x40, 0xa0));
    const double px = 11;
    for (const shapes::Primitive &part : shapes::drawing) {
        if (const auto *label = std::get_if<shapes::Label>(&part)) {
            const std::string_view name = label->text;
            if (name == "R1")
                text(p, label->box.left - 4, label->box.bottom + 14, values[0], px, true);
            else if (name == "R2")
                text(p, label->box.left, label->box.bottom + 14, values[1], px, true);
        } else if (const auto *branch = std::get_if<shapes::Branch>(&part)) {
            // R1 and R2 take the first two places and the branches follow by letter: RA is 2, RB
            // is 3. This depends on the order of the entries, so the two must change together.
            const std::size_t k = 2 + static_cast<std::size_t>(branch->resistorName[1] - 'A');
            const auto &c = shapes::branchColumns;
            // After the resistor's name, short of the adjust line.
            text(p, c.resistorLabelRight + 4, branch->y - c.labelBottomRise,
                 values[k].isEmpty() ? QStringLiteral("not fitted") : values[k], values[k].isEmpty() ? 8 : px,
                 !values[k].isEmpty());
        }
    }
    p.restore();
}

}  // namespace

// The file's name comes first, and paint_report sets that line larger and bold. Without an
// analysis the name is all there is; with one, three more lines follow: the values, the spreads
// and the date.
QStringList title_block(const QString &design_path, const Analysis *analysis)
{
    const QString name = design_path.isEmpty() ? QObject::tr("Untitled design") : QFileInfo(design_path).fileName();
    if (!analysis)
        return {name};
    const core::DesignSettings &s = analysis->settings;
    const QString values = s.stock ? QObject::tr("Stock of %n value(s)", nullptr, static_cast<int>(s.stock->texts().size()))
                                   : QObject::tr("Series %1").arg(QString::fromLatin1(core::series_name(s.series)));
    QStringList chosen;
    for (const core::DesignedValue &v : analysis->design.values)
        chosen << QStringLiteral("%1 %2").arg(QString::fromLatin1(core::name_of(v.entry)), QString::fromStdString(v.text));
    const QString spreads = QObject::tr("Tolerance %1 %, Vref %2 : %3 : %4 V, Iadj %5 : %6 uA, rating %7 W")
                                .arg(n(s.tolerance_pct), n(s.vref[0]), n(s.vref[1]), n(s.vref[2]), n(s.iadj_ua[0]),
                                     n(s.iadj_ua[1]), n(s.rating_w));
    // The date is the day the block is made, not the design file's, so the same design reported on
    // another day differs in this line.
    return {name, QStringLiteral("%1: %2").arg(values, chosen.join(QStringLiteral(", "))), spreads,
            QDate::currentDate().toString(Qt::ISODate)};
}

namespace {

// The longest list of values the conditions write out whole; a longer one is cut with its count.
constexpr std::size_t listed_values = 12;

// One setting for people: its label, its value as the design file holds it, its unit:
// "Vref min : typ : max 1.2 : 1.25 : 1.3 V", "Steps are cumulative", "Locked values RA=4700 ohm".
QString condition(const core::Setting &row, const std::string &file_text)
{
    // The text comes in the design file's notation, so quotes and brackets are taken off here
    // before the kind of setting decides how it is put together.
    QString value = QString::fromStdString(file_text);
    value.remove('"');
    QStringList items;
    // Drops the opening and closing brackets and splits at the commas; a list with nothing in it
    // leaves items empty.
    if (value.startsWith('[') || value.startsWith('{'))
        items = value.mid(1, value.size() - 2).split(',', Qt::SkipEmptyParts);
    for (QString &item : items)
        item.replace(':', '=');  // a lock or a code's target: RA=4700, AB=9
    QString label = QString::fromUtf8(row.label.data(), static_cast<qsizetype>(row.label.size()));
    if (row.kind == core::SettingKind::numbers) {
        QStringList parts;
        for (std::size_t k = 0; k < row.count(); ++k)
            parts << QString::fromUtf8(row.parts[k].substr(0, 3).data(), 3);
        // Names and figures are joined with the same separator and in the same order, so the first
        // name belongs to the first figure.
        label += ' ' + parts.join(QStringLiteral(" : "));
        value = items.join(QStringLiteral(" : "));
    } else if (!items.isEmpty() || value.startsWith('[') || value.startsWith('{')) {
        // Twelve items are written whole; thirteen give the first twelve and then "... (13 in
        // all)". The test for a bracket above brings an empty list here too, where it reads "none"
        // instead of nothing.
        const auto shown = static_cast<qsizetype>(listed_values);
        value = items.size() > shown ? items.mid(0, shown).join(QStringLiteral(", ")) +
                                           QObject::tr(", ... (%1 in all)").arg(items.size())
                                     : items.isEmpty() ? QObject::tr("none") : items.join(QStringLiteral(", "));
    } else if (row.kind == core::SettingKind::flag) {
        value = value == QLatin1String("true") ? QObject::tr("yes") : QObject::tr("no");
    }
    // A figure takes its unit; a word (auto, none, yes, cumulative) stands alone.
    const bool word = std::all_of(value.begin(), value.end(), [](QChar c) { return c.isLetter() || c == ' '; });
    // An empty value counts as a word, since all_of holds over nothing, and so gets no unit.
    return label + ' ' + value +
           (row.unit.empty() || word ? QString() : ' ' + QString::fromUtf8(row.unit.data(), static_cast<qsizetype>(row.unit.size())));
}

}  // namespace

// One line for each section that has something to say, in the order listed. The settings in a line
// are joined with "; ", the mark at which wrapped() prefers to break.
QStringList conditions(const core::DesignSettings &s)
{
    using core::Section;
    QStringList out;
    for (const Section section : {Section::design, Section::spread, Section::board, Section::monte_carlo}) {
        QStringList items;
        for (const core::Setting &row : core::settings_table()) {
            if (row.section != section)
                continue;
            // Steps or codes, whichever the design targets; the other is not used.
            if ((row.kind == core::SettingKind::voltages || row.key == "mode") && !s.targets.empty())
                continue;
            // A setting without a text for this design is left out rather than shown blank.
            if (const auto text = core::setting_value_text(row, s))
                items << condition(row, *text);
        }
        if (items.isEmpty())
            continue;  // a section the design has not: no board, no boards drawn
        // Added after the check for an empty section, so this note alone cannot bring out a
        // heading.
        if (section == Section::design)
            items << (core::takes_search(core::design_request(s)) ? QObject::tr("exact search") : QObject::tr("one value at a time"));
        const QString heading = section == Section::design   ? QObject::tr("Design")
                                : section == Section::spread ? QObject::tr("Spread")
                                : section == Section::board  ? QObject::tr("Board")
                                                             : QObject::tr("Boards drawn");
        out << heading + QStringLiteral(": ") + items.join(QStringLiteral("; "));
    }
    return out;
}

// Picks the report's columns from the full steps table by key, in the order of wanted rather than
// the table's. A key the table lacks is passed over, so the report simply has fewer columns.
ResultTable report_steps(const Analysis &a)
{
    const ResultTable all = steps_table(a.rows, a);
    // The warnings belong at the end: draw_table shortens its last column first, and their words
    // can be cut where figures cannot.
    static constexpr std::string_view wanted[] = {"switches", "target", "vout", "error_pct", "vout_min",
                                                  "vout_max", "mc_yield_target_pct", "mc_yield_pct", "warnings"};
    ResultTable out;
    std::vector<std::size_t> picked;
    for (const std::string_view key : wanted) {
        const auto at = std::find(all.keys.begin(), all.keys.end(), key);
        if (at == all.keys.end())
            continue;
        // Headings and cells are both taken through these positions, which keeps each cell under
        // its own heading.
        picked.push_back(static_cast<std::size_t>(at - all.keys.begin()));
        out.keys.emplace_back(key);
        out.headers.push_back(all.headers[picked.back()]);
    }
    for (const auto &row : all.rows) {
        std::vector<Cell> cells;
        for (const std::size_t k : picked)
            cells.push_back(row[k]);
        out.rows.push_back(std::move(cells));
    }
    return out;
}

// False where the painter cannot start on the device or cannot finish on it. The page size and
// margins must be set before the call, since the layout is taken from the device here.
bool paint_report(QPagedPaintDevice &device, const QString &design_path, const Analysis &a)
{
    QPainter p;
    if (!p.begin(&device))
        return false;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Work in points over the whole paper, whatever the device's resolution.
    const QRectF paper = device.pageLayout().fullRectPoints();
    // A PDF at 300 dots per inch gets 300 / 72, about 4.17 device units to the point.
    const double to_device = device.logicalDpiX() / 72.0;
    p.scale(to_device, to_device);
    // The painter's origin is the corner of the printable area, not of the paper, so that offset
    // is taken off. With device margins of 12 points the page starts at 24 in the painter's terms,
    // which is 36 from the paper's edge; with none it starts at 36.
    const QRectF page = paper.adjusted(margin, margin, -margin, -margin).translated(-device.pageLayout().paintRectPoints().topLeft());
    double y = page.top();
    const QStringList title = title_block(design_path, &a);
    for (qsizetype k = 0; k < title.size(); ++k) {
        // The y given to text() is a baseline, so each line is put below the running y by about
        // its own height. Four lines take 18 + 3 * 12 = 54 points.
        text(p, page.left(), y + (k == 0 ? 14 : 11), title[k], k == 0 ? 14 : 9, k == 0);
        y += k == 0 ? 18 : 12;
    }
    y += 8;

    // The schematic on the left, the parts to fit on the right.
    const double half = page.width() * 0.46;
    // The height follows from the picture's proportions, so the schematic fills its box with no
    // empty strip at the side or below.
    const double schematic_h = half * shapes::pictureHeight / shapes::pictureWidth;
    draw_schematic(p, QRectF(page.left(), y, half, schematic_h), a);
    p.setPen(Qt::black);
    text(p, page.left() + half + 18, y + 10, QObject::tr("Parts to fit"), 10, true);
    double right_y = y + 14;
    right_y += draw_table(p, parts_table(a), page.left() + half + 18, right_y, page.width() - half - 18);
    const PartsSummary summary = parts_summary(a);
    // The parts table may have ended on a warning cell and left the pen red.
    p.setPen(Qt::black);
    text(p, page.left() + half + 18, right_y + 10,
         QObject::tr("Worst step error %1 %; %n warning(s)", nullptr, summary.warnings)
             .arg(QString::fromStdString(core::two_decimals(summary.worst_error_pct))));
    y += schematic_h + 10;

    text(p, page.left(), y + 10, QObject::tr("Steps"), 10, true);
    y += 14;
    y += draw_table(p, report_steps(a), page.left(), y, page.width()) + 8;

    // The plot, on paper colours, as tall as the rows need and the page allows.
    const auto &boards = a.settings.monte_carlo;
    // Without boards in the settings the plot gets no yield band to draw.
    const PlotData plotted = plot_data(a.rows, boards ? boards->band_pct : std::nullopt);
    // Wrapped before the plot is drawn because the plot takes the height left over: six lines of
    // conditions hold back 14 + 6 * 11.5 = 83 points.
    const QStringList conditions_lines = wrapped(conditions(a.settings), page.width());
    const double conditions_h = 14 + line * static_cast<double>(conditions_lines.size());
    const double plot_h = std::clamp(page.bottom() - y - conditions_h, 120.0, 60.0 + 40.0 * static_cast<double>(plotted.codes.size()));
    // These roles are fixed so that the colours of the desktop, a dark theme for one, do not reach
    // the paper.
    QPalette paper_colours;
    paper_colours.setColor(QPalette::Base, Qt::white);
    paper_colours.setColor(QPalette::Text, Qt::black);
    paper_colours.setColor(QPalette::Mid, QColor(0xa0, 0xa0, 0xa0));
    paper_colours.setColor(QPalette::Highlight, QColor(0x30, 0x60, 0xc0));
    paper_colours.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    p.save();
    QFont plot_font(QStringLiteral("Liberation Sans"));
    // Nine points on paper, since the painter already works in points; the restore below takes
    // this font off again.
    plot_font.setPixelSize(9);
    p.setFont(plot_font);
    // The default look means an axis in volts, no code picked out and no title lines, as the page
    // has its own title.
    paint_plot(p, QRectF(page.left(), y, page.width(), plot_h), plotted, paper_colours);
    p.restore();
    y += plot_h + 8;

    // The steps table ends with the warnings, so its pen may be red here.
    p.setPen(Qt::black);
    text(p, page.left(), y + 10, QObject::tr("Conditions"), 10, true);
    y += 14;
    for (const QString &c : conditions_lines) {
        y += line;
        text(p, page.left(), y - 2, c);
    }
    // Ending the painter completes the output, so a failure at this stage is still reported to the
    // caller.
    return p.end();
}

// error must point to a string; it is written only on failure.
bool write_report_pdf(const QString &path, const QString &design_path, const Analysis &analysis,
                      const QPageSize &size, QString *error)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(size);
    // No margins on the device, because paint_report keeps its own 36 points on every side;
    // margins here would only shrink the printable area.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(300);
    pdf.setTitle(QObject::tr("Kavrel design: %1").arg(design_path.isEmpty() ? QObject::tr("untitled") : QFileInfo(design_path).fileName()));
    pdf.setCreator(QStringLiteral("Kavrel Designer"));
    if (!paint_report(pdf, design_path, analysis)) {
        *error = QObject::tr("cannot write %1").arg(path);
        return false;
    }
    return true;
}

// Gives nothing on success, else the reason in words. Messages about the design start with its
// file name, while a failed write names the output path. Nothing is written to out until the
// design has been read and analysed, so a refused design leaves an existing report as it was.
std::optional<QString> report_file(const QString &design_path, const QString &out, const QPageSize &size)
{
    const QString name = QFileInfo(design_path).fileName();
    const auto file = core::read_input_file(QFile::encodeName(design_path).toStdString(), core::design_file_max_bytes);
    if (const auto *refused = std::get_if<core::FileRefusal>(&file))
        return QStringLiteral("%1: %2").arg(name, QString::fromStdString(refused->reason));
    const auto read = core::read_design_file(std::get<std::string>(file));
    if (const auto *bad = std::get_if<core::DocumentError>(&read))
        return QStringLiteral("%1: %2").arg(name, QString::fromStdString(bad->message));
    // Each get is reached only after the failing alternative has been returned, so it cannot
    // throw.
    const auto &doc = std::get<core::DesignDocument>(read);
    auto result = analyse(doc.settings, doc.entries);
    if (const auto *unmet = std::get_if<Unmet>(&result))
        return QStringLiteral("%1: %2").arg(name, QString::fromStdString(unmet->reason));
    QString error;
    if (!write_report_pdf(out, design_path, std::get<Analysis>(result), size, &error))
        return error;
    return std::nullopt;
}

}  // namespace kavrel::designer
