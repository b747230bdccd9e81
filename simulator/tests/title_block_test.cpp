// Listing title block, rules, node names, current device, polar form,
// quoting and the debug switches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/util/memory.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"

namespace {
namespace title_block_test {

namespace {

const std::string kRule78(78, '*');

// Title block tests: fixed-title option on, a circuit title, the listing
// captured.
class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunRecordsAlloc(), 0);
    std::strcpy(g_runRecords.summary->title, "Test circuit");
    g_runOptions.t = true;
    gTitle = TitleState();
    ListingCaptureSet(&listing_);
  }
  void TearDown() override {
    ListingCaptureSet(nullptr);
    g_runOptions.t = false;
    gTitle = TitleState();
    RunRecordsFree();
  }
  kstv::testing::TestDir dir_;
  std::string listing_;
};

// The fixed banner with its placeholders, a blank line, the circuit title,
// two blank lines, the section line, a blank line, the rule of 78 '*' and a
// blank line: the layout of the title block written out by hand.
const std::string kFixedHead =
    "\n\n ******** 00/00/00 ******** VERSION 0.00 ******** 00:00:00 ********\n"
    "\n Test circuit";

}  // namespace

TEST_F(TitleTest, FixedTitleBlockByteForByte) {
  OutPageTitle("INITIAL TRANSIENT SOLUTION");
  EXPECT_EQ(listing_, kFixedHead + "\n\n\n ****     INITIAL TRANSIENT SOLUTION\n\n" + kRule78 + "\n\n");
  // A second run of the same circuit writes the same block (no page break,
  // no date or time).
  std::string first = listing_;
  listing_.clear();
  OutPageTitle("INITIAL TRANSIENT SOLUTION");
  EXPECT_EQ(listing_, first);
}

// A message whose last line has no line end (as the model checks' "Changing
// value to 0.0.") is not glued to the next page header: the header begins a
// line of its own. The fixed header and a header after a finished line
// already do, and get nothing added.
TEST_F(TitleTest, PageHeaderAlwaysBeginsALine) {
  const std::string message = "           Changing value to 0.0.";
  g_runOptions.t = false;
  ToOutFileText(message.c_str());
  OutPageTitle("X");
  EXPECT_EQ(listing_.substr(0, message.size() + 6), message + "\n**** ") << listing_;
  listing_.clear();
  ToOutFileText("a line\n");
  OutPageTitle("X");
  EXPECT_EQ(listing_.substr(0, 12), "a line\n**** ") << listing_;
  g_runOptions.t = true;
  listing_.clear();
  ToOutFileText(message.c_str());
  OutPageTitle("X");
  EXPECT_EQ(listing_, message + kFixedHead + "\n\n\n ****     X\n\n" + kRule78 + "\n\n");
}

TEST_F(TitleTest, PrefixStepAndMonteCarloLines) {
  gTitle.stepActive = true;
  gTitle.stepText = "param r1 = 1k";
  gTitle.statKind = 1;
  gTitle.statRunText = "pass 2";
  OutPageTitle("SMALL SIGNAL BIAS SOLUTION", "SORTED ");
  EXPECT_EQ(listing_, kFixedHead +
                          "\n\n\n ****     SORTED SMALL SIGNAL BIAS SOLUTION\n\n"
                          " ****     CURRENT STEP                     PARAM R1 = 1K\n\n"
                          "                      MONTE CARLO PASS 2\n" +
                          kRule78 + "\n\n");
  listing_.clear();
  gTitle.stepActive = false;
  gTitle.statKind = 3;
  gTitle.statDone = true;
  OutPageTitle("X");
  EXPECT_EQ(listing_, kFixedHead + "\n\n\n ****     X\n\n"
                                   "                      WORST  CASE SUMMARY\n" +
                          kRule78 + "\n\n");
}

TEST_F(TitleTest, EmptyStepTextWritesNoStepLine) {
  gTitle.stepActive = true;
  OutPageTitle("X");
  EXPECT_EQ(listing_, kFixedHead + "\n\n\n ****     X\n\n" + kRule78 + "\n\n");
}

TEST_F(TitleTest, SuppressedHeaderAndTitlesOff) {
  gTitle.headerSuppressed = true;
  OutPageTitle("X");
  EXPECT_EQ(listing_, "\n\n\n ****     X\n\n\n\n");
  listing_.clear();
  gTitle.titlesOff = true;
  OutPageTitle("X");
  EXPECT_EQ(listing_, "");
}

TEST_F(TitleTest, TemperatureHeaderSwept) {
  gTitle.tempSwept = true;
  OutTempHeader("DC TRANSFER CURVES");
  EXPECT_EQ(listing_, kFixedHead +
                          "\n\n\n ****     DC TRANSFER CURVES               TEMPERATURE IS SWEPT\n\n" +
                          kRule78 + "\n\n");
}

TEST_F(TitleTest, TemperatureHeaderValueField) {
  OutTempHeader("DC TRANSFER CURVES");
  // "%-32s TEMPERATURE = %8s DEG C": the value field is 8 wide.
  std::string head = "\n\n\n ****     DC TRANSFER CURVES               TEMPERATURE = ";
  size_t at = listing_.find(head);
  ASSERT_NE(at, std::string::npos) << listing_;
  std::string rest = listing_.substr(at + head.size());
  ASSERT_GE(rest.size(), 14u);
  EXPECT_EQ(rest.substr(8, 6), " DEG C") << rest;
  EXPECT_NE(rest.substr(0, 8).find("27"), std::string::npos) << rest;
}

