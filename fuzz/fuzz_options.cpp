// The option reader shared by kavrel-calc and the window, and the numeric options on it. The
// input is a command line, its arguments separated by NUL bytes. Checked, for both ways of
// taking a single-dash word:
//   - nothing throws;
//   - a parse that succeeds gives only known options, flags without a value, values and
//     positional arguments that are the argument's own bytes (a positional one always a whole
//     argument, as the window hands it on to the toolkit), and written out again as
//     "--name=value", "--" and the positional ones it parses to the same;
//   - a numeric option's accepted value is a plain decimal that reads back to the same double
//     through the entry reader (bit for bit), lies in its range, and has as many parts as
//     the option takes; a refused one gets a message that names the option and leaves the
//     value as it was; and a plain decimal in range is never refused;
//   - design's --targets likewise, pair by pair;
//   - steps' options for the real board are read without a throw, and a refusal is a message.
// The last bytes also give a value at or beside an end of a range (near_a_bound).

#include "report.h"

#include "calculation/circuit.h"
#include "calculation/read_resistance.h"
#include "options/arguments.h"
#include "options/entry_options.h"
#include "cli/number_option.h"
#include "cli/setting_options.h"
#include "cli/steps_board.h"
#include "cli/targets.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kavrel;
using cli::NumberOption;

// Ranges of every kind the commands use: bounds in or out, below zero, a non-integer top.
struct Check {
    NumberOption option;
    char sep;  // 0 for a single number
    std::size_t min_count = 1;
    std::size_t max_count = 1;
};
const Check checks[] = {
    {{"tolerance", "a percentage", {{0, true}, {100, false}, ""}}, 0},
    {{"vout", "a voltage", {{0, false}, {125001.25, true}, "V"}}, 0},
    {{"ta", "a temperature", {{-100, true}, {200, true}, "C"}}, 0},
    {{"rating", "a power", {{0.001, true}, {1000, true}, "W"}}, 0},
    {{"vref", "MIN:TYP:MAX, each a voltage", {{0.1, true}, {10, true}, "V"}}, ':', 3, 3},
    {{"temp", "MIN:MAX, each a temperature", {{-100, true}, {200, true}, "C"}}, ':', 2, 2},
    {{"steps", "one to four voltages separated by commas, each", {{0, false}, {125001.25, true}, "V"}}, ',', 1, 4},
};

std::vector<options::OptionSpec> known_options()
{
    std::vector<options::OptionSpec> known(options::entry_options.begin(), options::entry_options.end());
    for (const auto name : options::switch_options)
        known.push_back({name, false});
    for (const auto &check : checks)
        known.push_back({check.option.name, true});
    std::vector<options::OptionSpec> more = cli::setting_option_specs(cli::SettingsOf::steps);
    for (const auto name : {"jobs", "format", "targets"})
        more.push_back({name, true});
    for (const auto &option : more) {
        if (std::none_of(known.begin(), known.end(), [&](const auto &o) { return o.name == option.name; }))
            known.push_back(option);
    }
    known.push_back({"cumulative", false});
    known.push_back({"help", false, 'h'});
    known.push_back({"version", false, 'v'});
    return known;
}
const std::vector<options::OptionSpec> known = known_options();

// -?(digits[.digits]|.digits)([eE][+-]?digits)?, and how many significant digits it has.
std::optional<int> plain_decimal_digits(std::string_view text)
{
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-')
        ++at;
    int digits = 0;
    int significant = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            ++digits;
            if (significant > 0 || c != '0')
                ++significant;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        const std::size_t first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == first)
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    return significant;
}

// An accepted option value is what the same text is in an entry, however many digits it has.
double reference_value(std::string_view text)
{
    return core::read_resistance(text);
}

std::vector<std::string_view> parts(std::string_view text, char sep)
{
    std::vector<std::string_view> out;
    for (;;) {
        const auto at = sep ? text.find(sep) : std::string_view::npos;
        out.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return out;
        text.remove_prefix(at + 1);
    }
}

// Written apart from the reader's own check, so that a fault there shows.
bool within(double v, const cli::PhysicalRange &range)
{
    const double low = range.lower.value;
    const double high = range.upper.value;
    if (std::isnan(v) || v != std::clamp(v, low, high))
        return false;
    return (v != low || range.lower.included) && (v != high || range.upper.included);
}

// A sentinel no accepted value can be: the ranges are finite.
constexpr double untouched = -HUGE_VAL;

