// Bias points of whole jobs: circuits read, set up, loaded and solved by the
// engine, with the listing of the solution.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/job_statistics.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/message_items.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/bias_reuse.h"
#include "simulator/analyses/newton.h"
#include "simulator/devices/source_waveforms.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/folded_device.h"
#include "simulator/tests/ngspice_support.h"

namespace {
namespace bias_point_jobs_test {

class BiasPointJobTest : public CircuitRunTest {
 protected:
  void FreeRun() override {
    SavedBiasFree();
    CircuitRunTest::FreeRun();
  }
  // Runs the circuit as a job; the job's result, -1 when it aborted.
  int RunJob(const std::string& statements) {
    OpenRun("bias point job\n" + statements + "\n.END\n");
    int result = -1;
    if (!Try([&] { result = RunOneCircuit(); })) return -1;
    return result;
  }
  // The listing from the node voltage table header to the end of the
  // power line.
  std::string Solution() const {
    const size_t from = listing_.find(" NODE   VOLTAGE");
    const std::string end = "  WATTS\n\n";
    const size_t to = listing_.find(end, from);
    if (from == std::string::npos || to == std::string::npos) return "";
    return listing_.substr(from, to + end.size() - from);
  }
  // The voltage printed for a node in the table.
  double Printed(const std::string& node) const {
    char key[32];
    std::snprintf(key, sizeof key, "(%5s)", node.c_str());
    const size_t at = listing_.find(key);
    if (at == std::string::npos) return 1e99;
    return std::strtod(listing_.c_str() + at + std::strlen(key), nullptr);
  }
};

const std::string kHeader80 =
    " NODE   VOLTAGE     NODE   VOLTAGE     NODE   VOLTAGE     NODE   VOLTAGE\n\n\n";

TEST_F(BiasPointJobTest, DividerListingAsWorkedOut) {
  ASSERT_EQ(RunJob("V1 IN 0 10\nR1 IN A 1k\nR2 A 0 1k"), 0) << listing_;
  EXPECT_TRUE(Has("SMALL SIGNAL BIAS SOLUTION       TEMPERATURE =   27.000 DEG C")) << listing_;
  // V(A) = 10 x 1k / 2k = 5 V; the source delivers 5 mA, so its branch
  // current is -5 mA ("%11s" of -5.000E-03); P = -(-5e-3 x 10) = 50 mW.
  const std::string expected = kHeader80 +
                               "(    A)    5.0000  (   IN)   10.0000  \n\n"
                               "\n\n\n    VOLTAGE SOURCE CURRENTS\n"
                               "    NAME         CURRENT\n\n"
                               "    V1          -5.000E-03\n"
                               "\n    TOTAL POWER DISSIPATION   5.00E-02  WATTS\n\n";
  EXPECT_EQ(Solution(), expected) << listing_;
  EXPECT_STREQ(GetStatusText(0), "Bias point calculated");
  EXPECT_TRUE(Has("JOB CONCLUDED"));
}

TEST_F(BiasPointJobTest, BridgeSolvesToKirchhoff) {
  // KCL at 2 and 3 (kohm, mA): 12 = 2.5 v2 - v3 and 12 = 5 v3 - 2 v2, so
  // v2 = 72/10.5 = 6.857143 V and v3 = 5.142857 V; the source gives
  // (12 - v2)/1k + (12 - v3)/2k = 8.571429 mA, P = 0.1028571 W.
  ASSERT_EQ(RunJob("V1 1 0 12\nR1 1 2 1k\nR2 1 3 2k\nR3 2 0 2k\nR4 3 0 1k\nR5 2 3 1k"), 0) << listing_;
  const std::string expected = kHeader80 +
                               "(    1)   12.0000  (    2)    6.8571  (    3)    5.1429  \n\n"
                               "\n\n\n    VOLTAGE SOURCE CURRENTS\n"
                               "    NAME         CURRENT\n\n"
                               "    V1          -8.571E-03\n"
                               "\n    TOTAL POWER DISSIPATION   1.03E-01  WATTS\n\n";
  EXPECT_EQ(Solution(), expected) << listing_;
}

TEST_F(BiasPointJobTest, SeriesSourcesPrintSignedCurrentsAndTheResistorsPower) {
  // 5 V and 3 V in series drive 8 mA through 1 kohm: both sources deliver,
  // both currents are -8 mA, and the total is the resistor's 64 mW.
  ASSERT_EQ(RunJob("V1 1 0 5\nV2 2 1 3\nR1 2 0 1k"), 0) << listing_;
  EXPECT_TRUE(Has("    V1          -8.000E-03\n    V2          -8.000E-03\n")) << listing_;
  EXPECT_TRUE(Has("\n    TOTAL POWER DISSIPATION   6.40E-02  WATTS\n\n"));
}

TEST_F(BiasPointJobTest, NobiasSolvesButListsNothing) {
  ASSERT_EQ(RunJob("V1 IN 0 10\nR1 IN A 1k\nR2 A 0 1k\n.OPTIONS NOBIAS"), 0) << listing_;
  EXPECT_FALSE(Has("SMALL SIGNAL BIAS SOLUTION"));
  EXPECT_FALSE(Has("NODE   VOLTAGE"));
  EXPECT_STREQ(GetStatusText(0), "Bias point calculated");
}

TEST_F(BiasPointJobTest, NodesetIsHeldThenReleased) {
  // Without a node-set: five loads (LOAD_FIX converges at the third, two
  // more in LOAD_FLOAT). With V(A) held at 3 V: the held pass converges at
  // the third load, the release moves A to 5 V at the fourth, the fifth
  // agrees and the sixth confirms.
  struct Case {
    const char* extra;
    long loads;
  } const cases[] = {{"", 5}, {".NODESET V(A)=3", 6}};
  for (const Case& c : cases) {
    listing_.clear();
    BiasPointTotalsClear();
    ASSERT_EQ(RunJob(std::string("V1 IN 0 10\nR1 IN A 1k\nR2 A 0 1k\n") + c.extra), 0) << listing_;
    EXPECT_TRUE(Has("(    A)    5.0000  (   IN)   10.0000  \n\n")) << listing_;
    EXPECT_EQ(gBiasPointTotals.iterations, c.loads) << c.extra;
    Finish();
  }
}

TEST_F(BiasPointJobTest, SecondTemperatureStartsFromTheSavedBiasPoint) {
  // Two temperatures: the first bias point is kept and forced at the start
  // of the second; the released solution is the same divider.
  ASSERT_EQ(RunJob("V1 IN 0 10\nR1 IN A 1k\nR2 A 0 1k\n.TEMP 27 77"), 0) << listing_;
  EXPECT_EQ(Count("SMALL SIGNAL BIAS SOLUTION"), 2) << listing_;
  EXPECT_EQ(Count("(    A)    5.0000  (   IN)   10.0000  \n\n"), 2) << listing_;
  EXPECT_TRUE(Has("TEMPERATURE =   77.000 DEG C"));
}

TEST_F(BiasPointJobTest, BridgeAgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  const std::string net = "V1 1 0 12\nR1 1 2 1k\nR2 1 3 2k\nR3 2 0 2k\nR4 3 0 1k\nR5 2 3 1k\nR6 3 4 3.3k\nR7 4 0 4.7k";
  const auto run = kstv::testing::RunNgspiceText(
      dir_.host("bridge.cir"),
      "bridge\n" + net + "\n.control\nop\nprint v(2) v(3) v(4)\n.endc\n.end\n");
  ASSERT_TRUE(run.started);
  ASSERT_EQ(RunJob(net), 0) << listing_;
  for (const char* node : {"2", "3", "4"}) {
    const auto theirs = kstv::testing::NgspiceValue(run.output, std::string("v(") + node + ")");
    ASSERT_TRUE(theirs.has_value()) << run.output;
    // Four digits after the point in the table.
    EXPECT_NEAR(Printed(node), *theirs, 6e-5) << node;
  }
}

// Records the levels of source stepping while the engine's own
// SetSourceFactor does the work.
std::vector<double>* gLevels = nullptr;
void RecordingSourceFactor(int kind, double f) {
  if (gLevels) gLevels->push_back(f);
  SetSourceFactor(kind, f);
}

TEST_F(BiasPointJobTest, FoldedDeviceReachedThroughSourceStepping) {
  FoldedDeviceScope folded('D');
  std::vector<double> levels;
  gLevels = &levels;
  const NewtonServices saved = gNewtonServices;
  gNewtonServices.setSourceFactor = &RecordingSourceFactor;
  // ITL1 = 5 leaves the plain attempt from LOAD_JUNCTION (two loads more
  // than a linear circuit needs at the least) no room for the cubic, so the
  // supplies are stepped; at full supplies the solution is the upper branch
  // of 1 V = v + 1k x I(v) = 2v - 3v^2 + 1.2v^3: v = 1.8386.
  const int result = RunJob("V1 IN 0 1\nR1 IN A 1k\nD1 A 0 DF\n.MODEL DF D\n.OPTIONS ITL1=5");
  gNewtonServices = saved;
  gLevels = nullptr;
  ASSERT_EQ(result, 0) << listing_;
  ASSERT_GE(levels.size(), 3u);
  EXPECT_EQ(levels[0], 1.0);
  EXPECT_EQ(levels[1], 1e-5);
  EXPECT_EQ(levels.back(), 1.0);
  const double v = Printed("A");
  EXPECT_NEAR(2 * v - 3 * v * v + 1.2 * v * v * v, 1.0, 1e-3) << listing_;
  EXPECT_GT(v, 1.5);
}

TEST_F(BiasPointJobTest, DevicesThatFailAreListedInRowsOfTheListingWidth) {
  // Twelve folded devices, each fed from 100 kV through 1 kohm; with ITL1 = 1
  // the lowest supply level (1 V) stops after one Newton step, far from
  // settled, and every device answers "not converged" in the report.
  FoldedDeviceScope folded('D');
  std::string lines = ".MODEL DF D\n.OPTIONS ITL1=1\n";
  for (int k = 1; k <= 12; ++k) {
    const std::string n = std::to_string(k);
    lines += "V" + n + " S" + n + " 0 1e5\nR" + n + " S" + n + " A" + n + " 1k\nD" + n + " A" + n + " 0 DF\n";
  }
  ASSERT_EQ(RunJob(lines), 0) << listing_;
  EXPECT_TRUE(Has("ERROR -- Convergence problem in bias point calculation")) << listing_;
  // Entries of max(2, 9) + 1 = 10 columns from column 4: seven fit in 80.
  EXPECT_TRUE(Has("\n  These devices failed to converge:\n"
                  "    D1        D2        D3        D4        D5        D6        D7        \n"
                  "    D8        D9        D10       D11       D12       \n"))
      << listing_;
  EXPECT_TRUE(Has("\n  These supply currents failed to converge:\n\n    I(V1)                     = "));
  std::vector<MsgItemRecord> shown;
  const MsgItemRecord* summary = nullptr;
  for (const MsgItemRecord& m : MsgItemsSent()) {
    if (m.text.rfind("    D", 0) == 0) shown.push_back(m);
    if (m.text == "    5 of 12 errors shown. See Additional Info for complete list...") summary = &m;
  }
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].text, "    D1       ");
  EXPECT_EQ(shown[0].name, "D1");
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->info.rfind("These devices failed to converge:\n    D1       \n    D2       \n", 0), 0u)
      << summary->info;
  EXPECT_NE(summary->info.find("    D12      \n"), std::string::npos);
}

}  // namespace bias_point_jobs_test
}  // namespace
