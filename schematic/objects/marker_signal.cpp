#include "schematic/objects/marker_signal.h"

int MarkerSignalName(CSchObject*, int, const char*, CString*, int) { return -1; }
