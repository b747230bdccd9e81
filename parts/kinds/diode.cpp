/*
 * Fits the fifteen parameters of a diode model to five data-sheet curves and computes the model's
 * own traces for the same curves. The extraction loads the work copy and runs the steps in passes.
 * Three of the steps point a shared curve pointer at their data and let a simplex search minimise
 * an objective; the breakdown and recovery steps solve their formulas directly. The objectives
 * take bounds, fixed flags and earlier results from the work copy, so a result has to reach both
 * the part and the work copy before the next step runs. Drawing takes a separate path: values are
 * first moved to the trace's temperature, then put through the equation chosen by the trace's
 * position.
 */
#include "parts/kinds/diode.h"

#include <cmath>
#include <cstring>

#include "common/numbers.h"
#include "common/msgbox.h"
#include "parts/fit/numeric.h"
#include "parts/fit/fit_engine.h"
#include "parts/kinds/kind_fit.h"
#include "parts/kinds/kind_texts.h"
#include "parts/model/trace_frame.h"
#include "winlayer/wl_status.h"

namespace {

// "Out of system memory - save your library and exit" (the trace frame's).
constexpr unsigned kTextOutOfMemory = 12238;

// Starting values of a new diode, its defaults, bounds and curves.
const modelParam kDiodeTable[DIODE_PARAM_COUNT] = {
    {"IS", 1e-14, 1e-14, 1e-20, 0.1, 0, 0},
    {"N", 1, 1, 0.2, 5, 0, 0},
    {"RS", 0.001, 0, 1e-6, 100, 0, 0},
    {"IKF", 0, 0, 0, 1000, 0, 0},
    {"XTI", 3, 3, -100, 100, 0, -1},
    {"EG", 1.11, 1.11, 0.1, 5.51, 0, -1},
    {"CJO", 1e-12, 0, 1e-20, 0.001, 0, 1},
    {"M", 0.3333, 0.5, 0.1, 10, 0, 1},
    {"VJ", 0.75, 1, 0.3905, 10, 0, 1},
    {"FC", 0.5, 0.5, 0.001, 10, 0, -1},
    {"ISR", 1e-10, 0, 1e-20, 0.1, 0, 2},
    {"NR", 2, 2, 0.5, 5, 0, 2},
    {"BV", 100, 0, 0.1, 1e6, 0, 3},
    {"IBV", 1e-4, 1e-10, 1e-9, 10, 0, 3},
    {"TT", 5e-9, 0, 1e-16, 0.001, 0, 4},
};

// Breakdown and recovery named values: name, value, lower, upper, sign flag.
const specValue kBreakdownValues[3] = {
    {"Vz", 0, 0, 1e30, 0}, {"Iz", 0, 0, 1e30, 0}, {"Zz", 0, 0, 1e30, 0}};
// Trr starts at 0, which recoveryStep takes as not entered. The circuit values start above 0
// because the recovery trace divides by Rl and uses the currents even before a measurement exists.
const specValue kRecoveryValues[4] = {
    {"Trr", 0, 0, 1e30, 0}, {"Ifwd", 0.01, 1e-15, 1e30, 0}, {"Irev", 0.01, 1e-15, 1e30, 0},
    {"Rl", 100, 0.001, 1e30, 0}};

// The curve a fitting step works on; the objectives read its points.
const specCurve* g_fitCurve = nullptr;

// A free coordinate outside its parameter's bounds is pulled just inside;
// a fixed parameter rides along at its stored value. logScale carries the
// coordinate as a natural logarithm.
double clampCoordinate(double* v, int param, bool logScale) {
    // The work copy must hold this diode's parameters before an objective runs; extract refreshes
    // it first.
    const modelParam& w = workCopy().params[param];
    double value = logScale ? std::exp(*v) : *v;
    // The fixed test comes first, so a fixed value outside its bounds is kept. For N with bounds
    // 0.2 to 5, a trial of 0.1 becomes 0.2002 and a trial of 6 becomes 4.995; a lower bound of 0
    // gives exactly 0.
    if (w.fixed) value = w.value;
    else if (value < w.lowerBound) value = w.lowerBound * 1.001;
    else if (value > w.upperBound) value = w.upperBound * 0.999;
    *v = logScale ? std::log(value) : value;
    // The caller gets the linear value even when the coordinate itself stays a logarithm.
    return value;
}

// An empty curve gives 0 instead of a division by zero.
double rms(double sum, int count) {
    return sum > 0 && count > 0 ? std::sqrt(sum / count) : 0;
}

// The error is in volts: the model is solved for the voltage at each measured current, so the drop
// across RS is simply added and no iteration is needed.
double forwardObjective(double* v) {
    const double is = clampCoordinate(&v[0], DIODE_IS, true);
    const double n = clampCoordinate(&v[1], DIODE_N, false);
    const double rs = clampCoordinate(&v[2], DIODE_RS, false);
    const double ikf = clampCoordinate(&v[3], DIODE_IKF, false);
    double sum = 0;
    for (int i = 0; i < g_fitCurve->pointCount; ++i) {
        const double current = g_fitCurve->y[i];
        // Undoes the high-injection roll-off: finds the ideal current i0 for which i0 * sqrt(IKF /
        // (i0 + IKF)) equals the measured current. With current and IKF both 1, i0 is (1 +
        // sqrt(5)) / 2 = 1.618, and 1.618 * sqrt(1 / 2.618) is 1 again. IKF of 0 means no
        // roll-off.
        const double ideal = ikf > 0 ? current * (current + std::sqrt(4 * ikf * ikf + current * current)) / (2 * ikf)
                                     : current;
        const double model = n * kThermalVoltage * std::log(ideal / is + 1) + current * rs;
        const double d = model - g_fitCurve->x[i];
        sum += d * d;
    }
    return rms(sum, g_fitCurve->pointCount);
}

// The curve's x is a reverse voltage, hence the plus sign: at x = VJ with M = 0.5 the model gives
// CJO / sqrt(2).
double capacitanceObjective(double* v) {
    const double cjo = clampCoordinate(&v[0], DIODE_CJO, false);
    const double m = clampCoordinate(&v[1], DIODE_M, false);
    const double vj = clampCoordinate(&v[2], DIODE_VJ, false);
    double sum = 0;
    for (int i = 0; i < g_fitCurve->pointCount; ++i) {
        const double d = cjo * std::pow(1 + g_fitCurve->x[i] / vj, -m) - g_fitCurve->y[i];
        sum += d * d;
    }
    return rms(sum, g_fitCurve->pointCount);
}

// Searches ISR and NR alone. RS, VJ, M, IS and N are held at what the work copy has, so the
// forward and capacitance steps should have stored their results before this runs.
double leakageObjective(double* v) {
    const double isr = clampCoordinate(&v[0], DIODE_ISR, true);
    const double nr = clampCoordinate(&v[1], DIODE_NR, false);
    const modelParam* w = workCopy().params;
    const double rs = w[DIODE_RS].value, vj = w[DIODE_VJ].value;
    const double m = w[DIODE_M].value, is = w[DIODE_IS].value;
    const double n = w[DIODE_N].value;
    double sum = 0;
    for (int i = 0; i < g_fitCurve->pointCount; ++i) {
        const double vr = g_fitCurve->x[i], ir = g_fitCurve->y[i];
        // The junction sees the reverse voltage less the drop across RS, with a negative sign: 10
        // V and 1 mA through 1 ohm give -9.999 V.
        const double vd = -(vr - rs * ir);
        const double k = 1 - vd / vj;
        // With the table's lower bound above 0, ISR is 0 here just when it is fixed at 0; a
        // conductance of 1e-12 then takes the place of the recombination term. Otherwise the added
        // 0.005 keeps the base of the power above 0 even where vd equals VJ.
        const double recombination =
            isr == 0 ? -1e-12 * vd
                     : -isr * (std::exp(vd / (nr * kThermalVoltage)) - 1) * std::pow(k * k + 0.005, m / 2);
        // Both exponentials are close to 0 in reverse, so each term tends to a positive current,
        // matching the sign of the measured one.
        const double d = recombination - is * (std::exp(vd / (n * kThermalVoltage)) - 1) - ir;
        sum += d * d;
    }
    return rms(sum, g_fitCurve->pointCount);
}

// The stop tests of the capacitance and leakage steps: the forward step's
// (diodeStopTest) with the best error's limit suited to farads and amperes.
int capacitanceStop(int iteration, double worst, double best) {
    return kindStopTest(iteration, worst, best, 1e-14);
}
int leakageStop(int iteration, double worst, double best) { return kindStopTest(iteration, worst, best, 1e-4); }

// Temperature values of the traces: vt(T) divided by the charge first, then
// multiplied by Boltzmann's constant, as the model's other sources do.
struct diodeAtT {
    double vt, is, vj, cj;
};

// T must be in kelvin: 300 gives a thermal voltage of about 0.02585 V. Parameters not in the
// result, such as RS, IKF and TT, are used by the traces without temperature scaling.
diodeAtT valuesAt(double T, const double* p) {
    diodeAtT t;
    t.vt = T / 1.6021918e-19 * 1.3806226e-23;
    t.is = tempSatCurrent(T, p[DIODE_IS], p[DIODE_EG], p[DIODE_N], p[DIODE_XTI]);
    t.vj = tempJunctionPotential(T, p[DIODE_VJ]);
    t.cj = tempJunctionCap(T, p[DIODE_CJO], p[DIODE_VJ], p[DIODE_M]);
    return t;
}

// Depletion capacitance at junction voltage vd; linear above FC VJ(T).
double depletionCap(double cj, double vj, double m, double fc, double vd) {
    // The straight line is the tangent to the power law at FC * VJ, so value and slope are
    // continuous there and the pole at vd = VJ is avoided. With FC = 0.5 and M = 0.5 both branches
    // give 1.414 * cj at the joint.
    if (vd <= fc * vj) return cj * std::pow(1 - vd / vj, -m);
    return cj * std::pow(1 - fc, -(1 + m)) * (1 - fc * (1 + m) + m * vd / vj);
}

// Forward current at junction voltage vd with high-injection roll-off, and
// its slope.
double forwardJunctionCurrent(const diodeAtT& t, const double* p, double vd, double* slope) {
    const double nvt = p[DIODE_N] * t.vt, ikf = p[DIODE_IKF];
    // Capping the exponent holds e near 1e30 at most, so a large trial voltage cannot overflow it.
    const double e = Expn(std::fmin(vd / nvt, Ln(1e30)));
    const double i0 = t.is * (e - 1);
    // No roll-off applies in reverse, where i0 + IKF could reach 0, or with IKF at 0. At i0 = IKF,
    // q is 0.5 and the current is 0.707 * i0.
    const double q = (i0 >= 0 && ikf != 0) ? ikf / (i0 + ikf) : 1;
    // The slope below is the derivative of i0 * sqrt(q). The factor (1 + q) / 2 accounts for q
    // falling as the current rises, and is 1 without roll-off.
    const double s = q > 0 ? std::sqrt(q) : 1;
    *slope = t.is * e / nvt * s * (1 + q) / 2;
    return i0 * s;
}

// Solves vd + RS * I(vd) = v for the junction voltage at each point by Newton's method, then
// records the current.
void forwardTrace(const diodeAtT& t, const double* p, const double* x, double* y, int n) {
    const double nvt = p[DIODE_N] * t.vt, rs = p[DIODE_RS];
    for (int j = 0; j < n; ++j) {
        const double v = x[j];
        double vd = v;
        // Starts from the junction voltage of the preceding point's current, which is near the
        // answer on a fine grid. Roll-off is ignored because this is a starting guess, not a
        // result.
        if (j > 0 && y[j - 1] > 1e-30) vd = nvt * Ln(y[j - 1] / t.is + 1);
        double slope = 0;
        // A start value that ends the iteration before its first step still
        // gets the current of that start value.
        double current = forwardJunctionCurrent(t, p, vd, &slope);
        // A distance of 1 V from the start value keeps the convergence test from normally passing
        // before the first step.
        double previous = vd + 1;
        for (int iteration = 0; iteration < 5000; ++iteration) {
            if (std::fabs((previous - vd) / previous) <= 1e-6) break;
            previous = vd;
            current = forwardJunctionCurrent(t, p, vd, &slope);
            // The divisor is at least 1 while RS and the slope are not negative. With RS at 0 one
            // step lands on v itself.
            vd -= (vd + rs * current - v) / (1 + rs * slope);
            // The test at the top of the loop divides by previous, so the iteration ends here once
            // that is practically 0, as it is for a point at 0 V.
            if (std::fabs(previous) <= 1e-30) break;
        }
        double value = current;
        if (value > 1e30) value = 1e30;
        // Keeps the magnitude at 1e-30 or more with its sign; exactly 0 becomes +1e-30. Such a
        // point fails the test for a starting guess, so the next one starts from its own voltage.
        if (std::fabs(value) < 1e-30) value = value < 0 ? -1e-30 : 1e-30;
        y[j] = value;
    }
}

// Extra values handed to the recovery rate: the circuit and the junction.
enum { RR_VF, RR_IR, RR_RL, RR_TT, RR_IS, RR_VT, RR_CJ, RR_VJ, RR_N, RR_M, RR_FC, RR_EXTRA_COUNT };

// At the switching instant vd equals RR_VF and the current is the full -RR_IR. It reaches 0 once
// vd has dropped by RR_IR * RR_RL, for example 1 V with 0.01 A and 100 ohms.
double recoveryCircuitCurrent(const double* e, double vd) { return (e[RR_VF] - vd) / e[RR_RL] - e[RR_IR]; }

// Returns dvd/dt: the circuit current less the junction's own conduction, divided by the total
// capacitance. The result is negative while the circuit draws charge out, so the junction voltage
// falls.
double recoveryRate(double vd, const double* e, bool* endFlag) {
    const double nvt = e[RR_N] * e[RR_VT];
    const double i = recoveryCircuitCurrent(e, vd);
    const double idc = e[RR_IS] * (Expn(vd / nvt) - 1) + 1e-12 * vd;
    // Diffusion capacitance is TT times the derivative of idc, so the 1e-12 here must match the
    // leakage conductance in the line above.
    const double cdif = e[RR_TT] * (e[RR_IS] * Expn(vd / nvt) / nvt + 1e-12);
    // The junction has given up its charge once the charging current has
    // fallen to a thousandth of the reverse current.
    if (i - idc > -0.001 * e[RR_IR]) *endFlag = true;
    return (i - idc) / (depletionCap(e[RR_CJ], e[RR_VJ], e[RR_M], e[RR_FC], vd) + cdif);
}

// The junction voltage is carried from point to point, so the times in x must ascend. The routine
// also rewrites two times around the switching instant, which is why x is not const.
void recoveryTrace(const diodeAtT& t, const double* p, double* x, double* y, int n, const specCurve* rr) {
    double ifwd = 0, irev = 0, rl = 0;
    findNamedValue(rr, "Ifwd", &ifwd);
    findNamedValue(rr, "Irev", &irev);
    findNamedValue(rr, "Rl", &rl);
    const double forward = 1.0001 * ifwd, reverse = 1.0001 * irev;
    double e[RR_EXTRA_COUNT];
    // The starting voltage comes from the ideal junction law; RS and IKF play no part in this
    // trace.
    e[RR_VF] = p[DIODE_N] * t.vt * Ln(forward / t.is + 1);
    e[RR_IR] = reverse;
    e[RR_RL] = rl;
    e[RR_TT] = p[DIODE_TT];
    e[RR_IS] = t.is;
    e[RR_VT] = t.vt;
    e[RR_CJ] = t.cj;
    e[RR_VJ] = t.vj;
    e[RR_N] = p[DIODE_N];
    e[RR_M] = p[DIODE_M];
    e[RR_FC] = p[DIODE_FC];
    double vd = e[RR_VF];
    for (int j = 0; j < n; ++j) {
        const double time = x[j];
        // Draws the forward current up to and including the first point at t = 0. Of two
        // neighbouring zeros from the third point on, the second falls through to the recovery
        // code.
        if (time < 0 || (time == 0 && (j <= 1 || x[j - 1] != 0))) {
            y[j] = forward;
            continue;
        }
        double dt = time;
        if (j >= 1) {
            // Times of -1, 1 and 3 ns become 0, 0 and 3 ns. The first two show the forward and the
            // full reverse current, and the third integrates over 3 ns, because its step is
            // measured from the moved point and no time is lost.
            if (x[j - 1] < 0 || (x[j - 1] == 0 && (j == 1 || x[j - 2] < 0))) {
                // The switching instant: both points are drawn at t = 0, the
                // edge from the forward to the reverse current.
                x[j - 1] = 0;
                x[j] = 0;
                dt = 0;
            } else {
                dt = x[j] - x[j - 1];
            }
        }
        // A zero step leaves vd at its starting value, so the current drawn at the edge is exactly
        // the reverse current.
        if (dt != 0)
            vd = integrateRK([&e](double, double y, bool* stop) { return recoveryRate(y, e, stop); }, dt, 0, vd);
        const double i = recoveryCircuitCurrent(e, vd);
        // Once the junction has recovered, the circuit expression can turn positive; the trace
        // stays at 0 instead.
        y[j] = i < 0 ? i : 0;
    }
}

}  // namespace

