// Shared records of the digital simulator.
//
// Digital time is a whole number of ticks held in a double; one tick is
// 1/DIGFREQ seconds. Every node state, output drive and event value is one
// 32-bit state word (`DigState`) carrying a level, a pull-up and a pull-down
// strength, hazard bits and the id of a simulation message. The node, device
// and pin records themselves are built by the digital reader (reader/digital_device_lines.h);
// this header adds the event, the time slot, the charge record, the drive
// record of an I/O model and the run status block, with the word helpers
// and the tick conversions every engine module uses.
#pragma once

#include <cstdint>

#include "simulator/reader/digital_device_lines.h"

struct ModelRec;  // reader/models.h

// --- time ------------------------------------------------------------------------
constexpr double kDigTimeMax = 1e15;     // largest time; also "no event at all"
constexpr double kDigTimeNever = -1e15;  // last change time of a node that never changed

// floor(seconds x DIGFREQ + 0.5); the caller checks the result against
// kDigTimeMax where an overflow is an error.
double DigSecondsToTicks(double seconds);
// ticks / DIGFREQ.
double DigTicksToSeconds(double ticks);
// True when a converted time is beyond the largest time.
inline bool DigTicksOverflow(double ticks) { return ticks > kDigTimeMax; }

// --- state word ------------------------------------------------------------------
using DigState = std::uint32_t;

enum : std::uint32_t {
  kDigLevel0 = 0,
  kDigLevel1 = 1,
  kDigLevelX = 2,
  kDigLevelR = 3,  // rising
  kDigLevelF = 4,  // falling
};

enum : std::uint32_t {
  kDigLevelMask = 0x7u,             // bits 0-2
  kDigHighShift = 3,                // bits 3-8: strength towards 1
  kDigLowShift = 9,                 // bits 9-14: strength towards 0
  kDigStrengthMask = 0xFFF8u,       // bits 3-15: all zero means Z
  kDigValueMask = 0xFFFFu,          // level and strengths
  kDigHazardShift = 16,             // bits 16-18: hazard class
  kDigHazardMask = 0x70000u,
  kDigHazardNoted = 0x80000u,       // bit 19
  kDigMsgIdShift = 20,              // bits 20-29: simulation message id
  kDigMsgIdMask = 0x3FF00000u,
  kDigMsgPending = 0x40000000u,     // bit 30: post the message when the value takes effect
  kDigAmbReported = 0x80000000u,    // bit 31: an ambiguity report was made for this value
};

// Canonical words.
constexpr DigState kDigStrong0 = 0x7E00;  // level 0, low strength 63
constexpr DigState kDigStrong1 = 0x1F9;   // level 1, high strength 63
constexpr DigState kDigStrongX = 0x7FFA;  // level X, both strengths 63
constexpr DigState kDigUndriven = 2;      // Z: level X, no strength

constexpr int kDigStrengthMax = 63;

constexpr std::uint32_t DigLevel(DigState s) { return s & kDigLevelMask; }
constexpr int DigHighStrength(DigState s) { return static_cast<int>((s >> kDigHighShift) & 63u); }
constexpr int DigLowStrength(DigState s) { return static_cast<int>((s >> kDigLowShift) & 63u); }
// The larger of the two strengths.
constexpr int DigStrength(DigState s) {
  return DigHighStrength(s) > DigLowStrength(s) ? DigHighStrength(s) : DigLowStrength(s);
}
// High impedance: no strength bits, whatever the level.
constexpr bool DigIsZ(DigState s) { return (s & kDigStrengthMask) == 0; }
constexpr DigState DigMakeState(std::uint32_t level, int high, int low) {
  return (level & kDigLevelMask) | ((static_cast<std::uint32_t>(high) & 63u) << kDigHighShift) |
         ((static_cast<std::uint32_t>(low) & 63u) << kDigLowShift);
}
constexpr int DigHazardClass(DigState s) { return static_cast<int>((s & kDigHazardMask) >> kDigHazardShift); }
constexpr DigState DigWithHazardClass(DigState s, int hazard) {
  return (s & ~kDigHazardMask) | ((static_cast<std::uint32_t>(hazard) << kDigHazardShift) & kDigHazardMask);
}
constexpr int DigMsgId(DigState s) { return static_cast<int>((s & kDigMsgIdMask) >> kDigMsgIdShift); }
constexpr DigState DigWithMsgId(DigState s, int id) {
  return (s & ~kDigMsgIdMask) | ((static_cast<std::uint32_t>(id) << kDigMsgIdShift) & kDigMsgIdMask);
}

// "01XRFZ": index = level, or 5 for a zero-strength word.
extern const char kDigStateChars[7];
// The one-character form of a state: '0' '1' 'X' 'R' 'F' by level, 'Z' for
// a zero-strength word; '?' for a level that is never stored (5-7).
char DigStateChar(DigState s);

// --- strengths ---------------------------------------------------------------------
// Strength 0..63 of a drive resistance by DIGDRVF and DIGDRVZ (the one
// formula, shared with the model check: DigStrengthLevel of reader/digital_model_checks.h).
int DigStrengthOf(double resistance);
// 63 - DigStrengthOf(DIGDRVF x DIGOVRDRV), at least 1.
int DigOverdriveMargin();

// --- engine bits of the reader's records --------------------------------------------
// DigDevice::flags (the set-up clears these three).
enum : std::uint8_t {
  kDigDevOnEvalList = 0x01,   // on the evaluation list
  kDigDevEvalOwed = 0x02,     // evaluate when the transient run first leaves time 0
  kDigDevLatePending = 0x04,  // an EV_EVALUATE_LATE event is pending
  kDigDevEngineBits = 0x07,
};

