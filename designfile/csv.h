#pragma once
// The one CSV field writer, for kavrel-calc's CSV and the designer's table exports alike.

#include <string_view>

namespace kavrel::core {

// One CSV field, quoted by the usual rules where it holds a comma, a quote or a line break;
// out is a std::string or anything else that takes texts with +=.
template <typename Out>
void append_csv_field(Out &out, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (auto quote = field.find('"'); quote != std::string_view::npos; quote = field.find('"')) {
        out += field.substr(0, quote + 1);
        out += '"';
        field.remove_prefix(quote + 1);
    }
    out += field;
    out += '"';
}

}  // namespace kavrel::core