// Shared by all diodes: the constructor rewrites it before handing it to setParams. It holds zeros
// until then or until diodeResetTable runs.
modelParam diodeParamTable[DIODE_PARAM_COUNT];

void diodeResetTable() { std::memcpy(diodeParamTable, kDiodeTable, sizeof kDiodeTable); }

// Fills y for one curve index; an index outside the five leaves y untouched. T is in kelvin, x may
// be changed by the recovery trace, and rr is read by that trace alone.
void diodeTraceValues(int traceIndex, double T, const double* p, double* x, double* y, int n,
                      const specCurve* rr) {
    const diodeAtT t = valuesAt(T, p);
    switch (traceIndex) {
    case DIODE_CURVE_IF:
        forwardTrace(t, p, x, y, n);
        break;
    case DIODE_CURVE_JC:
        for (int j = 0; j < n; ++j) y[j] = depletionCap(t.cj, t.vj, p[DIODE_M], p[DIODE_FC], -x[j]);
        break;
    case DIODE_CURVE_RL:
        for (int j = 0; j < n; ++j) {
            // The axis voltage is used directly as the junction voltage, without the RS drop. The
            // leading minus below makes the reverse current positive.
            const double vd = -x[j], k = 1 - vd / t.vj;
            y[j] = -(t.is * (Expn(vd / (p[DIODE_N] * t.vt)) - 1) +
                     p[DIODE_ISR] * (Expn(vd / (p[DIODE_NR] * t.vt)) - 1) * std::pow(k * k + 0.005, p[DIODE_M] / 2));
        }
        break;
    case DIODE_CURVE_RB:
        // A current of 0 or less has no logarithm and is drawn as 0. At x = IBV the logarithm
        // vanishes, leaving BV + RS * IBV.
        for (int j = 0; j < n; ++j)
            y[j] = x[j] > 0 ? p[DIODE_BV] + t.vt * Ln(x[j] / p[DIODE_IBV]) + p[DIODE_RS] * x[j] : 0;
        break;
    case DIODE_CURVE_RR:
        recoveryTrace(t, p, x, y, n, rr);
        break;
    default:
        break;
    }
}

