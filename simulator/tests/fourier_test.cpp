// Fourier analysis of transient outputs: whole jobs through RunOneCircuit
// (the transient's points reach the run's .PRINT scratch file as they are
// recorded) and the table of one variable from records that the test lays
// into that file.
//
// Expected values are worked out analytically at each test: the Fourier
// series of a sine and of a square wave, and the discrete sums of the
// sampled waveforms where the sampling shows.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/program/job_statistics.h"
#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/output/output_points.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/analyses/integration.h"
#include "simulator/analyses/transient.h"
#include "simulator/analyses/fourier.h"
#include "simulator/output/listing_output.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/ngspice_support.h"

namespace {
namespace fourier_test {

// One row of a Fourier table as printed.
struct Row {
  int k = 0;
  double freq = 0, mag = 0, norm = 0, phase = 0, normPhase = 0;
};

// The rows, DC component and distortion of the first table in a listing.
struct Table {
  double dc = NAN, thd = NAN;
  std::vector<Row> rows;
};

Table ParseTable(const std::string& listing, std::size_t from = 0) {
  Table t;
  std::size_t at = listing.find(" DC COMPONENT =  ", from);
  if (at == std::string::npos) return t;
  t.dc = std::strtod(listing.c_str() + at + 17, nullptr);
  at = listing.find("PHASE (DEG)\n\n", at);
  if (at == std::string::npos) return t;
  std::istringstream in(listing.substr(at + 13));
  std::string line;
  while (std::getline(in, line) && !line.empty()) {
    Row r;
    if (std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %lf", &r.k, &r.freq, &r.mag, &r.norm, &r.phase,
                    &r.normPhase) != 6)
      break;
    t.rows.push_back(r);
  }
  const std::size_t thd = listing.find("TOTAL HARMONIC DISTORTION =  ", at);
  if (thd != std::string::npos) t.thd = std::strtod(listing.c_str() + thd + 29, nullptr);
  return t;
}

class FourJob : public AnalysisJobTest {
 protected:
  int Analyze(const std::string& text) { return RunJob(text); }
};

TEST_F(FourJob, PureSineGivesItsAmplitudeAndNoDistortion) {
  // V(1) = sin(2 pi 1k t): harmonic 1 has magnitude 1 and phase 0 (the last
  // period starts at 1 ms, a whole period), the others and the DC
  // component vanish. The 1 us step ceiling keeps the linear interpolation
  // error below (w h)^2 / 8 = 5e-6.
  ASSERT_EQ(Analyze("sine\nV1 1 0 SIN(0 1 1k)\nR1 1 0 1k\n.TRAN 1u 2m 0 1u\n.FOUR 1k V(1)\n.END\n"), 0)
      << listing_;
  ASSERT_NE(listing_.find("FOURIER COMPONENTS OF TRANSIENT RESPONSE V(1)\n\n"), std::string::npos) << listing_;
  const Table t = ParseTable(listing_);
  ASSERT_EQ(t.rows.size(), 9u) << listing_;  // 9 harmonics unless asked otherwise
  EXPECT_NEAR(t.dc, 0.0, 1e-5);
  EXPECT_NEAR(t.rows[0].mag, 1.0, 1e-4);
  EXPECT_NEAR(t.rows[0].phase, 0.0, 1e-3);
  EXPECT_EQ(t.rows[0].norm, 1.0);
  EXPECT_EQ(t.rows[0].normPhase, 0.0);
  for (const Row& r : t.rows) {
    EXPECT_EQ(r.freq, 1000.0 * r.k);
    if (r.k > 1) {
      EXPECT_LT(r.mag, 1e-5) << r.k;
    }
  }
  EXPECT_LT(t.thd, 1e-3);
}

TEST_F(FourJob, PrintRecordsBeforeTheFourierRecordsChangeNothing) {
  // The same sine with a .PRINT TRAN list: every point's .PRINT record
  // (time, I(R1), V(1)) comes before its .FOUR record in the scratch file;
  // the table is the pure sine's.
  ASSERT_EQ(Analyze("sine\nV1 1 0 SIN(0 1 1k)\nR1 1 0 1k\n.TRAN 1u 2m 0 1u\n.PRINT TRAN I(R1) V(1)\n"
                    ".FOUR 1k V(1)\n.END\n"),
            0)
      << listing_;
  const Table t = ParseTable(listing_);
  ASSERT_EQ(t.rows.size(), 9u) << listing_;
  EXPECT_NEAR(t.dc, 0.0, 1e-5);
  EXPECT_NEAR(t.rows[0].mag, 1.0, 1e-4);
  EXPECT_NEAR(t.rows[0].phase, 0.0, 1e-3);
  EXPECT_LT(t.thd, 1e-3);
}

TEST_F(FourJob, SquareWaveGivesOddHarmonicsFourOverPiN) {
  // A +-1 square wave (1 ns edges, rising at 0 and every 1 ms) has
  // harmonics 4/(pi n) for odd n and none for even n. The grid has
  // N = 1/(1k * 1u) = 1000 points over [1 ms, 2 ms); the point at 1 ms sits
  // on the foot of the rising edge (-1), so the sampled wave is -1 at i = 0,
  // +1 for i = 1..500 and -1 for i = 501..999. Its discrete sums (worked
  // out with the formulas of the table in Python) give harmonic n the
  // magnitude 4/(pi n) within 1e-4 relative and the phase -0.18 n degrees
  // (the half-sample shift of the edge).
  ASSERT_EQ(Analyze("square\nV1 1 0 PULSE(-1 1 0 1n 1n 0.5m 1m)\nR1 1 0 1k\n.TRAN 1u 2m 0 1u\n"
                    ".FOUR 1k 6 V(1)\n.END\n"),
            0)
      << listing_;
  const Table t = ParseTable(listing_);
  ASSERT_EQ(t.rows.size(), 6u) << listing_;
  EXPECT_NEAR(t.dc, 0.0, 1e-6);
  for (const Row& r : t.rows) {
    SCOPED_TRACE(r.k);
    if (r.k % 2 == 1) {
      EXPECT_NEAR(r.mag, 4.0 / (M_PI * r.k), 1e-3 * 4.0 / (M_PI * r.k));
      EXPECT_NEAR(r.norm, 1.0 / r.k, 1e-3);
      EXPECT_NEAR(r.phase, -0.18 * r.k, 1e-3);
    } else {
      EXPECT_LT(r.mag, 1e-6);
    }
  }
  // THD over harmonics 2..6: 100 sqrt(1/9 + 1/25) = 38.87 %.
  EXPECT_NEAR(t.thd, 100.0 * std::sqrt(1.0 / 9 + 1.0 / 25), 0.02);
}

TEST_F(FourJob, TransientShorterThanOnePeriodIsRefused) {
  // 0.5 ms of a 1 kHz fundamental: no whole period.
  ASSERT_EQ(Analyze("short\nV1 1 0 SIN(0 1 1k)\nR1 1 0 1k\n.TRAN 1u 0.5m\n.FOUR 1k V(1)\n.END\n"), 0)
      << listing_;
  EXPECT_NE(listing_.find("Transient Analysis must be at least 1/frequency seconds long.\nFourier analysis aborted"),
            std::string::npos)
      << listing_;
  EXPECT_EQ(listing_.find("DC COMPONENT"), std::string::npos);
}

TEST_F(FourJob, RunOfExactlyOnePeriodUsesTheWholeRun) {
  // finalTime = 1/f: the start is 0; a sine with a 0.5 V offset gives
  // DC 0.5 and magnitude 1, and every variable gets its own table.
  ASSERT_EQ(Analyze("one period\nV1 1 0 SIN(0.5 1 1k)\nR1 1 2 1k\nR2 2 0 1k\n.TRAN 1u 1m 0 1u\n"
                    ".FOUR 1k 2 V(1) V(2)\n.END\n"),
            0)
      << listing_;
  const std::size_t second = listing_.find("FOURIER COMPONENTS OF TRANSIENT RESPONSE V(2)");
  ASSERT_NE(second, std::string::npos) << listing_;
  const Table t1 = ParseTable(listing_);
  const Table t2 = ParseTable(listing_, second);
  ASSERT_EQ(t1.rows.size(), 2u);
  ASSERT_EQ(t2.rows.size(), 2u);
  EXPECT_NEAR(t1.dc, 0.5, 1e-5);
  EXPECT_NEAR(t1.rows[0].mag, 1.0, 1e-4);
  EXPECT_NEAR(t2.dc, 0.25, 1e-5);  // the divider halves both
  EXPECT_NEAR(t2.rows[0].mag, 0.5, 1e-4);
}

TEST_F(FourJob, HalfWaveRectifierAgreesWithNgspice) {
  // The same netlist through ngspice's "fourier" command (its own
  // resampling: 200 points a period, linear interpolation): the DC
  // component, magnitudes and phases of harmonics 1..8 and the distortion
  // agree within 1e-3 of the fundamental, 0.1 degree (phases taken modulo
  // 360: 180 and -180 are one phase) and 0.01 percent.
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  const std::string body = "V1 1 0 SIN(0 5 1k)\nD1 1 2 DMOD\nR1 2 0 1k\n.MODEL DMOD D\n.TRAN 1u 3m 0 1u\n";
  const kstv::testing::NgspiceRun ng = kstv::testing::RunNgspiceText(
      "rect.sp", "rect\n" + body + ".control\nrun\nfourier 1k v(2)\n.endc\n.end\n");
  ASSERT_TRUE(ng.started);
  // (ngspice -b ends with status 1 after a .control block; the table is
  // what counts.)
  struct NgRow {
    int k;
    double freq, mag, phase;
  };
  std::vector<NgRow> ngRows;
  double ngThd = NAN;
  bool inTable = false;
  for (const std::string& line : kstv::testing::NgspiceLines(ng.output)) {
    if (line.rfind("Harmonic Frequency", 0) == 0) inTable = ngRows.empty();
    NgRow r{};
    double norm = 0, normPhase = 0;
    if (inTable && std::sscanf(line.c_str(), " %d %lf %lf %lf %lf %lf", &r.k, &r.freq, &r.mag, &r.phase, &norm, &normPhase) == 6)
      ngRows.push_back(r);
    const std::size_t thd = line.find("THD: ");
    if (thd != std::string::npos && std::isnan(ngThd)) ngThd = std::strtod(line.c_str() + thd + 5, nullptr);
  }
  ASSERT_GE(ngRows.size(), 9u) << ng.output;

  ASSERT_EQ(Analyze("rect\n" + body + ".FOUR 1k V(2)\n.END\n"), 0) << listing_;
  const Table t = ParseTable(listing_);
  ASSERT_EQ(t.rows.size(), 9u) << listing_;
  const double scale = ngRows[1].mag;
  EXPECT_NEAR(t.dc, ngRows[0].mag, 1e-3 * scale);
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(ngRows[k].k, k);
    EXPECT_NEAR(t.rows[k - 1].mag, ngRows[k].mag, 1e-3 * scale);
    const double dphase = std::remainder(t.rows[k - 1].phase - ngRows[k].phase, 360.0);
    EXPECT_NEAR(dphase, 0.0, 0.1);
  }
  EXPECT_NEAR(t.thd, ngThd, 0.01);
}