void check_number_option(const options::Arguments &arguments, const Check &check, std::string_view input)
{
    const NumberOption &option = check.option;
    std::vector<double> values(check.max_count, untouched);
    std::optional<std::string> message;
    if (check.sep == 0) {
        message = cli::read_number(arguments, option, values[0]);
    } else {
        message = cli::read_numbers(arguments, option, check.sep, check.min_count,
                                    check.max_count, values);
    }
    const auto text = arguments.value(option.name);
    const std::string name = "--" + std::string(option.name);
    const bool kept = std::all_of(values.begin(), values.end(), [](double v) { return v == untouched; });
    if (!text) {
        if (message || !kept)
            fuzz::fail(name + " is not given but was read", input);
        return;
    }

    // What an independent reading makes of the text: plain decimals, their values, in range.
    const auto pieces = parts(*text, check.sep);
    std::vector<double> want;
    bool plain = pieces.size() >= check.min_count && pieces.size() <= check.max_count;
    bool in_range = true;
    bool doubtful = false;  // beyond a double's normal range: refusing it is no fault
    for (const auto piece : pieces) {
        const auto significant = plain_decimal_digits(piece);
        if (!significant) {
            plain = false;
            continue;
        }
        const double v = reference_value(piece);
        want.push_back(v);
        in_range = in_range && within(v, option.range);
        const bool underflow = v == 0 && piece.find_first_of("123456789") < piece.find_first_of("eE");
        doubtful = doubtful || !std::isfinite(v) || (v != 0 && std::fabs(v) < DBL_MIN) || underflow;
    }

    if (message) {
        if (!message->starts_with(name + " needs "))
            fuzz::fail(name + " refused with \"" + *message + "\"", input);
        if (!kept)
            fuzz::fail(name + " refused but changed the value", input);
        if (plain && in_range && !doubtful)
            fuzz::fail(name + " refused plain decimals in range: \"" + *message + "\"", input);
        return;
    }
    if (!plain || !in_range)
        fuzz::fail(name + " accepted a text that is not plain decimals in range", input);
    values.resize(want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        if (!fuzz::same_double(values[k], want[k]))
            fuzz::fail(name + " read " + fuzz::hexfloat(values[k]) + " where the entry reader reads " +
                           fuzz::hexfloat(want[k]),
                       input);
    }
}

// design's --targets: CODE=V pairs, each code A..D in order and once, each voltage up to what a
// divider of entries can give. On a refusal the list may hold the pairs before the bad one:
// the command stops there.
void check_targets(const options::Arguments &arguments, std::string_view input)
{
    const auto text = arguments.value("targets");
    if (!text)
        return;
    const cli::PhysicalRange volts{{0, false},
                                   {static_cast<double>(core::reference_voltage) *
                                        (1 + core::resistance_range.upper / core::resistance_range.lower),
                                    true},
                                   "V"};
    std::vector<core::Target> want;
    bool valid = true;
    bool doubtful = false;
    for (const auto pair : parts(*text, ',')) {
        const auto equals = pair.find('=');
        const std::string_view letters = pair.substr(0, equals);
        unsigned code = 0;
        char last = 'A' - 1;
        for (const char c : letters) {
            valid = valid && c > last && c <= 'D';
            last = c;
            code |= 1U << ((c - 'A') & 7);
        }
        const auto value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        const auto significant = plain_decimal_digits(value);
        valid = valid && !letters.empty() && equals != std::string_view::npos && significant;
        if (!valid)
            break;
        const double v = reference_value(value);
        doubtful = doubtful || !std::isfinite(v) || (v != 0 && std::fabs(v) < DBL_MIN) ||
                   (v == 0 && value.find_first_of("123456789") < value.find_first_of("eE"));
        valid = valid && within(v, volts) &&
                std::none_of(want.begin(), want.end(), [&](const core::Target &t) { return t.code == code; });
        want.push_back({static_cast<core::SwitchCode>(code), v});
    }

    std::vector<core::Target> got;
    if (const auto message = cli::read_targets(*text, got)) {
        if (!message->starts_with("--targets "))
            fuzz::fail("--targets refused with \"" + *message + "\"", input);
        if (valid && !doubtful)
            fuzz::fail("--targets refused good pairs: \"" + *message + "\"", input);
        return;
    }
    if (!valid || got.size() != want.size())
        fuzz::fail("--targets accepted a text that is not good pairs", input);
    for (std::size_t k = 0; k < got.size(); ++k) {
        if (got[k].code != want[k].code || got[k].vout != want[k].vout)
            fuzz::fail("--targets read pair " + std::to_string(k + 1) + " as code " +
                           std::to_string(got[k].code) + " at " +
                           fuzz::hexfloat(static_cast<double>(got[k].vout)) + " V",
                       input);
    }
}

bool is_known(std::string_view name, bool with_value)
{
    return std::any_of(known.begin(), known.end(), [&](const options::OptionSpec &o) {
        return o.name == name && o.takes_value == with_value;
    });
}

