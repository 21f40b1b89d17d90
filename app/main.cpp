// Entry of the program: the start-up sequence, then the message loop.
#include "app/Startup.h"

int main(int argc, char **argv)
{
    return runKavorDusem(argc, argv);
}
