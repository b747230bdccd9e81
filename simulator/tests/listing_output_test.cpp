// The print and plot listing: .PRINT tables and .PLOT charts written from
// the run's scratch files.
//
// The first tests read a circuit through the reader and its checks (so the
// output lists are laid out into groups as in a run) and then lay records
// into the scratch files by hand, with explicit little-endian floats, before
// the listing reads them back. The expected texts follow from the table
// layout: a value field is one blank and the number right aligned in
// NUMDGT + 7 characters; column heads are two blanks and names left aligned
// in NUMDGT + 8. The last tests run whole jobs and compare the printed
// values with analytic values and with ngspice's printed values.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/output/output_points.h"
#include "simulator/analyses/integration.h"
#include "simulator/output/listing_output.h"
#include "simulator/output/print_tables.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/ngspice_support.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace listing_output_test {


void PutLe(FILE* f, const void* bytes, int n) { ASSERT_EQ(std::fwrite(bytes, 1, static_cast<size_t>(n), f), static_cast<size_t>(n)); }

void PutFloat(FILE* f, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  const unsigned char b[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                              static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
  PutLe(f, b, 4);
}

// One record of the temporary digital file: time, count, {strength, level, node}.
struct DigEntry {
  int strength, level, node;
};
void PutDigitalRecord(FILE* f, float t, std::initializer_list<DigEntry> entries) {
  PutFloat(f, t);
  const auto n = static_cast<std::uint16_t>(entries.size());
  const unsigned char count[2] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8)};
  PutLe(f, count, 2);
  for (const DigEntry& e : entries) {
    const unsigned char b[4] = {static_cast<unsigned char>(e.strength), static_cast<unsigned char>(e.level),
                                static_cast<unsigned char>(e.node), static_cast<unsigned char>(e.node >> 8)};
    PutLe(f, b, 4);
  }
}

// A table as printed: the column heads and the rows of numbers.
struct Table {
  std::string heads;
  std::vector<std::vector<double>> rows;
  std::vector<std::string> lines;
};

// The tables whose column head line starts with "  " + label, in listing
// order; rows are the non-empty lines after the heads up to the first empty
// line that follows a row.
std::vector<Table> Tables(const std::string& listing, const std::string& label) {
  std::vector<Table> tables;
  std::istringstream in(listing);
  std::string line;
  Table* open = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("  " + label + " ", 0) == 0) {
      tables.push_back(Table());
      open = &tables.back();
      open->heads = line;
      continue;
    }
    if (open == nullptr) continue;
    if (line.empty()) {
      if (!open->rows.empty()) open = nullptr;
      continue;
    }
    std::istringstream numbers(line);
    std::vector<double> row;
    for (double v; numbers >> v;) row.push_back(v);
    open->rows.push_back(row);
    open->lines.push_back(line);
  }
  return tables;
}

// Names of a head line (after the x label).
std::vector<std::string> HeadNames(const std::string& heads) {
  std::istringstream in(heads);
  std::vector<std::string> names;
  for (std::string w; in >> w;) names.push_back(w);
  if (!names.empty()) names.erase(names.begin());
  return names;
}

class ListingTest : public AnalysisJobTest {
 protected:
  void TearDown() override {
    if (digital_ != nullptr && g_job != nullptr && g_job->files[kJobDigitalFile].file == digital_) {
      std::fclose(digital_);
      g_job->files[kJobDigitalFile].file = nullptr;
    }
    AnalysisJobTest::TearDown();
  }
  // Reads and checks the circuit (its output lists laid out as for a run);
  // the scratch files are emptied and open for writing as at an analysis
  // start.
  void Prepare(const std::string& statements, int kind) {
    OpenRun("listing\n" + statements + "\n.END\n");
    ASSERT_EQ(BeginCircuit(&start_, &mc_), 0) << listing_;
    MustNotAbort([&] { ASSERT_EQ(CheckCircuit(0, 0, start_), 0) << listing_; });
    PrbioBeginAnalysis(kind == kOutNoiseAnalysis ? kOutAc : kind);
    listing_.clear();
  }
  static FILE* Print() { return JobFile(kJobScratchM); }
  static FILE* Plot() { return JobFile(kJobScratchR); }
  static void Record(FILE* f, std::initializer_list<float> values) {
    for (float v : values) PutFloat(f, v);
  }
  // A digital file of the run with the given records.
  FILE* DigitalFile() {
    digital_ = kfopen("digital.tmp", "w+b");
    EXPECT_NE(digital_, nullptr);
    g_job->files[kJobDigitalFile].file = digital_;
    return digital_;
  }
  // The listing text from the first line that starts with text.
  std::string From(const std::string& text) const {
    const std::size_t at = listing_.find("\n" + text);
    return at == std::string::npos ? std::string() : listing_.substr(at + 1);
  }

