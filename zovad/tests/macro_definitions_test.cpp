// Macros: the definition syntax with its codes and messages (expected texts
// are the file-style messages filled in by hand), the expansion of calls
// and trace references, the [MACROS] section reader, the Macros dialog's
// add, modify and delete on a .prb file, and the dialog's list.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "plot/model/plot_memory.h"
#include "zovad/app/trace_add.h"
#include "zovad/context/viewer_context.h"
#include "zovad/definitions/macro_definitions.h"
#include "zovad/expression/macro_expansion.h"
#include "zovad/tests/goal_fixture.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace macro_definitions_test {

using goaltest::ContextInSlot;
using tracetest::RecordingHost;

// Defines each text as the file reader would; fails the test on a refusal.
void Define(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) {
    std::string message;
    MacroDefinition* m = nullptr;
    const int code = ParseMacroDef(1, "t.prb", 1, t.c_str(), &message, &m);
    ASSERT_TRUE(code == 0 || code == 1) << t << ": " << message;
    MacroInsertSorted(m);
  }
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const MacroDefinition* m = g_viewerContextSlot->macros; m; m = m->next) names.push_back(m->name);
  return names;
}

TEST(MacroDefinitionSyntax, CodesAndFileMessages) {
  RecordingHost host;
  ContextInSlot slot;
  Define({"Taken(x) = x"});
  const std::string longName(501, 'N');
  const std::string longBody(480, 'b');
  const struct {
    std::string text;
    int allowExisting;
    int code;
    const char* message;  // "" for none
  } cases[] = {
      {"A(x) = x*x", 0, 0, ""},
      {"  B = 2 ; a comment", 0, 0, ""},
      {"X(a,b) = a", 0, 1, "WARNING: unused argument 'b' in macro 'X' at line 7 in C:\\w\\t.prb\n"},
      {"* A(x) = x", 0, 2, ""},
      {"; note", 0, 2, ""},
      {" \t ", 0, 2, ""},
      {"\x1a", 0, 2, ""},
      {"VDB(x) = x", 0, -7, "ERROR: illegal macro name 'VDB' at line 7 in C:\\w\\t.prb\n"},
      {"sin(x) = x", 0, -7, "ERROR: illegal macro name 'sin' at line 7 in C:\\w\\t.prb\n"},
      {"VB1 = 1", 0, -7, "ERROR: illegal macro name 'VB1' at line 7 in C:\\w\\t.prb\n"},
      {"taken(y) = y", 0, -6, "ERROR: duplicate macro name 'taken' at line 7 in C:\\w\\t.prb\n"},
      {"taken(y) = y", 1, 0, ""},
      {"= x", 0, -8, "ERROR: syntax error in macro '' at line 7 in C:\\w\\t.prb\n"},
      {"A x", 0, -8, "ERROR: syntax error in macro 'A' at line 7 in C:\\w\\t.prb\n"},
      {"A(x = x", 0, -5, "ERROR: syntax error in macro 'A' at line 7 in C:\\w\\t.prb\n"},
      {"A(x,,y) = x+y", 0, -2, "ERROR: missing argument in macro 'A' at line 7 in C:\\w\\t.prb\n"},
      {"A(x)", 0, -3, "ERROR: incomplete line in macro 'A' at line 7 in C:\\w\\t.prb\n"},
      {"A(x) ; = x", 0, -3, "ERROR: incomplete line in macro 'A' at line 7 in C:\\w\\t.prb\n"},
      {"A(x) =   ", 0, -4, "ERROR: no definition for macro 'A' at line 7 in C:\\w\\t.prb\n"},
      {"A(x) = (x", 0, -4, "ERROR: no definition for macro 'A' at line 7 in C:\\w\\t.prb\n"},
      {"A(x)) = x", 0, -10, "ERROR: mismatched parenthesis in macro 'A' at line 7 in C:\\w\\t.prb\n"},
      {"A(x) = x)", 0, -10, "ERROR: mismatched parenthesis in macro 'A' at line 7 in C:\\w\\t.prb\n"},
      {longName + " = 1", 0, -9, "ERROR: macro too long (> 500) at line 7 in C:\\w\\t.prb\n"},
      // Name 1 + parameters 2 + 1 + separator 2 + body 5 + 485 = 496
      // characters: too long; one character less is still made.
      {"L(ab,c) = c+ab+" + std::string(485, 'b'), 0, -9, "ERROR: macro too long (> 500) at line 7 in C:\\w\\t.prb\n"},
      {"L(ab,c) = c+ab+" + std::string(484, 'b'), 0, 0, ""},
      {"Q() = 3", 0, 0, ""},  // an empty list is no parameter
  };
  for (const auto& c : cases) {
    std::string message = "unchanged";
    MacroDefinition* m = nullptr;
    EXPECT_EQ(ParseMacroDef(c.allowExisting, "C:\\w\\t.prb", 7, c.text.c_str(), &message, &m), c.code) << c.text;
    EXPECT_EQ(message, c.message) << c.text;
    EXPECT_EQ(m != nullptr, c.code == 0 || c.code == 1) << c.text;
    MacroFree(m);
  }
  // The record of a made macro: name, blank-free parameters, trimmed body.
  MacroDefinition* m = nullptr;
  std::string message;
  ASSERT_EQ(ParseMacroDef(0, "t", 1, "  Gain ( in , out ) =  out/in  ; ratio\r\n", &message, &m), 0);
  EXPECT_STREQ(m->name, "Gain");
  ASSERT_EQ(m->paramCount, 2);
  EXPECT_STREQ(m->paramNames[0], "in");
  EXPECT_STREQ(m->paramNames[1], "out");
  EXPECT_STREQ(m->definition, "out/in");
  MacroFree(m);
}

