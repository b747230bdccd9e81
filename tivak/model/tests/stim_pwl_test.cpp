// The piecewise-linear stimulus: values and next times (against numpy's
// interp over the unrolled points), the range scan's clean-up, end times,
// the written statement and its reader, and point editing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "tivak/model/stim_options.h"
#include "tivak/model/stim_pwl.h"

namespace stim_pwl_test {

std::unique_ptr<stimPWL> Read(const std::string& body, int* result = nullptr) {
  auto pwl = std::make_unique<stimPWL>("P1");
  int r = pwl->readBody(body.data(), body.size(), 1);
  if (result) *result = r;
  return pwl;
}

struct Sample {
  double value = 0;
  double next = 0;
  int ok = 0;
};

Sample At(stimPWL& pwl, double t) {
  Sample s;
  s.ok = pwl.evaluate(t, &s.value, &s.next);
  return s;
}

bool MessageShown(const std::string& part) {
  for (const std::string& box : kstv::testdriver::MessageBoxLog())
    if (box.find(part) != std::string::npos) return true;
  return false;
}

// The Part's own example: points (1, 5) and (+1, 0) after the initial 0.
TEST(PwlEvaluate, TheTwoPointExampleGivesItsValuesAndNextTimes) {
  struct Case {
    const char* factor;
    double t, value, next;
    int ok;
  } cases[] = {
      {"1", 0, 0, 1, 1},      {"1", 0.5, 2.5, 1, 1}, {"1", 1, 5, 2, 1},  {"1", 1.5, 2.5, 2, 1},
      {"1", 2, 0, 0, 1},      {"1", 3, 0, 0, 0},     {"2", 1, 2.5, 2, 1}, {"2", 2, 5, 4, 1},
      {"1", -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto pwl = Read(std::string("+ TIME_SCALE_FACTOR = ") + c.factor + "\n+   ( 0, 0 )\n+   ( 1, 5 )\n+   ( +1, 0 )\n");
    Sample s = At(*pwl, c.t);
    EXPECT_EQ(s.ok, c.ok) << c.factor << " " << c.t;
    EXPECT_DOUBLE_EQ(s.value, c.value) << c.factor << " " << c.t;
    EXPECT_DOUBLE_EQ(s.next, c.next) << c.factor << " " << c.t;
  }
}

TEST(PwlEvaluate, ANewPwlIsZeroAndNotValid) {
  stimPWL pwl("P");
  Sample s = At(pwl, 0);
  EXPECT_EQ(s.ok, 1);
  EXPECT_EQ(s.value, 0);
  EXPECT_EQ(s.next, 0);
  EXPECT_EQ(pwl.check(0), 0);
}

// Values at sample times in any order against numpy.interp over the points
// with the repeats unrolled (tests/pwl_reference.py), with nested repeats
// and both scale factors.
TEST(PwlEvaluate, RepeatsAndScaleFactorsAgreeWithNumpyInterp) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("numpy")) << "python3-numpy is not installed";
  const std::string bodies[] = {
      "+ TIME_SCALE_FACTOR = 2\n+   ( 0, 0 )\n+   ( 1, 5 )\n+   ( +1, 0 )\n+   Repeat For 3\n"
      "+      ( +0.5, 2 )\n+      ( +0.5, 0 )\n+   EndRepeat\n+   ( +1, 4 )\n",
      "+ TIME_SCALE_FACTOR = 2\n+ VALUE_SCALE_FACTOR = 3\n+   ( 0, 1 )\n+   ( 1, 5 )\n+   ( +1, 0 )\n"
      "+   Repeat For 2\n+      Repeat For 2\n+         ( +0.25, 1 )\n+         ( +0.25, 0 )\n"
      "+      EndRepeat\n+      ( +1, 3 )\n+   EndRepeat\n+   ( +1, -4 )\n",
      "+   ( 0, 0 )\n+   Repeat For 2\n+      ( 0.5, 1 )\n+      ( 1, 0 )\n+   EndRepeat\n+   ( 3, 2 )\n",
  };
  std::vector<double> times;
  for (int i = 0; i <= 96; ++i) times.push_back(i * 0.25);
  times.push_back(7.1);
  times.push_back(0.05);
  times.push_back(13.3);
  kstv::testing::TestDir dir;
  for (const std::string& body : bodies) {
    auto pwl = Read(body);
    const std::string path = dir.host("work/pwl.txt");
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(body.c_str(), f);
    std::fclose(f);
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     kstv::testing::SourceDir() + "/tivak/model/tests/pwl_reference.py", path};
    for (double t : times) argv.push_back(std::to_string(t));
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture(argv, &out), 0) << out;
    std::istringstream lines(out);
    for (double t : times) {
      std::string want;
      ASSERT_TRUE(std::getline(lines, want));
      Sample s = At(*pwl, t);
      if (want == "none") {
        EXPECT_EQ(s.ok, 0) << body << t;
      } else {
        EXPECT_EQ(s.ok, 1) << body << t;
        EXPECT_NEAR(s.value, std::atof(want.c_str()), 1e-9) << body << " at " << t;
      }
    }
  }
}