// ---- the diode's spec curves and traces

namespace {

// The order must match the DIODE_CURVE_ indexes and the trace table below, because one index
// addresses both. The short labels are the strings curveByLabel compares.
const specCurve kDiodeCurves[DIODE_CURVE_COUNT] = {
    {"IF", "Forward Current", 1, "Vfwd", "Ifwd", {}, {}, 0, 1e-15, 1e30, 0, 1e30, 0, nullptr, 0},
    {"JC", "Junction Capacitance", 1, "Vrev", "Cj", {}, {}, 0, 0, 1e30, 1e-15, 1e30, 0, nullptr, 0},
    {"RL", "Reverse Leakage", 1, "Vrev", "Irev", {}, {}, 0, 0, 1e30, 0, 1e30, 0, nullptr, 0},
    {"RB", "Reverse Breakdown", 2, "", "", {}, {}, 0, 0, 0, 0, 0, 3, const_cast<specValue*>(kBreakdownValues), 0},
    {"RR", "Reverse Recovery", 2, "", "", {}, {}, 0, 0, 0, 0, 0, 4, const_cast<specValue*>(kRecoveryValues), 0},
};

// Every trace: 101 points, one family value 27 degrees Celsius, automatic
// y range.
const specTrace kDiodeTraces[DIODE_CURVE_COUNT] = {
    {"Forward Current", "Ifwd", 1, 101, 1, 0, 0, 0.4, 1.2, "Forward Voltage", 'V', 1, -1, -1, {27}, 3, 0, 0,
     {DIODE_IS, DIODE_N, DIODE_RS, DIODE_IKF, DIODE_EG, DIODE_XTI, -1, -1}},
    {"Junction Capacitance", "Cj", 1, 101, 0, 1, 0, 0.1, 10, "Reverse Voltage", 'V', 1, -1, -1, {27}, 3, 0, 0,
     {DIODE_CJO, DIODE_M, DIODE_VJ, DIODE_FC, -1, -1, -1, -1}},
    {"Reverse Leakage", "Irev", 1, 101, 0, 0, 1, 1, 100, "Reverse Voltage", 'V', 1, -1, -1, {27}, 3, 0, 0,
     {DIODE_ISR, DIODE_NR, -1, -1, -1, -1, -1, -1}},
    {"Reverse Breakdown", "Vr", 1, 101, 0, 1, 0, 1e-4, 1, "Reverse Current", 'A', 1, -1, -1, {27}, 3, 0, 0,
     {DIODE_BV, DIODE_IBV, -1, -1, -1, -1, -1, -1}},
    {"Reverse Recovery", "Ifwd", 1, 101, 0, 0, 0, -5e-9, 2e-8, "Time", 's', 0, -1, -1, {27}, 3, 0, 0,
     {DIODE_TT, -1, -1, -1, -1, -1, -1, -1}},
};

}  // namespace

