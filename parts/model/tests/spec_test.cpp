// The spec curves: reading and writing the spec and trace blocks, the
// refusals of faulty lines, and the polarity mirror.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "parts/model/device.h"
#include "parts/model/spec.h"
#include "parts/model/tests/support/spec_test_part.h"
#include "parts/model/trace_frame.h"
#include "platform/window/testdriver.h"

namespace {

using kstv::testdriver::ClearMessageBoxLog;
using kstv::testdriver::MessageBoxLog;

// The text of the last box ("caption|text" in the log).
std::string lastBoxText() {
  if (MessageBoxLog().empty()) return "";
  const std::string& entry = MessageBoxLog().back();
  return entry.substr(entry.find('|') + 1);
}

// n points (i/10 V, i mA) as one stored line for label IF.
std::string pointLine(int n) {
  std::string line = "*IF:";
  for (int i = 1; i <= n; ++i) line += " (" + std::to_string(i) + "M," + std::to_string(i) + "M)";
  return line;
}

class SpecCurves : public ::testing::Test {
 protected:
  void SetUp() override { ClearMessageBoxLog(); }
  spec_test::part part;
  spec& s = *part.specs;
  specCurve& forward = s.curves[0];
};

// Expected values by hand from the suffix rule: p 1e-12, meg 1e6, and
// x dB = 10^(x/20).
TEST_F(SpecCurves, PointsReadWithTheirSuffixes) {
  int hookCalls = 0;
  specDataChangedHook() = [&] { ++hookCalls; };
  s.parseSpec("*IF: (10P,2MEG) (20DB,1.5) (.4,1.0000E-6)");
  specDataChangedHook() = nullptr;
  ASSERT_EQ(forward.pointCount, 3);
  const double xs[] = {1e-11, 10, .4}, ys[] = {2e6, 1.5, 1e-6};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(forward.x[i], xs[i], std::fabs(xs[i]) * 1e-12) << i;
    EXPECT_NEAR(forward.y[i], ys[i], std::fabs(ys[i]) * 1e-12) << i;
  }
  EXPECT_EQ(part.modified, 1);
  EXPECT_EQ(hookCalls, 1);
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(SpecCurves, ALineAddsToThePointsAlreadyHeld) {
  s.parseSpec("*IF: (1,2)");
  s.parseSpec("*IF: (3,4) (5,6)");
  EXPECT_EQ(forward.pointCount, 3);
  EXPECT_EQ(forward.x, (std::vector<double>{1, 3, 5}));
  EXPECT_EQ(forward.y, (std::vector<double>{2, 4, 6}));
}

TEST_F(SpecCurves, SeventyNinePointsAreTakenEightyRefused) {
  s.parseSpec(pointLine(79).c_str());
  EXPECT_EQ(forward.pointCount, 79);
  EXPECT_TRUE(MessageBoxLog().empty());
  s.parseSpec(pointLine(80).c_str());
  EXPECT_EQ(forward.pointCount, 79);
  EXPECT_EQ(lastBoxText(), "INTERNAL ERROR: number of data points exceeded 64 in parseSpec()");
}

TEST_F(SpecCurves, NamedValuesAreMatchedWithoutCase) {
  s.parseSpec("*IF: (1,2) TRR=10N irm=2MEG");
  EXPECT_DOUBLE_EQ(forward.values[0].value, 2e6);
  EXPECT_NEAR(forward.values[1].value, 1e-8, 1e-20);
  EXPECT_EQ(forward.pointCount, 1);
  EXPECT_TRUE(MessageBoxLog().empty());
  // The kind's own table is not the part's copy.
  EXPECT_DOUBLE_EQ(spec_test::kIfValues[0].value, 1e-3);
}

// A line that gives named values gives each of its curve's once and no
// other; a line without points gives them all. Anything else shows 12071
// and leaves the curve (points and values) and the part as they were.
TEST_F(SpecCurves, MissingOrExtraNamedValuesAreRefusedWholeWith12071) {
  const char* const refused[] = {
      "*IF: (3,4) IRM=7",                // TRR missing
      "*IF: (3,4) IRM=7 TRR=8 XYZ=3",    // one the curve lacks
      "*IF: IRM=7 IRM=8",                // IRM twice, TRR missing
      "*IF: (3,4) IRM=7 TRR=8 trr=9",    // TRR twice
      "*IF:",                            // neither points nor values
      "*IF: IRM=7 TRR",                  // TRR without its "="
      "*BV: X=1",                        // a curve of no named values
  };
  s.parseSpec("*IF: (1,2)");
  part.modified = 0;
  int hookCalls = 0;
  specDataChangedHook() = [&] { ++hookCalls; };
  for (const char* line : refused) {
    ClearMessageBoxLog();
    s.parseSpec(line);
    EXPECT_EQ(lastBoxText(), "INTERNAL ERROR: unmatch numspdata detected") << line;
    EXPECT_EQ(MessageBoxLog().size(), 1u) << line;
    EXPECT_EQ(forward.x, std::vector<double>{1}) << line;
    EXPECT_DOUBLE_EQ(forward.values[0].value, 1e-3) << line;
    EXPECT_DOUBLE_EQ(forward.values[1].value, 5e-9) << line;
  }
  EXPECT_EQ(hookCalls, 0);
  EXPECT_EQ(part.modified, 0);

  // Points alone go on with the curve (a curve of more than 9 points is
  // written so); a curve of no named values may have a bare line.
  ClearMessageBoxLog();
  s.parseSpec("*IF: (3,4)");
  s.parseSpec("*BV:");
  s.parseSpec("*IF: (5,6) TRR=8 IRM=7");
  specDataChangedHook() = nullptr;
  EXPECT_TRUE(MessageBoxLog().empty());
  EXPECT_EQ(forward.x, (std::vector<double>{1, 3, 5}));
  EXPECT_DOUBLE_EQ(forward.values[0].value, 7);
  EXPECT_DOUBLE_EQ(forward.values[1].value, 8);
  EXPECT_EQ(hookCalls, 2);
}

// Faulty lines: each shows its message and leaves the curve as it was.
TEST_F(SpecCurves, FaultyLinesAreRefusedWithTheirMessage) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"*IF (1,2)", "INTERNAL ERROR: cannot parse line in parseSpec()"},
      {"*IF: (1,2) (3 4)", "parseSpec: expecting COMMA <(3 4)>"},
      {"*IF: (1,2) (3,4", "INTERNAL ERROR: cannot find right PARAN in parseSpec()"},
      {"*IF: (1,2 (3,4)", "INTERNAL ERROR: cannot find right PARAN in parseSpec()"},
  };
  for (const Case& c : cases) {
    ClearMessageBoxLog();
    s.parseSpec(c.line);
    EXPECT_EQ(forward.pointCount, 0) << c.line;
    EXPECT_EQ(lastBoxText(), c.message) << c.line;
  }
  ClearMessageBoxLog();
  s.parseSpec("*XX: (1,2)");  // no such curve: silent
  s.parseSpec("*IF: (1,2) IRM 5");  // a value without "=" ends the line
  EXPECT_TRUE(MessageBoxLog().empty());
  EXPECT_EQ(forward.pointCount, 1);
  EXPECT_DOUBLE_EQ(forward.values[0].value, 1e-3);
}

