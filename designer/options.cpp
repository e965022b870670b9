/*
 * Turns the argument list into one Options value in a single pass from left to right, and holds
 * the help text. The pass returns at once on a help or version flag or on the first error, so what
 * follows is never looked at. Otherwise it collects the file and the report path, and the action
 * is settled after the loop, when both are known. Errors travel back as a message in the result;
 * nothing is printed here.
 */
#include "options.h"

namespace kavrel::designer {

const char help_text[] =
    "Usage: kavrel-designer [FILE]\n"
    "       kavrel-designer --report OUT.pdf FILE\n"
    "\n"
    "Opens Kavrel Designer: standard resistor values for an adjustable regulator's\n"
    "no-switch output and up to four switched steps, with each step's worst case,\n"
    "the divider's load and a plot of every code's output. FILE is a design file\n"
    "(NAME.kavrel.json) to open, as kavrel-calc design --format json writes it.\n"
    "\n"
    "Options:\n"
    "  --report OUT.pdf  write FILE's one-page report (schematic with the chosen\n"
    "                 values, parts, steps, plot, conditions) to OUT.pdf on the\n"
    "                 default paper, without a window or a display\n"
    "  -h, --help     print this help\n"
    "  -v, --version  print the version\n"
    "The toolkit's own options (-platform NAME, -display NAME, ...) may stand anywhere.\n"
    "\n"
    "Exit status: 0 success; 1 no display (set DISPLAY or WAYLAND_DISPLAY, or run with\n"
    "-platform offscreen), or a report not written (the reason is printed);\n"
    "2 a usage error.\n";

Options parse_options(const QStringList &args)
{
    Options out;
    bool only_files = false;
    for (qsizetype k = 0; k < args.size(); ++k) {
        const QString &arg = args[k];
        if (!only_files && (arg == QLatin1String("--report") || arg.startsWith(QLatin1String("--report=")))) {
            const bool joined = arg.contains('=');
            if (!joined && k + 1 >= args.size())
                return {Options::Action::usage_error, {}, QStringLiteral("--report needs the PDF to write"), {}};
            // --report=a.pdf is cut after its nine leading characters; in the other form ++k
            // consumes the next argument, so the loop does not take it for the design file.
            out.report = joined ? arg.mid(9) : args[++k];
            if (out.report.isEmpty())
                return {Options::Action::usage_error, {}, QStringLiteral("--report needs the PDF to write"), {}};
        } else if (!only_files && arg == QLatin1String("--")) {
            // From here on a name such as -x.json is a file, not an option.
            only_files = true;
        } else if (!only_files && (arg == QLatin1String("-h") || arg == QLatin1String("--help"))) {
            return {Options::Action::help, {}, {}, {}};
        } else if (!only_files && (arg == QLatin1String("-v") || arg == QLatin1String("--version"))) {
            return {Options::Action::version, {}, {}, {}};
        } else if (!only_files && arg.startsWith('-') && arg != QLatin1String("-")) {
            // A lone - passes this test and is taken as a file name further down.
            return {Options::Action::usage_error, {}, QStringLiteral("unknown option '%1'").arg(arg), {}};
        } else if (!out.file.isEmpty()) {
            return {Options::Action::usage_error, {}, QStringLiteral("one design file at a time"), {}};
        } else {
            out.file = arg;
        }
    }
    // FILE may stand before or after --report, so the pair can only be checked here.
    if (!out.report.isEmpty()) {
        if (out.file.isEmpty())
            return {Options::Action::usage_error, {}, QStringLiteral("--report needs a design file"), {}};
        out.action = Options::Action::report;
    }
    return out;
}

}  // namespace kavrel::designer
