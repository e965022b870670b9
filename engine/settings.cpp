/*
 * Holds one constant table with a row per design setting: its section, names, texts, range and the
 * functions that reach its value inside a DesignSettings. The templates before the table build
 * those functions from pointers to members, going through Holder so that a value in an optional
 * section is reached like any other. Reading gives null where a section or value is absent, while
 * asking for a place to write creates whatever is missing, so it already changes the settings.
 * Lookups by key or option return a pointer into the table, or null. setting_fault then reads a
 * value through its row and returns a message if it does not fit, with the same range wording that
 * option_need uses.
 */
#include "settings.h"

#include "calculation/extended.h"
#include "calculation/fixed_text.h"

#include <optional>
#include <type_traits>

namespace kavrel::core {

namespace {

// Where each struct of the settings sits: the settings themselves, or an optional section.
template <class T> struct Holder;
// The settings themselves are always there, so get and find never give null and put creates
// nothing. It exists so that the member templates can make the same three calls whichever struct
// holds the member.
template <> struct Holder<DesignSettings> {
    static const DesignSettings *get(const DesignSettings &s) { return &s; }
    static DesignSettings *find(DesignSettings &s) { return &s; }
    static DesignSettings &put(DesignSettings &s) { return s; }
};
// get and find give null while there is no board section, so reading or clearing never brings one
// into being. Only put does: it emplaces a section whose other fields all start at their defaults.
template <> struct Holder<BoardSettings> {
    static const BoardSettings *get(const DesignSettings &s) { return s.board ? &*s.board : nullptr; }
    static BoardSettings *find(DesignSettings &s) { return s.board ? &*s.board : nullptr; }
    static BoardSettings &put(DesignSettings &s) { return s.board ? *s.board : s.board.emplace(); }
};
// The same contract for the Monte Carlo section. Writing only the seed, for example, creates the
// whole section, with the number of boards at its default.
template <> struct Holder<MonteCarloSettings> {
    static const MonteCarloSettings *get(const DesignSettings &s) { return s.monte_carlo ? &*s.monte_carlo : nullptr; }
    static MonteCarloSettings *find(DesignSettings &s) { return s.monte_carlo ? &*s.monte_carlo : nullptr; }
    static MonteCarloSettings &put(DesignSettings &s) { return s.monte_carlo ? *s.monte_carlo : s.monte_carlo.emplace(); }
};

template <class> struct MemberOf;
// Splits the type of a pointer to member, so one template argument such as &BoardSettings::vin
// yields both the struct to look up in Holder and the type to handle. The primary template has no
// definition, so an argument that is no pointer to member does not compile.
template <class C, class M> struct MemberOf<M C::*> {
    using holder = C;
    using type = M;
};

// Chosen at compile time from the member's declared type: std::optional<double> gives true, double
// gives false. It decides in member() whether a value can be absent and cleared.
template <class> inline constexpr bool is_optional = false;
template <class T> inline constexpr bool is_optional<std::optional<T>> = true;

// These four overloads make a single number and a fixed list look alike: a pointer to the first
// double. The reader takes setting.count() doubles from there, so a list's length must agree with
// the parts named in its row. The pointer leads into the settings object itself and is good only
// as long as the value stays in place.
double *first(double &v) { return &v; }
const double *first(const double &v) { return &v; }
template <std::size_t N> double *first(std::array<double, N> &v) { return v.data(); }
template <std::size_t N> const double *first(const std::array<double, N> &v) { return v.data(); }

// The place of a member holding one number, a fixed list of them, or either of those optional.
template <auto P> constexpr NumberPlace member()
{
    using C = typename MemberOf<decltype(P)>::holder;
    using M = typename MemberOf<decltype(P)>::type;
    // An optional member gets three functions: read, write and clear. The lambdas capture nothing,
    // as P and C are known at compile time, which lets the table be constexpr.
    if constexpr (is_optional<M>) {
        return {[](const DesignSettings &s) -> const double * {
                    const C *h = Holder<C>::get(s);
                    // Null has two causes here, a missing section or an empty value, and the
                    // caller cannot tell them apart. The section is tested first because h->*P
                    // needs it.
                    return h && h->*P ? first(*(h->*P)) : nullptr;
                },
                [](DesignSettings &s) -> double * {
                    // The section is created before the member is reached. A value emplaced here
                    // starts at zero, which several ranges refuse, so the caller must fill in
                    // every number after asking for the pointer.
                    auto &m = Holder<C>::put(s).*P;
                    return first(m ? *m : m.emplace());
                },
                [](DesignSettings &s) {
                    // Clearing goes through find rather than put, so emptying a value in an absent
                    // section leaves that section absent.
                    if (C *h = Holder<C>::find(s))
                        (h->*P).reset();
                }};
    } else {
        // A member that is not optional holds a number whenever its section exists. It has no
        // empty state, so the clearing function is null and must be tested before it is called.
        return {[](const DesignSettings &s) -> const double * {
                    const C *h = Holder<C>::get(s);
                    return h ? first(h->*P) : nullptr;
                },
                [](DesignSettings &s) -> double * { return first(Holder<C>::put(s).*P); }, nullptr};
    }
}

// The member must be a plain std::uint64_t, since its address is handed out; an optional one needs
// its own place, as max_distinct has. The argument most is carried along in the place: the seed
// passes largest_seed as an integer, because its range holds doubles and a double is exact for
// every whole number only up to 2^53.
template <auto P> constexpr WholePlace whole_member(std::uint64_t most = 0)
{
    using C = typename MemberOf<decltype(P)>::holder;
    return {[](const DesignSettings &s) -> const std::uint64_t * {
                const C *h = Holder<C>::get(s);
                return h ? &(h->*P) : nullptr;
            },
            [](DesignSettings &s) -> std::uint64_t * { return &(Holder<C>::put(s).*P); }, most};
}

// The place of an enumerator or a flag, as an int.
template <auto P> constexpr ChoicePlace choice_member()
{
    using C = typename MemberOf<decltype(P)>::holder;
    using M = typename MemberOf<decltype(P)>::type;
    // An absent section gives no choice at all, which differs from a choice whose int is 0. On
    // writing, the int is cast back as it stands, so it must be one of the row's choice values;
    // for a flag 0 is false and anything else true.
    return {[](const DesignSettings &s) -> std::optional<int> {
                const C *h = Holder<C>::get(s);
                return h ? std::optional<int>(static_cast<int>(h->*P)) : std::nullopt;
            },
            [](DesignSettings &s, int v) { Holder<C>::put(s).*P = static_cast<M>(v); }};
}

// Each entry pairs a name and a label with the enumerator as an int, the same int that
// choice_member reads and writes. choice_of and choice_with rely on that match.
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

// R1 has three states kept in two fields: a resistance in r1, or, with r1 empty, search or auto by
// search_r1. No single member holds that, so these places are written by hand.
constexpr ChoicePlace r1_choice{
    [](const DesignSettings &s) -> std::optional<int> {
        // A given resistance is looked at first and hides search_r1, whatever that flag says.
        if (s.r1)
            return std::nullopt;
        return s.search_r1 ? r1_search : r1_auto;
    },
    [](DesignSettings &s, int v) {
        // The resistance has to go, or the next read would still report that no choice is made.
        // Any value other than r1_search then means auto.
        s.r1.reset();
        s.search_r1 = v == r1_search;
    }};
constexpr NumberPlace r1_number{
    [](const DesignSettings &s) -> const double * { return s.r1 ? &*s.r1 : nullptr; },
    [](DesignSettings &s) -> double * {
        // Giving a number ends a search for R1, so the two fields cannot both speak after a write
        // through here. There is no clearing function: R1 leaves the number state by having a
        // choice written.
        s.search_r1 = false;
        return &(s.r1 ? *s.r1 : s.r1.emplace());
    },
    nullptr};

// A target above what R1 at the bottom of the entries' range and R2 at the top give cannot be
// met by any design.
constexpr double highest_output =
    static_cast<double>(reference_voltage) * (1 + resistance_range.upper / resistance_range.lower);
// Zero is refused and the upper end accepted. The range serves the no-switch output, the steps and
// the targets alike. It does not compare with the reference: a positive voltage at or below it
// passes here, and the exact search reports it as at_or_below_vref.
constexpr PhysicalRange output_range{{0, false}, {highest_output, true}, "V"};
constexpr PhysicalRange resistances{{resistance_range.lower, true}, {resistance_range.upper, true}, "ohm"};

// The board's temperature lies in this range, its values hold at 25 C; the widest swing is
// 175 K. The largest coefficient then changes a resistor by 5000 ppm/K * 175 K = 87.5 %, so
// every resistor keeps an eighth of its value or more at either end.
constexpr PhysicalRange temperature_range{{-100, true}, {200, true}, "C"};
constexpr double largest_tempco = 5000;
// On the hot side 5000 * 175 = 875000 ppm, leaving 12.5 % of the value; on the cold side 5000 *
// 125 = 625000 ppm, leaving 37.5 %. At 1e6 ppm a resistor could reach zero. The limits 200 and
// -100 are written out again here, so they must change together with temperature_range.
static_assert(largest_tempco * (200 - 25) < 1e6 && largest_tempco * (25 - -100) < 1e6,
              "a resistor must stay positive over the whole temperature range");

// Written by hand because the member is optional, which whole_member cannot take. A newly created
// count starts at 0, below the row's least value of 1, so the caller must store a number at once.
constexpr WholePlace max_distinct_place{
    [](const DesignSettings &s) -> const std::uint64_t * { return s.max_distinct ? &*s.max_distinct : nullptr; },
    [](DesignSettings &s) -> std::uint64_t * { return &(s.max_distinct ? *s.max_distinct : s.max_distinct.emplace()); }};

// A row's kind decides which place setting_fault reads: number for number, numbers and resistance,
// whole for whole. The steps, targets and lock rows carry no place, as their values are read
// straight from DesignSettings. Fields must be given in the order Setting declares them, as
// designated initializers require. A new row needs a key unique in its section, and an option name
// unique in the table where it has one, because the lookups stop at the first match. The needs
// entries hold option names, not keys: seed names "monte-carlo", whose key is boards.
constexpr Setting table[] = {
    // design: the targets and the values
    {.section = Section::design, .key = "vout", .option = "vout", .label = "No-switch output", .unit = "V",
     .tip = "The output with no switch closed", .what = "a voltage", .kind = SettingKind::number,
     .range = output_range, .required = true, .number = member<&DesignSettings::vout>()},
    {.section = Section::design, .key = "steps", .option = "steps", .label = "Step targets", .unit = "V",
     .tip = "Up to four voltages separated by commas, one per switch", .what = "a voltage",
     .kind = SettingKind::voltages, .range = output_range},
    {.section = Section::design, .key = "mode", .option = "single", .label = "Steps are",
     .tip = "Each step closes the switches before it too, or its own alone", .kind = SettingKind::choice,
     .choices = modes, .choice = choice_member<&DesignSettings::mode>()},
    {.section = Section::design, .key = "series", .option = "series", .label = "Standard series",
     .tip = "The standard values to choose from", .kind = SettingKind::choice, .choices = all_series,
     .choice = choice_member<&DesignSettings::series>()},
    {.section = Section::design, .key = "r1", .option = "r1", .label = "R1", .unit = "ohm",
     .tip = "Auto: the largest value whose divider current meets the minimum load; Search: every "
            "such value, in the exact search",
     .what = "a resistance", .kind = SettingKind::resistance, .range = resistances, .choices = r1_choices,
     .number = r1_number, .choice = r1_choice},
    {.section = Section::design, .key = "min_load_ma", .option = "min-load", .label = "Minimum load",
     .unit = "mA", .tip = "The least current the regulator needs", .what = "a current",
     .kind = SettingKind::number, .range = {{0, false}, {10000, true}, "mA"}, .steps_option = true,
     .number = member<&DesignSettings::min_load_ma>()},
    {.section = Section::design, .key = "vout_limit_v", .option = "vout-limit", .label = "Load's voltage limit",
     .unit = "V",
     .tip = "The most the load tolerates; warn where a step, a single fault or a switching transition "
            "gives more; empty: no limit",
     .what = "a voltage", .kind = SettingKind::number, .range = {{0, false}, {1000, true}, "V"},
     .optional = true, .steps_option = true, .number = member<&DesignSettings::vout_limit_v>()},
    {.section = Section::design, .key = "search", .option = "search", .label = "Exact search",
     .tip = "The set of values with the smallest worst error over every target, proven best",
     .kind = SettingKind::flag, .choice = choice_member<&DesignSettings::search>()},
    {.section = Section::design, .key = "targets", .option = "targets", .label = "Targets for any codes",
     .unit = "V", .tip = "CODE=V pairs separated by commas, the switches in order: A=12, AB=9, C=5",
     .what = "a voltage", .kind = SettingKind::targets, .range = output_range},
    {.section = Section::design, .key = "stock", .option = "stock", .label = "Stock values", .unit = "ohm",
     .tip = "The values on hand, separated by commas; the design uses only them", .what = "a resistance",
     .kind = SettingKind::stock, .range = resistances, .list = &DesignSettings::stock},
    {.section = Section::design, .key = "max_divider_ma", .option = "max-divider",
     .label = "Largest divider current", .unit = "mA", .tip = "No searched set draws more through R1; empty: no limit",
     .what = "a current", .kind = SettingKind::number, .range = {{0, false}, {10000, true}, "mA"},
     .optional = true, .number = member<&DesignSettings::max_divider_ma>()},
    {.section = Section::design, .key = "r1_range", .label = "Searched R1 range", .unit = "ohm",
     .tip = "A searched R1 lies within; empty: any", .what = "a resistance", .kind = SettingKind::numbers,
     .range = resistances, .parts = {"minimum", "maximum"}, .optional = true,
     .number = member<&DesignSettings::r1_range>()},
    {.section = Section::design, .key = "lock", .option = "lock", .label = "Locked values", .unit = "ohm",
     .tip = "NAME=OHM pairs separated by commas: resistors already on the board, R2=2k2, RA=4k7",
     .what = "a resistance", .kind = SettingKind::locks, .range = resistances},
    {.section = Section::design, .key = "max_distinct", .option = "max-distinct",
     .label = "Different values at most", .tip = "So few reels; empty: any number",
     .what = "a whole number of values", .kind = SettingKind::whole, .range = {{1, true}, {6, true}, ""},
     .optional = true, .whole = max_distinct_place},
    {.section = Section::design, .key = "prefer", .option = "prefer", .label = "Values on hand", .unit = "ohm",
     .tip = "The search ranks sets with fewer values outside these first, right after the worst error",
     .what = "a resistance", .kind = SettingKind::stock, .range = resistances, .optional = true,
     .list = &DesignSettings::prefer},
    {.section = Section::design, .key = "time_limit_s", .option = "time-limit", .label = "Search time limit",
     .unit = "s", .tip = "Past it, the best set so far with a proven bound on what any set can do",
     .what = "a time", .kind = SettingKind::number, .range = {{0, false}, {86400, true}, "s"},
     .number = member<&DesignSettings::time_limit_s>()},
    {.section = Section::design, .key = "alternatives", .option = "alternatives", .label = "Alternatives",
     .tip = "The best sets to give, in the search's order", .what = "a whole number of sets",
     .kind = SettingKind::whole, .range = {{1, true}, {100, true}, ""},
     .whole = whole_member<&DesignSettings::alternatives>()},

    // spread
    {.section = Section::spread, .key = "tolerance_pct", .option = "tolerance", .label = "Tolerance",
     .unit = "%", .tip = "Of every resistor", .what = "a percentage", .kind = SettingKind::number,
     .range = {{0, true}, {100, false}, ""}, .steps_option = true,
     .number = member<&DesignSettings::tolerance_pct>()},
    {.section = Section::spread, .key = "vref", .option = "vref", .label = "Vref", .unit = "V",
     .tip = "The regulator's reference voltage", .what = "a voltage", .kind = SettingKind::numbers,
     .range = {{0.1, true}, {10, true}, "V"}, .parts = {"minimum", "typical", "maximum"},
     .steps_option = true, .number = member<&DesignSettings::vref>()},
    {.section = Section::spread, .key = "iadj_ua", .option = "iadj", .label = "Iadj", .unit = "uA",
     .tip = "The current out of the adjust pin", .what = "a current", .kind = SettingKind::numbers,
     .range = {{0, true}, {10000, true}, "uA"}, .parts = {"typical", "maximum"}, .steps_option = true,
     .number = member<&DesignSettings::iadj_ua>()},
    {.section = Section::spread, .key = "rating_w", .option = "rating", .label = "Resistor rating",
     .unit = "W", .tip = "No searched set burns more in a resistor at the worst corner of the spread",
     .what = "a power", .kind = SettingKind::number,
     .range = {{0.001, true}, {1000, true}, "W"}, .steps_option = true,
     .number = member<&DesignSettings::rating_w>()},

    // board
    {.section = Section::board, .key = "switch_ron", .option = "switch-ron", .label = "Switch on-resistance",
     .unit = "ohm", .tip = "In series with every closed switch", .what = "a resistance",
     .kind = SettingKind::number, .range = {{0, true}, {100000, true}, "ohm"}, .steps_option = true,
     .number = member<&BoardSettings::switch_ron>()},
    {.section = Section::board, .key = "vin", .option = "vin", .label = "Vin", .unit = "V",
     .tip = "The regulator's input; empty: no heat or headroom", .what = "a voltage",
     .kind = SettingKind::numbers, .range = {{0, false}, {1000, true}, "V"}, .parts = {"minimum", "maximum"},
     .optional = true, .steps_option = true, .number = member<&BoardSettings::vin>()},
    {.section = Section::board, .key = "load_ma", .option = "load", .label = "Load", .unit = "mA",
     .tip = "The current drawn besides the divider", .what = "a current", .kind = SettingKind::number,
     .range = {{0, true}, {100000, true}, "mA"}, .steps_option = true,
     .number = member<&BoardSettings::load_ma>(), .needs = "vin"},
    {.section = Section::board, .key = "dropout_v", .option = "dropout", .label = "Dropout", .unit = "V",
     .tip = "What the regulator needs between input and output", .what = "a voltage",
     .kind = SettingKind::number, .range = {{0, true}, {100, true}, "V"}, .steps_option = true,
     .number = member<&BoardSettings::dropout_v>(), .needs = "vin"},
    {.section = Section::board, .key = "theta_ja", .option = "theta-ja", .label = "Theta-ja", .unit = "C/W",
     .tip = "Junction to ambient; empty: no junction temperature", .what = "a thermal resistance",
     .kind = SettingKind::number, .range = {{0, false}, {1000, true}, "C/W"}, .optional = true,
     .steps_option = true, .number = member<&BoardSettings::theta_ja>(), .needs = "vin"},
    {.section = Section::board, .key = "ta_c", .option = "ta", .label = "Ambient", .unit = "C",
     .tip = "The air around the regulator", .what = "a temperature", .kind = SettingKind::number,
     .range = temperature_range, .steps_option = true, .number = member<&BoardSettings::ta_c>(),
     .needs = "vin"},
    {.section = Section::board, .key = "tj_max_c", .option = "tj-max", .label = "Junction limit", .unit = "C",
     .tip = "Warn where the junction runs hotter", .what = "a temperature", .kind = SettingKind::number,
     .range = {{-100, true}, {500, true}, "C"}, .steps_option = true,
     .number = member<&BoardSettings::tj_max_c>(), .needs = "vin"},
    {.section = Section::board, .key = "vdiff_max_v", .option = "vdiff-max", .label = "Input-output limit",
     .unit = "V", .tip = "Warn where Vin MAX - Vout min is larger", .what = "a voltage",
     .kind = SettingKind::number, .range = {{0, false}, {1000, true}, "V"}, .steps_option = true,
     .number = member<&BoardSettings::vdiff_max_v>(), .needs = "vin"},
    {.section = Section::board, .key = "tempco_ppm", .option = "tempco", .label = "Temperature coefficient",
     .unit = "ppm/K", .tip = "Each resistor's, anywhere within plus or minus this", .what = "a coefficient",
     .kind = SettingKind::number, .range = {{0, true}, {largest_tempco, true}, "ppm/K"},
     .steps_option = true, .number = member<&BoardSettings::tempco_ppm>(), .needs = "temp"},
    {.section = Section::board, .key = "temp", .option = "temp", .label = "Temperature", .unit = "C",
     .tip = "The board's temperature range; the values hold at 25 C", .what = "a temperature",
     .kind = SettingKind::numbers, .range = temperature_range, .parts = {"minimum", "maximum"},
     .steps_option = true, .number = member<&BoardSettings::temp>(), .needs = "tempco"},

    // monte_carlo
    {.section = Section::monte_carlo, .key = "boards", .option = "monte-carlo", .label = "Boards",
     .tip = "How many boards to draw", .what = "a whole number of boards", .kind = SettingKind::whole,
     .range = {{1, true}, {static_cast<double>(max_boards), true}, ""}, .required = true,
     .steps_option = true, .whole = whole_member<&MonteCarloSettings::boards>()},
    {.section = Section::monte_carlo, .key = "seed", .option = "seed", .label = "Seed",
     .tip = "The same seed draws the same boards", .what = "a whole number", .kind = SettingKind::whole,
     .range = {{0, true}, {static_cast<double>(largest_seed), true}, ""}, .steps_option = true,
     .whole = whole_member<&MonteCarloSettings::seed>(largest_seed), .needs = "monte-carlo"},
    {.section = Section::monte_carlo, .key = "distribution", .option = "distribution", .label = "Distribution",
     .tip = "How each board's resistors and Vref are drawn", .kind = SettingKind::choice,
     .choices = distributions, .steps_option = true,
     .choice = choice_member<&MonteCarloSettings::distribution>(), .needs = "monte-carlo"},
    {.section = Section::monte_carlo, .key = "band_pct", .option = "band", .label = "Yield band", .unit = "%",
     .tip = "The share of boards within this of each code's Vout; empty: none", .what = "a percentage",
     .kind = SettingKind::number, .range = {{0, false}, {100, true}, ""}, .optional = true,
     .steps_option = true, .number = member<&MonteCarloSettings::band_pct>(), .needs = "monte-carlo"},
};

// Joins the short names of a setting's parts with the given separator. For vref, ":" gives
// MIN:TYP:MAX and " <= " gives MIN <= TYP <= MAX.
std::string list_text(const Setting &setting, std::string_view sep)
{
    std::string out;
    for (std::size_t k = 0; k < setting.count(); ++k) {
        // Three letters are enough to tell minimum, typical and maximum apart; a shorter name
        // would be taken whole.
        std::string part(setting.parts[k].substr(0, 3));
        // The shift to capitals holds only for the letters a to z, so the names in parts must
        // start with three lower-case ASCII letters.
        for (char &c : part)
            c = static_cast<char>(c - 'a' + 'A');
        out += (k ? std::string(sep) : std::string()) + part;
    }
    return out;
}

// "MIN, TYP, MAX, each a voltage from 0.1 to 10 V" or "a percentage from 0 to below 100".
std::string need_text(const Setting &setting, std::string_view sep)
{
    // Whole numbers take their bounds from range_text, which prints them as integers. The
    // separator plays no part for this kind, so a caller may pass an empty one.
    if (setting.kind == SettingKind::whole)
        return std::string(setting.what) + ' ' + setting.range_text();
    // Only a setting of several parts lists them first; for the other kinds the text starts with
    // what the value is.
    const std::string each = setting.kind == SettingKind::numbers ? list_text(setting, sep) + ", each " : "";
    return each + std::string(setting.what) + ' ' + setting.range.text();
}

// A setting's numbers, each in range and in rising order; the reason otherwise, naming the
// setting as the file does.
std::optional<std::string> numbers_fault(const Setting &setting, std::span<const double> values,
                                         const std::string &name)
{
    // The order test starts at the second value, and k == 0 is tested first so that values[k - 1]
    // is never read before the start. Equal neighbours pass: 1.25, 1.25, 1.3 is in order, while
    // 1.3, 1.25, 1.2 fails at k = 1.
    bool ok = true;
    for (std::size_t k = 0; k < values.size(); ++k)
        ok = ok && setting.range.accepts(values[k]) && (k == 0 || values[k - 1] <= values[k]);
    if (ok)
        return std::nullopt;
    // For vref given as 1.3, 1.25, 1.2 the message reads "spread.vref must be MIN, TYP, MAX, each
    // a voltage from 0.1 to 10 V, with MIN <= TYP <= MAX, not " and then the three values.
    std::string out = name + " must be " + need_text(setting, ", ");
    // The order is stated even when only the range was broken, since one flag covers both tests.
    if (setting.kind == SettingKind::numbers && values.size() > 1)
        out += ", with " + list_text(setting, " <= ");
    out += ", not ";
    // All the values are listed, those that fit too, because a fault in the order concerns more
    // than one of them.
    for (std::size_t k = 0; k < values.size(); ++k)
        out += (k ? ", " : "") + shortest(values[k]);
    return out;
}

}  // namespace

// Each end's wording follows from whether it is included, which gives four forms: "from 0 to 10",
// "from 0 to below 10", "above 0 up to 10" and "above 0 and below 10". The joining words depend on
// the lower end too, so that the sentence reads well.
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

// These names form the first half of file_name, so changing one changes what the fault messages
// call its settings. A new section needs a case here.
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

// The number of doubles behind the pointer that number.get returns. Only the numbers kind can have
// more than one.
std::size_t Setting::count() const noexcept
{
    if (kind != SettingKind::numbers)
        return 1;
    std::size_t n = 0;
    // Parts are filled from the front and the first empty name ends them: minimum and maximum give
    // 2. The size is tested first, so a row that fills every part is not read past its end.
    while (n < parts.size() && !parts[n].empty())
        ++n;
    return n;
}

// The section and the key joined by a dot, as in "design.vout" or "spread.tolerance_pct".
std::string Setting::file_name() const
{
    return std::string(section_name(section)) + '.' + std::string(key);
}

// Uses the option's name and joins the parts with colons, where the fault messages use commas:
// "--vref needs MIN:TYP:MAX, each a voltage from 0.1 to 10 V". It makes sense only for a row that
// has an option.
std::string Setting::option_need() const
{
    return "--" + std::string(option) + " needs " + need_text(*this, ":");
}

std::string Setting::range_text() const
{
    // Whole numbers return early with integer bounds, without a unit.
    if (kind == SettingKind::whole)
        return "from " + std::to_string(whole_least()) + " to " + std::to_string(whole_most());
    std::string out = range.text();
    // The setting's unit is added only where the range has none, so it never appears twice. The
    // tolerance becomes "from 0 to below 100 %", while the no-switch output already has its V from
    // the range.
    if (range.unit.empty() && !unit.empty())
        out += unit == "%" ? " %" : ' ' + std::string(unit);
    return out;
}

// The match is exact and case counts: "E24" is found, "e24" is not. A row without choices gives
// null for any name.
const Choice *Setting::choice_of(std::string_view name) const noexcept
{
    for (const Choice &c : choices) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// The way back from a stored value to its name and label. Null means that no entry has this value,
// as for a flag, whose row lists no choices.
const Choice *Setting::choice_with(int value) const noexcept
{
    for (const Choice &c : choices) {
        if (c.value == value)
            return &c;
    }
    return nullptr;
}

// The span covers the constant table, so it and pointers to its rows stay good for the whole run.
std::span<const Setting> settings_table()
{
    return table;
}

// Both parts must match, so a key looked up in the wrong section gives null.
const Setting *setting_of_key(Section section, std::string_view key)
{
    for (const Setting &s : table) {
        if (s.section == section && s.key == key)
            return &s;
    }
    return nullptr;
}

// Takes the name without its leading dashes. It can differ from the key: "band" finds band_pct,
// and "single" finds mode.
const Setting *setting_of_option(std::string_view option)
{
    for (const Setting &s : table) {
        if (s.option == option)
            return &s;
    }
    return nullptr;
}

// Judges one setting by itself and reports its first fault. Nothing returned means that the value
// fits or is absent; the row's required and needs fields are not looked at here.
std::optional<std::string> setting_fault(const Setting &setting, const DesignSettings &s)
{
    const std::string name = setting.file_name();
    switch (setting.kind) {
    case SettingKind::number:
    case SettingKind::numbers:
    case SettingKind::resistance:
        // For R1 the pointer is null while it is auto or searched, so only a given resistance is
        // tested. The span's length comes from count(), 1 for a single number.
        if (const double *v = setting.number.get(s))
            return numbers_fault(setting, {v, setting.count()}, name);
        return std::nullopt;
    case SettingKind::whole:
        if (const std::uint64_t *v = setting.whole.get(s)) {
            // Compared as integers, so no large value is rounded on the way. An alternatives count
            // of 0 gives "design.alternatives must be a whole number of sets from 1 to 100, not
            // 0".
            if (*v < setting.whole_least() || *v > setting.whole_most())
                return name + " must be " + need_text(setting, "") + ", not " + std::to_string(*v);
        }
        return std::nullopt;
    case SettingKind::voltages:
        static_assert(switch_count == 4, "the message names the steps' number in words");
        // The count is tested before the voltages, so a list that is too long is reported as such
        // even if its values are out of range too. An empty list passes.
        if (s.steps.size() > switch_count)  // one step a switch
            return name + " holds one to four voltages";
        for (const double v : s.steps) {
            if (!setting.range.accepts(v))
                return name + " must be voltages, each " + setting.range.text() + ", not " + shortest(v);
        }
        return std::nullopt;
    case SettingKind::targets:
        // Only the voltages are tested here. Whether the codes exist, repeat or contradict each
        // other is judged by the exact search, as unknown_code, repeated_code and contradictory.
        for (const auto &[code, v] : s.targets) {
            if (!setting.range.accepts(v))
                return name + " must give voltages, each " + setting.range.text() + ", not " + shortest(v);
        }
        return std::nullopt;
    case SettingKind::locks:
        // The list has a place for each resistor that can be locked, and an empty place is one
        // left free, so it is skipped. A lock on a resistor no target uses passes here and is the
        // search's lock_unused.
        for (const auto &v : s.locked) {
            if (v && !setting.range.accepts(*v))
                return name + " must give resistances, each " + setting.range.text() + ", not " + shortest(*v);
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
