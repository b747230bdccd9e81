// Reading the node voltage tables back out of a listing (tests).
#pragma once

#include <map>
#include <string>
#include <vector>

// Node voltages of the node voltage tables in the listing, in order of
// appearance: one map per table, node name to value.
std::vector<std::map<std::string, double>> NodeVoltageTables(const std::string& listing);
