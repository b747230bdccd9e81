// The power MOSFET kind (kind 4, types "NMOS"/"PMOS"): a level-3 channel with
// overlap capacitances, a drain-source shunt, a gate resistance and the body
// diode; eight data-sheet curves, four fitted and four worked in closed form.
#pragma once

#include "parts/model/device.h"
#include "parts/model/spec.h"

enum mosfetParamIndex {
    MOS_LEVEL, MOS_L, MOS_W, MOS_KP, MOS_RS, MOS_RD, MOS_VTO, MOS_RDS, MOS_TOX, MOS_CGSO, MOS_CGDO,
    MOS_CBD, MOS_MJ, MOS_PB, MOS_FC, MOS_RG, MOS_IS, MOS_N, MOS_RB, MOS_PHI, MOS_GAMMA, MOS_DELTA,
    MOS_ETA, MOS_THETA, MOS_KAPPA, MOS_VMAX, MOS_XJ, MOS_UO, MOS_PARAM_COUNT
};

enum mosfetCurveIndex {
    MOS_CURVE_XC, MOS_CURVE_TC, MOS_CURVE_RR, MOS_CURVE_ZL, MOS_CURVE_TO, MOS_CURVE_OC, MOS_CURVE_ST,
    MOS_CURVE_RD, MOS_CURVE_COUNT
};

class mosfetSpec : public spec {
public:
    mosfetSpec();
    int getTraceData(const char* title) override;
};

class mosfet : public device {
public:
    explicit mosfet(const char* name);
    int editSpec(int index) override;
    int extract() override;
    // A new P-channel part takes the lower hole mobility.
    void setPChannelDefaults(int newPolarity);

    // The single steps; each returns 1 when it used its curve.
    int transconductanceStep();
    int transferStep();
    int onResistanceStep();
    int leakageStep();
    int chargeStep();
    int outputCapacitanceStep();
    int switchingStep();
    int reverseDrainStep();

private:
    specCurve* curveByLabel(const char* label);
    // The curve of a closed-form step when it holds count named values.
    specCurve* namedValuesCurve(const char* label, int count);
    void widenTraceRange(int index);
    void storeResult(int param, double value);
    void storeBounded(int param, double value);
};

// The model values of trace traceIndex at temperature T (kelvin) over the 28
// parameter values p for a part of polarity pol; curves supplies the named
// values some traces read.
void mosfetTraceValues(int traceIndex, double T, const double* p, int pol, const double* x, double* y, int n,
                       const specCurve* curves);
