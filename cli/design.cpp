#include "commands.h"
namespace kavrel::cli {
int run_design(std::span<char *const>) { return Status::usage; }
}
