// The voltage reference kind (kind 10, type "VREF"): a two-terminal
// subcircuit of a forward diode, a reverse leakage source and an exponential
// breakdown branch whose voltage follows a temperature-dependent resistor;
// four fitted data-sheet curves and one list of named values.
#pragma once

#include <string>

#include "parts/model/device.h"
#include "parts/model/spec.h"

enum vrefParamIndex {
  VREF_NZ, VREF_RZ, VREF_RBV, VREF_IR, VREF_IRMAX, VREF_TC1, VREF_TC2, VREF_IREV, VREF_NREV,
  VREF_IS, VREF_N, VREF_RS, VREF_IKF, VREF_XTI, VREF_PARAM_COUNT
};

enum vrefCurveIndex { VREF_CURVE_RI, VREF_CURVE_RV, VREF_CURVE_TD, VREF_CURVE_RC, VREF_CURVE_FC,
                      VREF_CURVE_COUNT };

class vrefSpec : public spec {
 public:
  vrefSpec();
  // The model traces of the curve titled title; the point count or -1.
  int getTraceData(const char* title) override;
};

// The model values of trace traceIndex at temperature T (kelvin) for the 14
// parameter values p; vr and ir are the named values "Vref" and "Ir".
void vrefTraceValues(int traceIndex, double T, const double* p, double vr, double ir, const double* x,
                     double* y, int n);

class vref : public device {
 public:
  explicit vref(const char* name);
  // The part's text with its two-pin subcircuit; empty when it cannot be
  // made (a warning says why).
  std::string writeModel(const char* name) override;
  int editSpec(int index) override;
  // The steps RI, RV, TD, RC, FC once, then the bounds; always 1.
  int extract() override;

  // The single steps (extract runs them in this order).
  void impedanceStep();
  void referenceStep();
  void driftStep();
  void leakageStep();
  void forwardStep();

 private:
  void widenTraceRange(int index);
};
