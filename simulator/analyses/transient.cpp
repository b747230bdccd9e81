// Transient analysis driver: initial state, step ceiling and first step,
// then one pass per attempted time point (solve, judge, land on the
// breakpoints, commit). The run-wide record is the transient record gTran
// (analyses/integration.h); what lives only for one call is in the Driver below.
#include "simulator/analyses/transient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/main_window.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/output/output_points.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/integration.h"
#include "simulator/analyses/newton.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/truncation_error.h"
#include "simulator/devices/source_waveforms.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/analyses/save_bias.h"
#include "simulator/devices/convolution_history.h"
#include "simulator/devices/impulse_response.h"
#include "simulator/devices/transmission_line.h"
#include "simulator/digital/data_stream.h"
#include "simulator/digital/digital_setup.h"
#include "simulator/digital/io_devices.h"
#include "simulator/digital/messages.h"
#include "simulator/output/operating_point_report.h"

LineCeilingTable gLineCeilings;
TransientReport gTransientReport;
StepDecisionObserver gStepDecisionObserver = nullptr;

namespace {

constexpr const char* kModule = "TRAN";

const char kStatusUnable[] = "Unable to finish Transient Analysis";
const char kStatusSeeOutput[] = "See output file for details";
const char kMsgDigital[] = "Fatal Digital Simulator Error %d";
const char kMsgCpuTime[] = "CPU Time limit exceeded in Transient Analysis at time = %s";
const char kMsgItl5[] =
    "Transient Analysis iterations exceed limit of %d at time = %s\n"
    "This limit may be overridden by using the ITL5 on the .OPTION statement";
const char kMsgDigErrLimit[] = "Exceeded DIGERRLIMIT (%d)";
const char kMsgStepTooSmall[] =
    "Time step = %s is too small in Transient Analysis at\n\t Time = %s.  Minimum allowable step size = %s.\n";
const char kMsgConvergence[] = "Convergence problem in transient analysis at Time = %s\n";

// Help ids of the reports.
constexpr int kHelpDigSetup = 540, kHelpDigInputs = 541, kHelpDigInterface = 542;
constexpr int kHelpCpuTime = 543, kHelpItl5 = 544, kHelpConvergence = -545, kHelpStepTooSmall = -546;
constexpr int kHelpDigNextTime = 547, kHelpDigSimulate = 548, kHelpDigErrLimit = 549;

// Status lines of the analysis: 0 the stage, 1 time and end, 2 the step
// (and the line statistics), 3 the statistics of the line records.
constexpr int kLineStage = 0, kLineTime = 1, kLineStep = 2, kLineLines = 3;

const char* Num(double x) { return NumToText(x, 0, 4); }

bool Terminated() { return g_job != nullptr && g_job->runControl == kRunTerminate; }

bool NominalRun() { return gSequencing.runIndex == 0; }

bool HasDigital() { return DigitalPartPresent() != 0; }

// The time and step lines are only for a window to show: between the first
// point and the last each is formatted when the main window exists and a
// quarter second has passed since it last was. The clock itself is read only
// when a call counter runs out; the counter's stride grows while steps come
// quickly and falls back to every step when they are slow.
constexpr double kTimeShownInterval = 0.25;
constexpr int kMaxTimeStride = 1024;
struct ShownLine {
  int callsToClockRead = 0;
  int stride = 1;
  double lastClockRead = 0;
  double lastShown = 0;

