/*
 * Computes the eight data-sheet curves of a MOSFET from its model parameters and, in the other
 * direction, fits the parameters to entered curves. Each extraction step reads one curve, gets its
 * parameters by a closed formula or a simplex fit, and stores them in the part and the work copy,
 * where later steps find them. The fitting steps read the work copy, so it must be filled before
 * they run, as extract does. P-channel quantities are multiplied by the polarity, so the formulas
 * are written for the N-channel side.
 */
#include "parts/kinds/mosfet.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/msgbox.h"
#include "parts/fit/fit_engine.h"
#include "parts/fit/numeric.h"
#include "parts/kinds/kind_fit.h"
#include "parts/kinds/kind_texts.h"
#include "parts/model/trace_frame.h"

namespace {

constexpr unsigned kTextOutOfMemory = 12238;
constexpr double kBoltzmannOverCharge = 8.617086918058125e-05;  // eV/K

// name, value, default, lower, upper, fixed, curve. Values are the
// simulator's defaults; the constructor writes the starting values.
const modelParam kMosfetTable[MOS_PARAM_COUNT] = {
    {"LEVEL", 0, 0, 1, 4, 1, -1},
    {"L", 0, 0, 1e-18, 1e30, 0, -1},
    {"W", 0, 0, 1e-18, 1e30, 0, MOS_CURVE_XC},
    {"KP", 2e-5, 2e-5, 1e-18, 1e30, 0, MOS_CURVE_XC},
    {"RS", 0, 0, 1e-18, 1e30, 0, -1},
    {"RD", 0, 0, 1e-18, 1e30, 0, MOS_CURVE_RR},
    {"VTO", 0, 0, -1e30, 1e30, 0, MOS_CURVE_TC},
    {"RDS", 0, 0, 1e-9, 1e30, 0, MOS_CURVE_ZL},
    {"TOX", 0, 0, 1e-18, 1e30, 0, -1},
    {"CGSO", 0, 0, 1e-18, 1, 0, MOS_CURVE_TO},
    {"CGDO", 0, 0, 1e-18, 1, 0, MOS_CURVE_TO},
    {"CBD", 0, 0, 1e-18, 1, 0, MOS_CURVE_OC},
    {"MJ", 0.5, 0.5, 0.1, 1.5, 0, MOS_CURVE_OC},
    {"PB", 0.8, 0.8, 0.3905, 3, 0, MOS_CURVE_OC},
    {"FC", 0.5, 0.5, 0.1, 5, 0, -1},
    {"RG", 0, 0, 0.01, 1e30, 0, MOS_CURVE_ST},
    {"IS", 1e-14, 1e-14, 1e-18, 0.1, 0, MOS_CURVE_RD},
    {"N", 1, 1, 0.1, 5, 0, MOS_CURVE_RD},
    {"RB", 0, 0, 1e-9, 100, 0, MOS_CURVE_RD},
    {"PHI", 0.6, 0.6, 0.001, 1e30, 1, -1},
    {"GAMMA", -1, -1, 0, 1e30, 1, -1},
    {"DELTA", 0, 0, 0, 1e30, 1, -1},
    {"ETA", 0, 0, 0, 1e30, 1, -1},
    {"THETA", 0, 0, 0, 1e30, 1, -1},
    {"KAPPA", 0.2, 0.2, 0, 1e30, 1, -1},
    {"VMAX", 0, 0, 0, 1e30, 1, -1},
    {"XJ", 0, 0, 0, 1e30, 1, -1},
    {"UO", 600, 600, 1e-16, 1e30, 1, -1},
};

// Named values: name, value, lower, upper, follows the polarity.
const specValue kOnValues[3] = {
    {"Id", 0, -1e30, 1e30, 1}, {"Rdson", 0, 0, 1e30, 0}, {"Vgs", 10, -1e30, 1e30, 1}};
const specValue kLeakageValues[2] = {{"Idss", 0, 0, 1e30, 1}, {"Vds", 0, 0, 1e30, 1}};
const specValue kChargeValues[4] = {
    {"Qgd", 0, 1e-30, 1e30, 0}, {"Qgs", 0, 1e-30, 1e30, 0}, {"Vds", 50, -1e30, 1e30, 1}, {"Id", 50, -1e30, 1e30, 1}};
const specValue kSwitchValues[4] = {
    {"tf", 0, 0, 1e30, 0}, {"Id", 0, 0, 1e30, 1}, {"Vdd", 20, 0, 1e30, 1}, {"Zo", 5, 0, 1e30, 0}};

// The two ints behind the fitted flag: whether the x and the y entry limits
// are negated for a P-channel part.
const specCurve kMosfetCurves[MOS_CURVE_COUNT] = {
    {"XC", "Transconductance", 1, "Id", "gFS", {}, {}, 0, 1e-15, 1e30, 1e-18, 1e30, 0, nullptr, 0, 1, 0},
    {"TC", "Transfer Curve", 1, "Vgs", "Id", {}, {}, 0, -1e30, 1e30, 1e-18, 1e30, 0, nullptr, 0, 1, 1},
    {"RR", "Rds(on) Resistance", 2, "", "", {}, {}, 0, 0, 0, 0, 0, 3, const_cast<specValue*>(kOnValues), 0},
    {"ZL", "Zero-bias Leakage", 2, "", "", {}, {}, 0, 0, 0, 0, 0, 2, const_cast<specValue*>(kLeakageValues), 0},
    {"TO", "Turn-on Charge", 2, "", "", {}, {}, 0, 0, 0, 0, 0, 4, const_cast<specValue*>(kChargeValues), 0},
    {"OC", "Output Capacitance", 1, "Vds", "Coss", {}, {}, 0, 0, 1e30, 1e-18, 1e30, 0, nullptr, 0, 1, 0},
    {"ST", "Switching Time", 2, "", "", {}, {}, 0, 0, 0, 0, 0, 4, const_cast<specValue*>(kSwitchValues), 0},
    {"RD", "Rev. Drain Current", 1, "Vsd", "Idr", {}, {}, 0, 1e-15, 1e30, 1e-18, 1e30, 0, nullptr, 0, 1, 1},
};

// 101 points, one family value 27 degrees Celsius, labels carrying the
// temperature, automatic y range.
const specTrace kMosfetTraces[MOS_CURVE_COUNT] = {
    {"Transconductance", "gFS", 1, 101, 0, 0, 1, 0, 50, "Drain Current", 'A', 1, -1, -1, {27}, 3, 0, 0,
     {MOS_W, MOS_L, MOS_KP, MOS_RS, -1, -1, -1, -1}},
    {"Transfer Curve", "Id", 1, 101, 0, 0, 0, -5, 10, "Gate-Source Voltage", 'V', 1, -1, -1, {27}, 3, 0, 0,
     {MOS_VTO, MOS_KP, MOS_W, MOS_L, MOS_RS, -1, -1, -1}},
    {"Rds(on) Resistance", "Rds", 1, 101, 0, 0, 1, 0, 50, "Drain Current", 'A', 1, -1, -1, {27}, 3, 0, 0,
     {MOS_RS, MOS_RD, MOS_VTO, MOS_KP, -1, -1, -1, -1}},
    {"Zero-bias Leakage", "Idss", 1, 101, 0, 0, 1, 0, 50, "Drain-Source Voltage", 'V', 1, -1, -1, {27}, 3, 0, 0,
     {MOS_RDS, -1, -1, -1, -1, -1, -1, -1}},
    {"Turn-on Charge", "Vgs", 1, 101, 0, 0, 0, 0, 1e-7, "Gate Charge", 'C', 1, -1, -1, {27}, 3, 0, 0,
     {MOS_CGSO, MOS_CGDO, MOS_W, MOS_KP, MOS_RS, -1, -1, -1}},
    {"Output Capacitance", "Coss", 1, 101, 0, 0, 1, 0, 50, "Drain-Source Voltage", 'V', 1, -1, -1, {27}, 3, 0, 0,
     {MOS_CBD, MOS_MJ, MOS_PB, MOS_FC, -1, -1, -1, -1}},
    {"Switching Time", "tf", 1, 101, 0, 0, 1, 0, 50, "Drain Current", 'A', 1, -1, -1, {27}, 3, 0, 0,
     {MOS_RG, MOS_RS, MOS_VTO, MOS_KP, -1, -1, -1, -1}},
    {"Rev. Drain Current", "Idr", 1, 101, 1, 0, 1, 0.8, 4, "Source-Drain Voltage", 'V', 1, -1, -1, {27}, 3, 0, 0,
     {MOS_IS, MOS_RB, MOS_N, MOS_RD, -1, -1, -1, -1}},
};

// Silicon band gap in electronvolts at T kelvin, about 1.115 at 300 K.
double bandGap(double T) { return 1.16 - 0.000702 * T * T / (T + 1108); }

double channelCoefficient(const double* p) { return p[MOS_KP] * p[MOS_W] / (2 * p[MOS_L]); }
double oxideCap(const double* p) { return kPermittivityOxide * p[MOS_W] * p[MOS_L] / p[MOS_TOX]; }

// Drain current of the channel with source resistance rs at overdrive u.
double channelCurrent(double k, double rs, double u) {
    if (u <= 0) return 0;
    if (rs <= 0) return k * u * u;
    // The source resistor takes i * rs from the overdrive, so i = k * (u - i * rs)^2. This is the
    // smaller root of that quadratic; the larger one would need a negative overdrive. With k = 2,
    // rs = 1 and u = 1, l is 2 and the current (4 + 1 - 3) / 4 = 0.5, and indeed 2 * 0.5^2 = 0.5.
    const double l = k * rs * u;
    return (2 * l + 1 - std::sqrt(4 * l + 1)) / (2 * k * rs * rs);
}

// An absent name and a stored zero both give 0, which is why the steps treat a zero value as not
// entered.
double findValue(const specCurve& c, const char* name) {
    for (int i = 0; i < c.valueCount; ++i)
        if (std::strcmp(c.values[i].name, name) == 0) return c.values[i].value;
    return 0;
}

// ---- the gate-charge curve

struct gateCharge {
    // Overlap capacitances in farads (already multiplied by the width), channel coefficient, drain
    // voltage and current of the test point, oxide capacitance and surface potential. Voltages and
    // current are on the N-channel side.
    double cgs0, cgd0, k, vds, id, cox, phi;
};

// Slope dv/dq of the gate voltage over the gate charge, the reciprocal of the input capacitance at
// overdrive v. The drain voltage is settled first, because both the channel's capacitances and its
// gain depend on it.
double gateSlope(const gateCharge& g, double v) {
    double i = v > 0 ? g.k * v * v : 0;
    double vs = g.vds, rl = 0;
    if (g.id < i) {
        // The drain sits on a load line through the test point.
        vs = 11 * g.vds;
        // The line starts at 11 * vds and drops 10 * vds at the test current, so the drain is at
        // exactly vds when the channel reaches id and the two cases join without a jump. A test
        // point of 50 V and 50 A gives 550 V and 10 ohms.
        rl = 10 * g.vds / g.id;
    }
    double vd = vs - i * rl;
    if (vd < v) {
        // Below saturation the channel obeys i = k * vd * (2 * v - vd). Putting vd = vs - i * rl
        // into it gives this quadratic in i. Without a load resistance a is zero, and the linear
        // form avoids dividing by it.
        const double a = rl * rl * g.k, b = 2 * (v - vs) * g.k * rl + 1, c = (vs - 2 * v) * g.k * vs;
        i = a == 0 ? -c / b : (std::sqrt(b * b - 4 * a * c) - b) / (2 * a);
        vd = vs - i * rl;
    }
    double cb = 0, cs = 0, cd = 0, gm = 0, gds = 0;
    // Meyer's piecewise capacitances. Below threshold the gate sees the bulk: all of cox up to
    // -phi, then a share falling linearly to zero at v = 0, while the source share rises from zero
    // at -phi / 2 to 2/3 of cox.
    if (v <= -g.phi) {
        cb = g.cox;
    } else if (v <= -g.phi / 2) {
        cb = -v / g.phi * g.cox;
    } else if (v <= 0) {
        cb = -v / g.phi * g.cox;
        cs = (2 * v / g.phi + 1) * 2.0 / 3 * g.cox;
    } else if (vd >= v) {
        cs = 2.0 / 3 * g.cox;
        gm = 2 * g.k * v;
    } else {
        gm = 2 * g.k * vd;
        gds = 2 * g.k * (v - vd);
        const double s = 2 * v - vd;
        cs = 2.0 / 3 * g.cox * (1 - v * v / (s * s));
        cd = 2.0 / 3 * g.cox * (1 - (v - vd) * (v - vd) / (s * s));
    }
    if (vd < 0.1) {
        // f runs from 0.5 at vd = 0 to 1 at vd = 0.1, where the blend has no effect. At zero drain
        // voltage cs and cd both become their mean; their sum does not change.
        const double f = (10 * vd + 1) / 2;
        const double csShared = cd + f * (cs - cd);
        cd = cd + (1 / f - 1) * (csShared - cd);
        cs = csShared;
    }
    // The gate-drain capacitance counts 1 + gain times (Miller effect), because the drain moves
    // against the gate. With rl = 0 the gain is zero and it counts once.
    return 1 / (g.cgs0 + cs + cb + (g.cgd0 + cd) * (1 + gm * rl / (1 + gds * rl)));
}

}  // namespace

