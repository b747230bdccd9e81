// Newton iteration and the convergence aids of a DC operating point
//.
//
// Owns the Newton loop, the convergence test with its failure lists, the
// GMIN and source stepping of a bias point (the source stepping runs as a
// continuation in the supply level, steered by the sign of the determinant)
// and the derivative check. The matrix and its factorisation, the load loop
// and the state histories live in modules of their own; this module only
// drives them.
#include "simulator/analyses/newton.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/interrupts.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/device_routines.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/lu.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/bias_reuse.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/devices/source_waveforms.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/util/physical_constants.h"
#include "simulator/digital/digital_setup.h"
#include "simulator/digital/event_processing.h"

// Indirection for the two outside calls the solver makes most: LoadAll and the supply-level
// changes go through this table, so replacing an entry redirects the Newton loop, the stepping and
// the derivative check together. LoadOneDevice is the exception and calls the device row directly.
NewtonServices gNewtonServices = {&Load, &SetSourceFactor};
IterateHooks gIterateHooks = {&DigitalInterfacePresent, &DigBiasPoint};

namespace {

constexpr const char* kModule = "ITERATE";

// Help ids of the reports.
constexpr int kHelpDtoA = -531;
constexpr int kHelpFirstLevel = -532;
constexpr int kHelpCpuTime = 533;
constexpr int kHelpSteppingEnds = -534;

// Texts of the reports.
constexpr const char* kMsgDtoA = "Unable to converge all DtoA interface devices";
constexpr const char* kMsgCpuTime = "CPU Time limit exceeded in %s";
constexpr const char* kMsgConvergence = "Convergence problem in %s";
constexpr const char* kLastTried = "\n\n\n  Last node voltages tried were:\n\n";
constexpr const char* kMsgDiscontinue = "Discontinuing simulation due to convergence problem";
constexpr const char* kTryStepGmin = "\nTry running with .OPTION STEPGMIN\n";
constexpr const char* kListSummary = "    %d of %d errors shown. See Additional Info for complete list...";
constexpr int kListShown = 5;

// Newton loop bounds.
constexpr double kClip = 1e10;        // volts or amps: larger values are clipped
constexpr double kTiny = 1e-30;       // smaller magnitudes read as 0
constexpr int kDigitalSettleTries = 16;
constexpr int kDigitalForceTries = 20;

// Source stepping.
constexpr double kFirstLevel = 1e-5;
constexpr double kReferenceLevel = 1e-6;
// With steps of at most 0.05, the climb to the full supply takes at least twenty accepted levels.
constexpr double kMaxLevelStep = 0.05;
constexpr double kTurningSearchBelow = 0.001;
// A step below this ends the continuation. Starting from 1e-5, seven halvings in a row give about
// 7.8e-8 and stop it.
constexpr double kMinLevelStep = 1e-7;
constexpr int kTurningSamples = 10;
constexpr int kTurningLatest = 5;

// ----------------------------------------------------------------- helpers

int MatrixN() { return gMat.size; }

// Without a job record the answer is false. The solvers ask after loads and solves, so that a
// termination request raised inside one is not mistaken for a numerical failure and answered with
// another attempt.
bool Terminated() { return g_job != nullptr && g_job->runControl == kRunTerminate; }

// The new value of unknown k after SolveReal.
double SolvedValue(int k) { return gMat.headers[gMat.rowOfPos[gMat.posOfCol[k]]].value; }

int LoadAll(int kind, int mode, int full) { return gNewtonServices.load(kind, mode, full); }

// The status field of the status area (label and value).
void ShowField(const char* label, const char* value) {
  std::string text = label;
  if (value != nullptr && *value != '\0') text += std::string(" ") + value;
  SetStatusText(0, text.c_str(), 1);
}

// Fills from index `from` up to and including n, so PrevSolution must have n + 1 slots. Starting
// at 0 also covers the two slots that belong to no solved unknown.
void ClearPrevSolution(int from, double value) {
  if (PrevSolution == nullptr) return;
  for (int k = from; k <= MatrixN(); ++k) PrevSolution[k] = value;
}

// Loads one device once more for the failure list: the kinds whose loads
// answer for convergence (reportsConvergence of their rows); every other
// letter answers 0.
int LoadOneDevice(int letter, DeviceRec* device, int kind, int mode, int full) {
  // Calls the row's own load routine instead of the gNewtonServices entry, so the temperature has
  // to be worked out here: that of the device's model where the row asks for it, otherwise that of
  // the circuit.
  const double circuitK = gTran->circuitTempC + kZeroCelsiusK;
  const DeviceKind* row = DeviceKindOf(letter);
  if (row == nullptr || !row->reportsConvergence) return 0;
  const double kelvin = row->atModelTemperature ? ModTempKelvin(DeviceModel(device), circuitK) : circuitK;
  return row->load(device, kind, mode, full, kelvin);
}

bool NodesetsPresent() { return gIcLists.nodeset != nullptr; }
bool IcsPresent() { return gIcLists.ic != nullptr; }

// ------------------------------------------------------- failure listings

// One failure list: the output gets everything, the message window the
// heading and the first five entries, the Additional Info the whole list.
class FailureList {
 public:
  FailureList(const char* outHeading, const char* windowHeading, int helpId)
      : outHeading_(outHeading), windowHeading_(windowHeading), helpId_(helpId) {}

