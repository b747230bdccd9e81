/*
 * Models an IGBT from its parameter table: solvers for its currents and voltages, the model traces
 * drawn from them, and the steps that fit parameters to data-sheet curves. The solvers share a
 * fixed-point loop in which coreGeometry sizes the base from the trial drops, a current root is
 * chosen, and coreVoltages yields new drops until they settle. They work on N-type magnitudes, so
 * traces and steps multiply signed values by the polarity on the way in, and traces do so again on
 * the way out. The steps read p_, which store keeps equal to the parameter table, so each step
 * sees what earlier ones stored.
 */
#include "parts/kinds/igbt.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "common/msgbox.h"
#include "common/numbers.h"
#include "parts/fit/numeric.h"
#include "parts/kinds/kind_fit.h"
#include "parts/kinds/kind_texts.h"
#include "parts/model/trace_frame.h"
#include "winlayer/wl_status.h"

namespace {

constexpr unsigned kTextOutOfMemory = 12238;

constexpr double kQ = 1.6021917e-19;         // C
constexpr double kEpsSi = 1.043349e-10;      // F/m
constexpr double kNi = 1.45e16;              // m^-3
// kNi2 and kQ2 are the squares of kNi and kQ written out (1.45e16 squared is 2.1025e32), so a
// change to either base constant must be carried over by hand.
constexpr double kNi2 = 2.1025e32;
constexpr double kQ2 = 2.567018e-38;
// This is kKOverQ times 300 K. The iteration core uses this fixed value, so a trace temperature
// reaches the model only through the fall-time tail in igbtTraceValues.
constexpr double kVt0 = 0.0258513;           // V
constexpr double kKOverQ = 8.617086918058125e-05;  // V/K
// Caps each fixed-point loop. Reaching it raises a warning and hands back the last iterate.
constexpr int kIterationLimit = 200;

// name, value, default, lower, upper, fixed, curve. Values are the
// simulator's defaults; the constructor writes the two starting values
// that differ.
const modelParam kIgbtTable[IGBT_PARAM_COUNT] = {
    {"TAU", 7.1e-6, 7.1e-6, 1e-9, 1e-4, 0, IGBT_CURVE_TF},
    {"KP", 0.38, 0.38, 0.12, 100, 0, IGBT_CURVE_ST},
    {"AREA", 1e-5, 1e-5, 1e-12, 0.001, 0, IGBT_CURVE_TF},
    {"AGD", 5e-6, 5e-6, 1e-7, 0.001, 0, IGBT_CURVE_TF},
    {"WB", 9e-5, 9e-5, 1e-9, 0.001, 0, IGBT_CURVE_TF},
    {"VT", 4.7, 4.7, 0.8, 100, 0, IGBT_CURVE_ST},
    {"MUN", 1500, 1500, 1e-4, 1e6, 0, -1},
    {"MUP", 450, 450, 1e-4, 1e6, 0, -1},
    {"BVF", 1, 1, 1e-4, 10, 0, -1},
    {"NB", 2e14, 2e14, 1, 1e30, 0, -1},
    {"JSNE", 6.5e-13, 6.5e-13, 1e-15, 0.001, 0, -1},
    {"BVN", 4, 4, 0.1, 100, 0, -1},
    {"KF", 1, 1, 0.5, 1000, 0, IGBT_CURVE_LN},
    {"THETA", 0.02, 0.02, 1e-4, 10, 0, -1},
    {"CGS", 1.24e-8, 1.24e-8, 1e-15, 0.001, 0, IGBT_CURVE_CP},
    {"COXD", 3.5e-8, 3.5e-8, 1e-15, 0.001, 0, IGBT_CURVE_CP},
    {"VTD", 0.001, 0.001, -100, 100, 0, IGBT_CURVE_CP},
};

// Named values: name, value, lower, upper, follows the polarity.
const specValue kFallValues[5] = {{"Ic,cont.", 150, 0, 1e30, 1},
                                  {"BVces", 600, 0, 1e30, 0},
                                  {"tf", 3e-7, 0, 1e30, 0},
                                  {"Ic", 150, 0, 1e30, 1},
                                  {"Vce", 300, 0, 1e30, 1}};
const specValue kTransferValues[1] = {{"Vce", 10, 0.001, 1e30, 1}};
const specValue kSaturationValues[1] = {{"Vge", 15, 0.001, 1e30, 1}};
const specValue kChargeValues[6] = {{"Qge", 7.5e-8, 1e-15, 1e30, 0}, {"Qgc", 2.75e-7, 1e-15, 1e30, 0},
                                    {"Qg", 4.5e-7, 1e-15, 1e30, 0},   {"Vg", 15, 0, 1e30, 1},
                                    {"Vcc", 300, 0, 1e30, 1},         {"Ic", 150, 1e-9, 1e30, 1}};

// The first column is what curveByLabel searches, and the value counts 5, 1, 1 and 6 are what the
// steps demand from namedValuesCurve. A named value added here therefore needs the matching step's
// count raised too, or that step stops with a warning.
const specCurve kIgbtCurves[IGBT_CURVE_COUNT] = {
    {"TF", "Fall Time", 2, "", "", {}, {}, 0, 0, 0, 0, 0, 5, const_cast<specValue*>(kFallValues), 0},
    {"ST", "Transfer Characteristics", 1, "Vge", "Ic", {}, {}, 0, 1e-9, 1e30, 1e-15, 1e30, 1,
     const_cast<specValue*>(kTransferValues), 0},
    {"LN", "Saturation Characteristics", 1, "Ic", "Vce", {}, {}, 0, 1e-15, 1e30, 1e-9, 1e30, 1,
     const_cast<specValue*>(kSaturationValues), 0},
    {"CP", "Gate Charge", 2, "", "", {}, {}, 0, 0, 0, 0, 0, 6, const_cast<specValue*>(kChargeValues), 0},
};

// 101 points, linear axes, one family value 27 degrees Celsius shown in
// the label, automatic y range.
const specTrace kIgbtTraces[IGBT_CURVE_COUNT] = {
    {"Fall Time", "Ic", 1, 101, 0, 0, 0, -1e-6, 2e-6, "Time", 'S', 1, -1, -1, {27}, 3, 0, 0,
     {IGBT_TAU, IGBT_WB, IGBT_AREA, -1, -1, -1, -1, -1}},
    {"Transfer Characteristics", "Ic", 1, 101, 0, 0, 0, 0, 13, "Vge", 'V', 1, -1, -1, {27}, 3, 0, 0,
     {IGBT_VT, IGBT_KP, -1, -1, -1, -1, -1, -1}},
    {"Saturation Characteristics", "Vce", 1, 101, 0, 0, 1, 0.001, 300, "Ic", 'A', 1, -1, -1, {27}, 3, 0, 0,
     {IGBT_KF, -1, -1, -1, -1, -1, -1, -1}},
    {"Gate Charge", "Vge", 1, 101, 0, 0, 0, 0, 1e-6, "Gate Charge", 'C', 1, -1, -1, {27}, 3, 0, 0,
     {IGBT_CGS, IGBT_COXD, IGBT_VTD, IGBT_AGD, -1, -1, -1, -1}},
};

// A missing name yields 0, the same as an entered zero. igbtFallSolve and capacitanceStep treat
// zero test values as not usable and leave early.
double findValue(const specCurve& c, const char* name) {
    for (int i = 0; i < c.valueCount; ++i)
        if (std::strcmp(c.values[i].name, name) == 0) return c.values[i].value;
    return 0;
}

// The floor gives about -46 for zero, negative or NaN arguments, since a NaN fails the comparison
// too. An iteration can then pass through a bad trial point without spreading NaN.
double positiveLog(double a) { return std::log(a > 0 ? a : 1e-20); }

// ---- the on-state core

// The material values every iteration uses, from the parameters.
struct material {
    // All in metre units: mobilities, their ratio b, the hole and ambipolar diffusion constants,
    // base doping, emitter saturation current in amperes and breakdown voltage.
    double mun, mup, b, Dp, Da, N, Isne, BV;
};

// The parameters are entered per centimetre, hence the factors: MUN 1500 becomes 0.15, NB 2e14
// becomes 2e20 and JSNE is multiplied by 1e4 before AREA, which is already in square metres.
material materialOf(const double* p) {
    material m;
    m.mun = p[IGBT_MUN] * 1e-4;
    m.mup = p[IGBT_MUP] * 1e-4;
    m.b = m.mun / m.mup;
    m.Dp = kVt0 * m.mup;
    m.Da = 2 * kVt0 * m.mun * m.mup / (m.mun + m.mup);
    m.N = p[IGBT_NB] * 1e6;
    m.Isne = p[IGBT_JSNE] * 1e4 * p[IGBT_AREA];
    // The breakdown formula wants the doping per cubic centimetre again, so the 1e6 is taken back
    // out. NB 2e14 with BVF 1 gives about 1004 V.
    m.BV = p[IGBT_BVF] * 5.34e13 * std::pow(m.N / 1e6, -0.75);
    return m;
}

// One iteration's intermediate values.
struct coreState {
    // Refilled on each pass. The new drops stay here beside the caller's old vx and vy, so that
    // settled can compare the two before the caller takes them over.
    double Vbc, W, L, x, t2, Qb, M, Igen;  // steps a to e
    double K2, P, X;                       // step f
    double vx, vy;                         // steps i and j: the new voltages
};

// Steps a to e: the base geometry at V with the drops vx, vy and lifetime tau.
void coreGeometry(const double* p, const material& m, double V, double tau, double vx, double vy, coreState& s) {
    s.Vbc = V - vx - vy;
    // Trial drops larger than V would make the junction voltage negative and the square roots
    // below invalid. The negated test also turns a NaN into 0.
    if (!(s.Vbc > 0)) s.Vbc = 0;
    const double wb = p[IGBT_WB];
    double wd = std::sqrt(2 * kEpsSi * (s.Vbc + 0.6) / (kQ * m.N));
    // A depletion layer wider than the base would leave no neutral base, so half the base is
    // assumed instead and W stays positive. With the default parameters and 300 V on the junction,
    // wd is about 4.4e-5 m of the 9e-5 m base.
    if (!(wd >= 0) || wd > wb) wd = wb / 2;
    s.W = wb - wd;
    s.L = std::sqrt(m.Da * tau);
    s.x = s.W / s.L;
    s.t2 = std::tanh(s.x / 2);
    s.Qb = kQ * p[IGBT_AREA] * s.W * m.N;
    // At or past breakdown the multiplication has no finite value; it is
    // held at a large one rather than turning negative.
    const double ratio = std::pow(s.Vbc / m.BV, p[IGBT_BVN]);
    // The switch is continuous: at a ratio of 0.999 the formula itself reaches 1000, so the
    // iteration meets no jump there.
    s.M = ratio < 0.999 ? 1 / (1 - ratio) : 1000;
    // The charge q is folded into the square root. The lifetime here is the stored TAU, not the
    // argument tau; igbtFallSolve, which varies tau, uses neither Igen nor M.
    s.Igen = p[IGBT_AREA] * kNi * std::sqrt(2 * kQ * kEpsSi * s.Vbc / m.N) / p[IGBT_TAU];
}

// Step f: the hole-current root X for the current I.
void coreHoleRoot(const material& m, double I, double tau, coreState& s) {
    // Needs W and Qb from coreGeometry of the same pass. X solves a quadratic whose two roots are
    // (B + S) / A and (B - S) / A.
    const double b = m.b, Dp = m.Dp, W = s.W, W2 = W * W, N = m.N;
    s.K2 = s.Qb * s.Qb * Dp * Dp * kNi2;
    s.P = m.Isne * W2 * W2 * N * N;
    const double K2 = s.K2, P = s.P;
    const double A = 2 * (-P / (4 * b * b * K2) - P * (1 / (4 * K2) + 1 / (2 * b * K2)));
    const double B = -1 - I * P * (1 / (2 * K2) + 1 / (2 * b * K2)) - W2 * (1 / (4 * Dp * tau) + 1 / (4 * b * Dp * tau));
    double D = 16 * b * tau * tau * (b * K2 + (b + 1) * P * I) +
               kNi2 * s.Qb * s.Qb * W2 * (W2 + 2 * b * (W2 + 4 * Dp * tau) + b * b * (W2 + 8 * Dp * tau));
    // Rounding or a poor trial point can push the discriminant below zero. Holding it at 0 makes
    // both roots coincide instead of yielding NaN.
    if (!(D > 0)) D = 0;
    const double S = std::sqrt(D) / (4 * s.Qb * b * Dp * kNi * tau);
    const double r1 = (B + S) / A, r2 = (B - S) / A;
    // For positive model values A is negative and S is not, so r1 is the smaller root. It is taken
    // while it lies below the total current I, of which the hole current is a part; otherwise r2
    // is used.
    s.X = r1 < I ? r1 : r2;
}

// Steps g to j from the stored charge Q0: the new base drop and junction
// voltage left in s.vx and s.vy.
void coreVoltages(const double* p, const material& m, double I, double Q0, coreState& s) {
    // Reads W, L, x, t2 and Qb, so coreGeometry must have run on the same state first.
    const double area = p[IGBT_AREA], N = m.N;
    // The stored charge raises the conductivity: the effective mobility starts at mun for Q0 = 0
    // and approaches mun + mup as Q0 outgrows the base charge Qb.
    const double mueff = m.mun + m.mup * Q0 / (s.Qb + Q0);
    const double P0 = Q0 / (kQ * area * s.L * s.t2);
    const double sh = std::sinh(s.x);
    double r2 = P0 * P0 / (sh * sh) + N * N;
    if (!(r2 > 0)) r2 = 0;
    const double R = std::sqrt(r2);
    const double Y = s.t2 * R / (s.t2 * P0 / sh + N);
    s.vx = s.W * I * atanhByRoot(Y) / (kQ * area * mueff * (s.x / 2) * R);
    // Without stored charge P0 is 0, both logarithms are of 1 and vy is 0. positiveLog covers the
    // negative P0 that a negative Q0 would bring.
    s.vy = kVt0 * positiveLog((P0 / kNi2 + 1 / N) * (N + P0)) - (m.Da / m.mun) * positiveLog((N + P0) / N);
}

// Turns negative once the hole current passes I / (1 + 1/b). With the default mobilities b is
// 3.33, so the limit is about 0.77 I. That is why three of the solvers floor the result at 1e-12.
double storedCharge(const material& m, const coreState& s, double I, double hole) {
    return (I - hole * (1 + 1 / m.b)) * s.W * s.W / (4 * m.Dp);
}

// The equality test comes first so that two zeros count as settled without a division by zero. A
// NaN never settles, so a loop that produces one runs on to the iteration limit.
bool settled(double now, double before, double tolerance) {
    if (now == before) return true;
    return before != 0 && std::fabs((now - before) / before) < tolerance;
}

// Warns and nothing more. igbtCollectorCurrent and igbtOnVoltage also set err to -1, which lets a
// trace stop solving after the first failure instead of raising a box at each of its points.
void iterationLimitReached() { MsgBoxWarningOwnedId(kTextIterationLimit, nullptr); }

}  // namespace