diodeSpec::diodeSpec() : spec(kDiodeCurves, kDiodeTraces, DIODE_CURVE_COUNT) {}

int diodeSpec::getTraceData(const char* title) {
    // Curves read without a part have no parameters to draw from.
    if (!owner) return spec::getTraceData(title);
    // The trace takes the test currents and load from the entered recovery curve, so changing
    // those values changes the trace.
    const specCurve* recovery = &curves[DIODE_CURVE_RR];
    return computeModelTraces(
        *this, title, *owner,
        [this, recovery](const specTrace& trace, double T, std::vector<double>& p, std::vector<double>& x,
                         std::vector<double>& y) {
            y.assign(x.size(), 0.0);
            // The equation is chosen by the trace's position in traces, so the reference must be
            // to an element of that vector and not to a copy.
            diodeTraceValues(static_cast<int>(&trace - traces.data()), T, p.data(), x.data(), y.data(),
                             static_cast<int>(x.size()), recovery);
        });
}

// ---- the diode part

diode::diode(const char* name, const char* text) : device(name) {
    diodeResetTable();
    // After this loop and the assignments below, the values equal the starting values in
    // kDiodeTable. A changed starting value therefore has to be changed in both places.
    for (modelParam& p : diodeParamTable) p.value = p.defaultValue;
    // The starting values of a new diode differ from the simulator's
    // defaults for these.
    diodeParamTable[DIODE_RS].value = 0.001;
    diodeParamTable[DIODE_CJO].value = 1e-12;
    diodeParamTable[DIODE_M].value = 0.3333;
    diodeParamTable[DIODE_VJ].value = 0.75;
    diodeParamTable[DIODE_ISR].value = 1e-10;
    diodeParamTable[DIODE_BV].value = 100;
    diodeParamTable[DIODE_IBV].value = 1e-4;
    diodeParamTable[DIODE_TT].value = 5e-9;
    setKind(1, 1, 0);
    specs = new diodeSpec();
    specs->owner = this;
    if (!setParams(diodeParamTable, DIODE_PARAM_COUNT)) MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
    // The model text is read last, so it acts on a part that already has its parameters and
    // curves.
    if (text) readModel(text);
}

