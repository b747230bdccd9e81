// sorvanad: the circuit simulator program.
#include "simulator/SP/winmain.h"

int main(int argc, char** argv) { return SorvanadMain(argc, argv); }