// Fills y for one curve at temperature T in kelvin. p is indexed by the MOS_ parameter constants
// and curves by the MOS_CURVE_ constants; curves is read only for the named test values of the
// on-resistance, gate-charge and switching curves. An unknown traceIndex leaves y untouched.
void mosfetTraceValues(int traceIndex, double T, const double* p, int pol, const double* x, double* y, int n,
                       const specCurve* curves) {
    // Carrier mobility falls with the power 1.5 of temperature: at 1.21 times the nominal
    // temperature the coefficient is 1 / 1.331, about 0.75 of its nominal value.
    const double kT = channelCoefficient(p) * std::pow(kNominalTemperature / T, 1.5);
    const double phiT = tempJunctionPotential(T, p[MOS_PHI]);
    const double vtT = p[MOS_VTO] + (phiT - p[MOS_PHI] + bandGap(kNominalTemperature) - bandGap(T)) / 2;
    const double pbT = tempJunctionPotential(T, p[MOS_PB]);
    const double cjT = tempJunctionCap(T, p[MOS_CBD], p[MOS_PB], p[MOS_MJ]);
    const double thermal = T * kBoltzmannOverCharge;
    const double cox = oxideCap(p);
    const double rs = p[MOS_RS];
    // The threshold's magnitude: the named values and currents below are
    // taken on the N-channel side (times the polarity), so is it.
    const double vtMag = pol * vtT;
    switch (traceIndex) {
    case MOS_CURVE_XC:
        for (int j = 0; j < n; ++j) {
            // From Id = k * u^2 the slope is 2 * sqrt(k * Id), and the source resistor lowers it
            // to g / (1 + rs * g). With k = 2.5, 10 A give 10 S, which rs = 0.01 reduces to 9.09
            // S. fmax keeps a current of the wrong sign out of the square root.
            const double g = 2 * std::sqrt(std::fmax(pol * x[j] * kT, 0));
            y[j] = g != 0 && rs != 0 ? g / (1 + rs * g) : g;
        }
        break;
    case MOS_CURVE_TC:
        for (int j = 0; j < n; ++j) y[j] = pol * channelCurrent(kT, rs, pol * x[j] - pol * vtT);
        break;
    case MOS_CURVE_RR: {
        const double vgs = pol * findValue(curves[MOS_CURVE_RR], "Vgs");
        bool flat = false;
        // Drawn when the channel cannot carry even the first current. Once flat is set it stays
        // set, so the points are expected in order of growing current.
        double last = 1;
        for (int j = 0; j < n; ++j) {
            const double i = pol * x[j];
            double rch = 0;
            if (!flat) {
                if (i == 0) {
                    // The limit of the general formula below as the current goes to zero, where
                    // that formula would be 0 / 0. With k = 2.5 and 7 V of overdrive it gives
                    // 0.0286 ohms; the general formula gives 0.0292 at 10 A with rs = 0.
                    rch = 1 / (2 * kT * (vgs - vtMag));
                } else {
                    const double vy = vgs - i * rs - vtMag, d = vy * vy - i / kT;
                    // From the first current the channel cannot carry, the
                    // curve stays at its last value.
                    if (d < 0 || vy - std::sqrt(d) <= 0) flat = true;
                    else rch = (vy - std::sqrt(d)) / i;
                }
            }
            if (!flat) last = std::fmax(rch, 0) + p[MOS_RD] + rs;
            y[j] = last;
        }
        break;
    }
    case MOS_CURVE_ZL:
        for (int j = 0; j < n; ++j) y[j] = pol * (pol * x[j] / p[MOS_RDS]);
        break;
    case MOS_CURVE_TO: {
        gateCharge g{p[MOS_W] * p[MOS_CGSO], p[MOS_W] * p[MOS_CGDO], kT,
                     pol * findValue(curves[MOS_CURVE_TO], "Vds"), pol * findValue(curves[MOS_CURVE_TO], "Id"), cox,
                     p[MOS_PHI]};
        // v is the overdrive, so an uncharged gate at 0 V starts at minus the threshold. It is
        // carried from point to point, which makes the order of the points matter.
        double v = -vtMag;
        for (int j = 0; j < n; ++j) {
            const double q = x[j];
            if (q > 0) {
                // The first step integrates from zero charge up to x[0]; later ones use the
                // spacing of the first two points, so x must ascend in even steps.
                const double h = j == 0 ? q : x[1] - x[0];
                v = integrateRK([&g](double, double value, bool*) { return gateSlope(g, value); }, h, q - h, v);
            }
            // Turns the overdrive back into the terminal voltage by adding the threshold and the
            // drop across the source resistor. The channel current is capped at the test current,
            // which the load does not let it exceed here.
            const double ich = v > 0 ? std::fmin(kT * v * v, g.id) : 0;
            y[j] = pol * (v + vtMag + ich * rs);
        }
        break;
    }
    case MOS_CURVE_OC: {
        // The path from drain to source through the gate: the gate-drain overlap in series with
        // oxide plus gate-source overlap. It adds to the junction capacitance at each bias.
        const double c0 = 1 / (1 / (cox + p[MOS_W] * p[MOS_CGSO]) + 1 / (p[MOS_W] * p[MOS_CGDO]));
        const double mj = p[MOS_MJ], fc = p[MOS_FC];
        for (int j = 0; j < n; ++j) {
            const double v = -pol * x[j];
            // The power law grows without limit as v nears the junction potential, so beyond fc
            // times that potential its tangent replaces it. Both forms give (1 - fc)^-mj at the
            // joint. In reverse, 10 V with a potential of 0.8 and mj = 0.5 leaves 13.5^-0.5, about
            // 0.27 of the zero-bias value.
            const double cd = v <= fc * pbT ? cjT * std::pow(1 - v / pbT, -mj)
                                            : cjT * std::pow(1 - fc, -(mj + 1)) * (1 - fc * (mj + 1) + mj * v / pbT);
            y[j] = cd + c0;
        }
        break;
    }
    case MOS_CURVE_ST: {
        const double vdd = pol * findValue(curves[MOS_CURVE_ST], "Vdd");
        const double zo = findValue(curves[MOS_CURVE_ST], "Zo");
        for (int j = 0; j < n; ++j) {
            const double i = std::fmax(pol * x[j], 0);
            // Gate voltage needed to carry the current, including the drop across rs. The fall
            // time is the charge to be moved divided by the mean gate current, that is, the mean
            // of this voltage and the threshold over the resistance zo / 2 + RG. switchingStep
            // solves the same relation for RG.
            const double vgp = i * rs + std::sqrt(i / kT) + vtMag;
            y[j] = (zo / 2 + p[MOS_RG]) *
                   ((vgp - vtMag) * (p[MOS_W] * p[MOS_CGSO] + 2.0 / 3 * cox) + (vdd - vgp) * p[MOS_W] * p[MOS_CGDO]) /
                   ((vgp + vtMag) / 2);
        }
        break;
    }
    case MOS_CURVE_RD: {
        // The two exponents cancel at the nominal temperature, so IS is used unchanged there.
        const double isT = p[MOS_IS] * std::exp(bandGap(kNominalTemperature) / (kBoltzmannOverCharge * kNominalTemperature) -
                                                bandGap(T) / (kBoltzmannOverCharge * T));
        const double r = p[MOS_RD] + p[MOS_RB], nvt = p[MOS_N] * thermal;
        for (int j = 0; j < n; ++j) {
            const double vsd = pol * x[j];
            // The voltage follows directly from the current but not the reverse, so the current is
            // found as a root between 1e-15 and 1000 A. The function rises steadily with c, which
            // leaves at most one root.
            double i = rtsafe(
                [&](double c, double* f, double* df) {
                    *f = r * c + nvt * std::log(c / isT + 1) - vsd;
                    *df = r + nvt / (isT + c);
                },
                1e-15, 1000, 1e-15);
            // The negated test also replaces a NaN, so the plotted magnitude stays at or above
            // 1e-18.
            if (!(i >= 1e-18)) i = 1e-18;
            y[j] = pol * i;
        }
        break;
    }
    default:
        break;
    }
}

