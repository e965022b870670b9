#pragma once
// The design file: one versioned JSON document holding every input of a design and the
// values chosen for it. kavrel-calc design writes it (--format json) and reads it (--from);
// the designer window saves and opens it. A document looks like
//
//   {"kavrel_design":1,
//   "design":{"vout":13.75,"steps":[12,9,5,3.3],"mode":"cumulative","series":"E24",
//   "r1":220,"min_load_ma":10,"search":false},
//     (r1 may be "auto" or "search"; "targets":{"A":12,"AB":9,"C":5} for any codes and
//     "stock":["4.7","10","220"] for the values on hand are optional)
//   "spread":{"tolerance_pct":1,"vref":[1.2,1.25,1.3],"iadj_ua":[50,100],"rating_w":0.25},
//   "board":{"switch_ron":0.5,"vin":[15,18],"load_ma":100,"dropout_v":2.5,"theta_ja":50,
//   "ta_c":25,"tj_max_c":125,"vdiff_max_v":40,"tempco_ppm":100,"temp":[0,70]},
//   "monte_carlo":{"boards":100000,"seed":1,"distribution":"normal","band_pct":2},
//   "values":[...],"steps":[...],"entries":["220","2200","13000","5100","1300","820"],
//   "command":"kavrel-calc --r1 220 ... --table"}
//
// "design", "spread" and the optional "board" (vin and theta_ja optional in it) and
// "monte_carlo" (band_pct optional) are the inputs; "entries" are the chosen values, absent until a
// design is made. "values", "steps", "command" and any other key at the top are results,
// worked out again from the inputs and entries on reading, so a document never says other
// than what its values give. Reading is strict: a document of a newer version is refused
// (kavrel_design above file_version), and so is anything malformed, an unknown input key
// included; nothing of a refused document is used.

#include "engine/design.h"
#include "engine/settings.h"
#include "engine/monte_carlo.h"
#include "engine/steps.h"
#include "engine/thermal.h"
#include "calculation/read_resistance.h"
#include "engine/worst_case.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kavrel::core {

inline constexpr int design_file_version = 1;
inline constexpr std::size_t design_file_max_bytes = 1 << 20;  // a design is a few kB

// What is wrong with the settings, naming the field as the file does, or nothing: each
// setting against its row of the settings table, and the rules between them.
std::optional<std::string> settings_fault(const DesignSettings &settings);

DesignRequest design_request(const DesignSettings &settings);
Spread design_spread(const DesignSettings &settings);
// The board and boards of the settings as the steps' rows take them (Monte Carlo on one job).
StepBoard design_step_board(const DesignSettings &settings);

struct DesignDocument {
    DesignSettings settings;
    std::optional<std::array<std::string, entry_count>> entries;  // the chosen values, once designed

    friend bool operator==(const DesignDocument &, const DesignDocument &) = default;
};

// The design a document's inputs and chosen values give. A searching design is searched
// again: the search is exact and deterministic, so it finds the file's values unless the file
// was edited, and its figures are kept; otherwise, and for a design made one value at a time,
// the file's values stand as chosen (design_with).
DesignOutcome design_again(const DesignSettings &settings,
                           const std::array<std::string, entry_count> &chosen,
                           const SearchControl &control = {});

// The design's warnings in words: codes whose outputs the window shows alike.
std::vector<std::string> design_warnings(const Design &design);

// The search's figures, or those of one set examined where the values were chosen in turn.
SearchStats search_stats(const Design &design);

// A setting's value as the file writes it (JSON: 13.75, "E24", [1.2,1.25,1.3]), or nothing
// where the settings do not hold it (an absent optional value or section).
std::optional<std::string> setting_value_text(const Setting &setting, const DesignSettings &settings);

// The whole document, with the results of design where one is given (it must be the design of
// these settings); ends in a line break.
std::string design_file_text(const DesignSettings &settings, const Design *design);

struct DocumentError {
    std::string message;  // for a person: what is wrong and where
};
std::variant<DesignDocument, DocumentError> read_design_file(std::string_view text);

}  // namespace kavrel::core
