// The model text operations on library files of the test's own: the range
// a definition occupies, the text one parameter per line and joined back,
// AKO expansion, and the replacement of a range (checked byte for byte, and
// by ngspice, an independent simulator, reading the library written).
#include "schematic/library/model_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace model_text_test {

class ModelTextTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    dir.write("work/" + name, text);
    return dir.win("work/" + name);
  }
  kstv::testing::TestDir dir;
};

TEST_F(ModelTextTest, AModelOverPlusLinesIsShownOneParameterPerLineAndJoinedBack) {
  const std::string lib = Write("q.lib",
                                "* first\r\n*$\r\n* The transistor\r\n.model Q1 NPN(IS=1e-14\r\n+ BF=100 ; beta\r\n"
                                "+ VAF=50 RB=10 DEV=5% LOT/GAUSS=10%)\r\n*$\r\n.model Q2 PNP\r\n");
  ModelDefinition d;
  ASSERT_EQ(LoadModelDefinition(lib.c_str(), 4, nullptr, &d), 0);
  EXPECT_TRUE(d.isModel);
  EXPECT_TRUE(d.reformatted);
  EXPECT_EQ(d.name, "Q1");
  // The comment block starts after the "*$" separator; the separator after
  // the statement belongs to the range.
  EXPECT_EQ(d.firstLine, 3);
  EXPECT_EQ(d.lastLine, 7);
  EXPECT_EQ(ModelTextLines(d.text), (std::vector<std::string>{"* The transistor", ".model Q1 NPN(", "IS=1e-14", "BF=100 ; beta",
                                                     "VAF=50", "RB=10 DEV=5% LOT/GAUSS=10%", ")", "*$"}));
  EXPECT_EQ(JoinModelText(d.text, true),
            "* The transistor\n.model Q1 NPN( IS=1e-14 BF=100 ; beta \n+ VAF=50 RB=10 DEV=5% LOT/GAUSS=10% ) \n*$\n");
  // Not reformatted: only the carriage returns go.
  EXPECT_EQ(JoinModelText("a\r\nb", false), "a\nb\n");
}

TEST_F(ModelTextTest, JoinedLinesStayWithinTheWidth) {
  std::string text = ".model BIG NPN(\r\n";
  for (int i = 0; i < 30; ++i) text += "PARAM" + std::to_string(i) + "=1.2345e-6\r\n";
  text += ")\r\n";
  const std::string joined = JoinModelText(text, true);
  const std::vector<std::string> lines = ModelTextLines(joined);
  ASSERT_GT(lines.size(), 3u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 78u) << lines[i];
    if (i > 0) {
      EXPECT_EQ(lines[i].compare(0, 2, "+ "), 0) << lines[i];
    }
  }
  // The parameters survive in order.
  std::vector<std::string> names;
  for (const ModelParameter& p : ModelParameters(joined)) names.push_back(p.name);
  ASSERT_EQ(names.size(), 30u);
  EXPECT_EQ(names.front(), "PARAM0");
  EXPECT_EQ(names.back(), "PARAM29");
}

TEST_F(ModelTextTest, ASubcircuitIsRenamedWithItsEndsAndKeepsTheCommentsAfterIt) {
  const std::string lib = Write("s.lib",
                                ".model X D\n* about AMP\n.subckt AMP 1 2\nR1 1 2 1k\n.ends amp\n* trailing\n"
                                "\n.model Y D\n");
  ModelDefinition d;
  ASSERT_EQ(LoadModelDefinition(lib.c_str(), 3, "AMP-X", &d), 0);
  EXPECT_FALSE(d.isModel);
  EXPECT_FALSE(d.reformatted);
  EXPECT_EQ(d.name, "AMP");
  EXPECT_EQ(d.firstLine, 2);
  // The blank line is the boundary: it is not part of the range.
  EXPECT_EQ(d.lastLine, 6);
  EXPECT_EQ(ModelTextLines(d.text), (std::vector<std::string>{"* about AMP", ".subckt AMP-X 1 2", "R1 1 2 1k", ".ends",
                                                     "* trailing", "*$"}));
}

