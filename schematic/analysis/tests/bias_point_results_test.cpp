// The bias-point result file read into its table. The files are written by
// bias_fixtures.py from the format description (Python's struct), and every
// expected text is worked out by hand from the engineering notation:
// significant digits, a scale letter, trailing zeros dropped, the unit last.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/watchdog.h"
#include "schematic/analysis/bias_point_results.h"
#include "schematic/analysis/tests/bias_point_fuzz.h"
#include "quenta/tests/hub_peer.h"

namespace {
namespace bias_point_results_test {

struct BiasPointResultsTest : ::testing::Test {
  void SetUp() override {
    dir.write("work/keep", "");
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", std::string(KSTV_SCH_TEST_DIR) + "/analysis/tests/bias_fixtures.py",
                                         dir.host("work")},
                                        &out, true),
              0)
        << out;
  }
  std::string Path(const std::string& fixture) const { return dir.win("work/" + fixture + ".1op"); }
  kstv::testing::TestDir dir;
};

// "name: unit text kind, ..." for every entry in the table's order.
std::string Table(const CBiasPointResults& table) {
  std::string out;
  for (const BiasPointEntry* e : table.Entries()) {
    out += e->name + ":";
    for (const BiasPointValue& v : e->values) out += " " + v.unit + " " + v.text + " " + std::to_string(v.kind);
    out += ";";
  }
  return out;
}

TEST_F(BiasPointResultsTest, RecordsOfEveryKindInNameOrder) {
  CBiasPointResults table(Path("kinds").c_str(), 4);
  EXPECT_EQ(table.read, 1);
  EXPECT_TRUE(table.IsValid());
  // Upper-case kinds read like lower-case ones; "out" joins OUT after its
  // value; a name of length 0 reads as "NULL"; a current's unit is "I"
  // while its text ends in A.
  EXPECT_EQ(Table(table),
            "D1: LVL 1 0;D2: LVL Z 0;NULL: V 1V 0;OUT: V 5V 0 V -2.5uV 0 I 1mA 1;X1.R1:1: I 1.5mA 1;");

  BiasPointEntry entry;
  ASSERT_EQ(table.Lookup("out", &entry), 1);
  EXPECT_EQ(entry.name, "OUT");
  EXPECT_EQ(entry.values.size(), 3u);
  EXPECT_EQ(table.Lookup("OUT2", &entry), 0);
  EXPECT_EQ(table.Lookup(nullptr, &entry), 0);
  // What the page code asks: the first value of a kind.
  std::string text;
  EXPECT_EQ(table.FindEntry("Out", kBiasVoltage, &text), 1);
  EXPECT_EQ(text, "5V");
  EXPECT_EQ(table.FindEntry("OUT", kBiasCurrent, &text), 1);
  EXPECT_EQ(text, "1mA");
  EXPECT_EQ(table.FindEntry("D1", kBiasCurrent, &text), 0);
  table.Clear();
  EXPECT_EQ(table.GetCount(), 0u);
}

// Faults of the file: the table is not used (read 0), nothing read before
// the fault is kept, and nothing outside the file is read.
TEST_F(BiasPointResultsTest, ShortOrBrokenFilesAreNotRead) {
  const struct {
    const char* fixture;
    int read;
    const char* table;
  } cases[] = {
      {"header", 1, ""},  // the header and an empty title: an empty table
      {"cut_payload", 0, ""},
      {"cut_name", 0, ""},
      {"huge_length", 0, ""},  // a length past the end
      {"unknown_kind", 0, ""},
      {"cut_level", 0, ""},
      {"short_header", 0, ""},
      {"no_title", 0, ""},
      {"missing", 0, ""},
  };
  for (const auto& c : cases) {
    CBiasPointResults table(Path(c.fixture).c_str(), 4);
    EXPECT_EQ(table.read, c.read) << c.fixture;
    EXPECT_EQ(Table(table), c.table) << c.fixture;
  }
}