int diode::editSpec(int index) { return specs->editSpec(index); }

// Shows a warning and returns null when no curve has the label; the steps then return 0 without
// changing a parameter.
specCurve* diode::curveByLabel(const char* label) {
    for (specCurve& c : specs->curves)
        if (std::strcmp(c.label, label) == 0) return &c;
    MsgBoxWarningOwnedId(kTextNoSpecLabel, nullptr);
    return nullptr;
}

// Runs before the first fit of a curve, so a range set after that is kept. Just the first and last
// points count: a curve from 0.3 to 1.5 V widens a range of 0.4 to 1.2 V to 0.3 to 1.5 V.
void diode::widenTraceRange(int index) {
    const specCurve& c = specs->curves[index];
    specTrace& t = specs->traces[index];
    if (c.fitted || c.pointCount < 1) return;
    for (double x : {c.x[0], c.x[c.pointCount - 1]}) {
        // A logarithmic axis cannot reach 0 or below: such a point leaves
        // that end of the range as it is.
        if (t.xLog && x <= 0) continue;
        if (x < t.xMin) t.xMin = x;
        if (x > t.xMax) t.xMax = x;
    }
}

// Both copies must change together, since the objectives read the work copy while the steps take
// their starting values from the part.
void diode::storeResult(int param, double value) {
    if (params[param].fixed) return;
    params[param].value = value;
    workCopy().params[param].value = value;
}

