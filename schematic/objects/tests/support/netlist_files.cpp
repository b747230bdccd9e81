// Test definition of the simulator name conversion (the file-name tests
// of the netlisters are real, in bus_names.cpp).
#include "schematic/netlist/simulator_names.h"

// Names pass unchanged.
void ToSimulatorName(const char* name, std::string* out) { *out = name ? name : ""; }
