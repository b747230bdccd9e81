// Timing checkers, the delay line and the analog/digital interface points
//.
#include "simulator/digital/checkers_and_delay_lines.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/util/engineering_text.h"
#include "simulator/digital/messages.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/digital/io_devices.h"
#include "simulator/devices/load.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_queue.h"
#include "simulator/digital/output_posting.h"
#include "simulator/digital/primitives.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"

namespace {

// Help ids of the reports made here.
constexpr int kHelpNoState = 570, kHelpAtoDOrder = 571, kHelpAtoDRange = 572, kHelpAtoDName = 573;

// Flags change at the tick of the change that causes them.
const ModelCell kZeroTriple[3] = {};

// Triples of the checker models: the first is the setup (USUHD) or the
// high width (UWDTH), the second the hold or the low width.
constexpr int kFirstTriple = 0, kSecondTriple = 1;

double Now() { return gDigRun->now; }

const char* NodeName(const DigNode* node) {
  if (node == nullptr || gSymtab.digital == nullptr) return "";
  const STEntry* e = STNodeEntry(gSymtab.digital, node->number);
  const char* name = e != nullptr ? STEntryName(e) : nullptr;
  return name != nullptr ? name : "";
}

// What a node's level was before its latest change, and whether that change
// happened at the present tick.
struct NodeView {
  std::uint32_t level;
  std::uint32_t previous;
  bool changedNow;
  double lastChange;
  double width;  // ticks the level before the latest change lasted
};
NodeView View(const DigNode* n) {
  if (n == nullptr) return NodeView{kDigLevelX, kDigLevelX, false, kDigTimeNever, 0.0};
  return NodeView{DigLevel(n->state), n->previousLevel, n->lastChange == Now(), n->lastChange,
                  static_cast<double>(n->sinceChange)};
}

// The checkers read one value of a triple: the device's selection, the
// maximum for the worst case.
double CheckValue(const DigDevice* d, int which) {
  const int selection = d->delaySelect == 3 ? 2 : d->delaySelect;
  return DigPrimDelay(DigPrimTriple(d, which), selection);
}

// The level an output shows: its newest pending value, else its drive.
std::uint32_t Shows(const DigOutPin& pin) {
  return DigLevel(pin.pending1 != nullptr ? pin.pending1->value : pin.drive);
}

void PostFlag(DigDevice* d, DigOutPin& pin, std::uint32_t level) {
  Post_Output_Change(&pin, DigPrimDriveWord(&pin, level), nullptr, 1, d->delaySelect, kZeroTriple);
}

// --- SUHDCK work words: 0 the clock state, 1 the time of the last rising edge.
constexpr int kClockValidEdge = 0, kClockUnknown = 2;
double EdgeTime(DigDevice* d) {
  double t = 0.0;
  std::memcpy(&t, &DigWorkWords(d)[1], sizeof t);
  return t;
}
void SetEdge(DigDevice* d, int state, double time) {
  DigWorkWords(d)[0] = state;
  std::memcpy(&DigWorkWords(d)[1], &time, sizeof time);
}

// --- WDTHCK work words per input i: 2i the width state, 2i+1 the
// accumulated width (f32 ticks in the word's first bytes).
constexpr int kWidthLow = 0, kWidthHigh = 1, kWidthAmbiguous = 2;
float Accumulated(DigDevice* d, int i) {
  float w = 0.0f;
  std::memcpy(&w, &DigWorkWords(d)[2 * i + 1], sizeof w);
  return w;
}
void SetWidth(DigDevice* d, int i, int state, float accumulated) {
  DigWord* w = DigWorkWords(d);
  w[2 * i] = state;
  w[2 * i + 1] = 0;
  std::memcpy(&w[2 * i + 1], &accumulated, sizeof accumulated);
}

DeviceRec* FedDevice(DigDevice* d) {
  return d->attachCount > 0 ? static_cast<DeviceRec*>(DigAttach(d, kDigAttachInterface)) : nullptr;
}

const char* AnalogName(int node) {
  if (gSymtab.analog == nullptr) return "";
  const STEntry* e = STNodeEntry(gSymtab.analog, node);
  const char* name = e != nullptr ? STEntryName(e) : nullptr;
  return name != nullptr ? name : "";
}

const char* ModelName(const ModelRec* m) { return m && m->symbol && m->symbol->name ? m->symbol->name : ""; }

}  // namespace

