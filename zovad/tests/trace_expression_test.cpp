// Trace texts into traces over hand-made documents: the splits and their
// order, section groups and their alignment, the suffix and prefix forms,
// function calls, annotations, and what is refused (characters, parentheses,
// quotes, too deep a stack, a parameter that is no
// number, too many traces, nesting without end). Expected codes are worked
// by hand from the compile rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zovad/expression/function_table.h"
#include "plot/model/range_expansion.h"
#include "zovad/expression/text_helpers.h"
#include "zovad/expression/trace_compile.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace trace_expression_test {

using tracetest::HandColumn;
using tracetest::HandDocument;
using tracetest::HandSection;
using tracetest::RecordingHost;
using tracetest::TracePlot;
using Code = std::vector<std::int32_t>;

// One transient section: TIME, V(1), V(2), V(3), I(R1), IN(X) at columns 0-5.
HandSection Transient() {
  HandSection s;
  s.x = {0, 1, 2, 3};
  for (const char* name : {"V(1)", "V(2)", "V(3)", "I(R1)", "IN(X)"}) s.columns.push_back({{name}, {1, 2, 3, 4}, {}});
  return s;
}

Code CodeOf(const PlotTrace* t) {
  Code code;
  for (const std::int32_t* w = t->codeLists[0];; ++w) {
    code.push_back(*w);
    if (*w == kCodeEnd) break;
  }
  return code;
}

std::string Text(const PlotTrace* t) { return t->text ? t->text : ""; }

TEST(TraceExpression, SplitsSignsAndFormsCompileAsWorkedByHand) {
  RecordingHost host;
  HandDocument hand({Transient()});
  TracePlot plot(hand.doc);
  struct Case {
    const char* text;
    Code code;
    std::vector<double> constants;
  } cases[] = {
      {"1e-3*V(1)", {-10, 0, 1, -5, -1}, {1e-3}},        // the exponent's sign stays with the number
      {"V(1)-1e-3", {1, -10, 0, -4, -1}, {1e-3}},        // split between V(1) and 1e-3
      {"V(1)-V(2)-V(3)", {1, 2, -4, 3, -4, -1}, {}},     // (a-b)-c
      {"D(V(1))", {1, -29, -1}, {}},
      {"DV(1)", {1, -29, -1}, {}},                        // the prefix form compiles alike
      {"SV(2)", {2, -30, -1}, {}},
      {"SIN(V(1))", {1, -25, -1}, {}},                    // not S of IN(V(1))
      {"PWR(V(1),2 3)", {}, {}},                           // 2,3 makes three arguments: refused
      {"PWR(2 3)", {-10, 0, -10, 1, -22, -1}, {2, 3}},   // 2 3 becomes 2,3
      {"-V(1)*(V(2)+2)", {1, -8, 2, -10, 0, -3, -5, -1}, {2}},
      {"V(1,2)", {1, 2, -4, -1}, {}},                     // V(a,b) is V(a)-V(b)
      {"V(1,0)", {1, -10, 0, -4, -1}, {0}},
      {"TIME", {0, -1}, {}},
      {"AVGX(V(1),1m)", {1, -10, 0, -36, -1}, {1e-3}},
      {"abs(v(3))", {3, -7, -1}, {}},                     // names and functions in any case
      {"VDB(1)", {}, {}},                                  // no suffix forms on transient data
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<PlotTrace*> t = plot.Parse(c.text);
    if (c.code.empty()) {
      EXPECT_TRUE(t.empty());
      continue;
    }
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(CodeOf(t[0]), c.code);
    ASSERT_EQ(t[0]->constCount, static_cast<int>(c.constants.size()));
    for (size_t k = 0; k < c.constants.size(); ++k) EXPECT_DOUBLE_EQ(t[0]->constants[k], c.constants[k]);
  }
  EXPECT_TRUE(host.boxes.empty());
}

