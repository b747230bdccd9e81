// Functions of a whole series of values v0 ... v(n-1) over x0 ... x(n-1):
// derivative, running integral, running average and RMS, extremes,
// average over an x window, envelopes, unwrapped phase and group delay,
// and the magnitude and phase of complex values. A value above 9e30 is a
// point without a value.
#pragma once

// |(re, im)|, at least 1e-30.
double ComplexMagnitude(double re, double im);
// The phase in degrees (57.29577866666166 per radian); 0 for a magnitude
// below 1e-20.
double ComplexPhaseDeg(double re, double im);
// Degrees per radian of the phase functions, and 2 pi of the inverse tangent.
constexpr double kDegreesPerRadian = 57.29577866666166;
constexpr double kTwoPi = 6.2831854;

// Each writes n values into out, which may be the input array itself.
void SeriesDerivative(const double* v, const double* x, int n, double* out);
void SeriesIntegral(const double* v, const double* x, int n, double* out);
// Running integral divided by the x span from x0 (point 0 keeps v0).
void SeriesAverage(const double* v, const double* x, int n, double* out);
// Root of the running integral of |v|^2 (of re^2 + im^2 with im given)
// divided by the x span; point 0 gets |v0|.
void SeriesRms(const double* re, const double* im, const double* x, int n, double* out);
void SeriesMax(const double* v, int n, double* out);
void SeriesMin(const double* v, int n, double* out);
// The average over the earlier points within x distance d (real data).
void SeriesAverageX(const double* v, const double* x, int n, double d, double* out);
// The line through the successive peaks (upper) or troughs of v, each
// standing out over consecutive points on both sides; 1e31 outside.
void SeriesEnvelope(const double* v, const double* x, int n, bool upper, int consecutive, double* out);
// The unwrapped phase in degrees of (re, im).
void SeriesPhase(const double* re, const double* im, int n, double* out);
// The group delay: -1/360 of the unwrapped phase, differentiated over x.
void SeriesGroupDelay(const double* re, const double* im, const double* x, int n, double* out);
