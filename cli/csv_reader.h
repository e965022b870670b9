#pragma once
// Records of CSV from a file descriptor, one at a time: fields separated by commas, a field
// in double quotes may hold commas, line breaks and doubled quotes; a record ends at a line
// feed outside quotes, with a carriage return before it dropped. A UTF-8 byte-order mark at
// the very start (spreadsheets save one) is skipped.
//
// Memory does not grow with the input: only the text of the first few fields of a record is
// kept (the rest are counted), and a kept field costs little more than its own length.

#include <cstddef>
#include <functional>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace kavrel::cli {

// Characters in one block from malloc, grown by realloc: a large block then moves by having
// its pages remapped instead of being copied beside itself, and it grows by an eighth, so a
// long text never needs much more than its own length.
class GrowingText {
public:
    GrowingText() = default;
    GrowingText(const GrowingText &) = delete;
    GrowingText &operator=(const GrowingText &) = delete;
    ~GrowingText();

    void append(const char *text, std::size_t size);  // throws std::bad_alloc
    void clear() noexcept { size_ = 0; }
    std::size_t size() const noexcept { return size_; }
    std::string_view view(std::size_t from, std::size_t to) const noexcept
    {
        return {data_ + from, to - from};
    }

private:
    char *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

class CsvRecord {
public:
    enum class Problem {
        none,
        unclosed_quote,  // the input ended inside a quoted field
        stray_quote,     // a quote inside an unquoted field, or text after a closing quote
    };
    std::size_t count = 0;  // fields in the record, kept or not
    long line = 0;          // where the record starts, from 1
    Problem problem = Problem::none;
    bool blank = false;     // nothing at all before the line's end (a CR before its LF aside)

    // The text of field k, for k below count and below the reader's kept fields.
    std::string_view field(std::size_t k) const noexcept
    {
        return text_.view(k ? ends_[k - 1] : 0, ends_[k]);
    }

private:
    friend class CsvReader;
    GrowingText text_;               // the kept fields one after another
    std::vector<std::size_t> ends_;  // where each kept field ends in text_
};

class CsvReader {
public:
    // Where the bytes come from, called like read(2): the count of bytes put into the first
    // size bytes at into, 0 at the end, or -1 with errno set (EINTR is asked again).
    using Source = std::function<ssize_t(char *into, std::size_t size)>;

    // Reads fd (not closed here) and keeps the text of the first kept fields of each record.
    CsvReader(int fd, std::size_t kept);
    CsvReader(Source source, std::size_t kept);
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    // The next record; false at the end of the input or at a read error, which then drops
    // the record it cut short.
    bool next(CsvRecord &record);

    // The errno of the read that failed, or 0.
    int error() const noexcept { return error_; }

private:
    std::size_t read_at(std::size_t at);  // into the buffer from at; 0 at the end or an error
    bool refill();                        // false at the end of the input or an error
    void skip_byte_order_mark();

    Source source_;
    std::size_t kept_;
    std::vector<char> buffer_ = std::vector<char>(1 << 16);
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool started_ = false;
    bool at_end_ = false;
    int error_ = 0;
    long line_ = 1;
};

}  // namespace kavrel::cli