// ---- the solvers

double igbtTauSolve(const double* p, double I1, double tau, double ratio, double tf) {
    // The negated comparison also catches NaN. The caller gets its own tau back, so its relative
    // change is 0 for any usable value.
    if (!(tau >= 0) || tau > 10) {
        MsgBoxWarningOwnedId(kTextTauOutOfRange, nullptr);
        return tau;
    }
    const material m = materialOf(p);
    const double A = m.Dp * p[IGBT_AREA] * kNi2 * kQ2, J = p[IGBT_JSNE] * 1e4;
    // The root is the lifetime at which the fall trace reaches a tenth of Ic at time tf. Setting
    // the trace formula to 0.1 Ic gives exp(-tf / t) = (A + I1 J t) / (10 ratio A + I1 J t);
    // taking the logarithm and multiplying by t gives g(t) = 0. The tail term in igbtTraceValues
    // must stay in step with this.
    auto g = [&](double t) { return t * positiveLog((A + I1 * J * t) / (10 * ratio * A + I1 * J * t)) + tf; };
    // An absolute 1e-7 s leaves a sub-microsecond lifetime loose by tens of
    // per cent, and the fall trace then misses its point; the tolerance
    // scales with tf and never exceeds 1e-7 s.
    const double root = ZBRENT(g, 1e-10, 2.0, std::fmin(1e-7, 1e-7 * std::fabs(tf)));
    if (root != -1.0) return root;
    // Without a bracketed root, t climbs in 10 % steps, about 90 of them up to 1e-3 s, until g is
    // small or flattens to a change of at most 0.8 %. The large first value of previous keeps the
    // first trial from passing as flat.
    double t = 2e-7, previous = 0.1;
    do {
        const double v = g(t);
        if (v <= 2e-8 || std::fabs(previous - v) / previous <= 0.008) return t;
        previous = v;
        t *= 1.1;
    } while (t < 0.001);
    MsgBoxWarningOwnedId(kTextTauNoRoot, nullptr);
    // t was already raised past the last trial, so the division returns the value that was
    // actually tried.
    return t / 1.1;
}

