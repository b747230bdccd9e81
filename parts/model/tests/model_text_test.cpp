// The stored text of a part: number form, value suffixes, the writer's
// lines, the reader's blocks and lines, and kind detection of a text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "parts/fit/numeric.h"
#include "parts/model/model_text.h"
#include "parts/model/spec.h"
#include "parts/model/tests/support/test_kind.h"
#include "platform/window/testdriver.h"

namespace model_text_test {

using parts_test::testKind;

// 2027-01-01 10:00 UTC (calendar.timegm((2027, 1, 1, 10, 0, 0)) in Python).
std::time_t fixedClock() { return 1798797600; }

class ModelText : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    setModelTextClock(fixedClock);
    kstv::testdriver::ClearMessageBoxLog();
  }
  void TearDown() override { setModelTextClock(nullptr); }
};

TEST(ModelNumber, FollowsTheEngineeringRuleWithoutTrailingZeros) {
  // Expected texts worked by hand from the number rule: 4 digits behind the
  // point of the exponent form, exponent moved to a multiple of 3, -1 and
  // 0..2 written out (1/3 is 3.3333e-1, so ".33333"), zeros stripped only
  // where no exponent follows.
  const struct { double v; const char* text; } cases[] = {
      {0, "0"},           {27, "27"},           {1.11, "1.11"},        {100, "100"},
      {.5, ".5"},         {.3333, ".3333"},   {1.0 / 3, ".33333"},   {1e-12, "1.0000E-12"}, {10e-15, "10.000E-15"},
      {5e-9, "5.0000E-9"}, {1e6, "1.0000E6"},   {-10e-15, "-10.000E-15"}, {1e-3, "1.0000E-3"},
      {1e4, "10.000E3"},  {-27, "-27"},         {1e30, "1.0000E30"},   {1e-30, "1.0000E-30"},
      {-0.0, "0"},  // a P part's mirrored zero condition
  };
  for (const auto& c : cases) EXPECT_EQ(formatModelNumber(c.v), c.text) << c.v;
}

TEST(ModelValue, ReadsSuffixesByTheirFirstLetters) {
  const struct { const char* token; double v; } cases[] = {
      {"10P", 1e-11}, {"1MEG", 1e6}, {"2M", 2e-3}, {"20DB", 10}, {"700DB", 1}, {"-3DB", 1},
      {"3K", 3e3},    {"1F", 1e-15}, {"4N", 4e-9}, {"5U", 5e-6}, {"6G", 6e9},  {"7T", 7e12},
      {"5X", 5},      {"2.5", 2.5},  {"ABC", -1},  {"1e-3", 1e-3},
  };
  for (const auto& c : cases) EXPECT_NEAR(parseValue(c.token), c.v, std::fabs(c.v) * 1e-12) << c.token;
}

TEST(ModelTextLines, UpperCaseSkipBlankLinesAndKeepALastLineWithoutEnd) {
  const char* text = "\r\n  .model x\r\n\n\t+ rs=1\nlast";
  char line[1024];
  const char* p = nextLine(text, line, sizeof line);
  EXPECT_STREQ(line, ".MODEL X");
  p = nextLine(p, line, sizeof line);
  EXPECT_STREQ(line, "+ RS=1");
  p = nextLine(p, line, sizeof line);
  EXPECT_STREQ(line, "LAST");
  EXPECT_EQ(nextLine(p, line, sizeof line), nullptr);
  // A line longer than the room is cut, never overrun; the rest is skipped.
  std::string longText(3000, 'a');
  longText += "\nnext";
  char small[16];
  p = nextLine(longText.c_str(), small, sizeof small);
  EXPECT_EQ(std::string(small), std::string(15, 'A'));
  p = nextLine(p, small, sizeof small);
  EXPECT_STREQ(small, "NEXT");
}

