/*
 * Computes the regulator's parameters from named data-sheet values, fits a quadratic to the
 * entered current-limit points, draws the matching model traces and writes the part as a SPICE
 * subcircuit. The steps run in a fixed order, because the current-limit step reads ioMin, N and
 * VAF left by earlier ones. Besides the parameters, the steps share plain fields of the part such
 * as ioMin, ioMax and zout; before a trace is drawn, takeNamedValues refills them from the named
 * values. The trace formulas, the steps and the literals in writeModel describe one circuit, so a
 * change in one has to be carried into the others.
 */
#include "parts/kinds/vreg.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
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
#include "parts/model/small_utils.h"
#include "parts/model/trace_frame.h"
#include "zovad/data/value_format.h"

modelParam vregParamTable[VREG_PARAM_COUNT];

namespace {

// "Out of system memory - save your library and exit" (the trace frame's).
constexpr unsigned kTextOutOfMemory = 12238;

// name, value, default, lower, upper, fixed, curve
const modelParam kVregDefaults[VREG_PARAM_COUNT] = {
    {"VREF", 1.25, 0, 0, 100, 0, VREG_CURVE_RV},         {"N", 2, 0, 0.5, 10, 0, VREG_CURVE_RV},
    {"BETA", 5e-5, 0, 0, 0.0001, 0, VREG_CURVE_PC},      {"VAF", 100, 0, 0, 1e6, 0, VREG_CURVE_OI},
    {"CPZ", 1e-6, 0, 1e-9, 0.001, 0, VREG_CURVE_OI},     {"RB2", 200, 0, 0, 1e6, 0, VREG_CURVE_CL},
    {"ESC1", 5, 0, -1e30, 1e30, 0, VREG_CURVE_CL},       {"ESC2", -0.1, 0, -1e30, 1e30, 0, VREG_CURVE_CL},
    {"EFB1", 25, 0, -1e30, 1e30, 0, VREG_CURVE_CL},      {"EFB2", -1, 0, -1e30, 1e30, 0, VREG_CURVE_CL},
    {"EFB3", 0.01, 0, -1e30, 1e30, 0, VREG_CURVE_CL},    {"EB", 100, 0, -1e30, 1e30, 0, VREG_CURVE_CL},
};

// Named values of the curves (each part gets its own copy from spec).
enum { RV_VREF, RV_DROPOUT, RV_VIO_MAX, RV_IO_MIN };
// The enumerators are positions in g_oiValues, so a value inserted there has to be inserted here
// at the same place; impedanceStep also derives the expected count from the last one.
enum { OI_ZOUT, OI_ZERO, OI_RR, OI_FREQ, OI_IO };
specValue g_rvValues[] = {{"Vref", 1.25, 0, 100, 0},
                          {"Dropout", 3, 0, 30, 0},
                          {"Vi-Vo max", 40, 0, 300, 0},
                          {"IOmin", 0.01, 0, 0.05, 0}};
specValue g_pcValues[] = {{"Iadj", 5e-5, 0, 0.0001, 0}};
specValue g_oiValues[] = {{"Zout", 0.01, 0, 1, 0},
                          {"Zero", 1000, 0, 100000, 0},
                          {"RR", 70, 0, 200, 0},
                          {"Freq", 120, 0, 10000, 0},
                          {"IO", 0.5, 0, 50, 0}};
specValue g_clValues[] = {{"IOmax", 2, 0, 50, 0}};

// The short labels are what stepCurve and takeNamedValues look a curve up by, and the count before
// each value array is what hasValueCount compares, so neither can change alone.
const specCurve kVregCurves[VREG_CURVE_COUNT] = {
    {"RV", "Reference Voltage", 2, "", "", {}, {}, 0, 0, 0, 0, 0, 4, g_rvValues, 0},
    {"PC", "Adjustment Pin Current", 2, "", "", {}, {}, 0, 0, 0, 0, 0, 1, g_pcValues, 0},
    {"OI", "Output Impedance", 2, "", "", {}, {}, 0, 0, 0, 0, 0, 5, g_oiValues, 0},
    {"CL", "Current Limit", 1, "Vi-Vo", "Iofb", {}, {}, 0, 0, 300, 0, 50, 1, g_clValues, 0},
};

// title, yLabel, valueCount, pointCount, yLog, xLog, kindFlag, xMin, xMax,
// xLabel, xUnit, labelFlag, traceOption, familyParam, values, yRangeMode,
// yMin, yMax, paramIndexes
const specTrace kVregTraces[VREG_CURVE_COUNT] = {
    {"Reference Voltage", "Vref", 1, 101, 0, 0, 0, 0, 40, "Vin - Vout", 'V', 0, -1, -1, {27.0}, 3, 0, 0,
     {VREG_VREF, VREG_N, -1, -1, -1, -1, -1, -1}},
    {"Adjustment Pin Current", "Iadj", 1, 101, 0, 0, 0, 0, 40, "Vin", 'V', 0, -1, -1, {27.0}, 3, 0, 0,
     {VREG_BETA, -1, -1, -1, -1, -1, -1, -1}},
    {"Output Impedance", "Zout", 1, 101, 1, 1, 0, 10, 1e6, "Frequency", 'h', 0, -1, -1, {27.0}, 3, 0, 0,
     {VREG_VAF, VREG_CPZ, -1, -1, -1, -1, -1, -1}},
    {"Current Limit", "Iout", 1, 101, 0, 0, 0, 0, 40, "Vin - Vout", 'V', 0, -1, -1, {27.0}, 3, 0, 0,
     {VREG_RB2, -1, -1, -1, -1, -1, -1, -1}},
};

// The stop test of the current-limit fit: at least 100 iterations, at most
// 10001; in between, stop on a small best or an agreeing simplex.
int currentLimitStop(int iteration, double worst, double best) {
  if (iteration < 100) return 0;
  if (iteration > 10000) return 1;
  // Leaving here on a small best also keeps the next line's divisor above zero.
  if (std::fabs(best) < 1e-6) return 1;
  // The gap is measured against the mean of the two magnitudes: 2.0001 against 2 gives about
  // 0.00005 and stops, 2.001 against 2 gives about 0.0005 and goes on.
  return std::fabs(worst - best) / ((std::fabs(worst) + std::fabs(best)) * 0.5) < 0.0001 ? 1 : 0;
}

// A number of the subcircuit: engineering form with 3 digits, trailing
// zeros removed.
std::string number3(double value) {
  char text[kValueTextRoom];
  FormatEngineering(text, 3, value);
  stripTrailingZeros(text);
  return text;
}

// The "%c%s" pair of a coefficient: its sign character and its magnitude.
std::string signedTerm(double value) {
  // The sign is written even for a positive value, because the result is glued straight onto the
  // preceding term of a VALUE expression.
  return value > 0 ? "+" + number3(value) : "-" + number3(-value);
}

// A step reads its named values by position: a curve whose count is not the
// step's has been built wrong, and the step leaves everything as it is.
bool hasValueCount(const specCurve& c, int count) {
  if (c.valueCount == count) return true;
  MsgBoxWarningOwnedId(kTextSpecValueCount, nullptr);
  return false;
}

// Finds the trace by title and returns its row, which vregTraceValues then takes as a
// vregCurveIndex; the rows of kVregTraces must therefore stay in the order of that enum. A null or
// unknown title gives -1.
int traceIndexOf(const specTrace& trace) {
  for (int i = 0; i < VREG_CURVE_COUNT; ++i)
    if (trace.title && std::strcmp(trace.title, kVregTraces[i].title) == 0) return i;
  return -1;
}

}  // namespace

