/*
 * Fits a bipolar transistor's model parameters to measured curves and computes the same curves
 * back for drawing. extract runs the steps in a fixed order for up to eight passes; a step turns
 * one curve's points into magnitudes, lowers an rms error with kindSimplex and passes its results
 * to storeResult, which writes both the part and the shared work copy, so that later steps build
 * on them. Bounds and fixed flags are read from that copy. Drawing goes from bjtSpec::getTraceData
 * to bjtTraceValues, which moves the values to the trace's temperature and uses the same beta,
 * saturation and fT formulas as the steps.
 */
#include "parts/kinds/bjt.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/msgbox.h"
#include "common/numbers.h"
#include "parts/fit/fit_engine.h"
#include "parts/fit/numeric.h"
#include "parts/kinds/kind_fit.h"
#include "parts/kinds/kind_texts.h"
#include "parts/model/trace_frame.h"
#include "winlayer/wl_status.h"

namespace {

constexpr unsigned kTextOutOfMemory = 12238;
// The thermal voltage the extraction steps work with (27 degrees).
constexpr double kStepVt = 0.025864186;
constexpr double kPi = 3.1415926536;
constexpr int kMaxPasses = 8;

// name, value, default, lower, upper, fixed, curve. A new part starts from
// the defaults; the constructor writes the kind's own starts.
const modelParam kBjtTable[BJT_PARAM_COUNT] = {
    {"IS", 1e-16, 1e-16, 1e-20, 1e-6, 0, BJT_CURVE_JV},
    {"BF", 100, 100, 1, 1500, 0, BJT_CURVE_FB},
    {"NF", 1, 1, 0.8, 1.2, 0, -1},
    {"VAF", 0, 0, 0, 1000, 0, BJT_CURVE_OA},
    {"IKF", 0, 0, 0.01, 20, 0, BJT_CURVE_FB},
    {"ISE", 0, 0, 0, 1, 0, BJT_CURVE_FB},
    {"NE", 1.5, 1.5, 1, 2, 0, BJT_CURVE_FB},
    {"BR", 1, 1, 0.1, 500, 0, BJT_CURVE_VV},
    {"NR", 1, 1, 0.1, 5, 0, -1},
    {"VAR", 0, 0, 0, 1000, 0, -1},
    {"IKR", 0, 0, 0.01, 20, 0, BJT_CURVE_VV},
    {"ISC", 0, 0, 0, 1, 0, BJT_CURVE_VV},
    {"NC", 2, 2, 1, 3, 0, BJT_CURVE_VV},
    {"NK", 0.5, 0.5, 0.1, 5, 0, BJT_CURVE_FB},
    {"RE", 0, 0, 0, 100000, 0, -1},
    {"RB", 0, 0, 0, 100, 0, BJT_CURVE_JV},
    {"RC", 0, 0, 0, 100000, 0, BJT_CURVE_VV},
    {"CJE", 0, 0, 0, 1, 0, BJT_CURVE_EB},
    {"VJE", 0.75, 0.75, 0.35, 1.5, 0, BJT_CURVE_EB},
    {"MJE", 0.33, 0.33, 0.1, 1, 0, BJT_CURVE_EB},
    {"CJC", 0, 0, 0, 1, 0, BJT_CURVE_CB},
    {"VJC", 0.75, 0.75, 0.35, 1.5, 0, BJT_CURVE_CB},
    {"MJC", 0.33, 0.33, 0.1, 1, 0, BJT_CURVE_CB},
    {"FC", 0.5, 0.5, 0.1, 1.5, 0, -1},
    {"TF", 0, 0, 0, 1, 0, BJT_CURVE_GB},
    {"XTF", 0, 0, 0, 100000, 0, BJT_CURVE_GB},
    {"VTF", 0, 0, 0, 100000, 0, BJT_CURVE_GB},
    {"ITF", 0, 0, 0, 100000, 0, BJT_CURVE_GB},
    {"PTF", 0, 0, 0, 360, 0, -1},
    {"TR", 0, 0, 0, 1, 0, BJT_CURVE_ST},
    {"EG", 1.11, 1.11, 0.69, 5, 0, -1},
    {"XTB", 0, 0, 0, 100000, 0, -1},
    {"XTI", 3, 3, 0.1, 100000, 0, -1},
};
// One table shared by all parts under construction: the constructor refills it from kBjtTable
// before setParams reads it, so nothing of an earlier part's start values carries over.
modelParam g_bjtTable[BJT_PARAM_COUNT];

// Test conditions: name, value, lower, upper, sign flag (a PNP part holds
// negative collector-emitter voltages).
const specValue kJvRatio[1] = {{"Ic/Ib", 10, 0.1, 1e30, 0}};
const specValue kOaVce[1] = {{"Vce", 1, 0.1, 1e30, 1}};
const specValue kFbVce[1] = {{"Vce", 1, 0.1, 1e30, 1}};
const specValue kVvRatio[1] = {{"Ic/Ib", 10, 0.1, 1e30, 0}};
const specValue kStRatio[1] = {{"Ic/Ib", 10, 0.1, 1e30, 0}};
const specValue kGbVce[1] = {{"Vce", 10, 0.001, 1e30, 1}};

// Drops the const because the curve table's field takes a plain pointer. The arrays themselves are
// const, so nothing may write through the result.
specValue* values(const specValue* v) { return const_cast<specValue*>(v); }

// The rows stand in the order of the BJT_CURVE_ indices and of kBjtTraces: getTraceData and
// widenTraceRange use one index for both a curve and its trace. The steps look a curve up by its
// two-letter label instead, so a label changed here must change there too.
const specCurve kBjtCurves[BJT_CURVE_COUNT] = {
    {"JV", "Vbe(sat) Voltage", 1, "Ic", "Vbe", {}, {}, 0, 1e-15, 1e30, 1e-6, 1e30, 1, values(kJvRatio), 0},
    {"OA", "Output Admittance", 1, "Ic", "hoe", {}, {}, 0, 1e-15, 1e30, 1e-15, 1e30, 1, values(kOaVce), 0},
    {"FB", "Forward DC Beta", 1, "Ic", "hFE", {}, {}, 0, 1e-15, 1e30, 0.001, 1e30, 1, values(kFbVce), 0},
    {"VV", "Vce(sat) Voltage", 1, "Ic", "Vce", {}, {}, 0, 1e-15, 1e30, 1e-15, 1e30, 1, values(kVvRatio), 0},
    {"CB", "C-B Capacitance", 1, "Vcb", "Cobo", {}, {}, 0, 0, 1e30, 1e-15, 1e30, 0, nullptr, 0},
    {"EB", "E-B Capacitance", 1, "Veb", "Cibo", {}, {}, 0, 0, 1e30, 1e-15, 1e30, 0, nullptr, 0},
    {"ST", "Storage Time", 1, "Ic", "ts", {}, {}, 0, 1e-15, 1e30, 1e-15, 1e30, 1, values(kStRatio), 0},
    {"GB", "Gain Bandwidth", 1, "Ic", "fT", {}, {}, 0, 1e-15, 1e30, 1e-15, 1e30, 1, values(kGbVce), 0},
};

// title, yLabel, family count, points, yLog, xLog, kindFlag, xMin, xMax,
// xLabel, xUnit, labelled by temperature, option, family param, family
// values, y range mode, yMin, yMax, parameters it depends on.
const specTrace kBjtTraces[BJT_CURVE_COUNT] = {
    {"Vbe(sat) Voltage", "Vbe", 1, 101, 0, 1, 1, 1e-4, 0.1, "Collector Current", 'A', 1, -1, -1, {27}, 3, 0, 0,
     {BJT_IS, BJT_RB, BJT_NF, BJT_RE, BJT_RC, BJT_IKF, BJT_BF, -1}},
    {"Output Admittance", "hoe", 1, 101, 1, 1, 1, 1e-4, 0.1, "Collector Current", 'A', 0, -1, -1, {27}, 3, 0, 0,
     {BJT_VAF, -1, -1, -1, -1, -1, -1, -1}},
    {"Forward DC Beta", "hFE", 1, 101, 0, 1, 1, 1e-4, 0.1, "Collector Current", 'A', 1, -1, -1, {27}, 3, 0, 0,
     {BJT_BF, BJT_IS, BJT_ISE, BJT_NE, BJT_VAF, BJT_IKF, BJT_NK, -1}},
    {"Vce(sat) Voltage", "Vce", 1, 101, 0, 1, 1, 1e-4, 0.1, "Collector Current", 'A', 1, -1, -1, {27}, 3, 0, 0,
     {BJT_IS, BJT_NK, BJT_BF, BJT_ISC, BJT_NC, BJT_IKF, BJT_BR, -1}},
    {"C-B Capacitance", "Cobo", 1, 101, 0, 1, 1, 0.1, 50, "Collector-Base Voltage", 'V', 1, -1, -1, {27}, 3, 0, 0,
     {BJT_CJC, BJT_MJC, BJT_VJC, BJT_FC, -1, -1, -1, -1}},
    {"E-B Capacitance", "Cibo", 1, 101, 0, 1, 1, 0.1, 10, "Emitter-Base Voltage", 'V', 1, -1, -1, {27}, 3, 0, 0,
     {BJT_CJE, BJT_MJE, BJT_VJE, BJT_FC, -1, -1, -1, -1}},
    {"Storage Time", "ts", 1, 101, 0, 1, 1, 1e-4, 0.1, "Collector Current", 'A', 1, -1, -1, {27}, 3, 0, 0,
     {BJT_TR, BJT_IS, BJT_BR, BJT_BF, BJT_IS, -1, -1, -1}},
    {"Gain Bandwidth", "fT", 1, 101, 0, 1, 1, 1e-4, 0.1, "Collector Current", 'A', 1, -1, -1, {27}, 3, 0, 0,
     {BJT_ITF, BJT_VTF, BJT_XTF, BJT_FC, BJT_CJC, BJT_CJE, BJT_BF, -1}},
};

// The curve's first test condition; 0 for the two capacitance curves, which have none.
double testValueOf(const specCurve& c) { return c.valueCount > 0 && c.values ? c.values[0].value : 0; }

// A depletion capacitance at junction voltage v, linear beyond fc vj.
double depletion(double cj, double v, double vj, double m, double fc) {
    // Reverse voltages are negative here. With vj 0.75 and fc 0.5 the formula changes at 0.375 V,
    // where both branches give cj * 0.5^-m, so the curve has no jump. The straight line keeps pow
    // away from a base of zero or less as v reaches vj.
    if (v <= fc * vj) return cj * std::pow(1 - v / vj, -m);
    return cj * std::pow(1 - fc, -(1 + m)) * (1 - fc * (1 + m) + m * v / vj);
}

// The base-charge factor 1/(1 - vbe/VAR - vbc/VAF), a zero voltage
// leaving its term out.
double earlyFactor(double vbe, double vbc, double vaf, double var) {
    // With vbe 0.7, vbc -4.3 and both Early voltages 100, d is 1 - 0.007 + 0.043 = 1.036 and the
    // factor about 0.965.
    double d = 1;
    if (var != 0) d -= vbe / var;
    if (vaf != 0) d -= vbc / vaf;
    return 1 / d;
}

// The ideal base current Ibe/BF that carries ic with base charge q1, and
// the junction voltage it needs.
double idealBaseCurrent(double ic, double q1, double bf, double is, double ikf, double nk) {
    // Without a knee current there is nothing to iterate. Otherwise a stands on both sides of the
    // equation and is found by repeated substitution: the first pass gives ic * q1 / bf, later
    // ones add the high-current term. For ic 0.1, q1 1, bf 100, ikf 1 and nk 0.5 it goes from
    // 0.001 to 0.00109 and settles at 0.0011.
    if (ikf == 0) return ic * q1 / bf;
    double a = 0;
    for (int k = 0; k < 500; ++k) {
        const double next = ic * q1 * (1 + std::pow(1 + 4 * a * bf / ikf, nk)) / (2 * bf);
        // A large nk can make the substitution grow without end. Once the implied Ibe/IS passes
        // 1e30, the value without the knee is returned.
        if (next * bf / is > 1e30) return ic * q1 / bf;
        const bool settled = std::fabs(next - a) / next < 1e-6;
        a = next;
        if (settled || !std::isfinite(a)) break;
    }
    return a;
}

// The split of the base current between the two junctions: the junction
// voltages at collector current ic; 0 when the transistor is not saturated
// or the search does not settle.
int splitSatVoltages(double* vbeOut, double* vbcOut, double ic, double ib, double vt, const double* p) {
    // The unknown is v, the share of ib that goes into the base-emitter junction; 1 - v goes into
    // the base-collector junction. RE, RB and the Early voltages take no part, which is why
    // newtonSatVoltages exists beside it. The outputs are written only on success, so a caller's
    // starting values survive a 0.
    const double is = p[BJT_IS], bf = p[BJT_BF], br = p[BJT_BR], ikf = p[BJT_IKF], ikr = p[BJT_IKR];
    const double nk = p[BJT_NK], ise = p[BJT_ISE], ne = p[BJT_NE], isc = p[BJT_ISC], nc = p[BJT_NC];
    const double vbe0 = diodePairVoltage(ib, vt, is / bf, 1, ise, ne);
    const double ibe0 = is * (Expn(vbe0 / vt) - 1);
    if (!(ibe0 > 0)) return 0;
    const double qb0 = ikf == 0 ? 1 : (1 + std::pow(1 + 4 * ibe0 / ikf, nk)) / 2;
    // With all of ib in the base-emitter junction the collector current is at its largest for this
    // search. If even that is below ic, no share v can reach it.
    if (ibe0 / qb0 < ic) return 0;
    // Right at the edge of saturation the base-collector junction carries nothing, so its voltage
    // is 0 and no search is needed.
    if (std::fabs(ic - ibe0 / qb0) / ic <= 1e-6) {
        *vbeOut = vbe0;
        *vbcOut = 0;
        return 1;
    }
    double vbe = 0, vbc = 0;
    // The collector current for a given share. It leaves the junction voltages of its last call in
    // vbe and vbc, which the search reads back.
    auto collector = [&](double v) {
        vbe = diodePairVoltage(v * ib, vt, is / bf, 1, ise, ne);
        const double ibe = is * (Expn(vbe / vt) - 1);
        double ibc = 0, ilc = 0;
        vbc = 0;
        // At v = 1 no current is left for the base-collector junction, so its voltage and currents
        // stay 0.
        if (v < 1) {
            vbc = diodePairVoltage((1 - v) * ib, vt, is / br, 1, isc, nc);
            ibc = is * (Expn(vbc / vt) - 1);
            ilc = isc * (Expn(vbc / (nc * vt)) - 1);
        }
        double q = 0;
        if (ikf != 0) q += ibe / ikf;
        if (ikr != 0) q += ibc / ikr;
        // The clamp keeps the base of pow at 1 or more; with both knee currents 0, q is 0 and qb
        // is 1.
        const double qb = (1 + std::pow(1 + 4 * std::fmax(0.0, q), nk)) / 2;
        return (ibe - ibc) / qb - ibc / br - ilc;
    };
    double v = 1, damping = 1;
    for (int iteration = 0; iteration < 500; ++iteration) {
        // The order matters: the call at v comes last, so that vbe and vbc belong to v and not to
        // 0.999 v when the result is accepted.
        const double low = collector(0.999 * v);
        const double at = collector(v);
        if (std::fabs(ic - at) / ic <= 1e-6) {
            *vbeOut = vbe;
            *vbcOut = vbc;
            return 1;
        }
        // A Newton step whose slope is taken over the last 0.1% of v. A flat curve gives a step
        // that is not finite, and the search gives up with 0.
        double s = (at - ic) / ((at - low) / (0.001 * v));
        if (!std::isfinite(s)) return 0;
        // The two limits keep v between 0 and 1, since a step covers at most 90% of the way to
        // either end: from v = 0.5 the next share lies between 0.05 and 0.95.
        if (s > 0.9 * v) s = 0.9 * v;
        if (s < 0.9 * (v - 1)) s = 0.9 * (v - 1);
        // After ten rounds the steps shrink by 0.5% a round, which calms a search that swings
        // around the answer.
        if (iteration >= 10) damping *= 0.995;
        v -= damping * s;
    }
    return 0;
}

// Newton's method on the two terminal voltages (base-emitter, and
// base-collector seen from the base terminal) that carry ib into the base
// and ic into the collector.
void newtonSatVoltages(double* vbeOut, double* vbcOut, double ic, double ib, double vt, const double* p) {
    const double is = p[BJT_IS], bf = p[BJT_BF], br = p[BJT_BR], ikf = p[BJT_IKF], ikr = p[BJT_IKR];
    const double nk = p[BJT_NK], ise = p[BJT_ISE], ne = p[BJT_NE], isc = p[BJT_ISC], nc = p[BJT_NC];
    const double re = p[BJT_RE], rb = p[BJT_RB], vaf = p[BJT_VAF], var = p[BJT_VAR];
    // The values passed in are the starting point, so callers must set both before the call; a
    // good guess, such as the neighbouring point's result, shortens the search.
    double x[2] = {*vbeOut, *vbcOut};
    newtonSolve solver;
    solver.setup(100, x, 2, 1e-6, 3e-8);
    solver.setCallback([&](double** jac, double* f, const double* u) {
        // u holds terminal voltages and the junctions see them less the drops over RE and RB. As
        // ib and ic are given, those drops are constant, and a derivative by vbe or vbc is also
        // the derivative by u.
        const double vbe = u[0] - (ib + ic) * re - ib * rb;
        const double vbc = u[1] - ib * rb;
        const double eb = Expn(vbe / vt), ec = Expn(vbc / vt);
        const double ibe = is * (eb - 1), gbe = is * eb / vt;
        const double ibc = is * (ec - 1), gbc = is * ec / vt;
        double ile = 0, gle = 0, ilc = 0, glc = 0;
        if (ise != 0) {
            const double e = Expn(vbe / (ne * vt));
            ile = ise * (e - 1);
            gle = ise * e / (ne * vt);
        }
        if (isc != 0) {
            const double e = Expn(vbc / (nc * vt));
            ilc = isc * (e - 1);
            glc = isc * e / (nc * vt);
        }
        const double q1 = earlyFactor(vbe, vbc, vaf, var);
        // From q1 = 1/(1 - vbe/VAR - vbc/VAF) the derivative by vbe is q1 squared over VAR, and by
        // vbc q1 squared over VAF; without the Early voltage it is 0.
        const double dq1e = var != 0 ? q1 * q1 / var : 0;
        const double dq1c = vaf != 0 ? q1 * q1 / vaf : 0;
        double q2 = 0, dq2e = 0, dq2c = 0;
        if (ikf != 0) {
            q2 += ibe / ikf;
            dq2e = gbe / ikf;
        }
        if (ikr != 0) {
            q2 += ibc / ikr;
            dq2c = gbc / ikr;
        }
        double qb = q1, dqbe = dq1e, dqbc = dq1c;
        // With 1 + 4 q2 at 0 or below the root has no use, so qb stays at the Early factor alone.
        // The plain square root serves the default nk of 0.5.
        if ((ikf != 0 || ikr != 0) && 1 + 4 * q2 > 0) {
            const double root = nk == 0.5 ? std::sqrt(1 + 4 * q2) : std::pow(1 + 4 * q2, nk);
            const double dRoot = 4 * nk * root / (1 + 4 * q2);
            const double h = (1 + root) / 2;
            qb = q1 * h;
            dqbe = dq1e * h + q1 * dRoot * dq2e / 2;
            dqbc = dq1c * h + q1 * dRoot * dq2c / 2;
        }
        const double it = ibe - ibc;
        // r0 is the base current left over and r1 the collector current left over; both are 0 at
        // the solution. jac holds their derivatives and f their negatives, the form jac * step = f
        // of Newton's method, so a sign changed in one must change in the other.
        const double r0 = ib - ibe / bf - ile - ibc / br - ilc;
        const double r1 = ic - it / qb + ibc / br + ilc;
        jac[0][0] = -gbe / bf - gle;
        jac[0][1] = -gbc / br - glc;
        jac[1][0] = -(gbe / qb - it * dqbe / (qb * qb));
        jac[1][1] = -(-gbc / qb - it * dqbc / (qb * qb)) + gbc / br + glc;
        f[0] = -r0;
        f[1] = -r1;
    });
    // The solver was set up with 100 rounds; a count below that is taken as settled. Otherwise the
    // best point it met is used, so the outputs are written either way.
    if (solver.solve() < 100) {
        *vbeOut = x[0];
        *vbcOut = x[1];
    } else {
        *vbeOut = solver.bestValue(0);
        *vbcOut = solver.bestValue(1);
    }
}

// The values of the 33 parameters a trace or an objective computes with.
struct bjtValues {
    double v[BJT_PARAM_COUNT];
    double& operator[](int i) { return v[i]; }
    const double* data() const { return v; }
};

// A fresh copy for a trial, so an objective can put its coordinates in without touching the work
// copy.
bjtValues workValues() {
    bjtValues out;
    for (int i = 0; i < BJT_PARAM_COUNT; ++i) out[i] = workCopy().params[i].value;
    return out;
}

// The 33 values at temperature T (kelvin): saturation currents, gains,
// junction potentials and capacitances moved from the nominal temperature.
bjtValues atTemperature(const double* p, double T) {
    // Entries not reassigned below, such as VAF, IKF, TF and the resistances, keep their nominal
    // values. The leakage currents are divided by the ratio that multiplies the gains. With XTB
    // 1.5 and T 20% above TNOM the ratio is 1.2^1.5, about 1.31, and a BF of 100 becomes 131.
    bjtValues t;
    std::memcpy(t.v, p, sizeof t.v);
    const double ratio = std::pow(T / TNOM, p[BJT_XTB]);
    t[BJT_IS] = tempSatCurrent(T, p[BJT_IS], p[BJT_EG], 1, p[BJT_XTI]);
    t[BJT_BF] = p[BJT_BF] * ratio;
    t[BJT_BR] = p[BJT_BR] * ratio;
    t[BJT_ISE] = tempSatCurrent(T, p[BJT_ISE], p[BJT_EG], p[BJT_NE], p[BJT_XTI]) / ratio;
    t[BJT_ISC] = tempSatCurrent(T, p[BJT_ISC], p[BJT_EG], p[BJT_NC], p[BJT_XTI]) / ratio;
    t[BJT_VJE] = tempJunctionPotential(T, p[BJT_VJE]);
    t[BJT_VJC] = tempJunctionPotential(T, p[BJT_VJC]);
    t[BJT_CJE] = tempJunctionCap(T, p[BJT_CJE], p[BJT_VJE], p[BJT_MJE]);
    t[BJT_CJC] = tempJunctionCap(T, p[BJT_CJC], p[BJT_VJC], p[BJT_MJC]);
    return t;
}

// A free value outside its bounds pulled just inside; a fixed one at its
// stored value. Reads the work copy.
double legal(double value, int param) {
    // The negated test also sends a value that is no number to the lower bound. The factors keep
    // the result off the bound itself: an MJE of 2 becomes 0.999 and a VJE of 0.1 becomes 0.35035,
    // while a lower bound of 0 stays 0. A fixed value is returned even when it lies outside.
    const modelParam& p = workCopy().params[param];
    if (p.fixed) return p.value;
    if (!(value >= p.lowerBound)) return p.lowerBound * 1.001;
    if (value > p.upperBound) return p.upperBound * 0.999;
    return value;
}

// A coordinate that is a value: pulled into bounds and written back.
double coordinate(double* v, int param) { return *v = legal(*v, param); }

// A coordinate that is the logarithm of a saturation current; at least
// floorValue when that is above 0.
double logCoordinate(double* v, int param, double floorValue = 0) {
    // Working in the logarithm lets the simplex cross decades in even steps. The floor comes after
    // the bounds and spares a fixed parameter.
    double value = legal(Expn(*v), param);
    if (floorValue > 0 && value < floorValue && !workCopy().params[param].fixed) value = floorValue;
    // ISE and ISC may be 0, which has no logarithm; the coordinate is then left as it was.
    if (value > 0) *v = Ln(value);
    return value;
}

// An error that is no number is the worst there is, never a perfect fit.
double rms(double sum, int n) {
    // Without points, or with a sum of 0, the error is 0.
    if (std::isnan(sum)) return 1e30;
    return sum > 0 && n > 0 ? std::sqrt(sum / n) : 0;
}

// The stop rule of a step, writing its progress text first when it has one.
SimplexStopTest progressRule(const SimplexStopTest& rule, const char* format, int pass, int scale, int divisor) {
    // The returned rule copies its arguments, so it outlives this call and shows the pass in which
    // the step began. scale and divisor turn the iteration into a percentage: iteration 25 with 2
    // and 1 reads 50%, iteration 400 with 1 and 20 reads 20%.
    if (!format) return rule;
    return [=](int iteration, double worst, double best) -> int {
        char text[160];
        std::snprintf(text, sizeof text, format, pass + 1, kMaxPasses, iteration * scale / divisor);
        wlStatusLine::setText(text, -1, 0);
        return rule(iteration, worst, best);
    };
}

}  // namespace