  // Starts the list at its first entry.
  void Begin() {
    // Callers run Begin for each entry, so it counts the entries as well; the headings go out on
    // the first one alone, and an empty list prints nothing.
    if (count_++ > 0) return;
    ToOutFile("%s", outHeading_);
    SendMessageHelpID(kModule, __LINE__, helpId_);
    SimError(SE_NOLIST, "%s", windowHeading_);
    info_ = std::string(windowHeading_) + "\n";
  }
  void AddInfo(const std::string& text) { info_ += text; }
  // Valid after Begin has counted the current entry: entries 1 to 5 answer true, the sixth false.
  bool ShowInWindow() const { return count_ <= kListShown; }
  int Count() const { return count_; }
  int HelpId() const { return helpId_; }

  // After the last entry: the summary with the whole list attached.
  void End() {
    // With four entries or fewer no summary appears and info_ is dropped. Twelve entries give "5
    // of 12 errors shown" with all twelve in the attached text.
    if (count_ >= kListShown) {
      SendMessageHelpID(kModule, __LINE__, helpId_);
      MsgItemSetInfo(kModule, __LINE__, info_.c_str());
      SimError(SE_NOLIST, kListSummary, kListShown, count_);
    }
    info_.clear();
  }

 private:
  const char* outHeading_;
  const char* windowHeading_;
  int helpId_;
  int count_ = 0;
  std::string info_;
};

// One unknown that failed: its external number, the new value after clipping, and the previous
// iterate. The latter has to be carried along because ConvergenceTest overwrites it in
// PrevSolution before the lists are written.
struct FailedValue {
  int k;
  double now;
  double before;
};

// Help id of the report whose lists are being written.
int gListHelpId = 0;

// The format must take a string and two doubles in that order; the compiler cannot check it here.
// Longer results are cut at 511 characters.
std::string Formatted(const char* format, const char* name, double now, double before) {
  char line[512];
  std::snprintf(line, sizeof line, format, name, now, before);
  return line;
}

// Unknowns are numbered user nodes first, then internal nodes up to nodeUnknowns, then branch
// currents. A failing internal node therefore appears neither here nor in ListCurrents, although
// ConvergenceTest counts it.
void ListVoltages(const std::vector<FailedValue>& failed) {
  FailureList list("\n  These voltages failed to converge:\n\n", "These voltages failed to converge:",
                   gListHelpId);
  for (const FailedValue& f : failed) {
    if (f.k > gVarCounts.userNodes) continue;  // internal nodes are not listed
    list.Begin();
    const std::string name = std::string("V(") + NodeName(f.k) + ")";
    const std::string entry = Formatted("    %-25s = %15g / %g\n", name.c_str(), f.now, f.before);
    ToOutFile("%s", entry.c_str());
    list.AddInfo(entry);
    if (list.ShowInWindow()) {
      SendMessageHelpID(kModule, __LINE__, list.HelpId());
      MsgItemLocate(kModule, __LINE__, f.k, NodeName(f.k));
      SimError(SE_NOLIST, "%s", Formatted("    %-25s = %15g / %g", name.c_str(), f.now, f.before).c_str());
    }
  }
  if (list.Count() > 0) list.End();
}

void ListCurrents(const std::vector<FailedValue>& failed) {
  FailureList list("\n  These supply currents failed to converge:\n\n",
                   "These supply currents failed to converge:", gListHelpId);
  for (const FailedValue& f : failed) {
    if (f.k <= gVarCounts.nodeUnknowns) continue;
    int port = 0;
    DeviceRec* owner = BranchOwner(f.k, &port);
    // A branch without a named owner is shown under the name of its unknown, so the entry is not
    // lost.
    const char* ownerName = (owner != nullptr && owner->name != nullptr) ? owner->name : NodeName(f.k);
    const char* pattern = port == kBranchPort1 ? "IA(%s)" : port == kBranchPort2 ? "IB(%s)" : "I(%s)";
    char name[400];
    std::snprintf(name, sizeof name, pattern, ownerName);
    list.Begin();
    const std::string entry = Formatted("    %-25s = %15g / %g\n", name, f.now, f.before);
    ToOutFile("%s", entry.c_str());
    list.AddInfo(entry);
    if (list.ShowInWindow()) {
      SendMessageHelpID(kModule, __LINE__, list.HelpId());
      MsgItemSetDevice(kModule, __LINE__, ownerName);
      SimError(SE_NOLIST, "%s", Formatted("    %-25s = %15g / %g", name, f.now, f.before).c_str());
    }
  }
  if (list.Count() > 0) list.End();
}

// Finds the culprits by loading the devices again at the values now in PrevSolution; an answer of
// 1 means the device does not accept them. It must therefore run after ConvergenceTest has stored
// the new solution.
void ListDevices(int kind) {
  FailureList list("\n  These devices failed to converge:\n    ", "These devices failed to converge:",
                   gListHelpId);
  const int width = gOptions.width > 0 ? gOptions.width : 80;
  int column = 4;
  for (int letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter == 'U') continue;
    for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link) {
      // The device being evaluated names a floating-point trap.
      CurrentDeviceName = d->name;
      const int answer = LoadOneDevice(letter, d, kind, LOAD_FLOAT, 0);
      // Has to come before CurrentDeviceName is cleared, or a trap raised by this load would be
      // reported without its device.
      ReportFpFault();
      CurrentDeviceName = nullptr;
      if (answer != 1) continue;
      const char* name = d->name != nullptr ? d->name : "";
      list.Begin();
      // A name takes at least ten columns. At width 80, seven short names fill columns 4 to 74,
      // and the eighth would reach 84 and starts a new line.
      const int span = std::max(static_cast<int>(std::strlen(name)), 9) + 1;
      if (list.Count() > 1 && column + span > width) {
        ToOutFile("\n    ");
        column = 4;
      }
      ToOutFile("%-9s ", name);
      column += span;
      char entry[400];
      std::snprintf(entry, sizeof entry, "    %-9s\n", name);
      list.AddInfo(entry);
      if (list.ShowInWindow()) {
        SendMessageHelpID(kModule, __LINE__, list.HelpId());
        MsgItemSetDevice(kModule, __LINE__, name);
        SimError(SE_NOLIST, "    %-9s", name);
      }
    }
  }
  if (list.Count() > 0) {
    ToOutFile("\n");
    list.End();
  }
}

