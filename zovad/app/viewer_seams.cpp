// The viewer parts that come later.
#include "zovad/app/viewer_seams.h"

#include "plot/model/plot_records.h"

int LastSessionSave() { return 1; }

void AutoUpdateStop() {
  if (PlotWindowData* w = CurrentPlotData()) w->dataLimited = 0;
}
