/*
 * Hands the command line to korvanel::run and returns its result as the process exit code.
 */
#include "startup.h"

int main(int argc, char **argv)
{
    return korvanel::run(argc, argv);
}
