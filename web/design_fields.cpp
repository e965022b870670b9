/*
 * Carries design settings between a form's text and a design file, with core::settings_table
 * naming the fields for both directions. design_inputs takes lines of name, tab and text, has put
 * store each in a DesignSettings, checks the whole and returns the file's text; design_fields
 * reads a file and has value_text write such lines back. value_text and put switch on the same
 * kinds and must agree on separators, or written values could not be read again. settings_rows
 * describes the fields with their starting values. Refusals travel as text: put returns a bare
 * message, and design_inputs adds the '!' that marks it.
 */
#include "design_fields.h"

#include "cli/targets.h"
#include "cli/text.h"

#include "calculation/fixed_text.h"
#include "designfile/design_file.h"
#include "engine/settings.h"

#include "engine/values.h"
#include "engine/value_text.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <variant>
#include <vector>

namespace kavrel::web {

namespace {

using core::DesignSettings;
using core::Setting;
using core::SettingKind;

std::string_view kind_name(SettingKind kind)
{
    switch (kind) {
    case SettingKind::number: return "number";
    case SettingKind::numbers: return "numbers";
    case SettingKind::whole: return "whole";
    case SettingKind::choice: return "choice";
    case SettingKind::flag: return "flag";
    case SettingKind::resistance: return "resistance";
    case SettingKind::voltages: return "voltages";
    case SettingKind::targets: return "targets";
    case SettingKind::stock: return "stock";
    case SettingKind::locks: return "locks";
    }
    return "";
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Empty parts are kept: "1,,2" gives three parts and an empty text gives one, which is why the
// list kinds in put test for an empty text first. The parts are views into text and must not
// outlive it.
std::vector<std::string_view> split(std::string_view text, char sep)
{
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t at = text.find(sep);
        out.push_back(trimmed(text.substr(0, at)));
        if (at == std::string_view::npos)
            return out;
        text.remove_prefix(at + 1);
    }
}

// The resistor a slot of DesignSettings::locked holds: R2, then RA..RD.
core::Entry locked_entry(std::size_t slot)
{
    return slot == 0 ? core::Entry::R2 : core::extra_of(slot - 1);
}

std::string choice_name(const Setting &s, int value)
{
    for (const core::Choice &c : s.choices) {
        if (c.value == value)
            return std::string(c.name);
    }
    return "";
}

// The text of a setting's value in the settings, "" where they do not hold it.
std::string value_text(const Setting &s, const DesignSettings &d)
{
    std::string out;
    switch (s.kind) {
    case SettingKind::number:
        if (const double *v = s.number.get(d))
            out = core::plain(*v);
        break;
    case SettingKind::numbers:
        if (const double *v = s.number.get(d)) {
            // get points at the first of count() numbers that lie side by side; a colon goes
            // before each but the first, matching the split in put.
            for (std::size_t k = 0; k < s.count(); ++k)
                out += (k ? ":" : "") + core::plain(v[k]);
        }
        break;
    case SettingKind::whole:
        if (const std::uint64_t *v = s.whole.get(d))
            out = std::to_string(*v);
        break;
    case SettingKind::choice:
        if (const auto v = s.choice.get(d))
            out = choice_name(s, *v);
        break;
    case SettingKind::flag:
        if (const auto v = s.choice.get(d))
            out = *v ? "1" : "0";
        break;
    case SettingKind::resistance:
        if (const double *v = s.number.get(d))
            out = core::plain(*v);
        else if (const auto c = s.choice.get(d))
            out = choice_name(s, *c);
        break;
    case SettingKind::voltages:
        for (std::size_t k = 0; k < d.steps.size(); ++k)
            out += (k ? "," : "") + core::plain(d.steps[k]);
        break;
    case SettingKind::targets:
        for (std::size_t k = 0; k < d.targets.size(); ++k) {
            out += k ? "," : "";
            out += core::switch_letters(core::switches_of(d.targets[k].first)) + '=' +
                   core::plain(d.targets[k].second);
        }
        break;
    case SettingKind::stock:
        if (const auto &list = d.*s.list) {
            for (std::size_t k = 0; k < list->texts().size(); ++k)
                out += (k ? ", " : "") + list->texts()[k];
        }
        break;
    case SettingKind::locks:
        for (std::size_t k = 0; k < d.locked.size(); ++k) {
            // Unlocked slots are skipped, so the comma depends on whether anything has been
            // written and not on k: with only slots 2 and 4 filled, k would put a comma in front
            // of the first.
            if (d.locked[k])
                out += (out.empty() ? "" : ", ") + std::string(core::name_of(locked_entry(k))) + '=' +
                       core::plain(*d.locked[k]);
        }
        break;
    }
    return out;
}

std::string need(const Setting &s, std::string_view text)
{
    return std::string(s.label) + " needs " + std::string(s.what) + ' ' + s.range_text() +
           ", not " + cli::quoted(text);
}

// One number of a setting, in its range; the message otherwise.
std::variant<double, std::string> number_of(const Setting &s, std::string_view text)
{
    const auto value = cli::parse_number(text);
    if (!value || !s.range.accepts(*value))
        return need(s, text);
    return *value;
}

// Puts one field's text into the settings; the message where it is not a value of the setting.
std::optional<std::string> put(const Setting &s, std::string_view text, DesignSettings &d)
{
    // A refused text can leave d partly changed, since the list kinds empty their list before
    // reading and may keep what came before the bad item. The caller has to drop d after a
    // message, as design_inputs does.
    text = trimmed(text);
    switch (s.kind) {
    case SettingKind::number: {
        if (text.empty() && s.optional) {
            if (s.number.clear)
                s.number.clear(d);
            return std::nullopt;
        }
        const auto v = number_of(s, text);
        if (const auto *message = std::get_if<std::string>(&v))
            return *message;
        *s.number.put(d) = std::get<double>(v);
        return std::nullopt;
    }
    case SettingKind::numbers: {
        const auto parts = split(text, ':');
        // Colons alone, such as "::", count as blank: it is the text that three empty parts joined
        // by colons make.
        if (s.optional && trimmed(text).find_first_not_of(':') == std::string_view::npos) {
            if (s.number.clear)
                s.number.clear(d);
            return std::nullopt;
        }
        if (parts.size() != s.count())
            return std::string(s.label) + " needs " + std::to_string(s.count()) + " numbers";
        // All parts are parsed before the first is stored, so a third part that is no number
        // leaves the first two unstored. Range and order are checked after storing, because
        // setting_fault looks at d.
        std::vector<double> values;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            const auto value = cli::parse_number(parts[k]);
            if (!value)
                return std::string(s.label) + ' ' + std::string(s.parts[k]) + " needs " +
                       std::string(s.what) + ' ' + s.range_text() + ", not " + cli::quoted(parts[k]);
            values.push_back(*value);
        }
        double *place = s.number.put(d);
        for (std::size_t k = 0; k < values.size(); ++k)
            place[k] = values[k];
        return core::setting_fault(s, d);  // each in range, in rising order
    }
    case SettingKind::whole: {
        if (text.empty() && s.optional)
            return std::nullopt;  // absent, as the settings start
        std::uint64_t value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops quietly at the first character it cannot use: "12x" yields 12 with ptr
        // on the x, so the end is compared too. A minus sign and a number past 64 bits come back
        // as errors in ec.
        if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size() ||
            !s.range.accepts(static_cast<double>(value)))
            return need(s, text);
        *s.whole.put(d) = value;
        return std::nullopt;
    }
    case SettingKind::flag:
        // Anything but "1" switches the flag off, a blank included, so a flag is never refused.
        s.choice.put(d, text == "1" ? 1 : 0);
        return std::nullopt;
    case SettingKind::choice:
    case SettingKind::resistance:
        // Names are compared exactly, case included. A resistance tries them first and is read as
        // a number only when none fits.
        for (const core::Choice &c : s.choices) {
            if (c.name == text) {
                s.choice.put(d, c.value);
                return std::nullopt;
            }
        }
        if (s.kind == SettingKind::resistance) {
            const auto v = number_of(s, text);
            if (const auto *message = std::get_if<std::string>(&v))
                return *message;
            *s.number.put(d) = std::get<double>(v);
            return std::nullopt;
        }
        return std::string(s.label) + ": no choice " + cli::quoted(text);
    case SettingKind::voltages:
        d.steps.clear();
        if (text.empty())
            return std::nullopt;
        for (const std::string_view part : split(text, ',')) {
            const auto v = number_of(s, part);
            if (const auto *message = std::get_if<std::string>(&v))
                return *message;
            d.steps.push_back(std::get<double>(v));
        }
        return std::nullopt;
    case SettingKind::targets:
        d.targets.clear();
        if (text.empty())
            return std::nullopt;
        for (const std::string_view pair : split(text, ',')) {
            // Without '=' the first substr takes the whole pair. The test for npos has to return
            // before equals + 1 is used, as that sum would wrap to 0 and read the pair from its
            // start. Code 0 is refused as well, so a target has to name at least one switch.
            const std::size_t equals = pair.find('=');
            const auto code = core::code_of_letters(trimmed(pair.substr(0, equals)));
            if (equals == std::string_view::npos || !code || *code == 0)
                return std::string(s.label) + ": " + cli::quoted(pair) +
                       " is not CODE=V with the switches in order, such as AB=9";
            const auto v = number_of(s, trimmed(pair.substr(equals + 1)));
            if (const auto *message = std::get_if<std::string>(&v))
                return *message;
            d.targets.emplace_back(*code, std::get<double>(v));
        }
        return std::nullopt;
    case SettingKind::locks:
        d.locked = {};
        if (text.empty())
            return std::nullopt;
        for (const std::string_view pair : split(text, ',')) {
            const std::size_t equals = pair.find('=');
            const std::string_view name = trimmed(pair.substr(0, equals));
            // Slots are named through locked_entry, as in value_text, so both directions use the
            // same order. R1 has no slot and is refused, and where a name comes twice the later
            // value wins.
            std::optional<std::size_t> slot;
            for (std::size_t k = 0; k < d.locked.size(); ++k) {
                if (core::name_of(locked_entry(k)) == name)
                    slot = k;
            }
            const std::string_view value = equals == std::string_view::npos ? "" : trimmed(pair.substr(equals + 1));
            const auto ohm = core::read_value(value);
            if (!slot || !ohm)
                return std::string(s.label) + ": " + cli::quoted(pair) +
                       " is not NAME=OHM for one of R2, RA, RB, RC, RD, such as RA=4k7";
            if (!s.range.accepts(*ohm))
                return need(s, value);
            d.locked[*slot] = *ohm;
        }
        return std::nullopt;
    case SettingKind::stock: {
        // s.list is a pointer to a member, so the setting itself says which list of d is meant.
        // The old list goes even if the new text is refused.
        auto &list = d.*s.list;
        list.reset();
        if (text.empty())
            return std::nullopt;
        // Read as kavrel-calc reads a stock file, one value a line, and kept as it keeps them.
        std::string lines(text);
        // "4k7, 10k" becomes the lines "4k7" and " 10k"; the blank is left for read_stock to deal
        // with.
        std::replace(lines.begin(), lines.end(), ',', '\n');
        const auto read = core::read_stock(lines);
        if (const auto *bad = std::get_if<core::BadStockLine>(&read)) {
            const std::string label(s.label);
            // The first two faults return early; what remains is reported as a value that was read
            // but lies outside the range, so its number can be shown.
            if (bad->fault == core::StockFault::empty)
                return label + " holds no value";
            if (bad->fault == core::StockFault::not_a_value)
                return label + ": " + cli::quoted(bad->text) + " is not a resistance; write it as " +
                       std::string(core::value_examples);
            return label + ": " + cli::quoted(bad->text) + " reads as " + core::shortest(bad->value) +
                   "; a value must lie " + s.range_text();
        }
        list = core::StockList(std::get<core::Values>(read));
        return std::nullopt;
    }
    }
    return std::nullopt;
}

