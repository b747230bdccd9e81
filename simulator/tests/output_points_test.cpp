// Output points through whole jobs: the .PRINT and .PLOT scratch files as
// the listing finds them after each analysis (read back here as
// little-endian 32-bit floats, independently of the writer), LIMPTS, the AC
// and noise records, the placeholder of a variable without a value, the
// running bounds of .PLOT variables, and the watch line with its alarms.
//
// Expected values are analytic and noted at each test.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/job_statistics.h"
#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/message_area.h"
#include "simulator/output/listing_output.h"
#include "simulator/output/output_points.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/transient.h"
#include "simulator/analyses/ac_noise.h"
#include "simulator/reader/output_requests.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace output_points_test {


// The floats of a scratch file from its start up to the stream's position
// (where the writer stands); the position is left as it was.
std::vector<float> FloatsOf(FILE* f) {
  std::vector<float> out;
  if (f == nullptr) return out;
  std::fflush(f);
  const long end = std::ftell(f);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(end > 0 ? end : 0));
  std::rewind(f);
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fseek(f, end, SEEK_SET);
  EXPECT_EQ(got, bytes.size());
  EXPECT_EQ(bytes.size() % 4, 0u) << "a record of whole floats";
  for (std::size_t at = 0; at + 4 <= got; at += 4) {
    const std::uint32_t bits = static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                               static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                               static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    float x;
    std::memcpy(&x, &bits, 4);
    out.push_back(x);
  }
  return out;
}

// What the listing would find after one analysis.
struct Bounds {
  std::string name;
  double low, high;
};
struct Listing {
  int analysis = -1;
  std::vector<float> print, plot;
  int printFloats = 0, plotFloats = 0;  // record lengths of the lists
  std::vector<Bounds> plotBounds;
  int analogRows = 0;
  std::vector<unsigned char> mcSave;  // the Monte Carlo save file so far
};
struct Seen {
  std::vector<Listing> listings;
  int points[4] = {};
  std::vector<std::vector<double>> noise;  // x, input noise, output noise
  int pauses = 0;
};
Seen* gSeen = nullptr;

void CaptureListing(int analysis) {
  if (!gSeen) return;
  Listing l;
  l.analysis = analysis;
  l.print = FloatsOf(JobFile(kJobScratchM));
  l.plot = FloatsOf(JobFile(kJobScratchR));
  const int list = analysis == OUTPUT_NOISE ? OUTPUT_AC : analysis;
  l.printFloats = PrbioRecordFloats(analysis, gOut.print[list]);
  l.plotFloats = PrbioRecordFloats(analysis, gOut.plot[list]);
  for (const OutputItem* i = gOut.plot[list]; i; i = i->link)
    l.plotBounds.push_back({i->name, i->rangeLow, i->rangeHigh});
  l.analogRows = gPrbOut.analogRows;
  if (FILE* f = PrbioMcSaveFile()) {
    std::fflush(f);
    const long end = std::ftell(f);
    l.mcSave.resize(static_cast<std::size_t>(end > 0 ? end : 0));
    std::rewind(f);
    EXPECT_EQ(std::fread(l.mcSave.data(), 1, l.mcSave.size(), f), l.mcSave.size());
    std::fseek(f, end, SEEK_SET);
  }
  gSeen->listings.push_back(l);
}
void OnPoint(int kind, double x) {
  if (!gSeen) return;
  ++gSeen->points[kind];
  if (kind == OUTPUT_NOISE) gSeen->noise.push_back({x, gAcState.inputNoise, gAcState.outputNoise});
}
void CountPause() {
  if (gSeen) ++gSeen->pauses;
}

class OutputPointJob : public EncodedCircuitRunTest {
 protected:
  void SetUp() override {
    EncodedCircuitRunTest::SetUp();
    gPrintPlotListing = CaptureListing;
    gOutputObserver.point = OnPoint;
    gPollShell.runPauseLoop = CountPause;
    gSeen = &seen_;
  }
  void TearDown() override {
    gSeen = nullptr;
    gOutputObserver = OutputObserver();
    gPrintPlotListing = PrintPlotListing;
    DcSweepReset();
    gPollShell = kWindowPollShell;
    PollStateReset();
    std::signal(SIGFPE, SIG_DFL);
    EncodedCircuitRunTest::TearDown();
  }
  // One job; the message area's footer (watch line) and header (alarm
  // field) rectangles as the banner sets them; a data file when named.
  int Run(const std::vector<std::string>& lines, const char* data = nullptr) {
    seen_ = Seen();
    OpenRun(CircuitText("output points", lines));
    g_job->statusRects[kStatusHeader] = StatusRect{3, 2, 76, 4};
    g_job->statusRects[kStatusFooter] = StatusRect{3, 11, 76, 11};
    if (data) PrbioSetDataPaths(data, data);
    listing_.clear();
    int result = -1;
    Try([&] { result = RunOneCircuit(); });
    return result;
  }
  const Listing* ListingOf(int analysis) const {
    for (const Listing& l : seen_.listings)
      if (l.analysis == analysis) return &l;
    return nullptr;
  }
  Seen seen_;
};

