#include "simulator/SP1/prbio.h"

OutputObserver gOutputObserver;
PointStore gFourPointStore;
PointStore gMcPointStore;

// LATER: the waveform data file, the print/plot scratch file and the Monte
// Carlo run file take the point here.
int RecordOutputPoint(int kind, double x) {
  if (gFourPointStore.point) gFourPointStore.point(kind, x);
  if (gMcPointStore.point) gMcPointStore.point(kind, x);
  if (gOutputObserver.point) gOutputObserver.point(kind, x);
  return 0;
}

// LATER: sections of the waveform data file.
void PrbioBeginSection(int kind, int, int, int, int) {
  if (gFourPointStore.section) gFourPointStore.section(kind);
  if (gMcPointStore.section) gMcPointStore.section(kind);
  if (gOutputObserver.section) gOutputObserver.section(kind);
}

void PrbioEndSection() {}
