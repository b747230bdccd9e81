// Digital event processing and analog synchronisation.
//
// One time slot is processed in passes: every change of the pass is applied
// to its net, then every device the changes woke is evaluated, then the
// changes those evaluations posted for the same tick, and so on; late
// evaluations run only once no more same-tick changes are pending. The
// analyses enter through two doors: the digital bias point, which settles
// everything at time 0, and the advance to an analog time point.
#pragma once

#include <cstdint>

#include "simulator/digital/digital_data.h"

struct DigDevice;
struct DigEvent;
struct DigNode;
struct DigTimeSlot;

// More changes of one output at one tick than this is a zero-delay
// oscillation.
inline constexpr int kDigMaxTransitions = 50;

// The evaluation list: devices chained through DigDevice::evalNext, first
// in, first out; device flag kDigDevOnEvalList marks membership.
struct DigEvalList {
  DigDevice* head;
  DigDevice* tail;
};
extern DigEvalList gDigEvalList;

// Analog step request: set when an EV_ANALOG_STEP was processed since the
// last advance began, with the smallest positive time limit (ticks, 0 none).
struct DigAnalogStepRequest {
  std::uint8_t requested;
  double limit;
};
extern DigAnalogStepRequest gDigAnalogStep;

// The fields of a digital interface file record that the processing reads
// and fills (the record belongs to the digital interface devices).
struct DigInterfaceFile {
  std::uint8_t direction;   // 1 for the input file
  std::int32_t kind;        // 3 = the internal digital simulation
  std::int32_t runState;    // 0 running; 1 or 2 changes for the analog side (2: step requested)
  double nextEventTime;     // seconds
  double stepLimit;         // ticks
};

// The calls into the modules around the processing that tests replace with
// recorders or stand-ins. Every entry starts as the real routine (named
// below) and is never null; every other neighbour is called directly.
//  - resolveNet (DigResolveNet): the event processing test puts a counting
//    resolver here to run hand-made nets without the resolution, and the
//    digital trace (tests/digital_trace.h) wraps it to record every net's
//    resolved state.
//  - flushChanges (DigioFlushChanges): the flip-flop, expression-device and
//    file-stimulus tests wrap it to see the nets after each pass.
//  - msgRelease (SimMsgRelease), freeMessageData (frees the cause set a value
//    carries): the event queue test records what a cancelled output event
//    hands them, without a real message or cause set.
struct DigEngineLinks {
  int (*resolveNet)(DigNode* node);
  void (*flushChanges)();
  void (*msgRelease)(int id);
  void (*freeMessageData)(void** data);
};
extern DigEngineLinks gDigLinks;

// Processes one slot. 0, or non-zero to stop the digital run.
int DigProcessSlot(DigTimeSlot* slot);
// Applies the new drive of an output event to its pin and net. 0 or 1.
int DigApplyOutputChange(DigEvent* event);
// Puts the device at the tail of the evaluation list unless it is on it. 0.
// Inline: every change of a net queues its readers through it.
inline int DigQueueEvaluation(DigDevice* device) {
  if (device == nullptr || (device->flags & kDigDevOnEvalList)) return 0;
  device->flags |= kDigDevOnEvalList;
  device->evalNext = nullptr;
  if (gDigEvalList.tail != nullptr) gDigEvalList.tail->evalNext = device;
  else gDigEvalList.head = device;
  gDigEvalList.tail = device;
  return 0;
}
// Clears the membership of every listed device and empties the list.
void DigClearEvaluations();
// Evaluates the listed devices in order (devices added meanwhile included).
// 0, or the first non-zero result of an evaluation routine.
int DigEvaluateQueued();
// Settles the digital part at time 0 (mode 1 normal, 2 force). *changed is
// 1 when the bias point must iterate again. Returns the stop flag.
int DigBiasPoint(int mode, int* changed);
// Advances the digital run to an analog time (seconds). `file` is null for
// the transient analysis. Returns the stop flag, or 1 when a slot failed.
int DigAdvanceTo(DigInterfaceFile* file, double time);

// Releases what a cancelled or dropped output event carries: its message
// data and the message item its value names.
void DigReleaseEventMessage(DigEvent* event);
