// Edge-triggered flip-flops JKFF, JKFFDE, DFF and DFFDE.
//
// One device is an array of n flip-flops sharing preset, clear and clock.
// Each bit keeps an internal state code that says both the values of Q and
// QBAR and why they have them (clocked, preset, cleared, a change still in
// progress); four constant tables drive the evaluation: the clock event
// classification, the preset/clear effect, the clocked next state and the
// output changes with their delay parameters. The timing checks of the UEFF
// model run around the tables (digital/timing_checks.h).
//
// Work words of a device (2n + 1): the clock event word, then the n bit
// states, then the n edge snapshots.
#pragma once

#include <array>
#include <cstdint>

struct DigDevice;
struct DigOutPin;
struct ModelCell;

// Clock event codes.
enum : int {
  kFFClkActive = 0,           // active edge completed
  kFFClkInactive = 1,         // inactive edge
  kFFClkUnusable = 2,         // outputs go X
  kFFClkActiveBeginX = 3,     // active edge begun through X
  kFFClkActiveFromX = 4,      // active edge completed from X
  kFFClkActiveBeginRF = 5,    // active edge begun through R or F
  kFFClkPendingRF = 6,        // no clock change, an R/F edge pending
  kFFClkActiveFromRF = 7,     // active edge completed from R or F
  kFFClkInactiveBeginX = 8,
  kFFClkInactiveFromX = 9,
  kFFClkInactiveBeginRF = 10,
  kFFClkTakenBack = 11,       // the clock returned from R/F without completing
  kFFClkNone = 12,            // no clock change
};

// Timing parameters of the UEFF model, in triple order.
enum : int {
  kFFTPCLKQLH = 0, kFFTPCLKQHL, kFFTPPCQLH, kFFTPPCQHL, kFFTWCLKL, kFFTWCLKH, kFFTWPCL,
  kFFTSUDCLK, kFFTSUPCCLKH, kFFTHDCLK, kFFTSUCECLK, kFFTHCECLK, kFFParamCount
};

// --- constant tables (transcribed once) ------------------------------------------
// Clock classification: index ((p*3 + q)*5 + c0)*5 + c1.
extern const std::int32_t kFFClockTable[225];
// Preset/clear effect: index P*125 + C*25 + s; new state in bits 0-4, 32 the
// CLEAR pulse report, 64 the PRESET pulse report.
extern const std::array<std::int32_t, 625> kFFPresetClearTable;
// Next state: index (J*5 + K)*18 + s; new state in bits 0-4, 128 race.
extern const std::array<std::int32_t, 450> kFFNextStateTable;
// Output change: index (h*25 + a)*25 + b; Q code in bits 0-5, QBAR code in
// bits 6-11; 4096 a transition that must not occur.
extern const std::array<std::int32_t, 1250> kFFOutputTable;

constexpr std::int32_t kFFPcClearReport = 32;
constexpr std::int32_t kFFPcPresetReport = 64;
constexpr std::int32_t kFFNextRace = 128;
constexpr std::int32_t kFFBadTransition = 4096;

// Value of Q and QBAR a state code drives when entered from X (for tests
// and reports): levels 0..4.
std::uint32_t FFStateQ(int state);
std::uint32_t FFStateQbar(int state);

// Turns an output change code (drive in bits 0-2: 0 none, 1..5 drive 0, 1,
// X, R, F; delay parameter in bits 3-5: 1 TPCLKQLH, 2 TPCLKQHL, 5 TPPCQLH,
// 6 TPPCQHL, others none) into the output's state word (low 20 bits) and
// the delay triple (`timing` is the device's first triple; the all-zero
// triple when null or no parameter). Returns 1 when the word asks for a
// post, 0 for "no change" (the word is then the output's first pending
// value, else its second, else its present drive). Shared with the latches.
int FFOutputWord(int code, const DigOutPin* output, const ModelCell* timing, std::uint32_t* word,
                 const ModelCell** delays);

// The routines the primitive table binds to the four kinds.
int EdgeFFInit(DigDevice* device);
int EdgeFFEvalJK(DigDevice* device);
int EdgeFFEvalD(DigDevice* device);
int EdgeFFEval(DigDevice* device, int isJK);

// Registers JKFF, JKFFDE, DFF and DFFDE with the primitive routine table.
void FlipflopRegister();
