// Analysis sequencing.
//
// Owns the order of the analyses of a job and what happens after an error
// or a user's terminate command; the analyses themselves live in their own
// modules. PrevSolution and PrevSolutionImag exist from the matrix set-up to
// the clean-up of the job (or the aborting error path, AnalogFree).
#include "simulator/analyses/sequencing.h"

#include <cstdio>

#include "simulator/program/interrupts.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/analyses/temperature.h"
#include "simulator/reader/aliases.h"
#include "simulator/reader/dot_commands.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/reader/libraries.h"
#include "simulator/analyses/monte_carlo.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/devices/convolution_history.h"
#include "simulator/devices/magnetic_core.h"
#include "simulator/devices/controlled_sources.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/devices/igbt.h"
#include "simulator/devices/impulse_response.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/transfer_function.h"
#include "simulator/analyses/save_bias.h"
#include "simulator/analyses/sensitivity.h"
#include "simulator/devices/switches.h"
#include "simulator/devices/transmission_line.h"
#include "simulator/analyses/transient.h"
#include "simulator/analyses/fourier.h"
#include "simulator/output/operating_point_report.h"
#include "simulator/output/listing_output.h"
#include "simulator/output/output_points.h"
#include "simulator/analyses/ac_noise.h"
#include "simulator/digital/digital_setup.h"
#include "simulator/digital/data_stream.h"
#include "simulator/circuit/teardown.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"

int tempRunCount = 0;
SequencingState gSequencing;
void (*gPrintPlotListing)(int analysis) = PrintPlotListing;

