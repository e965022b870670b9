/*
 * Converts a design's settings and results to JSON text and back, and turns the settings into the
 * requests that the calculation takes. The rows of settings_table() drive both directions:
 * setting_value_text writes a row and read_setting reads it, so the two switches must agree on the
 * form of each kind. Reading goes from size and syntax to version, sections, settings_fault and
 * last the entries, and stops at the first step with a fault. design_request is the common
 * conversion behind checking entries, designing again and the board calculation.
 */
#include "design_file.h"

#include "calculation/fixed_text.h"
#include "json.h"
#include "options/command_line.h"
#include "calculation/read_resistance.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kavrel::core {

namespace {

using JsonValue = json::Value;
using Kind = json::Value::Kind;

// A count of zero gives "[]" without touching first, so an empty list may be passed with a null
// pointer.
std::string number_list(const double *first, std::size_t count)
{
    std::string out = "[";
    for (std::size_t k = 0; k < count; ++k)
        out += (k ? "," : "") + json::number(first[k]);
    return out + ']';
}

}  // namespace

// The text is complete JSON for one value. No text means the setting is unset, and settings_text
// then leaves its key out instead of writing null.
std::optional<std::string> setting_value_text(const Setting &row, const DesignSettings &s)
{
    const auto choice_name = [&](int value) {
        const Choice *c = row.choice_with(value);
        return c ? json::string(c->name) : std::string("null");
    };
    switch (row.kind) {
    case SettingKind::number:
    case SettingKind::numbers: {
        const double *v = row.number.get(s);
        if (!v)
            return std::nullopt;
        if (row.kind == SettingKind::numbers)
            return number_list(v, row.count());
        // Resistances as an entry takes them, the way they are typed.
        return row.range.unit == "ohm" ? plain(*v) : json::number(*v);
    }
    case SettingKind::whole:
        if (const std::uint64_t *v = row.whole.get(s))
            return std::to_string(*v);
        return std::nullopt;
    case SettingKind::choice:
        if (const auto v = row.choice.get(s))
            return choice_name(*v);
        return std::nullopt;
    case SettingKind::flag:
        if (const auto v = row.choice.get(s))
            return std::string(*v ? "true" : "false");
        return std::nullopt;
    case SettingKind::resistance:
        if (const double *v = row.number.get(s))
            return plain(*v);
        // Without a figure the choice in effect is written by its name, and a row with no choice
        // set either falls back to the name of choice 0.
        return choice_name(row.choice.get(s).value_or(0));
    // Written even when empty, as "[]"; read_setting accepts that, since its least length is zero.
    case SettingKind::voltages:
        return number_list(s.steps.data(), s.steps.size());
    case SettingKind::targets: {
        if (s.targets.empty())
            return std::nullopt;
        std::string out = "{";
        for (std::size_t k = 0; k < s.targets.size(); ++k)
            out += (k ? "," : "") + json::string(switch_letters(switches_of(s.targets[k].first))) + ':' +
                   json::number(s.targets[k].second);
        return out + '}';
    }
    case SettingKind::stock: {
        const auto &list = s.*row.list;
        if (!list)
            return std::nullopt;
        std::string out = "[";
        for (std::size_t k = 0; k < list->texts().size(); ++k)
            out += (k ? "," : "") + json::string(list->texts()[k]);
        return out + ']';
    }
    case SettingKind::locks: {
        std::string out;
        // Slot 0 is R2 and slot k is the resistor of extra switch k - 1; read_setting looks names
        // up by the same numbering. The comma depends on out, not on k, because unlocked slots are
        // skipped: a lock on slot 2 alone must not start with a comma.
        for (std::size_t k = 0; k < s.locked.size(); ++k) {
            if (s.locked[k])
                out += (out.empty() ? "" : ",") + json::string(name_of(k == 0 ? Entry::R2 : extra_of(k - 1))) +
                       ':' + plain(*s.locked[k]);
        }
        if (out.empty())
            return std::nullopt;
        return '{' + out + '}';
    }
    }
    return std::nullopt;
}