// ---- the curves and traces of a part

mosfetSpec::mosfetSpec() : spec(kMosfetCurves, kMosfetTraces, MOS_CURVE_COUNT) {}

int mosfetSpec::getTraceData(const char* title) {
    if (!owner) return spec::getTraceData(title);
    const int pol = owner->polarity < 0 ? -1 : 1;
    // Ranges drawn on the part's side of zero: negative for a P channel.
    for (specTrace& t : traces) {
        if (t.kindFlag != 1) continue;
        const double a = pol * std::fabs(t.xMin), b = pol * std::fabs(t.xMax);
        // Multiplying by -1 swaps the ends, so they are sorted again: 0 to 50 becomes -50 to 0.
        // Starting from magnitudes makes repeated calls give the same range.
        t.xMin = std::fmin(a, b);
        t.xMax = std::fmax(a, b);
    }
    return computeModelTraces(*this, title, *owner,
                              [this, pol](const specTrace& trace, double T, std::vector<double>& p,
                                          std::vector<double>& x, std::vector<double>& y) {
                                  y.assign(x.size(), 0.0);
                                  // The trace's position in traces serves as the curve index. This
                                  // needs a reference into that vector, not to a copy, and traces
                                  // in the order of the MOS_CURVE_ constants.
                                  mosfetTraceValues(static_cast<int>(&trace - traces.data()), T, p.data(), pol,
                                                    x.data(), y.data(), static_cast<int>(x.size()), curves.data());
                              });
}

