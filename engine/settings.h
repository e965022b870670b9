#pragma once
// A design's settings, and the one table that describes each of them: where the design file
// keeps it, the kavrel-calc option that gives it, what a person reads beside its field, the
// values it may take and where it lives in DesignSettings. The design file's reader, writer
// and checks, kavrel-calc's options and help, and the designer's fields all walk this table,
// so a setting is accepted or refused alike wherever it is typed.

#include "calculation/circuit.h"
#include "calculation/read_resistance.h"
#include "engine/design.h"
#include "engine/eseries.h"
#include "engine/monte_carlo.h"
#include "engine/values.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavrel::core {

// The board around the divider: switch on-resistance, and the regulator's supply and heat.
struct BoardSettings {
    double switch_ron = 0;                     // ohm, in series with every closed switch
    std::optional<std::array<double, 2>> vin;  // V: MIN, MAX; nothing: no heat or headroom
    double load_ma = 0;                        // mA drawn besides the divider
    double dropout_v = 2.5;                    // V
    std::optional<double> theta_ja;            // C/W; nothing: no junction temperature
    double ta_c = 25;                          // C, ambient
    double tj_max_c = 125;                     // C
    double vdiff_max_v = 40;                   // V, the input-output limit
    double tempco_ppm = 0;                     // each resistor's, anywhere in +-tempco_ppm
    std::array<double, 2> temp{25, 25};        // C: MIN, MAX the board sees

    friend bool operator==(const BoardSettings &, const BoardSettings &) = default;
};

// Every seed the generator takes: the design file keeps it as its digits, not as a double.
inline constexpr std::uint64_t largest_seed = std::numeric_limits<std::uint64_t>::max();

struct MonteCarloSettings {
    std::uint64_t boards = 10000;  // 1 .. max_boards
    std::uint64_t seed = 1;        // 0 .. largest_seed
    Distribution distribution = Distribution::normal;
    std::optional<double> band_pct;  // yield within +-band_pct of each code's vout

    friend bool operator==(const MonteCarloSettings &, const MonteCarloSettings &) = default;
};

// A design's inputs as a person gives them, in the units they are typed in.
struct DesignSettings {
    double vout = 0;                 // V, the target with no switch closed
    std::vector<double> steps;       // V, zero to four
    StepMode mode = StepMode::cumulative;
    Series series = Series::E24;
    // ohm; nothing: auto, the largest value that draws the minimum load, so that a design
    // left at its defaults meets its own limit.
    std::optional<double> r1;
    bool search_r1 = false;          // R1 searched too (r1 is then nothing)
    double min_load_ma = 10;         // mA
    std::optional<double> vout_limit_v;  // V the load tolerates; nothing: no limit
    bool search = false;
    // Any codes but the no-switch one, each once; when given, steps and mode are not used.
    std::vector<std::pair<SwitchCode, double>> targets;  // code, V
    std::optional<StockList> stock;                     // the values on hand, instead of series
    double tolerance_pct = 0;                      // of every resistor
    std::array<double, 3> vref{1.25, 1.25, 1.25};  // V: MIN, TYP, MAX
    std::array<double, 2> iadj_ua{0, 0};           // uA: TYP, MAX
    double rating_w = 0.25;                        // W, each resistor's: no searched set burns more
    // What the search keeps to besides the rating and the minimum load.
    std::optional<double> max_divider_ma;            // mA; nothing: no maximum
    std::optional<std::array<double, 2>> r1_range;   // ohm: MIN, MAX of a searched R1
    std::array<std::optional<double>, 1 + switch_count> locked{};  // ohm: R2, RA..RD on the board
    std::optional<std::uint64_t> max_distinct;       // different values at most
    std::optional<StockList> prefer;  // values on hand, ranked in first
    double time_limit_s = 10;                        // s: past it, the best so far
    std::uint64_t alternatives = 1;                  // the best sets to give
    std::optional<BoardSettings> board;            // nothing: an ideal board
    std::optional<MonteCarloSettings> monte_carlo; // nothing: no boards drawn

    friend bool operator==(const DesignSettings &, const DesignSettings &) = default;
};

// What a new design starts from, in the designer and on the web page: the README's bench supply,
// 13.75 V stepping down to 12, 9, 5 and 3.3 V, so that a first Design gives an answer.
inline DesignSettings example_settings()
{
    DesignSettings example;
    example.vout = 13.75;
    example.steps = {12, 9, 5, 3.3};
    return example;
}

struct Bound {
    double value;
    bool included;
};

// The values that mean something for what a setting stands for.
struct PhysicalRange {
    Bound lower;
    Bound upper;
    std::string_view unit;  // after the upper end in texts: "V", "mA", "ohm"; "" for none

    // Not-a-number and infinity never.
    constexpr bool accepts(double value) const noexcept
    {
        const bool above = lower.included ? value >= lower.value : value > lower.value;
        const bool below = upper.included ? value <= upper.value : value < upper.value;
        return above && below;  // both false for not-a-number
    }
    // "from 0 to below 100", "above 0 up to 10 V", "from 1 to 100000 ohm"
    std::string text() const;
};

