// Labels of the current window.
//
// Label records, their drawing and their mouse tools come with the label
// part of the engine; until then a window has no label, and none widens a
// range.
#include "plot/model/labels.h"

void LabelsGetYRange(int plotIndex, int yAxisIndex, double* min, double* max) {
  (void)plotIndex;
  (void)yAxisIndex;
  (void)min;
  (void)max;
}
