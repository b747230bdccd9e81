#include "simulator/SP1/acload.h"
