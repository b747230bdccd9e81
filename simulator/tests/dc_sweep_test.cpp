// DC sweeps and .STEP stepping run as whole jobs through RunOneCircuit.
//
// The points handed to the output are observed through gOutputObserver; the
// node voltages of each point are read from PrevSolution when the point is
// handed over. Expected voltages of the linear circuits come from the
// divider rule (noted at each test); the diode curve is compared with
// ngspice, an independent simulator, on the same netlist.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <map>
#include <string>
#include <vector>

#include "simulator/program/job_statistics.h"
#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/output/output_points.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/analyses/newton.h"
#include "simulator/devices/load.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/node_tables.h"
#include "simulator/tests/ngspice_support.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace dc_sweep_test {

struct Point {
  double x;
  std::map<std::string, double> v;  // node name -> voltage
  std::vector<int> loadModes;        // modes of the loads that solved it
};

// What the observers saw during one job.
struct Seen {
  size_t terminateAt = 0;          // the user terminates at this point (0: never)
  std::vector<std::string> nodes;  // nodes to read at each point
  std::vector<Point> points;
  std::vector<int> pendingModes;   // loads since the last point
  int sections = 0;
  int (*load)(int, int, int) = nullptr;  // the real load
  bool (*failAt)(double x) = nullptr;     // DC sweep loads at inner value x never converge
};
Seen* gSeen = nullptr;

void OnPoint(int kind, double x) {
  if (kind != OUTPUT_DC_SWEEP) return;
  Point p;
  p.x = x;
  for (const std::string& n : gSeen->nodes) {
    STEntry* e = gSymtab.analog ? STFindName(gSymtab.analog, n.c_str()) : nullptr;
    p.v[n] = e && PrevSolution ? PrevSolution[e->number] : NAN;
  }
  p.loadModes.swap(gSeen->pendingModes);
  gSeen->points.push_back(p);
  if (gSeen->terminateAt != 0 && gSeen->points.size() == gSeen->terminateAt && g_job)
    g_job->runControl = kRunTerminate;
}
void OnSection(int kind) {
  if (kind == OUTPUT_DC_SWEEP) ++gSeen->sections;
}
int RecordingLoad(int kind, int mode, int full) {
  if (kind == SOLVE_DC_SWEEP) gSeen->pendingModes.push_back(mode);
  const int notConverged = gSeen->load(kind, mode, full);
  if (kind == SOLVE_DC_SWEEP && gSeen->failAt && gSeen->failAt(gDcSweep.var[0].present)) return notConverged + 1;
  return notConverged;
}

class DcSweepJob : public EncodedCircuitRunTest {
 protected:
  void SetUp() override {
    EncodedCircuitRunTest::SetUp();
    gSeen = &seen_;
    seen_.load = gNewtonServices.load;
    gNewtonServices.load = RecordingLoad;
    gOutputObserver.point = OnPoint;
    gOutputObserver.section = OnSection;
  }
  void TearDown() override {
    gOutputObserver = OutputObserver();
    gNewtonServices.load = seen_.load;
    gSeen = nullptr;
    DcSweepReset();
    gPollShell = kWindowPollShell;
    PollStateReset();
    std::signal(SIGFPE, SIG_DFL);
    EncodedCircuitRunTest::TearDown();
  }
  // One job on the statements; the points of its DC sweep in seen_.
  int Analyze(const std::vector<std::string>& lines, const std::vector<std::string>& nodes) {
    seen_.nodes = nodes;
    seen_.points.clear();
    seen_.pendingModes.clear();
    seen_.sections = 0;
    OpenRun(CircuitText("sweep", lines));
    listing_.clear();
    int result = -1;
    Try([&] { result = RunOneCircuit(); });
    return result;
  }
  std::vector<double> Xs() const {
    std::vector<double> xs;
    for (const Point& p : seen_.points) xs.push_back(p.x);
    return xs;
  }
  std::vector<std::map<std::string, double>> NodeTables() const { return NodeVoltageTables(listing_); }

  Seen seen_;
};