// ---- fitting

namespace {

// The objectives are plain functions that receive only the coordinate vector, so the curve, the
// polarity and the thermal voltage reach them through these variables. Each fitting step sets
// those its objective reads just before the fit, and only one fit can run at a time.
const specCurve* g_curve = nullptr;
int g_polarity = 1;
double g_vt = kThermalVoltage;

// A coordinate outside its parameter's bounds is set to the bound; a fixed
// parameter takes the work copy's value.
double held(double* v, int param) {
    const modelParam& w = workCopy().params[param];
    if (w.fixed) *v = w.value;
    else if (*v < w.lowerBound) *v = w.lowerBound;
    else if (*v > w.upperBound) *v = w.upperBound;
    return *v;
}

// Reads the work copy, not the part, so the copy must have been refreshed from the part's
// parameters first.
double workValue(int param) { return workCopy().params[param].value; }

double workChannelCoefficient() { return workValue(MOS_KP) * workValue(MOS_W) / (2 * workValue(MOS_L)); }

double rmsOf(double sum, int n) { return sum > 0 && n > 0 ? std::sqrt(sum / n) : 0; }

double transconductanceObjective(double* v) {
    if (v[0] < 1e-30) v[0] = 1e-30;
    const double k = v[0], rs = workValue(MOS_RS);
    double sum = 0;
    for (int i = 0; i < g_curve->pointCount; ++i) {
        double g = 2 * std::sqrt(std::fmax(g_polarity * g_curve->x[i] * k, 0));
        if (g != 0 && rs != 0) g = g / (1 + rs * g);
        const double d = g - g_curve->y[i];
        sum += d * d;
    }
    return rmsOf(sum, g_curve->pointCount);
}

double transferObjective(double* v) {
    // The coordinate is the threshold on the N-channel side, but the bounds belong to the signed
    // VTO. It is converted, held and converted back: for a P channel a coordinate of 3 is checked
    // as VTO = -3.
    double vto = g_polarity * v[0];
    held(&vto, MOS_VTO);
    v[0] = g_polarity * vto;
    const double k = workChannelCoefficient(), rs = workValue(MOS_RS);
    double sum = 0;
    for (int i = 0; i < g_curve->pointCount; ++i) {
        const double d = channelCurrent(k, rs, g_polarity * g_curve->x[i] - v[0]) - g_polarity * g_curve->y[i];
        sum += d * d;
    }
    return rmsOf(sum, g_curve->pointCount);
}

// The same series capacitance as in the output-capacitance trace, taken from the work copy so that
// the fit sees the latest W, CGSO and CGDO.
double zeroBiasOutputCap() {
    const double w = workValue(MOS_W);
    const double cox = kPermittivityOxide * w * workValue(MOS_L) / workValue(MOS_TOX);
    return 1 / (1 / (cox + w * workValue(MOS_CGSO)) + 1 / (w * workValue(MOS_CGDO)));
}

double outputCapObjective(double* v) {
    const double cbd = held(&v[0], MOS_CBD), mj = held(&v[1], MOS_MJ), pb = held(&v[2], MOS_PB);
    const double c0 = zeroBiasOutputCap();
    double sum = 0;
    for (int i = 0; i < g_curve->pointCount; ++i) {
        // Only the reverse-bias law is needed: for points at or above zero on the N-channel side
        // the base is at least 1.
        const double d = cbd * std::pow(1 + g_polarity * g_curve->x[i] / pb, -mj) + c0 - g_curve->y[i];
        sum += d * d;
    }
    return rmsOf(sum, g_curve->pointCount);
}

double reverseDrainObjective(double* v) {
    // The fit moves the logarithm of IS, which keeps IS positive and makes steps across many
    // decades equally easy.
    double is = std::exp(v[0]);
    const modelParam& w = workCopy().params[MOS_IS];
    if (w.fixed) is = w.value;
    else if (is < w.lowerBound) is = w.lowerBound;
    else if (is > w.upperBound) is = w.upperBound;
    // Written back only when a bound or a fixed value replaced IS; otherwise log(exp(v)) could
    // shift the vertex by rounding.
    if (is != std::exp(v[0])) v[0] = std::log(is);
    const double n = held(&v[1], MOS_N);
    // This coordinate is the whole series resistance, RB plus RD, though it is held within RB's
    // bounds. reverseDrainStep takes RD off afterwards.
    double r = v[2];
    {
        const modelParam& rb = workCopy().params[MOS_RB];
        if (r < rb.lowerBound) r = rb.lowerBound;
        else if (r > rb.upperBound) r = rb.upperBound;
        v[2] = r;
    }
    double sum = 0;
    for (int i = 0; i < g_curve->pointCount; ++i) {
        const double current = g_polarity * g_curve->y[i];
        // The error is measured in volts, since the diode law gives the voltage from the current
        // without a root search.
        const double d = n * g_vt * std::log(current / is + 1) + r * current - g_polarity * g_curve->x[i];
        sum += d * d;
    }
    return rmsOf(sum, g_curve->pointCount);
}

// Capacitance errors are far below 1e-6 F from the start, so with the tolerance of the diode fit
// they would pass as converged at iteration 100.
int fineStop(int iteration, double worst, double best) { return kindStopTest(iteration, worst, best, 1e-15); }
int diodeLikeStop(int iteration, double worst, double best) { return kindStopTest(iteration, worst, best, 1e-6); }

// The simplex over d coordinates, of which min(n, d) move.
void fit(int pointCount, int d, double* start, const double* vertexValue, double (*objective)(double*),
         int (*stop)(int, double, double)) {
    // With fewer points than coordinates the later ones keep their start values: two capacitance
    // points move CBD and MJ but leave PB alone.
    kindSimplex(pointCount < d ? pointCount : d, d, start, vertexValue, objective, stop);
}

}  // namespace

