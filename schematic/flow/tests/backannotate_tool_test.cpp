// kstv-schtool backannotate on the demo design with a cross reference
// written here: the change file goes through the job of its format, the
// changed design is saved, and the saved occurrence records are read back
// by targets.py (an independent reader of the "@targets" lines) and the
// cross reference by awk. The expected records are worked out by hand: a
// rename sets the layout designator of every path the cross reference
// gives the old one; the demo design's own record of path 1;23: (PKGREF=U1)
// takes the new value in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace backannotate_tool_test {

namespace fs = std::filesystem;
using kstv::testing::RunCapture;

class BackAnnotateTool : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(kstv::testing::SourceDir() + "/examples/designs/demo.sch", dir.host("work/d.sch"));
    fs::copy_file(kstv::testing::SourceDir() + "/examples/designs/local.slb", dir.host("work/local.slb"));
    dir.write("work/d.xrf", "1;23:\tU1:A\t7400\tDIP14\n1;24:\tU1:B\t7400\tDIP14\n1;30:\tR5:\tRES\t\n");
    python = kstv::testing::FindTool("python3");
    awk = kstv::testing::FindTool("awk");
  }
  int Run(const char* format, const std::string& text, const char* answer, std::string* out) {
    dir.write("work/change.eco", text);
    return RunCapture({tool, "backannotate", dir.win("work/d.sch"), format, dir.win("work/change.eco"), answer}, out);
  }

  kstv::testing::TestDir dir;
  std::string python, awk;
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  const std::string targets = kstv::testing::SourceDir() + "/schematic/design/tests/targets.py";
};

TEST_F(BackAnnotateTool, RenamesAreSavedWithTheDesignAndItsCrossReference) {
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  KSTV_REQUIRE_TOOL(!awk.empty(), "awk");
  std::string out;
  ASSERT_EQ(Run("TANGO", "U1 U10\nR5 R6\n", "apply", &out), 0) << out;
  EXPECT_EQ(out, "result 0\nfully 0\nsaved\n");
  std::string records;
  ASSERT_EQ(RunCapture({python, targets, dir.host("work/d.sch")}, &records), 0) << records;
  // The well-known attribute is written under its own name.
  EXPECT_EQ(records, "1;23: PKGREF=U10\n1;24: PKGREF=U10\n1;30: PKGREF=R6\n");
  std::string xrf;
  ASSERT_EQ(RunCapture({awk, "-F\t", "{ print $1 \" \" $2 }", dir.host("work/d.xrf")}, &xrf), 0);
  EXPECT_EQ(xrf, "1;23: U10:A\n1;24: U10:B\n1;30: R6:\n");
}

// A damaged PADS file and an unknown format leave the design file as it
// was; the messages name the line and the format.
TEST_F(BackAnnotateTool, FailedRunsLeaveTheDesignAlone) {
  const std::string before = dir.read("work/d.sch");
  std::string out;
  EXPECT_EQ(Run("PADS", "*PADS-ECO*\n*RENPART*\nU1 U5\nR5\n*END*\n", "apply", &out), 4);
  EXPECT_EQ(out, "2002 ECO File Syntax Error:  line 5: Encountered keyword, expecting identifier\nresult 2002\nfully 0\n");
  EXPECT_EQ(Run("ODDLAYOUT", "U1 U5\n", "cancel", &out), 4);
  EXPECT_EQ(out, "2623 Undefined layout format chosen:  Unknown format\nresult 2623\nfully 0\n");
  EXPECT_EQ(dir.read("work/d.sch"), before);

  EXPECT_EQ(RunCapture({tool, "backannotate", dir.win("work/d.sch"), "TANGO", dir.win("work/none.eco"), "apply"}, &out,
                       true),
            2);
  EXPECT_NE(out.find("error 805"), std::string::npos) << out;
  EXPECT_EQ(RunCapture({tool, "backannotate", dir.win("work/d.sch"), "TANGO", dir.win("work/none.eco"), "maybe"}, &out,
                       true),
            1);
}

