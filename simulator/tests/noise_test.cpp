// The noise analysis through whole jobs (.NOISE with .AC): the two results
// of every noise point (equivalent input noise, total output noise) are
// observed through gOutputObserver, the listing tables through the captured
// listing, the stored contributions through WriteNoiseData's hook.
//
// Resistor circuits are worked out by hand: a resistor R is a noise current
// of density 4kT/R across it; referred to the output through the impedance
// Z seen from its terminals to the output it gives 4kT/R |Z|^2, so a divider
// R1 over R2 gives 4kT R1||R2 in total. T = 300.15 K (27 C) and
// k = 8.617086918058125e-05 * 1.6021918e-19 J/K: 4kT = 1.65757549356e-20.
// The diode circuit is compared with ngspice's noise analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/testing/textmatch.h"
#include "simulator/analyses/ac_noise.h"
#include "simulator/tests/ac_job.h"
#include "simulator/tests/ngspice_support.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace noise_test {

using actest::AcJob;

constexpr double kFourKT = 4.0 * kBoltzmannOverQ * kElectronCharge * 300.15;

std::vector<double>* gWritten = nullptr;
void CollectNoiseValue(double v) { gWritten->push_back(v); }

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class NoiseJob : public AcJob {
 protected:
  void TearDown() override {
    gWritten = nullptr;
    AcJob::TearDown();
  }
};

TEST_F(NoiseJob, DividerOutputAndInputNoise) {
  // R1 = 1k over R2 = 3k: output noise 4kT 750 = 1.243E-17 V^2/Hz (R1:
  // 4kT 750^2/1k = 9.324E-18, R2: 4kT 750^2/3k = 3.108E-18), gain 3/4, so
  // the equivalent input noise is sqrt(4kT 750) / 0.75 = 4.701E-09 V/rtHz.
  ASSERT_EQ(Analyze({"V1 1 0 DC 0 AC 1", "R1 1 2 1k", "R2 2 0 3k", ".AC LIN 2 1k 10k", ".NOISE V(2) V1 1"}), 0)
      << listing_;
  ASSERT_EQ(rec_.noise.size(), 2u) << listing_;
  for (const actest::NoisePoint& p : rec_.noise) {
    EXPECT_NEAR(p.outputNoise, std::sqrt(kFourKT * 750.0), 1e-12 * std::sqrt(kFourKT * 750.0));
    EXPECT_NEAR(p.inputNoise, std::sqrt(kFourKT * 750.0) / 0.75, 1e-12 * std::sqrt(kFourKT * 750.0));
  }
  EXPECT_NEAR(rec_.noise[0].f, 1e3, 1e-9);
  EXPECT_NEAR(rec_.noise[1].f, 1e4, 1e-9);
  const std::string table =
      "\n\n\n **** RESISTOR SQUARED NOISE VOLTAGES (SQ V/HZ)\n"
      "\n\n\n\n              R1         R2"
      "\n TOTAL    9.324E-18  3.108E-18";
  const std::string totals =
      "\n\n\n\n\n **** TOTAL OUTPUT NOISE VOLTAGE         =  1.243E-17 SQ V/HZ\n"
      "\n                                         =  3.526E-09 V/RT HZ\n"
      "\n      TRANSFER FUNCTION VALUE:\n"
      "\n        V(2)/V1                    =  7.500E-01\n\n"
      "      EQUIVALENT INPUT NOISE AT V1 =  4.701E-09 V/RT HZ\n";
  EXPECT_NE(listing_.find("     FREQUENCY =  1.000E+03 HZ\n\n"), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("NOISE ANALYSIS"), std::string::npos);
  const size_t at = listing_.find(table + totals);
  EXPECT_NE(at, std::string::npos) << listing_;
  EXPECT_EQ(Occurrences(listing_, totals), 2u);
}

