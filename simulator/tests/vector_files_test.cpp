// Vector files: the .VECTOR statement as read (its errors and the columns
// and bit positions it fills), and the files a whole transient job writes
// from stimuli whose states are known at every time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/output/vector_files.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace vector_files_test {

class VectorTest : public AnalysisJobTest {
 protected:
  void TearDown() override {
    AnalysisJobTest::TearDown();
    VectorFilesFree();  // a run that was only read keeps its lists until here
  }

  // The node at bit position `bit` (1..4) of the column that holds `node`.
  struct Place {
    int column = -1, radix = 0, bit = 0;
  };
  static Place Find(const std::string& node) {
    for (const VectorFile* f = gVector.files; f; f = f->next)
      for (const VectorColumn* c = f->columns; c; c = c->next)
        for (int b = 0; b < 4; ++b)
          if (c->used[b] && c->nodeName[b] == node) return {c->column, c->radix, b + 1};
    return {};
  }
};

// --- reading -----------------------------------------------------------------------------

TEST_F(VectorTest, StatementErrorsAreReadInErrors) {
  struct Case {
    const char* statements;
    const char* message;
  };
  const Case cases[] = {
      {".VECTOR", "ERROR -- Missing number of nodes\n"},
      {".VECTOR 0 A", "ERROR -- Invalid number of nodes, expecting 1-255\n"},
      {".VECTOR 256 A", "ERROR -- Invalid number of nodes, expecting 1-255\n"},
      {".VECTOR 2 A", "ERROR -- Missing node name\n"},
      {".VECTOR 1 A FILE", "ERROR -- Missing filename\n"},
      {".VECTOR 1 A POS", "ERROR -- Missing column number\n"},
      {".VECTOR 1 A POS 256", "ERROR -- Invalid column number, expecting 1-255\n"},
      // POS 255 has no room for the second column of the statement.
      {".VECTOR 2 A B POS 255 RADIX BIN", "ERROR -- Invalid column number, expecting 1-255\n"},
      {".VECTOR 1 A RADIX", "ERROR -- Missing value\n"},
      {".VECTOR 1 A RADIX 2", "ERROR -- invalid radix, expecting BIN (1), OCT (3), or HEX (4)\n"},
      {".VECTOR 1 A BIT", "ERROR -- Missing bit number\n"},
      {".VECTOR 1 A BIT 5", "ERROR -- Invalid bit index, expecting 1-4\n"},
      {".VECTOR 1 A COLOUR RED", "ERROR -- Unrecognized parameter\n"},
      {".VECTOR 1 A POS 1 RADIX HEX BIT 1\n.VECTOR 1 B POS 1 RADIX HEX BIT 1",
       "ERROR -- Bit position (1) collides with node A in same column\n"},
      {".VECTOR 1 A POS 1 RADIX HEX\n.VECTOR 1 B POS 1 RADIX OCT",
       "ERROR -- Radix value (3) differs from radix (4) in same column\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    listing_.clear();
    ReadTitled("vector errors", c.statements);
    EXPECT_EQ(Count(c.message), 1) << listing_;
    Finish();
    VectorFilesFree();
  }
}

TEST_F(VectorTest, ColumnsFillFromTheirHighestBitDown) {
  ReadTitled("vector columns",
             // Six nodes in hexadecimal: the first column takes two (bits 2
             // and 1), the second four.
             ".VECTOR 6 S5 S4 S3 S2 S1 S0\n"
             // BIT after RADIX OCT is lowered to 3; BIN after BIT makes it 1.
             ".VECTOR 1 OC RADIX OCT BIT 4\n"
             ".VECTOR 1 BN BIT 4 RADIX BIN\n"
             // One node, hexadecimal: bit 1 unless BIT says otherwise.
             ".VECTOR 1 H1 RADIX H\n"
             ".VECTOR 1 H4 RADIX 4 BIT 4\n"
             // Two statements share column 7 at different bits; with POS the
             // nodes of a statement move on to the next column number.
             ".VECTOR 1 P3 POS 7 RADIX HEX BIT 3\n"
             ".VECTOR 5 P2 P1 P0 Q3 Q2 POS 7 RADIX HEX\n");
  struct Expect {
    const char* node;
    int column, radix, bit;
  };
  // Unnumbered columns keep 0 until the circuit checks number them.
  const Expect expected[] = {
      {"S5", 0, 4, 2}, {"S4", 0, 4, 1}, {"S3", 0, 4, 4}, {"S0", 0, 4, 1}, {"OC", 0, 3, 3},
      {"BN", 0, 1, 1}, {"H1", 0, 4, 1}, {"H4", 0, 4, 4}, {"P3", 7, 4, 3}, {"P2", 7, 4, 1},
      {"P1", 8, 4, 4}, {"P0", 8, 4, 3}, {"Q3", 8, 4, 2}, {"Q2", 8, 4, 1},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.node);
    const Place p = Find(e.node);
    EXPECT_EQ(p.column, e.column);
    EXPECT_EQ(p.radix, e.radix);
    EXPECT_EQ(p.bit, e.bit);
  }
  // Different statements never share an unnumbered column: S5/S4 and S3..S0
  // are two columns, OC, BN, H1 and H4 one each; all in the default file.
  ASSERT_NE(gVector.files, nullptr);
  EXPECT_EQ(gVector.files->next, nullptr);
  // The circuit file's path with the extension replaced.
  const std::string& name = gVector.files->name;
  ASSERT_GE(name.size(), 6u);
  EXPECT_EQ(name.substr(name.size() - 6), "\\t.vec") << name;
  int columns = 0;
  for (const VectorColumn* c = gVector.files->columns; c; c = c->next) ++columns;
  EXPECT_EQ(columns, 8);
}

