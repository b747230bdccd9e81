// AC small-signal matrix load.
//
// AcLoad fills the complex matrix and right-hand side of the circuit
// linearised at its bias point for one angular frequency: every element and
// cell is cleared, every device assigns its complex stamps to its own cells
// (letters A to Z, each list in order), and each entry is then summed from
// its cells. A complex cell is the double a device's cell pointer names
// (real part) and the double after it (imaginary part): `cell0` and `value`
// of a matrix element or header, `re` and `im` of an extra cell. Each device
// is reached through the AC load of its row in the device table
// (devices/device_kind.h).
#pragma once

struct DeviceRec;

// Loads the complex small-signal system at omega (rad/s). Needs the cells
// handed out and the bias point's small-signal values in the devices.
void AcLoad(double omega);

// Assigns (re, im) to a device's complex cell. The shared ground cell takes
// the real part only, so the word behind it is never written.
void AcAssign(double* cell, double re, double im);
// A two-terminal admittance (re, im) on its diagonal cells aa and bb (+y)
// and its off-diagonal cells ab and ba (-y).
void StampAdmittance(double* aa, double* bb, double* ab, double* ba, double re, double im);