bool inside(std::string_view part, const std::vector<std::string> &words)
{
    return std::any_of(words.begin(), words.end(), [&](const std::string &w) {
        return part.data() >= w.data() && part.data() + part.size() <= w.data() + w.size();
    });
}

void check_parse(const std::vector<std::string> &words, options::SingleDash single_dash,
                 std::string_view input)
{
    std::vector<char *> argv;
    for (const auto &w : words)
        argv.push_back(const_cast<char *>(w.c_str()));
    const auto parsed = options::parse_arguments(argv, known, single_dash);
    if (const auto *error = std::get_if<options::UsageError>(&parsed)) {
        if (error->message.empty())
            fuzz::fail("a usage error without a message", input);
        return;
    }
    const auto &arguments = std::get<options::Arguments>(parsed);
    for (const auto &[name, value] : arguments.options) {
        const bool flag = !is_known(name, true);
        if (!is_known(name, !flag) || (flag && !value.empty()) || (!flag && !inside(value, words)))
            fuzz::fail("option --" + std::string(name) + " is not one the table gives so", input);
    }
    for (const auto word : arguments.positional) {
        const bool whole = std::any_of(words.begin(), words.end(), [&](const std::string &w) {
            return word.data() == w.data() && word.size() == w.size();
        });
        if (!whole)
            fuzz::fail("a positional argument that is not a whole argument", input);
    }

    // Written out again in the long form, it reads the same.
    std::vector<std::string> again;
    for (const auto &[name, value] : arguments.options)
        again.push_back("--" + std::string(name) + (is_known(name, true) ? "=" + std::string(value) : ""));
    again.emplace_back("--");
    again.insert(again.end(), arguments.positional.begin(), arguments.positional.end());
    std::vector<char *> again_argv;
    for (auto &w : again)
        again_argv.push_back(w.data());
    const auto reparsed = options::parse_arguments(again_argv, known, single_dash);
    const auto *same = std::get_if<options::Arguments>(&reparsed);
    if (same == nullptr || same->options != arguments.options ||
        !std::equal(same->positional.begin(), same->positional.end(),
                    arguments.positional.begin(), arguments.positional.end()))
        fuzz::fail("written out in the long form, the arguments read differently", input);

    if (single_dash == options::SingleDash::positional)
        return;  // the numbers are the same either way
    for (const auto &check : checks)
        check_number_option(arguments, check, input);
    check_targets(arguments, input);
    core::DesignSettings settings;
    core::StepBoard board;
    auto message = cli::read_setting_options(arguments, cli::SettingsOf::steps, settings);
    if (!message)
        message = cli::read_board(arguments, settings, board);
    if (message) {
        if (!message->starts_with("--"))
            fuzz::fail("the board's options refused with \"" + *message + "\"", input);
    }
}

// A value at or a few doubles beside an end of one option's range, which mutations of text
// seldom hit exactly: from the last three bytes, the option, the end, the step and the form.
std::vector<std::string> near_a_bound(std::string_view bytes)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[bytes.size() - 3 + k]); };
    const Check &check = checks[byte(0) % std::size(checks)];
    const auto &range = check.option.range;
    double v = byte(1) & 1 ? range.upper.value : range.lower.value;
    for (int step = (byte(1) >> 1) % 5 - 2; step != 0; step += step < 0 ? 1 : -1)
        v = std::nextafter(v, step < 0 ? -HUGE_VAL : HUGE_VAL);
    char buffer[64];
    const auto format = byte(2) % 3 == 0 ? std::chars_format::general : std::chars_format::scientific;
    const int precision = byte(2) % 3 == 2 ? 25 : 17;
    char *end = byte(2) % 3 == 1 ? std::to_chars(buffer, buffer + sizeof buffer, v).ptr
                                       : std::to_chars(buffer, buffer + sizeof buffer, v, format, precision).ptr;
    const std::string one(buffer, end);
    std::string value = one;
    for (std::size_t k = 1; k < check.min_count; ++k)
        value += check.sep + one;
    return {"--" + std::string(check.option.name), value};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> words;
    for (std::string_view rest = input;;) {
        const auto at = rest.find('\0');
        words.emplace_back(rest.substr(0, at));
        if (at == std::string_view::npos)
            break;
        rest.remove_prefix(at + 1);
    }
    try {
        check_parse(words, options::SingleDash::unknown_option, input);
        check_parse(words, options::SingleDash::positional, input);
        if (size >= 3)
            check_parse(near_a_bound(input), options::SingleDash::unknown_option, input);
    } catch (const std::exception &e) {
        fuzz::fail(std::string("an exception escaped: ") + e.what(), input);
    } catch (...) {
        fuzz::fail("an exception escaped", input);
    }
    return 0;
}
