// The data that makes the schematic editing controller a set of tools: in
// a mode, on an editing event (EditEvent, view/edit_controller.h), run an
// action and enter the next mode. A command starts a tool by setting the
// page edit context's mode to the tool's first mode; the rows carry it to
// its end, always mode 1 (select).
//
// Modes: 1 select; 2 and 3 wire (first point, segment following); 4 and 5
// rewire; 6 and 7 bus; 8 placing, 9 placing markers, 10 placing pasted
// objects; 11 area selection; 12 drag-move; 13 zoom in, 14 zoom out, 15 and
// 16 zoom area; 17 pan; 18 cross-probe picking; 19 after a cancelled drag
// (swallows the next left release); 20 and 21 box; 22 and 23 circle; 24 and
// 25 polyline; 26, 27 and 28 arc; 29 polyline vertex dragged by its handle;
// 30 and 31 text box.
#pragma once

#include "schematic/view/edit_controller.h"

// One row (action number 0: none, which counts as success); no (mode,
// event) pair occurs twice, so the first match is the only one.
using SchEditTransition = EditTransition;

constexpr int kSchEditTransitionCount = 153;

// The rows in search order, then the end row.
extern const SchEditTransition SchEditTransitions[kSchEditTransitionCount + 1];

// The mode a handle drag enters for the kind of graphic item under the
// handle (1 arc, 2 box, 3 circle, 4 polyline); the end entry (kind 0)
// gives the mode of every other kind.
struct SchHandleDragMode {
  int kind;
  int mode;
};

constexpr int kSchHandleDragModeCount = 4;

extern const SchHandleDragMode SchHandleDragModes[kSchHandleDragModeCount + 1];
