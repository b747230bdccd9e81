// Reading goal-function definitions: the list they enter, the comment
// lines, the end of the section, and the caret reports of the errors and
// limits. A definition whose expression does not translate leaves the
// definition of the same name it would have replaced in place.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "zovad/expression/goal_functions.h"
#include "zovad/expression/goal_reader.h"
#include "zovad/tests/goal_fixture.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace goal_reader_test {

// What one call of the reader gave back: its return value and the two counts it fills in through
// pointers.
struct Reading {
  int result;
  int replaced;
  int lines;
};

// Reads from memory, with a null file and "Editor" as the source name. The counts start at 0 on
// each call, but the definitions go into the context in the slot, so successive calls in a test
// build up one list.
Reading ReadText(const std::string& text) {
  Reading r{0, 0, 0};
  r.result = GoalFunctionsRead(nullptr, "Editor", text.c_str(), &r.lines, &r.replaced);
  return r;
}

// Follows the next links from the head, so a comparison with the result checks the order of the
// list as well as its contents.
std::vector<std::string> Names(const ViewerContext* c) {
  std::vector<std::string> names;
  for (const GoalFunction* g = c->goalHead; g; g = g->next) names.push_back(g->name);
  return names;
}

// A complete definition on one line, ending in a line break so that another can be appended
// directly.
constexpr char kRise[] = "risetime(1) = x2-x1 {1| sf/^/le(10%)!1 sfle(90%)!2}\n";

TEST(GoalReader, DefinitionsEnterTheListAndOtherCaseNamesReplaceInPlace) {
  tracetest::RecordingHost host;
  goaltest::ContextInSlot slot;
  // One text holds three definitions: one on a single line, one spread over three lines, and a
  // last one that ends without a line break.
  ASSERT_EQ(ReadText(std::string(kRise) + "delay(1,2) = x2-x1\n {1|sfle(50%)!1;\n 2|sfle(50%)!2;}\n"
                     "last(1) = y1 {1|sf/$/!1}").result, 0);
  EXPECT_EQ(Names(slot.context), (std::vector<std::string>{"risetime", "delay", "last"}));
  EXPECT_EQ(slot.context->goalFunctionCount, 3);
  const GoalFunction* delay = GoalFunctionFindByName("DELAY");
  ASSERT_NE(delay, nullptr);
  EXPECT_EQ(delay->traceArgCount, 2);
  // Up to the "{" with the line break removed and the blanks kept: the
  // blank in front of the "{" on the second line stays.
  EXPECT_STREQ(delay->expression, "x2-x1 ");
  EXPECT_STREQ(delay->traceArgs[0].searchText, "sfle(50%)!1");
  EXPECT_STREQ(delay->traceArgs[1].searchText, "sfle(50%)!2");
  EXPECT_EQ(delay->justRead, 1);
  EXPECT_EQ(delay->changed, 1);
  EXPECT_STREQ(delay->sourceFile, "Editor");
  EXPECT_GT(delay->codeLength, 0);

  // The name differs from "delay" only in case, so this counts as a replacement. The new record
  // takes the old one's place between its neighbours and brings its own spelling, and the count
  // stays at 3.
  const Reading again = ReadText("DELAY(1) = x1 {1|sfpe!1}");
  EXPECT_EQ(again.result, 0);
  EXPECT_EQ(again.replaced, 1);
  EXPECT_EQ(Names(slot.context), (std::vector<std::string>{"risetime", "DELAY", "last"}));
  EXPECT_EQ(slot.context->goalFunctionCount, 3);
  EXPECT_EQ(GoalFunctionFindByName("delay")->id, 4);  // the list's last number plus one
  EXPECT_TRUE(host.boxes.empty());

  GoalFunctionClearJustRead();
  EXPECT_EQ(GoalFunctionJustRead("risetime"), 0);
  // Removes the head of the list, so the head itself has to move on to "DELAY".
  GoalFunctionRemove(GoalFunctionFindByName("risetime"));
  EXPECT_EQ(Names(slot.context), (std::vector<std::string>{"DELAY", "last"}));
  EXPECT_EQ(slot.context->goalFunctionCount, 2);
}