  FILE* digital_ = nullptr;
};

// The value field of NUMDGT 4: one blank, 11 characters right aligned.
std::string Field(const std::string& number) { return " " + std::string(11 - number.size(), ' ') + number; }
std::string Head(const std::string& name) { return name + std::string(12 - name.size(), ' '); }

TEST_F(ListingTest, SevenVariablesAtWidth80MakeTablesOfFiveAndTwo) {
  // min(9, 80 / (4 + 9)) - 1 = 5 variables per table. Two stored points of
  // a DC sweep; variable k holds k at the first and -k/1000 at the second.
  Prepare(
      "V1 1 0 1\nR1 1 2 1k\nR2 2 3 1k\nR3 3 4 1k\nR4 4 5 1k\nR5 5 6 1k\nR6 6 7 1k\nR7 7 0 1k\n"
      ".DC V1 0 1 1\n.PRINT DC V(1) V(2) V(3) V(4) V(5) V(6) V(7)",
      kOutDc);
  Record(Print(), {0, 1, 2, 3, 4, 5, 6, 7});
  Record(Print(), {1, -1e-3f, -2e-3f, -3e-3f, -4e-3f, -5e-3f, -6e-3f, -7e-3f});
  MustNotAbort([] { PrintPlotListing(kOutDc); });

  EXPECT_EQ(Count("DC TRANSFER CURVES"), 2) << listing_;
  const std::string first = Head("V1") + Head("V(1)") + Head("V(2)") + Head("V(3)") + Head("V(4)") + Head("V(5)");
  const std::string rows1 = Field("0.000E+00") + Field("1.000E+00") + Field("2.000E+00") + Field("3.000E+00") +
                            Field("4.000E+00") + Field("5.000E+00") + "\n" + Field("1.000E+00") +
                            Field("-1.000E-03") + Field("-2.000E-03") + Field("-3.000E-03") + Field("-4.000E-03") +
                            Field("-5.000E-03") + "\n";
  EXPECT_EQ(From("  V1").substr(0, 2 + first.size() + 2 + rows1.size() + 2), "  " + first + "\n\n" + rows1 + "\n\n")
      << listing_;
  const std::vector<Table> tables = Tables(listing_, "V1");
  ASSERT_EQ(tables.size(), 2u) << listing_;
  EXPECT_EQ(HeadNames(tables[1].heads), (std::vector<std::string>{"V(6)", "V(7)"}));
  ASSERT_EQ(tables[1].rows.size(), 2u);
  EXPECT_EQ(tables[1].rows[0], (std::vector<double>{0, 6, 7}));
  EXPECT_EQ(tables[1].rows[1], (std::vector<double>{1, -6e-3, -7e-3}));
  // The analysis is listed: its scratch files are closed.
  EXPECT_EQ(Print(), nullptr);
  EXPECT_EQ(Plot(), nullptr);
}

