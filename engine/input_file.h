#pragma once
// The whole of a file the design tools read (a design file, a stock list, a list of preferred
// values), or why not, without ever waiting: it is opened without blocking and refused unless
// it is a regular file, so a FIFO, a terminal or /dev/zero gives its reason at once instead of
// hanging or filling memory, and a file larger than its reader's cap is refused before it is
// read.
//
//   a file of 300 bytes, cap 1 MiB     -> its 300 bytes
//   a FIFO                             -> "is a FIFO"
//   a directory                        -> "is a directory"
//   /dev/zero                          -> "is a character device"
//   a file of 2 MiB, cap 1 MiB         -> "is larger than 1 MiB"
//   a name that does not exist         -> "No such file or directory"

#include <cstddef>
#include <string>
#include <variant>

namespace kavrel::core {

struct FileRefusal {
    std::string reason;  // as above, in English whatever the locale
};

// path as the system takes it (bytes, not necessarily UTF-8); a file that grows past cap
// while it is read is refused too.
std::variant<std::string, FileRefusal> read_input_file(const std::string &path, std::size_t cap);

// "1 MiB", "64 KiB", "1000 bytes": a cap as a message gives it.
std::string size_text(std::size_t bytes);

}  // namespace kavrel::core
