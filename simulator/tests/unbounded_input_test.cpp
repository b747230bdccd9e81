// Inputs that would otherwise run without end: loops of PWL programs and
// digital stimuli that advance no time, include and data files that are no
// regular files (devices, pipes), and lines that never end. Each must end
// the job with its error within the test's normal time, without a crash
// and without the memory running away.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "simulator/reader/tokens.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace unbounded_input_test {

// Peak resident memory of the process so far, in kilobytes.
long PeakKilobytes() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_maxrss;
}

// A job may grow the process by this much at most (the runaway loops grew
// it by gigabytes within seconds).
constexpr long kGrowthLimitKilobytes = 256 * 1024;

class UnboundedInput : public AnalysisJobTest {
 protected:
  // Runs the job; its memory growth must stay bounded.
  int BoundedJob(const std::string& text) {
    const long before = PeakKilobytes();
    const int result = RunJob(text);
    EXPECT_LT(PeakKilobytes() - before, kGrowthLimitKilobytes) << text;
    return result;
  }
};

// --- PWL programs -----------------------------------------------------------------

// Loops that would repeat with a body of no length are refused when read;
// those that run once at most, or move time on, are kept.
TEST_F(UnboundedInput, PwlLoopsThatAdvanceNoTimeAreRefused) {
  struct Case {
    std::string program;  // the PWL values
    bool refused;
  };
  const Case cases[] = {
      {"REPEAT FOREVER (0 0) ENDREPEAT", true},
      {"REPEAT FOREVER ENDREPEAT", true},
      {"(0 0) REPEAT FOREVER (+0 1) (+0 0) ENDREPEAT", true},
      {"REPEAT FOR 1000000000 (0 0) (0 1) ENDREPEAT", true},
      {"(0 0) REPEAT FOREVER REPEAT FOR 2 (1n 1) ENDREPEAT ENDREPEAT", false},
      {"(0 0) REPEAT FOREVER REPEAT FOREVER (0 1) ENDREPEAT ENDREPEAT", true},
      {"REPEAT FOR 1 (0 0) ENDREPEAT (1n 1)", false},
      {"REPEAT FOREVER (0 0) (10n 1) ENDREPEAT", false},
  };
  for (const Case& c : cases) {
    const std::string text = "pwl loop\nV1 1 0 PWL " + c.program + "\nR1 1 0 1k\n.TRAN 1n 100n\n.END\n";
    const int result = BoundedJob(text);
    EXPECT_EQ(Has("REPEAT loop must advance time"), c.refused) << c.program << "\n" << listing_;
    if (!c.refused) {
      EXPECT_EQ(result, 0) << c.program << "\n" << listing_;
    }
  }
}

// --- digital stimuli ----------------------------------------------------------------

// A loop whose pass takes no time stops the run at that instant with its
// error; loops that move time on run to the end.
TEST_F(UnboundedInput, StimulusLoopsThatAdvanceNoTimeStopTheRun) {
  struct Case {
    std::string commands;  // the STIM program
    bool stopped;
  };
  const Case cases[] = {
      {"0ns 0 LABEL=L +0ns 1 +0ns GOTO L -1 TIMES", true},
      {"0ns 0 LABEL=L +5ns 1 +0ns GOTO L -1 TIMES", true},  // the first change after a jump is at the jump
      // Without a transition in the loop the program has ended.
      {"0ns 0 LABEL=L +0ns GOTO L -1 TIMES", false},
      {"0ns 0 LABEL=L +0ns 1 +0ns GOTO L 1000000000 TIMES", true},
      {"0ns 0 LABEL=L +0ns 1 +0ns GOTO L UNTIL GT 1", true},
      {"0ns 0 REPEAT FOREVER +0ns 1 ENDREPEAT", true},
      {"0ns 0 LABEL=L +5ns 1 +5ns 0 +0ns GOTO L -1 TIMES", false},
      {"0ns 0 REPEAT FOREVER +5ns 1 +5ns 0 ENDREPEAT", false},
      {"0ns 0 LABEL=L +5ns 1 +5ns 0 +0ns GOTO L 2 TIMES", false},
  };
  for (const Case& c : cases) {
    const std::string text = "stimulus loop\nVP VP 0 5\nVG VG 0 0\n.MODEL IO UIO\nU1 STIM(1,1) VP VG A IO " +
                             c.commands + "\n.TRAN 1n 100n\n.END\n";
    BoundedJob(text);
    EXPECT_EQ(Has("loop at time"), c.stopped) << c.commands << "\n" << listing_;
    if (c.stopped) {
      EXPECT_TRUE(Has("advances no time")) << c.commands << "\n" << listing_;
    }
  }
}

