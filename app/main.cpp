/*
 * Passes the arguments to RunCalculator and exits with its status.
 */
#include "app/calculator.h"

int main(int argc, char **argv)
{
    return kavrel::app::RunCalculator(argc, argv);
}
