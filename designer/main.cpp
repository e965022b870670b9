// kavrel-designer: standard values for the regulator's switched divider, in a window.

#include "mainwindow.h"
#include "options.h"

#include "kavrel/version.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    using namespace kavrel::designer;
    // --help and --version answer without a display, so they are read before Qt starts.
    QStringList args;
    for (int k = 1; k < argc; ++k)
        args << QString::fromLocal8Bit(argv[k]);
    const bool qt_option = args.contains("-platform") || args.contains("-style");
    const Options early = qt_option ? Options{} : parse_options(args);
    switch (early.action) {
    case Options::Action::help: std::fputs(help_text, stdout); return 0;
    case Options::Action::version: std::printf("kavrel-designer %s\n", kavrel::version); return 0;
    case Options::Action::usage_error:
        std::fprintf(stderr, "kavrel-designer: %s\nUsage: kavrel-designer [FILE]\nTry 'kavrel-designer --help' for more.\n",
                     qPrintable(early.message));
        return 2;
    case Options::Action::run: break;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kavrel"));
    QApplication::setApplicationName(QStringLiteral("Kavrel Designer"));
    QApplication::setApplicationVersion(QString::fromLatin1(kavrel::version));
    QApplication::setDesktopFileName(QStringLiteral("org.kavrel.Designer"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.kavrel.Designer"),
                                                 QIcon(QStringLiteral(":/icons/org.kavrel.Designer.svg"))));
    const Options options = parse_options(QApplication::arguments().mid(1));
    MainWindow window;
    window.show();
    if (!options.file.isEmpty())
        window.openFile(options.file);  // after show: a refused file's message needs the window
    return QApplication::exec();
}
