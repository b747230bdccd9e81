// A test-only two-terminal device with a folded current-voltage curve.
//
// Its current from anode to cathode is the cubic
//   I(v) = g1 v + g2 v^2 + g3 v^3      (amps, v in volts)
// which, with g2 < 0 and g2^2 > 3 g1 g3, falls between two turning points.
// With the default coefficients the slope is negative from 0.188 V to
// 1.479 V and reaches -1.5 mS at 0.833 V, so a series resistor above 667
// ohms makes the path fold.
// Fed from a source through a resistor, the solution as a function of the
// source level then folds back (an S-shaped path), which is what the
// continuation tests of the Newton iteration need. The device takes the
// place of a semiconductor kind's row in the device table (D by default) and
// is written as an ordinary line of that letter with a model of its type:
//   D1 a 0 DF
//   .MODEL DF D
// FoldedDeviceScope puts it into the row and the record length in place for
// the life of the scope (construct it before the circuit is read) and
// restores the row and the curve (record lengths only grow).
#ifndef KSTV_SIMULATOR_TESTS_FOLDEDDEV_H
#define KSTV_SIMULATOR_TESTS_FOLDEDDEV_H

#include <cstddef>

#include "simulator/devices/device_kind.h"
#include "simulator/devices/device_routines.h"
#include "simulator/reader/device_lines.h"

// The curve's coefficients (siemens, A/V^2, A/V^3).
struct FoldedCurve {
  double g1 = 1e-3;
  double g2 = -3e-3;
  double g3 = 1.2e-3;
};

// Device record: the reader's diode fields, then the working fields.
struct FoldedDevRec {
  DiodeRec line;        // as read: anode, cathode, model
  double* cAA = nullptr;  // matrix cells (anode, cathode rows and columns)
  double* cAK = nullptr;
  double* cKA = nullptr;
  double* cKK = nullptr;
  double* rhsA = nullptr;  // right-hand-side cells
  double* rhsK = nullptr;
  double v = 0;    // volts across the device at its last evaluation
  double i = 0;    // amps through it then
  double g = 0;    // siemens, dI/dv then
  int loads = 0;   // evaluations so far
};

// The curve in use and its evaluation.
extern FoldedCurve gFoldedCurve;
double FoldedCurrent(double v);
double FoldedConductance(double v);

// The device's row operations (exposed so that a test can call them directly).
int FoldedReserve(DeviceRec* device);
int FoldedPointers(DeviceRec* device);
int FoldedLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double tempK);

class FoldedDeviceScope {
 public:
  explicit FoldedDeviceScope(char letter = 'D', FoldedCurve curve = FoldedCurve{});
  ~FoldedDeviceScope();
  FoldedDeviceScope(const FoldedDeviceScope&) = delete;
  FoldedDeviceScope& operator=(const FoldedDeviceScope&) = delete;

 private:
  char letter_;
  DeviceKind saved_{};
  FoldedCurve savedCurve_{};
};

#endif
