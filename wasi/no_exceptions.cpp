// The C++ runtime for WebAssembly here is built without exceptions, so nothing can catch one:
// the few things that throw (running out of memory, above all) end the program instead, with
// a line on standard error, as an uncaught exception ends a native one.
#include <cstddef>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace {

[[noreturn]] void stop()
{
    constexpr std::string_view message = "stopped: out of memory or past a limit of this build\n";
    (void)::write(STDERR_FILENO, message.data(), message.size());
    std::abort();
}

}  // namespace

extern "C" void *__cxa_allocate_exception(std::size_t) noexcept
{
    stop();
}

extern "C" [[noreturn]] void __cxa_throw(void *, void *, void (*)(void *))
{
    stop();
}