namespace {

// Keeps an absent board or monte_carlo out of the file. Writing it as an empty object would change
// the design, since read_design_file creates the part as soon as its section is there.
bool section_present(Section section, const DesignSettings &s)
{
    switch (section) {
    case Section::board: return s.board.has_value();
    case Section::monte_carlo: return s.monte_carlo.has_value();
    default: return true;
    }
}

// Each section the settings hold, one a line, its settings in the table's order.
std::string settings_text(const DesignSettings &s)
{
    std::string out;
    for (const Section section : {Section::design, Section::spread, Section::board, Section::monte_carlo}) {
        if (!section_present(section, s))
            continue;
        std::string members;
        for (const Setting &row : settings_table()) {
            if (row.section != section)
                continue;
            // The separator carries the key's opening quote, so the first member starts with a
            // bare quote and later ones with a comma and a quote, however many unset rows were
            // passed over between them.
            if (const auto text = setting_value_text(row, s))
                members += (members.empty() ? "\"" : ",\"") + std::string(row.key) + "\":" + *text;
        }
        // The sections are joined as members without outer braces; design_file_text adds those, so
        // that the results can follow in the same object.
        out += (out.empty() ? "\"" : ",\n\"") + std::string(section_name(section)) + "\":{" + members + '}';
    }
    return out;
}

// Returns the result members without outer braces, to be placed after the settings. Of these,
// read_design_file takes back just "entries"; the figures are for other readers and are worked out
// anew from the settings and entries.
std::string results_text(const Design &d)
{
    std::string out = "\"values\":[";
    for (std::size_t k = 0; k < d.values.size(); ++k) {
        const auto &v = d.values[k];
        // JSON has no NaN, so a resistor without an ideal value gets null there while its chosen
        // value is still written.
        const auto ideal = static_cast<double>(v.ideal);
        out += std::string(k ? "," : "") + "\n{\"name\":" + json::string(name_of(v.entry)) +
               ",\"ideal\":" + (std::isnan(ideal) ? std::string("null") : plain(ideal)) +
               ",\"chosen\":" + plain(v.chosen) + '}';
    }
    // Resistors whose switch has nothing fitted follow the fitted ones, marked by "fitted":false.
    // Their leading comma relies on d.values holding at least one resistor.
    for (std::size_t s = 0; s < switch_count; ++s) {
        if (!d.fitted[s])
            out += ",\n{\"name\":" + json::string(name_of(extra_of(s))) +
                   ",\"ideal\":null,\"chosen\":null,\"fitted\":false}";
    }
    out += "\n],\"steps\":[";
    for (std::size_t k = 0; k < d.steps.size(); ++k) {
        const auto &step = d.steps[k];
        // The output voltage goes out as quoted text from two_decimals, while target and error are
        // JSON numbers; a program reading the file has to treat them differently.
        out += std::string(k ? "," : "") + "\n{\"switches\":" + json::string(switch_letters(step.switches)) +
               ",\"target\":" + json::number(static_cast<double>(step.target)) +
               ",\"vout\":" + json::string(two_decimals(step.vout)) +
               ",\"error_pct\":" + json::number(step.error_pct) + '}';
    }
    const SearchStats stats = search_stats(d);
    // After an exact search no set can do better than the one found, so its own worst error is
    // also the lower bound. Otherwise the bound comes from the search's figures.
    out += "\n],\"worst_error_pct\":" + json::number(d.worst_error_pct) +
           ",\"rms_error_pct\":" + json::number(d.rms_error_pct) +
           ",\"distinct_values\":" + std::to_string(d.distinct_values) +
           ",\"most_power_w\":" + json::number(d.most_power_w) +
           ",\n\"search\":{\"exact\":" + (stats.exact ? "true" : "false") +
           ",\"proven\":" + (stats.exact ? "true" : "false") +
           ",\"lower_bound_pct\":" + json::number(stats.exact ? d.worst_error_pct : stats.lower_bound_pct) +
           ",\"examined\":" + std::to_string(stats.examined) +
           ",\"pruned\":" + std::to_string(stats.pruned) + "},\n\"alternatives\":[";
    for (std::size_t k = 0; k < d.alternatives.size(); ++k) {
        const FoundSet &set = d.alternatives[k];
        out += std::string(k ? "," : "") + "\n{\"values\":[";
        for (std::size_t e = 0; e < entry_count; ++e) {
            // R1 is stored apart from the lower resistors, so entry e is found at lower[e - 1].
            // Zero ohm marks a resistor that is not fitted and is left out; as the comma goes by
            // e, this counts on R1 being non-zero.
            const double ohm = e == 0 ? set.r1 : set.lower[e - 1];
            if (ohm != 0)
                out += std::string(e ? "," : "") + "{\"name\":" + json::string(name_of(static_cast<Entry>(e))) +
                       ",\"chosen\":" + plain(ohm) + '}';
        }
        // The root mean square is taken over the set's errors: 3 and 4 give sqrt(25 / 2), about
        // 3.54.
        double squares = 0;
        for (const double e : set.errors)
            squares += e * e;
        out += "],\"worst_error_pct\":" + json::number(set.score.worst) +
               ",\"rms_error_pct\":" + json::number(std::sqrt(squares / static_cast<double>(set.errors.size()))) +
               ",\"distinct_values\":" + std::to_string(set.score.distinct) +
               ",\"most_power_w\":" + json::number(set.most_power_w) +
               ",\"divider_ma\":" + json::number(set.divider_ma) + '}';
    }
    out += "],\n\"warnings\":[";
    const auto notes = design_warnings(d);
    for (std::size_t k = 0; k < notes.size(); ++k)
        out += (k ? "," : "") + json::string(notes[k]);
    out += "],\n\"entries\":[";
    // The first two texts are R1 and R2, which belong to no switch; text k from 2 on belongs to
    // switch k - 2. An unfitted one is written as null, which read_entries accepts for a switch
    // that no target closes.
    for (std::size_t k = 0; k < d.texts.size(); ++k)
        out += (k ? "," : "") + (k >= 2 && !d.fitted[k - 2] ? std::string("null") : json::string(d.texts[k]));
    return out + "],\n\"command\":" + json::string(options::calculator_command(d.texts, d.fitted));
}

// Reading one section: each member is taken by name, and whatever is left over is a fault.
class ObjectReader {
public:
    // The object is held by reference and must outlive the reader. The name is the section's and
    // starts the path in each message, as in "design.r1".
    ObjectReader(const JsonValue &object, std::string name) : object_(object), name_(std::move(name)) {}

