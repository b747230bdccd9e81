// Flip-flop and latch timing checks and their reports.
#include "simulator/digital/timing_checks.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "simulator/digital/messages.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/output_posting.h"
#include "simulator/reader/models.h"
#include "simulator/reader/digital_device_lines.h"

namespace {

// Outside a digital run there is no present tick, so checks and reports made then work with time
// 0.
double Now() { return gDigRun ? gDigRun->now : 0.0; }

// The attribute lets the compiler check arguments against literal formats. Formats chosen at run
// time, as in FFReportOutputWidth and FFReportAmbiguity, get no such check, so their conversions
// must be matched by hand.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // vsnprintf cuts longer text to 1023 characters plus the terminator; a report with very long
  // node names loses its tail rather than overrunning the buffer.
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

const DigNode* NodeOf(const DigInPin* pin) { return pin ? pin->node : nullptr; }
const char* InName(const DigInPin* pin) { return PostChgNodeName(NodeOf(pin)); }
const char* OutName(const DigOutPin* pin) { return pin ? PostChgNodeName(pin->node) : ""; }
// A missing node reads as X, so an unconnected pin never passes for a settled 0 or 1.
// FFReportAmbiguityAt depends on this for preset and clear.
std::uint32_t LevelOf(const DigNode* node) { return node ? DigLevel(node->state) : kDigLevelX; }
bool IsRF(std::uint32_t level) { return level == kDigLevelR || level == kDigLevelF; }

// Level of a node at the start of the present tick.
std::uint32_t StartLevel(const DigNode* node, double now) {
  // When the node changed in this very tick its state already holds the new level, so the level
  // saved at the start of the tick is needed. The node must not be null.
  return node->lastChange == now ? node->levelAtTickStart : DigLevel(node->state);
}

// Opens a report: the title becomes the first text line. 0 when no message
// is made.
int Open(int kind, DigDevice* device) {
  // SimMsgCreate fills the title, which is read only when an id came back. Callers must stop on 0,
  // since the id is used for every later SimMsgAdd.
  char title[kSimMsgTitleSize];
  const int id = SimMsgCreate(kind, title, Now(), device ? DigDevName(device) : nullptr);
  if (id != 0) SimMsgAdd(id, kSimMsgFieldText, 0, title);
  return id;
}

void Nodes(int id, std::initializer_list<const char*> names) {
  for (const char* n : names) SimMsgAdd(id, kSimMsgFieldNode, 0, n);
}

// Relies on each end field code being the start code plus one; renumbering the field codes has to
// keep these pairs adjacent.
void Window(int id, int startCode, double start, double end) {
  SimMsgAdd(id, startCode, start, nullptr);
  SimMsgAdd(id, startCode + 1, end, nullptr);
}

// Last step of most reports: after it the message is either posted or owned by the held list, so
// no more fields should be added.
int Finish(int id, int sendNow) {
  if (id == 0) return 0;
  if (sendNow)
    Post_Message(id);
  else
    FFHoldReport(id);
  return id;
}

// The largest of the maximum clock-to-output delays (rise and fall triples).
double OutputSpan(const ModelCell* timing) {
  if (!timing) return 0.0;
  // Cells 0-2 are the rise triple and 3-5 the fall triple, so 2 and 5 are the two maximums. A
  // non-null pointer must therefore lead to at least six cells.
  return std::max<double>(timing[2].value, timing[5].value);
}

// One list serves the whole process and is not split by device. FFSendHeld and FFDropHeld act on
// everything in it, so an evaluation has to settle its own held reports before another device
// starts holding some.
std::vector<int>& Held() {
  static std::vector<int> held;
  return held;
}

}  // namespace

// The reports copy each returned text into a std::string before asking for the next, so two times
// in one message cannot disturb each other. Keep that habit in new callers.
const char* FFTimeText(double ticks) { return NumToText(DigTicksToSeconds(ticks), 9, 6); }

// --- interval measure -----------------------------------------------------------------