// In a stored block a curve's points may come on lines of their own (the
// writer ends a line after 9), but some line must give its named values:
// without one the block ends with 12071 and the points are not taken; with
// one, before or after the points, all are.
TEST_F(SpecCurves, AStoredBlockWhosePointsNeverGetTheirNamedValuesShows12071) {
  struct Case {
    const char* block;
    std::vector<double> xs;
    double irm;
    std::size_t boxes;
  } cases[] = {
      {"*IF: (1,2) (3,4)\n*IF: (5,6)\n", {}, 1e-3, 1},
      {"*IF: (1,2)\n*IF: (5,6) IRM=7\n", {}, 1e-3, 1},  // TRR missing: one box
      {"*IF: (1,2)\n*BV:\n*IF: (3,4) IRM=7 TRR=8\n", {1, 3}, 7, 0},
      {"*IF: IRM=7 TRR=8\n*IF: (1,2)\n", {1}, 7, 0},
      {"*IF: (1,2)\n*IF:\n*IF: IRM=7 TRR=8\n", {1}, 7, 0},
  };
  for (const Case& c : cases) {
    ClearMessageBoxLog();
    spec_test::part read;
    read.readModel((std::string("*BeginSpec\n") + c.block + "*EndSpec\n").c_str());
    const specCurve& f = read.specs->curves[0];
    EXPECT_EQ(f.x, c.xs) << c.block;
    EXPECT_EQ(f.pointCount, static_cast<int>(c.xs.size())) << c.block;
    EXPECT_DOUBLE_EQ(f.values[0].value, c.irm) << c.block;
    ASSERT_EQ(MessageBoxLog().size(), c.boxes) << c.block;
    if (c.boxes) {
      EXPECT_EQ(lastBoxText(), "INTERNAL ERROR: unmatch numspdata detected") << c.block;
    }
  }
  // A block the text does not end is ended with it.
  ClearMessageBoxLog();
  spec_test::part read;
  read.readModel("*BeginSpec\n*IF: (1,2)\n");
  EXPECT_EQ(read.specs->curves[0].pointCount, 0);
  EXPECT_EQ(lastBoxText(), "INTERNAL ERROR: unmatch numspdata detected");
}