// Banner of a normal run: the date and version text from column 5, the
// platform text centred on column 50 (start = 50 - len/2, 1-based).
TEST(TitleBanner, Placement) {
  char line[79];
  TitleBannerLine(line, "12/16/26", "VERSION 1.0", "4.0", false);
  std::string expect = std::string(4, '*') + " 12/16/26 VERSION 1.0 " + std::string(19, '*') +
                       " NT 4.0 " + std::string(25, '*');
  ASSERT_EQ(expect.size(), 78u);
  EXPECT_EQ(std::string(line), expect);
  TitleBannerLine(line, "12/16/26", "VERSION 1.0", "3.1", true);
  EXPECT_NE(std::string(line).find(" Win32s 3.1 "), std::string::npos);
}

TEST(StMisc, OutRule) {
  kstv::testing::TestDir dir;
  std::string listing;
  ListingCaptureSet(&listing);
  FillLineSet(' ');
  std::memcpy(FillLine() + 75, "ABCDE", 5);
  OutRule(0);
  OutRule(81);
  OutRuleNoNl(-1);
  EXPECT_EQ(listing, "");
  OutRule(3);
  EXPECT_EQ(listing, "\nCDE");
  listing.clear();
  OutRuleNoNl(7);
  EXPECT_EQ(listing, "  ABCDE");
  listing.clear();
  OutRule(80);
  EXPECT_EQ(listing, "\n" + std::string(75, ' ') + "ABCDE");
  ListingCaptureSet(nullptr);
}

TEST(StMisc, CToPolar) {
  double mag = 0, ph = 0;
  CToPolar(0, 0, &mag, &ph);
  EXPECT_EQ(mag, 1e-30);  // the magnitude floor, so that a zero keeps a finite dB value
  EXPECT_EQ(ph, 0.0);
  CToPolar(0, 1, &mag, &ph);
  EXPECT_DOUBLE_EQ(mag, 1.0);
  EXPECT_DOUBLE_EQ(ph, 90.0);
  CToPolar(-3, -4, &mag, &ph);
  EXPECT_DOUBLE_EQ(mag, 5.0);
  EXPECT_NEAR(ph, -126.86989764584402, 1e-9);  // atan2(-4,-3) in degrees
}

TEST(StMisc, SetCurDevice) {
  EXPECT_EQ(SetCurDevice("X1.X2.R5"), 'R');
  EXPECT_STREQ(CurDeviceName(), "R5");
  EXPECT_EQ(SetCurDevice("q3"), 'Q');
  EXPECT_STREQ(CurDeviceName(), "q3");
  EXPECT_EQ(SetCurDevice("X7"), 'X');
  EXPECT_EQ(CurDeviceLetter(), 'X');
}

TEST(StMisc, Quoting) {
  EXPECT_STREQ(QuotePathArg("C:\\My Files\\a.cir"), "\"C:\\My Files\\a.cir\"");
  EXPECT_STREQ(QuotePathArg("plain.cir"), "plain.cir");
  EXPECT_STREQ(QuotePathArg("\"half open"), "\"half open\"");
  EXPECT_STREQ(QuoteText("\"already quoted\""), "\"already quoted\"");
  EXPECT_STREQ(PathArgForCommand("C:\\lib dir\\my models.lib", 1), "\"my models.lib\"");
  EXPECT_STREQ(PathArgForCommand("C:\\lib\\nom.lib", 0), "C:\\lib\\nom.lib");
  g_runOptions.s = true;
  EXPECT_STREQ(QuotePathArg("c:\\lib\\nom.lib"), "C:\\LIB\\NOM.LIB");
  g_runOptions.s = false;
}

TEST(StMisc, DebugSwitches) {
  DebugSwitchesClear();
  DebugSwitchesParse("3A12tP4s");
  EXPECT_EQ(DebugSwitch('A'), 3);
  EXPECT_EQ(DebugSwitch('T'), 12);
  EXPECT_EQ(DebugSwitch('P'), 0);  // a letter without digits gets 0
  EXPECT_EQ(DebugSwitch('S'), 4);
  DebugSwitchesClear();
  EXPECT_EQ(DebugSwitch('A'), 0);
}

TEST(StMisc, NodeNamesAndNumbers) {
  kstv::testing::TestDir dir;
  SymtabInit();
  STAddEntry(gSymtab.analog, "OUT", 0, 0, ST_FIND_OR_ADD);
  EXPECT_STREQ(NodeName(1), "0");
  EXPECT_STREQ(NodeName(2), "OUT");
  EXPECT_EQ(NodeNumber("out"), 2);
  EXPECT_EQ(NodeNumber("0"), 1);
  EXPECT_EQ(NodeNumber("NONE"), -1);
  EXPECT_STREQ(NodeName(7), "");  // beyond the node table: no name
  EXPECT_STREQ(BracketNodeName("OUT"), "[OUT]");
  EXPECT_STREQ(BracketNodeName("5"), "5");
  const char* const* suffixes = nullptr;
  ASSERT_EQ(InternalNodeSuffixes('m', &suffixes), 5);
  EXPECT_STREQ(suffixes[4], "m_q");
  EXPECT_EQ(InternalNodeSuffixes('R', &suffixes), 0);
  SymtabFree();
  StrPoolFree();
  TokenBufferFree();
}

TEST(StMisc, NameRingWrapsAndStaysValid) {
  std::string a(100, 'a');
  const char* pa = NameRingPut(a.c_str());
  EXPECT_EQ(std::string(pa), a);
  const char* pb = NameRingPut(std::string(40, 'b').c_str());  // would pass 132: goes to the start
  EXPECT_EQ(std::string(pb), std::string(40, 'b'));
  const char* pc = NameRingPut("c");
  EXPECT_EQ(pc, pb + 41);
}

}  // namespace title_block_test
}  // namespace