// V1 drives a divider of two 1k resistors: V(2) = V1 / 2 at every point.
TEST_F(DcSweepJob, LinearSweepsReachTheirEndAndSolveEveryPoint) {
  struct Case {
    const char* sweep;
    std::vector<double> want;  // the sweep values as the stepping sums them
  };
  const double third = 0.1 + 0.1 + 0.1;  // 0.30000000000000004: just beyond 0.3
  std::vector<double> tenths, symmetric;
  for (double x = 0; tenths.size() < 11; x += 0.1) tenths.push_back(x);
  {
    double x = -1;
    // The sum that lands a rounding error off 0 is taken as exactly 0 and
    // the later values are summed from there.
    for (int i = 0; i < 21; ++i, x += 0.1) {
      if (std::fabs(x) <= 1e-11) x = 0.0;
      symmetric.push_back(x);
    }
  }
  const std::vector<Case> cases = {
      {"V1 0 0.3 0.1", {0, 0.1, 0.2, third}},
      {"V1 0 1 0.1", tenths},
      {"V1 -1 1 0.1", symmetric},
      {"V1 1 0 0.25", {1, 0.75, 0.5, 0.25, 0}},  // the reader turns the increment downward
      {"LIN V1 2 2 1", {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sweep);
    ASSERT_EQ(Analyze({"V1 1 0 DC 0", "R1 1 2 1k", "R2 2 0 1k", std::string(".DC ") + c.sweep}, {"2"}), 0)
        << listing_;
    const std::vector<double> xs = Xs();
    ASSERT_EQ(xs.size(), c.want.size()) << listing_;
    for (size_t i = 0; i < xs.size(); ++i) {
      EXPECT_DOUBLE_EQ(xs[i], c.want[i]) << i;
      EXPECT_NEAR(seen_.points[i].v["2"], xs[i] / 2, 1e-9) << i;
    }
    EXPECT_EQ(seen_.sections, 1);
    Finish();
  }
}

TEST_F(DcSweepJob, SweepFromMinusOneToOneHasAnExactZero) {
  ASSERT_EQ(Analyze({"V1 1 0 DC 0", "R1 1 0 1k", ".DC V1 -1 1 0.1"}, {"1"}), 0) << listing_;
  int zeros = 0;
  for (double x : Xs()) zeros += x == 0.0;
  EXPECT_EQ(zeros, 1);
}

TEST_F(DcSweepJob, LogarithmicAndListSweeps) {
  struct Case {
    const char* sweep;
    std::vector<double> want;
  };
  const double r10 = std::exp(std::log(10.0) / 2);  // two points per decade
  const std::vector<Case> cases = {
      // 1 * r10^4 is 100.00000000000003: the last point lies a rounding
      // error above the end and the sweep stops after it.
      {"DEC V1 1 100 2", {1, r10, r10 * r10, r10 * r10 * r10, r10 * r10 * r10 * r10}},
      {"OCT V1 1 8 1", {1, 2, 4, 8}},
      // A LIST that ends the statement is not read correctly by the reader
      // (its end of statement is consumed); a one-point outer sweep of a
      // source of no consequence follows each list here.
      {"V1 LIST 3 1 -2 V9 0 0 1", {3, 1, -2}},
      {"V1 LIST 0.5 V9 0 0 1", {0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sweep);
    ASSERT_EQ(Analyze({"V1 1 0 DC 0", "R1 1 2 1k", "R2 2 0 3k", "V9 9 0 DC 0", "R9 9 0 1", std::string(".DC ") + c.sweep}, {"2"}), 0)
        << listing_;
    const std::vector<double> xs = Xs();
    ASSERT_EQ(xs.size(), c.want.size()) << listing_;
    for (size_t i = 0; i < xs.size(); ++i) {
      EXPECT_NEAR(xs[i], c.want[i], 1e-12 * std::fabs(c.want[i])) << i;
      EXPECT_NEAR(seen_.points[i].v["2"], 0.75 * xs[i], 1e-9 * std::max(1.0, std::fabs(xs[i]))) << i;
    }
    Finish();
  }
}

// V(3) = (V1 + V2) / 3 (three 1k resistors to a common node). The first
// point of every outer value starts from the full bias-point aids (its first
// load in LOAD_JUNCTION), every other point continues from its predecessor.
TEST_F(DcSweepJob, NestedSweepRestartsEachOuterValueWithTheFullAids) {
  ASSERT_EQ(Analyze({"V1 1 0 DC 0", "V2 2 0 DC 0", "R1 1 3 1k", "R2 2 3 1k", "R3 3 0 1k",
                     ".DC V1 0 2 1 V2 0 1 1"},
                    {"3"}),
            0)
      << listing_;
  ASSERT_EQ(seen_.points.size(), 6u) << listing_;
  const double v1[] = {0, 1, 2, 0, 1, 2}, v2[] = {0, 0, 0, 1, 1, 1};
  const int firstMode[] = {LOAD_JUNCTION, LOAD_TRAN_INIT, LOAD_PREDICT,
                           LOAD_JUNCTION, LOAD_TRAN_INIT, LOAD_PREDICT};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(seen_.points[i].x, v1[i]);
    EXPECT_NEAR(seen_.points[i].v["3"], (v1[i] + v2[i]) / 3, 1e-9);
    ASSERT_FALSE(seen_.points[i].loadModes.empty());
    EXPECT_EQ(seen_.points[i].loadModes.front(), firstMode[i]);
  }
  EXPECT_EQ(seen_.sections, 2);  // one waveform section per outer value
}

// V(2) = 10 R2 / (1k + R2) at every point, R2 set by the swept object;
// after the sweep every object is back at its value, so the bias point that
// follows shows the circuit as written.
TEST_F(DcSweepJob, SweptObjectsTakeEachValueAndAreRestoredAfterTheSweep) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    double (*r2)(double x);  // R2 at sweep value x
    double (*v1)(double x);  // V1 at sweep value x
    double opV2;             // V(2) of the bias point after the sweep
  };
  auto r2Param = [](double x) { return x; };
  auto r2Model = [](double x) { return 1000 * x; };
  auto r2Fixed = [](double) { return 1000.0; };
  auto r2Temp = [](double x) { return 1000 * (1 + 0.01 * (x - 27)); };
  auto v1Fixed = [](double) { return 10.0; };
  auto v1Swept = [](double x) { return x; };
  const std::vector<Case> cases = {
      {"global parameter",
       {".PARAM RV=1k", "V1 1 0 DC 10", "R1 1 2 1k", "R2 2 0 {RV}", ".DC PARAM RV 1k 3k 1k", ".OP"},
       r2Param, v1Fixed, 5.0},
      {"model parameter",
       {"V1 1 0 DC 10", "R1 1 2 1k", "R2 2 0 RM 1k", ".MODEL RM RES(R=1)", ".DC RES RM(R) 1 3 0.5", ".OP"},
       r2Model, v1Fixed, 5.0},
      {"source", {"V1 1 0 DC 10", "R1 1 2 1k", "R2 2 0 1k", ".DC V1 -2 2 1", ".OP"}, r2Fixed, v1Swept, 5.0},
      // R2 = 1k at 27 C: the circuit is back at 27 C after the sweep.
      {"temperature",
       {"V1 1 0 DC 10", "R1 1 2 1k", "R2 2 0 1k TC=0.01", ".DC TEMP 27 127 50", ".OP"},
       r2Temp, v1Fixed, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Analyze(c.lines, {"2"}), 0) << listing_;
    ASSERT_GE(seen_.points.size(), 3u) << listing_;
    for (const Point& p : seen_.points) {
      const double r2 = c.r2(p.x);
      EXPECT_NEAR(p.v.at("2"), c.v1(p.x) * r2 / (1000 + r2), 1e-6) << p.x;
    }
    const auto tables = NodeTables();
    ASSERT_EQ(tables.size(), 1u) << listing_;
    EXPECT_NEAR(tables[0].at("2"), c.opV2, 1e-4);
    Finish();
  }
}