    const std::optional<std::string> &fault() const { return fault_; }

    // The member key where it is there and of the kind wanted; nullptr otherwise (a fault
    // when it is there but of another kind).
    const JsonValue *member(std::string_view key, Kind kind, std::string_view what)
    {
        // Noted before the lookup and whatever its outcome. finish() refuses members that are not
        // in this list, so a setting read straight from the object must still be passed through
        // here.
        taken_.emplace_back(key);
        const JsonValue *v = object_.find(key);
        if (v && v->kind != kind) {
            fail(path(key) + " must be " + std::string(what));
            return nullptr;
        }
        return v;
    }

    void number(std::string_view key, double &out)
    {
        if (const JsonValue *v = member(key, Kind::number, "a number"))
            out = v->number;
    }

    template <std::size_t N> void numbers(std::string_view key, std::array<double, N> &out)
    {
        std::vector<double> list;
        if (numbers(key, list, N, N))
            std::copy(list.begin(), list.end(), out.begin());
    }

    // The length is checked before out is touched, so a list of the wrong length leaves it as it
    // was. A wrong item leaves it partly filled, but the fault recorded with it makes the whole
    // section fail.
    bool numbers(std::string_view key, std::vector<double> &out, std::size_t least, std::size_t most)
    {
        const JsonValue *v = member(key, Kind::array, "a list of numbers");
        if (!v)
            return false;
        if (v->items().size() < least || v->items().size() > most) {
            fail(path(key) + (least == most ? " must hold " + std::to_string(least)
                                            : " must hold at most " + std::to_string(most)) +
                 " numbers");
            return false;
        }
        out.clear();
        for (const JsonValue &item : v->items()) {
            if (item.kind != Kind::number) {
                fail(path(key) + " must be a list of numbers");
                return false;
            }
            out.push_back(item.number);
        }
        return true;
    }