double FFMeasureInterval(const DigInPin* data, const DigInPin* reference, int zeroHold, std::uint32_t* level,
                         double* dataTime, int* hazard) {
  // Settles which data time and level count at the reference, then returns reference time minus
  // data time. Positive means the data changed first, negative that it changed after the
  // reference, and 0 is also what both hazards give. The cases go from certain to doubtful: data
  // that cannot matter, a reference without a recorded cause, then a comparison of the two
  // ambiguity windows.
  const double now = Now();
  const DigNode* d = NodeOf(data);
  const DigNode* r = NodeOf(reference);
  std::uint32_t lvOut = LevelOf(d);
  int hz = kFFHazardNone;
  double dTime = kDigTimeNever;
  // Captures by reference, so every exit hands out the level, data time and hazard as they stand
  // at that moment. Set them before calling it.
  auto done = [&](double interval) {
    if (level) *level = lvOut;
    if (dataTime) *dataTime = dTime;
    if (hazard) *hazard = hz;
    return interval;
  };
  if (!d || !r) return done(kFFIntervalNever);
  const std::uint32_t lv = DigLevel(d->state);
  // A node that never changed but holds X, R or F is not let off here; it goes on to the full
  // comparison.
  if ((d->flags & kDigNodeGlobal) || (d->lastChange < 0 && (lv == kDigLevel0 || lv == kDigLevel1)))
    return done(kFFIntervalNever);

  // The reference change: the start of an R or F stretch it just completed.
  const std::uint32_t rl = DigLevel(r->state);
  DigTransition refT = DigTransitionOf(r);
  double refTime = r->lastChange;
  const void* refCause = r->message;
  // A finished ramp is dated from its start. If the clock went to R at 100 and to 1 at 104,
  // lastWidth is 4 and the reference time is 100, so data that changed at 98 measures 2, not 6.
  if ((r->previousLevel == kDigLevelR && rl == kDigLevel1) || (r->previousLevel == kDigLevelF && rl == kDigLevel0)) {
    refTime = r->lastChange - static_cast<double>(r->lastWidth);
    // The cause must belong to the ramp's start as well, hence the previous message when there is
    // one. The copied transition is moved back to match, while the node itself stays untouched.
    refCause = r->previousMessage ? r->previousMessage : r->message;
    refT.lastChange = refTime;
    refT.current = static_cast<const CauseSet*>(refCause);
    refT.previous = nullptr;
  }
  const std::uint32_t startLv = StartLevel(d, now);
  // Compares the raw change times, not refTime, which may already have been moved back to the
  // start of the ramp.
  const bool sameTick = d->lastChange == r->lastChange;
  const double previousChange = d->lastChange - static_cast<double>(d->lastWidth);

  // Zero-hold rule for changes on the same tick: the reference still sees the old data. If data
  // held 0 from tick 20 and both nodes change at 50, the result is level 0, data time 20 and
  // interval 30. A data ramp that ended in this tick counts as settled at its final level instead.
  auto tieRule = [&] {
    if (startLv == kDigLevel0 || startLv == kDigLevel1 || startLv == kDigLevelX) {
      dTime = previousChange;
      lvOut = startLv;
    } else if ((startLv == kDigLevelR && lv == kDigLevel1) || (startLv == kDigLevelF && lv == kDigLevel0)) {
      dTime = d->lastChange;
      lvOut = lv;
    } else {
      // One tick past the reference makes the interval exactly -1, which marks the data as
      // changing too late and keeps FFCheckSetup from seeing a setup violation.
      dTime = refTime + 1;
      lvOut = lv;
    }
  };

  // With no cause on the reference there are no windows to compare, so change times alone decide
  // and no hazard can come out of this branch.
  if (!refCause) {
    if (sameTick && (rl == kDigLevel0 || rl == kDigLevel1) && zeroHold) {
      tieRule();
    } else if (sameTick) {
      dTime = d->lastChange;
      lvOut = lv;
    } else if (lv == kDigLevelX || IsRF(lv)) {
      dTime = refTime + 1;
      lvOut = lv;
    } else {
      dTime = d->lastChange;
      lvOut = lv;
    }
    return done(refTime - dTime);
  }

  // Both transitions may come from common causes: compare their windows.
  const DigTransition dataT = DigTransitionOf(d);
  double rs = 0, re = 0, ds = 0, de = 0;
  const bool windows = AmbiguityWindows(&refT, &dataT, &rs, &re, &ds, &de) != 0;
  // Reference window 10-12 and data window 15-18 put the reference first. Windows that only touch,
  // as 10-12 and 12-18, do so only under zero hold. The value means something only when the
  // windows were computed, and it is read only in branches that test that.
  const bool refFirst = re < ds || (re == ds && zeroHold);
  if (IsRF(startLv) && windows) {
    dTime = de;
    // With the reference ahead of the whole ramp, the level before the ramp applies: 0 for a rise,
    // 1 for a fall.
    lvOut = refFirst ? (startLv == kDigLevelR ? kDigLevel0 : kDigLevel1) : lv;
  } else if (!IsRF(lv)) {
    dTime = d->lastChange;
    lvOut = lv;
    if (sameTick && zeroHold) {
      lvOut = startLv;
      // Equal widths mean the two nodes also changed together the time before, so that earlier
      // change is not taken as the data time either.
      dTime = d->lastWidth == r->lastWidth ? kDigTimeNever : previousChange;
    }
  } else if (windows) {
    if (refFirst) {
      dTime = d->lastChange;
      // The data ramp began after the reference, so the level before it applies. For a change in
      // this tick that is the level at the tick's start, since several changes may have fallen
      // into one tick.
      lvOut = d->lastChange == now ? d->levelAtTickStart : d->previousLevel;
    } else if (rs < de) {
      hz = kFFHazardReconvergence;
      dTime = refTime;
      lvOut = lv;
    } else {
      dTime = de;
      // The ramp was over before the reference window opened, so its target level applies. With
      // data R in 12-16 and the reference in 20-22, the data time is 16 and the level 1.
      lvOut = lv == kDigLevelR ? kDigLevel1 : kDigLevel0;
    }
  } else if ((rl == kDigLevel0 || rl == kDigLevel1) && sameTick) {
    if (zeroHold) {
      tieRule();
    } else {
      dTime = d->lastChange;
      lvOut = lv;
    }
  } else {
    // No windows and no same-tick rule to settle it: the order stays unknown and the interval is
    // 0.
    hz = kFFHazardConvergence;
    dTime = refTime;
    lvOut = lv;
  }
  return done(refTime - dTime);
}