// --- SUHDCK ---------------------------------------------------------------------------

int SuhdckEvaluate(DigDevice* d) {
  const int n = d->inCount - 1;
  if (n <= 0 || d->outCount < 2 * n) return 0;
  const double tsu = CheckValue(d, kFirstTriple);
  const double thd = CheckValue(d, kSecondTriple);
  const double now = Now();
  const NodeView c = View(d->inPins[0].node);
  DigOutPin* setup = d->outPins;
  DigOutPin* hold = d->outPins + n;
  const int clockState = static_cast<int>(DigWorkWords(d)[0]);
  auto data = [&](int i) { return View(d->inPins[i + 1].node); };

  const bool isOne = c.level == kDigLevel1;
  if ((isOne || c.level == kDigLevelR) && c.previous == kDigLevel0 && c.changedNow) {
    // A rising edge now.
    SetEdge(d, kClockValidEdge, now);
    for (int i = 0; i < n; ++i) {
      const NodeView di = data(i);
      const bool x = di.level == kDigLevelX;
      std::uint32_t h = kDigLevel0;
      if (thd != 0.0) {
        if (x || (di.changedNow && di.previous == kDigLevelX)) h = kDigLevelX;
        else if (di.changedNow) h = kDigLevel1;
      }
      std::uint32_t s = kDigLevel0;
      if (tsu != 0.0) {
        if (now - di.lastChange >= tsu) s = x ? kDigLevelX : kDigLevel0;
        else s = (x || di.previous == kDigLevelX) ? kDigLevelX : kDigLevel1;
      }
      PostFlag(d, hold[i], h);
      PostFlag(d, setup[i], s);
    }
    return 0;
  }
  if (isOne && c.previous == kDigLevelR && clockState == kClockValidEdge && c.changedNow) {
    // The end of a rising transition: the edge is complete now.
    SetEdge(d, kClockValidEdge, now);
    return 0;
  }
  if (c.level == kDigLevelR && clockState == kClockValidEdge) {
    for (int i = 0; i < n; ++i) {
      const NodeView di = data(i);
      if (!di.changedNow) continue;
      PostFlag(d, setup[i], di.level == kDigLevelX || di.previous == kDigLevelX ? kDigLevelX : kDigLevel1);
    }
    return 0;
  }
  const bool clockFromX = isOne && c.previous == kDigLevelX && c.changedNow;
  if (c.level != kDigLevelX && !clockFromX) {
    if (clockState == kClockUnknown || now - EdgeTime(d) >= thd) return 0;
    // Inside the hold window.
    for (int i = 0; i < n; ++i) {
      const NodeView di = data(i);
      if (!di.changedNow) continue;
      if (di.level == kDigLevelX || di.previous == kDigLevelX) {
        if (Shows(hold[i]) != kDigLevel1) PostFlag(d, hold[i], kDigLevelX);
      } else {
        PostFlag(d, hold[i], kDigLevel1);
      }
    }
    return 0;
  }
  // The clock is X (or has just come from X): nothing can be told.
  SetEdge(d, kClockUnknown, now);
  for (int i = 0; i < n; ++i) {
    const NodeView di = data(i);
    const bool unsure = di.level == kDigLevelX || di.changedNow;
    if ((unsure && tsu > 0.0) || Shows(setup[i]) == kDigLevel1) PostFlag(d, setup[i], kDigLevelX);
    if ((unsure && thd > 0.0) || Shows(hold[i]) == kDigLevel1) PostFlag(d, hold[i], kDigLevelX);
  }
  return 0;
}

// --- WDTHCK ---------------------------------------------------------------------------