    // A whole number from least to most, read from its digits: a double would round a seed
    // beyond 2^53 to its neighbour.
    bool count(std::string_view key, std::string_view whole, std::uint64_t &out, std::uint64_t least,
               std::uint64_t most)
    {
        const std::string what =
            std::string(whole) + " from " + std::to_string(least) + " to " + std::to_string(most);
        const JsonValue *v = member(key, Kind::number, what);
        if (!v)
            return false;
        const std::string_view digits = v->text();
        std::uint64_t value = 0;
        // from_chars stops at the first character that is no digit, so comparing end finds what is
        // left over: "1e3" reads as 1 with "e3" remaining and is refused, and so is "5.0". A minus
        // sign or a value beyond 64 bits comes back as an error instead.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc{} || end != digits.data() + digits.size() || value < least || value > most) {
            // The hint about digits is added just where reading stopped early. A number that is
            // too large gets the range alone, and 18446744073709551616, at 20 digits, is quoted as
            // it was written.
            fail(path(key) + " must be " + what + (error == std::errc{} && end != digits.data() + digits.size()
                                         ? ", in digits alone"
                                         : "") +
                 // As written where that is short: 2^64 is not a double's neighbour of it.
                 ", not " + (digits.size() <= 24 ? std::string(digits) : shortest(v->number)));
            return false;
        }
        out = value;
        return true;
    }

    void required(std::string_view key)
    {
        if (!object_.find(key))
            fail(path(key) + " is missing");
    }

    // A fault for the first member no one asked for.
    void finish()
    {
        // Must run after every setting of the section has been asked for, or known members not yet
        // read would be refused as unknown.
        for (const json::Member &m : object_.members()) {
            if (std::find(taken_.begin(), taken_.end(), m.key) == taken_.end()) {
                fail(path(m.key) + " is not a setting this version knows");
                return;
            }
        }
    }

    // The first fault stays and later ones are dropped, so reading may go on after a fault without
    // hiding its cause.
    void fail(std::string message)
    {
        if (!fault_)
            fault_ = std::move(message);
    }

    std::string path(std::string_view key) const { return name_ + '.' + std::string(key); }

private:
    const JsonValue &object_;
    std::string name_;
    std::vector<std::string> taken_;
    std::optional<std::string> fault_;
};

// "\"normal\" or \"uniform\"", "one of E6, E12, E24, E48, E96, E192"
std::string choices_text(const Setting &row)
{
    if (row.choices.size() == 2)
        return json::string(row.choices[0].name) + " or " + json::string(row.choices[1].name);
    std::string out = "one of ";
    for (std::size_t k = 0; k < row.choices.size(); ++k)
        out += (k ? ", " : "") + std::string(row.choices[k].name);
    return out;
}