namespace {

// The record lengths of the switches, lines and IGBTs, the IGBT's time-step
// and current rows and the digital primitives' routine table are in place
// before any job runs.
[[maybe_unused]] const bool kDevicesInstalled = [] {
  DigEngineInstall();
  InstallSwitches();
  InstallTransmissionLines();
  InstallIgbt();
  return true;
}();

// Repeated analysis kind of the statistical runs.
enum RepeatKind : int { kRepeatSmallSignal = 0, kRepeatDcSweep = 1, kRepeatTransient = 2 };

const char kStatusErrors[] = "Circuit has errors ... run aborted";
const char kStatusSeeOutput[] = "See output file for details";
const char kStatusTempErrors[] = "Temperature update error(s) ... run aborted";

// What the job asks for, read once from the analysis requests.
struct JobRequests {
  bool op = false, tf = false, sens = false, ac = false, noise = false;
  bool tran = false, dc = false, step = false;
  bool mc = false, worstCase = false;
  int repeatKind = kRepeatSmallSignal;
  int lastRun = 0;
};

JobRequests ReadRequests() {
  JobRequests r;
  r.op = gDotCard.opRequested != 0;
  r.tf = gOut.tfRequested != 0;
  r.sens = gOut.sensSeen != 0;
  r.ac = gAnalyses.ac.set != 0;
  r.noise = gOut.noiseRequested != 0;
  r.tran = gAnalyses.tran.set != 0;
  r.dc = gAnalyses.dc.set != 0;
  r.step = gAnalyses.step.set != 0 && gAnalyses.step.sweep.type != 0;
  r.mc = g_job && g_job->statRequested && gStat.present;
  r.worstCase = r.mc && gStat.worstCase;
  // The statistical output variable's analysis: 0 AC (small-signal runs),
  // 1 DC sweep, 2 transient.
  r.repeatKind = gStat.analysis == 1 ? kRepeatDcSweep
                 : gStat.analysis == 2 ? kRepeatTransient
                                       : kRepeatSmallSignal;
  r.lastRun = gStat.lastRun;
  return r;
}

void FlushListing() {
  if (FILE* out = JobFile(kJobOutputFile)) std::fflush(out);
}

bool Terminated() { return g_job != nullptr && g_job->runControl == kRunTerminate; }

bool RunSelected(int runIndex) {
  // The nominal run always produces output; the others as OUTPUT says.
  switch (gStat.outputKind) {
    case kStatOutFirst:
      return gStat.outputCount > runIndex;
    case kStatOutEvery:
      return gStat.outputCount > 0 && runIndex % gStat.outputCount == 0;
    case kStatOutRuns:
      for (int k = 0; k < gStat.runCount; ++k)
        if (gStat.runs[k] == runIndex + 1) return true;
      return false;
    default:
      return true;  // ALL
  }
}

void SetSuppressOutput(const JobRequests& r, int runIndex) {
  gSequencing.suppressOutput = 0;
  if (!r.mc || runIndex == 0) return;
  if (gStat.outputKind == kStatOutEvery)
    gSequencing.suppressOutput = gStat.outputCount > 0 ? runIndex % gStat.outputCount : 0;
  else
    gSequencing.suppressOutput = RunSelected(runIndex) ? 0 : 1;
}

void DcSweep(const JobRequests& r, int loopIndex) {
  CheckStepWithCoupledLines(loopIndex);
  SelectSweep(0);
  if (gVarCounts.matrixSize == 1 && r.dc) {
    SendMessageHelpID(__FILE__, __LINE__, -126);
    SimError(SE_WARNING, "No analog devices -- DC Sweep ignored");
    return;
  }
  if (!r.dc) return;
  ResetDcSweep();
  while (DcSweepStep() != kSweepFinished) {
    DcSweepPoint();
    if (Terminated()) return;
  }
}

// The small-signal group: bias point, operating-point report, transfer
// function, sensitivity, AC and noise. Returns false on a terminate.
bool SmallSignal(const JobRequests& r, bool withChecks) {
  if (withChecks && gVarCounts.matrixSize == 1) {
    SendMessageHelpID(__FILE__, __LINE__, -127);
    SimError(SE_WARNING, "No analog devices -- Small-Signal analysis ignored");
    return true;
  }
  if (BiasPoint(0) != 1) return true;
  if (r.op) PrintOpInfo();
  if (r.tf && (!withChecks || !gSequencing.suppressOutput)) TransferFunction();
  if (withChecks && r.sens && !gSequencing.suppressOutput && !r.worstCase) DcSensitivity();
  if (r.ac && AcSweep() == 1) {
    gPrintPlotListing(OUTPUT_AC);
    gPrintPlotListing(OUTPUT_NOISE);
  }
  return !Terminated();
}

void Transient(const JobRequests& r) {
  if (r.tran && TransientAnalysis() == 1) gPrintPlotListing(OUTPUT_TRANSIENT);
}

bool SmallSignalWanted(const JobRequests& r) {
  return r.op || r.tf || r.sens || r.ac || r.noise || (!r.tran && !r.dc);
}

// The runs of one temperature or step. Returns false when the job is to
// take the abort path.
bool RunLoop(const JobRequests& r, int loopIndex) {
  gSequencing.runIndex = 0;
  if (RefreshPwlSources() == 0) {
    for (;;) {
      const int run = gSequencing.runIndex;
      // Statistics count the nominal run only.
      gMat.nominalRun = run == 0 ? 1 : 0;
      if (r.worstCase ? WorstCaseStep() == 0 : run > (r.mc ? r.lastRun : 0)) break;
      if (g_runFlags.stop) break;
      SetSuppressOutput(r, run);
      bool skip = false;
      if (r.mc && !r.worstCase) {
        McApplyModelTolerances(run, 1);
        McApplyDeviceTolerances(run);
        if (gSequencing.suppressOutput && gStat.outputKind == kStatOutRuns)
          skip = true;
        else
          McListModels();
      }
      if (!skip) {
        if (run == 0 || r.repeatKind == kRepeatDcSweep) DcSweep(r, loopIndex);
        FlushListing();
        if (Terminated()) return false;
        if ((run == 0 || r.repeatKind == kRepeatSmallSignal) && SmallSignalWanted(r) &&
            !SmallSignal(r, true))
          return false;
        FlushListing();
        if (run == 0 || r.repeatKind == kRepeatTransient) Transient(r);
        FlushListing();
        if (Terminated()) return false;
      }
      ++gSequencing.runIndex;
      if (RefreshPwlSources() != 0) break;
    }
  }
  if (r.mc) {
    McSummary();
    if (r.worstCase) {
      if (WorstCaseStep() != 0) {
        gSequencing.suppressOutput = 0;
        switch (r.repeatKind) {
          case kRepeatSmallSignal:
            if (!SmallSignal(r, false)) return false;
            break;
          case kRepeatDcSweep:
            SelectSweep(0);
            ResetDcSweep();
            while (DcSweepStep() != kSweepFinished) DcSweepPoint();
            break;
          default:
            Transient(r);
            break;
        }
        McSummary();
        if (FILE* mcData = JobFile(kJobScratchM)) std::rewind(mcData);
        WorstCaseStep();
      }
    } else {
      McApplyModelTolerances(-1, 0);
      McApplyDeviceTolerances(-1);
    }
  }
  return true;
}

// Sets the circuit temperature of the loop and moves the circuit there.
void ApplyTemperature(double oldC, double newC, int reportMode) {
  gTran->circuitTempC = static_cast<float>(newC);
  ++tempRunCount;
  SetCircuitTemp(oldC, newC, reportMode);
}

// The solution vectors over 0..N, zeroed.
bool AllocateSolutions(const JobRequests& r) {
  return PrevSolutionAlloc(gVarCounts.matrixSize, (r.ac || r.noise) ? 1 : 0) == 1;
}

// The temperatures to run: the .TEMP values, or the present circuit
// temperature alone.
float gDefaultTemp[1];
void FixTemperatureList() {
  if (gAnalyses.temp.count > 0) {
    gVarCounts.tempCount = gAnalyses.temp.count;
    gVarCounts.temps = gAnalyses.temp.value;
  } else {
    gDefaultTemp[0] = gTran->circuitTempC;
    gVarCounts.tempCount = 1;
    gVarCounts.temps = gDefaultTemp;
  }
}

}  // namespace