mosfet::mosfet(const char* name) : device(name) {
    modelParam table[MOS_PARAM_COUNT];
    std::memcpy(table, kMosfetTable, sizeof table);
    for (modelParam& p : table) p.value = p.defaultValue;
    // A new part's starting values where they differ from the simulator's.
    table[MOS_LEVEL].value = 3;
    table[MOS_L].value = 2e-6;
    table[MOS_W].value = 0.5;
    table[MOS_RS].value = 0.01;
    table[MOS_RD].value = 0.01;
    table[MOS_VTO].value = 3;
    table[MOS_RDS].value = 1e6;
    table[MOS_TOX].value = 2e-6;
    table[MOS_CGSO].value = 4e-11;
    table[MOS_CGDO].value = 1e-11;
    table[MOS_CBD].value = 1e-9;
    table[MOS_RG].value = 5;
    table[MOS_RB].value = 0.001;
    table[MOS_GAMMA].value = 0;
    table[MOS_KAPPA].value = 0;
    setKind(kKindMosfet, 1, 6);
    specs = new mosfetSpec();
    specs->owner = this;
    if (!setParams(table, MOS_PARAM_COUNT)) MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
}

// UO also sets the width in transconductanceStep: half the mobility doubles the W computed for the
// same channel coefficient.
void mosfet::setPChannelDefaults(int newPolarity) {
    if (newPolarity < 0 && params) params[MOS_UO].value = 300;
}

