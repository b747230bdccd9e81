// Analog-to-digital and digital-to-analog converters.
//
// The digital half of each converter is a small sequence driven by the
// device's work word and by events it schedules for itself (EV_EVALUATE
// waits, EV_ANALOG_STEP requests for an analog solution at the present
// tick). The analog half lives in a side record per converter record: the
// samples an ADC needs from the analog solutions, and the ramp a DAC
// applies. The side records are (re)made when the matrix set-up reserves
// the converters' entries, so each run starts from a clean analog history.
#include "simulator/digital/converters.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/util/engineering_text.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/devices/source_waveforms.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_queue.h"
#include "simulator/digital/output_posting.h"
#include "simulator/digital/primitives.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"

namespace {

constexpr int kGround = 1;  // analog node number of ground
constexpr int kHelpAccuracy = 0;

// Attachment words behind the converter record.
constexpr int kAttachPending = 1;
constexpr int kAttachMessage = 2;

// ADC pins.
constexpr int kPinConvert = 0;
constexpr int kPinStatus = 0;
constexpr int kPinOvrng = 1;
constexpr int kPinData = 2;

// Model triples.
constexpr int kTpcs = 0, kTpsd = 1, kTpds = 2;
constexpr int kTsw = 0;

// One analog sample: (V(IN) - V(GND), V(REF) - V(GND)) at a time (seconds).
struct Sample {
  double vin = 0.0;
  double vref = 0.0;
  double time = 0.0;
  bool valid = false;
};

struct AnalogSide {
  // Both kinds.
  double* gmin[3] = {};
  // ADC: the present iterate and the last two accepted points.
  Sample present;
  Sample accepted[2];
  bool apertureOpen = false;
  double inMin = 0.0, inMax = 0.0, refMin = 0.0, refMax = 0.0;
  // DAC: the output source and its ramp.
  double* cells[6] = {};  // (OUT,OUT) (OUT,GND) (OUT,REF) (GND,OUT) (GND,GND) (GND,REF)
  double target = 0.0;    // f1
  double atChange = 0.0;  // f0
  double changeTime = 0.0;
  double tsw = 0.0;       // seconds
  double presentTime = 0.0;
  double acceptedTime = 0.0;
  bool havePresent = false;
  bool haveAccepted = false;
};

std::unordered_map<const DigConverter*, AnalogSide>& Sides() {
  static std::unordered_map<const DigConverter*, AnalogSide> sides;
  return sides;
}

AnalogSide& SideOf(const DigConverter* rec) { return Sides()[rec]; }

DigConverter* ConverterOf(DigDevice* d) { return static_cast<DigConverter*>(DigAttach(d, kDigAttachConverter)); }
DigEvent*& PendingOf(DigDevice* d) { return reinterpret_cast<DigEvent*&>(DigAttach(d, kAttachPending)); }

// --- delays ---------------------------------------------------------------------------
// Index G is the delay selection, the minimum in worst case; H the same but
// the maximum in worst case.
int IndexG(const DigDevice* d) { return d->delaySelect == 3 ? 0 : std::clamp<int>(d->delaySelect, 0, 2); }
int IndexH(const DigDevice* d) { return d->delaySelect == 3 ? 2 : std::clamp<int>(d->delaySelect, 0, 2); }

double Slot(const ModelCell* triple, int index) { return triple ? static_cast<double>(triple[index].value) : 0.0; }

// A triple made slot by slot from two model triples (sum, or the first
// shortened by a time).
struct OwnTriple {
  ModelCell cells[3];
  const ModelCell* get() const { return cells; }
};
OwnTriple SumTriple(const ModelCell* a, const ModelCell* b) {
  OwnTriple t{};
  for (int k = 0; k < 3; ++k) t.cells[k].value = static_cast<float>(Slot(a, k) + Slot(b, k));
  return t;
}

// --- events -----------------------------------------------------------------------------
void CancelPending(DigDevice* d) {
  DigEvent*& pending = PendingOf(d);
  if (pending != nullptr) DigCancelEvent(pending);
  pending = nullptr;
}

// A wait of `delay` ticks, ended by an evaluation of the device.
void Wait(DigDevice* d, double delay) {
  CancelPending(d);
  DigEvent templ{};
  templ.code = EV_EVALUATE;
  templ.subject = d;
  templ.backRef = &PendingOf(d);
  PendingOf(d) = DigSchedule(std::max(delay, 0.0), &templ);
}

// Asks for an analog solution at the present tick; the device is evaluated
// again once the analog side has made it. `limit` is a step limit in ticks
// (0 none).
void AnalogStep(DigDevice* d, double limit) {
  CancelPending(d);
  DigEvent templ{};
  templ.code = EV_ANALOG_STEP;
  templ.subject = d;
  templ.timeLimit = static_cast<float>(limit);
  templ.reevaluate = 1;
  templ.backRef = &PendingOf(d);
  PendingOf(d) = DigSchedule(0.0, &templ);
}

void Post(DigOutPin* pin, std::uint32_t level, CauseSet* cause, const DigDevice* d, const ModelCell* triple) {
  Post_Output_Change(pin, DigPrimDriveWord(pin, level), cause, 1, d->delaySelect, triple);
}

double NowSeconds() { return DigTicksToSeconds(gDigRun->now); }

// --- ADC ----------------------------------------------------------------------------------
// The sample of the stored time point nearest to `t` (seconds).
Sample Nearest(const AnalogSide& s, double t) {
  const Sample* best = nullptr;
  for (const Sample* c : {&s.present, &s.accepted[0], &s.accepted[1]}) {
    if (!c->valid) continue;
    if (best == nullptr || std::fabs(c->time - t) < std::fabs(best->time - t)) best = c;
  }
  return best ? *best : Sample{};
}

// The two most recent samples of distinct times (the same one twice when
// only one exists).
void LastTwo(const AnalogSide& s, Sample* a, Sample* b) {
  const Sample* list[3] = {&s.present, &s.accepted[0], &s.accepted[1]};
  const Sample* first = nullptr;
  const Sample* second = nullptr;
  for (const Sample* c : list) {
    if (!c->valid) continue;
    if (first == nullptr) {
      first = c;
    } else if (second == nullptr && c->time != first->time) {
      second = c;
    }
  }
  *a = first ? *first : Sample{};
  *b = second ? *second : *a;
}

bool SameCodes(const DigConverter* rec, double levels) {
  Sample a, b;
  LastTwo(SideOf(rec), &a, &b);
  const AdcCodeResult ca = AdcCode(a.vin, a.vref, levels);
  const AdcCodeResult cb = AdcCode(b.vin, b.vref, levels);
  return ca.code == cb.code && ca.overrange == cb.overrange;
}

void Widen(AnalogSide& s, const Sample& p) {
  if (!p.valid) return;
  s.inMin = std::min(s.inMin, p.vin);
  s.inMax = std::max(s.inMax, p.vin);
  s.refMin = std::min(s.refMin, p.vref);
  s.refMax = std::max(s.refMax, p.vref);
}

void OpenAperture(AnalogSide& s, double t) {
  const Sample p = Nearest(s, t);
  s.inMin = s.inMax = p.vin;
  s.refMin = s.refMax = p.vref;
  s.apertureOpen = true;
}

void ReportAccuracy(const DigDevice* d, int bits) {
  SendMessageHelpID("ADCDAC", __LINE__, kHelpAccuracy);
  SimError(SE_WARNING,
           "Loss of ADC accuracy on %s due to input or ref voltage changes\nduring sample aperature time (TPCS) at %s "
           "sec.\n%d data bits set to 'X'.\n",
           DigDevName(d), EngToText(NowSeconds(), ' ', 6), bits);
}

struct AdcView {
  DigDevice* d;
  DigConverter* rec;
  int bits;
  double levels;
  std::uint32_t convert;  // CONVERT's level
  std::uint32_t before;   // its level before this tick
  bool changedNow;
  const DigNode* convertNode;
  const ModelCell* tpcs;
  const ModelCell* tpsd;
  const ModelCell* tpds;
  double now;
};

DigOutPin* StatusPin(const AdcView& v) { return &v.d->outPins[kPinStatus]; }

void AllDataX(const AdcView& v) {
  for (int i = kPinOvrng; i < v.d->outCount; ++i) Post(&v.d->outPins[i], kDigLevelX, nullptr, v.d, v.tpcs);
}

double FullTime(const AdcView& v, int index) { return Slot(v.tpcs, index) + Slot(v.tpsd, index) + Slot(v.tpds, index); }

// Aperture start (state 100 with its analog solution made).
void ApertureStart(const AdcView& v, int& state) {
  OpenAperture(SideOf(v.rec), DigTicksToSeconds(v.now));
  if (v.convert == kDigLevelR) {
    const CauseSet* cause = v.convertNode ? static_cast<const CauseSet*>(v.convertNode->message) : nullptr;
    Post(StatusPin(v), kDigLevelR, cause ? CauseSetCopy(cause) : nullptr, v.d, v.tpcs);
  } else {
    Post(StatusPin(v), kDigLevel1, nullptr, v.d, v.tpcs);
  }
  if (v.convert == kDigLevelR || Slot(v.tpsd, IndexG(v.d)) > 0.0) AllDataX(v);
  if (v.convert == kDigLevel1) {
    Wait(v.d, Slot(v.tpcs, IndexH(v.d)));
    state = kConvApertureEnd;
  } else {
    Wait(v.d, FullTime(v, IndexG(v.d)));
    state = kConvStatusCheck;
  }
}

// The data of the conversion (state 101 with its analog solution made).
void PostData(const AdcView& v, int& state) {
  AnalogSide& s = SideOf(v.rec);
  Widen(s, Nearest(s, DigTicksToSeconds(v.now)));
  s.apertureOpen = false;
  const AdcCodeResult low = AdcCode(s.inMin, s.refMax, v.levels);
  const AdcCodeResult high = AdcCode(s.inMax, s.refMin, v.levels);

  DigOutPin* status = StatusPin(v);
  const OwnTriple toZero = SumTriple(v.tpsd, v.tpds);
  if (status->node && DigLevel(status->node->state) == kDigLevelR) {
    // The rise never settled: fall first, sooner by the time already spent.
    const double spent = v.now - status->node->lastChange;
    OwnTriple fall{};
    for (int k = 0; k < 3; ++k) fall.cells[k].value = static_cast<float>(std::max(0.0, Slot(v.tpsd, k) - spent));
    Post(status, kDigLevelF, nullptr, v.d, fall.get());
  }
  Post(status, kDigLevel0, nullptr, v.d, toZero.get());

  const int overs = low.overrange + high.overrange;
  Post(&v.d->outPins[kPinOvrng], overs == 2 ? kDigLevel1 : overs == 1 ? kDigLevelX : kDigLevel0, nullptr, v.d,
       v.tpsd);
  int unknown = 0;
  for (int i = 0; i < v.bits; ++i) {
    const int shift = v.bits - 1 - i;
    const std::int64_t a = (low.code >> shift) & 1, b = (high.code >> shift) & 1;
    if (unknown == 0 && a != b) unknown = v.bits - i;
    const std::uint32_t level = unknown ? kDigLevelX : static_cast<std::uint32_t>(a);
    Post(&v.d->outPins[kPinData + i], level, nullptr, v.d, v.tpsd);
  }
  if (unknown) ReportAccuracy(v.d, unknown);
  Wait(v.d, Slot(v.tpsd, IndexH(v.d)) + Slot(v.tpds, IndexH(v.d)));
  state = kConvDone;
}

void FreeConversionMessage(DigDevice* d) {
  auto* set = reinterpret_cast<CauseSet**>(&DigAttach(d, kAttachMessage));
  if (*set != nullptr) CauseSetFree(set);
  *set = nullptr;
}

}  // namespace