int diode::forwardStep() {
    specCurve* c = curveByLabel("IF");
    if (!c || c->pointCount < 1) return 0;
    const int e = c->pointCount;
    widenTraceRange(DIODE_CURVE_IF);
    double v[4] = {std::log(params[DIODE_IS].value), params[DIODE_N].value, params[DIODE_RS].value,
                   params[DIODE_IKF].value};
    if (!c->fitted) {
        // ln(I1 / exp(V1 / vt)) taken apart so that no exponential overflows;
        // a first current of 0 has no logarithm and keeps the current IS.
        if (c->y[0] > 0) v[0] = std::log(c->y[0]) - c->x[0] / vt;
        // With fewer than four points IKF starts at 0, which turns roll-off off. Otherwise it
        // starts at 10, because the second vertex is 1.1 times the start and would coincide with a
        // start of 0.
        v[3] = e < 4 ? 0 : 10;
    }
    // IS is searched as a logarithm, so adding 1 means a factor of about 2.72.
    const double vertex[4] = {v[0] + 1, v[1] + 0.1, std::fmin(1.1 * v[2], 0.005), 1.1 * v[3]};
    g_fitCurve = c;
    // The number of free coordinates is limited to the number of points. The order matters: with
    // two points these are IS and N.
    kindSimplex(e < 4 ? e : 4, 4, v, vertex, forwardObjective, diodeStopTest);
    storeResult(DIODE_IS, std::exp(v[0]));
    storeResult(DIODE_N, v[1]);
    storeResult(DIODE_RS, v[2]);
    storeResult(DIODE_IKF, v[3]);
    // Later passes now start from the stored values instead of deriving new guesses from the data.
    c->fitted = 1;
    setModified(1);
    return 1;
}