void vregResetTable() { std::memcpy(vregParamTable, kVregDefaults, sizeof vregParamTable); }

vregSpec::vregSpec() : spec(kVregCurves, kVregTraces, VREG_CURVE_COUNT) {}

int vregSpec::getTraceData(const char* title) {
  vreg* part = dynamic_cast<vreg*>(owner);
  if (!part) return -1;
  // This has to come before the computation: it sets the fields the formulas read and the xMax of
  // the voltage traces.
  part->takeNamedValues();
  return computeModelTraces(*this, title, *part,
                            [part](const specTrace& trace, double T, std::vector<double>& p,
                                   std::vector<double>& x, std::vector<double>& y) {
                              y.assign(x.size(), 0.0);
                              const int index = traceIndexOf(trace);
                              // The zeros assigned above remain as the trace when the title is
                              // unknown or the parameter list is too short to be indexed up to
                              // VREG_EFB3.
                              if (index < 0 || p.size() < VREG_PARAM_COUNT) return;
                              vregTraceValues(index, T, p.data(), x, y, *part);
                            });
}

void vregTraceValues(int traceIndex, double T, const double* p, const std::vector<double>& x,
                     std::vector<double>& y, vreg& part) {
  const double vtT = thermalVoltage(T);
  y.assign(x.size(), 0.0);
  if (traceIndex == VREG_CURVE_RV || traceIndex == VREG_CURVE_CL) {
    // The knee is 0 at kneeV and reaches kneeFraction (0.99) at 2a + 0.1 - kneeVbe. With N 2,
    // IOmin 0.01 and a thermal voltage of 0.02587, a is about 1.37, kneeV about 1.69 and kneeScale
    // about 0.099, so 99% is reached near 2.15 V.
    const double a = p[VREG_N] * vtT * Ln(part.ioMin / part.isInternal);
    part.kneeV = p[VREG_N] * vtT * Ln(part.kneeCurrent / part.isInternal) - part.kneeVbe + a;
    part.kneeScale = (part.kneeVbe + part.kneeV - 2 * a - 0.1) / Ln(1 - part.kneeFraction);
    // knee divides by this scale, so a zero is replaced by a value close to what the default
    // parameters give.
    if (part.kneeScale == 0) part.kneeScale = 0.09931;
  }
  double c = 0;
  if (traceIndex == VREG_CURVE_PC) {
    // Chosen so that the current reaches 99% of BETA at a voltage of |adjScale|: for -1 this is 1
    // / 4.605 = 0.217147, the same number that replaces a zero.
    c = -std::fabs(part.adjScale) / Ln(1 - part.kneeFraction);
    if (c == 0) c = 0.217147;
  }
  // The ratio below divides by zeroFreq. The 1 is written to the part itself and stays there until
  // the named values or impedanceStep set the field again.
  if (traceIndex == VREG_CURVE_OI && part.zeroFreq == 0) part.zeroFreq = 1;
  double c0 = 0, c1 = 0, c2 = 0;
  if (traceIndex == VREG_CURVE_CL) {
    const double u = part.passBeta;
    // L is the junction voltage at the collector's share u / (u + 1) of ioMax. With it c0, c1 and
    // c2 are the expanded form of (EFB1 + EFB2 * d + EFB3 * d * d) * u / RB2 for d = v - 2L. The
    // shift is there because the subcircuit's foldback source sees V(13,5), which is the
    // input-output voltage less the drops of DBK and of the pass transistor's base.
    const double L = p[VREG_N] * vtT * Ln(part.ioMax / ((u + 1) * part.isInternal) * u);
    const double r = u / p[VREG_RB2];
    const double s = L * p[VREG_EFB3] * r;
    c0 = p[VREG_EFB1] * r + (2 * s - p[VREG_EFB2] * r) * L * 2;
    c1 = -4 * s + p[VREG_EFB2] * r;
    c2 = p[VREG_EFB3] * r;
  }
  const auto knee = [&part](double v) { return 1 - Expn(-(v - part.kneeV) / part.kneeScale); };
  for (size_t i = 0; i < x.size(); ++i) {
    const double v = x[i];
    double value = 0;
    switch (traceIndex) {
      case VREG_CURVE_RV:
        value = knee(v) * p[VREG_VREF];
        // Below kneeV the knee is negative. The negated test also turns a NaN into 0, which value
        // < 0 would let through.
        if (!(value >= 0)) value = 0;
        break;
      case VREG_CURVE_PC:
        value = v >= 0 ? (1 - Expn(-v / c)) * p[VREG_BETA] : 0;
        break;
      case VREG_CURVE_OI: {
        // At v equal to zeroFreq the impedance has risen to 1.414 times zout, for example from
        // 0.01 to 0.01414.
        const double ratio = v / part.zeroFreq;
        value = std::sqrt(ratio * ratio + 1) * part.zout;
        break;
      }
      default: {
        if (v < 0) break;
        const double limit = knee(v) * part.ioMax;
        // Close to the knee the foldback quadratic is left out and the knee alone shapes the rise,
        // held at 0 or above; from 0.3 V past kneeV the smaller of the two limits applies.
        if (v > part.kneeV + 0.3) {
          const double quadratic = (c2 * v + c1) * v + c0;
          value = quadratic < limit ? quadratic : limit;
        } else {
          value = limit >= 0 ? limit : 0;
        }
        break;
      }
    }
    y[i] = value;
  }
}

