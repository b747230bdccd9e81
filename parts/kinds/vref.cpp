/*
 * Fits the parameters of a two-terminal voltage reference to data-sheet points, draws the matching
 * curves and writes the part as a subcircuit. Four steps run a simplex search over an error
 * function, while the reference step solves for RBV directly. The error functions have no context
 * argument: they take curves and thermal voltage from file globals and bounds from the shared work
 * copy, all of which extract sets before its first step. The impedance step runs first because RBV
 * is computed from NZ and RZ, and the drift curve in turn scales with RBV.
 */
#include "parts/kinds/vref.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "common/msgbox.h"
#include "common/numbers.h"
#include "parts/fit/fit_engine.h"
#include "parts/fit/numeric.h"
#include "parts/kinds/kind_fit.h"
#include "parts/kinds/kind_texts.h"
#include "parts/model/model_text.h"
#include "parts/model/model_texts.h"
#include "parts/model/trace_frame.h"

namespace {

constexpr unsigned kTextOutOfMemory = 12238;

// Rows are addressed by the VREF_ indices, so their order must match them. The last column is the
// index of the curve that yields the parameter; IR and XTI have -1 there, and no step stores them.
const modelParam kVrefTable[VREF_PARAM_COUNT] = {
    {"NZ", 0.001, 0, 1e-30, 1e9, 0, 0},      {"RZ", 0.5, 0, 1e-30, 1e9, 0, 0},
    {"RBV", 2500, 0, 0, 1e9, 0, 1},          {"IR", 0.0001, 0, 0, 1e9, 0, -1},
    {"IRMAX", 0.03, 0, 0, 1e9, 0, 1},        {"TC1", 1e-5, 0, -1e30, 1e30, 0, 2},
    {"TC2", -7e-7, 0, -1e30, 1e30, 0, 2},    {"IREV", 0.0002, 0, 1e-30, 1e30, 0, 3},
    {"NREV", 50, 0, 0.1, 1e30, 0, 3},        {"IS", 1e-14, 0, 1e-30, 1, 0, 4},
    {"N", 1, 0, 0.5, 10, 0, 4},              {"RS", 0.1, 0, 0, 1e30, 0, 4},
    {"IKF", 0, 0, 0, 1e30, 0, 4},            {"XTI", 3, 0, -1e30, 1e30, 0, -1},
};

// Reference voltage, test current and maximum current, in this order (the
// steps and traces take them by position).
const specValue kReferenceValues[3] = {
    {"Vref", 2.5, 0, 1e9, 0}, {"Ir", 0.0001, 0, 1e9, 0}, {"Irmax", 0.03, 0, 1e9, 0}};

// The position is the curve index and must match kVrefTraces, since widenTraceRange and the trace
// formulas use one index for both.
const specCurve kVrefCurves[VREF_CURVE_COUNT] = {
    {"RI", "Rev. Dynamic Impedance", 1, "Ir", "Rz", {}, {}, 0, 0, 1e30, 0, 1e30, 0, nullptr, 0},
    {"RV", "Reference Voltage", 2, "", "", {}, {}, 0, 0, 0, 0, 0, 3, const_cast<specValue*>(kReferenceValues), 0},
    {"TD", "Temperature Drift", 1, "Temp", "Vref", {}, {}, 0, -1e30, 1e30, 0, 1e30, 0, nullptr, 0},
    {"RC", "Rev. Characteristics", 1, "Vr", "Ir", {}, {}, 0, 0, 1e30, 0, 1e30, 0, nullptr, 0},
    {"FC", "For. Characteristics", 1, "Ifwd", "Vfwd", {}, {}, 0, 0, 500, 0, 80, 0, nullptr, 0},
};

const specTrace kVrefTraces[VREF_CURVE_COUNT] = {
    {"Rev. Dynamic Impedance", "Rz", 1, 101, 1, 1, 0, 1e-5, 0.1, "Reverse Current", 'A', 0, -1, -1, {27}, 3, 0, 0,
     {VREF_NZ, VREF_RZ, -1, -1, -1, -1, -1, -1}},
    {"Reference Voltage", "Ir", 1, 101, 1, 0, 0, 0.1, 10, "Reference Voltage", 'V', 0, -1, -1, {27}, 3, 0, 0,
     {VREF_RBV, -1, -1, -1, -1, -1, -1, -1}},
    {"Temperature Drift", "Vref", 1, 101, 0, 0, 0, -55, 125, "Temperature", 'C', 0, -1, -1, {27}, 3, 0, 0,
     {VREF_TC1, VREF_TC2, -1, -1, -1, -1, -1, -1}},
    {"Rev. Characteristics", "Ir", 1, 101, 1, 0, 0, 0.1, 10, "Reverse Voltage", 'V', 0, -1, -1, {27}, 3, 0, 0,
     {VREF_IREV, VREF_NREV, -1, -1, -1, -1, -1, -1}},
    {"For. Characteristics", "Vfwd", 1, 101, 0, 1, 0, 1e-5, 0.1, "Forward Current", 'A', 1, -1, -1, {27}, 3, 0, 0,
     {VREF_IS, VREF_N, VREF_IKF, VREF_RS, VREF_XTI, -1, -1, -1}},
};

// The spec list and thermal voltage of the most recently made reference:
// the objectives are plain functions and read their data from here.
spec* g_specs = nullptr;
// extract sets both globals again before its steps, so a run works on its own part even when
// another reference was made in the meantime.
double g_vt = kThermalVoltage;

const specCurve* findCurve(const char* label) {
  if (g_specs)
    for (const specCurve& c : g_specs->curves)
      if (std::strcmp(c.label, label) == 0) return &c;
  MsgBoxWarningOwnedId(kTextNoSpecLabel, nullptr);
  return nullptr;
}

// Brings coordinate *v of parameter param into range and writes it back: a
// fixed parameter takes its work-copy value, a value outside the bounds the
// nearer bound; a value that is no number has no side and keeps the work
// copy's value.
double clampCoordinate(double* v, int param) {
  // The result goes back into the simplex vertex itself, so the search goes on from a legal point.
  // A fixed parameter takes the same value in every vertex that is evaluated and so does not move.
  const modelParam& w = workCopy().params[param];
  double value = *v;
  if (w.fixed || std::isnan(value)) value = w.value;
  else if (value < w.lowerBound) value = w.lowerBound;
  else if (value > w.upperBound) value = w.upperBound;
  *v = value;
  return value;
}

double impedanceObjective(double* v) {
  const double nz = clampCoordinate(&v[0], VREF_NZ);
  const double rz = clampCoordinate(&v[1], VREF_RZ);
  const specCurve* c = findCurve("RI");
  if (!c) return 1;
  if (c->pointCount < 1) return 0;
  double sum = 0;
  for (int i = 0; i < c->pointCount; ++i) {
    const double x = c->x[i] > 0 ? c->x[i] : 1e-30;
    // Sums absolute errors, unlike the squares in the other objectives, and the root is taken of
    // their mean. A result of 0.0001, the limit in impedanceStop, thus means an average error of
    // 1e-8.
    sum += std::fabs(c->y[i] - (nz / x + rz));
  }
  return std::sqrt(sum / c->pointCount);
}

double driftObjective(double* v) {
  const double tc1 = clampCoordinate(&v[0], VREF_TC1);
  const double tc2 = clampCoordinate(&v[1], VREF_TC2);
  const specCurve* c = findCurve("TD");
  if (!c) return 1;
  if (c->pointCount < 1) return 0;
  const double vr = g_specs->curves[VREF_CURVE_RV].values[0].value;
  const double rbv = workCopy().params[VREF_RBV].value;
  double sum = 0;
  for (int i = 0; i < c->pointCount; ++i) {
    const double d = c->x[i] - 27;
    // RBV carries 1 mA in the written subcircuit, hence the factor 0.001, and 27 degrees is the
    // point without drift. With vr 2.5, RBV 2500, TC1 1e-5 and TC2 -7e-7, 127 degrees gives 2.5 +
    // 100 * (1e-5 - 7e-5) * 2.5 = 2.485 V.
    const double e = c->y[i] - (vr + d * (tc1 + d * tc2) * rbv * 0.001);
    sum += e * e;
  }
  return std::sqrt(sum / c->pointCount);
}

double leakageObjective(double* v) {
  const double irmax = workCopy().params[VREF_IRMAX].value;
  // Pulls IREV back under the maximum current, for example 0.05 to 0.027 when IRMAX is 0.03. It
  // runs before the clamp, so a fixed value or a bound has the last word.
  if (v[0] > irmax) v[0] = 0.9 * irmax;
  const double irev = clampCoordinate(&v[0], VREF_IREV);
  const double nrev = clampCoordinate(&v[1], VREF_NREV);
  const specCurve* c = findCurve("RC");
  if (!c) return 1;
  if (c->pointCount < 1) return 0;
  double sum = 0;
  for (int i = 0; i < c->pointCount; ++i) {
    const double e = irev * (1 - Expn(-c->x[i] / nrev)) - c->y[i];
    sum += e * e;
  }
  return std::sqrt(sum / c->pointCount);
}

// The first coordinate is ln IS; a replaced IS goes back as its logarithm.
double forwardObjective(double* v) {
  double is = Expn(v[0]);
  const double before = is;
  is = clampCoordinate(&is, VREF_IS);
  // The coordinate is rewritten only when IS was replaced; otherwise it keeps its exact value,
  // without rounding from a trip through Expn and Ln.
  if (is != before || std::isnan(v[0])) v[0] = Ln(is);
  const double n = clampCoordinate(&v[1], VREF_N);
  const double rs = clampCoordinate(&v[2], VREF_RS);
  const double ikf = clampCoordinate(&v[3], VREF_IKF);
  const specCurve* c = findCurve("FC");
  if (!c) return 1;
  if (c->pointCount < 1) return 0;
  double sum = 0;
  for (int k = 0; k < c->pointCount; ++k) {
    const double x = c->x[k];
    // Undoes the high-current roll-off: i is the ideal diode current for which i * sqrt(ikf / (ikf
    // + i)) equals x. For x = 0.1 and ikf = 0.1 it is about 0.162. An ikf of 0 means no roll-off
    // and must skip the division.
    const double i = ikf > 0 ? x * (x + std::sqrt(x * x + 4 * ikf * ikf)) / (2 * ikf) : x;
    const double e = rs * x + n * g_vt * Ln(i / is + 1) - c->y[k];
    sum += e * e;
  }
  return std::sqrt(sum / c->pointCount);
}

// Nonzero ends the search. The first 100 iterations always run, and above 10000 it always ends. In
// between, a best error below the threshold or a relative spread under 0.0001 is enough: errors of
// 0.020001 and 0.02 differ by 5e-5 of their mean and stop it. The mean > 0 test guards the
// division.
int stopBelow(int iteration, double worst, double best, double threshold) {
  if (iteration < 100) return 0;
  if (iteration > 10000) return 1;
  if (std::fabs(best) < threshold) return 1;
  const double mean = (std::fabs(worst) + std::fabs(best)) * 0.5;
  return mean > 0 && std::fabs(worst - best) / mean < 0.0001;
}
int impedanceStop(int it, double worst, double best) { return stopBelow(it, worst, best, 0.0001); }
int fineStop(int it, double worst, double best) { return stopBelow(it, worst, best, 1e-6); }

// Runs the simplex from start over m coordinates with min(n, m) of them
// free; vertex j changes coordinate j-1 to other[j-1]. The best vector is
// left in start.
void fitFrom(double* start, const double* other, int m, int n, double (*objective)(double*),
             int (*stop)(int, double, double)) {
  const int nFree = n < m ? n : m;
  // Room for m up to 4, which needs five vertices of four coordinates. With 2 points and 4
  // coordinates, two are free and two are held, so the search has no more unknowns than points.
  double storage[5][4];
  double* vertices[5];
  for (int j = 0; j <= m; ++j) {
    vertices[j] = storage[j];
    std::memcpy(storage[j], start, sizeof(double) * m);
    if (j > 0) storage[j][j - 1] = other[j - 1];
  }
  simplexFit(nFree, m - nFree, objective, vertices, stop);
  // Reads through vertices[0] and not storage[0], because the pointer array is what simplexFit was
  // given and it may reorder the pointers.
  std::memcpy(start, vertices[0], sizeof(double) * m);
}

}  // namespace

