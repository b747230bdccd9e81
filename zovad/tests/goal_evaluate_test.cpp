// Goal functions at work on hand-made traces: a rise time on a ramp, MPAVG
// over the whole and the middle half of the stretch between two marks,
// named parameters in search texts (replaced as whole identifiers only),
// the code a goal-function call compiles to, the refusals, and the
// evaluation log. Expected values are worked by hand in each test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "zovad/data/goal_expression.h"
#include "zovad/data/trace_values.h"
#include "zovad/expression/function_table.h"
#include "zovad/expression/goal_evaluate.h"
#include "zovad/expression/goal_functions.h"
#include "zovad/expression/goal_reader.h"
#include "zovad/tests/goal_fixture.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace goal_evaluate_test {

using tracetest::HandDocument;
using tracetest::HandSection;

constexpr double kT = 1e-3;

// V(1) rises linearly from 0 to 1 over T, then stays at 1 until 2T (201 points).
HandSection Ramp() {
  HandSection s;
  for (int i = 0; i <= 200; ++i) {
    const double x = i * 1e-5;
    s.x.push_back(x);
  }
  tracetest::HandColumn v{{"V(1)"}, {}, {}};
  for (double x : s.x) v.re.push_back(std::min(x / kT, 1.0));
  s.columns.push_back(v);
  return s;
}

// V(1) = x^2 at x = 0, 1, ..., 10.
HandSection Square() {
  HandSection s;
  tracetest::HandColumn v{{"V(1)"}, {}, {}};
  for (int i = 0; i <= 10; ++i) {
    s.x.push_back(i);
    v.re.push_back(i * i);
  }
  s.columns.push_back(v);
  return s;
}

// V(1) = 1 - (2x - 1)^2 at x = 0, 0.01, ..., 1: a hump with its peak 1 at 0.5.
HandSection Hump() {
  HandSection s;
  tracetest::HandColumn v{{"V(1)"}, {}, {}};
  for (int i = 0; i <= 100; ++i) {
    const double x = i * 0.01;
    s.x.push_back(x);
    v.re.push_back(1 - (2 * x - 1) * (2 * x - 1));
  }
  s.columns.push_back(v);
  return s;
}

void Define(const std::string& text) { ASSERT_EQ(GoalFunctionsRead(nullptr, "test", text.c_str(), nullptr, nullptr), 0); }

// The goal function most tests define: the time from 10 % to 90 % of the rise.
constexpr const char* kRiseTime = "risetime(1)=x2-x1 {1|sf/^/le(10%)!1 sfle(90%)!2}";

// What a goal evaluation runs in: a host recording its boxes, a viewer
// context of its own in the slot (the goal-function list), and a document
// made of the sections, current and attached to a windowless plot. Made
// and gone in that order.
struct GoalBench {
  explicit GoalBench(const std::vector<HandSection>& sections) : hand(sections), plot(hand.doc) {}
  tracetest::RecordingHost host;
  goaltest::ContextInSlot slot;
  HandDocument hand;
  tracetest::TracePlot plot;
};

TEST(GoalEvaluate, RiseTimeOfARampIsEightTenthsOfItsRise) {
  GoalBench bench({Ramp()});
  Define(kRiseTime);
  std::string display;
  // 10 % of the rise is reached at 0.1 T, 90 % at 0.9 T.
  EXPECT_NEAR(GoalExprEvaluate("risetime(V(1))", &display, 0), 0.8 * kT, 1e-12);
  EXPECT_EQ(display, "risetime(V(1))");
  ASSERT_EQ(GoalResultTraces().size(), 1u);
  const PlotTrace* argument = GoalResultTraces()[0];
  EXPECT_STREQ(argument->text, "V(1)");
  ASSERT_EQ(argument->markCount, 2);
  EXPECT_STREQ(argument->marks[0].label, "P1");
  EXPECT_NEAR(argument->marks[0].x, 0.1 * kT, 1e-12);
  EXPECT_NEAR(argument->marks[0].y, 0.1, 1e-9);
  EXPECT_STREQ(argument->marks[1].label, "P2");
  EXPECT_NEAR(argument->marks[1].x, 0.9 * kT, 1e-12);
  EXPECT_TRUE(bench.host.boxes.empty());
  GoalResultTracesFree();
}

