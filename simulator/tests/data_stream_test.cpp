// Digital data stream: rows of the temporary digital file (complete rows,
// change rows, buffer splits), the recorded nodes by mode, and the digital
// part of the bias-point report and save file.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/output/output_points.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/save_bias.h"
#include "simulator/analyses/transient.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/data_stream.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/digital_interfaces.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace data_stream_test {

struct Entry {
  int strength, level, node;
  bool operator==(const Entry& o) const { return strength == o.strength && level == o.level && node == o.node; }
};
struct Row {
  float time;
  std::vector<Entry> entries;
};

class DigioRun : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    keepOptions_ = true;
    DigModelTypesSetup();
  }
  void FreeRun() override {
    DigioFinish(0);
    if (g_job && g_job->files[kJobDigitalFile].file) {
      SimFileClose(g_job->files[kJobDigitalFile].file);
      g_job->files[kJobDigitalFile].file = nullptr;
    }
    DioFree();
    DigchkReset();
    DigIfaceReset();
    CircuitRunTest::FreeRun();
  }
  void Read(const std::vector<std::string>& lines) {
    OpenRun(CircuitText("digio", lines));
    if (!running_) return;
    MustNotAbort([this] { BeginCircuit(&start_, &mc_); });
    ASSERT_FALSE(g_runFlags.errorSeen) << listing_;
    listing_.clear();
    gOptions.digfreq = 1e9;
    gOptions.noprbmsg = 0;
    g_job->files[kJobDigitalFile].path = "dig.tmp";
  }
  static DigNode* Node(const char* name) {
    STEntry* e = STFindName(gSymtab.digital, name);
    return e ? DigNodeAt(e->number) : nullptr;
  }
  // The rows of the temporary digital file as written so far.
  static std::vector<Row> Rows() {
    std::vector<Row> rows;
    std::vector<unsigned char> b = Bytes();
    std::size_t at = 0;
    while (at + 6 <= b.size()) {
      Row r;
      std::uint32_t u = b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
      std::memcpy(&r.time, &u, 4);
      const int count = b[at + 4] | b[at + 5] << 8;
      at += 6;
      for (int i = 0; i < count && at + 4 <= b.size(); ++i, at += 4)
        r.entries.push_back({b[at], b[at + 1], b[at + 2] | b[at + 3] << 8});
      rows.push_back(r);
    }
    EXPECT_EQ(at, b.size()) << "trailing bytes";
    return rows;
  }
  static std::vector<unsigned char> Bytes() {
    std::vector<unsigned char> b;
    FILE* f = kfopen("dig.tmp", "rb");
    if (!f) return b;
    for (int c; (c = std::fgetc(f)) != EOF;) b.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return b;
  }
};

const char* kGates[] = {"U1 BUF $G_DPWR $G_DGND A B D0 IO1", "U2 INV $G_DPWR $G_DGND B C D0 IO1",
                        ".MODEL D0 UGATE", ".MODEL IO1 UIO"};

std::vector<std::string> Lines(std::initializer_list<const char*> more) {
  std::vector<std::string> l(std::begin(kGates), std::end(kGates));
  for (const char* m : more) l.push_back(m);
  return l;
}

// All-values mode: every digital node by its number. Changes before the
// first complete row are not collected; three changes of one node at one
// time make one entry with the last state.
TEST_F(DigioRun, CompleteRowsAndChangeRows) {
  Read(Lines({".ZOVAD"}));
  const long count = gDigRead.nodeCount;
  ASSERT_GE(count, 3);
  for (long n = 1; n <= count; ++n) DigNodeAt(n)->state = kDigStrong0;
  Node("A")->state = kDigStrong1;
  Node("C")->state = kDigUndriven;
  gDigRun->now = 0;
  EXPECT_FALSE(DigioTakesChanges());
  ASSERT_EQ(DigioOpen(), 0);
  EXPECT_EQ(DigioRecordedCount(), static_cast<unsigned>(count));
  EXPECT_FALSE(DigioTakesChanges()) << "no change before the first complete row";
  DigioNoteChange(1, kDigStrongX);
  DigioFlushChanges();
  EXPECT_EQ(DigioRowCount(), 0);
  DigioWriteStates(0);
  EXPECT_TRUE(DigioTakesChanges());
  gDigRun->now = 5;
  const int a = Node("A")->number;
  const int b = Node("B")->number;
  DigioNoteChange(a, kDigStrongX);
  DigioNoteChange(b, DigMakeState(kDigLevelR, 20, 40));
  DigioNoteChange(a, DigMakeState(kDigLevelF, 63, 63));
  DigioNoteChange(a, kDigStrong0);
  DigioFlushChanges();
  DigioFlushChanges();  // nothing more collected: no row
  gDigRun->now = 7;
  DigioNoteChange(b, kDigStrong1);
  DigioFlushChanges();
  DigioFinish(0);
  EXPECT_FALSE(DigioTakesChanges());
  EXPECT_EQ(DigioRowCount(), 3);
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].time, 0.0f);
  ASSERT_EQ(rows[0].entries.size(), static_cast<std::size_t>(count));
  for (long n = 1; n <= count; ++n) EXPECT_EQ(rows[0].entries[n - 1].node, n);
  EXPECT_EQ(rows[0].entries[a - 1], (Entry{63, 1, a}));
  EXPECT_EQ(rows[0].entries[Node("C")->number - 1], (Entry{0, 2, Node("C")->number}));
  EXPECT_FLOAT_EQ(rows[1].time, 5e-9f);
  // Entries in the order first noted; the strength is the larger one.
  EXPECT_EQ(rows[1].entries, (std::vector<Entry>{{63, 0, a}, {40, 3, b}}));
  EXPECT_FLOAT_EQ(rows[2].time, 7e-9f);
  EXPECT_EQ(rows[2].entries, (std::vector<Entry>{{63, 1, b}}));
}

