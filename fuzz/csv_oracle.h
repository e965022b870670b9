#pragma once
// A second, simple reading of CSV for the fuzzer to compare batch's reader against: per byte,
// over the whole text at once, with no buffer to refill and every field as a std::string.

#include "cli/csv_reader.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kavrel::fuzz {

struct SimpleRecord {
    std::vector<std::string> kept;  // room for the kept fields; the first min(kept, count) hold them
    std::size_t count = 1;
    long line = 0;
    cli::CsvRecord::Problem problem = cli::CsvRecord::Problem::none;
    bool ended_by_line_feed = false;
    bool blank = false;  // no byte but a CR before the line feed, or none at all
};

// The record that starts at all[at] (below all.size()), keeping the text of its first kept
// fields; at moves past it and line counts its line feeds. r's strings keep their room, so
// that a million records do not fill the sanitizer's quarantine.
void simple_record(std::string_view all, std::size_t &at, std::size_t kept, long &line,
                   SimpleRecord &r);

}  // namespace kavrel::fuzz