TEST_F(OutputPointJob, LimptsCutsThePrintAndPlotRecordsButNotTheDataRows) {
  // A 10-point DC sweep with LIMPTS=5: the scratch files get the first five
  // points (V1 = 1..5), the waveform data file all ten rows. Records: the
  // sweep value, then V(1) = V1 and I(R1) = V1 / 1k (.PRINT), V(1) (.PLOT).
  ASSERT_EQ(Run({"V1 1 0 1", "R1 1 0 1k", ".DC V1 1 10 1", ".PRINT DC V(1) I(R1)", ".PLOT DC V(1)",
                 ".OPTIONS LIMPTS=5", ".ZOVAD V(1)"},
                "t.dat"),
            0)
      << listing_;
  EXPECT_EQ(seen_.points[OUTPUT_DC_SWEEP], 10);
  const Listing* l = ListingOf(OUTPUT_DC_SWEEP);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->printFloats, 3);
  ASSERT_EQ(l->plotFloats, 2);
  ASSERT_EQ(l->print.size(), 5u * 3);
  ASSERT_EQ(l->plot.size(), 5u * 2);
  for (int r = 0; r < 5; ++r) {
    const double v = r + 1;
    EXPECT_FLOAT_EQ(l->print[3 * r], v);
    EXPECT_FLOAT_EQ(l->print[3 * r + 1], v);
    EXPECT_FLOAT_EQ(l->print[3 * r + 2], v / 1000);
    EXPECT_FLOAT_EQ(l->plot[2 * r], v);
    EXPECT_FLOAT_EQ(l->plot[2 * r + 1], v);
  }
  EXPECT_EQ(l->analogRows, 10);
  // The chart's bounds are those of the values written: 1 and 5.
  ASSERT_EQ(l->plotBounds.size(), 1u);
  EXPECT_FLOAT_EQ(l->plotBounds[0].low, 1.0);
  EXPECT_FLOAT_EQ(l->plotBounds[0].high, 5.0);
}

TEST_F(OutputPointJob, TransientLimptsCountsPrintSteps) {
  // LIMPTS=3 with a print step of 1 ms: points more than 3 ms after the
  // print start (1 ms) stay out of the scratch file.
  ASSERT_EQ(Run({"V1 1 0 PWL(0 0 10m 10)", "R1 1 0 1k", ".TRAN 1m 10m 1m", ".PRINT TRAN V(1)", ".OPTIONS LIMPTS=3"}),
            0)
      << listing_;
  const Listing* l = ListingOf(OUTPUT_TRANSIENT);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->printFloats, 2);
  ASSERT_FALSE(l->print.empty());
  ASSERT_EQ(l->print.size() % 2, 0u);
  for (std::size_t r = 0; r < l->print.size(); r += 2) {
    EXPECT_GE(l->print[r], 1e-3f * 0.999f) << "stored from the print start";
    EXPECT_LE(l->print[r], 4e-3f * 1.001f);
    EXPECT_NEAR(l->print[r + 1], 1000.0 * l->print[r], 1e-4);  // the ramp: V = 1000 t
  }
  EXPECT_GT(l->print[l->print.size() - 2], 3e-3f) << "the points up to 4 ms are there";
}