// A temperature sweep of a resistor with TC=0.01: R2(T) = 1k (1 + 0.01 (T - 27)),
// V(2) = 10 R2 / (1k + R2).
TEST_F(DcSweepJob, TemperatureSweepMovesTheResistor) {
  ASSERT_EQ(Analyze({"V1 1 0 DC 10", "R1 1 2 1k", "R2 2 0 1k TC=0.01", ".DC TEMP LIST 27 77 127 V1 10 10 1"}, {"2"}), 0)
      << listing_;
  ASSERT_EQ(seen_.points.size(), 3u) << listing_;
  for (const Point& p : seen_.points) {
    const double r2 = 1000 * (1 + 0.01 * (p.x - 27));
    EXPECT_NEAR(p.v.at("2"), 10 * r2 / (1000 + r2), 1e-6) << p.x;
  }
}

// A sweep runs at the temperature of .TEMP: a diode's current from 1k behind a swept source follows
// IS(T) exp(V/VT) at 100 degrees (IS at 100 degrees is the model's
// temperature-adjusted value; the sweep checks its models at TNOM first and
// must come back). Node 2 is the anode: V(2) = V1 - 1k I.
TEST_F(DcSweepJob, SweepRunsAtTheTemperatureOfTemp) {
  ASSERT_EQ(Analyze({"V1 1 0 DC 5", "R1 1 2 1k", "D1 2 0 DX", ".MODEL DX D(IS=1e-14)", ".DC V1 4 5 1",
                     ".TEMP 100"},
                    {"1", "2"}),
            0)
      << listing_;
  ASSERT_EQ(seen_.points.size(), 2u) << listing_;
  const double vt = (100 + kZeroCelsiusK) * kBoltzmann / kElectronCharge;
  // IS(T) = IS (T/TNOM)^XTI exp((T/TNOM - 1) EG/VT), XTI 3, EG 1.11, N 1.
  const double ratio = 373.15 / 300.15;
  const double is = 1e-14 * std::pow(ratio, 3) * std::exp((ratio - 1) * 1.11 / vt);
  for (const Point& p : seen_.points) {
    const double v = p.v.at("2");
    const double i = (p.v.at("1") - v) / 1000;
    EXPECT_NEAR(i, is * (std::exp(v / vt) - 1), 1e-3 * i) << p.x;
  }
}