// Next times name the following bend, inside a loop, at its last iteration
// and after it (worked out from the layout: points at 1, 2, then the loop
// from 2 with period 1 over three iterations, then 6).
TEST(PwlEvaluate, NextTimesNameTheFollowingBend) {
  auto pwl = Read("+   ( 0, 0 )\n+   ( 1, 5 )\n+   ( +1, 0 )\n+   Repeat For 3\n+      ( +0.5, 2 )\n"
                  "+      ( +0.5, 0 )\n+   EndRepeat\n+   ( +1, 4 )\n");
  struct Case {
    double t, next;
  } cases[] = {{2.2, 2.5}, {2.5, 3}, {3, 3.5}, {3.7, 4}, {4.5, 5}, {4.8, 5}, {5, 6}, {5.5, 6}};
  for (const Case& c : cases) {
    Sample s = At(*pwl, c.t);
    EXPECT_EQ(s.ok, 1) << c.t;
    EXPECT_NEAR(s.next, c.next, 1e-12) << c.t;
  }
}

TEST(PwlRange, TheScanTidiesTheListAndGivesTheRange) {
  kstv::testdriver::ClearMessageBoxLog();
  // (2, 1) is not after (3, 7): deleted with the message.
  auto pwl = Read("+ VALUE_SCALE_FACTOR = 2\n+   ( 0, 1 )\n+   ( 3, 7 )\n+   ( 2, 1 )\n+   ( +1, -3 )\n");
  EXPECT_EQ(pwl->check(1), 1);
  EXPECT_TRUE(MessageShown("Internal error: Time error - deleting transition in PWL 'P1'"));
  EXPECT_DOUBLE_EQ(pwl->maxValue(), 14);
  EXPECT_DOUBLE_EQ(pwl->minValue(), -6);
  EXPECT_DOUBLE_EQ(pwl->spanEnd, 4);
  EXPECT_EQ(pwl->statementText(),
            ".STIMULUS P1 PWL\n+ TIME_SCALE_FACTOR = 1\n+ VALUE_SCALE_FACTOR = 2\n+   ( 0, 1 )\n+   ( 3, 7 )\n+   ( +1, -3 )\n");
}