// With extracting set, tau is an unknown and is solved together with the drops; otherwise the
// stored TAU holds and only the initial tail current I1 is sought. memory keeps the last accepted
// I1, and in extraction the last tau, across calls.
double igbtFallSolve(const double* p, int extracting, double tf, double Ic, double Vce, igbtFallMemory& memory) {
    if (tf == 0 || Ic == 0 || Vce == 0) return memory.I1;
    const material m = materialOf(p);
    // The first trial is tf rounded up to a whole microsecond: 3e-7 s starts at 1e-6 s.
    double tau = extracting ? std::ceil(tf * 1e6) * 1e-6 : p[IGBT_TAU];
    double vx = 0.1, vy = 0.75, I1 = memory.I1;
    coreState s;
    for (int it = 0; it < kIterationLimit; ++it) {
        // The retry branch below alters tau even when not extracting, so the stored value is put
        // back at the start of each pass.
        if (!extracting) tau = p[IGBT_TAU];
        coreGeometry(p, m, Vce, tau, vx, vy, s);
        const double x2 = s.x * s.x;
        const double C = 1 / (x2 / (2 * std::tanh(s.x) * s.t2) - 1);
        const double F = 4 * kQ * kNi * m.Dp * p[IGBT_AREA];
        const double K = s.t2 * s.t2 * F * F / (s.L * s.L * x2 * x2 * C * (1 + 1 / m.b) * m.Isne);
        const double H = -K * (1 + C) / 2;
        double e2 = K * K + 2 * C * K * K + 4 * Ic * C * K + C * C * K * K;
        if (!(e2 > 0)) e2 = 0;
        const double E = std::sqrt(e2) / 2;
        const double plus = H + E, minus = H - E;
        coreHoleRoot(m, Ic, tau, s);
        coreVoltages(p, m, Ic, storedCharge(m, s, Ic, s.X), s);
        // I1 must lie between a tenth of Ic and Ic. Above a tenth, 10 * ratio in igbtTauSolve
        // exceeds 1, its logarithm is negative, and a positive lifetime can balance tf.
        if (plus > 0.1 * Ic && plus < Ic) {
            I1 = plus;
        } else if (minus > 0.1 * Ic && minus < Ic) {
            I1 = minus;
        } else {
            // Neither root is usable: move tau, keep the new drops and try again. memory is left
            // alone, so a failed search does not overwrite the last accepted values.
            tau = (Ic < H || Ic < E) ? 0.6 * tau : tau + 5e-7;
            vx = s.vx;
            vy = s.vy;
            continue;
        }
        memory.I1 = I1;
        double r = 0;
        if (extracting) {
            const double next = igbtTauSolve(p, I1, tau, I1 / Ic, tf);
            r = (tau - next) / tau;
            tau = next;
            memory.tau = tau;
        }
        // Outside extraction r stays 0 and the two voltages alone decide.
        const bool done = std::fabs(r) < 1e-4 && settled(s.vx, vx, 1e-4) && settled(s.vy, vy, 1e-4);
        vx = s.vx;
        vy = s.vy;
        if (done) return I1;
    }
    iterationLimitReached();
    return I1;
}

