// batch's CSV reader against a second, simple reading of the same bytes (csv_oracle.h): both
// must give the same records (kept fields, count, line, problem), and the reader's heap must
// stay within a few times the text it keeps of a record, however many fields or records the
// input has.
//
// The first two bytes steer the run, the rest is the text:
//   byte 0, bits 0-2  how much one read hands over: everything asked for, or a varying few
//                     bytes up to 2, 4, ... 128, so that records, quotes, CRLF and the
//                     byte-order mark fall across the reader's refills
//           bit 3     every other read is interrupted (EINTR) first
//           bit 4     the input ends in a read error instead of its end
//   byte 1, bits 0-3  the fields kept of each record, modulo 10 (batch keeps 7)
//           bits 4-7  15: the text repeated up to 128 KiB, past a refill, for lines of 128 Ki
//                     fields (slow, so one in sixteen); else read once

#include "csv_oracle.h"
#include "report.h"

#include "cli/csv_reader.h"

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kavrel::cli::CsvReader;
using kavrel::cli::CsvRecord;
using kavrel::fuzz::SimpleRecord;
using kavrel::fuzz::simple_record;

// ---- The source the reader reads from ----

struct Steering {
    unsigned read_span_bits = 0;  // 0: whole reads; n: reads of 1 to 2^n bytes
    bool interrupted = false;
    bool read_error = false;
    std::size_t kept = 7;
    std::string text;
};

constexpr std::size_t longest_text = std::size_t{128} << 10;

Steering steering(std::string_view bytes)
{
    Steering s;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    s.read_span_bits = b0 & 7u;
    s.interrupted = (b0 & 8u) != 0;
    s.read_error = (b0 & 16u) != 0;
    s.kept = (b1 & 15u) % 10u;
    const std::string_view body = bytes.substr(2);
    std::size_t times = 1;
    if (b1 >> 4 == 15)
        times = longest_text;
    times = std::max<std::size_t>(1, std::min(times, longest_text / std::max<std::size_t>(body.size(), 1)));
    s.text.reserve(body.size() * times);
    for (std::size_t k = 0; k < times; ++k)
        s.text += body;
    return s;
}

class Source {
public:
    explicit Source(const Steering &s) : s_(s) {}

    ssize_t operator()(char *into, std::size_t size)
    {
        ++calls_;
        if (s_.interrupted && calls_ % 2 == 1) {
            errno = EINTR;
            return -1;
        }
        if (at_ == s_.text.size()) {
            if (!s_.read_error)
                return 0;
            errno = EIO;
            return -1;
        }
        std::size_t n = std::min(size, s_.text.size() - at_);
        if (s_.read_span_bits != 0) {
            random_ = random_ * 6364136223846793005ULL + 1442695040888963407ULL;
            n = std::min<std::size_t>(n, 1 + (random_ >> 33) % (std::size_t{1} << s_.read_span_bits));
        }
        std::copy_n(s_.text.data() + at_, n, into);
        at_ += n;
        return static_cast<ssize_t>(n);
    }

private:
    const Steering &s_;
    std::size_t at_ = 0;
    unsigned long calls_ = 0;
    std::uint64_t random_ = 0;
};

// ---- The reader's heap while it reads ----

thread_local bool watching = false;
thread_local long long live_bytes = 0;
thread_local long long peak_bytes = 0;

void on_malloc(const volatile void *, std::size_t size)
{
    if (!watching)
        return;
    live_bytes += static_cast<long long>(size);
    peak_bytes = std::max(peak_bytes, live_bytes);
}

void on_free(const volatile void *p)
{
    if (watching && p != nullptr)
        live_bytes -= static_cast<long long>(__sanitizer_get_allocated_size(p));
}

// The reader's own buffer and a little for its bookkeeping, then three times the kept text
// of the longest record: a block grows to twice its text, and a move holds the old one too.
constexpr long long fixed_allowance = (64 + 4) * 1024;
constexpr long long per_kept_byte = 3;

std::string describe(const SimpleRecord &want)
{
    std::string out = "line " + std::to_string(want.line) + ", " + std::to_string(want.count) +
                      " fields, problem " + std::to_string(static_cast<int>(want.problem)) +
                      (want.blank ? ", blank" : "");
    for (std::size_t k = 0; k < std::min(want.kept.size(), want.count); ++k)
        out += ", [" + kavrel::fuzz::hex_bytes(want.kept[k].substr(0, 64)) + "]";
    return out;
}

void check_record(const CsvRecord &got, const SimpleRecord &want, std::size_t kept,
                  std::string_view input)
{
    bool same = got.count == want.count && got.line == want.line && got.problem == want.problem &&
                got.blank == want.blank;
    for (std::size_t k = 0; same && k < std::min(kept, want.count); ++k)
        same = got.field(k) == want.kept[k];
    if (!same) {
        std::string what = "reader gave line " + std::to_string(got.line) + ", " +
                           std::to_string(got.count) + " fields, problem " +
                           std::to_string(static_cast<int>(got.problem)) + (got.blank ? ", blank" : "");
        for (std::size_t k = 0; k < std::min(kept, got.count); ++k)
            what += ", [" + kavrel::fuzz::hex_bytes(got.field(k).substr(0, 64)) + "]";
        kavrel::fuzz::fail(what + "\n  simple reading: " + describe(want), input);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    if (size < 2)
        return 0;
    const Steering s = steering(input);

    std::string_view all = s.text;
    if (all.starts_with("\xef\xbb\xbf"))
        all.remove_prefix(3);
    std::size_t at = 0;
    long line = 1;
    std::size_t longest_kept = 0;

    Source source(s);
    live_bytes = peak_bytes = 0;
    watching = true;
    {
        CsvReader reader(std::ref(source), s.kept);
        CsvRecord record;
        SimpleRecord want;  // out here, so that the oracle's memory comes and goes unwatched
        for (;;) {
            const bool got = reader.next(record);
            watching = false;
            const bool more = at < all.size();
            if (more) {
                simple_record(all, at, s.kept, line, want);
                // A record cut short by a read error was kept too, until the error.
                std::size_t kept_text = 0;
                for (std::size_t k = 0; k < std::min(s.kept, want.count); ++k)
                    kept_text += want.kept[k].size();
                longest_kept = std::max(longest_kept, kept_text);
            }
            // A read error drops the record it cut short: one not ended by a line feed.
            const bool expected = more && (!s.read_error || want.ended_by_line_feed);
            if (got != expected)
                kavrel::fuzz::fail(std::string("reader ") + (got ? "gave" : "did not give") +
                                       " a record; simple reading: " +
                                       (more ? describe(want) : std::string("none left")),
                                   input);
            if (!got)
                break;
            check_record(record, want, s.kept, input);
            watching = true;
        }
        watching = true;
        if (reader.next(record))
            kavrel::fuzz::fail("reader gave a record after it had finished", input);
        if (reader.error() != (s.read_error ? EIO : 0))
            kavrel::fuzz::fail("reader's error is " + std::to_string(reader.error()), input);
    }
    watching = false;
    const long long bound = fixed_allowance + per_kept_byte * static_cast<long long>(longest_kept);
    if (peak_bytes > bound)
        kavrel::fuzz::fail("reader's heap reached " + std::to_string(peak_bytes) +
                               " bytes, above " + std::to_string(bound) + " for " +
                               std::to_string(s.text.size()) + " bytes of text",
                           input);
    return 0;
}
