/*
 * Fits the parameters of a junction FET model to data-sheet curves and computes the model curves
 * shown beside them. extract runs the steps in a fixed order and repeats them until the values
 * settle; a step loads its curve through prepare, picks a start, lets fit minimise an objective
 * and saves the outcome with storeResult. Curve, polarity, test value and thermal voltage travel
 * in globals, the other parameters in workCopy, so only one extraction can run at a time.
 * getTraceData goes the other way, from parameters to points, through jfetTraceValues and the same
 * helper formulas.
 */
#include "parts/kinds/jfet.h"

#include <cmath>
#include <cstring>

#include "common/msgbox.h"
#include "common/numbers.h"
#include "parts/fit/fit_engine.h"
#include "parts/fit/numeric.h"
#include "parts/kinds/kind_fit.h"
#include "parts/kinds/kind_texts.h"
#include "parts/model/trace_frame.h"

namespace {

constexpr unsigned kTextOutOfMemory = 12238;
// 27 degrees Celsius in kelvin, the first temperature of each trace family; with the two constants
// below, kT/q comes to about 25.86 mV here.
constexpr double kNominalT = 300.15;
constexpr double kBoltzmann = 1.3806226e-23;
constexpr double kCharge = 1.6021918e-19;

// name, value, default, lower, upper, fixed, curve. A new part starts from
// the simulator's defaults; the constructor writes the kind's own starts.
const modelParam kJfetTable[JFET_PARAM_COUNT] = {
    {"VTO", -2, -2, -1e30, 1e30, 0, JFET_CURVE_TC},
    {"BETA", 1e-4, 1e-4, 1e-9, 10, 0, JFET_CURVE_XC},
    {"LAMBDA", 0, 0, 0, 10, 0, JFET_CURVE_OC},
    {"IS", 1e-14, 1e-14, 1e-20, 1e-3, 0, JFET_CURVE_PL},
    {"N", 1, 1, 0.1, 5, 0, -1},
    {"ISR", 0, 0, 0, 1, 0, JFET_CURVE_PL},
    {"NR", 2, 2, 0.1, 10, 0, JFET_CURVE_PL},
    {"ALPHA", 0, 0, 1e-30, 1e30, 0, JFET_CURVE_AL},
    {"VK", 0, 0, 0.1, 1e30, 0, JFET_CURVE_AL},
    {"RD", 0, 0, 0, 1e30, 0, JFET_CURVE_XC},
    {"RS", 0, 0, 0, 1e30, 0, JFET_CURVE_XC},
    {"CGD", 0, 0, 0, 1, 0, JFET_CURVE_RC},
    {"CGS", 0, 0, 0, 1, 0, JFET_CURVE_IC},
    {"M", 0.5, 0.5, 0.35, 1.5, 0, JFET_CURVE_RC},
    {"PB", 1, 1, 0.3905, 2.5, 0, JFET_CURVE_RC},
    {"FC", 0.5, 0.5, 0.1, 1.5, 0, -1},
    {"XTI", 3, 3, 0.1, 1e30, 0, -1},
    {"KF", 0, 0, 1e-30, 1e30, 0, JFET_CURVE_NV},
    {"AF", 1, 1, 0.001, 1e30, 0, JFET_CURVE_NV},
    {"BETATCE", 0, 0, -1e30, 1e30, 0, -1},
    {"VTOTC", 0, 0, -1e30, 1e30, 0, -1},
};
// Rebuilt from kJfetTable by each jfet constructor, so nothing written here outlasts the
// construction of the next part.
modelParam g_jfetTable[JFET_PARAM_COUNT];

// Test values: name, value, lower, upper, sign flag (negated for P type).
const specValue kVds15[1] = {{"Vds", 15, -1e30, 1e30, 1}};
const specValue kVds0[1] = {{"Vds", 0, -1e30, 1e30, 1}};
const specValue kVds15Ic[1] = {{"Vds", 15, -1e30, 1e30, 1}};
const specValue kId1m[1] = {{"Id", 0.001, 0, 1e30, 1}};
const specValue kId1mNv[1] = {{"Id", 0.001, 0, 1e30, 1}};

// The cast only fits the pointer type of the curve record; the arrays are const, so nothing may
// write through the result.
specValue* values(const specValue* v) { return const_cast<specValue*>(v); }

// The two ints behind the fitted flag: whether the x and the y entry limits
// are negated for a P-channel part.
const specCurve kJfetCurves[JFET_CURVE_COUNT] = {
    {"XC", "Transconductance", 1, "Id", "gFS", {}, {}, 0, 1e-18, 1e30, 1e-18, 1e30, 0, nullptr, 0, 1, 0},
    {"OC", "Output Conductance", 1, "Id", "gOS", {}, {}, 0, 1e-18, 1e30, 1e-18, 1e30, 0, nullptr, 0, 1, 0},
    {"TC", "Transfer Curve", 1, "Vgs", "Id", {}, {}, 0, -1e30, 1e30, 1e-18, 1e30, 1, values(kVds15), 0, 1, 1},
    {"RC", "Reverse Transfer Cap.", 1, "Vgs", "Crss", {}, {}, 0, -1e30, 0, 1e-18, 1e30, 1, values(kVds0), 0, 1, 0},
    {"IC", "Input Capacitance", 1, "Vgs", "Ciss", {}, {}, 0, -1e30, 0, 1e-18, 1e30, 1, values(kVds15Ic), 0, 1, 0},
    {"PL", "Passive Gate Leakage", 1, "Vdg", "Igss", {}, {}, 0, 0.1, 1e30, -1e30, -1e-30, 0, nullptr, 0, 1, 1},
    {"AL", "Active Gate Leakage", 1, "Vdg", "Ig", {}, {}, 0, 0.1, 1e30, -1e30, -1e-30, 1, values(kId1m), 0, 1, 1},
    {"NV", "Noise Voltage", 1, "Freq", "en", {}, {}, 0, 1e-6, 1e30, 1e-18, 1e30, 1, values(kId1mNv), 0, 0, 0},
};

// title, yLabel, family count, points, yLog, xLog, kindFlag, xMin, xMax,
// xLabel, xUnit, labelled by temperature, option, family param, family
// values, y range mode, yMin, yMax, parameters it depends on.
const specTrace kJfetTraces[JFET_CURVE_COUNT] = {
    {"Transconductance", "gFS", 3, 101, 1, 1, 1, 1e-5, 0.01, "Drain Current", 'A', 1, -1, -1, {27, 125, -55}, 3,
     0, 0, {JFET_BETA, JFET_RS, -1, -1, -1, -1, -1, -1}},
    {"Output Conductance", "gOS", 1, 101, 1, 1, 1, 1e-5, 0.01, "Drain Current", 'A', 1, -1, -1, {27}, 3, 0, 0,
     {JFET_LAMBDA, -1, -1, -1, -1, -1, -1, -1}},
    {"Transfer Curve", "Id", 3, 101, 0, 0, -1, 0, 5, "Gate-Source Voltage", 'V', 1, -1, -1, {27, 125, -55}, 3, 0,
     0, {JFET_VTO, JFET_BETA, JFET_RS, JFET_LAMBDA, -1, -1, -1, -1}},
    {"Reverse Transfer Cap.", "Crss", 1, 101, 0, 0, -1, 0, 20, "Gate-Source Voltage", 'V', 1, -1, -1, {27}, 3, 0,
     0, {JFET_CGD, JFET_M, JFET_PB, JFET_FC, -1, -1, -1, -1}},
    {"Input Capacitance", "Ciss", 1, 101, 0, 0, -1, 0, 20, "Gate-Source Voltage", 'V', 1, -1, -1, {27}, 3, 0, 0,
     {JFET_CGS, JFET_CGD, JFET_M, JFET_PB, JFET_FC, -1, -1, -1}},
    {"Passive Gate Leakage", "Igss", 1, 101, 1, 0, 1, 2, 20, "Drain-Gate Voltage", 'V', 1, -1, -1, {27}, 3, 0, 0,
     {JFET_ISR, JFET_NR, JFET_IS, -1, -1, -1, -1, -1}},
    {"Active Gate Leakage", "Ig", 1, 101, 1, 0, 1, 2, 20, "Drain-Gate Voltage", 'V', 1, -1, -1, {27}, 3, 0, 0,
     {JFET_ALPHA, JFET_VK, JFET_BETA, -1, -1, -1, -1, -1}},
    {"Noise Voltage", "en", 1, 101, 1, 1, 0, 10, 100000, "Frequency", 'H', 1, -1, -1, {27}, 3, 0, 0,
     {JFET_KF, JFET_AF, JFET_BETA, JFET_RS, -1, -1, -1, -1}},
};

// The curve the running step fits and the part's polarity; the objectives
// are plain functions and read them from here.
const specCurve* g_curve = nullptr;
int g_pol = 1;
// The curve's test value with the sign it is stored with; objectives multiply it by g_pol before
// use.
double g_testValue = 0;
// The thermal voltage of the part being fitted.
double g_vt = kThermalVoltage;

const modelParam& w(int i) { return workCopy().params[i]; }
double wv(int i) { return workCopy().params[i].value; }

// A fixed parameter rides at its stored value; a free one outside its
// bounds is pulled just inside (exactly onto them with exact set).
double legal(double* v, int param, bool exact = false) {
    // The result is written back through v, so the simplex vertex itself moves to the legal point
    // instead of wandering outside. A LAMBDA of 12 against its upper bound of 10 becomes 9.99, or
    // 10 with exact set.
    const modelParam& p = w(param);
    if (p.fixed) *v = p.value;
    else if (*v < p.lowerBound) *v = exact ? p.lowerBound : p.lowerBound * 1.001;
    else if (*v > p.upperBound) *v = exact ? p.upperBound : p.upperBound * 0.999;
    return *v;
}

double rms(double sum, int n) { return sum > 0 && n > 0 ? std::sqrt(sum / n) : 0; }
// Difference over sum, which stays within -1 and 1 for two positive values and weighs small and
// large points alike: 3 against 1 gives 0.5, and so does 3e-6 against 1e-6.
double relative(double m, double d) { return (m + d) != 0 ? (m - d) / (m + d) : 0; }

// Source resistance feeds back on the gate and lowers the transconductance: 0.01 S with 100 ohms
// gives 0.01 / (1 + 1) = 0.005 S.
double effectiveGm(double g, double rs) { return g == 0 ? g : g / (1 + rs * g); }

// Drain current in saturation with a source resistance: the root of
// I = beta (u - RS I)^2 on the physical branch.
double saturationCurrent(double beta, double u, double rs) {
    if (u <= 0) return 0;
    if (rs <= 0) return beta * u * u;
    const double l = beta * rs * u;
    return (2 * l + 1 - std::sqrt(4 * l + 1)) / (2 * beta * rs * rs);
}

double recombination(double isr, double nr, double m, double pb, double vt, double v) {
    // With ISR at zero a tiny conductance stands in, so the leakage still follows the voltage.
    if (isr == 0) return 1e-12 * v;
    // The added 0.005 keeps the base of the power above zero even where v equals pb and k
    // vanishes.
    const double k = 1 - v / pb;
    return isr * (Expn(v / (nr * vt)) - 1) * std::pow(k * k + 0.005, m / 2);
}

double impactCurrent(double alpha, double vk, double id, double beta, double vto, double v) {
    // v is negative under reverse bias. Once e reaches vsat, vx equals vto - v: with id 0.001,
    // beta 0.001, vto -2 and v -15, vsat is 1, e is 14 and vx is 13 V. At vx zero the function
    // returns 0 before -vk / vx could divide by zero.
    const double vsat = std::sqrt(id / beta);
    const double e = vsat + vto - v;
    const double vx = e >= vsat ? e - vsat : 0;
    return vx > 0 ? alpha * id * vx * Expn(-vk / vx) : 0;
}

// Despite its parameter name, model returns the error of one point, not the model value, so each
// objective chooses between relative and absolute error. The points come from g_curve, which
// prepare must have set.
template <typename Model>
double sumErrors(Model model) {
    double sum = 0;
    for (int i = 0; i < g_curve->pointCount; ++i) {
        const double e = model(g_curve->x[i], g_curve->y[i]);
        sum += e * e;
    }
    return rms(sum, g_curve->pointCount);
}

// Square-law transconductance 2 sqrt(beta Id), lowered by RS. Low currents mostly determine BETA,
// while RS shows at high currents where rs * g is no longer small.
double xcObjective(double* v) {
    const double beta = legal(&v[0], JFET_BETA), rs = legal(&v[1], JFET_RS);
    return sumErrors([&](double x, double y) {
        return relative(effectiveGm(2 * std::sqrt(g_pol * x * beta), rs), y);
    });
}

// Output conductance is taken as proportional to drain current, so LAMBDA is the slope of a line
// through the origin.
double ocObjective(double* v) {
    const double lambda = legal(&v[0], JFET_LAMBDA);
    return sumErrors([&](double x, double y) { return relative(g_pol * x * lambda, y); });
}

double tcObjective(double* v) {
    const double vto = legal(&v[0], JFET_VTO);
    // LAMBDA raises beta by the factor 1 + LAMBDA Vds: 0.01 at 15 V gives 1.15. BETA, LAMBDA and
    // RS are held at the results of the earlier steps while VTO alone moves. The error is
    // absolute, so the high-current points dominate.
    const double beta = wv(JFET_BETA) * (1 + wv(JFET_LAMBDA) * g_pol * g_testValue);
    const double rs = wv(JFET_RS);
    return sumErrors([&](double x, double y) { return saturationCurrent(beta, g_pol * x - vto, rs) - g_pol * y; });
}

double rcObjective(double* v) {
    const double cgd = legal(&v[0], JFET_CGD), m = legal(&v[1], JFET_M), pb = legal(&v[2], JFET_PB);
    // The junction sees Vgs - Vds, the gate-drain voltage. Errors are in farads, so the points
    // with the largest capacitance weigh most.
    return sumErrors([&](double x, double y) {
        return cgd * std::pow(1 - (g_pol * x - g_pol * g_testValue) / pb, -m) - y;
    });
}

double icObjective(double* v) {
    const double cgs = legal(&v[0], JFET_CGS);
    // CGD, M and PB come from the reverse transfer fit and stay put; only the gate-source share is
    // left to find. The two junctions sit at different voltages, Vgs - Vds for CGD and Vgs alone
    // for CGS.
    const double cgd = wv(JFET_CGD), m = wv(JFET_M), pb = wv(JFET_PB);
    return sumErrors([&](double x, double y) {
        return cgd * std::pow(1 - (g_pol * x - g_pol * g_testValue) / pb, -m) +
               cgs * std::pow(1 - g_pol * x / pb, -m) - y;
    });
}

// v[0] holds the logarithm of ISR, so the simplex can cross many decades in even steps and ISR
// stays positive. The bounds apply to ISR itself, and the corrected value is turned back into a
// logarithm for the vertex.
double plObjective(double* v) {
    double isr = Expn(v[0]);
    const modelParam& p = w(JFET_ISR);
    if (p.fixed) isr = p.value;
    else if (isr < p.lowerBound) isr = p.lowerBound * 1.001;
    else if (isr > p.upperBound) isr = p.upperBound * 0.999;
    if (isr > 0) v[0] = std::log(isr);
    // A fixed IS is not set from ISR, so the fit models the value it keeps.
    double is = isr / 10;
    if (w(JFET_IS).fixed) is = w(JFET_IS).value;
    else if (is < 1e-30) is = 1e-30;
    else if (is > 0.1) is = 0.0999;
    // vj is the junction voltage, negative in reverse. The sum is doubled because gate-source and
    // gate-drain junctions leak together; alObjective counts one junction only.
    const double nr = legal(&v[1], JFET_NR);
    const double vt = g_vt, n = wv(JFET_N), m = wv(JFET_M), pb = wv(JFET_PB);
    return sumErrors([&](double x, double y) {
        const double vj = -g_pol * x;
        const double model = 2 * (is * (Expn(vj / (n * vt)) - 1) + recombination(isr, nr, m, pb, vt, vj));
        return g_pol * y - model;
    });
}

double alObjective(double* v) {
    // Bounds are met exactly here, not just inside them. The junction leakage uses the stored IS,
    // N, ISR and NR, so only the impact-ionisation part can move.
    const double alpha = legal(&v[0], JFET_ALPHA, true), vk = legal(&v[1], JFET_VK, true);
    const double id = g_pol * g_testValue, vt = g_vt;
    return sumErrors([&](double x, double y) {
        const double vj = -g_pol * x;
        const double model = wv(JFET_IS) * (Expn(vj / (wv(JFET_N) * vt)) - 1) +
                             recombination(wv(JFET_ISR), wv(JFET_NR), wv(JFET_M), wv(JFET_PB), vt, vj) -
                             impactCurrent(alpha, vk, id, wv(JFET_BETA), wv(JFET_VTO), vj);
        return relative(model, g_pol * y);
    });
}

double nvObjective(double* v) {
    // Thermal and 1/f noise currents add as squares, and dividing by the effective
    // transconductance refers them to the gate as a voltage. All points share one drain current,
    // so KF and AF trade off: at 1 mA, AF one higher with KF 1000 times larger gives the same
    // curve.
    const double kf = legal(&v[0], JFET_KF), af = legal(&v[1], JFET_AF);
    const double id = g_pol * g_testValue;
    const double g = 2 * std::sqrt(wv(JFET_BETA) * id);
    const double ge = effectiveGm(g, wv(JFET_RS));
    return sumErrors([&](double f, double y) {
        const double model = std::sqrt(8.0 / 3 * kBoltzmann * kNominalT * g + kf * std::pow(id, af) / f) / ge;
        return relative(model, y);
    });
}

SimplexStopTest stopTest(double absolute, double relativeLimit) {
    return [absolute, relativeLimit](int iteration, double worst, double best) -> int {
        if (iteration < 100) return 0;
        if (iteration > 10000) return 1;
        if (std::fabs(best) < absolute) return 1;
        const double mean = (std::fabs(worst) + std::fabs(best)) / 2;
        return mean > 0 && std::fabs(worst - best) / mean < relativeLimit;
    };
}

// The simplex over d coordinates from start, vertex k changing coordinate
// k - 1 to next[k - 1]; only as many as the curve has points move.
void fit(const specCurve& c, int d, double* start, const double* next, double (*objective)(double*),
         const SimplexStopTest& stop) {
    // Room for up to three coordinates, hence four vertices; a step that fits more must enlarge
    // both arrays.
    double storage[4][3];
    double* vertices[4];
    // A curve with two points and three coordinates moves only the first two. In reverseCapStep
    // that means CGD and M are fitted while PB stays at its start, so the order of the coordinates
    // matters.
    const int nFree = c.pointCount < d ? c.pointCount : d;
    for (int i = 0; i <= nFree; ++i) {
        vertices[i] = storage[i];
        std::memcpy(storage[i], start, sizeof(double) * d);
        if (i > 0) storage[i][i - 1] = next[i - 1];
    }
    simplexFit(nFree, d - nFree, objective, vertices, stop);
    // The outcome is taken from the first vertex pointer, not from storage[0], and overwrites the
    // caller's start.
    std::memcpy(start, vertices[0], sizeof(double) * d);
}

double testValueOf(const specCurve& c) { return c.valueCount > 0 && c.values ? c.values[0].value : 0; }

// Above fc * p the power law, which would blow up at v = p, gives way to a straight line that
// meets it without a jump. With c 1, p 1, m 0.5 and fc 0.5, both forms give 1.414 at v = 0.5.
double depletion(double c, double v, double p, double m, double fc) {
    if (v <= fc * p) return c * std::pow(1 - v / p, -m);
    return c * std::pow(1 - fc, -(m + 1)) * (1 - fc * (m + 1) + m * v / p);
}

}  // namespace

