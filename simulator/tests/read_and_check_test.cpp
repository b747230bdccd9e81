// Circuit reading start and checks (BeginCircuit / CheckCircuit), the sweep
// conflict checks and the number texts of the listing.

#include <gtest/gtest.h>

#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace read_and_check_test {

// Expected texts worked out by hand from the layout rules: digits before
// the point d (scientific 1, plain e+1, engineering 1..3), digits written n,
// significant digits c, rounding on the next digit's value >= 4.9375.
TEST(NumToText, ModesDigitsRoundingAndLayout) {
  struct Case {
    double x;
    int mode, digits;
    const char* text;
  } const cases[] = {
      // mode 2, e=4 -> engineering e=3, d=2, n=8, c=7, zero fill to 8.
      {12345, 2, 6, "  12.345000E+03"},
      // c=4: 1.999|9999 rounds up, the carry reaches the first digit.
      {-1.9999999, 0, 3, "-2.000E+00"},
      {0, 0, 3, " 0.000E+00"},
      {1e40, 0, 2, " 1.00E+30"},      // clamped to 1e30
      {-1e-40, 0, 2, " 0.00E+00"},    // below 1e-30 counts as 0
      {9.9999, 0, 2, " 1.00E+01"},    // every digit 9: next power of ten
      // mode 1 plain: n = a + d.
      {1234.5, 1, 2, " 1234.50"},
      {0.0123, 1, 3, " .0123"},       // below 1: point, leading zeros, digits
      // mode 3 (|e|<=2): point is the 5th character, trailing zeros blanked.
      {1.5, 3, 3, "   1.5  "},
      {1.5, 2, 3, "   1.5  "},        // 2 -> 3 for |e| <= 2
      {12345, 3, 3, "  12.350E+03"},  // 3 -> 2; c=4 rounds 1234|5 up
      {999.96, 3, 3, "   1.000E+03"}, // rounds to 1000: e=3 switches to mode 2
      // mode 4: exactly 3 digits inside (0.001, 1000), then mode 5.
      {47000, 4, 5, " 47.0000E+03"},
      {4.7, 4, 5, " 4.7  "},
      // mode 8: no blank for the sign, no '+' in the exponent.
      {0.00025, 8, 2, "2.50E-04"},
      {250, 8, 2, "2.50E02"},
      // mode 10 (|e|<=3): c = a+1 then zero fill to n = a+d.
      {123.456, 10, 3, " 123.500"},
      {123456, 10, 3, " 123.E+03"},   // 10 -> 9: n = a = d
  };
  for (const Case& c : cases)
    EXPECT_STREQ(NumToText(c.x, c.mode, c.digits), c.text) << c.x << " mode " << c.mode << " digits " << c.digits;
}

TEST(NumToText, RingKeepsTheLastEightResults) {
  const char* first = NumToText(1, 0, 1);
  const char* kept[7];
  for (int i = 0; i < 7; ++i) kept[i] = NumToText(i + 2, 0, 1);
  EXPECT_STREQ(first, " 1.0E+00");
  EXPECT_STREQ(kept[6], " 8.0E+00");
  EngToText(4700, 3, 0);  // the ninth result reuses the first buffer
  EXPECT_STREQ(first, "4.7K");
  EXPECT_STREQ(kept[0], " 2.0E+00");
}

TEST(NumToText, LastDigitMaskAndStarsForTextsThatDoNotReadBack) {
  RunOptionsReset();
  g_runOptions.hasA = true;
  g_runOptions.a = "X";
  EXPECT_STREQ(NumToText(1.5, 0, 3), " 1.50XE+00");
  // " 123X." reads back as 123, far from 1234: the text becomes stars.
  EXPECT_STREQ(NumToText(1234, 1, 0), "******");
  RunOptionsReset();
}

TEST(EngToText, ScaleSuffixesAndExponentsBeyondThem) {
  struct Case {
    double x;
    int digits, width;
    const char* text;
  } const cases[] = {
      {4700, 3, 0, "4.7K"},     {4.7e-5, 3, 0, "47U"},     {1.5e6, 3, 0, "1.5MEG"},
      {-2.2e-9, 3, 0, "-2.2N"}, {0, 3, 0, "0"},            {1e-18, 2, 0, "1e-18"},
      {2e15, 2, 0, "2e+15"},    {999.96, 4, 0, "1K"},      {4700, 3, 8, "    4.7K"},
      {1, 3, 0, "1"},           {0.001, 3, 0, "1M"},       {12345, 3, 0, "12.3K"},
  };
  for (const Case& c : cases) EXPECT_STREQ(EngToText(c.x, c.digits, c.width), c.text) << c.x;
}

