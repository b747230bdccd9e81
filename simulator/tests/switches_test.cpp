// The voltage- and current-controlled switches: the load evaluated directly
// (conductance on, off and across the transition, the control limiting, the
// initial state) and switches in dividers solved by the whole engine.
//
// Expected conductances are worked by hand from the switch law: with
// XM = (ON + OFF)/2, XD = ON - OFF, LR = ln(ROFF/RON), LM = -ln(RON ROFF)/2
// and d = xc - XM, ln G = (1.5 LR/XD - 2 LR d^2/XD^3) d + LM. For RON = 1,
// ROFF = 1e6, ON = 1, OFF = 0 the midpoint gives ln G = LM = -ln(1e6)/2, so
// G = 1e-3, the geometric mean of the end conductances.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/devices/switches.h"
#include "simulator/reader/models.h"
#include "simulator/reader/device_lines.h"
#include "simulator/tests/ac_job.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/node_tables.h"

namespace {
namespace switches_test {

// --- the load, evaluated directly -------------------------------------------------

// A bare VSWITCH model record with its cells and derived values as the model
// check leaves them.
struct SwitchModel {
  explicit SwitchModel(double ron, double roff, double on, double off) {
    const std::size_t bytes = sizeof(ModelRec) + 4 * sizeof(ModelCell);
    block = static_cast<ModelRec*>(std::calloc(1, bytes));
    block->cellCount = 4;
    block->cells[0].value = static_cast<float>(ron);
    block->cells[1].value = static_cast<float>(roff);
    block->cells[2].value = static_cast<float>(on);
    block->cells[3].value = static_cast<float>(off);
    block->switchValues[0] = (on + off) / 2;
    block->switchValues[1] = std::log(roff / ron);
    block->switchValues[2] = -std::log(ron * roff) / 2;
    block->switchValues[3] = on - off;
  }
  ~SwitchModel() { std::free(block); }
  SwitchModel(const SwitchModel&) = delete;
  SwitchModel& operator=(const SwitchModel&) = delete;
  ModelRec* block;
};

// One S between nodes 2 (N+) and ground, controlled by node 3 against
// ground, its cells on private doubles. Solution indices: 2 = V(N+),
// 3 = V(NC+).
class VSwitchLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&dev_, 0, sizeof dev_);
    dev_.line.nodes[0] = 2;
    dev_.line.nodes[1] = 1;
    dev_.line.nodes[2] = 3;
    dev_.line.nodes[3] = 1;
    dev_.line.area.value = NOT_GIVEN;
    dev_.line.ic[0].value = NOT_GIVEN;
    dev_.line.ic[1].value = NOT_GIVEN;
    double** cells[] = {&dev_.cPN,  &dev_.cNP,   &dev_.cPP,   &dev_.cNN,   &dev_.cPCp,  &dev_.cPCn, &dev_.cNCp,
                        &dev_.cNCn, &dev_.cCpCp, &dev_.cCpCn, &dev_.cCnCp, &dev_.cCnCn, &dev_.rhsP, &dev_.rhsN};
    for (size_t i = 0; i < sizeof cells / sizeof *cells; ++i) *cells[i] = &cell_[i];
    ASSERT_EQ(PrevSolutionAlloc(4, 0), 1);
    CurStateSlot = 0;
  }
  void TearDown() override { PrevSolutionFree(); }
  int Load(ModelRec* m, double vc, double vs, int mode, int kind = SOLVE_BIAS) {
    dev_.model = m;
    PrevSolution[2] = vs;
    PrevSolution[3] = vc;
    return VSwitchLoad(&dev_.line.head, kind, mode, 1);
  }
  double Xc() const { return dev_.state[CurStateSlot].xc; }

  VSwitchDevice dev_;
  double cell_[14] = {};
};