  bool Due() {
    if (MainWindow() == nullptr) return false;
    if (--callsToClockRead > 0) return false;
    const double now = ElapsedSeconds(0);
    const double sinceRead = now - lastClockRead;
    lastClockRead = now;
    if (sinceRead < kTimeShownInterval / 4)
      stride = std::min(stride * 2, kMaxTimeStride);
    else if (sinceRead > kTimeShownInterval)
      stride = 1;
    callsToClockRead = stride;
    return now - lastShown >= kTimeShownInterval;
  }
};
ShownLine gTimeShown;

// always: the first and the last point, whose time the line keeps.
void ShowTime(bool always) {
  if (!always && !gTimeShown.Due()) return;
  gTimeShown.lastShown = ElapsedSeconds(0);
  char text[96];
  std::snprintf(text, sizeof text, "  Time = %-10s End = %-10s", Num(gTran->TIME), Num(gTran->finalTime));
  SetStatusText(kLineTime, text, 0);
}

void ShowStep(double step) {
  char text[64];
  std::snprintf(text, sizeof text, "Time step = %-10s", Num(step));
  SetStatusText(kLineStep, text, 0);
}

// The step line ends on the last step's text, as if written at every step:
// a step not shown when noted is written when the analysis ends, unless
// someone set the line since.
struct StepShown {
  ShownLine line;
  bool pending = false;
  double step = 0;
  unsigned writes = 0;  // the line's write count when the step was noted
} gStepShown;

void NoteStep() {
  if (gStepShown.line.Due()) {
    gStepShown.line.lastShown = ElapsedSeconds(0);
    gStepShown.pending = false;
    ShowStep(gTran->DELTA);
    return;
  }
  gStepShown.pending = true;
  gStepShown.step = gTran->DELTA;
  gStepShown.writes = StatusTextWrites(kLineStep);
}

void ShowNotedStep() {
  if (gStepShown.pending && gStepShown.writes == StatusTextWrites(kLineStep)) ShowStep(gStepShown.step);
  gStepShown.pending = false;
}

// Status lines and the report of a failure; the caller ends the analysis.
void ReportFailure(int helpId, const char* status) {
  SetStatusText(1, status, 0);
  SetStatusText(2, kStatusSeeOutput, 1);
  SendMessageHelpID(kModule, __LINE__, helpId);
}

void DigitalFailure(int code, int helpId) {
  ReportFailure(helpId, kStatusUnable);
  SimError(SE_STOP, kMsgDigital, code);
}

bool HasEnergyStorage() {
  for (int letter : {'C', 'L', 'D', 'J', 'Q', 'M', 'B', 'T', 'Z'})
    if (GetHeads(letter) != nullptr) return true;
  return false;
}

// The frequency of a SIN source as its waveform will use it: the default
// (1 / print step) when the line left it out and the defaults are not yet in.
double SinFrequency(SourceRec* s) {
  const double* p = SourceTranValues(s);
  if (p == nullptr) return 0.0;
  double f = p[2];
  if (f == NOT_GIVEN || f == 0.0) f = gTran->printStep != 0.0 ? 1.0 / gTran->printStep : 0.0;
  return f;
}

long DigitalTick(double time) { return static_cast<long>(std::floor(time * gOptions.digfreq + 0.5)); }

// One call of the analysis.
class Driver {
 public:
  int Run();

 private:
  bool Start();
  void Loop();
  void Finish();
  void StepTooSmall();
  void CheckLineStatistics();
  void Record();
  void SaveSolution() { saved_.assign(PrevSolution, PrevSolution + size_ + 1); }
  void RestoreSolution() {
    if (saved_.size() == static_cast<size_t>(size_ + 1)) std::copy(saved_.begin(), saved_.end(), PrevSolution);
  }