vreg::vreg(const char* name) : device(name) {
  vregResetTable();
  setKind(kKindRegulator, 1, 0);
  specs = new vregSpec();
  // getTraceData reaches the part through owner and returns -1 without it.
  specs->owner = this;
  if (!setParams(vregParamTable, VREG_PARAM_COUNT)) MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
}

int vreg::editSpec(int index) { return specs ? specs->editSpec(index) : -1; }

double vreg::foldbackCoefficient() const {
  const double vaf = params ? params[VREG_VAF].value : 0;
  // VAF 100 gives -0.01; a VAF of 0 or a part without parameters gives -0.02, so there is no
  // division by zero.
  return vaf > 0 ? -1 / vaf : kFoldbackStart;
}

void vreg::takeNamedValues() {
  if (!specs) return;
  for (specCurve& c : specs->curves) {
    // The tests against the highest index read keep a curve with fewer values from being read past
    // its end; such a curve leaves the fields as they were.
    if (std::strcmp(c.label, "RV") == 0 && c.valueCount > RV_IO_MIN) {
      vioMax = c.values[RV_VIO_MAX].value;
      ioMin = c.values[RV_IO_MIN].value;
    } else if (std::strcmp(c.label, "OI") == 0 && c.valueCount > OI_ZERO) {
      zout = c.values[OI_ZOUT].value;
      zeroFreq = c.values[OI_ZERO].value;
    } else if (std::strcmp(c.label, "CL") == 0 && c.valueCount > 0) {
      ioMax = c.values[0].value;
    }
  }
  // The impedance trace is left out because its x axis is a frequency.
  for (int i : {VREG_CURVE_RV, VREG_CURVE_PC, VREG_CURVE_CL})
    if (i < static_cast<int>(specs->traces.size())) specs->traces[static_cast<size_t>(i)].xMax = vioMax;
}

