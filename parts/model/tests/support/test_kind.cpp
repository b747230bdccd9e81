/*
 * Builds a small device from static tables: the constructor attaches spec curves with their traces
 * if asked, then hands over the parameters, and sets kind and polarity last.
 */
#include "parts/model/tests/support/test_kind.h"

#include "parts/model/spec.h"

namespace parts_test {

namespace {
const modelParam kTable[] = {
    {"IS", 10e-15, 10e-15, 10e-21, .1, 0, 0},
    {"N", 1, 1, .1, 10, 0, 0},
    {"RS", 1e-3, 0, 0, 10, 1, 0},
    {"M", .3333, .5, .1, .9, 0, 1},
    {"BV", 100, 1e30, 1, 1e4, 0, -1},
};

specValue kZenerValues[] = {
    {"IZT", 5e-3, 1e-15, 1e30, 1},
    {"ZZT", 10, 1e-3, 1e30, 0},
};

const specCurve kCurves[] = {
    {"IF", "Forward Current", 1, "Vfwd", "Ifwd", {}, {}, 0, 0, 10, 1e-15, 1e30, 0, nullptr, 0},
    {"ZZ", "Zener Impedance", 2, "", "", {}, {}, 0, 0, 0, 0, 0, 2, kZenerValues, 0},
};

// Same order as the curves, since a curve's index also picks its trace. The first grid runs .2 to
// 1.2 over 101 points, in steps of .01; the second has none.
const specTrace kTraces[] = {
    {"Forward Current", "Ifwd", 1, 101, 1, 0, 0, .2, 1.2, "Forward Voltage", 'V', 1, -1, -1,
     {27}, 3, 0, 0, {0, 1, 2, -1, -1, -1, -1, -1}},
    {"Zener Impedance", "Zz", 0, 0, 0, 0, 0, 0, 0, "", 'A', 0, -1, -1,
     {}, 3, 0, 0, {-1, -1, -1, -1, -1, -1, -1, -1}},
};
}  // namespace

testKind::testKind(const char* name, int kindCode, int polarity, bool withCurves) : device(name) {
  if (withCurves) {
    specs = new spec(kCurves, kTraces, 2);
    specs->owner = this;
  }
  setParams(kTable, static_cast<int>(sizeof kTable / sizeof kTable[0]));
  // Comes after the curves are attached, so that polarity -1 can negate their flagged values: IZT
  // 5e-3 becomes -5e-3, ZZT stays 10.
  setKind(kindCode, polarity, 0);
}

}  // namespace parts_test