// The marked comment lines stand between the parameter list and the "=", and so belong to the
// definition being read. The numbers in them count parameters from 1, while the arrays checked
// below count from 0.
TEST(GoalReader, CommentLinesCarryDescriptionsAndTheDecibelFlag) {
  tracetest::RecordingHost host;
  goaltest::ContextInSlot slot;
  ASSERT_EQ(ReadText("* a plain comment\n"
                     "gain(1, 2, level)\n"
                     "*#Desc#*   The gain at a level\n"
                     "*#Desc#*of two traces\n"
                     "*#Arg3#*   the level\n"
                     "*#Arg3#* not taken: it has one\n"
                     "*#Arg9#* beyond the parameters\n"
                     "*#ForceDBArg2#*\n"
                     "*#ForceDBArg3#*\n"
                     " = y2-y1 {1|sfle(level)!1; 2|sfle(level)!2}\n").result, 0);
  const GoalFunction* g = GoalFunctionFindByName("gain");
  ASSERT_NE(g, nullptr);
  // Each description line loses its leading blanks and gains one blank at its end, which joins the
  // two lines and leaves a blank after the last. Parameter descriptions get no such blank.
  EXPECT_STREQ(g->description, "The gain at a level of two traces ");
  ASSERT_NE(g->argDescriptions, nullptr);
  // The first parameter was given no description and stays null, so a user of the array has to
  // test each entry.
  EXPECT_EQ(g->argDescriptions[0], nullptr);
  EXPECT_STREQ(g->argDescriptions[2], "the level");
  EXPECT_EQ(g->forceDb[0], 0);
  EXPECT_EQ(g->forceDb[1], 1);
  EXPECT_EQ(g->forceDb[2], 0);  // a named parameter is not a trace
  EXPECT_EQ(g->traceArgCount, 2);
  ASSERT_EQ(g->namedArgCount, 1);
  EXPECT_STREQ(g->namedArgs[0].name, "level");
}

// Numbers in the list are trace parameters and names are named ones; here one number and two names
// give counts of 1 and 2, with the names kept in order.
TEST(GoalReader, NamedParametersFollowTheTraceParameters) {
  tracetest::RecordingHost host;
  goaltest::ContextInSlot slot;
  ASSERT_EQ(ReadText("f(1, a, b) = x1*a+b {1|sfpe!1}").result, 0);
  const GoalFunction* f = GoalFunctionFindByName("f");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->traceArgCount, 1);
  ASSERT_EQ(f->namedArgCount, 2);
  EXPECT_STREQ(f->namedArgs[0].name, "a");
  EXPECT_STREQ(f->namedArgs[1].name, "b");
}

// The report of the editor's text: the head, the line, and the caret under
// the offending token followed by the message.
std::string EditorReport(const std::string& line, int column, const std::string& message) {
  return "Zovad|Error while checking Goal Function\n" + line + "\n" + std::string(static_cast<std::size_t>(column), ' ') +
         "^ " + message + "\n";
}

