/*
 * Turns operational amplifier data-sheet figures into macromodel parameters, computes four curves
 * from them and writes the result as a SPICE subcircuit. Bipolar and JFET inputs have separate
 * parameter tables that share one set of positions, so most of the code works on both. extract
 * runs four steps in order: the first copies the supply, slew-rate and power figures into the
 * part, and the later ones build on those members and on parameters stored before them. The curves
 * combine the parameters, the figures copied into the part and two values read straight from the
 * named lists, so they need no measured points.
 */
#include "parts/kinds/opamp.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "common/msgbox.h"
#include "parts/kinds/kind_fit.h"
#include "parts/kinds/kind_texts.h"
#include "parts/model/model_text.h"
#include "parts/model/model_texts.h"
#include "parts/model/trace_frame.h"
#include "winlayer/wl_status.h"

namespace {

// "Out of system memory - save your library and exit" (the trace frame's).
constexpr unsigned kTextOutOfMemory = 12238;
// The circle constant as the amplifier's formulas carry it.
constexpr double kPi = 3.1415926536;

// name, value, default, lower, upper, fixed, list
const modelParam kBipolarTable[OPAMP_PARAM_COUNT] = {
    {"VC", 2.0, 0, 1e-6, 1e30, 0, OPAMP_CURVE_LS},       {"VE", 2.0, 0, 1e-6, 1e30, 0, OPAMP_CURVE_LS},
    {"BF1", 75, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},      {"BF2", 75, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},
    {"IS2", 8e-16, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},   {"C2", 3e-11, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},
    {"CEE", 0, 0, 0, 1e30, 0, OPAMP_CURVE_OG},           {"GA", 0.000188, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},
    {"GCM", 1.88e-09, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG}, {"IEE", 1.5e-05, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},
    {"RC", 5300, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},     {"RE", 1800, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},
    {"REE", 1.3e7, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},   {"RP", 18000, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},
    {"C1", 8.6e-12, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OP},  {"RO1", 50, 0, 1e-30, 1e30, 0, OPAMP_CURVE_MS},
    {"RO2", 25, 0, 1e-30, 1e30, 0, OPAMP_CURVE_MS},      {"GB", 424, 0, 1e-30, 1e30, 0, OPAMP_CURVE_MS},
    {"IS1", 8e-16, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},
};

// The JFET table uses the bipolar positions with other meanings: OPAMP_BF1 holds BETA, OPAMP_BF2
// holds VTO1, OPAMP_RE holds VTO2, and OPAMP_RC, OPAMP_IEE and OPAMP_REE hold RD, ISS and RSS. A
// row moved here without its bipolar counterpart would make the shared formulas read the wrong
// parameter.
const modelParam kJfetTable[OPAMP_PARAM_COUNT] = {
    {"VC", 2.0, 0, 1e-6, 1e30, 0, OPAMP_CURVE_LS},       {"VE", 2.0, 0, 1e-6, 1e30, 0, OPAMP_CURVE_LS},
    {"BETA", 0.00079, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG}, {"VTO1", -1.0, 0, -1e30, 1e30, 0, OPAMP_CURVE_OG},
    {"IS2", 1.5e-11, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG}, {"C2", 1e-11, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},
    {"CSS", 0, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},       {"GA", 6.3e-05, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},
    {"GCM", 6.3e-10, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG}, {"ISS", 5e-06, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},
    {"RD", 16000, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},    {"VTO2", -1.0, 0, -1e30, 1e30, 0, OPAMP_CURVE_OG},
    {"RSS", 4e7, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},     {"RP", 18000, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},
    {"C1", 8.6e-12, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OP},  {"RO1", 50, 0, 1e-30, 1e30, 0, OPAMP_CURVE_MS},
    {"RO2", 25, 0, 1e-30, 1e30, 0, OPAMP_CURVE_MS},      {"GB", 1230, 0, 1e-30, 1e30, 0, OPAMP_CURVE_MS},
    {"IS1", 1.5e-11, 0, 1e-30, 1e30, 0, OPAMP_CURVE_OG},
};

// Positions of the named values in their lists (each part holds its own
// copy of them; these arrays are only the start).
enum { LS_VPWR_POS, LS_VPWR_NEG, LS_VOUT_POS, LS_VOUT_NEG, LS_SR_POS, LS_SR_NEG, LS_PD, LS_COUNT };
enum { OG_CC, OG_IB, OG_AVDC, OG_F0DB, OG_CMRR, OG_IBOS, OG_VOS, OG_COUNT };
enum { OP_PHI, OP_COUNT };
enum { MS_RO_DC, MS_RO_AC, MS_IOS, MS_COUNT };

// The negative supply and output voltages carry their sign, while both slew rates are positive
// magnitudes. The steps depend on this: the supply span is vpos - vneg, here 15 - (-15) = 30.
specValue g_lsValues[LS_COUNT] = {{"+Vpwr", 15, 0, 1e30, 1},       {"-Vpwr", -15, -1e30, 0, 1},
                                  {"+Vout", 13, -1e30, 1e30, 1},   {"-Vout", -13, -1e30, 1e30, 1},
                                  {"+SR", 5e5, 1e-30, 1e30, 1},    {"-SR", 5e5, 1e-30, 1e30, 1},
                                  {"Pd", 0.05, 1e-30, 1e30, 1}};
// These are the bipolar starting figures; opampSpec replaces Cc and Ib for a JFET part.
specValue g_ogValues[OG_COUNT] = {{"Cc", 3e-11, 1e-30, 1e30, 1},   {"Ib", 1e-7, 1e-30, 1e30, 1},
                                  {"Av-dc", 2e5, 1e-30, 1e30, 1},  {"f-0db", 1e6, 1e-30, 1e30, 1},
                                  {"CMRR", 1e5, 1e-30, 1e30, 1},   {"Ibos", 0, -1e30, 1e30, 1},
                                  {"Vos", 0, -1e30, 1e30, 1}};
// The limits 0.01 and 89.99 keep tan(90 - Phi) finite and above 0, which the C1 formula in
// openLoopPhaseStep needs.
specValue g_opValues[OP_COUNT] = {{"Phi", 60, 0.01, 89.99, 1}};
specValue g_msValues[MS_COUNT] = {{"Ro-dc", 75, 1e-30, 1e30, 1},
                                  {"Ro-ac", 50, 1e-30, 1e30, 1},
                                  {"Ios", 0.02, 1e-30, 1e30, 1}};

// The rows follow the OPAMP_CURVE_ order, as curves are picked by that index. These curves hold
// named values only and no points. The labels are also keys: the steps and listValue find their
// list by "LS", "OG", "OP" or "MS".
const specCurve kOpampCurves[OPAMP_CURVE_COUNT] = {
    {"LS", "Large Signal Swing", 2, "", "", {}, {}, 0, 0, 0, 0, 0, LS_COUNT, g_lsValues, 0},
    {"OG", "Open Loop Gain", 2, "", "", {}, {}, 0, 0, 0, 0, 0, OG_COUNT, g_ogValues, 0},
    {"OP", "Open Loop Phase", 2, "", "", {}, {}, 0, 0, 0, 0, 0, OP_COUNT, g_opValues, 0},
    {"MS", "Maximum Output Swing", 2, "", "", {}, {}, 0, 0, 0, 0, 0, MS_COUNT, g_msValues, 0},
};

// title, yLabel, valueCount, pointCount, yLog, xLog, kindFlag, xMin, xMax,
// xLabel, xUnit, labelFlag, traceOption, familyParam, values, yRangeMode,
// yMin, yMax, paramIndexes
const specTrace kOpampTraces[OPAMP_CURVE_COUNT] = {
    {"Large Signal Swing", "Vout", 1, 101, 0, 1, 0, 100, 1e7, "Frequency", 'h', 0, -1, -1, {27.0}, 3, 0, 0,
     {OPAMP_VC, OPAMP_VE, -1, -1, -1, -1, -1, -1}},
    {"Open Loop Gain", "Gain", 1, 101, 0, 1, 0, 1, 1e8, "Frequency", 'h', 0, -1, -1, {27.0}, 3, 0, 0,
     {OPAMP_BF1, OPAMP_C2, OPAMP_GA, OPAMP_IEE, OPAMP_BF2, -1, -1, -1}},
    {"Open Loop Phase", "Phase", 1, 101, 0, 1, 0, 1, 1e8, "Frequency", 'h', 0, -1, -1, {27.0}, 3, 0, 0,
     {OPAMP_C1, -1, -1, -1, -1, -1, -1, -1}},
    {"Maximum Output Swing", "Vout", 1, 101, 0, 1, 0, 100, 1e4, "Load Resistance", 0, 0, -1, -1, {27.0}, 3, 0,
     0, {OPAMP_RO1, OPAMP_RO2, OPAMP_GB, -1, -1, -1, -1, -1}},
};

// The row number found by title doubles as the OPAMP_CURVE_ value that opampTraceValues switches
// on, so the trace rows must keep the order of that enum. An unknown or null title gives -1.
int traceIndexOf(const specTrace& trace) {
  for (int i = 0; i < OPAMP_CURVE_COUNT; ++i)
    if (trace.title && std::strcmp(trace.title, kOpampTraces[i].title) == 0) return i;
  return -1;
}

// A named value of the list labelled label as the traces read it (by name,
// 0 when the list or the value is missing).
double listValue(const spec* curves, const char* label, const char* valueName) {
  // The first match wins. The 0 for a missing value is an ordinary number to the caller, so a
  // renamed entry would change the curves without any message.
  if (curves)
    for (const specCurve& c : curves->curves)
      if (std::strcmp(c.label, label) == 0)
        for (int i = 0; i < c.valueCount; ++i)
          if (std::strcmp(c.values[i].name, valueName) == 0) return c.values[i].value;
  return 0;
}

// An unlisted type reads as NPN, in line with writeModel, which falls back to the first row of its
// tables.
const char* inputTypeText(int inputType) {
  switch (inputType) {
    case OPAMP_PNP: return "PNP";
    case OPAMP_NJF: return "NJF";
    case OPAMP_PJF: return "PJF";
    default: return "NPN";
  }
}

}  // namespace

