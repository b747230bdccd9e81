// Output change posting.
//
// Every output keeps at most two pending events. A request is checked
// against the pending change p1 (the earlier) and the present drive through
// one decision table; outside the worst case only the pulse bits of the
// table are used and the rest is plain inertial-delay logic.
#include "simulator/digital/output_posting.h"

#include <algorithm>
#include <cstdio>
#include <cstdarg>
#include <cstring>
#include <string>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/digital/messages.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_queue.h"
#include "simulator/digital/gates.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"

namespace {

// The format attribute lets the compiler check the arguments against the format string; the text
// itself is cut at 2047 characters by the buffer.
std::string PostChgFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string PostChgFormat(const char* format, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// T[p][c][n]: p = the pending change (0 none, else its level + 1, 6 for Z),
// c = the present value, n = the new value (level, or 5 for Z).
constexpr std::uint16_t kTable[7][6][6] = {
    {{0x000a, 0x0023, 0x0002, 0x0008, 0x0002, 0x0003},
     {0x0024, 0x000a, 0x0002, 0x0002, 0x0008, 0x0004},
     {0x0020, 0x0020, 0x000a, 0x0020, 0x0020, 0x0020},
     {0x0020, 0x0020, 0x0002, 0x0009, 0x0002, 0x0020},
     {0x0020, 0x0020, 0x0002, 0x0002, 0x0009, 0x0020},
     {0x0024, 0x0023, 0x0002, 0x0002, 0x0002, 0x000a}},
    {{0x0011, 0x0002, 0x0027, 0x0002, 0x0002, 0x0002},
     {0x0016, 0x2700, 0x0002, 0x2f00, 0x0002, 0x0002},
     {0x0016, 0x0021, 0x0011, 0x0021, 0x0021, 0x0021},
     {0x0016, 0x2a00, 0x0027, 0x2600, 0x0021, 0x0012},
     {0x0016, 0x0023, 0x0027, 0x0042, 0x0091, 0x0012},
     {0x0016, 0x0021, 0x0027, 0x0002, 0x0002, 0x0011}},
    {{0x2500, 0x0016, 0x0027, 0x0002, 0x2d00, 0x0002},
     {0x0002, 0x0011, 0x0027, 0x0002, 0x0002, 0x0002},
     {0x0021, 0x0016, 0x0011, 0x0021, 0x0021, 0x0021},
     {0x0024, 0x0016, 0x0027, 0x0091, 0x0042, 0x0012},
     {0x2a00, 0x0016, 0x0027, 0x0021, 0x2600, 0x0012},
     {0x0021, 0x0016, 0x0027, 0x0002, 0x0002, 0x0011}},
    {{0x2600, 0x0020, 0x0015, 0x0020, 0x0020, 0x0012},
     {0x0020, 0x2600, 0x0015, 0x0020, 0x0020, 0x0012},
     {0x0020, 0x0020, 0x0011, 0x0020, 0x0020, 0x0020},
     {0x0020, 0x0020, 0x0015, 0x0011, 0x0020, 0x0012},
     {0x0020, 0x0020, 0x0015, 0x0020, 0x0011, 0x0012},
     {0x0020, 0x0020, 0x0015, 0x0020, 0x0020, 0x0011}},
    {{0x2500, 0x0020, 0x0027, 0x0015, 0x3200, 0x0012},
     {0x0020, 0x0011, 0x0027, 0x0015, 0x0020, 0x0012},
     {0x0020, 0x0020, 0x0011, 0x0015, 0x0020, 0x0012},
     {0x0020, 0x0020, 0x0027, 0x0015, 0x0020, 0x0012},
     {0x0020, 0x0020, 0x0027, 0x0015, 0x0012, 0x0012},
     {0x0020, 0x0020, 0x0027, 0x0015, 0x0020, 0x0011}},
    {{0x0011, 0x0020, 0x0027, 0x0020, 0x0015, 0x0012},
     {0x0020, 0x2700, 0x0027, 0x3200, 0x0015, 0x0012},
     {0x0020, 0x0020, 0x0011, 0x0020, 0x0015, 0x0012},
     {0x0020, 0x0020, 0x0027, 0x0011, 0x0015, 0x0012},
     {0x0020, 0x0020, 0x0027, 0x0020, 0x0015, 0x0012},
     {0x0020, 0x0020, 0x0027, 0x0020, 0x0015, 0x0011}},
    {{0x2600, 0x0023, 0x0027, 0x0002, 0x0002, 0x0015},
     {0x0024, 0x2600, 0x0027, 0x0002, 0x0002, 0x0015},
     {0x0021, 0x0021, 0x0011, 0x0021, 0x0021, 0x0015},
     {0x0002, 0x0002, 0x0027, 0x0011, 0x0002, 0x0015},
     {0x0002, 0x0002, 0x0027, 0x0002, 0x0011, 0x0015},
     {0x0002, 0x0002, 0x0027, 0x0002, 0x0002, 0x0011}},
};

// Layout of a table word as read below: bits 0-3 action, bits 4-5 mode (0x10 drops p2, 0x20 asks
// for a final event), bits 6-7 hazard class, bits 8-9 ambiguous level of a reported pulse, bits
// 10-12 what to do with a filtered pulse, bit 13 this test flag. Example: 0x2700 (pending 0,
// present 1, new 1) means test the pulse, leave F if it is reported, and use filter case 1
// otherwise.
constexpr std::uint16_t kPulseTest = 0x2000;

// Help ids of the internal errors reported here.
constexpr int kHelpBothPending = 580, kHelpBadAction = 581, kHelpBadActionType = 582;

// Level with the Z mapping of the worst-case path.
int ZLevel(DigState s) { return DigIsZ(s) ? 5 : static_cast<int>(DigLevel(s)); }
bool IsRF(std::uint32_t level) { return level == kDigLevelR || level == kDigLevelF; }
// Two values are the same change when level and strengths agree.
bool SameValue(DigState a, DigState b) { return ((a ^ b) & kDigValueMask) == 0; }

// An output without a drive record gets the undriven word whatever level is asked for.
DigState DriveWord(const DigOutPin* pin, std::uint32_t level) {
  return pin->driveRecord ? DigDriveWord(pin->driveRecord, level) : kDigUndriven;
}

double Now() { return gDigRun->now; }

// Accepts null, so callers can cancel a field without testing it. They count on the pin's pending
// field being empty afterwards, because Schedule takes the first null field.
void Cancel(DigEvent* e) {
  if (e) DigCancelEvent(e);
}

void FreeData(CauseSet*& data) {
  if (data) CauseSetFree(&data);
}

CauseSet* EventData(DigEvent* e) { return static_cast<CauseSet*>(e->data); }

// The free works on a local copy of the pointer, so the event's own field has to be cleared here
// or it would keep pointing at the released set.
void FreeEventData(DigEvent* e) {
  CauseSet* d = EventData(e);
  if (d) CauseSetFree(&d);
  e->data = nullptr;
}

// The internal error of an inertial output whose two pending fields are
// both taken.
[[gnu::noinline]] void ReportBothPending(const DigOutPin* pin, DigState value, double time) {
  const int digits = gOptions.numdgt - 1;
  SendMessageHelpID(__FILE__, __LINE__, kHelpBothPending);
  SimError(SE_INTERNAL, "Post_Output_Change: both pending events full\n");
  auto line = [&](const char* label, DigState s, double at) {
    ToOutFile("  %s level: %c at %s MsgID=%d\n", label, DigStateChar(s),
              NumToText(DigTicksToSeconds(at), 0, digits), DigMsgId(s));
  };
  // Both pending pointers are read without a test: Schedule comes here only when both fields are
  // occupied.
  line("Current ", pin->drive, pin->lastChange);
  line("Pending1", pin->pending1->value, pin->pending1->scheduled);
  line("Pending2", pin->pending2->value, pin->pending2->scheduled);
  line("New     ", value, time);
}

// Queues an EV_OUTPUT of `pin` at `time`. The event goes into `field` when
// given, else into the first free pending field; with both occupied a
// transport output lets go of its first event, an inertial one reports the
// internal error and queues the event without a back reference.
// Inlined where it is used: it runs for nearly every output change.
[[gnu::always_inline]] inline DigEvent* Schedule(DigOutPin* pin, DigState value, CauseSet* data, double time,
                                                 int inertial) {
  DigEvent** field = nullptr;
  if (!pin->pending1) {
    field = &pin->pending1;
  } else if (!pin->pending2) {
    field = &pin->pending2;
  } else if (inertial == 0) {
    pin->pending1->backRef = nullptr;  // stays queued, no longer the output's
    pin->pending1 = pin->pending2;
    // The back reference must follow the event to its new field; otherwise the event would still
    // refer to pending2, which is about to hold another event.
    pin->pending1->backRef = &pin->pending1;
    pin->pending2 = nullptr;
    field = &pin->pending2;
  } else {
    ReportBothPending(pin, value, time);
  }
  // The queue gets the delay relative to now as well as the absolute due time and the time of
  // posting. The posting time is what later pulse tests measure the width from.
  DigEvent* e = DigScheduleOutput(time - Now(), pin, value, data, time, Now(), field);
  if (!e) {
    // No event: the pending field stays empty and the data is dropped.
    FreeData(data);
    return nullptr;
  }
  // With no field the event is queued all the same, but the pin has no pointer to it, so later
  // requests cannot cancel or merge it.
  if (field) *field = e;
  return e;
}

// Load delay of a change to `newLevel` from the present drive `cur`.
double LoadDelay(const DigOutPin* pin, std::uint32_t newLevel, DigState cur) {
  // A change to 1 takes the rising delay and a change to 0 the falling one. For other targets the
  // level being left decides: with lh 3 and hl 5, 0 to X takes 3, 1 to X takes 5 and R to X takes
  // the smaller, 3.
  const double lh = pin->loadDelayLH, hl = pin->loadDelayHL;
  if (newLevel == kDigLevel1) return lh;
  if (newLevel == kDigLevel0) return hl;
  if (DigLevel(cur) == kDigLevel0) return lh;
  if (DigLevel(cur) == kDigLevel1) return hl;
  return std::min(lh, hl);
}

// Model slot plus load delay (only for a positive slot), never below 0.
double SlotDelay(double slot, double load) {
  // A zero slot means an immediate change and stays zero despite the load: slot 0 with load 4
  // gives 0, slot 10 with load 4 gives 14.
  double d = slot;
  if (d > 0) d += load;
  return d < 0 ? 0 : d;
}

// Drive word of the ambiguous level a reported pulse leaves (bits 8-9).
bool AmbiguousWord(const DigOutPin* pin, std::uint16_t q, DigState* out) {
  // On a code of 0 the function reports an error and leaves *out untouched; the caller then keeps
  // the pending event's old value.
  switch ((q >> 8) & 3) {
    case 1: *out = DriveWord(pin, kDigLevelR); return true;
    case 2: *out = DriveWord(pin, kDigLevelX); return true;
    case 3: *out = DriveWord(pin, kDigLevelF); return true;
    default:
      SendMessageHelpID(__FILE__, __LINE__, kHelpBadAction);
      SimError(SE_INTERNAL, "postchg: Bad wc_action\n");
      return false;
  }
}

// A reported pulse: p1 becomes the ambiguous level with the report's id;
// the new value follows at `tNew` unless p2 already carries it by then.
// Kept out of line: it is rare, and inlined it would weigh on every change.
[[gnu::noinline]] int ReportPulse(DigOutPin* pin, DigEvent* p1, std::uint16_t q, DigState value, CauseSet*& data,
                double width, double threshold, double delay, double tNew) {
  // The id is 0 when no message was created; the events are still rearranged in the same way, only
  // without an id.
  const int id = PostChgPulseReport(pin, width, threshold, delay);
  DigState amb;
  if (AmbiguousWord(pin, q, &amb)) p1->value = DigWithMsgId(amb, id);
  // p1 keeps its place in the queue and its due time. Only its value changed, so the causes stored
  // for the former value are dropped.
  FreeEventData(p1);
  DigEvent* p2 = pin->pending2;
  if (p2 && SameValue(p2->value, value) && p2->scheduled <= tNew) {
    FreeData(data);
    return id;
  }
  // p1 still occupies pending1, so p2 must go before the new event is queued, or Schedule would
  // find both fields taken.
  Cancel(p2);
  Schedule(pin, DigWithMsgId(value, id), data, tNew, 1);
  // The event, or Schedule on failure, has taken the set. Clearing the caller's reference prevents
  // a second release.
  data = nullptr;
  return id;
}

// The pulse threshold, min(TPWRT, d), is looked up only for a pulse test.
[[gnu::always_inline]] inline int NormalPath(DigOutPin* pin, DigState value, CauseSet* data, int inertial, double d) {
  const double now = Now();
  const double tNew = now + d;
  const DigState cur = pin->drive;
  DigEvent* p1 = pin->pending1;
  DigEvent* p2 = pin->pending2;
  const int n = (p1 ? 1 : 0) + (p2 ? 1 : 0);
  const std::uint32_t newLevel = DigLevel(value), curLevel = DigLevel(cur);

  if (inertial == 0) {
    // A transport output queues every request as it comes, with no comparison against the drive or
    // the pending events.
    Schedule(pin, value, data, tNew, 0);
    return 0;
  }
  // Levels above 5 are clamped to the Z row and column, keeping the indices inside the table. With
  // no p1 there is no pulse to test, so the word is 0.
  const std::uint16_t q = p1 ? kTable[std::min<std::uint32_t>(DigLevel(p1->value), 5) + 1][std::min<std::uint32_t>(curLevel, 5)]
                                     [std::min<std::uint32_t>(newLevel, 5)]
                             : 0;
  if (q & kPulseTest) {
    // The pulse width is the time since p1 was requested, not since it is due: p1 posted at 100
    // and a contrary request at 103 give 3.
    const double w = now - p1->posted;
    const double u = std::min(DigDriveTpwrt(pin->driveRecord), d);
    // With d = 10 and TPWRT = 4, a width of 3 is filtered and a width of 6 is reported. When TPWRT
    // is 10 or more, u equals d and the pulse is filtered without a report.
    if (w >= u && u < d) return ReportPulse(pin, p1, q, value, data, w, u, d, tNew);
    // Filtered pulse.
    if ((IsRF(curLevel) || IsRF(newLevel)) && curLevel != newLevel) {
      // With R or F involved the request is dropped together with the pending events, so the
      // output stays where it is. Example: present 1, pending 0, new R leaves 1.
      Cancel(p1);
      Cancel(p2);
      FreeData(data);
      return 0;
    }
    Cancel(p1);
    if (p2 && SameValue(p2->value, value) && p2->scheduled <= tNew) {
      FreeData(data);
      return 0;
    }
    // The value is queued even if it equals the present drive, unless p2 already brings it in
    // time.
    Cancel(p2);
    Schedule(pin, value, data, tNew, 1);
    return 0;
  }

  bool toSchedule = false;
  if (!SameValue(value, cur)) {
    toSchedule = true;
  } else if (DigMsgId(value) != DigMsgId(cur) && curLevel != kDigLevelX && !(cur & kDigAmbReported)) {
    // Same level and strengths but another message id: the event is still needed to carry the id,
    // except when the drive is X or its ambiguity was already reported.
    toSchedule = true;
  } else if (IsRF(newLevel) && pin->driveMessage && !data) {
    // The drive is already at this R or F but still has a cause set, while the request brings
    // none; an event without data is queued.
    toSchedule = true;
  }

  // From here p1 is read without a test. That holds because Post_Output_Change moves a lone p2
  // into pending1 before it chooses a path.
  if (n > 0) {
    if (SameValue(value, cur)) {
      Cancel(p1);
      Cancel(p2);
    } else if (SameValue(p1->value, value)) {
      // The earlier of the two wins. With p1 due at 110, a request for 108 replaces it, while one
      // for 112 leaves p1 in place and queues nothing.
      if (p1->scheduled > tNew) {
        Cancel(p1);
        Cancel(p2);
      } else {
        // p2 would take the output away from the requested value again, so it goes even though p1
        // stays.
        if (n == 2) Cancel(p2);
        if (!data) FreeEventData(p1);
        toSchedule = false;
      }
    } else if (n == 2 && SameValue(p2->value, value)) {
      // Here p1 is an intermediate step and p2 the wanted value. With p1 at 110 and p2 at 120, a
      // request for 105 replaces both, one for 115 replaces p2 only, and one for 125 changes
      // nothing.
      if (p1->scheduled > tNew) {
        Cancel(p1);
        Cancel(p2);
      } else if (p2->scheduled > tNew) {
        Cancel(p2);
      } else {
        toSchedule = false;
      }
    } else if (newLevel == kDigLevelX && curLevel != kDigLevelX && DigLevel(p1->value) != kDigLevelX) {
      // The X takes over p1's event and due time instead of its own: p1 due at 105 and a request
      // for 112 give X at 105.
      p1->value = value;
      Cancel(p2);
      toSchedule = false;
    } else if (n == 1 &&
               (((DigLevel(p1->value) == kDigLevelR || DigLevel(p1->value) == kDigLevelX) && newLevel == kDigLevel1) ||
                ((DigLevel(p1->value) == kDigLevelF || DigLevel(p1->value) == kDigLevelX) && newLevel == kDigLevel0)) &&
               p1->scheduled < tNew) {
      // keep p1: the transition it starts ends at the new level
    } else {
      Cancel(p1);
      Cancel(p2);
    }
  }
  if (toSchedule) {
    // If p1 was kept above, the request becomes pending2. Example: present 0, R pending for 105
    // and a request of 1 for 110 give R at 105, then 1 at 110.
    Schedule(pin, value, data, tNew, 1);
  } else {
    // No event took the cause set, so it is released here; this routine owns it.
    FreeData(data);
  }
  return 0;
}

// Early change of the worst-case path: the value keeps the request's id and
// pending bit; a hazard without an id is marked, class 1 with a report.
DigState EarlyValue(DigOutPin* pin, DigState early, DigState value, int hazard, int* hazardMsg) {
  // The early word has its own level but must point to the same message as the request, so id and
  // pending bit are replaced, not merged.
  early = (early & ~(kDigMsgIdMask | kDigMsgPending)) | (value & (kDigMsgIdMask | kDigMsgPending));
  *hazardMsg = 0;
  if (hazard != 0) {
    if (DigMsgId(value) == 0) {
      // Example of class 1: present F, pending 0, new R has table word 0x0042, whose bits 6-7 are
      // 1.
      early = DigWithHazardClass(early, hazard);
      if (hazard == 1) {
        char title[256];
        DigDevice* dev = static_cast<DigDevice*>(pin->owner);
        const int id = SimMsgCreate(24, title, Now(), DigDevName(dev));
        if (id != 0) {
          char line[300];
          const char* node = PostChgNodeName(pin->node);
          std::snprintf(line, sizeof line, "  NODE: %s\n", node);
          SimMsgAdd(id, 10, 0, line);
          SimMsgAdd(id, 6, 0, node);
          // Unlike the pulse report, this one is not posted here. The word carries the id with the
          // pending bit set, and the caller records the axis points once the event is queued.
          early = DigWithMsgId(early, id) | kDigMsgPending;
          *hazardMsg = id;
        }
      }
    } else {
      early |= kDigHazardNoted;
    }
  }
  return early;
}

// Out of line, like the pulse report: only worst-case timing takes it.
[[gnu::noinline]] int WorstCasePath(DigOutPin* pin, DigState value, CauseSet* data, int inertial, double dMin,
                                    double dMax) {
  const double now = Now();
  const double tEarly = now + dMin, tLate = now + dMax;
  DigEvent* p1 = pin->pending1;
  DigEvent* p2 = pin->pending2;
  DigState cur = pin->drive;
  // Transport requests follow one another, so the value to compare with is that of the last
  // pending event, not the present drive. The table is then read in its "nothing pending" row.
  if (inertial == 0) {
    if (p2) cur = p2->value;
    else if (p1) cur = p1->value;
  }
  const int p = (inertial == 0 || !p1) ? 0 : (DigIsZ(p1->value) ? 6 : static_cast<int>(DigLevel(p1->value)) + 1);
  // Example: present 0, nothing pending, new 1 gives 0x0023, action 3 with mode 32. At time 100
  // with delays 5 and 12 that posts R for 105 and 1 for 112.
  const std::uint16_t q = kTable[std::min(p, 6)][std::min(ZLevel(cur), 5)][std::min(ZLevel(value), 5)];
  const int hazard = (q >> 6) & 3;

  int action = q & 15;
  int mode = q & 0x30;
  if (inertial == 1 && (q & kPulseTest)) {
    // p1 exists here: no entry in row 0, the one used without p1, has the pulse flag set.
    const double w = now - p1->posted;
    const double u = std::min(DigDriveTpwrt(pin->driveRecord), dMax);
    if (w >= u && u < dMax) return ReportPulse(pin, p1, q, value, data, w, u, dMax, tLate);
    // Entries with the pulse flag have no action or mode in their low bits, so a filtered pulse
    // takes both from bits 10-12. Example: 0x2f00 gives case 3, the early value with p1 cancelled
    // and no final event.
    switch ((q >> 10) & 7) {
      case 1: action = 1; mode = 16; break;
      case 2: action = 1; mode = 32; break;
      case 3: action = 2; mode = 0; break;
      case 4: action = 2; mode = 16; break;
      default:
        SendMessageHelpID(__FILE__, __LINE__, kHelpBadActionType);
        SimError(SE_INTERNAL, "postchg: bad wc_action type\n");
        action = 0;
        mode = 0;
        break;
    }
  }

  bool early = false, cancelP1 = false, traced = false;
  DigState earlyWord = value;
  switch (action) {
    case 1: cancelP1 = true; break;
    case 2: early = cancelP1 = true; break;
    case 3:
      early = cancelP1 = true;
      earlyWord = DriveWord(pin, kDigLevelR);
      // A cause is recorded only when the uncertainty starts here, from a steady 0. Action 4
      // mirrors this for a steady 1.
      traced = DigLevel(cur) == kDigLevel0;
      break;
    case 4:
      early = cancelP1 = true;
      earlyWord = DriveWord(pin, kDigLevelF);
      traced = DigLevel(cur) == kDigLevel1;
      break;
    case 5:
    case 6: {
      // Action 5 accepts p1 only if it falls due by the early time, action 6 by the late time. A
      // later p1 is replaced by the early change.
      const double limit = action == 5 ? tEarly : tLate;
      if (!p1 || p1->scheduled > limit) {
        early = cancelP1 = true;
      } else {
        if (!data) FreeEventData(p1);
        if (action == 5 && DigMsgId(cur) != DigMsgId(value)) {
          p1->value = DigWithMsgId(p1->value, DigMsgId(value)) | (value & kDigMsgPending);
        }
      }
      break;
    }
    case 7:
      // p1 keeps its due time and takes the new value. In the table this action occurs only for a
      // new X.
      if (p1) {
        p1->value = value;
        FreeEventData(p1);
      }
      break;
    case 8: early = cancelP1 = traced = true; break;
    case 9:
      // The drive is already at the same R or F; it is posted again only when its causes differ
      // from those of the request.
      if (!CauseSetEqual(data, static_cast<CauseSet*>(pin->driveMessage))) early = cancelP1 = traced = true;
      break;
    case 10:
      // The level is unchanged and only the message id differs. A new id goes out at the early
      // time, while clearing an id waits for the late time through mode 32.
      if (DigMsgId(cur) != DigMsgId(value)) {
        if (DigMsgId(value) != 0) early = true;
        else mode = 32;
      }
      break;
    default: break;
  }

  CauseSet* earlyData = nullptr;
  if (early && traced) {
    // The request's set moves to the early event, extended by this pin and the width of its
    // uncertainty: delays 5 and 12 add 7. Clearing data keeps the release below from touching the
    // moved set.
    earlyData = data ? data : CauseSetNew();
    data = nullptr;
    if (earlyData) CauseSetInsert(CauseNew(pin, tLate - tEarly), earlyData);
  }
  FreeData(data);

  if (cancelP1) {
    if (inertial == 1) {
      Cancel(p1);
    } else {
      bool cancelled = false;
      // A transport output keeps changes due by the early time. Later ones would overlap the new
      // window, so they are dropped and the early change becomes X: with tEarly 105, p1 at 103
      // stays and p2 at 108 goes.
      if (p1 && p1->scheduled > tEarly) {
        Cancel(p1);
        Cancel(p2);
        cancelled = true;
      } else if (p2 && p2->scheduled > tEarly) {
        Cancel(p2);
        cancelled = true;
      }
      if (cancelled) earlyWord = DriveWord(pin, kDigLevelX);
    }
  }
  // Pending fields may have been freed by the cancels.
  p1 = pin->pending1;
  p2 = pin->pending2;
  // Keeps pending1 filled whenever anything is pending; the code below takes p1 as the value the
  // output is heading for.
  if (!p1 && p2) {
    pin->pending1 = p2;
    pin->pending2 = nullptr;
    p2->backRef = &pin->pending1;
    p1 = p2;
    p2 = nullptr;
  }

  DigState reference = p1 ? p1->value : cur;
  if (early) {
    int hazardMsg = 0;
    const DigState w = EarlyValue(pin, earlyWord, value, hazard, &hazardMsg);
    Schedule(pin, w, earlyData, tEarly, inertial);
    earlyData = nullptr;
    reference = w;
    if (hazardMsg) RecordXaxisPoints(hazardMsg, pin);
  }
  FreeData(earlyData);

  // The early event or p1 already ends at the requested value. Equality with the present drive
  // alone does not count, or the id-clearing event of action 10 would be lost.
  if (SameValue(value, reference) && (early || p1)) return 0;
  if (inertial == 0) {
    Schedule(pin, value, nullptr, tLate, 0);
    return 0;
  }
  if (mode == 16) {
    Cancel(pin->pending2);
  } else if (mode == 32) {
    DigEvent* q2 = pin->pending2;
    // A p2 that brings the value by the late time is kept. Otherwise it is cancelled first, to
    // free its field for the final event.
    if (!(q2 && SameValue(q2->value, value) && q2->scheduled <= tLate)) {
      Cancel(q2);
      Schedule(pin, value, nullptr, tLate, 1);
    }
  }
  return 0;
}

}  // namespace

// Gives an empty string instead of null when the node, the symbol table, the entry or the name is
// missing, so callers can format the result directly.
const char* PostChgNodeName(const DigNode* node) {
  if (!node || !gSymtab.digital) return "";
  const STEntry* e = STNodeEntry(gSymtab.digital, node->number);
  const char* name = e ? STEntryName(e) : nullptr;
  return name ? name : "";
}

std::uint16_t PostChgTableEntry(int p, int c, int n) {
  // Out-of-range indices give 0, which no table entry has.
  if (p < 0 || p > 6 || c < 0 || c > 5 || n < 0 || n > 5) return 0;
  return kTable[p][c][n];
}

// Brings the pending fields into order, turns the chosen model slots into delays and hands over to
// one of two paths. A worst-case window of non-zero width takes WorstCasePath, the rest
// NormalPath. The cause set is released on the early returns too, since it belongs to this routine
// from the call on.
int Post_Output_Change(DigOutPin* pin, std::uint32_t value, CauseSet* data, int inertial, int selection,
                       DigDelayTriple triple) {
  if (!pin) {
    FreeData(data);
    return 0;
  }
  if (!pin->node || (pin->node->flags & kDigNodeGlobal)) {
    FreeData(data);
    return 0;
  }
  // p1 may have gone while p2 stayed, as when NormalPath cancels p1 and keeps p2. Both paths look
  // at p1 first, so the remaining event moves up and its back reference with it.
  if (!pin->pending1 && pin->pending2) {
    pin->pending1 = pin->pending2;
    pin->pending2 = nullptr;
    pin->pending1->backRef = &pin->pending1;
  }
  const double load = LoadDelay(pin, DigLevel(value), pin->drive);
  // A null triple counts as zero delays, and SlotDelay then leaves out the load as well.
  auto slot = [&](int i) { return triple ? static_cast<double>(triple[i].value) : 0.0; };
  if (selection == 3) {
    double dMin = SlotDelay(slot(0), load), dMax = SlotDelay(slot(2), load);
    // The slots may come in either order; the early time must not lie after the late one, so 9 and
    // 5 become 5 and 9.
    if (dMax < dMin) std::swap(dMin, dMax);
    if (dMin != dMax) return WorstCasePath(pin, value, data, inertial, dMin, dMax);
    return NormalPath(pin, value, data, inertial, dMin);
  }
  // A selection outside 0 to 3 falls back to slot 1, the typical delay.
  const int s = selection < 0 || selection > 2 ? 1 : selection;
  const double d = SlotDelay(slot(s), load);
  return NormalPath(pin, value, data, inertial, d);
}

int PostChgPulseReport(DigOutPin* pin, double width, double threshold, double delay) {
  char title[256];
  DigDevice* dev = static_cast<DigDevice*>(pin->owner);
  const double now = Now();
  const int id = SimMsgCreate(31, title, now, DigDevName(dev));
  if (id == 0) return 0;
  const int inputs = RecordXaxisPoints(id, pin);
  const int digits = gOptions.numdgt - 1;
  const char* output = PostChgNodeName(pin->node);
  char w[64], u[64], d[64];
  // Each number is copied to its own buffer before the next conversion, so the text built later
  // does not depend on how long NumToText's result lasts.
  std::snprintf(w, sizeof w, "%s", NumToText(DigTicksToSeconds(width), 0, digits));
  std::snprintf(u, sizeof u, "%s", NumToText(DigTicksToSeconds(threshold), 0, digits));
  std::snprintf(d, sizeof d, "%s", NumToText(DigTicksToSeconds(delay), 0, digits));
  SimMsgAdd(id, 6, 0, output);
  std::string text;
  if (inputs > 0 && dev) {
    std::string names;
    // Limited to the device's own input count so the loop stays inside inPins.
    const int count = std::min<int>(inputs, dev->inCount);
    for (int i = 0; i < count; ++i) {
      const char* name = PostChgNodeName(dev->inPins[i].node);
      if (!names.empty()) names += ",";
      names += name;
      SimMsgAdd(id, 6, 0, name);
    }
    text = PostChgFormat("  NODEs: %s => %s \n  Pulse width is %s\n Noise Margin (tpwrt) is %s\n Propagation Delay is %s\n",
                         names.c_str(), output, w, u, d);
  } else {
    text = PostChgFormat("  OUTPUT: %s\n  Pulse width is %s\nNoise Margin (tpwrt) is %s\n Propagation Delay is %s\n",
                         output, w, u, d);
  }
  SimMsgAdd(id, 10, 0, text.c_str());
  // The pulse began one width ago. With now 1000, width 6 and delay 10, the items get 994 for its
  // start, 1004 for that start plus the delay, and 900 and 1100 as limits ten delays either side.
  SimMsgAdd(id, 13, now - width, nullptr);
  SimMsgAdd(id, 14, now - width + delay, nullptr);
  SimMsgAdd(id, 11, now - 10 * delay, nullptr);
  SimMsgAdd(id, 12, now + 10 * delay, nullptr);
  // Posting comes last, after all items have been added to the message.
  Post_Message(id);
  return id;
}
