// DC sensitivity.
//
// Answers a .SENS request with the adjoint method on the DC matrix that the
// bias point left linearised and factored: one transposed substitution per
// output variable, then per element one product of bias-point quantities
// and adjoint voltages.
#pragma once

// Writes "DC SENSITIVITY ANALYSIS" into the listing. Does nothing when no
// .SENS was requested or the present statistical run's output is
// suppressed. Must follow a successful bias point (the factored matrix).
void DcSensitivity();

// One row of the table: name and value, the sensitivity and the
// sensitivity normalised to a one-percent change.
void SensRow(const char* name, double value, double sensitivity, double normalized);

// --- for the rows of the device kinds (devices/device_kind.h), while
// DcSensitivity lists the present output ---------------------------------------------
// The adjoint value and the bias-point value of unknown k (0 for ground and
// anything outside the matrix).
double SensAdjoint(int k);
double SensBias(int k);
// The row of a conductance g between unknowns a and b (a resistor, a
// switch, a series resistance): its resistance; zeros when it conducts
// nothing.
void SensConductanceRow(const char* name, double g, int a, int b);
// The row of a parameter of value `value` and sensitivity s; with
// SensParamRowIf a row of zeros when the parameter is absent.
void SensParamRow(const char* name, double value, double s);
void SensParamRowIf(bool present, const char* name, double value, double s);
