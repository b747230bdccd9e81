/*
 * Turns four lists of named data-sheet values into the seven parameters of a voltage comparator by
 * closed formulas, draws the matching curves and writes the part as a SPICE subcircuit. The timing
 * steps and the traces share the same logarithms, one side solved for the parameter and the other
 * for the measured time, so a change to one side needs the same change on the other. The steps
 * build on each other: the transition step needs the supply, load and BF5 of the transfer step,
 * and the rising-delay step needs the TF5 of the transition step.
 */
#include "parts/kinds/vcomp.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "common/msgbox.h"
#include "common/numbers.h"
#include "parts/fit/numeric.h"
#include "parts/kinds/kind_fit.h"
#include "parts/kinds/kind_texts.h"
#include "parts/model/model_text.h"
#include "parts/model/model_texts.h"
#include "parts/model/trace_frame.h"

namespace {

// "Out of system memory - save your library and exit" (the trace frame's).
constexpr unsigned kTextOutOfMemory = 12238;

// The transfer trace's saturated output is a fixed point; a case that does
// not settle keeps the last value after this many passes.
constexpr int kSaturationPasses = 500;

// name, value, default, lower, upper, fixed, curve
const modelParam kVcompTable[VCOMP_PARAM_COUNT] = {
    {"BF1", 100, 0, 0, 1e30, 0, VCOMP_CURVE_TF},      {"BF5", 100, 0, 0, 1e30, 0, VCOMP_CURVE_TF},
    {"RP", 10000, 0, 0.1, 1e20, 0, VCOMP_CURVE_TF},   {"VI", 1, 0, 0, 1e30, 0, VCOMP_CURVE_TF},
    {"TR3", 1e-8, 0, 1e-30, 1e30, 0, VCOMP_CURVE_FD}, {"TF5", 1e-9, 0, 1e-30, 1e30, 0, VCOMP_CURVE_TT},
    {"TR5", 1e-8, 0, 1e-30, 1e30, 0, VCOMP_CURVE_RD},
};

// Start values of the lists; every part gets its own copy from spec.
const specValue kTransferValues[] = {
    {"+Vpwr", 5, 0, 1e30, 0},        {"-Vpwr", 0, -1e30, 0, 0},      {"+Vicr", 3.5, -1e30, 1e30, 0},
    {"-Vicr", 0, -1e30, 1e30, 0},    {"Ib", 2.5e-8, 1e-30, 1e30, 0}, {"Avd", 200000, 1e-30, 1e30, 0},
    {"Rl", 10000, 1e-30, 1e30, 0},   {"Pd", 0.05, 1e-30, 1e30, 0},
};
const specValue kFallingValues[] = {
    {"Vst", 0.1, 1e-30, 1e30, 0}, {"Vod", 0.02, 1e-30, 1e30, 0}, {"td", 5e-7, 1e-30, 1e30, 0}};
const specValue kTransitionValues[] = {
    {"Vst", 0.1, 1e-30, 1e30, 0}, {"Vod", 0.02, 1e-30, 1e30, 0}, {"ttr", 1e-7, 1e-30, 1e30, 0}};
const specValue kRisingValues[] = {
    {"Vst", 0.1, 1e-30, 1e30, 0}, {"Vod", 0.02, 1e-30, 1e30, 0}, {"td", 0.0005, 1e-30, 1e30, 0}};

// Builds a curve that holds named values and no points, so its axis names and limits stay empty or
// zero. The const_cast only satisfies the field's pointer type: the arrays are constants and must
// not be written through it.
specCurve namedList(const char* label, const char* title, const specValue* values, int count) {
  return {label, title, 2, "", "", {}, {}, 0, 0, 0, 0, 0, count, const_cast<specValue*>(values), 0};
}

// The order must follow vcompCurveIndex and kVcompTraces, because getTraceData takes one index
// from the trace and uses it for both the curve list and the formula.
const specCurve kVcompCurves[VCOMP_CURVE_COUNT] = {
    namedList("TF", "Transfer Function", kTransferValues, 8),
    namedList("FD", "Falling Delay", kFallingValues, 3),
    namedList("TT", "Transition Time", kTransitionValues, 3),
    namedList("RD", "Rising Delay", kRisingValues, 3),
};

// title, yLabel, valueCount, pointCount, yLog, xLog, kindFlag, xMin, xMax,
// xLabel, xUnit, labelFlag, traceOption, familyParam, values, yRangeMode,
// yMin, yMax, paramIndexes
const specTrace kVcompTraces[VCOMP_CURVE_COUNT] = {
    {"Transfer Function", "Vout", 1, 101, 0, 0, 0, -0.01, 0.01, "Differential Input Voltage", 'V', 0, -1, -1,
     {27}, 3, 0, 0, {VCOMP_BF1, VCOMP_BF5, VCOMP_RP, VCOMP_VI, -1, -1, -1, -1}},
    {"Falling Delay", "td", 1, 101, 0, 0, 0, 0.005, 0.05, "Input Overdrive Voltage", 'V', 0, -1, -1, {27}, 3, 0,
     0, {VCOMP_TR3, -1, -1, -1, -1, -1, -1, -1}},
    {"Transition Time", "ttr", 1, 101, 0, 0, 0, 0.005, 0.05, "Input Overdrive Voltage", 'V', 0, -1, -1, {27}, 3,
     0, 0, {VCOMP_TF5, -1, -1, -1, -1, -1, -1, -1}},
    {"Rising Delay", "td", 1, 101, 0, 0, 0, 0.005, 0.05, "Input Overdrive Voltage", 'V', 0, -1, -1, {27}, 3, 0, 0,
     {VCOMP_TR5, -1, -1, -1, -1, -1, -1, -1}},
};

// The named values of c in the order of names; false after 12071 when one
// is missing (a stored text with other values than the list's).
bool readValues(const specCurve& c, std::initializer_list<const char*> names, double* out) {
  for (const char* name : names) {
    // out advances with the names, so the array needs one place per name. When a value is missing
    // the earlier places are already filled, and the steps then drop the whole array.
    if (!findNamedValue(&c, name, out++)) {
      MsgBoxWarningOwnedId(kTextSpecValueCount, nullptr);
      return false;
    }
  }
  return true;
}

// The logarithms of the timing formulas, which the steps and the traces share
// (the traces are the steps solved for the measured time).
double fallingLog(double vst, double vod, double vt) {
  // The logarithm's argument reduces to (b - a) / (b - i0 / 2) with b = i0 - h, the same ratio as
  // in risingLog. For vst 0.1, vod 0.02 and vt 0.02585, a is 4.33e-6 and h 3.16e-5, so the ratio
  // is about 3.48 and the result 1.25. The divisor shrinks with vod, so a small overdrive gives a
  // long delay.
  const double i0 = kVcompTailCurrent;
  const double a = i0 / (Expn((vst - vod) / vt) + 1);
  const double g = (2 * (i0 - a) + a) / 3;
  const double h = i0 - i0 / (Expn(-vod / vt) + 1);
  return Ln((3 * g - i0 - h) / (0.5 * i0 - h));
}

// 1 - the output swing over what the overdrive's collector current can pull.
double transitionRatio(double vod, double vt, const vcompSupply& s, double bf5) {
  const double i0 = kVcompTailCurrent;
  // 2 * d - i0 is the current difference the overdrive makes in the input pair; times bf5 and rl
  // it is the voltage the output could pull. With 5 V, vod 0.02, rl 10000 and bf5 100 that is
  // about 36.9 V against 5.2 V, a ratio of 0.86. At zero or below the swing cannot be reached.
  const double d = i0 / (Expn(-vod / vt) + 1);
  return 1 - (s.vcc - s.vee + 0.2) / ((2 * d - i0) * s.rl * bf5);
}

double risingLog(double vst, double vod, double vt) {
  const double i0 = kVcompTailCurrent;
  const double a = i0 / (Expn((vst - vod) / vt) + 1);
  const double s = i0 - 2 * a;
  const double b = i0 / (Expn(-vod / vt) + 1);
  return Ln(s / (2 * b - i0) + 1);
}

double transferOutput(double x, double vt, const vcompSupply& sup, double bf5) {
  if (!(x > 0)) return sup.vcc;
  const double i0 = kVcompTailCurrent, is = kVcompSatCurrent;
  const double s = i0 - 2 * i0 / (Expn(x / vt) + 1);
  const double ic = s * bf5;
  const double a = ic / is + 1;
  const double l = Ln(a / (ic * 0.001 / is + 1));
  // l * vt is the least voltage above vee that still counts as linear, close to ln(1000) * vt or
  // 0.18 V once ic is far above is. Below it the transistor saturates and the loop takes over.
  if (sup.vcc - sup.rl * ic >= l * vt + sup.vee) return sup.vcc - sup.rl * ic;
  double v = Ln(a) * vt + sup.vee;
  for (int pass = 0; pass < kSaturationPasses; ++pass) {
    // ib is the base current the load needs at the present v, and the rest of s is excess drive. r
    // is kept from going negative so that the divisor stays at least 1.
    const double ib = (sup.vcc - v) / sup.rl / bf5;
    const double r = ib <= s ? s - ib : 0;
    const double next = Ln(((ib * bf5 + 2 * (s - ib)) / is + 1) / (r / is + 1)) * vt + sup.vee;
    const bool settled = std::fabs(next - v) < 1e-6;
    v = next;
    if (settled) break;
  }
  return v;
}

std::string number3(double value) { return formatModelNumber(value, 3); }

}  // namespace