// --- code of a sample ------------------------------------------------------------------------
AdcCodeResult AdcCode(double vin, double vref, double levels) {
  double d;
  if (std::fabs(vref) >= gOptions.vntol) {
    d = vin / vref;
  } else {
    d = vin < 0.0 ? -2.0 : 2.0;
  }
  d = std::clamp(d, -1.0, 2.0);
  const std::int64_t code = static_cast<std::int64_t>(std::trunc(levels * d + 0.5));
  if (code < 0) return {1, 0};
  if (static_cast<double>(code) >= levels) return {1, static_cast<std::int64_t>(levels) - 1};
  return {0, code};
}

// --- ADC evaluation -----------------------------------------------------------------------------
int AdcEval(DigDevice* d) {
  if (d == nullptr || d->inCount < 1 || d->outCount < 2) return 0;
  AdcView v{};
  v.d = d;
  v.rec = ConverterOf(d);
  if (v.rec == nullptr) return 0;
  v.bits = static_cast<int>(DigParams(d)[0]);
  v.levels = std::ldexp(1.0, v.bits);
  v.now = gDigRun->now;
  const DigInPin& convert = d->inPins[kPinConvert];
  v.convertNode = convert.node;
  v.convert = DigPrimInputLevel(&convert);
  v.before = convert.node ? DigPrimLevelBeforeTick(convert.node, v.now) : kDigLevelX;
  v.changedNow = convert.node && convert.node->lastChange == v.now;
  v.tpcs = DigPrimTriple(d, kTpcs);
  v.tpsd = DigPrimTriple(d, kTpsd);
  v.tpds = DigPrimTriple(d, kTpds);

  DigWord& word = DigWorkWords(d)[0];
  int state = static_cast<int>(word);
  const bool waiting = PendingOf(d) != nullptr;
  // A few steps go on at once into the next one; the loop bounds them.
  for (int pass = 0; pass < 4; ++pass) {
    bool again = false;
    switch (state) {
      case kConvReady: {
        const bool starts = (v.convert == kDigLevel1 || v.convert == kDigLevelR) && v.before == kDigLevel0 &&
                            v.changedNow;
        if (starts) {
          if (SameCodes(v.rec, v.levels)) {
            ApertureStart(v, state);
          } else {
            AnalogStep(d, 0.0);
            state = kConvAnalogWait;
          }
        } else if (v.convert == kDigLevelX) {
          Post(StatusPin(v), kDigLevelX, nullptr, d, v.tpcs);
          AllDataX(v);
          state = kConvRecover;
        }
        break;
      }
      case kConvAnalogWait:
        if (!waiting) ApertureStart(v, state);
        break;
      case kConvStatusCheck:
        if (v.convert == kDigLevel1) {
          const double since = convert.node ? v.now - convert.node->lastChange : 0.0;
          if (since < FullTime(v, IndexG(d)))
            Post(StatusPin(v), kDigLevel1, nullptr, d, v.tpcs);
          else
            Post(StatusPin(v), kDigLevelX, nullptr, d, nullptr);
          Wait(d, Slot(v.tpcs, IndexH(d)));
          state = kConvApertureEnd;
        } else if (v.convert == kDigLevelR) {
          Post(StatusPin(v), kDigLevelX, nullptr, d, nullptr);
        } else {
          Post(StatusPin(v), kDigLevelX, nullptr, d, v.tpcs);
          CancelPending(d);
          SideOf(v.rec).apertureOpen = false;
          state = kConvRecover;
          again = true;
        }
        break;
      case kConvApertureEnd:
        if (waiting) break;
        state = kConvData;
        if (SameCodes(v.rec, v.levels)) {
          PostData(v, state);
        } else {
          AnalogStep(d, 0.0);
        }
        break;
      case kConvData:
        if (!waiting) PostData(v, state);
        break;
      case kConvDone:
        if (waiting) break;
        state = kConvReady;
        FreeConversionMessage(d);
        again = v.convert == kDigLevelX;
        break;
      case kConvRecover:
        if (v.convert == kDigLevel0 || v.convert == kDigLevel1) {
          Wait(d, FullTime(v, IndexH(d)));
          state = kConvRecoverWait;
        }
        break;
      case kConvRecoverWait:
        if (PendingOf(d) != nullptr) {
          if (v.convert == kDigLevelX) {
            CancelPending(d);
            state = kConvRecover;
          } else if (v.convert == kDigLevel1 && v.before == kDigLevel0 && v.changedNow) {
            Wait(d, FullTime(v, IndexH(d)));
          }
        } else if (v.convert == kDigLevelX) {
          state = kConvRecover;
        } else {
          Post(StatusPin(v), kDigLevel0, nullptr, d, nullptr);
          state = kConvReady;
        }
        break;
      default:
        state = kConvRecover;
        break;
    }
    if (!again) break;
  }
  word = state;
  return 0;
}