void vrefTraceValues(int traceIndex, double T, const double* p, double vr, double ir, const double* x,
                     double* y, int n) {
  const double vt = T * 1.3806226e-23 / 1.6021918e-19;
  // Brings IS to temperature T; it and vt matter only to the forward curve. The drift curve takes
  // its temperature from x instead.
  const double is = tempSatCurrent(T, p[VREF_IS], 1.11, p[VREF_N], p[VREF_XTI]);
  for (int j = 0; j < n; ++j) {
    const double v = x[j];
    switch (traceIndex) {
      case VREF_CURVE_RI:
        y[j] = p[VREF_NZ] / v + p[VREF_RZ];
        break;
      case VREF_CURVE_RV:
        // Below vr the current is at least the straight line through ir at vr, and the steep
        // exponential takes over just before vr. With NZ 0.001, 5 mV below vr gives exp(-5), about
        // 6.7 mA; at vr itself the exponential is 1 and IRMAX caps it.
        y[j] = std::fmin(std::fmax(Expn((v - vr) / p[VREF_NZ]), v / vr * ir), p[VREF_IRMAX]);
        break;
      case VREF_CURVE_TD:
        y[j] = (p[VREF_TC2] * (v - 27) + p[VREF_TC1]) * (v - 27) * p[VREF_RBV] * 0.001 + vr;
        break;
      case VREF_CURVE_RC:
        // The floor keeps the value positive for the logarithmic current axis, where a voltage of
        // 0 would otherwise give 0.
        y[j] = std::fmax(p[VREF_IREV] * (1 - Expn(-v / p[VREF_NREV])), 1e-20);
        break;
      case VREF_CURVE_FC: {
        const double ikf = p[VREF_IKF];
        const double i = ikf > 0 ? v * (v + std::sqrt(v * v + 4 * ikf * ikf)) / (2 * ikf) : v;
        y[j] = v * p[VREF_RS] + Ln(i / is + 1) * vt * p[VREF_N];
        break;
      }
      default:
        y[j] = 0;
    }
  }
}