int FFCheckSetup(DigDevice* device, const DigInPin* data, const char* name, std::uint32_t* level,
                 const DigInPin* reference, int eventCode, const DigOutPin* q, const DigOutPin* qbar, double limit,
                 const char* paramName, const ModelCell* timing, int zeroHold, int sendNow) {
  std::uint32_t lv = kDigLevelX;
  double dataTime = 0;
  int hazard = 0;
  const double interval = FFMeasureInterval(data, reference, zeroHold, &lv, &dataTime, &hazard);
  // Handed out whether or not a report follows, because the caller needs the level to evaluate the
  // device.
  if (level) *level = lv;
  const DigNode* r = NodeOf(reference);
  // The limit itself passes: with a limit of 5, an interval of 3 is reported and 5 is not. A limit
  // of 0 therefore turns the check off.
  if (interval >= 0 && interval < limit && hazard == kFFHazardNone) {
    if (eventCode == 7 && r && dataTime < r->lastChange - static_cast<double>(r->lastWidth)) return 0;
    // A non-negative interval already puts the data at or before the clock's last change, so for
    // this event code only data that changed on that same tick is still reported.
    if (eventCode == 6 && r && dataTime < r->lastChange) return 0;
    return FFReportSetup(device, reference, name, data, q, qbar, paramName, limit, interval, timing, 0, sendNow);
  }
  if (interval <= 0 && lv == kDigLevelX && hazard != kFFHazardNone && eventCode != 7 &&
      IsRF(LevelOf(NodeOf(data))))
    FFReportHazard(device, hazard, reference, name, data, q, qbar, sendNow);
  return 0;
}

// --- reports --------------------------------------------------------------------------

int FFReportSetup(DigDevice* device, const DigInPin* clock, const char* name, const DigInPin* input,
                  const DigOutPin* q, const DigOutPin* qbar, const char* paramName, double limit, double measured,
                  const ModelCell* timing, int hazard, int sendNow) {
  if (hazard) return FFReportHazard(device, hazard, clock, name, input, q, qbar, sendNow);
  const int id = Open(kSimMsgSetup, device);
  if (id == 0) return 0;
  const std::string minimum = FFTimeText(limit);
  const std::string got = FFTimeText(measured);
  SimMsgAdd(id, kSimMsgFieldText, 0,
            Format("   CLOCK: %s\n  %6s: %s\n  Minimum %s = %s\n  Measured %s/CLOCK setup = %s\n", InName(clock), name,
                   InName(input), paramName, minimum.c_str(), name, got.c_str())
                .c_str());
  Nodes(id, {InName(clock), InName(input), OutName(q), OutName(qbar)});
  const double now = Now();
  // At tick 100 with a limit of 5 and a largest delay of 8, the display runs from 90 to 116, far
  // enough to show the outputs respond, and the marked setup window from 95 to 100. Without a
  // timing model the display ends at the present tick.
  Window(id, kSimMsgFieldXStart, now - 2 * limit, now + 2 * OutputSpan(timing));
  Window(id, kSimMsgFieldAmbStart, now - limit, now);
  return Finish(id, sendNow);
}

