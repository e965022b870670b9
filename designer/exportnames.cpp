/*
 * Suggests file names for saving a design and for exporting from it; it only builds paths and
 * writes nothing.
 */
#include "exportnames.h"

#include <QDir>
#include <QFileInfo>

namespace kavrel::designer {

namespace {

const QString design_suffix = QStringLiteral(".kavrel.json");

// The longer suffix is tested first because it also ends in .json: "amp.kavrel.json" gives "amp",
// where the other order would leave "amp.kavrel".
QString stem(const QString &design_path)
{
    QString name = QFileInfo(design_path).fileName();
    if (name.endsWith(design_suffix, Qt::CaseInsensitive))
        name.chop(design_suffix.size());
    else if (name.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
        name.chop(5);
    return name;
}

}  // namespace

// Case is ignored, so "plot.PNG" is kept as it is for png.
QString with_extension(const QString &path, const QString &extension)
{
    const QString dotted = '.' + extension;
    return path.endsWith(dotted, Qt::CaseInsensitive) ? path : path + dotted;
}

QString suggested_export(const QString &design_path, const QString &what, const QString &extension,
                         const QString &folder)
{
    const QString base = design_path.isEmpty() ? QStringLiteral("kavrel") : stem(design_path);
    // A given folder wins, then the design's own folder, then the current directory.
    const QString dir = !folder.isEmpty()           ? folder
                        : !design_path.isEmpty()    ? QFileInfo(design_path).absolutePath()
                                                    : QDir::currentPath();
    // One arg() call replaces all three markers in a single pass, so a "%2" inside a file name is
    // left alone.
    return QDir(dir).filePath(QStringLiteral("%1-%2.%3").arg(base, what, extension));
}

QString suggested_design(const QString &design_path, const QString &folder)
{
    // A design that already has a path keeps it, and folder is ignored.
    if (!design_path.isEmpty())
        return design_path;
    return QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(QStringLiteral("design") + design_suffix);
}

}  // namespace kavrel::designer