// Without .ZOVAD items for digital nodes nothing is recorded: no file.
TEST_F(DigioRun, NoRecordedNodesOpensNoFile) {
  Read(Lines({}));
  ASSERT_EQ(DigioOpen(), 0);
  EXPECT_EQ(DigioRecordedCount(), 0u);
  DigioWriteStates(0);
  EXPECT_FALSE(DigioTakesChanges());
  DigioFlushChanges();
  DigioFinish(0);
  EXPECT_EQ(DigioRowCount(), 0);
  EXPECT_EQ(g_job->files[kJobDigitalFile].file, nullptr);
  FILE* f = kfopen("dig.tmp", "rb");
  EXPECT_EQ(f, nullptr);
  if (f) std::fclose(f);
}

// .ZOVAD items: only the named nodes, by their place in the list.
TEST_F(DigioRun, NamedNodesByOutputIndex) {
  Read(Lines({".ZOVAD D(C) D(A)"}));
  for (long n = 1; n <= gDigRead.nodeCount; ++n) DigNodeAt(n)->state = kDigStrong1;
  ASSERT_EQ(DigioOpen(), 0);
  EXPECT_EQ(DigioRecordedCount(), 2u);
  EXPECT_EQ(Node("C")->outputIndex, 1);
  EXPECT_EQ(Node("A")->outputIndex, 2);
  EXPECT_EQ(Node("B")->outputIndex, 0);
  DigioWriteStates(3);
  DigioFinish(0);
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FLOAT_EQ(rows[0].time, 3e-9f);
  // Node-number order: A (number 1) before C.
  std::vector<Entry> want{{63, 1, 2}, {63, 1, 1}};
  if (Node("A")->number > Node("C")->number) std::swap(want[0], want[1]);
  EXPECT_EQ(rows[0].entries, want);
}

// A row of 200 entries (806 bytes) passes the 768-byte mark of the buffer
// and is written in two pieces; the file holds it unchanged.
TEST_F(DigioRun, LongRowIsSplitAcrossBufferWrites) {
  std::vector<std::string> lines{".MODEL D0 UGATE", ".MODEL IO1 UIO", ".ZOVAD"};
  for (int i = 0; i < 100; ++i)
    lines.push_back("U" + std::to_string(i) + " BUF $G_DPWR $G_DGND I" + std::to_string(i) + " O" +
                    std::to_string(i) + " D0 IO1");
  Read(lines);
  ASSERT_EQ(gDigRead.nodeCount, 200);
  for (long n = 1; n <= 200; ++n) DigNodeAt(n)->state = n % 2 ? kDigStrong1 : DigMakeState(kDigLevelX, 5, 9);
  ASSERT_EQ(DigioOpen(), 0);
  DigioWriteStates(0);
  // The part past the mark is already in the file.
  EXPECT_GT(Bytes().size(), 768u);
  EXPECT_LT(Bytes().size(), 806u);
  DigioFinish(0);
  const std::vector<unsigned char> bytes = Bytes();
  ASSERT_EQ(bytes.size(), 806u);
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].entries.size(), 200u);
  for (int n = 1; n <= 200; ++n)
    EXPECT_EQ(rows[0].entries[n - 1], (n % 2 ? Entry{63, 1, n} : Entry{9, 2, n})) << n;
}

TEST_F(DigioRun, BiasSaveRecords) {
  Read(Lines({}));
  Node("A")->state = kDigStrong1;
  Node("B")->state = DigMakeState(kDigLevelR, 3, 3);
  Node("C")->state = DigMakeState(kDigLevel0, 0, 0);
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(DigioSaveBiasStates(f), static_cast<int>(gDigRead.nodeCount));
  std::string got;
  std::rewind(f);
  for (int c; (c = std::fgetc(f)) != EOF;) got.push_back(static_cast<char>(c));
  std::fclose(f);
  std::string want;
  for (long n = 1; n <= gDigRead.nodeCount; ++n) {
    const std::string name = STNodeEntry(gSymtab.digital, n)->name;
    want += "s" + std::string(1, static_cast<char>(name.size())) + name + DigStateChar(DigNodeAt(n)->state);
  }
  EXPECT_EQ(got, want);
  EXPECT_NE(got.find(std::string("s\001A1")), std::string::npos);
  EXPECT_NE(got.find(std::string("s\001BR")), std::string::npos);
  EXPECT_NE(got.find(std::string("s\001CZ")), std::string::npos);
}