// The failure path of SolveBiasPoint.
int BiasFailure(int kind, int helpId) {
  // Returns 0 on all paths, so SolveBiasPoint can return its result directly. A terminated job
  // gets no convergence report.
  if (Terminated()) return 0;
  SavedBiasPoint* saved = SavedBiasFor(kind);
  // While a saved bias point is in use the failure is not final, so just the status text changes
  // and the long report is held back.
  if (saved != nullptr && saved->inUse) {
    StatusFieldClear(0);
    ShowField("Trying different nodeset", nullptr);
    return 0;
  }
  SendMessageHelpID(kModule, __LINE__, helpId);
  SimError(0, kMsgConvergence, SolveKindText(kind));
  ToOutFile("%s", kLastTried);
  NodeVoltageTable(nullptr, 1);
  // ConvergenceTest has no parameter for the help id, so it reaches the list writers through this
  // variable, which is set around the call and cleared again.
  gListHelpId = helpId;
  ConvergenceTest(kind, 1);
  gListHelpId = 0;
  if (kind == SOLVE_DC_SWEEP) SetStatusText(1, "Unable to finish DC sweep", 1);
  return 0;
}

// Source stepping's reference determinant sign: taken at a supply level of
// 1e-6 with every unknown at VNTOL, where the circuit is all but unpowered.
double ReferenceSign(int kind, int* rowSwaps, int* colSwaps) {
  *rowSwaps = gMat.rowSwaps;
  *colSwaps = gMat.colSwaps;
  // Leaves the supply at 1e-6 and PrevSolution overwritten. A caller has to set its own level
  // afterwards and must save the iterate first if it still needs it.
  gNewtonServices.setSourceFactor(kind, kReferenceLevel);
  ClearPrevSolution(1, gOptions.vntol);
  LoadAll(kind, LOAD_FLOAT, 1);
  return JacobianSign(1.0);
}

}  // namespace

const char* SolveKindText(int kind) {
  switch (kind) {
    case SOLVE_DC_SWEEP: return "DC sweep";
    case SOLVE_TRAN_BIAS: return "transient bias point calculation";
    default: return "bias point calculation";
  }
}

