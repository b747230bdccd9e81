// Digital event processing and analog synchronisation.
#include "simulator/digital/event_processing.h"

#include <cmath>
#include <cstdio>

#include "simulator/program/interrupts.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/digital/charge_nets.h"
#include "simulator/digital/data_stream.h"
#include "simulator/digital/digital_setup.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_queue.h"
#include "simulator/digital/io_devices.h"
#include "simulator/digital/messages.h"
#include "simulator/digital/net_resolution.h"
#include "simulator/digital/stimulus_evaluation.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"

// Runs the events of the digital timing wheel and keeps the run in step with analog time.
// DigBiasPoint and DigAdvanceTo take the earliest slot from the queue and hand it to
// DigProcessSlot, which applies the slot's events and then evaluates the devices they woke, until
// nothing more is due in that slot. Output events change a pin's drive and resolve its net;
// evaluation events only put a device on gDigEvalList, which DigEvaluateQueued empties. The
// routines share gDigRun, whose stop flag ends both loops, and gDigAnalogStep, through which an
// event can end an advance early.
DigEvalList gDigEvalList{};
DigAnalogStepRequest gDigAnalogStep{};
namespace {

// The message data a value carries is a cause set.
void FreeCauseSetOf(void** data) {
  auto** set = reinterpret_cast<CauseSet**>(data);
  CauseSetFree(set);
}

}  // namespace

DigEngineLinks gDigLinks{DigResolveNet, DigioFlushChanges, SimMsgRelease, FreeCauseSetOf};