// x and y keep equal lengths, as a point enters kept only together with its value. p is read by
// index without a check, so the caller must make sure that it holds the full set, as getTraceData
// does.
void vcompTraceValues(int traceIndex, double T, const double* p, const vcompSupply& supply, double vst,
                      std::vector<double>& x, std::vector<double>& y) {
  const double vt = thermalVoltage(T);
  std::vector<double> kept;
  y.clear();
  for (const double v : x) {
    double value = 0;
    switch (traceIndex) {
      case VCOMP_CURVE_TF:
        value = transferOutput(v, vt, supply, p[VCOMP_BF5]);
        break;
      case VCOMP_CURVE_FD:
        value = fallingLog(vst, v, vt) * 0.675 * p[VCOMP_TR3];
        break;
      case VCOMP_CURVE_TT: {
        const double w = transitionRatio(v, vt, supply, p[VCOMP_BF5]);
        // An overdrive too small to swing the output has no transition.
        if (!(w > 0)) continue;
        value = -Ln(w) * p[VCOMP_TF5] * p[VCOMP_BF5];
        break;
      }
      case VCOMP_CURVE_RD:
        value = 3 * p[VCOMP_TF5] + risingLog(vst, v, vt) * p[VCOMP_TR5];
        break;
      default:
        break;
    }
    kept.push_back(v);
    y.push_back(value);
  }
  x = kept;
}

