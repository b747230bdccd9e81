// Job start and job statistics: what every job (one circuit of the circuit
// file) resets and stamps before its circuit is read, and the summary of
// counts, matrix and digital figures, phase seconds and memory that ends the
// job in the output file.
#include "simulator/program/job_statistics.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel/clock.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/run_settings.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/analyses/integration.h"
#include "simulator/util/memory.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/output/title_block.h"

JobFigures gJobFigures;

namespace {

constexpr const char kSummaryTitle[] = "JOB STATISTICS SUMMARY";
constexpr const char kTotalJobTime[] = "TOTAL JOB TIME";

// Read-in time of the job, measured by JobInit around the reading (the
// reader's own figure is only set once the checks are through, so an aborted
// reading would report another circuit's time).
struct ReadinClock {
  enum { kNone, kReading, kDone } state = kNone;
  double start = 0;    // ElapsedSeconds(0) when the reading began
  double seconds = 0;  // once done
};
ReadinClock gReadin;

double ReadinSeconds() {
  switch (gReadin.state) {
    case ReadinClock::kReading: return ElapsedSeconds(gReadin.start);
    case ReadinClock::kDone: return gReadin.seconds;
    default: return CircuitReadSeconds();  // a job run without JobInit
  }
}

int32_t DeviceCount(char letter) {
  const CircuitSummary* s = g_runRecords.summary;
  return s ? s->deviceCount[letter - 'A'] : 0;
}

const char* Seconds(double s) { return NumToText(s, 1, 2); }

void TimeLine(const char* name, double seconds) {
  ToOutFile("\n          %-18s %11s\n", name, Seconds(seconds));
}
void TimeLineCount(const char* name, double seconds, long count) {
  ToOutFile("\n          %-18s %11s %15ld\n", name, Seconds(seconds), count);
}


// The statistics blocks of the analyses start from zero with every job.
void ClearAnalysisStatistics() {
  BiasPointTotalsClear();
  DcSweepReset();
  gMat.luSeconds = gMat.setupSeconds = gMat.loadSeconds = 0;
  gJobFigures = JobFigures();
}

}  // namespace

void JobDateAndTime(JobCtx& job) {
  if (job.fixedTitle) {
    std::snprintf(job.dateText, sizeof job.dateText, "00/00/00");
    std::snprintf(job.timeText, sizeof job.timeText, "00:00:00");
    return;
  }
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[64];
  // "%2d" means the two-digit year of the title block; the years since 1900
  // would print three digits from 2000 on.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", int(now.wMonth), int(now.wDay), (int(now.wYear) - 1900) % 100);
  std::snprintf(job.dateText, sizeof job.dateText, "%.15s", text);
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(now.wHour), int(now.wMinute), int(now.wSecond));
  std::snprintf(job.timeText, sizeof job.timeText, "%.15s", text);
}

int JobInit() {
  // The job statistics record and the start time.
  if (CircuitSummary* s = g_runRecords.summary) {
    std::memset(s->title, 0, sizeof s->title);
    std::memset(s->deviceCount, 0, sizeof s->deviceCount);
  }
  if (g_job) {
    g_job->jobStartSeconds = ElapsedSeconds(0);
    JobDateAndTime(*g_job);
  }

  // Options and statistics afresh, then the next circuit.
  OptionsReset();
  ClearAnalysisStatistics();
  AnalysisJobReset();
  gReadin.state = ReadinClock::kReading;
  gReadin.start = ElapsedSeconds(0);
  const int result = ReadAndCheckCircuit();
  gReadin.seconds = ElapsedSeconds(gReadin.start);
  gReadin.state = ReadinClock::kDone;
  if (FILE* out = JobFile(kJobOutputFile)) std::fflush(out);
  return result;
}

int RunOneCircuit() {
  const int readResult = JobInit();
  if (g_runOptions.c) {
    // Read only: the circuit was read and checked; nothing is simulated.
    // As after a simulation, only reported errors fail the circuit: the
    // read that finds the end of the input after the last circuit does not.
    ReleaseJobData();
    AnalogFree();
    return readResult != 0 && g_runFlags.errorSeen ? 1 : 0;
  }
  return RunAnalyses(readResult);
}

