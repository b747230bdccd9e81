// Independent source waveforms: the value of a PULSE, SIN, EXP, SFFM or PWL
// waveform at a time, and the absolute time of the waveform's next corner
// (breakpoint) so the transient step can end exactly there.
#pragma once

#include <cstdint>

#include "simulator/devices/device_kind.h"

// Breakpoint meaning "no corner ahead".
constexpr double kNoBreakpoint = 1e30;

// The three PWL points the evaluation looks at: previous (P0), present (P1)
// and next (P2); P1 and P2 may be absent. Times and values already scaled.
struct PwlWindow {
    double t0 = 0.0, y0 = 0.0;
    int p1Exists = 0;
    double t1 = 0.0, y1 = 0.0;
    int p2Exists = 0;
    double t2 = 0.0, y2 = 0.0;
};

// What the evaluation takes from the transient run besides the time.
struct WaveformEnv {
    double finalTime = 0.0;  // s: end of the transient (PWL breakpoint when no P2)
    double vntol = 1e-6;     // value tolerance for the PWL end-of-segment snap
};

// Fills the defaults of the transient start into the parameters that are
// exactly 0 (sign ignored), for kinds 1-4 (PULSE, SIN, EXP, SFFM). A default
// that is itself 0 (printStep or finalTime 0) stays 0; SourceValue copes.
void FillSourceDefaults(std::int32_t type, double* params, double printStep, double finalTime);

// Value of a waveform at t into *value; for the waveforms with corners
// (PULSE, EXP, PWL) the absolute time of the next corner into *breakpoint,
// which is left alone otherwise. type: 0 none (DC value), 1 PULSE, 2 SIN,
// 3 EXP, 4 SFFM, 5 and up PWL (evaluated over *pwl, which may then not be
// null). Zero periods, rise/fall times, time constants and coincident PWL
// points never divide by zero.
void SourceValue(double t, std::int32_t type, const double* params, double dcValue,
                 double* value, double* breakpoint, const PwlWindow* pwl,
                 const WaveformEnv& env);

struct PwlRunState;
struct PwlEntry;
// Moves the window on when P2 exists and P1 is not after lastAcceptedTime:
// P0 takes P1, P1 takes P2 and the next point of the program (slot 2 of
// PwlNextPoint, absolute times) becomes P2, scaled by the source's time and
// value scale factors; P2 becomes absent at the program's end.
void PwlAdvance(PwlWindow* w, PwlRunState* state, PwlEntry* program,
                double lastAcceptedTime, double timeScale, double valueScale);

// --- the sources of the circuit ------------------------------------------------------
struct DeviceRec;
struct SourceRec;

// Time of the last accepted transient point (kept by the transient driver):
// the PWL evaluation moves past the points behind it.
extern double LastAcceptedTime;

// Sets the present value of every V source and then every I source (list
// order) and returns the earliest breakpoint ahead (kNoBreakpoint when none).
// kind SOLVE_BIAS / SOLVE_DC_SWEEP: every source takes its DC value.
// kind SOLVE_TRAN_BIAS / SOLVE_TRAN_POINT: every waveform is evaluated at
// gTran->TIME; the waveform defaults of the transient are filled into the
// zero parameters before the first of these evaluations (init = 1 asks for
// it explicitly; a transient bias point thus never sees a zero period or
// rise time). init = 1 (the transient driver at time 0) also restarts every
// PWL program at its first points. After SOLVE_TRAN_POINT the line delays
// are interpolated.
double EvaluateSources(int kind, int init);

// EvaluateSources(kind, 0), then every V and I value times f; the stepping
// conductance of every I source GMIN / f^2 (0 for f = 0, which would divide
// by zero); the stepping factor f and that conductance of every T device;
// every .IC and .NODESET applied value its given value times f.
void SetSourceFactor(int kind, double f);

// Re-evaluates the expression-valued cells of a V or I line (their rows'
// substCells, reader/expression_updates.h): the DC value, the AC magnitude
// and phase with the complex AC value they give, the time and value scales
// and the parameters of a PULSE, SIN, EXP or SFFM function; 0.
int SourceSubstCells(DeviceRec* device);

// The nodes of a V or I in the listing's element node table (their rows'
// listedNodes).
int SourceListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]);

// The independent sources' table of the listing's element summary, V and I
// devices together (the V row's elementSummary, output/circuit_listing.h);
// nothing when there are none.
void SourcesSummary();