// Compares with file_name(), the name design_fields writes, so its lines can be given back to
// design_inputs as they are.
const Setting *setting_named(std::string_view name)
{
    for (const Setting &s : core::settings_table()) {
        if (s.file_name() == name)
            return &s;
    }
    return nullptr;
}

}  // namespace

std::string settings_rows()
{
    DesignSettings defaults = core::example_settings();
    // Both sections are filled with their defaults, so that their fields have starting values to
    // show; emplace also replaces a section the example already has.
    defaults.board.emplace();
    defaults.monte_carlo.emplace();
    std::string out;
    for (const Setting &s : core::settings_table()) {
        std::string parts, choices;
        for (std::size_t k = 0; s.kind == SettingKind::numbers && k < s.count(); ++k)
            parts += (k ? "," : "") + std::string(s.parts[k]);
        for (const core::Choice &c : s.choices)
            choices += (choices.empty() ? "" : "|") + std::string(c.name) + '=' + std::string(c.label);
        const bool has_range = s.kind != SettingKind::choice && s.kind != SettingKind::flag;
        for (const std::string_view field :
             {core::section_name(s.section), s.key, s.label, s.unit, s.tip, kind_name(s.kind)}) {
            out += field;
            out += '\t';
        }
        // Eleven columns a row: the six above, then range, parts, choices, optional and value. An
        // empty column keeps its tab, so the positions do not shift.
        out += (has_range ? s.range_text() : "") + '\t' + parts + '\t' + choices + '\t' +
               (s.optional ? "1" : "0") + '\t' + value_text(s, defaults) + '\n';
    }
    return out;
}