// The written form worked by hand: numbers as 4-digit engineering texts
// without trailing zeros, 9 points on a line.
TEST_F(SpecCurves, BlocksAreWrittenAsStored) {
  s.parseSpec("*IF: (.4,1U) (.6,100U)");
  std::string text;
  s.writeSpecText(text);
  EXPECT_EQ(text,
            "*BeginSpec\n"
            "*IF: (.4,1.0000E-6) (.6,100.00E-6) IRM=1.0000E-3 TRR=5.0000E-9\n"
            "*BV:\n"
            "*EndSpec\n"
            "\n"
            "*BeginTrace\n"
            "*IF: 1,0,.4,1.2,1,3,0,0,-1 (27)\n"
            "*BV: 0,1,1,100,1,2,-5,5,0 (10.000E-3)\n"
            "*EndTrace\n");
}

TEST_F(SpecCurves, TwentyPointsGoOnThreeLinesAndReadBackAsOneCurve) {
  std::vector<double> xs, ys;
  for (int i = 1; i <= 20; ++i) {
    xs.push_back(i * .05);
    ys.push_back(i * 1e-3);
  }
  s.setPoints(0, xs.data(), ys.data(), 20);
  std::string text;
  s.writeSpecText(text);
  std::vector<std::string> ifLines;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = text.substr(at, end - at);
    if (line.rfind("*IF:", 0) == 0 && line.find(" (") != std::string::npos && line.find(',') < line.find('=')) {
      ifLines.push_back(line);
    }
  }
  // The point lines: 9, 9 and 2 points (the trace line has no "(x,y)").
  std::vector<int> perLine;
  for (const std::string& line : ifLines) {
    int n = 0;
    for (std::size_t at = line.find(" ("); at != std::string::npos; at = line.find(" (", at + 1)) ++n;
    perLine.push_back(n);
  }
  EXPECT_EQ(perLine, (std::vector<int>{9, 9, 2, 1}));  // the last is the trace line's "(27)"

  spec_test::part copy;
  std::string stored = part.writeModel(nullptr);
  ASSERT_FALSE(stored.empty());
  copy.readModel(stored.c_str());
  ASSERT_EQ(copy.specs->curves[0].pointCount, 20);
  for (int i = 0; i < 20; ++i) {
    EXPECT_NEAR(copy.specs->curves[0].x[i], xs[i], 1e-12) << i;
    EXPECT_NEAR(copy.specs->curves[0].y[i], ys[i], 1e-15) << i;
  }
  EXPECT_EQ(copy.writeModel(nullptr), stored);
}

TEST_F(SpecCurves, ALineContinuedWithPlusJoinsTheNext) {
  spec_test::part read;
  read.readModel(
      "*BeginSpec\n"
      "*IF: (1,2) (3,4) +\n"
      "+ (5,6) IRM=7 TRR=8\n"
      "*EndSpec\n");
  const specCurve& c = read.specs->curves[0];
  EXPECT_EQ(c.x, (std::vector<double>{1, 3, 5}));
  EXPECT_EQ(c.y, (std::vector<double>{2, 4, 6}));
  EXPECT_DOUBLE_EQ(c.values[0].value, 7);
}

