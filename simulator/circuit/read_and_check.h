#pragma once
// Framing of one circuit's reading (BeginCircuit) and the checks that turn the
// circuit as read into a database ready for the analyses (CheckCircuit); the
// listing's number texts (NumToText, EngToText).
//
// The driver calls, for each circuit of a circuit file, BeginCircuit and then
// CheckCircuit, and frees the circuit (CircuitFree) before the next one.

// Resets the per-circuit state and reads the circuit. Hands back the start
// time (seconds, for the statistics) and the run's Monte Carlo flag.
// Returns the error state (non-zero when errors were reported); 1 as well
// when the file holds no further circuit (then NoFurtherCircuit() is true).
int BeginCircuit(double* startTime, int* mcFlag);

// True once the circuit file has no further circuit: its input ended without
// ".END", or nothing but its end followed the last ".END".
bool NoFurtherCircuit();

// Checks after reading. Returns 1 when the run must not go on, else the
// error state.
int CheckCircuit(int skip, int mcOrWcase, double startTime);

// Conflicts between the .DC, .STEP and .TEMP sweeps.
void CheckSweepConflicts();

// One variable of the .DC or .STEP sweeps as CheckSweepVariables sees it.
enum SweepVarKind : int {
    kSweepVarNone = 0,   // unused slot
    kSweepVarDevice = 1, // a device or source (its name)
    kSweepVarParam = 2,  // a global parameter (its name)
    kSweepVarModel = 3,  // a model parameter (the model's name)
    kSweepVarTemp = 4,   // the temperature
};
struct SweepVarRef {
    int active;       // the sweep of this variable is in effect
    int kind;         // SweepVarKind
    const char* name; // device, parameter or model name
};
// The checks of CheckSweepConflicts over the variables given: tempValues is
// the number of .TEMP values (0 without .TEMP), stepActive whether a .STEP
// sweep is in effect. Reports through SimError; returns the number of reports.
int CheckSweepVariables(const SweepVarRef* vars, int count, int tempValues, int stepActive);

// Seconds spent reading and checking the last circuit (for the statistics).
double CircuitReadSeconds();

// Number texts; each call takes the next of 8 ring buffers, so the last
// eight results stay valid.
//   modes 0 and 8: scientific (8 without the blank and the '+' signs)
//   modes 1, 3, 5, 10: plain; modes 2, 4, 9: engineering exponent
//   2<->3, 4<->5 and 9<->10 switch by the size of the exponent.
constexpr int kNumTextRing = 8;
constexpr int kNumTextSize = 58;
const char* NumToText(double value, int mode, int digits);
const char* EngToText(double value, int digits, int width);