TEST_F(ListingTest, TransientRowsAreInterpolatedAtThePrintTimes) {
  // Print step 1 ns over 0 .. 10 ns, points stored at irregular times.
  // V(1) = 2 t / 1 ns is linear, so its interpolated values are exact;
  // V(2) = (t / 1 ns)^2 shows the linear interpolation between the two
  // stored points around each print time.
  Prepare("V1 1 0 1\nR1 1 2 1k\nR2 2 0 1k\n.TRAN 1n 10n\n.PRINT TRAN V(1) V(2)", kOutTran);
  gTran->printStep = 1e-9;
  gTran->noPrintDelay = 0;
  gTran->finalTime = 10e-9;
  const std::vector<double> times = {0, 0.3, 0.7, 1.9, 3.2, 4.0, 5.5, 7.1, 8.8, 9.4, 10};
  for (double t : times) Record(Print(), {static_cast<float>(t * 1e-9), static_cast<float>(2 * t), static_cast<float>(t * t)});
  MustNotAbort([] { PrintPlotListing(kOutTran); });
  const std::vector<Table> tables = Tables(listing_, "TIME");
  ASSERT_EQ(tables.size(), 1u) << listing_;
  ASSERT_EQ(tables[0].rows.size(), 11u) << listing_;
  for (int k = 0; k <= 10; ++k) {
    SCOPED_TRACE(k);
    const std::vector<double>& row = tables[0].rows[static_cast<size_t>(k)];
    ASSERT_EQ(row.size(), 3u);
    EXPECT_NEAR(row[0], k * 1e-9, 1e-3 * k * 1e-9);
    EXPECT_NEAR(row[1], 2.0 * k, 1e-3 * 2 * k);
    // Linear interpolation of t^2 between the stored times around k.
    size_t i = 1;
    while (i + 1 < times.size() && times[i] < k) ++i;
    const double a = times[i - 1], b = times[i];
    const double want = k <= a ? a * a : a * a + (b * b - a * a) * (k - a) / (b - a);
    EXPECT_NEAR(row[2], want, 1e-3 * want + 1e-9);
  }
  // The heading and the first row exactly.
  EXPECT_EQ(From("  TIME").substr(0, 2 + 36 + 2 + 36),
            "  " + Head("TIME") + Head("V(1)") + Head("V(2)") + "\n\n" + Field("0.000E+00") + Field("0.000E+00") +
                Field("0.000E+00"))
      << listing_;
}

TEST_F(ListingTest, FinalTimeOffTheGridGetsOneMoreRow) {
  // 0 .. 10.5 ns at a print step of 1 ns: rows at 0 .. 10 ns, then the last
  // stored point itself.
  Prepare("V1 1 0 1\nR1 1 0 1k\n.TRAN 1n 10.5n\n.PRINT TRAN V(1)", kOutTran);
  gTran->printStep = 1e-9;
  gTran->noPrintDelay = 0;
  for (double t : {0.0, 2.5, 5.0, 7.5, 10.0, 10.5}) Record(Print(), {static_cast<float>(t * 1e-9), static_cast<float>(t)});
  MustNotAbort([] { PrintPlotListing(kOutTran); });
  const std::vector<Table> tables = Tables(listing_, "TIME");
  ASSERT_EQ(tables.size(), 1u) << listing_;
  ASSERT_EQ(tables[0].rows.size(), 12u) << listing_;
  EXPECT_NEAR(tables[0].rows[10][0], 10e-9, 1e-12);
  EXPECT_NEAR(tables[0].rows[11][0], 10.5e-9, 1e-12);
  EXPECT_NEAR(tables[0].rows[11][1], 10.5, 1e-3);
}

TEST_F(ListingTest, TransientTableSkipsTheFourierRecords) {
  // With a .FOUR request every point writes its .PRINT record and then the
  // record of the .FOUR variables (time, V(2)): the table reads the first.
  Prepare("V1 1 0 1\nR1 1 2 1k\nR2 2 0 1k\n.TRAN 1n 2n\n.PRINT TRAN V(1)\n.FOUR 1G V(2)", kOutTran);
  gTran->printStep = 1e-9;
  gTran->noPrintDelay = 0;
  gTran->finalTime = 2e-9;
  for (int k = 0; k <= 2; ++k) {
    const float t = static_cast<float>(k * 1e-9);
    Record(Print(), {t, 1.0f + k, t, 99.0f});
  }
  MustNotAbort([] { PrintPlotListing(kOutTran); });
  const std::vector<Table> tables = Tables(listing_, "TIME");
  ASSERT_EQ(tables.size(), 1u) << listing_;
  ASSERT_EQ(tables[0].rows.size(), 3u) << listing_;
  for (int k = 0; k <= 2; ++k) EXPECT_EQ(tables[0].rows[static_cast<size_t>(k)][1], 1.0 + k);
  // The Fourier listing follows the table.
  EXPECT_NE(listing_.find("FOURIER COMPONENTS OF TRANSIENT RESPONSE V(2)"), std::string::npos) << listing_;
}