// --- files that are no regular files ------------------------------------------------

// Devices and pipes named as include, library or data files are refused at
// open, with the reader's own message for a file it cannot open.
TEST_F(UnboundedInput, FilesThatAreNoRegularFilesAreRefused) {
  struct Case {
    std::string lines;    // statements naming the file NAME
    std::string message;  // the report
  };
  const Case cases[] = {
      {".INC \"NAME\"", "Unable to open file"},
      {".LIB \"NAME\"\nD1 1 0 DX", "Unable to read library file"},
      {"V1 1 0 PWL FILE \"NAME\"", "Unable to open file"},
      {"VP VP 0 5\nVG VG 0 0\n.MODEL IO UIO\nU1 FSTIM(1) VP VG A IO FILE \"NAME\"", "Unable to open stimulus file"},
      {"VP VP 0 5\nVG VG 0 0\n.MODEL IO UIO\nU1 STIM(1,1) VP VG A IO 0ns 0 FILE NAME", "Unable to open file"},
      {"VP VP 0 5\nVG VG 0 0\n.MODEL IO UIO\n.MODEL TR UROM\nU1 ROM(1,1) VP VG E A D TR IO FILE=\"NAME\"",
       "Unable to open HEX file"},
      {"VP VP 0 5\nVG VG 0 0\n.MODEL IO UIO\n.MODEL TP UPLD\nU1 PLAND(2,1) VP VG I1 I2 Y TP IO FILE=\"NAME\"",
       "Unable to open JEDEC file"},
  };
  dir_.write("work/.keep", "");
  ASSERT_EQ(mkfifo(dir_.host("work/pipe").c_str(), 0600), 0);
  for (const std::string& name : {std::string("/dev/zero"), dir_.host("work/pipe")}) {
    for (const Case& c : cases) {
      // A library gets an index file made beside it: not in /dev.
      if (c.lines.starts_with(".LIB") && name.starts_with("/dev/")) continue;
      std::string lines = c.lines;
      lines.replace(lines.find("NAME"), 4, name);
      BoundedJob("not a regular file\n" + lines + "\nR1 1 0 1k\nV9 1 0 1\n.TRAN 1n 10n\n.END\n");
      EXPECT_TRUE(Has(c.message)) << lines << "\n" << listing_;
    }
  }
}

// A line without end is cut at the line limit plus a bounded scan; the
// characters after that read as the next line.
TEST(LineReading, ALineWithoutEndIsCutAfterABoundedScan) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  const long length = 3L * kLineScanChars;
  for (long i = 0; i < length; ++i) std::fputc('a', f);
  std::rewind(f);
  gTok.endOfInput = 0;
  char line[kLineBufSize];
  ASSERT_NE(LineRead(line, kLineBufSize, f), nullptr);
  EXPECT_EQ(std::string(line), std::string(kLineBufSize - 1, 'a'));
  EXPECT_EQ(std::ftell(f), kLineBufSize - 1 + kLineScanChars);
  long lines = 1;
  while (LineRead(line, kLineBufSize, f)) ++lines;
  EXPECT_EQ(lines, (length + kLineBufSize - 2 + kLineScanChars) / (kLineBufSize - 1 + kLineScanChars));
  gTok.endOfInput = 0;
  std::fclose(f);
}

}  // namespace unbounded_input_test
}  // namespace
