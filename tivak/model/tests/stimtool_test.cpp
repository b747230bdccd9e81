// kstv-stimtool end to end on a library written here. Expected values are
// worked out by hand: PULSE( 0 5 1 0.1 0.1 0.3 1 ) at 2.25 stands 0.25 into
// its second period, on the top (0.1 .. 0.4), so 5 until 2.4; at 1.05 half
// way up the first rise (2.5, a bend at 1.1); a 1 MHz clock with duty 0.5
// starting low toggles every 0.5 us; the bus values 1F and 0A in 8 bits are
// Python's format(0x1F, '08b') and format(0x0A, '08b'); SIN( 0 1 1k ) at a
// quarter period (0.25 ms) is 1; the PWL (1,5) (+1,0) with time scale 2
// has its points at 2 and 4, so at 3 it is numpy.interp(3, [2, 4], [5, 0])
// = 2.5, and 5 at 2; both fall until 4.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"

namespace stimtool_test {

const std::string kLibrary =
    "* by hand\r\n"
    ".MODEL DX D(IS=1e-14)\r"
    ".STIMULUS V1 PULSE( 0 5 1 0.1 0.1 0.3 1 )\r\n"
    ".stimulus C1 STIM (1, 1) ;! CLOCK 1e6 0.5 0 0\r\n"
    ".STIMULUS B1 STIM (8, 44) ;! Hex\r\n+ 0s 1F\r\n+ +10ns 0A\r\n"
    ".STIMULUS TR PARAM 10n\n"
    ".STIMULUS P1 PWL\n+ TIME_SCALE_FACTOR = 2\n+ (1,5) (+1,0)\n";

class StimToolTest : public ::testing::Test {
 protected:
  void SetUp() override { dir.write("work/a.stl", kLibrary); }
  int Run(const std::vector<std::string>& args, std::string* out) {
    std::vector<std::string> line{kstv::testing::BinaryDir() + "/bin/kstv-stimtool"};
    line.insert(line.end(), args.begin(), args.end());
    return kstv::testing::RunCapture(line, out, false, 60000);
  }
  kstv::testing::TestDir dir;
};

TEST_F(StimToolTest, ListEvalAndEventsShowTheLibrary) {
  const std::string lib = dir.host("work/a.stl");
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  const Case cases[] = {
      {{"list", lib}, "TR PARAM 10n\nB1 BUS digital\nC1 CLOCK digital\nP1 PWL analog\nV1 PULSE analog\n"},
      {{"eval", lib, "V1", "2.25", "1.05", "0"}, "2.25 5 2.4\n1.05 2.5 1.1\n0 0 1\n"},
      {{"events", lib, "C1", "2.2u"}, "0 0\n5e-07 1\n1e-06 0\n1.5e-06 1\n2e-06 0\n"},
      {{"events", lib, "B1"}, "0 00011111\n1e-08 00001010\n"},
      {{"eval", lib, "P1", "3", "2"}, "3 2.5 4\n2 5 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::string out;
    EXPECT_EQ(Run(c.args, &out), 0);
    EXPECT_EQ(out, c.out);
  }
  // Refusals: an analog stimulus has no events, a name no stimulus.
  std::string out;
  EXPECT_EQ(Run({"events", lib, "V1"}, &out), 1);
  EXPECT_EQ(Run({"eval", lib, "NONE", "0"}, &out), 1);
  EXPECT_EQ(Run({"list", dir.host("work/missing.stl")}, &out), 1);
  EXPECT_EQ(Run({"frobnicate", lib}, &out), 2);
}

// A loop that repeats for ever with a body of no length changes the value
// at one instant without end: the listing stops with a message instead of
// running for ever.
TEST_F(StimToolTest, EventsOfALoopWithoutTimeEndWithAMessage) {
  dir.write("work/z.stl", ".STIMULUS Z1 STIM (4, 4)\r\n+ 0s 0\r\n+ Repeat Forever\r\n+ +0s INCR BY 1\r\n+ EndRepeat\r\n");
  std::vector<std::string> line{kstv::testing::BinaryDir() + "/bin/kstv-stimtool", "events", dir.host("work/z.stl"), "Z1"};
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture(line, &out, true, 60000), 1);
  EXPECT_NE(out.find("'Z1' keeps changing at 0 without time passing"), std::string::npos) << out.substr(0, 200);
  EXPECT_EQ(out.rfind("0 0000\n0 0001\n", 0), 0u);
}

TEST_F(StimToolTest, AddAndSaveRewriteTheLibrary) {
  const std::string lib = dir.host("work/a.stl");
  std::string out;
  ASSERT_EQ(Run({"add", lib, ".STIMULUS S1 SIN( 0 1 1k )"}, &out), 0);
  const std::string saved = dir.read("work/a.stl");
  EXPECT_NE(saved.find("\r\n.MODEL DX D(IS=1e-14)\r.STIMULUS V1 PULSE"), std::string::npos) << saved;
  EXPECT_NE(saved.find(".STIMULUS S1 SIN("), std::string::npos) << saved;
  ASSERT_EQ(Run({"eval", lib, "P1", "3"}, &out), 0);
  EXPECT_EQ(out, "3 2.5 4\n");  // the PWL came back from its rewritten text
  ASSERT_EQ(Run({"eval", lib, "S1", "0.25m"}, &out), 0);
  EXPECT_NEAR(std::strtod(out.c_str() + out.find(' ') + 1, nullptr), 1.0, 1e-12) << out;
  // Adding the same name again replaces it.
  ASSERT_EQ(Run({"add", lib, ".STIMULUS S1 SIN( 2 1 1k )"}, &out), 0);
  ASSERT_EQ(Run({"list", lib}, &out), 0);
  EXPECT_EQ(out, "TR PARAM 10n\nB1 BUS digital\nC1 CLOCK digital\nP1 PWL analog\nS1 SIN analog\nV1 PULSE analog\n");
  ASSERT_EQ(Run({"eval", lib, "S1", "0"}, &out), 0);
  EXPECT_EQ(out.substr(0, 4), "0 2 ");
  // A statement the readers do not build is refused; the file stays.
  const std::string before = dir.read("work/a.stl");
  EXPECT_EQ(Run({"add", lib, ".MODEL Q NPN"}, &out), 1);
  EXPECT_EQ(dir.read("work/a.stl"), before);
  // Save as: the new file holds the same library, the old one stays.
  const std::string copy = dir.host("work/b.stl");
  ASSERT_EQ(Run({"save", lib, copy}, &out), 0);
  EXPECT_EQ(dir.read("work/a.stl"), before);
  std::string listed;
  ASSERT_EQ(Run({"list", copy}, &listed), 0);
  EXPECT_EQ(listed, "TR PARAM 10n\nB1 BUS digital\nC1 CLOCK digital\nP1 PWL analog\nS1 SIN analog\nV1 PULSE analog\n");
}

}  // namespace stimtool_test