// .STEP repeats the bias point for every value: three node tables.
TEST_F(DcSweepJob, StepOfAResistorValueRepeatsTheAnalyses) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<double> r2;  // R2 of each step
  };
  const std::vector<Case> cases = {
      {"global parameter",
       {".PARAM RV=1k", "V1 1 0 DC 10", "R1 1 2 1k", "R2 2 0 {RV}", ".STEP PARAM RV LIST 1k 2k 3k", ".OP"},
       {1000, 2000, 3000}},
      {"model parameter",
       {"V1 1 0 DC 10", "R1 1 2 1k", "R2 2 0 RM 1k", ".MODEL RM RES(R=1)", ".STEP RES RM(R) 1 3 1", ".OP"},
       {1000, 2000, 3000}},
      {"temperature",
       {"V1 1 0 DC 10", "R1 1 2 1k", "R2 2 0 1k TC=0.01", ".STEP TEMP LIST 27 127", ".OP"},
       {1000, 2000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Analyze(c.lines, {}), 0) << listing_;
    const auto tables = NodeTables();
    ASSERT_EQ(tables.size(), c.r2.size()) << listing_;
    for (size_t i = 0; i < tables.size(); ++i)
      EXPECT_NEAR(tables[i].at("2"), 10 * c.r2[i] / (1000 + c.r2[i]), 1e-3) << i;
    EXPECT_TRUE(Has("JOB CONCLUDED")) << listing_;
    Finish();
  }
}

// The same .STEP circuit run twice: the second job starts its steps afresh.
TEST_F(DcSweepJob, EveryJobStartsItsStepsAfresh) {
  const std::vector<std::string> lines = {".PARAM RV=1k", "V1 1 0 DC 10", "R1 1 2 1k", "R2 2 0 {RV}",
                                          ".STEP PARAM RV LIST 1k 3k", ".OP"};
  for (int job = 0; job < 2; ++job) {
    SCOPED_TRACE(job);
    ASSERT_EQ(Analyze(lines, {}), 0) << listing_;
    EXPECT_EQ(NodeTables().size(), 2u) << listing_;
    Finish();
  }
}

// A point that does not converge even with the aids is left out and the
// sweep goes on; when the first point fails the sweep ends at once.
TEST_F(DcSweepJob, UnsolvablePointsAreLeftOut) {
  const std::vector<std::string> lines = {"V1 1 0 DC 0", "R1 1 2 1k", "R2 2 0 1k", ".DC V1 0 0.3 0.1"};
  seen_.failAt = [](double x) { return std::fabs(x - 0.1) < 1e-9; };
  ASSERT_EQ(Analyze(lines, {"2"}), 0) << listing_;
  const std::vector<double> later = Xs();
  ASSERT_EQ(later.size(), 3u) << listing_;
  EXPECT_DOUBLE_EQ(later[0], 0.0);
  EXPECT_DOUBLE_EQ(later[1], 0.2);
  EXPECT_NEAR(later[2], 0.3, 1e-12);
  EXPECT_EQ(Count("Convergence problem in DC sweep"), 1) << listing_;
  EXPECT_STREQ(GetStatusText(1), "DC Analysis finished");
  Finish();

  seen_.failAt = [](double x) { return x == 0.0; };
  ASSERT_EQ(Analyze(lines, {"2"}), 0) << listing_;
  EXPECT_TRUE(seen_.points.empty()) << listing_;
  EXPECT_STREQ(GetStatusText(1), "Unable to finish DC sweep");
  EXPECT_TRUE(Has("JOB CONCLUDED")) << listing_;
}

