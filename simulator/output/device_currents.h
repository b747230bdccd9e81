// Device currents for output (module PRBIOCUR).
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

double DeviceCurrent(int letter, const DeviceRec* device, int terminal, int analysisKind);
double I2Term(int letter, const DeviceRec* device);
double IControl(int letter, const DeviceRec* device);
double ITLine(const DeviceRec* device, int terminal);
double ISemi(int letter, const DeviceRec* device, int terminal, int analysisKind);

// Complex currents: out[0] real part, out[1] imaginary part.
void AcI2Term(double out[2], int letter, const DeviceRec* device, double omega);
void AcISemi(double out[2], int letter, const DeviceRec* device, int terminal, double omega);
void AcCurrentD(double out[2], const DeviceRec* device, double omega);
// The family with a one-entry cache (device, omega); terminalLetter is the
// terminal's letter ('D', 'G', 'S', 'B', 'C', 'E'); fresh 1 recomputes.
void AcCurrentB(double out[2], const DeviceRec* device, double omega, int terminalLetter, int fresh);
void AcCurrentJ(double out[2], const DeviceRec* device, double omega, int terminalLetter, int fresh);
void AcCurrentM(double out[2], const DeviceRec* device, double omega, int terminalLetter, int fresh);
void AcCurrentQ(double out[2], const DeviceRec* device, double omega, int terminalLetter, int fresh);
void AcCurrentZ(double out[2], const DeviceRec* device, double omega, int terminalLetter, int fresh);

// The semiconductor kinds whose models live in their own files hand their
// stored currents and small-signal terminal currents in through one row
// each (registered by the model's install routine; a letter without a row
// gives 0). real(): terminal 1.. current of the present point, sign
// included (analysisKind -1 when asked through I2Term, which knows no
// analysis kind: the O device's terminal 1); ac(): the complex currents of
// every terminal, in terminal order, at omega (at most 4 terminals; the
// source or emitter entry is replaced by the negated sum of the others).
struct SemiCurrentRow {
  double (*real)(const DeviceRec* device, int terminal, int analysisKind) = nullptr;
  void (*ac)(const DeviceRec* device, double omega, double out[4][2]) = nullptr;
};
void RegisterSemiCurrents(int letter, const SemiCurrentRow& row);
const SemiCurrentRow* SemiCurrentsOf(int letter);
