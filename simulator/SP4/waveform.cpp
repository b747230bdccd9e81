/*
 * Evaluates source waveforms as functions of time, keeping no state of its own between calls.
 * FillSourceDefaults replaces zero parameters in place, and SourceValue then reads such an array
 * and passes it to one helper chosen by type. The piecewise linear kind reads a three-point window
 * instead, which PwlAdvance shifts as accepted time moves on. Some paths leave the breakpoint
 * unwritten, so a caller must give it a meaningful value beforehand.
 */
#include "simulator/SP4/waveform.h"

#include <cmath>

#include "simulator/SPLIB/spreadiv.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// e^x, taken as 0 below -35 so far tails do not leave tiny residues.
double ClippedExp(double x) { return x < -35.0 ? 0.0 : std::exp(x); }

void Pulse(double t, const double* p, double* value, double* bp) {
    const double y1 = p[0], y2 = p[1], td = p[2], tr = p[3], tf = p[4], pw = p[5], per = p[6];
    if (t < td) {
        *value = y1;
        *bp = td;
        return;
    }
    // A zero (or negative) period would divide by zero: treat the pulse as
    // a single one that never repeats.
    double k = 0.0;
    // Folds time into the current period. With td 1, tr 2, pw 3, tf 1, per 10 and t 14, k is 1 and
    // tau is 3, so the value is y2 and the next corner is 1 + 10 + 5 = 16.
    if (per > 0.0) k = std::trunc((t - td) / per);
    const double tau = t - td - k * per;
    double corner;
    // The comparisons are strict, so a zero rise or fall time never reaches
    // its division.
    if (tau < tr) {
        *value = y1 + (tau / tr) * (y2 - y1);
        corner = tr;
    } else if (tau < tr + pw) {
        *value = y2;
        corner = tr + pw;
    } else if (tau < tr + pw + tf) {
        *value = y2 - ((tau - tr - pw) / tf) * (y2 - y1);
        corner = tr + pw + tf;
    } else {
        *value = y1;
        if (per > 0.0) {
            // Resting at y1 after the fall, the next corner is the start of the following period.
            corner = per;
        } else {
            *bp = kNoBreakpoint;  // nothing further happens
            return;
        }
    }
    *bp = td + k * per + corner;
}

void Sine(double t, const double* p, double* value) {
    const double vo = p[0], va = p[1], f = p[2], td = p[3], theta = p[4], phi = p[5];
    // Clamping to zero holds the source at its starting phase until td: with vo 1, va 2 and phi 90
    // degrees it waits at 3, not at vo.
    const double tau = t - td > 0.0 ? t - td : 0.0;
    double s = va * std::sin(2.0 * kPi * f * tau + phi * 2.0 * kPi / 360.0);
    if (theta != 0.0) s *= ClippedExp(-theta * tau);
    *value = vo + s;
}

// 1 - e^(-dt/tc); a zero time constant is a step.
double ExpRise(double dt, double tc) {
    // The negated test also sends a NaN time constant down the step path.
    if (!(tc > 0.0)) return 1.0;
    return 1.0 - ClippedExp(-dt / tc);
}

void Exponential(double t, const double* p, double* value, double* bp) {
    const double y1 = p[0], y2 = p[1], td1 = p[2], tc1 = p[3], td2 = p[4], tc2 = p[5];
    if (t >= td1) {
        *value = y1 + (y2 - y1) * ExpRise(t - td1, tc1);
        *bp = td2;
    } else {
        *value = y1;
        *bp = td1;
    }
    // The return is added to the first exponential, which keeps running. With both time constants
    // zero, the two steps cancel and the value is y1 again.
    if (t >= td2) {
        *value += (y1 - y2) * ExpRise(t - td2, tc2);
        *bp = kNoBreakpoint;
    }
}

void Sffm(double t, const double* p, double* value) {
    const double vo = p[0], va = p[1], fc = p[2], mdi = p[3], fs = p[4];
    *value = vo + va * std::sin(2.0 * kPi * fc * t + mdi * std::sin(2.0 * kPi * fs * t));
}