int WdthckEvaluate(DigDevice* d) {
  const int n = d->inCount;
  if (n <= 0 || d->outCount < 2 * n) return 0;
  const double twh = CheckValue(d, kFirstTriple);
  const double twl = CheckValue(d, kSecondTriple);
  DigOutPin* high = d->outPins;
  DigOutPin* low = d->outPins + n;
  for (int i = 0; i < n; ++i) {
    const NodeView v = View(d->inPins[i].node);
    if (!v.changedNow) continue;
    const int state = static_cast<int>(DigWorkWords(d)[2 * i]);
    const double acc = Accumulated(d, i);
    const double w = v.width;
    std::uint32_t h = Shows(high[i]), l = Shows(low[i]);
    // A pulse that ended: too short (1), long enough (0), or, when part of
    // it was ambiguous, X when only the ambiguous part makes it long enough.
    auto judge = [&](double minimum) {
      if (w >= minimum) return kDigLevel0;
      if (state == kWidthAmbiguous) return acc + w >= minimum ? kDigLevelX : kDigLevel1;
      return kDigLevel1;
    };
    if (v.level == kDigLevelX) {
      h = l = kDigLevelX;
    } else if (v.previous == kDigLevel1) {
      l = kDigLevel0;
      h = judge(twh);
      SetWidth(d, i, kWidthHigh, static_cast<float>(w));
    } else if (v.previous == kDigLevel0) {
      h = kDigLevel0;
      l = judge(twl);
      SetWidth(d, i, kWidthLow, static_cast<float>(w));
    } else {
      SetWidth(d, i, kWidthAmbiguous, static_cast<float>(state == kWidthAmbiguous ? acc + w : w));
      if (v.level == kDigLevel1 || v.level == kDigLevelR) h = kDigLevel0;
      else l = kDigLevel0;
    }
    PostFlag(d, high[i], h);
    PostFlag(d, low[i], l);
  }
  return 0;
}

// --- DLYLINE --------------------------------------------------------------------------

int DlylineEvaluate(DigDevice* d) {
  if (d->inCount < 1 || d->outCount < 1) return 0;
  const DigNode* in = d->inPins[0].node;
  const DigState s = in != nullptr ? in->state : kDigUndriven;
  const std::uint32_t level = DigLevel(s);
  DigOutPin& out = d->outPins[0];
  const DigState word = DigWithMsgId(DigPrimDriveWord(&out, level), DigMsgId(s));
  CauseSet* data = nullptr;
  if ((level == kDigLevelR || level == kDigLevelF) && in != nullptr)
    data = CauseSetCopy(static_cast<const CauseSet*>(in->message));
  static const ModelCell kNone[3] = {};
  const ModelCell* triple = DigPrimTriple(d, 0);
  // Transport mode (0): earlier pending changes of the line stay.
  Post_Output_Change(&out, word, data, 0, d->delaySelect, triple != nullptr ? triple : kNone);
  return 0;
}

// --- "(DtoA)" ---------------------------------------------------------------------------

int DtoAEvaluate(DigDevice* d) {
  if (d->inCount < 1) return 0;
  const DigNode* node = d->inPins[0].node;
  const DigState s = node != nullptr ? node->state : kDigUndriven;
  // 1. The state character.
  const char c = (s & kDigValueMask) == kDigUndriven ? 'Z' : kDigStateChars[DigLevel(s) <= kDigLevelF ? DigLevel(s) : 2];
  // 2. The value's explanation goes on through the interface.
  if (DigMsgId(s) != 0) {
    char title[kSimMsgTitleSize];
    const int id = SimMsgCreate(kSimMsgPersistent, title, Now(), DigDevName(d));
    if (id != 0) {
      char body[512];
      std::snprintf(body, sizeof body, "On D/A interface %s, \"%s\"", DigDevName(d), NodeName(node));
      SimMsgAdd(id, kSimMsgFieldText, 0.0, body);
      SimMsgAdd(id, kSimMsgFieldRefId, DigMsgId(s), nullptr);
      Post_Message(id);
    }
  }
  DeviceRec* fed = FedDevice(d);
  DioInput* in = DioInputOf(fed);
  if (in == nullptr) return 0;  // the N device is not part of a run (nothing to tell)
  // 3. The state of the model.
  const int index = DioStateIndex(c, in->model);
  if (index < 0) {
    SendMessageHelpID(__FILE__, __LINE__, kHelpNoState);
    SimError(0, "Dinput model %s does not define state %c", ModelName(in->model), c);
    return 1;
  }
  // 4. Hand it to the N device.
  const auto* rec = reinterpret_cast<const DigitalInputRec*>(fed);
  const bool hasInitial = rec->f.initialState != nullptr && rec->f.initialState[0] != '\0';
  if (hasInitial && (Now() <= 0.0 || index == in->ignore)) return 0;
  if (index == in->state && index == in->newState) return 0;
  in->newState = index;
  if (in->file != nullptr) {
    in->file->link.runState = kDioStateChange;
    in->file->link.nextEventTime = Now() * in->file->timeScale;
  }
  return 0;
}