  TranCtx& t_ = *gTran;
  double start_ = 0.0;
  int letter_ = 'A';
  int newSection_ = 0;
  bool digital_ = false;
  bool interfaceStepping_ = false;
  bool digitalWritten_ = false;
  double tmax_ = 0.0, delmin_ = 0.0, twiceDelmin_ = 0.0;
  double bound_ = 0.0, firstStep_ = 0.0;
  double nextBreak_ = 0.0, savedStep_ = 0.0;
  bool atBreak_ = false;
  int method_ = INTEG_GEAR;
  int mode_ = LOAD_TRAN_INIT;
  int steps_ = 0, limitedSteps_ = 0, percent_ = -1;
  bool statisticsOn_ = false;
  int result_ = 0;
  long analysisIterations_ = 0;
  bool lastFailed_ = false;
  DeviceRec* limiting_ = nullptr;
  int size_ = 0;
  std::vector<double> saved_;  // the last accepted solution
};

int Driver::Run() {
  if (t_.requested != 1) return 0;
  gTransientReport = TransientReport();
  size_ = gVarCounts.matrixSize;
  start_ = ElapsedSeconds(0);
  PrbioBeginAnalysis(OUTPUT_TRANSIENT);
  PrbioBeginSection(OUTPUT_TRANSIENT, letter_, 0, 0, newSection_);
  gStepShown = StepShown();
  if (Start()) Loop();
  ShowNotedStep();
  Finish();
  return result_;
}

bool Driver::Start() {
  // Time 0 and the digital part.
  t_.TIME = 0.0;
  LastAcceptedTime = 0.0;
  digital_ = HasDigital();
  if (digital_) {
    DigioOpen();  // an open failure ends the run itself
    if (DigitalPartSetup() != 0) {
      DigitalFailure(1, kHelpDigSetup);
      return false;
    }
    interfaceStepping_ = DioInterfaceStepping() != 0;
  }

  // The initial state.
  if (!t_.NOSOLV) {
    if (BiasPoint(1) != 1) return false;
    if (t_.opInfo == 1) PrintOpInfo();
  } else {
    if (digital_ && DioInitInputs() != 0) {
      DigitalFailure(2, kHelpDigInputs);
      return false;
    }
    CurStateSlot = 0;
    Load(SOLVE_TRAN_BIAS, LOAD_JUNCTION, 1);
  }
  if (digital_ && DioFlushOutputs(1) != 0) {
    DigitalFailure(3, kHelpDigInterface);
    return false;
  }

  // The step ceiling.
  SetStatusText(kLineStage, "Transient Analysis", 1);
  tmax_ = t_.stepCeiling != 0.0 ? t_.stepCeiling : 0.02 * t_.finalTime;
  bool sine = false;
  for (int letter : {'V', 'I'})
    for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link) {
      auto* s = reinterpret_cast<SourceRec*>(d);
      if (s->tranKind != kTranSin) continue;
      sine = true;
      const double f = SinFrequency(s);
      if (f > 0.0) tmax_ = std::min(tmax_, (1.0 / f) * 0.125);
    }
  // A sine drive also keeps the step within the print step: the listing's
  // values between two points lie on a straight line, which misses a sine's
  // crest by up to 7.7 % of its amplitude over an eighth of a period, and a
  // circuit's smooth response to it gives the step estimate no reason to
  // shorten the step.
  if (sine || !HasEnergyStorage()) tmax_ = std::min(tmax_, t_.printStep);

  // Impulse responses and line ceilings.
  LineCeilingsReset();
  LowerStepCeilingForResponses(&tmax_);

  // Minimum step, sources at time 0, first step.
  for (double& h : t_.DELTAOLD) h = tmax_;
  delmin_ = t_.finalTime / (gOptions.reltol * 1e15);
  twiceDelmin_ = 2.0 * delmin_;
  const double breakpoint = EvaluateSources(SOLVE_TRAN_BIAS, 1);
  firstStep_ = std::max(0.01 * std::min(breakpoint, tmax_), twiceDelmin_);
  if (digital_) DioLimitFirstStep(delmin_, &firstStep_);
  t_.DELTA = firstStep_;
  bound_ = firstStep_;
  atBreak_ = false;
  gTransientReport.tmax = tmax_;
  gTransientReport.delmin = delmin_;
  gTransientReport.firstStep = firstStep_;

  // Histories.
  ConvInit();
  LineHistoryInit();

  // The point at time 0 (not with UIC/SKIPBP: nothing was solved).
  if (t_.noPrintDelay <= t_.TIME && t_.NOSOLV == 0) Record();

  // Counters and the first step's set-up.
  if (NominalRun()) t_.iterations = 0;
  t_.rejectedPoints = 0;
  t_.acceptedPoints = 0;
  AdvanceStateSlot();
  t_.order = 1;
  method_ = INTEG_GEAR;
  gTimeShown = ShownLine();
  ShowTime(true);
  mode_ = LOAD_TRAN_INIT;
  SaveSolution();
  return true;
}

void Driver::Record() {
  if (t_.TIME > 0.0) SaveBias(2);
  RecordOutputPoint(OUTPUT_TRANSIENT, t_.TIME);
  ShowWatchValues(OUTPUT_TRANSIENT);
  if (digital_ && !digitalWritten_) {
    DigioWriteStates(static_cast<double>(DigitalTick(t_.TIME)));
    digitalWritten_ = true;
  }
  result_ = 1;
}

