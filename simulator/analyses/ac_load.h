// AC small-signal matrix load (module ACLOAD).
//
// AcLoad fills the complex matrix and right-hand side of the circuit
// linearised at its bias point for one angular frequency: every element and
// cell is cleared, every device assigns its complex stamps to its own cells
// (letters A to Z, each list in order), and each entry is then summed from
// its cells. A complex cell is the double a device's cell pointer names
// (real part) and the double after it (imaginary part): `cell0` and `value`
// of a matrix element or header, `re` and `im` of an extra cell. The linear
// kinds are stamped here, the semiconductor letters through their DevAcLoad
// slots and every other kind through the acLoad row of the load routine
// table (devices/load.h).
#pragma once

struct DeviceRec;

// Loads the complex small-signal system at omega (rad/s). Needs the cells
// handed out and the bias point's small-signal values in the devices.
void AcLoad(double omega);

// Assigns (re, im) to a device's complex cell. The shared ground cell takes
// the real part only, so the word behind it is never written.
void AcAssign(double* cell, double re, double im);