// Bytes made by hand from the layout in bias_point_results.h: a record
// whose name holds a NUL is kept like any other (no lookup key can reach it,
// the others still show), and a failed read leaves a table already filled
// exactly as it was.
std::string Le32(std::uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}
std::string Counted(const std::string& name) { return Le32(static_cast<std::uint32_t>(name.size())) + name; }
// A level record: kind 's', the name, one state character.
std::string Level(const std::string& name, char state) { return "s" + Counted(name) + state; }
std::string Body(const std::string& records, std::uint32_t count) {
  return Le32(80) + Le32(0) + Le32(count) + Counted("t") + records;
}
int ReadBytes(CBiasPointResults& table, const std::string& bytes) {
  return table.Read(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(BiasPointHandMadeBytes, NamesWithANulAreKeptAndFailedReadsAddNothing) {
  using namespace std::string_literals;
  // What a failed read leaves: only KEEP, read before.
  const std::string kept = "KEEP: LVL Z 0;";
  const struct {
    const char* what;
    std::string records;
    int read;
    std::string table;  // after the read, in name order (compared without case)
    int foundB;         // Lookup("B")
  } cases[] = {
      {"a NUL inside the name", Level("A", '1') + Level("B\0C"s, '0'), 1, "A: LVL 1 0;B\0C: LVL 0 0;"s + kept, 0},
      {"a NUL at the name's end", Level("A", '1') + Level("B\0"s, '0'), 1, "A: LVL 1 0;B\0: LVL 0 0;"s + kept, 0},
      {"a name of one NUL", Level("\0"s, '0') + Level("A", '1'), 1, "\0: LVL 0 0;A: LVL 1 0;"s + kept, 0},
      {"a good record, then an unknown kind", Level("A", '1') + "q" + Counted("B"), 0, kept, 0},
      {"a good record, then a cut payload", Level("A", '1') + "n" + Counted("B") + "1234", 0, kept, 0},
      {"good records only", Level("A", '1') + Level("B", '0'), 1, "A: LVL 1 0;B: LVL 0 0;" + kept, 1},
  };
  for (const auto& c : cases) {
    CBiasPointResults table(4);
    ASSERT_EQ(ReadBytes(table, Body(Level("KEEP", 'Z'), 1)), 1) << c.what;
    EXPECT_EQ(ReadBytes(table, Body(c.records, 2)), c.read) << c.what;
    EXPECT_EQ(Table(table), c.table) << c.what;
    BiasPointEntry entry;
    EXPECT_EQ(table.Lookup("A", &entry), c.read) << c.what;
    EXPECT_EQ(table.Lookup("B", &entry), c.foundB) << c.what;
  }
}

// 1/3 V with 2 and with 16 significant digits: only the texts differ.
TEST_F(BiasPointResultsTest, TheDigitsChangeOnlyTheTexts) {
  CBiasPointResults two(Path("third").c_str(), 2);
  CBiasPointResults sixteen(Path("third").c_str(), 16);
  CBiasPointResults negative(Path("third").c_str(), -2);  // counted by its size
  EXPECT_EQ(Table(two), "N1: V 330mV 0;");
  EXPECT_EQ(Table(sixteen), "N1: V 333.3333333333333mV 0;");
  EXPECT_EQ(Table(negative), Table(two));
}

// ngspice's operating-point voltage of a node ("V(2)  6.666667e+00"), or
// NaN when its output has none.
double NgspiceNodeVoltage(const std::string& output, const std::string& node) {
  const std::string label = "V(" + node + ")";
  for (std::size_t at = output.find(label); at != std::string::npos; at = output.find(label, at + 1)) {
    char* end = nullptr;
    const double v = std::strtod(output.c_str() + at + label.size(), &end);
    if (end != output.c_str() + at + label.size()) return v;
  }
  return std::nan("");
}

// The simulator's own file of a divider read by the table: the node values
// are ngspice's for the same circuit without the editor's alias lines,
// shown with the table's digits (10 V over 1k and 2k: 6.667 V).
TEST(BiasPointEndToEnd, TheSimulatorsFileHoldsNgspicesOperatingPoint) {
  const std::string ngspice = kstv::testing::FindTool("ngspice");
  KSTV_REQUIRE_TOOL(!ngspice.empty(), "ngspice");
  kstv::testing::TestDir dir;
  const std::string body = "V_V1 1 0 10\nR_R1 1 2 1k\nR_R2 2 0 2k\n.OP\n";
  dir.write("work/d.cir", "divider\n" + body + ".ALIASES\nV_V1 V1(+=1 -=0)\nR_R1 R1(1=1 2=2)\n.ENDALIASES\n.END\n");
  dir.write("work/plain.cir", "divider\n" + body + ".END\n");
  setenv("KSTV_DISPLAY", "headless", 1);
  // A desktop of its own: the simulator runs once per desktop, and one
  // already running on the shared desktop would take the run over.
  const std::string desktop = dir.host("desktop");
  ASSERT_EQ(mkdir(desktop.c_str(), 0700), 0);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/env", "KSTV_DESKTOP=" + desktop,
                                       kstv::testing::BinaryDir() + "/bin/sorvanad", "-wonly", "-wno_notify",
                                       dir.host("work/d.cir")},
                                      &out, true),
            0)
      << out;
  std::string spice;
  ASSERT_EQ(kstv::testing::RunCapture({ngspice, "-b", dir.host("work/plain.cir")}, &spice), 0) << spice;

  // The design looks for its path with ".1op"; the simulator writes ".1OP",
  // which the platform's paths find without regard to case.
  CBiasPointResults table(dir.win("work/d.1op").c_str(), 4);
  ASSERT_EQ(table.read, 1) << out;
  for (const char* node : {"1", "2"}) {
    const double expected = NgspiceNodeVoltage(spice, node);
    ASSERT_FALSE(std::isnan(expected)) << spice;
    std::string text;
    EXPECT_EQ(table.FindEntry(node, kBiasVoltage, &text), 1) << node;
    EXPECT_EQ(text, FormatBiasValue(expected, 'V', 4)) << node;
  }
  std::string two;
  table.FindEntry("2", kBiasVoltage, &two);
  EXPECT_EQ(two, "6.667V");
}

