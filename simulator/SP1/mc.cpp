#include "simulator/SP1/mc.h"