TEST_F(OutputPointJob, AcAndNoiseShareOneRecordWithTheFrequencyOnce) {
  // RC low pass, R = 1k, C = 1u: V(2) = 1 / (1 + j w RC). Three AC points
  // (100, 316.2, 1000 Hz). Each .PRINT record: (f, 2 pi f), V(2) twice (VM
  // and VP: the file holds the complex value, the listing applies the
  // form), then (input noise, 0) and (output noise, 0) of the same
  // frequency. The .PLOT file: (f, 2 pi f), V(2), the noise pairs.
  ASSERT_EQ(Run({"V1 1 0 DC 0 AC 1", "R1 1 2 1k", "C1 2 0 1u", ".AC DEC 2 100 1k", ".NOISE V(2) V1",
                 ".PRINT AC VM(2) VP(2)", ".PRINT NOISE INOISE ONOISE", ".PLOT AC VDB(2)"}),
            0)
      << listing_;
  ASSERT_EQ(seen_.points[OUTPUT_AC], 3);
  ASSERT_EQ(seen_.noise.size(), 3u);
  const Listing* l = ListingOf(OUTPUT_AC);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->printFloats, 6);  // the AC list alone; the noise pairs follow
  ASSERT_EQ(l->print.size(), 3u * 10) << "one record per frequency";
  ASSERT_EQ(l->plot.size(), 3u * 8);
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    const float* p = &l->print[10 * static_cast<std::size_t>(r)];
    const float* q = &l->plot[8 * static_cast<std::size_t>(r)];
    const double f = seen_.noise[static_cast<std::size_t>(r)][0];
    const double wrc = kTwoPi * f * 1e-3;
    const double re = 1 / (1 + wrc * wrc), im = -wrc / (1 + wrc * wrc);
    EXPECT_FLOAT_EQ(p[0], static_cast<float>(f));
    EXPECT_FLOAT_EQ(p[1], static_cast<float>(kTwoPi * f));
    EXPECT_NEAR(p[2], re, 1e-6);
    EXPECT_NEAR(p[3], im, 1e-6);
    EXPECT_EQ(p[4], p[2]);
    EXPECT_EQ(p[5], p[3]);
    EXPECT_FLOAT_EQ(p[6], static_cast<float>(seen_.noise[static_cast<std::size_t>(r)][1]));
    EXPECT_EQ(p[7], 0.0f);
    EXPECT_FLOAT_EQ(p[8], static_cast<float>(seen_.noise[static_cast<std::size_t>(r)][2]));
    EXPECT_EQ(p[9], 0.0f);
    EXPECT_GT(p[6], 0.0f);
    EXPECT_GT(p[8], 0.0f);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(q[k], p[k]);
    for (int k = 4; k < 8; ++k) EXPECT_EQ(q[k], p[k + 2]);
  }
  // The chart bounds of VDB(2) in decibels: 20 log10 |V(2)| at 1 kHz (the
  // lowest) and at 100 Hz (the highest).
  ASSERT_EQ(l->plotBounds.size(), 1u);
  const auto db = [](double f) {
    const double wrc = kTwoPi * f * 1e-3;
    return -10.0 * std::log10(1 + wrc * wrc);
  };
  EXPECT_NEAR(l->plotBounds[0].low, db(1000), 1e-4);
  EXPECT_NEAR(l->plotBounds[0].high, db(100), 1e-4);
}

TEST_F(OutputPointJob, NoiseWithoutAcItemsStartsItsOwnRecords) {
  // No AC .PRINT or .PLOT items: each noise point writes (f, 2 pi f),
  // (input noise, 0), (output noise, 0) into both files.
  ASSERT_EQ(Run({"V1 1 0 DC 0 AC 1", "R1 1 2 1k", "C1 2 0 1u", ".AC LIN 2 100 200", ".NOISE V(2) V1",
                 ".PRINT NOISE INOISE ONOISE"}),
            0)
      << listing_;
  ASSERT_EQ(seen_.noise.size(), 2u);
  const Listing* l = ListingOf(OUTPUT_NOISE);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->print.size(), 2u * 6);
  EXPECT_EQ(l->plot, l->print);
  for (int r = 0; r < 2; ++r) {
    const float* p = &l->print[6 * static_cast<std::size_t>(r)];
    const auto& n = seen_.noise[static_cast<std::size_t>(r)];
    EXPECT_FLOAT_EQ(p[0], static_cast<float>(n[0]));
    EXPECT_FLOAT_EQ(p[1], static_cast<float>(kTwoPi * n[0]));
    EXPECT_FLOAT_EQ(p[2], static_cast<float>(n[1]));
    EXPECT_EQ(p[3], 0.0f);
    EXPECT_FLOAT_EQ(p[4], static_cast<float>(n[2]));
    EXPECT_EQ(p[5], 0.0f);
  }
}