// -------------------------------------------------------------- Newton loop

int NewtonIterate(int kind, int mode, int full, int limit, int* iterations) {
  // Returns 1 when converged, with the solution in PrevSolution, and 0 on failure, abort or a
  // limit of 0 or less. The iteration count is kept current during the loop, so it is valid on the
  // failure paths too.
  if (iterations != nullptr) *iterations = 0;
  if (PollUserAbort(0) == kRunTerminate) return 0;

  // While hold is set, a first convergence does not end the loop; it leads to a second phase in
  // LOAD_FLOAT that has to converge by itself.
  bool hold = (NodesetsPresent() && kind == SOLVE_DC_SWEEP) ||
              ((kind == SOLVE_BIAS || kind == SOLVE_TRAN_BIAS) && !IcsPresent());
  // Success needs n > 2, hence a third load at the earliest; a call with a limit of 2 cannot
  // succeed.
  int minimum = 2;
  // Kept because `limit` moves: a restarted phase gets the full budget again, counted from the
  // current iteration.
  const int givenLimit = limit;
  int n = 0;
  int failures = 0;
  int reorder = 0;
  int digitalTries = 0;
  if (limit <= 0) return 0;

  const bool digital = kind != SOLVE_TRAN_POINT && gIterateHooks.hasDigitalInterface() != 0;

  for (;;) {
    if ((kind == SOLVE_BIAS || kind == SOLVE_TRAN_BIAS) && PollUserAbort(1) == kRunTerminate) return 0;
    const int r = LoadAll(kind, mode, full);
    ReportFpFault();
    if (Terminated()) return 0;
    // One load uses up the full flag. It is raised again below when factoring chose a new pivot
    // order, since that hands out the cells empty.
    full = 0;
    ++n;
    if (iterations != nullptr) *iterations = n;

    // Judges the previous pass's solution: `failures` comes from its convergence test and `r` from
    // the devices just loaded at that solution. On success the loop thus ends with the matrix
    // loaded at the accepted values but not yet factored.
    if (n > minimum && failures + r == 0) {
      int changed = 0;
      if (digital) {
        int rc = 0;
        // The digital side settles on the analog solution (mode 1); after
        // kDigitalSettleTries it forces oscillating nodes to X (mode 2); after
        // kDigitalForceTries the analog solution is taken as it is.
        if (digitalTries < kDigitalSettleTries) rc = gIterateHooks.digBiasSettle(1, &changed);
        else if (digitalTries < kDigitalForceTries) rc = gIterateHooks.digBiasSettle(2, &changed);
        if (rc != 0) return 0;
      }
      // The digital side changed something the analog solution depends on, so the agreement
      // reached is void and the analog loop has to converge anew. Tries 0 to 15 settle normally,
      // 16 to 19 force, and from 20 on `changed` stays 0 and the loop can end.
      if (changed) {
        ++digitalTries;
        limit = givenLimit + n;
        minimum = n + 1;
      } else if (mode != LOAD_FIX && !hold) {
        if (digitalTries >= kDigitalSettleTries) {
          SendMessageHelpID(kModule, __LINE__, kHelpDtoA);
          SimError(SE_WARNING, "%s", kMsgDtoA);
        }
        return 1;
      } else {
        // Converged with the node-sets held: release them and confirm.
        mode = LOAD_FLOAT;
        hold = false;
        // With a given limit of 100 and convergence at n = 12, the limit becomes 112 and the
        // minimum 13, so the next test is at n = 14. The solve still to come in this pass uses the
        // old load, and the gap keeps its result from being taken as the confirmation.
        limit = givenLimit + n;
        minimum = n + 1;
      }
    }

    // The starting modes serve for a single load. LOAD_JUNCTION passes into LOAD_FIX, which stays
    // until convergence releases it to LOAD_FLOAT; the first factoring after a junction or
    // transient start also picks a fresh pivot order.
    switch (mode) {
      case LOAD_JUNCTION: reorder = 1; mode = LOAD_FIX; break;
      case LOAD_TRAN_INIT: reorder = 1; mode = LOAD_FLOAT; break;
      case LOAD_SMALL_SIGNAL:
      case LOAD_PREDICT: mode = LOAD_FLOAT; break;
      default: break;
    }

    const int c = DCDcmp(reorder, 0);
    if (c == DCD_NO_MEMORY) return 0;
    if (Terminated()) return 0;
    if (c == DCD_NEW_ORDER) full = 1;
    // A singular factorisation skips SolveReal through the short circuit. The retry must load
    // again first, because factoring has replaced the loaded values in the matrix.
    if (c == DCD_SINGULAR || SolveReal() == 0) {
      // Retry once with a fresh pivot order.
      LoadAll(kind, mode, 1);
      if (DCDcmp(1, 0) != DCD_NEW_ORDER) return 0;
      full = 1;
      if (Terminated()) return 0;
      if (SolveReal() == 0) return 0;
    }
    reorder = 0;
    // Also copies the new solution into PrevSolution, where the next load reads it, so it has to
    // follow each solve even though the count is not looked at until the next pass.
    failures = ConvergenceTest(kind, 0);
    if (n >= limit) return 0;
  }
}