vrefSpec::vrefSpec() : spec(kVrefCurves, kVrefTraces, VREF_CURVE_COUNT) {}

int vrefSpec::getTraceData(const char* title) {
  if (!owner) return spec::getTraceData(title);
  const double vr = curves[VREF_CURVE_RV].values[0].value;
  const double ir = curves[VREF_CURVE_RV].values[1].value;
  return computeModelTraces(*this, title, *owner,
                            [this, vr, ir](const specTrace& trace, double T, std::vector<double>& p,
                                           std::vector<double>& x, std::vector<double>& y) {
                              y.assign(x.size(), 0.0);
                              vrefTraceValues(static_cast<int>(&trace - traces.data()), T, p.data(), vr, ir,
                                              x.data(), y.data(), static_cast<int>(x.size()));
                            });
}

vref::vref(const char* name) : device(name) {
  setKind(kKindReference, 1, 14);
  specs = new vrefSpec();
  specs->owner = this;
  // The work copy is filled here as well, so the objectives have bounds to read before the first
  // extract.
  if (!setParams(kVrefTable, VREF_PARAM_COUNT) || !workCopy().refresh(params, paramCount))
    MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
  g_specs = specs;
  g_vt = vt;
}

int vref::editSpec(int index) { return specs->editSpec(index); }