namespace {

constexpr int kMsgKindOscillation = 29;
constexpr int kMsgCodeNode = 6;
constexpr int kMsgCodeText = 10;

// Help ids of the reports made here.
constexpr int kHelpBadEvent = 560, kHelpOscillation = -561, kHelpBadDevice = 562;

// Gives an empty string for a missing node or name, so the result can go straight into a %s
// format.
const char* NodeName(const DigNode* node) {
  if (node == nullptr) return "";
  const char* name = DigNodeNameOf(node->number);
  return name != nullptr ? name : "";
}

// Inlined into the list walk: it runs once for every event of a run.
[[gnu::always_inline]] inline int ProcessEvent(DigTimeSlot* slot, DigEvent* e) {
  DigRunStatus& run = *gDigRun;
  switch (e->code) {
    case EV_OUTPUT:
    case EV_ANALOG_OUTPUT:
      ++run.evOutput;
      return DigApplyOutputChange(e);
    case EV_OUTPUT2:
      ++run.evOutput2;
      return DigApplyOutputChange(e);
    case EV_STIMULUS:
      ++run.evStimulus;
      return StimHandleEvent(e);
    case EV_CANCELLED:
      ++run.evCancelled;
      return 0;
    case EV_ANALOG_STEP: {
      ++run.evAnalogStep;
      gDigAnalogStep.requested = 1;
      const double limit = e->timeLimit;
      if (limit > 0.0) {
        // The smallest positive limit wins: requests of 5, 0 and 3 ticks leave 3, and a limit of 0
        // still requests the step without bounding it.
        if (gDigAnalogStep.limit <= 0.0 || limit < gDigAnalogStep.limit) gDigAnalogStep.limit = limit;
      }
      // Whatever is scheduled for this tick from now on opens a new slot of
      // the same tick, left for the next advance.
      slot->time = 0.0;
      // The old reference is cleared first, so that if DigSchedule fails the place does not name
      // an event that is already spent. On success it names the new event.
      DigEvent** place = e->backRef;
      if (place != nullptr && *place == e) *place = nullptr;
      if (e->reevaluate != 0) {
        DigEvent templ{};
        templ.code = EV_EVALUATE;
        templ.subject = e->subject;
        templ.backRef = place;
        DigEvent* again = DigSchedule(0.0, &templ);
        if (again == nullptr) return 1;
        if (place != nullptr) *place = again;
      }
      return 0;
    }
    case EV_EVALUATE:
      ++run.evEvaluate;
      // Only queues the device. It runs after the whole list has been applied, so several wake-ups
      // in one pass cost one evaluation.
      DigQueueEvaluation(static_cast<DigDevice*>(e->subject));
      if (e->backRef != nullptr && *e->backRef == e) *e->backRef = nullptr;
      return 0;
    case EV_EVALUATE_LATE: {
      DigDevice* d = static_cast<DigDevice*>(e->subject);
      if (d != nullptr) d->flags &= static_cast<std::uint8_t>(~kDigDevLatePending);
      ++run.evEvaluateLate;
      DigQueueEvaluation(d);
      return 0;
    }
    case EV_CHARGE:
      ++run.evCharge;
      // Cleared before the handler runs; clearing afterwards could not tell a finished event from
      // one still pending while the handler works.
      if (e->backRef != nullptr && *e->backRef == e) *e->backRef = nullptr;
      return DigChargeEvent(e);
    case EV_DEBUG:
      ToOutFile("\nDEBUG Enabled at %.0f Ticks\n", run.now);
      return 0;
    default:
      SendMessageHelpID(__FILE__, __LINE__, kHelpBadEvent);
      SimError(SE_INTERNAL, "Bad event code: %d, at time %.0f", static_cast<int>(e->code), run.now);
      return 1;
  }
}

// The run stops when one output changed more often than allowed within a
// tick: the oscillation is reported and the pin's count starts again.
[[gnu::noinline, gnu::cold]] int ReportZeroDelayOscillation(DigOutPin* pin) {
  // Both the stop flag and the return value matter: the 1 ends the current slot, and run.stop
  // keeps later slots from being taken. The error is reported even when no message item could be
  // created (id 0).
  DigRunStatus& run = *gDigRun;
  DigDevice* device = static_cast<DigDevice*>(pin->owner);
  const char* deviceName = device != nullptr ? DigDevName(device) : "";
  const char* nodeName = NodeName(pin->node);
  {
    char title[256];
    const int id = SimMsgCreate(kMsgKindOscillation, title, run.now, deviceName);
    if (id != 0) {
      char line[300];
      std::snprintf(line, sizeof line, "  NODE: %s, exceeded %d Transitions.\n", nodeName, kDigMaxTransitions);
      SimMsgAdd(id, kMsgCodeText, 0.0, line);
      SimMsgAdd(id, kMsgCodeNode, 0.0, nodeName);
    }
    if (id != 0) Post_Message(id);
  }
  SendMessageHelpID(__FILE__, __LINE__, kHelpOscillation);
  MsgItemNodeName(__FILE__, __LINE__, nodeName, pin->node != nullptr ? pin->node->number : 0, 'D');
  SimError(0, "Zero Delay Oscillation on net %s at time %s caused by device %s", nodeName,
           NumToText(DigTicksToSeconds(run.now), 0, 9), deviceName);
  run.stop = 1;
  pin->transitions = 1;
  return 1;
}

// Works through a list from its head; the list may grow at its tail (main
// list) while it is processed. Returns the first non-zero handler result.
int ProcessList(DigTimeSlot* slot, DigEvent* DigTimeSlot::*head) {
  // The link is read after the handler has returned, so an event appended at the tail by the last
  // handler is still reached in this walk.
  for (DigEvent* e = slot->*head; e != nullptr; e = e->next) {
    ++gDigRun->events;
    const int rc = ProcessEvent(slot, e);
    if (rc != 0) {
      // The list stays linked in the slot after a failure. As a cancelled event, this one is not
      // taken for a pending output when DigQueueFree later walks the slot.
      e->code = EV_CANCELLED;
      return rc;
    }
  }
  return 0;
}

void FlushPass() { gDigLinks.flushChanges(); }

}  // namespace

// The value keeps its message id, so a second call would release the message again. DigCancelEvent
// prevents this by changing the event's code after the first.
void DigReleaseEventMessage(DigEvent* event) {
  if (event->data != nullptr) gDigLinks.freeMessageData(&event->data);
  event->data = nullptr;
  const int id = DigMsgId(event->value);
  if (id != 0) gDigLinks.msgRelease(id);
}

