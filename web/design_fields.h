#pragma once
// The designer's fields on the page, by the core's settings table: what each field is, the
// texts a person typed turned into a design file's inputs, and a design file's inputs turned
// back into the texts of the fields.

#include <string>
#include <string_view>

namespace kavrel::web {

// One line per setting, in the table's order, its fields separated by tabs: section, key,
// label, unit, tip, kind, the range in words, the parts ("minimum,typical,maximum"), the
// choices ("name=label|name=label"), 1 where it may be left empty, and the default's text.
std::string settings_rows();

// Lines "section.key<TAB>text" (a list's parts separated by ':', a flag "1" or "0"; the
// settings of the board and the boards only where those sections are wanted) to the inputs
// of a design file, or "!" and what is wrong, naming the field.
std::string design_inputs(std::string_view lines);

// A design file's inputs as the same lines, each setting of its sections, or "!" and the
// reason the file is refused.
std::string design_fields(std::string_view file);

}  // namespace kavrel::web