TEST(MacroExpansion, CallsAreReplacedUntilNoneIsLeft) {
  RecordingHost host;
  ContextInSlot slot;
  Define({"A(x) = x*x", "Twice(x) = A(x)+A(x)", "K = 4", "Sub(a, b) = a-b", "S(x) = S(x)+1"});
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"A(V(1))+A(2)", "(V(1)*V(1))+(2*2)"},
      {"AB(1)+a(3)", "AB(1)+(3*3)"},  // AB is another name; case is ignored
      {"K*2+KK", "(4)*2+KK"},
      {"Twice(V(2))", "((V(2)*V(2))+(V(2)*V(2)))"},
      // Each argument goes in once: b's argument "a" is not replaced again.
      {"Sub(b, a)", "(b-a)"},
      {"Sub( V(1,2) , 1 )", "(V(1,2)-1)"},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(ExpandMacros(&text, 0), 0) << c.in;
    EXPECT_EQ(text, c.out) << c.in;
  }
  EXPECT_TRUE(host.boxes.empty());

  const struct {
    const char* in;
    int code;
    const char* box;
  } refused[] = {
      {"A(2", -1, "Kestrava|Incomplete line...macro A not evaluated"},
      {"Sub(1)", -2, "Kestrava|Incorrect number of arguments for macro Sub"},
      {"Sub(1, )", -3, "Kestrava|Missing arguments in macro Sub"},
      // A macro that calls itself grows until the window's limit (10000
      // characters without a window).
      {"S(1)", -4, "Kestrava|ERROR: The macro expansion has exceeded 10000 characters"},
  };
  for (const auto& c : refused) {
    host.boxes.clear();
    std::string text = c.in;
    EXPECT_EQ(ExpandMacros(&text, 0), c.code) << c.in;
    EXPECT_EQ(text, c.in) << "a failed expansion leaves the text";
    ASSERT_EQ(host.boxes.size(), 1u) << c.in;
    EXPECT_EQ(host.boxes[0], c.box);
  }
}