TEST(GoalReader, ErrorsAreReportedWithACaretUnderTheToken) {
  struct Case {
    std::string text;
    std::string line;  // the line shown
    int column;
    std::string message;
  };
  // 19 characters, 120 blanks and the brace make 140, past the limit of 132. The caret is expected
  // in column 132, counted from 0, which is the first character too many.
  const std::string longLine = "g(1) = x1 {1|sfpe!1" + std::string(120, ' ') + "}";
  std::string traceParams = "h(", namedParams = "k(1";
  // The 21st number is the first one refused. "h(" takes 2 columns, 1 to 9 with their commas 18,
  // 10 to 19 take 30 and "20," takes 3, which puts "21" in column 53.
  for (int i = 1; i <= 21; ++i) traceParams += std::to_string(i) + (i < 21 ? "," : ")");
  // This text is 118 characters long and its last name, "p31", is 3 of them, so the caret belongs
  // 3 before the end. The case below breaks the line after it: with the remaining 17 characters
  // the line would have 135 and exceed the length limit as well.
  for (int i = 1; i <= 31; ++i) namedParams += ",p" + std::to_string(i);
  // Columns count from 0 and lines from 1. When a token is missing at the end of the text the
  // caret stands just past it, as in "f(1) = x1", which has 9 characters and reports column 9.
  // Errors in the expression show the kept expression instead of the source line, with the caret
  // at column 0.
  const std::vector<Case> cases = {
      {"f(a) = x1 {1|sfpe!1}", "f(a) = x1 {1|sfpe!1}", 2, "\nNumber expected on line 1"},
      {"1f(1) = x1 {1|sfpe!1}", "1f(1) = x1 {1|sfpe!1}", 0, "\nIdentifier expected on line 1"},
      {"f 1) = x1", "f 1) = x1", 2, "\n\"(\" expected on line 1"},
      {"f(1, a, 2) = x1", "f(1, a, 2) = x1", 8, "\nIdentifier expected on line 1"},
      {"f(1 a) = x1", "f(1 a) = x1", 4, "\n\")\" expected on line 1"},
      {"f(1) x1", "f(1) x1", 5, "\n\"=\" expected on line 1"},
      {"f(1) = x1 | {1|sfpe!1}", "f(1) = x1 | {1|sfpe!1}", 10, "\n\"{\" expected on line 1"},
      {"f(1) = x1 {2|sfpe!1}", "f(1) = x1 {2|sfpe!1}", 11, "\ninvalid argument number on line 1"},
      {"f(1) = x1 {1|sfpe!1; 1|sfle(5)!2}", "f(1) = x1 {1|sfpe!1; 1|sfle(5)!2}", 21,
       "\ninvalid argument number on line 1"},
      {"f(1) = x1 {1 sfpe!1}", "f(1) = x1 {1 sfpe!1}", 13, "\n\"|\" expected on line 1"},
      {"f(1,2) = x1\n{1|sfpe!1 2|sfpe}", "{1|sfpe!1 2|sfpe}", 11,
       "\nPrevious search commands not terminated, \";\" expected on line 2"},
      {"f(1) = x1 {x|sfpe!1}", "f(1) = x1 {x|sfpe!1}", 11, "\nNumber expected on line 1"},
      {"f(1) = x1 {1|sfpe!1", "f(1) = x1 {1|sfpe!1", 19, "\n\"}\" expected on line 1"},
      {"f(1) = x1", "f(1) = x1", 9, "\n\"{\" expected on line 1"},
      {"f(1) = x1+ {1|sfpe!1}", "x1+ ", 0, "\nInvalid marked point expression"},  // the expression as kept
      {"f(1) = V(1) {1|sfpe!1}", "V(1) ", 0, "\nInvalid marked point expression"},
      {longLine, longLine, 132, "\nLine longer than 132 characters on line 1"},
      {traceParams + " = x1 {1|sfpe!1}", traceParams + " = x1 {1|sfpe!1}", 53,
       "\nMore than 20 trace parameters on line 1"},
      {namedParams + "\n) = x1 {1|sfpe!1}", namedParams, static_cast<int>(namedParams.size()) - 3,
       "\nMore than 30 named parameters on line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Host and context are made anew for each case, so the single box and the empty list below are
    // the result of this text alone.
    tracetest::RecordingHost host;
    goaltest::ContextInSlot slot;
    EXPECT_EQ(ReadText(c.text).result, -1);
    ASSERT_EQ(host.boxes.size(), 1u);
    // The whole report is compared, so a change in its wording, spacing or line breaks fails here.
    EXPECT_EQ(host.boxes[0], EditorReport(c.line, c.column, c.message));
    EXPECT_EQ(slot.context->goalFunctionCount, 0);
    EXPECT_EQ(slot.context->goalHead, nullptr);
  }
}

// x1 to x15 and y1 to y15 make exactly 30 different variables, which is still accepted; x16 is the
// 31st. The refusal is reported as an invalid expression, with no message of its own for the
// limit.
TEST(GoalReader, AThirtyFirstVariableMakesTheExpressionInvalid) {
  tracetest::RecordingHost host;
  goaltest::ContextInSlot slot;
  std::string sum = "x1";
  for (int i = 2; i <= 15; ++i) sum += "+x" + std::to_string(i);
  for (int i = 1; i <= 15; ++i) sum += "+y" + std::to_string(i);
  EXPECT_EQ(ReadText("thirty(1) = " + sum + " {1|sfpe!1}").result, 0);  // 30 variables
  EXPECT_EQ(ReadText("more(1) = " + sum + "+x16 {1|sfpe!1}").result, -1);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].find("Invalid marked point expression"), std::string::npos);
  EXPECT_EQ(GoalFunctionFindByName("more"), nullptr);
}