// Whatever is not OPAMP_BIPOLAR gets the JFET table, the same rule setChoices applies. Both tables
// have OPAMP_PARAM_COUNT rows, so callers can pass that count for either.
const modelParam* opampParamTable(int technology) {
  return technology == OPAMP_BIPOLAR ? kBipolarTable : kJfetTable;
}

// The JFET figures belong with the JFET table: Cc = 1e-11 and +SR = 5e5 give ISS = 5e-6, and Ib =
// 3e-11 gives IS1 = 1.5e-11, both as tabulated.
opampSpec::opampSpec(int technology) : spec(kOpampCurves, kOpampTraces, OPAMP_CURVE_COUNT) {
  if (technology != OPAMP_BIPOLAR) {
    curves[OPAMP_CURVE_OG].values[OG_CC].value = 1e-11;
    curves[OPAMP_CURVE_OG].values[OG_IB].value = 3e-11;
  }
}

// The formulas need members of the part as well as its parameters, so a spec whose owner is not an
// opamp returns -1. The temperature handed to the callback is ignored: these curves do not vary
// with it.
int opampSpec::getTraceData(const char* title) {
  const opamp* part = dynamic_cast<const opamp*>(owner);
  if (!part) return -1;
  return computeModelTraces(*this, title, *part,
                            [part](const specTrace& trace, double, std::vector<double>& p, std::vector<double>& x,
                                   std::vector<double>& y) {
                              y.assign(x.size(), 0.0);
                              // An unknown trace or a short parameter list leaves the curve at the
                              // zeros assigned above, which keeps the reads through p.data()
                              // within the vector.
                              const int index = traceIndexOf(trace);
                              if (index < 0 || p.size() < OPAMP_PARAM_COUNT) return;
                              opampTraceValues(index, p.data(), x, y, *part);
                            });
}

