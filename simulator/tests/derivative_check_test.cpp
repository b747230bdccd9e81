// The derivative check of the Newton iteration over the device kinds that
// load their own stamps: controlled sources in every form, switches inside
// their transition, the bipolar transistor and the diode. With the job
// option s the check prints its verdict; a stamp that is not the derivative
// of the device's current would be listed as a mismatch.
//
// Each circuit runs as a whole job with a one-point DC sweep; at that point,
// while the converged solution and the device states are alive, the check
// runs over every column of the matrix (finite differences of VNTOL of the
// loaded residuals against the matrix entries).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/output/output_points.h"
#include "simulator/analyses/newton.h"
#include "simulator/devices/load.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace derivative_check_test {

int gChecks = 0;
void CheckAtPoint(int kind, double) {
  if (kind != OUTPUT_DC_SWEEP || PrevSolution == nullptr) return;
  ++gChecks;
  DerivativeCheck(SOLVE_DC_SWEEP);
}

class DerivativeCheckJob : public AnalysisJobTest {
 protected:
  void TearDown() override {
    gOutputObserver = OutputObserver();
    AnalysisJobTest::TearDown();
  }
};

TEST_F(DerivativeCheckJob, EveryDeviceKindMatchesItsDerivatives) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  };
  // Controlling values come through resistive dividers, so that every
  // controlling node and branch is a column of its own; the nonlinear forms
  // sit where their slopes are not zero.
  const std::vector<Case> cases = {
      {"E and G: linear, POLY, VALUE, TABLE",
       {"V1 1 0 DC 2", "R1 1 2 1k", "R2 2 0 1k", "V3 3 0 DC 1.5", "R3 3 4 1k", "R4 4 0 2k",
        "E1 10 0 2 0 2.5", "R10 10 0 1k", "E2 11 0 POLY(2) 2 0 4 0 0.1 1 1 0.5 1 0.2", "R11 11 0 1k",
        "E3 12 0 VALUE={V(2)*V(4)+V(2)*V(2)}", "R12 12 0 1k", "E4 13 0 TABLE {V(2)+V(4)} 0,0 1,2 3,5",
        "R13 13 0 1k", "G1 0 14 VALUE={V(2)*V(4)*1m}", "R14 14 0 1k", "G2 0 15 POLY(1) 2 4 0 1m 2m", "R15 15 0 1k",
        "E5 16 0 12 0 0.5", "R16 16 17 1k", "R17 17 0 1k", ".DC V1 LIST 2"}},
      {"F and H: linear and POLY over two controlling currents",
       {"V1 1 0 DC 2", "VA 1 2 DC 0", "R2 2 0 1k", "V3 3 0 DC 1", "VB 3 4 DC 0", "R4 4 0 500",
        "F1 0 10 VA 3", "R10 10 0 1k", "F2 0 11 POLY(2) VA VB 0 1 1 100 1k", "R11 11 0 1k", "H1 12 0 VB 500",
        "R12 12 0 1k", "H2 13 0 POLY(2) VA VB 0 1k 1k 0 1MEG", "R13 13 0 1k", ".DC V1 LIST 2"}},
      {"S and W inside their transitions",
       {"V1 1 0 DC 1", "R1 1 2 1k", "R2 2 0 1k", "S1 1 3 2 0 SM", "R3 3 0 1k", "V4 4 0 DC 1", "VC 4 5 DC 0",
        "R5 5 0 2k", "W1 1 6 VC WM", "R6 6 0 1k", ".MODEL SM VSWITCH(RON=10 ROFF=1e5 VON=0.8 VOFF=0.2)",
        ".MODEL WM ISWITCH(RON=10 ROFF=1e5 ION=0.8m IOFF=0.2m)", ".DC V1 LIST 1"}},
      {"Q and D",
       {"VCC 1 0 DC 12", "R1 1 2 47k", "R2 2 0 10k", "RL 1 3 4.7k", "RE 4 0 1k", "Q1 3 2 4 QN", "D1 3 5 DX",
        "R5 5 0 10k", ".MODEL QN NPN(IS=1e-15 BF=120 VAF=60 IKF=5m ISE=5e-14 NE=1.6 BR=4 VAR=12 RB=50 RE=1 RC=10)",
        ".MODEL DX D(IS=1e-14 RS=5)", ".DC VCC LIST 12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keepOptions_ = true;
    RunOptionsReset();
    g_runOptions.s = true;
    gChecks = 0;
    gOutputObserver.point = CheckAtPoint;
    ASSERT_EQ(RunJob(CircuitText("derivatives", c.lines)), 0) << listing_;
    gOutputObserver = OutputObserver();
    EXPECT_EQ(gChecks, 1);
    EXPECT_TRUE(Has("\n    All matrix entries matched calculated derivatives\n")) << listing_;
    EXPECT_FALSE(Has("did not match calculated derivatives")) << listing_;
    Finish();
    keepOptions_ = false;
  }
}

}  // namespace derivative_check_test
}  // namespace