// ---------------------------------------------------------- convergence test

int ConvergenceTest(int kind, int report) {
  if (report == 1) {
    // A full load: the failed iteration may have ended with a reordering,
    // which handed the cells out again empty.
    LoadAll(kind, LOAD_FLOAT, 1);
    DCDcmp(0, 1);
    SolveReal();
  }
  const int n = MatrixN();
  const double reltol = gOptions.reltol;
  int failed = 0;
  std::vector<FailedValue> list;
  // Starts at 2: unknown 1 is not solved for and is pinned to 0 after the loop.
  for (int k = 2; k <= n; ++k) {
    double now = SolvedValue(k);
    bool fails = false;
    if (now > kClip) {
      now = kClip;
      // A clipped value fails outright. If both iterates sat at the 1e10 bound, their difference
      // would be 0 and a runaway node would pass as converged.
      fails = true;
    } else if (now < -kClip) {
      now = -kClip;
      fails = true;
    } else if (std::fabs(now) < kTiny) {
      now = 0.0;
    }
    const double before = PrevSolution[k];
    // With RELTOL 0.001 and VNTOL 1e-6, a node going from 5.000 to 5.004 V has a tolerance of
    // about 0.005005 V and passes. Branch currents use ABSTOL as the floor instead.
    const double tol = reltol * std::max(std::fabs(now), std::fabs(before)) +
                       (k <= gVarCounts.nodeUnknowns ? gOptions.vntol : gOptions.abstol);
    if (std::fabs(before - now) > tol) fails = true;
    PrevSolution[k] = now;
    if (fails) {
      ++failed;
      if (report == 1) list.push_back({k, now, before});
    }
  }
  if (n >= 1) PrevSolution[1] = 0.0;

  if (report == 1) {
    // PrevSolution holds the new iterate by now, so the device list and the derivative check
    // examine the circuit at the last values tried.
    ListVoltages(list);
    ListCurrents(list);
    ListDevices(kind);
    DerivativeCheck(kind);
  }
  return failed;
}

// -------------------------------------------------------- determinant sign

double JacobianSign(double x) {
  // Factors whatever is loaded, so a full load must come directly before the call. The
  // determinant's sign is the parity of the row and column swaps times the signs of the diagonal
  // pivots: 3 row swaps, 1 column swap and one negative pivot give -1. Passing the reference sign
  // as x makes +1 mean "same sign as the reference". The result 0 stands for a singular or
  // unfactored matrix.
  const int c = DCDcmp(0, 0);
  if (c != DCD_OLD_ORDER && c != DCD_NEW_ORDER) return 0.0;
  double sign = ((gMat.rowSwaps - gMat.colSwaps) % 2 == 0) ? 1.0 : -1.0;
  for (int i = 2; i <= MatrixN(); ++i) {
    MatElement* p = MatFindElement(gMat.rowOfPos[i], gMat.colOfPos[i]);
    // headers[0] stands for an absent element, which counts as a zero pivot and ends the product.
    const double v = (p == nullptr || p == &gMat.headers[0]) ? 0.0 : p->value;
    if (v == 0.0) return 0.0;
    if (v < 0.0) sign = -sign;
  }
  return x * sign;
}

// --------------------------------------------------------- bias point aids