TEST_F(SpecCurves, AFiveFieldTraceLineTakesTheDefaultsOfTheRest) {
  specTrace& t = s.traces[0];
  t.yRangeMode = 2;
  t.traceOption = 4;
  t.yMin = 1;
  t.yMax = 2;
  part.modified = 0;
  s.parseTrc("*IF: 0,1,.5,2,2 (25,125)");
  EXPECT_EQ(t.yLog, 0);
  EXPECT_EQ(t.xLog, 1);
  EXPECT_DOUBLE_EQ(t.xMin, .5);
  EXPECT_DOUBLE_EQ(t.xMax, 2);
  EXPECT_EQ(t.valueCount, 2);
  EXPECT_EQ(t.yRangeMode, 3);
  EXPECT_EQ(t.traceOption, -1);
  EXPECT_EQ(t.yMin, 0);
  EXPECT_EQ(t.yMax, 0);
  EXPECT_DOUBLE_EQ(t.values[0], 25);
  EXPECT_DOUBLE_EQ(t.values[1], 125);
  EXPECT_EQ(part.modified, 1);
}

// Ten family values (what Add Traces allows) are read and written back;
// eleven are refused whole with the scan message.
TEST_F(SpecCurves, TenFamilyValuesAreKeptElevenRefused) {
  s.parseTrc("*IF: 1,0,.4,1.2,10,3,0,0,-1 (1,2,3,4,5,6,7,8,9,10)");
  const specTrace& t = s.traces[0];
  ASSERT_EQ(t.valueCount, 10);
  EXPECT_DOUBLE_EQ(t.values[9], 10);
  std::string text;
  s.writeSpecText(text);
  EXPECT_NE(text.find("*IF: 1,0,.4,1.2,10,3,0,0,-1 (1,2,3,4,5,6,7,8,9,10)\n"), std::string::npos);

  ClearMessageBoxLog();
  s.parseTrc("*IF: 0,1,.5,2,11,3,0,0,-1 (1,2,3,4,5,6,7,8,9,10,11)");
  EXPECT_EQ(lastBoxText(), "INTERNAL ERROR: cannot scan line in parseTrc()");
  EXPECT_EQ(t.valueCount, 10);
  EXPECT_EQ(t.xLog, 0);
}

TEST_F(SpecCurves, FaultyTraceLinesAreRefusedWithTheirMessage) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"*IF 1,0,.4,1.2,1", "INTERNAL ERROR: cannot parse line in parseTrc()"},
      {"*IF: 1,0,.4,1.2", "INTERNAL ERROR: cannot scan line in parseTrc()"},
      {"*IF: 1,0,.4,1.2,-1", "INTERNAL ERROR: cannot scan line in parseTrc()"},
      // A range that is no number: 1e400 reads as infinity.
      {"*IF: 1,0,.4,1e400,1", "INTERNAL ERROR: cannot scan line in parseTrc()"},
      {"*IF: 1,0,nan,1.2,1", "INTERNAL ERROR: cannot scan line in parseTrc()"},
      {"*IF: 1,0,.4,1.2,1,1,-inf,1", "INTERNAL ERROR: cannot scan line in parseTrc()"},
  };
  for (const Case& c : cases) {
    ClearMessageBoxLog();
    s.parseTrc(c.line);
    EXPECT_EQ(lastBoxText(), c.message) << c.line;
    EXPECT_EQ(s.traces[0].xMax, 1.2) << c.line;
    EXPECT_EQ(s.traces[0].valueCount, 1) << c.line;
  }
}

TEST_F(SpecCurves, APTypePartNegatesTheFlaggedValuesOnce) {
  s.mirrorForPolarity(1);
  EXPECT_DOUBLE_EQ(forward.values[0].value, 1e-3);
  part.setKind(1, -1, 0);
  EXPECT_DOUBLE_EQ(forward.values[0].value, -1e-3);
  EXPECT_DOUBLE_EQ(forward.values[1].value, 5e-9);
  spec_test::part other;  // a new part starts from the kind's own values
  EXPECT_DOUBLE_EQ(other.specs->curves[0].values[0].value, 1e-3);
}

