// Number conversion: the lenient parser of statement values, the strict
// parser of expressions, and the token converters with their reports.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/numbers.h"
#include "simulator/util/memory.h"
#include "simulator/reader/tokens.h"

namespace {
namespace numbers_test {

struct NumberCase {
  const char* text;
  bool ok;
  double value;
};

// Expected values are the decimal number times the factor of the suffix
// table (MIL 2.54e-5, MEG 1e6, M 1e-3, F 1e-15, P 1e-12, N 1e-9, U 1e-6,
// K 1e3, G 1e9, T 1e12).
TEST(ParseNumber, LenientValuesWithSuffixesAndUnits) {
  const NumberCase cases[] = {
      {"1K", true, 1e3},         {"1k", true, 1e3},          {"1KOHM", true, 1e3},
      {"10KOHM", true, 1e4},     {"1MEG", true, 1e6},        {"1meg", true, 1e6},
      {"3MEGOHM", true, 3e6},    {"1M", true, 1e-3},         {"1MA", true, 1e-3},
      {"1ME", true, 1e-3},       {"2MIL", true, 5.08e-5},    {"5MIL", true, 1.27e-4},
      {"1E3", true, 1e3},        {"1.5K", true, 1.5e3},      {"10u", true, 1e-5},
      {"2.2U", true, 2.2e-6},    {"1F", true, 1e-15},        {"1P", true, 1e-12},
      {"4N", true, 4e-9},        {"1G", true, 1e9},          {"1T", true, 1e12},
      {"5V", true, 5},           {"1U5", true, 1e-6},        {"1D3", true, 1e3},
      {"1D-3", true, 1e-3},      {"1DB", true, 1},           {"1E-3K", true, 1},
      {"+5", true, 5},           {"-2.5", true, -2.5},       {".5", true, 0.5},
      {"5.", true, 5},           {"1E", true, 1},            {"1.5.2", true, 1.5},
      {"2e+2", true, 200},       {"abc", false, 0},          {"", false, 0},
      {".", false, 0},           {"-", false, 0},            {"K1", false, 0},
      {"E3", false, 0},          {"0x10", true, 0},          {"inf", false, 0},
      {"nan", false, 0},         {"++5", true, 5},
      // Beyond the range of a double (about 1.8e308) there is no value;
      // below it the value underflows to 0, which is a value.
      {"1e999", false, 0},       {"1E308K", false, 0},       {"1D999", false, 0},
      {"1e-999", true, 0},       {"1E308", true, 1e308},
  };
  for (const NumberCase& c : cases) {
    double v = -999;
    int ok = ParseNumber(c.text, &v);
    EXPECT_EQ(ok, c.ok ? 1 : 0) << c.text;
    if (c.ok && ok) {
      EXPECT_NEAR(v, c.value, std::abs(c.value) * 1e-12) << c.text;
    }
  }
}

TEST(ParseNumber, StrictNumbersOfExpressions) {
  const NumberCase cases[] = {
      {"2.5MEG", true, 2.5e6}, {"1K", true, 1e3},     {"1KOHM", true, 1e3}, {"1M", true, 1e-3},
      {"1MA", true, 1e-3},     {"2MIL", true, 5.08e-5}, {"1D-3", true, 1e-3}, {"1d3", true, 1e3},
      {"1E-3", true, 1e-3},    {"10", true, 10},      {"1V", true, 1},      {"3.3u", true, 3.3e-6},
      {"1E", false, 0},        {"1.5.2", false, 0},   {"K", false, 0},      {"", false, 0},
      {"1E-3K", true, 1},     {"12 34", true, 12},   {"1X2", false, 0},    {"1E3E", false, 0},
      // 'D' is the exponent letter in its other spelling: without digits it
      // dangles as 'E' does (so 1D-3 inside an expression is one number).
      {"1D", false, 0},       {"1d", false, 0},      {"1D+3", true, 1e3},  {"2.5D-1", true, 0.25},
      {"1e999", false, 0},    {"1E308MEG", false, 0},
  };
  for (const NumberCase& c : cases) {
    double v = -999;
    int ok = ParseNumberStrict(c.text, &v);
    EXPECT_EQ(ok, c.ok ? 1 : 0) << c.text;
    if (c.ok && ok) {
      EXPECT_NEAR(v, c.value, std::abs(c.value) * 1e-12) << c.text;
    }
  }
  // Longer than 132 characters is refused.
  double v = 0;
  EXPECT_EQ(ParseNumberStrict((std::string(133, '1')).c_str(), &v), 0);
  // An overflow is told from a text that is no number.
  bool overflow = false;
  EXPECT_EQ(ParseNumberStrict("1E999", &v, &overflow), 0);
  EXPECT_TRUE(overflow);
  EXPECT_EQ(ParseNumberStrict("1X2", &v, &overflow), 0);
  EXPECT_FALSE(overflow);
}

// Token converters need a run: their reports go into the listing.
class ConvertRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("work/c.cir", "t\nR1 +5 5K -7 x\n.OPT ITL1=10 GMIN={g} RELTOL=abc\n.OPT FOO=1\n.OPT ABSTOL\n");
    ASSERT_EQ(RunSetup("c.cir", "c.out"), 0);
    ListingCaptureSet(&listing_);
    MsgItemsReset();
    RunFlagsClear();
    RunRecordsAlloc();
    StrPoolStart();
    TokenBufferInit();
    ASSERT_EQ(TokenStart(), 0);
  }
  void TearDown() override {
    ListingCaptureSet(nullptr);
    TokenBufferFree();
    StrPoolFree();
    RunRecordsFree();
    RunTeardown();
  }
  void FirstToken() {
    int st = NextToken();
    while (st == kStmtEnded || st == kStmtNewLine) st = NextToken();
    ASSERT_EQ(st, kStmtInside);
  }
  kstv::testing::TestDir dir_;
  std::string listing_;
};