TEST(TraceExpression, TextsSplitIntoTracesInTheirOrder) {
  RecordingHost host;
  HandDocument hand({Transient()});
  TracePlot plot(hand.doc);
  struct Case {
    const char* text;
    std::vector<std::string> texts;
  } cases[] = {
      {"V(1) V(2),V(3)", {"V(1)", "V(2)", "V(3)"}},
      {"V(1)!V(2)", {"V(2)", "V(1)"}},                   // "!" lists come out last first
      {"V(1)!V(2) V(3)", {}},                             // a "!" part must be one expression
      {"V(1) + V(2)  V(3)", {"V(1) + V(2)", "V(3)"}},    // the longest valid left part wins
      {"V(1) -1 -1", {"V(1) -1 -1"}},                     // one expression as a whole
      {"V([1:3])", {}},                                    // ranges inside parentheses stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<PlotTrace*> t = plot.Parse(c.text);
    std::vector<std::string> texts;
    for (const PlotTrace* trace : t) texts.push_back(Text(trace));
    EXPECT_EQ(texts, c.texts);
  }
}

TEST(TraceExpression, RangesExpandOutsideParenthesesOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"x[1:3]", "x1 x2 x3"},   {"x[3:1]@2", "x3@2 x2@2 x1@2"}, {"b[08:10]", "b08 b09 b10"},
      {"(x[1:2])", "(x[1:2])"}, {"x[10:9]", "x10 x9"},          {"x[01:5]", "x[01:5]"},  // larger bound with fewer digits
      {"[1:2]", "[1:2]"},
      // The name is the whole run of name characters in front of "[":
      // hierarchical names keep their instance, and "*" and "+" belong to
      // the name as they do in the digital definitions.
      {"X1.N[1:0]", "X1.N1 X1.N0"}, {"U1:Q[0:1]@2", "U1:Q0@2 U1:Q1@2"}, {"2*x[1:2]", "2*x1 2*x2"},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    ExpandRanges(&text, false);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST(TraceExpression, SectionGroupsMakeOneTracePerSectionTheyShare) {
  RecordingHost host;
  std::vector<HandSection> sections(3, HandSection{});
  for (int k = 0; k < 3; ++k) {
    sections[k].x = {0, 1};
    sections[k].columns.push_back({{"V(out)"}, {1, 2}, {}});
    if (k < 2) sections[k].columns.push_back({{"V(in)"}, {3, 4}, {}});
    if (k == 2) sections[k].columns.push_back({{"V(x)"}, {5, 6}, {}});
  }
  HandDocument hand(sections);
  TracePlot plot(hand.doc);
  // Columns: section 1 TIME 0, V(out) 1, V(in) 2; section 2 3, 4, 5;
  // section 3 TIME 6, V(out) 7, V(x) 8.
  std::vector<PlotTrace*> out = plot.Parse("V(out)");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(Text(out[0]), "");
  EXPECT_EQ(Text(out[1]), "");
  EXPECT_EQ(Text(out[2]), "V(out)");
  EXPECT_EQ(CodeOf(out[0]), (Code{1, -1}));
  EXPECT_EQ(CodeOf(out[2]), (Code{7, -1}));

  std::vector<PlotTrace*> second = plot.Parse("V(out)@2");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(CodeOf(second[0]), (Code{4, -1}));

  std::vector<PlotTrace*> ratio = plot.Parse("V(out)/V(in)");
  ASSERT_EQ(ratio.size(), 2u);
  EXPECT_EQ(CodeOf(ratio[0]), (Code{1, 2, -6, -1}));
  EXPECT_EQ(CodeOf(ratio[1]), (Code{4, 5, -6, -1}));

  // A group that loses every section: the stored text is shown.
  EXPECT_TRUE(plot.Parse("V(in)/V(x)", 1).empty());
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Kestrava|Invalid Expression.\nNo selected section can supply all the required nodes.");
}

