// Numeric helpers of the model editor's device equations and extraction
// steps: two root finders, the inverse hyperbolic tangent built on one of
// them, an adaptive Runge-Kutta integrator, the exponential integral, the
// semiconductor temperature formulas, the value parser of model texts and
// the unit letter of a plot axis.
#pragma once

#include <functional>

// Nominal temperature of the model parameters (kelvin).
constexpr double TNOM = 300.15;
// Boltzmann constant over the electron charge (V/K).
constexpr double BOLTZMANN_OVER_Q = 8.617086918058125e-05;

// Thermal voltage T k/q.
double thermalVoltage(double T);
// Silicon band gap EG(T) = 1.16 - 0.000702 T^2 / (T + 1108) in eV.
double siliconBandGap(double T);

// Brent's method: a root of f in [x1, x2] within tolerance; -1 when f(x1)
// and f(x2) have the same sign. After 100 iterations a warning box says so
// and the last estimate is returned.
double ZBRENT(const std::function<double(double)>& f, double x1, double x2, double tolerance);

// Newton's method kept inside a bracket: funcd gives f and f' at x. A root in
// [x1, x2] within accuracy; -1 when f(x1) f(x2) >= 0.
double rtsafe(const std::function<void(double x, double* f, double* df)>& funcd, double x1,
              double x2, double accuracy);

// x with tanh(x) = a; 0 when a is not inside (-1, 1) or no root is found.
double atanhByRoot(double a);

// dy/dx at (x, y); setting stop ends the integration after the current step.
using RungeKuttaDerivative = std::function<double(double x, double y, bool* stop)>;
// Adaptive fourth-order Runge-Kutta from (x0, y0) over length: y at
// x0 + length (y0 when length <= 0), in at most 100 passes.
double integrateRK(const RungeKuttaDerivative& derivative, double length, double x0, double y0);

// e^(-x) Ei(x), Ei the exponential integral; 0 at x = 0.
double expEi(double x);

// Junction potential, junction capacitance and saturation current at T
// (kelvin) from their values at TNOM.
double tempJunctionPotential(double T, double VJ);
double tempJunctionCap(double T, double CJO, double VJ, double M);
double tempSatCurrent(double T, double IS, double EG, double N, double XTI);

// A number of a model text with an optional suffix word (f p n u m meg k g
// t, and dB for decibels: 20dB is 10); -1 when the text holds no number.
double parseValue(const char* text);
// Whether text begins with a number parseValue reads (its answer -1 also
// stands for "no number"; a number past the range of a double is none).
bool holdsNumber(const char* text);

// Unit letter of an axis by its name: V volts, I amperes ('A'), C farads,
// F and Frequency hertz ('h'), T and Time seconds, Phase the degree sign
// (0xB0); 'x' otherwise.
char axisUnitLetter(const char* name);

class PlotAxis;

// Device coordinates of the world point (x, y) on a plot's axes, rounded
// and held to -32767..32767. While either axis is not auto-scaled a point
// outside an axis's device span is refused (false, nothing written).
bool mapPointToDevice(double x, double y, const PlotAxis& xAxis, const PlotAxis& yAxis, int* deviceX,
                      int* deviceY);
