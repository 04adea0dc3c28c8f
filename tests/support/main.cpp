/*
 * Passes the command line on and returns the runner's result as exit code.
 */
#include "TestMain.h"

int main(int argc, char *argv[])
{
    return tavrin::test::runRegisteredTests(argc, argv);
}