// Widens the trace to the measured points before the first fit and never narrows it. Only the
// first and last point are looked at, so the points must be sorted by x. The steps call it before
// they set fitted, as it does nothing afterwards.
void vref::widenTraceRange(int index) {
  const specCurve& c = specs->curves[index];
  specTrace& t = specs->traces[index];
  if (c.fitted || c.pointCount < 1) return;
  if (c.x[0] < t.xMin) t.xMin = c.x[0];
  if (c.x[c.pointCount - 1] > t.xMax) t.xMax = c.x[c.pointCount - 1];
}

void vref::impedanceStep() {
  specCurve* c = stepCurve(*this, "RI");
  if (!c || c->pointCount < 1) return;
  widenTraceRange(VREF_CURVE_RI);
  double v[2] = {params[VREF_NZ].value, params[VREF_RZ].value};
  if (!c->fitted) {
    // The first guess passes through the first point, with RZ at 0.5 or 90 % of the impedance so
    // that NZ stays positive. For 10.5 ohms at 0.0001 A, RZ is 0.5 and NZ 10 * 0.0001 = 0.001.
    const double b = c->y[0] <= 0.5 ? 0.9 * c->y[0] : 0.5;
    v[0] = (c->y[0] - b) * c->x[0];
    v[1] = b;
  }
  const double other[2] = {v[0] + 0.1, v[1] * 1.1};
  fitFrom(v, other, 2, c->pointCount, impedanceObjective, impedanceStop);
  storeStepResult(*this, VREF_NZ, v[0]);
  storeStepResult(*this, VREF_RZ, v[1]);
  c->fitted = 1;
  setModified(1);
}

