// Every input is one whole calculation: the first byte's low four bits are the switches SA..SD,
// the rest is split at ';' into the texts of R1, R2, RA..RD (missing ones keep their default).
// Checks what must hold for any entries: the first bad entry in reading order is the one
// reported, with the value its text reads as; otherwise both results lie in the circuit's
// range and their two-decimal texts are plain ASCII that read back to the same text.

#include "report.h"

#include "calculation/evaluate.h"
#include "calculation/fixed_text.h"
#include "calculation/read_resistance.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace kavrel::core;
using kavrel::fuzz::fail;

constexpr Range range = resistance_range;
// R2 and every extra at the bottom, in parallel.
constexpr double lowest_radj = range.lower / (switch_count + 1);
constexpr double lowest_vout = 1.25;  // never reached: R1 is finite
// R1 at the bottom, R2 at the top, all switches off.
constexpr double highest_vout = 1.25 * (range.lower + range.upper) / range.lower;

Inputs split(std::string_view bytes)
{
    Inputs inputs;
    if (bytes.empty())
        return inputs;
    const auto bits = static_cast<unsigned char>(bytes[0]);
    for (std::size_t k = 0; k < inputs.switches.size(); ++k)
        inputs.switches[k] = (bits >> k) & 1u;
    std::string_view rest = bytes.substr(1);
    for (std::size_t k = 0; k < inputs.texts.size() && !rest.empty(); ++k) {
        const std::size_t cut = k + 1 < inputs.texts.size() ? rest.find(';') : rest.npos;
        inputs.texts[k] = rest.substr(0, cut);
        rest = cut == rest.npos ? std::string_view{} : rest.substr(cut + 1);
    }
    return inputs;
}

bool used(const Inputs &inputs, std::size_t k)
{
    const auto owner = entries[k].owner;
    return !owner || inputs.switches[*owner];
}

void check_text(double value, const char *name, std::string_view input)
{
    const std::string text = two_decimals(value);
    const std::size_t point = text.find('.');
    if (point == 0 || point == std::string::npos || text.size() - point != 3)
        fail(std::string(name) + " text \"" + text + "\" is not <digits>.<two digits>", input);
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (k != point && (text[k] < '0' || text[k] > '9'))
            fail(std::string(name) + " text \"" + text + "\" has a byte other than digits and one point", input);
    }
    const double back = read_resistance(text);
    // Half a hundredth, plus the rounding of the text's own nearest double.
    const double slack = 0.005 + 4 * std::numeric_limits<double>::epsilon() * value;
    if (!(std::fabs(back - value) <= slack) || two_decimals(back) != text)
        fail(std::string(name) + " text \"" + text + "\" does not read back (" +
                 kavrel::fuzz::hexfloat(back) + " for " + kavrel::fuzz::hexfloat(value) + ")",
             input);
}

void check_results(const Inputs &inputs, const Results &r, std::string_view input)
{
    using kavrel::fuzz::hexfloat;
    if (!(r.radj >= lowest_radj && r.radj <= range.upper))
        fail("Radj " + hexfloat(r.radj) + " outside " + shortest(lowest_radj) + ".." + shortest(range.upper), input);
    if (!(r.vout > lowest_vout && r.vout <= highest_vout))
        fail("Vout " + hexfloat(r.vout) + " outside " + shortest(lowest_vout) + ".." + shortest(highest_vout), input);
    // Parallel resistors give less than the smallest of them; rounding cannot lift it above.
    for (std::size_t k = 1; k < inputs.texts.size(); ++k) {
        if (used(inputs, k) && r.radj > read_resistance(inputs.texts[k]))
            fail("Radj " + hexfloat(r.radj) + " above a resistor of its own leg", input);
    }
    // The formula itself, in plain double: extended precision may move only the last bits.
    const double r1 = read_resistance(inputs.texts[0]);
    const double rough = (r1 + r.radj) / r1 * 1.25;
    if (!(std::fabs(rough - r.vout) <= 1e-12 * rough))
        fail("Vout " + hexfloat(r.vout) + " is not 1.25 * (R1 + Radj) / R1 = " + hexfloat(rough),
             input);
    check_text(r.radj, "Radj", input);
    check_text(r.vout, "Vout", input);
}

// The reading holds what each used text reads as, and not-a-number for every entry it skipped.
void check_divider(const Inputs &inputs, const Divider &divider, std::string_view input)
{
    for (const EntryInfo &e : entries) {
        const std::size_t k = static_cast<std::size_t>(e.entry);
        const double expected = used(inputs, k) ? read_resistance(inputs.texts[k])
                                                : std::numeric_limits<double>::quiet_NaN();
        if (!kavrel::fuzz::same_double(divider[e.entry], expected))
            fail("the reading holds " + kavrel::fuzz::hexfloat(divider[e.entry]) + " for " +
                     std::string(e.name),
                 input);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const Inputs inputs = split(input);
    // evaluate is noexcept: an escaping exception terminates the run, which libFuzzer reports.
    const Outcome outcome = evaluate(inputs);

    std::optional<std::size_t> first_bad;
    for (std::size_t k = 0; k < inputs.texts.size() && !first_bad; ++k) {
        if (used(inputs, k) && !entries[k].range.accepts(read_resistance(inputs.texts[k])))
            first_bad = k;
    }

    if (const auto *bad = std::get_if<BadEntry>(&outcome)) {
        const auto k = static_cast<std::size_t>(bad->entry);
        if (!first_bad || *first_bad != k)
            fail("reported bad entry " + std::string(name_of(bad->entry)) +
                     " is not the first bad one",
                 input);
        if (info(bad->entry).range.accepts(bad->value))
            fail("bad entry's value " + kavrel::fuzz::hexfloat(bad->value) + " is in range",
                 input);
        if (!kavrel::fuzz::same_double(bad->value, read_resistance(inputs.texts[k])))
            fail("bad entry's value is not what its text reads as", input);
        return 0;
    }
    if (first_bad)
        fail("entry " + std::string(entries[*first_bad].name) + " is bad but the result came out",
             input);
    check_results(inputs, std::get<Results>(outcome), input);
    check_divider(inputs, std::get<Divider>(read(inputs)), input);
    return 0;
}