TEST(PwlRange, AdjacentBlocksMergeWhileTheyHoldAtMost29Points) {
  struct Case {
    int first, second, blocks;
  } cases[] = {{10, 15, 1}, {15, 15, 2}, {14, 15, 1}};
  for (const Case& c : cases) {
    stimPWL pwl("M");
    auto block = [](int n) {
      auto* b = new pwlElement;
      b->type = kPwlPoints;
      b->pointCount = static_cast<std::int16_t>(n);
      for (int i = 0; i < n; ++i) {
        b->points[i].time = 1;
        b->points[i].value = i;
        b->points[i].pointFlags = kPwlPointRelative;
      }
      return b;
    };
    pwlElement* a = block(c.first);
    pwlElement* b = block(c.second);
    a->next = b;
    b->prev = a;
    b->next = pwl.elements;
    pwl.elements->prev = b;
    pwl.elements = a;
    EXPECT_EQ(pwl.computeRange(0), 0);
    int blocks = 0;
    for (pwlElement* e = pwl.elements; e; e = e->next) blocks += e->type == kPwlPoints;
    EXPECT_EQ(blocks, c.blocks) << c.first << "+" << c.second;
    EXPECT_EQ(pwl.elements->liveCount(), c.blocks == 1 ? c.first + c.second : c.first);
    EXPECT_DOUBLE_EQ(pwl.spanEnd, c.first + c.second);
  }
}

TEST(PwlRange, EndTimesCountLoopsAndForeverLoops) {
  auto finite = Read("+ TIME_SCALE_FACTOR = 2\n+   ( 1, 1 )\n+   Repeat For 3\n+      ( +1, 0 )\n+      ( +1, 1 )\n"
                     "+   EndRepeat\n");
  EXPECT_DOUBLE_EQ(finite->endTime(), 2 * (1 + 3 * 2));
  auto forever = Read("+   ( 1, 1 )\n+   Repeat Forever\n+      ( +1, 0 )\n+      ( +1, 1 )\n+   EndRepeat\n");
  EXPECT_DOUBLE_EQ(forever->endTime(), 1 + stimOptionIterations() * 2.0);
  // A forever loop still gives values far out: 1 + 2k + 0.5 lies half way
  // down to 0.
  Sample s = At(*forever, 1 + 2 * 1000 + 0.5);
  EXPECT_EQ(s.ok, 1);
  EXPECT_NEAR(s.value, 0.5, 1e-9);
  // Far beyond any whole count of iterations a long holds, still a value of
  // the loop.
  s = At(*forever, 1e25);
  EXPECT_EQ(s.ok, 1);
  EXPECT_GE(s.value, 0);
  EXPECT_LE(s.value, 1);
  EXPECT_EQ(stimPWL("E").endTime(), -1);
  auto empty = Read("+ TIME_SCALE_FACTOR = 2\n");
  EXPECT_EQ(empty->endTime(), -1);
}

TEST(PwlRange, ALoopIterationBoundaryTakesTheEndOfTheIterationBefore) {
  // The body rises from 0 to 1 and drops back to 0 at its end; at the
  // boundary the value is the first iteration's last point (0) and the next
  // time the second iteration's first point.
  auto pwl = Read("+   ( 1, 0 )\n+   Repeat For 2\n+      ( +0.5, 1 )\n+      ( +0.5, 0 )\n+   EndRepeat\n");
  Sample s = At(*pwl, 2);
  EXPECT_EQ(s.ok, 1);
  EXPECT_DOUBLE_EQ(s.value, 0);
  EXPECT_DOUBLE_EQ(s.next, 2.5);
}

TEST(PwlList, RemovingAnElementOutsideEveryListChangesNothing) {
  kstv::testdriver::ClearMessageBoxLog();
  auto pwl = Read("+   ( 1, 5 )\n");
  pwlElement stray;
  stray.prev = pwl->elements;  // claims a predecessor that does not point back
  EXPECT_EQ(pwl->removeElement(&stray), nullptr);
  EXPECT_TRUE(MessageShown("Internal error - Can't locate element to remove."));
  EXPECT_EQ(pwl->statementText(), ".STIMULUS P1 PWL\n+ TIME_SCALE_FACTOR = 1\n+ VALUE_SCALE_FACTOR = 1\n+   ( 0, 0 )\n+   ( 1, 5 )\n");
}

