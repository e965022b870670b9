#include "commands.h"
namespace kavrel::cli {
int run_steps(std::span<char *const>) { return Status::usage; }
}
