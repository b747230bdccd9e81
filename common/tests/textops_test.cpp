#include "common/textops.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/filecodes.h"

namespace {
namespace textops_test {

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(StrDup, CopiesIntoMallocMemory) {
  const char* text = "R12";
  char* copy = StrDup(text);
  ASSERT_NE(nullptr, copy);
  EXPECT_NE(text, copy);
  EXPECT_STREQ(text, copy);
  std::free(copy);
  EXPECT_EQ(nullptr, StrDup(nullptr));
}

TEST(TrimWhitespace, BlanksTabsAndLineFeedsAtBothEnds) {
  // A tab and a blank in front, a blank and a line feed behind: the inner
  // text stays with its own blanks; the answer is the length plus one.
  char text[] = "\t two  words \n";
  EXPECT_EQ(TrimWhitespace(text), 11);
  EXPECT_STREQ(text, "two  words");
  char other[] = "\r x\x01 ";  // other control characters stay
  EXPECT_EQ(TrimWhitespace(other), 5);
  EXPECT_STREQ(other, "\r x\x01");
  char blank[] = " \t\n";
  EXPECT_EQ(TrimWhitespace(blank), 1);
  EXPECT_STREQ(blank, "");
  EXPECT_EQ(TrimWhitespace(nullptr), 0);
}

TEST(StrNextField, WalksFields) {
  char buf[16];
  const char* rest = nullptr;
  EXPECT_STREQ("abc", StrNextField(" abc , def", &rest, ',', buf, sizeof buf));
  ASSERT_NE(nullptr, rest);
  EXPECT_STREQ(" def", rest);
  EXPECT_STREQ("def", StrNextField(rest, &rest, ',', buf, sizeof buf));
  EXPECT_EQ(nullptr, rest);

  // An empty field between delimiters, then a field ending the text.
  EXPECT_STREQ("", StrNextField(",x", &rest, ',', buf, sizeof buf));
  EXPECT_STREQ("x", rest);
  EXPECT_STREQ("x", StrNextField("x,", &rest, ',', buf, sizeof buf));
  EXPECT_STREQ("", rest);

  EXPECT_STREQ("", StrNextField(" \t ", &rest, ',', buf, sizeof buf));
  EXPECT_EQ(nullptr, rest);
  rest = "stale";
  EXPECT_EQ(nullptr, StrNextField(nullptr, &rest, ',', buf, sizeof buf));
  EXPECT_EQ(nullptr, rest);

  // Cut to the buffer; the rest still continues after the delimiter.
  char small[4];
  EXPECT_STREQ("abc", StrNextField("abcdef;g", &rest, ';', small, sizeof small));
  EXPECT_STREQ("g", rest);
  // Trailing blanks of a cut copy are dropped too.
  EXPECT_STREQ("a", StrNextField("a  bc", &rest, ';', small, sizeof small));
}

TEST(StrListContains, MatchesWholeFieldsIgnoringCase) {
  EXPECT_EQ(1, StrListContains("def", "abc, DEF ,x", ','));
  EXPECT_EQ(1, StrListContains("x", "abc, DEF ,x", ','));
  EXPECT_EQ(0, StrListContains("de", "abc, DEF ,x", ','));
  EXPECT_EQ(0, StrListContains("abc,", "abc, DEF", ','));
  EXPECT_EQ(0, StrListContains(nullptr, "a", ','));
  EXPECT_EQ(0, StrListContains("a", nullptr, ','));
}

TEST(StrNextToken, SkipsDelimiterRuns) {
  char buf[16];
  const char* p = StrNextToken("  a,b;;c;", " ,;", buf);
  EXPECT_STREQ("a", buf);
  p = StrNextToken(p, " ,;", buf);
  EXPECT_STREQ("b", buf);
  p = StrNextToken(p, " ,;", buf);
  EXPECT_STREQ("c", buf);
  EXPECT_EQ(nullptr, StrNextToken(p, " ,;", buf));
  EXPECT_EQ(nullptr, StrNextToken(nullptr, " ", buf));
}

TEST(Wildcards, Match) {
  struct Case {
    const char* pattern;
    const char* text;
    int match;
  } const cases[] = {
      {"*.SCH", "top.sch", 1}, {"a?c", "abcd", 0},     {"a?c", "abc", 1},
      {"a\\*b", "a*b", 1},     {"a\\*b", "axb", 0},    {"a\\?", "ab", 0},
      {"*", "", 1},            {"**", "", 1},          {"a**", "a", 1},
      {"", "", 1},             {"", "a", 0},           {"?", "", 0},
      {"*a*b", "xxaxxbyb", 1}, {"*a*b", "xxaxxby", 0}, {"R*", "r12", 1},
      {"U*.*", "U1.PCB", 1},   {"*x", "xyz", 0},       {"a*?c", "abc", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.match, WildcardMatch(c.pattern, c.text))
        << c.pattern << " vs " << c.text;
  // Nested stars must not take exponential time.
  EXPECT_EQ(0, WildcardMatch("*a*a*a*a*a*a*a*a*a*a*a*b",
                             "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"));
  EXPECT_EQ(1, HasWildcards("a?"));
  EXPECT_EQ(1, HasWildcards("*"));
  EXPECT_EQ(0, HasWildcards("abc"));
  EXPECT_EQ(0, HasWildcards(nullptr));
}

TEST(Wildcards, Rename) {
  struct Case {
    const char* name;
    const char* source;
    const char* target;
    int size;
    int result;
    const char* out;
  } const cases[] = {
      {"U15", "U*", "X*", 16, 0, "X15"},
      {"R12", "R*", "X*", 16, 0, "X12"},
      {"R5", "R?", "X?", 16, 0, "X5"},
      {"top.sch", "*.SCH", "*", 16, 0, "top"},
      {"ab-cd", "*-*", "**", 16, 0, "abcd"},
      {"U15", "U*", "NEW", 16, 0, "NEW"},
      // A literal after a target wildcard has nowhere to go.
      {"U15", "U*", "*.bak", 16, TEXT_ERR_REPLACEMENT_PATTERN, nullptr},
      {"U15", "U*", "X*Y*", 16, TEXT_ERR_REPLACEMENT_PATTERN, nullptr},
      // The name ends before the target's wildcards are filled.
      {"U1", "U1", "X*", 16, TEXT_ERR_REPLACEMENT_PATTERN, nullptr},
      // Does not fit: "X15" needs four bytes.
      {"U15", "U*", "X*", 3, TEXT_ERR_REPLACEMENT_PATTERN, nullptr},
      {"U15", "U*", "LONGER*", 4, TEXT_ERR_REPLACEMENT_PATTERN, nullptr},
  };
  for (const Case& c : cases) {
    char buf[16];
    EXPECT_EQ(c.result, WildcardRename(c.name, c.source, c.target, buf, c.size))
        << c.name << " " << c.source << " -> " << c.target;
    if (c.out != nullptr) {
      EXPECT_STREQ(c.out, buf) << c.name;
    }
  }
}

// Steps name (in a buffer of size bytes); returns result and the name after.
std::pair<int, std::string> Step(int (*step)(char*, int), const char* name, int size) {
  char buf[64];
  std::memset(buf, '#', sizeof buf);
  std::strcpy(buf, name);
  const int r = step(buf, size);
  return {r, buf};
}

TEST(NameStepping, StepsAsListed) {
  using R = std::pair<int, std::string>;
  struct Case {
    int (*step)(char*, int);
    const char* name;
    R expected;
  } const cases[] = {
      {IncrementName, "Rz", R{0, "Raa"}},
      {IncrementName, "RZ", R{0, "RAA"}},
      {IncrementName, "Ra", R{0, "Rb"}},
      {IncrementName, "R9", R{0, "R10"}},
      {IncrementName, "U[9]", R{0, "U[10]"}},
      {IncrementName, "R-", R{1, "R-"}},
      {IncrementName, "", R{1, ""}},
      {DecrementName, "Raa", R{0, "Rz"}},
      {DecrementName, "RAA", R{0, "RZ"}},
      {DecrementName, "Rba", R{0, "Raz"}},
      {DecrementName, "Rb", R{0, "Ra"}},
      {DecrementName, "R10", R{0, "R9"}},
      {DecrementName, "R1", R{0, "R"}},
      {DecrementName, "U[1]", R{0, "U[0]"}},
      {DecrementName, "a", R{1, "a"}},    // nothing to borrow from
      {DecrementName, "R1a", R{1, "R1a"}},
      {DecrementName, "R-", R{1, "R-"}},
      {IncrementNameIndex, "R9", R{0, "R10"}},
      {IncrementNameIndex, "R", R{0, "R1"}},
      {IncrementNameIndex, "", R{0, "1"}},
      {IncrementNameIndex, "U[]", R{0, "U[1]"}},
      {IncrementNameIndex, "U[x]", R{1, "U[x]"}},
      {IncrementNameIndex, "U9]", R{1, "U9]"}},
      {IncrementNameIndex, "R007", R{0, "R8"}},
      {IncrementNameIndex, "R2147483647", R{1, "R2147483647"}},
      {DecrementNameIndex, "R0", R{0, "R"}},
      {DecrementNameIndex, "R2", R{0, "R1"}},
      {DecrementNameIndex, "U[0]", R{1, "U[0]"}},
      {DecrementNameIndex, "U[]", R{1, "U[]"}},
      {DecrementNameIndex, "R", R{1, "R"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Step(c.step, c.name, 16)) << c.name;
}

TEST(NameStepping, FullBufferLeavesTheName) {
  using R = std::pair<int, std::string>;
  // Each name fills its buffer (length + terminator == size).
  EXPECT_EQ(R(1, "R9"), Step(IncrementNameIndex, "R9", 3));
  EXPECT_EQ(R(1, "R"), Step(IncrementNameIndex, "R", 2));
  EXPECT_EQ(R(1, "U[9]"), Step(IncrementNameIndex, "U[9]", 5));
  EXPECT_EQ(R(1, "Rz"), Step(IncrementName, "Rz", 3));
  EXPECT_EQ(R(0, "R8"), Step(IncrementNameIndex, "R7", 3));
}

TEST(NameStepping, RoundTrips) {
  for (const char* name : {"Rz", "Rb", "R9", "U[9]", "Raz", "R10"}) {
    char buf[16];
    std::strcpy(buf, name);
    ASSERT_EQ(0, IncrementName(buf, sizeof buf)) << name;
    ASSERT_EQ(0, DecrementName(buf, sizeof buf)) << name;
    EXPECT_STREQ(name, buf);
  }
}

TEST(CompareNatural, OrdersAsUsersRead) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } const cases[] = {
      {"R2", "R10", -1},
      {"r10", "R10", 0},
      {"A$", "AZ", 1},
      {"R", "R1", -1},
      {"R01", "R1", 0},
      {"R10a", "R10b", -1},
      {"a", "B", -1},
      {"", "", 0},
      {"U2.10", "U2.9", 1},
      // Runs beyond 64 bits compare by value.
      {"R99999999999999999999", "R100000000000000000000", -1},
      {"R0000000000000000000000005", "R5", 0},
      {"N123456789012345678901234567890", "N123456789012345678901234567891", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.sign, Sign(CompareNatural(c.a, c.b))) << c.a << " vs " << c.b;
    EXPECT_EQ(-c.sign, Sign(CompareNatural(c.b, c.a))) << c.b << " vs " << c.a;
  }
}

TEST(CStringEdits, FindFrom) {
  const CString s("a.b.c");
  EXPECT_EQ(1, CStringFindCharFrom(s, 0, '.'));
  EXPECT_EQ(3, CStringFindCharFrom(s, 2, '.'));
  EXPECT_EQ(-1, CStringFindCharFrom(s, 4, '.'));
  EXPECT_EQ(-1, CStringFindCharFrom(s, -1, '.'));
  EXPECT_EQ(-1, CStringFindCharFrom(s, 99, '.'));
  EXPECT_EQ(-1, CStringFindCharFrom(CString(), 0, '.'));
  EXPECT_EQ(2, CStringFindFrom(s, 1, "b.c"));
  EXPECT_EQ(-1, CStringFindFrom(s, 3, "b"));
  EXPECT_EQ(-1, CStringFindFrom(s, -2, "a"));
  EXPECT_EQ(-1, CStringFindFrom(s, 0, nullptr));
}

TEST(CStringEdits, DeleteChars) {
  CString s("abcdef");
  EXPECT_EQ(0, CStringDeleteChars(s, 2, 1));
  EXPECT_EQ("adef", std::string(s));
  EXPECT_EQ(4, s.GetLength());
  EXPECT_EQ(0, CStringDeleteChars(s, 2, 2));
  EXPECT_EQ("ad", std::string(s));
  EXPECT_EQ(-1, CStringDeleteChars(s, 0, 0));
  EXPECT_EQ(-1, CStringDeleteChars(s, 2, 1));
  EXPECT_EQ(-1, CStringDeleteChars(s, 1, -1));
  EXPECT_EQ("ad", std::string(s));
  CString empty;
  EXPECT_EQ(0, CStringDeleteChars(empty, 3, 0));
}

TEST(CStringEdits, ReplaceRemoveCollapse) {
  CString s("a\\b\\c");
  CStringReplaceChar(s, '\\', '/');
  EXPECT_EQ("a/b/c", std::string(s));
  CStringRemoveChar(s, '/');
  EXPECT_EQ("abc", std::string(s));
  CStringRemoveChars(s, "ac");
  EXPECT_EQ("b", std::string(s));
  EXPECT_EQ(1, s.GetLength());

  CString spaced(" a \t b\n c ");
  CStringRemoveSpaces(spaced);
  EXPECT_EQ("abc", std::string(spaced));
  EXPECT_EQ(3, spaced.GetLength());

  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"  a \t b\n\nc  ", "a b c"}, {"a", "a"}, {"   ", ""}, {"", ""}, {"a b ", "a b"},
  };
  for (const Case& c : cases) {
    CString t(c.in);
    CStringCollapseSpaces(t);
    EXPECT_EQ(c.out, std::string(t)) << "[" << c.in << "]";
    EXPECT_EQ(static_cast<int>(std::strlen(c.out)), t.GetLength());
  }
}

TEST(CommandLine, QuoteIfNeeded) {
  // The platform reports NT 4.0, a host with long names.
  EXPECT_EQ("\"C:\\Program Files\\x.exe\"",
            std::string(QuoteIfNeeded("C:\\Program Files\\x.exe")));
  EXPECT_EQ("\"x\"", std::string(QuoteIfNeeded("\"x\"")));
}

TEST(CommandLine, Split) {
  struct Case {
    const char* line;
    const char* program;
    const char* arguments;
  } const cases[] = {
      {"prog \"a b\" c", "\"prog\"", " \"a b\" c"},
      {"\"my prog\" -x", "\"my prog\"", " -x"},
      // A quoted program with its arguments, and a quote never closed (the
      // whole line is the program, closed by a quote).
      {"\"C:\\p q\\drevna.exe\" /y", "\"C:\\p q\\drevna.exe\"", " /y"},
      {"\"C:\\p q\\drevna.exe", "\"C:\\p q\\drevna.exe\"", ""},
      {"  prog\targ", "\"prog\"", "\targ"},
      {"prog", "\"prog\"", ""},
      {"prog   ", "\"prog\"", ""},
      {"", "", ""},
      {"   ", "", ""},
  };
  for (const Case& c : cases) {
    CString program("stale"), arguments("stale");
    SplitCommandLine(c.line, program, arguments);
    EXPECT_EQ(c.program, std::string(program)) << "[" << c.line << "]";
    EXPECT_EQ(c.arguments, std::string(arguments)) << "[" << c.line << "]";
  }
  CString program("stale"), arguments("stale");
  SplitCommandLine(nullptr, program, arguments);
  EXPECT_TRUE(program.IsEmpty());
  EXPECT_TRUE(arguments.IsEmpty());
}

}  // namespace textops_test
}  // namespace
