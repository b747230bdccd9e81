// The operational amplifier kind (kind 7, type "OPAMP"): a macromodel
// subcircuit of a differential input pair (bipolar transistors or JFETs), a
// transconductance gain stage with its dominant-pole capacitor and a
// polynomial output stage with current limiting and supply clamps. The 19
// element values follow in closed form from four lists of named data-sheet
// values, one step per list, in a single pass without fitting.
#pragma once

#include <string>
#include <vector>

#include "parts/model/device.h"
#include "parts/model/spec.h"

// Indexes of the parameters; the JFET input stage reuses slots under its
// own names (noted behind the bipolar name).
enum opampParamIndex {
  OPAMP_VC,
  OPAMP_VE,
  OPAMP_BF1,  // BETA of both input JFETs
  OPAMP_BF2,  // VTO1
  OPAMP_IS2,
  OPAMP_C2,
  OPAMP_CEE,  // CSS
  OPAMP_GA,
  OPAMP_GCM,
  OPAMP_IEE,  // ISS
  OPAMP_RC,   // RD
  OPAMP_RE,   // VTO2
  OPAMP_REE,  // RSS
  OPAMP_RP,
  OPAMP_C1,
  OPAMP_RO1,
  OPAMP_RO2,
  OPAMP_GB,
  OPAMP_IS1,
  OPAMP_PARAM_COUNT
};

// Indexes of the named-value lists and their traces.
enum opampCurveIndex { OPAMP_CURVE_LS, OPAMP_CURVE_OG, OPAMP_CURVE_OP, OPAMP_CURVE_MS, OPAMP_CURVE_COUNT };

// The input stage and compensation choices.
enum opampChoice {
  OPAMP_BIPOLAR = 0,
  OPAMP_JFET = 1,
  OPAMP_NPN = 2,
  OPAMP_PNP = 3,
  OPAMP_NJF = 4,
  OPAMP_PJF = 5,
  OPAMP_INTERNAL = 6,
  OPAMP_EXTERNAL = 7
};

// The parameter table of an input technology (19 rows).
const modelParam* opampParamTable(int technology);

class opampSpec : public spec {
 public:
  // The four lists; a JFET input stage starts with its own Cc and Ib.
  explicit opampSpec(int technology);
  // The model trace of the list titled title; the point count or -1.
  int getTraceData(const char* title) override;
};

class opamp : public device {
 public:
  // technology 0 bipolar or 1 JFET; inputType 2 NPN, 3 PNP, 4 NJF, 5 PJF;
  // compensation 6 internal, 7 external.
  opamp(const char* name, int technology, int inputType, int compensation);
  // The part's text: spec and trace blocks, the parameter block, the device
  // line and the subcircuit; empty when it cannot be made.
  std::string writeModel(const char* name) override;
  int editSpec(int index) override;
  // The LS, OG, OP and MS steps, then the bounds; always 1.
  int extract() override;
  // A stored part's input stage and compensation come from its device line
  // before the base reader takes its values.
  const char* readModel(const char* text) override;

  // The single steps; each returns 1 when it ran.
  int largeSignalStep();
  int openLoopGainStep();
  int openLoopPhaseStep();
  int outputSwingStep();

  int technology = OPAMP_BIPOLAR;
  int inputType = OPAMP_NPN;
  int compensation = OPAMP_INTERNAL;
  // The large-signal values and the DC gain as of the last extraction (the
  // traces read them; zero before the first).
  double vpos = 0, vneg = 0, voutPos = 0, voutNeg = 0, pd = 0, srPos = 0, srNeg = 0;
  double avdc = 0;

 private:
  // Sets the choices, the device code and (for a new technology) the
  // parameter table and the lists; false when memory cannot be had.
  bool setChoices(int newTechnology, int newInputType, int newCompensation);
  specCurve* curveByLabel(const char* label);
  // Stores value unless the parameter is fixed; the stored value after.
  double storeResult(int param, double value);
  double clampedResult(int param, double value);
  int openLoopGainBipolar(const specCurve& og);
  int openLoopGainJfet(const specCurve& og);
};

// The y values of trace index over x for the parameter values p (19) of
// part (its large-signal fields, "f-0db" and "Ios" of its lists).
void opampTraceValues(int traceIndex, const double* p, const std::vector<double>& x, std::vector<double>& y,
                      const opamp& part);