// Alternates between the slot's main and late lists until both are empty. Only a slot that
// finishes is retired; after a failure it stays in the wheel with whatever events are still
// linked, for DigQueueFree to collect.
int DigProcessSlot(DigTimeSlot* slot) {
  ++gDigRun->slots;
  PollUserAbort(1);  // lets the window run; a stop request is the analysis loop's business

  bool onMain = true;
  for (;;) {
    if (onMain) {
      if (slot->head == nullptr) {
        if (slot->endHead == nullptr) break;
        onMain = false;
        continue;
      }
      const int rc = ProcessList(slot, &DigTimeSlot::head);
      if (rc != 0) return rc;
      DigEvent* head = slot->head;
      DigEvent* tail = slot->tail;
      // The list is detached before its records are recycled and before any device runs.
      // Evaluations may post to this same slot, and a stale tail would chain their events onto
      // records already in the free list.
      slot->head = slot->tail = nullptr;
      DigFreeEventList(head, tail);
      const int ev = DigEvaluateQueued();
      if (ev != 0) return ev;
      FlushPass();
      // New same-tick events of the main list come first; then the late ones.
      if (slot->head == nullptr) onMain = false;
    } else {
      if (slot->endHead == nullptr) {
        if (slot->head == nullptr) break;
        onMain = true;
        continue;
      }
      const int rc = ProcessList(slot, &DigTimeSlot::endHead);
      if (rc != 0) return rc;
      DigEvent* head = slot->endHead;
      DigEvent* tail = slot->endTail;
      slot->endHead = slot->endTail = nullptr;
      DigFreeEventList(head, tail);
      const int ev = DigEvaluateQueued();
      if (ev != 0) return ev;
      if (slot->endHead == nullptr) onMain = true;
    }
  }
  DigRetireSlot(slot);
  return 0;
}

int DigApplyOutputChange(DigEvent* event) {
  DigOutPin* pin = static_cast<DigOutPin*>(event->subject);
  DigRunStatus& run = *gDigRun;
  DigState value = event->value;

  // A message marked pending is posted when the change takes effect, not when it was scheduled.
  // The mark is stripped before the comparison below, as it would make an unchanged drive look
  // different.
  if (value & kDigMsgPending) {
    const int id = DigMsgId(value);
    if (id != 0) Post_Message(id);
    value &= ~kDigMsgPending;
    event->value = value;
  }

  // At tick 0 of the bias point real changes count whatever lastChange holds, because DigBiasPoint
  // has just zeroed the counters.
  const bool biasAtZero = run.phase == kDigPhaseBias && run.now == 0.0;
  if (value != pin->drive && (pin->lastChange == run.now || biasAtZero)) {
    ++pin->transitions;
  } else {
    pin->lastChange = run.now;
    pin->transitions = 1;
  }

  // The first change in a tick sets the count to 1, so the 50th still passes and the 51st is
  // reported. An event that repeats the present drive restarts the count at 1.
  if (pin->transitions > kDigMaxTransitions) return ReportZeroDelayOscillation(pin);

  if (event->backRef != nullptr && *event->backRef == event) *event->backRef = nullptr;
  pin->drive = value;
  // Ownership of the message data moves from event to pin: the pin's old data is freed, the new
  // pointer taken and the event's cleared, so that recycling the event leaves no second owner.
  if (pin->driveMessage != nullptr) gDigLinks.freeMessageData(&pin->driveMessage);
  pin->driveMessage = event->data;
  event->data = nullptr;
  return gDigLinks.resolveNet(pin->node);
}

// Needed after a failed evaluation: a device whose flag stayed set would be ignored by
// DigQueueEvaluation from then on.
void DigClearEvaluations() {
  for (DigDevice* d = gDigEvalList.head; d != nullptr;) {
    DigDevice* n = d->evalNext;
    d->flags &= static_cast<std::uint8_t>(~kDigDevOnEvalList);
    d->evalNext = nullptr;
    d = n;
  }
  gDigEvalList.head = gDigEvalList.tail = nullptr;
}

int DigEvaluateQueued() {
  while (gDigEvalList.head != nullptr) {
    DigDevice* d = gDigEvalList.head;
    ++gDigRun->evaluations;
    DigPrimRoutine eval = d->type < kDigPrimRows ? gDigPrimRoutines[d->type].eval : nullptr;
    if (eval == nullptr) {
      SendMessageHelpID(__FILE__, __LINE__, kHelpBadDevice);
      // An unknown type is reported but does not stop the run; the device leaves the list like any
      // other.
      SimError(0, "Invalid digital device type = %d", static_cast<int>(d->type));
    } else {
      const int rc = eval(d);
      if (rc != 0) return rc;  // the rest stays listed for DigClearEvaluations
    }
    // Take the device off the list only now: a device that posts changes
    // for itself while it runs must not be listed twice.
    gDigEvalList.head = d->evalNext;
    if (gDigEvalList.head == nullptr) gDigEvalList.tail = nullptr;
    d->evalNext = nullptr;
    d->flags &= static_cast<std::uint8_t>(~kDigDevOnEvalList);
    for (int i = 0; i < d->inCount; ++i) {
      d->inPins[i].flags &= static_cast<std::uint8_t>(~kDigInChanged);
    }
  }
  return 0;
}

