/*
 * Turns the parsed arguments into the window's six texts and four switch states by position:
 * option k fills entry k, and what is not given keeps its default text or stays open.
 */
#include "options/entry_options.h"

namespace kavrel::options {

std::array<std::string_view, core::entry_count> entry_texts(const Arguments &arguments)
{
    std::array<std::string_view, core::entry_count> texts = core::default_texts;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (const auto text = arguments.value(entry_options[k].name))
            texts[k] = *text;
    }
    return texts;
}

core::Switches switch_states(const Arguments &arguments)
{
    core::Switches closed{};
    for (std::size_t k = 0; k < closed.size(); ++k)
        closed[k] = arguments.has(switch_options[k]);
    return closed;
}

}  // namespace kavrel::options