// testValue must already carry the polarity, unlike x, which is multiplied by pol here. Currents
// go out with the part's own sign; an index without a case fills y with zeros.
void jfetTraceValues(int traceIndex, double T, const double* p, int pol, double testValue, const double* x,
                     double* y, int n) {
    // dt is zero at the nominal temperature, where BETA and VTO keep their given values. At 100 K
    // above it, BETATCE -0.5 scales BETA by 1.01 to the power -50, about 0.61, and VTOTC -0.0025
    // lowers VTO by 0.25 V.
    const double dt = T - kNominalT;
    const double b = p[JFET_BETA] * std::pow(1.01, p[JFET_BETATCE] * dt);
    const double vt = T * kBoltzmann / kCharge;
    const double vto = p[JFET_VTO] + p[JFET_VTOTC] * dt;
    const double is = tempSatCurrent(T, p[JFET_IS], 1.11, p[JFET_N], p[JFET_XTI]);
    const double isr = tempSatCurrent(T, p[JFET_ISR], 1.11, p[JFET_NR], p[JFET_XTI]);
    const double pb = tempJunctionPotential(T, p[JFET_PB]);
    const double cd = tempJunctionCap(T, p[JFET_CGD], p[JFET_PB], p[JFET_M]);
    const double cs = tempJunctionCap(T, p[JFET_CGS], p[JFET_PB], p[JFET_M]);
    const double m = p[JFET_M], fc = p[JFET_FC], rs = p[JFET_RS];
    for (int j = 0; j < n; ++j) {
        double value = 0;
        switch (traceIndex) {
        case JFET_CURVE_XC:
            value = effectiveGm(2 * std::sqrt(pol * x[j] * b), rs);
            break;
        case JFET_CURVE_OC:
            value = pol * x[j] * p[JFET_LAMBDA];
            break;
        case JFET_CURVE_TC:
            value = pol * saturationCurrent(b * (1 + p[JFET_LAMBDA] * testValue), pol * x[j] - vto, rs);
            break;
        case JFET_CURVE_RC:
            value = depletion(cd, pol * x[j] - testValue, pb, m, fc);
            break;
        case JFET_CURVE_IC:
            value = depletion(cs, pol * x[j], pb, m, fc) + depletion(cd, pol * x[j] - testValue, pb, m, fc);
            break;
        case JFET_CURVE_PL: {
            const double v = -pol * x[j];
            const double ir = recombination(isr, p[JFET_NR], m, pb, vt, v);
            value = 2 * pol * (is * (Expn(v / (p[JFET_N] * vt)) - 1) + ir);
            break;
        }
        case JFET_CURVE_AL: {
            const double v = -pol * x[j];
            const double ir = recombination(isr, p[JFET_NR], m, pb, vt, v);
            const double ii = impactCurrent(p[JFET_ALPHA], p[JFET_VK], testValue, b, vto, v);
            value = pol * (is * (Expn(v / (p[JFET_N] * vt)) - 1) + ir - ii);
            break;
        }
        case JFET_CURVE_NV: {
            const double g = 2 * std::sqrt(b * testValue);
            value = std::sqrt(p[JFET_KF] * std::pow(testValue, p[JFET_AF]) / x[j] + T * kBoltzmann * g * 8 / 3) /
                    effectiveGm(g, rs);
            break;
        }
        default:
            break;
        }
        y[j] = value;
    }
}

