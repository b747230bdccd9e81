// Transient analysis driver.
//
// TransientAnalysis runs the .TRAN of one run of the analysis sequencing:
// the initial state (transient bias point, or the initial conditions with
// UIC/SKIPBP), the step ceiling and the first step, then time point after
// time point: Newton solve, truncation-error judgement (analyses/truncation_error.h),
// landing on the source breakpoints, and every accepted point at or after
// the no-print delay handed to the output (RecordOutputPoint kind 2).
#pragma once

struct DeviceRec;

// 1 when at least one time point was stored for output, else 0 (also 0
// without a .TRAN or when the start failed).
int TransientAnalysis();

// --- transmission-line step ceilings ------------------------------------------------
// What the step statistics show of a line's parameter record. A line
// module keeps one per parameter record and passes its address: the
// address identifies the record in the ceiling table.
struct LineStepRecord {
  const char* name = "";  // the line's name
  double td = 0.0;        // s: the line's delay
  double dcLoss = 1.0;    // DC loss factor (1: lossless)
};
// The engine-wide table: at most four (record, ceiling) entries in
// ascending order of the ceiling, one per record; emptied at the start of
// every transient.
constexpr int kLineCeilingMax = 4;
struct LineCeilingTable {
  int count = 0;
  const LineStepRecord* line[kLineCeilingMax] = {};
  double ceiling[kLineCeilingMax] = {};  // s
};
extern LineCeilingTable gLineCeilings;
void LineCeilingsReset();
// Inserts a line's ceiling: i = entries whose ceiling is not above the new
// one; nothing when i >= 3 or the record already sits before i; otherwise
// the entries from i up to the record's old place (or the end, at most four
// kept) move up one and the new entry goes to i.
void RecordLineCeiling(const LineStepRecord* line, double ceiling);
// The step statistics in the status area: "%d0%c of time steps set by %s"
// and, unless warnings were shown, the first three table entries.
void ShowLineStepStatistics(int percent);

// What the last transient did, for tests and the statistics: the step
// limits of the run, the limiting device of the last estimate and how it
// ended (0 finished, 1 failed or stopped, 2 not run).
struct TransientReport {
  double tmax = 0.0;       // s: step ceiling
  double delmin = 0.0;     // s: minimum step
  double firstStep = 0.0;  // s
  int steps = 0;           // attempts
  int outcome = 2;
  DeviceRec* limiting = nullptr;  // a record of the circuit: read it before the circuit is freed
};
extern TransientReport gTransientReport;

// One decision of the time loop on one attempted point, as a watcher of the
// step control sees it: the point's time and step, what the truncation-error
// estimate allowed (0 when none was made), how the attempt ended and the
// step the next attempt takes.
enum StepOutcome {
  STEP_ACCEPTED = 0,
  STEP_REJECTED = 1,       // the estimate is below 0.9 of the step
  STEP_REPEATED_GEAR = 2,  // a trapezoidal step that rang, repeated with Gear
  STEP_NOT_CONVERGED = 3,  // Newton failed: an eighth of the step
  STEP_DIGITAL_REDO = 4,   // a digital event fell inside the step
};
struct StepDecision {
  double time = 0.0;      // s: the point attempted
  double step = 0.0;      // s: DELTA of the attempt
  double estimate = 0.0;  // s: the estimate of the attempt's order (0: none)
  double raised = 0.0;    // s: the second-order estimate of the order-raise test (0: none)
  double next = 0.0;      // s: the step of the next attempt
  int order = 1;          // of the attempt
  int method = 0;         // of the attempt (INTEG_GEAR or INTEG_TRAPEZOIDAL)
  int iterations = 0;     // Newton iterations of the attempt
  int outcome = STEP_ACCEPTED;
  const DeviceRec* limiting = nullptr;  // the device that set the estimate
};
// Called after every attempt when set (tests and the step-trace tool set
// it; the program never does).
using StepDecisionObserver = void (*)(const StepDecision&);
extern StepDecisionObserver gStepDecisionObserver;