void Driver::CheckLineStatistics() {
  if (gLineCeilings.count == 0) return;
  if ((1.0 - gOptions.reltol) * gLineCeilings.ceiling[0] >= t_.DELTA) return;
  ++limitedSteps_;
  const int percent = static_cast<int>(static_cast<double>(limitedSteps_) / steps_ * 10.0);
  if (percent >= 5) statisticsOn_ = true;
  if (statisticsOn_ && percent != percent_) {
    percent_ = percent;
    ShowLineStepStatistics(percent);
  }
}

void Driver::StepTooSmall() {
  ReportFailure(lastFailed_ ? kHelpConvergence : kHelpStepTooSmall, kStatusUnable);
  if (limiting_ != nullptr && limiting_->name != nullptr) MsgItemSetDevice(kModule, __LINE__, limiting_->name);
  if (lastFailed_) {
    SimError(0, kMsgConvergence, Num(t_.TIME));
    ToOutFile("         Time step = %s, minimum allowable step size = %s\n", Num(t_.DELTA), Num(delmin_));
    // The report reloads the circuit: with this step's coefficients.
    SetIntegCoefs(t_.order, method_);
    ConvergenceTest(SOLVE_TRAN_POINT, 1);
  } else {
    SimError(0, kMsgStepTooSmall, Num(t_.DELTA), Num(t_.TIME), Num(delmin_));
    if (limiting_ != nullptr && limiting_->name != nullptr)
      ToOutFile("         The device which is changing too fast is %s.\n", limiting_->name);
  }
  ToOutFile("\n\n\n  Last node voltages tried were:\n\n");
  NodeVoltageTable(nullptr, 2);
}