void Pwl(double t, const PwlWindow& w, const WaveformEnv& env, double* value, double* bp) {
    if (!w.p1Exists) {
        *value = w.y0;
        if (t < w.t0) *bp = w.t0;
        return;
    }
    const double t2 = w.p2Exists ? w.t2 : env.finalTime;
    const double span = w.t1 - w.t0;
    if (t < w.t0) {
        *value = w.y0;
        *bp = w.t0;
        return;
    }
    if (t < w.t1) {
        // t0 <= t < t1 means span > 0 here.
        *value = t == w.t0 ? w.y0 : w.y0 + (t - w.t0) * (w.y1 - w.y0) / span;
        *bp = w.t1;
        return;
    }
    if (!w.p2Exists || t == w.t1 || !(span > 0.0)) {
        // Coincident P0 and P1 (a vertical step) have no line to extend.
        *value = w.y1;
    } else {
        // Past P1 the P0-P1 line is extended until the window moves: from (0, 0) and (1, 5), time
        // 1.1 gives 5.5. Results within vntol of y1 become exactly y1.
        const double line = w.y0 + (t - w.t0) * (w.y1 - w.y0) / span;
        *value = std::fabs(line - w.y1) <= env.vntol ? w.y1 : line;
    }
    if (w.p2Exists) *bp = t2;
}

}  // namespace

void FillSourceDefaults(std::int32_t type, double* p, double printStep, double finalTime) {
    auto fill = [p](int i, double v) {
        if (p[i] == 0.0) p[i] = v;  // -0.0 compares equal too
    };
    switch (type) {
    case 1:  // PULSE
        fill(3, printStep);
        fill(4, printStep);
        fill(5, finalTime);
        fill(6, finalTime);
        break;
    case 2:  // SIN
        if (printStep != 0.0) fill(2, 1.0 / printStep);
        break;
    case 3:  // EXP
        fill(3, printStep);
        // The second delay counts from the first: p[2] of 2 and a print step of 0.5 give 2.5.
        fill(4, p[2] + printStep);
        fill(5, printStep);
        break;
    case 4:  // SFFM
        if (finalTime != 0.0) {
            fill(2, 1.0 / finalTime);
            fill(4, 1.0 / finalTime);
        }
        break;
    default:
        break;
    }
}

void SourceValue(double t, std::int32_t type, const double* params, double dcValue,
                 double* value, double* breakpoint, const PwlWindow* pwl,
                 const WaveformEnv& env) {
    switch (type) {
    case 0: *value = dcValue; return;
    case 1: Pulse(t, params, value, breakpoint); return;
    case 2: Sine(t, params, value); return;
    case 3: Exponential(t, params, value, breakpoint); return;
    case 4: Sffm(t, params, value); return;
    default:
        if (type >= 5 && pwl) {
            Pwl(t, *pwl, env, value, breakpoint);
        } else {
            *value = dcValue;
        }
        return;
    }
}

void PwlAdvance(PwlWindow* w, PwlRunState* state, PwlEntry* program,
                double lastAcceptedTime, double timeScale, double valueScale) {
    // Each call moves at most one point.
    if (!w->p2Exists || w->t1 > lastAcceptedTime) return;
    // P0 must copy P1 before P1 is overwritten, and P1 must copy P2 before the next point is read.
    w->t0 = w->t1;
    w->y0 = w->y1;
    w->t1 = w->t2;
    w->y1 = w->y2;
    w->p1Exists = 1;
    if (PwlNextPoint(state, program, 2, 0) == 0) {
        w->t2 = state->slot[2].time * timeScale;
        w->y2 = state->slot[2].value * valueScale;
        w->p2Exists = 1;
    } else {
        // t2 and y2 keep their old values here, so readers must test the flag first.
        w->p2Exists = 0;
    }
}