// Finds the voltage at which two diodes in parallel, with a tiny conductance of 1e-12 beside them,
// carry i. With one diode absent the equation has a closed form: 1 mA through 1e-14 A at n 1 and
// vt 0.025864 gives about 0.655 V. The callers here use it for an ideal and a leakage junction.
double diodePairVoltage(double i, double vt, double is1, double n1, double is2, double n2) {
    if (is2 <= 0) return n1 * vt * Ln(i / is1 + 1);
    if (is1 <= 0) return n2 * vt * Ln(i / is2 + 1);
    // Either diode alone would carry all of i at its own voltage, so for a positive i the pair
    // needs no more than the smaller of the two. Starting there keeps the exponentials from
    // running away.
    double v = std::fmin(n1 * vt * Ln(i / is1 + 1), n2 * vt * Ln(i / is2 + 1));
    double damping = 1;
    for (int iteration = 0;; ++iteration) {
        const double e1 = Expn(v / (n1 * vt)), e2 = Expn(v / (n2 * vt));
        const double f = is1 * (e1 - 1) + is2 * (e2 - 1) + 1e-12 * v - i;
        // The small conductance keeps the slope above 0, so the division below holds even where
        // both exponentials vanish.
        const double df = is1 * e1 / (n1 * vt) + is2 * e2 / (n2 * vt) + 1e-12;
        if (iteration >= 10) damping *= 0.995;
        const double step = f / df * damping;
        v -= step;
        // A step that is no number ends the search as a small one does.
        if (!(std::fabs(step) >= 1e-6)) break;
    }
    return v;
}