vcompSpec::vcompSpec() : spec(kVcompCurves, kVcompTraces, VCOMP_CURVE_COUNT) {}

int vcompSpec::getTraceData(const char* title) {
  vcomp* part = dynamic_cast<vcomp*>(owner);
  if (!part) return spec::getTraceData(title);
  // Must come before the traces are computed, so that they follow the present transfer list even
  // when no step has run.
  part->takeSupply();
  // The transition trace may drop points: the count is what was drawn.
  int drawn = -1;
  const int n = computeModelTraces(*this, title, *part,
                                   [this, part, &drawn](const specTrace& trace, double T, std::vector<double>& p,
                                                        std::vector<double>& x, std::vector<double>& y) {
                                     // The offset within traces gives the index, so the callback
                                     // depends on receiving a reference into that vector and not a
                                     // copy.
                                     const int index = static_cast<int>(&trace - traces.data());
                                     double vst = 0;
                                     findNamedValue(&curves[static_cast<size_t>(index)], "Vst", &vst);
                                     if (p.size() < VCOMP_PARAM_COUNT) {
                                       y.assign(x.size(), 0.0);
                                     } else {
                                       vcompTraceValues(index, T, p.data(), part->supply, vst, x, y);
                                     }
                                     drawn = static_cast<int>(x.size());
                                   });
  return n >= 0 && drawn >= 0 ? drawn : n;
}

vcomp::vcomp(const char* name, int input, int output) : device(name) {
  setStages(input, output);
  specs = new vcompSpec();
  specs->owner = this;
  if (!setParams(kVcompTable, VCOMP_PARAM_COUNT)) MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
}

// Any input value but kVcompPnpInput counts as NPN, and any output value but kVcompOutputGroundPin
// as tied to the supply, so the two fields hold only cases that writeModel handles.
void vcomp::setStages(int input, int output) {
  inputType = input == kVcompPnpInput ? kVcompPnpInput : kVcompNpnInput;
  outputType = output == kVcompOutputGroundPin ? kVcompOutputGroundPin : kVcompOutputToSupply;
  setKind(kKindComparator, 1, outputType == kVcompOutputToSupply ? 12 : 22);
}

const char* vcomp::readModel(const char* text) {
  detectedKindOptions found;
  // A null text is not examined here, and a text of another kind leaves the stages as they were.
  if (text && detectKindOfText(text, &found) == kKindComparator)
    setStages(found.outputType == 0 ? kVcompNpnInput : kVcompPnpInput,
              found.reference == 2 ? kVcompOutputToSupply : kVcompOutputGroundPin);
  const char* end = device::readModel(text);
  // The device line's own reading of the variant must agree with the
  // emitter node the subcircuit is written with.
  setKind(kKindComparator, 1, outputType == kVcompOutputToSupply ? 12 : 22);
  return end;
}