// The channel current is squared in Vge - VT and would rise again below the threshold, so callers
// must keep Vge at or above VT, as the transfer trace does.
double igbtCollectorCurrent(const double* p, double Vge, double Vce, int* err) {
    *err = 0;
    const material m = materialOf(p);
    const double tau = p[IGBT_TAU], vgt = Vge - p[IGBT_VT];
    double vx = 0.1, vy = 0.75, Ic = 0;
    coreState s;
    for (int it = 0; it < kIterationLimit; ++it) {
        coreGeometry(p, m, Vce, tau, vx, vy, s);
        const double W2 = s.W * s.W, N = m.N;
        const double K2 = s.Qb * s.Qb * m.Dp * m.Dp * kNi2, P = m.Isne * W2 * W2 * N * N;
        // The channel current with THETA reducing it, plus the multiplied generation current. One
        // volt above threshold with KP 0.38 and THETA 0.02 gives 0.38 / 2.04, about 0.186 A.
        const double imos = p[IGBT_KP] * vgt * vgt / (2 * (1 + p[IGBT_THETA] * vgt)) + s.M * s.Igen;
        const double A = -2 * K2 / P;
        const double B = W2 / (4 * m.Dp * tau) - (1 / (2 * m.b * K2) + 1 / (2 * K2)) * P * imos;
        double D = kNi2 * s.Qb * s.Qb + 16 * tau * tau * N * N * imos * m.Isne;
        if (!(D > 0)) D = 0;
        const double S = std::sqrt(D) * W2 / (4 * tau * s.Qb * kNi * m.Dp);
        const double r1 = (S + B) * A, r2 = (B - S) * A;
        // Here the channel current is known and the total is the unknown, the reverse of
        // coreHoleRoot. The total cannot be less than the channel current, so a root counts only
        // above imos, and imos itself is the fallback.
        Ic = r2 > imos ? r2 : (r1 > imos ? r1 : imos);
        const double q0 = std::fmax(storedCharge(m, s, Ic, imos), 1e-12);
        coreVoltages(p, m, Ic, q0, s);
        const bool done = settled(s.vx, vx, 1e-5) && settled(s.vy, vy, 1e-5);
        vx = s.vx;
        vy = s.vy;
        if (done) return Ic;
    }
    iterationLimitReached();
    *err = -1;
    return Ic;
}

// vce is both the result and an input: each pass feeds its sum of drops back into coreGeometry, so
// it must settle along with vx and vy.
double igbtOnVoltage(const double* p, double Ic, double Vge, int triode, int* err) {
    *err = 0;
    const material m = materialOf(p);
    const double vgt = Vge - p[IGBT_VT], kp = p[IGBT_KP], kf = p[IGBT_KF];
    double vx = 0.1, vy = 0.75, vce = 1.0;
    coreState s;
    for (int it = 0; it < kIterationLimit; ++it) {
        coreGeometry(p, m, vce, p[IGBT_TAU], vx, vy, s);
        coreHoleRoot(m, Ic, p[IGBT_TAU], s);
        coreVoltages(p, m, Ic, std::fmax(storedCharge(m, s, Ic, s.X), 1e-12), s);
        double vmos = s.Vbc;
        if (triode) {
            const double ich = s.X - s.M * s.Igen;
            // The triode equation solved for the channel voltage, the same one linearStep fits KF
            // to. A negative disc means the channel cannot carry ich; at 0 both roots meet at vgt
            // / KF.
            double disc = kp * vgt * vgt - 2 * (1 + p[IGBT_THETA] * vgt) * ich;
            if (!(disc > 0)) disc = 0;
            const double root = std::sqrt(disc) / (kf * std::sqrt(kp));
            const double vhi = vgt / kf + root, vlo = vgt / kf - root;
            // The lower root is the triode one. With vgt 10.3, KP 0.38, THETA 0.02, KF 1 and ich
            // 10 A the roots are about 3.8 V and 16.8 V. The cases below keep vmos from exceeding
            // the present vce.
            vmos = vlo;
            if (vlo >= vce) vmos = vce;
            else if (vhi < vce) vmos = vhi;
        }
        const double next = vmos + s.vy + s.vx;
        const bool done = settled(s.vx, vx, 1e-5) && settled(s.vy, vy, 1e-5) && settled(next, vce, 1e-5);
        vx = s.vx;
        vy = s.vy;
        vce = next;
        if (done) return vce;
    }
    iterationLimitReached();
    *err = -1;
    return vce;
}

double igbtGateVoltage(const double* p, double Vce, double Ic) {
    const material m = materialOf(p);
    const double vt = p[IGBT_VT], kp = p[IGBT_KP], theta = p[IGBT_THETA];
    double vx = 0.1, vy = 0.75, vge = vt;
    coreState s;
    for (int it = 0; it < kIterationLimit; ++it) {
        coreGeometry(p, m, Vce, p[IGBT_TAU], vx, vy, s);
        coreHoleRoot(m, Ic, p[IGBT_TAU], s);
        coreVoltages(p, m, Ic, std::fmax(storedCharge(m, s, Ic, s.X), 1e-12), s);
        // Generation can exceed the hole current at small Ic. The floor keeps the square roots
        // valid, and a zero channel current then yields exactly VT.
        const double ich = std::fmax(s.X - s.M * s.Igen, 0);
        const double root = std::sqrt(ich) * std::sqrt(theta * theta * ich + 2 * kp);
        const double vhi = vt + (theta * ich + root) / kp, vlo = vt + (theta * ich - root) / kp;
        vge = vhi > vt ? vhi : (vlo < vt ? vlo : vt);
        const bool done = settled(s.vx, vx, 1e-5) && settled(s.vy, vy, 1e-5);
        vx = s.vx;
        vy = s.vy;
        if (done) return vge;
    }
    iterationLimitReached();
    return vge;
}