TEST_F(ModelTextTest, LongLinesAreSplitAndATooLargeDefinitionIsReported) {
  const std::string longComment = "*" + std::string(2500, 'c');
  const std::string lib = Write("l.lib", longComment + "\n.model D1 D(IS=1n)\n");
  ModelDefinition d;
  ASSERT_EQ(LoadModelDefinition(lib.c_str(), 2, nullptr, &d), 0);
  const std::vector<std::string> lines = ModelTextLines(d.text);
  ASSERT_EQ(lines.size(), 3u + 3u);  // three pieces of the comment, head, IS, ")"
  EXPECT_EQ(lines[0].size(), 1023u);
  EXPECT_EQ(lines[1].size(), 1023u);
  EXPECT_EQ(lines[2].size(), 2501u - 2046u);

  // Past 28,999 characters lines are left out, a later short one still fits.
  std::string big;
  for (int i = 0; i < 40; ++i) big += "*" + std::string(998, 'x') + "\n";
  const std::string lib2 = Write("big.lib", big + ".model D2 D(IS=1n)\n");
  ASSERT_EQ(LoadModelDefinition(lib2.c_str(), 41, nullptr, &d), kMsgModelTooLarge);
  EXPECT_LE(d.text.size(), static_cast<std::size_t>(kModelTextLimit));
  EXPECT_NE(d.text.find(".model D2 D("), std::string::npos);

  EXPECT_EQ(LoadModelDefinition(dir.win("work/none.lib").c_str(), 1, nullptr, &d), kMsgModelCannotOpen);
}

TEST_F(ModelTextTest, FirstStatementAndItsName) {
  struct Case {
    const char* text;
    const char* statement;
    const char* name;
  } cases[] = {
      {".model Q1 NPN(BF=1)\r\n", ".model Q1 NPN(BF=1)", "Q1"},
      {"* c\r\n.SUBCKT AMP 1 2\r\n", ".SUBCKT AMP 1 2", "AMP"},
      {"* only comments\r\n  .model indented\r\n", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::string name = "?";
    EXPECT_EQ(FirstModelStatement(c.text, &name), c.statement) << c.text;
    EXPECT_EQ(name, c.name) << c.text;
  }
}

TEST_F(ModelTextTest, AkoReferencesInCommentsDoNotCount) {
  struct Case {
    const char* text;
    bool found;
  } cases[] = {
      {".model Q2 ako:Q1 NPN(BF=1)", true},
      {".model Q2 AKO:Q1 NPN", true},
      {".model Q2 NPN(BF=1) ; ako:Q1", false},
      {"* ako:Q1\r\n.model Q2 NPN", false},
      {"* comment; with a semicolon\r\n.model Q2 ako:Q1 NPN", true},
      {".model Q2 NPN ; x:y ako:Q1", true},  // a colon ends the stretch the ";" stood in
      {".model Q2 NPN", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FindAkoReference(c.text) != std::string::npos, c.found) << c.text;
}

TEST_F(ModelTextTest, ExpandingAddsOnlyTheMissingParametersAndStopsAtALoop) {
  const std::string lib = Write("ako.lib",
                                ".model Q0 NPN(IS=1e-15 BF=50 VAF=20 NF=1.1)\n*$\n"
                                ".model Q1 ako:Q0 NPN(IS=1e-14 BF=100)\n*$\n"
                                ".model L1 ako:L2 NPN(RB=1)\n*$\n.model L2 ako:L1 NPN(RC=2)\n");
  std::map<std::string, int> where{{"Q0", 1}, {"Q1", 3}, {"L1", 5}, {"L2", 7}};
  int searches = 0;
  const ModelFinder find = [&](const std::string& name, std::string* path, int* line) {
    ++searches;
    const auto it = where.find(name);
    if (it == where.end()) return false;
    *path = lib;
    *line = it->second;
    return true;
  };
  std::string text = ".model Q2 ako:Q1 NPN(\r\nbf=200\r\n)\r\n";
  ASSERT_EQ(ExpandAkoReferences(&text, find), 0);
  EXPECT_EQ(text, ".model Q2 ako:Q1\r\nIS=1e-14\r\nVAF=20\r\nNF=1.1 NPN(\r\nbf=200\r\n)\r\n");

  searches = 0;
  std::string loop = ".model L3 ako:L1 NPN\r\n";
  ASSERT_EQ(ExpandAkoReferences(&loop, find), 0);
  EXPECT_EQ(searches, 2);
  EXPECT_EQ(loop, ".model L3 ako:L1\r\nRB=1\r\nRC=2 NPN\r\n");

  std::string missing = ".model Q5 ako:NOPE NPN\r\n";
  EXPECT_EQ(ExpandAkoReferences(&missing, find), 3220);
  EXPECT_EQ(missing, ".model Q5 ako:NOPE NPN\r\n");
  std::string none = ".model Q5 NPN ; ako:Q1\r\n";
  EXPECT_EQ(ExpandAkoReferences(&none, find), kMsgModelNoAko);
}

// The current (A) ngspice gives through each of two diodes biased at 0.6 V.
bool DiodeCurrents(const kstv::testing::TestDir& dir, const std::string& library, double* a, double* b) {
  const std::string ngspice = kstv::testing::FindTool("ngspice");
  dir.write("work/diodes.cir", "diodes\n.include " + library +
                                   "\nVA 1 0 0.6\nDA 1 0 A\nVB 2 0 0.6\nDB 2 0 B\n.control\nop\n"
                                   "print i(va) i(vb)\n.endc\n.end\n");
  std::string out;
  // ngspice -b answers 1 after a control block without ".print" lines: the
  // values are read from its output.
  if (kstv::testing::RunCapture({ngspice, "-b", dir.host("work/diodes.cir")}, &out, true) < 0) return false;
  const std::regex va(R"(i\(va\)\s*=\s*(\S+))"), vb(R"(i\(vb\)\s*=\s*(\S+))");
  std::smatch m;
  if (!std::regex_search(out, m, va)) return false;
  *a = -std::atof(m[1].str().c_str());
  if (!std::regex_search(out, m, vb)) return false;
  *b = -std::atof(m[1].str().c_str());
  return true;
}

// A definition followed at once by the next statement: the range ends before
// it, so saving A leaves B in the library.
TEST_F(ModelTextTest, ReplacingAModelKeepsTheNextStatement) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("ngspice").empty(), "ngspice");
  const std::string lib = Write("d.lib", ".model A D(IS=1n)\n.model B D(IS=2n)\n");
  ModelDefinition d;
  ASSERT_EQ(LoadModelDefinition(lib.c_str(), 1, nullptr, &d), 0);
  EXPECT_EQ(d.firstLine, 1);
  EXPECT_EQ(d.lastLine, 1);
  ASSERT_EQ(ReplaceModelLines(lib.c_str(), d.firstLine, d.lastLine, JoinModelText(d.text, d.reformatted)), 0);
  EXPECT_EQ(dir.read("work/d.lib"), ".model A D( IS=1n ) \n*$\n.model B D(IS=2n)\n");
  double a = 0, b = 0;
  ASSERT_TRUE(DiodeCurrents(dir, dir.host("work/d.lib"), &a, &b));
  // The diode equation: I = IS (exp(V / VT) - 1), so with twice the
  // saturation current B carries twice A's current (to the six digits
  // ngspice prints).
  ASSERT_GT(a, 0);
  EXPECT_NEAR(b / a, 2.0, 1e-4);
}