int diode::capacitanceStep() {
    specCurve* c = curveByLabel("JC");
    if (!c || c->pointCount < 1) return 0;
    const int e = c->pointCount;
    widenTraceRange(DIODE_CURVE_JC);
    double v[3] = {params[DIODE_CJO].value, params[DIODE_M].value, params[DIODE_VJ].value};
    // Estimates CJO from the first point as if M were 0.5 and VJ 1 V: 50 pF at 3 V gives 50 *
    // sqrt(4) = 100 pF. A voltage of -1 or below has no usable root and keeps the current value.
    if (!c->fitted && c->x[0] + 1 > 0) v[0] = c->y[0] * std::sqrt(c->x[0] + 1);
    const double vertex[3] = {1.5 * v[0], v[1] + 0.1, v[2] + 0.1};
    g_fitCurve = c;
    kindSimplex(e < 3 ? e : 3, 3, v, vertex, capacitanceObjective, capacitanceStop);
    storeResult(DIODE_CJO, v[0]);
    storeResult(DIODE_M, v[1]);
    storeResult(DIODE_VJ, v[2]);
    c->fitted = 1;
    setModified(1);
    return 1;
}

int diode::leakageStep() {
    specCurve* c = curveByLabel("RL");
    if (!c || c->pointCount < 1) return 0;
    const int e = c->pointCount;
    widenTraceRange(DIODE_CURVE_RL);
    double v[2] = {std::log(params[DIODE_ISR].value), params[DIODE_NR].value};
    // A first current of 0 (leakage entered from 0 V) has no logarithm: ISR
    // keeps its value, else every vertex would start at the lower bound and
    // the search could never move it.
    if (!c->fitted && c->y[0] > 0)
        v[0] = std::log(c->x[0] + 1 > 0 ? c->y[0] / std::sqrt(c->x[0] + 1) : c->y[0]);
    // Adding 0.1 to the logarithm raises ISR by about 10.5 percent.
    const double vertex[2] = {v[0] + 0.1, v[1] + 0.1};
    g_fitCurve = c;
    kindSimplex(e < 2 ? e : 2, 2, v, vertex, leakageObjective, leakageStop);
    storeResult(DIODE_ISR, std::exp(v[0]));
    storeResult(DIODE_NR, v[1]);
    c->fitted = 1;
    setModified(1);
    return 1;
}


