// Digital stimulus devices at run time.
//
// A STIM device drives its outputs from the command program that the
// stimulus reader built (reader/digital_stimuli.h: StimParams, StimCmd). It has no
// evaluation routine: it runs on EV_STIMULUS events it schedules for
// itself. At the start of a run its times are converted to ticks and the
// commands inside loops are made relative (StimInit); the interpreter
// (StimNextTransition) walks the program from the program counter to the
// next transition; StimEvaluate posts that transition on the outputs and
// schedules the next EV_STIMULUS; StimTerm undoes the preparation.
//
// Routines return 0 to go on, non-zero to stop the digital run.
#pragma once

#include <cstdint>

struct DigDevice;
struct DigEvent;
struct DigOutPin;
struct StimParams;

// Results of StimNextTransition.
enum : int {
  kStimFound = 0,        // a transition was found
  kStimBadKind = 1,      // a command kind outside the table
  kStimIncrOnXZ = 2,     // INCR/DECR on values that are not all 0 or 1
  kStimTooEarly = 3,     // the transition lies before the present time
  kStimEnded = 4,        // the program has ended
  kStimNoAdvance = 5,    // a loop jumped back at the time of its previous jump
};

// Command flags added at the start of a run (beside the reader's
// kStimTimeRelative = 1|128 and kStimTimeCycles = 2).
enum : std::uint8_t {
  kStimFlagRelative = 0x01,  // time is relative to the previous command
  kStimFlagInGoto = 0x04,    // inside a GOTO loop
  kStimFlagInRepeat = 0x08,  // inside a REPEAT loop
  kStimFlagWrittenRel = 0x80 // written with "+"
};

// Initialisation routine of STIM: times and TIMESTEP to ticks, loop marks,
// time-order check. 1 after an overflow or ordering error (reported), else 0.
int StimInit(DigDevice* device);
// Termination routine of STIM: TIMESTEP back to seconds, flag 1 removed
// from the commands not written relative. 0.
int StimTerm(DigDevice* device);
// Called by the digital set-up before the first event: every STIM device
// with a program starts (program counter, loop counts, first
// interpretation); file stimuli are rewound. First non-zero result.
int StimStartAll();
// EV_STIMULUS handler: the next interpretation of a STIM device (or the
// next line of a file stimulus); 0 for other devices.
int StimHandleEvent(DigEvent* event);
// The interpreter: from the program counter to the next transition.
// values (n words) receives the output vector; *time is the present time
// in, the transition's time out (ticks). Returns a kStim* result.
int StimNextTransition(StimParams* program, int n, std::uint32_t* values, double* time,
                       DigDevice* device);
// Runs the interpreter from the present time and applies its result:
// posts the outputs and schedules the next EV_STIMULUS. 1 when the run
// must stop (stop flag set), else 0.
int StimEvaluate(DigDevice* device);
// Schedules a change of a stimulus output to `word` at the absolute time
// (ticks) as an EV_OUTPUT2 event, with the inertial rules of two pending
// events. 1 when scheduling failed, else 0.
int StimPostValue(DigOutPin* output, std::uint32_t word, double time);