void PrintJobStatistics(int full) {
  if (!ListingIsOpen()) return;
  // The s option asks for reproducible output: the figures are written as 0.
  const bool zero = g_runOptions.s;
  const double jobTime = (zero || !g_job) ? 0.0 : ElapsedSeconds(g_job->jobStartSeconds);
  const long peak = zero ? 0L : static_cast<long>(MemGetStats().peakBytes);

  if (g_job && g_job->fixedTitle) {
    OutPageTitle(kSummaryTitle);
    TimeLine(kTotalJobTime, jobTime);
    ToOutFile("\n                  MEMUSE     %11ld\n", peak);
    return;
  }
  if (full != 1) {
    TimeLine(kTotalJobTime, jobTime);
    return;
  }

  OutPageTitle(kSummaryTitle);

  // Device counts: NUMEL counts every device but the subcircuit calls.
  int32_t numel = 0;
  for (char c = 'A'; c <= 'Z'; ++c)
    if (c != 'X') numel += DeviceCount(c);
  const int32_t digital = DeviceCount('U');
  const bool hasDigital = digital > 0;
  const bool digitalOnly = hasDigital && numel == digital;

  // Node counts: user nodes, nodes with the internal ones, node unknowns,
  // and the equations of the matrix (NSTOP).
  const int32_t nunods = gVarCounts.userNodes;
  const int32_t ncnods = gVarCounts.nodeUnknowns;
  const int32_t numnod = gVarCounts.nodeUnknowns;
  const int32_t nstop = gVarCounts.matrixSize;

  const long accepted = gTranCtx.acceptedPoints;
  const long rejected = gTranCtx.rejectedPoints;
  const long iterations = gBiasPointTotals.iterations + gDcSweep.iterations + gTranCtx.iterations;
  const JobFigures& f = gJobFigures;

  if (!digitalOnly) {
    ToOutFile("\n  NUNODS  NCNODS  NUMNOD   NUMEL  DIODES    BJTS   JFETS   MFETS GASFETS   IGBTS\n");
    ToOutFile("\n%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d\n", nunods, ncnods, numnod, numel, DeviceCount('D'),
              DeviceCount('Q'), DeviceCount('J'), DeviceCount('M'), DeviceCount('B'), DeviceCount('Z'));
    char perspa[32];
    std::snprintf(perspa, sizeof perspa, "%.3f", gMat.percentSparsity);
    const long nttar = gMat.reservedTerms, nttbr = gMat.elementCount, nttov = gMat.extraCellCount;
    const long ifill = nttbr - nttar, iops = gMat.opCount;
    if (hasDigital) {
      ToOutFile("\nNDIGITAL   NSTOP   NTTAR   NTTBR   NTTOV   IFILL    IOPS  PERSPA\n");
      ToOutFile("\n%8d%8d%8ld%8ld%8ld%8ld%8ld%8s\n", digital, nstop, nttar, nttbr, nttov, ifill, iops, perspa);
      ToOutFile("\n  NUMTTP  NUMRTP  NUMNIT   DIGTP  DIGEVT  DIGEVL      MEMUSE\n");
      ToOutFile("\n%8ld%8ld%8ld %7ld %7ld %7ld    %8ld\n", accepted + rejected, rejected, iterations,
                f.digitalTimePoints, f.digitalEvents, f.digitalEvaluations, peak);
    } else {
      ToOutFile("\n   NSTOP   NTTAR   NTTBR   NTTOV   IFILL    IOPS  PERSPA\n");
      ToOutFile("\n%8d%8ld%8ld%8ld%8ld%8ld%8s\n", nstop, nttar, nttbr, nttov, ifill, iops, perspa);
      ToOutFile("\n  NUMTTP  NUMRTP  NUMNIT  MEMUSE\n");
      ToOutFile("\n%8ld%8ld%8ld%8ld\n", accepted + rejected, rejected, iterations, peak);
    }
  } else {
    ToOutFile("\nNDIGITAL  DIGNET   DIGTP  DIGEVT  DIGEVL     MEMUSE");
    ToOutFile("\n%8d%8d%8ld%8ld%8ld   %8ld\n", digital, f.digitalNets, f.digitalTimePoints, f.digitalEvents,
              f.digitalEvaluations, peak);
  }

  // The time table. The matrix and digital lines are spent inside the
  // analyses; the overhead is the job time the phases below them leave.
  ToOutFile("\n                                 %s", digitalOnly ? "SECONDS\n" : "SECONDS      ITERATIONS\n");
  ToOutFile("\n");
  const double readin = ReadinSeconds();
  const double monteCarlo = gBiasPointTotals.repeatSeconds;
  double phases = readin + gTranCtx.elapsed + f.outputSeconds + monteCarlo;
  if (!digitalOnly) {
    TimeLineCount("MATRIX SOLUTION", gMat.luSeconds, f.matrixSolutions);
    TimeLine("MATRIX LOAD", gMat.loadSeconds);
  }
  if (hasDigital) TimeLine("DIGITAL SIMULATION", f.digitalSeconds);
  ToOutFile("\n");
  TimeLine("READIN", readin);
  if (!digitalOnly) {
    TimeLine("SETUP", gMat.setupSeconds);
    TimeLineCount("DC SWEEP", gDcSweep.seconds, gDcSweep.pointCount);
    TimeLineCount("BIAS POINT", gBiasPointTotals.seconds, gBiasPointTotals.iterations);
    TimeLineCount("AC and NOISE", f.acSeconds, f.acPoints);
    TimeLineCount("TRANSIENT ANALYSIS", gTranCtx.elapsed, accepted);
    phases += gMat.setupSeconds + gDcSweep.seconds + gBiasPointTotals.seconds + f.acSeconds;
  } else {
    TimeLine("TRANSIENT ANALYSIS", gTranCtx.elapsed);
  }
  TimeLine("OUTPUT", f.outputSeconds);
  if (monteCarlo > 0) TimeLine("MONTE CARLO", monteCarlo);
  if (jobTime - phases > 0) TimeLine("OVERHEAD", jobTime - phases);
  TimeLine(kTotalJobTime, jobTime);
}