TEST_F(NoiseJob, CurrentInputIsReferredInAmps) {
  // I1 into 1k || 1k: |H| = 500 V/A, output noise 4kT 500, input noise
  // sqrt(4kT 500) / 500 A/rtHz.
  ASSERT_EQ(Analyze({"I1 0 2 AC 1", "R1 2 0 1k", "R2 2 0 1k", ".AC LIN 1 1k 1k", ".NOISE V(2) I1 1"}), 0)
      << listing_;
  ASSERT_EQ(rec_.noise.size(), 1u);
  const double out = std::sqrt(kFourKT * 500.0);
  EXPECT_NEAR(rec_.noise[0].outputNoise, out, 1e-12 * out);
  EXPECT_NEAR(rec_.noise[0].inputNoise, out / 500.0, 1e-12 * out / 500.0);
  EXPECT_NE(listing_.find("      EQUIVALENT INPUT NOISE AT I1 = "), std::string::npos) << listing_;
  EXPECT_NE(listing_.find(" A/RT HZ\n"), std::string::npos) << listing_;
  EXPECT_EQ(listing_.find(" V/RT HZ\n      "), std::string::npos);
}

TEST_F(NoiseJob, PrintIntervalSelectsTheListedFrequencies) {
  // Seven frequencies, interval 3: listed at the 1st, 4th and 7th; every
  // frequency is computed and recorded.
  ASSERT_EQ(Analyze({"V1 1 0 AC 1", "R1 1 2 1k", "R2 2 0 1k", ".AC LIN 7 1k 7k", ".NOISE V(2) V1 3"}), 0)
      << listing_;
  EXPECT_EQ(rec_.noise.size(), 7u);
  EXPECT_EQ(Occurrences(listing_, "     FREQUENCY = "), 3u);
  EXPECT_NE(listing_.find("FREQUENCY =  1.000E+03 HZ"), std::string::npos);
  EXPECT_NE(listing_.find("FREQUENCY =  4.000E+03 HZ"), std::string::npos);
  EXPECT_NE(listing_.find("FREQUENCY =  7.000E+03 HZ"), std::string::npos);
  EXPECT_EQ(listing_.find("FREQUENCY =  2.000E+03 HZ"), std::string::npos);
  // Without an interval nothing is listed.
  ASSERT_EQ(Analyze({"V1 1 0 AC 1", "R1 1 2 1k", "R2 2 0 1k", ".AC LIN 2 1k 2k", ".NOISE V(2) V1"}), 0);
  EXPECT_EQ(rec_.noise.size(), 2u);
  EXPECT_EQ(Occurrences(listing_, "FREQUENCY ="), 0u);
}

TEST_F(NoiseJob, WideTablesAreSplitIntoBlocks) {
  // WIDTH 80: the name row (9 characters of lead-in, 11 per device) passes
  // 70 at the 6th resistor, so 8 resistors print blocks of 6 and 2, each
  // with its own name row; the title once.
  ASSERT_EQ(Analyze({"V1 1 0 AC 1", "R1 1 2 1k", "R2 2 0 1k", "R3 2 3 1k", "R4 3 0 1k", "R5 3 4 1k", "R6 4 0 1k",
                     "R7 4 5 1k", "R8 5 0 1k", ".AC LIN 1 1k 1k", ".NOISE V(5) V1 1"}),
            0)
      << listing_;
  EXPECT_EQ(Occurrences(listing_, "RESISTOR SQUARED NOISE VOLTAGES"), 1u);
  EXPECT_EQ(Occurrences(listing_, "\n TOTAL  "), 2u) << listing_;
  std::vector<size_t> blocks;
  for (const std::vector<std::string>& m : kstv::testing::AllMatches(listing_, R"(\n\n\n\n     ((?: +R\d)+)\n TOTAL  )"))
    blocks.push_back(m[1].size() / 11);
  ASSERT_EQ(blocks.size(), 2u) << listing_;
  EXPECT_EQ(blocks[0], 6u);
  EXPECT_EQ(blocks[1], 2u);
}

