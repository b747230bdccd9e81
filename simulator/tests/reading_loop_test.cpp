// Reading loop of circuit files: title and echo, device letters, include
// files (nesting limit, ".END" inside, missing file), several circuits in
// one file.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/tokens.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace reading_loop_test {

// A run on circuit file "t.cir" with the fixed title block; the listing is
// captured.
class ReadinRun : public CircuitRunTest {
 protected:
  ReadinRun() { keepOptions_ = true; }
  void Write(const char* name, const std::string& text) { dir_.write(std::string("work/") + name, text); }
  void Start(const std::string& circuit) { OpenRun(circuit); }
  int Begin() { return BeginCircuit(&start_, &mc_); }
  // The texts occur in the listing in this order.
  ::testing::AssertionResult InOrder(std::initializer_list<const char*> texts) const {
    size_t at = 0;
    for (const char* t : texts) {
      size_t f = listing_.find(t, at);
      if (f == std::string::npos)
        return ::testing::AssertionFailure() << "\"" << t << "\" not found in order in:\n" << listing_;
      at = f + std::strlen(t);
    }
    return ::testing::AssertionSuccess();
  }
  const char* Title() const { return g_runRecords.summary->title; }
};

TEST_F(ReadinRun, TitleThenEveryStatementEchoedUnderTheCircuitDescription) {
  Start("Divider test\nR1 1 0 1k\n* a remark\nr2 1 2 2k\n.END\nafter end\n");
  EXPECT_EQ(Begin(), 0);
  EXPECT_STREQ(Title(), "Divider test");
  EXPECT_TRUE(InOrder({"CIRCUIT DESCRIPTION", "R1 1 0 1k", "* a remark", "r2 1 2 2k", ".END"}));
  // The title line is not a statement: it is never echoed as one, and
  // nothing behind ".END" belongs to this circuit.
  EXPECT_EQ(Count("after end"), 0);
  EXPECT_EQ(g_runFlags.errorSeen, 0);
  EXPECT_FALSE(NoFurtherCircuit());
}

TEST_F(ReadinRun, DeviceLettersOutsideTheTableAreInvalidDevices) {
  // A, P and Y are no device letters, nor is a digit; a lower-case letter
  // counts as its capital. Every bad line gives one message and reading
  // goes on.
  Start("letters\nY1 1 2\nr1 1 0 5\nA2 3 4\n1x 2\nQ1 1 2 3 QN\n.END\n");
  Begin();
  EXPECT_EQ(Count("ERROR -- Invalid device"), 3);
  EXPECT_TRUE(InOrder({"Y1 1 2", "$\nERROR -- Invalid device", "r1 1 0 5", "A2 3 4", "1x 2", "Q1 1 2 3 QN"}));
  EXPECT_EQ(g_runFlags.errorSeen, 1);
}

TEST_F(ReadinRun, IncludeFilesNestSixDeepAndTheSeventhIsRefused) {
  // inc1 .. inc6 are read (levels 1 to 6 below the circuit file); inc6's
  // ".INCLUDE" of inc7 is the seventh level.
  for (int i = 1; i <= 7; ++i) {
    std::string text = "R" + std::to_string(i) + "0 1 0 1\n";
    if (i < 7) text += ".INCLUDE inc" + std::to_string(i + 1) + ".cir\n";
    text += "R" + std::to_string(i) + "9 1 0 1\n";
    Write(("inc" + std::to_string(i) + ".cir").c_str(), text);
  }
  Start("nesting\nRA 1 0 1\n.INC inc1.cir\nRB 1 0 1\n.END\n");
  Begin();
  EXPECT_EQ(Count("Nesting level exceeded"), 1);
  EXPECT_EQ(Count("R70"), 0);
  // Each file resumes after its ".INCLUDE", innermost first; the RESUMING
  // line names the file read on.
  EXPECT_TRUE(InOrder({"RA 1 0 1", "\n**** INCLUDING inc1.cir ****\n", "R10", "R60", ".INCLUDE inc7.cir\n$\n",
                       "ERROR -- Nesting level exceeded", "R69", "\n**** RESUMING inc5.cir ****\n", "R59",
                       "R19", "\n**** RESUMING t.cir ****\n", "RB 1 0 1", ".END"}));
  EXPECT_EQ(gReadin.includeDepth, 0);
  EXPECT_EQ(gTok.inputKind, kInputCircuit);
}

TEST_F(ReadinRun, EndInsideAnIncludeFileEndsOnlyThatFile) {
  Write("part.cir", "RP1 1 0 1\n.END\nRP2 1 0 1\n");
  const std::string circuit = "end inside\n.include part.cir\nRC 1 0 1\n.END\n";
  Start(circuit + "second\nRS 1 0 1\n.END\n");
  EXPECT_EQ(Begin(), 0);
  EXPECT_TRUE(InOrder({"RP1", "RC 1 0 1", ".END"}));
  EXPECT_EQ(Count("RP2"), 0);
  EXPECT_EQ(Count("RS 1 0 1"), 0);
  // The next circuit starts behind the circuit file's own ".END", not at an
  // offset of the include file.
  EXPECT_EQ(g_job->nextCircuitOffset, static_cast<long>(circuit.size()));
}

TEST_F(ReadinRun, MissingIncludeFileIsReportedAndReadingGoesOn) {
  Start("missing\n.INCLUDE nothere.cir\nR1 1 0 1\n.END\n");
  Begin();
  EXPECT_TRUE(InOrder({".INCLUDE nothere.cir", "$\nERROR -- Unable to open file", "R1 1 0 1", ".END"}));
  EXPECT_EQ(Count("Unable to open file"), 1);
  EXPECT_EQ(gReadin.includeDepth, 0);
}

TEST_F(ReadinRun, TwoCircuitsInOneFileAreReadOneAfterTheOther) {
  Start("First circuit\nR1 1 0 1\n.END\nSecond circuit\nR2 2 0 1\n.end\n");
  EXPECT_EQ(Begin(), 0);
  EXPECT_STREQ(Title(), "First circuit");
  EXPECT_EQ(Count("R2 2 0 1"), 0);
  CircuitFree();

  listing_.clear();
  EXPECT_EQ(Begin(), 0);
  EXPECT_STREQ(Title(), "Second circuit");
  EXPECT_TRUE(InOrder({"Second circuit", "R2 2 0 1", ".end"}));
  EXPECT_EQ(Count("R1 1 0 1"), 0);
  EXPECT_FALSE(NoFurtherCircuit());
  CircuitFree();

  // Nothing follows the second ".END".
  EXPECT_EQ(Begin(), 1);
  EXPECT_TRUE(NoFurtherCircuit());
}

TEST_F(ReadinRun, InputEndingWithoutEndMeansNoFurtherCircuit) {
  Start("no end\nR1 1 0 1\n");
  EXPECT_EQ(Begin(), 0);
  EXPECT_TRUE(InOrder({"R1 1 0 1"}));
  EXPECT_TRUE(NoFurtherCircuit());
  EXPECT_EQ(gReadin.reading, 0);
}

}  // namespace reading_loop_test
}  // namespace