int SolveBiasPoint(int kind, int* iterationTotal) {
  // Tries three ways in order of cost: a plain solve at full supply, GMIN stepping if the option
  // is on, then source stepping. Returns 1 with the solution in PrevSolution, or 0.
  int it = 0;
  auto count = [&]() {
    // Adds to the caller's total without resetting it. It must run once after each NewtonIterate,
    // which overwrites `it`.
    if (iterationTotal != nullptr) *iterationTotal += it;
  };
  const int n = MatrixN();

  // Plain attempt.
  gNewtonServices.setSourceFactor(kind, 1.0);
  ClearPrevSolution(0, 0.0);
  int ok = NewtonIterate(kind, LOAD_JUNCTION, 1, gOptions.itl1, &it);
  count();
  if (ok) return 1;
  if (Terminated()) return 0;

  // GMIN stepping: from 1e10 x GMIN down by decades to GMIN itself.
  if (gOptions.stepgmin) {
    // The stepping changes the option itself, so the user's value is put back before either way
    // out. PrevSolution is not cleared between the decades, so one solution starts the next.
    const double kept = gOptions.gmin;
    bool all = true;
    gOptions.gmin = kept * 1e10;
    while (gOptions.gmin > kept) {
      ShowField("GMIN set to", NumToText(gOptions.gmin, 0, 4));
      ok = NewtonIterate(kind, LOAD_FLOAT, 1, gOptions.itl1, &it);
      count();
      if (!ok) {
        all = false;
        break;
      }
      gOptions.gmin *= 0.1;
    }
    gOptions.gmin = kept;
    if (all) return 1;
    if (Terminated()) return 0;
  }

  // Source stepping, lowest level.
  ShowField("Power supplies cut back to", (std::string(NumToText(kFirstLevel * 100.0, 1, 4)) + "%").c_str());
  gNewtonServices.setSourceFactor(kind, kFirstLevel);
  // Discards what the failed attempts left behind; at a nearly unpowered supply, all zeros is the
  // closer guess.
  ClearPrevSolution(0, 0.0);
  ok = NewtonIterate(kind, LOAD_FLOAT, 1, gOptions.itl1, &it);
  count();
  if (!ok) return BiasFailure(kind, kHelpFirstLevel);

  // Reference sign.
  int rowSwaps = 0, colSwaps = 0;
  double reference = ReferenceSign(kind, &rowSwaps, &colSwaps);

  // Continuation state.
  double alpha = kFirstLevel;
  // alpha is the last accepted supply level. dir is +1 while the level rises, -1 while it falls
  // along a folded solution curve, and 0 for a jump at constant level.
  double dir = 1.0;
  // The transient's step fields carry supply-level steps here, so the state histories and the
  // prediction treat the level as if it were time.
  gTran->DELTA = kFirstLevel;
  for (int i = 0; i < 4; ++i) gTran->DELTAOLD[i] = kFirstLevel;
  AdvanceStateSlot();
  bool converged = false;
  int mode = LOAD_TRAN_INIT;
  std::vector<double> keep(static_cast<size_t>(n + 1));

  // Steps.
  for (;;) {
    if (gOptions.cptime > 0 && g_job != nullptr &&
        ElapsedSeconds(g_job->jobStartSeconds) > gOptions.cptime) {
      SendMessageHelpID(kModule, __LINE__, kHelpCpuTime);
      SimError(SE_STOP, kMsgCpuTime, kind == SOLVE_DC_SWEEP ? "DC sweep" : "bias point calculation");
      if (kind != SOLVE_DC_SWEEP) SetStatusText(1, "Unable to finish bias point calculation", 1);
      return 0;
    }
    // A reference into gTran: changes to delta below are at once what the predicting loads see.
    double& delta = gTran->DELTA;
    double next = alpha + delta * dir;
    if (next > 1.0) {
      next = 1.0;
      // The step is trimmed with the level so the history matches what is really done: alpha 0.98
      // with delta 0.05 gives next 1.0 and delta 0.02.
      delta = 1.0 - alpha;
    } else if (next <= 0.0) {
      next = alpha / 2;
      // dir is -1 whenever this is reached, because alpha and delta are positive and a dir of 0 or
      // +1 cannot bring next down to 0. The division therefore yields alpha / 2.
      delta = (alpha / 2 - alpha) / dir;
    }
    if (gMat.rowSwaps > rowSwaps || gMat.colSwaps > colSwaps) {
      // The pivot order changed: take the reference again, keeping the
      // iterate the continuation goes on from.
      std::copy(PrevSolution, PrevSolution + n + 1, keep.begin());
      reference = ReferenceSign(kind, &rowSwaps, &colSwaps);
      std::copy(keep.begin(), keep.end(), PrevSolution);
    }
    ShowField("Power supplies increased to", (std::string(NumToText(next * 100.0, 1, 4)) + "%").c_str());
    // Must follow the block above, since ReferenceSign leaves the supply at its own tiny level.
    gNewtonServices.setSourceFactor(kind, next);

    ok = NewtonIterate(kind, mode, 1, gOptions.itl2, &it);
    count();
    if (Terminated()) return 0;
    const bool previousConverged = converged;
    converged = ok != 0;

    bool accepted = false;
    double s = 0.0;
    if (!ok) {
      // alpha and the state slot stay as they were, so the next pass tries a shorter step from the
      // same accepted point.
      delta *= 0.5;
    } else {
      // JacobianSign needs an unfactored matrix holding the values of the converged solution.
      LoadAll(kind, LOAD_FLOAT, 1);
      s = JacobianSign(reference);
      // A sign that disagrees with the direction means the step landed on another branch of the
      // curve, so it is refused although Newton converged. With dir 0 the product is 0 and a
      // singular matrix alone is refused.
      if (s * dir < 0 || s == 0.0) {
        delta *= 0.5;
        converged = false;
      } else {
        if (next >= 1.0) return 1;
        double* old = gTran->DELTAOLD;
        // The history moves on for accepted steps alone; slot 0 is filled at the end of the pass
        // with the step about to be tried.
        old[3] = old[2];
        old[2] = old[1];
        old[1] = old[0];
        AdvanceStateSlot();
        alpha = next;
        mode = LOAD_PREDICT;
        // Doubling takes two successes in a row: the first step stays at 1e-5, the second success
        // gives 2e-5, and a refused step in between delays growth by one pass.
        if (previousConverged) delta = std::min(2 * delta, kMaxLevelStep);
        // After a jump the sign on the new branch decides whether the level goes on rising or
        // falling.
        if (dir == 0.0) dir = s;
        accepted = true;
      }
    }

    // Turning-point search: sample the determinant sign along the
    // prediction; one sign change close ahead means a fold to jump over.
    if (accepted && delta < kTurningSearchBelow) {
      double h = delta;
      // On the way down, the ten samples are squeezed so that they stay above level 0.
      if (dir < 0 && 10 * h > next) h = 0.1 * next;
      int changes = 0;
      int changeAt = -1;
      // Starting from 0, the first nonzero sample counts as change 1, so one real reversal makes
      // 2.
      double last = 0.0;
      for (int k = 0; k < kTurningSamples; ++k) {
        delta = k * h;
        LoadAll(kind, LOAD_PREDICT, 1);
        const double sk = JacobianSign(reference);
        if (sk != last) {
          ++changes;
          if (changes == 2) changeAt = k;
          last = sk;
        }
      }
      if (changes == 2 && changeAt <= kTurningLatest) {
        dir = 0.0;
        // The sign flipped between samples changeAt - 1 and changeAt. Twice their midpoint is (2 *
        // changeAt - 1) * h: a flip seen at sample 3 lies near 2.5 h, and the step becomes 5 h.
        // With dir 0 the supply level stands still while the prediction is carried past the fold.
        delta = (2 * changeAt - 1) * h;
      } else {
        // The sampling loop used delta as its position, so the real step has to be put back.
        delta = h;
      }
    }

    if (delta < kMinLevelStep || next <= 0.0) return BiasFailure(kind, kHelpSteppingEnds);
    gTran->DELTAOLD[0] = delta;
  }
}