TEST_F(ListingTest, AcFormsMagnitudePhaseDecibelsGroupDelay) {
  // The same node in four forms; the entries hold H = 1 / (1 + j f / 1 kHz).
  // Group delay: the phase at the previous record (0 at the first) minus the
  // present one, over 360 times the frequency step (the first step from 0).
  Prepare("V1 1 0 AC 1\nR1 1 2 1k\nC1 2 0 159n\n.AC DEC 1 100 10k\n.PRINT AC VM(2) VP(2) VDB(2) VG(2)", kOutAc);
  const double freqs[] = {100, 1000, 10000};
  for (double f : freqs) {
    const std::complex<double> h = 1.0 / std::complex<double>(1.0, f / 1000.0);
    std::vector<float> r = {static_cast<float>(f), static_cast<float>(2 * kPi * f)};
    for (int k = 0; k < 4; ++k) {
      r.push_back(static_cast<float>(h.real()));
      r.push_back(static_cast<float>(h.imag()));
    }
    for (float v : r) PutFloat(Print(), v);
  }
  MustNotAbort([] { PrintPlotListing(kOutAc); });
  const std::vector<Table> tables = Tables(listing_, "FREQ");
  ASSERT_EQ(tables.size(), 1u) << listing_;
  EXPECT_EQ(HeadNames(tables[0].heads), (std::vector<std::string>{"VM(2)", "VP(2)", "VDB(2)", "VG(2)"}));
  ASSERT_EQ(tables[0].rows.size(), 3u) << listing_;
  double previousPhase = 0, previousF = 0;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(freqs[i]);
    const double f = freqs[i];
    const double m = 1.0 / std::sqrt(1.0 + (f / 1000) * (f / 1000));
    const double p = -std::atan(f / 1000) * 180.0 / kPi;
    const double g = (previousPhase - p) / (360.0 * (f - previousF));
    previousPhase = p;
    previousF = f;
    const std::vector<double>& row = tables[0].rows[i];
    ASSERT_EQ(row.size(), 5u);
    EXPECT_NEAR(row[0], f, 1e-3 * f);
    EXPECT_NEAR(row[1], m, 1e-3 * m);
    EXPECT_NEAR(row[2], p, 1e-3 * std::fabs(p));
    EXPECT_NEAR(row[3], 20 * std::log10(m), 1e-3 * std::fabs(20 * std::log10(m)) + 1e-6);
    EXPECT_NEAR(row[4], g, 1e-3 * std::fabs(g));
  }
  // The AC table: one more empty line between the heads and the rows.
  EXPECT_NE(listing_.find("VG(2)       \n\n\n" + Field("1.000E+02") + Field("9.950E-01")), std::string::npos)
      << listing_;
}

TEST_F(ListingTest, NoiseTableReadsTheLastTwoEntriesOfTheAcRecord) {
  // Each AC record: frequency, 2 pi f, V(2) (real, imaginary), then the
  // noise pairs (input noise, 0), (output noise, 0).
  Prepare("V1 1 0 AC 1\nR1 1 2 1k\nC1 2 0 1n\n.AC DEC 1 1k 10k\n.NOISE V(2) V1\n.PRINT AC VM(2)\n"
          ".PRINT NOISE INOISE ONOISE",
          kOutNoiseAnalysis);
  Record(Print(), {1e3f, static_cast<float>(2 * kPi * 1e3), 0.5f, 0.0f, 2e-9f, 0.0f, 3e-9f, 0.0f});
  Record(Print(), {1e4f, static_cast<float>(2 * kPi * 1e4), 0.25f, 0.0f, 4e-9f, 0.0f, 5e-9f, 0.0f});
  MustNotAbort([] { PrintPlotListing(kOutAc); });
  // The AC listing leaves the files open for the noise listing.
  EXPECT_NE(Print(), nullptr);
  MustNotAbort([] { PrintPlotListing(kOutNoiseAnalysis); });
  EXPECT_EQ(Print(), nullptr);
  const std::vector<Table> tables = Tables(listing_, "FREQ");
  ASSERT_EQ(tables.size(), 2u) << listing_;
  ASSERT_EQ(tables[0].rows.size(), 2u);
  EXPECT_EQ(tables[0].rows[1], (std::vector<double>{1e4, 0.25}));
  EXPECT_EQ(HeadNames(tables[1].heads), (std::vector<std::string>{"INOISE", "ONOISE"}));
  ASSERT_EQ(tables[1].rows.size(), 2u);
  EXPECT_EQ(tables[1].rows[0], (std::vector<double>{1e3, 2e-9, 3e-9}));
  EXPECT_EQ(tables[1].rows[1], (std::vector<double>{1e4, 4e-9, 5e-9}));
}

