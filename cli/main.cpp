// kavrel-calc: the window's calculation for scripts and terminals, and the designer's
// subcommands steps, design and batch.

#include "commands.h"

int main(int argc, char **argv)
{
    return kavrel::cli::kavrel_calc(argc, argv);
}
