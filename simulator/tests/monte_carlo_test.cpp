// Monte Carlo and worst-case runs and their summary: the random generator
// against an independent transcription of it, whole jobs through
// RunOneCircuit with the model values observed at every computed point,
// and the summary over run data that the test lays into the Monte Carlo
// save file.
//
// How the expected values were obtained is noted at each test.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "simulator/program/job_statistics.h"
#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/circuit/device_fixup.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/analyses/monte_carlo.h"
#include "simulator/output/output_points.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/devices/load.h"
#include "simulator/reader/models.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace monte_carlo_test {

// --- the generator -----------------------------------------------------------------

TEST(McGenerator, SequenceOfTheSubtractiveGenerator) {
  // Reference: the seeding and drawing steps transcribed separately in
  // Python (table ma[1..55], inext 0, inextp 31, 2 mj 1e-9 - 1) for seed
  // 17533: the first six draws and the 107th.
  McSeed(17533);
  const double first[] = {-0.865691432, -0.611923304, 0.60825347, -0.989375848, 0.648487712, -0.597224754};
  for (double want : first) EXPECT_NEAR(McUniform(), want, 1e-12);
  for (int i = 6; i < 100; ++i) McUniform();
  EXPECT_NEAR(McUniform(), -0.715824782, 1e-12);
  // A negative seed seeds as its magnitude.
  McSeed(-17533);
  EXPECT_NEAR(McUniform(), first[0], 1e-12);
}

TEST(McGenerator, UniformAndGaussianDraws) {
  McSeed(4711);
  double sum = 0, lo = 1, hi = -1;
  constexpr int kDraws = 20000;
  for (int i = 0; i < kDraws; ++i) {
    const double u = McUniform();
    sum += u;
    lo = std::min(lo, u);
    hi = std::max(hi, u);
  }
  EXPECT_GE(lo, -1.0);
  EXPECT_LT(hi, 1.0);
  EXPECT_NEAR(sum / kDraws, 0.0, 0.02);  // sd of the mean: 0.577 / sqrt(20000) = 0.004

  // The polar method: the first pair (v1, v2) of uniform draws inside the
  // unit circle gives v1 f, then the cached v2 f, f = sqrt(-2 ln r / r).
  McSeed(99);
  McSaveGenerator();
  double v1, v2, r;
  do {
    v1 = McUniform();
    v2 = McUniform();
    r = v1 * v1 + v2 * v2;
  } while (r >= 1.0);
  const double f = std::sqrt(-2.0 * std::log(r) / r);
  McRestoreGenerator();
  EXPECT_DOUBLE_EQ(McGauss(), v1 * f);
  EXPECT_DOUBLE_EQ(McGauss(), v2 * f);

  double s1 = 0, s2 = 0;
  for (int i = 0; i < kDraws; ++i) {
    const double g = McGauss();
    s1 += g;
    s2 += g * g;
  }
  EXPECT_NEAR(s1 / kDraws, 0.0, 0.03);
  EXPECT_NEAR(std::sqrt(s2 / kDraws), 1.0, 0.03);
}

TEST(McGenerator, SavedStateRepeatsTheDrawsAndDeviationsScale) {
  McSeed(5);
  McGauss();  // leaves a value in the cache: the state includes it
  McSaveGenerator();
  const double a = McGauss(), b = McUniform();
  McRestoreGenerator();
  EXPECT_EQ(McGauss(), a);
  EXPECT_EQ(McUniform(), b);
  // Deviation = sample * tolerance, times the nominal for a percentage.
  McSeed(17533);
  EXPECT_NEAR(McDeviation(200.0, 0.05, 1, 1), -0.865691432 * 0.05 * 200.0, 1e-9);
  EXPECT_NEAR(McDeviation(200.0, 0.05, 1, 0), -0.611923304 * 0.05, 1e-12);
}

// --- whole jobs ------------------------------------------------------------------------

