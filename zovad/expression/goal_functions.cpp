// The goal-function list and the translation of a record's expression (see
// the header).
#include "zovad/expression/goal_functions.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "plot/model/plot_memory.h"
#include "zovad/context/viewer_context.h"
#include "zovad/expression/text_helpers.h"
#include "zovad/expression/trace_compile.h"

// Keeps the goal functions of the current viewer context in a doubly linked list and turns a
// record's expression into stored code. Lookups walk the list from its head and find nothing
// without a context, whereas adding and removing assert that there is one. Once added, a record
// belongs to the list, and replacing or removing it frees it, so pointers to it go stale. Its
// variables fill a fixed array in the order they are first looked up, and their indices stay valid
// because nothing here removes one.
ViewerContext* GoalContext() { return g_viewerContextSlot; }

GoalFunction* GoalFunctionFindById(std::int32_t id) {
  const ViewerContext* c = GoalContext();
  for (GoalFunction* g = c ? c->goalHead : nullptr; g; g = g->next)
    if (g->id == id) return g;
  return nullptr;
}

GoalFunction* GoalFunctionFindByName(const char* name) {
  const ViewerContext* c = GoalContext();
  for (GoalFunction* g = c && name ? c->goalHead : nullptr; g; g = g->next)
    if (g->name && StrEqualNoCase(g->name, name)) return g;
  return nullptr;
}

// The id is taken before the search for the name, so a replacement gets a new number too and the
// old id no longer finds anything. The replaced record's neighbours, or the list's head and tail,
// are pointed at the new record before the old one is freed; the count stays the same.
int GoalFunctionAddOrReplace(GoalFunction* record) {
  ViewerContext* c = GoalContext();
  assert(c && record && record->name);
  record->id = ++c->lastGoalFunctionId;
  GoalFunction* old = GoalFunctionFindByName(record->name);
  if (old) {
    record->prev = old->prev;
    record->next = old->next;
    (old->prev ? old->prev->next : c->goalHead) = record;
    (old->next ? old->next->prev : c->goalTail) = record;
    GoalFunctionFree(old);
    return 0;
  }
  record->prev = c->goalTail;
  record->next = nullptr;
  (c->goalTail ? c->goalTail->next : c->goalHead) = record;
  c->goalTail = record;
  ++c->goalFunctionCount;
  return 1;
}

void GoalFunctionRemove(GoalFunction* record) {
  ViewerContext* c = GoalContext();
  assert(c && record && c->goalFunctionCount > 0);
  (record->prev ? record->prev->next : c->goalHead) = record->next;
  (record->next ? record->next->prev : c->goalTail) = record->prev;
  --c->goalFunctionCount;
  GoalFunctionFree(record);
}

int GoalFunctionJustRead(const char* name) {
  const GoalFunction* g = GoalFunctionFindByName(name);
  return g ? g->justRead : 0;
}

void GoalFunctionClearJustRead() {
  const ViewerContext* c = GoalContext();
  for (GoalFunction* g = c ? c->goalHead : nullptr; g; g = g->next) g->justRead = 0;
}

int GoalVariableOf(GoalFunction* goal, const char* name) {
  for (int i = 0; i < goal->variableCount; ++i)
    if (StrEqualNoCase(goal->variables[i].name, name)) return i;
  if (goal->variableCount >= kGoalMaxVariables) return -1;
  char* copy = PlotStrDup(name);
  if (!copy) return -1;
  GoalVariable& v = goal->variables[goal->variableCount];
  v.name = copy;
  v.value = kGoalNoValue;
  v.data = nullptr;
  return goal->variableCount++;
}

int GoalVariableIndex(const char* name, std::int32_t id) {
  GoalFunction* goal = GoalFunctionFindById(id);
  return goal ? GoalVariableOf(goal, name) : -1;
}

int GoalFunctionCompile(GoalFunction* record) {
  if (!record->expression) return 0;
  std::string text = record->expression;
  StripBlanksOutsideQuotes(&text);
  ExprEnvironment env;
  env.goal = record;
  CompiledCode compiled;
  const int length = TraceExprCompile(text.c_str(), env, &compiled);
  if (length <= 0) return 0;
  auto* code = static_cast<std::int32_t*>(PlotAlloc(sizeof(std::int32_t) * compiled.code.size()));
  // One spare element keeps the request above zero bytes when the expression has no constants;
  // otherwise a null result could pass for a failed allocation.
  auto* constants = static_cast<double*>(PlotAlloc(sizeof(double) * (compiled.constants.size() + 1)));
  if (!code || !constants) {
    std::free(code);
    std::free(constants);
    return 0;
  }
  std::memcpy(code, compiled.code.data(), sizeof(std::int32_t) * compiled.code.size());
  if (!compiled.constants.empty())
    std::memcpy(constants, compiled.constants.data(), sizeof(double) * compiled.constants.size());
  // The old arrays go only now, when both new ones are filled, so that a failure above leaves the
  // record with its former code.
  std::free(record->code);
  std::free(record->constants);
  record->code = code;
  record->codeLength = length;
  record->constants = constants;
  record->constantCount = static_cast<std::int32_t>(compiled.constants.size());
  return length;
}