// Gets the gain by finding the base current for a given collector current: the ideal part from
// idealBaseCurrent, then the leakage at the resulting vbe. With BF 100, VAF 100, vbc -4.3 and no
// leakage, knee or VAR, q1 is 1/1.043 and the gain 104.3.
double bjtBeta(double ic, double vbc, double bf, double is, double ise, double ne, double vaf, double ikf,
               double nk, double var, double nf, double vt) {
    // A small positive gain instead of 0 lets bjtFt divide by the result.
    if (ic <= 0) return 0.1;
    // Early factors as the base charge has them: a zero VAF is no Early
    // effect, not a zero base charge; an Early voltage that is not
    // positive (a text can hold one) is none either.
    if (!(vaf > 0)) vaf = 0;
    if (!(var > 0)) var = 0;
    // vbe is not known yet, so 0.7 V stands in for it. Only VAR makes the Early factor depend on
    // vbe, hence the second round below with the computed voltage when VAR is set.
    double q1 = earlyFactor(0.7, vbc, vaf, var);
    double a = idealBaseCurrent(ic, q1, bf, is, ikf, nk);
    double vbe = nf * vt * Ln(a * bf / is + 1);
    if (var > 0) {
        q1 = earlyFactor(vbe, vbc, vaf, var);
        a = idealBaseCurrent(ic, q1, bf, is, ikf, nk);
        vbe = nf * vt * Ln(a * bf / is + 1);
    }
    const double ib = a + ise * (Expn(vbe / (ne * vt)) - 1);
    return ib == 0 ? 0.1 : ic / ib;
}

