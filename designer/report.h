#pragma once
// The design on one printed page: a title block, the schematic carrying the chosen values,
// the parts to fit, the steps table, the plot and the conditions it was designed for. One
// painting routine serves the printer and the PDF file.

#include "analysis.h"
#include "resulttable.h"

#include <QPageSize>
#include <QStringList>

#include <optional>

class QPainter;
class QPagedPaintDevice;

namespace kavrel::designer {

// Above a report or an exported plot: the design file's name, the series and chosen values,
// the spreads, the date.
QStringList title_block(const QString &design_path, const Analysis *analysis);

// The conditions a report lists: targets, values, R1, load, spreads, board and boards.
QStringList conditions(const core::DesignSettings &settings);

// The steps table's columns a page has room for: code, target, Vout, error, the worst case,
// yield where boards were drawn, and warnings.
ResultTable report_steps(const Analysis &analysis);

// Paints the report onto device (a printer or a PDF writer), which is ended here.
bool paint_report(QPagedPaintDevice &device, const QString &design_path, const Analysis &analysis);

// false with the reason in error where path cannot be written.
bool write_report_pdf(const QString &path, const QString &design_path, const Analysis &analysis,
                      const QPageSize &size, QString *error);

// The report of a design file, for scripts: its chosen values, or a fresh design where it has
// none. Nothing where it is written; else why not, naming the file.
std::optional<QString> report_file(const QString &design_path, const QString &out, const QPageSize &size);

}  // namespace kavrel::designer