// Model values seen at each computed point.
struct Seen {
  int run;
  std::map<std::string, double> model;    // model name -> its R
  std::map<std::string, double> device;   // device name -> its private copy's R
  double x;
  double v2;  // PrevSolution[3]: V(3) (slot 1 is ground, node "2" slot 2)
  double v4;  // PrevSolution[4]: V(4) where the circuit has a node "4"
};
std::vector<Seen>* gSeen = nullptr;

double CellR(const ModelRec* m) {
  const int i = ModelParamIndex(m->type, "R");
  return m->cells[m->type->params[i].cell].value;
}

void Observe(int, double x) {
  if (!gSeen) return;
  const bool four = PrevSolution && gVarCounts.userNodes >= 4;
  Seen s{gSequencing.runIndex, {}, {}, x, PrevSolution ? PrevSolution[3] : 0.0, four ? PrevSolution[4] : 0.0};
  for (DeviceRec* d = GetHeads('R'); d; d = d->link) {
    if (ModelRec* m = DeviceModel(d)) s.model[m->symbol->name] = CellR(m);
    if (ModelRec* p = DevicePrivateModel(d)) s.device[d->name] = CellR(p);
  }
  gSeen->push_back(s);
}

class McJob : public AnalysisJobTest {
 protected:
  void SetUp() override {
    AnalysisJobTest::SetUp();
    gSeen = &seen_;
    gOutputObserver.point = Observe;
  }
  void TearDown() override {
    gOutputObserver = OutputObserver();
    gSeen = nullptr;
    AnalysisJobTest::TearDown();
  }
  int Analyze(const std::string& text) {
    seen_.clear();
    return RunJob(text);
  }
  std::vector<Seen> seen_;
};

// Node 2 is the top of the divider (first named), node 3 its middle.
const char kDivider[] =
    "divider\n"
    "V1 2 0 10\n"
    "R1 2 3 RTOP 1k\n"
    "R2 3 0 RBOT 1k\n";

TEST_F(McJob, SameSeedSameRunsAndNominalFirst) {
  const std::string text = std::string(kDivider) +
                           ".MODEL RTOP RES R=1 LOT 10%\n.MODEL RBOT RES R=1 LOT 5%\n"
                           ".DC V1 10 10 1\n.MC 6 DC V(3) YMAX SEED 321\n.END\n";
  ASSERT_EQ(Analyze(text), 0) << listing_;
  const std::string first = listing_;
  const std::vector<Seen> firstSeen = seen_;
  ASSERT_EQ(firstSeen.size(), 6u) << listing_;  // one point per run
  // Run 0 is nominal: both models at 1 and the divider at 5 V.
  EXPECT_EQ(firstSeen[0].run, 0);
  EXPECT_EQ(firstSeen[0].model.at("RTOP"), 1.0f);
  EXPECT_EQ(firstSeen[0].model.at("RBOT"), 1.0f);
  EXPECT_NEAR(firstSeen[0].v2, 5.0, 1e-9);
  // The runs are repeated exactly.
  ASSERT_EQ(Analyze(text), 0) << listing_;
  // The same listing up to the statistics (whose memory figure may differ).
  const auto body = [](const std::string& l) { return l.substr(0, l.find("JOB CONCLUDED")); };
  EXPECT_EQ(body(listing_), body(first));
  ASSERT_EQ(seen_.size(), firstSeen.size());
  for (std::size_t k = 0; k < seen_.size(); ++k) {
    EXPECT_EQ(seen_[k].model, firstSeen[k].model) << k;
    EXPECT_EQ(seen_[k].v2, firstSeen[k].v2) << k;
  }
  // Another seed draws other values.
  std::string other = text;
  other.replace(other.find("SEED 321"), 8, "SEED 322");
  ASSERT_EQ(Analyze(other), 0) << listing_;
  ASSERT_EQ(seen_.size(), firstSeen.size());
  EXPECT_NE(seen_[1].model.at("RTOP"), firstSeen[1].model.at("RTOP"));
  // The summary lists all six runs.
  EXPECT_NE(first.find("MAX DEVIATION FROM NOMINAL"), std::string::npos) << first;
  for (const char* run : {"NOMINAL  ", "Pass    2", "Pass    6"}) EXPECT_NE(first.find(run), std::string::npos) << run;
}

