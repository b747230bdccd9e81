// kstv-wave goal FILE PRB EXPR: a goal-function expression evaluated once
// over a data file, with the goal functions of a goal-function file.
#pragma once

#include <functional>
#include <string>
#include <vector>

class DUzavuZer;

// args[0] is "goal". Exit codes: 0 printed, 1 usage, a goal-function file
// that cannot be read or holds an error, or an expression without a value;
// 2 a data file that cannot be loaded.
int WaveGoal(const std::vector<std::string>& args);

// Opens file as kstv-wave eval does, with the goal functions of prb read
// into a viewer context of its own, and returns work's exit code; 1 when
// the goal-function file cannot be read or holds an error.
int WithGoalFunctionFile(const std::string& file, const std::string& prb, const std::function<int(DUzavuZer&)>& work);
