#include "simulator/SP/runqueue.h"