// Supplies, slew rates and avdc come from the part and change when the extraction steps store
// them, but f-0db and Ios are read from the lists on each call. An edit to those two therefore
// shows without a new extraction.
void opampTraceValues(int traceIndex, const double* p, const std::vector<double>& x, std::vector<double>& y,
                      const opamp& part) {
  y.assign(x.size(), 0.0);
  const double swing = (part.vpos - part.vneg) - p[OPAMP_VE] - p[OPAMP_VC];
  const double srMin = std::min(part.srPos, part.srNeg);
  const double f0 = listValue(part.specs, "OG", "f-0db");
  const double ios = listValue(part.specs, "MS", "Ios");
  for (size_t i = 0; i < x.size(); ++i) {
    const double v = x[i];
    switch (traceIndex) {
      case OPAMP_CURVE_LS:
        // The slew rate limits a sine of frequency v to a peak of SR / (2 pi v), and the supplies
        // less VC and VE limit it at low frequency. With SR = 5e5 and a swing of 30 - 2 - 2 = 26,
        // the limits meet near 3.06 kHz; at 10 kHz about 7.96 is left.
        y[i] = std::min(srMin / (2 * kPi * v), swing);
        break;
      case OPAMP_CURVE_OG:
        // One pole in decibels: the gain is avdc at low frequency and falls to about 1 at f0. For
        // avdc = 2e5 and f0 = 1e6, 1 Hz gives 1 / (5e-6 + 1e-6), about 104.4 dB, and 1e6 Hz gives
        // about 0 dB.
        y[i] = 20 * std::log10(1 / (1 / part.avdc + v / f0));
        break;
      case OPAMP_CURVE_OP:
        // The first term is the dominant pole at f0 / avdc, the second the pole of C1 with the two
        // load resistors. At 1e6 Hz, C1 = 8.6e-12 and RC = 5300 add about 30 degrees to nearly 90,
        // so the phase is about -120 and the margin about 60.
        y[i] = -(std::atan(v * part.avdc / f0) + std::atan(4 * kPi * v * p[OPAMP_C1] * p[OPAMP_RC])) * 180 / kPi;
        break;
      default:
        // Here v is the load resistance. The output is the swing divided between the load and RO1
        // + RO2, or the short-circuit current times the load if that is less: at 1000 ohms, 26 *
        // 1000 / 1075 = 24.2 against 1000 * 0.02 = 20, so 20.
        y[i] = std::min(swing * v / (v + p[OPAMP_RO1] + p[OPAMP_RO2]), v * ios);
        break;
    }
  }
}