TEST(ModelTextTokens, SplitAtBlanksBracketsAndEquals) {
  char line[] = "+ IS=(10.0E-15) n_1 = $x%/*";
  char* cursor = line;
  EXPECT_STREQ(nextToken(&cursor), "+");
  EXPECT_STREQ(nextToken(&cursor), "IS");
  EXPECT_STREQ(nextToken(&cursor), "10.0E-15");
  EXPECT_STREQ(nextToken(&cursor), "n_1");
  EXPECT_STREQ(nextToken(&cursor), "$x%/*");
  EXPECT_EQ(nextToken(&cursor), nullptr);
}

TEST_F(ModelText, WritesTheParameterBlockDeviceLineHeaderAndChangedValues) {
  testKind d("d1");
  // By hand: only RS, M and BV differ from their defaults.
  const char* expected =
      "\n*BeginParam\n"
      "*IS=10.000E-15 (10.000E-21,.1,0)\n"
      "*N=1 (.1,10,0)\n"
      "*RS=1.0000E-3 (0,10,1)\n"
      "*M=.3333 (.1,.9,0)\n"
      "*BV=100 (1,10.000E3,0)\n"
      "*EndParam\n"
      "\n"
      "*DEVICE=D1,D\n"
      "\n"
      "* D1 D model\n"
      "* created using Varad release 8.0 on 01/01/27 at 10:00\n"
      ".MODEL D1 D\n"
      "+ RS=1.0000E-3\n"
      "+ M=.3333\n"
      "+ BV=100\n"
      "*$\n";
  EXPECT_EQ(d.writeModel(nullptr), expected);
  // Saved under another name, the text carries that name.
  std::string renamed = d.writeModel("d1n4148");
  EXPECT_NE(renamed.find("*DEVICE=D1N4148,D\n"), std::string::npos);
  EXPECT_NE(renamed.find(".MODEL D1N4148 D\n"), std::string::npos);
}

TEST_F(ModelText, TypeTextsFollowKindAndPolarity) {
  const struct { int kind; int polarity; const char* type; int code; } cases[] = {
      {1, 1, "D", 1},     {2, 1, "NPN", 2},   {2, -1, "PNP", 3},    {3, 1, "NJF", 4},
      {3, -1, "PJF", 5},  {4, 1, "NMOS", 6},  {4, -1, "PMOS", 7},   {5, 1, "CORE", 8},
      {6, 1, "NIGBT", 9}, {6, -1, "PIGBT", 9},
  };
  for (const auto& c : cases) {
    testKind d("x", c.kind, c.polarity);
    EXPECT_EQ(d.deviceCode, c.code) << c.type;
    std::string text = d.writeModel(nullptr);
    EXPECT_NE(text.find(std::string("*DEVICE=X,") + c.type + "\n"), std::string::npos) << c.type;
    EXPECT_NE(text.find(std::string(".MODEL X ") + c.type + "\n"), std::string::npos) << c.type;
  }
}

TEST_F(ModelText, WriteReadWriteGivesTheSameBytesAndKindsBackFromTheDeviceLine) {
  // Each kind of the .MODEL writers, both polarities: the second writing of
  // a part read from the first is the first.
  for (int kind = 1; kind <= 6; ++kind) {
    for (int polarity : {1, -1}) {
      testKind d("part", kind, polarity);
      d.params[0].value = 2.5e-14;
      d.params[1].fixed = 1;
      d.params[3].lowerBound = .2;
      std::string first = d.writeModel(nullptr);
      testKind back("other", kKindDiode, 1);
      back.kind = -1;
      back.deviceCode = 0;
      EXPECT_EQ(back.readModel(first.c_str()), nullptr);
      EXPECT_EQ(back.name, "PART");
      EXPECT_EQ(back.kind, kind);
      EXPECT_EQ(back.deviceCode, d.deviceCode) << kind << " " << polarity;
      if (kind != kKindCore && kind != kKindDiode) EXPECT_EQ(back.polarity, polarity) << kind;
      EXPECT_EQ(back.modified, 1);
      EXPECT_EQ(back.writeModel(nullptr), first) << kind << " " << polarity;
    }
  }
}