TEST(TraceExpression, DataFileReferencesPickColumnsOfOneFile) {
  RecordingHost host;
  std::vector<HandSection> sections(3, HandSection{});
  for (int k = 0; k < 3; ++k) {
    sections[k].x = {0, 1};
    sections[k].columns.push_back({{"V(out)"}, {1, 2}, {}});
    sections[k].file = k == 0 ? 0 : 1;
  }
  HandDocument hand(sections, 2);
  TracePlot plot(hand.doc);
  // Columns: V(out) at 1 (file 1), 3 and 5 (file 2).
  std::vector<PlotTrace*> t = plot.Parse("V(out)@f2");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(CodeOf(t[0]), (Code{3, -1}));
  EXPECT_EQ(CodeOf(t[1]), (Code{5, -1}));
  t = plot.Parse("V(out)@2@f2");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(CodeOf(t[0]), (Code{5, -1}));
  t = plot.Parse("V(out)@\"file2.dat\"");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(Text(t[1]), "V(out)@\"file2.dat\"");
  EXPECT_TRUE(plot.Parse("V(out)@0@f2").empty());
  EXPECT_TRUE(plot.Parse("V(out)@f3").empty());
  EXPECT_TRUE(plot.Parse("V(out)@\"other.dat\"").empty());
}