int vreg::referenceStep() {
  specCurve* c = stepCurve(*this, "RV");
  if (!c || !hasValueCount(*c, RV_IO_MIN + 1)) return 0;
  const double iomin = c->values[RV_IO_MIN].value;
  // The emission coefficient takes ln(IOmin): a minimum load current of 0
  // has none, and the step changes nothing.
  if (!(iomin > 0)) {
    MsgBoxWarningOwnedId(kTextIoMinNotPositive, nullptr);
    return 0;
  }
  storeStepResult(*this, VREG_VREF, c->values[RV_VREF].value);
  // ioMin is set before the emission coefficient, whose formula reads it, and currentLimitStep
  // later divides by it.
  ioMin = iomin;
  vioMax = c->values[RV_VIO_MAX].value;
  // With Dropout 3, IOmin 0.01 and vt 0.02587 this is (3 + 0.585) / 1.373, about 2.61.
  storeStepResult(*this, VREG_N, (c->values[RV_DROPOUT].value + vt * std::log(0.02 * ioMin / isInternal)) /
                          (2 * vt * std::log(ioMin / isInternal)));
  c->fitted = 1;
  setModified(1);
  return 1;
}

int vreg::adjustPinStep() {
  specCurve* c = stepCurve(*this, "PC");
  if (!c || !hasValueCount(*c, 1)) return 0;
  // The current can be taken over unchanged because writeModel ties the gate of JADJ to its source
  // and gives it VTO=-1: its saturation current is then BETA times 1 squared.
  storeStepResult(*this, VREG_BETA, c->values[0].value);
  c->fitted = 1;
  setModified(1);
  return 1;
}

int vreg::impedanceStep() {
  specCurve* c = stepCurve(*this, "OI");
  if (!c || !hasValueCount(*c, OI_IO + 1)) return 0;
  zout = c->values[OI_ZOUT].value;
  zeroFreq = c->values[OI_ZERO].value;
  // RR is in decibels, so 70 becomes a factor of 3162; with IO 0.5 and Zout 0.01 VAF is about
  // 15.8.
  storeStepResult(*this, VREG_VAF, std::pow(10, c->values[OI_RR].value * 0.05) * c->values[OI_IO].value * zout);
  const double vaf = params[VREG_VAF].value;
  if (vaf > 0) foldbackVV = -1 / vaf;
  // Places the zero of RP and CPZ at zeroFreq: 100 ohms and 1000 Hz give about 1.59e-6 farads.
  storeStepResult(*this, VREG_CPZ, 1 / (rpRes * zeroFreq * 3.141592653589 * 2));
  c->fitted = 1;
  setModified(1);
  return 1;
}