TEST_F(ModelTextTest, RangesAreReplacedInsertedAndAppended) {
  const std::string lib = Write("r.lib", "one\r\ntwo\r\nthree");
  ASSERT_EQ(ReplaceModelLines(lib.c_str(), 2, 2, "TWO\r\n"), 0);
  EXPECT_EQ(dir.read("work/r.lib"), "one\r\nTWO\nthree");
  ASSERT_EQ(AppendModelText(lib.c_str(), "four"), 0);
  EXPECT_EQ(dir.read("work/r.lib"), "one\r\nTWO\nthree\nfour\n");
  ASSERT_EQ(ReplaceModelLines(lib.c_str(), 1, 0, "zero\n"), 0);
  EXPECT_EQ(dir.read("work/r.lib"), "zero\none\r\nTWO\nthree\nfour\n");
  // A library that is not there yet is made.
  ASSERT_EQ(AppendModelText(dir.win("work/new.lib").c_str(), ".model N D\n"), 0);
  EXPECT_EQ(dir.read("work/new.lib"), ".model N D\n");
}

// A write that fails (the file size limit of the process stops it) leaves
// the library as it was and no temporary behind.
TEST_F(ModelTextTest, AFailedWriteLeavesTheLibrary) {
  const std::string original = ".model A D(IS=1n)\n";
  const std::string lib = Write("f.lib", original);
  int rc = 0;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(
      64, [&] { rc = ReplaceModelLines(lib.c_str(), 1, 1, std::string(500, '*') + "\n"); }));
  EXPECT_EQ(rc, kMsgModelCannotWrite);
  EXPECT_EQ(dir.read("work/f.lib"), original);
  std::string listing;
  kstv::testing::RunCapture({"/bin/ls", dir.host("work")}, &listing);
  EXPECT_EQ(listing, "f.lib\n");

  // A read-only library is not replaced either.
  ASSERT_EQ(chmod(dir.host("work/f.lib").c_str(), 0444), 0);
  EXPECT_EQ(ReplaceModelLines(lib.c_str(), 1, 1, ".model A D(IS=5n)\n"), kMsgModelCannotWrite);
  EXPECT_EQ(AppendModelText(lib.c_str(), ".model B D\n"), kMsgModelCannotWrite);
  EXPECT_EQ(dir.read("work/f.lib"), original);
}

}  // namespace model_text_test
}  // namespace