// The design file's objects, in the order the file writes them.
enum class Section {
    design,       // the targets and the values: always there
    spread,       // the resistors' tolerance and the regulator's spreads
    board,        // optional: the board around the divider
    monte_carlo,  // optional: boards drawn at random
};
std::string_view section_name(Section section) noexcept;

enum class SettingKind {
    number,      // one number, in range
    numbers,     // a fixed count of numbers (parts), each in range, in rising order
    whole,       // a whole number, in range
    choice,      // one of choices, by name
    flag,        // yes or no
    resistance,  // R1: a resistance in range, or one of choices ("auto", "search")
    voltages,    // the steps: zero to four numbers, each in range
    targets,     // any switch codes, each once, with a number in range
    stock,       // a list of value texts, read as a stock line reads them (list)
    locks,       // resistors by name (R2, RA..RD), each with a resistance in range
};

// One of a choice's values: its name in the design file and on the command line, its label
// for people, and the enumerator it stands for.
struct Choice {
    std::string_view name;
    std::string_view label;
    int value;
};

// Where a setting lives in DesignSettings. get gives its numbers (or the enumerator of a
// choice, as a double) where the settings hold it and nullptr where they do not (an optional
// section or value that is absent); put makes it present first, with its defaults.
struct NumberPlace {
    const double *(*get)(const DesignSettings &);
    double *(*put)(DesignSettings &);
    void (*clear)(DesignSettings &);  // an optional value made absent; nullptr for the others
};
struct WholePlace {
    const std::uint64_t *(*get)(const DesignSettings &);
    std::uint64_t *(*put)(DesignSettings &);
    // The upper end exactly, where the range's double cannot hold it (a seed's 2^64 - 1);
    // 0: the range's own.
    std::uint64_t most = 0;
};
struct ChoicePlace {
    std::optional<int> (*get)(const DesignSettings &);
    void (*put)(DesignSettings &, int);
};

struct Setting {
    Section section{};
    std::string_view key{};     // in its section of the design file
    std::string_view option{};  // kavrel-calc's, without "--"; "" for none
    std::string_view label{};   // for people, without the unit: "Tolerance"
    std::string_view unit{};    // for people: "%", "V", "uA"; "" for none
    std::string_view tip{};     // one sentence for people on what it does
    std::string_view what{};    // each number in a message: "a percentage", "a voltage"
    SettingKind kind{};
    PhysicalRange range{};                      // of each number; a whole one's is exact in whole
    // numbers: what each is, in rising order ("minimum", "typical", "maximum"); the options
    // and messages call them by their first three letters (MIN:TYP:MAX)
    std::array<std::string_view, 3> parts{};
    std::span<const Choice> choices{};          // choice and resistance
    bool optional = false;  // may be absent (no figure): theta-ja, vin, the yield band
    bool required = false;  // the design file must give it where it has its section
    bool steps_option = false;  // kavrel-calc steps takes the option too (design takes all)
    NumberPlace number{};
    WholePlace whole{};
    ChoicePlace choice{};
    // kavrel-calc's option this one refines ("vin" for the load): given alone it is refused,
    // and where that one is given this starts from its default, not a design file's.
    std::string_view needs{};
    std::optional<StockList> DesignSettings::*list = nullptr;  // a stock kind's

    std::size_t count() const noexcept;  // numbers of a numbers setting, 1 for the others
    std::string file_name() const;       // "spread.tolerance_pct"
    // "--tolerance needs a percentage from 0 to below 100" and the like, without the value.
    std::string option_need() const;
    // "from 0 to below 100 %" for people: the range and the unit.
    std::string range_text() const;
    // The choice of that name, or of that enumerator; nullptr for none.
    const Choice *choice_of(std::string_view name) const noexcept;
    const Choice *choice_with(int value) const noexcept;
    // A whole setting's range, exactly.
    std::uint64_t whole_least() const noexcept { return static_cast<std::uint64_t>(range.lower.value); }
    std::uint64_t whole_most() const noexcept
    {
        return whole.most ? whole.most : static_cast<std::uint64_t>(range.upper.value);
    }
};

// Every setting, in the design file's order, which is also the order of the designer's fields.
// To add one: give it a member in DesignSettings (or BoardSettings, MonteCarloSettings) with
// its default, and one row in the table in settings.cpp where the file should write it: its
// section and key, option, label, unit, tip, what each number is, kind, range, and its place
// (member<&BoardSettings::load_ma>() makes it from the member). The design file writes, reads
// and checks it, kavrel-calc's design and steps read it (steps where steps_option is set) and
// show its range in --help, and the designer gives it a field with its label, unit, range and
// check. What remains is the code that uses the value, the option's line in the help of each
// command that takes it and in the manual page, its key in the page's DESIGN FILES (tests hold
// each help and the page's keys to the table, and the page and the bash completion to the
// help), and the field's access key in the designer.
std::span<const Setting> settings_table();

// The row of a file key or an option, or nullptr.
const Setting *setting_of_key(Section section, std::string_view key);
const Setting *setting_of_option(std::string_view option);

// What is wrong with one setting's values in the settings, naming it as the file does, or
// nothing; settings_fault checks every row and the rules between them.
std::optional<std::string> setting_fault(const Setting &setting, const DesignSettings &settings);

}  // namespace kavrel::core