// An argument trace carries the argument's own code (column 1 of V(1) and
// the end word), the expression's constants, unit letter (a goal call's
// unit is 'x') and the x variable's direction, so that a copy of it shown on
// a plot computes again: 2 V(1) of the ramp is 1 at 0.5 T, 2 from T on.
TEST(GoalEvaluate, AnArgumentTraceCarriesItsCodeAndComputesAgain) {
  GoalBench bench({Ramp()});
  Define(kRiseTime);
  std::string display;
  ASSERT_NEAR(GoalExprEvaluate("risetime(V(1)*2)", &display, 0), 0.8 * kT, 1e-12);
  ASSERT_EQ(GoalResultTraces().size(), 1u);
  PlotTrace* copy = TraceCopy(GoalResultTraces()[0]);
  GoalResultTracesFree();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->text, "V(1)*2");
  ASSERT_EQ(copy->codeListCount, 1);
  ASSERT_GE(copy->constCount, 1);
  const std::vector<std::int32_t> code{1, kOpConstant, 0, kOpMultiply, kCodeEnd};
  EXPECT_EQ(std::vector<std::int32_t>(copy->codeLists[0], copy->codeLists[0] + code.size()), code);
  EXPECT_EQ(copy->constants[0], 2);
  EXPECT_EQ(copy->unitLetter, 'x');
  EXPECT_EQ(copy->dataWord, bench.plot.plot->xVariable->dataWord);
  EXPECT_EQ(copy->sourceRowCount, 201);
  EXPECT_EQ(copy->pointCount, 201);
  std::free(copy->values.Doubles());
  copy->values = nullptr;
  ASSERT_NE(TraceComputeValues(copy, nullptr, 0, 1), nullptr);
  EXPECT_NEAR(copy->values[50], 1.0, 1e-12);
  EXPECT_NEAR(copy->values[150], 2.0, 1e-12);
  TraceFree(copy);
  EXPECT_TRUE(bench.host.boxes.empty());
}

TEST(GoalEvaluate, TheCallCompilesToItsArgumentsSearchesAndExpression) {
  GoalBench bench({Ramp()});
  Define(kRiseTime);
  bench.plot.plot->xAxis->performance = 1;
  const std::vector<PlotTrace*> traces = bench.plot.Parse("risetime(V(1))");
  bench.plot.plot->xAxis->performance = 0;
  ASSERT_EQ(traces.size(), 1u);
  // -42, the argument (column 1) and -38 0, -37 and the goal's id 1, then
  // x2 - x1 over the goal's variables (x2 made first: index 0).
  const std::vector<std::int32_t> expected{kOpGoalStart, 1, kOpGoalArgument, 0, kOpGoalCall, 1,
                                           kOpGoalVariable, 0, kOpGoalVariable, 1, kOpSubtract, kCodeEnd};
  EXPECT_EQ(std::vector<std::int32_t>(traces[0]->codeLists[0], traces[0]->codeLists[0] + expected.size()), expected);
  EXPECT_EQ(traces[0]->kind, 3);
  ASSERT_EQ(traces[0]->goalArgCount, 1);
  EXPECT_STREQ(traces[0]->goalArgs[0].expression, "V(1)");
  EXPECT_EQ(bench.slot.context->goalArgCounter, 1);

  // Outside the performance analysis a goal-function call is no function.
  EXPECT_TRUE(bench.plot.Parse("risetime(V(1))").empty());
}

// Each trace parameter forced to decibels is taken in decibels on its own:
// DB goes onto both arguments (the second is not left linear because the
// first already holds one), and both arguments carry the dB flag.
TEST(GoalEvaluate, EveryForcedDecibelArgumentGetsItsOwnDb) {
  GoalBench bench({Ramp()});
  Define("two(1,2) = y1-y2\n*#ForceDBArg1#*\n*#ForceDBArg2#*\n{1|sfma!1;2|sfma!2}");
  bench.plot.plot->xAxis->performance = 1;
  const std::vector<PlotTrace*> traces = bench.plot.Parse("two(V(1),V(1)*2)");
  bench.plot.plot->xAxis->performance = 0;
  ASSERT_EQ(traces.size(), 1u);
  ASSERT_EQ(traces[0]->goalArgCount, 2);
  EXPECT_EQ(traces[0]->goalArgs[0].dbFlag, 1);
  EXPECT_EQ(traces[0]->goalArgs[1].dbFlag, 1);
  // -42, V(1) DB -38 0, V(1) 2 * DB -38 1, -37 and the goal's id.
  const std::vector<std::int32_t> expected{kOpGoalStart, 1, kOpDb, kOpGoalArgument, 0, 1, kOpConstant, 0,
                                           kOpMultiply, kOpDb, kOpGoalArgument, 1, kOpGoalCall, 1};
  EXPECT_EQ(std::vector<std::int32_t>(traces[0]->codeLists[0], traces[0]->codeLists[0] + expected.size()), expected);
  EXPECT_TRUE(bench.host.boxes.empty());
}

