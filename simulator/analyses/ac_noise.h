// AC sweep, complex arithmetic and noise analysis.
//
// AcSweep runs the .AC frequency sweep on the circuit linearised at its
// bias point: at each frequency the complex matrix is loaded (AcLoad),
// factored in the bias point's pivot order (FactorComplex) and solved
// (AcLuSolve); the complex node voltages (PrevSolution, PrevSolutionImag)
// go to the output layer, and with .NOISE the noise analysis of that
// frequency follows (NoiseAtFrequency): gain from the .NOISE input source,
// the adjoint solution, every device's noise at the output, the total
// output noise and the equivalent input noise.
#pragma once

struct DeviceRec;

// --- complex arithmetic ------------------------------------------------------------
// A complex number: real part, imaginary part. The routines take the real
// and imaginary parts of their operands in that order.
struct AcComplex {
  double re;
  double im;
};
AcComplex cpair(double re, double im);
AcComplex cadd(double aRe, double aIm, double bRe, double bIm);  // a + b
AcComplex cadi(double aRe, double aIm, double bRe, double bIm);  // -(a + b)
AcComplex csub(double aRe, double aIm, double bRe, double bIm);  // a - b
AcComplex cmul(double aRe, double aIm, double bRe, double bIm);  // a b
AcComplex cdiv(double aRe, double aIm, double bRe, double bIm);  // a / b (Smith's method)

// --- run state -----------------------------------------------------------------------
// What the sweep leaves for the output layer. The job statistics' figures
// ("AC and NOISE" seconds and points, the noise seconds of "OUTPUT") go to
// gJobFigures (program/job_statistics.h); a repeat run's seconds to the Monte Carlo
// total (gBiasPointTotals.repeatSeconds).
struct AcState {
  double frequency = 0.0;    // Hz: the present frequency (0 outside the sweep)
  int point = 0;             // present point number (1-based; nominal run only)
  double inputNoise = 0.0;   // equivalent input noise of the present frequency, V/rtHz or A/rtHz
  double outputNoise = 0.0;  // total output noise of the present frequency, V/rtHz
};
extern AcState gAcState;

// --- AC sweep ------------------------------------------------------------------------
// 1 when the frequency loop ran; 0 when .AC was not requested, there is no
// AC source (and no .NOISE), or a terminate or the CPU time limit came
// before the first point. Must follow a successful bias point.
int AcSweep();

// --- noise -----------------------------------------------------------------------------
// The noise of frequency f (Hz), point the 1-based frequency number: the
// equivalent input noise density into *eqIn, the total output noise density
// into *totalOut. Needs the complex matrix factored at f. Does nothing
// without .NOISE or while the statistical run's output is suppressed.
void NoiseAtFrequency(double f, int point, double* eqIn, double* totalOut);

// Length of the contribution buffer: the stored contributions of every
// device of the kinds with a noise layout (B 6, D 4, J 5, M 7, Q 7, N 3,
// O/R/S/W 1).
int NoiseSourceCount();
// Contributions of a device of one of the noise kinds, as the buffer stores
// them (its sources, then its total), null for any other letter. Blank-
// separated, each followed by a blank ("NRS NSID NFID NTOT ").
const char* NoiseDataNames(int letter);

// Hands every value of the present frequency's contribution buffer to
// write, in buffer order (the waveform data file, when the noise point is
// recorded).
void WriteNoiseData(void (*write)(double value));
