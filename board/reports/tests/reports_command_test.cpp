// kstv-boardtool reports on the example board and on a board made for the
// reports. Expected texts are worked out by hand from the board files (the
// reasoning is beside each); the date line is Python's time.asctime at the
// fixed clock, computed by /usr/bin/python3, not by the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"

namespace reports_command_test {

// Fri Jan  1 00:00:00 2027 UTC.
constexpr const char* kClock = "1798761600";

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

std::string SourceText(const std::string& relative) {
  std::string text;
  EXPECT_EQ(kstv::testing::RunCapture({"/bin/cat", kstv::testing::SourceDir() + "/" + relative}, &text, false), 0);
  return text;
}

// time.asctime of the fixed clock in the local zone, from Python.
std::string PythonDate() {
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture(
                {"/usr/bin/python3", "-c", std::string("import time; print(time.asctime(time.localtime(") + kClock + ")))"},
                &out, false),
            0);
  return out;  // with its line feed
}

class ReportsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    setenv("KSTV_FAKE_TIME", kClock, 1);
  }
  void TearDown() override { unsetenv("KSTV_FAKE_TIME"); }

  int Run(const std::vector<std::string>& args, std::string* out) {
    std::vector<std::string> argv = {Tool(), "reports"};
    argv.insert(argv.end(), args.begin(), args.end());
    return kstv::testing::RunCapture(argv, out, true);
  }
  // The heading every report begins with.
  std::string Heading(const char* title, const std::string& path) { return std::string(title) + path + "\n" + PythonDate() + "\n"; }

  kstv::testing::TestDir dir_;
};

