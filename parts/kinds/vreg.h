// The voltage regulator kind (kind 9, type "VREG"): a positive adjustable
// three-terminal regulator written as a subcircuit. Most parameters follow
// in closed form from named data-sheet values; the foldback current limit
// is a quadratic fitted to the entered limit curve.
#pragma once

#include <string>
#include <vector>

#include "parts/model/device.h"
#include "parts/model/spec.h"

// Indexes of the regulator's parameters in its table (and in every part).
enum vregParamIndex {
  VREG_VREF, VREG_N, VREG_BETA, VREG_VAF, VREG_CPZ, VREG_RB2, VREG_ESC1, VREG_ESC2, VREG_EFB1, VREG_EFB2,
  VREG_EFB3, VREG_EB, VREG_PARAM_COUNT
};

// Indexes of the regulator's curves and traces.
enum vregCurveIndex { VREG_CURVE_RV, VREG_CURVE_PC, VREG_CURVE_OI, VREG_CURVE_CL, VREG_CURVE_COUNT };

// The regulator's static parameter table; every new regulator resets it
// before copying it.
extern modelParam vregParamTable[VREG_PARAM_COUNT];
void vregResetTable();

class vregSpec : public spec {
 public:
  vregSpec();
  // The model trace of the curve titled title; the point count or -1.
  int getTraceData(const char* title) override;
};

class vreg : public device {
 public:
  explicit vreg(const char* name);
  // The part's stored text: spec and trace blocks, the parameter block and
  // the subcircuit.
  std::string writeModel(const char* name) override;
  int editSpec(int index) override;
  // The steps RV, PC, OI and CL, then the clamp of the free parameters;
  // always 1.
  int extract() override;

  // The single steps; each returns 1 when it ran.
  int referenceStep();
  int adjustPinStep();
  int impedanceStep();
  int currentLimitStep();

  // The coefficient of V(13,5)*V(6,5) the subcircuit's foldback source
  // carries: -1/VAF for a positive VAF (what the impedance step sets), so
  // that a part read back writes the same text; else the start value, which
  // is all a part read back has (the field is not stored with the part).
  double foldbackCoefficient() const;
  static constexpr double kFoldbackStart = -0.02;

  // Fields of the subcircuit that are not model parameters (start values
  // set by every constructor; not stored with the part).
  double isInternal = 3e-14;
  double passBeta = 50;
  double rpRes = 100;
  double rzRes = 0.1;
  double rb1Res = 1;
  double rbcRes = 1000;
  double cbcCap = 8e-10;
  double ebScale = 0.01;
  double foldbackVV = kFoldbackStart;
  double epGain = 100;
  double ioMax = 2;
  double ioMin = 1e-12;
  double vioMax = 40;
  double kneeV = 0.7;
  double kneeScale = -0.2;
  double kneeVbe = 0.7;
  double kneeCurrent = 1e-5;
  double kneeFraction = 0.99;
  double zout = 0.01;
  double zeroFreq = 1000;
  double adjScale = -1;

  // Takes vioMax, ioMin, zout, zeroFreq and ioMax from the named values and
  // moves the x range end of the voltage traces to vioMax.
  void takeNamedValues();
};

// The y values of trace index over x for the parameter values p (12) at
// temperature T (kelvin); part supplies the fields and may have its knee
// fields recomputed (traces 0 and 3).
void vregTraceValues(int traceIndex, double T, const double* p, const std::vector<double>& x,
                     std::vector<double>& y, vreg& part);