TEST_F(ConvertRun, IntegersAndRealsOfTokens) {
  FirstToken();
  ASSERT_EQ(NextToken(), kStmtInside);  // +5
  EXPECT_EQ(TokenIsInt(), 0);
  EXPECT_EQ(gTok.intResult, 5);
  EXPECT_EQ(TokenToReal(), 0);
  EXPECT_EQ(gTok.realResult, 5.0);
  ASSERT_EQ(NextToken(), kStmtInside);  // 5K
  EXPECT_EQ(TokenIsInt(), 1);
  EXPECT_EQ(listing_, "");  // TokenIsInt never reports
  EXPECT_EQ(TokenToReal(), 0);
  EXPECT_EQ(gTok.realResult, 5000.0);
  ASSERT_EQ(NextToken(), kStmtInside);  // -7
  EXPECT_EQ(TokenToInt(), 0);
  EXPECT_EQ(gTok.intResult, -7);
  ASSERT_EQ(NextToken(), kStmtInside);  // x
  EXPECT_EQ(TokenToInt(), 1);
  EXPECT_EQ(g_runFlags.errorSeen, 1);
  // "x" stands in column 13.
  EXPECT_EQ(listing_, "R1 +5 5K -7 x\n------------$\nERROR -- Invalid number\n");
}

TEST_F(ConvertRun, TokenIntRejectsWhatIsNoPlainInteger) {
  const char* notInts[] = {"5K", "1.0", "1E3", "", "-", "x1", "99999999999999999999"};
  for (const char* t : notInts) {
    TokenSet(t);
    EXPECT_EQ(TokenIsInt(), 1) << t;
  }
  TokenSet("0042");
  EXPECT_EQ(TokenIsInt(), 0);
  EXPECT_EQ(gTok.intResult, 42);
}

TEST_F(ConvertRun, TextOfTokensAndTheirKinds) {
  TokenSet("\"a b\"");
  gTok.tokenClass = kClassQuote;
  EXPECT_EQ(TokenToText(), 0);
  EXPECT_STREQ(gTok.textResult, "a b");
  EXPECT_TRUE(TokenIsNotBraced());
  TokenSet("plain");
  gTok.tokenClass = kClassName;
  TokenToText();
  EXPECT_STREQ(gTok.textResult, "plain");
  gTok.tokenClass = kClassBraceOpen;
  EXPECT_FALSE(TokenIsNotBraced());
  EXPECT_FALSE(TokenIsPlain());
  gTok.tokenClass = kClassBar;
  EXPECT_TRUE(TokenIsNotBraced());
  EXPECT_FALSE(TokenIsPlain());
}

TEST_F(ConvertRun, KeywordValues) {
  static const char* const kKeys[] = {"RELTOL", "ITL1", "GMIN", "ABSTOL", ""};
  FirstToken();
  while (NextToken() == kStmtInside) {
  }
  FirstToken();  // .OPT
  ASSERT_EQ(NextToken(), kStmtInside);
  EXPECT_EQ(ReadKeywordValue(kKeys), 1);
  EXPECT_EQ(gTok.realResult, 10.0);
  ASSERT_EQ(NextToken(), kStmtInside);
  // A braced value is left for the caller.
  EXPECT_EQ(ReadKeywordValue(kKeys), 2);
  EXPECT_STREQ(gTok.token, "{g}");
  ASSERT_EQ(NextToken(), kStmtInside);
  EXPECT_EQ(ReadKeywordValue(kKeys), -1);
  EXPECT_NE(listing_.find("ERROR -- Invalid number\n"), std::string::npos);
  FirstToken();
  ASSERT_EQ(NextToken(), kStmtInside);
  EXPECT_EQ(ReadKeywordValue(kKeys), -1);
  EXPECT_NE(listing_.find(".OPT FOO=1\n-----$\nERROR -- unknown parameter\n"), std::string::npos);
  FirstToken();
  ASSERT_EQ(NextToken(), kStmtInside);
  EXPECT_EQ(ReadKeywordValue(kKeys), -1);
  EXPECT_NE(listing_.find("ERROR -- Missing value\n"), std::string::npos);
}

}  // namespace numbers_test
}  // namespace
