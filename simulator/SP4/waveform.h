// Independent source waveforms: the value of a PULSE, SIN, EXP, SFFM or PWL
// waveform at a time, and the absolute time of the waveform's next corner
// (breakpoint) so the transient step can end exactly there.
#pragma once

#include <cstdint>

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