int vcomp::editSpec(int index) { return specs ? specs->editSpec(index) : -1; }

void vcomp::takeSupply() {
  if (!specs) return;
  for (const specCurve& c : specs->curves) {
    if (std::strcmp(c.label, "TF") != 0) continue;
    findNamedValue(&c, "+Vpwr", &supply.vcc);
    findNamedValue(&c, "-Vpwr", &supply.vee);
    findNamedValue(&c, "Rl", &supply.rl);
  }
}

int vcomp::transferStep() {
  specCurve* c = stepCurve(*this, "TF");
  double v[8];
  if (!c || !readValues(*c, {"+Vpwr", "-Vpwr", "+Vicr", "-Vicr", "Ib", "Avd", "Rl", "Pd"}, v)) return 0;
  const double vih = v[2], vil = v[3], ib = v[4], avd = v[5], pd = v[7];
  supply.vcc = v[0];
  supply.vee = v[1];
  supply.rl = v[6];
  const double span = supply.vcc - supply.vee;
  // BF1 is half the tail current over the bias current: 0.00005 / 2.5e-8 = 2000. With the start
  // values and vt 0.02585, BF5 is 2 * 200000 * 0.02585 / (10000 * 0.0001), about 10340.
  storeStepResult(*this, VCOMP_BF1, 0.00005 / std::fabs(ib));
  storeStepResult(*this, VCOMP_BF5, 2 * avd * vt / (supply.rl * kVcompTailCurrent));
  // The tail current accounts for span * kVcompTailCurrent of the dissipation and RP takes the
  // rest: 25 / (0.05 - 0.0005) is about 505 ohms.
  storeStepResult(*this, VCOMP_RP, span * span / (pd - span * kVcompTailCurrent));
  // For an NPN input at 5 V, a +Vicr of 3.5 gives -0.75, which becomes 0, while 5 gives 0.75. The
  // negated test also turns a value that is no number into 0, and at 0 writeModel leaves out the
  // shift sources.
  double vi = inputType == kVcompNpnInput ? vih - supply.vcc + 0.75 : supply.vee - vil + 0.75;
  if (!(vi > 0)) vi = 0;
  storeStepResult(*this, VCOMP_VI, vi);
  c->fitted = 1;
  setModified(1);
  return 1;
}

int vcomp::fallingDelayStep() {
  specCurve* c = stepCurve(*this, "FD");
  double v[3];
  if (!c || !readValues(*c, {"Vst", "Vod", "td"}, v)) return 0;
  // The falling trace solved for TR3: a delay of 5e-7 over 1.246 * 0.675 gives about 5.94e-7.
  storeStepResult(*this, VCOMP_TR3, v[2] / (fallingLog(v[0], v[1], vt) * 0.675));
  c->fitted = 1;
  setModified(1);
  return 1;
}

int vcomp::transitionStep() {
  specCurve* c = stepCurve(*this, "TT");
  double v[2];
  // Only two values are asked for, so Vod is v[0] here, not v[1] as in the delay steps.
  if (!c || !readValues(*c, {"Vod", "ttr"}, v)) return 0;
  const double bf5 = params[VCOMP_BF5].value;
  const double e = Ln(1 / transitionRatio(v[0], vt, supply, bf5));
  storeStepResult(*this, VCOMP_TF5, v[1] / (e * bf5));
  c->fitted = 1;
  setModified(1);
  return 1;
}

int vcomp::risingDelayStep() {
  specCurve* c = stepCurve(*this, "RD");
  double v[3];
  if (!c || !readValues(*c, {"Vst", "Vod", "td"}, v)) return 0;
  // The rising trace adds 3 * TF5 to the TR5 term, so the same amount comes off the measured
  // delay. This is why transitionStep has to run earlier.
  storeStepResult(*this, VCOMP_TR5, (v[2] - 3 * params[VCOMP_TF5].value) / risingLog(v[0], v[1], vt));
  c->fitted = 1;
  setModified(1);
  return 1;
}

int vcomp::extract() {
  if (!params) return 1;
  // Without room for the work copy the run ends before any step, the part
  // unchanged.
  if (!workCopy().refresh(params, paramCount)) {
    MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
    return 1;
  }
  // The results are ignored: a step that finds no list or values returns 0, and the later ones
  // still run on the parameters as they stand.
  transferStep();
  fallingDelayStep();
  transitionStep();
  risingDelayStep();
  finishMacromodelRun(*this);
  return 1;
}

