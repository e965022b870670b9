#include "design_file.h"

#include "calculation/fixed_text.h"
#include "json.h"
#include "calculation/read_resistance.h"

#include <algorithm>
#include <cmath>

namespace kavrel::core {

namespace {

using JsonValue = json::Value;
using Kind = json::Value::Kind;

std::string number_list(const double *first, std::size_t count)
{
    std::string out = "[";
    for (std::size_t k = 0; k < count; ++k)
        out += (k ? "," : "") + json::number(first[k]);
    return out + ']';
}

std::string settings_text(const DesignSettings &s)
{
    std::string out = "\"design\":{\"vout\":" + json::number(s.vout);
    out += ",\"steps\":" + number_list(s.steps.data(), s.steps.size());
    out += std::string(",\"mode\":") + (s.mode == StepMode::cumulative ? "\"cumulative\"" : "\"single\"");
    out += ",\"series\":" + json::string(series_name(s.series));
    out += ",\"r1\":" + (s.search_r1 ? std::string("\"search\"") : s.r1 ? plain(*s.r1) : std::string("\"auto\""));
    out += ",\"min_load_ma\":" + json::number(s.min_load_ma);
    out += std::string(",\"search\":") + (s.search ? "true" : "false");
    if (!s.targets.empty()) {
        out += ",\"targets\":{";
        for (std::size_t k = 0; k < s.targets.size(); ++k)
            out += (k ? "," : "") + json::string(switch_letters(switches_of(s.targets[k].first))) + ':' +
                   json::number(s.targets[k].second);
        out += '}';
    }
    if (s.stock) {
        out += ",\"stock\":[";
        for (std::size_t k = 0; k < s.stock->size(); ++k)
            out += (k ? "," : "") + json::string((*s.stock)[k]);
        out += ']';
    }
    out += "},\n";
    out += "\"spread\":{\"tolerance_pct\":" + json::number(s.tolerance_pct);
    out += ",\"vref\":" + number_list(s.vref.data(), s.vref.size());
    out += ",\"iadj_ua\":" + number_list(s.iadj_ua.data(), s.iadj_ua.size());
    out += ",\"rating_w\":" + json::number(s.rating_w) + "}";
    if (const auto &b = s.board) {
        out += ",\n\"board\":{\"switch_ron\":" + plain(b->switch_ron);
        if (b->vin)
            out += ",\"vin\":" + number_list(b->vin->data(), b->vin->size());
        out += ",\"load_ma\":" + json::number(b->load_ma) + ",\"dropout_v\":" + json::number(b->dropout_v);
        if (b->theta_ja)
            out += ",\"theta_ja\":" + json::number(*b->theta_ja);
        out += ",\"ta_c\":" + json::number(b->ta_c) + ",\"tj_max_c\":" + json::number(b->tj_max_c) +
               ",\"vdiff_max_v\":" + json::number(b->vdiff_max_v) +
               ",\"tempco_ppm\":" + json::number(b->tempco_ppm) +
               ",\"temp\":" + number_list(b->temp.data(), b->temp.size()) + "}";
    }
    if (const auto &m = s.monte_carlo) {
        out += ",\n\"monte_carlo\":{\"boards\":" + std::to_string(m->boards) +
               ",\"seed\":" + std::to_string(m->seed) + ",\"distribution\":" +
               (m->distribution == Distribution::normal ? "\"normal\"" : "\"uniform\"");
        if (m->band_pct)
            out += ",\"band_pct\":" + json::number(*m->band_pct);
        out += "}";
    }
    return out;
}

std::string results_text(const Design &d)
{
    std::string out = "\"values\":[";
    for (std::size_t k = 0; k < d.values.size(); ++k) {
        const auto &v = d.values[k];
        const auto ideal = static_cast<double>(v.ideal);
        out += std::string(k ? "," : "") + "\n{\"name\":" + json::string(name_of(v.entry)) +
               ",\"ideal\":" + (std::isnan(ideal) ? std::string("null") : plain(ideal)) +
               ",\"chosen\":" + plain(v.chosen) + '}';
    }
    out += "\n],\"steps\":[";
    for (std::size_t k = 0; k < d.steps.size(); ++k) {
        const auto &step = d.steps[k];
        out += std::string(k ? "," : "") + "\n{\"switches\":" + json::string(switch_letters(step.switches)) +
               ",\"target\":" + json::number(static_cast<double>(step.target)) +
               ",\"vout\":" + json::string(two_decimals(step.vout)) +
               ",\"error_pct\":" + json::number(step.error_pct) + '}';
    }
    const SearchStats stats = search_stats(d);
    out += "\n],\"worst_error_pct\":" + json::number(d.worst_error_pct) +
           ",\"rms_error_pct\":" + json::number(d.rms_error_pct) +
           ",\"distinct_values\":" + std::to_string(d.distinct_values) +
           ",\n\"search\":{\"exact\":" + (stats.exact ? "true" : "false") +
           ",\"examined\":" + std::to_string(stats.examined) +
           ",\"pruned\":" + std::to_string(stats.pruned) + "},\n\"warnings\":[";
    const auto notes = design_warnings(d);
    for (std::size_t k = 0; k < notes.size(); ++k)
        out += (k ? "," : "") + json::string(notes[k]);
    out += "],\n\"entries\":[";
    for (std::size_t k = 0; k < d.texts.size(); ++k)
        out += (k ? "," : "") + json::string(d.texts[k]);
    return out + "],\n\"command\":" + json::string(design_command(d.texts));
}

// The code of switch letters in order, "AB" for SA and SB; nothing for anything else.
std::optional<SwitchCode> code_of_letters(std::string_view letters)
{
    SwitchCode code = 0;
    int last = -1;
    for (const char c : letters) {
        const int s = c - 'A';
        if (s <= last || s >= static_cast<int>(switch_count))
            return std::nullopt;
        code |= 1U << s;
        last = s;
    }
    return code == 0 ? std::nullopt : std::optional<SwitchCode>(code);
}

// Reading one section: each member is taken by name, and whatever is left over is a fault.
class Section {
public:
    Section(const JsonValue &object, std::string name) : object_(object), name_(std::move(name)) {}