int vreg::currentLimitStep() {
  specCurve* c = stepCurve(*this, "CL");
  if (!c || !hasValueCount(*c, 1) || c->pointCount < 1) return 0;
  const int n = c->pointCount;
  // Before the first fit the trace is widened to show the entered points. The first and last point
  // are taken as the extremes, which relies on points ordered by x.
  if (!c->fitted && VREG_CURVE_CL < static_cast<int>(specs->traces.size())) {
    specTrace& t = specs->traces[VREG_CURVE_CL];
    if (c->x[0] < t.xMin) t.xMin = c->x[0];
    if (c->x[static_cast<size_t>(n - 1)] > t.xMax) t.xMax = c->x[static_cast<size_t>(n - 1)];
  }
  ioMax = c->values[0].value;
  // Uses the ioMin of referenceStep: 50 * 0.02587 / 0.01 - 1 is about 128.4 ohms.
  storeStepResult(*this, VREG_RB2, 50 * vt / ioMin - rb1Res);
  const double rb2 = params[VREG_RB2].value;
  storeStepResult(*this, VREG_ESC1, rb2 * ioMax * 0.02);
  storeStepResult(*this, VREG_ESC2, -1 / params[VREG_VAF].value);

  double start[3] = {-100, 10, -0.1};
  // Makes the first start curve pass through the first point: for (10, 2) b0 is -88, and -88 + 10
  // * 10 - 0.1 * 100 is 2.
  if (!c->fitted) start[0] = (0.1 * c->x[0] - 10) * c->x[0] + c->y[0];
  // With one or two points only that many coefficients vary, b0 first; the others keep their start
  // values.
  const int nFree = n < 3 ? n : 3;
  std::vector<std::vector<double>> vertices(static_cast<size_t>(nFree + 1), std::vector<double>(start, start + 3));
  for (int k = 1; k <= nFree; ++k) vertices[static_cast<size_t>(k)][static_cast<size_t>(k - 1)] += 0.5;
  std::vector<double*> rows;
  // The rows point into vertices, which must not grow or move until the result has been read.
  for (auto& v : vertices) rows.push_back(v.data());
  const specCurve& curve = *c;
  simplexFit(
      nFree, 3 - nFree,
      [&curve, n](double* b) {
        // The error to minimise is the root mean square distance between the quadratic and the
        // points.
        double sum = 0;
        for (int i = 0; i < n; ++i) {
          const double x = curve.x[static_cast<size_t>(i)];
          const double r = b[0] + x * (b[1] + x * b[2]) - curve.y[static_cast<size_t>(i)];
          sum += r * r;
        }
        return std::sqrt(sum / n);
      },
      rows.data(), currentLimitStop);
  const double b0 = rows[0][0], b1 = rows[0][1], b2 = rows[0][2];
  const double u = passBeta;
  // The same junction voltage as L in vregTraceValues. The next lines rewrite the fit as a
  // polynomial in x - 2v, so the trace's expansion gives the fitted curve back. For b = (-100, 10,
  // -0.1) and v = 1 the coefficients before scaling are -80.4, 9.6 and -0.1; at x = 12 both forms
  // give 5.6.
  const double v = params[VREG_N].value * vt * std::log(u * ioMax / ((u + 1) * isInternal));
  const double w = 4 * b2 * v + b1;
  storeStepResult(*this, VREG_EFB1, (b0 + 2 * v * (w - 2 * b2 * v)) * rb2 / u);
  storeStepResult(*this, VREG_EFB2, w * rb2 / u);
  storeStepResult(*this, VREG_EFB3, b2 * rb2 / u);
  // The drop across RB2 at the base current ioMax / (u + 1), plus the junction voltage, divided by
  // the gain ahead of it, which is 100 * 0.01 = 1 with the start values.
  storeStepResult(*this, VREG_EB, (rb2 * ioMax / (u + 1) + v) / (epGain * ebScale));
  c->fitted = 1;
  setModified(1);
  return 1;
}

int vreg::extract() {
  if (!params) return 1;
  // Without room for the work copy the run ends before any step, the part
  // unchanged.
  if (!workCopy().refresh(params, paramCount)) {
    MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
    return 1;
  }
  // A step that returns 0 does not stop the run; the later ones then work with the values already
  // in the part.
  referenceStep();
  adjustPinStep();
  impedanceStep();
  currentLimitStep();
  finishMacromodelRun(*this);
  return 1;
}