opamp::opamp(const char* name, int newTechnology, int newInputType, int newCompensation) : device(name) {
  setKind(kKindOpamp, 1, 0);
  // A constructor has no result to return, so a failed set-up is reported by a message here.
  if (!setChoices(newTechnology, newInputType, newCompensation)) MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
}

// Sets the three choices and, if the technology changes or nothing is built yet, replaces the
// curves and parameters. A change of input type or compensation alone keeps the user's values.
// Returns false when the parameter table cannot be set.
bool opamp::setChoices(int newTechnology, int newInputType, int newCompensation) {
  // This must be decided before the next line overwrites technology, or a change would no longer
  // be noticed.
  const bool rebuild = !specs || !params || newTechnology != technology;
  technology = newTechnology == OPAMP_BIPOLAR ? OPAMP_BIPOLAR : OPAMP_JFET;
  inputType = newInputType;
  compensation = newCompensation == OPAMP_INTERNAL ? OPAMP_INTERNAL : OPAMP_EXTERNAL;
  deviceCode = compensation == OPAMP_INTERNAL ? 10 : 11;
  if (!rebuild) return true;
  delete specs;
  specs = new opampSpec(technology);
  // The new spec needs its owner before any trace is drawn, because getTraceData reaches the part
  // through it.
  specs->owner = this;
  return setParams(opampParamTable(technology), OPAMP_PARAM_COUNT);
}

// Sets the technology found in the text before the base class reads it, so that the values meet a
// table with the matching names: BETA has no place in the bipolar table. Text not recognized as
// this kind leaves the choices alone and goes straight to the base reader.
const char* opamp::readModel(const char* text) {
  detectedKindOptions found;
  if (text && detectKindOfText(text, &found) == kKindOpamp &&
      !setChoices(found.inputFamily, found.inputType, found.compensation)) {
    // Nothing was read: reading stopped at the start.
    MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
    return text;
  }
  return device::readModel(text);
}

int opamp::editSpec(int index) { return specs ? specs->editSpec(index) : -1; }

double opamp::storeResult(int param, double value) {
  // A parameter the user fixed keeps its value, and the later formulas
  // read that value.
  storeStepResult(*this, param, value);
  return params[param].value;
}

// The bounds are applied before storing. With +Vout equal to +Vpwr, the drop VC comes to 0, below
// the table's lower bound of 1e-6.
double opamp::clampedResult(int param, double value) { return storeResult(param, heldInBounds(params[param], value)); }

// Copies the whole list into the part, since the gain steps use the slew rates, supplies and pd
// from there. Without the list it returns 0 and leaves the earlier members in place.
int opamp::largeSignalStep() {
  const specCurve* c = kindNamedValues(specs, "LS", LS_COUNT);
  if (!c) return 0;
  vpos = c->values[LS_VPWR_POS].value;
  vneg = c->values[LS_VPWR_NEG].value;
  voutPos = c->values[LS_VOUT_POS].value;
  voutNeg = c->values[LS_VOUT_NEG].value;
  pd = c->values[LS_PD].value;
  srPos = c->values[LS_SR_POS].value;
  srNeg = c->values[LS_SR_NEG].value;
  clampedResult(OPAMP_VC, vpos - voutPos);
  // Magnitudes are used because both figures are normally negative: -15 and -13 give VE = 2.
  clampedResult(OPAMP_VE, std::fabs(vneg) - std::fabs(voutNeg));
  setModified(1);
  return 1;
}

int opamp::openLoopGainStep() {
  const specCurve* c = kindNamedValues(specs, "OG", OG_COUNT);
  if (!c) return 0;
  return technology == OPAMP_BIPOLAR ? openLoopGainBipolar(*c) : openLoopGainJfet(*c);
}