void Driver::Loop() {
  // What the watcher of the decisions is told about the present attempt.
  StepDecision seen;
  const auto tell = [&](int outcome, double next) {
    if (gStepDecisionObserver == nullptr) return;
    seen.outcome = outcome;
    seen.next = next;
    gStepDecisionObserver(seen);
  };
  for (;;) {
    // The next attempt.
    ++steps_;
    t_.DELTAOLD[0] = t_.DELTA;
    t_.TIME += t_.DELTA;
    bound_ = std::min(tmax_, 2.0 * bound_);
    if (size_ > 1) NoteStep();
    CheckLineStatistics();
    gTransientReport.steps = steps_;

    // Limits.
    if (gOptions.cptime > 0.0 && g_job != nullptr && ElapsedSeconds(g_job->jobStartSeconds) > gOptions.cptime) {
      ReportFailure(kHelpCpuTime, kStatusUnable);
      SimError(SE_STOP, kMsgCpuTime, Num(t_.TIME));
      return;
    }
    if (gOptions.itl5 > 0 && analysisIterations_ > gOptions.itl5) {
      ReportFailure(kHelpItl5, kStatusUnable);
      SimError(SE_STOP, kMsgItl5, static_cast<int>(gOptions.itl5), Num(t_.TIME));
      return;
    }
    if (t_.DELTA < delmin_) {
      StepTooSmall();
      return;
    }

    // Coefficients and the coming breakpoint (of a source, or the arrival
    // of a corner of a line's wave).
    SetIntegCoefs(t_.order, method_);
    nextBreak_ = std::min({EvaluateSources(SOLVE_TRAN_POINT, 0), LineNextBreakpoint(t_.TIME), t_.finalTime});
    if (t_.TIME < t_.noPrintDelay) nextBreak_ = std::min(nextBreak_, t_.noPrintDelay + delmin_);

    // Solve.
    int iterations = 0;
    const int limit = mode_ == LOAD_TRAN_INIT ? gOptions.itl1 : gOptions.itl4;
    const int converged = NewtonIterate(SOLVE_TRAN_POINT, mode_, 0, limit, &iterations);
    if (!converged && Terminated()) return;
    if (gStepDecisionObserver != nullptr) {
      seen = StepDecision();
      seen.time = t_.TIME;
      seen.step = t_.DELTA;
      seen.order = t_.order;
      seen.method = method_;
      seen.iterations = iterations;
    }
    analysisIterations_ += iterations;
    if (NominalRun()) t_.iterations = static_cast<int>(analysisIterations_);

    // Not converged: an eighth of the step. The next attempt starts
    // from the last accepted solution (the failed iterate is no guess).
    if (!converged) {
      t_.TIME -= t_.DELTA;
      t_.DELTA *= 0.125;
      bound_ = t_.DELTA;
      ++t_.rejectedPoints;
      lastFailed_ = true;
      RestoreSolution();
      tell(STEP_NOT_CONVERGED, t_.DELTA);
      continue;
    }
    lastFailed_ = false;

    // Judge the step by the truncation error.
    double next = firstStep_;
    if (mode_ == LOAD_PREDICT) {
      const int usedMethod = method_;
      next = EstimateStep(t_.order, bound_, &method_, &limiting_);
      gTransientReport.limiting = limiting_;
      seen.estimate = next;
      seen.limiting = limiting_;
      const bool reject = next < 0.9 * t_.DELTA;
      const bool repeatAsGear = !reject && t_.order == 2 && usedMethod == INTEG_TRAPEZOIDAL && method_ == INTEG_GEAR;
      if (reject || repeatAsGear) {
        t_.TIME -= t_.DELTA;
        t_.DELTA = reject ? next : std::min(t_.DELTA, next);
        bound_ = t_.DELTA;
        ++t_.rejectedPoints;
        RestoreSolution();
        tell(reject ? STEP_REJECTED : STEP_REPEATED_GEAR, t_.DELTA);
        continue;
      }
    }

    // Accept; perhaps raise the order.
    const int keptOrder = t_.order, keptMethod = method_;
    const double keptSavedStep = savedStep_;
    const bool keptAtBreak = atBreak_;
    if (t_.order == 1 && mode_ == LOAD_PREDICT) {
      DeviceRec* limiting2 = nullptr;
      const double d2 = EstimateStep(2, bound_, &method_, &limiting2);
      const double h = t_.DELTAOLD[0];
      seen.raised = d2;
      if (d2 / h > 1.05 && d2 >= next && d2 - delmin_ < 2.0 * h && 0.5 * h < d2) {
        t_.order = 2;
        next = d2;
        limiting_ = limiting2;
      }
    }
    const double lineBound = IdealLineBound();
    next = std::min(next, lineBound + delmin_);

    // Breakpoints: after one, restart small and at order 1; before
    // one, end the step just beyond it.
    if (atBreak_) {
      double x = nextBreak_ - t_.TIME;
      x = x <= delmin_ ? savedStep_ : std::min(x, savedStep_);
      next = std::max(std::min({next, 0.1 * x, tmax_}), twiceDelmin_);
      atBreak_ = false;
      t_.order = 1;
    }
    if (next * 1.01 + t_.TIME + delmin_ > nextBreak_ && t_.TIME + delmin_ < t_.finalTime) {
      savedStep_ = next;
      next = std::max(nextBreak_ - t_.TIME, 0.0) + twiceDelmin_;
      atBreak_ = true;
    }
    bound_ = next;

    // The next time, with the digital part.
    double nextTime = t_.TIME + next;
    if (digital_) {
      if (DioNextTime(t_.TIME - t_.DELTA, t_.TIME, t_.TIME + next, delmin_, &nextTime, &next) != 0) {
        DigitalFailure(4, kHelpDigNextTime);
        return;
      }
      if (!interfaceStepping_ && t_.TIME < nextTime) {
        if (DigitalPartSimulateTo(t_.TIME) != 0) {
          DigitalFailure(5, kHelpDigSimulate);
          return;
        }
        // The digital simulation counts no errors (its findings are
        // warnings): only a negative limit is exceeded.
        if (gOptions.digerrlimit < 0) {
          ReportFailure(kHelpDigErrLimit, "Exceeded Specified Error Limit");
          SimError(SE_STOP, kMsgDigErrLimit, static_cast<int>(gOptions.digerrlimit));
          return;
        }
      }
      if (nextTime < t_.TIME) {
        // A digital event fell inside the step: redo it up to the event.
        t_.order = keptOrder;
        method_ = keptMethod;
        savedStep_ = keptSavedStep;
        atBreak_ = keptAtBreak;
        t_.TIME -= t_.DELTA;
        t_.DELTA = nextTime - t_.TIME;
        ++t_.rejectedPoints;
        RestoreSolution();
        tell(STEP_DIGITAL_REDO, t_.DELTA);
        continue;
      }
    }

    // Commit the point.
    t_.DELTA = nextTime - t_.TIME;
    LastAcceptedTime = t_.TIME;
    const bool last = t_.finalTime - delmin_ <= t_.TIME;
    ShowTime(last);
    ++t_.acceptedPoints;
    tell(STEP_ACCEPTED, t_.DELTA);
    if (t_.noPrintDelay <= t_.TIME) Record();
    SaveSolution();

    // The end, or on to the next point.
    if (last) {
      SetStatusText(kLineStage, "Transient Analysis finished", 1);
      gTransientReport.outcome = 0;
      return;
    }
    ConvUpdateAll();
    LineHistoryPush();
    for (int k = 3; k >= 1; --k) t_.DELTAOLD[k] = t_.DELTAOLD[k - 1];
    AdvanceStateSlot();
    mode_ = LOAD_PREDICT;
  }
}

