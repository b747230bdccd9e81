// Shared digital records: the state word, tick conversions, strengths and
// the node pages.

#include <gtest/gtest.h>

#include "simulator/digital/digital_data.h"
#include "simulator/reader/analysis_statements.h"

namespace {
namespace digital_data_test {

class DigDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gOptions;
    gOptions.digfreq = 1e10;
    gOptions.digdrvf = 2;
    gOptions.digdrvz = 20000;
    gOptions.digovrdrv = 3;
  }
  void TearDown() override { gOptions = saved_; }
  OptionCells saved_{};
};

TEST_F(DigDataTest, CanonicalWordsAndFields) {
  struct Case {
    DigState word;
    std::uint32_t level;
    int high, low;
    char shown;
  };
  const Case cases[] = {
      {kDigStrong0, kDigLevel0, 0, 63, '0'},
      {kDigStrong1, kDigLevel1, 63, 0, '1'},
      {kDigStrongX, kDigLevelX, 63, 63, 'X'},
      {kDigUndriven, kDigLevelX, 0, 0, 'Z'},
      {DigMakeState(kDigLevelR, 10, 20), kDigLevelR, 10, 20, 'R'},
      {DigMakeState(kDigLevelF, 1, 0), kDigLevelF, 1, 0, 'F'},
      // A level-0 word without strength is Z, not 0.
      {DigMakeState(kDigLevel0, 0, 0), kDigLevel0, 0, 0, 'Z'},
      {DigMakeState(kDigLevel1, 0, 0), kDigLevel1, 0, 0, 'Z'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DigLevel(c.word), c.level) << c.word;
    EXPECT_EQ(DigHighStrength(c.word), c.high) << c.word;
    EXPECT_EQ(DigLowStrength(c.word), c.low) << c.word;
    EXPECT_EQ(DigStateChar(c.word), c.shown) << c.word;
  }
  EXPECT_EQ(DigMakeState(kDigLevel0, 0, 63), kDigStrong0);
  EXPECT_EQ(DigMakeState(kDigLevel1, 63, 0), kDigStrong1);
  EXPECT_EQ(DigMakeState(kDigLevelX, 63, 63), kDigStrongX);
  EXPECT_EQ(DigStrength(DigMakeState(kDigLevelX, 12, 40)), 40);
  EXPECT_STREQ(kDigStateChars, "01XRFZ");
}

// The upper bits ride along without touching the value bits.
TEST_F(DigDataTest, HazardAndMessageBits) {
  DigState w = DigWithMsgId(kDigStrong1, 1023) | kDigMsgPending;
  w = DigWithHazardClass(w, 3) | kDigHazardNoted;
  EXPECT_EQ(w & kDigValueMask, kDigStrong1);
  EXPECT_EQ(DigMsgId(w), 1023);
  EXPECT_EQ(DigHazardClass(w), 3);
  EXPECT_TRUE(w & kDigMsgPending);
  EXPECT_FALSE(w & kDigAmbReported);
  w = DigWithMsgId(w, 5);
  EXPECT_EQ(DigMsgId(w), 5);
  EXPECT_EQ(DigHazardClass(w), 3);
  w = DigWithHazardClass(w, 0);
  EXPECT_EQ(DigHazardClass(w), 0);
  EXPECT_EQ(DigMsgId(w), 5);
  EXPECT_EQ(DigStateChar(w | kDigAmbReported), '1');
  // The hazard and message bits are no strength: Z stays Z.
  EXPECT_TRUE(DigIsZ(DigWithMsgId(kDigUndriven, 7) | kDigHazardNoted));
}

TEST_F(DigDataTest, TickConversions) {
  // 1e10 ticks per second: 1 ns is 10 ticks; halves round up.
  EXPECT_EQ(DigSecondsToTicks(1e-9), 10.0);
  EXPECT_EQ(DigSecondsToTicks(0.25e-10), 0.0);  // 0.25 ticks
  EXPECT_EQ(DigSecondsToTicks(0.5e-10), 1.0);   // 0.5 ticks
  EXPECT_EQ(DigSecondsToTicks(0), 0.0);
  EXPECT_DOUBLE_EQ(DigTicksToSeconds(25), 2.5e-9);
  EXPECT_FALSE(DigTicksOverflow(DigSecondsToTicks(1e5)));  // exactly 1e15
  EXPECT_TRUE(DigTicksOverflow(DigSecondsToTicks(1.0001e5)));
}

// Strengths with DIGDRVF 2 and DIGDRVZ 20000: 63 ln(20000/r)/ln(10000);
// r = 200 is halfway (31.5, rounded up to 32).
TEST_F(DigDataTest, StrengthOfAResistance) {
  EXPECT_EQ(DigStrengthOf(2), 63);
  EXPECT_EQ(DigStrengthOf(1), 63);
  EXPECT_EQ(DigStrengthOf(20000), 0);
  EXPECT_EQ(DigStrengthOf(1e9), 0);
  EXPECT_EQ(DigStrengthOf(200), 32);
  EXPECT_EQ(DigStrengthOf(20), 47);  // 63 x 3/4 = 47.25
}

TEST_F(DigDataTest, OverdriveMarginIsAtLeastOne) {
  // DIGOVRDRV 3: 6 ohms, 63 ln(3333.3)/ln(10000) = 55.49 -> 55, margin 8.
  EXPECT_EQ(DigOverdriveMargin(), 8);
  gOptions.digovrdrv = 1.0000001;  // strength of DIGDRVF x DIGOVRDRV is still 63
  EXPECT_EQ(DigStrengthOf(gOptions.digdrvf * gOptions.digovrdrv), 63);
  EXPECT_EQ(DigOverdriveMargin(), 1);
}

TEST_F(DigDataTest, SwitchStateNames) {
  EXPECT_STREQ(DigSwitchStateName(kDigSwitchOpen), "OPEN");
  EXPECT_STREQ(DigSwitchStateName(kDigSwitchClosed), "CLOSED");
  EXPECT_STREQ(DigSwitchStateName(kDigSwitchOpening), "OPENING");
  EXPECT_STREQ(DigSwitchStateName(kDigSwitchClosing), "CLOSING");
  EXPECT_STREQ(DigSwitchStateName(kDigSwitchUnknown), "BAD_SWITCH_STATE");
  EXPECT_STREQ(DigSwitchStateName(9), "BAD_SWITCH_STATE");
}

TEST_F(DigDataTest, DriveWordsByLevel) {
  DigDriveRecord r{};
  for (int i = 0; i < 5; ++i) r.drive[i] = 100u + static_cast<unsigned>(i);
  EXPECT_EQ(DigDriveWord(&r, kDigLevel0), 100u);
  EXPECT_EQ(DigDriveWord(&r, kDigLevelF), 104u);
  EXPECT_EQ(DigDriveWord(&r, 7), 102u);  // never stored: X
  EXPECT_EQ(DigDriveTpwrt(&r), kDigTimeMax);  // no model
}

}  // namespace digital_data_test
}  // namespace