void vref::referenceStep() {
  specCurve* c = stepCurve(*this, "RV");
  if (!c) return;
  const double vr = c->values[0].value, ir = c->values[1].value, irmax = c->values[2].value;
  // At the test current the terminal voltage is RBV * 1 mA + NZ * ln(ir) + RZ * ir, solved here
  // for RBV. With 2.5 V, 0.0001 A, NZ 0.001 and RZ 0.5 it is about 2509, above 2500 because ln(ir)
  // is negative.
  storeStepResult(*this, VREF_RBV, 1000 * (vr - params[VREF_NZ].value * std::log(ir) - params[VREF_RZ].value * ir));
  storeStepResult(*this, VREF_IRMAX, irmax);
  c->fitted = 1;
  setModified(1);
}

void vref::driftStep() {
  specCurve* c = stepCurve(*this, "TD");
  if (!c || c->pointCount < 1) return;
  widenTraceRange(VREF_CURVE_TD);
  double v[2] = {params[VREF_TC1].value, params[VREF_TC2].value};
  if (!c->fitted) {
    // A point at 27 degrees says nothing about the slope: the estimate
    // comes from the first point away from it, or the current value.
    const double vr = specs->curves[VREF_CURVE_RV].values[0].value;
    const double rbv = workCopy().params[VREF_RBV].value;
    for (int i = 0; i < c->pointCount; ++i) {
      const double d = c->x[i] - 27;
      if (d == 0 || rbv == 0) continue;
      // Solves the drift formula for TC1 with TC2 taken as -1e-9. For 2.51 V at 127 degrees, vr
      // 2.5 and RBV 2500 this is (0.004 + 0.00001) / 100 = 4.01e-5.
      v[0] = ((c->y[i] - vr) * 1000 / rbv + d * d * 1e-9) / d;
      break;
    }
    v[1] = -1e-9;
  }
  // Added offsets, not factors, so the vertices stay apart even when a coefficient is 0.
  const double other[2] = {v[0] + 0.01, v[1] + 0.01};
  fitFrom(v, other, 2, c->pointCount, driftObjective, fineStop);
  storeStepResult(*this, VREF_TC1, v[0]);
  storeStepResult(*this, VREF_TC2, v[1]);
  c->fitted = 1;
  setModified(1);
}

void vref::leakageStep() {
  specCurve* c = stepCurve(*this, "RC");
  if (!c || c->pointCount < 1) return;
  widenTraceRange(VREF_CURVE_RC);
  double v[2] = {params[VREF_IREV].value, params[VREF_NREV].value};
  if (!c->fitted) {
    // With NREV taken as 1.5 this IREV meets the first point exactly: 1e-4 A at 1.5 V gives 1e-4 /
    // 0.632, about 1.58e-4.
    v[0] = c->y[0] / (1 - Expn(-c->x[0] / 1.5));
    v[1] = 1.5;
  }
  const double other[2] = {v[0] + 0.1, v[1] + 1};
  fitFrom(v, other, 2, c->pointCount, leakageObjective, fineStop);
  storeStepResult(*this, VREF_IREV, v[0]);
  storeStepResult(*this, VREF_NREV, v[1]);
  c->fitted = 1;
  setModified(1);
}

