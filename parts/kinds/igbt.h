// The IGBT kind (kind 6, types "NIGBT"/"PIGBT"): the quasi-static on-state
// core of the insulated-gate bipolar transistor with its four data-sheet
// blocks (fall time, transfer, saturation, gate charge). Most steps solve the
// on-state equations by fixed-point iteration rather than a closed formula.
#pragma once

#include "parts/model/device.h"
#include "parts/model/spec.h"

enum igbtParamIndex {
    IGBT_TAU, IGBT_KP, IGBT_AREA, IGBT_AGD, IGBT_WB, IGBT_VT, IGBT_MUN, IGBT_MUP, IGBT_BVF, IGBT_NB, IGBT_JSNE,
    IGBT_BVN, IGBT_KF, IGBT_THETA, IGBT_CGS, IGBT_COXD, IGBT_VTD, IGBT_PARAM_COUNT
};

enum igbtCurveIndex { IGBT_CURVE_TF, IGBT_CURVE_ST, IGBT_CURVE_LN, IGBT_CURVE_CP, IGBT_CURVE_COUNT };

// What the fall-time solver remembers between calls: the last tail current
// and the lifetime it last tried.
struct igbtFallMemory {
    double I1 = 0;
    double tau = 0;
};

// The initial tail current I1 at the test point (tf, Ic, Vce), magnitudes;
// with extracting set the lifetime that reproduces tf is left in memory.tau.
// Zero tf, Ic or Vce: the previous I1, nothing else done.
double igbtFallSolve(const double* p, int extracting, double tf, double Ic, double Vce, igbtFallMemory& memory);
// The lifetime that makes the tail current I1 fall to a tenth of the test
// current (ratio = I1 / Ic) in tf.
double igbtTauSolve(const double* p, double I1, double tau, double ratio, double tf);
// The collector current of the channel's active region; *err -1 when the
// iteration did not converge.
double igbtCollectorCurrent(const double* p, double Vge, double Vce, int* err);
// Vce carrying Ic at Vge; triode non-zero solves the channel in its triode
// region.
double igbtOnVoltage(const double* p, double Ic, double Vge, int triode, int* err);
// The gate voltage that carries Ic at Vce.
double igbtGateVoltage(const double* p, double Vce, double Ic);

class igbtSpec : public spec {
public:
    igbtSpec();
    int getTraceData(const char* title) override;
};

class igbt : public device {
public:
    explicit igbt(const char* name);
    int editSpec(int index) override;
    int extract() override;

private:
    // The four steps over the values extract loaded; each returns 1 when
    // it used its curve.
    int fallTimeStep();
    int saturationStep();
    int linearStep();
    int capacitanceStep();
    specCurve* curveByLabel(const char* label);
    specCurve* namedValuesCurve(const char* label, int count);
    // Writes value into the record, the step's values and the work copy
    // (a fixed parameter keeps its own).
    void store(int param, double value);
    double exactClamp(int param, double value) const;
    double estimatePull(int param, double value) const;
    // The current values the steps and their solvers read.
    double p_[IGBT_PARAM_COUNT] = {};
    igbtFallMemory fall_;
};

// The model values of trace traceIndex at temperature T (kelvin) over the 17
// parameter values p of a part of polarity pol; curves supplies the named
// values the traces read. Points past a solver that did not converge repeat
// the last value.
void igbtTraceValues(int traceIndex, double T, const double* p, int pol, const double* x, double* y, int n,
                     const specCurve* curves);
