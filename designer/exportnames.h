#pragma once
// Names for what the window writes: an export gets its extension whatever the dialog gave
// back, and is offered a name made from the design's, in the folder last written to.

#include <QString>

namespace kavrel::designer {

// path with extension ("svg") added unless it ends with it already (in any case).
QString with_extension(const QString &path, const QString &extension);

// The name offered for an export: "bench_a.kavrel.json" and "plot", "svg" give
// "bench_a-plot.svg"; an untitled design gives "kavrel-plot.svg". folder: where to offer it
// (nothing: beside the design, else the working folder).
QString suggested_export(const QString &design_path, const QString &what, const QString &extension,
                         const QString &folder);

// The design's own name for Save As: "design.kavrel.json" in folder where it has none yet.
QString suggested_design(const QString &design_path, const QString &folder);

}  // namespace kavrel::designer
