// The Fourier transform of the viewer's Fourier view: the uniform grid the
// traces are sampled on, the twiddle factors of the last set-up, the
// in-place radix-2 transform with its bit reversal, the scaling to
// amplitudes and the output form a trace's letters ask for (magnitude,
// phase, dB, real or imaginary part).
#pragma once

class XAxisData;

// The transform size for n points: the next power of two (n = 1000 gives
// 1024, n = 1024 gives 1024; n < 2 gives 1). Sets the program's halving
// count M.
int FourierPointCount(int n);

// N of the last set-up.
int FourierSize();

// df = 1/(xLast - xFirst), *count = N for n points and *dt = 1/(N df); sets M.
double FourierSetup(double xFirst, double xLast, int n, int* count, double* dt);

// The resampled grid of xData's x data in use: N times x0 + j dt,
// j = 0 ... N - 1, snapped to the data's own x values where they fall on
// them. It becomes xData->xFourier (direction copied); frequencyStep gets
// df. 1, or 0 when the x data has fewer than 2 rising values or no storage
// is left (nothing is changed then).
int FourierResampleGrid(XAxisData* xData);

// The twiddle factors e^(-i 2 pi e / N) (the conjugates when inverse, for
// AC data running from frequency to time) for the last set-up's N.
// false when no storage is left.
bool FourierTwiddles(bool inverse);

// Decimation in frequency, in place, over entries first ... last of re and
// im (called as (re, im, 0, N - 1, 0) on N values after FourierTwiddles).
// The result is in bit-reversed order.
void FourierTransform(double* re, double* im, int first, int last, int depth);
// Puts the transform's entries back in natural order.
void FourierBitReverse(double* re, double* im, int n);

// Amplitudes: entry 0 times 1/N, every other entry times 2/N, so that a
// constant c reads c at 0 Hz and a sine of amplitude A reads A at its bin.
void FourierScale(double* re, double* im, int n);

// What a trace's values become after the transform, chosen by the letters
// of its expression text.
enum class FourierForm { kMagnitude, kPhase, kDecibel, kImaginary, kReal };
FourierForm FourierFormOf(const char* text);
// out[i] from the scaled transform by form (out may be re or im).
void FourierFormValues(FourierForm form, const double* re, const double* im, int n, double* out);