// Both tables must stay in the order of the JFET_CURVE indices, because traces, curves and the
// switch in jfetTraceValues are matched by position.
jfetSpec::jfetSpec() : spec(kJfetCurves, kJfetTraces, JFET_CURVE_COUNT) {}

int jfetSpec::getTraceData(const char* title) {
    if (!owner) return spec::getTraceData(title);
    const int pol = owner->polarity;
    // The x axis takes the sign the curve has for this polarity.
    signTraceRanges(traces, title, pol);
    return computeModelTraces(
        *this, title, *owner,
        [this, pol](const specTrace& trace, double T, std::vector<double>& p, std::vector<double>& x,
                    std::vector<double>& y) {
            // The index is the trace's distance from the start of traces, so trace must be an
            // element of that vector and not a copy.
            const int index = static_cast<int>(&trace - traces.data());
            const double test = pol * testValueOf(curves[index]);
            y.assign(x.size(), 0.0);
            jfetTraceValues(index, T, p.data(), pol, test, x.data(), y.data(), static_cast<int>(x.size()));
        });
}

jfet::jfet(const char* name) : device(name) {
    std::memcpy(g_jfetTable, kJfetTable, sizeof kJfetTable);
    // Values start from the defaults and some are then given non-zero starts, while defaultValue
    // stays as it was. A start of zero would not do for steps that build their second vertex by
    // multiplying, since both vertices would coincide.
    for (modelParam& p : g_jfetTable) p.value = p.defaultValue;
    g_jfetTable[JFET_LAMBDA].value = 1e-6;
    g_jfetTable[JFET_ALPHA].value = 1e-6;
    g_jfetTable[JFET_VK].value = 1;
    g_jfetTable[JFET_RD].value = 1;
    g_jfetTable[JFET_RS].value = 1;
    g_jfetTable[JFET_CGD].value = 1e-12;
    g_jfetTable[JFET_CGS].value = 1e-12;
    g_jfetTable[JFET_KF].value = 1e-18;
    g_jfetTable[JFET_BETATCE].value = -0.5;
    g_jfetTable[JFET_VTOTC].value = -0.0025;
    setKind(kKindJfet, 1, 0);
    specs = new jfetSpec();
    specs->owner = this;
    if (!setParams(g_jfetTable, JFET_PARAM_COUNT)) MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
    g_vt = vt;
}

