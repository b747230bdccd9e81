#include "simulator/SP/mvlink.h"
