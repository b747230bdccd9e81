#include "simulator/SP7/four.h"