// A job terminated in the middle of its .STEP values leaves nothing behind:
// the next job runs every step from the first. Each step runs a DC sweep of
// two points (V(2) = V1 R2 / (1k + R2)).
TEST_F(DcSweepJob, AJobTerminatedDuringItsStepsDoesNotLeaveThemToTheNext) {
  const std::vector<std::string> lines = {".PARAM RV=1k", "V1 1 0 DC 10", "R1 1 2 1k", "R2 2 0 {RV}",
                                          ".STEP PARAM RV LIST 1k 2k 3k", ".DC V1 0 1 1"};
  seen_.terminateAt = 3;  // the first point of the second step
  EXPECT_EQ(Analyze(lines, {"2"}), 1) << listing_;
  EXPECT_TRUE(Has("JOB ABORTED")) << listing_;
  Finish();

  seen_.terminateAt = 0;
  ASSERT_EQ(Analyze(lines, {"2"}), 0) << listing_;
  ASSERT_EQ(seen_.points.size(), 6u) << listing_;
  const double r2[] = {1000, 1000, 2000, 2000, 3000, 3000};
  for (size_t i = 0; i < 6; ++i)
    EXPECT_NEAR(seen_.points[i].v.at("2"), seen_.points[i].x * r2[i] / (1000 + r2[i]), 1e-9) << i;
}

// A PWL source whose TIME_SCALE_FACTOR is a swept parameter is refreshed at
// every point; a factor that is not positive is reported with the device,
// and the sweep goes on. (The parameter starts at the sweep's first value,
// which the sequencing's refresh before the runs checks too: a sweep that
// starts at -1 would skip the runs.)
TEST_F(DcSweepJob, NonPositiveTimeScaleFactorIsReported) {
  ASSERT_EQ(Analyze({".PARAM TS=1", "V1 1 0 DC 1", "R1 1 0 1k",
                     "V2 2 0 PWL TIME_SCALE_FACTOR={TS} (0,0) (1,1)", "R2 2 0 1k",
                     ".DC PARAM TS LIST 1 -1 V1 1 1 1"},
                    {"1"}),
            0)
      << listing_;
  EXPECT_EQ(Count("TIME_SCALE_FACTOR must be positive in device V2"), 1) << listing_;
  EXPECT_EQ(seen_.points.size(), 2u) << listing_;
}

// Diode behind 100 ohms swept from 0 to 2 V; V(2) agrees with ngspice
// within 0.1 % of its full scale.
TEST_F(DcSweepJob, DiodeCurveAgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  const std::vector<std::string> circuit = {"V1 1 0 DC 0", "R1 1 2 100", "D1 2 0 DX",
                                            ".MODEL DX D(IS=1e-14 N=1.2)"};
  std::vector<std::string> ours = circuit;
  ours.push_back(".DC V1 0 2 0.05");
  ASSERT_EQ(Analyze(ours, {"2"}), 0) << listing_;
  ASSERT_EQ(seen_.points.size(), 41u) << listing_;

  std::string theirs = "diode\n";
  for (const std::string& l : circuit) theirs += l + "\n";
  theirs += ".control\nset numdgt=10\ndc v1 0 2 0.05\nprint v(2)\n.endc\n.end\n";
  kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
  ASSERT_TRUE(run.started);
  std::vector<double> want;
  for (const std::vector<double>& row : kstv::testing::NgspiceTableRows(run.output, 2)) want.push_back(row[1]);
  ASSERT_EQ(want.size(), 41u) << run.output;
  double full = 0;
  for (double w : want) full = std::max(full, std::fabs(w));
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(seen_.points[i].v["2"], want[i], 1e-3 * full) << "V1 = " << seen_.points[i].x;
}

}  // namespace dc_sweep_test
}  // namespace
