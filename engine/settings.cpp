#include "settings.h"

#include "calculation/extended.h"
#include "calculation/fixed_text.h"

#include <optional>
#include <type_traits>

namespace kavrel::core {

namespace {

// Where each struct of the settings sits: the settings themselves, or an optional section.
template <class T> struct Holder;
template <> struct Holder<DesignSettings> {
    static const DesignSettings *get(const DesignSettings &s) { return &s; }
    static DesignSettings *find(DesignSettings &s) { return &s; }
    static DesignSettings &put(DesignSettings &s) { return s; }
};
template <> struct Holder<BoardSettings> {
    static const BoardSettings *get(const DesignSettings &s) { return s.board ? &*s.board : nullptr; }
    static BoardSettings *find(DesignSettings &s) { return s.board ? &*s.board : nullptr; }
    static BoardSettings &put(DesignSettings &s) { return s.board ? *s.board : s.board.emplace(); }
};
template <> struct Holder<MonteCarloSettings> {
    static const MonteCarloSettings *get(const DesignSettings &s) { return s.monte_carlo ? &*s.monte_carlo : nullptr; }
    static MonteCarloSettings *find(DesignSettings &s) { return s.monte_carlo ? &*s.monte_carlo : nullptr; }
    static MonteCarloSettings &put(DesignSettings &s) { return s.monte_carlo ? *s.monte_carlo : s.monte_carlo.emplace(); }
};

template <class> struct MemberOf;
template <class C, class M> struct MemberOf<M C::*> {
    using holder = C;
    using type = M;
};

template <class> inline constexpr bool is_optional = false;
template <class T> inline constexpr bool is_optional<std::optional<T>> = true;

double *first(double &v) { return &v; }
const double *first(const double &v) { return &v; }
template <std::size_t N> double *first(std::array<double, N> &v) { return v.data(); }
template <std::size_t N> const double *first(const std::array<double, N> &v) { return v.data(); }

// The place of a member holding one number, a fixed list of them, or either of those optional.
template <auto P> constexpr NumberPlace member()
{
    using C = typename MemberOf<decltype(P)>::holder;
    using M = typename MemberOf<decltype(P)>::type;
    if constexpr (is_optional<M>) {
        return {[](const DesignSettings &s) -> const double * {
                    const C *h = Holder<C>::get(s);
                    return h && h->*P ? first(*(h->*P)) : nullptr;
                },
                [](DesignSettings &s) -> double * {
                    auto &m = Holder<C>::put(s).*P;
                    return first(m ? *m : m.emplace());
                },
                [](DesignSettings &s) {
                    if (C *h = Holder<C>::find(s))
                        (h->*P).reset();
                }};
    } else {
        return {[](const DesignSettings &s) -> const double * {
                    const C *h = Holder<C>::get(s);
                    return h ? first(h->*P) : nullptr;
                },
                [](DesignSettings &s) -> double * { return first(Holder<C>::put(s).*P); }, nullptr};
    }
}

template <auto P> constexpr WholePlace whole_member()
{
    using C = typename MemberOf<decltype(P)>::holder;
    return {[](const DesignSettings &s) -> const std::uint64_t * {
                const C *h = Holder<C>::get(s);
                return h ? &(h->*P) : nullptr;
            },
            [](DesignSettings &s) -> std::uint64_t * { return &(Holder<C>::put(s).*P); }};
}

// The place of an enumerator or a flag, as an int.
template <auto P> constexpr ChoicePlace choice_member()
{
    using C = typename MemberOf<decltype(P)>::holder;
    using M = typename MemberOf<decltype(P)>::type;
    return {[](const DesignSettings &s) -> std::optional<int> {
                const C *h = Holder<C>::get(s);
                return h ? std::optional<int>(static_cast<int>(h->*P)) : std::nullopt;
            },
            [](DesignSettings &s, int v) { Holder<C>::put(s).*P = static_cast<M>(v); }};
}

constexpr Choice modes[] = {
    {"cumulative", "Cumulative (A, A+B, ...)", static_cast<int>(StepMode::cumulative)},
    {"single", "Single (each switch alone)", static_cast<int>(StepMode::single)},
};
constexpr Choice all_series[] = {
    {"E6", "E6", static_cast<int>(Series::E6)},       {"E12", "E12", static_cast<int>(Series::E12)},
    {"E24", "E24", static_cast<int>(Series::E24)},    {"E48", "E48", static_cast<int>(Series::E48)},
    {"E96", "E96", static_cast<int>(Series::E96)},    {"E192", "E192", static_cast<int>(Series::E192)},
};
// R1 given as a resistance is none of these.
enum R1Choice { r1_auto = 1, r1_search = 2 };
constexpr Choice r1_choices[] = {
    {"auto", "Auto", r1_auto},
    {"search", "Search", r1_search},
};
constexpr Choice distributions[] = {
    {"normal", "Normal", static_cast<int>(Distribution::normal)},
    {"uniform", "Uniform", static_cast<int>(Distribution::uniform)},
};

constexpr ChoicePlace r1_choice{
    [](const DesignSettings &s) -> std::optional<int> {
        if (s.r1)
            return std::nullopt;
        return s.search_r1 ? r1_search : r1_auto;
    },
    [](DesignSettings &s, int v) {
        s.r1.reset();
        s.search_r1 = v == r1_search;
    }};
constexpr NumberPlace r1_number{
    [](const DesignSettings &s) -> const double * { return s.r1 ? &*s.r1 : nullptr; },
    [](DesignSettings &s) -> double * {
        s.search_r1 = false;
        return &(s.r1 ? *s.r1 : s.r1.emplace());
    },
    nullptr};

// A target above what R1 at the bottom of the entries' range and R2 at the top give cannot be
// met by any design.
constexpr double highest_output =
    static_cast<double>(reference_voltage) * (1 + resistance_range.upper / resistance_range.lower);
constexpr PhysicalRange output_range{{0, false}, {highest_output, true}, "V"};

// The board's temperature lies in this range, its values hold at 25 C; the widest swing is
// 175 K. The largest coefficient then changes a resistor by 5000 ppm/K * 175 K = 87.5 %, so
// every resistor keeps an eighth of its value or more at either end.
constexpr PhysicalRange temperature_range{{-100, true}, {200, true}, "C"};
constexpr double largest_tempco = 5000;
static_assert(largest_tempco * (200 - 25) < 1e6 && largest_tempco * (25 - -100) < 1e6,
              "a resistor must stay positive over the whole temperature range");

const Setting table[] = {
    // design: the targets and the values
    {Section::design, "vout", "vout", "No-switch output", "V", "The output with no switch closed",
     "a voltage", SettingKind::number, output_range, {}, {}, false, true, false,
     member<&DesignSettings::vout>()},
    {Section::design, "steps", "steps", "Step targets", "V",
     "Up to four voltages separated by commas, one per switch", "a voltage", SettingKind::voltages,
     output_range},
    {Section::design, "mode", "single", "Steps are", "", "Each step closes the switches before it too, or its own alone",
     "", SettingKind::choice, {}, {}, modes, false, false, false, {}, {},
     choice_member<&DesignSettings::mode>()},
    {Section::design, "series", "series", "Standard series", "", "The standard values to choose from",
     "", SettingKind::choice, {}, {}, all_series, false, false, false, {}, {},
     choice_member<&DesignSettings::series>()},
    {Section::design, "r1", "r1", "R1", "ohm",
     "Auto: the largest value whose divider current meets the minimum load; Search: every such "
     "value, in the exact search",
     "a resistance", SettingKind::resistance,
     {{resistance_range.lower, true}, {resistance_range.upper, true}, "ohm"}, {}, r1_choices, false,
     true, false, r1_number, {}, r1_choice},
    {Section::design, "min_load_ma", "min-load", "Minimum load", "mA",
     "The least current the regulator needs", "a current", SettingKind::number, {{0, false}, {10000, true}, "mA"}, {},
     {}, false, false, true, member<&DesignSettings::min_load_ma>()},
    {Section::design, "search", "search", "Exact search", "",
     "The set of values with the smallest worst error over every target, proven best", "",
     SettingKind::flag, {}, {}, {}, false, false, false, {}, {}, choice_member<&DesignSettings::search>()},
    {Section::design, "targets", "targets", "Targets for any codes", "V",
     "CODE=V pairs separated by commas, the switches in order: A=12, AB=9, C=5", "a voltage",
     SettingKind::targets, output_range},
    {Section::design, "stock", "stock", "Stock values", "ohm",
     "The values on hand, separated by commas; the design uses only them", "a resistance",
     SettingKind::stock, {{resistance_range.lower, true}, {resistance_range.upper, true}, "ohm"}},

    // spread
    {Section::spread, "tolerance_pct", "tolerance", "Tolerance", "%", "Of every resistor",
     "a percentage", SettingKind::number, {{0, true}, {100, false}, ""}, {}, {}, false, false, true,
     member<&DesignSettings::tolerance_pct>()},
    {Section::spread, "vref", "vref", "Vref", "V", "The regulator's reference voltage", "a voltage",
     SettingKind::numbers, {{0.1, true}, {10, true}, "V"}, {"minimum", "typical", "maximum"}, {},
     false, false, true, member<&DesignSettings::vref>()},
    {Section::spread, "iadj_ua", "iadj", "Iadj", "uA", "The current out of the adjust pin",
     "a current", SettingKind::numbers, {{0, true}, {10000, true}, "uA"}, {"typical", "maximum"}, {},
     false, false, true, member<&DesignSettings::iadj_ua>()},
    {Section::spread, "rating_w", "rating", "Resistor rating", "W", "Warn where a resistor burns more",
     "a power", SettingKind::number, {{0.001, true}, {1000, true}, "W"}, {}, {}, false, false, true,
     member<&DesignSettings::rating_w>()},

    // board
    {Section::board, "switch_ron", "switch-ron", "Switch on-resistance", "ohm",
     "In series with every closed switch", "a resistance", SettingKind::number, {{0, true}, {100000, true}, "ohm"}, {},
     {}, false, false, true, member<&BoardSettings::switch_ron>()},
    {Section::board, "vin", "vin", "Vin", "V", "The regulator's input; empty: no heat or headroom",
     "a voltage", SettingKind::numbers, {{0, false}, {1000, true}, "V"}, {"minimum", "maximum"}, {},
     true, false, true, member<&BoardSettings::vin>()},
    {Section::board, "load_ma", "load", "Load", "mA", "The current drawn besides the divider",
     "a current", SettingKind::number, {{0, true}, {100000, true}, "mA"}, {}, {}, false, false, true,
     member<&BoardSettings::load_ma>()},
    {Section::board, "dropout_v", "dropout", "Dropout", "V",
     "What the regulator needs between input and output", "a voltage", SettingKind::number,
     {{0, true}, {100, true}, "V"}, {}, {}, false, false, true, member<&BoardSettings::dropout_v>()},
    {Section::board, "theta_ja", "theta-ja", "Theta-ja", "C/W",
     "Junction to ambient; empty: no junction temperature", "a thermal resistance", SettingKind::number,
     {{0, false}, {1000, true}, "C/W"}, {}, {}, true, false, true, member<&BoardSettings::theta_ja>()},
    {Section::board, "ta_c", "ta", "Ambient", "C", "The air around the regulator", "a temperature", SettingKind::number,
     temperature_range, {}, {}, false, false, true, member<&BoardSettings::ta_c>()},
    {Section::board, "tj_max_c", "tj-max", "Junction limit", "C", "Warn where the junction runs hotter",
     "a temperature", SettingKind::number, {{-100, true}, {500, true}, "C"}, {}, {}, false, false, true,
     member<&BoardSettings::tj_max_c>()},
    {Section::board, "vdiff_max_v", "vdiff-max", "Input-output limit", "V",
     "Warn where Vin MAX - Vout min is larger", "a voltage", SettingKind::number, {{0, false}, {1000, true}, "V"}, {},
     {}, false, false, true, member<&BoardSettings::vdiff_max_v>()},
    {Section::board, "tempco_ppm", "tempco", "Temperature coefficient", "ppm/K",
     "Each resistor's, anywhere within plus or minus this", "a coefficient", SettingKind::number,
     {{0, true}, {largest_tempco, true}, "ppm/K"}, {}, {}, false, false, true,
     member<&BoardSettings::tempco_ppm>()},
    {Section::board, "temp", "temp", "Temperature", "C",
     "The board's temperature range; the values hold at 25 C", "a temperature", SettingKind::numbers,
     temperature_range, {"minimum", "maximum"}, {}, false, false, true, member<&BoardSettings::temp>()},

    // monte_carlo
    {Section::monte_carlo, "boards", "monte-carlo", "Boards", "", "How many boards to draw",
     "a whole number of boards", SettingKind::whole,
     {{1, true}, {static_cast<double>(max_boards), true}, ""}, {}, {}, false, true, true, {},
     whole_member<&MonteCarloSettings::boards>()},
    {Section::monte_carlo, "seed", "seed", "Seed", "", "The same seed draws the same boards",
     "a whole number", SettingKind::whole, {{0, true}, {static_cast<double>(largest_seed), true}, ""},
     {}, {}, false, false, true, {}, whole_member<&MonteCarloSettings::seed>()},
    {Section::monte_carlo, "distribution", "distribution", "Distribution", "",
     "How each board's resistors and Vref are drawn", "", SettingKind::choice, {}, {}, distributions,
     false, false, true, {}, {}, choice_member<&MonteCarloSettings::distribution>()},
    {Section::monte_carlo, "band_pct", "band", "Yield band", "%",
     "The share of boards within this of each code's Vout; empty: none", "a percentage", SettingKind::number,
     {{0, false}, {100, true}, ""}, {}, {}, true, false, true, member<&MonteCarloSettings::band_pct>()},
};

std::string list_text(const Setting &setting, std::string_view sep)
{
    std::string out;
    for (std::size_t k = 0; k < setting.count(); ++k) {
        std::string part(setting.parts[k].substr(0, 3));
        for (char &c : part)
            c = static_cast<char>(c - 'a' + 'A');
        out += (k ? std::string(sep) : std::string()) + part;
    }
    return out;
}

// "MIN, TYP, MAX, each a voltage from 0.1 to 10 V" or "a percentage from 0 to below 100".
std::string need_text(const Setting &setting, std::string_view sep)
{
    const std::string each = setting.kind == SettingKind::numbers ? list_text(setting, sep) + ", each " : "";
    return each + std::string(setting.what) + ' ' + setting.range.text();
}

}  // namespace

std::string PhysicalRange::text() const
{
    std::string out = (lower.included ? "from " : "above ") + plain(lower.value);
    out += lower.included ? (upper.included ? " to " : " to below ")
                          : (upper.included ? " up to " : " and below ");
    out += plain(upper.value);
    if (!unit.empty())
        out += ' ' + std::string(unit);
    return out;
}

std::string_view section_name(Section section) noexcept
{
    switch (section) {
    case Section::design: return "design";
    case Section::spread: return "spread";
    case Section::board: return "board";
    case Section::monte_carlo: return "monte_carlo";
    }
    return "";
}

std::size_t Setting::count() const noexcept
{
    if (kind != SettingKind::numbers)
        return 1;
    std::size_t n = 0;
    while (n < parts.size() && !parts[n].empty())
        ++n;
    return n;
}

std::string Setting::file_name() const
{
    return std::string(section_name(section)) + '.' + std::string(key);
}

std::string Setting::option_need() const
{
    return "--" + std::string(option) + " needs " + need_text(*this, ":");
}

std::string Setting::range_text() const
{
    std::string out = range.text();
    if (range.unit.empty() && !unit.empty())
        out += unit == "%" ? " %" : ' ' + std::string(unit);
    return out;
}

std::span<const Setting> settings_table()
{
    return table;
}

const Setting *setting_of_key(Section section, std::string_view key)
{
    for (const Setting &s : table) {
        if (s.section == section && s.key == key)
            return &s;
    }
    return nullptr;
}

const Setting *setting_of_option(std::string_view option)
{
    for (const Setting &s : table) {
        if (s.option == option)
            return &s;
    }
    return nullptr;
}

std::optional<std::string> numbers_fault(const Setting &setting, std::span<const double> values,
                                         std::string_view name)
{
    bool ok = true;
    for (std::size_t k = 0; k < values.size(); ++k)
        ok = ok && setting.range.accepts(values[k]) && (k == 0 || values[k - 1] <= values[k]);
    if (ok)
        return std::nullopt;
    const bool file = name.substr(0, 2) != "--";
    std::string out = std::string(name) + (file ? " must be " : " needs ") + need_text(setting, file ? ", " : ":");
    if (setting.kind == SettingKind::numbers && values.size() > 1)
        out += ", with " + list_text(setting, " <= ");
    if (!file)
        return out;
    out += ", not ";
    for (std::size_t k = 0; k < values.size(); ++k)
        out += (k ? ", " : "") + shortest(values[k]);
    return out;
}

std::optional<std::string> setting_fault(const Setting &setting, const DesignSettings &s)
{
    const std::string name = setting.file_name();
    switch (setting.kind) {
    case SettingKind::number:
    case SettingKind::numbers:
    case SettingKind::resistance:
        if (const double *v = setting.number.get(s))
            return numbers_fault(setting, {v, setting.count()}, name);
        return std::nullopt;
    case SettingKind::whole:
        if (const std::uint64_t *v = setting.whole.get(s)) {
            const double d = static_cast<double>(*v);
            if (!setting.range.accepts(d))
                return name + " must be " + need_text(setting, "") + ", not " + std::to_string(*v);
        }
        return std::nullopt;
    case SettingKind::voltages:
        if (s.steps.size() > 4)
            return name + " holds one to four voltages";
        for (const double v : s.steps) {
            if (!setting.range.accepts(v))
                return name + " must be voltages, each " + setting.range.text() + ", not " + shortest(v);
        }
        return std::nullopt;
    case SettingKind::targets:
        for (const auto &[code, v] : s.targets) {
            if (!setting.range.accepts(v))
                return name + " must give voltages, each " + setting.range.text() + ", not " + shortest(v);
        }
        return std::nullopt;
    case SettingKind::choice:
    case SettingKind::flag:
    case SettingKind::stock:
        return std::nullopt;  // a value of its type is always one of its own
    }
    return std::nullopt;
}

}  // namespace kavrel::core