void Driver::Finish() {
  if (gTransientReport.outcome != 0) gTransientReport.outcome = 1;
  const double seconds = ElapsedSeconds(start_);
  if (NominalRun())
    t_.elapsed += seconds;
  else
    gBiasPointTotals.repeatSeconds += seconds;
  // The final complete digital row belongs to the section: write it before
  // the section is closed, or the data file ends up with a row it never counts.
  if (digital_) DigioWriteStates(static_cast<double>(DigitalTick(t_.TIME)));
  PrbioEndSection();
  if (digital_) {
    const int warnings = SimMsgDigitalWarnings();
    if (warnings > 0) {
      char text[64];
      std::snprintf(text, sizeof text, "%d Digital Simulation Warnings", warnings);
      SetStatusText(2, text, 1);
    }
    DigitalPartTerminate();
    DigioFinish(0);
  }
  // A save of the waveform data file asked for during the run.
  PrbioSaveIfRequested();
}

}  // namespace

int TransientAnalysis() {
  Driver driver;
  return driver.Run();
}


// --- transmission-line step ceilings ------------------------------------------------

void LineCeilingsReset() { gLineCeilings = LineCeilingTable(); }

void RecordLineCeiling(const LineStepRecord* line, double ceiling) {
  LineCeilingTable& t = gLineCeilings;
  int i = 0;
  while (i < t.count && t.ceiling[i] <= ceiling) ++i;
  if (i >= 3) return;
  int old = -1;
  for (int k = 0; k < t.count; ++k)
    if (t.line[k] == line) old = k;
  if (old >= 0 && old < i) return;
  // Entries i .. old (or to the end) move up one.
  const int last = old >= 0 ? old : std::min(t.count, kLineCeilingMax - 1);
  for (int k = last; k > i; --k) {
    t.line[k] = t.line[k - 1];
    t.ceiling[k] = t.ceiling[k - 1];
  }
  t.line[i] = line;
  t.ceiling[i] = ceiling;
  if (old < 0 && t.count < kLineCeilingMax) ++t.count;
}

void ShowLineStepStatistics(int percent) {
  const LineCeilingTable& t = gLineCeilings;
  if (t.count == 0) return;
  char text[512];
  std::snprintf(text, sizeof text, "%d0%c of time steps set by %s", percent, '%',
                t.line[0] && t.line[0]->name ? t.line[0]->name : "");
  SetStatusText(kLineStep, text, 0);
  // The entries give way to warnings and other status messages.
  if (GetStatusText(4)[0] != '\0') return;
  std::string entries;
  for (int k = 0; k < t.count && k < 3; ++k) {
    const LineStepRecord* r = t.line[k];
    if (r == nullptr) continue;
    char one[512];
    std::snprintf(one, sizeof one, "%s DC loss=%s%%, ceiling=%s (%s%% TD)", r->name ? r->name : "",
                  NumToText((1.0 - r->dcLoss) * 100.0, 1, 4), NumToText(t.ceiling[k], 0, 4),
                  NumToText(r->td != 0.0 ? t.ceiling[k] / r->td * 100.0 : 0.0, 1, 4));
    if (!entries.empty()) entries += "; ";
    entries += one;
  }
  SetStatusText(kLineLines, entries.c_str(), 1);
}