TEST(TraceExpression, SuffixFormsOnAcDataAndUnits) {
  RecordingHost host;
  HandSection ac;
  ac.analysis = 'A';
  ac.sweep = "FREQUENCY";
  ac.x = {1, 10};
  ac.columns.push_back({{"V(out)"}, {1, 2}, {0, 1}});
  ac.columns.push_back({{"I(R1)"}, {1, 2}, {0, 1}});
  HandDocument hand({ac});
  TracePlot plot(hand.doc);
  struct Case {
    const char* text;
    Code code;
    char unit;
  } cases[] = {
      {"VDB(out)", {1, -17, -1}, ' '},  {"VP(out)", {1, -14, -1}, 'd'},     {"VM(out)", {1, -13, -1}, 'V'},
      {"VG(out)", {1, -18, -1}, 's'},   {"V(out)", {1, -13, -1}, 'V'},      // complex results are shown as magnitudes
      {"IR(R1)", {2, -15, -1}, 'A'},    {"V(out)*I(R1)", {1, 2, -5, -13, -1}, 'W'},
      {"V(out)/I(R1)", {1, 2, -6, -13, -1}, 'x'}, {"V(out)/V(out)", {1, 1, -6, -13, -1}, ' '},
      {"DB(V(out))", {1, -17, -1}, ' '}, {"FREQUENCY", {0, -1}, 'H'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<PlotTrace*> t = plot.Parse(c.text);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(CodeOf(t[0]), c.code);
    EXPECT_EQ(t[0]->unitLetter, c.unit);
  }
}

TEST(TraceExpression, AnnotationsGiveLabelAndColour) {
  RecordingHost host;
  HandDocument hand({Transient()});
  TracePlot plot(hand.doc);
  std::vector<PlotTrace*> t = plot.Parse("V(1)*2;gain_2");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_STREQ(t[0]->label, "gain_2");
  EXPECT_EQ(Text(t[0]), "V(1)*2;gain_2");
  EXPECT_EQ(CodeOf(t[0]), (Code{1, -10, 0, -5, -1}));
  // No plot window, so no colour is configured: the message, and the
  // automatic colour.
  t = plot.Parse("V(2);;teal", 1);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_STREQ(t[0]->label, "V(2)");
  EXPECT_EQ(t[0]->colorIndex, -1);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Kestrava|Zovad not configured for this color (teal). Using a default color\n");
  EXPECT_TRUE(plot.Parse("V(1);a-b").empty());  // a label of letters, digits and "_" only

  std::string label, color;
  EXPECT_EQ(TraceAnnotationSplit("x;lab;red", &label, &color), 1);
  EXPECT_EQ(label, "lab");
  EXPECT_EQ(color, "red");
  std::string stripped = "a;b1_c+d;e";
  TraceAnnotationStrip(&stripped);
  EXPECT_EQ(stripped, "a+d");
  std::string blanks = " a b \"c d\"\t";
  StripBlanksOutsideQuotes(&blanks);
  EXPECT_EQ(blanks, "ab\"c d\"");
  std::string padded = " \t\r\nV(1) + 2\n ";
  TrimWhitespace(&padded);
  EXPECT_EQ(padded, "V(1) + 2");
  EXPECT_EQ(StrEqualNoCase("Time", "tIME"), 1);
  EXPECT_EQ(StrEqualNoCase("Time", "Tim"), 0);
  EXPECT_EQ(StrEqualNoCaseNull("Frequency", "FREQ", 4), 1);
  EXPECT_EQ(StrEqualNoCaseNull("Frequency", "FREQ", 5), 0);
  EXPECT_EQ(StrEqualNoCaseNull(nullptr, nullptr, 3), 1);
  EXPECT_EQ(StrEqualNoCaseNull("a", nullptr, 3), 0);
}

TEST(TraceExpression, RefusalsShowTheirMessages) {
  RecordingHost host;
  HandDocument hand({Transient()});
  TracePlot plot(hand.doc);
  struct Case {
    const char* text;
    const char* box;
  } cases[] = {
      {"V(1)?", "Kestrava|Invalid character '?' in\n\nV(1)?"},
      {"V(1", "Kestrava|Mismatched parenthesis in\n\nV(1"},
      {"V(1))(", "Kestrava|Mismatched parenthesis in\n\nV(1))("},
      {"V(1)\"", "Kestrava|Mismatched double quotes in\n\nV(1)\""},
      {"V(9)", "Kestrava|Invalid Expression(s)\n\nV(9)"},
      {"  V(9) ", "Kestrava|Invalid Expression(s)\n\nV(9)"},
  };
  for (const Case& c : cases) {
    host.boxes.clear();
    EXPECT_TRUE(plot.Parse(c.text, 1).empty()) << c.text;
    ASSERT_EQ(host.boxes.size(), 1u) << c.text;
    EXPECT_EQ(host.boxes[0], c.box);
  }
  host.boxes.clear();
  EXPECT_TRUE(plot.Parse("V(9)", 0).empty());
  EXPECT_TRUE(plot.Parse("   ", 1).empty());
  EXPECT_TRUE(host.boxes.empty());
}

// "1+(1+(...))" with n ones: the stack holds n values before the sums.
std::string RightNested(int n) {
  std::string text = "1";
  for (int i = 1; i < n; ++i) text = "1+(" + text + ")";
  return text;
}

TEST(TraceExpression, OverLongInputIsRefusedWithoutOverrun) {
  RecordingHost host;
  HandDocument hand({Transient()});
  TracePlot plot(hand.doc);
  // Stack depth counted at compile: 40 values fit, 41 do not.
  EXPECT_EQ(plot.Parse(RightNested(40)).size(), 1u);
  EXPECT_TRUE(plot.Parse(RightNested(41)).empty());
  // A long left-nested sum needs two entries only.
  std::string sum = "V(1)";
  for (int i = 0; i < 300; ++i) sum += "+V(2)";
  EXPECT_EQ(plot.Parse(sum).size(), 1u);
  // Function arguments have no length limit of their own.
  std::string arg120 = "10", arg121 = "100";
  for (int i = 0; i < 59; ++i) {
    arg120 += "+1";
    arg121 += "+1";
  }
  ASSERT_EQ(arg120.size(), 120u);
  EXPECT_EQ(plot.Parse("ABS(" + arg120 + ")").size(), 1u);
  EXPECT_EQ(plot.Parse("ABS(" + arg121 + ")").size(), 1u);
  EXPECT_EQ(plot.Parse("PWR(" + arg121 + ",2)").size(), 1u);
  // A sum of 31 V(1) (154 characters) inside ABS: 31 times V(1) = 1, 2, 3, 4.
  std::string terms = "V(1)";
  for (int i = 1; i < 31; ++i) terms += "+V(1)";
  ASSERT_EQ(terms.size(), 154u);
  EXPECT_EQ(plot.Values("ABS(" + terms + ")"), (std::vector<double>{31, 62, 93, 124}));
  const std::vector<double> power = plot.Values("PWR(" + terms + ",1)");
  ASSERT_EQ(power.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(power[i], 31.0 * (i + 1), 1e-9);
  // Parentheses nested far beyond any expression, and a long text that
  // splits nowhere, end in a refusal.
  EXPECT_TRUE(plot.Parse(std::string(5000, '(') + "V(1)" + std::string(5000, ')')).empty());
  // Every left part of this list is valid and no split of the whole is:
  // each part is tried once, not once per way of reaching it.
  std::string list;
  for (int i = 0; i < 60; ++i) list += "1 -";
  EXPECT_TRUE(plot.Parse(list + "V(9)").empty());
}

TEST(TraceExpression, ParameterOfWindowAndEnvelopeFunctionsIsANumber) {
  RecordingHost host;
  HandDocument hand({Transient()});
  TracePlot plot(hand.doc);
  for (const char* f : {"AVGX", "ENVMAX", "ENVMIN"}) {
    const std::string name = f;
    EXPECT_EQ(plot.Parse(name + "(V(1),2)").size(), 1u) << f;
    EXPECT_TRUE(plot.Parse(name + "(V(1),V(2))").empty()) << f;
    EXPECT_TRUE(plot.Parse(name + "(V(1),2*3)").empty()) << f;
    EXPECT_TRUE(plot.Parse(name + "(V(1))").empty()) << f;
  }
}

TEST(TraceExpression, TooManyTracesOnOneLine) {
  RecordingHost host;
  HandDocument hand({Transient()});
  TracePlot plot(hand.doc);
  std::string line;
  for (int i = 0; i < 101; ++i) line += "V(1) ";
  EXPECT_TRUE(plot.Parse(line, 1).empty());
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0],
            "Zovad|Error: Too many traces on one command line.\nOnly 100 analog traces allowed.  This command line"
            "\nwould create more than 100 traces on the plot.\n\nYou may have multiple sections in your data file,"
            "\nthus each trace specified may create multiple traces\non the display.");
  line.resize(line.size() - 5);
  EXPECT_EQ(plot.Parse(line).size(), 100u);
}

