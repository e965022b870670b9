// A stock list (design --stock FILE) against a second reading of the same bytes, line by line
// with the value reader. Any bytes give either the values (in increasing order, each once,
// each in the entries' range, each one's text reading back to its double through the entry
// reader and its code through the value reader) that are exactly the lines' values, or the
// first bad line (fault, number, text and what it reads as) or "empty" as the second reading
// finds it.

#include "report.h"

#include "calculation/circuit.h"
#include "calculation/read_resistance.h"
#include "engine/value_text.h"
#include "engine/values.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace {

using namespace kavrel;

struct Expected {
    std::set<double> values;
    const core::BadStockLine *bad = nullptr;
    core::BadStockLine first_bad{};
};

Expected second_reading(std::string_view bytes)
{
    Expected want;
    if (bytes.size() >= 3 && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF')
        bytes = bytes.substr(3);
    std::string line;
    int number = 1;
    bool in_comment = false;
    // One more pass at the end stands for the line the last byte leaves open.
    for (std::size_t at = 0; at <= bytes.size(); ++at) {
        const bool ends = at == bytes.size() || bytes[at] == '\n';
        if (!ends) {
            in_comment = in_comment || bytes[at] == '#';
            if (!in_comment)
                line += bytes[at];
            continue;
        }
        if (at == bytes.size() && (bytes.empty() || bytes.back() == '\n'))
            break;
        const bool blank = std::all_of(line.begin(), line.end(), [](char c) {
            return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
        });
        if (!blank) {
            const auto ohm = core::read_value(line);
            if (!ohm) {
                want.first_bad = {core::StockFault::not_a_value, number, line, 0};
                want.bad = &want.first_bad;
                return want;
            }
            if (!(*ohm >= core::resistance_range.lower && *ohm <= core::resistance_range.upper)) {
                want.first_bad = {core::StockFault::outside_range, number, line, *ohm};
                want.bad = &want.first_bad;
                return want;
            }
            want.values.insert(*ohm);
        }
        line.clear();
        in_comment = false;
        ++number;
    }
    if (want.values.empty()) {
        want.first_bad = {core::StockFault::empty, 0, {}, 0};
        want.bad = &want.first_bad;
    }
    return want;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const auto got = core::read_stock(input);
    const Expected want = second_reading(input);

    if (const auto *bad = std::get_if<core::BadStockLine>(&got)) {
        if (want.bad == nullptr)
            fuzz::fail("refused at line " + std::to_string(bad->line) + ", but every line is good", input);
        const auto &w = *want.bad;
        if (bad->fault != w.fault || bad->line != w.line || bad->text != w.text ||
            !fuzz::same_double(bad->value, w.value))
            fuzz::fail("refused at line " + std::to_string(bad->line) + " (" +
                           fuzz::hex_bytes(bad->text) + ", " + fuzz::hexfloat(bad->value) +
                           ") where the second reading finds line " + std::to_string(w.line) +
                           " (" + fuzz::hex_bytes(w.text) + ", " + fuzz::hexfloat(w.value) + ")",
                       input);
        return 0;
    }
    const auto &values = std::get<core::Values>(got);
    if (want.bad != nullptr)
        fuzz::fail("accepted, where line " + std::to_string(want.bad->line) + " is bad", input);
    if (values.size() != want.values.size())
        fuzz::fail(std::to_string(values.size()) + " values, where the lines hold " +
                       std::to_string(want.values.size()) + " different ones",
                   input);
    auto expected = want.values.begin();
    for (const auto &v : values) {
        if (!fuzz::same_double(v.ohm, *expected))
            fuzz::fail("value " + fuzz::hexfloat(v.ohm) + " where the lines give " +
                           fuzz::hexfloat(*expected),
                       input);
        if (!fuzz::same_double(core::read_resistance(v.text), v.ohm))
            fuzz::fail("value " + fuzz::hexfloat(v.ohm) + " is written \"" + v.text +
                           "\", which reads as " + fuzz::hexfloat(core::read_resistance(v.text)),
                       input);
        const auto code = core::value_code(v.ohm);
        if (!code || core::read_value(*code) != v.ohm)
            fuzz::fail("value " + fuzz::hexfloat(v.ohm) + " has the code \"" + code.value_or("") +
                           "\", which does not read back to it",
                       input);
        ++expected;
    }
    return 0;
}