TEST_F(ModelText, APlainModelTakesNameAndSuffixedValuesAndLeavesExpressions) {
  testKind d("old");
  d.readModel(".model x d(is=10p rs=1meg)\n");
  EXPECT_EQ(d.name, "X");
  EXPECT_DOUBLE_EQ(d.params[0].value, 1e-11);
  EXPECT_DOUBLE_EQ(d.params[2].value, 1e6);
  EXPECT_EQ(d.modified, 0);

  testKind e("old");
  e.readModel(".MODEL Y D(IS={ISVAL*2} N=2)\n+ UNKNOWN=5 BV=50\n+ M={MVAL}\n");
  EXPECT_DOUBLE_EQ(e.params[0].value, 10e-15);  // expression: left alone
  EXPECT_DOUBLE_EQ(e.params[1].value, 2);
  EXPECT_DOUBLE_EQ(e.params[3].value, .3333);
  EXPECT_DOUBLE_EQ(e.params[4].value, 50);
}

TEST_F(ModelText, ALineLongerThanTheLineRoomIsReadWhole) {
  // 220 unknown pairs (1100 characters) before RS: a line cut near 1024
  // characters would lose RS.
  std::string text = ".MODEL LONG D(";
  for (int i = 0; i < 220; ++i) text += "XX=1 ";
  text += "RS=12.5)\n";
  testKind d("old");
  d.readModel(text.c_str());
  EXPECT_DOUBLE_EQ(d.params[2].value, 12.5);
  // A name longer than the line room comes back whole.
  testKind named(std::string(1500, 'N').c_str());
  std::string first = named.writeModel(nullptr);
  testKind back("x");
  back.readModel(first.c_str());
  EXPECT_EQ(back.name, std::string(1500, 'N'));
  EXPECT_EQ(back.writeModel(nullptr), first);
}

TEST_F(ModelText, AParameterBlockWinsOverContinuationLines) {
  testKind d("old");
  d.readModel(
      "*BeginParam\n*IS=2E-14 (1E-20,.5,1)\n*EndParam\n*DEVICE=Q,D\n.MODEL Q D\n+ IS=7E-14\n+ N=3\n*$\n");
  EXPECT_DOUBLE_EQ(d.params[0].value, 2e-14);
  EXPECT_DOUBLE_EQ(d.params[0].lowerBound, 1e-20);
  EXPECT_DOUBLE_EQ(d.params[0].upperBound, .5);
  EXPECT_EQ(d.params[0].fixed, 1);
  EXPECT_DOUBLE_EQ(d.params[1].value, 1);
  EXPECT_EQ(d.name, "Q");
}

TEST_F(ModelText, AParameterLineWithoutEqualsIsWarnedOfAndSkipped) {
  testKind d("old");
  d.readModel("*BeginParam\n*IS 5\n*N=2 (1,3,0)\n*NOSUCH=1 (0,1,0)\n*EndParam\n");
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("INTERNAL ERROR: cannot parse line in device::parseParam"), std::string::npos);
  EXPECT_DOUBLE_EQ(d.params[0].value, 10e-15);
  EXPECT_DOUBLE_EQ(d.params[1].value, 2);
}

TEST_F(ModelText, ASubcircuitBodyIsSkippedToItsClosingLine) {
  testKind d("old");
  d.readModel(
      ".SUBCKT AMP1 1 2 3\n.MODEL INNER NPN\n.SUBCKTS DEEP\n.ENDS\n+ N=9\n.ENDS AMP1\n.MODEL AFTER D N=4\n");
  // The name came from the subcircuit, then the .MODEL behind it renamed.
  EXPECT_EQ(d.name, "AFTER");
  EXPECT_DOUBLE_EQ(d.params[1].value, 4);
  testKind e("old");
  e.readModel("*DEVICE=KEPT,OPAMP,NPN,INT\n.SUBCKT AMP2 1 2\n.ENDS\n");
  EXPECT_EQ(e.name, "KEPT");
}