// --- DAC evaluation -------------------------------------------------------------------------------
int DacEval(DigDevice* d) {
  if (d == nullptr) return 0;
  DigConverter* rec = ConverterOf(d);
  if (rec == nullptr) return 0;
  DigWord& state = DigWorkWords(d)[0];
  // TSW stays in seconds through the run (the set-up leaves UDAC models
  // unconverted); the maximum in worst case.
  const double tsw = Slot(DigPrimTriple(d, kTsw), IndexH(d));
  if (state != kConvAnalogWait) {
    AnalogStep(d, tsw * gOptions.digfreq / 7.0);
    state = kConvAnalogWait;
    return 0;
  }
  if (PendingOf(d) != nullptr) return 0;  // the analog step is still to come

  const int bits = static_cast<int>(DigParams(d)[0]);
  double value = 0.0;
  for (int i = 0; i < bits && i < d->inCount; ++i) {
    const std::uint32_t level = DigPrimInputLevel(&d->inPins[i]);
    const double weight = std::ldexp(1.0, bits - 1 - i);
    if (level == kDigLevel1) value += weight;
    else if (level != kDigLevel0) value += 0.5 * weight;
  }
  AnalogSide& s = SideOf(rec);
  const double now = NowSeconds();
  // The fraction applied at the stored analog point nearest to now, under
  // the ramp that was in force there.
  double nearest = now;
  if (s.havePresent || s.haveAccepted) {
    nearest = s.havePresent ? s.presentTime : s.acceptedTime;
    if (s.haveAccepted && std::fabs(s.acceptedTime - now) < std::fabs(nearest - now)) nearest = s.acceptedTime;
  }
  const bool transient = gDigRun->phase == kDigPhaseTransient && now > 0.0;
  s.atChange = DacFractionAt(rec, transient ? SOLVE_TRAN_POINT : SOLVE_BIAS, nearest);
  s.target = value / std::ldexp(1.0, bits);
  s.changeTime = now;
  s.tsw = tsw;
  state = kConvRecover;
  return 0;
}