// --- files of a run ------------------------------------------------------------------------

// Stimuli: D7..D0 a byte (00, A5 at 1 us, 5A at 2 us, 5A again at 3 us),
// B3..B0 four bits with unknown and high-impedance states, CLK one bit
// through 0, 1, X and Z.
constexpr const char* kCircuit =
    "vector files\n"
    "VPWR $G_DPWR 0 5\n"
    "VGND $G_DGND 0 0\n"
    "U1 STIM(8,44) $G_DPWR $G_DGND D7 D6 D5 D4 D3 D2 D1 D0 IO_STM\n"
    "+ 0ns 00\n+ 1us A5\n+ 2us 5A\n+ 3us 5A\n"
    "U2 STIM(4,1111) $G_DPWR $G_DGND B3 B2 B1 B0 IO_STM\n"
    "+ 0ns 0000\n+ 1us 1X10\n+ 2us ZZZZ\n+ 3us 1ZZZ\n"
    "U3 STIM(1,1) $G_DPWR $G_DGND CLK IO_STM\n"
    "+ 0ns 0\n+ 1us 1\n+ 2us X\n+ 3us Z\n"
    ".MODEL IO_STM UIO\n"
    ".TRAN 1us 4us\n"
    ".VECTOR 8 D7 D6 D5 D4 D3 D2 D1 D0\n"
    ".VECTOR 6 D5 D4 D3 D2 D1 D0 FILE six.vec\n"
    ".VECTOR 4 B3 B2 B1 B0 FILE mixed.vec\n"
    ".VECTOR 1 CLK FILE mixed.vec\n"
    ".VECTOR 1 D1 FILE pos.vec POS 2 RADIX HEX BIT 2\n"
    ".VECTOR 1 D0 FILE POS.VEC POS 2 RADIX HEX BIT 1\n"
    ".VECTOR 1 NOSUCH FILE pos.vec\n"
    ".VECTOR 8 D7 D6 D5 D4 D3 D2 D1 D0 FILE long.vec SIGNAMES LONGSIGNAL_7 LONGSIGNAL_6\n"
    "+ LONGSIGNAL_5 LONGSIGNAL_4 LONGSIGNAL_3 LONGSIGNAL_2 LONGSIGNAL_1 LONGSIGNAL_0\n"
    ".END\n";

