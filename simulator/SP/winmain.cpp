#include "simulator/SP/winmain.h"

int SorvanadMain(int, char**) { return 0; }