// vbe and vbc are both input and output: they start Newton's method when the split search is not
// asked for or fails. The split search ignores them and, when it succeeds, gives voltages without
// the drops over RE and RB. The result is 1 on every path.
int bjtSatVoltages(double* vbe, double* vbc, double ic, double ib, double vt, const double* p,
                   bjtSatMethod method) {
    if (method == BJT_SAT_SPLIT_FIRST && splitSatVoltages(vbe, vbc, ic, ib, vt, p)) return 1;
    newtonSatVoltages(vbe, vbc, ic, ib, vt, p);
    return 1;
}

// Gets the transition frequency as gm / (2 pi C): first the operating point from the gain, then
// the transconductance, then the diffusion and depletion capacitances. A zero ic returns early, as
// its base current would be 0.
double bjtFt(double ic, double vce, double vt, const double* p) {
    if (ic == 0) return 0;
    const double is = p[BJT_IS], bf = p[BJT_BF], ikf = p[BJT_IKF], ikr = p[BJT_IKR], nk = p[BJT_NK];
    const double vaf = p[BJT_VAF], var = p[BJT_VAR], vtf = p[BJT_VTF], itf = p[BJT_ITF];
    const double beta = bjtBeta(ic, 0.7 - vce, bf, is, p[BJT_ISE], p[BJT_NE], vaf, ikf, nk, var, p[BJT_NF], vt);
    const double ib = ic / beta;
    const double vbe = diodePairVoltage(ib, vt, is / bf, 1, p[BJT_ISE], p[BJT_NE]);
    const double vbc = vbe - vce;
    const double eb = Expn(vbe / vt);
    const double ibe = is * (eb - 1) + 1e-12 * vbe;
    const double gbe = is * eb / vt + 1e-12;
    // The base-collector junction is taken as reverse biased, so its exponential is dropped and
    // only -IS and the small conductance remain.
    const double ibc = 1e-12 * vbc - is;
    const double q1 = earlyFactor(vbe, vbc, vaf, var);
    double q = 1;
    // q is 1 + 4 q2 built up directly. When it is not positive, pw and o keep their 1 and no root
    // is taken.
    if (ikf != 0) q += 4 * ibe / ikf;
    if (ikr != 0) q += 4 * ibc / ikr;
    double pw = 1, o = 1;
    if (q > 0) {
        pw = std::pow(q, nk);
        o = pw / q;
    }
    const double qb = q1 * (1 + pw) / 2;
    double dqbe = 0;
    // The derivative of qb by vbe, taken in two parts with the common factor q1 applied after
    // both. dqbc gets its q1 only in the gm line, so the two are not on the same scale here.
    if (var != 0) dqbe += qb / var;
    if (ikf != 0) dqbe += 2 * nk * o * gbe / ikf;
    dqbe *= q1;
    double dqbc = 0;
    if (vaf != 0) dqbc += qb / vaf;
    if (ikr != 0) dqbc += 2 * nk * o * 1e-12 / ikr;
    const double it = ibe - ibc;
    // The first bracket is the change of collector current with vbe, the second the output
    // conductance, which is subtracted.
    const double gm = (gbe - it * dqbe / qb) / qb - (it * q1 * dqbc / qb + 1e-12) / qb;
    double xtf = p[BJT_XTF];
    // XTF fades as the collector junction is driven further into reverse: with VTF 10 and vbc
    // -14.4 the factor is exp(-1), so an XTF of 10 acts as 3.7. A VTF of 0 leaves XTF as it is.
    if (vtf != 0) xtf *= Expn(vbc / (1.44 * vtf));
    // The share of ITF reached by the current: 0.5 when ibe equals ITF, and 1 at any positive
    // current when ITF is 0.
    const double s = ibe / (ibe + itf);
    // The slope by vbe of ibe * (1 + XTF s^2) / qb. The factor 3 - 2 s comes from s itself
    // depending on ibe. TF multiplies it in the last line.
    const double diffusion = ((s * s * xtf * (3 - 2 * s) + 1) * gbe - ibe * ((s * s * xtf + 1) / qb) * dqbe) / qb;
    const double cbc = depletion(p[BJT_CJC], vbc, p[BJT_VJC], p[BJT_MJC], p[BJT_FC]);
    const double cbe = depletion(p[BJT_CJE], vbe, p[BJT_VJE], p[BJT_MJE], p[BJT_FC]);
    return gm / (2 * kPi * (p[BJT_TR] * 1e-12 + cbc + diffusion * p[BJT_TF] + cbe));
}