// A new definition that does not translate must not cost the definition of
// the same name it would replace: it is translated before it enters the list.
TEST(GoalReader, AFailedTranslationKeepsTheDefinitionItWouldReplace) {
  tracetest::RecordingHost host;
  goaltest::ContextInSlot slot;
  ASSERT_EQ(ReadText("first(1) = x1 {1|sfpe!1}\nrise(1) = x2-x1 {1|sfle(10%)!1 sfle(90%)!2}\nlast(1) = y1 {1|sfpe!1}")
                .result, 0);
  // Kept as a pointer so that the test can tell the same record from an equal one made anew. It
  // may be read after the failed call only because that call leaves the record in the list.
  const GoalFunction* before = GoalFunctionFindByName("rise");
  const Reading r = ReadText("RISE(1) = x2-*x1 {1|sfpe!1}");
  EXPECT_EQ(r.result, -1);
  EXPECT_EQ(r.replaced, 0);
  EXPECT_EQ(GoalFunctionFindByName("rise"), before);
  EXPECT_STREQ(before->expression, "x2-x1 ");
  EXPECT_EQ(Names(slot.context), (std::vector<std::string>{"first", "rise", "last"}));
  EXPECT_EQ(slot.context->goalFunctionCount, 3);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], EditorReport("x2-*x1 ", 0, "\nInvalid marked point expression"));
}

TEST(GoalReader, AFileStopsAtTheNextSectionAndReportsWithItsSummary) {
  tracetest::RecordingHost host;
  goaltest::ContextInSlot slot;
  kstv::testing::TestDir dir;
  const std::string path = dir.host("Goals.PRB");
  // Written in binary so that the carriage returns reach the file as given on every platform. The
  // second "rise" lies beyond the next section heading; had the reader gone on, its expression "y1
  // " would have replaced "x2-x1 ".
  std::ofstream(path, std::ios::binary) << "[GOAL FUNCTIONS]\r\n" << "rise(1) = x2-x1\r\n {1|sfle(10%)!1 sfle(90%)!2}\r\n"
                                        << "*#Desc#* not a definition's: skipped\r\n"
                                        << "[DISPLAYS]\r\nrise(1) = y1 {1|sfpe!1}\r\n";
  int replaced = 0;
  EXPECT_EQ(GoalFunctionFileRead(path.c_str(), &replaced), 0);
  ASSERT_NE(GoalFunctionFindByName("rise"), nullptr);
  EXPECT_STREQ(GoalFunctionFindByName("rise")->expression, "x2-x1 ");  // " {" opens the next line
  // The description line comes after the closing brace, when no definition is open to take it.
  EXPECT_EQ(GoalFunctionFindByName("rise")->description, nullptr);

  // Read through an open file, the "[DISPLAYS]" line is left for the caller.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char first[40];
  ASSERT_NE(std::fgets(first, sizeof first, file), nullptr);
  int line = 1;
  EXPECT_EQ(GoalFunctionsRead(file, path.c_str(), nullptr, &line, &replaced), 0);
  // "rise" is still in the list from the first reading of the same file, so this reading replaces
  // it.
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(line, 4);
  char next[40];
  ASSERT_NE(std::fgets(next, sizeof next, file), nullptr);
  EXPECT_STREQ(next, "[DISPLAYS]\r\n");
  std::fclose(file);

  const std::string bad = dir.host("Bad.prb");
  // The heading is also recognised in mixed case. The first definition is good and enters the list
  // before the second fails, hence 1 function read from this file and a total of 2 with "rise".
  std::ofstream(bad) << "[Goal Functions]\none(1) = x1 {1|sfpe!1}\ntwo(a) = x1\n";
  EXPECT_EQ(GoalFunctionFileRead(bad.c_str(), &replaced), -1);
  ASSERT_EQ(host.boxes.size(), 1u);
  // The report's head shows the path in lower case, while its closing part shows it as it was
  // passed.
  const std::string expected = "Zovad|Error while reading " + [&] {
    std::string lower = bad;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char in a path can have.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
  }() + "\ntwo(a) = x1\n    ^ \nNumber expected on line 3\n" + "\nAborting readin of " + bad +
                               ".\n     1 goal function read from this file.\n     Total of 2 goal functions read in.\n";
  EXPECT_EQ(host.boxes[0], expected);
  // A file that is not there gives -2, which a caller can tell from the -1 of a reported error.
  EXPECT_EQ(GoalFunctionFileRead(dir.host("missing.prb").c_str(), &replaced), -2);
}