// One setting from its section's object into s, where the object has it.
void read_setting(ObjectReader &in, const JsonValue &object, const Setting &row, DesignSettings &s)
{
    if (row.required)
        in.required(row.key);
    switch (row.kind) {
    case SettingKind::number:
        if (const JsonValue *v = in.member(row.key, Kind::number, "a number"))
            *row.number.put(s) = v->number;
        return;
    case SettingKind::numbers: {
        std::vector<double> list;
        // Read into a list first and copied once it has passed, so a faulty list never reaches the
        // settings. The exact length matters: the copy writes through a bare pointer with room for
        // row.count() numbers.
        if (object.find(row.key) && in.numbers(row.key, list, row.count(), row.count()))
            std::copy(list.begin(), list.end(), row.number.put(s));
        return;
    }
    case SettingKind::whole: {
        std::uint64_t v = 0;
        if (in.count(row.key, row.what, v, row.whole_least(), row.whole_most()))
            *row.whole.put(s) = v;
        return;
    }
    case SettingKind::choice:
        // A value of the wrong kind and a text that is no known name get the same message, each
        // listing the names that are accepted.
        if (const JsonValue *v = in.member(row.key, Kind::string, choices_text(row))) {
            if (const Choice *c = row.choice_of(v->text()))
                row.choice.put(s, c->value);
            else
                in.fail(in.path(row.key) + " must be " + choices_text(row));
        }
        return;
    case SettingKind::flag:
        if (const JsonValue *v = in.member(row.key, Kind::boolean, "true or false"))
            row.choice.put(s, v->boolean ? 1 : 0);
        return;
    case SettingKind::resistance:
        // The value may be a choice's name or a number. A known name is found directly in the
        // object, and member() is then called just to mark the key as taken; its kind is already
        // right, so the empty description is not shown. Any other text falls to the second branch,
        // where member() reports what is wanted.
        if (const JsonValue *v = object.find(row.key); v && v->kind == Kind::string && row.choice_of(v->text())) {
            in.member(row.key, Kind::string, "");
            row.choice.put(s, row.choice_of(v->text())->value);
        } else if (const JsonValue *n = in.member(row.key, Kind::number, "a resistance in ohm or \"auto\"")) {
            *row.number.put(s) = n->number;
        }
        return;
    case SettingKind::voltages:
        in.numbers(row.key, s.steps, 0, switch_count);  // one step a switch
        return;
    case SettingKind::targets:
        if (const JsonValue *v = in.member(row.key, Kind::object, "an object of codes and voltages: {\"A\":12}")) {
            // Targets are appended in the file's order. A fault midway leaves the earlier ones in
            // s, but the section then fails and read_design_file returns no document.
            for (const json::Member &m : v->members()) {
                const auto code = code_of_letters(m.key);
                if (!code) {
                    in.fail(in.path(row.key) + ": " + json::string(m.key) + " is not a code of switches A to D in order");
                    return;
                }
                if (m.value.kind != Kind::number) {
                    in.fail(in.path(row.key) + ": " + json::string(m.key) + " must be a voltage");
                    return;
                }
                s.targets.emplace_back(*code, m.value.number);
            }
        }
        return;
    case SettingKind::stock:
        if (const JsonValue *v = in.member(row.key, Kind::array, "a list of value texts")) {
            std::vector<std::string> stock;
            for (const JsonValue &item : v->items()) {
                // One value a text: a line break or a comment inside would make it two or none.
                if (item.kind != Kind::string || item.text().find_first_of("\n\r#") != std::string_view::npos) {
                    in.fail(in.path(row.key) + " must be a list of value texts such as \"4.7\"");
                    return;
                }
                stock.emplace_back(item.text());
            }
            // The row's member pointer decides which list is filled, so this case serves any
            // setting of the kind. The texts are stored as they stand; whether they are
            // resistances is checked later, in settings_fault.
            s.*row.list = StockList(std::move(stock));
        }
        return;
    case SettingKind::locks:
        if (const JsonValue *v = in.member(row.key, Kind::object, "an object of resistors and values: {\"RA\":4700}")) {
            for (const json::Member &m : v->members()) {
                // Stays empty when no slot bears the name, which also picks the message below. R1
                // has no slot here, so a lock on it is refused as an unknown resistor.
                std::optional<std::size_t> slot;
                for (std::size_t k = 0; k < s.locked.size(); ++k) {
                    if (m.key == name_of(k == 0 ? Entry::R2 : extra_of(k - 1)))
                        slot = k;
                }
                if (!slot || m.value.kind != Kind::number) {
                    in.fail(in.path(row.key) + ": " + json::string(m.key) +
                            (slot ? " must be a resistance" : " is not one of R2, RA, RB, RC, RD"));
                    return;
                }
                s.locked[*slot] = m.value.number;
            }
        }
        return;
    }
}

// One section's object into s: every setting of the section, and nothing else.
std::optional<std::string> read_section(const JsonValue &object, Section section, DesignSettings &s)
{
    ObjectReader in(object, std::string(section_name(section)));
    for (const Setting &row : settings_table()) {
        if (row.section == section)
            read_setting(in, object, row, s);
    }
    in.finish();
    return in.fault();
}

