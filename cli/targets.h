#pragma once
// design's --targets: switch codes with the voltage each is to give, "A=12,AB=9,ABCD=3.3".

#include "engine/search.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrel::cli {

// Appends the text's CODE=V pairs to out, each voltage a plain decimal within what a design
// can give, each code once; the message of a usage error otherwise.
std::optional<std::string> read_targets(std::string_view text, std::vector<core::Target> &out);

}  // namespace kavrel::cli