// Works from currents to resistances: the slew rate and Cc fix the collector current, which gives
// the betas and the tail current, while f-0db fixes RC. Needs the members set by largeSignalStep.
// Returns 0 after a message if the base currents or the supply power rule out a solution.
int opamp::openLoopGainBipolar(const specCurve& og) {
  const double cc = og.values[OG_CC].value, ib = og.values[OG_IB].value;
  const double f0 = og.values[OG_F0DB].value, cmrr = og.values[OG_CMRR].value;
  const double ibos = og.values[OG_IBOS].value, vos = og.values[OG_VOS].value;
  const double srMax = std::max(srPos, srNeg), srMin = std::min(srPos, srNeg);
  // The offset current is split evenly about the mean: Ib = 1e-7 and Ibos = 2e-8 give 1.1e-7 and
  // 9e-8.
  const double ib1 = ib + ibos / 2, ib2 = ib - ibos / 2;
  // The betas are the collector current over the base currents: a base
  // current that is not above 0 has none.
  if ((!params[OPAMP_BF1].fixed && !(ib1 > 0)) || (!params[OPAMP_BF2].fixed && !(ib2 > 0))) {
    MsgBoxWarningOwnedId(kTextOpampBiasCurrent, nullptr);
    return 0;
  }
  // The step's values are worked out first and stored together, so that a
  // refused supply resistor leaves every parameter as it was.
  std::vector<double> out(static_cast<size_t>(paramCount));
  // Starting from the current values lets fixed and untouched parameters pass through the final
  // store unchanged.
  for (int i = 0; i < paramCount; ++i) out[static_cast<size_t>(i)] = params[i].value;
  // Returns the value in force, not the one offered: for a fixed parameter the formulas below go
  // on with the user's number. The order of the calls therefore matters.
  const auto set = [this, &out](int i, double value) {
    if (!params[i].fixed) out[static_cast<size_t>(i)] = value;
    return out[static_cast<size_t>(i)];
  };
  set(OPAMP_C2, heldInBounds(params[OPAMP_C2], cc));
  // The tail current, twice ic, charges Cc at the faster slew rate: 5e5 * 3e-11 / 2 = 7.5e-6. The
  // slower rate is obtained by adding CEE: rates of 1e6 and 5e5 give ic = 1.5e-5 and CEE = 3e-5 /
  // 5e5 - 3e-11 = 3e-11; equal rates need none.
  const double ic = srMax * cc / 2;
  set(OPAMP_CEE, srMax != srMin ? 2 * ic / srMin - cc : 0);
  const double bf1 = set(OPAMP_BF1, ic / ib1);
  const double bf2 = set(OPAMP_BF2, ic / ib2);
  const double is1 = set(OPAMP_IS1, 8e-16);
  set(OPAMP_IS2, vos != 0 ? is1 * std::exp(vos / vt) : is1);
  // The tail carries both emitter currents, each (beta + 1) / beta times ic. Two betas of 75 and
  // ic = 7.5e-6 give 1.52e-5.
  const double iee = set(OPAMP_IEE, ((bf2 + 1) / bf2 + (bf1 + 1) / bf1) * ic);
  set(OPAMP_REE, 200 / iee);
  // RC makes the gain cross 1 at f0 with Cc: 1 / (2 pi * 1e6 * 3e-11) is about 5305. GA is its
  // inverse, so the input stage and GA together pass the signal on at unity.
  const double rc = set(OPAMP_RC, 1 / (2 * kPi * f0 * cc));
  set(OPAMP_RE, ((bf1 + bf2) / (bf1 + bf2 + 2)) * (rc - vt / ic));
  // The power left for RP after the input stage has taken its share; vneg is negative, so its term
  // subtracts. For Pd = 0.05: 0.05 - 0.000225 - 0.000228 = 0.04955, and RP = 30 * 30 / 0.04955,
  // about 18200.
  const double supply = pd - 2 * vpos * ic + vneg * iee;
  if (!params[OPAMP_RP].fixed && !(supply > 0)) {
    MsgBoxWarningOwnedId(kTextOpampSupplyPower, nullptr);
    return 0;
  }
  set(OPAMP_RP, (vpos - vneg) * (vpos - vneg) / supply);
  const double ga = set(OPAMP_GA, 1 / rc);
  set(OPAMP_GCM, ga / cmrr);
  // avdc is set only after the last refusal, so it stays in step with the parameters when the
  // method returns early.
  avdc = og.values[OG_AVDC].value;
  for (int i = 0; i < paramCount; ++i) storeResult(i, out[static_cast<size_t>(i)]);
  setModified(1);
  return 1;
}

