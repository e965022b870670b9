/*
 * Splits a stream of bytes into CSV records with a small state machine that works through one
 * fixed buffer. next reads on through read_at whenever the buffer is used up, so a field, a CRLF
 * or a doubled quote may lie across two reads. Kept fields go one after another into the record's
 * GrowingText, with their ends noted beside it; later fields are only counted. The record is
 * reused from call to call, so views of its fields hold until the next call. Once the end or an
 * error is met, the reader stays there.
 */
#include "csv_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <unistd.h>

namespace kavrel::cli {

GrowingText::~GrowingText()
{
    std::free(data_);
}

void GrowingText::append(const char *text, std::size_t size)
{
    // Also keeps memcpy away from the null data_ of a text that has no block yet.
    if (size == 0)
        return;
    if (size > capacity_ - size_) {
        constexpr std::size_t doubling_up_to = std::size_t{1} << 20;  // small texts grow fast
        // Starts at 256 bytes, doubles below 1 MiB and grows by an eighth from there. With
        // capacity 256, size 200 and 100 bytes to add, 56 are free, so the new capacity is 512.
        std::size_t capacity = capacity_ < doubling_up_to ? std::max<std::size_t>(2 * capacity_, 256)
                                                          : capacity_ + capacity_ / 8;
        // One long piece can need more than the growth step gives.
        capacity = std::max(capacity, size_ + size);
        // Kept in a variable of its own: when realloc fails the old block is still valid, and
        // data_ must go on pointing to it for the destructor to free.
        void *grown = std::realloc(data_, capacity);
        if (grown == nullptr)
            throw std::bad_alloc();
        data_ = static_cast<char *>(grown);
        capacity_ = capacity;
    }
    std::memcpy(data_ + size_, text, size);
    size_ += size;
}

CsvReader::CsvReader(int fd, std::size_t kept)
    : CsvReader([fd](char *into, std::size_t size) { return ::read(fd, into, size); }, kept)
{
}

CsvReader::CsvReader(Source source, std::size_t kept) : source_(std::move(source)), kept_(kept) {}

// After the end or an error the source is not asked again, so an end of input is final even on a
// terminal. at has to lie below the buffer's size, since a read of 0 bytes would look like the
// end.
std::size_t CsvReader::read_at(std::size_t at)
{
    if (at_end_ || error_ != 0)
        return 0;
    for (;;) {
        const ssize_t got = source_(buffer_.data() + at, buffer_.size() - at);
        if (got > 0)
            return static_cast<std::size_t>(got);
        if (got == 0)
            at_end_ = true;
        else if (errno != EINTR)
            error_ = errno;
        else
            continue;
        return 0;
    }
}

bool CsvReader::refill()
{
    pos_ = 0;
    len_ = read_at(0);
    return len_ > 0;
}

void CsvReader::skip_byte_order_mark()
{
    // Reads behind the bytes already there instead of calling refill, which would start at 0 again
    // and overwrite them.
    static constexpr std::string_view mark = "\xef\xbb\xbf";
    // A pipe may hand over fewer bytes than the mark has: read on until there are enough.
    while (len_ < mark.size() && !at_end_ && error_ == 0)
        len_ += read_at(len_);
    if (std::string_view(buffer_.data(), len_).starts_with(mark))
        pos_ = mark.size();
}

bool CsvReader::next(CsvRecord &record)
{
    if (!started_) {
        started_ = true;
        skip_byte_order_mark();
    }
    // Input that ends with a line feed stops here, so that line feed does not produce one more
    // empty record.
    if (pos_ == len_ && !refill())
        return false;

    record.count = 1;
    record.line = line_;
    record.problem = CsvRecord::Problem::none;
    record.blank = false;
    record.text_.clear();
    // Old ends stay in place past the new record's count, which is why field may be asked only for
    // k below count.
    record.ends_.resize(kept_);
    const auto keep = [&](const char *text, std::size_t size) {
        if (record.count <= kept_)
            record.text_.append(text, size);
    };
    const auto end_field = [&] {
        if (record.count <= kept_)
            record.ends_[record.count - 1] = record.text_.size();
    };

    enum class State { field_start, unquoted, quoted, quote_seen } state = State::field_start;
    for (;;) {
        if (pos_ == len_ && !refill()) {
            if (error_ != 0)
                return false;
            if (state == State::quoted)
                record.problem = CsvRecord::Problem::unclosed_quote;
            // The last record needs no line feed. "a," at the end of the input gives two fields,
            // the second one empty.
            record.blank = record.count == 1 && state == State::field_start;
            end_field();
            return true;
        }
        const char *const begin = buffer_.data() + pos_;
        const char *const end = buffer_.data() + len_;
        if (state == State::quoted) {
            // Inside quotes only a quote matters, so the whole stretch up to it is taken at once;
            // line feeds in it are text, but still count for the line numbers.
            const auto *quote = static_cast<const char *>(std::memchr(begin, '"', static_cast<std::size_t>(end - begin)));
            const char *const stop = quote ? quote : end;
            line_ += std::count(begin, stop, '\n');
            keep(begin, static_cast<std::size_t>(stop - begin));
            pos_ = static_cast<std::size_t>(stop - buffer_.data()) + (quote ? 1 : 0);
            if (quote)
                state = State::quote_seen;
            continue;
        }
        // A copy, because the refill after a carriage return overwrites the buffer that begin
        // points into.
        const char c = *begin;
        switch (c) {
        case ',':
            ++pos_;
            end_field();
            ++record.count;
            state = State::field_start;
            continue;
        case '\n':
            ++pos_;
            ++line_;
            record.blank = record.count == 1 && state == State::field_start;
            end_field();
            return true;
        case '\r':
            ++pos_;
            // The state is left alone, so a line of nothing but CRLF still counts as blank when
            // the line feed is handled.
            if ((pos_ < len_ || refill()) && buffer_[pos_] == '\n')
                continue;  // CRLF ends the record like LF, at the line feed
            if (error_ != 0)
                return false;
            break;
        case '"':
            ++pos_;
            if (state == State::field_start) {
                state = State::quoted;
                continue;
            }
            // Two quotes in a row inside quotes stand for one: "a""b" in the input gives a"b.
            if (state == State::quote_seen) {
                keep("\"", 1);
                state = State::quoted;
                continue;
            }
            // The fault is noted and reading goes on, so the caller gets the whole record and the
            // next one starts in the right place.
            record.problem = CsvRecord::Problem::stray_quote;
            break;
        default: {
            const char *stop = begin;
            // Takes a run of plain bytes in one step. A run cut off by the end of the buffer goes
            // on in the next round, after a refill, as the same field.
            while (stop != end && *stop != ',' && *stop != '"' && *stop != '\n' && *stop != '\r')
                ++stop;
            pos_ += static_cast<std::size_t>(stop - begin);
            if (state == State::quote_seen)
                record.problem = CsvRecord::Problem::stray_quote;
            keep(begin, static_cast<std::size_t>(stop - begin));
            state = State::unquoted;
            continue;
        }
        }
        // A carriage return that ends nothing, or a stray quote: the byte itself is text.
        if (state == State::quote_seen)
            record.problem = CsvRecord::Problem::stray_quote;
        keep(&c, 1);
        state = State::unquoted;
    }
}

}  // namespace kavrel::cli