TEST(PwlList, ClonesAndAssignsCopyTheListDeeply) {
  auto pwl = Read("+   ( 0, 2 )\n+   ( 1, {VDD} )\n+   Repeat For 2\n+      ( +1, 0 )\n+   EndRepeat\n");
  std::unique_ptr<stimBase> copy = pwl->clone();
  auto* c = dynamic_cast<stimPWL*>(copy.get());
  ASSERT_NE(c, nullptr);
  // The initial point goes with the copy (a clone that started from 0
  // would be another waveform).
  EXPECT_EQ(c->initialValue, 2);
  EXPECT_NE(c->statementText().find("+   ( 0, 2 )\n"), std::string::npos);
  pwl->elements->points[0].valueText = "{VCC}";
  EXPECT_NE(c->statementText().find("( 1, {VDD} )"), std::string::npos);
  stimPWL target("T");
  target.initialValue = 7;
  EXPECT_EQ(target.assign(*pwl), 0);
  EXPECT_EQ(target.statementText(),
            ".STIMULUS T PWL\n+ TIME_SCALE_FACTOR = 1\n+ VALUE_SCALE_FACTOR = 1\n+   ( 0, 2 )\n+   ( 1, {VCC} )\n"
            "+   Repeat For 2\n+      ( +1, 0 )\n+   EndRepeat\n");
}

// The written form: the example of the statement's layout (initial point,
// a relative point, a loop of two points at level 2) read back the same.
TEST(PwlText, TheWrittenStatementReadsBackTheSame) {
  const std::string text =
      ".STIMULUS P1 PWL\n+ TIME_SCALE_FACTOR = 2\n+ VALUE_SCALE_FACTOR = 1\n+   ( 0, 1.5 )\n+   ( +1e-06, 3 )\n"
      "+   Repeat For 2\n+      ( +0.5, {VDD} )\n+      ( +0.5, 0 )\n+   EndRepeat\n+   Repeat Forever\n"
      "+      ( +1, -2.5 )\n+   EndRepeat\n";
  auto pwl = Read(text.substr(text.find('\n') + 1));
  EXPECT_EQ(pwl->statementText(), text);
  // Spread differently, with comments and lone CRs, the same statement.
  auto loose = Read("TIME_SCALE_FACTOR=2 ; scale\r( 0,1.5)(+1e-6,3) repeat for 2 (+0.5,{VDD}) (+0.5,0)\r\n"
                    "endrepeat REPEAT FOREVER (+1,-2.5) ENDREPEAT");
  EXPECT_EQ(loose->statementText(), text);
}

TEST(PwlText, BadStatementsAreRefusedWithTheirLineAndKeepTheStimulus) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "Repeat For 1\n";
  deep += "( 1, 1 )\n";
  for (int i = 0; i < 5000; ++i) deep += "EndRepeat\n";
  struct Case {
    std::string body;
    const char* says;
  } cases[] = {
      {"+ ( 1, 1\n+ ( 2, 2 )\n", "unbalanced parentheses at line '1'"},
      {"+ ( 1, 1 ) )\n", "unbalanced parentheses at line '1'"},
      {"+ ( 1, 1 )\n+ EndRepeat\n", "found 'EndRepeat' at line '2'"},
      {"+ Repeat For 2\n+ ( +1, 1 )\n", "Missing ENDREPEAT at line '1'"},
      {"+ ( 1, 1e999 )\n", "found '1e999' at line '1'"},
      {"+ ( 1x, 1 )\n", "found '1x' at line '1'"},
      {"+ Repeat For -2\n+ EndRepeat\n", "found '-2' at line '1'"},
      {"+ Repeat Often\n", "found 'Often' at line '1'"},
      {"+ ( 1, 1 )\n\x01\xff\n", "found '\x01"},
      {"+ ( 1, 1 )\n+ Repeat For\n", "Missing repeat count at line '2'"},
      {"+ ( , 1 )\n", "a point needs a time and a value as numbers at line '1'"},
      {deep, "repeats nested too deeply at line '201'"},
  };
  for (const Case& c : cases) {
    kstv::testdriver::ClearMessageBoxLog();
    auto pwl = Read("+ ( 0, 3 )\n+ ( 5, 4 )\n");
    const std::string before = pwl->statementText();
    EXPECT_EQ(pwl->readBody(c.body.data(), c.body.size(), 1), -1) << c.body.substr(0, 40);
    EXPECT_TRUE(MessageShown(c.says)) << c.says;
    EXPECT_TRUE(MessageShown("Syntax error in 'P1', ")) << c.says;
    EXPECT_EQ(pwl->statementText(), before) << c.says;
  }
}