TEST_F(ReportsCommand, TheExampleBoardsReportsAreWrittenBesideIt) {
  dir_.write("work/cam-demo.tza", SourceText("examples/boards/cam-demo.tza"));
  const std::string base = dir_.host("work/cam-demo");
  std::string out;
  ASSERT_EQ(Run({dir_.host("work/cam-demo.tza")}, &out), 0) << out;
  // In the board window's order: locations before apertures.
  EXPECT_EQ(out, base + ".loc\n" + base + ".apr\n" + base + ".hdr\n" + base + ".ucr\n" + base + ".drc\n" + base + ".atr\n" + base +
                     ".sta\n" + base + ".fpr\n" + base + ".tpt\n" + base + ".rul\n");

  // The four pads of U1 from their padstacks (RND60, OVL80 turned by 30,
  // SQR60, RCT80 turned by 45), in mil; the board has no aperture
  // records, so D codes are given from D10 in the order collected.
  const std::string apr = dir_.read("work/cam-demo.apr");
  EXPECT_EQ(apr.substr(0, Heading("Aperture Information\n", base + ".apr").size()),
            Heading("Aperture Information\n", base + ".apr"));
  EXPECT_NE(apr.find("\n   ITEM   SHAPE          WIDTH     HEIGHT    ANGLE     DCODE\n1  "), std::string::npos) << apr;
  for (const char* row : {"pad    Round          60mil     60mil     0         D", "pad    Oval           80mil     50mil     30        D",
                          "pad    Square         60mil     60mil     0         D",
                          "pad    Rectangular    80mil     40mil     45        D"})
    EXPECT_NE(apr.find(row), std::string::npos) << row << "\n" << apr;
  EXPECT_NE(apr.find(" D10\n"), std::string::npos) << apr;

  // The board's unit is mil ("options ... mil"); U1 at (1, 1.2), J1 at
  // (2.4, 0.6), J2 at (1.2, 0.5), none turned, on Component; the
  // footprints have no centroid, so the placement is the origin.
  EXPECT_EQ(dir_.read("work/cam-demo.loc"),
            Heading("Component Location\n", base + ".loc") +
                "     RefDes ORIGIN         PLACEMENT      ROTATION   LAYER\n"
                "            (x, y) mil     (x, y) mil     \n\n"
                "1    U1     (1000, 1200)   (1000, 1200)     0        Component\n"
                "2    J1     (2400, 600)    (2400, 600)      0        Component\n"
                "3    J2     (1200, 500)    (1200, 500)      0        Component\n\n\n");
  // Holes by hand: RND60 0.035 (U1.1, J1.1, J2.1) and SQR60 0.035 (U1.3):
  // 4; OVL80 0.03: 1; RCT80 and VIA40 0.02: 2; VIA34 0.012: 1; the
  // mounting hole 0.125: 1; none plated (no second drill value); T codes
  // from the "*drill" records.
  EXPECT_EQ(dir_.read("work/cam-demo.hdr"),
            Heading("Hole Drill Schedule\n", base + ".hdr") +
                "Tool   Diameter     Symbol   Feed   Speed    Plt     NPt    Total\n"
                "----   --------     ------   ----   -----   -----   -----   -----\n\n"
                "  T1   12mil        A                                   1       1\n"
                "  T2   20mil        B                                   2       2\n"
                "  T3   30mil        C                                   1       1\n"
                "  T4   35mil        D                                   4       4\n"
                "  T5   125mil       E                                   1       1\n\n"
                "       Totals:                                          9       9\n\n\n");
  // Every net is routed by its own copper: SIGA's traces join U1.2
  // (0.9, 1.2) and U1.3 (1.1, 1.2); GND's join U1.1 (0.7, 1.2) and J1.1
  // (2.4, 0.6); SIGB's turn the corner at (1.8, 1.2) under the free arc
  // (a graphic, not copper of the net) on their way to J2.1.
  EXPECT_EQ(dir_.read("work/cam-demo.ucr"), Heading("Unrouted Connections\n", base + ".ucr") +
                                                "ITEM #   NET NAME                 PIN         PIN\n\n\n\n");
  // The board has a keep-in: no warning line; no rule is broken.
  EXPECT_EQ(dir_.read("work/cam-demo.drc"),
            Heading("DRC Errors\n", base + ".drc") + "ITEM ERROR            LAYER       X Coord.    Y Coord.    OBJECTS\n\n\n\n");
  EXPECT_EQ(dir_.read("work/cam-demo.atr"),
            Heading("User Defined Attributes\n", base + ".atr") + "No user defined attributes were found\n");
  // Outline 0..3 by 0..2; [Top] and [Bottom] are neighbours in the table;
  // 3 nets, 3 components with 4 + 1 + 1 pins, 2 vias, 3 + 7 + 3 trace
  // segments (the fill's outline is not), one connection per "+" line.
  EXPECT_EQ(dir_.read("work/cam-demo.sta"), Heading("Design Statistics\n", base + ".sta") +
                                                "Name          : " + base + ".sta\n"
                                                "Dimensions    : 3 x 2  inches\n"
                                                "Signal Layers : 2\n"
                                                "Nets          : 3\n"
                                                "Components    : 3\n"
                                                "Pins          : 6\n"
                                                "Vias          : 2\n"
                                                "Segments      : 13\n"
                                                "Connections   : 3\n");
  // No via or pin is marked as a testpoint.
  EXPECT_EQ(dir_.read("work/cam-demo.tpt"), Heading("Testpoints\n", base + ".tpt"));
  // The board's rule set is only its "*netrules" settings line (width
  // 0.012, clearance 0.008, pin/via clearance 0.01, via VIA40): no rules,
  // no net attributes that make any, no classes; so every section but the
  // general one's defaults is empty and has no blank line after it.
  EXPECT_EQ(dir_.read("work/cam-demo.rul"), Heading("Autorouting Rules\n", base + ".rul") +
                                                "[DO file comands]\n"
                                                "[General routing rules]\n"
                                                "(default trace width 0.012000)\n"
                                                "(default trace clearance 0.008000)\n"
                                                "(default pin/via clearance 0.010000)\n"
                                                "(default trace via VIA40)\n"
                                                "[Control and layer rules]\n"
                                                "[Net rules]\n"
                                                "[Class rules]\n"
                                                "[Class-class rules]\n"
                                                "\n"
                                                "[Net class definitions]\n");
}

