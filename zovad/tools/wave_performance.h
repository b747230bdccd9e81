// kstv-wave performance FILE PRB EXPR...: goal-function traces over the
// sections of a data file on a performance-analysis x axis.
#pragma once

#include <string>
#include <vector>

// args[0] is "performance". Exit codes: 0 printed, 1 usage, a goal-function
// file that cannot be read, a refused analysis or expression; 2 a data file
// that cannot be loaded; 3 values that cannot be computed.
int WavePerformance(const std::vector<std::string>& args);