TEST_F(NoiseJob, StoredContributionsAndAZeroContribution) {
  // The buffer holds, in device-list order, the diode's RS, ID, FN and total,
  // then one total per resistor. R3 sits across V1: both its nodes have
  // adjoint voltage 0, so it contributes exactly 0. The totals add up to
  // the square of the output noise.
  std::vector<double> values;
  gWritten = &values;
  size_t expectedCount = 0;
  rec_.atNoisePoint = [&](double) {
    expectedCount = static_cast<size_t>(NoiseSourceCount());
    WriteNoiseData(CollectNoiseValue);
  };
  ASSERT_EQ(Analyze({"V1 1 0 DC 5 AC 1", "R1 1 2 10k", "D1 2 0 DX", "R3 1 0 1k", ".MODEL DX D(IS=1e-14 RS=20 KF=1e-12)",
                     ".AC LIN 1 100 100", ".NOISE V(2) V1"}),
            0)
      << listing_;
  ASSERT_EQ(rec_.noise.size(), 1u);
  EXPECT_EQ(expectedCount, 6u);
  ASSERT_EQ(values.size(), 6u);
  EXPECT_STREQ(NoiseDataNames('D'), "NRS NSID NFID NTOT ");
  EXPECT_STREQ(NoiseDataNames('R'), "NTOT ");
  EXPECT_EQ(NoiseDataNames('V'), nullptr);
  // Diode: each source positive, the total their sum.
  for (int i = 0; i < 3; ++i) EXPECT_GT(values[i], 0.0) << i;
  EXPECT_DOUBLE_EQ(values[3], values[0] + values[1] + values[2]);
  const double r1 = values[4] == 0.0 ? values[5] : values[4];
  EXPECT_TRUE(values[4] == 0.0 || values[5] == 0.0) << values[4] << " " << values[5];
  EXPECT_GT(r1, 0.0);
  const double out = rec_.noise[0].outputNoise;
  EXPECT_NEAR(values[3] + values[4] + values[5], out * out, 1e-12 * out * out);
}

// A diode biased through 10k with series resistance and flicker noise: the
// output and equivalent input noise against ngspice within 0.1 % at every
// frequency.
TEST_F(NoiseJob, DiodeCircuitAgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  const std::vector<std::string> circuit = {"V1 1 0 DC 5 AC 1", "R1 1 2 10k", "D1 2 3 DX", "R2 3 0 100",
                                            ".MODEL DX D(IS=1e-14 N=1.1 RS=50 CJO=20p TT=50n KF=1e-14 AF=1.2)"};
  std::vector<std::string> ours = circuit;
  ours.push_back(".AC DEC 5 10 10MEG");
  ours.push_back(".NOISE V(2) V1");
  ASSERT_EQ(Analyze(ours), 0) << listing_;
  ASSERT_EQ(rec_.noise.size(), 31u) << listing_;

  std::string theirs = "diode noise\n";
  for (const std::string& l : circuit) theirs += l + "\n";
  theirs +=
      ".control\nset numdgt=10\nnoise v(2) V1 dec 5 10 10meg\nsetplot noise1\n"
      "print onoise_spectrum inoise_spectrum\n.endc\n.end\n";
  kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
  ASSERT_TRUE(run.started);
  const std::vector<std::vector<double>> want = kstv::testing::NgspiceTableRows(run.output, 3);
  ASSERT_EQ(want.size(), 31u) << run.output;
  for (size_t i = 0; i < want.size(); ++i) {
    const actest::NoisePoint& p = rec_.noise[i];
    EXPECT_NEAR(p.f, want[i][0], 1e-6 * want[i][0]);
    EXPECT_NEAR(p.outputNoise, want[i][1], 1e-3 * want[i][1]) << "f = " << p.f;
    EXPECT_NEAR(p.inputNoise, want[i][2], 1e-3 * want[i][2]) << "f = " << p.f;
  }
}

}  // namespace noise_test
}  // namespace
