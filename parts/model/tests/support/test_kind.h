// A small device kind for the base class's tests: five diode-like
// parameters in its own static table and no spec curves unless asked.
#pragma once

#include "parts/model/device.h"

namespace parts_test {

// IS 10e-15 (default 10e-15, bounds 10e-21 .. .1), N 1 (default 1), RS
// 1e-3 (default 0, fixed), M .3333 (default .5), BV 100 (default 1e30).
// With curves: a point curve "IF" (Forward Current) and a named-value curve
// "ZZ" (Zener Impedance: IZT, ZZT with a sign flag), each with its trace.
class testKind : public device {
 public:
  explicit testKind(const char* name, int kindCode = kKindDiode, int polarity = 1, bool withCurves = false);
  int editSpec(int) override { return 2; }
  int extract() override { return 0; }
};

}  // namespace parts_test
