#pragma once
// The options that fill the six entries and close the four switches, read the same way by
// kavrel-calc and by the calculator window, and written the same way where a design offers
// them (command_line.h): --r1 TEXT .. --rd TEXT and --sa .. --sd. Of an option given twice the
// last counts.

#include "options/arguments.h"

#include "calculation/circuit.h"

#include <array>
#include <string_view>

namespace kavrel::options {

constexpr char lower_case(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The entries' options, --r1 .. --rd, each with a text: the entry's name in lower case. Every
// reader and writer of these options takes the names from here.
inline constexpr auto entry_option_names = [] {
    std::array<std::array<char, 2>, core::entry_count> out{};
    for (std::size_t k = 0; k < out.size(); ++k) {
        for (std::size_t i = 0; i < out[k].size(); ++i)
            out[k][i] = lower_case(core::entries[k].name[i]);
    }
    return out;
}();
static_assert([] {
    for (const auto &e : core::entries) {
        if (e.name.size() != entry_option_names[0].size())
            return false;
    }
    return true;
}());
inline constexpr auto entry_options = [] {
    std::array<OptionSpec, core::entry_count> out{};
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = {std::string_view(entry_option_names[k].data(), entry_option_names[k].size()), true};
    return out;
}();
// "sa" for SA: s and the letter of the extra it puts in, RA.
inline constexpr auto switch_option_names = [] {
    std::array<std::array<char, 2>, core::switch_count> out{};
    for (std::size_t s = 0; s < out.size(); ++s)
        out[s] = {'s', lower_case(core::name_of(core::extra_of(s)).back())};
    return out;
}();
inline constexpr auto switch_options = [] {
    std::array<std::string_view, core::switch_count> out{};
    for (std::size_t s = 0; s < out.size(); ++s)
        out[s] = std::string_view(switch_option_names[s].data(), switch_option_names[s].size());
    return out;
}();

// The six texts given, or the window's defaults.
std::array<std::string_view, core::entry_count> entry_texts(const Arguments &arguments);

// SA..SD: closed where the option is given.
core::Switches switch_states(const Arguments &arguments);

}  // namespace kavrel::options
