// AC small-signal matrix load.
//
// Every device assigns its stamps through the AC load of its row in the
// device table (devices/device_kind.h). A device assigns its cells and never
// adds to them, so devices sharing an entry do not interfere; the entry is
// summed afterwards.
#include "simulator/analyses/ac_load.h"

#include "simulator/devices/device_kind.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/reader/device_lines.h"

void AcAssign(double* cell, double re, double im) {
  if (cell == nullptr) return;
  cell[0] = re;
  if (gMat.headers != nullptr && cell == &gMat.headers[0].cell0) return;
  cell[1] = im;
}

void StampAdmittance(double* aa, double* bb, double* ab, double* ba, double re, double im) {
  AcAssign(aa, re, im);
  AcAssign(bb, re, im);
  AcAssign(ab, -re, -im);
  AcAssign(ba, -re, -im);
}

void AcLoad(double omega) {
  if (gMat.headers == nullptr) return;
  MatClearComplexCells();
  for (const DeviceKind& kind : gDeviceKinds)
    for (DeviceRec* d = GetHeads(kind.letter); d != nullptr; d = d->link) kind.acLoad(d, omega);
  MatSumComplexCells();
}