std::string design_inputs(std::string_view lines)
{
    DesignSettings settings;
    for (const std::string_view line : split(lines, '\n')) {
        if (line.empty())
            continue;
        // split has trimmed the line, so a field sent as name, tab and nothing has lost its tab.
        // The whole line is then the name, and put gets an empty text.
        const std::size_t tab = line.find('\t');
        const Setting *s = setting_named(line.substr(0, tab));
        if (!s)
            return "!no setting " + cli::quoted(line.substr(0, tab));
        if (auto message = put(*s, tab == std::string_view::npos ? "" : line.substr(tab + 1), settings))
            return '!' + *message;
    }
    if (auto fault = core::settings_fault(settings))
        return '!' + *fault;
    return core::design_file_text(settings, nullptr);
}

std::string design_fields(std::string_view file)
{
    const auto read = core::read_design_file(file);
    if (const auto *error = std::get_if<core::DocumentError>(&read))
        return '!' + error->message;
    const DesignSettings &d = std::get<core::DesignDocument>(read).settings;
    std::string out;
    for (const Setting &s : core::settings_table()) {
        // A section the file lacks gives no lines at all, rather than blank ones, so design_inputs
        // has nothing to put there when the lines come back.
        if ((s.section == core::Section::board && !d.board) ||
            (s.section == core::Section::monte_carlo && !d.monte_carlo))
            continue;
        out += s.file_name() + '\t' + value_text(s, d) + '\n';
    }
    return out;
}

}  // namespace kavrel::web
