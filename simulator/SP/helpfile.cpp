#include "simulator/SP/helpfile.h"
