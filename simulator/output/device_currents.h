// Device currents for output.
//
// The engine solves for node voltages and for the branch currents of the
// voltage-defined elements only; every other current of an output variable
// is computed here from the solution and from what the device's load stored
// at the present point. Real routines serve DC, bias point and transient;
// complex routines serve AC at the present angular frequency.
#pragma once

struct DeviceRec;  // reader/device_lines.h

// Terminal numbers: B and J 1 drain, 2 gate, 3 source; M 1 drain, 2 gate,
// 3 source, 4 bulk; Q 1 collector, 2 base, 3 emitter, 4 substrate; Z 1
// collector, 2 gate, 3 emitter; T 1 port A, 2 port B; N 1 D, 2 L, 3 H,
// 4 state; O 1 I, 2 state. A letter 0 means the letter of the device name.
// A device of a kind without such currents in its row of the device table
// (devices/device_kind.h) is an internal error for the real routines.

// The letter the routines take for a device when given 0, in upper case
// (0 for a device without a name). Callers that ask for the same device's
// currents at every point resolve it once.
int CurrentLetterOf(const DeviceRec* device);

double DeviceCurrent(int letter, const DeviceRec* device, int terminal, int analysisKind);
double I2Term(int letter, const DeviceRec* device);
double IControl(int letter, const DeviceRec* device);
double ISemi(int letter, const DeviceRec* device, int terminal, int analysisKind);

// Complex currents: out[0] real part, out[1] imaginary part. AcISemi gives
// 0 for a kind without AC terminal currents or a terminal it does not have.
void AcI2Term(double out[2], int letter, const DeviceRec* device, double omega);
void AcISemi(double out[2], int letter, const DeviceRec* device, int terminal, double omega);
void AcCurrentD(double out[2], const DeviceRec* device, double omega);
// The kinds whose AC terminal currents close on a terminal (the row's
// acClosing) keep one entry per kind (device, omega); terminalLetter is
// the terminal's letter in the row's acTerminals ('D', 'G', 'S', 'B', 'C',
// 'E', either case; another gives 0); fresh 1 recomputes. 0 for any other
// letter.
void AcTerminalCurrent(double out[2], int letter, const DeviceRec* device, double omega, int terminalLetter,
                       int fresh);
