#include "setting_options.h"

#include "text.h"

#include "calculation/fixed_text.h"

#include <charconv>
#include <cmath>
#include <algorithm>

namespace kavrel::cli {

namespace {

using core::Setting;
using core::SettingKind;

// The rows whose options are read here; R1, the steps, the targets and the stock file have
// grammars of their own, which design reads itself.
bool read_here(const Setting &row, SettingsOf command)
{
    switch (row.kind) {
    case SettingKind::number:
    case SettingKind::numbers:
    case SettingKind::whole:
    case SettingKind::choice:
    case SettingKind::flag:
        return !row.option.empty() && (command == SettingsOf::design || row.steps_option);
    default:
        return false;
    }
}

// A choice whose option is the name of one of its values, as --single, is a flag for it.
const core::Choice *flag_choice(const Setting &row)
{
    return row.choice_of(row.option);
}

bool takes_value(const Setting &row)
{
    return row.kind != SettingKind::flag && !(row.kind == SettingKind::choice && flag_choice(row));
}

// "normal or uniform", "one of E6, E12, E24, E48, E96, E192"
std::string choices_text(const Setting &row)
{
    if (row.choices.size() == 2)
        return std::string(row.choices[0].name) + " or " + std::string(row.choices[1].name);
    std::string out = "one of ";
    for (std::size_t k = 0; k < row.choices.size(); ++k)
        out += (k ? ", " : "") + std::string(row.choices[k].name);
    return out;
}

// "MIN <= TYP <= MAX"
std::string order_text(const Setting &row)
{
    std::string out;
    for (std::size_t k = 0; k < row.count(); ++k) {
        std::string part(row.parts[k].substr(0, 3));
        for (char &c : part)
            c = static_cast<char>(c - 'a' + 'A');
        out += (k ? " <= " : "") + part;
    }
    return out;
}

// A whole number: all digits, read exactly whatever its size, or a plain decimal that is whole.
std::optional<std::uint64_t> whole_number(std::string_view text, const Setting &row)
{
    const std::uint64_t least = row.whole_least();
    const std::uint64_t most = row.whole_most();
    std::uint64_t exact = 0;
    const char *end = text.data() + text.size();
    const auto digits = std::from_chars(text.data(), end, exact);
    if (!text.empty() && digits.ec == std::errc{} && digits.ptr == end) {
        if (exact >= least && exact <= most)
            return exact;
        return std::nullopt;
    }
    // "1e6" boards: a double, exact for every whole number below 2^53.
    const auto number = parse_number(text);
    if (!number || *number != std::floor(*number) || !(*number >= static_cast<double>(least)) ||
        !(*number < 9007199254740992.0) || static_cast<std::uint64_t>(*number) > most)
        return std::nullopt;
    return static_cast<std::uint64_t>(*number);
}

// Whether the settings hold row's value: its section, and the value where it may be absent.
bool present(const Setting &row, const core::DesignSettings &settings)
{
    if (row.whole.get)
        return row.whole.get(settings) != nullptr;
    if (row.choice.get)
        return row.choice.get(settings).has_value();
    return row.number.get && row.number.get(settings) != nullptr;
}

std::optional<std::string> read_one(const options::Arguments &arguments, const Setting &row,
                                    core::DesignSettings &settings)
{
    if (!takes_value(row)) {
        if (!arguments.has(row.option))
            return std::nullopt;
        if (row.kind == SettingKind::flag)
            row.choice.put(settings, 1);
        else
            row.choice.put(settings, flag_choice(row)->value);
        return std::nullopt;
    }
    const auto text = arguments.value(row.option);
    if (!text)
        return std::nullopt;
    switch (row.kind) {
    case SettingKind::number: {
        const auto number = parse_number(*text);
        if (!number || !row.range.accepts(*number))
            return refused(row, *text);
        *row.number.put(settings) = *number;
        return std::nullopt;
    }
    case SettingKind::numbers: {
        const auto numbers = parse_numbers(*text, ':');
        if (!numbers || numbers->size() != row.count())
            return refused(row, *text);
        for (std::size_t k = 0; k < numbers->size(); ++k) {
            if (!row.range.accepts((*numbers)[k]))
                return refused(row, *text);
        }
        for (std::size_t k = 1; k < numbers->size(); ++k) {
            if (!((*numbers)[k - 1] <= (*numbers)[k]))
                return "--" + std::string(row.option) + " needs " + order_text(row) + ", not " + quoted(*text);
        }
        std::copy(numbers->begin(), numbers->end(), row.number.put(settings));
        return std::nullopt;
    }
    case SettingKind::whole: {
        const auto number = whole_number(*text, row);
        if (!number)
            return refused(row, *text);
        *row.whole.put(settings) = *number;
        return std::nullopt;
    }
    case SettingKind::choice:
        if (const core::Choice *c = row.choice_of(*text)) {
            row.choice.put(settings, c->value);
            return std::nullopt;
        }
        return "--" + std::string(row.option) + " is " + choices_text(row) + ", not " + quoted(*text);
    default:
        return std::nullopt;
    }
}

// A setting's default, as a person would type it.
std::string default_text(const Setting &row)
{
    core::DesignSettings defaults;
    if (row.kind == SettingKind::whole)
        return std::to_string(*row.whole.put(defaults));
    if (row.kind != SettingKind::number && row.kind != SettingKind::numbers)
        return "";
    if (row.optional)
        return "none";
    const double *v = row.number.put(defaults);
    std::string out;
    for (std::size_t k = 0; k < row.count(); ++k)
        out += (k ? ":" : "") + core::plain(v[k]);
    return out;
}

}  // namespace

std::string refused(const core::Setting &setting, std::string_view text)
{
    return setting.option_need() + ", not " + quoted(text);
}

std::vector<options::OptionSpec> setting_option_specs(SettingsOf command)
{
    std::vector<options::OptionSpec> out;
    for (const Setting &row : core::settings_table()) {
        if (read_here(row, command))
            out.push_back({row.option, takes_value(row)});
    }
    return out;
}

std::optional<std::string> read_setting_options(const options::Arguments &arguments, SettingsOf command,
                                                core::DesignSettings &settings)
{
    const auto table = core::settings_table();
    // Each option given replaces its one setting and keeps the rest: one that refines another
    // (--seed, --load) needs that one given, or already there in the design file.
    for (const Setting &row : table) {
        if (read_here(row, command) && !row.needs.empty() && arguments.has(row.option) &&
            !arguments.has(row.needs) && !present(*core::setting_of_option(row.needs), settings))
            return "--" + std::string(row.option) + " needs --" + std::string(row.needs);
    }
    for (const Setting &row : table) {
        if (!read_here(row, command))
            continue;
        if (auto message = read_one(arguments, row, settings))
            return message;
    }
    return std::nullopt;
}

Fields setting_fields()
{
    // The names of the default fields live as long as the program, as the help texts do.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Setting &row : core::settings_table())
            out.push_back("default " + std::string(row.option));
        return out;
    }();
    Fields out;
    const auto table = core::settings_table();
    for (std::size_t k = 0; k < table.size(); ++k) {
        if (table[k].option.empty())
            continue;
        // A whole number's range exactly: a seed's end is beyond what a double holds.
        out.emplace_back(table[k].option, table[k].kind == SettingKind::whole ? table[k].range_text()
                                                                               : table[k].range.text());
        out.emplace_back(names[k], default_text(table[k]));
    }
    return out;
}

}  // namespace kavrel::cli
