// The diode kind (kind 1, type "D"): fifteen model parameters, five data-sheet
// curves with their model traces, an extraction of five steps and the model
// equations the traces draw. Every other kind follows the same shape.
#pragma once

#include "parts/model/device.h"
#include "parts/model/spec.h"

// Indexes of the diode's parameters in its table (and in every diode part).
enum diodeParamIndex {
    DIODE_IS, DIODE_N, DIODE_RS, DIODE_IKF, DIODE_XTI, DIODE_EG, DIODE_CJO, DIODE_M, DIODE_VJ,
    DIODE_FC, DIODE_ISR, DIODE_NR, DIODE_BV, DIODE_IBV, DIODE_TT, DIODE_PARAM_COUNT
};

// Indexes of the diode's curves and traces.
enum diodeCurveIndex { DIODE_CURVE_IF, DIODE_CURVE_JC, DIODE_CURVE_RL, DIODE_CURVE_RB, DIODE_CURVE_RR,
                       DIODE_CURVE_COUNT };

// The diode's static parameter table: every new diode resets it to the
// kind's defaults and starting values before copying it.
extern modelParam diodeParamTable[DIODE_PARAM_COUNT];
void diodeResetTable();

class diodeSpec : public spec {
public:
    diodeSpec();
    // The model traces of the curve titled title, drawn at the family's
    // temperatures; the point count or -1.
    int getTraceData(const char* title) override;
};

class diode : public device {
public:
    explicit diode(const char* name, const char* text = nullptr);
    int editSpec(int index) override;
    // Runs the extraction steps in passes until a pass changes nothing (at
    // most 8); returns the number of passes that changed something.
    int extract() override;

    // The single steps, each on the part's own curve; used by extract and by
    // tests. Each returns 1 when it changed the part's parameters.
    int forwardStep();
    int capacitanceStep();
    int leakageStep();
    int breakdownStep();
    int recoveryStep();

private:
    specCurve* curveByLabel(const char* label);
    void widenTraceRange(int index);
    void storeResult(int param, double value);
};

// The model equations at temperature T (kelvin) over the 15 parameter values
// p; x and y hold n grid values and receive the model values. rr is the
// reverse-recovery curve whose named values drive the recovery trace.
// The recovery trace may move grid values onto t = 0 (the switching edge).
void diodeTraceValues(int traceIndex, double T, const double* p, double* x, double* y, int n,
                      const specCurve* rr);
