// Voltage limiting for Newton iteration on junction and FET equations.
//
// Exponential and square-law device equations make the iteration diverge when
// a controlling voltage jumps too far between two iterates. These two rules
// cap the step from the previous iterate's value. A device load calls them
// only when it takes the voltage from the present solution or the predictor,
// and reports itself not converged for the iteration when a voltage was cut.
#pragma once

// Junction rule for pn junctions. vnew is the proposed junction voltage, vold
// the value stored at the previous iteration, vte the junction's thermal
// voltage (emission coefficient times kT/q) and vcrit its critical voltage
// vte * ln(vte / (sqrt(2) * Is)). Returns the limited voltage (vnew itself
// when nothing is cut) and sets *limited (when not null) to whether it cut.
double JunctionLimit(double vnew, double vold, double vte, double vcrit, bool* limited);

// FET rule for gate-source and gate-drain voltages, exported in the device
// interface. *vnew is replaced by its limited value or left unchanged; vold is
// the previous iterate and vto the threshold voltage.
void FETlim(double* vnew, double vold, double vto);