// Multiplying by pol turns a PNP part's negative currents and voltages into the positive ones the
// formulas expect; the Vbe and Vce curves are multiplied again on the way out, the others are
// magnitudes for either polarity.
void bjtTraceValues(int traceIndex, double T, const double* p, int pol, double testValue, const double* x,
                    double* y, int n) {
    const bjtValues t = atTemperature(p, T);
    const double* tv = t.data();
    const double vt = T * BOLTZMANN_OVER_Q;
    const double vce = pol * testValue;
    // The voltages live outside the loop, so that one point's solution starts the search for the
    // next.
    double vbe = 0.7, vbc = 0.5;
    if (traceIndex == BJT_CURVE_ST) vbe = vbc = 0;
    for (int j = 0; j < n; ++j) {
        const double X = pol * x[j];
        double value = 0;
        switch (traceIndex) {
        case BJT_CURVE_JV:
            bjtSatVoltages(&vbe, &vbc, X, X / testValue, vt, tv, BJT_SAT_NEWTON);
            value = pol * vbe;
            break;
        case BJT_CURVE_OA:
            // For 1 mA at Vce 1 and VAF 100 this is 0.001 / 100.3, about 1e-5. A VAF of 0 means no
            // Early effect and so no admittance.
            value = p[BJT_VAF] == 0 ? 0 : X / (vce - 0.7 + p[BJT_VAF]);
            break;
        case BJT_CURVE_FB:
            value = bjtBeta(X, 0.7 - vce, tv[BJT_BF], tv[BJT_IS], tv[BJT_ISE], p[BJT_NE], p[BJT_VAF], p[BJT_IKF],
                            p[BJT_NK], p[BJT_VAR], p[BJT_NF], vt);
            break;
        case BJT_CURVE_VV:
            bjtSatVoltages(&vbe, &vbc, X, X / testValue, vt, tv, BJT_SAT_SPLIT_FIRST);
            // Vce is the difference of the two junction voltages plus the drop over RC, which the
            // voltage search does not include.
            value = pol * (p[BJT_RC] * X - vbc + vbe);
            break;
        case BJT_CURVE_CB:
            // The axis counts reverse voltage as positive, while depletion counts forward voltage
            // as positive.
            value = depletion(tv[BJT_CJC], -X, tv[BJT_VJC], p[BJT_MJC], p[BJT_FC]);
            break;
        case BJT_CURVE_EB:
            value = depletion(tv[BJT_CJE], -X, tv[BJT_VJE], p[BJT_MJE], p[BJT_FC]);
            break;
        case BJT_CURVE_ST: {
            const double ib = X / testValue;
            bjtSatVoltages(&vbe, &vbc, X, ib, vt, tv, BJT_SAT_SPLIT_FIRST);
            // i1 is the part of the base current that flows through the collector junction. When
            // it equals ib, the logarithm's argument is 1 / (2 - 1) + 1 = 2 and the storage time
            // is TR * BR * ln 2.
            const double i1 = tv[BJT_IS] * (Expn(vbc / vt) - 1) / tv[BJT_BR];
            value = p[BJT_TR] * tv[BJT_BR] * Ln(i1 / (2 * ib - i1) + 1);
            break;
        }
        case BJT_CURVE_GB: {
            bjtValues g = t;
            // VAR is left out and the drops over RC and RE are taken off Vce, exactly as in
            // gainBandwidthStep; the two must stay alike, or the drawn curve would not be the
            // fitted one.
            g[BJT_VAR] = 0;
            value = bjtFt(X, vce - X * (p[BJT_RC] + p[BJT_RE]), vt, g.data());
            break;
        }
        default:
            break;
        }
        // A value that is no number is drawn at the low end.
        if (!(value >= -1e30)) value = -1e30;
        if (value > 1e30) value = 1e30;
        y[j] = value;
    }
}

bjtSpec::bjtSpec() : spec(kBjtCurves, kBjtTraces, BJT_CURVE_COUNT) {}

// Without an owner there are no parameters to compute from, and the base class answers. Otherwise
// the axis ranges take the part's sign before the model is evaluated over them.
int bjtSpec::getTraceData(const char* title) {
    if (!owner) return spec::getTraceData(title);
    const int pol = owner->polarity < 1 ? -1 : 1;
    signTraceRanges(traces, nullptr, pol);
    return computeModelTraces(
        *this, title, *owner,
        [this, pol](const specTrace& trace, double T, std::vector<double>& p, std::vector<double>& x,
                    std::vector<double>& y) {
            // The index comes from the trace's address, so the trace passed in must be an element
            // of traces and not a copy.
            const int index = static_cast<int>(&trace - traces.data());
            y.assign(x.size(), 0.0);
            bjtTraceValues(index, T, p.data(), pol, testValueOf(curves[index]), x.data(), y.data(),
                           static_cast<int>(x.size()));
        });
}

// Starts from the table's defaults and then overrides the kind's own start values. These overrides
// must come before setParams, which is given the filled table. When setParams fails only a message
// is shown; extract later tests params before it runs.
bjt::bjt(const char* name) : device(name) {
    std::memcpy(g_bjtTable, kBjtTable, sizeof kBjtTable);
    for (modelParam& p : g_bjtTable) p.value = p.defaultValue;
    g_bjtTable[BJT_IS].value = 1e-14;
    g_bjtTable[BJT_VAF].value = 100;
    g_bjtTable[BJT_VAR].value = 100;
    g_bjtTable[BJT_CJE].value = 2e-12;
    g_bjtTable[BJT_CJC].value = 2e-12;
    g_bjtTable[BJT_TF].value = 1e-8;
    g_bjtTable[BJT_TR].value = 1e-8;
    g_bjtTable[BJT_XTF].value = 10;
    g_bjtTable[BJT_VTF].value = 10;
    g_bjtTable[BJT_ITF].value = 1;
    // The temperature exponent of the gains starts at 1.5 as the other
    // start values that differ from the simulator's default.
    g_bjtTable[BJT_XTB].value = 1.5;
    setKind(kKindBipolar, 1, 0);
    specs = new bjtSpec();
    specs->owner = this;
    if (!setParams(g_bjtTable, BJT_PARAM_COUNT)) MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
}

int bjt::editSpec(int index) { return specs->editSpec(index); }

// An unknown label shows a message and gives null, which the steps treat like a curve without
// points. The result points into specs->curves and is good only as long as that container is not
// resized.
specCurve* bjt::curveByLabel(const char* label) {
    for (specCurve& c : specs->curves)
        if (std::strcmp(c.label, label) == 0) return &c;
    MsgBoxWarningOwnedId(kTextNoSpecLabel, nullptr);
    return nullptr;
}

