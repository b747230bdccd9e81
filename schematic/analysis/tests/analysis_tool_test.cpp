// kstv-schtool analysis and findmodel on copies of the demo design whose
// "@analysis" section the tests write. Expected statements are written by
// hand from the statement formats, their output variables and sources from
// the alias file beside the design by the translation rules; library lines
// come from grep -n -i.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/objects/tests/support/design_text.h"

namespace {
namespace analysis_tool_test {

using kstv::testing::RunCapture;
using kstv::testing::TestDir;

// The demo design with its analysis section replaced.
void DesignWithSection(TestDir& dir, const std::string& name, const std::string& section) {
  ASSERT_TRUE(WriteDemoDesignWithAnalysis(kstv::testing::SourceDir() + "/examples/designs", dir.host("work"), name,
                                          section));
}

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-schtool"; }

// The alias lines of a netlist of a divider fed by V1 with a transistor on
// its output.
const char kAliases[] =
    "* aliases\n.ALIASES\nR_R1    R1(1=IN 2=$N_0002 )\nV_V1    V1(1=IN 2=0 )\nQ_Q1    Q1(c=$N_0002 b=IN e=0 )\n"
    "_    _(IN=IN)\n_    _(OUT=$N_0002)\n.ENDALIASES\n";

TEST(AnalysisTool, StatementsOfTheDesignsSet) {
  TestDir dir;
  DesignWithSection(dir, "d.sch",
                    ".AC 1 3 0\n+0 101\n+1 10\n+2 1.00K\n.TRAN 1 0 0 0\n+0 20ns\n+1 1000ns\n+3 1ns\n"
                    ".OPT 0 0 1\nRELTOL 0.01\n.TF 1\n+0 V(OUT)\n+1 V1\n.OP 0\n.LIB models.lib\n");
  dir.write("work/d.als", kAliases);
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "analysis", dir.win("work/d.sch")}, &out), 0) << out;
  // V(OUT): the node of net OUT in brackets; V1: its device name.
  EXPECT_EQ(out,
            ".ac DEC 101 10 1.00K\n.tran 20ns 1000ns 0 1ns\n.OPTIONS RELTOL=0.01\n.OPTIONS LIBRARY\n"
            ".TF V([$N_0002]) V_V1\n.LIB \"models.lib\"\n");

  // A missing field is reported and answered with status 2; what could be
  // written is.
  DesignWithSection(dir, "e.sch", ".TEMP 1 27\n.SENS 1\n");
  EXPECT_EQ(RunCapture({Tool(), "analysis", dir.win("work/e.sch")}, &out, true), 2);
  EXPECT_NE(out.find("kstv-schtool: Analysis setup - missing field"), std::string::npos) << out;
  EXPECT_NE(out.find(".TEMP 27\n"), std::string::npos) << out;
}

// The design's aliases turn the output variables and sources the user wrote
// into the netlist's names: VDB(R1:2,IN) takes the node of pin 2 of R1 and
// the node of net IN (the base name V, the full name written); I(R1) and the
// terminal voltage VB(Q1) the device names. A variable without an alias is
// written with "??" and fails the run, and without an alias file the
// transfer function's source is no part, so nothing of it is written.
TEST(AnalysisTool, AliasesNameTheStatementsOutputVariables) {
  TestDir dir;
  // (.OP, on by default, is turned off.)
  DesignWithSection(dir, "d.sch", ".TF 1\n+0 VDB(R1:2,IN)\n+1 V1\n.OP 0\n.SENS 1 V(OUT) I(R1) VB(Q1)\n");
  dir.write("work/d.als", kAliases);
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "analysis", dir.win("work/d.sch")}, &out), 0) << out;
  EXPECT_EQ(out, ".TF VDB([$N_0002],[IN]) V_V1\n.sens V([$N_0002]) I(R_R1) VB(Q_Q1)\n");

  DesignWithSection(dir, "e.sch", ".OP 0\n.SENS 1 V(NOWHERE) V(OUT)\n");
  dir.write("work/e.als", kAliases);
  ASSERT_EQ(RunCapture({Tool(), "analysis", dir.win("work/e.sch")}, &out), 2) << out;
  EXPECT_EQ(out, ".sens V([??]) V([$N_0002])\n");
  ASSERT_EQ(RunCapture({Tool(), "analysis", dir.win("work/e.sch")}, &out, true), 2);
  EXPECT_NE(out.find("Sensitivity Analysis: bad output variable \"V(NOWHERE)\""), std::string::npos) << out;

  DesignWithSection(dir, "f.sch", ".TF 1\n+0 V(OUT)\n+1 V1\n.OP 0\n");
  ASSERT_EQ(RunCapture({Tool(), "analysis", dir.win("work/f.sch")}, &out), 2) << out;
  EXPECT_EQ(out, "");
}

// Malformed lines are reported with the line and skipped; the design
// loads and its other records are read.
TEST(AnalysisTool, MalformedSectionLinesDoNotStopTheDesign) {
  TestDir dir;
  DesignWithSection(dir, "d.sch", "\n.AC 1\n+0 5\n.BOGUS 1\n.TEMP 1 50\n");
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "analysis", dir.win("work/d.sch")}, &out, true), 0) << out;
  EXPECT_NE(out.find("kstv-schtool: Improper analysis section format line = \"\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("kstv-schtool: Invalid AC/Noise format in analysis section:  line = \".AC 1\"\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("kstv-schtool: Improper analysis section format line = \".BOGUS 1\"\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find(".TEMP 50\n"), std::string::npos) << out;
  ASSERT_EQ(RunCapture({Tool(), "resave", dir.win("work/d.sch"), dir.win("work/again.sch")}, &out, true), 0) << out;
  EXPECT_NE(dir.read("work/again.sch").find("@analysis\n.TEMP 1 50\n@targets\n"), std::string::npos);
}

TEST(AnalysisTool, FindModelInTheDesignsLibraries) {
  TestDir dir;
  std::filesystem::copy_file(kstv::testing::SourceDir() + "/examples/circuits/digital_io.lib",
                             dir.host("work/digital_io.lib"));
  dir.write("work/sub/bipolar.lib",
            "* bipolar\n.model Q2N2222 NPN (BF=200)\n.model Q2N3904 NPN (BF=416)\n.model Q2N NPN\n");
  DesignWithSection(dir, "d.sch", ".LIB digital_io.lib\n+ sub/bipolar.lib\n");
  const std::string grep = kstv::testing::FindTool("grep");
  KSTV_REQUIRE_TOOL(!grep.empty(), "grep");
  std::string out, expected;
  ASSERT_EQ(RunCapture({grep, "-n", "-i", "-m", "1", "^\\.model io_std ", dir.host("work/digital_io.lib")}, &expected),
            0);
  ASSERT_EQ(RunCapture({Tool(), "findmodel", dir.win("work/d.sch"), "io_std"}, &out), 0) << out;
  EXPECT_EQ(out, dir.win("work/digital_io.lib") + "\t" + expected.substr(0, expected.find(':')) + "\n");

  ASSERT_EQ(RunCapture({Tool(), "findmodel", dir.win("work/d.sch"), "Q2N", "prefix"}, &out), 0) << out;
  EXPECT_EQ(out, dir.win("work/sub/bipolar.lib") + "\t4\nQ2N2222\nQ2N3904\n");
  EXPECT_EQ(RunCapture({Tool(), "findmodel", dir.win("work/d.sch"), "NONE"}, &out), 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(RunCapture({Tool(), "findmodel", dir.win("work/d.sch")}, &out), 1);
}

}  // namespace analysis_tool_test
}  // namespace
