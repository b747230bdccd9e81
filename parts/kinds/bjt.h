// The bipolar transistor kind (kind 2, "NPN" type code 2 / "PNP" code 3):
// the 33 parameters of a Gummel-Poon model, eight data-sheet curves with
// their model traces, and an extraction of eight simplex steps run in
// passes until a pass changes nothing.
#pragma once

#include "parts/model/device.h"
#include "parts/model/spec.h"

enum bjtParamIndex {
    BJT_IS, BJT_BF, BJT_NF, BJT_VAF, BJT_IKF, BJT_ISE, BJT_NE, BJT_BR, BJT_NR, BJT_VAR, BJT_IKR, BJT_ISC,
    BJT_NC, BJT_NK, BJT_RE, BJT_RB, BJT_RC, BJT_CJE, BJT_VJE, BJT_MJE, BJT_CJC, BJT_VJC, BJT_MJC, BJT_FC,
    BJT_TF, BJT_XTF, BJT_VTF, BJT_ITF, BJT_PTF, BJT_TR, BJT_EG, BJT_XTB, BJT_XTI, BJT_PARAM_COUNT
};

enum bjtCurveIndex {
    BJT_CURVE_JV, BJT_CURVE_OA, BJT_CURVE_FB, BJT_CURVE_VV, BJT_CURVE_CB, BJT_CURVE_EB, BJT_CURVE_ST,
    BJT_CURVE_GB, BJT_CURVE_COUNT
};

class bjtSpec : public spec {
public:
    bjtSpec();
    // The model traces of the curve titled title at the family's
    // temperatures, on x ranges signed by the part's polarity; points or -1.
    int getTraceData(const char* title) override;
};

class bjt : public device {
public:
    explicit bjt(const char* name);
    int editSpec(int index) override;
    // Runs steps A to H in passes until a pass changes nothing (at most 8);
    // returns the number of passes that changed a parameter.
    int extract() override;

    // One step each on the part's own curve; 1 when it changed something.
    int junctionVoltageStep();   // A: IS, RB from Vbe(sat)
    int outputAdmittanceStep();  // B: VAF
    int forwardBetaStep();       // C: BF, ISE, NE, IKF, NK
    int saturationVoltageStep(); // D: BR, ISC, NC, IKR, RC
    int collectorCapStep();      // E: CJC, MJC, VJC
    int emitterCapStep();        // F: CJE, MJE, VJE
    int storageTimeStep();       // G: TR
    int gainBandwidthStep();     // H: TF, ITF, XTF, VTF

    int pass = 0;  // the extraction pass under way (from 0), shown in the progress texts

private:
    specCurve* curveByLabel(const char* label);
    void widenTraceRange(int index);
    void storeResult(int param, double value);
    int capacitanceStep(int curve, int cj, int mj, int vj);
};

// The voltage across two parallel diodes (IS1, N1 and IS2, N2) that
// carries the current i.
double diodePairVoltage(double i, double vt, double is1, double n1, double is2, double n2);

// The forward current gain at collector current ic and base-collector
// voltage vbc.
double bjtBeta(double ic, double vbc, double bf, double is, double ise, double ne, double vaf, double ikf,
               double nk, double var, double nf, double vt);

// How bjtSatVoltages solves: the split of the base current first (junction
// voltages), falling back to Newton's method; or Newton's method alone
// (terminal voltages, the resistive drops included).
enum bjtSatMethod { BJT_SAT_SPLIT_FIRST, BJT_SAT_NEWTON };

// The base-emitter and base-collector voltages of a transistor driven with
// a forced collector current ic and base current ib (saturation); vbe and
// vbc carry the starting guess in and the answer out. p holds the 33 model
// values by bjtParamIndex (IS, BF, ISE, NE, IKF, NK, BR, ISC, NC, IKR, RB,
// RE, VAF, VAR are read). Always 1: a solve that does not converge answers
// its best point.
int bjtSatVoltages(double* vbe, double* vbc, double ic, double ib, double vt, const double* p, bjtSatMethod method);

// The transition frequency at collector current ic and collector-emitter
// voltage vce over the 33 model values p (VAR as given: the gain-bandwidth
// step passes 0).
double bjtFt(double ic, double vce, double vt, const double* p);

// The model values of trace traceIndex at temperature T (kelvin) over the
// 33 parameter values p for polarity pol; testValue is the curve's named
// value as stored (a "Vce" of a PNP part is negative).
void bjtTraceValues(int traceIndex, double T, const double* p, int pol, double testValue, const double* x,
                    double* y, int n);
