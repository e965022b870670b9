#pragma once
// kavrel-designer's command line: --help, --version and one design file to open.

#include <QStringList>

namespace kavrel::designer {

struct Options {
    enum class Action { run, help, version, usage_error, report };
    Action action = Action::run;
    QString file;     // a design file to open, or empty
    QString message;  // for a usage error
    QString report;   // --report: the PDF to write of file, without a window
};

// args without the program's name; Qt's own options (-platform, ...) already taken out.
Options parse_options(const QStringList &args);

extern const char help_text[];

}  // namespace kavrel::designer
