// The viewer parts that come later.
#include "zovad/app/viewer_seams.h"

#include "plot/model/plot_records.h"

void AutoUpdateStop() {
  if (PlotWindowData* w = CurrentPlotData()) w->dataLimited = 0;
}
