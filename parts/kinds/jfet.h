// The JFET kind (kind 3, types "NJF" and "PJF"): 21 model parameters, eight
// data-sheet curves with their model traces and an extraction of eight
// simplex steps run in passes.
#pragma once

#include "parts/model/device.h"
#include "parts/model/spec.h"

enum jfetParamIndex {
    JFET_VTO, JFET_BETA, JFET_LAMBDA, JFET_IS, JFET_N, JFET_ISR, JFET_NR, JFET_ALPHA, JFET_VK, JFET_RD,
    JFET_RS, JFET_CGD, JFET_CGS, JFET_M, JFET_PB, JFET_FC, JFET_XTI, JFET_KF, JFET_AF, JFET_BETATCE,
    JFET_VTOTC, JFET_PARAM_COUNT
};

enum jfetCurveIndex {
    JFET_CURVE_XC, JFET_CURVE_OC, JFET_CURVE_TC, JFET_CURVE_RC, JFET_CURVE_IC, JFET_CURVE_PL,
    JFET_CURVE_AL, JFET_CURVE_NV, JFET_CURVE_COUNT
};

class jfetSpec : public spec {
public:
    jfetSpec();
    // The model traces of the curve titled title at the family's
    // temperatures, on axes signed by the part's polarity; points or -1.
    int getTraceData(const char* title) override;
};

class jfet : public device {
public:
    explicit jfet(const char* name);
    int editSpec(int index) override;
    // Runs the eight steps in passes until a pass changes nothing (at most
    // 8); returns the number of passes that changed something.
    int extract() override;

    // One step each, on the part's own curve; 1 when it ran.
    int transconductanceStep();
    int outputConductanceStep();
    int transferStep();
    int reverseCapStep();
    int inputCapStep();
    int passiveLeakageStep();
    int activeLeakageStep();
    int noiseStep();

private:
    specCurve* curveByLabel(const char* label);
    void widenTraceRange(int index, bool signed_);
    void storeResult(int param, double value);
};

// The model values of trace traceIndex at temperature T (kelvin) over the 21
// parameter values p for polarity pol; testValue is the curve's test value
// already multiplied by the polarity.
void jfetTraceValues(int traceIndex, double T, const double* p, int pol, double testValue, const double* x,
                     double* y, int n);
