/*
 * Prepares the heap first, then lets ProgramMain run and supply the exit code.
 */
#include "app/Startup.h"
#include "base/HeapPages.h"

int main(int argc, char **argv)
{
    HeapPages::adviseHeap();
    return ProgramMain(argc, argv);
}