namespace {

// The channel's share of the current I at V once the core has settled
// (tolerance on the relative changes of the base drop and junction
// voltage), and the channel voltage of the last iteration. With shrink set
// the drops are scaled down while they exceed V.
void channelAt(const double* p, double V, double I, double tolerance, bool shrink, double* ich, double* vmos) {
    // VT, KP and KF do not enter here, so the steps that fit them can call this once per point
    // before the simplex runs.
    const material m = materialOf(p);
    double vx = 0.1, vy = 0.75;
    coreState s;
    for (int it = 0;; ++it) {
        coreGeometry(p, m, V, p[IGBT_TAU], vx, vy, s);
        coreHoleRoot(m, I, p[IGBT_TAU], s);
        coreVoltages(p, m, I, storedCharge(m, s, I, s.X), s);
        // At the low on-state voltages of the saturation curve the trial drops can exceed V.
        // Cutting both by 15 % a pass brings them back under it.
        if (shrink && V - s.vy - s.vx < 0) {
            s.vx *= 0.85;
            s.vy *= 0.85;
        }
        *ich = s.X - I * (s.M - 1) / s.M - s.Igen;
        *vmos = s.Vbc;
        const bool done = settled(s.vx, vx, tolerance) && settled(s.vy, vy, tolerance);
        vx = s.vx;
        vy = s.vy;
        if (done) return;
        if (it + 1 >= kIterationLimit) {
            iterationLimitReached();
            return;
        }
    }
}

// The gate-charge curve: Vgp Q / Q1 up to Q1, the plateau Vgp up to Q2,
// then a straight line of the given slope.
struct gateChargeCurve {
    double Vgp, Q1, Q2, slope;
    double at(double q) const {
        // Handling q <= 0 first means that the division below is reached only with Q1 above 0.
        if (q <= 0) return 0;
        if (q <= Q1) return Vgp * q / Q1;
        if (q <= Q2) return Vgp;
        return Vgp + (q - Q2) * slope;
    }
};

// Magnitudes throughout: the named values are taken times the polarity.
gateChargeCurve buildGateCharge(const double* p, int pol, const specCurve* curves) {
    const specCurve& cp = curves[IGBT_CURVE_CP];
    const double ic = pol * findValue(cp, "Ic"), vcc = pol * findValue(cp, "Vcc");
    const double qge = findValue(cp, "Qge"), qgc = findValue(cp, "Qgc"), qg = findValue(cp, "Qg");
    const double vceST = pol * findValue(curves[IGBT_CURVE_ST], "Vce");
    const double vgeLN = pol * findValue(curves[IGBT_CURVE_LN], "Vge");
    // The entered charges serve as corners if the search below fails; otherwise Q1, Q2 and the
    // slope are replaced by computed ones.
    gateChargeCurve g{0, qge, qge + qgc, 1.0};
    int err = 0, k = 0;
    double v = p[IGBT_VT] + 0.05, I = 0;
    // A zero test current is met at once: the plateau sits just above the
    // threshold.
    if (ic != 0) {
        // Finds the gate voltage that carries ic: up in steps of 0.05 V until the current reaches
        // it, then down in steps of 0.01 V until it no longer exceeds it. Starting from VT 2 with
        // the crossing at 7.437 V, the climb stops at 7.45 and the descent at 7.43. k counts both
        // sweeps against one limit.
        while (std::fabs(ic - I) / ic > 1e-4) {
            v += 0.05;
            I = igbtCollectorCurrent(p, v, vceST, &err);
            if (I >= ic || ++k > 5000) break;
        }
        while (k <= 5000) {
            if (std::fabs(ic - I) / ic <= 1e-5 || I <= ic) break;
            v -= 0.01;
            I = igbtCollectorCurrent(p, v, vceST, &err);
            if (I <= ic || ++k > 5000) break;
        }
    }
    if (k > 5000) {
        MsgBoxWarningOwnedId(kTextGateChargeDefault, nullptr);
        g.Vgp = igbtGateVoltage(p, vcc, ic);
        return g;
    }
    g.Vgp = v;
    double vceOn = igbtOnVoltage(p, ic, vgeLN, 1, &err);
    // The plateau loop lowers vce from vcc to vceOn, so the on-state voltage must not lie above
    // the supply.
    if (vceOn >= vcc) {
        MsgBoxWarningOwnedId(kTextGateChargeVceReset, nullptr);
        vceOn = vcc;
    }
    // One charge step is 1/8000 of Qg, so the 5001 steps allowed in each loop cover about 0.63 Qg.
    const double dQ = qg * 1.25e-4;
    const double agd = p[IGBT_AGD], nbq = p[IGBT_NB] * 1.6021917e-13;
    const double cgs = (p[IGBT_AREA] - agd) * p[IGBT_CGS] * 1e4, cox = p[IGBT_COXD] * 1e4;
    double q = 0, vg = 0;
    // First section: charge is added to the gate until its voltage passes the plateau. The
    // gate-drain part is a depletion capacitance whose squared width w2 shrinks as vg rises.
    for (int i = 0; i < 5001 && !(vg > g.Vgp); ++i) {
        q += dQ;
        double w2 = 2.086698142e-10 * (p[IGBT_VTD] - vg + vcc) / nbq;
        if (!(w2 > 0)) w2 = 1e-12;
        vg = q / (cgs + agd * 1.043349071e-10 / std::sqrt(w2));
    }
    // The loop stops one step after the crossing, so that step is taken back; Q2 is corrected the
    // same way.
    g.Q1 = q - dQ;
    double vce = vcc;
    for (int i = 0; i < 5001 && !(vce < vceOn); ++i) {
        double cgd = agd * cox;
        // Above this voltage the oxide is in series with a depletion layer; below it the oxide
        // capacitance acts alone. The 1.02 V margin keeps the voltage under the root positive.
        if (vce > g.Vgp - p[IGBT_VTD] + 1.02) {
            double w2 = 2.086698142e-10 * (vce - g.Vgp + p[IGBT_VTD]) / nbq;
            if (!(w2 > 0)) w2 = 1e-12;
            const double cd = 1.043349071e-10 / std::sqrt(w2);
            cgd = agd * cox * cd / (cox + cd);
        }
        vce -= dQ / cgd;
        if (!(vce > 0)) vce = 0.01;
        q += dQ;
    }
    g.Q2 = q - dQ;
    // Past the plateau both capacitances charge together. The default parameters give 1.75e-9 +
    // 6.2e-10 F, so another 1e-8 C lifts the gate by about 4.2 V.
    g.slope = 1 / (agd * cox + cgs);
    return g;
}

// A NaN repeats the previous point and infinities stop at 1e30, so the trace stays finite.
double limited(double y, double last) {
    if (std::isnan(y)) return last;
    return y < -1e30 ? -1e30 : (y > 1e30 ? 1e30 : y);
}

}  // namespace