int jfet::editSpec(int index) { return specs->editSpec(index); }

specCurve* jfet::curveByLabel(const char* label) {
    // An unknown label shows a warning and yields null, which prepare turns into a skipped step.
    for (specCurve& c : specs->curves)
        if (std::strcmp(c.label, label) == 0) return &c;
    MsgBoxWarningOwnedId(kTextNoSpecLabel, nullptr);
    return nullptr;
}

void jfet::widenTraceRange(int index, bool signed_) {
    const specCurve& c = specs->curves[index];
    specTrace& t = specs->traces[index];
    // Must run before the step sets fitted, so the range grows only on a curve's first fit. Only
    // the first and last points are looked at, which relies on x being in order.
    if (c.fitted || c.pointCount < 1) return;
    const double s = signed_ ? polarity : 1;
    if (s * c.x[0] < t.xMin) t.xMin = s * c.x[0];
    if (s * c.x[c.pointCount - 1] > t.xMax) t.xMax = s * c.x[c.pointCount - 1];
}

// A fixed parameter keeps its value whatever a step computed.
void jfet::storeResult(int param, double value) {
    if (params[param].fixed) return;
    // Both copies are written: the steps read params for their starts, while the objectives read
    // workCopy, so the next step sees this result at once.
    params[param].value = value;
    workCopy().params[param].value = value;
}