// Before its first fit a curve's trace is widened to cover the data.
void bjt::widenTraceRange(int index) {
    // Looks at the first and last point only, so the points must be in rising order of magnitude.
    // Data from 1e-5 to 0.5 widens a range of 1e-4 to 0.1 at both ends; data inside the range
    // changes nothing. A step calls this before it sets fitted, as afterwards it does nothing.
    const specCurve& c = specs->curves[index];
    specTrace& t = specs->traces[index];
    if (c.fitted || c.pointCount < 1) return;
    if (polarity * c.x[0] < t.xMin) t.xMin = polarity * c.x[0];
    if (polarity * c.x[c.pointCount - 1] > t.xMax) t.xMax = polarity * c.x[c.pointCount - 1];
}

// A fixed parameter keeps its value whatever a step computed; a result that
// is no number leaves the value as it was.
void bjt::storeResult(int param, double value) {
    // Both copies are written because the steps read their inputs from the work copy, while the
    // part keeps params. Bounds are not applied here; extract does so at the end of the pass.
    if (params[param].fixed || !std::isfinite(value)) return;
    params[param].value = value;
    workCopy().params[param].value = value;
    setModified(1);
}

namespace {

// The curve of a step with its points and test value as the formulas see
// them: magnitudes for either polarity.
struct stepData {
    std::vector<double> x, y;
    double test = 0;
    int n = 0;
};

// signedY is for curves whose y is a voltage: a PNP point of -0.01 A and -0.7 V becomes 0.01 and
// 0.7. The test value is passed on as stored, and the steps that use a Vce multiply it by the
// polarity themselves.
stepData dataOf(const specCurve& c, int pol, bool signedY) {
    stepData d;
    d.n = c.pointCount;
    for (int i = 0; i < c.pointCount; ++i) {
        d.x.push_back(pol * c.x[i]);
        d.y.push_back(signedY ? pol * c.y[i] : c.y[i]);
    }
    d.test = testValueOf(c);
    return d;
}

}  // namespace

// Fits IS and RB in two rounds: a closed form that needs no search per point finds the
// neighbourhood, then the full model, with Newton's method at each point, refines it from there.
int bjt::junctionVoltageStep() {
    const modelParam* w = workCopy().params;
    if (w[BJT_IS].fixed && w[BJT_RB].fixed) return 0;
    specCurve* c = curveByLabel("JV");
    if (!c || c->pointCount < 1) return 0;
    const stepData d = dataOf(*c, polarity, true);
    const double ratio = d.test;
    const double nf = w[BJT_NF].value, re = w[BJT_RE].value;
    auto exponent = [&](double ic, double vbe, double rb) {
        const double ib = ic / ratio;
        return (vbe - (ic + ib) * re - ib * rb) / (nf * kStepVt);
    };
    // One point can settle only one unknown, so IS is read off the diode equation with RB as it
    // stands. With 10 mA, a ratio of 10, 0.7 V, NF 1 and no resistances, ib is 1 mA, e about
    // 5.7e11 and IS about 1.8e-15. An e of 10000 or less is too little forward bias to use, and IS
    // stays.
    if (d.n == 1) {
        if (w[BJT_IS].fixed) return 0;
        const double ib = d.x[0] / ratio;
        const double e = Expn(exponent(d.x[0], d.y[0], w[BJT_RB].value)) - 1;
        if (e > 10000) storeResult(BJT_IS, ib / e);
        return 1;
    }
    widenTraceRange(BJT_CURVE_JV);
    double v[2] = {Ln(w[BJT_IS].value), w[BJT_RB].value == 0 ? 0.1 : w[BJT_RB].value};
    // On the first fit IS starts from the first point by the same diode equation; later passes go
    // on from the last result.
    if (!c->fitted) v[0] = Ln(d.x[0] / ratio / (Expn(exponent(d.x[0], d.y[0], w[BJT_RB].value)) - 1));
    auto closedForm = [&](double* u) {
        const double is = logCoordinate(&u[0], BJT_IS), rb = coordinate(&u[1], BJT_RB);
        double sum = 0;
        for (int i = 0; i < d.n; ++i) {
            const double ib = d.x[i] / ratio;
            const double model = nf * kStepVt * Ln(ib / is + 1) + (d.x[i] + ib) * re + ib * rb + 0.075;
            sum += (model - d.y[i]) * (model - d.y[i]);
        }
        return rms(sum, d.n);
    };
    // The first coordinate is a logarithm, so 0.1 there means a factor of about 1.105 in IS.
    const double next1[2] = {v[0] + 0.1, v[1] + 0.01};
    kindSimplex(2, 2, v, next1, closedForm, kindStopRule(100, 2000, 1e-11, 1e-7));
    storeResult(BJT_IS, legal(Expn(v[0]), BJT_IS));
    storeResult(BJT_RB, legal(v[1], BJT_RB));
    auto fullModel = [&](double* u) {
        bjtValues p = workValues();
        p[BJT_IS] = logCoordinate(&u[0], BJT_IS);
        p[BJT_RB] = coordinate(&u[1], BJT_RB);
        double sum = 0, vbc = 0.5;
        for (int i = 0; i < d.n; ++i) {
            // The measured voltage is a near guess for the search at this point, while vbc carries
            // over from the point before.
            double vbe = d.y[i];
            bjtSatVoltages(&vbe, &vbc, d.x[i], d.x[i] / ratio, kStepVt, p.data(), BJT_SAT_NEWTON);
            sum += (vbe - d.y[i]) * (vbe - d.y[i]);
        }
        return rms(sum, d.n);
    };
    const double next2[2] = {v[0] + 0.1, v[1] + 0.01};
    kindSimplex(2, 2, v, next2, fullModel,
                progressRule(kindStopRule(10, 50, 1e-6, 1e-6),
                             "Extracting Vbe(sat) Voltage parameters, (%d/%d) %d%% done...", pass, 2, 1));
    storeResult(BJT_IS, legal(Expn(v[0]), BJT_IS));
    storeResult(BJT_RB, legal(v[1], BJT_RB));
    c->fitted = 1;
    return 1;
}

int bjt::outputAdmittanceStep() {
    const modelParam* w = workCopy().params;
    if (w[BJT_VAF].fixed) return 0;
    specCurve* c = curveByLabel("OA");
    if (!c || c->pointCount < 1) return 0;
    widenTraceRange(BJT_CURVE_OA);
    const stepData d = dataOf(*c, polarity, false);
    const double vce = polarity * d.test;
    double v[1] = {w[BJT_VAF].value};
    // The model hoe = Ic / (Vce - 0.7 + VAF) solved for VAF at the first point: 1 mA, 1e-5 and Vce
    // 1 give 100 - 0.3 = 99.7. The floor keeps the start above 0.
    if (!c->fitted) v[0] = std::fmax(d.x[0] / d.y[0] - (vce - 0.7), 0.0001);
    auto objective = [&](double* u) {
        const double vaf = coordinate(&u[0], BJT_VAF);
        double sum = 0;
        for (int i = 0; i < d.n; ++i) {
            const double model = vaf == 0 ? 0 : d.x[i] / (vce - 0.7 + vaf);
            // A relative error that treats both directions alike: a model at twice the measured
            // value gives 1/3, at half of it -1/3. Points at small admittances so count as much as
            // those at large ones.
            const double r = (model - d.y[i]) / (model + d.y[i]);
            sum += r * r;
        }
        return rms(sum, d.n);
    };
    const double next[1] = {v[0] * 10};
    kindSimplex(1, 1, v, next, objective, kindStopRule(100, 4000, 1e-15, 1e-4));
    storeResult(BJT_VAF, legal(v[0], BJT_VAF));
    c->fitted = 1;
    return 1;
}