// -------------------------------------------------------- derivative check

namespace {

// The loaded system (after a load, before factoring) in external rows: the
// entries of row k are entries[rowStart[k] .. rowStart[k + 1]).
struct LoadedRows {
  // Has n + 2 entries, so row n also finds its end at rowStart[n + 1].
  std::vector<size_t> rowStart;
  std::vector<std::pair<int, double>> entries;  // (external column, value)

  // Copies the values because the later loads of the check overwrite the matrix. Internal rows
  // come in pivot order, so they are gathered by external number first and then laid end to end.
  void Take() {
    const int n = MatrixN();
    std::vector<std::vector<std::pair<int, double>>> rows(static_cast<size_t>(n + 1));
    for (int i = 2; i <= n; ++i) {
      auto& row = rows[static_cast<size_t>(gMat.rowOfPos[i])];
      for (MatElement* e = gMat.headers[i].nextInRow; e != nullptr; e = e->nextInRow) {
        const int j = gMat.colOfPos[e->col];
        if (j >= 2) row.emplace_back(j, e->value);
      }
    }
    rowStart.assign(static_cast<size_t>(n + 2), 0);
    entries.clear();
    for (int k = 0; k <= n; ++k) {
      rowStart[static_cast<size_t>(k)] = entries.size();
      entries.insert(entries.end(), rows[static_cast<size_t>(k)].begin(), rows[static_cast<size_t>(k)].end());
    }
    rowStart[static_cast<size_t>(n + 1)] = entries.size();
  }
  // A null result means the matrix has no cell for this pair, which is different from a cell
  // holding 0.
  const std::pair<int, double>* Entry(int k, int j) const {
    for (size_t at = rowStart[static_cast<size_t>(k)]; at < rowStart[static_cast<size_t>(k) + 1]; ++at)
      if (entries[at].first == j) return &entries[at];
    return nullptr;
  }
};

// Residuals -rhs + sum(entry x PrevSolution) of every row of the loaded
// system, and the largest magnitude among each row's right-hand side and
// terms.
void Residuals(std::vector<double>* f, std::vector<double>* largest) {
  // For a linearised device the right-hand side holds G x V - I(V), so the sum reduces to the true
  // current I(V). That is why its slope can be compared with the matrix entry G.
  const int n = MatrixN();
  for (int i = 2; i <= n; ++i) {
    const int k = gMat.rowOfPos[i];
    // The right-hand side lies in the headers by external row k, while the element chain below
    // starts from the header of internal position i; the two indices must not be exchanged.
    const double rhs = gMat.headers[k].value;
    double sum = -rhs;
    double big = std::fabs(rhs);
    for (MatElement* e = gMat.headers[i].nextInRow; e != nullptr; e = e->nextInRow) {
      const int j = gMat.colOfPos[e->col];
      if (j < 2) continue;
      const double term = e->value * PrevSolution[j];
      sum += term;
      big = std::max(big, std::fabs(term));
    }
    (*f)[static_cast<size_t>(k)] = sum;
    (*largest)[static_cast<size_t>(k)] = big;
  }
}

}  // namespace

