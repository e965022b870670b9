#pragma once
// kavrel's own options: --r1 TEXT .. --rd TEXT and --sa .. --sd, read as kavrel-calc reads
// them, and --help and --version. They are read before Qt's application exists, so that
// --help, --version and a mistyped option are answered without a display. Every other
// argument is left to Qt, whose options (-platform NAME, -display NAME, -session ID ...) the
// window takes as any Qt program does; what Qt does not take either is a usage error.

#include "calculation/circuit.h"

#include <array>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace kavrel::app {

inline constexpr int exit_no_display = 1;
inline constexpr int exit_usage = 2;

struct CommandLine {
    std::array<std::optional<std::string_view>, core::entry_count> texts;  // R1..RD where given
    core::Switches switches{};  // SA..SD, closed where given

    // For Qt: the program's name and every argument that is not kavrel's, in order, then a
    // null. Qt takes its own options out and lowers the count.
    std::vector<char *> toolkit_arguments;
    int toolkit_count = 0;

    bool FillsIn() const;  // names any entry or switch
};

// The command line, or the exit status once --help, --version or a usage error has been
// answered on standard output or standard error.
std::variant<CommandLine, int> ReadCommandLine(int argc, char **argv);

// Once Qt has taken its options: the usage error for the first argument left, or nothing.
std::optional<int> RejectLeftovers(const CommandLine &line);

// Says on standard error that there is no display to open the window on, and gives the status.
int NoDisplay();

}  // namespace kavrel::app