// The table from records laid down here: the time base and the records
// are chosen so that the grid falls on the records and every value is
// known exactly.
class FourTableTest : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    OpenRun("t\nR1 1 0 1\n.END\n");
    listing_.clear();
    savedOut_ = gOut;
    savedTran_ = gTranCtx;
    item_.name = const_cast<char*>("V(9)");
    gOut.four = &item_;
    gOut.fourSeen = 1;
  }
  void TearDown() override {
    gOut = savedOut_;
    gTranCtx = savedTran_;
    CircuitRunTest::TearDown();
  }
  // Lays records (t, y) into the run's .PRINT scratch file as a transient
  // point with a .FOUR list of one variable and no .PRINT list writes them:
  // two little-endian 32-bit floats per point.
  FILE* LayRecords(const std::vector<std::pair<double, double>>& records) {
    FILE* f = JobFile(kJobScratchM);
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return nullptr;
    std::rewind(f);
    for (const auto& [t, y] : records)
      for (const double v : {t, y}) {
        const float x = static_cast<float>(v);
        std::uint32_t bits;
        std::memcpy(&bits, &x, 4);
        const unsigned char b[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
        std::fwrite(b, 1, 4, f);
      }
    FourPrepareRecords(f);
    return f;
  }
  // Records at t = i/1024 s, i = 0..1024, of y(t); f = 1 Hz, finalTime 1 s,
  // print step 1/1024 s: N = 1024 grid points on the records.
  template <typename F>
  void Lay(F&& y, int harmonics) {
    gOut.fourFrequency = 1.0;
    gOut.fourHarmonics = harmonics;
    gTranCtx.finalTime = 1.0;
    gTranCtx.printStep = 1.0 / 1024;
    std::vector<std::pair<double, double>> records;
    for (int i = 0; i <= 1024; ++i) {
      const double t = i / 1024.0;
      records.emplace_back(t, y(t));
    }
    file_ = LayRecords(records);
  }
  OutputItem item_{};
  OutputRequests savedOut_{};
  TranCtx savedTran_{};
  FILE* file_ = nullptr;
};