// ---- the model traces

void igbtTraceValues(int traceIndex, double T, const double* p, int pol, const double* x, double* y, int n,
                     const specCurve* curves) {
    double last = 0;
    switch (traceIndex) {
    case IGBT_CURVE_TF: {
        const specCurve& tf = curves[IGBT_CURVE_TF];
        // Kept signed, unlike the magnitudes passed to igbtFallSolve, because it is written
        // straight to y as the current before the fall.
        const double ic = findValue(tf, "Ic");
        igbtFallMemory memory;
        const double i0 = igbtFallSolve(p, 0, findValue(tf, "tf"), pol * ic, pol * findValue(tf, "Vce"), memory);
        const double vtT = T * kKOverQ;
        const double tau = p[IGBT_TAU];
        const double tail = i0 * p[IGBT_JSNE] * tau * 1e4 / (vtT * kNi2 * kQ2 * p[IGBT_MUP] * p[IGBT_AREA] * 1e-4);
        for (int j = 0; j < n; ++j) {
            double v = ic;
            // Up to 1e-8 s the full current is shown; after that the trace drops to i0 and decays
            // with TAU.
            if (x[j] > 1e-8) {
                const double e = Expn(-x[j] / tau);
                v = pol * i0 * e / (1 + (1 - e) * tail);
            }
            y[j] = last = limited(v, last);
        }
        break;
    }
    case IGBT_CURVE_ST: {
        const double vce = pol * findValue(curves[IGBT_CURVE_ST], "Vce");
        // Once a solver reports failure, the remaining points repeat the last value rather than
        // each running to the limit and warning again.
        bool stuck = false;
        for (int j = 0; j < n; ++j) {
            if (!stuck) {
                const double vge = pol * x[j];
                int err = 0;
                const double ic = vge < p[IGBT_VT] ? 0 : igbtCollectorCurrent(p, vge, vce, &err);
                last = limited(pol * ic, last);
                stuck = err == -1;
            }
            y[j] = last;
        }
        break;
    }
    case IGBT_CURVE_LN: {
        const double vge = pol * findValue(curves[IGBT_CURVE_LN], "Vge");
        bool stuck = false;
        for (int j = 0; j < n; ++j) {
            if (!stuck) {
                int err = 0;
                last = limited(pol * igbtOnVoltage(p, pol * x[j], vge, 1, &err), last);
                stuck = err == -1;
            }
            y[j] = last;
        }
        break;
    }
    case IGBT_CURVE_CP: {
        const gateChargeCurve g = buildGateCharge(p, pol, curves);
        for (int j = 0; j < n; ++j) y[j] = last = limited(pol * g.at(x[j]), last);
        break;
    }
    default:
        break;
    }
}

igbtSpec::igbtSpec() : spec(kIgbtCurves, kIgbtTraces, IGBT_CURVE_COUNT) {}

int igbtSpec::getTraceData(const char* title) {
    // Without an owner there are no parameters and no polarity to draw from, so the base class
    // answers.
    if (!owner) return spec::getTraceData(title);
    const int pol = owner->polarity < 0 ? -1 : 1;
    // The transfer and saturation traces run over the part's side of zero
    // (negative for a P type), where its entered points lie. The transfer
    // trace's flag is clear in the stored text, yet its x is taken times
    // the polarity as well.
    signTraceRanges(traces, nullptr, pol);
    specTrace& transfer = traces[IGBT_CURVE_ST];
    // Taking the magnitude first makes repeated calls harmless; a plain multiplication by -1 would
    // flip a P type's range each time.
    transfer.xMin = pol * std::fabs(transfer.xMin);
    transfer.xMax = pol * std::fabs(transfer.xMax);
    return computeModelTraces(*this, title, *owner,
                              [this, pol](const specTrace& trace, double T, std::vector<double>& p,
                                          std::vector<double>& x, std::vector<double>& y) {
                                  y.assign(x.size(), 0.0);
                                  // The trace index is the element's position in traces, so the
                                  // trace and curve tables must keep the same order.
                                  igbtTraceValues(static_cast<int>(&trace - traces.data()), T, p.data(), pol,
                                                  x.data(), y.data(), static_cast<int>(x.size()), curves.data());
                              });
}

// ---- the part and its steps

igbt::igbt(const char* name) : device(name) {
    modelParam table[IGBT_PARAM_COUNT];
    std::memcpy(table, kIgbtTable, sizeof table);
    for (modelParam& p : table) p.value = p.defaultValue;
    // Both start away from the simulator's defaults, so a new part's
    // .MODEL line always carries them.
    table[IGBT_VT].value = 2.0;
    table[IGBT_VTD].value = -5.0;
    setKind(kKindIgbt, 1, 0);
    specs = new igbtSpec();
    specs->owner = this;
    if (!setParams(table, IGBT_PARAM_COUNT)) MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
}

int igbt::editSpec(int index) { return specs->editSpec(index); }

specCurve* igbt::curveByLabel(const char* label) {
    for (specCurve& c : specs->curves)
        if (std::strcmp(c.label, label) == 0) return &c;
    MsgBoxWarningOwnedId(kTextNoSpecLabel, nullptr);
    return nullptr;
}

