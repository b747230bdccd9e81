// The voltage comparator kind (kind 8, type "VCOMP"): a bipolar input pair
// with a current-mirror load, a gain stage and an open-collector output
// transistor, written as a subcircuit. The seven parameters follow in
// closed form from four lists of data-sheet values, one step per list.
#pragma once

#include <string>
#include <vector>

#include "parts/model/device.h"
#include "parts/model/spec.h"

enum vcompParamIndex {
  VCOMP_BF1, VCOMP_BF5, VCOMP_RP, VCOMP_VI, VCOMP_TR3, VCOMP_TF5, VCOMP_TR5, VCOMP_PARAM_COUNT
};

enum vcompCurveIndex { VCOMP_CURVE_TF, VCOMP_CURVE_FD, VCOMP_CURVE_TT, VCOMP_CURVE_RD, VCOMP_CURVE_COUNT };

// The input stage and the output emitter's node.
enum vcompStage {
  kVcompNpnInput = 0,
  kVcompPnpInput = 1,
  kVcompOutputToSupply = 2,  // emitter on the negative supply ("GND")
  kVcompOutputGroundPin = 3, // emitter on its own pin ("FLT")
};

// Tail current of the input pair and saturation current of every
// transistor and of the diode.
constexpr double kVcompTailCurrent = 0.0001;
constexpr double kVcompSatCurrent = 8e-16;

class vcompSpec : public spec {
 public:
  vcompSpec();
  // The model trace of the curve titled title; the point count or -1.
  int getTraceData(const char* title) override;
};

// The supply and load of a comparator's traces.
struct vcompSupply {
  double vcc = 5;
  double vee = 0;
  double rl = 10000;
};

// The y values of trace traceIndex over x at temperature T (kelvin) for the
// 7 parameter values p; vst is the input step of the trace's own list. The
// transition-time trace drops the points whose overdrive cannot switch the
// output (x shrinks with y).
void vcompTraceValues(int traceIndex, double T, const double* p, const vcompSupply& supply, double vst,
                      std::vector<double>& x, std::vector<double>& y);

class vcomp : public device {
 public:
  vcomp(const char* name, int inputType = kVcompNpnInput, int outputType = kVcompOutputToSupply);
  // The part's text with its five- or six-pin subcircuit; empty when it
  // cannot be made (a warning says why).
  std::string writeModel(const char* name) override;
  int editSpec(int index) override;
  // The steps TF, FD, TT, RD once, then the bounds; always 1.
  int extract() override;
  // A stored part names its input stage and output emitter on its device
  // line: they are taken from there before the rest is read.
  const char* readModel(const char* text) override;

  // The single steps (extract runs them in this order); each returns 1
  // when it ran.
  int transferStep();
  int fallingDelayStep();
  int transitionStep();
  int risingDelayStep();

  // vcc, vee and rl from the transfer list's "+Vpwr", "-Vpwr" and "Rl".
  void takeSupply();

  int inputType = kVcompNpnInput;
  int outputType = kVcompOutputToSupply;
  vcompSupply supply;

 private:
  void setStages(int input, int output);
};
