/*
 * Hands the command line to tirabon::run and returns its status as the exit code.
 */
#include "startup.h"

int main(int argc, char **argv)
{
    return tirabon::run(argc, argv);
}