TEST(CheckSweepVariables, ConflictsBetweenDcStepAndTemp) {
  kstv::testing::TestDir dir;  // SimError writes no listing here: no run
  MsgItemsReset();
  MsgItemsEnable(__FILE__, __LINE__);
  RunFlagsClear();
  const SweepVarRef dcV1StepV1[] = {{1, kSweepVarDevice, "V1"}, {0, 0, nullptr}, {1, kSweepVarDevice, "v1"}};
  EXPECT_EQ(CheckSweepVariables(dcV1StepV1, 3, 0, 1), 1);
  const SweepVarRef models[] = {{1, kSweepVarModel, "QN"}, {1, kSweepVarModel, "qn"}};
  EXPECT_EQ(CheckSweepVariables(models, 2, 0, 1), 1);
  const SweepVarRef differ[] = {{1, kSweepVarModel, "QN"}, {1, kSweepVarDevice, "QN"}, {0, kSweepVarDevice, "V2"},
                                {1, kSweepVarDevice, "V2"}};
  EXPECT_EQ(CheckSweepVariables(differ, 4, 0, 1), 0);
  const SweepVarRef temps[] = {{1, kSweepVarTemp, nullptr}, {1, kSweepVarDevice, "V1"}};
  EXPECT_EQ(CheckSweepVariables(temps, 2, 0, 1), 0);  // one temperature sweep
  EXPECT_EQ(CheckSweepVariables(temps, 2, 1, 1), 1);  // .TEMP as well
  EXPECT_EQ(CheckSweepVariables(temps, 2, 3, 1), 2);  // and three .TEMP values with .STEP
  std::string texts;
  for (const MsgItemRecord& m : MsgItemsSent()) texts += m.text + "\n";
  EXPECT_NE(texts.find("A device may appear in .DC and .STEP commands only once"), std::string::npos) << texts;
  EXPECT_NE(texts.find("A model may appear in .DC and .STEP commands only once"), std::string::npos);
  EXPECT_NE(texts.find("Only one .TEMP, .DC TEMP, or .STEP TEMP permitted"), std::string::npos);
  EXPECT_NE(texts.find("Only one .TEMP value allowed with .STEP"), std::string::npos);
  MsgItemsDisable(__FILE__, __LINE__);
  MsgItemsReset();
}

class CheckRun : public CircuitRunTest {};

TEST_F(CheckRun, CircuitWithoutDevicesEndsTheChecksWithAWarning) {
  EXPECT_EQ(Read("empty\n* only a remark\n.END\n"), 0);
  EXPECT_EQ(CheckCircuit(0, 0, start_), 1);
  EXPECT_NE(listing_.find("\nWARNING -- There are no devices in this circuit"), std::string::npos) << listing_;
  EXPECT_EQ(g_runFlags.errorSeen, 0);
  EXPECT_EQ(g_runFlags.warningSeen, 1);
}

TEST_F(CheckRun, DevicesOnTheGroundNodeOnlyEndTheChecksWithAWarning) {
  // The resistor line's reader is still to come, so its record is made here
  // as the reader will make it: on the list of its letter, no node but 0.
  EXPECT_EQ(Read("grounded\nR1 0 0 1k\n.END\n"), 0);
  DevAlloc('r', 64);
  EXPECT_EQ(CheckCircuit(0, 0, start_), 1);
  EXPECT_NE(listing_.find("\nWARNING -- All terminals are grounded in this circuit"), std::string::npos)
      << listing_;
  EXPECT_EQ(listing_.find("There are no devices"), std::string::npos);
}

TEST_F(CheckRun, ErrorsOfReadingAreHandedBackAndSkipKeepsTheMonteCarloFlag) {
  EXPECT_EQ(Read("bad\nY1 1 2\n.END\n"), 1);
  EXPECT_EQ(CheckCircuit(1, 1, start_), 1);  // skipped: the error state
  EXPECT_EQ(g_job->statRequested, 1);
  // The first report names the line's own device, not one of the tables'
  // built-in entries (UNIFORM, GAUSS).
  ASSERT_FALSE(MsgItemsSent().empty());
  EXPECT_EQ(MsgItemsSent().front().name, "Y1");
}

}  // namespace read_and_check_test
}  // namespace