int ReadAndCheckCircuit() {
  double start = 0;
  int mc = 0;
  const int errors = BeginCircuit(&start, &mc);
  const int checked = CheckCircuit(errors != 0, mc, start);
  return (errors != 0 || checked != 0) ? 1 : 0;
}

void CheckStepWithCoupledLines(int index) {
  if (index == 0) return;
  if (GetHeads('K') == nullptr || GetHeads('T') == nullptr) return;
  for (DeviceRec* k = GetHeads('K'); k != nullptr; k = k->link) {
    if (reinterpret_cast<CouplingRec*>(k)->kind != kCouplingLines) continue;
    SendMessageHelpID(__FILE__, __LINE__, 0);
    SimError(SE_ABORT, "Parametric sweeps not allowed with coupled transmission lines");
  }
}

void ReleaseJobData() {
  LibFree();      // library file records with their name blocks
  CircuitFree();  // devices, models, lists (the .ALIASES table and the .VECTOR file lists with them)
  AliasFree();
}

void AnalogFree() {
  ImpulseReleaseAll();
  MatFree();
  SetupStateFree();
  ForcingCellsFree();
  PrevSolutionFree();
}

namespace {

// The loop over the temperatures (or the .STEP values), each running the
// statistical runs. False when the job is to take the abort path.
bool TemperatureLoop(const JobRequests& r) {
  FixTemperatureList();
  g_runFlags.stop = 0;
  for (int i = 0;; ++i) {
    SelectSweep(1);
    if (!r.step) {
      if (i >= gVarCounts.tempCount) return true;
      ApplyTemperature(i == 0 ? gOptions.tnom : gVarCounts.temps[i - 1], gVarCounts.temps[i], 1);
      if (g_runFlags.stop) {
        // The runs of this and every later temperature are skipped.
        SetStatusText(1, kStatusTempErrors, 0);
        SetStatusText(2, kStatusSeeOutput, 1);
      }
    } else {
      if (i == 0 && gVarCounts.tempCount == 1) ApplyTemperature(gOptions.tnom, gVarCounts.temps[0], 0);
      if (DcSweepStep() == kSweepFinished) return true;
    }
    if (!RunLoop(r, i)) return false;
  }
}

}  // namespace

void AnalysisJobReset() {
  gVarCounts = VariableCounts{};
  gSequencing = SequencingState();
  tempRunCount = 0;
  InstallSetupHooks();
  TranCtxReset();
  gMat.nominalRun = 1;
}

int RunAnalyses(int readResult) {
  int result = 0;

  // Outcome: 0 clean-up only, 1 concluded, 2 aborted.
  enum { kCleanUp, kConcluded, kAborted } outcome = kCleanUp;
  JobRequests r;
  if (readResult != 0) {
    if (g_runFlags.errorSeen) {
      SetStatusText(1, kStatusErrors, 0);
      SetStatusText(2, kStatusSeeOutput, 1);
      result = 1;
    }
    if (PollUserAbort(0) == kRunTerminate) outcome = kAborted;
  } else {
    TranCtxTakeRequest();
    if (PollUserAbort(0) == kRunTerminate || SetupMatrix() != 1 ||
        PollUserAbort(0) == kRunTerminate) {
      outcome = kAborted;
    } else {
      r = ReadRequests();
      outcome = AllocateSolutions(r) && TemperatureLoop(r) ? kConcluded : kAborted;
    }
  }

  // A data file that cannot be written out whole ends the run here, with
  // the reason, rather than after a run reported concluded.
  if (outcome == kConcluded) PrbioFlushDataFile();
  // A listing that could not take what the job wrote ends the run as an
  // I/O error: the job is not reported concluded.
  if (outcome != kCleanUp && ListingWriteFailed()) ReportListingWriteFailure(SE_ABORT);
  if (outcome == kConcluded) {
    ToOutFile("\n\n          JOB CONCLUDED\n");
    PrintJobStatistics(gOptions.acct);
  } else if (outcome == kAborted) {
    result = 1;
    if (r.mc) McSummary();
    ToOutFile("\n          JOB ABORTED\n");
    PrintJobStatistics(gOptions.acct);
  }
  ReleaseJobData();
  AnalogFree();
  return result;
}