TEST(GoalEvaluate, MarkedPointAverageOverTheWholeAndTheMiddleHalf) {
  GoalBench bench({Square()});
  // The marks in falling order (8, then 2): MPAVG takes them either way.
  Define("whole(1) = MPAVG(x1, x2) {1|sfxv(8)!1 sbxv(2)!2}\n"
         "half(1) = mpavg(X1,x2,0.5) {1|sfxv(8)!1 sbxv(2)!2}");
  std::string display;
  // f = 1: the trapezoids of x^2 over 2..8 on the unit grid sum to
  // 168 + (16 - 4)/12 = 169 (the exact integral 168 plus the trapezoid
  // rule's error h^2/12 (f'(8) - f'(2))); over the width 6: 169/6.
  EXPECT_NEAR(GoalExprEvaluate("whole(V(1))", &display, 0), 169.0 / 6, 1e-12);
  // f = 0.5: the window 3.5..6.5; the ends interpolated: 12.5 and 42.5;
  // trapezoids 7.125 + 20.5 + 30.5 + 19.625 = 77.75 over the width 3.
  EXPECT_NEAR(GoalExprEvaluate("half(V(1))", &display, 0), 77.75 / 3, 1e-12);
  EXPECT_TRUE(bench.host.boxes.empty());
  GoalResultTracesFree();
  // Two marks at one x: the window is a point, the mean of its two ends.
  const double x[] = {0, 1, 2}, y[] = {0, 10, 20};
  double value = 0;
  ASSERT_EQ(MarkedPointAverage(x, y, 3, 1.5, 1.5, 1, &value), 1);
  EXPECT_DOUBLE_EQ(value, 15);
  EXPECT_EQ(MarkedPointAverage(x, y, 3, -1, 1, 1, &value), 0);  // an end before the first x
}

// Eight marked points (!1 .. !8) all land: the variables x1 .. y8 and the
// trace's marks P1 .. P8. On x^2 over 0..10, xv(k) finds x = k, y = k^2.
TEST(GoalEvaluate, EightMarksAllLandInTheVariablesAndOnTheTrace) {
  GoalBench bench({Square()});
  std::string body;
  for (int k = 1; k <= 8; ++k) body += "sfxv(" + std::to_string(k) + ")!" + std::to_string(k) + " ";
  Define("eight(1) = y8 - x8 + x1 {1|" + body + "}");
  std::string display;
  // y8 - x8 + x1 = 64 - 8 + 1.
  EXPECT_NEAR(GoalExprEvaluate("eight(V(1))", &display, 0), 57, 1e-12);
  ASSERT_EQ(GoalResultTraces().size(), 1u);
  const PlotTrace* argument = GoalResultTraces()[0];
  ASSERT_EQ(argument->markCount, 8);
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(std::string(argument->marks[k - 1].label), "P" + std::to_string(k));
    EXPECT_NEAR(argument->marks[k - 1].x, k, 1e-12);
    EXPECT_NEAR(argument->marks[k - 1].y, k * k, 1e-9);
  }
  EXPECT_TRUE(bench.host.boxes.empty());
  GoalResultTracesFree();
}

