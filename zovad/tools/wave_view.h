// kstv-wave view: a plot window over a data file driven by a script (see
// wave_view.cpp).
#pragma once

#include <string>
#include <vector>

// args[0] is "view"; the exit code.
int WaveView(const std::vector<std::string>& args);