specCurve* igbt::namedValuesCurve(const char* label, int count) {
    specCurve* c = curveByLabel(label);
    if (c && c->valueCount != count) {
        // A stored text with missing or extra values: the step cannot tell
        // which value is which.
        MsgBoxWarningOwnedId(kTextSpecValueCount, nullptr);
        return nullptr;
    }
    return c;
}

// Updates the parameter, p_ and the work copy together, so the solvers see the new value at once.
// Fixed or unchanged parameters return early, which keeps the part from being marked modified for
// nothing.
void igbt::store(int param, double value) {
    modelParam& r = params[param];
    if (r.fixed || r.value == value) return;
    r.value = value;
    p_[param] = value;
    workCopy().params[param].value = value;
    setModified(1);
}

// A value that is no number counts as out of range and keeps the stored one.
double igbt::exactClamp(int param, double value) const {
    const modelParam& r = params[param];
    if (r.fixed || std::isnan(value)) return r.value;
    if (value < r.lowerBound) return r.lowerBound;
    if (value > r.upperBound) return r.upperBound;
    return value;
}

// Lands 0.1 % inside a violated bound rather than on it: KP 150 becomes 99.9. The factors point
// inward only for positive bounds, as the table has for AREA, AGD, VT, KP and KF, the parameters
// it is used on.
double igbt::estimatePull(int param, double value) const {
    const modelParam& r = params[param];
    if (r.fixed || std::isnan(value)) return r.value;
    if (value < r.lowerBound) return r.lowerBound * 1.001;
    if (value > r.upperBound) return r.upperBound * 0.999;
    return value;
}

int igbt::fallTimeStep() {
    specCurve* c = namedValuesCurve("TF", 5);
    if (!c) return 0;
    const int s = polarity < 0 ? -1 : 1;
    const double tf = findValue(*c, "tf");
    // The axis range is set on the first fit only, so later passes leave it alone. A tf of 3e-7 s
    // gives an upper end of 1e-6 s.
    if (!c->fitted) {
        specTrace& t = specs->traces[IGBT_CURVE_TF];
        t.xMin = -1e-6;
        t.xMax = std::ceil(tf * 2e6) * 1e-6;
    }
    // AREA follows the continuous current: 150 A gives 7.5e-5 square metres. AGD is 0.4 of it and
    // so comes after; the solver reads all three geometry values from p_, so they are stored
    // before it runs.
    store(IGBT_AREA, estimatePull(IGBT_AREA, s * findValue(*c, "Ic,cont.") * 5e-7));
    store(IGBT_AGD, estimatePull(IGBT_AGD, 0.4 * params[IGBT_AREA].value));
    store(IGBT_WB, exactClamp(IGBT_WB, std::fabs(findValue(*c, "BVces")) > 600 ? 1.17e-4 : 9e-5));
    // The trial lifetime starts from the current one, so a test point the
    // solver cannot use leaves TAU as it is.
    fall_.tau = params[IGBT_TAU].value;
    igbtFallSolve(p_, 1, tf, s * findValue(*c, "Ic"), s * findValue(*c, "Vce"), fall_);
    store(IGBT_TAU, exactClamp(IGBT_TAU, fall_.tau));
    c->fitted = 1;
    return 1;
}

namespace {

double rmsOf(double sum, int n) { return sum > 0 && n > 0 ? std::sqrt(sum / n) : 0; }

}  // namespace

int igbt::saturationStep() {
    specCurve* c = namedValuesCurve("ST", 1);
    if (!c || c->pointCount < 1) return 0;
    const int s = polarity < 0 ? -1 : 1, n = c->pointCount;
    if (!c->fitted) {
        // The range is taken on the N-type side, where the trace runs.
        double top = 0;
        for (int i = 0; i < n; ++i) top = std::fmax(top, s * c->x[i]);
        specTrace& t = specs->traces[IGBT_CURVE_ST];
        t.xMin = 0;
        t.xMax = std::ceil(top);
    }
    const double vce = s * findValue(*c, "Vce"), theta = p_[IGBT_THETA];
    // The channel currents are fixed targets during the fit, because channelAt depends on neither
    // VT nor KP.
    std::vector<double> ich(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        double vmos = 0;
        channelAt(p_, vce, s * c->y[i], 1e-4, false, &ich[static_cast<std::size_t>(i)], &vmos);
    }
    double vt = params[IGBT_VT].value, kp = params[IGBT_KP].value;
    if (!c->fitted) {
        // About 65 % of the first point's current flows in the channel; a
        // first point at the threshold gives no estimate.
        const double vg0 = s * c->x[0] - vt;
        // The channel equation solved for KP at the first point: 10 A at 5 V above threshold with
        // THETA 0.02 gives 13 * 1.1 / 25 = 0.572.
        if (vg0 != 0) kp = 2 * 0.65 * s * c->y[0] * (1 + theta * vg0) / (vg0 * vg0);
    }
    double best[2] = {vt, kp};
    const double vertexValue[2] = {vt * 1.05, kp * 1.1};
    auto objective = [&](double* v) {
        // The pulled values are written back into the vertex, so the search stays within bounds
        // and a fixed parameter returns to its stored value at each evaluation.
        v[0] = estimatePull(IGBT_VT, v[0]);
        v[1] = estimatePull(IGBT_KP, v[1]);
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            const double vgt = s * c->x[i] - v[0], target = ich[static_cast<std::size_t>(i)];
            double e = (v[1] * vgt * vgt / (2 * (1 + theta * vgt)) - target) / target;
            // Errors are relative to the target; the first point's counts tenfold, a hundredfold
            // once squared.
            if (i == 0) e *= 10;
            sum += e * e;
        }
        return rmsOf(sum, n);
    };
    // A single point cannot determine two parameters, so only one is left free.
    const int nFree = n < 2 ? n : 2;
    kindSimplex(nFree, 2, best, vertexValue, objective, kindStopRule(100, 5000, 1e-5, 1e-4));
    store(IGBT_VT, best[0]);
    store(IGBT_KP, best[1]);
    c->fitted = 1;
    return 1;
}