// --- "(AtoD)" ---------------------------------------------------------------------------

int post_AtoD_chg(DigDevice* d, double digitalTime, char state) {
  // 1. Never into the digital past.
  if (Now() > digitalTime) {
    SendMessageHelpID(__FILE__, __LINE__, kHelpAtoDOrder);
    SimError(SE_INTERNAL, "(post_AtoD_chg) digital_time=%.0f, CUR_DIG_TIME=%.0f", digitalTime, Now());
    return 1;
  }
  if (d == nullptr || d->outCount < 1) return 0;
  DigOutPin& out = d->outPins[0];
  // 2. The word of the state.
  std::uint32_t level = 0;
  bool z = false;
  switch (state) {
    case '0': level = kDigLevel0; break;
    case '1': level = kDigLevel1; break;
    case 'x': case 'X': level = kDigLevelX; break;
    case 'r': case 'R': level = kDigLevelR; break;
    case 'f': case 'F': level = kDigLevelF; break;
    case 'z': case 'Z': z = true; break;
    case '?': {
      auto* o = d->attachCount > 0 ? static_cast<DeviceRec*>(DigAttach(d, kDigAttachInterface)) : nullptr;
      const auto* rec = reinterpret_cast<const DigitalOutputRec*>(o);
      const int a = rec != nullptr ? rec->nodes[0] : 0, b = rec != nullptr ? rec->nodes[1] : 0;
      const DioOutput* info = DioOutputOf(o);
      SendMessageHelpID(__FILE__, __LINE__, kHelpAtoDRange);
      MsgItemNodeName(__FILE__, __LINE__, AnalogName(a), a, 'A');
      MsgItemNodeName(__FILE__, __LINE__, AnalogName(b), b, 'A');
      SimError(0,
               "Can not convert V(%s, %s) (= %s Volts) to a digital level.\n  Voltage is outside ranges defined "
               "for %s by model %s\n",
               AnalogName(a), AnalogName(b), EngToText(Voltage(a) - Voltage(b), ' ', 4),
               o != nullptr && o->name ? o->name : "", ModelName(info != nullptr ? info->model : nullptr));
      return 1;
    }
    default:
      SendMessageHelpID(__FILE__, __LINE__, kHelpAtoDName);
      SimError(0, "Unknown state name (%c) from AtoD %s\n  Valid state names are 1, 0, X, R, F, and Z", state,
               DigDevName(d));
      return 1;
  }
  const DigState word = z ? kDigUndriven : DigPrimDriveWord(&out, level);
  // 3. A new value is scheduled and becomes the first pending event.
  const DigState shown = out.pending1 != nullptr ? out.pending1->value : out.drive;
  if (word != shown) {
    DigEvent templ{};
    templ.code = EV_ANALOG_OUTPUT;
    templ.subject = &out;
    templ.value = word;
    templ.backRef = &out.pending1;
    templ.scheduled = digitalTime;
    templ.posted = Now();
    if (!z && (level == kDigLevelR || level == kDigLevelF)) {
      CauseSet* set = CauseSetNew();
      CauseSetInsert(CauseNew(&out, 0.0), set);
      templ.data = set;
    }
    DigEvent* e = DigSchedule(digitalTime - Now(), &templ);
    if (e == nullptr) {
      CauseSet* set = static_cast<CauseSet*>(templ.data);
      CauseSetFree(&set);
      return 1;
    }
    out.pending1 = e;
  }
  // 4. The analog side must not step past the change.
  DioFile* f = DioSimulatorInputFile();
  if (f != nullptr && f->link.runState == kDioNoChange) {
    const double t = digitalTime * f->timeScale;
    if (t < f->link.nextEventTime) f->link.nextEventTime = t;
  }
  return 0;
}

void PrmTv2Register() {
  DigPrimRegister(kDigPrimSUHDCK, SuhdckEvaluate, nullptr, nullptr);
  DigPrimRegister(kDigPrimWDTHCK, WdthckEvaluate, nullptr, nullptr);
  DigPrimRegister(kDigPrimDLYLINE, DlylineEvaluate, nullptr, nullptr);
  DigPrimRegister(kDigPrimDtoA, DtoAEvaluate, nullptr, nullptr);
}
