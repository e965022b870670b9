/*
 * Turns one cell, which holds a text, a list of texts or a figure that may be missing, into output
 * for a table, a script or JSON. Both converters test for the text and the list and take whatever
 * is left as a figure, so a further kind of cell needs a branch in each, or std::get throws.
 */
#include "cells.h"

#include "text.h"

#include <variant>

namespace kavrel::cli {

std::string joined(const std::vector<std::string> &parts)
{
    std::string out;
    for (const auto &part : parts)
        out += (out.empty() ? "" : "; ") + part;
    return out;
}

std::string cell_text(const core::Cell &cell, int decimals, std::string_view blank, bool for_people)
{
    std::string text;
    // The last branch is entered only for a figure that is there; a missing one leaves text empty,
    // which becomes the blank for people and an empty field for scripts.
    if (const auto *shown = std::get_if<std::string>(&cell))
        text = *shown;
    else if (const auto *list = std::get_if<std::vector<std::string>>(&cell))
        text = joined(*list);
    else if (const auto &figure = std::get<std::optional<double>>(cell))
        text = for_people ? core::fixed_text(*figure, decimals) : shortest(*figure);
    return for_people && text.empty() ? std::string(blank) : text;
}

std::string json_value(const core::Cell &cell)
{
    // Unlike cell_text, this needs no blank: an empty text gives "", an empty list [] and a
    // missing figure null, so a script can tell the three apart.
    if (const auto *shown = std::get_if<std::string>(&cell))
        return json_string(*shown);
    if (const auto *list = std::get_if<std::vector<std::string>>(&cell)) {
        std::string out = "[";
        for (std::size_t k = 0; k < list->size(); ++k)
            out += (k ? "," : "") + json_string((*list)[k]);
        return out + ']';
    }
    const auto &figure = std::get<std::optional<double>>(cell);
    return figure ? json_number(*figure) : "null";
}

}  // namespace kavrel::cli