int diode::breakdownStep() {
    specCurve* c = curveByLabel("RB");
    if (!c) return 0;
    if (c->valueCount != 3) {
        MsgBoxWarningOwnedId(kTextSpecValueCount, nullptr);
        return 0;
    }
    double vz = 0, iz = 0, zz = 0;
    findNamedValue(c, "Vz", &vz);
    findNamedValue(c, "Iz", &iz);
    findNamedValue(c, "Zz", &zz);
    if (vz <= 0 || iz <= 0) return 0;
    const double rs = params[DIODE_RS].value;
    // The formula for IBV divides by zz - rs, so Zz must be larger than the series resistance.
    if (zz <= rs) {
        MsgBoxWarningOwnedId(kTextZzBelowRs, nullptr);
        return 0;
    }
    modelParam& ibv = params[DIODE_IBV];
    if (!ibv.fixed) storeResult(DIODE_IBV, heldInBounds(ibv, vt / (iz * (zz - rs))));
    modelParam& bv = params[DIODE_BV];
    // Solves the breakdown trace's equation for BV at the point (Iz, Vz). It reads the IBV just
    // stored, or the fixed one, so IBV has to be settled first.
    if (!bv.fixed) storeResult(DIODE_BV, heldInBounds(bv, vz - vt * std::log(iz / ibv.value) - iz * rs));
    c->fitted = 1;
    setModified(1);
    return 1;
}

// Takes the storage time in closed form from the recovery time and the current ratio. Equal
// currents give TT = Trr / ln 2, so 4 ns yields about 5.77 ns. The load resistance matters to the
// trace but not here.
int diode::recoveryStep() {
    specCurve* c = curveByLabel("RR");
    if (!c) return 0;
    if (c->valueCount != 4) {
        MsgBoxWarningOwnedId(kTextSpecValueCount, nullptr);
        return 0;
    }
    double trr = 0, ifwd = 0, irev = 0;
    findNamedValue(c, "Trr", &trr);
    findNamedValue(c, "Ifwd", &ifwd);
    findNamedValue(c, "Irev", &irev);
    if (trr <= 0 || ifwd <= 0 || irev <= 0) return 0;
    modelParam& tt = params[DIODE_TT];
    if (!tt.fixed) storeResult(DIODE_TT, heldInBounds(tt, trr / std::log(ifwd / irev + 1)));
    c->fitted = 1;
    setModified(1);
    return 1;
}

// Returns the number of passes that changed a parameter, at most 8. If the first two passes change
// something and the third does not, the answer is 2.
int diode::extract() {
    if (!params) return 0;
    if (!workCopy().refresh(params, paramCount)) {
        MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
        return 0;
    }
    int passes = 0;
    while (true) {
        double before[DIODE_PARAM_COUNT];
        for (int i = 0; i < DIODE_PARAM_COUNT; ++i) before[i] = params[i].value;
        wlStatusLine::setText("Extracting Forward Current parameters...", -1, 0);
        // The order matters: the leakage step uses IS, N and RS from the forward step and M and VJ
        // from the capacitance step, and the breakdown step uses RS.
        forwardStep();
        capacitanceStep();
        wlStatusLine::setText("Extracting Reverse Leakage parameters...", -1, 0);
        leakageStep();
        breakdownStep();
        wlStatusLine::setText("Extracting Reverse Recovery parameters...", -1, 0);
        recoveryStep();
        bool changed = false;
        for (int i = 0; i < DIODE_PARAM_COUNT; ++i) {
            modelParam& p = params[i];
            if (!p.fixed) {
                // A search can end slightly outside the bounds, so free values are brought back in
                // before the comparison, and the work copy follows.
                p.value = heldInBounds(p, p.value);
                workCopy().params[i].value = p.value;
            }
            // The comparison is exact, and the steps' return values are not consulted, since a
            // step returns 1 even when its fit lands on the same numbers.
            if (p.value != before[i]) changed = true;
        }
        if (!changed) break;
        if (++passes >= 8) break;
    }
    endExtractionRun(*this);
    setModified(1);
    return passes;
}
