#include "simulator/SP/simlink.h"