std::string vreg::writeModel(const char* saveName) {
  try {
    std::string partName = saveName ? saveName : name;
    for (char& ch : partName) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string text = macromodelHeadText(*this, 3);
    const auto value = [this](int i) { return number3(params[i].value); };
    text += "*DEVICE=" + partName + ",VREG\n\n";
    text += "* " + partName + " voltage regulator \"macromodel\" subcircuit\n";
    text += modelTextStamp();
    text += "*\n"
            "* connections:     input\n"
            "*                  |  adjustment pin\n"
            "*                  |  |   output\n"
            "*                  |  |   |\n";
    std::string padded = partName;
    if (padded.size() < 8) padded.resize(8, ' ');
    text += ".SUBCKT " + padded + "  IN ADJ OUT\n";
    text += "*\n"
            "* POSITIVE ADJUSTABLE VOLTAGE REGULATOR\n"
            "*\n"
            "JADJ IN ADJ ADJ JADJMOD\t;ADJUSTMENT PIN CURRENT\n";
    text += "VREF 4 ADJ " + value(VREG_VREF) + "\n";
    text += "DBK IN 13 DMOD\n"
            "*\n"
            "* ZERO OF RIPPLE REJECTION\n"
            "*\n";
    text += "CBC 13 15 " + number3(cbcCap) + "\n";
    text += "RBC 15 5 " + number3(rbcRes) + "\n";
    text += "*\n"
            "QPASS 13 5 OUT QPASSMOD\n"
            "RB1 7 6 1\n";
    text += "RB2 6 5 " + value(VREG_RB2) + "\n";
    text += "*\n"
            "* CURRENT LIMITING\n"
            "*\n"
            "DSC 6 11 DMOD\n";
    text += "ESC 11 OUT VALUE={" + value(VREG_ESC1) + signedTerm(params[VREG_ESC2].value) + "*V(6,5)*V(13,5)}\n";
    text += "*\n"
            "* FOLDBACK CURRENT\n"
            "*\n"
            "DFB 6 12 DMOD\n";
    // The source's expression runs on into the next line, which SPICE joins through its leading
    // plus sign; the closing brace is written there.
    text += "EFB 12 OUT VALUE={" + value(VREG_EFB1) + signedTerm(params[VREG_EFB2].value) + "*V(13,5)" +
            signedTerm(params[VREG_EFB3].value) + "*V(13,5)*V(13,5)\n";
    text += "+ " + signedTerm(foldbackCoefficient()) + "*V(13,5)*V(6,5)}\n";
    text += "*\n";
    text += "EB 7 OUT 8 OUT " + value(VREG_EB) + "\n";
    text += "*\n"
            "* ZERO OF OUTPUT IMPEDANCE\n"
            "*\n";
    text += "RP 9 8 " + number3(rpRes) + "\n";
    text += "CPZ 10 OUT " + value(VREG_CPZ) + "\n";
    text += "*\n"
            "DPU 10 OUT DMOD\t;POWER-UP CLAMPLING DIODE\n";
    text += "RZ 8 10 " + number3(rzRes) + "\n";
    text += "EP 9 OUT 4 OUT " + number3(epGain) + "\n";
    text += "RI OUT 4 100MEG\n"
            "*\n";
    // IS=30F and BF=50 repeat isInternal and passBeta, just as the literal 1 of RB1 repeats
    // rb1Res. The steps calculate with the fields, so a changed field needs its literal changed
    // too.
    text += ".MODEL QPASSMOD NPN (IS=30F BF=50 VAF=" + value(VREG_VAF) + " NF=" + value(VREG_N) + ")\n";
    text += ".MODEL JADJMOD NJF (BETA=" + value(VREG_BETA) + " VTO=-1)\n";
    text += ".MODEL DMOD D (IS=30F N=" + value(VREG_N) + ")\n";
    text += ".ENDS\n*$\n";
    return text;
  } catch (const std::bad_alloc&) {
    // The empty text tells the callers to stop: exportPart then leaves the target file alone and
    // savePart the library.
    MsgBoxWarningOwnedId(kTextWriteModelMemory, nullptr);
    return std::string();
  }
}