// Follows the bipolar scheme with the JFET meanings of the shared positions. The offset voltage
// goes into the two thresholds, -1 + Vos/2 and -1 - Vos/2, so that they differ by Vos, and the
// input bias current into IS1 and IS2. Ib is not divided into anything here, so it needs no check.
int opamp::openLoopGainJfet(const specCurve& og) {
  const double cc = og.values[OG_CC].value, ib = og.values[OG_IB].value;
  const double f0 = og.values[OG_F0DB].value, cmrr = og.values[OG_CMRR].value;
  const double ibos = og.values[OG_IBOS].value, vos = og.values[OG_VOS].value;
  const double srMax = std::max(srPos, srNeg), srMin = std::min(srPos, srNeg);
  std::vector<double> out(static_cast<size_t>(paramCount));
  for (int i = 0; i < paramCount; ++i) out[static_cast<size_t>(i)] = params[i].value;
  const auto set = [this, &out](int i, double value) {
    if (!params[i].fixed) out[static_cast<size_t>(i)] = value;
    return out[static_cast<size_t>(i)];
  };
  set(OPAMP_IS1, ibos / 4 + ib / 2);
  set(OPAMP_IS2, ib / 2 - ibos / 4);
  set(OPAMP_BF2, vos != 0 ? vos / 2 - 1 : -1);
  set(OPAMP_RE, vos != 0 ? -vos / 2 - 1 : -1);
  set(OPAMP_C2, cc);
  // Half the tail current, again from the faster slew rate: 1e-11 * 5e5 / 2 = 2.5e-6, hence ISS =
  // 5e-6.
  const double id = cc * srMax / 2;
  set(OPAMP_CEE, srMax != srMin ? 2 * id / srMin - cc : 0);
  const double rd = set(OPAMP_RC, 1 / (2 * kPi * f0 * cc));
  const double ga = set(OPAMP_GA, 1 / rd);
  const double iss = set(OPAMP_IEE, 2 * id);
  // Each input JFET carries ISS/2 and has the transconductance
  // 2 sqrt(BETA ISS/2); BETA = GA^2/(2 ISS) makes it GA, so that the
  // stage's gain is Av-dc (GA^2/(2 ID) would make it sqrt(2) times that).
  set(OPAMP_BF1, ga * ga / (2 * iss));
  set(OPAMP_REE, 200 / iss);
  // ISS is 2 id unless the user fixed it, so the first term normally vanishes and the whole of pd
  // goes into RP.
  const double supply = vpos * (iss - 2 * id) + pd;
  if (!params[OPAMP_RP].fixed && !(supply > 0)) {
    MsgBoxWarningOwnedId(kTextOpampSupplyPower, nullptr);
    return 0;
  }
  set(OPAMP_RP, (vpos - vneg) * (vpos - vneg) / supply);
  set(OPAMP_GCM, ga / cmrr);
  avdc = og.values[OG_AVDC].value;
  for (int i = 0; i < paramCount; ++i) storeResult(i, out[static_cast<size_t>(i)]);
  setModified(1);
  return 1;
}

int opamp::openLoopPhaseStep() {
  const specCurve* c = kindNamedValues(specs, "OP", OP_COUNT);
  if (!c) return 0;
  // Since RC = 1 / (2 pi f0 C2), the second pole's angle at f0 has the tangent 2 C1 / C2; this
  // solves for C1 so that the angle is 90 - Phi. Phi = 60 and C2 = 3e-11 give 0.577 * 1.5e-11 =
  // 8.66e-12. C2 must already be current, which is why the gain step runs first.
  storeResult(OPAMP_C1, std::tan((90 - c->values[OP_PHI].value) * kPi / 180) * params[OPAMP_C2].value / 2);
  setModified(1);
  return 1;
}

