// A part of a small test kind for the spec curve tests: a point curve "IF"
// with two named values (one mirrored for P types), a named-value curve
// "BV" and their traces, over three parameters.
#pragma once

#include "parts/model/device.h"
#include "parts/model/spec.h"

namespace spec_test {

inline specValue kIfValues[] = {
    {"IRM", 1e-3, 0, 1e30, 1},
    {"TRR", 5e-9, 0, 1e30, 0},
};

inline const specCurve kCurves[] = {
    {"IF", "Forward Current", 1, "Vfwd", "Ifwd", {}, {}, 0, 0, 10, 1e-15, 1e30, 2, kIfValues, 0},
    {"BV", "Breakdown", 2, "", "", {}, {}, 0, 0, 0, 0, 0, 0, nullptr, 0},
};

inline const specTrace kTraces[] = {
    {"Forward Current", "Ifwd", 1, 5, 1, 0, 0, .4, 1.2, "Forward Voltage", 'V', 1, -1, -1, {27}, 3, 0, 0,
     {0, 1, 2, -1, -1, -1, -1, -1}},
    {"Breakdown", "Irev", 1, 3, 0, 1, 0, 1, 100, "Reverse Voltage", 'V', 0, 0, 1, {.01}, 2, -5, 5,
     {-1, -1, -1, -1, -1, -1, -1, -1}},
};

inline const modelParam kParams[] = {
    {"IS", 1e-14, 1e-14, 1e-20, .1, 0, 0},
    {"RS", .01, 0, 0, 10, 0, 0},
    {"N", 1, 1, .5, 5, 0, 0},
};

// The test kind: its spec curves and parameters as a kind's constructor
// sets them; no dialogs and no extraction of its own.
class part : public device {
 public:
  part() : device("tpart") {
    specs = new spec(kCurves, kTraces, 2);
    specs->owner = this;
    setParams(kParams, 3);
    setKind(1, 1, 0);
  }
  int editSpec(int) override { return 2; }
  int extract() override { return 0; }
};

}  // namespace spec_test