// --- analog sides ------------------------------------------------------------------------------------
double DacFractionAt(const DigConverter* rec, int analysisType, double t) {
  const AnalogSide& s = SideOf(rec);
  if (analysisType != SOLVE_TRAN_POINT) return s.target;
  if (t <= s.changeTime) return s.atChange;
  const double since = t - s.changeTime;
  if (since >= s.tsw) return s.target;
  return s.atChange + (s.target - s.atChange) * since / s.tsw;
}

double DacTargetFraction(const DigConverter* rec) { return SideOf(rec).target; }

namespace {

double Across(int node, int ground) { return Voltage(node) - Voltage(ground); }

void StampGmin(AnalogSide& s) {
  for (double* cell : s.gmin)
    if (cell != nullptr) *cell = GetGMIN();
}

bool FirstLoadOfAPoint(int analysisType, int iterMode) {
  return analysisType == SOLVE_TRAN_POINT && (iterMode == LOAD_PREDICT || iterMode == LOAD_TRAN_INIT);
}

}  // namespace

int AdcAnalogLoad(DigConverter* rec, int analysisType, int iterMode, int /*fullLoad*/) {
  if (rec == nullptr) return 0;
  AnalogSide& s = SideOf(rec);
  StampGmin(s);
  if (iterMode == LOAD_JUNCTION) return 0;  // no solution to read yet
  Sample p;
  p.vin = Across(rec->nodes[0], rec->nodes[2]);
  p.vref = Across(rec->nodes[1], rec->nodes[2]);
  p.valid = true;
  if (FirstLoadOfAPoint(analysisType, iterMode)) {
    // The solution is still that of the last accepted point.
    p.time = LastAcceptedTime;
    if (!s.accepted[0].valid || s.accepted[0].time != p.time) s.accepted[1] = s.accepted[0];
    s.accepted[0] = p;
    if (s.apertureOpen) Widen(s, p);
  }
  p.time = analysisType == SOLVE_TRAN_POINT ? gTran->TIME : 0.0;
  s.present = p;
  return 0;
}