// The layout fixture (U1A and U1B, gates A and B of a 7400 in U1, package
// type DIP14) with its own package library: the swaps map pin numbers
// through the package of layout.plb. Worked out from that package by hand:
// pins 1 and 2 are IN1 and IN2 of gate A (index 0 of their numbers), pin 4
// is IN1 of gate B (index 1), pin 14 a shared pin of no gate.
class LayoutSwaps : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string source = kstv::testing::SourceDir() + "/examples/";
    fs::create_directories(dir.host("work/designs"));
    fs::create_directories(dir.host("work/libraries"));
    for (const char* name : {"designs/layout.sch", "designs/layout.xrf", "libraries/layout.slb", "libraries/layout.plb"})
      fs::copy_file(source + name, dir.host(std::string("work/") + name));
    python = kstv::testing::FindTool("python3");
    awk = kstv::testing::FindTool("awk");
  }
  int Run(const char* format, const std::string& text, std::string* out) {
    dir.write("work/change.eco", text);
    return RunCapture(
        {tool, "backannotate", dir.win("work/designs/layout.sch"), format, dir.win("work/change.eco"), "apply"}, out);
  }
  std::string Records() {
    std::string records;
    EXPECT_EQ(RunCapture({python, targets, dir.host("work/designs/layout.sch")}, &records), 0) << records;
    return records;
  }

  kstv::testing::TestDir dir;
  std::string python, awk;
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  const std::string targets = kstv::testing::SourceDir() + "/schematic/design/tests/targets.py";
};

// A PADS pin swap inside gate A records the two pin names on U1A's
// occurrence; a CADSTAR gate swap in U1 exchanges the gates of U1A and
// U1B, in the occurrence records and in the cross reference.
TEST_F(LayoutSwaps, PinAndGateSwapsFollowThePackage) {
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  KSTV_REQUIRE_TOOL(!awk.empty(), "awk");
  std::string out;
  ASSERT_EQ(Run("PADS", "*PADS-ECO*\n*SWPPINS*\nU1 1.2\n*END*\n", &out), 0) << out;
  EXPECT_EQ(out, "result 0\nfully 0\nsaved\n");
  EXPECT_EQ(Records(), "1;1: SWAP=IN1 IN2\n");

  ASSERT_EQ(Run("CADSTAR", ".swa_gat U1 U1\n1 4\n", &out), 0) << out;
  EXPECT_EQ(out, "result 0\nfully 0\nsaved\n");
  EXPECT_EQ(Records(), "1;1: SWAP=IN1 IN2\n1;1: GATE=B\n1;2: GATE=A\n");
  std::string xrf;
  ASSERT_EQ(RunCapture({awk, "-F\t", "$2 ~ /^U/ { print $1 \" \" $2 }", dir.host("work/designs/layout.xrf")}, &xrf), 0);
  EXPECT_EQ(xrf, "1;1: U1:B\n1;2: U1:A\n");
}

// Pins of two gates are not swapped (2891); a shared pin is in no gate
// block (1022); a part whose package and symbol are both missing gives
// 2814. Nothing is saved.
TEST_F(LayoutSwaps, SwapsThePackageRefusesAreReportedAndSaveNothing) {
  const std::string before = dir.read("work/designs/layout.sch");
  std::string out;
  EXPECT_EQ(Run("PADS", "*PADS-ECO*\n*SWPPINS*\nU1 1.4\n*END*\n", &out), 4);
  EXPECT_EQ(out.substr(0, out.find('\n')), "2891 Only pins in the same gate may be swapped") << out;
  EXPECT_EQ(Run("CADSTAR", ".swa_pin U1 1 14\n", &out), 4);
  EXPECT_EQ(out.substr(0, out.find('\n')), "1022 Invalid gate ") << out;
  dir.write("work/designs/layout.xrf", "1;1:\tU1:A\tNOSUCH\tDIP14\n1;2:\tU1:B\tNOSUCH\tDIP14\n");
  EXPECT_EQ(Run("CADSTAR", ".swa_pin U1 1 2\n", &out), 4);
  EXPECT_EQ(out.substr(0, out.find('\n')), "2814 Cannot find symbol:") << out;
  EXPECT_EQ(dir.read("work/designs/layout.sch"), before);
}

// A faulty backward change file is reported with the change-order texts:
// the error code's own text, then "Line #<n> in <path>:  <line>" (texts
// and codes from the change-order record rules: a pin swap payload
// "U1.3 U1" lacks the second pin number, 1090; an unknown keyword is 1066,
// whose text ends in a blank). Other tables the program loads use the same
// numbers for other texts; these must not show here.
TEST_F(BackAnnotateTool, ChangeOrderErrorsShowTheirOwnTexts) {
  const std::string path = dir.win("work/change.eco");
  const struct {
    const char* file;
    std::string first;
  } cases[] = {
      {"*Kestrava backwardECO\n*pinswap 5\nU1.3 U1\n",
       "1090 Error processing ECO file: no new pin number. Line #3 in " + path + ":  U1.3 U1"},
      {"*Kestrava backwardECO\n*movecomp 5\nU1\n",
       "1066 Invalid ECO command:  Line #2 in " + path + ":  *movecomp 5"},
  };
  for (const auto& c : cases) {
    std::string out;
    Run("TRAZELON", c.file, "apply", &out);
    EXPECT_EQ(out.substr(0, out.find('\n')), c.first) << out;
  }
}

}  // namespace backannotate_tool_test
}  // namespace
