// The noise sources the semiconductor devices share.
//
// A device's noise routine models each source as a current between two
// nodes; its density at the output is the current's density, A^2/Hz, times
// the squared magnitude of the adjoint voltage across the two nodes, which
// Voltage/VoltageI hold during the noise analysis. The densities here are
// those products, V^2/Hz.
#pragma once

// The squared magnitude of the adjoint voltage across nodes a and b: what a
// unit noise current between them gives at the output, V^2/A^2.
double AdjointGain(int a, int b);

// 4kT at kelvin, J.
double FourKT(double kelvin);

// The magnitude of a device current as the shot and flicker formulas take
// it: never below 1e-20 A.
double NoiseCurrent(double current);

// Thermal noise 4kT G A of a conductance per area G, S, over an area factor
// A (1 where the conductance is not scaled: the product stays exact).
double ResistorNoise(double kelvin, double conductance, double area, double gain);

// Thermal noise 4kT (2/3) |gm| of a FET channel with transconductance gm, S.
double ChannelNoise(double kelvin, double transconductance, double gain);

// Shot noise 2 q I of a current I, A.
double ShotNoise(double current, double gain);

// Flicker noise KF I^AF / f of a current I, A, at freqHz; none at 0 Hz and below.
double FlickerNoise(double kf, double current, double af, double freqHz, double gain);