int FFReportHold(DigDevice* device, const DigInPin* clock, const char* name, const DigInPin* input,
                 const DigOutPin* q, const DigOutPin* qbar, const char* paramName, double limit, double measured,
                 double clockChange, int hazard, int sendNow) {
  if (hazard) return FFReportHazard(device, hazard, clock, name, input, q, qbar, sendNow);
  const int id = Open(kSimMsgHold, device);
  if (id == 0) return 0;
  const std::string minimum = FFTimeText(limit);
  const std::string got = FFTimeText(measured);
  SimMsgAdd(id, kSimMsgFieldText, 0,
            Format("   CLOCK: %s\n  %6s: %s\n  Minimum %s = %s\n  Measured %s/CLOCK hold = %s\n", InName(clock), name,
                   InName(input), paramName, minimum.c_str(), name, got.c_str())
                .c_str());
  Nodes(id, {InName(clock), InName(input), OutName(q), OutName(qbar)});
  const double now = Now();
  Window(id, kSimMsgFieldXStart, now - 2 * limit, now + 2 * limit);
  // The hold window starts at the clock edge, not at the present tick: an edge at 98 with a limit
  // of 5 marks 98 to 103, and the data change at 100 falls inside it.
  Window(id, kSimMsgFieldAmbStart, clockChange, clockChange + limit);
  return Finish(id, sendNow);
}

int FFReportWidth(DigDevice* device, const DigInPin* clock, const char* name, const DigInPin* input,
                  const DigOutPin* q, const DigOutPin* qbar, const char* paramName, double limit, double width,
                  int hazard, int sendNow) {
  if (hazard) return FFReportHazard(device, hazard, clock, name, input, q, qbar, sendNow);
  const int id = Open(kSimMsgWidth, device);
  if (id == 0) return 0;
  const std::string minimum = FFTimeText(limit);
  const std::string got = FFTimeText(width);
  SimMsgAdd(id, kSimMsgFieldText, 0,
            Format("  %6s: %s\n  Minimum %s = %s\n  Measured %s pulse width = %s\n", name, InName(input), paramName,
                   minimum.c_str(), name, got.c_str())
                .c_str());
  Nodes(id, {InName(input), OutName(q), OutName(qbar)});
  const double now = Now();
  Window(id, kSimMsgFieldXStart, now - 2 * limit, now + 2 * limit);
  // The pulse began `width` ago, so the mark shows where it should have lasted. A width of 3
  // against a limit of 5 at tick 100 marks 97 to 102.
  Window(id, kSimMsgFieldAmbStart, now - width, now - width + limit);
  return Finish(id, sendNow);
}

int FFReportRelease(DigDevice* device, const char* name, const DigInPin* released, const char* otherName,
                    const DigInPin* other, const DigOutPin* q, const DigOutPin* qbar, const char* paramName,
                    double limit, double measured, int hazard, int sendNow) {
  // The other input takes the clock's place in the hazard report.
  if (hazard) return FFReportHazard(device, hazard, other, name, released, q, qbar, sendNow);
  const int id = Open(kSimMsgRelease, device);
  if (id == 0) return 0;
  const std::string minimum = FFTimeText(limit);
  const std::string got = FFTimeText(measured);
  SimMsgAdd(id, kSimMsgFieldText, 0,
            Format("  %6s: %s\n  %6s: %s\n  Minimum release time (%s) = %s\n  Measured = %s\n", name,
                   InName(released), otherName, InName(other), paramName, minimum.c_str(), got.c_str())
                .c_str());
  Nodes(id, {InName(other), InName(released), OutName(q), OutName(qbar)});
  const double now = Now();
  Window(id, kSimMsgFieldXStart, now - 2 * limit, now + 2 * limit);
  Window(id, kSimMsgFieldAmbStart, now - limit, now);
  return Finish(id, sendNow);
}

