// The magnetic core kind (kind 5, type "CORE"): the parameters of a
// nonlinear core model with hysteresis, fitted to one measured B-H curve by
// a single simplex step, and the model's hysteresis loop as its trace.
//
// Fields H and magnetizations M are in A/m inside the model; the entered
// curve and the trace use oersted and gauss.
#pragma once

#include "parts/model/device.h"
#include "parts/model/spec.h"

// Indexes of the core's parameters in its table (and in every core part).
enum coreParamIndex {
  CORE_LEVEL, CORE_GAP, CORE_MS, CORE_A, CORE_C, CORE_K, CORE_AREA, CORE_PATH, CORE_PACK,
  CORE_PARAM_COUNT
};

// The core's static parameter table (the defaults a new core starts with);
// coreResetTable puts every value back to its default.
extern modelParam coreParamTable[CORE_PARAM_COUNT];
void coreResetTable();

// H in oersted is H in A/m times coreOerstedPerAmpere; B in gauss is
// (H + M) * coreGaussPerAmpere with H and M in A/m.
inline constexpr double coreOerstedPerAmpere = 0.0125663706144;
inline constexpr double coreGaussPerAmpere = 1.25663706144e-6 * 10000;

// The core equations read MS, A, C and K from the work copy (workCopy(),
// which every core part's construction, extraction and loop trace fill);
// while the work copy holds another kind's parameters they read the core's
// table.

// Man(H) = MS H / (A + |H|); *slope (when given) receives dMan/dH.
double coreAnhysteretic(double h, double* slope);

// The irreversible magnetization reached from (h1, m1) when the field moves
// to h2. *slope is dM/dH at h2; it is left as it was when h2 equals h1.
double coreIrreversible(double m1, double h1, double h2, double* slope);

// The field of point j (0 .. 500) of the hysteresis loop with peak hpk: the
// virgin curve to +hpk, down through 0 to -hpk, and back up to +hpk.
double coreLoopField(int j, double hpk);

// The loop of n points (at most 501) with peak field hpk (oersted) for the
// values p of the core's nine parameters: x receives the fields (oersted),
// y the flux densities (gauss), limited to +-1e30.
void coreLoopValues(double hpk, const double* p, double* x, double* y, int n);

// The fit's error for the values MS, A, C, K in vector (pulled into their
// bounds and written back; fixed ones take their stored values) over the
// points of curve, whose field window is +-max(|xMin|, |xMax|) (oersted).
double coreFitError(double* vector, const specCurve& curve, double xMin, double xMax);

class magCoreSpec : public spec {
 public:
  magCoreSpec();
  // The hysteresis loop of the part's current values; the point count, -1
  // on an unknown title.
  int getTraceData(const char* title) override;
};

class magCore : public device {
 public:
  explicit magCore(const char* name);
  int editSpec(int index) override;
  // One fitting step; always 1 (one pass).
  int extract() override;

 private:
  void fitStep();
};
