/*
 * Builds the sorted value lists a design picks from, out of a standard series or a stock text, and
 * finds the nearest entry in one. read_stock stops at the first bad line and returns it instead of
 * a partial list. StockList keeps the given texts beside that outcome, and nearest_value depends
 * on the increasing order read_stock establishes.
 */
#include "values.h"

#include "calculation/circuit.h"
#include "calculation/extended.h"
#include "calculation/fixed_text.h"
#include "value_text.h"

#include <algorithm>
#include <array>

namespace kavrel::core {

const Values &series_values(Series series)
{
    // Filled on the first call and kept, so the returned references stay valid. The array size has
    // to match the number of Series members, since they serve as its indices.
    static const auto all = [] {
        std::array<Values, 6> out;
        for (std::size_t k = 0; k < out.size(); ++k) {
            for (const StandardValue v : standard_values(static_cast<Series>(k)))
                out[k].push_back({v.ohm(), v.text()});
        }
        return out;
    }();
    return all[static_cast<std::size_t>(series)];
}

std::variant<Values, BadStockLine> read_stock(std::string_view contents)
{
    const Range range = resistance_range;
    Values out;
    int number = 0;
    // Spreadsheets and some editors start a saved text file with the UTF-8 byte-order mark.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (contents.substr(0, byte_order_mark.size()) == byte_order_mark)
        contents.remove_prefix(byte_order_mark.size());
    while (!contents.empty()) {
        const auto end = contents.find('\n');
        std::string_view line = contents.substr(0, end);
        // The last line may lack its newline; npos + 1 would wrap to 0 and read the same line for
        // ever.
        contents = end == std::string_view::npos ? std::string_view() : contents.substr(end + 1);
        // Counted before blank and comment lines are skipped, so a reported number matches the
        // line in the text.
        ++number;
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r\v\f") == std::string_view::npos)
            continue;
        const auto ohm = read_value(line);
        if (!ohm)
            return BadStockLine{StockFault::not_a_value, number, std::string(line), 0};
        if (!range.accepts(*ohm))
            return BadStockLine{StockFault::outside_range, number, std::string(line), *ohm};
        out.push_back({*ohm, plain(*ohm)});  // shortest, so the reader gives ohm back
    }
    if (out.empty())
        return BadStockLine{StockFault::empty, 0, {}, 0};
    // unique drops only neighbours, so equal values such as 4k7 and 4700 must be sorted together
    // first.
    std::sort(out.begin(), out.end(), [](const Value &a, const Value &b) { return a.ohm < b.ohm; });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const Value &a, const Value &b) { return a.ohm == b.ohm; }),
              out.end());
    return out;
}

namespace {

std::string lines_of(const std::vector<std::string> &texts)
{
    std::string out;
    for (const std::string &t : texts)
        out += t + '\n';
    return out;
}

std::vector<std::string> texts_of(const Values &values)
{
    std::vector<std::string> out;
    for (const Value &v : values)
        out.push_back(v.text);
    return out;
}

}  // namespace

// read_ is built from texts_, so texts_ must stay declared first in the class.
StockList::StockList(std::vector<std::string> texts) : texts_(std::move(texts)), read_(read_stock(lines_of(texts_))) {}

// The same member order matters here: the texts are copied out before values is moved from.
StockList::StockList(Values values) : texts_(texts_of(values)), read_(std::move(values)) {}

std::optional<Value> nearest_value(double ohm, const Values &values)
{
    if (values.empty() || !(ohm > 0))
        return std::nullopt;
    const auto above = std::lower_bound(values.begin(), values.end(), ohm,
                                        [](const Value &v, double x) { return v.ohm < x; });
    if (above == values.end())
        return values.back();
    if (above == values.begin() || above->ohm == ohm)
        return *above;
    const Value &below = *(above - 1);
    // ohm^2 against below * above, in extended precision: the two products of 53-bit
    // figures are then off by a part in 10^19 at most, far below any two values on a shelf.
    const extended x = ohm;
    // Between 10 and 22 the product is 220, so 14 (196) goes to 10 but 15 (225) to 22, although 15
    // is closer to 10 in plain ohms.
    return x * x <= static_cast<extended>(below.ohm) * above->ohm ? below : *above;
}

}  // namespace kavrel::core
