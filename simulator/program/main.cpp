// sorvanad: the circuit simulator program.
#include "simulator/program/startup.h"

int main(int argc, char** argv) { return SorvanadMain(argc, argv); }