// Fits BF, ISE, NE, IKF and NK to the gain curve, using the IS and VAF that the steps before it
// stored in this pass.
int bjt::forwardBetaStep() {
    specCurve* c = curveByLabel("FB");
    if (!c || c->pointCount < 1) return 0;
    const modelParam* w = workCopy().params;
    const stepData d = dataOf(*c, polarity, false);
    const double vce = polarity * d.test;
    // A single point gives BF directly as the measured gain, pulled into its bounds; the other
    // four stay.
    if (d.n == 1) {
        if (w[BJT_BF].fixed) return 0;
        const double largest = std::fmax(d.y[0], 0.0);
        storeResult(BJT_BF, legal(largest, BJT_BF));
        return 1;
    }
    widenTraceRange(BJT_CURVE_FB);
    // The fit works with the logarithm of ISE, so a zero is first raised. A fixed ISE is not
    // changed by storeResult, hence the second guard in the start values. w points into the work
    // copy and so already shows the raised value.
    if (params[BJT_ISE].value <= 0) storeResult(BJT_ISE, 1e-15);
    double v[5] = {w[BJT_BF].value, Ln(w[BJT_ISE].value > 0 ? w[BJT_ISE].value : 1e-15), w[BJT_NE].value,
                   w[BJT_IKF].value, w[BJT_NK].value};
    if (!c->fitted) {
        double largest = 1;
        // The highest measured gain is the first guess for BF, as leakage at low current and the
        // knee at high current both pull the gain below it.
        for (double h : d.y) largest = std::fmax(largest, h);
        v[0] = largest;
        v[1] = Ln(10 * w[BJT_IS].value);
        v[2] = 1.5;
        v[3] = 1.0;
        v[4] = 0.5;
    }
    const double lastIc = d.x[d.n - 1];
    auto objective = [&](double* u) {
        const double is = workCopy().params[BJT_IS].value;
        const double bf = coordinate(&u[0], BJT_BF);
        // ISE is held at IS or above unless it is fixed.
        const double ise = logCoordinate(&u[1], BJT_ISE, is);
        const double ne = coordinate(&u[2], BJT_NE);
        const double ikf = coordinate(&u[3], BJT_IKF);
        double nk = coordinate(&u[4], BJT_NK);
        // With IKF more than ten times the last measured current, the data hardly show the knee
        // and cannot settle NK, so NK goes back to 0.5. For data up to 0.1 A this happens from an
        // IKF above 1 A. The last point must be the largest.
        if (!workCopy().params[BJT_NK].fixed && 0.1 * ikf > lastIc) nk = u[4] = 0.5;
        const double vaf = workCopy().params[BJT_VAF].value, var = workCopy().params[BJT_VAR].value;
        const double nf = workCopy().params[BJT_NF].value;
        double sum = 0;
        for (int i = 0; i < d.n; ++i) {
            const double r = bjtBeta(d.x[i], 0.7 - vce, bf, is, ise, ne, vaf, ikf, nk, var, nf, kStepVt) - d.y[i];
            sum += r * r;
        }
        return rms(sum, d.n);
    };
    const double next[5] = {v[0] * 1.1, v[1] + 0.1, v[2] + 0.1, v[3] + 1, v[4] * 0.9};
    kindSimplex(5, 5, v, next, objective,
                progressRule(kindStopRule(100, 1000, 1e-4, 1e-3),
                             "Extracting Forward Beta parameters, (%d/%d) %d%% done...", pass, 1, 20));
    // The objective's values, so that the part holds what was fitted.
    objective(v);
    storeResult(BJT_BF, v[0]);
    storeResult(BJT_ISE, Expn(v[1]));
    storeResult(BJT_NE, v[2]);
    storeResult(BJT_IKF, v[3]);
    storeResult(BJT_NK, v[4]);
    c->fitted = 1;
    return 1;
}

// Fits BR, ISC, NC, IKR and RC. BF, ISE and IKF enter through the work copy, so the gain step has
// to come first in a pass.
int bjt::saturationVoltageStep() {
    specCurve* c = curveByLabel("VV");
    if (!c || c->pointCount < 1) return 0;
    const modelParam* w = workCopy().params;
    widenTraceRange(BJT_CURVE_VV);
    const stepData d = dataOf(*c, polarity, true);
    const double ratio = d.test;
    // As with ISE, the logarithm needs a value above 0, and a fixed zero is caught by the guard in
    // the start values.
    if (params[BJT_ISC].value <= 0) storeResult(BJT_ISC, 1e-16);
    double v[5] = {w[BJT_BR].value, Ln(w[BJT_ISC].value > 0 ? w[BJT_ISC].value : 1e-16), w[BJT_NC].value,
                   w[BJT_IKR].value, w[BJT_RC].value};
    if (!c->fitted) {
        v[0] = 2.0;
        if (d.n > 1) {
            v[1] = Ln(10 * w[BJT_IS].value);
            v[2] = 1.5;
            v[3] = 1.0;
            v[4] = 0.01;
        }
    }
    auto objective = [&](double* u) {
        bjtValues p = workValues();
        p[BJT_BR] = coordinate(&u[0], BJT_BR);
        p[BJT_ISC] = logCoordinate(&u[1], BJT_ISC, p[BJT_IS]);
        p[BJT_NC] = coordinate(&u[2], BJT_NC);
        p[BJT_IKR] = coordinate(&u[3], BJT_IKR);
        const double rc = coordinate(&u[4], BJT_RC);
        double sum = 0, vbe = 0.7, vbc = 0.5;
        for (int i = 0; i < d.n; ++i) {
            bjtSatVoltages(&vbe, &vbc, d.x[i], d.x[i] / ratio, kStepVt, p.data(), BJT_SAT_SPLIT_FIRST);
            // RC stays out of p because the voltage search does not read it; its drop is added
            // here, as the drawn curve does.
            const double r = vbe - vbc + d.x[i] * rc - d.y[i];
            sum += r * r;
        }
        return rms(sum, d.n);
    };
    const double next[5] = {v[0] * 2, v[1] + 1, v[2] + 0.1, v[3] + 0.5, v[4] + 0.1};
    // The coordinates are ordered so that the first alone can be fitted: with one point only BR
    // moves.
    const int nFree = d.n == 1 ? 1 : 5;
    kindSimplex(nFree, 5, v, next, objective,
                progressRule(kindStopRule(10, 50, 1e-3, 1e-3),
                             "Extracting Vce(sat) Voltage parameters, (%d/%d) %d%% done...", pass, 2, 1));
    // Called once more for its side effect: it pulls v into the bounds, so that the values stored
    // are the ones the error was computed with.
    objective(v);
    storeResult(BJT_BR, v[0]);
    storeResult(BJT_ISC, Expn(v[1]));
    storeResult(BJT_NC, v[2]);
    storeResult(BJT_IKR, v[3]);
    storeResult(BJT_RC, v[4]);
    c->fitted = 1;
    return 1;
}

// Steps E and F: a depletion capacitance cj (1 + V/vj)^-mj against the
// reverse junction voltage.
int bjt::capacitanceStep(int curve, int cj, int mj, int vj) {
    // The curve, CJ, MJ and VJ come in as indices, so one body serves both junctions.
    specCurve* c = curveByLabel(specs->curves[curve].label);
    if (!c || c->pointCount < 1) return 0;
    const modelParam* w = workCopy().params;
    widenTraceRange(curve);
    const stepData d = dataOf(*c, polarity, false);
    double v[3] = {w[cj].value == 0 ? 2e-12 : w[cj].value, w[mj].value, w[vj].value};
    if (!c->fitted) {
        // Takes the first point back to zero bias with an exponent of 1/2: 8 pF at 3 V gives
        // sqrt(4) * 8 = 16 pF.
        v[0] = std::sqrt(d.x[0] + 1) * d.y[0];
        v[1] = 1.0 / 3;
        v[2] = 0.75;
    }
    auto objective = [&](double* u) {
        const double cjv = coordinate(&u[0], cj), m = coordinate(&u[1], mj), vjv = coordinate(&u[2], vj);
        double sum = 0;
        for (int i = 0; i < d.n; ++i) {
            const double r = cjv * std::pow(1 + d.x[i] / vjv, -m) - d.y[i];
            sum += r * r;
        }
        return rms(sum, d.n);
    };
    const double next[3] = {v[0] * 1.5, v[1] + 0.1, v[2] + 0.1};
    // No more unknowns than points: one point moves only CJ, two move CJ and MJ, three or more
    // also VJ. This depends on the order of the coordinates in v.
    kindSimplex(d.n < 3 ? d.n : 3, 3, v, next, objective, kindStopRule(100, 1000, 1e-15, 1e-4));
    objective(v);
    storeResult(cj, v[0]);
    storeResult(mj, v[1]);
    storeResult(vj, v[2]);
    c->fitted = 1;
    return 1;
}