TEST_F(VSwitchLoadTest, ConductanceOnOffAndAcrossTheTransition) {
  SwitchModel normal(1, 1e6, 1, 0);
  SwitchModel inverted(1, 1e6, 0, 1);  // VON below VOFF: low control is on
  struct Case {
    const char* what;
    ModelRec* model;
    double vc;
    double g;
  };
  // ln G at 0.25 (normal): d = -0.25, LR = ln 1e6:
  // (1.5 LR - 2 LR 0.0625)(-0.25) - LR/2 = -0.84375 LR.
  const double lr = std::log(1e6);
  const Case cases[] = {
      {"above on", normal.block, 1.2, 1.0},
      {"at on", normal.block, 1.0, 1.0},
      {"below off", normal.block, -0.5, 1e-6},
      {"at off", normal.block, 0.0, 1e-6},
      {"midpoint", normal.block, 0.5, 1e-3},
      {"quarter", normal.block, 0.25, std::exp(-0.84375 * lr)},
      {"inverted, below on", inverted.block, -0.3, 1.0},
      {"inverted, above off", inverted.block, 1.5, 1e-6},
      {"inverted, three quarters", inverted.block, 0.75, std::exp(-0.84375 * lr)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Start the history at the control value so the limiting stays out.
    dev_.state[0].xc = c.vc;
    EXPECT_EQ(Load(c.model, c.vc, 2.0, LOAD_FLOAT), 0);
    EXPECT_NEAR(dev_.g, c.g, c.g * 1e-12);
    EXPECT_EQ(*dev_.cPP, dev_.g);
    EXPECT_EQ(*dev_.cNN, dev_.g);
    EXPECT_EQ(*dev_.cPN, -dev_.g);
    EXPECT_EQ(*dev_.cNP, -dev_.g);
  }
  // The end values are exact, not merely close.
  dev_.state[0].xc = 1.2;
  Load(normal.block, 1.2, 2.0, LOAD_FLOAT);
  EXPECT_EQ(dev_.g, 1.0);
  EXPECT_EQ(dev_.gc, 0.0);
}

TEST_F(VSwitchLoadTest, ControlDerivativeMatchesDifferenceQuotient) {
  SwitchModel normal(1, 1e6, 1, 0);
  const double vs = 2.0, x = 0.3, h = 1e-6;
  auto current = [&](double vc) {
    dev_.state[0].xc = vc;
    Load(normal.block, vc, vs, LOAD_FLOAT);
    return dev_.g * vs;
  };
  const double slope = (current(x + h) - current(x - h)) / (2 * h);
  dev_.state[0].xc = x;
  Load(normal.block, x, vs, LOAD_FLOAT);
  EXPECT_NEAR(dev_.gc, slope, std::fabs(slope) * 1e-6);
  EXPECT_EQ(*dev_.cPCp, dev_.gc);
  EXPECT_EQ(*dev_.cNCn, dev_.gc);
  EXPECT_EQ(*dev_.cPCn, -dev_.gc);
  EXPECT_EQ(*dev_.cNCp, -dev_.gc);
  // Companion current: the linearisation reproduces G vs at the point.
  EXPECT_DOUBLE_EQ(*dev_.rhsP, dev_.gc * x);
  EXPECT_DOUBLE_EQ(*dev_.rhsN, -dev_.gc * x);
}

TEST_F(VSwitchLoadTest, LimitsLargeControlStepsInsideTheTransition) {
  SwitchModel normal(1, 1e6, 1, 0);
  const double step = 1 / std::log(1e6);  // |XD/LR|
  dev_.state[0].xc = 0.2;
  EXPECT_EQ(Load(normal.block, 1.0, 1.0, LOAD_FLOAT), 1);
  EXPECT_NEAR(Xc(), 0.2 + step, 1e-15);
  EXPECT_NEAR(Xc(), 0.272, 5e-4);
  // From below the transition the jump stops one step inside it.
  dev_.state[0].xc = -3;
  EXPECT_EQ(Load(normal.block, 5.0, 1.0, LOAD_FLOAT), 1);
  EXPECT_NEAR(Xc(), step, 1e-15);
  // From above, a drop ends one step below ON.
  dev_.state[0].xc = 3;
  EXPECT_EQ(Load(normal.block, -5.0, 1.0, LOAD_FLOAT), 1);
  EXPECT_NEAR(Xc(), 1 - step, 1e-15);
  // A small move is taken as it is and counts as converged.
  dev_.state[0].xc = 0.5;
  EXPECT_EQ(Load(normal.block, 0.52, 1.0, LOAD_FLOAT), 0);
  EXPECT_EQ(Xc(), 0.52);
}

TEST_F(VSwitchLoadTest, InitialStateAndControlGmin) {
  SwitchModel normal(1, 1e6, 1, 0);
  // Junction initialisation starts at ON, or at OFF with the OFF flag; the
  // present solution is ignored there and the device is not converged.
  EXPECT_EQ(Load(normal.block, 0.5, 3.0, LOAD_JUNCTION), 1);
  EXPECT_EQ(dev_.g, 1.0);
  EXPECT_EQ(Xc(), 1.0);
  dev_.line.off = 1;
  EXPECT_EQ(Load(normal.block, 0.5, 3.0, LOAD_JUNCTION), 1);
  EXPECT_EQ(dev_.g, 1e-6);
  EXPECT_EQ(Xc(), 0.0);
  EXPECT_EQ(dev_.state[CurStateSlot].vs, 0.0);
  // Node-sets held with the flag: still off, and converged.
  EXPECT_EQ(Load(normal.block, 0.5, 3.0, LOAD_FIX), 0);
  EXPECT_EQ(dev_.g, 1e-6);
  // The control pair always has GMIN across it.
  const double gmin = GetGMIN();
  EXPECT_EQ(*dev_.cCpCp, gmin);
  EXPECT_EQ(*dev_.cCnCn, gmin);
  EXPECT_EQ(*dev_.cCpCn, -gmin);
  EXPECT_EQ(*dev_.cCnCp, -gmin);
  // The factor scales the conductance.
  dev_.line.off = 0;
  dev_.line.area.value = 4;
  dev_.state[0].xc = 2;
  EXPECT_EQ(Load(normal.block, 2.0, 1.0, LOAD_FLOAT), 0);
  EXPECT_EQ(dev_.g, 4.0);
}

// --- whole jobs --------------------------------------------------------------------

class SwitchJob : public AnalysisJobTest {
 protected:
  int Analyze(const std::string& text) { return RunJob(text); }
  // V(2) of the bias point table.
  double V2() const {
    const auto tables = NodeVoltageTables(listing_);
    if (tables.empty() || !tables[0].count("2")) return NAN;
    return tables[0].at("2");
  }
};

TEST_F(SwitchJob, VoltageSwitchInADivider) {
  // 10 V over a series resistor R1 and the switch: each case picks R1 equal
  // to the switch's resistance at its control value, so V(2) = 5 V; a wrong
  // conductance moves it by far more than the listing's last digit.
  const double lr = std::log(1e6);
  const double rQuarter = 1 / std::exp(-0.84375 * lr);  // see the load test
  struct Case {
    const char* what;
    const char* model;
    const char* control;
    double r1;
  };
  const Case cases[] = {
      {"on", "VON=1 VOFF=0", "1.2", 1},
      {"off", "VON=1 VOFF=0", "-0.5", 1e6},
      {"midpoint", "VON=1 VOFF=0", "0.5", 1e3},
      {"quarter", "VON=1 VOFF=0", "0.25", rQuarter},
      {"inverted on", "VON=0 VOFF=1", "-0.2", 1},
      {"inverted off", "VON=0 VOFF=1", "2", 1e6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = std::string("switch divider\nV1 1 0 DC 10\nR1 1 2 ") + std::to_string(c.r1) +
                             "\nS1 2 0 3 0 SW\nV2 3 0 DC " + c.control + "\n.MODEL SW VSWITCH(RON=1 ROFF=1MEG " +
                             c.model + ")\n.END\n";
    ASSERT_EQ(Analyze(text), 0) << listing_;
    EXPECT_NEAR(V2(), 5.0, 2e-4) << listing_;
  }
}

TEST_F(SwitchJob, CurrentSwitchInADivider) {
  // The control current is the branch current of VS, which I1 drives into
  // its + node (flowing through VS from + to -).
  struct Case {
    const char* what;
    const char* current;
    double r1;
  };
  const Case cases[] = {
      {"on", "2m", 1},
      {"off", "-1m", 1e6},
      {"midpoint", "0.5m", 1e3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = std::string("current switch divider\nV1 1 0 DC 10\nR1 1 2 ") + std::to_string(c.r1) +
                             "\nW1 2 0 VS SW\nI1 0 3 DC " + c.current +
                             "\nVS 3 0 DC 0\n.MODEL SW ISWITCH(RON=1 ROFF=1MEG ION=1m IOFF=0)\n.END\n";
    ASSERT_EQ(Analyze(text), 0) << listing_;
    EXPECT_NEAR(V2(), 5.0, 2e-4) << listing_;
  }
}

// --- AC and transient ---------------------------------------------------------------

class SwitchSweep : public actest::AcJob {};

TEST_F(SwitchSweep, SmallSignalThroughSwitchAndItsControl) {
  // Control at the midpoint: G = 1e-3 and, with d = 0, GC = 1.5 LR/XD G vs
  // with vs = 5 V (R1 = 1k over 1k). With only the control source driven,
  // node 2 sees 1k to ground (R1, V1 shorted) in parallel with G, and the
  // switch's controlled current GC vc: v2 (1e-3 + 1e-3) = -GC vc.
  const double gc = 1.5 * std::log(1e6) * 1e-3 * 5.0;
  ASSERT_EQ(Analyze({"V1 1 0 DC 10", "R1 1 2 1k", "S1 2 0 3 0 SW", "V2 3 0 DC 0.5 AC 1",
                     ".MODEL SW VSWITCH(RON=1 ROFF=1MEG VON=1 VOFF=0)", ".AC DEC 1 1k 100k"},
                    {"2"}),
            0)
      << listing_;
  ASSERT_FALSE(rec_.ac.empty());
  for (const actest::AcPoint& p : rec_.ac) {
    SCOPED_TRACE(p.f);
    EXPECT_NEAR(p.v.at("2").real(), -gc / 2e-3, 1e-6 * gc / 2e-3);
    EXPECT_NEAR(p.v.at("2").imag(), 0.0, 1e-9);
  }
  // Fully on, driven through R1 = 1 ohm: a plain 1:1 divider, no control
  // term.
  ASSERT_EQ(Analyze({"V1 1 0 DC 10 AC 1", "R1 1 2 1", "W1 2 0 VS SW", "I1 0 3 DC 2m", "VS 3 0 DC 0",
                     ".MODEL SW ISWITCH(RON=1 ROFF=1MEG ION=1m IOFF=0)", ".AC DEC 1 1k 10k"},
                    {"2"}),
            0)
      << listing_;
  ASSERT_FALSE(rec_.ac.empty());
  for (const actest::AcPoint& p : rec_.ac) EXPECT_NEAR(p.v.at("2").real(), 0.5, 1e-9) << p.f;
}

TEST_F(SwitchSweep, TransientFollowsTheControlPulse) {
  // The control rises from 0 to 2 V between 2 and 3 us: off before (V(2) =
  // 10 1MEG/(1MEG + 1k)), on after (10 1/(1 + 1k)).
  ASSERT_EQ(Analyze({"V1 1 0 DC 10", "R1 1 2 1k", "S1 2 0 3 0 SW", "V2 3 0 PULSE(0 2 2u 1u 1u 20u 40u)",
                     ".MODEL SW VSWITCH(RON=1 ROFF=1MEG VON=1 VOFF=0)", ".TRAN 0.5u 10u"},
                    {"2"}),
            0)
      << listing_;
  ASSERT_FALSE(rec_.tran.empty());
  int before = 0, after = 0;
  for (const actest::AcPoint& p : rec_.tran) {
    SCOPED_TRACE(p.f);
    const double v = p.v.at("2").real();
    if (p.f <= 2e-6) {
      EXPECT_NEAR(v, 10 * 1e6 / (1e6 + 1e3), 1e-9);
      ++before;
    } else if (p.f >= 3e-6) {
      EXPECT_NEAR(v, 10 / 1001.0, 1e-9);
      ++after;
    } else {
      EXPECT_GE(v, 10 / 1001.0 - 1e-9);
      EXPECT_LE(v, 10 * 1e6 / (1e6 + 1e3) + 1e-9);
    }
  }
  EXPECT_GT(before, 0);
  EXPECT_GT(after, 0);
  EXPECT_NEAR(rec_.tran.back().f, 10e-6, 1e-12);
}

}  // namespace switches_test
}  // namespace