int FFReportOutputWidth(DigDevice* device, int cause, const DigInPin* causePin, const DigInPin* clock,
                        const DigOutPin* q, const DigOutPin* qbar, const DigInPin* const* data, int dataCount,
                        const ModelCell* param, int sendNow, int refId) {
  const int id = Open(kSimMsgGlitch, device);
  if (id == 0) return 0;
  // Picks one cell of the triple by the device's delay selection: 1 without a device, and 2 for
  // any selection outside 0 to 2, which keeps the index within the triple.
  int selection = device ? device->delaySelect : 1;
  if (selection < 0 || selection > 2) selection = 2;
  const double value = param ? param[selection].value : 0.0;
  if (value == 0.0) {
    // The message already exists at this point, so it has to be released; a plain return would
    // leave it behind unposted.
    SimMsgRelease(id);
    return 0;
  }
  const std::string minimum = FFTimeText(value);
  // Each of the three formats must take exactly two strings, the cause pin's name and the minimum,
  // in that order.
  const char* format = cause == kFFCausePreset  ? "\n  On PRESET input (%s)\n  Minimum TWPCL is %s"
                       : cause == kFFCauseClear ? "\n  On CLEAR input (%s)\n  Minimum TWPCL is %s"
                                                : "\n  On CLOCK input (%s)\n  Minimum TWCLKH is %s";
  SimMsgAdd(id, kSimMsgFieldText, 0, Format(format, InName(causePin), minimum.c_str()).c_str());
  Nodes(id, {OutName(q), OutName(qbar), InName(causePin), InName(clock)});
  for (int i = 0; i < dataCount; ++i) SimMsgAdd(id, kSimMsgFieldNode, 0, InName(data[i]));
  const DigNode* c = NodeOf(causePin);
  // The width is the cause node's sinceChange, capped at kDigTimeMax to keep the window finite.
  // Without a node it is 0 and the window shrinks to the present tick.
  const double width = c ? std::min<double>(c->sinceChange, kDigTimeMax) : 0.0;
  const double now = Now();
  Window(id, kSimMsgFieldXStart, now - 2 * width, now + 2 * width);
  if (refId != 0) SimMsgAdd(id, kSimMsgFieldRefId, refId, nullptr);
  return Finish(id, sendNow);
}

int FFReportHazard(DigDevice* device, int kind, const DigInPin* clock, const char* name, const DigInPin* input,
                   const DigOutPin* q, const DigOutPin* qbar, int sendNow) {
  // Any kind other than reconvergence becomes convergence, so no stray code can open a message of
  // another kind.
  if (kind != kFFHazardReconvergence) kind = kFFHazardConvergence;
  const int id = Open(kind, device);
  if (id == 0) return 0;
  const DigNode* c = NodeOf(clock);
  const DigNode* d = NodeOf(input);
  const double tc = c ? c->lastChange : 0.0;
  const double td = d ? d->lastChange : 0.0;
  const std::string atClock = FFTimeText(tc);
  const std::string atInput = FFTimeText(td);
  SimMsgAdd(id, kSimMsgFieldText, 0,
            (Format("  %5s: %s, changed at %s\n", "CLOCK", InName(clock), atClock.c_str()) +
             Format("  %5s: %s, changed at %s\n", name, InName(input), atInput.c_str()))
                .c_str());
  Nodes(id, {InName(clock), InName(input), OutName(q), OutName(qbar)});
  const double now = Now();
  // Reaches back to the earlier of the two changes: at tick 100 with changes at 100 and 96 the
  // span is 4 and the window 92 to 108. A missing node counts as changed at 0, which stretches the
  // window back to the start of the run.
  const double span = now - std::min(tc, td);
  Window(id, kSimMsgFieldXStart, now - 2 * span, now + 2 * span);
  return Finish(id, sendNow);
}

