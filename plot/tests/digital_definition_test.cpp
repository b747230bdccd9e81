// Digital trace definitions: the language's cases as a table, the guards
// on the parser's output, programs and stack, bad input from display files,
// and names found in several data sections.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "plot/model/digital_definition.h"
#include "plot/model/digital_evaluate.h"
#include "plot/model/digital_program.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_memory.h"
#include "plot/model/range_expansion.h"
#include "plot/tests/test_host.h"

namespace {
namespace digital_definition_test {

using plottest::TestPlotHost;

// Signals A B C (0 1 2), D7 .. D0 (3 .. 10), D07 .. D00 (11 .. 18), each
// with one event at time 0: A 1, everything else 0.
void AddSignals(TestPlotHost& host) {
  for (const char* name : {"A", "B", "C"}) host.signals.push_back({name, 0, {{0.0, 0}}});
  host.signals[0].events = {{0.0, 1}};
  for (int i = 7; i >= 0; --i) host.signals.push_back({"D" + std::to_string(i), 0, {{0.0, 0}}});
  for (int i = 7; i >= 0; --i) host.signals.push_back({"D0" + std::to_string(i), 0, {{0.0, 0}}});
}

struct Made {
  int result = 1;
  std::vector<DigitalTrace*> traces;
  ~Made() {
    for (DigitalTrace*& t : traces) DigitalTraceDelete(&t);
  }
};

void DefineList(const std::string& text, Made* made) {
  int count = -1;
  made->result = DefineDigitalTraceList(text.c_str(), &count, &made->traces);
  ASSERT_EQ(count, static_cast<int>(made->traces.size())) << text;
}

std::vector<std::int32_t> Program(const DigitalTrace& t) {
  std::vector<std::int32_t> words;
  for (const std::int32_t* w = t.program;; ++w) {
    words.push_back(*w);
    if (*w == kWordEnd) break;
  }
  return words;
}

class DigitalDefinitions : public ::testing::Test {
 protected:
  void SetUp() override { AddSignals(host); }
  TestPlotHost host;
};

// Expected: the display names of the traces made (none: invalid), the kind
// and the program of the first trace (empty: not checked).
struct Case {
  const char* text;
  std::vector<std::string> names;
  std::uint32_t kind;
  std::vector<std::int32_t> program;
};

TEST_F(DigitalDefinitions, TableOfDefinitions) {
  const std::vector<Case> cases = {
      // A, B, AND, C, NOT, OR.
      {"A & B | ~C", {"A & B | ~C"}, 0, {0, 1, kWordAnd, 2, kWordNot, kWordOr, kWordEnd}},
      // A is the most significant bit: pushed first, popped last.
      {"{A B C};ABC;b", {"ABC"}, 4, {0, 1, 2, kWordMakeBus, 3, kWordEnd}},
      {"{A,B};;d", {"{A,B};;d"}, 2, {0, 1, kWordMakeBus, 2, kWordEnd}},
      {"D[7:0]", {"D7", "D6", "D5", "D4", "D3", "D2", "D1", "D0"}, 0, {3, kWordEnd}},
      {"{D[07:00]}", {"{D07 D06 D05 D04 D03 D02 D01 D00}"}, 1,
       {11, 12, 13, 14, 15, 16, 17, 18, kWordMakeBus, 8, kWordEnd}},
      // 255 is 8 bits, 1 one bit.
      {"X'FF + D'1", {"X'FF + D'1"}, 1, {kWordBusConstant, 8, 255, kWordBusConstant, 1, 1, kWordAdd, kWordEnd}},
      {"D'4294967295", {"D'4294967295"}, 1, {kWordBusConstant, 32, 0xFFFF, 0xFFFF, kWordEnd}},
      {"O'37777777777", {"O'37777777777"}, 1, {kWordBusConstant, 32, 0xFFFF, 0xFFFF, kWordEnd}},
      {"B'00101", {"B'00101"}, 1, {kWordBusConstant, 3, 5, kWordEnd}},
      {"D'4294967296", {}, 0, {}},
      {"O'40000000000", {}, 0, {}},
      {"X'123456789", {}, 0, {}},
      {"A B", {"A", "B"}, 0, {0, kWordEnd}},
      {"A & B C", {"A & B", "C"}, 0, {0, 1, kWordAnd, kWordEnd}},
      {"A, B", {"A", "B"}, 0, {}},
      {"A+B", {}, 0, {}},
      {"A + B", {"A + B"}, 1, {0, 1, kWordAdd, kWordEnd}},
      {"A&B", {"A&B"}, 0, {0, 1, kWordAnd, kWordEnd}},
      {"'1", {"'1"}, 0, {kWordState0 + 1, kWordEnd}},
      {"'z & A", {"'z & A"}, 0, {kWordState0 + kStateZ, 0, kWordAnd, kWordEnd}},
      {"A;clock", {"clock"}, 0, {0, kWordEnd}},
      // An alias that names a signal, a radix on a logic expression, a radix
      // of two letters, an unknown radix.
      {"A;B", {}, 0, {}},
      {"{A B};C;b", {}, 0, {}},
      {"A;name;b", {}, 0, {}},
      {"{A B};name;hx", {}, 0, {}},
      {"{A B};name;q", {}, 0, {}},
      {"{A B};;", {"{A B};;"}, 1, {}},
      // Bad input of display files.
      {"{A B", {}, 0, {}},
      {"A B}", {}, 0, {}},
      {"(A & B", {}, 0, {}},
      {"Q", {}, 0, {}},
      {"B'101010101010101010101010101010101", {}, 0, {}},
      {"B'10101010101010101010101010101010", {"B'10101010101010101010101010101010"}, 1, {}},
      {"{A B C D7 D6 D5 D4 D3 D2 D1 D0 D07 D06 D05 D04 D03 D02 D01 D00 A B C D7 D6 D5 D4 D3 D2 D1 D0 D07 D06 D05}",
       {},
       0,
       {}},
      {"", {}, 0, {}},
  };
  for (const Case& c : cases) {
    Made made;
    DefineList(c.text, &made);
    if (c.names.empty()) {
      EXPECT_NE(made.result, 0) << c.text;
      EXPECT_TRUE(made.traces.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(made.result, 0) << c.text;
    std::vector<std::string> names;
    for (const DigitalTrace* t : made.traces) names.push_back(t->displayName);
    EXPECT_EQ(names, c.names) << c.text;
    EXPECT_EQ(made.traces[0]->kind, c.kind) << c.text;
    EXPECT_EQ(made.traces[0]->height, 1) << c.text;
    EXPECT_EQ(made.traces[0]->selected, 0) << c.text;
    if (!c.program.empty()) {
      EXPECT_EQ(Program(*made.traces[0]), c.program) << c.text;
    }
  }
  EXPECT_TRUE(host.boxes.empty());
}

// The name in front of "[m:n]" is the whole run of name characters, so a
// range runs over hierarchical node names (X1.D, U1:Q) as over plain ones.
TEST_F(DigitalDefinitions, RangesOverHierarchicalNamesKeepTheWholeName) {
  for (const char* name : {"X1.D1", "X1.D0", "U1:Q1", "U1:Q0"}) host.signals.push_back({name, 0, {{0.0, 0}}});
  const struct {
    const char* in;
    const char* out;
    bool everywhere;
  } expansions[] = {
      {"X1.D[1:0]", "X1.D1 X1.D0", false},     {"U1:Q[1:0]", "U1:Q1 U1:Q0", false},
      {"a@b[1:0]", "a@b1 a@b0", false},        {"X1.D[0:1]@2", "X1.D0@2 X1.D1@2", false},
      {"{X1.D[1:0]}", "{X1.D[1:0]}", false},  {"{X1.D[1:0]}", "{X1.D1 X1.D0}", true},
      {"~X1.D[1:0]", "~X1.D1 X1.D0", false},  // "~" is an operator, not part of the name
  };
  for (const auto& c : expansions) {
    std::string text = c.in;
    EXPECT_EQ(ExpandRanges(&text, c.everywhere), 1) << c.in;
    EXPECT_EQ(text, c.out) << c.in << (c.everywhere ? " (everywhere)" : "");
  }
  // The signals follow the 19 of AddSignals: X1.D1 19, X1.D0 20, U1:Q1 21,
  // U1:Q0 22.
  const std::vector<Case> cases = {
      {"X1.D[1:0]", {"X1.D1", "X1.D0"}, 0, {19, kWordEnd}},
      {"U1:Q[1:0]", {"U1:Q1", "U1:Q0"}, 0, {21, kWordEnd}},
      {"{U1:Q[1:0]};Q;b", {"Q"}, 4, {21, 22, kWordMakeBus, 2, kWordEnd}},
  };
  for (const Case& c : cases) {
    Made made;
    DefineList(c.text, &made);
    ASSERT_EQ(made.result, 0) << c.text;
    std::vector<std::string> names;
    for (const DigitalTrace* t : made.traces) names.push_back(t->displayName);
    EXPECT_EQ(names, c.names) << c.text;
    EXPECT_EQ(made.traces[0]->kind, c.kind) << c.text;
    EXPECT_EQ(Program(*made.traces[0]), c.program) << c.text;
  }
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(DigitalDefinitions, NamesOfMoreThan48CharactersAreRefused) {
  std::string name48(48, 'N'), name49(49, 'N');
  host.signals.push_back({name48, 0, {{0.0, 1}}});
  host.signals.push_back({name49, 0, {{0.0, 1}}});
  Made ok, refused, digits;
  DefineList(name48, &ok);
  DefineList(name49, &refused);
  DefineList("X'" + std::string(49, '0') + "1", &digits);
  EXPECT_EQ(ok.traces.size(), 1u);
  EXPECT_TRUE(refused.traces.empty());
  EXPECT_TRUE(digits.traces.empty());
}

// The sum of the 4-bit bus {A B C D0} = 8 + 0 + 0 + 0 with numbers: widths
// and values of the evaluated traces (worked by hand).
TEST_F(DigitalDefinitions, BusTracesTakeTheLargestWidth) {
  Made made;
  DefineList("{A B C D0};;d X'FF + D'1 X'F + D'1", &made);
  ASSERT_EQ(made.traces.size(), 3u);
  const DigitalEvent& first = DigitalTraceEntry(*made.traces[0], 0);
  EXPECT_EQ(made.traces[0]->width, 4);
  EXPECT_EQ(first.level, 8u);
  EXPECT_EQ(made.traces[1]->width, 9);
  EXPECT_EQ(DigitalTraceEntry(*made.traces[1], 0).level, 256u);
  EXPECT_EQ(made.traces[2]->width, 5);
  EXPECT_EQ(DigitalTraceEntry(*made.traces[2], 0).level, 16u);
}

// ~A and 65 more terms of & A make a program of 66 + 65 + 1 words and the
// end word; one term more would need 135.
TEST_F(DigitalDefinitions, ProgramsOfMoreThan133WordsAreRefused) {
  auto chain = [](int n) {
    std::string text = "~A";
    for (int i = 1; i < n; ++i) text += " & A";
    return text;
  };
  Made fits, refused;
  DefineList(chain(66), &fits);
  DefineList(chain(67), &refused);
  ASSERT_EQ(fits.traces.size(), 1u);
  EXPECT_EQ(Program(*fits.traces[0]).size(), 133u);
  // The list splitter finds no shorter valid split either: "& A" is none.
  EXPECT_TRUE(refused.traces.empty());
}

// n 17-bit constants pushed before the first addition take 7 stack words
// each: 19 take 133 of the 135, 20 would take 140.
TEST_F(DigitalDefinitions, DefinitionsThatOverflowTheStackAreRefused) {
  auto nested = [](int n) {
    std::string text;
    for (int i = 1; i < n; ++i) text += "X'1FFFF + (";
    text += "X'1FFFF" + std::string(static_cast<std::size_t>(n - 1), ')');
    return text;
  };
  int count = 0;
  std::vector<DigitalTrace*> traces;
  EXPECT_EQ(DefineDigitalTraces(nested(19).c_str(), &count, &traces), 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(traces[0]->width, 22);  // 19 x 131071 = 2490349 needs 22 bits
  EXPECT_EQ(DigitalTraceEntry(*traces[0], 0).level, 19u * 131071u);
  DigitalTraceDelete(&traces[0]);
  traces.clear();
  EXPECT_EQ(DefineDigitalTraces(nested(20).c_str(), &count, &traces), 0);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(traces.empty());
  // Deep nesting without words is refused, not followed.
  const std::string deep = std::string(100000, '(') + "A" + std::string(100000, ')');
  EXPECT_EQ(DefineDigitalTraces(deep.c_str(), &count, &traces), 0);
}

class DigitalSections : public ::testing::Test {
 protected:
  // Four sections; A and B in every one, C only in the first.
  void SetUp() override {
    host.sections.assign(4, TestPlotHost::Section{false, 0, 0});
    for (int s = 0; s < 4; ++s) {
      host.signals.push_back({"A", s, {{0.0, 1}}});
      host.signals.push_back({"B", s, {{0.0, 0}}});
    }
    host.signals.push_back({"C", 0, {{0.0, 1}}});
  }
  TestPlotHost host;
};

TEST_F(DigitalSections, ANameInSeveralSectionsMakesOneTracePerSection) {
  Made made;
  DefineList("A & B;ab", &made);
  ASSERT_EQ(made.traces.size(), 4u);
  for (int s = 0; s < 4; ++s) {
    const std::string n = std::to_string(s + 1);
    EXPECT_EQ(std::string(made.traces[static_cast<std::size_t>(s)]->definition), "A@" + n + " & B@" + n + ";ab");
    EXPECT_EQ(std::string(made.traces[static_cast<std::size_t>(s)]->displayName), "ab@" + n);
    EXPECT_EQ(Program(*made.traces[static_cast<std::size_t>(s)]),
              (std::vector<std::int32_t>{2 * s, 2 * s + 1, kWordAnd, kWordEnd}));
  }
  Made single;
  DefineList("A@2", &single);
  ASSERT_EQ(single.traces.size(), 1u);
  EXPECT_EQ(Program(*single.traces[0]), (std::vector<std::int32_t>{2, kWordEnd}));
}

// Each trace takes its record, program, two texts and one event block:
// the record of the second of four fails.
TEST_F(DigitalSections, NoStorageForMoreTracesKeepsThoseMadeWithTheMessage) {
  PlotFailAllocationAfter(5);
  Made made;
  DefineList("A", &made);
  PlotFailAllocationAfter(-1);
  EXPECT_EQ(made.result, 0);
  ASSERT_EQ(made.traces.size(), 1u);
  EXPECT_EQ(std::string(made.traces[0]->displayName), "A@1");
  EXPECT_EQ(made.traces[0]->eventCount, 1);  // its one event is first and last
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Kestrava|Out of memory - the last 3 traces were not added");
}

TEST_F(DigitalSections, GroupsOfDifferentSectionsAreRefusedWithTheMessage) {
  Made made;
  DefineList("A & C", &made);
  EXPECT_TRUE(made.traces.empty());
  ASSERT_FALSE(host.boxes.empty());
  EXPECT_EQ(host.boxes[0], "Kestrava|Error:  nodes appear in differing number of analyses\n");
}

// Each A is -33, four indexes and -1: 57 terms write 7 x 57 - 1 = 398
// words, 58 would write 405.
TEST_F(DigitalSections, ParserOutputOfMoreThan399WordsIsRefused) {
  auto chain = [](int n) {
    std::string text = "A";
    for (int i = 1; i < n; ++i) text += "&A";
    return text;
  };
  DigitalDefinition d;
  EXPECT_TRUE(DigitalDefinitionParse(chain(57), &d));
  EXPECT_EQ(d.words.size(), 398u);
  EXPECT_FALSE(DigitalDefinitionParse(chain(58), &d));
}

TEST_F(DigitalSections, FileSectionsBecomeOneGroupPerSection) {
  host.dataFileSections = {{1, 1}, {2, 3}};
  std::string text = "{A B@2}@f2;x";
  ASSERT_EQ(ExpandFileSections(&text), 1);
  EXPECT_EQ(text, "{A@2 B@3} {A@3} {A@4};x");
  std::string bad = "{A}@f3";
  EXPECT_EQ(ExpandFileSections(&bad), 0);
  Made made;
  DefineList("{A B}@f2", &made);
  ASSERT_EQ(made.traces.size(), 3u);
  // No section suffix is added to a text with a file reference.
  EXPECT_EQ(std::string(made.traces[0]->displayName), "{A@2 B@2}");
  EXPECT_EQ(made.traces[0]->width, 2);
}

TEST_F(DigitalDefinitions, DisplayFileListsExpandMacrosFirst) {
  host.macro = "B";
  Made made;
  DefineList("A & #, C", &made);
  ASSERT_EQ(made.traces.size(), 2u);
  EXPECT_EQ(std::string(made.traces[0]->definition), "A & B");
  EXPECT_EQ(std::string(made.traces[1]->definition), "C");
}

// A host whose section table, data-file table or macro expansion runs out
// of memory: nothing is made and the user reads the expression's memory
// message (its text as the viewer's other expressions show it).
class ExhaustedHost : public TestPlotHost {
 public:
  bool sectionsFail = false, filesFail = false, macrosFail = false;
  int LoadedSectionTimeSpan(int index, double* start, double* end) override {
    if (sectionsFail) throw std::bad_alloc();
    return TestPlotHost::LoadedSectionTimeSpan(index, start, end);
  }
  int DataFileSections(int file, int* first, int* sections) override {
    if (filesFail) throw std::bad_alloc();
    return TestPlotHost::DataFileSections(file, first, sections);
  }
  int DefinitionTextExpand(std::string* text) override {
    if (macrosFail) throw std::bad_alloc();
    return TestPlotHost::DefinitionTextExpand(text);
  }
};

TEST(DigitalDefinitionMemory, ExhaustionWhileExpandingShowsTheMessageAndMakesNothing) {
  struct Case {
    const char* what;
    bool sections, files, macros, list;
    const char* text;
  } cases[] = {
      {"section table of a name in two sections", true, false, false, false, "A"},
      {"data-file sections", false, true, false, false, "{A}@f1"},
      {"macro expansion of a display list", false, false, true, true, "A, A"},
  };
  for (const Case& c : cases) {
    ExhaustedHost host;
    host.sections.assign(2, TestPlotHost::Section{false, 0, 0});
    host.signals.push_back({"A", 0, {{0.0, 1}}});
    host.signals.push_back({"A", 1, {{0.0, 0}}});
    host.dataFileSections = {{1, 2}};
    host.sectionsFail = c.sections;
    host.filesFail = c.files;
    host.macrosFail = c.macros;
    Made made;
    int count = -1;
    if (c.list) {
      EXPECT_NE(DefineDigitalTraceList(c.text, &count, &made.traces), 0) << c.what;
    } else {
      EXPECT_EQ(DefineDigitalTraces(c.text, &count, &made.traces), 0) << c.what;
    }
    EXPECT_EQ(count, 0) << c.what;
    EXPECT_TRUE(made.traces.empty()) << c.what;
    ASSERT_EQ(host.boxes.size(), 1u) << c.what;
    EXPECT_EQ(host.boxes[0], "Kestrava|There is not enough memory to evaluate the expression.") << c.what;
  }
}

}  // namespace digital_definition_test
}  // namespace