TEST(TraceExpression, TraceReferencesAndTheFunctionList) {
  RecordingHost host;
  HandDocument hand({Transient()});
  TracePlot plot(hand.doc);
  std::vector<PlotTrace*> first = plot.Parse("V(1)*2");
  ASSERT_EQ(first.size(), 1u);
  PlotAxis& y = *plot.plot->yAxes[0];
  y.traces[y.traceCount++] = first[0];
  std::vector<PlotTrace*> t = plot.Parse("#1+1");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(CodeOf(t[0]), (Code{1, -10, 0, -5, -10, 1, -3, -1}));
  // A number beyond the axis's traces, and a digital reference on a plot
  // without digital part, are named in their own box.
  EXPECT_TRUE(plot.Parse("#2").empty());
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"Kestrava|Invalid trace number #2"}));
  host.boxes.clear();
  EXPECT_TRUE(plot.Parse("##1").empty());
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"Kestrava|Invalid trace number #1"}));
  host.boxes.clear();
  // "(V(1)*2)+1" is 10 characters: beyond a limit of 8.
  CurrentPlotData()->macroExpansionLimit = 8;
  EXPECT_TRUE(plot.Parse("#1+1").empty());
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Kestrava|ERROR: The macro expansion has exceeded 8 characters");
  CurrentPlotData()->macroExpansionLimit = 10000;
  y.traces[--y.traceCount] = nullptr;

  const std::vector<std::string> texts = FunctionListTexts();
  ASSERT_EQ(texts.size(), 27u);
  EXPECT_EQ(texts[0], "ABS( )");
  EXPECT_EQ(texts[11], "PWR( , )");
  EXPECT_EQ(texts[26], "ENVMIN( , )");
}

}  // namespace trace_expression_test
}  // namespace