TEST(MacroExpansion, TraceReferencesNameTheTracesOfTheCurrentAxis) {
  RecordingHost host;
  ContextInSlot slot;
  tracetest::HandDocument hand({tracetest::ThreeVoltageSection(1)});
  tracetest::TracePlot plot(hand.doc);
  ASSERT_EQ(TraceAdd(0, "V(1) V(2)", 0, 0, 0), 0);
  Define({"D(x) = #2-x"});
  std::string text = "#2*2";
  EXPECT_EQ(ExpandMacros(&text, 0), 0);
  EXPECT_EQ(text, "(V(2))*2");
  text = "D(#1)";  // the macro's reference and the argument's both resolve
  EXPECT_EQ(ExpandMacros(&text, 0), 0);
  EXPECT_EQ(text, "((V(2))-(V(1)))");
  text = "#2+#10";
  EXPECT_EQ(ExpandMacros(&text, 1), 0);
  EXPECT_EQ(text, "(2)+(10)");
  EXPECT_EQ(ExpandTraceRefs(&text, 0), 0);  // nothing left to replace

  // Converting rewrites digital references as well, and asks no trace for
  // its number.
  text = "##3+#0+#07";
  EXPECT_EQ(ExpandMacros(&text, 1), 0);
  EXPECT_EQ(text, "(3)+(0)+(07)");
  text = "#0002";  // leading zeros name the same trace
  EXPECT_EQ(ExpandMacros(&text, 0), 0);
  EXPECT_EQ(text, "(V(2))");
  EXPECT_TRUE(host.boxes.empty());

  // References that name no trace are refused in a box that names them; the
  // text is left as it was for the caller to report.
  const struct {
    const char* in;
    const char* box;
  } refused[] = {
      {"#3", "Kestrava|Invalid trace number #3"},
      {"#0", "Kestrava|Invalid trace number #0"},
      {"##1", "Kestrava|Invalid trace number #1"},  // no digital part
      {"V(1)+#12345678901", "Kestrava|Invalid trace number #12345678901"},
      {"# 1", "Kestrava|Invalid trace number"},  // no number behind the "#"
      {"##", "Kestrava|Invalid trace number"},
  };
  for (const auto& c : refused) {
    host.boxes.clear();
    std::string t = c.in;
    EXPECT_EQ(ExpandMacros(&t, 0), -5) << c.in;
    EXPECT_EQ(t, c.in);
    EXPECT_EQ(host.boxes, (std::vector<std::string>{c.box})) << c.in;
  }
  host.boxes.clear();
  text = "# 1";  // converting too: a "#" must begin a reference
  EXPECT_EQ(ExpandMacros(&text, 1), -5);
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"Kestrava|Invalid trace number"}));
}

class MacroFiles : public ::testing::Test {
 protected:
  std::string Read(const char* name) { return dir_.read(std::string("work/") + name); }
  void Write(const char* name, const std::string& text) { dir_.write(std::string("work/") + name, text); }
  kstv::testing::TestDir dir_;
  RecordingHost host_;
  ContextInSlot slot_;
};

TEST_F(MacroFiles, TheSectionReaderSkipsBadLinesAndStopsAtTheNextSection) {
  Define({"B = 1"});
  const std::string tooLong = "Long = " + std::string(495, 'x');  // 502 characters
  Write("m.prb", "A(x) = x*x\r\n" + tooLong + "\r\nVDB(x) = x\r\nb = 2\r\nC = 3\r\n[DISPLAYS]\r\n");
  std::FILE* f = std::fopen(dir_.host("work/m.prb").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  int lines = 10, replaced = 0;
  EXPECT_EQ(ReadMacroSection(f, "m.prb", &lines, &replaced), 0);
  char next[32] = "";
  ASSERT_NE(std::fgets(next, sizeof next, f), nullptr);
  EXPECT_STREQ(next, "[DISPLAYS]\r\n");  // left for the caller
  std::fclose(f);
  EXPECT_EQ(lines, 15);
  EXPECT_EQ(replaced, 1);  // b replaced B
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "b", "C"}));
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Zovad|ERROR: line 12 too long in m.prb\n",
                                                   "Zovad|ERROR: illegal macro name 'VDB' at line 13 in m.prb\n"}));
}