int DacAnalogLoad(DigConverter* rec, int analysisType, int iterMode, int /*fullLoad*/) {
  if (rec == nullptr) return 0;
  AnalogSide& s = SideOf(rec);
  StampGmin(s);
  const double t = analysisType == SOLVE_TRAN_POINT ? gTran->TIME : 0.0;
  if (analysisType != SOLVE_TRAN_POINT) s.atChange = s.target;
  if (FirstLoadOfAPoint(analysisType, iterMode)) {
    s.acceptedTime = LastAcceptedTime;
    s.haveAccepted = true;
  }
  s.presentTime = t;
  s.havePresent = true;
  const double f = DacFractionAt(rec, analysisType, t);
  const double g = kDacSourceG;
  const double values[6] = {g, -g * (1.0 - f), -g * f, -g, g * (1.0 - f), g * f};
  for (int i = 0; i < 6; ++i)
    if (s.cells[i] != nullptr) *s.cells[i] = values[i];
  return 0;
}

// --- matrix set-up and load rows ------------------------------------------------------------------------
namespace {

DigConverter* AsConverter(DeviceRec* d) { return reinterpret_cast<DigConverter*>(d); }

int ReserveNode(int n) { return n <= kGround ? 1 : Reserve(n, n); }

}  // namespace

// The reservation runs once per matrix set-up: the analog history starts
// afresh there. (The cells are handed out again after every reordering of
// the matrix, so the hand-out must keep the history.)
int ConverterReserve(DeviceRec* d) {
  DigConverter* rec = AsConverter(d);
  // The first record of the list starts the set-up: forget the records of
  // earlier circuits.
  if (d == GetHeads('[')) Sides().clear();
  SideOf(rec) = AnalogSide{};
  const int* n = rec->nodes;
  for (int i = 0; i < 3; ++i)
    if (!ReserveNode(n[i])) return 0;
  if (rec->kind == 2) {
    const int out = n[0], ref = n[1], gnd = n[2];
    for (int row : {out, gnd})
      for (int col : {out, gnd, ref})
        if (!Reserve(row, col)) return 0;
  }
  return 1;
}

int ConverterFetchCells(DeviceRec* d) {
  DigConverter* rec = AsConverter(d);
  AnalogSide& s = SideOf(rec);
  const int* n = rec->nodes;
  for (int i = 0; i < 3; ++i)
    if (n[i] > kGround && !IndxCl(&s.gmin[i], n[i], n[i])) return 0;
  if (rec->kind == 2) {
    const int out = n[0], ref = n[1], gnd = n[2];
    const int rows[2] = {out, gnd};
    const int cols[3] = {out, gnd, ref};
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c)
        if (!IndxCl(&s.cells[r * 3 + c], rows[r], cols[c])) return 0;
  }
  return 1;
}

int ConverterLoad(DeviceRec* d, int analysisType, int iterMode, int fullLoad, double) {
  DigConverter* rec = AsConverter(d);
  if (rec->kind == 1) return AdcAnalogLoad(rec, analysisType, iterMode, fullLoad);
  if (rec->kind == 2) return DacAnalogLoad(rec, analysisType, iterMode, fullLoad);
  return 0;
}

void AdcDacRegister() {
  DigPrimRegister(kDigPrimADC, AdcEval, nullptr, nullptr);
  DigPrimRegister(kDigPrimDAC, DacEval, nullptr, nullptr);
}