// Checks that the six texts fit the settings they came with and leaves in texts what the design is
// to use. The settings must have passed settings_fault first, as design_request is built from
// them.
std::optional<std::string> read_entries(const JsonValue &list, const DesignSettings &s,
                                        std::array<std::string, entry_count> &texts)
{
    if (list.kind != Kind::array || list.items().size() != texts.size())
        return std::string("entries must be a list of six texts, R1 to RD");
    // Gathers the switches closed by at least one target: with targets A and BC, only D is
    // missing, so RD counts as not fitted.
    SwitchCode used = 0;
    for (const Target &t : all_targets(design_request(s)))
        used |= t.code;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const JsonValue &item = list.items()[k];
        const EntryInfo &entry = entries[k];
        const std::string name(entry.name);
        // A switch no target closes has nothing fitted: null, or the text once written there.
        // Either way the entry is the window's default, which the open switch leaves unread.
        const bool fitted = !entry.owner || (used & switch_bit(*entry.owner)) != 0;
        // The default goes in first and stays for an unfitted resistor. A text given for one is
        // still read and checked against the range below, but is not kept.
        texts[k] = entry.default_text;
        if (item.kind == Kind::null && !fitted)
            continue;
        if (item.kind != Kind::string)
            return "entries: " + name + " must be a text" +
                   (k >= 2 ? std::string(", or null where no target closes its switch") : std::string());
        const double ohm = read_resistance(item.text());
        if (!entry.range.accepts(ohm))
            return "entries: " + name + " " + json::string(item.text()) + " reads as " + shortest(ohm) +
                   "; an entry must lie from " + plain(entry.range.lower) + " to " +
                   plain(entry.range.upper) + " ohm";
        // When the settings fix R1, the entry must read as exactly that number: "240" fits 240 and
        // "241" does not. When R1 is searched, s.r1 is unset and a text within the range will do.
        if (k == 0 && s.r1 && ohm != *s.r1)
            return "entries: R1 " + json::string(item.text()) + " is not design.r1, " + shortest(*s.r1);
        if (fitted)
            texts[k] = item.text();
    }
    // Worked out just to learn whether the targets can be met with these texts. The design itself
    // is dropped; the caller gets the texts alone.
    if (std::holds_alternative<Unreachable>(design_with(design_request(s), texts)))
        return std::string("entries are given for targets that cannot be met");
    return std::nullopt;
}

std::optional<std::string> version_fault(const JsonValue *version)
{
    if (!version)
        return std::string("this is not a Kavrel design file: it has no \"kavrel_design\" version");
    // Written as a negated comparison so that NaN would fail as well. Zero fails the first test,
    // and 1.5 differs from its floor, 1.
    if (version->kind != Kind::number || !(version->number >= 1) ||
        version->number != std::floor(version->number))
        return std::string("kavrel_design must be a version number: 1, 2, ...");
    // Tested before the sections are read, so a newer file is refused for its version and not for
    // the first setting that is unknown here.
    if (version->number > design_file_version)
        return "this design file has version " + shortest(version->number) +
               ", written by a newer Kavrel; this one reads version " +
               std::to_string(design_file_version) + " and older. Nothing was read.";
    return std::nullopt;
}

}  // namespace

// Goes down the table and returns the first fault. It needs the whole set of settings, because
// some rules concern more than one of them, such as a given R1 together with a search for it.
std::optional<std::string> settings_fault(const DesignSettings &s)
{
    for (const Setting &row : settings_table()) {
        if (row.kind == SettingKind::resistance && s.search_r1 && s.r1)
            return row.file_name() + " is searched or given, not both";
        if (auto fault = setting_fault(row, s))
            return fault;
        // Past this point just the rows with a list that is present remain; an absent list is no
        // fault.
        if (row.kind != SettingKind::stock || !(s.*row.list))
            continue;
        if (const BadStockLine *bad = (s.*row.list)->fault())
            switch (bad->fault) {
            case StockFault::empty: return row.file_name() + " holds no value";
            case StockFault::not_a_value:
                return row.file_name() + ": " + json::string(bad->text) + " is not a resistance such as \"4k7\"";
            case StockFault::outside_range:
                return row.file_name() + ": " + json::string(bad->text) + " reads as " + shortest(bad->value) +
                       ", outside " + plain(row.range.lower.value) + " to " + plain(row.range.upper.value) + " ohm";
            }
    }
    return std::nullopt;
}