// The deepest nesting the reader takes is walked like any other: one pass
// of every loop puts the point at 1, so 0.5 lies halfway up to 2.
TEST(PwlText, TheDeepestNestingReadsAndEvaluates) {
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "Repeat For 1\n";
  deep += "( 1, 2 )\n";
  for (int i = 0; i < 200; ++i) deep += "EndRepeat\n";
  stimPWL pwl("D");
  ASSERT_EQ(pwl.readBody(deep.data(), deep.size(), 1), 0);
  Sample s = At(pwl, 0.5);
  EXPECT_EQ(s.ok, 1);
  EXPECT_DOUBLE_EQ(s.value, 1);
  EXPECT_DOUBLE_EQ(pwl.endTime(), 1);
}

// Numbers are written as "%g" writes them unless that would round them;
// then with the digits that read back the same double (printf's own
// "%.15g"/"%.17g" forms of the same values).
TEST(PwlText, WrittenNumbersReadBackExactly) {
  const std::string body =
      "+   ( 0, 0.1 )\n+   ( 1.23456789, 1e+06 )\n+   ( +2.5e-07, -3.14159265358979 )\n"
      "+   ( 4, 0.30000000000000004 )\n";
  auto pwl = Read(body);
  EXPECT_EQ(pwl->statementText(),
            ".STIMULUS P1 PWL\n+ TIME_SCALE_FACTOR = 1\n+ VALUE_SCALE_FACTOR = 1\n" + body);
  EXPECT_EQ(pwl->elements->points[0].time, 1.23456789);
  EXPECT_EQ(pwl->elements->points[2].value, 0.1 + 0.2);
}

// Point editing.
TEST(PwlEdit, InsertingIntoAnEmptyPwlMakesOneBlockOverTheIncrement) {
  stimPWL pwl("E");
  pwlElement* hint = nullptr;
  int slot = -1;
  EXPECT_EQ(pwl.insertPoint(&hint, 3, 0, 0, 2, &slot, 0, 0), 1);
  EXPECT_EQ(slot, 0);
  EXPECT_DOUBLE_EQ(pwl.spanStart, 0);
  EXPECT_DOUBLE_EQ(pwl.spanEnd, 2);
  EXPECT_EQ(pwl.check(0), 1);
  Sample s = At(pwl, 1);
  EXPECT_DOUBLE_EQ(s.value, 1.5);
}

TEST(PwlEdit, InsertingAtAnExistingTimeGoesAfterIt) {
  auto pwl = Read("+ ( 1, 5 )\n+ ( 2, 0 )\n");
  ASSERT_EQ(pwl->check(0), 1);
  pwlElement* hint = nullptr;
  int slot = -1;
  EXPECT_EQ(pwl->insertPoint(&hint, 9, 1, 0, 0.5, &slot, 0, 0) & 1, 1);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(pwl->statementText(),
            ".STIMULUS P1 PWL\n+ TIME_SCALE_FACTOR = 1\n+ VALUE_SCALE_FACTOR = 1\n+   ( 0, 0 )\n+   ( 1, 5 )\n+   ( 1.5, 9 )\n"
            "+   ( 2, 0 )\n");
}