TEST_F(OutputPointJob, MonteCarloSaveFileHoldsEveryRunsHeaderAndPoints) {
  // .MC 3 over a two-point DC sweep of a 1k/1k divider: at the listing of
  // the third run the save file holds per run the section mark, the
  // 132-byte run text (name, zero, direction 0 at byte 128) and per point
  // the point mark with (V1, V(2) = V1 / 2) as little-endian floats.
  ASSERT_EQ(Run({"V1 1 0 1", "R1 1 2 RM 1k", "R2 2 0 RM 1k", ".MODEL RM RES R=1 LOT 10%", ".DC V1 1 2 1",
                 ".MC 3 DC V(2) YMAX"}),
            0)
      << listing_;
  ASSERT_EQ(seen_.listings.size(), 3u);
  const std::vector<unsigned char>& b = seen_.listings.back().mcSave;
  constexpr std::size_t kRun = 2 + 132 + 2 * (2 + 8);
  ASSERT_EQ(b.size(), 3 * kRun);
  const auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); };
  const auto f32 = [&](std::size_t at) {
    const std::uint32_t bits = static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
                               static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
    float x;
    std::memcpy(&x, &bits, 4);
    return x;
  };
  const char* names[3] = {"NOMINAL  ", "Pass    2", "Pass    3"};
  for (std::size_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    const std::size_t at = r * kRun;
    EXPECT_EQ(u16(at), PrbioMcSectionMark());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[at + 2])), names[r]);
    EXPECT_EQ(b[at + 2 + 128] | b[at + 2 + 129] | b[at + 2 + 130] | b[at + 2 + 131], 0);
    for (std::size_t p = 0; p < 2; ++p) {
      const std::size_t q = at + 134 + p * 10;
      EXPECT_EQ(u16(q), PrbioMcPointMark());
      EXPECT_FLOAT_EQ(f32(q + 2), p + 1.0f);
      EXPECT_FLOAT_EQ(f32(q + 6), (p + 1.0f) / 2);  // equal resistors: the ratio stays
    }
  }
  EXPECT_NE(PrbioMcSectionMark(), PrbioMcPointMark());
  EXPECT_NE(listing_.find("SORTED DEVIATIONS OF V(2)"), std::string::npos) << listing_;
}

TEST_F(OutputPointJob, WatchAlarmOnceThenSilent) {
  // V(1) = sin(2 pi 1k t) over two periods against the watch limits
  // -2..0.5: the upper limit is crossed near 83 us and again near 1.083 ms;
  // only the first crossing alarms and pauses, for the crossed limit is
  // then disabled.
  ASSERT_EQ(Run({"V1 1 0 SIN(0 1 1k)", "R1 1 0 1k", ".TRAN 0.1m 2m 0 20u", ".WATCH TRAN V(1) -2 0.5"}), 0)
      << listing_;
  EXPECT_GT(seen_.points[OUTPUT_TRANSIENT], 100);
  EXPECT_EQ(Count("Watch alarm in Transient Analysis at TIME"), 1) << listing_;
  EXPECT_EQ(seen_.pauses, 1);
  // The listing block: the page title with the message (the time of the
  // first point above 0.5 V, between 83 us and 103 us) and the name, then
  // the node voltages of the present solution.
  const std::size_t title = listing_.find(" ****     Watch alarm in Transient Analysis at TIME");
  ASSERT_NE(title, std::string::npos) << listing_;
  const std::size_t end = listing_.find(" for V(1)\n", title);
  ASSERT_NE(end, std::string::npos) << listing_.substr(title);
  const std::string time = listing_.substr(title + 51, end - title - 51);
  const double t = std::strtod(time.c_str(), nullptr) * (time.find('u') != std::string::npos ? 1e-6 : 1.0);
  EXPECT_GT(t, 83e-6) << time;
  EXPECT_LT(t, 104e-6) << time;
  EXPECT_NE(listing_.find(" NODE   VOLTAGE", end), std::string::npos) << listing_.substr(title);
  // The alarm field (header row 20, centre) keeps the message and the name.
  const StatusFieldView alarm = StatusFieldAt(20, 1);
  EXPECT_EQ(std::string(alarm.label).rfind("Watch alarm in Transient Analysis at TIME", 0), 0u) << alarm.label;
  EXPECT_EQ(std::string(alarm.value), "V(1)");
  // The run went on after the pause: the whole transient was computed.
  EXPECT_EQ(g_job->runControl, kRunGoing);
}