// Changes units on the way: the settings hold milliamperes, the request amperes, so a minimum load
// of 5 becomes 0.005. The cast comes before the division so that the quotient is worked out in the
// wider type and not rounded to a double first.
DesignRequest design_request(const DesignSettings &s)
{
    DesignRequest r;
    r.r1 = s.r1;
    r.search_r1 = s.search_r1;
    for (const auto &[code, v] : s.targets)
        r.targets.push_back({code, v});
    if (s.stock) {
        // A bad list is settings_fault's to name; a design of no values is refused.
        r.stock = s.stock->values() ? *s.stock->values() : Values{};
    }
    r.min_load = static_cast<extended>(s.min_load_ma) / 1000;
    r.vout = s.vout;
    r.steps.assign(s.steps.begin(), s.steps.end());
    r.series = s.series;
    r.mode = s.mode;
    r.search = s.search;
    r.limits.rating_w = s.rating_w;
    r.limits.spread = design_spread(s);
    if (s.max_divider_ma)
        r.limits.max_divider = static_cast<extended>(*s.max_divider_ma) / 1000;
    if (s.r1_range) {
        r.limits.r1_min = (*s.r1_range)[0];
        r.limits.r1_max = (*s.r1_range)[1];
    }
    // Capped before the cast, since the 64-bit setting can exceed an int: 5000000000 becomes 1000.
    if (s.max_distinct)
        r.limits.max_distinct = static_cast<int>(std::min<std::uint64_t>(*s.max_distinct, 1000));
    r.locked = s.locked;
    // Unlike a bad stock list, a preferred list that cannot be read adds nothing here, and the
    // request goes on without preferences.
    if (const Values *values = s.prefer ? s.prefer->values() : nullptr) {
        for (const Value &v : *values)
            r.preferred.push_back(v.ohm);
    }
    r.control.time_limit_s = s.time_limit_s;
    r.alternatives = static_cast<std::size_t>(s.alternatives);
    return r;
}

// Percent becomes a fraction and microamperes become amperes: a tolerance of 1 gives 0.01, and 50
// gives 0.00005. The order of the arrays counts: vref holds least, typical and most, iadj typical
// and most.
Spread design_spread(const DesignSettings &s)
{
    Spread out;
    out.tolerance = static_cast<extended>(s.tolerance_pct) / 100;
    out.vref_min = s.vref[0];
    out.vref_typ = s.vref[1];
    out.vref_max = s.vref[2];
    out.iadj_typ = static_cast<extended>(s.iadj_ua[0]) / 1000000;
    out.iadj_max = static_cast<extended>(s.iadj_ua[1]) / 1000000;
    return out;
}

DesignOutcome design_again(const DesignSettings &settings,
                           const std::array<std::string, entry_count> &chosen,
                           const SearchControl &control)
{
    DesignRequest request = design_request(settings);
    // The caller's control replaces the whole of the request's, so the settings' time limit is
    // saved first and put back where the caller sets none.
    const auto time_limit = request.control.time_limit_s;
    request.control = control;
    if (!request.control.time_limit_s)
        request.control.time_limit_s = time_limit;
    // A repeated search is kept only if it arrives at the very texts that were chosen. If it ends
    // in another set or in no design, the chosen texts are worked out as they stand, so the user's
    // values are not exchanged for others.
    if (takes_search(request)) {
        auto searched = design(request);
        if (const auto *found = std::get_if<Design>(&searched); found && found->texts == chosen)
            return searched;
    }
    return design_with(request, chosen);
}

// Gives one sentence for each pair of codes that show the same voltage. Two targets read "targets
// A and BC both show 5.00 V"; a code that is no target reads "B, not targeted, shows 5.00 V like
// target A". Code 0 closes no switch and has no letters, hence its own name.
std::vector<std::string> design_warnings(const Design &d)
{
    std::vector<std::string> out;
    for (const auto &same : d.same_vouts) {
        const auto name = [](SwitchCode code) {
            return code == 0 ? std::string("no switch") : switch_letters(switches_of(code));
        };
        if (same.both_targeted)
            out.push_back("targets " + name(same.targeted) + " and " + name(same.code) + " both show " +
                          same.vout + " V");
        else
            out.push_back(name(same.code) + ", not targeted, shows " + same.vout + " V like target " +
                          name(same.targeted));
    }
    return out;
}

// A design that carries no search figures gets a fixed set marked as not exact, so results_text
// can write its search part without a special case.
SearchStats search_stats(const Design &d)
{
    return d.search.value_or(SearchStats{false, 1, 0});
}