TEST_F(ModelText, DeviceLinesSetKindCodeAndPolarity) {
  // Both IGBT polarities read back; the macromodels take the variant codes
  // from the field behind the input type.
  const struct { const char* line; int kind; int code; int polarity; const char* name; } cases[] = {
      {"*DEVICE=Q1,PNP", 2, 3, -1, "Q1"},         {"*DEVICE=J1,NJF", 3, 4, 1, "J1"},
      {"*DEVICE=M1,PMOS", 4, 7, -1, "M1"},        {"*DEVICE=G1,PIGBT", 6, 9, -1, "G1"},
      {"*DEVICE=G2,NIGBT", 6, 9, 1, "G2"},        {"*DEVICE=L1,CORE", 5, 8, 7, "L1"},
      {"*DEVICE=A1,OPAMP,NPN,INT", 7, 10, 7, "A1"}, {"*DEVICE=A2,OPAMP,PJF,EXT", 7, 11, 7, "A2"},
      {"*DEVICE=C1,VCOMP,NPN,GND", 8, 12, 7, "C1"}, {"*DEVICE=C2,VCOMP,PNP,FLT", 8, 22, 7, "C2"},
      {"*DEVICE=R1,VREG", 9, 13, 7, "R1"},        {"*DEVICE=R2,VREF", 10, 14, 7, "R2"},
      // Each variant word belongs to its own kind only.
      {"*DEVICE=A3,OPAMP,NPN,FLT", 7, 10, 7, "A3"}, {"*DEVICE=C3,VCOMP,NPN,EXT", 8, 12, 7, "C3"},
      {"*DEVICE=NOCOMMA", -1, 0, 7, "NOCOMMA"},
  };
  for (const auto& c : cases) {
    testKind d("old");
    d.kind = -1;
    d.deviceCode = 0;
    d.polarity = 7;  // left alone unless the type gives it
    d.parseDeviceLine(c.line);
    EXPECT_EQ(d.kind, c.kind) << c.line;
    EXPECT_EQ(d.deviceCode, c.code) << c.line;
    EXPECT_EQ(d.polarity, c.polarity) << c.line;
    EXPECT_EQ(d.name, c.name) << c.line;
  }
}

// A plain model's type word gives the polarity; the IGBT's p-channel type
// among them, so its part is written back as "PIGBT".
TEST_F(ModelText, AModelLinesTypeWordGivesThePolarity) {
  const struct { const char* text; int polarity; } cases[] = {
      {".MODEL Q1 NPN\n", 1},    {".MODEL Q2 PNP\n", -1},   {".MODEL J1 NJF\n", 1},   {".MODEL J2 PJF\n", -1},
      {".MODEL M1 NMOS\n", 1},   {".MODEL M2 PMOS\n", -1},  {".MODEL Z1 NIGBT\n", 1}, {".MODEL Z2 PIGBT\n", -1},
      {".MODEL D1 D\n", 7},      {".MODEL K1 CORE\n", 7},   {".MODEL Z3 PIGBTX\n", 7},
  };
  for (const auto& c : cases) {
    testKind d("old");
    d.polarity = 7;  // left alone unless the type gives it
    d.readModel(c.text);
    EXPECT_EQ(d.polarity, c.polarity) << c.text;
  }
  testKind igbt("old", 6, 1);
  igbt.readModel(".MODEL Z2 PIGBT\n");
  const std::string text = igbt.writeModel(nullptr);
  EXPECT_NE(text.find("*DEVICE=Z2,PIGBT\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n.MODEL Z2 PIGBT"), std::string::npos) << text;
}

