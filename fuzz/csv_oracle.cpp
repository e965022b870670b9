/*
 * Splits one record off the text with a four-state machine, a byte at a time. The caller's at and
 * line carry the position between calls, so records are read in order, and r is reset before it is
 * filled.
 */
#include "csv_oracle.h"

#include <algorithm>

namespace kavrel::fuzz {

void simple_record(std::string_view all, std::size_t &at, std::size_t kept, long &line,
                   SimpleRecord &r)
{
    using Problem = cli::CsvRecord::Problem;
    r.count = 1;
    r.line = line;
    r.problem = Problem::none;
    r.ended_by_line_feed = false;
    r.kept.resize(std::max<std::size_t>(kept, 1));
    for (auto &field : r.kept)
        field.clear();
    enum { start, plain, quoted, after_quote } state = start;
    bool stray = false;
    const auto text = [&](char c) {
        // Fields past kept are counted but their text is dropped; with kept 0 the one slot stays
        // empty.
        if (r.count <= kept)
            r.kept[r.count - 1] += c;
    };
    for (; at < all.size(); ++at) {
        const char c = all[at];
        if (state == quoted) {
            if (c == '"')
                state = after_quote;
            else
                text(c);
            if (c == '\n')
                ++line;
            continue;
        }
        if (c == ',') {
            ++r.count;
            state = start;
        } else if (c == '\n') {
            ++line;
            // The break skips the loop's own step, so at must pass the line feed here.
            ++at;
            r.ended_by_line_feed = true;
            break;
        } else if (c == '\r' && at + 1 < all.size() && all[at + 1] == '\n') {
            // dropped: CRLF ends a record as LF does
        } else if (c == '"' && state == start) {
            state = quoted;
        } else if (c == '"' && state == after_quote) {
            text('"');
            state = quoted;
        } else {
            // Both a"b and "a"b count as stray; the field then goes on as plain text.
            stray = stray || c == '"' || state == after_quote;
            text(c);
            state = plain;
        }
    }
    // An empty quoted field ends in after_quote, so it is not blank.
    r.blank = r.count == 1 && state == start;
    if (state == quoted)
        r.problem = Problem::unclosed_quote;
    else if (stray)
        r.problem = Problem::stray_quote;
}

}  // namespace kavrel::fuzz