StepBoard design_step_board(const DesignSettings &s)
{
    StepBoard out;
    // Filled before the early return below, so the simulated boards are set up even when the
    // settings hold no board section.
    if (const auto &m = s.monte_carlo) {
        MonteCarloRequest r;
        r.boards = m->boards;
        r.seed = m->seed;
        r.distribution = m->distribution;
        r.band_pct = m->band_pct;
        // Each targeted code's boards are counted against its target too.
        for (const Target &t : all_targets(design_request(s)))
            r.targets.emplace_back(t.code, static_cast<double>(t.vout));
        out.monte_carlo = r;
    }
    const auto &b = s.board;
    if (!b)
        return out;
    // Without an input voltage range the supply stays unset, and the load, dropout and thermal
    // settings go unused.
    if (b->vin) {
        Supply supply;
        supply.vin_min = (*b->vin)[0];
        supply.vin_max = (*b->vin)[1];
        supply.load_a = b->load_ma / 1000;
        supply.dropout_v = b->dropout_v;
        supply.theta_ja = b->theta_ja;
        supply.ambient_c = b->ta_c;
        supply.tj_max_c = b->tj_max_c;
        supply.vdiff_max_v = b->vdiff_max_v;
        out.supply = supply;
    }
    // Zero leaves the switch resistance unset instead of passing on a resistance of zero.
    if (b->switch_ron != 0)
        out.switch_ron = b->switch_ron;
    // Parts per million become a fraction: 100 gives 0.0001.
    out.tempco = static_cast<extended>(b->tempco_ppm) / 1000000;
    out.temp_min = b->temp[0];
    out.temp_max = b->temp[1];
    return out;
}

// With a null design the file holds the settings alone, which read_design_file accepts, as entries
// are optional there.
std::string design_file_text(const DesignSettings &settings, const Design *design)
{
    std::string out = "{\"kavrel_design\":" + std::to_string(design_file_version) + ",\n";
    out += settings_text(settings);
    if (design)
        out += ",\n" + results_text(*design);
    return out + "}\n";
}

std::variant<DesignDocument, DocumentError> read_design_file(std::string_view text)
{
    // Measured in bytes and before parsing, so the work spent on an oversized text stays small.
    // The shift by 10 turns bytes into KiB for the message.
    if (text.size() > design_file_max_bytes)
        return DocumentError{"a design file is at most " + std::to_string(design_file_max_bytes >> 10) +
                             " KiB; this one is larger"};
    // Some editors start a saved text with the UTF-8 byte-order mark, as stock lists and batch
    // take it.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (text.starts_with(byte_order_mark))
        text.remove_prefix(byte_order_mark.size());
    auto parsed = json::parse(text);
    if (const auto *e = std::get_if<json::Error>(&parsed))
        return DocumentError{"not valid JSON at line " + std::to_string(e->line) + ", column " +
                             std::to_string(e->column) + ": " + e->reason};
    // This refers into parsed, as do the pointers taken from it below, so parsed must live until
    // the end. What goes into doc is copied.
    const JsonValue &top = std::get<json::Document>(parsed).top;
    if (top.kind != Kind::object)
        return DocumentError{"this is not a Kavrel design file: it is not a JSON object"};
    if (auto fault = version_fault(top.find("kavrel_design")))
        return DocumentError{*fault};

    DesignDocument doc;
    // The one section that must be there; the loop below skips the others when they are absent.
    const JsonValue *design = top.find("design");
    if (!design || design->kind != Kind::object)
        return DocumentError{"design must be an object with the design's targets"};
    // Sections are read in this fixed order, not the file's, so the same faults give the same
    // message however the file is arranged. Other members at the top level are passed over, which
    // lets the written results stand beside the settings; unknown members inside a section are
    // refused.
    for (const Section section : {Section::design, Section::spread, Section::board, Section::monte_carlo}) {
        const JsonValue *object = top.find(section_name(section));
        if (!object)
            continue;
        if (object->kind != Kind::object)
            return DocumentError{std::string(section_name(section)) + " must be an object"};
        // Created before its settings are read, as they are stored inside it. An empty object
        // therefore still means a board, with each setting at its default.
        if (section == Section::board)
            doc.settings.board.emplace();
        if (section == Section::monte_carlo)
            doc.settings.monte_carlo.emplace();
        if (auto fault = read_section(*object, section, doc.settings))
            return DocumentError{*fault};
    }
    // Comes before the entries, because checking those calculates a design from these settings.
    if (auto fault = settings_fault(doc.settings))
        return DocumentError{*fault};
    if (const JsonValue *chosen = top.find("entries")) {
        std::array<std::string, entry_count> texts;
        if (auto fault = read_entries(*chosen, doc.settings, texts))
            return DocumentError{*fault};
        doc.entries = std::move(texts);
    }
    return doc;
}

}  // namespace kavrel::core
