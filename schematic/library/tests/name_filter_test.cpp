// Description search expressions: how they split into terms, how the terms
// combine (left to right, no precedence), quoted phrases and wildcard words.
// Wildcard answers are checked against Python's fnmatch on upper-cased words.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/library/name_filter.h"

namespace {
namespace name_filter_test {

bool Match(const char* expression, const char* text) {
  CNameFilterSet set;
  set.filter.Parse(expression);
  return set.Matches(0, text);
}

TEST(NameFilter, ParsesTermsAndConnectives) {
  const struct {
    const char* expression;
    std::vector<std::string> patterns;
    std::vector<int> connectives;
  } cases[] = {
      {"a&b c", {"A", "B", "C"}, {0, 1, 2}},
      {"  op   amp\t", {"OP", "AMP"}, {0, 2}},
      {"op & amp", {"OP", "AMP"}, {0, 1}},
      {"\"dual op\" amp", {"dual op", "AMP"}, {0, 2}},
      {"\"a b\"  c", {"a b", "C"}, {0, 2}},      // two blanks make no empty term
      {"\"a b\" &  c", {"a b", "C"}, {0, 1}},    // ... nor lose the AND before it
      {"\"open phrase", {"open phrase"}, {0}},   // an unclosed quote runs to the end
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    CNameFilter f;
    f.Parse(c.expression);
    ASSERT_EQ(f.GetCount(), static_cast<int>(c.patterns.size())) << c.expression;
    for (int i = 0; i < f.GetCount(); ++i) {
      EXPECT_EQ(f.GetTerm(i)->pattern, c.patterns[i]) << c.expression;
      EXPECT_EQ(f.GetTerm(i)->connective, c.connectives[i]) << c.expression;
    }
  }
  CNameFilter w;
  w.Parse("74* \"x*\"");
  EXPECT_EQ(w.GetTerm(0)->wildcard, 1);
  EXPECT_FALSE(w.GetTerm(0)->separators[static_cast<unsigned char>('*')]);
  EXPECT_TRUE(w.GetTerm(0)->separators[static_cast<unsigned char>('-')]);
  EXPECT_FALSE(w.GetTerm(0)->separators[255]);
  EXPECT_EQ(w.GetTerm(1)->wildcard, 0);  // quoted: never a wildcard
  EXPECT_EQ(w.GetTerm(1)->quoted, 1);
}

TEST(NameFilter, MatchesDescriptions) {
  const struct {
    const char* expression;
    const char* text;
    bool expected;
  } cases[] = {
      {"dual amp", "Dual comparator", true},          // either word
      {"dual amp", "operational amplifier", false},   // no part of a word
      {"dual&amp", "dual op amp", true},
      {"dual&amp", "dual comparator", false},
      // (a AND b) OR c, left to right
      {"dual&quad single", "single gate", true},
      {"dual&quad single", "dual gate", false},
      {"single dual&quad", "single gate", false},     // (single OR dual) AND quad
      {"\"OP AM\"", "Dual op amp", true},             // phrase in any case
      {"\"p am\"", "op amplifier", true},             // also inside words
      {"\"amp op\"", "op amp", false},
      {"74*", "quad 74HC00 NAND", true},              // '*' is no separator in a wildcard term
      {"74*", "quad 7400", true},
      {"74*", "HC74 flip-flop", false},
      {"flip-flop", "flip-flop", false},              // a separator in a term never matches
      {"flip", "flip-flop", true},
      {"n?nd", "quad NAND gate", true},
      {"", "anything", false},
      {"op_amp", "generic op_amp model", true},       // '_' belongs to words
  };
  for (const auto& c : cases) EXPECT_EQ(Match(c.expression, c.text), c.expected) << c.expression << " / " << c.text;

  CNameFilterSet other(3);
  other.filter.Parse("amp");
  EXPECT_FALSE(other.Matches(0, "amp"));  // another kind
  EXPECT_TRUE(other.Matches(3, "amp"));
  CNameFilterSet none;
  EXPECT_FALSE(none.Matches(0, "amp"));  // no terms
}

TEST(NameFilter, WildcardTermsAgreeWithPythonFnmatch) {
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  const std::vector<std::string> words = {"LM741CN", "74hc00", "7400", "opamp_dual", "A", "AB", "ABC",
                                          "aXbYc", "74LS138", "X", "ba", "ABAB"};
  const std::vector<std::string> patterns = {"74*",   "lm?41*", "*amp*", "?",     "*",    "a*b?c", "*a",
                                             "a?",    "??",     "*ab*ab", "7?00", "*1*3*", "*_*"};
  std::string table;
  for (const auto& p : patterns)
    for (const auto& w : words) table += p + " " + w + "\n";
  kstv::testing::TestDir dir;
  dir.write("work/table.txt", table);
  const std::string script =
      "import fnmatch,sys\n"
      "for line in open(sys.argv[1]):\n"
      "    p, w = line.split()\n"
      "    print(1 if fnmatch.fnmatchcase(w.upper(), p.upper()) else 0)\n";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({python, "-c", script, dir.host("work/table.txt")}, &out, true), 0) << out;
  std::istringstream answers(out);
  int checked = 0;
  for (const auto& p : patterns) {
    CNameFilterTerm term(p.c_str(), false, 0);
    ASSERT_EQ(term.wildcard, 1) << p;
    for (const auto& w : words) {
      int expected = -1;
      ASSERT_TRUE(answers >> expected) << out;
      EXPECT_EQ(term.Matches(w.c_str()), expected == 1) << p << " / " << w;
      ++checked;
    }
  }
  EXPECT_EQ(checked, static_cast<int>(patterns.size() * words.size()));
}

}  // namespace name_filter_test
}  // namespace