TEST_F(OutputPointJob, FiveWatchVariablesThreeShownAllChecked) {
  // A chain of five 1k resistors from 10 V: V(n) = 10, 8, 6, 4, 2 at the
  // last point (V1 = 10). The watch line shows V(1), V(2), V(3) (left,
  // centre, right of the footer row 13); V(4) and V(5) are not shown, but
  // the limit of V(5) (0..1.5) still alarms at V1 = 10 (V(5) = 2).
  ASSERT_EQ(Run({"V1 1 0 5", "R1 1 2 1k", "R2 2 3 1k", "R3 3 4 1k", "R4 4 5 1k", "R5 5 0 1k", ".DC V1 5 10 5",
                 ".WATCH DC V(1) V(2) V(3) V(4) 0 100", ".WATCH DC V(5) 0 1.5"}),
            0)
      << listing_;
  const char* names[3] = {"V(1) =", "V(2) =", "V(3) ="};
  const double values[3] = {10, 8, 6};
  for (int b = 0; b < 3; ++b) {
    const StatusFieldView f = StatusFieldAt(13, b);
    EXPECT_EQ(std::string(f.label).rfind(names[b], 0), 0u) << f.label;
    char text[32];
    std::snprintf(text, sizeof text, "%-10s", NumToText(values[b], 4, 3));
    EXPECT_EQ(std::string(f.value), text);
  }
  EXPECT_EQ(listing_.find("V(4) ="), std::string::npos);
  EXPECT_EQ(Count("Watch alarm in DC Analysis for "), 1) << listing_;
  EXPECT_NE(listing_.find("Watch alarm in DC Analysis for V(5)\n"), std::string::npos) << listing_;
  EXPECT_EQ(seen_.pauses, 1);
}

// A variable without a value of its own (a B or H of a coupling device
// without a core model, a kind the writer does not know) keeps its place
// with 0 (AC: 0, 0), so that the variables behind it stay in their columns.
// The list is laid down here, for the reader refuses B and H of a coupling
// device without a core model.
class PlaceholderTest : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    OpenRun("t\nR1 2 0 1\n.END\n");
    ASSERT_EQ(PrevSolutionAlloc(3, 1), 1);
    PrevSolution[2] = 1.5;
    PrevSolutionImag[2] = -0.5;
    voltage_.kind = kItemNodeVoltage;
    voltage_.first = 2;
    voltage_.second = 1;
    voltage_.flags = kItemRange;
    core_ = voltage_;
    core_.kind = kItemCoreB;
    unknown_ = voltage_;
    unknown_.kind = 12;
    last_ = voltage_;
    voltage_.link = &core_;
    core_.link = &unknown_;
    unknown_.link = &last_;
  }
  void TearDown() override {
    PrevSolutionFree();
    CircuitRunTest::TearDown();
  }
  std::vector<float> Write(int kind, double x) {
    PrbioBeginAnalysis(OUTPUT_DC_SWEEP);
    PrbioSetTarget(kPrbTargetPrint);
    gPrbOut.omega = kTwoPi * x;
    WritePointValues(kind, x, 0, &voltage_);
    PrbioFlush();
    return FloatsOf(JobFile(kJobScratchM));
  }
  OutputItem voltage_{}, core_{}, unknown_{}, last_{};
};

TEST_F(PlaceholderTest, RealAndAcRecordsKeepTheirLength) {
  EXPECT_EQ(Write(OUTPUT_DC_SWEEP, 2.0), (std::vector<float>{2.0f, 1.5f, 0.0f, 0.0f, 1.5f}));
  EXPECT_EQ(PrbioRecordFloats(OUTPUT_DC_SWEEP, &voltage_), 5);
  const float w = static_cast<float>(kTwoPi * 100);
  EXPECT_EQ(Write(OUTPUT_AC, 100.0),
            (std::vector<float>{100.0f, w, 1.5f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.5f, -0.5f}));
  EXPECT_EQ(PrbioRecordFloats(OUTPUT_AC, &voltage_), 10);
}

TEST(RecordLayout, FloatsPerRecordCountEveryNonDigitalVariable) {
  // Sweep value (and 2 pi f for AC and noise) plus one float per real /
  // two per AC variable; digital and noise variables take no place.
  OutputItem digital{}, voltage{}, core{};
  digital.kind = kItemDigital;
  voltage.kind = kItemNodeVoltage;
  core.kind = kItemCoreB;
  voltage.link = &digital;
  digital.link = &core;
  EXPECT_EQ(PrbioRecordFloats(OUTPUT_DC_SWEEP, &voltage), 3);
  EXPECT_EQ(PrbioRecordFloats(OUTPUT_TRANSIENT, &voltage), 3);
  EXPECT_EQ(PrbioRecordFloats(OUTPUT_AC, &voltage), 6);
  EXPECT_EQ(PrbioRecordFloats(OUTPUT_AC, nullptr), 2);
}

}  // namespace output_points_test
}  // namespace