int bjt::collectorCapStep() { return capacitanceStep(BJT_CURVE_CB, BJT_CJC, BJT_MJC, BJT_VJC); }

// With all three parameters fixed a fit could store nothing, so it is skipped.
int bjt::emitterCapStep() {
    const modelParam* w = workCopy().params;
    if (w[BJT_CJE].fixed && w[BJT_MJE].fixed && w[BJT_VJE].fixed) return 0;
    return capacitanceStep(BJT_CURVE_EB, BJT_CJE, BJT_MJE, BJT_VJE);
}

// Fits TR alone, with BR and the saturation voltages following from the values
// saturationVoltageStep stored.
int bjt::storageTimeStep() {
    const modelParam* w = workCopy().params;
    if (w[BJT_TR].fixed) return 0;
    specCurve* c = curveByLabel("ST");
    if (!c || c->pointCount < 1) return 0;
    widenTraceRange(BJT_CURVE_ST);
    const stepData d = dataOf(*c, polarity, false);
    const double ratio = d.test;
    // The second starting point is ten times the first, so a start of 0 would give the same point
    // twice.
    double v[1] = {w[BJT_TR].value == 0 ? 1e-9 : w[BJT_TR].value};
    auto objective = [&](double* u) {
        bjtValues p = workValues();
        // tr is not put into p, as the saturation voltages do not depend on it.
        const double tr = coordinate(&u[0], BJT_TR);
        double sum = 0, vbe = 0, vbc = 0;
        for (int i = 0; i < d.n; ++i) {
            const double ib = d.x[i] / ratio;
            bjtSatVoltages(&vbe, &vbc, d.x[i], ib, kStepVt, p.data(), BJT_SAT_SPLIT_FIRST);
            const double i1 = p[BJT_IS] * (Expn(vbc / kStepVt) - 1) / p[BJT_BR];
            const double r = tr * p[BJT_BR] * Ln(i1 / (2 * ib - i1) + 1) - d.y[i];
            sum += r * r;
        }
        return rms(sum, d.n);
    };
    const double next[1] = {v[0] * 10};
    kindSimplex(1, 1, v, next, objective,
                progressRule(kindStopRule(10, 50, 1e-15, 1e-4),
                             "Extracting Storage Time parameters, (%d/%d) %d%% done...", pass, 2, 1));
    storeResult(BJT_TR, legal(v[0], BJT_TR));
    c->fitted = 1;
    return 1;
}

// Fits TF, ITF, XTF and VTF. It runs last because bjtFt also needs the gain, both junction
// capacitances and TR from the earlier steps.
int bjt::gainBandwidthStep() {
    const modelParam* w = workCopy().params;
    if (w[BJT_TF].fixed && w[BJT_ITF].fixed && w[BJT_XTF].fixed && w[BJT_VTF].fixed) return 0;
    specCurve* c = curveByLabel("GB");
    if (!c || c->pointCount < 1) return 0;
    widenTraceRange(BJT_CURVE_GB);
    const stepData d = dataOf(*c, polarity, false);
    const double vce = polarity * d.test;
    // Zeros are replaced before the fit: ten times a TF of 0 would again be 0, and a VTF of 0
    // would switch the voltage dependence off.
    double v[4] = {w[BJT_TF].value == 0 ? 1e-9 : w[BJT_TF].value, w[BJT_ITF].value == 0 ? 1 : w[BJT_ITF].value,
                   w[BJT_XTF].value, w[BJT_VTF].value <= 0 ? 10 : w[BJT_VTF].value};
    auto objective = [&](double* u) {
        bjtValues p = workValues();
        p[BJT_VAR] = 0;
        p[BJT_TF] = coordinate(&u[0], BJT_TF);
        p[BJT_ITF] = coordinate(&u[1], BJT_ITF);
        p[BJT_XTF] = coordinate(&u[2], BJT_XTF);
        p[BJT_VTF] = coordinate(&u[3], BJT_VTF);
        double sum = 0;
        for (int i = 0; i < d.n; ++i) {
            // The drops over RC and RE come off the test voltage: 10 V at 0.1 A with 1 ohm in all
            // leaves 9.9 V.
            const double r = bjtFt(d.x[i], vce - d.x[i] * (p[BJT_RC] + p[BJT_RE]), kStepVt, p.data()) - d.y[i];
            sum += r * r;
        }
        return rms(sum, d.n);
    };
    const double next[4] = {v[0] * 10, v[1] + 1, v[2] + 0.1, v[3] + 0.1};
    // With one point only TF, the first coordinate, is free.
    kindSimplex(d.n == 1 ? 1 : 4, 4, v, next, objective,
                progressRule(kindStopRule(20, 100, 1e-4, 1e-4),
                             "Extracting Gain Bandwidth parameters, (%d/%d) %d%% done...", pass, 1, 1));
    objective(v);
    storeResult(BJT_TF, v[0]);
    storeResult(BJT_ITF, v[1]);
    storeResult(BJT_XTF, v[2]);
    storeResult(BJT_VTF, v[3]);
    c->fitted = 1;
    return 1;
}

// Repeats the steps because they depend on one another: the junction voltage fit, for one, uses
// the BF that the gain fit finds only later in the pass. The result is the number of passes that
// changed something; 0 also stands for a part without parameters or a work copy that could not be
// filled.
int bjt::extract() {
    if (!params) return 0;
    // Must come before the first step, since the steps read their values, bounds and fixed flags
    // from the work copy.
    if (!workCopy().refresh(params, paramCount)) {
        MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
        return 0;
    }
    int passes = 0;
    for (pass = 0; pass < kMaxPasses; ++pass) {
        double before[BJT_PARAM_COUNT];
        // Taken before the first step, so that the comparison at the end of the pass sees the
        // steps' results and the bounds together.
        for (int i = 0; i < BJT_PARAM_COUNT; ++i) before[i] = params[i].value;
        wlStatusLine::setText("Extracting Junction Voltage parameters...", -1, 0);
        junctionVoltageStep();
        outputAdmittanceStep();
        wlStatusLine::setText("Extracting Forward Beta parameters...", -1, 0);
        forwardBetaStep();
        wlStatusLine::setText("Extracting Vce(sat) Voltage parameters...", -1, 0);
        saturationVoltageStep();
        collectorCapStep();
        wlStatusLine::setText("Extracting E-B Capacitance parameters...", -1, 0);
        emitterCapStep();
        storageTimeStep();
        wlStatusLine::setText("Extracting Gain Bandwidth parameters...", -1, 0);
        gainBandwidthStep();
        bool changed = false;
        for (int i = 0; i < BJT_PARAM_COUNT; ++i) {
            modelParam& p = params[i];
            if (!p.fixed) {
                // A value that is no number (read from a text) goes to its lower bound.
                p.value = std::isnan(p.value) ? p.lowerBound : heldInBounds(p, p.value);
                // The work copy follows the held value, or the next pass would start from the one
                // outside the bounds.
                workCopy().params[i].value = p.value;
            }
            if (p.value != before[i]) changed = true;
        }
        // A pass that leaves the parameters exactly as they were ends the run and is not counted:
        // two passes with changes and a third without give 2.
        if (!changed) break;
        ++passes;
    }
    // pass is a member that the progress texts show as pass + 1. After eight full passes the loop
    // leaves it at 8, so it is set back to 7, the last pass that ran.
    if (pass >= kMaxPasses) pass = kMaxPasses - 1;
    endExtractionRun(*this);
    return passes;
}