namespace {

// The curve a step works on, ready for its objective; null when it has no
// points.
specCurve* prepare(specCurve* c, int pol) {
    if (!c || c->pointCount < 1) return nullptr;
    // These must be set before fit runs, as the objectives have no other way to the data. They
    // hold until the next step calls prepare.
    g_curve = c;
    g_pol = pol;
    g_testValue = testValueOf(*c);
    return c;
}

}  // namespace

int jfet::transconductanceStep() {
    specCurve* c = prepare(curveByLabel("XC"), polarity);
    if (!c) return 0;
    widenTraceRange(JFET_CURVE_XC, true);
    double v[2] = {params[JFET_BETA].value, params[JFET_RS].value};
    if (!c->fitted) {
        // Solves gm = 2 sqrt(beta Id) for beta at the first point: 4 mS at 1 mA gives 0.002 *
        // 0.002 / 0.001 = 0.004.
        v[0] = (c->y[0] / 2) * (c->y[0] / 2) / (polarity * c->x[0]);
        if (v[1] <= 0) v[1] = 0.1;
    }
    const double next[2] = {v[0] * 1.5, v[1] + 0.1};
    fit(*c, 2, v, next, xcObjective, stopTest(1e-15, 1e-4));
    storeResult(JFET_BETA, v[0]);
    storeResult(JFET_RS, v[1]);
    const modelParam& rd = params[JFET_RD];
    // RS is read back after storing, so a fixed RS passes its own value on and not the fitted one.
    // RD has no curve of its own here and takes RS, held within RD's bounds.
    const double rs = params[JFET_RS].value;
    storeResult(JFET_RD, rs < rd.lowerBound ? rd.lowerBound : rs > rd.upperBound ? rd.upperBound : rs);
    c->fitted = 1;
    setModified(1);
    return 1;
}

