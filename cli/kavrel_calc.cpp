// kavrel-calc's whole program as a function, so that main.cpp and the web page's module run
// the very same code.

#include "commands.h"

#ifndef __wasi__
#include <csignal>
#endif
#include <new>
#include <span>
#include <string_view>

namespace kavrel::cli {

namespace {

int run(std::span<char *const> args)
{
    if (!args.empty()) {
        const std::string_view first = args.front();
        const auto rest = args.subspan(1);
        if (first == "steps")
            return run_steps(rest);
        if (first == "design")
            return run_design(rest);
        if (first == "batch")
            return run_batch(rest);
    }
    return run_calculation(args);
}

}  // namespace

int kavrel_calc(int argc, char **argv)
{
#ifndef __wasi__  // WASI has no signals: there a reader that goes away is a write error
    // A reader that goes away (head, a closed pager) ends the program quietly, as it ends
    // every filter, even where whoever started it ignored the signal.
    std::signal(SIGPIPE, SIG_DFL);
#endif
    guard_standard_streams();
    const std::span<char *const> args(argv + 1, argc > 0 ? static_cast<std::size_t>(argc - 1) : 0);
    int status = Status::failure;
    try {
        status = run(args);
    } catch (const std::bad_alloc &) {
        write_err(std::string(program) + ": out of memory\n");
    }
    return finish_output(status);
}

}  // namespace kavrel::cli
