/*
 * Registers the application's own font files and builds fonts at an exact pixel size, falling back
 * to a substitute family. LoadApplicationFonts must run after the Qt application object exists and
 * before ClassicFont, or a bundled family counts as missing and is replaced.
 */
#include "vcl/classicfont.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QSet>
#include <QStandardPaths>
#include <cstdio>

namespace vcl {
namespace {

constexpr const char *font_folder = "kavrel/fonts";

QString fontFolder()
{
    // Beside the program first, so that an installed copy and a build tree each use their own.
    const QDir beside(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/") +
                      QLatin1String(font_folder));
    // An existing folder here wins even if it holds no fonts; the data path is then not searched.
    if (beside.exists())
        return beside.path();
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                  QLatin1String(font_folder), QStandardPaths::LocateDirectory);
}

bool installed(const QFont &font)
{
    // QFontInfo reports the font Qt really matched, so a different family name means Qt has
    // substituted its own choice.
    return QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) == 0;
}

void noteSubstitute(const QString &family)
{
    static QSet<QString> noted;
    if (noted.contains(family))
        return;
    noted.insert(family);
    std::fprintf(stderr, "%s: the font \"%s\" is not installed; using \"%s\", in which the "
                         "labels are wider than the window was drawn for\n",
                 qPrintable(QCoreApplication::applicationName()), qPrintable(family),
                 substitute_font_family);
}

}  // namespace

int LoadApplicationFonts()
{
    const QString folder = fontFolder();
    if (folder.isEmpty())
        return 0;
    int registered = 0;
    const QDir fonts(folder);
    for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) >= 0)
            ++registered;
    return registered;
}

QFont ClassicFont(const QString &family, int pixel_size)
{
    QFont font(family);
    font.setPixelSize(pixel_size);
    // A bitmap font at its own strike: no smoothing, no scaling, whatever the desktop prefers.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferBitmap));
    if (installed(font))
        return font;

    noteSubstitute(family);
    QFont substitute(QString::fromLatin1(substitute_font_family));
    substitute.setStyleHint(QFont::SansSerif);
    int size = pixel_size;
    substitute.setPixelSize(size);
    // A line is usually taller than the pixel size: if 16 gives a line of 18, this tries 15, 14
    // and so on until the line is at most 16, stopping at size 1.
    while (size > 1 && QFontMetrics(substitute).height() > pixel_size)
        substitute.setPixelSize(--size);
    return substitute;
}

}  // namespace vcl