// Splits the output resistance into RO1 and RO2, derives the output gain and corrects VC and VE
// for the clamp diodes. Needs avdc and RC from the gain step and VC and VE from the large-signal
// step.
int opamp::outputSwingStep() {
  const specCurve* c = kindNamedValues(specs, "MS", MS_COUNT);
  if (!c) return 0;
  const double roDc = c->values[MS_RO_DC].value, roAc = c->values[MS_RO_AC].value;
  const double ios = c->values[MS_IOS].value;
  // The output stage's gain divides by RO2: a DC output resistance not
  // above the AC one leaves it none.
  const double ro2 = params[OPAMP_RO2].fixed ? params[OPAMP_RO2].value : roDc - roAc;
  // The test also covers a fixed RO2, and comes before any store, so a refusal leaves VC and VE
  // uncorrected as well.
  if (!(ro2 > 0)) {
    MsgBoxWarningOwnedId(kTextOpampOutputResistance, nullptr);
    return 0;
  }
  // The forward drop of a clamp diode at Ios: 1.25e15 is 1 / 8e-16, the inverse of the Is that
  // writeModel gives model dy. The shift is added to the stored VC and VE, so it counts on
  // largeSignalStep having just set them from the supplies.
  const double clampShift = vt * std::log(1.25e15 * ios);
  clampedResult(OPAMP_VC, params[OPAMP_VC].value + clampShift);
  clampedResult(OPAMP_VE, params[OPAMP_VE].value + clampShift);
  storeResult(OPAMP_RO1, roAc);
  storeResult(OPAMP_RO2, ro2);
  // GB is kept in units of 1e5: 2e5 * 5305 / (25 * 1e5) is about 424. In the subcircuit the DC
  // gain is GB * 1e5 * GA * RO2, which comes back to avdc because GA * RC = 1. RO2 is read back
  // from params so that a fixed value counts.
  storeResult(OPAMP_GB, avdc * params[OPAMP_RC].value / (params[OPAMP_RO2].value * 1e5));
  setModified(1);
  return 1;
}

int opamp::extract() {
  if (!params) return 1;
  // Without room for the work copy the run ends before any step, the part
  // unchanged.
  if (!workCopy().refresh(params, paramCount)) {
    MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
    return 1;
  }
  // The order matters, as each step reads what the earlier ones stored. The results are not
  // tested: a step without its values, or one that refuses, is passed over and the rest work with
  // the values already there.
  largeSignalStep();
  openLoopGainStep();
  openLoopPhaseStep();
  outputSwingStep();
  finishMacromodelRun(*this);
  return 1;
}