// Width 80: the heading and three more column titles; four cells a line,
// at columns 0, 19, 38 and 57.
TEST_F(DigioRun, BiasReportCells) {
  std::vector<std::string> lines{".MODEL D0 UGATE", ".MODEL IO1 UIO"};
  for (int i = 0; i < 3; ++i)
    lines.push_back("U" + std::to_string(i) + " BUF $G_DPWR $G_DGND I" + std::to_string(i) + " O" +
                    std::to_string(i) + " D0 IO1");
  Read(lines);
  gOptions.width = 80;
  for (long n = 1; n <= gDigRead.nodeCount; ++n) DigNodeAt(n)->state = kDigStrong0;
  listing_.clear();
  DigioPrintStates(nullptr);
  const std::string title = "  DGTL NODE : STATE";
  std::string want = "\n\n DGTL NODE : STATE" + title + title + title + "\n\n\n";
  auto cell = [](long n) {
    char c[64];
    std::snprintf(c, sizeof c, "(%8s) : 0 ", STNodeEntry(gSymtab.digital, n)->name);
    return std::string(c);
  };
  for (long n = 1; n <= 6; ++n) {
    const int place = static_cast<int>((n - 1) % 4);
    if (n == 5) want += "\n\n";
    want += cell(n);
    if (place < 3 && n < 6) want += "    ";  // 15-character cells padded to 19
  }
  want += "\n";
  EXPECT_EQ(listing_, want);
}

// Text form: the rows go to a text-form digital file during the run and
// are merged into the data file as a digital section at the end; the
// temporary digital file stays for the listing.
TEST_F(DigioRun, TextFormMergesTheDigitalSection) {
  Read(Lines({".ZOVAD/CSDF"}));
  PrbioSetDataPaths("", "data.csd");
  ASSERT_EQ(PrbioOpenDataFile(), 0) << listing_;
  ASSERT_NE(PrbioDataFile(), nullptr);
  for (long n = 1; n <= gDigRead.nodeCount; ++n) DigNodeAt(n)->state = kDigStrong0;
  ASSERT_EQ(DigioOpen(), 0) << listing_;
  DigioWriteStates(0);
  gDigRun->now = 4;
  DigioNoteChange(Node("B")->number, DigMakeState(kDigLevelR, 63, 63));
  DigioFlushChanges();
  MustNotAbort([] { DigioFinish(0); });
  PrbioCloseDataFile();
  std::string text;
  if (FILE* f = kfopen("data.csd", "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(f);
  }
  char change[32];
  std::snprintf(change, sizeof change, "+63R:%X ", static_cast<unsigned>(Node("B")->number));
  EXPECT_NE(text.find(change), std::string::npos) << text;
  EXPECT_NE(text.find("+63" "0:1 "), std::string::npos) << text;
  EXPECT_EQ(Rows().size(), 2u);
}

// A digital file left open by an earlier run is closed with a warning; a
// file that cannot be made ends the run.
TEST_F(DigioRun, OpenReportsTheLeftoverFileAndFailures) {
  Read(Lines({".ZOVAD"}));
  g_job->files[kJobDigitalFile].file = SimFileOpen("old.tmp", "w+b");
  ASSERT_NE(g_job->files[kJobDigitalFile].file, nullptr);
  ASSERT_EQ(DigioOpen(), 0);
  EXPECT_TRUE(Has("WARNING -- DIGFILE still open. Closing it now.")) << listing_;
  EXPECT_NE(g_job->files[kJobDigitalFile].file, nullptr);
  DigioFinish(0);
  SimFileClose(g_job->files[kJobDigitalFile].file);
  g_job->files[kJobDigitalFile].file = nullptr;

  g_job->files[kJobDigitalFile].path = "no/such/dir/dig.tmp";
  int result = -1;
  EXPECT_FALSE(Try([&] { result = DigioOpen(); }));
  EXPECT_TRUE(Has("Cannot open temporary digital file no/such/dir/dig.tmp")) << listing_;
}

// What the transient and the bias-point file take from the stream: a
// complete row at a tick, and every node's state.
TEST_F(DigioRun, RowAtATickAndTheBiasPointStates) {
  Read(Lines({".ZOVAD"}));
  for (long n = 1; n <= gDigRead.nodeCount; ++n) DigNodeAt(n)->state = kDigStrong1;
  DigioOpen();
  DigioWriteStates(2.0);
  DigioFinish(0);
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FLOAT_EQ(rows[0].time, 2e-9f);  // tick 2 at the default DIGFREQ of 1 GHz
  static std::string seen;
  seen.clear();
  DigioBiasStates([](const char* name, char state) { seen += std::string(name) + state + ";"; });
  EXPECT_NE(seen.find("A1;"), std::string::npos) << seen;
}

}  // namespace data_stream_test
}  // namespace
