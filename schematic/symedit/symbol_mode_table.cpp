// The symbol editor's mode table, row by row in the order the symbol edit
// mode searches it.
#include "schematic/symedit/symbol_mode_table.h"

// Each row: mode, event, action, next mode; the comment gives the row's
// number and its action.
const SymEditTransition SymEditTransitions[kSymEditTransitionCount + 1] = {
    {1, 0, SYM_SELECT_AT, 1},  // 1 SelectAt
    {1, 3, SYM_EDIT_SELECTION, 1},  // 2 EditSelection
    {1, 4, SYM_TOGGLE_SELECT_AT, 1},  // 3 ToggleSelectAt
    {1, 8, SYM_BEGIN_DRAG, 24},  // 4 BeginDrag
    {1, 12, SYM_UPDATE_HOVER_CURSOR, 1},  // 5 UpdateHoverCursor
    {2, 0, SYM_START_POLYLINE, 3},  // 6 StartPolyline
    {2, 2, SYM_END_POLYLINE, 1},  // 7 EndPolyline
    {2, 3, SYM_FINISH_POLYLINE, 1},  // 8 FinishPolyline
    {2, 4, SYM_START_POLYLINE, 3},  // 9 StartPolyline
    {3, 0, SYM_ADD_POLYLINE_VERTEX, 3},  // 10 AddPolylineVertex
    {3, 2, SYM_END_POLYLINE, 1},  // 11 EndPolyline
    {3, 3, SYM_FINISH_POLYLINE, 1},  // 12 FinishPolyline
    {3, 8, SYM_TRACK_POLYLINE, 3},  // 13 TrackPolyline
    {3, 12, SYM_TRACK_POLYLINE, 3},  // 14 TrackPolyline
    {14, 0, SYM_FINISH_VERTEX_RESHAPE, 1},  // 15 FinishVertexReshape
    {14, 2, SYM_END_POLYLINE, 1},  // 16 EndPolyline
    {14, 11, SYM_FINISH_VERTEX_RESHAPE, 1},  // 17 FinishVertexReshape
    {14, 10, SYM_TRACK_POLYLINE, 14},  // 18 TrackPolyline
    {14, 8, SYM_TRACK_POLYLINE, 14},  // 19 TrackPolyline
    {4, 0, SYM_PLACE_PIN_AND_NEXT, 4},  // 20 PlacePinAndNext
    {4, 2, SYM_END_PIN_PLACEMENT, 1},  // 21 EndPinPlacement
    {4, 3, SYM_END_PIN_PLACEMENT, 1},  // 22 EndPinPlacement
    {4, 8, SYM_MOVE_FLOATING, 4},  // 23 MoveFloating
    {4, 12, SYM_MOVE_FLOATING, 4},  // 24 MoveFloating
    {20, 0, SYM_STAMP_AND_REPEAT, 20},  // 25 StampAndRepeat
    {20, 2, SYM_END_PLACEMENT, 1},  // 26 EndPlacement
    {20, 3, SYM_END_PLACEMENT, 1},  // 27 EndPlacement
    {20, 8, SYM_MOVE_FLOATING, 20},  // 28 MoveFloating
    {20, 12, SYM_MOVE_FLOATING, 20},  // 29 MoveFloating
    {22, 0, SYM_STAMP_AND_REPEAT, 22},  // 30 StampAndRepeat
    {22, 2, SYM_END_PLACEMENT, 1},  // 31 EndPlacement
    {22, 3, SYM_END_PLACEMENT, 1},  // 32 EndPlacement
    {22, 8, SYM_MOVE_FLOATING, 22},  // 33 MoveFloating
    {22, 12, SYM_MOVE_FLOATING, 22},  // 34 MoveFloating
    {23, 0, SYM_SELECT_IN_FRAME, 1},  // 35 SelectInFrame
    {23, 4, SYM_SELECT_IN_FRAME, 1},  // 36 SelectInFrame
    {23, 2, SYM_CANCEL_FRAME, 1},  // 37 CancelFrame
    {23, 3, SYM_SELECT_IN_FRAME, 1},  // 38 SelectInFrame
    {23, 8, SYM_TRACK_FRAME, 23},  // 39 TrackFrame
    {24, 0, SYM_DROP_MOVED, 1},  // 40 DropMoved
    {24, 2, SYM_CANCEL_MOVE, 30},  // 41 CancelMove
    {24, 8, SYM_MOVE_FLOATING, 24},  // 42 MoveFloating
    {25, 0, SYM_ZOOM_AT_POINT, 1},  // 43 ZoomAtPoint
    {25, 2, SYM_CANCEL_ZOOM_PICK, 1},  // 44 CancelZoomPick
    {25, 3, SYM_ZOOM_AT_POINT, 25},  // 45 ZoomAtPoint
    {25, 8, SYM_MOVE_FLOATING, 25},  // 46 MoveFloating
    {26, 0, SYM_ZOOM_AT_POINT, 1},  // 47 ZoomAtPoint
    {26, 2, SYM_CANCEL_ZOOM_PICK, 1},  // 48 CancelZoomPick
    {26, 3, SYM_ZOOM_AT_POINT, 26},  // 49 ZoomAtPoint
    {27, 0, SYM_CANCEL_ZOOM_PICK, 1},  // 50 CancelZoomPick
    {27, 2, SYM_CANCEL_ZOOM_PICK, 1},  // 51 CancelZoomPick
    {27, 3, SYM_CANCEL_ZOOM_PICK, 1},  // 52 CancelZoomPick
    {27, 8, SYM_BEGIN_AREA_SELECT, 28},  // 53 BeginAreaSelect
    {28, 0, SYM_ZOOM_AT_POINT, 1},  // 54 ZoomAtPoint
    {28, 2, SYM_CANCEL_FRAME, 1},  // 55 CancelFrame
    {28, 3, SYM_NO_ACTION, 1},  // 56 no action
    {28, 8, SYM_TRACK_FRAME, 28},  // 57 TrackFrame
    {6, 0, SYM_START_ARC, 7},  // 58 StartArc
    {6, 2, SYM_CANCEL_ARC, 1},  // 59 CancelArc
    {6, 3, SYM_START_ARC, 7},  // 60 StartArc
    {6, 4, SYM_START_ARC, 7},  // 61 StartArc
    {7, 0, SYM_SET_ARC_SECOND_POINT, 8},  // 62 SetArcSecondPoint
    {7, 2, SYM_CANCEL_ARC, 1},  // 63 CancelArc
    {7, 3, SYM_SET_ARC_SECOND_POINT, 8},  // 64 SetArcSecondPoint
    {7, 4, SYM_SET_ARC_SECOND_POINT, 8},  // 65 SetArcSecondPoint
    {7, 8, SYM_TRACK_ARC, 7},  // 66 TrackArc
    {7, 12, SYM_TRACK_ARC, 7},  // 67 TrackArc
    {8, 0, SYM_FINISH_ARC, 1},  // 68 FinishArc
    {8, 2, SYM_CANCEL_ARC, 1},  // 69 CancelArc
    {8, 3, SYM_FINISH_ARC, 1},  // 70 FinishArc
    {8, 4, SYM_FINISH_ARC, 1},  // 71 FinishArc
    {8, 11, SYM_FINISH_ARC, 1},  // 72 FinishArc
    {8, 10, SYM_TRACK_ARC, 8},  // 73 TrackArc
    {8, 8, SYM_TRACK_ARC, 8},  // 74 TrackArc
    {8, 12, SYM_TRACK_ARC, 8},  // 75 TrackArc
    {9, 0, SYM_START_BOX, 10},  // 76 StartBox
    {9, 2, SYM_CANCEL_BOX, 1},  // 77 CancelBox
    {9, 3, SYM_START_BOX, 10},  // 78 StartBox
    {9, 4, SYM_START_BOX, 10},  // 79 StartBox
    {10, 0, SYM_FINISH_BOX, 1},  // 80 FinishBox
    {10, 2, SYM_CANCEL_BOX, 1},  // 81 CancelBox
    {10, 3, SYM_FINISH_BOX, 1},  // 82 FinishBox
    {10, 4, SYM_FINISH_BOX, 1},  // 83 FinishBox
    {10, 11, SYM_FINISH_BOX, 1},  // 84 FinishBox
    {10, 10, SYM_TRACK_BOX, 10},  // 85 TrackBox
    {10, 8, SYM_TRACK_BOX, 10},  // 86 TrackBox
    {10, 12, SYM_TRACK_BOX, 10},  // 87 TrackBox
    {11, 0, SYM_START_CIRCLE, 12},  // 88 StartCircle
    {11, 2, SYM_CANCEL_CIRCLE, 1},  // 89 CancelCircle
    {11, 3, SYM_START_CIRCLE, 12},  // 90 StartCircle
    {11, 4, SYM_START_CIRCLE, 12},  // 91 StartCircle
    {12, 0, SYM_FINISH_CIRCLE, 1},  // 92 FinishCircle
    {12, 2, SYM_CANCEL_CIRCLE, 1},  // 93 CancelCircle
    {12, 3, SYM_FINISH_CIRCLE, 1},  // 94 FinishCircle
    {12, 4, SYM_FINISH_CIRCLE, 1},  // 95 FinishCircle
    {12, 11, SYM_FINISH_CIRCLE, 1},  // 96 FinishCircle
    {12, 10, SYM_TRACK_CIRCLE, 12},  // 97 TrackCircle
    {12, 8, SYM_TRACK_CIRCLE, 12},  // 98 TrackCircle
    {12, 12, SYM_TRACK_CIRCLE, 12},  // 99 TrackCircle
    {15, 0, SYM_NO_ACTION, 16},  // 100 no action
    {15, 2, SYM_CANCEL_BOX, 1},  // 101 CancelBox
    {15, 3, SYM_NO_ACTION, 16},  // 102 no action
    {15, 4, SYM_NO_ACTION, 16},  // 103 no action
    {16, 0, SYM_SET_BOUNDING_BOX, 1},  // 104 SetBoundingBox
    {16, 2, SYM_CANCEL_BOX, 1},  // 105 CancelBox
    {16, 3, SYM_SET_BOUNDING_BOX, 1},  // 106 SetBoundingBox
    {16, 4, SYM_SET_BOUNDING_BOX, 1},  // 107 SetBoundingBox
    {16, 8, SYM_TRACK_BOX, 16},  // 108 TrackBox
    {16, 12, SYM_TRACK_BOX, 16},  // 109 TrackBox
    {17, 0, SYM_NO_ACTION, 18},  // 110 no action
    {17, 2, SYM_CANCEL_BOX, 1},  // 111 CancelBox
    {17, 3, SYM_NO_ACTION, 18},  // 112 no action
    {17, 4, SYM_NO_ACTION, 18},  // 113 no action
    {18, 0, SYM_PLACE_ORIGIN, 1},  // 114 PlaceOrigin
    {18, 2, SYM_CANCEL_BOX, 1},  // 115 CancelBox
    {18, 3, SYM_PLACE_ORIGIN, 1},  // 116 PlaceOrigin
    {18, 4, SYM_PLACE_ORIGIN, 1},  // 117 PlaceOrigin
    {18, 8, SYM_TRACK_ORIGIN, 18},  // 118 TrackOrigin
    {18, 12, SYM_TRACK_ORIGIN, 18},  // 119 TrackOrigin
    {29, 0, SYM_ZOOM_AT_POINT, 1},  // 120 ZoomAtPoint
    {29, 2, SYM_CANCEL_ZOOM_PICK, 1},  // 121 CancelZoomPick
    {29, 3, SYM_ZOOM_AT_POINT, 26},  // 122 ZoomAtPoint  (to the zoom-out pick mode, not back to the pan)
    {30, 0, SYM_NO_ACTION, 1},  // 123 no action
    {30, 4, SYM_NO_ACTION, 1},  // 124 no action
    {0, 0, 0, 0},
};

const SymEditTransition* FindSymEditTransition(int mode, int event) {
  for (const SymEditTransition* row = SymEditTransitions; row->mode != 0; ++row)
    if (row->mode == mode && row->event == event) return row;
  return nullptr;
}