TEST_F(VectorTest, TransientWritesOneLinePerChangeOfTheFilesSignals) {
  ASSERT_EQ(RunJob(kCircuit), 0) << listing_;
  ASSERT_NE(g_job, nullptr);
  const std::string created = std::string("* Created by ") + g_job->versionText + "\n";
  // A line: the time with suffix letters and "s", padded to 12, a blank,
  // then one character per column. Only the times at which one of the
  // file's own signals changed get a line (3 us repeats 5A: none for t.vec).
  struct Case {
    const char* file;
    std::string text;
  };
  const Case cases[] = {
      // Two hexadecimal columns, D7 the highest bit of the first.
      {"t.vec",
       "HEX( D7 D6 D5 D4 ) HEX( D3 D2 D1 D0 ) \n\n"
       "0s           00\n"
       "1us          A5\n"
       "2us          5A\n"},
      // Six nodes: D5 D4 in bits 2 and 1 of the first column (fill bits above):
      // A5 = 10 1001 01 -> 2 and 5; 5A -> 1 and A.
      {"six.vec",
       "HEX( fill0_3 fill0_2 D5 D4 ) HEX( D3 D2 D1 D0 ) \n\n"
       "0s           00\n"
       "1us          25\n"
       "2us          1A\n"},
      // A hexadecimal column is X when any of its bits is not 0 or 1 and Z
      // only when all are Z; a binary column shows the state itself.
      {"mixed.vec",
       "HEX( B3 B2 B1 B0 ) CLK \n\n"
       "0s           00\n"
       "1us          X1\n"
       "2us          ZX\n"
       "3us          XZ\n"},
      // File names compare without regard to case; POS 2 holds D1 D0; the
      // column of NOSUCH (no digital node: a fill bit) takes the lowest
      // free number, 1.
      {"pos.vec",
       "fill0_0 HEX( fill1_3 fill1_2 D1 D0 ) \n\n"
       "0s           ?0\n"
       "1us          ?1\n"
       "2us          ?2\n"},
      // A name that would take the header past 72 characters starts a new
      // line: 5 + 4 x 13 + 2 + 5 = 64, and 64 + 13 > 72.
      {"long.vec",
       "HEX( LONGSIGNAL_7 LONGSIGNAL_6 LONGSIGNAL_5 LONGSIGNAL_4 ) HEX( \n"
       "LONGSIGNAL_3 LONGSIGNAL_2 LONGSIGNAL_1 LONGSIGNAL_0 ) \n\n"
       "0s           00\n"
       "1us          A5\n"
       "2us          5A\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(dir_.read(std::string("work/") + c.file), created + c.text);
  }
}

TEST_F(VectorTest, AFileThatCannotBeOpenedIsReportedAndTheOthersWritten) {
  dir_.write("work/blocked/x", "");  // a folder where the file would go
  std::string text = kCircuit;
  text.replace(text.find(".END\n"), 5, ".VECTOR 1 CLK FILE blocked\n.END\n");
  ASSERT_NE(RunJob(text), -1) << listing_;
  EXPECT_EQ(Count("Unable to open vector file blocked"), 1) << listing_;
  EXPECT_NE(dir_.read("work/t.vec").find("2us          5A\n"), std::string::npos);
}

// A vector file the disk does not take whole (here: /dev/full, whose every
// write fails) is the run's I/O error in its words for a file it could not
// write, and the run ends there; no file cut short stays.
TEST_F(VectorTest, AFileTheDiskDoesNotTakeIsAnIOErrorThatEndsTheRun) {
  std::filesystem::create_directories(dir_.host("work"));
  std::filesystem::create_symlink("/dev/full", dir_.host("work/full.vec"));
  std::string text = kCircuit;
  text.replace(text.find(".END\n"), 5, ".VECTOR 1 CLK FILE full.vec\n.END\n");
  EXPECT_EQ(RunJob(text), -1) << listing_;
  EXPECT_TRUE(aborted_);
  EXPECT_EQ(Count("\nI/O ERROR -- On file full.vec.  The disk is probably full"), 1) << listing_;
  EXPECT_EQ(Count("JOB CONCLUDED"), 0) << listing_;
  // The file cut short (here the link) is taken away.
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir_.host("work/full.vec"), ec)));
}

}  // namespace vector_files_test
}  // namespace
