#include "input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavrel::core {

namespace {

// The C locale's text for an errno value, as every other message of the tools.
std::string error_text(int error)
{
#ifdef __GLIBC__
    if (const char *text = ::strerrordesc_np(error))
        return text;
#else
    if (const char *text = std::strerror(error))
        return text;
#endif
    return "error " + std::to_string(error);
}

const char *kind_of(mode_t mode)
{
    if (S_ISDIR(mode))
        return "is a directory";
    if (S_ISFIFO(mode))
        return "is a FIFO";
    if (S_ISCHR(mode))
        return "is a character device";
    if (S_ISBLK(mode))
        return "is a block device";
    if (S_ISSOCK(mode))
        return "is a socket";
    return "is not a regular file";
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string size_text(std::size_t bytes)
{
    constexpr std::size_t kib = 1024;
    if (bytes >= kib * kib && bytes % (kib * kib) == 0)
        return std::to_string(bytes / (kib * kib)) + " MiB";
    if (bytes >= kib && bytes % kib == 0)
        return std::to_string(bytes / kib) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::variant<std::string, FileRefusal> read_input_file(const std::string &path, std::size_t cap)
{
    // O_NONBLOCK: opening a FIFO with no writer, or a device, would otherwise wait here for
    // ever, before there is anything to look at. O_NOCTTY: a terminal never becomes ours.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return FileRefusal{error_text(errno)};
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return FileRefusal{error_text(errno)};
    if (!S_ISREG(info.st_mode))
        return FileRefusal{kind_of(info.st_mode)};
    const std::string too_large = "is larger than " + size_text(cap);
    if (info.st_size < 0 || static_cast<std::size_t>(info.st_size) > cap)
        return FileRefusal{too_large};

    std::string text;
    // The size can change while the file is read, and some files (in /proc) report none:
    // read until the end, one byte past the cap at most.
    text.resize(std::min(cap, static_cast<std::size_t>(info.st_size)) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (got > cap)
                return FileRefusal{too_large};
            text.resize(std::min(cap + 1, 2 * text.size()));
        }
        const ssize_t n = ::read(file.get(), text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileRefusal{"cannot be read: " + error_text(errno)};
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return text;
}

}  // namespace kavrel::core
