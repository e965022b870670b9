#include "io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kavrel::cli {

namespace {

int out_error = 0;  // errno of the first failed write to standard output, or 0

// All of text to fd, or the errno of the write that failed.
int write_all(int fd, std::string_view text) noexcept
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace

void guard_standard_streams() noexcept
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        // The lower ones are open by now, so open() gives exactly fd.
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    }
}

bool write_out(std::string_view text) noexcept
{
    if (out_error == 0)
        out_error = write_all(STDOUT_FILENO, text);
    return out_error == 0;
}

bool standard_output_failed() noexcept
{
    return out_error != 0;
}

void write_err(std::string_view text) noexcept
{
    write_all(STDERR_FILENO, text);
}

std::string reason(int error)
{
    // The C locale's text whatever the environment says, like every other message here.
#ifdef __wasi__
    const char *text = std::strerror(error);  // WASI's C library has no other locale
#else
    const char *text = ::strerrordesc_np(error);
#endif
    return text ? std::string(text) : "error " + std::to_string(error);
}

int finish_output(int status) noexcept
{
    // close() can report what a write could not (a full disk on some file systems).
    if (::close(STDOUT_FILENO) != 0 && out_error == 0 && errno != EINTR)
        out_error = errno;
    if (out_error == 0)
        return status;
    try {
        write_err(std::string(program) + ": write error: " + reason(out_error) + '\n');
    } catch (...) {  // out of memory for one line: the status still tells
    }
    return 1;
}

BufferedOutput::BufferedOutput(std::size_t capacity) : capacity_(capacity)
{
    buffer_.reserve(capacity);
}

BufferedOutput &BufferedOutput::operator+=(std::string_view text)
{
    if (buffer_.size() + text.size() > capacity_) {
        flush();
        if (text.size() >= capacity_) {
            write_out(text);
            return *this;
        }
    }
    buffer_ += text;
    return *this;
}

bool BufferedOutput::flush()
{
    const bool ok = write_out(buffer_);
    buffer_.clear();
    return ok;
}

}  // namespace kavrel::cli
