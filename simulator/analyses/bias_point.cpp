// Bias point.
//
// Owns the bias point of a run: the preparation of a DC solve, the retry
// without a reused starting point, the small-signal store at the solution,
// the listing of the solution (node voltage table, voltage source currents,
// total power) and the job's bias-point totals.
#include "simulator/analyses/bias_point.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/lu.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/analyses/bias_reuse.h"
#include "simulator/analyses/integration.h"
#include "simulator/analyses/newton.h"
#include "simulator/analyses/save_bias.h"
#include "simulator/digital/data_stream.h"
#include "simulator/digital/digital_setup.h"
#include "simulator/digital/io_devices.h"
#include "simulator/devices/load.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/source_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"

BiasPointTotals gBiasPointTotals;

void BiasPointTotalsClear() { gBiasPointTotals = BiasPointTotals{}; }

namespace {

// Width of one column of the node voltage table: "(%5s)%10s" and two blanks.
constexpr int kNodeColumn = 19;
constexpr const char* kNodeTitle = "     NODE   VOLTAGE";

// A DC solve: no integration (ag0 = ag1 = 0), state slot 0, time 0.
void PrepareDcSolve() {
  CurStateSlot = 0;
  IntCoef[0] = IntCoef[1] = 0.0;
  gTran->TIME = 0.0;
}

bool HasDigital() { return DigitalPartPresent() != 0; }

bool PausedOrTerminated() {
  return g_job != nullptr && (g_job->runControl == kRunPause || g_job->runControl == kRunTerminate);
}

// The circuit is solved again in this job: a .STEP, more than one
// temperature, or Monte Carlo / worst case.
bool SolvedAgain() {
  return gAnalyses.step.set != 0 || gAnalyses.temp.count > 1 || gVarCounts.tempCount > 1 || gStat.present != 0;
}

// Listing writes go through the listing sink so that they can be captured;
// other files get the text directly.
void Put(FILE* file, const std::string& text) {
  if (file == nullptr || file == JobFile(kJobOutputFile)) ToOutFileText(text.c_str());
  else std::fputs(text.c_str(), file);
}

double SourceDcValue(const SourceRec* v) {
  if (v->dcNotGiven || v->dc.value == NOT_GIVEN) return 0.0;
  return v->dc.value;
}

void WriteListing(int transient) {
  OutTempHeader(transient ? "INITIAL TRANSIENT SOLUTION" : "SMALL SIGNAL BIAS SOLUTION");
  NodeVoltageTable(nullptr, 1);
  ToOutFile("\n\n\n    VOLTAGE SOURCE CURRENTS\n");
  ToOutFile("    NAME         CURRENT\n\n");
  double power = 0.0;
  for (DeviceRec* d = GetHeads('V'); d != nullptr; d = d->link) {
    const int br = DeviceBranch(d, kBranchSingle);
    const double current = (br > 0 && PrevSolution != nullptr) ? PrevSolution[br] : 0.0;
    ToOutFile("    %-10s %11s\n", d->name != nullptr ? d->name : "", NumToText(current, 0, 3));
    power -= current * SourceDcValue(reinterpret_cast<const SourceRec*>(d));
  }
  ToOutFile("\n    TOTAL POWER DISSIPATION %10s  WATTS\n\n", NumToText(power, 0, 2));
}

}  // namespace

void NodeVoltageTable(FILE* file, int form) {
  const int width = gOptions.width > 0 ? gOptions.width : 80;

  // Header: the title once without its leading blanks, then whole while
  // the line stays clear of the last column.
  std::string header = " NODE   VOLTAGE";
  for (int used = static_cast<int>(header.size()) + 1; used < width - kNodeColumn; used += kNodeColumn)
    header += kNodeTitle;
  header += "\n\n\n";
  Put(file, header);

  // Entries at multiples of 19 columns in a blank-filled line.
  std::string line;
  int position = 0;   // where the next entry starts
  int entryEnd = 0;   // end of the last entry placed
  auto flush = [&](int cut) {
    line.resize(static_cast<size_t>(std::max(cut, entryEnd)), ' ');
    Put(file, line + "\n\n");
    line.clear();
    position = entryEnd = 0;
  };
  const long* order = gSymtab.sortedAnalog;
  const long count = order != nullptr ? gSymtab.sortedAnalogCount : 0;
  for (long i = 0; i < count; ++i) {
    const long node = order[i];
    if (node <= 1 || node > gVarCounts.userNodes) continue;  // ground; not an unknown
    double value = PrevSolution != nullptr ? PrevSolution[node] : 0.0;
    if (form == 0) {
      const double im = PrevSolutionImag != nullptr ? PrevSolutionImag[node] : 0.0;
      value = std::sqrt(value * value + im * im);
    }
    char entry[600];
    std::snprintf(entry, sizeof entry, "(%5s)%10s", NodeName(node), NumToText(value, 9, gOptions.numdgt));
    const int length = static_cast<int>(std::strlen(entry));
    if (position > 0 && position + length > width) flush(width);
    if (static_cast<int>(line.size()) < position + length) line.resize(static_cast<size_t>(position + length), ' ');
    line.replace(static_cast<size_t>(position), static_cast<size_t>(length), entry);
    entryEnd = position + length;
    position = ((position + length) / kNodeColumn + 1) * kNodeColumn;
  }
  if (entryEnd > 0) {
    line.resize(static_cast<size_t>(position), ' ');
    flush(std::min(width, position));
  }
  // The digital node states follow the analog node voltages.
  DigioPrintStates(file);
}

int BiasPoint(int transient) {
  const double start = ElapsedSeconds(0);
  const int kind = transient ? SOLVE_TRAN_BIAS : SOLVE_BIAS;

  // A DC solve: no integration, time 0.
  PrepareDcSolve();

  StatusFieldClear(0);
  SetStatusText(0, transient ? "Calculating bias point for Transient Analysis" : "Calculating bias point", 1);

  int iterations = 0;
  int ok = 0;
  bool digitalFailed = false;
  const bool digital = HasDigital();
  if (digital) {
    // The small-signal bias point sets the digital engine up; the transient
    // has done so and reads the interface inputs at time 0.
    const int rc = transient ? DioInitInputs() : DigitalPartSetup();
    digitalFailed = rc != 0;
  }
  if (!digitalFailed) {
    ok = SolveBiasPoint(kind, &iterations);
    SavedBiasPoint* saved = SavedBiasFor(kind);
    if (!ok && !PausedOrTerminated() && saved != nullptr && saved->inUse) {
      saved->inUse = 0;
      ok = SolveBiasPoint(kind, &iterations);
      saved->inUse = 1;
    }
  }

  if (!ok) {
    if (!PausedOrTerminated()) {
      SetStatusText(1, "Unable to calculate bias point", 0);
      SetStatusText(3, "See output file for details", 1);
    }
  } else {
    SetStatusText(0, "Bias point calculated", 1);
    SaveBias(kind);
    if (!gOptions.noreuse && SolvedAgain()) SaveBiasForReuse(kind);
    gNewtonServices.load(kind, LOAD_SMALL_SIGNAL, 1);
    DCDcmp(0, 0);
    WriteBiasPointInfo();
    if (gVarCounts.matrixSize > 1 && !gOptions.nobias) WriteListing(transient);
  }

  if (!transient && digital) DigitalPartTerminate();
  const double seconds = ElapsedSeconds(start);
  if (gMat.nominalRun) {
    gBiasPointTotals.iterations += iterations;
    gBiasPointTotals.seconds += seconds;
  } else {
    gBiasPointTotals.repeatSeconds += seconds;
  }
  return ok;
}