TEST_F(McJob, LotVariesTheModelAndDevVariesEachDevice) {
  // RL (LOT 10%, UNIFORM) is shared by R1 and R2: one draw per run moves
  // the model and both private copies alike. RD (DEV 10%) leaves the model
  // at 1 and gives R3 and R4 a draw each. The draws follow the generator:
  // after seeding (run 0 draws nothing here) run 1 takes u1 for RL, then
  // u2 and u3 for the two DEV copies; run 2 u4, u5, u6.
  const std::string text =
      "dev and lot\nV1 2 0 1\nR1 2 3 RL 1k\nR2 3 0 RL 1k\nR3 2 4 RD 1k\nR4 4 0 RD 1k\n"
      ".MODEL RL RES R=1 LOT 10%\n.MODEL RD RES R=1 DEV 10%\n"
      ".DC V1 1 1 1\n.MC 3 DC V(3) YMAX SEED 17533\n.END\n";
  ASSERT_EQ(Analyze(text), 0) << listing_;
  ASSERT_EQ(seen_.size(), 3u) << listing_;
  McSeed(17533);
  double u[7];
  for (int i = 1; i <= 6; ++i) u[i] = McUniform();
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    const Seen& s = seen_[run];
    const float lot = run == 0 ? 1.0f : static_cast<float>(1.0 + 0.1 * u[3 * run - 2]);
    EXPECT_EQ(s.model.at("RL"), lot);
    EXPECT_EQ(s.model.at("RD"), 1.0f);
    EXPECT_EQ(s.device.at("R1"), lot);
    EXPECT_EQ(s.device.at("R2"), lot);
    if (run == 0) {
      EXPECT_EQ(s.device.at("R3"), 1.0f);
      EXPECT_EQ(s.device.at("R4"), 1.0f);
      continue;
    }
    // The devices draw in the order of their list: R3, then R4.
    EXPECT_EQ(s.device.at("R3"), static_cast<float>(1.0 + 0.1 * u[3 * run - 1]));
    EXPECT_EQ(s.device.at("R4"), static_cast<float>(1.0 + 0.1 * u[3 * run]));
    // The devices are simulated with their own values: the R3/R4 divider
    // (node 4) moves off its nominal 0.5 V, the R1/R2 one (node 3) stays.
    const double r3 = s.device.at("R3"), r4 = s.device.at("R4");
    EXPECT_NEAR(s.v4, r4 / (r3 + r4), 1e-9);
    EXPECT_NEAR(s.v2, 0.5, 1e-9);
  }
}

TEST_F(McJob, TrackedLotTolerancesMoveTogether) {
  // LOT/1 on two models: one tracking value per run, so both models move by
  // the same relative amount (10% and 20% of the same draw).
  const std::string text = std::string(kDivider) +
                           ".MODEL RTOP RES R=1 LOT/1 10%\n.MODEL RBOT RES R=2 LOT/1 10%\n"
                           ".DC V1 10 10 1\n.MC 4 DC V(3) YMAX\n.END\n";
  ASSERT_EQ(Analyze(text), 0) << listing_;
  ASSERT_EQ(seen_.size(), 4u) << listing_;
  for (const Seen& s : seen_) {
    EXPECT_NEAR(s.model.at("RBOT") - 2.0, 2.0 * (s.model.at("RTOP") - 1.0), 1e-6);
    EXPECT_NEAR(s.v2, 10.0 * 2.0 / 3.0, 1e-6);  // the ratio and so the output stay
  }
  EXPECT_NE(seen_[1].model.at("RTOP"), 1.0f);
}

