#pragma once
// kavrel-calc's standard streams, every write checked. Output goes straight to the file
// descriptors (the commands build their texts first), so an error is seen at the write that
// meets it, with its reason, and never hides in a stdio buffer until exit.
//
// A write to standard output that fails is remembered; later writes are dropped, and
// finish_output() reports the first failure as "kavrel-calc: write error: <reason>".

#include <cstddef>
#include <string>
#include <string_view>

namespace kavrel::cli {

inline constexpr std::string_view program = "kavrel-calc";

// Gives each of standard input, output and error that is closed a descriptor on /dev/null
// that refuses its use (input opened for writing, output for reading): a later open() cannot
// take its number, and reading or writing it fails with a reason instead of succeeding.
void guard_standard_streams() noexcept;

// To standard output; false once any write to it has failed.
bool write_out(std::string_view text) noexcept;

// Whether a write to standard output has failed.
bool standard_output_failed() noexcept;

// To standard error; a failure there cannot be reported anywhere.
void write_err(std::string_view text) noexcept;

// Closes standard output and gives the exit status: status itself, or failure (reported on
// standard error) where a write or the close failed.
int finish_output(int status) noexcept;

// The text of errno value error, in the C locale: "No space left on device".
std::string reason(int error);

// Standard output through a buffer that is written out whenever it fills; a text longer than
// the buffer goes out directly, so memory stays at the buffer's size whatever is written.
class BufferedOutput {
public:
    explicit BufferedOutput(std::size_t capacity);

    BufferedOutput &operator+=(std::string_view text);
    BufferedOutput &operator+=(char c) { return *this += std::string_view(&c, 1); }

    // Writes what is held; false once any write to standard output has failed.
    bool flush();

private:
    std::string buffer_;
    std::size_t capacity_;
};

}  // namespace kavrel::cli