TEST_F(FourTableTest, TableLayoutWithHandWorkedValues) {
  // y = 1 + 2 sin(wt + 30) + 0.5 sin(2wt + 90) + 0.25 sin(3wt - 45) (deg):
  // the sine sum of harmonic k is A cos(phi), the cosine sum A sin(phi), so
  // the phase column is phi itself. Normalized: 0.25 and 0.125, phases
  // relative to harmonic 1: 60 and -75. THD = 100 sqrt(0.25^2 + 0.125^2)
  // = 27.95085 %.
  const double d = M_PI / 180;
  Lay([&](double t) {
    const double w = 2 * M_PI * t;
    return 1 + 2 * std::sin(w + 30 * d) + 0.5 * std::sin(2 * w + 90 * d) + 0.25 * std::sin(3 * w - 45 * d);
  },
      3);
  EXPECT_EQ(FourLayout().recordFloats, 2);
  EXPECT_EQ(FourLayout().end, 1025 * 8);
  ASSERT_EQ(FourFindStart(0.0, file_), 0);
  FourTable(0, 1.0, file_, 1);
  const std::string expect =
      "\n\n"
      " DC COMPONENT =   1.000000E+00\n\n"
      " HARMONIC   FREQUENCY    FOURIER    NORMALIZED    PHASE        NORMALIZED\n"
      "    NO         (HZ)     COMPONENT    COMPONENT    (DEG)       PHASE (DEG)\n\n"
      "     1     1.000E+00    2.000E+00    1.000E+00    3.000E+01    0.000E+00\n"
      "     2     2.000E+00    5.000E-01    2.500E-01    9.000E+01    6.000E+01\n"
      "     3     3.000E+00    2.500E-01    1.250E-01   -4.500E+01   -7.500E+01\n"
      "\n\n     TOTAL HARMONIC DISTORTION =   2.795085E+01 PERCENT\n";
  EXPECT_EQ(listing_, expect);
}