// Builds the whole subcircuit as text under the given name, or the part's own when saveName is
// null. If memory runs out it shows a message and returns an empty string, so a partial model
// never reaches the caller.
std::string opamp::writeModel(const char* saveName) {
  try {
    std::string partName = saveName ? saveName : name;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can have.
    for (char& ch : partName) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string text = macromodelHeadText(*this, 5);
    const bool external = compensation != OPAMP_INTERNAL;
    const bool bipolar = technology == OPAMP_BIPOLAR;
    const auto value = [this](int i, int digits = 4) { return formatModelNumber(params[i].value, digits); };
    text += "*DEVICE=" + partName + ",OPAMP," + inputTypeText(inputType) + (external ? ",EXT" : ",INT") + "\n\n";
    text += "* " + partName + " operational amplifier \"macromodel\" subcircuit\n";
    text += modelTextStamp();
    text += "* connections:   non-inverting input\n"
            "*                | inverting input\n"
            "*                | | positive power supply\n"
            "*                | | | negative power supply\n"
            "*                | | | | output\n";
    text += external ? "*                | | | | |  compensation\n"
                       "*                | | | | | / \\\n"
                     : "*                | | | | |\n";
    // The name is padded to 8 columns and never cut: a long name keeps its
    // pins on the line.
    std::string subckt = partName;
    if (subckt.size() < 8) subckt.resize(8, ' ');
    text += ".subckt " + subckt + (external ? " 1 2 3 4 5 6 7\n*\n" : " 1 2 3 4 5\n*\n");
    text += "  c1   11 12 " + value(OPAMP_C1) + "\n";
    // With external compensation, nodes 6 and 7 are pins and the user connects the capacitor
    // there, so C2 is left out.
    if (!external) text += "  c2    6  7 " + value(OPAMP_C2) + "\n";
    // Equal slew rates give 0, and the element is then omitted.
    if (params[OPAMP_CEE].value > 0) text += (bipolar ? "  cee  10 99 " : "  css  10 99 ") + value(OPAMP_CEE) + "\n";
    text += "  dc    5 53 dy\n"
            "  de   54  5 dy\n"
            "  dlp  90 91 dx\n"
            "  dln  92 90 dx\n"
            "  dp    4  3 dx\n"
            "  egnd 99  0 poly(2) (3,0) (4,0) 0 .5 .5\n";
    // Undoes the 1e5 scaling of outputSwingStep, so the two factors must change together.
    const double gb = params[OPAMP_GB].value * 1e5;
    const std::string gbShort = formatModelNumber(gb, 1);
    // The coefficients follow the order of the sensing sources after a constant 0: the gain for
    // vb, -1E3 and 1E3 for vc and ve, then plus and minus the rounded gain for the limiters vlp
    // and vln.
    text += "  fb    7 99 poly(5) vb vc ve vlp vln 0 " + formatModelNumber(gb) + " -1E3 1E3 " + gbShort + " -" +
            gbShort + "\n";
    text += "  ga    6  0 11 12 " + value(OPAMP_GA) + "\n";
    text += "  gcm   0  6 10 99 " + value(OPAMP_GCM) + "\n";
    // The rows of both tables run NPN, PNP, NJF, PJF and are indexed from OPAMP_NPN, so the enum
    // must stay consecutive in that order. The P types swap the supplies: the tail current comes
    // from node 3 and the loads go to node 4.
    static const char* const kTail[] = {"  iee  10  4 dc ", "  iee   3 10 dc ", "  iss  10  4 dc ",
                                        "  iss   3 10 dc "};
    static const char* const kLoads[][2] = {{"  rc1   3 11 ", "  rc2   3 12 "},
                                            {"  rc1   4 11 ", "  rc2   4 12 "},
                                            {"  rd1   3 11 ", "  rd2   3 12 "},
                                            {"  rd1   4 11 ", "  rd2   4 12 "}};
    const int typeRow = inputType >= OPAMP_NPN && inputType <= OPAMP_PJF ? inputType - OPAMP_NPN : 0;
    text += kTail[typeRow] + value(OPAMP_IEE) + "\n";
    text += "  hlim 90  0 vlim 1K\n";
    // The bipolar pair has separate emitter nodes 13 and 14 for re1 and re2. The JFETs share node
    // 10 and have no such resistors, which leaves position OPAMP_RE free for the second threshold.
    text += bipolar ? "  q1   11  2 13 qx1\n"
                      "  q2   12  1 14 qx2\n"
                    : "  j1   11  2 10 jx1\n"
                      "  j2   12  1 10 jx2\n";
    text += "  r2    6  9 " + formatModelNumber(100000) + "\n";
    text += kLoads[typeRow][0] + value(OPAMP_RC) + "\n";
    text += kLoads[typeRow][1] + value(OPAMP_RC) + "\n";
    if (bipolar) {
      text += "  re1  13 10 " + value(OPAMP_RE) + "\n";
      text += "  re2  14 10 " + value(OPAMP_RE) + "\n";
      text += "  ree  10 99 " + value(OPAMP_REE) + "\n";
    }
    text += "  ro1   8  5 " + value(OPAMP_RO1) + "\n";
    text += "  ro2   7 99 " + value(OPAMP_RO2) + "\n";
    text += "  rp    3  4 " + value(OPAMP_RP) + "\n";
    if (!bipolar) text += "  rss  10 99 " + value(OPAMP_REE) + "\n";
    text += "  vb    9  0 dc 0\n";
    text += "  vc    3 53 dc " + value(OPAMP_VC) + "\n";
    text += "  ve   54  4 dc " + value(OPAMP_VE) + "\n";
    text += "  vlim  7  8 dc 0\n";
    // hlim turns the output current sensed by vlim into a voltage at 1K per ampere, so the limiter
    // sources need Ios times 1000: 0.02 becomes 20.
    const std::string limit = formatModelNumber(listValue(specs, "MS", "Ios") * 1e3);
    text += "  vlp  91  0 dc " + limit + "\n";
    text += "  vln   0 92 dc " + limit + "\n";
    text += ".model dx D(Is=" + formatModelNumber(8e-16) + ")\n";
    text += ".model dy D(Is=" + formatModelNumber(8e-16) + " Rs=1m Cjo=10p)\n";
    if (bipolar) {
      const char* type = inputType == OPAMP_PNP ? "PNP" : "NPN";
      text += std::string(".model qx1 ") + type + "(Is=" + formatModelNumber(8e-16) + " Bf=" + value(OPAMP_BF1) +
              ")\n";
      text += std::string(".model qx2 ") + type + "(Is=" + value(OPAMP_IS2, 6) + " Bf=" + value(OPAMP_BF2) + ")\n";
    } else {
      const char* type = inputType == OPAMP_PJF ? "PJF" : "NJF";
      // Vto is asked for with 6 digits instead of 4 because the offset lies in a small difference:
      // Vos = 0.0001 gives -0.99995 here and -1.00005 for jx2.
      text += std::string(".model jx1 ") + type + "(Is=" + value(OPAMP_IS1) + " Beta=" + value(OPAMP_BF1) +
              " Vto=" + value(OPAMP_BF2, 6) + ")\n";
      text += std::string(".model jx2 ") + type + "(Is=" + value(OPAMP_IS2) + " Beta=" + value(OPAMP_BF1) +
              " Vto=" + value(OPAMP_RE, 6) + ")\n";
    }
    text += ".ends\n*$\n";
    return text;
  } catch (const std::bad_alloc&) {
    MsgBoxWarningOwnedId(kTextWriteModelMemory, nullptr);
    return std::string();
  }
}