TEST_F(MacroFiles, TheDialogOperationsKeepTheListAndTheFileInStep) {
  const std::string path = dir_.host("work/d.prb");
  Write("d.prb", "* kept\n[MACROS]\nOld(x) = x\n[GOAL FUNCTIONS]\n");
  EXPECT_EQ(AddMacro("Zed(x) = 2*x", path.c_str()), 0);
  EXPECT_EQ(AddMacro("Amp(a,b) = a", path.c_str()), 1);
  EXPECT_EQ(AddMacro("zed = 3", path.c_str()), -6);
  EXPECT_EQ(AddMacro("VM(x) = x", path.c_str()), -7);
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Zovad|WARNING: unused argument...will save anyway",
                                                   "Zovad|ERROR: existing macro name",
                                                   "Zovad|ERROR: illegal macro name"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Amp", "Zed"}));
  EXPECT_EQ(Read("d.prb"), "* kept\n[MACROS]\nOld(x) = x\nZed(x) = 2*x\nAmp(a,b) = a\n[GOAL FUNCTIONS]\n");

  // Modify renames Zed: its line goes, the new one is saved.
  host_.boxes.clear();
  MacroDefinition* zed = MacroFind("Zed");
  EXPECT_EQ(ModifyMacro(&zed, "Zen(x) = 3*x", path.c_str()), 0);
  EXPECT_STREQ(zed->name, "Zen");
  EXPECT_EQ(ModifyMacro(&zed, "VP(x) = x", path.c_str()), -7);  // no message, nothing changed
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Amp", "Zen"}));
  EXPECT_EQ(Read("d.prb"), "* kept\n[MACROS]\nOld(x) = x\nAmp(a,b) = a\nZen(x) = 3*x\n[GOAL FUNCTIONS]\n");

  MacroDefinition* amp = MacroFind("amp");
  EXPECT_EQ(DeleteMacro(&amp, path.c_str()), 1);
  EXPECT_EQ(amp, nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Zen"}));
  EXPECT_EQ(Read("d.prb"), "* kept\n[MACROS]\nOld(x) = x\nZen(x) = 3*x\n[GOAL FUNCTIONS]\n");
}

TEST_F(MacroFiles, TheDialogListShowsEachMacroOnOneLine) {
  Define({"Gain(in,out) = out/in", "K = 4"});
  // A record longer than a definition may be (made by hand) shows how a
  // line is cut.
  std::string message;
  MacroDefinition* wide = nullptr;
  ASSERT_EQ(ParseMacroDef(1, "t", 1, "Wide(x) = x", &message, &wide), 0);
  std::free(wide->definition);
  wide->definition = PlotStrDup(std::string(520, 'w').c_str());
  MacroInsertSorted(wide);
  int count = 0, rows = 0;
  std::vector<std::string> lines = ListMacros(&count, &rows, 40);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(lines[0], "Gain(in, out) = out/in");
  EXPECT_EQ(lines[1], "K = 4");
  ASSERT_EQ(lines[2].size(), 505u);
  EXPECT_EQ(lines[2].substr(499), "www...");  // 502 characters kept
  // The longest line is 505: 508 / 509 columns is 0, so 1 column: 3 + 2.
  EXPECT_EQ(rows, 5);
  rows = 9;  // never below the rows suggested before
  ListMacros(&count, &rows, 40);
  EXPECT_EQ(rows, 9);
  FreeMacros();
  Define({"A = 1", "B = 2", "C = 3", "D = 4", "E = 5"});
  rows = 0;
  ListMacros(&count, &rows, 6);  // 508 / (5 + 4) = 56 columns: 1 + 2 = 3, capped at 6 - 5
  EXPECT_EQ(rows, 1);
}

}  // namespace macro_definitions_test
}  // namespace