TEST(KindOfText, TheFirstDecisiveLineWins) {
  const struct { const char* text; int kind; } cases[] = {
      {"* comment\n.model d1 d(is=1e-14)\n", 1},
      {".MODEL Q NPN\n", 2},
      {".MODEL Q\tPJF\n", 3},
      {".MODEL G PIGBT\n", 6},
      {".MODEL C CAP\n", 13},
      {".MODEL S ISWITCH\n", 18},
      {".MODEL X WHATEVER\n", -1},
      {"*DEVICE=C,CORE\n.MODEL C D\n", 5},
      {"*DEVICE=G,NIGBT\n", 6},
      {"*DEVICE=R,VREG\n", 9},
      {"*DEVICE=X,ZZZ\n.MODEL X D\n", -1},
      {"* nothing\n.SUBCKT X 1 2\n.ENDS\n", -2},
      {"", -2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detectKindOfText(c.text, nullptr), c.kind) << c.text;
    EXPECT_EQ(detectKindOfFile(c.text, nullptr), c.kind) << c.text;
  }
  // A reference's device line decides a part file only (a library entry
  // carries its kind).
  EXPECT_EQ(detectKindOfText("*DEVICE=R,VREF\n.SUBCKT R A K\n.ENDS\n", nullptr), -1);
  EXPECT_EQ(detectKindOfFile("*DEVICE=R,VREF\n.SUBCKT R A K\n.ENDS\n", nullptr), 10);
}

TEST(KindOfText, ReadsTheMacromodelOptionsAndTheModelType) {
  detectedKindOptions o;
  EXPECT_EQ(detectKindOfText("*DEVICE=A,OPAMP,PJF,EXT\n", &o), 7);
  EXPECT_EQ(o.inputFamily, 1);
  EXPECT_EQ(o.inputType, 5);
  EXPECT_EQ(o.compensation, 7);
  EXPECT_EQ(detectKindOfText("*DEVICE=A,OPAMP\n", &o), 7);
  EXPECT_EQ(o.inputType, 2);
  EXPECT_EQ(o.compensation, 6);
  EXPECT_EQ(detectKindOfText("*DEVICE=C,VCOMP,PNP,FLT\n", &o), 8);
  EXPECT_EQ(o.outputType, 1);
  EXPECT_EQ(o.reference, 3);
  EXPECT_EQ(detectKindOfText("*DEVICE=C,VCOMP,NPN,GND\n", &o), 8);
  EXPECT_EQ(o.outputType, 0);
  EXPECT_EQ(o.reference, 2);
  EXPECT_EQ(detectKindOfText(".MODEL R1 RES(R=1)\n", &o), 15);
  EXPECT_EQ(o.modelFound, 1);
  EXPECT_EQ(o.modelType, "RES");
}

}  // namespace model_text_test

namespace model_text_test {

TEST_F(ModelText, SpecLinesContinuedWithAPlusJoinAndTheBlocksComeBack) {
  testKind d("old", kKindDiode, 1, true);
  d.readModel(
      "*BeginSpec\n*IF: (.6,1m) (.7,10m) +\n* (.8,.1)\n*ZZ: IZT=2m ZZT=7\n*EndSpec\n"
      "*BeginParam\n*N=1.5 (1,3,0)\n*EndParam\n*DEVICE=D2,D\n.MODEL D2 D\n*$\n");
  ASSERT_EQ(d.specs->curves[0].pointCount, 3);
  EXPECT_DOUBLE_EQ(d.specs->curves[0].x[2], .8);
  EXPECT_DOUBLE_EQ(d.specs->curves[0].y[1], 10e-3);
  EXPECT_DOUBLE_EQ(d.specs->curves[1].values[0].value, 2e-3);
  EXPECT_DOUBLE_EQ(d.params[1].value, 1.5);
  std::string first = d.writeModel(nullptr);
  EXPECT_EQ(first.rfind("*BeginSpec\n*IF: (.6,1.0000E-3) (.7,10.000E-3) (.8,.1)\n", 0), 0u) << first;
  testKind back("x", kKindDiode, 1, true);
  back.readModel(first.c_str());
  EXPECT_EQ(back.writeModel(nullptr), first);
}

}  // namespace model_text_test