int igbt::linearStep() {
    specCurve* c = namedValuesCurve("LN", 1);
    if (!c || c->pointCount < 1) return 0;
    const int s = polarity < 0 ? -1 : 1, n = c->pointCount;
    if (!c->fitted) {
        double top = 0;
        for (int i = 0; i < n; ++i) top = std::fmax(top, s * c->x[i]);
        specTrace& t = specs->traces[IGBT_CURVE_LN];
        t.xMin = 0.001;
        // Rounds the largest current up to a multiple of ten: 143 A gives 150.
        t.xMax = std::ceil(0.1 * top) * 10;
    }
    std::vector<double> ich(static_cast<std::size_t>(n)), vmos(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        channelAt(p_, s * c->y[i], s * c->x[i], 1e-5, true, &ich[static_cast<std::size_t>(i)],
                  &vmos[static_cast<std::size_t>(i)]);
    if (!(params[IGBT_KF].value > 0)) store(IGBT_KF, 1.0);
    // The first fit starts from 1 whatever KF holds; later passes continue from the last result.
    const double start = c->fitted ? params[IGBT_KF].value : 1.0;
    double best[1] = {start};
    const double vertexValue[1] = {start + 0.02};
    const double vgt = s * findValue(*c, "Vge") - p_[IGBT_VT], kp = p_[IGBT_KP], theta = p_[IGBT_THETA];
    auto objective = [&](double* v) {
        v[0] = estimatePull(IGBT_KF, v[0]);
        const double kf = v[0];
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            const double vm = vmos[static_cast<std::size_t>(i)], target = ich[static_cast<std::size_t>(i)];
            // The triode current is linear in KF times the channel voltage less half its square,
            // as in igbtOnVoltage. The relative error is weighted by the squared point number, so
            // the third point counts nine times the first and the later points dominate.
            const double e = (kf * kp * (vm * vgt - kf * vm * vm / 2) / (1 + theta * vgt) - target) / target *
                             (i + 1) * (i + 1);
            sum += e * e;
        }
        return rmsOf(sum, n);
    };
    kindSimplex(1, 1, best, vertexValue, objective, kindStopRule(100, 10000, 1e-5, 1e-5));
    store(IGBT_KF, best[0]);
    c->fitted = 1;
    return 1;
}

int igbt::capacitanceStep() {
    specCurve* c = namedValuesCurve("CP", 6);
    if (!c) return 0;
    const int s = polarity < 0 ? -1 : 1;
    {
        // VTD is not fitted: it is set to -5, or to the nearer bound if -5 lies outside, unless it
        // is fixed. This comes first because the capacitance formulas read it from p_.
        const modelParam& r = params[IGBT_VTD];
        double vtd = -5.0;
        if (r.fixed) vtd = r.value;
        else if (r.lowerBound > vtd) vtd = r.lowerBound;
        else if (r.upperBound < vtd) vtd = r.upperBound;
        store(IGBT_VTD, vtd);
    }
    const double qge = findValue(*c, "Qge"), qgc = findValue(*c, "Qgc"), qg = findValue(*c, "Qg");
    const double ic = s * findValue(*c, "Ic"), vcc = s * findValue(*c, "Vcc"), vg = s * findValue(*c, "Vg");
    if (qge == 0 || qgc == 0 || qg == 0 || ic == 0) return 0;
    if (!c->fitted) {
        specTrace& t = specs->traces[IGBT_CURVE_CP];
        t.xMin = 0;
        // Twice Qg after rounding up to 1e-8 C: 4.45e-7 C gives 9e-7.
        t.xMax = std::ceil(qg * 1e8) * 2e-8;
    }
    const double vgp = std::fmax(igbtGateVoltage(p_, vcc, ic), 0);
    // This is 25 times the plateau's depletion voltage less 0.6 V. The floor keeps the root valid
    // and nonzero where st divides below.
    const double t = std::fmax((vcc - vgp + p_[IGBT_VTD]) * 25 - 15, 1e-9), st = std::sqrt(t);
    const double agd = p_[IGBT_AGD], area = p_[IGBT_AREA];
    const double K = agd * std::sqrt(p_[IGBT_NB] * kQ * kEpsSi);
    // CGS comes from the charge Qge needed to lift the gate to vgp. The divisor agd - area relies
    // on AGD being smaller than AREA, which fallTimeStep aims for with its factor 0.4.
    store(IGBT_CGS, exactClamp(IGBT_CGS, 1e-4 * (-1.7677669529663688e18 * K * vgp - 5e17 * st * qge) /
                                             (5e17 * (agd - area) * vgp * st)));
    const double u = std::fmax(vg - vgp, 1e-6);
    // After the plateau the remaining charge Qg - Qge - Qgc lifts the gate by u. That ratio less
    // the gate-source part found for CGS leaves the oxide part, which is divided by AGD; it
    // mirrors the slope in buildGateCharge.
    store(IGBT_COXD,
          exactClamp(IGBT_COXD, -1e-4 * ((1.7677669529663688e18 * K * u - 5e17 * st * (qg - qge - qgc)) * vgp +
                                          5e17 * st * qge * u) /
                                    (5e17 * agd * vgp * st * u)));
    c->fitted = 1;
    return 1;
}

int igbt::extract() {
    if (!params) return 0;
    if (!workCopy().refresh(params, paramCount)) {
        MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
        return 0;
    }
    for (int i = 0; i < IGBT_PARAM_COUNT; ++i) p_[i] = params[i].value;
    int passes = 0;
    // The order matters: the fall step sets the geometry and TAU that the others solve with, the
    // saturation step sets the VT and KP that the linear and capacitance steps read. Each pass
    // starts from the values the previous one left.
    while (true) {
        double before[IGBT_PARAM_COUNT];
        for (int i = 0; i < IGBT_PARAM_COUNT; ++i) before[i] = params[i].value;
        wlStatusLine::setText("Extracting Fall Time parameters...", -1, 0);
        fallTimeStep();
        wlStatusLine::setText("Extracting Saturation Region parameters...", -1, 0);
        saturationStep();
        wlStatusLine::setText("Extracting Linear Region parameters...", -1, 0);
        linearStep();
        wlStatusLine::setText("Extracting Capacitance parameters...", -1, 0);
        capacitanceStep();
        bool changed = false;
        for (int i = 0; i < IGBT_PARAM_COUNT; ++i) {
            modelParam& r = params[i];
            if (!r.fixed) {
                // The comparisons in exactClamp cannot place a NaN, so it is replaced by the lower
                // bound first.
                if (std::isnan(r.value)) r.value = r.lowerBound;
                r.value = exactClamp(i, r.value);
            }
            if (r.value != before[i]) changed = true;
        }
        // Compared exactly, and a quiet pass is not counted: two passes that change something
        // followed by one that does not return 2.
        if (!changed) break;
        if (++passes >= 8) break;
    }
    endExtractionRun(*this);
    return passes;
}