TEST(GoalReader, ACopyOwnsEverythingOfItsOwn) {
  tracetest::RecordingHost host;
  goaltest::ContextInSlot slot;
  // The definition fills every kind of owned member: descriptions, search texts, a named
  // parameter, variables, code and a constant.
  ASSERT_EQ(ReadText("gain(1, 2, level)\n*#Desc#* gain\n*#Arg2#* second\n*#ForceDBArg1#*\n"
                     " = MPAVG(x1,x2,0.5)*level {1|sfle(level)!1; 2|sfle(level)!2}").result, 0);
  GoalFunction* copy = GoalFunctionCopy(GoalFunctionFindByName("gain"));
  ASSERT_NE(copy, nullptr);
  // Freeing the original first is the point of the test: a pointer the copy still shared with it
  // would now lead to freed memory in the checks below.
  GoalFunctionRemove(GoalFunctionFindByName("gain"));  // the original freed
  EXPECT_STREQ(copy->name, "gain");
  EXPECT_STREQ(copy->description, "gain ");
  EXPECT_STREQ(copy->argDescriptions[1], "second");
  EXPECT_EQ(copy->forceDb[0], 1);
  EXPECT_STREQ(copy->traceArgs[1].searchText, "sfle(level)!2");
  EXPECT_STREQ(copy->namedArgs[0].name, "level");
  // x1, x2 and level, in the order in which the expression first uses them; 0.5 is kept apart as
  // the only constant.
  ASSERT_EQ(copy->variableCount, 3);
  EXPECT_STREQ(copy->variables[2].name, "level");
  ASSERT_GT(copy->codeLength, 0);
  EXPECT_EQ(copy->code[0], -41);
  EXPECT_EQ(copy->code[copy->codeLength - 1], -1);
  ASSERT_EQ(copy->constantCount, 1);
  EXPECT_EQ(copy->constants[0], 0.5);
  // The flags of a fresh reading are not carried over: the original had both set when it was read,
  // and the copy starts with both at 0.
  EXPECT_EQ(copy->changed, 0);
  EXPECT_EQ(copy->justRead, 0);
  EXPECT_EQ(copy->next, nullptr);
  // The copy was not linked into the list, so it is freed directly and not through
  // GoalFunctionRemove.
  GoalFunctionFree(copy);
}

// Each call moves the text pointer past one line, and the last line counts even without a line
// break. An empty line is returned as an empty string and does not end the loop.
TEST(GoalReader, TextLinesKeepEmptyLinesAndDropCarriageReturns) {
  const char* text = "one\r\n\ntwo";
  std::vector<std::string> lines;
  std::string line;
  while (TextReadLine(&text, &line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "two"}));
}

}  // namespace goal_reader_test
}  // namespace
