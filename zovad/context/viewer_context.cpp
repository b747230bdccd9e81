// The viewer context record.
#include "zovad/context/viewer_context.h"

#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

#include "plot/model/plot_memory.h"

// Creates, copies, empties and deletes the record one view keeps for its goal functions, macros,
// saved displays and removed traces. ViewerContextCopy starts from a byte copy, clears the owning
// pointers, then rebuilds the lists record by record; when a copy fails, EmptyLists frees what was
// linked so far. The routines that empty one part leave null pointers and zero counts behind, so
// they can run again on the same record. ViewerContextDelete uses them before it frees the record
// itself.
ViewerContext* g_viewerContextSlot = nullptr;

namespace {

void EmptyLists(ViewerContext* c) {
  GoalFunctionsFreeAll(c);
  MacrosFreeAll(c);
  DisplaysFreeAll(c);
}

// Links each copy both ways and moves the tail along at once, so a failure halfway still leaves a
// proper list for EmptyLists to free. The count is not touched: it came over with the byte copy.
bool CopyGoalFunctions(ViewerContext* d, const ViewerContext* s) {
  GoalFunction* previous = nullptr;
  for (const GoalFunction* g = s->goalHead; g; g = g->next) {
    GoalFunction* copy = GoalFunctionCopy(g);
    if (!copy) return false;
    copy->prev = previous;
    copy->next = nullptr;
    if (previous)
      previous->next = copy;
    else
      d->goalHead = copy;
    d->goalTail = copy;
    previous = copy;
  }
  return true;
}

bool CopyDisplays(ViewerContext* d, const ViewerContext* s) {
  SavedDisplay** link = &d->displays;
  for (const SavedDisplay* display = s->displays; display; display = display->next) {
    auto* copy = new SavedDisplay(*display);
    // A copy without its name is not linked yet, so it has to be deleted here; EmptyLists would
    // not find it.
    if (!copy->ok()) {
      delete copy;
      return false;
    }
    *link = copy;
    link = &copy->next;
  }
  return true;
}

bool CopyMacros(ViewerContext* d, const ViewerContext* s) {
  MacroDefinition** link = &d->macros;
  for (const MacroDefinition* m = s->macros; m; m = m->next) {
    MacroDefinition* copy = MacroCopy(m);
    if (!copy) return false;
    *link = copy;
    link = &copy->next;
  }
  return true;
}

}  // namespace

ViewerContext* ViewerContextCreate() { return static_cast<ViewerContext*>(PlotAlloc(sizeof(ViewerContext))); }

int ViewerContextCopy(ViewerContext* d, const ViewerContext* s) {
  if (!d || !s) return 0;
  // This overwrites every field of d, so d must own nothing yet. Counts, ids, the display kind and
  // the display name are taken over here.
  std::memcpy(d, s, sizeof *d);  // the caller sets the new view afterwards
  // Nothing below is shared with the source.
  d->localSettingsFile = nullptr;
  d->goalHead = d->goalTail = nullptr;
  d->displays = nullptr;
  d->macros = nullptr;
  std::memset(d->undeleteCounts, 0, sizeof d->undeleteCounts);
  std::memset(d->undeleteTexts, 0, sizeof d->undeleteTexts);
  d->removedAnalogMarks = d->removedDigitalMarks = nullptr;
  d->analogTraceCounts = d->digitalTraceCounts = nullptr;

  // A source without a settings file counts as success. After a failure here the list copies below
  // are skipped.
  bool ok = !s->localSettingsFile || (d->localSettingsFile = PlotStrDup(s->localSettingsFile));
  ok = ok && CopyGoalFunctions(d, s) && CopyDisplays(d, s) && CopyMacros(d, s);
  if (!ok) {
    EmptyLists(d);
    d->goalFunctionCount = 0;
    // The copied settings file name may still be held by d, so the caller has to pass d to
    // ViewerContextDelete.
    return 0;
  }
  return 1;
}

void GoalFunctionsFreeAll(ViewerContext* c) {
  if (!c) return;
  while (c->goalHead) {
    GoalFunction* next = c->goalHead->next;
    GoalFunctionFree(c->goalHead);
    c->goalHead = next;
  }
  c->goalTail = nullptr;
  c->goalFunctionCount = 0;
  c->lastGoalFunctionId = 0;
  c->goalArgCounter = 0;
}

void MacrosFreeAll(ViewerContext* c) {
  while (c && c->macros) {
    MacroDefinition* next = c->macros->next;
    MacroFree(c->macros);
    c->macros = next;
  }
}

void DisplaysFreeAll(ViewerContext* c) {
  while (c && c->displays) {
    SavedDisplay* next = c->displays->next;
    delete c->displays;
    c->displays = next;
  }
}

void UndeleteBufferClear(ViewerContext* c) {
  for (int p = 0; p < kUndeletePlots; ++p) {
    for (int s = 0; s < kUndeleteSlots; ++s) {
      char** texts = c->undeleteTexts[p][s];
      // The count is trusted only together with a non-null array; an unused slot has neither.
      for (int i = 0; texts && i < c->undeleteCounts[p][s]; ++i) std::free(texts[i]);
      std::free(texts);
      c->undeleteTexts[p][s] = nullptr;
      c->undeleteCounts[p][s] = 0;
    }
  }
}

void RemovalMarksFree(ViewerContext* c) {
  for (std::int32_t** marks : {c->removedAnalogMarks, c->removedDigitalMarks}) {
    for (int p = 0; marks && p < kUndeletePlots; ++p) std::free(marks[p]);
    std::free(marks);
  }
  std::free(c->analogTraceCounts);
  std::free(c->digitalTraceCounts);
  c->removedAnalogMarks = c->removedDigitalMarks = nullptr;
  c->analogTraceCounts = c->digitalTraceCounts = nullptr;
}

void ViewerContextDelete(ViewerContext* c) {
  // The null test belongs here because UndeleteBufferClear and RemovalMarksFree use c unchecked.
  // The view pointer is not freed.
  if (!c) return;
  std::free(c->localSettingsFile);
  UndeleteBufferClear(c);
  RemovalMarksFree(c);
  EmptyLists(c);
  std::free(c);
}

void SetCurrentDisplayName(ViewerContext* c, const char* name) {
  // name must not point into currentDisplayName, since snprintf may not read from the buffer it
  // writes.
  std::snprintf(c->currentDisplayName, sizeof c->currentDisplayName, "%s", name ? name : "");
}

void DisplayKindUpdate(ViewerContext* c, const char* analysisName, int selectedSections) {
  if (!c || !analysisName) return;
  // The kind for several sections is eight times the single one: 'T' with one section gives 4,
  // with three sections 32. A count of 0 is treated like one section.
  const bool several = selectedSections >= 2;
  switch (analysisName[0]) {
    case 'A': c->displayKind = several ? 8 : 1; break;
    case 'D': c->displayKind = several ? 16 : 2; break;
    case 'T': c->displayKind = several ? 32 : 4; break;
    default: break;
  }
}
