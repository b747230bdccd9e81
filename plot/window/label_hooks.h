// The hooks the label tools call at fixed points of their work, so that a
// program built on the plot engine can change what a tool does there. The
// waveform viewer changes nothing: every hook does nothing and answers 0
// (label_hooks.cpp), and the tools go on as if no hook were there.
#pragma once

struct PlotLabel;

// At the end of PlotToolEnd: non-zero restores the saved pointer shape once
// more.
int LabelHookToolEnd();
// A drag of the selection is about to start (flag: Shift held; -1 from
// LabelDragStart) at (*x, *y), which the hook may change: non-zero keeps
// the drag from starting.
int LabelHookDragStart(int flag, int* x, int* y);
// The dragged labels have their new world values.
void LabelHookAfterDrag();
// The point-mark tool starts with its pending label: non-zero ends it.
int LabelHookPointMarkStart(PlotLabel* pending);
// First in a press of the point-mark tool: non-zero ignores the press.
int LabelHookPointMarkPress(int flag, int* x, int* y);
// At each move of a selection or paste drag and at a drag's end: non-zero
// makes the drag end at the point as the hook left it.
int LabelHookMoveFilter(int* x, int* y);
// At the start and the end of deleting the selected labels.
void LabelHookDeleteBegin();
void LabelHookDeleteEnd();
// At the end of a button release of the selection tool.
int LabelHookMouseUpEnd();
// After SelectionAdd drew a new outline.
void LabelHookSelectionAdded();