TEST_F(ListingTest, DcChartWithLegendAndSharedScale) {
  // Two variables whose running ranges are both 0 .. 4 share one scale
  // line; at x = 1 both lie at the centre and show one 'X'.
  Prepare("V1 1 0 1\nR1 1 2 1k\nR2 2 0 1k\n.DC V1 0 2 1\n.PLOT DC V(1) V(2)", kOutDc);
  for (OutputItem* item = gOut.plot[kOutDc]; item != nullptr; item = item->link) {
    item->rangeLow = 0;
    item->rangeHigh = 4;
  }
  Record(Plot(), {0, 0, 4});
  Record(Plot(), {1, 2, 2});
  Record(Plot(), {2, 4, 0});
  MustNotAbort([] { PrintPlotListing(kOutDc); });

  auto grid = [] {
    std::string s;
    for (int p = 0; p < 53; ++p) s += p % 13 == 0 ? '.' : ' ';
    return s;
  };
  std::string line0 = grid(), line1 = grid(), line2 = grid();
  line0[0] = '*';
  line0[52] = '+';
  line1[26] = 'X';
  line2[0] = '+';
  line2[52] = '*';
  const std::string want =
      " LEGEND:\n\n*: V(1)\n+: V(2)\n\n"
      "  " + Head("V1") + Head("V(1)") +
      "\n(*+)--------- " "   0.0000E+00" "   1.0000E+00" "   2.0000E+00" "   3.0000E+00" "   4.0000E+00"
      "\n                       _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _\n"
      "  0.000E+00  0.000E+00 " + line0 + "\n"
      "  1.000E+00  2.000E+00 " + line1 + "\n"
      "  2.000E+00  4.000E+00 " + line2 + "\n" +
      std::string(23, ' ') + "- - - - - - - - - - - - - - - - - - - - - - - - - - - \n\n\n";
  EXPECT_EQ(From(" LEGEND:"), want) << listing_;
}

// A hand-made .PLOT TRAN group whose first variable is digital: D1, V(1).
class HandMadeGroup : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    digitalItem_ = OutputItem{};
    analogItem_ = OutputItem{};
    digitalItem_.link = &analogItem_;
    digitalItem_.name = const_cast<char*>("D1");
    digitalItem_.flags = kItemNewTable;
    digitalItem_.kind = kItemDigital;
    digitalItem_.second = 3;  // its node index in the temporary digital file
    analogItem_.name = const_cast<char*>("V(1)");
    analogItem_.flags = kItemRange;  // range 0 .. 3 given
    analogItem_.kind = kItemNodeVoltage;
    analogItem_.rangeLow = 0;
    analogItem_.rangeHigh = 3;
  }
  OutputItem digitalItem_{}, analogItem_{};
};

TEST_F(HandMadeGroup, LegendAndChartGiveADigitalVariableTheSameSymbol) {
  // The analog column takes '*', the digital variable the next symbol '+',
  // in the legend as in the chart's digital cells, although D1 comes first
  // in the statement.
  Prepare("V1 1 0 1\nR1 1 0 1k\n.TRAN 1n 3n", kOutTran);
  gTran->printStep = 1e-9;
  gTran->noPrintDelay = 0;
  ListingTakeOptions();
  gListing.recordLength = 2;
  for (int k = 0; k <= 3; ++k) Record(Plot(), {static_cast<float>(k * 1e-9), static_cast<float>(k)});
  gListing.plotEnd = ListingRecordsEnd(Plot());
  // D1 is 0 from the start, 1 from 1.5 ns.
  FILE* dig = DigitalFile();
  PutDigitalRecord(dig, 0, {{1, 0, 3}});
  PutDigitalRecord(dig, 1.5e-9f, {{1, 1, 3}});
  PutDigitalRecord(dig, 3e-9f, {{1, 1, 3}});
  std::fflush(dig);
  MustNotAbort([&] { PrintPlotGroups(&digitalItem_, kOutTran, kListingPlot); });

  EXPECT_EQ(ListingSymbolOf(&digitalItem_, &digitalItem_), '+');
  EXPECT_EQ(ListingSymbolOf(&digitalItem_, &analogItem_), '*');
  // One digital variable: the area narrows to 41, 3 divisions, the range
  // 0 .. 3 as given. Positions k / 3 * 40 + 0.501: 0, 13, 27, 40.
  auto area = [](int at) {
    std::string s;
    for (int p = 0; p < 41; ++p) s += p % 13 == 0 ? '.' : ' ';
    s[static_cast<size_t>(at)] = '*';
    return s;
  };
  const std::string low = "+    ", high = "  +  ", fill = "      .";
  const std::string want =
      " LEGEND:\n\n+: D1\n*: V(1)\n\n"
      "  " + Head("TIME") + Head("D1") +
      "\n(*)---------- " "   0.0000E+00" "   1.0000E+00" "   2.0000E+00" "   3.0000E+00"
      "\n                       _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _\n"
      "  0.000E+00   0        " + area(0) + low + fill + "\n"
      "  1.000E-09   0        " + area(13) + low + fill + "\n"
      "  2.000E-09   1        " + area(27) + high + fill + "\n"
      "  3.000E-09   1        " + area(40) + high + fill + "\n" +
      std::string(23, ' ') + "- - - - - - - - - - - - - - - - - - - - - - - - - - - \n\n\n";
  EXPECT_EQ(From(" LEGEND:"), want) << listing_;
}

