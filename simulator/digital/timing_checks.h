// Flip-flop and latch timing checks and their reports.
//
// The edge-triggered flip-flops and the gated latches share one interval
// measure (how long before a reference change, usually the clock, a data
// input last changed, and which data level applies at the reference), one
// setup check and the reports of timing violations. Every report is a
// simulation message (digital/messages.h) whose first text line is its title; it is
// either posted at once or held, so that a clock-level report can be
// dropped when every bit of the device has gone X anyway.
//
// Times are ticks. Names passed as "input name" are the texts shown in the
// report ("CLOCK", "PRESET", "CLEAR", "D", "J", ...).
#pragma once

#include <cstdint>

struct DigDevice;
struct DigInPin;
struct DigOutPin;
struct ModelCell;

// Interval of a data input that never matters: it never changed (or is a
// supply node) and holds 0 or 1.
constexpr double kFFIntervalNever = 1e15;

// Hazard codes FFMeasureInterval hands back (message kinds).
enum : int { kFFHazardNone = 0, kFFHazardConvergence = 26, kFFHazardReconvergence = 27 };

// Time of the last change of the reference input `reference` minus the time
// of the data input's last relevant change. *level gets the data level that
// applies at the reference change, *dataTime the data time used, *hazard 0,
// 26 or 27 (the transitions' windows overlap or cannot be computed).
// `zeroHold` non-zero: a data change at the very tick of the reference
// counts as after it (zero hold time). Any out pointer may be null.
double FFMeasureInterval(const DigInPin* data, const DigInPin* reference, int zeroHold, std::uint32_t* level,
                         double* dataTime, int* hazard);

// Setup check of `data` (shown as `name`) against `reference`: a violation
// when 0 <= interval < limit without a hazard (not for event code 7 when the
// data changed before the clock's rising ramp began, nor for code 6 when it
// changed before the clock's last change); then the setup report is made
// (posted at once with `sendNow`, else held). A non-positive interval with
// an X level at the reference and a hazard, data now R or F and event code
// other than 7, gives the hazard report instead, which is no violation.
// *level (may be null) gets the data level at the reference. `timing` is
// the first triple of the device's timing model (the clock-to-output rise
// triple, the fall triple following it): their maximums size the report's
// window. Returns the setup report's id, else 0.
int FFCheckSetup(DigDevice* device, const DigInPin* data, const char* name, std::uint32_t* level,
                 const DigInPin* reference, int eventCode, const DigOutPin* q, const DigOutPin* qbar, double limit,
                 const char* paramName, const ModelCell* timing, int zeroHold, int sendNow);

// --- reports ------------------------------------------------------------------------
// Each returns the message id, or 0 when no message was made. `hazard`
// non-zero makes the hazard report (kind `hazard`) with `clock` and `input`
// in place of the violation report. `sendNow` 0 holds the report.

// Kind 1 SETUP: clock and input nodes, the minimum and the measured setup.
int FFReportSetup(DigDevice* device, const DigInPin* clock, const char* name, const DigInPin* input,
                  const DigOutPin* q, const DigOutPin* qbar, const char* paramName, double limit, double measured,
                  const ModelCell* timing, int hazard, int sendNow);
// Kind 2 HOLD: as setup; `clockChange` is the time of the clock edge.
int FFReportHold(DigDevice* device, const DigInPin* clock, const char* name, const DigInPin* input,
                 const DigOutPin* q, const DigOutPin* qbar, const char* paramName, double limit, double measured,
                 double clockChange, int hazard, int sendNow);
// Kind 9 WIDTH: the pulse of `input` that just ended was `width` wide.
// `clock` is only used for a hazard report.
int FFReportWidth(DigDevice* device, const DigInPin* clock, const char* name, const DigInPin* input,
                  const DigOutPin* q, const DigOutPin* qbar, const char* paramName, double limit, double width,
                  int hazard, int sendNow);
// Kind 11 RELEASE: `released` (shown as `name`) was let go only `measured`
// after `other` (shown as `otherName`) last changed.
int FFReportRelease(DigDevice* device, const char* name, const DigInPin* released, const char* otherName,
                    const DigInPin* other, const DigOutPin* q, const DigOutPin* qbar, const char* paramName,
                    double limit, double measured, int hazard, int sendNow);
// Kind 31 GLITCH on the outputs: the cause (0 preset, 1 clear, 2 clock)
// gave a pulse too short for the outputs. `param` is the triple of TWPCL
// (preset, clear) or TWCLKH (clock); the value at the device's delay
// selection is shown, and a zero value makes no report. The node list
// closes with the `dataCount` data inputs. `refId` non-zero names the
// message that explains this one (a glitch the outputs followed at once).
enum : int { kFFCausePreset = 0, kFFCauseClear = 1, kFFCauseClock = 2 };
int FFReportOutputWidth(DigDevice* device, int cause, const DigInPin* causePin, const DigInPin* clock,
                        const DigOutPin* q, const DigOutPin* qbar, const DigInPin* const* data, int dataCount,
                        const ModelCell* param, int sendNow, int refId = 0);
// Kind 26 or 27: the clock and the input changed too close together for
// their order to be known.
int FFReportHazard(DigDevice* device, int kind, const DigInPin* clock, const char* name, const DigInPin* input,
                   const DigOutPin* q, const DigOutPin* qbar, int sendNow);
// Kind 34 TIMING: a race between the clock and data inputs in transition.
// `k` is null for a D input (shown as "DATA"). Always posted at once.
int FFReportRace(DigDevice* device, const DigInPin* j, const DigInPin* k, const DigInPin* clock, const DigOutPin* q,
                 const DigOutPin* qbar);
// Kind 32 PERSISTENT: an ambiguity that reached a storage element; the
// locator text (device name filled in) takes the device's place in the
// title; it refers to message `refId` (FFReportAmbiguityAt hands over the
// cause that message itself names, when its buffer holds one). Always
// posted at once.
int FFReportAmbiguity(DigDevice* device, const char* locator, int refId, const DigOutPin* q, const DigOutPin* qbar,
                      const DigInPin* clock, const DigInPin* clear, const DigInPin* preset,
                      const DigInPin* const* data, int dataCount);

// The inputs of one bit as the ambiguity report reads them. `dataCount` 1
// for D, 2 for J and K (or S and R, with `setReset` 1). `clock` may be null
// (latches report their gate as the clock).
struct FFBitInputs {
  const DigInPin* preset;
  const DigInPin* clear;
  const DigInPin* clock;
  const DigInPin* data[2];
  int dataCount;
  int setReset;
};
// Looks at the ambiguity marks (bits 16-31 of the node states) of the bit's
// inputs and makes the persistent-ambiguity reports of the matching locator.
// `reportsBefore` is the number of such reports made earlier in the same
// evaluation (the main id is reported for the first reporting bit only).
// Returns the last message id made, 0 for none.
int FFReportAmbiguityAt(DigDevice* device, const FFBitInputs& bit, const DigOutPin* q, const DigOutPin* qbar,
                        int reportsBefore);

// --- held reports -------------------------------------------------------------------
// Appends a report to the held list (id 0 ignored).
void FFHoldReport(int id);
// Posts every held report and empties the list.
void FFSendHeld();
// Empties the list; the reports are released unposted.
void FFDropHeld();
// Number of held reports (for the evaluations' bookkeeping).
int FFHeldCount();

// Text of a time for a report: seconds (ticks / DIGFREQ) in the listing's
// number form.
const char* FFTimeText(double ticks);