int FFReportRace(DigDevice* device, const DigInPin* j, const DigInPin* k, const DigInPin* clock, const DigOutPin* q,
                 const DigOutPin* qbar) {
  const int id = Open(kSimMsgTiming, device);
  if (id == 0) return 0;
  std::string text = "\n  Possible race condition exists:\n";
  if (k) {
    text += Format("  J (%s) input is \"%c\", and\n  K (%s) input is \"%c\" during CLK (%s) assertion.\n", InName(j),
                   DigStateChar(NodeOf(j) ? NodeOf(j)->state : kDigStrongX), InName(k),
                   DigStateChar(NodeOf(k) ? NodeOf(k)->state : kDigStrongX), InName(clock));
  } else {
    text += Format("  DATA (%s) input is \"%c\" during CLK (%s) assertion.\n", InName(j),
                   DigStateChar(NodeOf(j) ? NodeOf(j)->state : kDigStrongX), InName(clock));
  }
  text += "  Possible Setup/Hold violation.\n";
  SimMsgAdd(id, kSimMsgFieldText, 0, text.c_str());
  SimMsgAdd(id, kSimMsgFieldNode, 0, InName(j));
  if (k) SimMsgAdd(id, kSimMsgFieldNode, 0, InName(k));
  Nodes(id, {InName(clock), OutName(q), OutName(qbar)});
  const double now = Now();
  double earliest = now;
  // Inputs that are missing or never changed (negative time) are left out, or they would drag the
  // window back. If the earliest change was at 94 and it is now 100, the window is 94 to 106.
  for (const DigInPin* p : {j, k, clock})
    if (NodeOf(p) && NodeOf(p)->lastChange >= 0) earliest = std::min(earliest, NodeOf(p)->lastChange);
  Window(id, kSimMsgFieldXStart, earliest, now + (now - earliest));
  SimMsgAdd(id, kSimMsgFieldAmbStart, now, nullptr);
  Post_Message(id);
  return id;
}

int FFReportAmbiguity(DigDevice* device, const char* locator, int refId, const DigOutPin* q, const DigOutPin* qbar,
                      const DigInPin* clock, const DigInPin* clear, const DigInPin* preset,
                      const DigInPin* const* data, int dataCount) {
  char title[kSimMsgTitleSize];
  // Created without a device name, because the locator text supplies it in the title.
  const int id = SimMsgCreate(kSimMsgPersistent, title, Now(), nullptr);
  if (id == 0) return 0;
  // The title ends with a line break; the locator continues it.
  std::string t = title;
  if (!t.empty() && t.back() == '\n') t.pop_back();
  // The locator is itself used as a format, so it must hold exactly one %s and no other
  // conversion.
  t += Format(locator, device ? DigDevName(device) : "");
  t += "\n";
  SimMsgAdd(-id, kSimMsgFieldTitle, 0, t.c_str());
  SimMsgAdd(id, kSimMsgFieldText, 0, t.c_str());
  SimMsgAdd(id, kSimMsgFieldDevice, 0, "");
  SimMsgAdd(id, kSimMsgFieldRefId, refId, nullptr);
  Nodes(id, {OutName(q), OutName(qbar), InName(clock), InName(clear), InName(preset)});
  for (int i = 0; i < dataCount; ++i) SimMsgAdd(id, kSimMsgFieldNode, 0, InName(data[i]));
  Post_Message(id);
  return id;
}

