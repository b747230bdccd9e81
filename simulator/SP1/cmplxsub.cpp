#include "simulator/SP1/cmplxsub.h"