void DerivativeCheck(int kind) {
  const int n = MatrixN();
  if (n < 2 || PrevSolution == nullptr) return;
  const double vntol = gOptions.vntol;
  const bool print = g_runOptions.s;
  const size_t size = static_cast<size_t>(n + 1);

  LoadAll(kind, LOAD_FLOAT, 1);
  LoadedRows base;
  base.Take();
  std::vector<double> f0(size, 0.0), f1(size, 0.0), largest(size, 0.0);
  Residuals(&f0, &largest);

  int mismatches = 0;
  // Costs one full load per unknown. Column j of the matrix is tested by moving unknown j alone;
  // VNTOL is the size of the move for branch currents too.
  for (int j = 2; j <= n; ++j) {
    const double saved = PrevSolution[j];
    PrevSolution[j] += vntol;
    LoadAll(kind, LOAD_FLOAT, 1);
    Residuals(&f1, &largest);
    for (int k = 2; k <= n; ++k) {
      const size_t kk = static_cast<size_t>(k);
      const double quotient = (f1[kk] - f0[kk]) / vntol;
      // Allows for rounding in the difference: with a largest term of 0.01 and VNTOL 1e-6 the
      // floor is 1e-10, unless GMIN is larger.
      const double tol = std::max(gOptions.gmin, 1e-14 * largest[kk] / vntol);
      const std::pair<int, double>* entry = base.Entry(k, j);
      // An existing entry may be off by a fifth of the quotient: a slope of 1e-3 accepts about
      // 0.8e-3 to 1.2e-3. Where there is no entry, the slope itself has to vanish within tol.
      const bool bad = entry != nullptr ? std::fabs(quotient - entry->second) > 0.2 * std::fabs(quotient) + tol
                                        : std::fabs(quotient) > tol;
      if (!bad) continue;
      if (print) {
        if (mismatches == 0) ToOutFile("\n  These matrix entries did not match calculated derivatives:\n\n");
        if (entry == nullptr) {
          ToOutFile("     (%11s,%11s):  calc = %13g matrix = (NULL)\n", NodeName(j), NodeName(k), quotient);
        } else if (j <= gVarCounts.userNodes && k <= gVarCounts.userNodes) {
          ToOutFile("     ('%11s','%11s'):  calc = %13g matrix = %g\n", NodeName(j), NodeName(k), quotient,
                    entry->second);
        } else {
          ToOutFile("     (%11s,%11s):  calc = %13g matrix = %g\n", NodeName(j), NodeName(k), quotient,
                    entry->second);
        }
      }
      // Counted whether or not the details are printed, since the count decides the closing
      // report.
      ++mismatches;
    }
    // Puts back the stored value; subtracting VNTOL could leave a rounding error behind in the
    // iterate.
    PrevSolution[j] = saved;
  }

  if (mismatches == 0 && print) ToOutFile("\n    All matrix entries matched calculated derivatives\n");
  if (mismatches > 0) {
    SendMessageHelpID(kModule, __LINE__, 0);
    SimError(0, "%s", kMsgDiscontinue);
  } else if (!gOptions.stepgmin && (kind == SOLVE_BIAS || kind == SOLVE_TRAN_BIAS)) {
    ToOutFile("%s", kTryStepGmin);
  }
}
