#include "simulator/SP/runloop.h"
