// kstv-wave convert IN.csd OUT.dat: a text (CSDF) data file into a binary one.
#pragma once

#include <string>
#include <vector>

// args[0] is "convert". Exit codes: 0 converted (a report of sections left
// out may have been shown), 1 a usage error or malformed text, 2 a file
// that cannot be read or written.
int WaveConvert(const std::vector<std::string>& args);
