// Copying and freeing the records of a viewer context's lists.
#include "zovad/context/viewer_lists.h"

#include <cstdlib>
#include <cstring>

#include "common/msgbox.h"
#include "plot/model/plot_memory.h"
#include "zovad/definitions/display_definitions.h"

namespace {
// Makes deep copies of macros, goal functions and saved displays, and frees them with everything
// they own. The macro and goal-function copiers build the copy step by step, stop at the first
// allocation that fails, hand the partial copy to the matching free routine, show the message and
// answer null. SavedDisplay does the same work in its copy constructor and destructor, but reports
// failure through ok(). None of the free routines unlinks a record, so the caller must take its
// next pointer first.
constexpr char kInsufficientMemory[] = "Insufficient memory.  Aborted!";

// A null source is a valid absent text: the answer is true. Only a text that could not be
// duplicated gives false.
bool CopyText(const char* source, char** target) {
  *target = PlotStrDup(source);
  return !source || *target;
}
}  // namespace

MacroDefinition* MacroCopy(const MacroDefinition* macro) {
  if (!macro) return nullptr;
  auto* copy = static_cast<MacroDefinition*>(PlotAlloc(sizeof(MacroDefinition)));
  bool ok = copy != nullptr;
  if (ok) {
    // The count must be set before the parameter names, because MacroFree uses it to know how many
    // to free.
    copy->paramCount = macro->paramCount;
    ok = CopyText(macro->name, &copy->name) && CopyText(macro->definition, &copy->definition);
  }
  if (ok && macro->paramNames) {
    // The extra entry keeps the request above zero bytes for a macro with paramCount 0.
    copy->paramNames = static_cast<char**>(PlotAlloc(sizeof(char*) * static_cast<std::size_t>(macro->paramCount + 1)));
    ok = copy->paramNames != nullptr;
    for (int i = 0; ok && i < macro->paramCount; ++i) ok = CopyText(macro->paramNames[i], &copy->paramNames[i]);
  }
  if (!ok) {
    MacroFree(copy);
    MsgBoxInfo("Zovad", kInsufficientMemory, nullptr);
    return nullptr;
  }
  return copy;
}

// paramCount must still match the paramNames array here; lowering it earlier would leak the names
// beyond it.
void MacroFree(MacroDefinition* macro) {
  if (!macro) return;
  if (macro->paramNames) {
    for (int i = 0; i < macro->paramCount; ++i) std::free(macro->paramNames[i]);
    std::free(macro->paramNames);
  }
  std::free(macro->name);
  std::free(macro->definition);
  std::free(macro);
}

GoalFunction* GoalFunctionNew() {
  void* storage = PlotAlloc(sizeof(GoalFunction));
  if (storage) std::memset(storage, 0, sizeof(GoalFunction));
  return static_cast<GoalFunction*>(storage);
}

namespace {

// An absent or empty array gives a null target and true. The elements are copied as raw bytes, so
// T must be a plain type; here it is used for the int32 code and the double constants.
template <typename T>
bool CopyArray(const T* source, std::int32_t count, T** target) {
  *target = nullptr;
  if (!source || count <= 0) return true;
  *target = static_cast<T*>(PlotAlloc(sizeof(T) * static_cast<std::size_t>(count)));
  if (*target) std::memcpy(*target, source, sizeof(T) * static_cast<std::size_t>(count));
  return *target != nullptr;
}

// The texts and arrays of goal (already copied field by field into copy,
// every owned pointer cleared) copied into copy; false when storage ran out.
bool CopyGoalParts(const GoalFunction* goal, GoalFunction* copy) {
  bool ok = CopyText(goal->name, &copy->name) && CopyText(goal->definition, &copy->definition) &&
            CopyText(goal->sourceFile, &copy->sourceFile) && CopyText(goal->description, &copy->description) &&
            CopyText(goal->expression, &copy->expression) &&
            CopyArray(goal->code, goal->codeLength, &copy->code) &&
            CopyArray(goal->constants, goal->constantCount, &copy->constants);
  // One array holds the descriptions of both kinds of argument: 2 trace and 1 named argument make
  // 3 entries.
  const std::int32_t described = goal->traceArgCount + goal->namedArgCount;
  if (ok && goal->argDescriptions && described > 0) {
    copy->argDescriptions = static_cast<char**>(PlotAlloc(sizeof(char*) * static_cast<std::size_t>(described)));
    ok = copy->argDescriptions != nullptr;
    // GoalFunctionFree goes over all the entries, so those not reached after a failure must be
    // null.
    if (ok) std::memset(copy->argDescriptions, 0, sizeof(char*) * static_cast<std::size_t>(described));
    for (int i = 0; ok && i < described; ++i) ok = CopyText(goal->argDescriptions[i], &copy->argDescriptions[i]);
  }
  // Only the texts are copied in these loops. Numbers and values came with the struct assignment,
  // and a variable's data still points at the same y values as in goal.
  for (int i = 0; ok && i < goal->traceArgCount; ++i)
    ok = CopyText(goal->traceArgs[i].searchText, &copy->traceArgs[i].searchText);
  for (int i = 0; ok && i < goal->namedArgCount; ++i) ok = CopyText(goal->namedArgs[i].name, &copy->namedArgs[i].name);
  for (int i = 0; ok && i < goal->variableCount; ++i) ok = CopyText(goal->variables[i].name, &copy->variables[i].name);
  return ok;
}

}  // namespace

