// Digital event processing and analog synchronisation (module DIGEVENT).
//
// One time slot is processed in passes: every change of the pass is applied
// to its net, then every device the changes woke is evaluated, then the
// changes those evaluations posted for the same tick, and so on; late
// evaluations run only once no more same-tick changes are pending. The
// analyses enter through two doors: the digital bias point, which settles
// everything at time 0, and the advance to an analog time point.
#pragma once

#include <cstdint>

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

// Calls into the modules around the processing. Each entry is installed by
// the module that provides it (DigEngineInstall installs those linked into
// this program); a null entry means "nothing of that kind here" and is
// skipped with the neutral result (0).
struct DigEngineLinks {
  int (*resolveNet)(DigNode* node) = nullptr;          // net resolution
  int (*chargeEvent)(DigEvent* event) = nullptr;       // EV_CHARGE
  int (*stimulusEvent)(DigEvent* event) = nullptr;     // EV_STIMULUS
  int (*stimulusStartAll)() = nullptr;                 // first stimulus events of a run
  void (*flushChanges)() = nullptr;                    // digital data stream: changes of a pass
  void (*clearChanges)() = nullptr;                    // digital data stream: forget changes
  // Simulation messages.
  int (*msgCreate)(int kind, char* title, double time, const char* device) = nullptr;
  void (*msgAdd)(int id, int code, double number, const char* text) = nullptr;
  void (*msgPost)(int id) = nullptr;
  void (*msgRelease)(int id) = nullptr;
  void (*msgFreeAll)() = nullptr;
  void (*freeMessageData)(void** data) = nullptr;      // a cause set carried by a value
  void (*freeAllMessageData)() = nullptr;              // every cause set of the run
  void (*resolveFree)() = nullptr;                     // net-resolution blocks
  void (*exprSharedFree)() = nullptr;                  // logic-expression shared data
  // Digital interface devices.
  int (*dioFlushOutputs)(int internal) = nullptr;      // non-zero on failure
  DigInterfaceFile* (*dioInputFile)() = nullptr;      // first file with direction 1, kind 3
  void (*dioForceX)() = nullptr;                       // mode 2: changed inputs forced to X (warned)
  int (*dioApplyStates)(DigInterfaceFile* file) = nullptr;  // mode 1: apply new states at 0
  // The run's digital warning count (reset at termination).
  void (*resetWarnings)() = nullptr;
};
extern DigEngineLinks gDigLinks;

// Processes one slot. 0, or non-zero to stop the digital run.
int DigProcessSlot(DigTimeSlot* slot);
// Applies the new drive of an output event to its pin and net. 0 or 1.
int DigApplyOutputChange(DigEvent* event);
// Puts the device at the tail of the evaluation list unless it is on it. 0.
int DigQueueEvaluation(DigDevice* device);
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
