#include "simulator/SP/mainwnd.h"