// A file another program holds is not read, and the table asks for the file
// and gives it back: once the holder let go, the next read succeeds and
// leaves the file free.
class HeldBiasFileTest : public hub_peer::HubPeerTest {};

TEST_F(HeldBiasFileTest, AFileHeldByAnotherProgramIsNotRead) {
  kstv::testing::Watchdog dog(120);
  StartHubAndRegister();
  const DWORD peer = StartPeer();
  ASSERT_NE(peer, 0u);
  const std::string path = dir_.win("work/h.1op");
  // The header, then 'n' "N1" 2.0 (0x4000000000000000), little-endian.
  dir_.write("work/h.1op", std::string("\x50\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0"
                                       "n\2\0\0\0N1\0\0\0\0\0\0\0\x40",
                                       16 + 1 + 4 + 2 + 8));
  ASSERT_EQ(PeerRequests(peer, path), "SENT 0");
  CBiasPointResults held(path.c_str(), 4);
  EXPECT_EQ(held.read, 0);
  EXPECT_EQ(held.GetCount(), 0u);

  PeerRequests(peer, path, 22);
  CBiasPointResults free(path.c_str(), 4);
  EXPECT_EQ(free.read, 1);
  EXPECT_EQ(Table(free), "N1: V 2V 0;");
  // The table gave the file back: the other program gets it again.
  EXPECT_EQ(PeerRequests(peer, path), "SENT 0");
}

TEST(BiasPointFuzz, SeedCorpusRunsThrough) {
  kstv::testing::ReplayFuzzCorpus("schematic/analysis/tests/bias_point_corpus", 4, BiasPointFuzzOne);
}

}  // namespace bias_point_results_test
}  // namespace
