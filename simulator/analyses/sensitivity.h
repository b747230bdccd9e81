// DC sensitivity (module SENS).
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

// The rows of every bipolar transistor (series resistances and the main
// Gummel-Poon parameters), from the adjoint solution of the present output.
void BjtSensitivity();