int mosfet::editSpec(int index) { return specs->editSpec(index); }

specCurve* mosfet::curveByLabel(const char* label) {
    for (specCurve& c : specs->curves)
        if (std::strcmp(c.label, label) == 0) return &c;
    MsgBoxWarningOwnedId(kTextNoSpecLabel, nullptr);
    return nullptr;
}

specCurve* mosfet::namedValuesCurve(const char* label, int count) {
    specCurve* c = curveByLabel(label);
    if (c && c->valueCount != count) {
        // A stored text with missing or extra values: the step cannot tell
        // which value is which.
        MsgBoxWarningOwnedId(kTextSpecValueCount, nullptr);
        return nullptr;
    }
    return c;
}

// Looks at the first and last point only, which covers the curve as long as its points are sorted
// by x. After the first fit the range is left as it is.
void mosfet::widenTraceRange(int index) {
    const specCurve& c = specs->curves[index];
    specTrace& t = specs->traces[index];
    if (c.fitted || c.pointCount < 1) return;
    const int p = polarity < 0 ? -1 : 1;
    for (double x : {p * c.x[0], p * c.x[c.pointCount - 1]}) {
        if (x < t.xMin) t.xMin = x;
        if (x > t.xMax) t.xMax = x;
    }
}

// Both places must change: the steps read params, the objectives read the work copy. No bounds are
// applied here because the objectives hold their coordinates themselves; results of closed
// formulas go through storeBounded.
void mosfet::storeResult(int param, double value) {
    if (params[param].fixed) return;
    params[param].value = value;
    workCopy().params[param].value = value;
}

void mosfet::storeBounded(int param, double value) { storeResult(param, heldInBounds(params[param], value)); }