TEST(PwlEdit, TheThirtyFirstPointSplitsTheBlock) {
  struct Case {
    double at;  // where the new point goes (after the point at this time)
    int slotInNew;
    bool relative;  // points after the first given relative to the one before
  } cases[] = {{30, 0, false}, {10, 10, false}, {10, 10, true}};
  for (const Case& c : cases) {
    std::string body = "( 1, 1 )\n";
    for (int i = 2; i <= 30; ++i)
      body += (c.relative ? "( +1, " : "( " + std::to_string(i) + ", ") + std::to_string(i) + " )\n";
    auto pwl = Read(body);
    ASSERT_EQ(pwl->check(0), 1);
    ASSERT_EQ(pwl->elements->pointCount, 30);
    pwlElement* hint = pwl->elements;
    int slot = -1;
    EXPECT_EQ(pwl->insertPoint(&hint, -1, c.at, 0, 0.5, &slot, 0, 0) & 1, 1);
    EXPECT_EQ(slot, c.slotInNew) << c.at;
    EXPECT_EQ(pwl->check(0), 1) << c.at;
    int points = 0;
    for (pwlElement* e = pwl->elements; e; e = e->next) points += e->type == kPwlPoints ? e->liveCount() : 0;
    EXPECT_EQ(points, 31);
    // Every old point keeps its place; the new one lies half way on.
    EXPECT_DOUBLE_EQ(At(*pwl, 20).value, 20);
    EXPECT_DOUBLE_EQ(At(*pwl, 11).value, 11);
    EXPECT_DOUBLE_EQ(pwl->endTime(), c.at == 30 ? 30.5 : 30);
    EXPECT_DOUBLE_EQ(At(*pwl, c.at + 0.5).value, -1);
  }
}

TEST(PwlEdit, DeletingAPointKeepsTheLaterPointsInPlace) {
  auto pwl = Read("+ ( 1, 1 )\n+ ( +1, 2 )\n+ ( +1, 3 )\n+ Repeat For 2\n+ ( +1, 0 )\n+ EndRepeat\n");
  ASSERT_EQ(pwl->check(0), 1);
  EXPECT_EQ(pwl->deletePoint(pwl->elements, 1), 0);
  EXPECT_EQ(pwl->check(0), 1);
  EXPECT_DOUBLE_EQ(At(*pwl, 3).value, 3);
  EXPECT_DOUBLE_EQ(At(*pwl, 2).value, 2);  // straight from (1, 1) to (3, 3)
  EXPECT_DOUBLE_EQ(pwl->endTime(), 5);
  // The last point of the last block: nothing follows to move.
  auto tail = Read("+ ( 1, 1 )\n+ ( +1, 2 )\n");
  ASSERT_EQ(tail->check(0), 1);
  EXPECT_EQ(tail->deletePoint(tail->elements, 1), 1);
  EXPECT_EQ(tail->check(0), 1);
  EXPECT_DOUBLE_EQ(tail->endTime(), 1);
  EXPECT_EQ(tail->deletePoint(tail->elements, 7), -1);
}

TEST(PwlEdit, MovedHandlesKeepOrShiftTheLaterPoints) {
  struct Case {
    int shift;
    const char* written;
  } cases[] = {
      {0, "+   ( 0, 0 )\n+   ( 1.5, 6 )\n+   ( +0.5, 2 )\n+   ( 4, 3 )\n"},
      {1, "+   ( 0, 0 )\n+   ( 1.5, 6 )\n+   ( +1, 2 )\n+   ( 4.5, 3 )\n"},
  };
  for (const Case& c : cases) {
    auto pwl = Read("+ ( 1, 5 )\n+ ( +1, 2 )\n+ ( 4, 3 )\n");
    std::unique_ptr<pwlHandleTable> table(pwl->makeHandles(0, 10, 20));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->used, 4);
    table->handles[1].time = 1.5;
    table->handles[1].value = 6;
    table->firstSelected = 1;
    table->handles[1].nextSelected = -1;
    pwl->applyHandles(table.get(), c.shift);
    const std::string text = pwl->statementText();
    EXPECT_EQ(text.substr(text.find("+   ( 0")), c.written) << c.shift;
  }
  // A handle time of -1 changes only the value.
  auto pwl = Read("+ ( 1, 5 )\n+ ( +1, 2 )\n");
  std::unique_ptr<pwlHandleTable> table(pwl->makeHandles(0, 10, 20));
  table->handles[2].time = -1;
  table->handles[2].value = 8;
  table->firstSelected = 2;
  pwl->applyHandles(table.get(), 0);
  EXPECT_EQ(pwl->statementText().substr(pwl->statementText().find("+   ( 0")),
            "+   ( 0, 0 )\n+   ( 1, 5 )\n+   ( +1, 8 )\n");
}