// DigBidirPin::switchState.
enum : std::uint8_t {
  kDigSwitchUnknown = 0,
  kDigSwitchOpen = 1,
  kDigSwitchClosed = 2,
  kDigSwitchOpening = 3,
  kDigSwitchClosing = 4,
};
// "OPEN", "CLOSED", "OPENING", "CLOSING"; "BAD_SWITCH_STATE" for any other
// value (0 included).
const char* DigSwitchStateName(int state);

// The node of a number 1..count (page n / 64, place n mod 64); null outside.
inline DigNode* DigNodeOf(long number) { return DigNodeAt(number); }

// --- drive record ------------------------------------------------------------------------
// One per I/O model, shared by every output and bidirectional pin whose
// device uses that model. The five drive words come first (bidirectional
// pins' strength limits point at words 0 and 1); the model gives the
// thresholds (TPWRT, in ticks between the set-up's conversion and the
// termination's restoration, OUTLD, DRVZ, ...).
enum : int { kDigDrive0 = 0, kDigDrive1 = 1, kDigDriveX = 2, kDigDriveR = 3, kDigDriveF = 4 };
struct DigDriveRecord {
  DigState drive[5];       // words for level 0, 1, X, R, F
  std::uint32_t reserved;  // keeps `model` 8-byte aligned
  ModelRec* model;         // the UIO model the words come from
};
// Drive word of a drive record for a level 0..4 (X for any other level).
inline DigState DigDriveWord(const DigDriveRecord* r, std::uint32_t level) {
  return r->drive[level <= kDigLevelF ? level : kDigLevelX];
}
// TPWRT of the record's model (ticks while a digital run is set up); 1e15
// when the record has no model.
double DigDriveTpwrt(const DigDriveRecord* r);

// --- charge record -------------------------------------------------------------------------
struct DigEvent;
// The charge model's values are floats; the times at which a net's charge
// decays past its bounds, and so the digital tables, follow from them.
struct DigChargeRecord {
  float lower;          // stored voltage bounds, fractions 0..1 of the swing
  float upper;
  float capacitance;    // total of the net
  float slopeLower;     // per second
  float slopeUpper;
  std::uint8_t level;   // current level
  void* message;        // message data (owned)
  double lastUpdate;    // ticks
  DigEvent* pending;    // the pending EV_CHARGE event
};

// --- events ----------------------------------------------------------------------------------
enum : std::int16_t {
  EV_OUTPUT = 1,          // subject: output pin; apply the new drive
  EV_OUTPUT2 = 2,         // as 1, posted by stimulus devices
  EV_STIMULUS = 3,        // subject: stimulus device
  EV_CANCELLED = 4,       // cancelled in place: nothing
  EV_END = 5,             // beyond the final time: never processed
  EV_ANALOG_STEP = 6,     // subject: interface device; stop for the analog solver
  EV_EVALUATE = 7,        // subject: device; put on the evaluation list
  EV_EVALUATE_LATE = 9,   // subject: device; evaluate after all changes of the tick
  EV_CHARGE = 10,         // subject: node; update the charge record
  EV_DEBUG = 12,          // switch digital debugging on
  EV_ANALOG_OUTPUT = 13,  // subject: output pin; posted by the A/D interface
};

struct DigEvent {
  DigEvent* next;          // next event of the same list
  DigEvent** backRef;      // the place that refers to this event; cleared when consumed
  std::int16_t code;       // EV_*
  void* subject;           // DigOutPin* (1, 2, 13), DigDevice* (3, 6, 7, 9), DigNode* (10)
  union {
    std::uint32_t value;   // new DigState (1, 2, 13)
    float timeLimit;       // EV_ANALOG_STEP: ticks, 0 = none (shares the 32-bit value word)
  };
  union {
    void* data;            // message data of the new value (1, 2, 13)
    std::uint8_t reevaluate;  // EV_ANALOG_STEP: evaluate the device after the stop
    double eventTime;      // EV_CHARGE: the event's time, ticks
  };
  double scheduled;        // ticks, by the output posting
  double posted;           // ticks: the current time when the event was made
};

// --- time slot ---------------------------------------------------------------------------------
struct DigTimeSlot {
  double time;             // ticks
  DigEvent* head;          // main list
  DigEvent* tail;
  DigEvent* endHead;       // end-of-time list
  DigEvent* endTail;
  DigTimeSlot* next;       // next slot of the same bucket
};

// --- run status --------------------------------------------------------------------------------
enum : std::int32_t { kDigPhaseBias = 1, kDigPhaseTransient = 2 };

struct DigRunStatus {
  double now;              // current time, ticks
  std::int32_t stop;       // non-zero stops the digital run
  double bucketWidth;      // timing wheel bucket width, ticks (>= 4)
  std::int32_t delaySelect;  // 0 min, 1 typ, 2 max, 3 worst case
  std::int32_t phase;      // kDigPhase*
  std::int32_t slots;      // time slots processed ("DIGTP")
  std::int32_t events;     // events processed ("DIGEVT")
  std::int32_t evOutput;   // codes 1 and 13
  std::int32_t evOutput2;  // code 2
  std::int32_t evStimulus; // code 3
  std::int32_t evCancelled;  // code 4
  std::int32_t evAnalogStep; // code 6
  std::int32_t evEvaluate;   // code 7
  std::int32_t evEvaluateLate;  // code 9
  std::int32_t evaluations;  // devices evaluated ("DIGEVL")
  std::int32_t evCharge;     // code 10
  double cpuTime;          // seconds
  std::uint8_t overdrive;  // overdrive margin
};

// The current run status (never null: the job's static block).
extern DigRunStatus* gDigRun;
// The job's static run status block (what DigRunStatusReset makes current).
DigRunStatus* DigJobRunStatusBlock();