TEST_F(HandMadeGroup, TransientTableShowsDigitalStates) {
  // .PRINT rows: the digital state after two blanks, left aligned in
  // NUMDGT + 6; level X at strength 0 prints 'Z'.
  Prepare("V1 1 0 1\nR1 1 0 1k\n.TRAN 1n 3n", kOutTran);
  gTran->printStep = 1e-9;
  gTran->noPrintDelay = 0;
  ListingTakeOptions();
  gListing.recordLength = 2;
  for (int k = 0; k <= 3; ++k) Record(Print(), {static_cast<float>(k * 1e-9), static_cast<float>(k)});
  gListing.printEnd = ListingRecordsEnd(Print());
  FILE* dig = DigitalFile();
  PutDigitalRecord(dig, 0, {{1, 2, 3}, {1, 1, 4}});
  PutDigitalRecord(dig, 1e-9f, {{0, 2, 3}});
  PutDigitalRecord(dig, 2.5e-9f, {{1, 4, 3}});
  PutDigitalRecord(dig, 3e-9f, {{1, 1, 3}, {1, 0, 4}});
  std::fflush(dig);
  MustNotAbort([&] { PrintPlotGroups(&digitalItem_, kOutTran, kListingPrint); });
  const std::string rows = Field("0.000E+00") + "  X         " + Field("0.000E+00") + "\n" +  //
                           Field("1.000E-09") + "  Z         " + Field("1.000E+00") + "\n" +  //
                           Field("2.000E-09") + "  Z         " + Field("2.000E+00") + "\n" +  //
                           Field("3.000E-09") + "  1         " + Field("3.000E+00") + "\n";
  EXPECT_EQ(From("  TIME"), "  " + Head("TIME") + Head("D1") + Head("V(1)") + "\n\n" + rows + "\n\n") << listing_;
}

TEST_F(ListingTest, DigitalRecordsAndStateCharacters) {
  OpenRun("t\n.END\n");
  FILE* dig = DigitalFile();
  PutDigitalRecord(dig, 2e-9f, {{1, 1, 7}, {0, 2, 0x10005}, {1, 3, 9}});
  PutDigitalRecord(dig, 3e-9f, {});
  const long end = std::ftell(dig);
  PutFloat(dig, 4e-9f);  // a record cut short after its time
  std::fflush(dig);
  const long cut = std::ftell(dig);
  std::rewind(dig);
  const int wanted[] = {7, 0x10005, 8};
  int states[] = {-1, -1, -1};
  std::vector<unsigned char> entries;
  double t = 0;
  ASSERT_EQ(ReadDigitalChange(dig, cut, &t, 3, wanted, states, &entries), 0);
  EXPECT_FLOAT_EQ(static_cast<float>(t), 2e-9f);
  EXPECT_EQ(states[0], 1);
  EXPECT_EQ(states[1], kDigStateZ);  // X at strength 0; the node matched by its low 16 bits
  EXPECT_EQ(states[2], -1);          // not in the record: unchanged
  ASSERT_EQ(ReadDigitalChange(dig, cut, &t, 3, wanted, states, &entries), 0);
  EXPECT_EQ(std::ftell(dig), end);
  EXPECT_EQ(ReadDigitalChange(dig, cut, &t, 3, wanted, states, &entries), 1);  // cut short
  EXPECT_EQ(ReadDigitalChange(dig, end, &t, 3, wanted, states, &entries), 1);  // at the end

  const char want[] = "01XRFZ??01";
  for (int s = 0; s < 10; ++s) {
    char c = 0;
    DigitalStateChar(s, &c);
    EXPECT_EQ(c, want[s]) << s;
  }
}

