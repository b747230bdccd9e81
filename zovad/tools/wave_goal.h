// kstv-wave goal FILE PRB EXPR: a goal-function expression evaluated once
// over a data file, with the goal functions of a goal-function file.
#pragma once

#include <string>
#include <vector>

// args[0] is "goal". Exit codes: 0 printed, 1 usage, a goal-function file
// that cannot be read or holds an error, or an expression without a value;
// 2 a data file that cannot be loaded.
int WaveGoal(const std::vector<std::string>& args);