int jfet::outputConductanceStep() {
    specCurve* c = prepare(curveByLabel("OC"), polarity);
    if (!c) return 0;
    widenTraceRange(JFET_CURVE_OC, true);
    double v[1] = {params[JFET_LAMBDA].value};
    // The first point alone gives the slope: 1e-5 S at 1 mA starts LAMBDA at 0.01.
    if (!c->fitted) v[0] = c->y[0] / (polarity * c->x[0]);
    const double next[1] = {v[0] * 1.5};
    fit(*c, 1, v, next, ocObjective, stopTest(1e-15, 1e-4));
    storeResult(JFET_LAMBDA, v[0]);
    c->fitted = 1;
    setModified(1);
    return 1;
}

int jfet::transferStep() {
    specCurve* c = prepare(curveByLabel("TC"), polarity);
    if (!c) return 0;
    widenTraceRange(JFET_CURVE_TC, true);
    double v[1] = {params[JFET_VTO].value};
    if (!c->fitted) {
        // The first point with positive current is solved for VTO. For an N-channel part with x 0,
        // y 0.004, BETA 0.001 and RS 100, that is -0.4 - 2 = -2.4. If no point qualifies, the
        // stored VTO is the start.
        for (int j = 0; j < c->pointCount; ++j) {
            if (c->y[j] > 0) {
                v[0] = polarity * (c->x[j] - params[JFET_RS].value * c->y[j]) -
                       std::sqrt(c->y[j] / params[JFET_BETA].value);
                break;
            }
        }
    }
    // The second vertex is an added half volt, not a factor, because a threshold may be zero or
    // negative.
    const double next[1] = {v[0] + 0.5};
    fit(*c, 1, v, next, tcObjective, stopTest(1e-4, 1e-3));
    storeResult(JFET_VTO, v[0]);
    c->fitted = 1;
    setModified(1);
    return 1;
}