TEST(PwlEdit, ASmallTableStopsMarkingWithTheMessage) {
  kstv::testdriver::ClearMessageBoxLog();
  std::string body;
  for (int i = 1; i <= 12; ++i) body += "( " + std::to_string(i) + ", 1 )\n";
  auto pwl = Read(body);
  std::unique_ptr<pwlHandleTable> table(pwl->makeHandles(0, 100, 5));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->capacity, 20);
  EXPECT_EQ(table->inWindow, 4);
  EXPECT_TRUE(MessageShown("PWL 'P1': only the first 4 points will be marked for editing."));
  std::unique_ptr<pwlHandleTable> part(pwl->makeHandles(5.5, 7.5, 40));
  ASSERT_NE(part, nullptr);
  // Outside the window: the last point before it and the first after it
  // (the block's points are absolute, so marking stops there).
  ASSERT_EQ(part->used, 5);
  EXPECT_EQ(part->handles[1].time, 5);
  EXPECT_EQ(part->handles[1].handleFlags, kHandleBeforeWindow);
  EXPECT_EQ(part->handles[3].time, 7);
  EXPECT_EQ(part->handles[4].time, 8);
  EXPECT_EQ(part->handles[4].handleFlags, kHandleAfterWindow);
}

}  // namespace stim_pwl_test

namespace stim_pwl_test {

// A loop's first iteration is marked point by point; the later ones by the
// second iteration's first point and the loop's end (times worked out from
// the layout: the loop starts at 1, its body spans 2, three iterations).
TEST(PwlEdit, ALoopIsMarkedByItsFirstIterationAndTwoLaterHandles) {
  auto pwl = Read("+ ( 1, 5 )\n+ Repeat For 3\n+ ( +1, 1 )\n+ ( +1, 0 )\n+ EndRepeat\n");
  std::unique_ptr<pwlHandleTable> table(pwl->makeHandles(0, 10, 40));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->used, 6);
  struct Want {
    double time, offset, value;
    std::int16_t flags;
    bool block;
  } want[] = {{0, 0, 0, 0, false},
              {1, 0, 5, 0, true},
              {1, 1, 1, kHandleRelative, true},
              {2, 1, 0, kHandleRelative, true},
              {3, 1, 1, kHandleLaterIteration, false},
              {7, 0, 0, kHandleLaterIteration, false}};
  for (int i = 0; i < 6; ++i) {
    const pwlHandle& h = table->handles[i];
    EXPECT_DOUBLE_EQ(h.time, want[i].time) << i;
    EXPECT_DOUBLE_EQ(h.timeOffset, want[i].offset) << i;
    EXPECT_DOUBLE_EQ(h.value, want[i].value) << i;
    EXPECT_EQ(h.handleFlags, want[i].flags) << i;
    EXPECT_EQ(h.block != nullptr, want[i].block) << i;
  }
  // A later iteration's handle is not a point that can move.
  table->firstSelected = 4;
  EXPECT_EQ(pwl->applyHandles(table.get(), 0), -1);
  // Moving a point of the first iteration moves it in every iteration.
  table->firstSelected = 2;
  table->handles[2].time = 0.5;
  table->handles[2].value = 2;
  EXPECT_EQ(pwl->applyHandles(table.get(), 0), 1);
  EXPECT_DOUBLE_EQ(At(*pwl, 3.5).value, 2);
  EXPECT_DOUBLE_EQ(At(*pwl, 5.5).value, 2);
  EXPECT_DOUBLE_EQ(pwl->endTime(), 7);
}

}  // namespace stim_pwl_test

