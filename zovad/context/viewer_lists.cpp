// Copying and freeing the records of a viewer context's lists.
#include "zovad/context/viewer_lists.h"

#include <cstdlib>

#include "common/msgbox.h"
#include "plot/model/plot_memory.h"

namespace {
constexpr char kInsufficientMemory[] = "Insufficient memory.  Aborted!";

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
    copy->paramCount = macro->paramCount;
    ok = CopyText(macro->name, &copy->name) && CopyText(macro->definition, &copy->definition);
  }
  if (ok && macro->paramNames) {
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

GoalFunction* GoalFunctionCopy(const GoalFunction* goal) {
  if (!goal) return nullptr;
  auto* copy = static_cast<GoalFunction*>(PlotAlloc(sizeof(GoalFunction)));
  if (!copy) return nullptr;
  copy->id = goal->id;
  if (!CopyText(goal->name, &copy->name) || !CopyText(goal->definition, &copy->definition) ||
      !CopyText(goal->sourceFile, &copy->sourceFile)) {
    GoalFunctionFree(copy);
    return nullptr;
  }
  return copy;
}

void GoalFunctionFree(GoalFunction* goal) {
  if (!goal) return;
  std::free(goal->name);
  std::free(goal->definition);
  std::free(goal->sourceFile);
  std::free(goal);
}

SavedDisplay::SavedDisplay(const char* displayName, std::int32_t displayKind)
    : name(PlotStrDup(displayName ? displayName : "")), kind(displayKind) {}

SavedDisplay::SavedDisplay(const SavedDisplay& other) : name(PlotStrDup(other.name)), kind(other.kind) {
  if (!name) MsgBoxInfo("Zovad", kInsufficientMemory, nullptr);
}

SavedDisplay::~SavedDisplay() { std::free(name); }
