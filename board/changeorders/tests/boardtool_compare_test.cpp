// kstv-boardtool compare end to end: a board made from a netlist by the
// tool's own netlist command, compared with that netlist and with a variant
// in which R1 is called R7. The expected records are worked out by hand:
// the board's extracted netlist holds the same parts and nets, so the only
// difference is the reference designator. The record stamps are the time
// of the run and are masked; the group number is the netlist's last
// back-annotation stamp (forward) or the time of the run (backward).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace boardtool_compare_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

// "*keyword <digits>" lines with the stamp shown as T.
std::string Masked(const std::string& text) {
  return std::regex_replace(text, std::regex(R"((\*[A-Za-z]+) [0-9]+\n)"), "$1 T\n");
}

std::string Netlist(const std::string& first) {
  return "*Trazelon Netlist Version 8.0: Format 1.0\n"
         "*timestamp: netlist 1050000000\n"
         "*timestamp: last backannotation 1040000000\n"
         "*component R0805 R0805 " + first + "\n@attribute VALUE=10k\n"
         "*component R0805 R0805 R2\n@attribute VALUE=4k7\n"
         "*net IN\n+ " + first + ".1 R2.1\n"
         "*net OUT\n+ " + first + ".2 R2.2\n"
         "*end\n";
}

TEST(BoardToolCompare, TheSameNetlistGivesTheGroupOnlyAndARenameOneRecord) {
  kstv::testing::TestDir dir;
  dir.write("work/same.nlf", Netlist("R1"));
  dir.write("work/renamed.nlf", Netlist("R7"));
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "netlist", dir.host("work/same.nlf"), dir.host("work/b.tza")}, &out), 0)
      << out;
  const std::string board = dir.host("work/b.tza");

  std::string same;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "compare", board, dir.host("work/same.nlf"), "forward"}, &same), 0);
  EXPECT_NE(same.find("\n*ECOgroupheader "), std::string::npos) << same;
  EXPECT_EQ(Masked(same.substr(same.find("\n*ECOgroupheader "))), "\n*ECOgroupheader T\n1040000000\n");

  std::string forward;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "compare", board, dir.host("work/renamed.nlf"), "forward"}, &forward), 0);
  ASSERT_NE(forward.find("\n*ECOgroupheader "), std::string::npos) << forward;
  EXPECT_EQ(Masked(forward.substr(forward.find("\n*ECOgroupheader "))),
            "\n*ECOgroupheader T\n1040000000\n*refrename T\nR1 R7\n");

  // Backward the netlist is the side to change: R7 goes back to R1.
  std::string backward;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "compare", board, dir.host("work/renamed.nlf"), "backward"}, &backward),
            0);
  const std::size_t group = backward.find("\n*ECOgroupheader ");
  ASSERT_NE(group, std::string::npos) << backward;
  EXPECT_TRUE(std::regex_match(backward.substr(group),
                               std::regex("\n\\*ECOgroupheader [0-9]+\n[0-9]+\n\\*refrename [0-9]+\nR7 R1\n")))
      << backward;
}

TEST(BoardToolCompare, BadInputIsToldAndNothingPrinted) {
  kstv::testing::TestDir dir;
  dir.write("work/same.nlf", Netlist("R1"));
  dir.write("work/short.nlf", "*Trazelon Netlist\n*component R0805 R0805\n*end\n");
  // A part line without its type: the translation stops and says so.
  dir.write("work/nameless.asc", "*PADS-PCB*\n*PART*\nR1\n*NET*\n*SIGNAL* A\nR1.1 R2.1\n*END*\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "netlist", dir.host("work/same.nlf"), dir.host("work/b.tza")}, &out), 0);
  const std::string board = dir.host("work/b.tza");
  struct Case {
    std::string netlist;
    std::string direction;
    int exit;
    std::string said;
  };
  const Case cases[] = {
      {dir.host("work/none.nlf"), "forward", 2, "Unable to open layout netlist file: "},
      {dir.host("work/short.nlf"), "forward", 2, "Error during file readin"},
      {dir.host("work/nameless.asc"), "backward", 2, "Syntax error in PADS netlist:  No Compname"},
      {dir.host("work/same.nlf"), "sideways", 1, "usage: kstv-boardtool"},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(kstv::testing::RunCapture({Tool(), "compare", board, c.netlist, c.direction}, &text, true), c.exit) << text;
    // Said once, whoever says it.
    const std::size_t said = text.find(c.said);
    EXPECT_NE(said, std::string::npos) << text;
    EXPECT_EQ(text.find(c.said, said + 1), std::string::npos) << text;
    EXPECT_EQ(text.find("*ECOgroupheader"), std::string::npos) << text;
  }
}

}  // namespace boardtool_compare_test
