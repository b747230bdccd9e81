// The goal-function list of the current viewer context: adding, replacing,
// finding and removing records, their variables (the marked points x1, y1,
// ... and the named parameters) and the translation of a record's
// marked-point expression into postfix code.
#pragma once

#include <cstdint>

#include "zovad/context/viewer_lists.h"

struct ViewerContext;

// The value of a variable that has none yet.
constexpr double kGoalNoValue = 1e31;

// The list of the current context (g_viewerContextSlot); null without one.
ViewerContext* GoalContext();

GoalFunction* GoalFunctionFindById(std::int32_t id);
GoalFunction* GoalFunctionFindByName(const char* name);
// Puts record into the list with the id the list's last number plus one:
// in the place of a record of the same name (any case), which is freed (0),
// else at the tail (1).
int GoalFunctionAddOrReplace(GoalFunction* record);
// Unlinks record from the list and frees it.
void GoalFunctionRemove(GoalFunction* record);
int GoalFunctionJustRead(const char* name);
void GoalFunctionClearJustRead();

// The index of variable name (any case) of goal, appended with the value
// 1e31 when new; -1 when goal has 30 variables already or no storage is left.
int GoalVariableOf(GoalFunction* goal, const char* name);
// The same for the goal function with that id; -1 when there is none.
int GoalVariableIndex(const char* name, std::int32_t id);

// Translates record's expression (blanks, tabs and line breaks outside
// double quotes removed) into postfix code over its variables and named
// parameters; the code and constants replace those stored before. The code
// length (> 0), 0 when the expression is invalid (the record unchanged).
int GoalFunctionCompile(GoalFunction* record);