// The example's header (settings, layers, footprints, padstacks) with the
// test's own components and nets.
std::string ReportBoard() {
  const std::string demo = SourceText("examples/boards/cam-demo.tza");
  return demo.substr(0, demo.find("*component")) +
         // U1 (1, 1.2): pins at x 0.7, 0.9, 1.1, 1.3; U2 (2.3, 0.8): pin 3
         // at (2.4, 0.8); U3 (1.5, 1.7): pin 2 at (1.4, 1.7).
         "*component CON4 TH4 U1 1 1.2 0 Component NONE\n@attribute REFDES=U1\n@attribute TYPE_NAME=CON4\n"
         "*component CON4 TH4 U2 2.3 0.8 0 Component NONE\n@attribute REFDES=U2\n@attribute TYPE_NAME=CON4\n"
         "*component CON4 TH4 U3 1.5 1.7 0 Component NONE\n@attribute REFDES=U3\n@attribute TYPE_NAME=CON4\n"
         "*component TP1 TH1 LONGREF99 2.5 1.5 0 Component NONE\n@attribute REFDES=LONGREF99\n"
         "@attribute TYPE_NAME=TP1\n@attribute COLOUR=red\n"
         "*component TP1 TH1 ABCDEFGHIJKL 2.5 0.2 0 Component NONE\n@attribute REFDES=ABCDEFGHIJKL\n"
         "@attribute TYPE_NAME=TP1\n"
         // A trace from U1.1 down, across and up to U2.3, clear of every
         // other pin; U2.3-U3.2 is left to route.
         "*net N1\n+ U1.1 U2.3\n+ U2.3 U3.2\n"
         "@seg Component 0.7 1.2 0.7 0.3 0.012 0 -\n@seg Component 0.7 0.3 2.4 0.3 0.012 0 -\n"
         "@seg Component 2.4 0.3 2.4 0.8 0.012 0 -\n"
         "*net N2\n+ ABCDEFGHIJKL.1 LONGREF99.1\n"
         "*net GND\n+ U3.1 U3.4\n@via Component Solder 1 2 VIA40 0 TB-\n";
}

TEST_F(ReportsCommand, UnroutedLocationsAttributesAndTestpointsOfAMadeBoard) {
  dir_.write("work/made.tza", ReportBoard());
  const std::string base = dir_.host("work/made");
  std::string out;
  ASSERT_EQ(Run({dir_.host("work/made.tza"), "ucr,loc,atr,tpt,drc"}, &out), 0) << out;
  // N1: U1.1-U2.3 is routed, one connection to U3.2 stays; N2's first end
  // has 14 characters and overflows its 12-wide column; GND is unrouted.
  const std::string ucr = dir_.read("work/made.ucr");
  EXPECT_NE(ucr.find("1        N1                       U2.3        U3.2\n"), std::string::npos) << ucr;
  EXPECT_NE(ucr.find("2        N2                       ABCDEFGHIJKL.1 LONGREF99.1\n"), std::string::npos) << ucr;
  EXPECT_NE(ucr.find("3        GND                      U3.1        U3.4\n\n\n"), std::string::npos) << ucr;
  EXPECT_EQ(ucr.find("4 "), std::string::npos) << ucr;
  // A 9-character designator shows its first 7.
  const std::string loc = dir_.read("work/made.loc");
  EXPECT_NE(loc.find("4    LONGREF(2500, 1500)   (2500, 1500)     0        Component\n"), std::string::npos) << loc;
  EXPECT_NE(loc.find("5    ABCDEFG(2500, 200)    (2500, 200)      0        Component\n"), std::string::npos) << loc;
  // Only LONGREF99 has a user-named attribute.
  EXPECT_EQ(dir_.read("work/made.atr"),
            Heading("User Defined Attributes\n", base + ".atr") + "TP1  LONGREF99\n\tCOLOUR : red\n\n");
  // The via marked on both sides is one line.
  EXPECT_EQ(dir_.read("work/made.tpt"), Heading("Testpoints\n", base + ".tpt") + " net GND  \tvia 1.000000 2.000000 both\n");
  // The header has no keep-in: its warning and an empty line come before
  // the column heads, whatever errors follow.
  const std::string drc = dir_.read("work/made.drc");
  const std::string start = Heading("DRC Errors\n", base + ".drc") +
                            "No board keepin was found. Place one and run DRC again!!\n\n"
                            "ITEM ERROR            LAYER       X Coord.    Y Coord.    OBJECTS\n\n";
  EXPECT_EQ(drc.substr(0, start.size()), start) << drc;
}

TEST_F(ReportsCommand, AFileThatCannotBeOpenedIsToldAndTheOthersAreWritten) {
  dir_.write("work/cam-demo.tza", SourceText("examples/boards/cam-demo.tza"));
  // A folder stands where the statistics file would go.
  dir_.write("work/cam-demo.sta/keep", "");
  std::string out;
  EXPECT_EQ(Run({dir_.host("work/cam-demo.tza"), "sta,atr"}, &out), 2);
  EXPECT_NE(out.find("Unable to open file " + dir_.host("work/cam-demo.sta")), std::string::npos) << out;
  EXPECT_NE(out.find(dir_.host("work/cam-demo.atr") + "\n"), std::string::npos) << out;
  EXPECT_TRUE(dir_.exists("work/cam-demo.atr"));
  EXPECT_EQ(Run({dir_.host("work/cam-demo.tza"), "xyz"}, &out), 1);
}

}  // namespace reports_command_test