int mosfet::transconductanceStep() {
    specCurve* c = curveByLabel("XC");
    if (!c || c->pointCount < 1) return 0;
    widenTraceRange(MOS_CURVE_XC);
    const int p = polarity < 0 ? -1 : 1;
    const double w0 = params[MOS_W].value, l = params[MOS_L].value;
    // On the first run the start comes from the first point, by g = 2 * sqrt(k * Id) solved for k:
    // 5 S at 10 A give 6.25 / 10 = 0.625. Later passes start from the stored parameters.
    double k = c->fitted ? params[MOS_KP].value * w0 / (2 * l)
                         : (c->y[0] / 2) * (c->y[0] / 2) / (p * c->x[0]);
    if (!(k >= 1e-30)) k = 1e-30;
    const double vertex[1] = {k * 1.5};
    g_curve = c;
    g_polarity = p;
    double v[1] = {k};
    fit(c->pointCount, 1, v, vertex, transconductanceObjective, fineStop);
    k = v[0];
    if (!params[MOS_W].fixed) {
        // Only the ratio of W to L times KP shows in the curve, so the width is split off by
        // taking KP as mobility times oxide capacitance per area. The 1e-4 turns UO from cm^2 into
        // m^2.
        const double w = 2 * k * l * params[MOS_TOX].value / (params[MOS_UO].value * 1e-4 * kPermittivityOxide);
        // The width is kept to two significant digits, as a data sheet
        // would quote it.
        char text[32];
        std::snprintf(text, sizeof text, "%.1e", w);
        storeBounded(MOS_W, static_cast<float>(std::strtod(text, nullptr)));
    }
    // KP comes last and uses the width as stored, so it absorbs the rounding, a bound or a fixed
    // W, and KP * W / (2 * L) still equals k. With k = 2.5, L = 2e-6 and W = 0.5 it is 2e-5.
    storeBounded(MOS_KP, 2 * k * l / workCopy().params[MOS_W].value);
    c->fitted = 1;
    setModified(1);
    return 1;
}

int mosfet::transferStep() {
    specCurve* c = curveByLabel("TC");
    if (!c || c->pointCount < 1) return 0;
    widenTraceRange(MOS_CURVE_TC);
    const int p = polarity < 0 ? -1 : 1;
    const double k = workChannelCoefficient(), rs = params[MOS_RS].value;
    double v = p * params[MOS_VTO].value;
    if (!c->fitted) {
        v = p * params[MOS_VTO].value + 1;
        for (int j = 0; j < c->pointCount; ++j) {
            if (p * c->y[j] >= 0) {
                // Solves the channel law for the threshold at the first point whose current has
                // the right sign: 5 V and 10 A with rs = 0.01 and k = 2.5 give 5 - 0.1 - 2 = 2.9
                // V. If there is no such point, the start stays 1 V above the stored threshold.
                v = p * (c->x[j] - rs * c->y[j]) - std::sqrt(p * c->y[j] / k);
                break;
            }
        }
    }
    const double vertex[1] = {v + 0.2};
    g_curve = c;
    g_polarity = p;
    double start[1] = {v};
    fit(c->pointCount, 1, start, vertex, transferObjective, fineStop);
    storeResult(MOS_VTO, p * start[0]);
    c->fitted = 1;
    setModified(1);
    return 1;
}

int mosfet::onResistanceStep() {
    specCurve* c = namedValuesCurve("RR", 3);
    if (!c) return 0;
    const int p = polarity < 0 ? -1 : 1;
    const double id = p * findValue(*c, "Id"), vgs = p * findValue(*c, "Vgs"), rdson = findValue(*c, "Rdson");
    // Id and Rdson start at zero, so the step leaves RD alone until both are entered.
    if (id == 0 || vgs == 0 || rdson == 0) return 0;
    const double kp = params[MOS_KP].value * params[MOS_W].value / (2 * params[MOS_L].value);
    // Vgs is taken on the N-channel side, so is the threshold.
    const double rs = params[MOS_RS].value, vx = vgs - p * params[MOS_VTO].value;
    double rch;
    if (id <= 0) {
        rch = 1 / (2 * kp * vx);
    } else {
        const double vy = vx - id * rs, d = vy * vy - id / kp;
        // A channel that cannot carry the current counts as open.
        rch = d >= 0 ? (vy - std::sqrt(d)) / id : 1e7;
    }
    // What the source resistor and the channel leave of the quoted resistance: 0.05 - 0.01 - 0.029
    // gives 0.011 ohms. A negative rest means they already exceed the quoted value, and 1 milliohm
    // is used.
    double rd = rdson - rs - rch;
    if (rd < 0) rd = 0.001;
    storeBounded(MOS_RD, rd);
    c->fitted = 1;
    setModified(1);
    return 1;
}

int mosfet::leakageStep() {
    specCurve* c = namedValuesCurve("ZL", 2);
    if (!c) return 0;
    const int p = polarity < 0 ? -1 : 1;
    const double idss = p * findValue(*c, "Idss"), vds = p * findValue(*c, "Vds");
    if (idss == 0 || vds == 0) return 0;
    storeBounded(MOS_RDS, vds / idss);
    c->fitted = 1;
    setModified(1);
    return 1;
}

int mosfet::chargeStep() {
    specCurve* c = namedValuesCurve("TO", 4);
    if (!c) return 0;
    const int p = polarity < 0 ? -1 : 1;
    const double qgd = findValue(*c, "Qgd"), qgs = findValue(*c, "Qgs");
    const double vds = p * findValue(*c, "Vds"), id = p * findValue(*c, "Id");
    if (!(qgd > 0 && qgs > 0) || vds == 0 || id == 0) return 0;
    const double w = params[MOS_W].value, l = params[MOS_L].value;
    const double cox = kPermittivityOxide * w * l / params[MOS_TOX].value;
    // Overdrive that carries the test current, sqrt(Id / k): 10 A with k = 2.5 need 2 V. It
    // depends on KP and W, so transconductanceStep has to come first.
    const double vgt = std::sqrt(2 * id * l / (params[MOS_KP].value * w));
    const double cgd = std::fmax(qgd / (vds - vgt + 0.9), 1e-14);
    storeBounded(MOS_CGDO, cgd / w);
    // The gate-source charge raises the whole input capacitance to threshold plus overdrive, so
    // oxide and gate-drain parts are subtracted. The 1e-14 F floor keeps an inconsistent data
    // sheet from giving a negative CGSO; dividing by w turns farads into farads per metre.
    storeBounded(MOS_CGSO, std::fmax(qgs / (p * params[MOS_VTO].value + vgt) - cox - cgd, 1e-14) / w);
    c->fitted = 1;
    setModified(1);
    return 1;
}

