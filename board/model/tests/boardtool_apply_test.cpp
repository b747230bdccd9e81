// kstv-boardtool apply end to end on the example board
// (examples/boards/two-layer.tza: R1 at (0.5, 0.5), R2 at (1.5, 0.5), R3 at
// (1.5, 1.5) turned 90 degrees; nets IN (R1.2, R2.1), OUT (R2.2, R3.1),
// GND (R1.1, R3.2)) with a forward change-order file written by hand: the
// lines printed and the records saved were worked out from those records
// and the record descriptions of the change-order texts; a file that does
// not open or read leaves the board as it was. The forward report and
// the forward status are dated by the suite's clock, fixed for the run
// (KSTV_FAKE_TIME): the report's date is Python's time.asctime of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/testdir.h"

namespace boardtool_apply_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

std::string Example() {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/two-layer.tza", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(BoardToolApply, AppliesTheRecordsInOrderSavesAndPrintsEachResult) {
  kstv::testing::TestDir dir;
  dir.write("work/b.tza", Example());
  dir.write("work/c.fco",
            "*Kestrava forwardECO\n"
            "\n*ECOgroupheader 100\n1\n"
            "*delcomp 100\nR3\n"
            "*delcomp 100\nR9\n"
            "*refrename 100\nR1 R7\n"
            "*netrename 100\nOUT SIG\n"
            "*addcomp 100\nRES R0805 R3\n"
            "*pinswap 100\nR1.1 R2.1\n");
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "apply", dir.host("work/b.tza"), dir.host("work/c.fco")}, &out), 2);
  // The two deletions are one batch: the tool still deletes R3 when R9 is
  // missing. The new R3 takes the deleted one's place and turn; the swap
  // is never carried out.
  EXPECT_EQ(out,
            "Deleting components...\n"
            "0 Delete component with ref R3.\n"
            "10000 Delete component with ref R9.\n"
            "0 Rename component with ref R1 to R7.\n"
            "0 Rename net OUT to SIG.\n"
            "0 Add component RES in a R0805 package and ref R3.\n"
            "10016 Swap pin R1.1 and R2.1.\n");
  const std::string board = dir.read("work/b.tza");
  EXPECT_NE(board.find("*component RES R0805 R7 0.5 0.5 0 Component NONE\n"), std::string::npos) << board;
  EXPECT_NE(board.find("@attribute REFDES=R7\n"), std::string::npos);
  EXPECT_NE(board.find("*component RES R0805 R3 1.5 1.5 90 Component NONE\n"), std::string::npos);
  EXPECT_NE(board.find("*net IN\n+ R7.2 R2.1\n"), std::string::npos);
  EXPECT_NE(board.find("*net SIG\n"), std::string::npos);
  EXPECT_EQ(board.find("R1"), std::string::npos);
  EXPECT_EQ(board.find("*net OUT"), std::string::npos);
}

TEST(BoardToolApply, AFileThatDoesNotReadLeavesTheBoardAsItWas) {
  struct Case {
    const char* what;
    const char* changes;  // null: no file
    const char* message;
  };
  const Case cases[] = {
      {"no such file", nullptr, "kstv-boardtool: Cannot open file:  "},
      {"a rename without its new name", "*Kestrava forwardECO\n*refrename 100\nR1\n",
       "kstv-boardtool: Error processing ECO file: no new reference designator. Line #3 in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kstv::testing::TestDir dir;
    const std::string example = Example();
    dir.write("work/b.tza", example);
    if (c.changes != nullptr) dir.write("work/c.fco", c.changes);
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({Tool(), "apply", dir.host("work/b.tza"), dir.host("work/c.fco")}, &out, true),
              2);
    EXPECT_EQ(out.rfind(c.message, 0), 0u) << out;
    EXPECT_EQ(dir.read("work/b.tza"), example);
  }
}


TEST(BoardToolApply, ReportsBesideTheBoardAndKeepsTheNetlistsStamp) {
  kstv::testing::TestDir dir;
  dir.write("work/b.tza", Example());
  dir.write("work/b.nlf", "*Trazelon Netlist\n*timestamp: netlist 1050000000\n*end\n");
  dir.write("work/c.fco", "*Kestrava forwardECO\n\n*ECOgroupheader 100\n1\n*refrename 100\nR1 R7\n");
  const char* const clock = "1067000000";
  std::string date;
  ASSERT_EQ(kstv::testing::RunCapture(
                {"/usr/bin/python3", "-c", std::string("import time; print(time.asctime(time.localtime(") + clock + ")))"},
                &date, false),
            0);
  setenv("KSTV_FAKE_TIME", clock, 1);
  std::string out;
  const int rc = kstv::testing::RunCapture({Tool(), "apply", dir.host("work/b.tza"), dir.host("work/c.fco")}, &out);
  unsetenv("KSTV_FAKE_TIME");
  EXPECT_EQ(rc, 0) << out;
  const std::string board = dir.read("work/b.tza");
  const std::size_t at = board.find("fcostatus d ");
  ASSERT_NE(at, std::string::npos) << board;
  const std::string line = board.substr(at, board.find('\n', at) - at);
  const std::size_t semicolon = line.find(';');
  ASSERT_NE(semicolon, std::string::npos) << line;
  EXPECT_EQ(line.substr(semicolon + 1, std::strlen(clock)), clock) << line;
  EXPECT_NE(line.find(";1050000000 e 0"), std::string::npos) << line;
  const std::string report = dir.read("work/b.flg");
  EXPECT_EQ(report, std::string("*Kestrava Forward ECO Report\n\nForward ECO's incorporated: ") + date +
                        "\nBeginning of automatic changes.\n        Rename component with ref R1 to R7.\n"
                        "End of automatic changes.\n\n");
  // A file of a group header alone changes nothing: no second report.
  dir.write("work/d.fco", "*Kestrava forwardECO\n\n*ECOgroupheader 101\n1\n");
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "apply", dir.host("work/b.tza"), dir.host("work/d.fco")}, &out), 0)
      << out;
  EXPECT_EQ(dir.read("work/b.flg"), report);
}

// A report that cannot be written (a folder stands in its place) is said,
// and the board is saved with its change all the same.
TEST(BoardToolApply, AReportThatDoesNotWriteIsSaidAndTheBoardIsSaved) {
  kstv::testing::TestDir dir;
  dir.write("work/b.tza", Example());
  dir.write("work/b.flg/keep", "");
  dir.write("work/c.fco", "*Kestrava forwardECO\n\n*ECOgroupheader 100\n1\n*refrename 100\nR1 R7\n");
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "apply", dir.host("work/b.tza"), dir.host("work/c.fco")}, &out, true),
            2);
  EXPECT_NE(out.find("0 Rename component with ref R1 to R7.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("kstv-boardtool: Cannot open file: "), std::string::npos) << out;
  EXPECT_NE(dir.read("work/b.tza").find("@attribute REFDES=R7\n"), std::string::npos);
}

}  // namespace boardtool_apply_test
