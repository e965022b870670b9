#pragma once
// The sections steps adds after its rows for --faults and --transitions: every single fault
// of every code shown, and the transitions between the codes, each written from its table
// of columns in the engine, in the same format as the rows.

#include "commands.h"

#include "engine/safety.h"

#include <string>
#include <vector>

namespace kavrel::cli {

// For the table: a title line and the aligned section. For CSV: a blank line, then the
// section's header and rows. For JSON: a member of the document's object, `,"name":[...]`.
std::string faults_section(const std::vector<core::FaultRow> &rows, Format format);
std::string transitions_section(const std::vector<core::TransitionRow> &rows, Format format);

}  // namespace kavrel::cli
