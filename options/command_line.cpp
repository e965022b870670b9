/*
 * Writes the entries and switches back out as options, once as a single command text and once as
 * separate arguments. Both pair texts with entry_options by index, so the two must keep the same
 * order.
 */
#include "options/command_line.h"

#include "options/entry_options.h"

namespace kavrel::options {

std::string calculator_command(const std::array<std::string, core::entry_count> &texts,
                               const std::array<bool, core::switch_count> &fitted)
{
    std::string out = "kavrel-calc";
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const auto owner = core::entries[k].owner;
        // An entry whose switch is not fitted is left out; one without an owner is always written.
        if (owner && !fitted[*owner])
            continue;
        out += " --" + std::string(entry_options[k].name) + ' ' + texts[k];
    }
    return out + " --table";
}

std::vector<std::string> window_arguments(const std::array<std::string, core::entry_count> &texts,
                                          const core::Switches &closed)
{
    std::vector<std::string> out;
    // Every entry is passed on, even an empty one: "=" keeps name and value in one argument.
    for (std::size_t k = 0; k < texts.size(); ++k)
        out.push_back("--" + std::string(entry_options[k].name) + '=' + texts[k]);
    for (std::size_t s = 0; s < closed.size(); ++s) {
        if (closed[s])
            out.push_back("--" + std::string(switch_options[s]));
    }
    return out;
}

}  // namespace kavrel::options