TEST_F(SpecCurves, AxesAreSetByTitle) {
  s.updateXAxis("Breakdown", 0, 2, 50);
  s.updateYAxis("Breakdown", 3, 1, -1, 1);
  const specTrace& t = s.traces[1];
  EXPECT_EQ(t.xLog, 0);
  EXPECT_EQ(t.xMin, 2);
  EXPECT_EQ(t.xMax, 50);
  EXPECT_EQ(t.yRangeMode, 3);
  EXPECT_EQ(t.yLog, 1);
  EXPECT_EQ(t.yMin, -1);
  EXPECT_EQ(t.yMax, 1);
  EXPECT_TRUE(MessageBoxLog().empty());
  s.updateXAxis("breakdown", 1, 1, 2);
  EXPECT_EQ(lastBoxText(), "INTERNAL ERROR: no match for title in spec::updateXAxis()");
  s.updateYAxis("Nothing", 1, 1, 1, 2);
  EXPECT_EQ(lastBoxText(), "INTERNAL ERROR: no match for title in spec::updateYAxis()");
  EXPECT_EQ(t.xMax, 50);
  EXPECT_EQ(s.findTrace("Breakdown"), &s.traces[1]);
  EXPECT_EQ(s.findTrace("Nothing"), nullptr);
}

// Entry dialogs that answer as told; OK replaces the points or a value.
struct AnsweringDialogs : specEntryDialogs {
  int answer = 1;
  int pointRuns = 0, valueRuns = 0;
  int editPoints(specCurve& c, device*) override {
    ++pointRuns;
    if (answer != 2) {
      c.x = {1, 3};
      c.y = {2, 4};
    }
    return answer;
  }
  int editValues(specCurve&, device*) override {
    ++valueRuns;
    return answer;
  }
};

TEST_F(SpecCurves, EditSpecRunsTheCurvesDialogAndMarksChanges) {
  AnsweringDialogs dialogs;
  useSpecEntryDialogs(&dialogs);
  part.modified = 0;
  dialogs.answer = 2;
  EXPECT_EQ(s.editSpec(0), 2);
  EXPECT_EQ(part.modified, 0);
  EXPECT_EQ(forward.pointCount, 0);
  dialogs.answer = 1;
  EXPECT_EQ(s.editSpec(0), 1);
  EXPECT_EQ(part.modified, 1);
  EXPECT_EQ(forward.pointCount, 2);
  EXPECT_EQ(s.editSpec(1), 1);
  EXPECT_EQ(dialogs.pointRuns, 2);
  EXPECT_EQ(dialogs.valueRuns, 1);
  EXPECT_TRUE(MessageBoxLog().empty());
  EXPECT_EQ(s.editSpec(2), -1);
  EXPECT_EQ(lastBoxText(), "INTERNAL ERROR: index out of range in editSpec()");
  useSpecEntryDialogs(nullptr);
  part.modified = 0;
  EXPECT_EQ(s.editSpec(0), 2);
  EXPECT_EQ(lastBoxText(), "The spec curve entry dialogs are not available in this program.");
  EXPECT_EQ(part.modified, 0);
}

TEST_F(SpecCurves, TheCurvesPointsGoToTheCurrentWindow) {
  plotRecordWindows windows;
  ASSERT_TRUE(windows.open("Part TPART - Forward Current"));
  useTracePlotWindows(&windows);
  s.parseSpec("*IF: (1,2) (3,4)");
  EXPECT_EQ(s.selectSpecData(nullptr), 2);
  EXPECT_EQ(windows.dataX(0), (std::vector<double>{1, 3}));
  EXPECT_EQ(windows.dataY(0), (std::vector<double>{2, 4}));
  EXPECT_EQ(s.selectSpecData("Nothing"), 2);  // the count of curves
  EXPECT_EQ(s.findTrace(nullptr), &s.traces[0]);
  useTracePlotWindows(nullptr);
}

}  // namespace