    const std::optional<std::string> &fault() const { return fault_; }

    // The member key where it is there and of the kind wanted; nullptr otherwise (a fault
    // when it is there but of another kind).
    const JsonValue *member(std::string_view key, Kind kind, std::string_view what)
    {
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

    bool numbers(std::string_view key, std::vector<double> &out, std::size_t least, std::size_t most)
    {
        const JsonValue *v = member(key, Kind::array, "a list of numbers");
        if (!v)
            return false;
        if (v->items.size() < least || v->items.size() > most) {
            fail(path(key) + (least == most ? " must hold " + std::to_string(least)
                                            : " must hold at most " + std::to_string(most)) +
                 " numbers");
            return false;
        }
        out.clear();
        for (const JsonValue &item : v->items) {
            if (item.kind != Kind::number) {
                fail(path(key) + " must be a list of numbers");
                return false;
            }
            out.push_back(item.number);
        }
        return true;
    }

    // A whole number from 0 to most.
    void count(std::string_view key, std::uint64_t &out, std::uint64_t most)
    {
        const JsonValue *v = member(key, Kind::number, "a whole number");
        if (!v)
            return;
        if (!(v->number >= 0 && v->number <= static_cast<double>(most)) || v->number != std::floor(v->number))
            fail(path(key) + " must be a whole number from 0 to " + std::to_string(most));
        else
            out = static_cast<std::uint64_t>(v->number);
    }

    void required(std::string_view key)
    {
        if (!object_.find(key))
            fail(path(key) + " is missing");
    }

    // A fault for the first member no one asked for.
    void finish()
    {
        for (const json::Member &m : object_.members) {
            if (std::find(taken_.begin(), taken_.end(), m.key) == taken_.end()) {
                fail(path(m.key) + " is not a setting this version knows");
                return;
            }
        }
    }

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

std::optional<std::string> read_design(const JsonValue &object, DesignSettings &s)
{
    Section in(object, "design");
    in.required("vout");
    in.number("vout", s.vout);
    in.numbers("steps", s.steps, 0, 4);
    if (const JsonValue *v = in.member("mode", Kind::string, "\"cumulative\" or \"single\"")) {
        if (v->text == "cumulative" || v->text == "single")
            s.mode = v->text == "single" ? StepMode::single : StepMode::cumulative;
        else
            in.fail("design.mode must be \"cumulative\" or \"single\"");
    }
    if (const JsonValue *v = in.member("series", Kind::string, "a series name such as \"E24\"")) {
        if (const auto series = series_from_name(v->text))
            s.series = *series;
        else
            in.fail("design.series must be one of E6, E12, E24, E48, E96, E192");
    }
    if (const JsonValue *v = object.find("r1"); v && v->kind == Kind::string && (v->text == "auto" || v->text == "search")) {
        in.member("r1", Kind::string, "");
        s.r1.reset();
        s.search_r1 = v->text == "search";
    } else if (const JsonValue *n = in.member("r1", Kind::number, "a resistance in ohm or \"auto\"")) {
        s.r1 = n->number;
    }
    in.number("min_load_ma", s.min_load_ma);
    if (const JsonValue *v = in.member("search", Kind::boolean, "true or false"))
        s.search = v->boolean;
    if (const JsonValue *v = in.member("targets", Kind::object, "an object of codes and voltages: {\"A\":12}")) {
        for (const json::Member &m : v->members) {
            const auto code = code_of_letters(m.key);
            if (!code) {
                in.fail("design.targets: " + json::string(m.key) + " is not a code of switches A to D in order");
                break;
            }
            if (m.value.kind != Kind::number) {
                in.fail("design.targets: " + json::string(m.key) + " must be a voltage");
                break;
            }
            s.targets.emplace_back(*code, m.value.number);
        }
    }
    if (const JsonValue *v = in.member("stock", Kind::array, "a list of value texts")) {
        std::vector<std::string> stock;
        for (const JsonValue &item : v->items) {
            // One value a text: a line break or a comment inside would make it two or none.
            if (item.kind != Kind::string || item.text.find_first_of("\n\r#") != std::string::npos) {
                in.fail("design.stock must be a list of value texts such as \"4.7\"");
                break;
            }
            stock.push_back(item.text);
        }
        s.stock = std::move(stock);
    }
    in.finish();
    return in.fault();
}

std::optional<std::string> read_spread(const JsonValue &object, DesignSettings &s)
{
    Section in(object, "spread");
    in.number("tolerance_pct", s.tolerance_pct);
    in.numbers("vref", s.vref);
    in.numbers("iadj_ua", s.iadj_ua);
    in.number("rating_w", s.rating_w);
    in.finish();
    return in.fault();
}

std::optional<std::string> read_board(const JsonValue &object, BoardSettings &b)
{
    Section in(object, "board");
    in.number("switch_ron", b.switch_ron);
    if (object.find("vin")) {
        std::array<double, 2> vin{};
        in.numbers("vin", vin);
        b.vin = vin;
    }
    in.number("load_ma", b.load_ma);
    in.number("dropout_v", b.dropout_v);
    if (object.find("theta_ja")) {
        double theta = 0;
        in.number("theta_ja", theta);
        b.theta_ja = theta;
    }
    in.number("ta_c", b.ta_c);
    in.number("tj_max_c", b.tj_max_c);
    in.number("vdiff_max_v", b.vdiff_max_v);
    in.number("tempco_ppm", b.tempco_ppm);
    in.numbers("temp", b.temp);
    in.finish();
    return in.fault();
}

std::optional<std::string> read_monte_carlo(const JsonValue &object, MonteCarloSettings &m)
{
    Section in(object, "monte_carlo");
    in.required("boards");
    in.count("boards", m.boards, max_boards);
    in.count("seed", m.seed, largest_seed);
    if (const JsonValue *v = in.member("distribution", Kind::string, "\"normal\" or \"uniform\"")) {
        if (v->text == "normal" || v->text == "uniform")
            m.distribution = v->text == "normal" ? Distribution::normal : Distribution::uniform;
        else
            in.fail("monte_carlo.distribution must be \"normal\" or \"uniform\"");
    }
    if (object.find("band_pct")) {
        double band = 0;
        in.number("band_pct", band);
        m.band_pct = band;
    }
    in.finish();
    return in.fault();
}

std::optional<std::string> read_entries(const JsonValue &list, const DesignSettings &s,
                                        std::array<std::string, entry_count> &texts)
{
    if (list.kind != Kind::array || list.items.size() != texts.size())
        return std::string("entries must be a list of six texts, R1 to RD");
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const JsonValue &item = list.items[k];
        const EntryInfo &entry = entries[k];
        const std::string name(entry.name);
        if (item.kind != Kind::string)
            return "entries: " + name + " must be a text";
        const double ohm = read_resistance(item.text);
        if (!entry.range.accepts(ohm))
            return "entries: " + name + " " + json::string(item.text) + " reads as " + shortest(ohm) +
                   "; an entry must lie from " + plain(entry.range.lower) + " to " +
                   plain(entry.range.upper) + " ohm";
        if (k == 0 && s.r1 && ohm != *s.r1)
            return "entries: R1 " + json::string(item.text) + " is not design.r1, " + shortest(*s.r1);
        texts[k] = item.text;
    }
    if (std::holds_alternative<Unreachable>(design_with(design_request(s), texts)))
        return std::string("entries are given for targets that cannot be met");
    return std::nullopt;
}

std::optional<std::string> version_fault(const JsonValue *version)
{
    if (!version)
        return std::string("this is not a Kavrel design file: it has no \"kavrel_design\" version");
    if (version->kind != Kind::number || !(version->number >= 1) ||
        version->number != std::floor(version->number))
        return std::string("kavrel_design must be a version number: 1, 2, ...");
    if (version->number > design_file_version)
        return "this design file has version " + shortest(version->number) +
               ", written by a newer Kavrel; this one reads version " +
               std::to_string(design_file_version) + " and older. Nothing was read.";
    return std::nullopt;
}

// A stock list as the lines of a stock file.
std::string stock_text(const std::vector<std::string> &texts)
{
    std::string out;
    for (const std::string &t : texts)
        out += t + '\n';
    return out;
}

}  // namespace

std::optional<std::string> settings_fault(const DesignSettings &s)
{
    auto finite = [](double v) { return std::isfinite(v); };
    if (!finite(s.vout))
        return std::string("design.vout must be a voltage");
    for (const double step : s.steps) {
        if (!finite(step))
            return std::string("design.steps must be voltages");
    }
    if (s.steps.size() > 4)
        return std::string("design.steps holds one to four voltages");
    for (const auto &[code, v] : s.targets) {
        if (!finite(v))
            return std::string("design.targets must give voltages");
    }
    if (s.search_r1 && s.r1)
        return std::string("design.r1 is searched or given, not both");
    if (s.stock) {
        const auto read = read_stock(stock_text(*s.stock));
        if (const auto *bad = std::get_if<BadStockLine>(&read))
            switch (bad->fault) {
            case StockFault::empty: return std::string("design.stock holds no value");
            case StockFault::not_a_value:
                return "design.stock: " + json::string(bad->text) + " is not a resistance such as \"4k7\"";
            case StockFault::outside_range:
                return "design.stock: " + json::string(bad->text) + " reads as " + shortest(bad->value) +
                       ", outside 1 to 100000 ohm";
            }
    }
    if (s.r1 && !finite(*s.r1))
        return std::string("design.r1 must be a resistance in ohm or \"auto\"");
    if (!(s.min_load_ma > 0 && finite(s.min_load_ma)))
        return "design.min_load_ma must be a current in mA above 0, not " + shortest(s.min_load_ma);
    if (!(s.tolerance_pct >= 0 && s.tolerance_pct < 100))
        return "spread.tolerance_pct must be from 0 to below 100, not " + shortest(s.tolerance_pct);
    const auto &v = s.vref;
    if (!(v[0] > 0 && v[0] <= v[1] && v[1] <= v[2] && finite(v[2])))
        return std::string("spread.vref must be MIN, TYP, MAX in volts with 0 < MIN <= TYP <= MAX");
    const auto &i = s.iadj_ua;
    if (!(i[0] >= 0 && i[0] <= i[1] && finite(i[1])))
        return std::string("spread.iadj_ua must be TYP, MAX in microamperes with 0 <= TYP <= MAX");
    if (!(s.rating_w > 0 && finite(s.rating_w)))
        return "spread.rating_w must be a power in W above 0, not " + shortest(s.rating_w);
    if (const auto &b = s.board) {
        if (!(b->switch_ron >= 0 && finite(b->switch_ron)))
            return "board.switch_ron must be a resistance in ohm of 0 or more, not " + shortest(b->switch_ron);
        if (b->vin && !((*b->vin)[0] > 0 && (*b->vin)[0] <= (*b->vin)[1] && finite((*b->vin)[1])))
            return std::string("board.vin must be MIN, MAX in volts with 0 < MIN <= MAX");
        if (!(b->load_ma >= 0 && finite(b->load_ma)))
            return "board.load_ma must be a current in mA of 0 or more, not " + shortest(b->load_ma);
        if (!(b->dropout_v >= 0 && finite(b->dropout_v)))
            return "board.dropout_v must be a voltage of 0 or more, not " + shortest(b->dropout_v);
        if (b->theta_ja && !(*b->theta_ja > 0 && finite(*b->theta_ja)))
            return "board.theta_ja must be above 0 C/W, not " + shortest(*b->theta_ja);
        if (!finite(b->ta_c) || !finite(b->tj_max_c))
            return std::string("board.ta_c and board.tj_max_c must be temperatures in C");
        if (!(b->vdiff_max_v > 0 && finite(b->vdiff_max_v)))
            return "board.vdiff_max_v must be a voltage above 0, not " + shortest(b->vdiff_max_v);
        if (!(b->tempco_ppm >= 0 && b->tempco_ppm < 1e6))
            return "board.tempco_ppm must be from 0 to below 1000000, not " + shortest(b->tempco_ppm);
        if (!(b->temp[0] <= b->temp[1] && finite(b->temp[0]) && finite(b->temp[1])))
            return std::string("board.temp must be MIN, MAX in C with MIN <= MAX");
    }
    if (const auto &m = s.monte_carlo) {
        if (m->boards < 1 || m->boards > max_boards)
            return "monte_carlo.boards must be from 1 to " + std::to_string(max_boards);
        if (m->seed > largest_seed)
            return "monte_carlo.seed must be from 0 to " + std::to_string(largest_seed);
        if (m->band_pct && !(*m->band_pct > 0 && finite(*m->band_pct)))
            return "monte_carlo.band_pct must be a percentage above 0, not " + shortest(*m->band_pct);
    }
    return std::nullopt;
}

DesignRequest design_request(const DesignSettings &s)
{
    DesignRequest r;
    r.r1 = s.r1;
    r.search_r1 = s.search_r1;
    for (const auto &[code, v] : s.targets)
        r.targets.push_back({code, v});
    if (s.stock) {
        auto read = read_stock(stock_text(*s.stock));
        // A bad list is settings_fault's to name; a design of no values is refused.
        r.stock = std::holds_alternative<Values>(read) ? std::get<Values>(std::move(read)) : Values{};
    }
    r.min_load = static_cast<extended>(s.min_load_ma) / 1000;
    r.vout = s.vout;
    r.steps.assign(s.steps.begin(), s.steps.end());
    r.series = s.series;
    r.mode = s.mode;
    r.search = s.search;
    return r;
}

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
    request.control = control;
    if (request.search || request.search_r1 || !request.targets.empty()) {
        auto searched = design(request);
        if (const auto *found = std::get_if<Design>(&searched); found && found->texts == chosen)
            return searched;
    }
    return design_with(request, chosen);
}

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

SearchStats search_stats(const Design &d)
{
    return d.search.value_or(SearchStats{false, 1, 0});
}

StepBoard design_step_board(const DesignSettings &s)
{
    StepBoard out;
    if (const auto &m = s.monte_carlo) {
        MonteCarloRequest r;
        r.boards = m->boards;
        r.seed = m->seed;
        r.distribution = m->distribution;
        r.band_pct = m->band_pct;
        out.monte_carlo = r;
    }
    const auto &b = s.board;
    if (!b)
        return out;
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
    if (b->switch_ron != 0)
        out.switch_ron = b->switch_ron;
    out.tempco = static_cast<extended>(b->tempco_ppm) / 1000000;
    out.temp_min = b->temp[0];
    out.temp_max = b->temp[1];
    return out;
}

std::string design_command(const std::array<std::string, entry_count> &texts)
{
    std::string out = "kavrel-calc";
    for (std::size_t k = 0; k < texts.size(); ++k) {
        std::string option(entries[k].name);  // the options are the entries' names in lower case
        for (char &c : option)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        out += " --" + option + ' ' + texts[k];
    }
    return out + " --table";
}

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
    if (text.size() > design_file_max_bytes)
        return DocumentError{"a design file is at most " + std::to_string(design_file_max_bytes >> 10) +
                             " KiB; this one is larger"};
    auto parsed = json::parse(text);
    if (const auto *e = std::get_if<json::Error>(&parsed))
        return DocumentError{"not valid JSON at line " + std::to_string(e->line) + ", column " +
                             std::to_string(e->column) + ": " + e->reason};
    const JsonValue &top = std::get<JsonValue>(parsed);
    if (top.kind != Kind::object)
        return DocumentError{"this is not a Kavrel design file: it is not a JSON object"};
    if (auto fault = version_fault(top.find("kavrel_design")))
        return DocumentError{*fault};

    DesignDocument doc;
    const JsonValue *design = top.find("design");
    if (!design || design->kind != Kind::object)
        return DocumentError{"design must be an object with the design's targets"};
    if (auto fault = read_design(*design, doc.settings))
        return DocumentError{*fault};
    if (const JsonValue *spread = top.find("spread")) {
        if (spread->kind != Kind::object)
            return DocumentError{"spread must be an object"};
        if (auto fault = read_spread(*spread, doc.settings))
            return DocumentError{*fault};
    }
    if (const JsonValue *board = top.find("board")) {
        if (board->kind != Kind::object)
            return DocumentError{"board must be an object"};
        doc.settings.board.emplace();
        if (auto fault = read_board(*board, *doc.settings.board))
            return DocumentError{*fault};
    }
    if (const JsonValue *mc = top.find("monte_carlo")) {
        if (mc->kind != Kind::object)
            return DocumentError{"monte_carlo must be an object"};
        doc.settings.monte_carlo.emplace();
        if (auto fault = read_monte_carlo(*mc, *doc.settings.monte_carlo))
            return DocumentError{*fault};
    }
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
