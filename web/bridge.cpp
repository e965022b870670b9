// The page's calls into the core, as a WebAssembly reactor: the page writes its texts into the
// input buffer, calls one function, and reads the answer as text from the output buffer. Every
// figure the page shows is made here; the page only places it.

#include "design_fields.h"
#include "schematic_svg.h"

#include "cli/commands.h"

#include "calculation/evaluate.h"
#include "calculation/fixed_text.h"
#include "engine/search.h"
#include "engine/steps.h"

#include <cstddef>
#include <vector>
#include <wasi/api.h>
#include <string>
#include <string_view>
#include <variant>

namespace {

using namespace kavrel;

std::string input;   // written by the page before a call
std::string output;  // the answer of the last call

// input holds the texts one after another, each ended by a zero byte.
std::array<std::string_view, core::entry_count> entry_texts()
{
    std::array<std::string_view, core::entry_count> texts = core::default_texts;
    std::string_view rest = input;
    for (std::string_view &text : texts) {
        const std::size_t end = rest.find('\0');
        text = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return texts;
}

}  // namespace

// What the page's worker does with a run's progress: it tells the page.
extern "C" [[clang::import_module("kavrel"), clang::import_name("progress")]] void
page_progress(double done, double total);
extern "C" [[clang::import_module("kavrel"), clang::import_name("search_progress")]] void
page_search_progress(double examined, double pruned, double total);

namespace kavrel::core {

void monte_carlo_progress(std::uint64_t done, std::uint64_t total) noexcept
{
    page_progress(static_cast<double>(done), static_cast<double>(total));  // exact below 2^53
}

void search_progress(const SearchProgress &p) noexcept
{
    // The counts may pass 2^53, where a double keeps their first 53 bits: plenty for a share.
    page_search_progress(static_cast<double>(p.examined), static_cast<double>(p.pruned),
                         static_cast<double>(p.total));
}

}  // namespace kavrel::core

extern "C" {

// kavrel-calc itself, on the arguments the module was started with (WASI's, as a command's):
// the same function its main() calls, with the same streams and exit status. One run an
// instance: the program's state is not made for a second.
[[clang::export_name("kavrel_command")]] int kavrel_command()
{
    __wasi_size_t count = 0, size = 0;
    if (__wasi_args_sizes_get(&count, &size) != 0)
        return 2;
    std::vector<char *> argv(count + 1, nullptr);
    std::vector<char> text(size);
    if (__wasi_args_get(reinterpret_cast<std::uint8_t **>(argv.data()),
                        reinterpret_cast<std::uint8_t *>(text.data())) != 0)
        return 2;
    return cli::kavrel_calc(static_cast<int>(count), argv.data());
}

[[clang::export_name("kavrel_input")]] char *kavrel_input(std::size_t size)
{
    input.assign(size, '\0');
    return input.data();
}

[[clang::export_name("kavrel_output")]] const char *kavrel_output()
{
    return output.data();
}

[[clang::export_name("kavrel_output_size")]] std::size_t kavrel_output_size()
{
    return output.size();
}

// The calculator: the six entry texts in input, the closed switches as bits (1 for SA .. 8 for
// SD). Output "Radj\nVout" with two decimals each, or "!K\nWORDS" for the first bad entry K
// (0 for R1) and what is wrong with it. Returns 0, or 1 for a bad entry.
[[clang::export_name("kavrel_evaluate")]] int kavrel_evaluate(unsigned switches)
{
    core::Inputs inputs;
    inputs.texts = entry_texts();
    inputs.switches = core::switches_of(switches);
    const core::Outcome outcome = core::evaluate(inputs);
    if (const auto *bad = std::get_if<core::BadEntry>(&outcome)) {
        const auto index = static_cast<std::size_t>(bad->entry);
        output = '!' + std::to_string(index) + '\n' + cli::bad_entry_words(*bad, inputs.texts[index]);
        return 1;
    }
    const auto &results = std::get<core::Results>(outcome);
    output = core::two_decimals(results.radj) + '\n' + core::two_decimals(results.vout);
    return 0;
}

// The circuit's entries for the page's form, one a line: "NAME\tDEFAULT\tSWITCH" (the switch
// that puts it in, "" for R1 and R2), then the range they are accepted in as a line of words.
[[clang::export_name("kavrel_circuit")]] int kavrel_circuit()
{
    output.clear();
    for (const core::EntryInfo &e : core::entries) {
        output += e.name;
        output += '\t';
        output += e.default_text;
        output += '\t';
        if (e.owner)
            output += std::string("S") + char('A' + *e.owner);
        output += '\n';
    }
    output += cli::range_text(core::resistance_range);
    return 0;
}

// The schematic as an <svg> element, from the window's table of primitives.
[[clang::export_name("kavrel_schematic")]] int kavrel_schematic()
{
    output = web::schematic_svg();
    return 0;
}

// The designer's fields from the settings table (design_fields.h).
[[clang::export_name("kavrel_settings_rows")]] int kavrel_settings_rows()
{
    output = web::settings_rows();
    return 0;
}

// Input: the fields' lines. Output: the inputs of a design file, or "!" and what is wrong.
[[clang::export_name("kavrel_design_inputs")]] int kavrel_design_inputs()
{
    output = web::design_inputs(input);
    return output.starts_with('!') ? 1 : 0;
}

// Input: a design file. Output: its inputs as the fields' lines, or "!" and why it is refused.
[[clang::export_name("kavrel_design_fields")]] int kavrel_design_fields()
{
    output = web::design_fields(input);
    return output.starts_with('!') ? 1 : 0;
}

// The steps' columns in the core's order, one a line:
// "name<TAB>decimals<TAB>what an empty cell shows<TAB>heading with its unit".
[[clang::export_name("kavrel_step_columns")]] int kavrel_step_columns()
{
    output.clear();
    for (const core::StepColumn &c : core::step_columns())
        output += std::string(c.name) + '\t' + std::to_string(c.decimals) + '\t' + std::string(c.blank) + '\t' +
                  c.heading_with_unit() + '\n';
    return 0;
}

// A figure for people: exactly rounded to the decimals, ties to even, as kavrel-calc's table.
[[clang::export_name("kavrel_fixed")]] int kavrel_fixed(double value, int decimals)
{
    output = core::fixed_text(value, decimals);
    return 0;
}

// The shortest text that reads back as the same double: "3.3", "1e+05".
[[clang::export_name("kavrel_shortest")]] int kavrel_shortest(double value)
{
    output = core::shortest(value);
    return 0;
}

}  // extern "C"