#include "tivak/model/stim_library.h"

namespace stim_pwl_test {

// The library's road: a PWL statement between two others is read into a
// stimulus, saved in the written form with CR LF ends, and read back the
// same; a PWL the reader refuses stays in the file byte for byte.
TEST(PwlLibrary, APwlStatementReadsSavesAndReadsBack) {
  kstv::testing::TestDir dir;
  // A parenthesis before the first point is the body's own: unbalanced too.
  const std::string bad = ".STIMULUS P2 PWL\n+ ( 1, 1\n.STIMULUS P3 PWL ) ( 1, 1 )\n";
  dir.write("work/in.stl", std::string("* h\n.STIMULUS V0 PULSE( 0 5 1 0.1 0.1 0.3 1 )\n") +
                               ".STIMULUS P1 PWL ; ramps\n+ TIME_SCALE_FACTOR = 2\n+   ( 0, 0 )\n+   ( 1, 5 )\n"
                               "+   Repeat For 2\n+      ( +1, 0 )\n+   EndRepeat\n" +
                               bad + ".STIMULUS V1 PULSE( 0 5 1 0.1 0.1 0.3 1 )\n");
  kstv::testdriver::ClearMessageBoxLog();
  std::vector<std::string> warnings;
  stimLibrary library;
  library.m_user.warn = [&](const std::string& text) { warnings.push_back(text); };
  library.m_user.ask = [](const std::string&) { return true; };
  ASSERT_EQ(library.read(dir.win("work/in.stl").c_str()), 0);
  EXPECT_NE(library.findStimulus("V0", kStimLiveFlags), nullptr);
  EXPECT_NE(library.findStimulus("V1", kStimLiveFlags), nullptr);
  EXPECT_EQ(library.findStimulus("P2", kStimLiveFlags), nullptr);
  EXPECT_EQ(library.findStimulus("P3", kStimLiveFlags), nullptr);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("in.stl(11): Syntax error in 'P2', unbalanced parentheses at line '11'."),
            std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[1].find("in.stl(12): Syntax error in 'P3', unbalanced parentheses at line '12'."),
            std::string::npos)
      << warnings[1];
  auto* p1 = dynamic_cast<stimPWL*>(library.findStimulus("P1", kStimLiveFlags));
  ASSERT_NE(p1, nullptr);
  // Time factor 2: (1, 5) stands at 2, the loop's two falls at 4 and 6.
  EXPECT_DOUBLE_EQ(At(*p1, 1).value, 2.5);
  EXPECT_DOUBLE_EQ(At(*p1, 3).value, 2.5);
  EXPECT_DOUBLE_EQ(p1->endTime(), 6);
  const std::string written =
      ".STIMULUS P1 PWL\r\n+ TIME_SCALE_FACTOR = 2\r\n+ VALUE_SCALE_FACTOR = 1\r\n+   ( 0, 0 )\r\n+   ( 1, 5 )\r\n"
      "+   Repeat For 2\r\n+      ( +1, 0 )\r\n+   EndRepeat\r\n";
  p1->setParamText(1, std::string("1"));
  library.setModified(true);
  ASSERT_EQ(library.save(dir.win("work/out.stl").c_str()), 0);
  const std::string saved = dir.read("work/out.stl");
  EXPECT_NE(saved.find(written), std::string::npos) << saved;
  EXPECT_NE(saved.find(bad), std::string::npos) << saved;
  stimLibrary again;
  again.m_user = library.m_user;
  ASSERT_EQ(again.read(dir.win("work/out.stl").c_str()), 0);
  auto* back = dynamic_cast<stimPWL*>(again.findStimulus("P1", kStimLiveFlags));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->statementText(), p1->statementText());
}

}  // namespace stim_pwl_test
