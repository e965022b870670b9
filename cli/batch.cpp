#include "commands.h"
namespace kavrel::cli {
int run_batch(std::span<char *const>) { return Status::usage; }
}