TEST_F(McJob, WorstCaseMovesTheDividerToItsAnalyticExtreme) {
  // V(3) = 10 RBOT / (RTOP + RBOT). The sensitivity runs find V(3) rising
  // with RBOT and falling with RTOP; MAX (direction HI by default) then
  // takes RTOP to 0.9 and RBOT to 1.05: V(3) = 10 * 1.05 / 1.95 = 5.384615.
  const std::string text = std::string(kDivider) +
                           ".MODEL RTOP RES R=1 LOT 10%\n.MODEL RBOT RES R=1 LOT 5%\n"
                           ".DC V1 10 10 1\n.WCASE DC V(3) MAX LIST\n.END\n";
  ASSERT_EQ(Analyze(text), 0) << listing_;
  // Nominal, two sensitivity runs, the worst case run.
  ASSERT_EQ(seen_.size(), 4u) << listing_;
  const Seen& wc = seen_.back();
  EXPECT_EQ(wc.model.at("RTOP"), 0.9f);
  EXPECT_EQ(wc.model.at("RBOT"), 1.05f);
  EXPECT_NEAR(wc.v2, 10.0 * 1.05f / (0.9f + 1.05f), 1e-9);
  // Sensitivity runs: each parameter by the factor 1 + RELTOL = 1.001.
  int changed = 0;
  for (std::size_t k = 1; k <= 2; ++k)
    for (const auto& [name, value] : seen_[k].model)
      if (value != 1.0f) {
        EXPECT_EQ(value, 1.001f) << name;
        ++changed;
      }
  EXPECT_EQ(changed, 2);
  // d ln V / d ln RBOT = RTOP / (RTOP + RBOT) = 0.5 (per cent per per cent),
  // -0.5 for RTOP; the summary shows them with the direction found.
  EXPECT_NE(listing_.find("SENSITIVITY SUMMARY"), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("RBOT R DEVICES"), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("% change per 1% change in Model Parameter)\n    (Increased)\n"), std::string::npos)
      << listing_;
  EXPECT_NE(listing_.find("    (Decreased)\n"), std::string::npos);
  EXPECT_NE(listing_.find("UPDATED MODEL PARAMETERS"), std::string::npos);
  EXPECT_NE(listing_.find("ALL DEVICES         "), std::string::npos);
  // After the job the models are nominal again (the circuit is gone; the
  // last observation was the worst case itself).
  EXPECT_NE(listing_.find("WORST CASE ANALYSIS"), std::string::npos);
}

TEST_F(McJob, WorstCaseLowAndGaussianExtremes) {
  // MIN LOW with RTOP GAUSS 5%: the extreme of a Gaussian tolerance is
  // three of its deviations, 15%: RTOP 1.15, RBOT (UNIFORM 5%) 0.95:
  // V(3) = 10 * 0.95 / 2.10 = 4.5238.
  const std::string text = std::string(kDivider) +
                           ".MODEL RTOP RES R=1 LOT/GAUSS 5%\n.MODEL RBOT RES R=1 LOT 5%\n"
                           ".DC V1 10 10 1\n.WCASE DC V(3) MIN LOW\n.END\n";
  ASSERT_EQ(Analyze(text), 0) << listing_;
  ASSERT_EQ(seen_.size(), 4u) << listing_;
  const Seen& wc = seen_.back();
  EXPECT_NEAR(wc.model.at("RTOP"), 1.15, 1e-6);
  EXPECT_NEAR(wc.model.at("RBOT"), 0.95, 1e-6);
  EXPECT_NEAR(wc.v2, 10.0 * 0.95f / (1.15f + 0.95f), 1e-6);
}

// --- the summary over laid-down runs ------------------------------------------------------