// A body that grows by more than a hundred characters when its parameter
// is put in (eight times "p" becomes "-1.2345679e-05", thirteen more
// each) still runs whole. On y = x over -5e-5 .. 5e-5 every xv(p) search
// stays on x = p.
TEST(GoalEvaluate, ABodyLongerAfterItsParametersStillRuns) {
  HandSection line;
  tracetest::HandColumn v{{"V(1)"}, {}, {}};
  for (int i = -50; i <= 50; ++i) {
    line.x.push_back(i * 1e-6);
    v.re.push_back(i * 1e-6);
  }
  line.columns.push_back(v);
  GoalBench bench({line});
  std::string body;
  for (int k = 1; k <= 8; ++k) body += "sfxv(p)!" + std::to_string(k) + " ";
  Define("grow(1, p) = x8 + y1 {1|" + body + "}");
  std::string display;
  const double p = -1.2345679e-05;
  EXPECT_NEAR(GoalExprEvaluate("grow(V(1), -1.2345679e-05)", &display, 0), 2 * p, 1e-15);
  EXPECT_TRUE(bench.host.boxes.empty()) << bench.host.boxes[0];
  ASSERT_EQ(GoalResultTraces().size(), 1u);
  EXPECT_EQ(GoalResultTraces()[0]->markCount, 8);
  GoalResultTracesFree();
}

// A named parameter is replaced in the search text only where its name
// stands as a whole identifier: "p" leaves "sfpe" and "2p" alone.
TEST(GoalEvaluate, NamedParametersReplaceWholeIdentifiersOnly) {
  GoalBench bench({Hump()});
  Define("at(1, p) = x1 {1|sfpe!2 sble(p)!1}");
  GoalFunction* at = GoalFunctionFindByName("at");
  at->namedArgs[0].value = 0.75;
  EXPECT_EQ(GoalParametersSubstitute("sfpe le(p) 2p p_x _p P", *at), "sfpe le(0.75) 2p p_x _p 0.75");
  at->namedArgs[0].value = 3;
  EXPECT_EQ(GoalParametersSubstitute("le(p)", *at), "le(3)");  // "%.8g" leaves no "."
  std::string display;
  // Backwards from the peak at 0.5 the hump falls to 0.75 where
  // (2x - 1)^2 = 0.25: at x = 0.25.
  EXPECT_NEAR(GoalExprEvaluate("at(V(1), 0.75)", &display, 0), 0.25, 1e-12);
  EXPECT_TRUE(bench.host.boxes.empty());
  GoalResultTracesFree();
}

TEST(GoalEvaluate, ValuesOfGoalVariablesAndArgumentTexts) {
  tracetest::RecordingHost host;
  goaltest::ContextInSlot slot;
  Define("rise(1) = x2-x1 {1|sfle(10%)!1 sfle(90%)!2}\ndelay(1,2,f) = x2-x1 {1|sfle(f)!1; 2|sfle(f)!2}");
  GoalFunction* rise = GoalFunctionFindByName("rise");
  rise->variables[GoalVariableOf(rise, "x1")].value = 2;
  rise->variables[GoalVariableOf(rise, "x2")].value = 5;
  double value = 0;
  ASSERT_NE(GoalValueEvaluate("x2-x1", rise, &value), 0);
  EXPECT_EQ(value, 3);
  ASSERT_NE(GoalValueEvaluate("abs(x1-x2)*2", rise, &value), 0);
  EXPECT_EQ(value, 6);
  value = -1;
  EXPECT_EQ(GoalValueEvaluate("x9", rise, &value), 0);  // no value yet
  EXPECT_EQ(GoalValueEvaluate("V(1)", rise, &value), 0);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(GoalVariableIndex("X1", rise->id), 1);
  EXPECT_EQ(GoalVariableIndex("x1", 99), -1);

  std::string argument;
  const char* text = "rise(V(1)) - delay(V(2)*(1+V(4)), V(3), 0.5)";
  ASSERT_TRUE(GoalCallArgText(text, 1, &argument));
  EXPECT_EQ(argument, "V(2)*(1+V(4))");
  ASSERT_TRUE(GoalCallArgText(text, 2, &argument));
  EXPECT_EQ(argument, " V(3)");
  EXPECT_FALSE(GoalCallArgText(text, 3, &argument));  // 0.5 is a named parameter
  GoalFunction* found = nullptr;
  EXPECT_EQ(GoalCallFind("x+Delay(V(1),V(2),3)", &found), 2u);
  EXPECT_EQ(found, GoalFunctionFindByName("delay"));
  EXPECT_EQ(GoalCallFind("xdelay(V(1))", &found), std::string::npos);
}