// Settles tick 0 only; events at later ticks stay queued for the transient. The caller may pass
// null for changed, which a local then replaces.
int DigBiasPoint(int mode, int* changed) {
  DigRunStatus& run = *gDigRun;
  int dummy = 0;
  if (changed == nullptr) changed = &dummy;
  run.phase = kDigPhaseBias;
  for (DigDevice* d = DigDeviceList(); d != nullptr; d = d->link) {
    for (int i = 0; i < d->outCount; ++i) d->outPins[i].transitions = 0;
  }
  {
    const int rc = DioFlushOutputs(1);
    if (rc != 0) return rc;
  }
  while (DigNextEventTime() == 0.0 && run.stop == 0) {
    DigTimeSlot* slot = DigNextSlot();
    if (slot == nullptr) break;
    if (DigProcessSlot(slot) != 0) return 1;
  }
  run.phase = kDigPhaseTransient;

  // Another iteration is asked for only when the simulator's input file exists and its runState is
  // 1 or 2, meaning it holds changes for the analog side.
  DioFile* file = DioSimulatorInputFile();
  if (file == nullptr || (file->link.runState != 1 && file->link.runState != 2)) {
    *changed = 0;
  } else {
    *changed = 1;
    if (mode == 2) {
      DioForceInputsToX();
    } else {
      DioApplyStatesAtZero(file);
    }
  }
  return run.stop;
}

int DigAdvanceTo(DigInterfaceFile* file, double time) {
  DigRunStatus& run = *gDigRun;
  // Each return below calls DigCpuAdvanceEnd first, and a new exit must do the same to keep the
  // timing paired.
  DigCpuAdvanceBegin();

  if (run.now == 0.0 && time > 0.0) {
    for (DigDevice* d = DigDeviceList(); d != nullptr; d = d->link) {
      // Evaluations owed from set-up or the bias point are posted once, when the run first moves
      // past time 0. The flag goes only after scheduling succeeded, so further advances while now
      // is still 0 do not post them again.
      if (d->flags & kDigDevEvalOwed) {
        DigEvent templ{};
        templ.code = EV_EVALUATE;
        templ.subject = d;
        if (DigSchedule(0.0, &templ) == nullptr) {
          DigCpuAdvanceEnd();
          return 1;
        }
        d->flags &= static_cast<std::uint8_t>(~kDigDevEvalOwed);
      }
    }
  }
  if (time < 0.0) time = 0.0;
  // Rounds down to a whole tick: with digfreq 1e9, a time of 2.7e-9 s gives tick 2, and an event
  // at tick 3 waits for a later advance.
  const double target = std::floor(time * gOptions.digfreq);

  // Changes from an earlier advance are still waiting for the analog side, so no event is
  // processed.
  if (file != nullptr && file->runState != 0) {
    DigCpuAdvanceEnd();
    return 0;
  }

  gDigAnalogStep.requested = 0;
  gDigAnalogStep.limit = 0.0;
  while (DigNextEventTime() <= target && run.stop == 0 && gDigAnalogStep.requested == 0) {
    // Once runState becomes non-zero, slots at the current tick are still finished, but time does
    // not move on.
    if (file != nullptr && file->runState != 0 && DigNextEventTime() > run.now) break;
    DigTimeSlot* slot = DigNextSlot();
    if (slot == nullptr) break;
    if (DigProcessSlot(slot) != 0) {
      DigCpuAdvanceEnd();
      return 1;
    }
  }

  if (file != nullptr && file->runState == 0) {
    // nextEventTime is converted to seconds while stepLimit stays in ticks. With an empty queue
    // DigNextEventTime gives 1e15 ticks, which is 1e6 s at digfreq 1e9.
    file->nextEventTime = DigNextEventTime() / gOptions.digfreq;
    if (gDigAnalogStep.requested) {
      file->runState = 2;
      file->stepLimit = gDigAnalogStep.limit;
    }
  }
  DigCpuAdvanceEnd();
  return run.stop;
}