class McSummaryTest : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    OpenRun("t\nR1 1 0 1\n.END\n");
    listing_.clear();
    savedStat_ = gStat;
    savedOut_ = gOut;
    savedName_ = gAnalyses.dc.sweep[0].name;
    item_.name = const_cast<char*>("V(3)");
    gOut.mc = &item_;
    gStat = StatSettings{};
    gStat.present = 1;
    gStat.analysis = 1;  // DC sweep
    gStat.outputVar = "V(3)";
    gAnalyses.dc.sweep[0].name = "V1";
    McReset();
    ASSERT_EQ(PrbioMcSaveBegin(), 0);
  }
  void TearDown() override {
    gStat = savedStat_;
    gOut = savedOut_;
    gAnalyses.dc.sweep[0].name = savedName_;
    McReset();
    CircuitRunTest::TearDown();
  }
  // A run in the save file as RecordOutputPoint writes it: the section mark
  // and the 132-byte run text, then per point the point mark and the
  // point's floats (little-endian).
  static void Put(FILE* f, const void* bytes, std::size_t n) { ASSERT_EQ(std::fwrite(bytes, 1, n, f), n); }
  static void PutMark(FILE* f, std::uint16_t mark) {
    const unsigned char b[2] = {static_cast<unsigned char>(mark), static_cast<unsigned char>(mark >> 8)};
    Put(f, b, 2);
  }
  static void PutFloat(FILE* f, float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, 4);
    const unsigned char b[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    Put(f, b, 4);
  }
  void AddRunFloats(const std::string& name, std::size_t stride, const std::vector<float>& floats) {
    FILE* f = PrbioMcSaveFile();
    ASSERT_NE(f, nullptr);
    PutMark(f, PrbioMcSectionMark());
    char text[kPrbMcRunTextBytes] = {};
    std::snprintf(text, kPrbMcDirectionAt, "%s", name.c_str());
    Put(f, text, sizeof text);
    for (std::size_t k = 0; k + stride <= floats.size(); k += stride) {
      PutMark(f, PrbioMcPointMark());
      for (std::size_t j = 0; j < stride; ++j) PutFloat(f, floats[k + j]);
    }
    std::fflush(f);
  }
  void AddRun(const std::string& name, const std::vector<std::pair<float, float>>& points) {
    std::vector<float> floats;
    for (auto [x, y] : points) floats.insert(floats.end(), {x, y});
    AddRunFloats(name, 2, floats);
  }
  static std::string N(double v) { return NumToText(v, 2, 4); }
  OutputItem item_{};
  StatSettings savedStat_;
  OutputRequests savedOut_{};
  const char* savedName_ = nullptr;
};

TEST_F(McSummaryTest, YmaxTableMeanSigmaAndRows) {
  // Nominal (0,1) (1,2) (2,3); Pass 2 deviates +0.5 at V1 = 1 (nominal 2);
  // Pass 3 deviates -0.2 at V1 = 0 (nominal 1). Deviations 0, 0.5, -0.2:
  // mean 0.1, sigma sqrt((0.01 + 0.16 + 0.09) / 3) = 0.294392.
  // Pass 2: 0.5 / sigma = 1.698 -> "1.70", 2.5 / 2 = 125 % of nominal;
  // Pass 3: 0.2 / sigma = 0.679 -> " .68", 0.8 / 1 = 80 %.
  AddRun("NOMINAL  ", {{0, 1}, {1, 2}, {2, 3}});
  AddRun("Pass    2", {{0, 1}, {1, 2.5f}, {2, 3}});
  AddRun("Pass    3", {{0, 0.8f}, {1, 2}, {2, 3}});
  McSummary();
  const double sigma = std::sqrt((0.01 + 0.16 + 0.09) / 3);
  std::string expect;
  expect += "\n\nMean Deviation = " + N(0.1) + "\n";
  expect += "Sigma          = " + N(sigma);
  expect += "\n\n RUN                    MAX DEVIATION FROM NOMINAL\n\n";
  char line[200];
  std::snprintf(line, sizeof line, "%-20s%10s  (%4s sigma)  higher  at V1 = %s\n", "Pass    2", N(0.5).c_str(), "1.70",
                N(1).c_str());
  expect += line;
  expect += "                        (" + N(125) + "% of Nominal)\n\n";
  std::snprintf(line, sizeof line, "%-20s%10s  (%4s sigma)  lower   at V1 = %s\n", "Pass    3", N(0.2).c_str(), " .68",
                N(0).c_str());
  expect += line;
  expect += "                        (" + N(80) + "% of Nominal)\n\n";
  std::snprintf(line, sizeof line, "%-20s%10s\n", "NOMINAL  ", N(0).c_str());
  expect += line;
  expect += "                        (" + N(100) + "% of Nominal)\n\n";
  const std::size_t at = listing_.find("\n\nMean Deviation");
  ASSERT_NE(at, std::string::npos) << listing_;
  EXPECT_EQ(listing_.substr(at), expect);
  EXPECT_NE(listing_.find("SORTED DEVIATIONS OF V(3)"), std::string::npos);
}

