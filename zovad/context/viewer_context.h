// The state of one view of the viewer that belongs to the application
// rather than to the plot engine: goal functions, macros and saved displays
// read from the settings files, the undelete buffer of removed traces and
// the marks of the last removal. The plot window puts the record of the
// window it works on into the viewer's current-context slot.
#pragma once

#include <cstdint>

#include "zovad/context/viewer_lists.h"

constexpr int kUndeletePlots = 20;
constexpr int kUndeleteSlots = 4;  // the three y axes and the digital part
constexpr int kDisplayNameRoom = 32;

struct ViewerContext {
  std::int32_t lastGoalFunctionId;
  std::int32_t goalArgCounter;
  char* localSettingsFile;  // the first data file's path with the extension "prb"
  MacroDefinition* macros;
  std::int32_t goalFunctionCount;
  GoalFunction* goalHead;
  GoalFunction* goalTail;
  std::int32_t displayKind;  // 1 AC, 2 DC, 4 transient; 8, 16, 32 for several sections
  SavedDisplay* displays;
  char currentDisplayName[kDisplayNameRoom];
  std::int32_t undeleteCounts[kUndeletePlots][kUndeleteSlots];
  char** undeleteTexts[kUndeletePlots][kUndeleteSlots];
  std::int32_t** removedAnalogMarks;
  std::int32_t* analogTraceCounts;
  std::int32_t** removedDigitalMarks;
  std::int32_t* digitalTraceCounts;
  void* view;
};

// The viewer's current-context slot; the plot engine is given its address.
extern ViewerContext* g_viewerContextSlot;

// A record with everything empty, or null when no storage is left.
ViewerContext* ViewerContextCreate();
// Makes destination (just created) a copy of source for a new window on the
// same data: its own copies of the settings file name and of every goal
// function, saved display and macro, in the same order; an empty undelete
// buffer. 1, or 0 when a copy could not be made: the destination's lists
// are then empty again (nothing half-linked).
int ViewerContextCopy(ViewerContext* destination, const ViewerContext* source);
// Frees the record with everything it owns.
void ViewerContextDelete(ViewerContext* context);
// Empties and frees the goal-function list.
void GoalFunctionsFreeAll(ViewerContext* context);
// Empties and frees the macro list and the saved displays.
void MacrosFreeAll(ViewerContext* context);
void DisplaysFreeAll(ViewerContext* context);
// Frees the undelete buffer's texts; every count 0.
void UndeleteBufferClear(ViewerContext* context);
// Frees the marks of the last trace removal (one array per plot position,
// kUndeletePlots of them); the four fields are none again.
void RemovalMarksFree(ViewerContext* context);

// The name of the display saved or restored last, cut to 31 characters.
void SetCurrentDisplayName(ViewerContext* context, const char* name);
// The kind of data a view shows from the analysis name of its first
// selected section ('A' AC, 'D' DC, 'T' transient; any other letter leaves
// the kind) and the number of selected sections.
void DisplayKindUpdate(ViewerContext* context, const char* analysisName, int selectedSections);
