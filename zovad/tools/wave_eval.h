// kstv-wave eval FILE EXPR...: trace expressions evaluated over a data
// file's sections.
#pragma once

#include <string>
#include <vector>

// args[0] is "eval". Exit codes: 0 printed, 1 usage or an expression that
// is refused, 2 a file that cannot be loaded, 3 values that cannot be
// computed.
int WaveEval(const std::vector<std::string>& args);