TEST_F(FourTableTest, ZeroFundamentalShowsNoRatios) {
  // A constant: every harmonic is 0; the normalized column and the
  // distortion show 0 rather than dividing by 0.
  Lay([](double) { return 2.0; }, 2);
  FourTable(0, 1.0, file_, 1);
  EXPECT_NE(listing_.find(" DC COMPONENT =   2.000000E+00\n"), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("TOTAL HARMONIC DISTORTION =   0.000000E+00 PERCENT"), std::string::npos) << listing_;
  EXPECT_EQ(listing_.find("nan"), std::string::npos) << listing_;
  EXPECT_EQ(listing_.find("inf"), std::string::npos) << listing_;
}

TEST_F(FourTableTest, StartBetweenRecordsIsInterpolated) {
  // finalTime 1.5 s, f = 1 Hz: t0 = 0.5 s. Records of y = t every 0.01 s
  // from 0.005 s: the first record at or after t0 is 0.505 s, so the grid
  // point at 0.5 s lies between two records and must be interpolated
  // (a linear y is interpolated exactly). With N = trunc(1/0.0099) = 101
  // points t_i = 0.5 + i/101: DC = mean = 0.5 + (1/101) * 50 = 0.995049...
  gOut.fourFrequency = 1.0;
  gOut.fourHarmonics = 1;
  gTranCtx.finalTime = 1.5;
  gTranCtx.printStep = 0.01;
  std::vector<std::pair<double, double>> records;
  for (int i = 0; i <= 150; ++i) {
    const double t = std::min(0.005 + 0.01 * i, 1.5);
    records.emplace_back(t, t);
  }
  FILE* f = LayRecords(records);
  const long position = FourFindStart(0.5, f);
  ASSERT_EQ(position, 50 * 8);  // the 51st record of 8 bytes
  FourTable(position, 1.0, f, 1);
  const Table t = ParseTable(listing_);
  EXPECT_NEAR(t.dc, 0.5 + 50.0 / 101, 2e-6) << listing_;
  EXPECT_EQ(FourFindStart(2.0, f), -1);
}

}  // namespace fourier_test
}  // namespace
