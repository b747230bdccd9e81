// kstv-wave merged FILE...: the merged x values of the files' sections.
#pragma once

#include <string>
#include <vector>

// args[0] is "merged". Exit codes: 0 printed, 1 usage, 2 a file that
// cannot be loaded or appended.
int WaveMerged(const std::vector<std::string>& args);
