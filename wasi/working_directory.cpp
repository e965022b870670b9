// WASI has no working directory of its own: the C library resolves relative paths from "/"
// unless told otherwise. The runner passes the caller's as PWD, so that a relative file name
// means what it means to the native program.
#include <cstdlib>
#include <unistd.h>

namespace {

[[gnu::constructor]] void start_in_callers_directory()
{
    if (const char *pwd = std::getenv("PWD"))
        (void)::chdir(pwd);
}

}  // namespace
