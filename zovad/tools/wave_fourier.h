// kstv-wave fourier FILE EXPR... [-o out.png] [--screen]: the Fourier view
// of trace expressions over a data file.
#pragma once

#include <string>
#include <vector>

// args[0] is "fourier". Exit codes as kstv-wave eval (0 printed, 1 usage or
// a refused expression, 2 a file that cannot be loaded or a PNG that cannot
// be written, 3 values that cannot be computed).
int WaveFourier(const std::vector<std::string>& args);
