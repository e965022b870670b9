// kavrel-designer: standard values for the regulator's switched divider, in a window.

#include "mainwindow.h"
#include "options.h"
#include "report.h"

#include "app/platform.h"
#include "options/arguments.h"
#include "kavrel/version.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPrinter>
#include <QThreadPool>
#include <QTimer>

#include <array>
#include <cstdio>
#include <span>
#include <variant>

namespace {

int usage_error(const char *message)
{
    std::fprintf(stderr, "kavrel-designer: %s\nUsage: kavrel-designer [FILE]\n       kavrel-designer --report OUT.pdf FILE\nTry 'kavrel-designer --help' for more.\n",
                 message);
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    using namespace kavrel;
    using designer::Options;
    // --help, --version and a mistyped option answer without a display, so they are read before
    // Qt starts, wherever they stand among the toolkit's options (-platform NAME ...).
    const std::span<char *const> args(argv + 1, argc > 0 ? std::size_t(argc - 1) : 0);
    static constexpr std::array<options::OptionSpec, 3> known{{{"help", false, 'h'}, {"version", false, 'v'}, {"report", true, 0}}};
    const auto early = options::parse_arguments(args, known, options::SingleDash::positional);
    if (const auto *error = std::get_if<options::UsageError>(&early))
        return usage_error(error->message.c_str());
    if (std::get<options::Arguments>(early).has("help")) {
        std::fputs(designer::help_text, stdout);
        return 0;
    }
    if (std::get<options::Arguments>(early).has("version")) {
        std::printf("kavrel-designer %s\n", kavrel::version);
        return 0;
    }
    // A report needs fonts and a painter but no display: scripts run it on machines without one.
    if (std::get<options::Arguments>(early).has("report") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!app::has_display(app::current_display_environment(), args)) {
        std::fprintf(stderr, "kavrel-designer: %.*s\n", int(app::no_display_message.size()),
                     app::no_display_message.data());
        return 1;
    }

    QApplication application(argc, argv);
    // What Qt left: the file, or an option neither takes.
    const Options options = designer::parse_options(QApplication::arguments().mid(1));
    if (options.action == Options::Action::usage_error)
        return usage_error(qPrintable(options.message));
    QApplication::setOrganizationName(QStringLiteral("Kavrel"));
    QApplication::setApplicationName(QStringLiteral("Kavrel Designer"));
    QApplication::setApplicationVersion(QString::fromLatin1(kavrel::version));
    QApplication::setDesktopFileName(QStringLiteral("org.kavrel.Designer"));
    if (options.action == Options::Action::report) {
        const auto error = designer::report_file(options.file, options.report, QPrinter().pageLayout().pageSize());
        if (error) {
            std::fprintf(stderr, "kavrel-designer: %s\n", qPrintable(*error));
            return 1;
        }
        return 0;
    }
    // The image format plugins, which the first icon the window makes (the menu bar's) waits
    // for, load on another core while the window is built.
    QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
    designer::MainWindow window;
    window.show();
    // The icon is looked up in the icon theme and drawn from its SVG by a plugin: work the window
    // need not wait for. Given to the application, it reaches the window once shown, and every
    // dialog after it.
    QTimer::singleShot(0, [] {
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.kavrel.Designer"),
                                                     QIcon(QStringLiteral(":/icons/org.kavrel.Designer.svg"))));
    });
    if (!options.file.isEmpty())
        window.openFile(options.file);  // after show: a refused file's message needs the window
    return QApplication::exec();
}
