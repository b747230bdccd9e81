// The waveform viewer's label hooks: none of them changes anything.
#include "plot/window/label_hooks.h"

int LabelHookToolEnd() { return 0; }
int LabelHookDragStart(int, int*, int*) { return 0; }
void LabelHookAfterDrag() {}
int LabelHookPointMarkStart(PlotLabel*) { return 0; }
int LabelHookPointMarkPress(int, int*, int*) { return 0; }
int LabelHookMoveFilter(int*, int*) { return 0; }
void LabelHookDeleteBegin() {}
void LabelHookDeleteEnd() {}
int LabelHookMouseUpEnd() { return 0; }
void LabelHookSelectionAdded() {}
