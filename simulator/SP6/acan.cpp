#include "simulator/SP6/acan.h"