TEST(GoalEvaluate, RefusalsShowTheirMessages) {
  struct Case {
    std::string definitions, text, message;
  };
  const std::vector<Case> cases = {
      {"", "risetime(V(1))", "Kestrava|Error: no Goal Functions are defined"},
      {kRiseTime, "D(risetime(V(1)))", "Kestrava|You can't take the derivative of a Goal Function"},
      {kRiseTime, "S(risetime(V(1)))", "Kestrava|You can't take the integral of a Goal Function"},
      {kRiseTime, "MAX(risetime(V(1)))", "Kestrava|You can't take the MAX of a Goal Function"},
      {"never(1)=x1 {1|sfle(5)!1}", "never(V(1))",
       "Kestrava|Goal Function not evaluated due to Goal Function search failure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GoalBench bench({Ramp()});
    if (!c.definitions.empty()) Define(c.definitions);
    std::string display;
    EXPECT_EQ(GoalExprEvaluate(c.text.c_str(), &display, 0), 1e31);
    ASSERT_FALSE(bench.host.boxes.empty());
    EXPECT_EQ(bench.host.boxes[0], c.message);
    GoalResultTracesFree();
  }
  // A goal function may be the argument of ABS.
  GoalBench bench({Ramp()});
  Define("fall(1)=x1-x2 {1|sf/^/le(10%)!1 sfle(90%)!2}");
  std::string display;
  EXPECT_NEAR(GoalExprEvaluate("ABS(fall(V(1)))*2", &display, 0), 1.6 * kT, 1e-12);
  GoalResultTracesFree();
}

TEST(GoalEvaluate, SaveEvalAppendsALinePerEvaluationToTheLogAndSaysALineNotTaken) {
  GoalBench bench({Ramp()});
  Define(kRiseTime);
  kstv::testing::TestDir dir;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.host(""));
  std::string display;
  GoalExprEvaluate("risetime(V(1))", &display, 1);  // saveEval off: no log
  const bool noLog = !std::filesystem::exists(kEvaluationLogName);
  CurrentPlotData()->saveEval = 1;
  GoalExprEvaluate("risetime(V(1))", &display, 1);
  GoalExprEvaluate("risetime(V(1))*2", &display, 1);
  CurrentPlotData()->saveEval = 0;
  std::stringstream log;
  log << std::ifstream(kEvaluationLogName).rdbuf();
  EXPECT_TRUE(bench.host.boxes.empty()) << bench.host.boxes[0];
  // A log the disk does not take (/dev/full fails every write) is said.
  std::filesystem::create_directory(dir.host("full"));
  std::filesystem::create_symlink("/dev/full", dir.host("full/") + kEvaluationLogName);
  std::filesystem::current_path(dir.host("full"));
  CurrentPlotData()->saveEval = 1;
  GoalExprEvaluate("risetime(V(1))", &display, 1);
  CurrentPlotData()->saveEval = 0;
  std::filesystem::current_path(before);
  EXPECT_TRUE(noLog);
  EXPECT_EQ(log.str(), "risetime(V(1)) = 0.0008\nrisetime(V(1))*2 = 0.0016\n");
  EXPECT_EQ(bench.host.boxes, (std::vector<std::string>{"Zovad|Error in writing to zovad.evl file.  Aborted!"}));
  GoalResultTracesFree();
}

// Only the point numbers 1 to 8 mark a point: "!9", "!0" and "!12" are
// stepped over, no P9, P0 or P12 lands on the trace, and the goal's value
// still comes from the one mark it names (x1 = 3 on y = x^2).
TEST(GoalEvaluate, OnlyPointNumbersOneToEightMark) {
  GoalBench bench({Square()});
  Define("odd(1) = x1 {1|sfxv(2)!9 sfxv(4)!0 sfxv(5)!12 sfxv(3)!1}");
  std::string display;
  EXPECT_NEAR(GoalExprEvaluate("odd(V(1))", &display, 0), 3, 1e-12);
  ASSERT_EQ(GoalResultTraces().size(), 1u);
  const PlotTrace* argument = GoalResultTraces()[0];
  ASSERT_EQ(argument->markCount, 1);
  EXPECT_EQ(std::string(argument->marks[0].label), "P1");
  EXPECT_NEAR(argument->marks[0].x, 3, 1e-12);
  EXPECT_TRUE(bench.host.boxes.empty());
  GoalResultTracesFree();
}

}  // namespace goal_evaluate_test
}  // namespace
