#pragma once
// The Safety view's tables: every single fault of the codes shown and the transitions between
// them, from the core's columns, with what rises above the load's limit in the warning colour.

#include "analysis.h"
#include "resulttable.h"

namespace kavrel::designer {

// all_codes: those of Analysis::all_codes, else the targeted ones.
ResultTable faults_table(const Analysis &analysis, bool all_codes = false);
ResultTable transitions_table(const Analysis &analysis, bool all_codes = false);

}  // namespace kavrel::designer
