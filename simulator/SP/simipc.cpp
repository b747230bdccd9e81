#include "simulator/SP/simipc.h"