// Assigns the whole struct, clears the pointers that would be shared, then lets CopyGoalParts
// duplicate what they pointed to. The id stays that of goal.
GoalFunction* GoalFunctionCopy(const GoalFunction* goal) {
  if (!goal) return nullptr;
  GoalFunction* copy = GoalFunctionNew();
  if (copy) {
    *copy = *goal;
    // Nothing of goal is owned by the copy until it is copied below.
    copy->name = copy->definition = copy->sourceFile = copy->description = copy->expression = nullptr;
    copy->argDescriptions = nullptr;
    copy->code = nullptr;
    copy->constants = nullptr;
    // The loops clear whole arrays, not just the entries in use.
    for (GoalTraceArg& a : copy->traceArgs) a.searchText = nullptr;
    for (GoalNamedArg& a : copy->namedArgs) a.name = nullptr;
    for (GoalVariable& v : copy->variables) v.name = nullptr;
    copy->prev = copy->next = nullptr;
    copy->changed = copy->justRead = 0;
  }
  if (!copy || !CopyGoalParts(goal, copy)) {
    // The counts are already set and pointers not yet copied are null, so a half-made copy can be
    // freed like a full one.
    GoalFunctionFree(copy);
    MsgBoxInfo("Zovad", kInsufficientMemory, nullptr);
    return nullptr;
  }
  return copy;
}

// The counts steer the loops, so they must still describe the arrays when the record is freed.
void GoalFunctionFree(GoalFunction* goal) {
  if (!goal) return;
  std::free(goal->name);
  std::free(goal->definition);
  std::free(goal->sourceFile);
  std::free(goal->description);
  std::free(goal->expression);
  if (goal->argDescriptions) {
    for (int i = 0; i < goal->traceArgCount + goal->namedArgCount; ++i) std::free(goal->argDescriptions[i]);
    std::free(goal->argDescriptions);
  }
  for (int i = 0; i < goal->traceArgCount; ++i) std::free(goal->traceArgs[i].searchText);
  for (int i = 0; i < goal->namedArgCount; ++i) std::free(goal->namedArgs[i].name);
  for (int i = 0; i < goal->variableCount; ++i) std::free(goal->variables[i].name);
  std::free(goal->code);
  std::free(goal->constants);
  std::free(goal);
}

// A null displayName becomes an empty text, so that a null name is left to mean that storage ran
// out.
SavedDisplay::SavedDisplay(const char* displayName, std::int32_t displayKind)
    : name(PlotStrDup(displayName ? displayName : "")), kind(displayKind) {}

// next is not taken over and stays null, so the copy is unlinked; the display record is
// duplicated, because the destructor of each object deletes its own.
SavedDisplay::SavedDisplay(const SavedDisplay& other)
    : name(PlotStrDup(other.name)), kind(other.kind), def(other.def ? new DisplayDef(*other.def) : nullptr) {
  if (!name) MsgBoxInfo("Zovad", kInsufficientMemory, nullptr);
}

SavedDisplay::~SavedDisplay() {
  std::free(name);
  delete def;
}