int jfet::reverseCapStep() {
    specCurve* c = prepare(curveByLabel("RC"), polarity);
    if (!c) return 0;
    widenTraceRange(JFET_CURVE_RC, true);
    double v[3] = {params[JFET_CGD].value, params[JFET_M].value, params[JFET_PB].value};
    // Takes the first point back to zero bias as if M were 0.5 and PB 1: 5 pF at -3 V starts CGD
    // at 10 pF. M and PB start from their stored values.
    if (!c->fitted) v[0] = c->y[0] * std::sqrt(1 - polarity * c->x[0]);
    const double next[3] = {v[0] * 1.5, v[1] + 0.1, v[2] + 0.1};
    fit(*c, 3, v, next, rcObjective, stopTest(1e-15, 1e-4));
    storeResult(JFET_CGD, v[0]);
    storeResult(JFET_M, v[1]);
    storeResult(JFET_PB, v[2]);
    c->fitted = 1;
    setModified(1);
    return 1;
}

int jfet::inputCapStep() {
    specCurve* c = prepare(curveByLabel("IC"), polarity);
    if (!c) return 0;
    widenTraceRange(JFET_CURVE_IC, true);
    double v[1];
    // The whole input capacitance serves as the start, CGD included, so it tends to lie high and
    // the fit brings it down. On later passes a stored zero is replaced, since 1.5 times zero
    // would give no second vertex.
    if (!c->fitted) v[0] = c->y[0] * std::sqrt(1 - polarity * c->x[0]);
    else v[0] = params[JFET_CGS].value == 0 ? 2e-12 : params[JFET_CGS].value;
    const double next[1] = {v[0] * 1.5};
    fit(*c, 1, v, next, icObjective, stopTest(1e-15, 1e-4));
    storeResult(JFET_CGS, v[0]);
    c->fitted = 1;
    setModified(1);
    return 1;
}