TEST_F(McSummaryTest, TwoRunsOnlyAndLongNames) {
  // One pass deviating by d = 0.4: the deviations are 0 and 0.4, mean 0.2,
  // sigma 0.2; the pass is 2 sigma away. A name over 20 characters
  // continues the row on the next line.
  AddRun("NOMINAL  ", {{0, 1}, {1, 2}});
  AddRun("A RUN NAME OF 25 LETTERS", {{0, 1.4f}, {1, 2}});
  McSummary();
  EXPECT_NE(listing_.find("Mean Deviation = " + N(0.2) + "\n"), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("Sigma          = " + N(0.2)), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("A RUN NAME OF 25 LETTERS\n" + std::string(20, ' ')), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("(2.00 sigma)  higher "), std::string::npos) << listing_;
}

TEST_F(McSummaryTest, MaxMinAndRange) {
  AddRun("NOMINAL  ", {{0, 1}, {1, 3}, {2, 2}});
  AddRun("Pass    2", {{0, 4}, {1, 3.5f}, {2, 2}});
  gStat.function = kStatMax;
  McSummary();
  // MAX: Pass 2 peaks at 4 (V1 = 0), the nominal at 3 (V1 = 1); 4/3 = 133.33 %.
  char line[200];
  std::snprintf(line, sizeof line, "%-20s%10s at V1 = %s\n", "Pass    2", N(4).c_str(), N(0).c_str());
  EXPECT_NE(listing_.find(std::string("\n\n RUN                    MAXIMUM VALUE\n\n") + line), std::string::npos)
      << listing_;
  EXPECT_NE(listing_.find("(" + std::string(N(400.0 / 3)) + "% of Nominal)"), std::string::npos) << listing_;

  // MIN with RANGE (0.5, *): only V1 = 1 and 2 count: nominal 2, pass 2.
  listing_.clear();
  gStat.function = kStatMin;
  gStat.rangeLow = 0.5;
  McSummary();
  EXPECT_NE(listing_.find("The range is  (" + std::string(NumToText(0.5, 0, 5)) + " to *)\n"), std::string::npos)
      << listing_;
  EXPECT_NE(listing_.find("MINIMUM VALUE"), std::string::npos);
  std::snprintf(line, sizeof line, "%-20s%10s at V1 = %s\n", "Pass    2", N(2).c_str(), N(2).c_str());
  EXPECT_NE(listing_.find(line), std::string::npos) << listing_;

  // YMAX with a range that excludes every point: every deviation is 0.
  listing_.clear();
  gStat.function = kStatYmax;
  gStat.rangeLow = 10;
  McSummary();
  std::snprintf(line, sizeof line, "%-20s%10s\n", "Pass    2", N(0).c_str());
  EXPECT_NE(listing_.find(line), std::string::npos) << listing_;
}