TEST_F(ListingTest, MoreThanEightColumnsAreCutWithAWarning) {
  // A hand-made group of nine analog variables (the reader never makes one).
  Prepare("V1 1 0 1\nR1 1 0 1k\n.DC V1 0 1 1", kOutDc);
  OutputItem items[9] = {};
  std::vector<std::string> names;
  for (int i = 0; i < 9; ++i) names.push_back("V(" + std::to_string(i + 1) + ")");
  for (int i = 0; i < 9; ++i) {
    items[i].link = i < 8 ? &items[i + 1] : nullptr;
    items[i].name = names[static_cast<size_t>(i)].data();
    items[i].kind = kItemNodeVoltage;
  }
  items[0].flags = kItemNewTable;
  ListingTakeOptions();
  gListing.recordLength = 10;
  Record(Print(), {1, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  gListing.printEnd = ListingRecordsEnd(Print());
  MustNotAbort([&] { PrintPlotGroups(items, kOutDc, kListingPrint); });
  EXPECT_TRUE(Has("Only  8 columns can be printed at one listing")) << listing_;
  const std::vector<Table> tables = Tables(listing_, "V1");
  ASSERT_EQ(tables.size(), 1u);
  ASSERT_EQ(tables[0].rows.size(), 1u);
  EXPECT_EQ(tables[0].rows[0], (std::vector<double>{1, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ListingTest, TheTemporaryDigitalFileGoesWithTheListing) {
  Prepare("V1 1 0 1\nR1 1 0 1k\n.DC V1 0 1 1\n.PRINT DC V(1)", kOutDc);
  Record(Print(), {0, 0});
  FILE* dig = DigitalFile();
  PutDigitalRecord(dig, 0, {{1, 0, 1}});
  std::fflush(dig);
  g_job->files[kJobDigitalFile].path = "digital.tmp";
  MustNotAbort([] { PrintPlotListing(kOutDc); });
  EXPECT_EQ(g_job->files[kJobDigitalFile].file, nullptr);
  FILE* again = kfopen("digital.tmp", "rb");
  EXPECT_EQ(again, nullptr) << "the file was not deleted";
  if (again != nullptr) std::fclose(again);
}

TEST_F(ListingTest, MissingPrintScratchFileAbortsTheRun) {
  Prepare("V1 1 0 1\nR1 1 0 1k\n.DC V1 0 1 1\n.PRINT DC V(1)", kOutDc);
  SimFileClose(g_job->files[kJobScratchM].file);
  g_job->files[kJobScratchM].file = nullptr;
  EXPECT_FALSE(Try([] { PrintPlotListing(kOutDc); }));
  EXPECT_TRUE(Has("Can't open input file, Print aborted!")) << listing_;
}

// --- whole jobs -------------------------------------------------------------------------------

// Rows of ngspice's printed table: index, x, and the values.
std::vector<std::vector<double>> NgspiceRows(const std::string& output, size_t values) {
  std::vector<std::vector<double>> rows;
  for (const std::string& line : kstv::testing::NgspiceLines(output)) {
    std::istringstream in(line);
    std::vector<double> row;
    int index = 0;
    if (!(in >> index)) continue;
    for (double v; in >> v;) row.push_back(v);
    if (row.size() == values + 1) rows.push_back(row);
  }
  return rows;
}

TEST_F(ListingTest, RcTransientPrintAgreesWithAnalyticAndNgspice) {
  // R = 1k, C = 1n, a 1 V step with a 1 ns rise: V(2) = 1 - exp(-(t - 0.5 ns) / 1 us)
  // after the rise. Printed every 0.2 us to 2 us.
  const std::string circuit = "V1 1 0 PULSE(0 1 0 1n 1n 1 2)\nR1 1 2 1k\nC1 2 0 1n\n";
  ASSERT_EQ(RunJob("rc transient\n" + circuit + ".TRAN 0.2u 2u 0 10n\n.PRINT TRAN V(2)\n.END\n"), 0) << listing_;
  const std::vector<Table> tables = Tables(listing_, "TIME");
  ASSERT_EQ(tables.size(), 1u) << listing_;
  ASSERT_EQ(tables[0].rows.size(), 11u) << listing_;
  for (int k = 0; k <= 10; ++k) {
    const double t = k * 0.2e-6;
    const std::vector<double>& row = tables[0].rows[static_cast<size_t>(k)];
    EXPECT_NEAR(row[0], t, 1e-3 * t);
    const double want = t == 0 ? 0 : 1 - std::exp(-(t - 0.5e-9) / 1e-6);
    EXPECT_NEAR(row[1], want, 2e-3) << "t = " << t;
  }

  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  const kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText(
      "ng.cir", "rc transient\n" + circuit + ".TRAN 0.2u 2u 0 10n\n.OPTIONS INTERP\n.PRINT TRAN V(2)\n.END\n");
  ASSERT_TRUE(run.started);
  const std::vector<std::vector<double>> theirs = NgspiceRows(run.output, 1);
  ASSERT_EQ(theirs.size(), 11u) << run.output;
  for (size_t k = 0; k < theirs.size(); ++k) {
    EXPECT_NEAR(tables[0].rows[k][0], theirs[k][0], 1e-3 * theirs[k][0]);
    EXPECT_NEAR(tables[0].rows[k][1], theirs[k][1], 2e-3) << "t = " << theirs[k][0];
  }
}

TEST_F(ListingTest, RcLowPassAcPrintAgreesWithAnalyticAndNgspice) {
  // H = 1 / (1 + j 2 pi f R C), R = 1k, C = 1u (corner 159 Hz).
  const std::string circuit = "V1 1 0 AC 1\nR1 1 2 1k\nC1 2 0 1u\n";
  ASSERT_EQ(RunJob("rc low-pass\n" + circuit + ".AC DEC 2 10 10k\n.PRINT AC VM(2) VP(2)\n.END\n"), 0) << listing_;
  const std::vector<Table> tables = Tables(listing_, "FREQ");
  ASSERT_EQ(tables.size(), 1u) << listing_;
  ASSERT_EQ(tables[0].rows.size(), 7u) << listing_;
  for (const std::vector<double>& row : tables[0].rows) {
    const double wrc = 2 * kPi * row[0] * 1e-3;
    EXPECT_NEAR(row[1], 1 / std::sqrt(1 + wrc * wrc), 1e-3 * row[1]) << row[0];
    EXPECT_NEAR(row[2], -std::atan(wrc) * 180 / kPi, 1e-3 * std::fabs(row[2])) << row[0];
  }

  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  const kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText(
      "ng.cir", "rc low-pass\n" + circuit + ".AC DEC 2 10 10k\n.PRINT AC VM(2) VP(2)\n.END\n");
  ASSERT_TRUE(run.started);
  const std::vector<std::vector<double>> theirs = NgspiceRows(run.output, 2);
  ASSERT_EQ(theirs.size(), 7u) << run.output;
  for (size_t k = 0; k < theirs.size(); ++k) {
    const std::vector<double>& row = tables[0].rows[k];
    EXPECT_NEAR(row[0], theirs[k][0], 1e-3 * theirs[k][0]);
    EXPECT_NEAR(row[1], theirs[k][1], 1e-3 * theirs[k][1]) << row[0];
    // ngspice prints the phase in radians.
    const double degrees = theirs[k][2] * 180 / kPi;
    EXPECT_NEAR(row[2], degrees, 1e-3 * std::fabs(degrees)) << row[0];
  }
}

TEST_F(ListingTest, TransientChartOfAWholeJob) {
  // A .PLOT TRAN of the RC charge: one line per print time (11). The
  // running range of V(2), 0 .. 0.8647, is rounded for 4 divisions: the raw
  // step 0.216 takes the step 0.5 (factor 5 of 10^-1), which covers the
  // range in 2 steps; the 2 spare steps are shared out, one below: -0.5 .. 1.5.
  ASSERT_EQ(RunJob("rc chart\nV1 1 0 PULSE(0 1 0 1n 1n 1 2)\nR1 1 2 1k\nC1 2 0 1n\n"
                   ".TRAN 0.2u 2u 0 10n\n.PLOT TRAN V(2)\n.END\n"),
            0)
      << listing_;
  const std::string chart = From("  TIME");
  ASSERT_FALSE(chart.empty()) << listing_;
  EXPECT_NE(chart.find("\n(*)---------- " "  -5.0000E-01" "   0.0000E+00" "   5.0000E-01" "   1.0000E+00"
                       "   1.5000E+00\n"),
            std::string::npos)
      << chart;
  int lines = 0;
  std::istringstream in(chart);
  for (std::string line; std::getline(in, line);)
    if (line.size() == 23 + 53 && line.find('*') != std::string::npos) ++lines;
  EXPECT_EQ(lines, 11) << chart;
}

}  // namespace listing_output_test
}  // namespace