int mosfet::outputCapacitanceStep() {
    specCurve* c = curveByLabel("OC");
    if (!c || c->pointCount < 1) return 0;
    widenTraceRange(MOS_CURVE_OC);
    const int p = polarity < 0 ? -1 : 1;
    g_curve = c;
    g_polarity = p;
    double v[3] = {params[MOS_CBD].value, params[MOS_MJ].value, params[MOS_PB].value};
    // The junction law solved for CBD at the first point, after the gate path is taken off. With
    // 1e-10 F left at 10 V, PB = 0.8 and MJ = 0.5, CBD starts at 13.5^0.5 * 1e-10, about 3.7e-10
    // F.
    if (!c->fitted) v[0] = std::pow(1 + p * c->x[0] / v[2], v[1]) * (c->y[0] - zeroBiasOutputCap());
    const double vertex[3] = {v[0] * 1.5, v[1] + 0.1, v[2] + 0.1};
    fit(c->pointCount, 3, v, vertex, outputCapObjective, fineStop);
    storeResult(MOS_CBD, v[0]);
    storeResult(MOS_MJ, v[1]);
    storeResult(MOS_PB, v[2]);
    c->fitted = 1;
    setModified(1);
    return 1;
}

int mosfet::switchingStep() {
    specCurve* c = namedValuesCurve("ST", 4);
    if (!c) return 0;
    const int p = polarity < 0 ? -1 : 1;
    const double tf = findValue(*c, "tf"), id = p * findValue(*c, "Id");
    const double vdd = p * findValue(*c, "Vdd"), zo = findValue(*c, "Zo");
    if (!(tf > 0) || id == 0) return 0;
    const double w = params[MOS_W].value, l = params[MOS_L].value, vto = p * params[MOS_VTO].value;
    const double k = params[MOS_KP].value * w / (2 * l);
    const double cox = kPermittivityOxide * w * l / params[MOS_TOX].value;
    const double vgp = vto + std::sqrt(id / k) + id * params[MOS_RS].value;
    const double q = (2.0 / 3 * cox + w * params[MOS_CGSO].value) * (vgp - vto) + w * params[MOS_CGDO].value * (vdd - vgp);
    // Mean gate voltage over mean gate current, less the half of Zo already in the path. A mean of
    // 4 V and 2e-8 C moved in 5e-8 s give 0.4 A, hence 10 ohms, or 7.5 with Zo = 5. CGSO and CGDO
    // must be fitted before this.
    storeBounded(MOS_RG, ((vgp + vto) / 2) / (q / tf) - zo / 2);
    c->fitted = 1;
    setModified(1);
    return 1;
}

int mosfet::reverseDrainStep() {
    specCurve* c = curveByLabel("RD");
    if (!c || c->pointCount < 1) return 0;
    widenTraceRange(MOS_CURVE_RD);
    g_curve = c;
    g_polarity = polarity < 0 ? -1 : 1;
    g_vt = vt;
    double v[3] = {std::log(params[MOS_IS].value), params[MOS_N].value, params[MOS_RB].value};
    const double vertex[3] = {v[0] + 1, v[1] + 0.1, v[2] + 0.1};
    fit(c->pointCount, 3, v, vertex, reverseDrainObjective, diodeLikeStop);
    storeResult(MOS_IS, std::exp(v[0]));
    storeResult(MOS_N, v[1]);
    const double rd = params[MOS_RD].value;
    // The fit found RB and RD together, so RD from onResistanceStep is taken off: 0.05 less 0.01
    // leaves 0.04. If RD alone covers the sum, RB drops to its lower bound.
    storeResult(MOS_RB, rd >= v[2] ? 1e-9 : v[2] - rd);
    c->fitted = 1;
    setModified(1);
    return 1;
}

// Runs the steps in order of dependence: channel coefficient, threshold, then the resistances and
// capacitances built on them. A later result can shift an earlier fit, hence the repeated passes.
// A step without usable data returns 0 and the pass goes on. The return value counts the passes
// that changed something, so 0 means nothing moved and 8 that the limit was reached.
int mosfet::extract() {
    if (!params) return 0;
    if (!workCopy().refresh(params, paramCount)) {
        MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
        return 0;
    }
    int passes = 0;
    for (int pass = 0; pass < 8; ++pass) {
        double before[MOS_PARAM_COUNT];
        for (int i = 0; i < MOS_PARAM_COUNT; ++i) before[i] = params[i].value;
        transconductanceStep();
        transferStep();
        onResistanceStep();
        leakageStep();
        chargeStep();
        outputCapacitanceStep();
        switchingStep();
        reverseDrainStep();
        bool changed = false;
        for (int i = 0; i < MOS_PARAM_COUNT; ++i) {
            modelParam& p = params[i];
            // The work copy keeps the steps' own results.
            if (!p.fixed) p.value = heldInBounds(p, p.value);
            // The comparison is exact, so even a change in the last digit asks for another pass.
            // It is made after the bounds are applied, so a value pushed to the same bound again
            // counts as unchanged.
            if (p.value != before[i]) changed = true;
        }
        if (!changed) break;
        ++passes;
    }
    // Free parameters are already within their bounds after each pass, so the plain ending is
    // enough here and finishMacromodelRun is not needed.
    endExtractionRun(*this);
    setModified(1);
    return passes;
}