TEST_F(McSummaryTest, EdgesFindTheFirstCrossing) {
  // RISE_EDGE through 1.5. Nominal rises from 1 to 2 between 0 and 1:
  // crossing at 0.5. Pass 2 starts above (2), falls to 1 at V1 = 1, then
  // rises 1.2 -> 2.2 between 2 and 3: crossing at 2 + 0.3/1.0 = 2.3.
  AddRun("NOMINAL  ", {{0, 1}, {1, 2}, {2, 2}, {3, 2}});
  AddRun("Pass    2", {{0, 2}, {1, 1}, {2, 1.2f}, {3, 2.2f}});
  gStat.function = kStatRiseEdge;
  gStat.threshold = 1.5;
  McSummary();
  EXPECT_NE(listing_.find("FIRST RISING EDGE VALUE THRU " + std::string(N(1.5))), std::string::npos) << listing_;
  const std::size_t row = listing_.find("Pass    2");
  ASSERT_NE(row, std::string::npos) << listing_;
  EXPECT_NEAR(std::strtod(listing_.c_str() + row + 23, nullptr), 2.3, 1e-5) << listing_;
  const std::size_t nom = listing_.find("NOMINAL  ");
  ASSERT_NE(nom, std::string::npos);
  EXPECT_NEAR(std::strtod(listing_.c_str() + nom + 23, nullptr), 0.5, 1e-6) << listing_;
  // 2.3 / 0.5 = 460 % of the nominal.
  EXPECT_NE(listing_.find("(" + std::string(N(460)) + "% of Nominal)"), std::string::npos) << listing_;

  // FALL_EDGE through 1.5 of the nominal never falls: 0.
  listing_.clear();
  gStat.function = kStatFallEdge;
  McSummary();
  const std::size_t nom2 = listing_.find("NOMINAL  ");
  ASSERT_NE(nom2, std::string::npos) << listing_;
  EXPECT_EQ(std::strtod(listing_.c_str() + nom2 + 23, nullptr), 0.0) << listing_;
}

TEST_F(McSummaryTest, AcPointsTakeTheOutputsSuffix) {
  // AC points hold (frequency, derived, real, imaginary). VDB: 20 log10 of
  // the magnitude: nominal 3+4j -> 5 -> 13.979 dB, the pass 6+8j -> 10 ->
  // 20 dB; MAX lists 20 at F = 1k and 20 / 13.979 = 143.07 % of nominal.
  gStat.analysis = 0;
  gStat.function = kStatMax;
  item_.acPart = 'D';
  // The records hold (frequency, 2 pi f, real, imaginary).
  AddRunFloats("NOMINAL  ", 4, {1000, 6283.19f, 3, 4});
  AddRunFloats("Pass    2", 4, {1000, 6283.19f, 6, 8});
  McSummary();
  char line[200];
  std::snprintf(line, sizeof line, "%-20s%10s at F = %s\n", "Pass    2", N(20).c_str(), N(1000).c_str());
  EXPECT_NE(listing_.find(line), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("(" + std::string(N(20 / (20 * std::log10(5.0)) * 100)) + "% of Nominal)"),
            std::string::npos)
      << listing_;
}

TEST_F(McSummaryTest, RepeatedHeaderContinuesItsRunAndForeignRecordsEndTheData) {
  // A second section of the nominal run (its header again) adds its points
  // to the run; a record with another job's mark ends the data, so "Pass 3"
  // behind it is not read. Pass 2 deviates +0.5 at V1 = 1.
  AddRun("NOMINAL  ", {{0, 1}});
  AddRun("NOMINAL  ", {{1, 2}});
  AddRun("Pass    2", {{0, 1}, {1, 2.5f}});
  PutMark(PrbioMcSaveFile(), static_cast<std::uint16_t>(PrbioMcPointMark() ^ 0x0101));
  AddRun("Pass    3", {{0, 9}, {1, 9}});
  McSummary();
  ASSERT_EQ(gMcRuns.runs.size(), 2u);
  EXPECT_EQ(gMcRuns.runs[0].points.size(), 4u);
  char line[200];
  std::snprintf(line, sizeof line, "%-20s%10s", "Pass    2", N(0.5).c_str());
  EXPECT_NE(listing_.find(line), std::string::npos) << listing_;
  EXPECT_EQ(listing_.find("Pass    3"), std::string::npos) << listing_;
}

TEST_F(McSummaryTest, MissingDataSaysSo) {
  McSummary();
  EXPECT_NE(listing_.find("      Insufficient Data to process Summary\n"), std::string::npos) << listing_;
  listing_.clear();
  AddRun("NOMINAL  ", {{0, 1}});
  McSummary();
  EXPECT_NE(listing_.find("Insufficient Data"), std::string::npos) << listing_;
}

}  // namespace monte_carlo_test
}  // namespace