// Maps the pattern of marked inputs to one locator text, then reports each distinct cause behind
// those marks. Patterns outside the table give no report, for instance a marked clear while preset
// is not at 1.
int FFReportAmbiguityAt(DigDevice* device, const FFBitInputs& bit, const DigOutPin* q, const DigOutPin* qbar,
                        int reportsBefore) {
  // Keeps the upper half of the state, so non-zero means marked. A missing node gives 0, which
  // reads as unmarked.
  auto mark = [](const DigInPin* p) -> DigState { return NodeOf(p) ? (NodeOf(p)->state & 0xFFFF0000u) : 0u; };
  const DigState mp = mark(bit.preset), mc = mark(bit.clear), mk = mark(bit.clock);
  const DigState m0 = bit.dataCount > 0 ? mark(bit.data[0]) : 0u;
  const DigState m1 = bit.dataCount > 1 ? mark(bit.data[1]) : 0u;
  const bool p1 = LevelOf(NodeOf(bit.preset)) == kDigLevel1;
  const bool c1 = LevelOf(NodeOf(bit.clear)) == kDigLevel1;
  // Clock and data can matter only while preset and clear are both at 1. A missing pin reads as X,
  // so a bit without one of them gets no clock or data report.
  const bool both = p1 && c1;
  const bool dOnly = bit.dataCount == 1;
  const char* a = bit.setReset ? "\"S\"" : "\"J\"";
  const char* b = bit.setReset ? "\"R\"" : "\"K\"";
  const bool P = mp != 0, C = mc != 0, K = mk != 0, A = m0 != 0, B = m1 != 0;

  std::string locator;
  // The order matters, because the loop below treats the first entry differently from the rest.
  std::vector<DigState> marks;  // the main one first
  if (C && !P && !K && !A && !B && p1) {
    locator = "\n  at \"CLEAR\" input of %s";
    marks = {mc};
  } else if (P && C && !K && !A && !B && (p1 != c1)) {
    locator = "\n  at \"PRESET\" and \"CLEAR\" inputs of %s";
    marks = {mp, mc};
  } else if (P && !C && !K && !A && !B && c1) {
    locator = "\n  at \"PRESET\" input of %s";
    marks = {mp};
  } else if (!P && !C && both) {
    if (dOnly) {
      if (K && !A) {
        locator = "\n  at \"CLOCK\" input of %s";
        marks = {mk};
      } else if (!K && A) {
        locator = "\n  at \"DATA\" input of %s";
        marks = {m0};
      } else if (K && A) {
        locator = "\n  at \"CLOCK\" and \"DATA\"inputs of %s";
        marks = {mk, m0};
      }
    } else if (K && !A && !B) {
      locator = "\n  at \"CLOCK\" input of %s";
      marks = {mk};
    } else if (!K && A && B) {
      // The doubled %% survives this formatting as %s, which FFReportAmbiguity later fills with
      // the device name.
      locator = Format("\n  at %s and %s inputs of %%s", a, b);
      marks = {m0, m1};
    } else if (!K && (A != B)) {
      locator = Format("\n  at %s input of %%s", A ? a : b);
      marks = {A ? m0 : m1};
    } else if (K && A && B) {
      locator = Format("\n  at \"CLOCK\", %s and %s inputs of %%s", a, b);
      marks = {mk, m0, m1};
    } else if (K && A) {
      locator = bit.setReset ? "\n  at \"CLOCK\" and \"S\"inputs of %s" : "\n  at \"CLOCK\" and \"J\"inputs of %s";
      marks = {mk, m0};
    } else if (K && B) {
      locator = bit.setReset ? "\n  at \"CLOCK\" and \"R\"inputs of %s" : "\n  at \"CLOCK\" and \"K\"inputs of %s";
      marks = {mk, m1};
    }
  }
  if (locator.empty()) return 0;
  // Holds two entries, so dataCount must not exceed 2; it is passed on and used to index this
  // array.
  const DigInPin* data[2] = {bit.dataCount > 0 ? bit.data[0] : nullptr, bit.dataCount > 1 ? bit.data[1] : nullptr};
  int last = 0;
  std::vector<int> done;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const DigState m = marks[i];
    const int ref = DigMsgId(m);
    if (i == 0 && reportsBefore > 0) continue;
    if (m & kDigAmbReported) continue;
    // Two inputs may carry the same message, for example when clock and data come from one
    // ambiguous source; it is then reported once.
    if (std::find(done.begin(), done.end(), ref) != done.end()) continue;
    done.push_back(ref);
    // The report names the cause the marked message itself points to, when
    // that message still has its buffer and refers further.
    const int id = FFReportAmbiguity(device, locator.c_str(), SimMsgMapId(ref), q, qbar, bit.clock, bit.clear,
                                     bit.preset, data, bit.dataCount);
    if (id != 0) last = id;
  }
  return last;
}

// --- held reports ------------------------------------------------------------------------

void FFHoldReport(int id) {
  if (id != 0) Held().push_back(id);
}

void FFSendHeld() {
  std::vector<int> ids;
  // Swapping empties the shared list before anything is posted, so a report held during posting
  // would join the next batch instead of changing the vector being walked. Posting keeps the order
  // in which reports were held.
  ids.swap(Held());
  for (int id : ids) Post_Message(id);
}

void FFDropHeld() {
  std::vector<int> ids;
  ids.swap(Held());
  // Held messages are still owned here, so dropping them means releasing each one; clearing the
  // list alone would leave them allocated.
  for (int id : ids) SimMsgRelease(id);
}

int FFHeldCount() { return static_cast<int>(Held().size()); }
