// Node names in the simulator's form, as the netlisters write them.
#pragma once

#include <string>

// Converts a schematic node name to the simulator's form into *out: the
// rules of NormalizePinName (name_rules.cpp).
void ToSimulatorName(const char* name, std::string* out);