std::string vcomp::writeModel(const char* saveName) {
  try {
    const std::string partName = saveName ? saveName : name;
    std::string text = macromodelHeadText(*this, 3);
    const bool npn = inputType == kVcompNpnInput;
    const bool groundPin = outputType == kVcompOutputGroundPin;
    // Node of the output emitter. e1 and q5 must both use it, since e1 sets the base drive
    // relative to the emitter.
    const char g = groundPin ? '6' : '4';
    const auto value = [this](int i) { return number3(params[i].value); };
    const std::string is = number3(kVcompSatCurrent);
    text += "*DEVICE=" + partName + ",VCOMP," + (npn ? "NPN" : "PNP") + "," + (groundPin ? "FLT" : "GND") + "\n\n";
    text += "* " + partName + " voltage comparator \"macromodel\" subcircuit\n";
    text += modelTextStamp("version");
    text += "* connections:   non-inverting input\n"
            "*                | inverting input\n"
            "*                | | positive power supply\n"
            "*                | | | negative power supply\n"
            "*                | | | | open collector output\n";
    text += groundPin ? "*                | | | | | output ground\n*                | | | | | |\n"
                      : "*                | | | | |\n";
    // The name is padded to 8 columns and never cut: a long name keeps its
    // pins on the line.
    std::string subckt = partName;
    if (subckt.size() < 8) subckt.resize(8, ' ');
    text += ".subckt " + subckt + (groundPin ? " 1 2 3 4 5 6\n*\n" : " 1 2 3 4 5\n*\n");
    const bool shifted = params[VCOMP_VI].value != 0;
    const std::string vi = value(VCOMP_VI);
    if (npn) {
      // v1 is a zero-volt source that senses the base current of q5, and f1 returns this current
      // to node 9. f1 finds the source by its name, so the two lines must agree.
      text += "f1    3  9 v1 1\n";
      text += "iee   7  4 dc " + number3(kVcompTailCurrent) + "\n";
      if (!shifted) {
        text += "q1    9  2  7 qin\nq2    8  1  7 qin\n";
      } else {
        // Puts each base VI below its input pin; the PNP branch turns the sources round and raises
        // the bases instead.
        text += "vi1   1 21 dc " + vi + "\nvi2   2 22 dc " + vi + "\n";
        text += "q1    9 22  7 qin\nq2    8 21  7 qin\n";
      }
      text += "q3    9  8  3 qmo\nq4    8  8  3 qmi\n";
      text += ".model qin NPN(Is=" + is + " Bf=" + value(VCOMP_BF1) + ")\n";
      text += ".model qmi PNP(Is=" + is + " Bf=1002)\n";
      text += ".model qmo PNP(Is=" + is;
    } else {
      // Mirror image of the NPN stage: tail source on the positive rail, current mirror on the
      // negative one, and the input pins swapped between q1 and q2.
      text += "f1    9  3 v1 1\n";
      text += "iee   3  7 dc " + number3(kVcompTailCurrent) + "\n";
      if (!shifted) {
        text += "q1    9  1  7 qin\nq2    8  2  7 qin\n";
      } else {
        text += "vi1  21  1 dc " + vi + "\nvi2  22  2 dc " + vi + "\n";
        text += "q1    9 21  7 qin\nq2    8 22  7 qin\n";
      }
      text += "q3    9  8  4 qmo\nq4    8  8  4 qmi\n";
      text += ".model qin PNP(Is=" + is + " Bf=" + value(VCOMP_BF1) + ")\n";
      text += ".model qmi NPN(Is=" + is + " Bf=1002)\n";
      text += ".model qmo NPN(Is=" + is;
    }
    // Completes the qmo line that both branches leave open after Is.
    text += " Bf=1000 Cjc=1E-15 Tr=" + value(VCOMP_TR3) + ")\n";
    text += std::string("e1   10  ") + g + (npn ? "  3  9  1\n" : "  9  4  1\n");
    text += "v1   10 11 dc 0\n";
    text += std::string("q5    5 11  ") + g + " qoc\n";
    text += ".model qoc NPN(Is=" + is + " Bf=" + value(VCOMP_BF5) + " Cjc=1E-15 Tf=" + value(VCOMP_TF5) +
            " Tr=" + value(VCOMP_TR5) + ")\n";
    text += "dp    4  3 dx\n";
    // An RP at its upper bound stands for no resistor, and the line is left out.
    if (params[VCOMP_RP].value < params[VCOMP_RP].upperBound) text += "rp    3  4 " + value(VCOMP_RP) + "\n";
    text += ".model dx  D(Is=" + is + ")\n";
    text += "*\n.ends\n*$\n";
    return text;
  } catch (const std::bad_alloc&) {
    MsgBoxWarningOwnedId(kTextWriteModelMemory, nullptr);
    return std::string();
  }
}