int jfet::passiveLeakageStep() {
    specCurve* c = prepare(curveByLabel("PL"), polarity);
    if (!c) return 0;
    widenTraceRange(JFET_CURVE_PL, true);
    // A free ISR of zero would have no logarithm and would also switch recombination to its
    // conductance form, so it gets a tiny positive value first.
    if (params[JFET_ISR].value <= 0 && !params[JFET_ISR].fixed) storeResult(JFET_ISR, 1e-16);
    double v[2] = {std::log(params[JFET_ISR].value > 0 ? params[JFET_ISR].value : 1e-16), params[JFET_NR].value};
    if (!c->fitted) {
        const double i = -polarity * c->y[0] / std::sqrt(1 + polarity * c->x[0]);
        // A first current of the wrong sign has no logarithm: ISR keeps its
        // value as the start.
        if (i > 0) v[0] = std::log(i);
    }
    // Adding 1 to the logarithm multiplies ISR by e, about 2.72.
    const double next[2] = {v[0] + 1, v[1] + 0.1};
    fit(*c, 2, v, next, plObjective, stopTest(1e-4, 1e-4));
    double isr = std::exp(v[0]);
    // Currents under 1e-18 are stored as zero. A free IS is then lifted to its lower bound when
    // extract clamps the values at the end of the pass.
    if (isr < 1e-18) isr = 0;
    double is = isr / 10;
    if (is < 1e-18) is = 0;
    storeResult(JFET_ISR, isr);
    storeResult(JFET_NR, v[1]);
    storeResult(JFET_IS, is);
    c->fitted = 1;
    setModified(1);
    return 1;
}

int jfet::activeLeakageStep() {
    specCurve* c = prepare(curveByLabel("AL"), polarity);
    if (!c) return 0;
    widenTraceRange(JFET_CURVE_AL, true);
    double v[2] = {params[JFET_ALPHA].value, params[JFET_VK].value};
    // This step always starts from the stored values, with no estimate from the first point. Zero
    // or negative ones are replaced because ALPHA's second vertex is a doubling and VK must be
    // positive for the exponential to damp the current.
    if (v[0] <= 0) v[0] = 1e-6;
    if (v[1] <= 0) v[1] = 1;
    const double next[2] = {v[0] * 2, v[1] + 50};
    fit(*c, 2, v, next, alObjective, stopTest(1e-15, 1e-4));
    storeResult(JFET_ALPHA, v[0]);
    storeResult(JFET_VK, v[1]);
    c->fitted = 1;
    setModified(1);
    return 1;
}

int jfet::noiseStep() {
    specCurve* c = prepare(curveByLabel("NV"), polarity);
    if (!c) return 0;
    // Frequency has no polarity, so the range is widened without a sign.
    widenTraceRange(JFET_CURVE_NV, false);
    double v[2] = {params[JFET_KF].value, params[JFET_AF].value};
    if (v[0] <= 0) v[0] = 1e-6;
    if (v[1] <= 0) v[1] = 1;
    const double next[2] = {v[0] * 2, v[1] + 0.1};
    fit(*c, 2, v, next, nvObjective, stopTest(1e-15, 1e-4));
    storeResult(JFET_KF, v[0]);
    storeResult(JFET_AF, v[1]);
    c->fitted = 1;
    setModified(1);
    return 1;
}

int jfet::extract() {
    if (!params) return 0;
    // The objectives read their parameters from workCopy, so it is refreshed before any step; if
    // that fails, nothing is fitted and the result is 0.
    if (!workCopy().refresh(params, paramCount)) {
        MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
        return 0;
    }
    g_vt = vt;
    int passes = 0;
    while (true) {
        double before[JFET_PARAM_COUNT];
        for (int i = 0; i < JFET_PARAM_COUNT; ++i) before[i] = params[i].value;
        // Later steps build on earlier ones: the transfer fit needs BETA, RS and LAMBDA, input
        // capacitance needs CGD, M and PB, and active leakage needs ISR, NR, IS, BETA and VTO.
        // Repeating the pass lets later results act back on earlier fits, as M and PB do on the
        // passive leakage.
        transconductanceStep();
        outputConductanceStep();
        transferStep();
        reverseCapStep();
        inputCapStep();
        passiveLeakageStep();
        activeLeakageStep();
        noiseStep();
        bool changed = false;
        for (int i = 0; i < JFET_PARAM_COUNT; ++i) {
            modelParam& p = params[i];
            if (!p.fixed) {
                if (p.value < p.lowerBound) p.value = p.lowerBound;
                else if (p.value > p.upperBound) p.value = p.upperBound;
            }
            // The comparison is exact and follows the clamping, so a value pushed out of bounds
            // and brought back to the same bound counts as unchanged.
            if (p.value != before[i]) changed = true;
        }
        if (!changed) break;
        // Counts only passes that changed something: a run that settles on its second pass returns
        // 1, one that never settles stops at 8.
        if (++passes >= 8) break;
    }
    endExtractionRun(*this);
    return passes;
}
