// The symbol editor's mode table: in a mode, on an editing event
// (EditEvent, view/edit_controller.h), run an action and enter the next
// mode. Commands start a tool by setting the symbol editing context's mode
// to the tool's first mode; the rows carry it back to mode 1 (selection).
//
// Modes: 1 selection; 2 and 3 polyline (first point, adding points); 4
// placing pins; 6, 7 and 8 arc (centre, one end, the other end; 8 also
// reshapes an arc); 9 and 10 box (10 also reshapes a box); 11 and 12 circle
// (12 also reshapes a circle); 14 reshaping a polyline vertex; 15 and 16
// bounding box; 17 and 18 origin; 20 placing a text or picture; 22 placing
// pasted items; 23 area selection frame; 24 moving the selection; 25 zoom
// in; 26 zoom out; 27 and 28 zoom to area; 29 pan; 30 after a cancelled
// move (swallows the next left release).
#pragma once

#include "schematic/view/edit_controller.h"

// The actions the rows name, numbered in the order the table first names
// them; 0 is a row without action, which only sets the arrow cursor.
enum SymEditActionId : int {
  SYM_NO_ACTION = 0,
  SYM_SELECT_AT,              // SelectAt
  SYM_EDIT_SELECTION,         // EditSelection
  SYM_TOGGLE_SELECT_AT,       // ToggleSelectAt
  SYM_BEGIN_DRAG,             // BeginDrag
  SYM_UPDATE_HOVER_CURSOR,    // UpdateHoverCursor
  SYM_START_POLYLINE,         // StartPolyline
  SYM_END_POLYLINE,           // EndPolyline
  SYM_FINISH_POLYLINE,        // FinishPolyline
  SYM_ADD_POLYLINE_VERTEX,    // AddPolylineVertex
  SYM_TRACK_POLYLINE,         // TrackPolyline
  SYM_FINISH_VERTEX_RESHAPE,  // FinishVertexReshape
  SYM_PLACE_PIN_AND_NEXT,     // PlacePinAndNext
  SYM_END_PIN_PLACEMENT,      // EndPinPlacement
  SYM_MOVE_FLOATING,          // MoveFloating
  SYM_STAMP_AND_REPEAT,       // StampAndRepeat
  SYM_END_PLACEMENT,          // EndPlacement
  SYM_SELECT_IN_FRAME,        // SelectInFrame
  SYM_CANCEL_FRAME,           // CancelFrame
  SYM_TRACK_FRAME,            // TrackFrame
  SYM_DROP_MOVED,             // DropMoved
  SYM_CANCEL_MOVE,            // CancelMove
  SYM_ZOOM_AT_POINT,          // ZoomAtPoint
  SYM_CANCEL_ZOOM_PICK,       // CancelZoomPick
  SYM_BEGIN_AREA_SELECT,      // BeginAreaSelect
  SYM_START_ARC,              // StartArc
  SYM_CANCEL_ARC,             // CancelArc
  SYM_SET_ARC_SECOND_POINT,   // SetArcSecondPoint
  SYM_TRACK_ARC,              // TrackArc
  SYM_FINISH_ARC,             // FinishArc
  SYM_START_BOX,              // StartBox
  SYM_CANCEL_BOX,             // CancelBox
  SYM_FINISH_BOX,             // FinishBox
  SYM_TRACK_BOX,              // TrackBox
  SYM_START_CIRCLE,           // StartCircle
  SYM_CANCEL_CIRCLE,          // CancelCircle
  SYM_FINISH_CIRCLE,          // FinishCircle
  SYM_TRACK_CIRCLE,           // TrackCircle
  SYM_SET_BOUNDING_BOX,       // SetBoundingBox
  SYM_PLACE_ORIGIN,           // PlaceOrigin
  SYM_TRACK_ORIGIN,           // TrackOrigin
  SYM_ACTION_COUNT            // one past the highest action number
};

// One row (EditTransition, view/edit_controller.h).
using SymEditTransition = EditTransition;

constexpr int kSymEditTransitionCount = 124;

// The rows in search order, then the end row.
extern const SymEditTransition SymEditTransitions[kSymEditTransitionCount + 1];

// The first row of (mode, event); null when the table has none.
const SymEditTransition* FindSymEditTransition(int mode, int event);
