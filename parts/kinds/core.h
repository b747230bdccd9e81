// The hysteresis equations of the nonlinear magnetic core: the anhysteretic
// curve and the irreversible magnetization reached when the field moves.
// Fields H and magnetizations M are in A/m. The functions read MS, A and K
// from one small record: the core kind's work values, which the extraction
// and the loop trace set before they call them.
#pragma once

struct coreWorkValues {
  double ms = 1e6;   // saturation magnetization
  double a = 1000;   // shape of the anhysteretic curve
  double c = 0.2;    // share of the reversible magnetization
  double k = 500;    // domain-wall pinning constant
};

// The record the functions below read.
coreWorkValues& coreWork();

// Man(H) = MS H / (A + |H|); *slope (when given) receives dMan/dH.
double coreAnhysteretic(double h, double* slope);

// The irreversible magnetization reached from (h1, m1) when the field moves
// to h2. *slope is dM/dH at h2; it is left as it was when h2 equals h1.
double coreIrreversible(double m1, double h1, double h2, double* slope);

// The field of point j (0 .. 500) of the hysteresis loop with peak hpk: the
// virgin curve to +hpk, down through 0 to -hpk, and back up to +hpk.
double coreLoopField(int j, double hpk);

// One oersted in A/m is 1/coreOerstedPerAmpere; B in gauss is
// (H + M) * coreGaussPerAmpere with H and M in A/m.
inline constexpr double coreOerstedPerAmpere = 0.0125663706144;
inline constexpr double coreGaussPerAmpere = 1.25663706144e-6 * 10000;