void vref::forwardStep() {
  specCurve* c = stepCurve(*this, "FC");
  if (!c || c->pointCount < 1) return;
  widenTraceRange(VREF_CURVE_FC);
  double v[4] = {Ln(params[VREF_IS].value), params[VREF_N].value, params[VREF_RS].value, params[VREF_IKF].value};
  if (!c->fitted) {
    // ln IS of an ideal diode through the first point, without RS and with N as 1. For 1 mA at 0.6
    // V and vt 0.02585 it is -6.91 - 23.21 = -30.12, an IS of about 8.3e-14.
    v[0] = Ln(c->x[0] / Expn(c->y[0] / vt));
    v[3] = c->pointCount < 4 ? 0 : 10;
  }
  // One more in ln IS multiplies IS by e. The RS vertex is 1.1 times RS but at most 0.001, so a
  // start of 0.1 is tried against 0.001. An IKF of 0 stays 0 in its vertex too.
  const double other[4] = {v[0] + 1, v[1] + 0.1, 1.1 * v[2] < 0.001 ? 1.1 * v[2] : 0.001, v[3] * 1.1};
  fitFrom(v, other, 4, c->pointCount, forwardObjective, fineStop);
  storeStepResult(*this, VREF_IS, Expn(v[0]));
  storeStepResult(*this, VREF_N, v[1]);
  storeStepResult(*this, VREF_RS, v[2]);
  storeStepResult(*this, VREF_IKF, v[3]);
  c->fitted = 1;
  setModified(1);
}

int vref::extract() {
  if (!params) return 1;
  if (!workCopy().refresh(params, paramCount)) {
    MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
    return 1;
  }
  g_specs = specs;
  g_vt = vt;
  impedanceStep();
  referenceStep();
  driftStep();
  leakageStep();
  forwardStep();
  finishMacromodelRun(*this);
  return 1;
}

std::string vref::writeModel(const char* saveName) {
  try {
    const std::string partName = saveName ? saveName : name;
    std::string one = macromodelHeadText(*this, 4);
    auto num = [this](int i) { return formatModelNumber(params[i].value, 3); };
    std::string two = "*DEVICE=" + partName + ",VREF\n\n";
    two += "* " + partName + " voltage reference \"macromodel\" subcircuit\n";
    two += modelTextStamp();
    two += "*\n* connections:    Anode\n*                 |  Cathode\n*                 |  |\n";
    // The name is padded to 8 columns and never cut: a long name keeps its
    // pins on the line.
    std::string subckt = partName;
    if (subckt.size() < 8) subckt.resize(8, ' ');
    two += ".SUBCKT " + subckt + "  A  K\n";
    two += "*\n* TWO-TERMINAL VOLTAGE REFERENCE\n*\nDFWD A K DF\n";
    // The limits keep GREV to reverse current of at most 10 mA (M is milli in SPICE), so forward
    // conduction is left to DFWD.
    two += "GREV A K VALUE={LIMIT(" + num(VREF_IREV) + "*(EXP(V(A,K)/" + num(VREF_NREV) + ")-1),-10M,0)}\n";
    two += "RZ A 1 " + num(VREF_RZ) + "\n";
    two += "GZ 2 1 VALUE={LIMIT(EXP(V(2,1)/" + num(VREF_NZ) + "),0," + num(VREF_IRMAX) + ")}\n";
    two += "EBV K 2 3 0 1\n";
    two += "RBV 3 0 " + num(VREF_RBV) + " TC=" + num(VREF_TC1) + " " + num(VREF_TC2) + "\n";
    // 1 mA through RBV makes node 3 the reference voltage, 2.5 V for 2500 ohms, and EBV copies it
    // between K and node 2. A change of this current needs the factors 1000 and 0.001 in the
    // steps, objective and trace changed too.
    two += "IBV 0 3 DC 1M\n*\n";
    two += ".MODEL DF D(IS=" + num(VREF_IS) + " RS=" + num(VREF_RS) + " IKF=" + num(VREF_IKF) + " N=" +
           num(VREF_N) + " XTI=" + num(VREF_XTI) + ")\n";
    two += ".ENDS\n*$\n";
    return one + two;
  } catch (const std::bad_alloc&) {
    MsgBoxWarningOwnedId(kTextWriteModelMemory, nullptr);
    return std::string();
  }
}
