// The shell seams of the reader: run-time settings, run options, the run's
// files and the open-file table, message items, and the limited exp/ln.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/program/run_files.h"
#include "simulator/tests/scratch_names.h"
#include "simulator/util/memory.h"

namespace {
namespace run_record_test {

class SeamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunOptionsReset();
    MsgItemsReset();
    ShownDialogsClear();
  }
  void TearDown() override {
    RunTeardown();
    RunOptionsReset();
  }
  kstv::testing::TestDir dir_;
};

using scratch_names::ScratchFilesIn;
using scratch_names::ScratchName;

// The last component of a path of the table (Windows form).
std::string BaseOf(const char* path) {
  const std::string p = path;
  const size_t sep = p.find_last_of("\\/");
  return sep == std::string::npos ? p : p.substr(sep + 1);
}

int Parse(std::initializer_list<const char*> words, std::string* error = nullptr,
          std::vector<std::string>* rest = nullptr) {
  std::vector<const char*> v(words);
  return RunOptionsParse(int(v.size()), v.data(), rest, error);
}

TEST_F(SeamsTest, GetSimEnvMatchesWholeNamesAndFallsBackToEnvironment) {
  setenv("TEMP", "/env/temp", 1);
  setenv("KSTV_SEAM_ONLY_ENV", "fromenv", 1);
  ASSERT_EQ(0, Parse({"-wTEMP=c:\\scratch", "-wtemperature=5", "/wloop", "-wPATH"}));
  ASSERT_NE(nullptr, GetSimEnv("temp"));
  EXPECT_STREQ("c:\\scratch", GetSimEnv("temp"));  // the argument wins over the environment
  EXPECT_STREQ("", GetSimEnv("loop"));              // given without '=': set, empty
  EXPECT_STREQ("", GetSimEnv("path"));
  EXPECT_STREQ("fromenv", GetSimEnv("KSTV_SEAM_ONLY_ENV"));
  EXPECT_EQ(nullptr, GetSimEnv("KSTV_SEAM_NOT_SET_ANYWHERE"));
  // -wtemperature=5 is not the setting "temp"; nor is "temperatur" anything.
  RunOptionsReset();
  ASSERT_EQ(0, Parse({"-wtemperature=5"}));
  EXPECT_STREQ("/env/temp", GetSimEnv("temp"));
  EXPECT_EQ(nullptr, GetSimEnv("temperatur"));
  unsetenv("KSTV_SEAM_ONLY_ENV");
}

TEST_F(SeamsTest, RunOptionsTableMessages) {
  struct Case {
    std::vector<const char*> words;
    const char* message;  // null: accepted
  } cases[] = {
      {{"-t", "-s", "-c"}, nullptr},
      {{"-a", "9"}, nullptr},
      {{"-a9"}, nullptr},
      {{"-x"}, "Unknown option \"x\"\n"},
      {{"-t", "/T"}, "Option \"t\" used more than once\n"},
      {{"-tfoo"}, "Text following option \"t\"\n"},
      {{"-zt"}, "Not enough arguments for option \"zt\"\n"},
      {{"-zt", "5", "-z"}, nullptr},  // z and zt are distinct rows
  };
  for (const Case& c : cases) {
    RunOptionsReset();
    std::string error;
    int rc = RunOptionsParse(int(c.words.size()), c.words.data(), nullptr, &error);
    if (c.message) {
      EXPECT_EQ(-1, rc) << c.words[0];
      EXPECT_EQ(c.message, error) << c.words[0];
    } else {
      EXPECT_EQ(0, rc) << c.words[0] << ": " << error;
    }
  }
  RunOptionsReset();
  std::vector<std::string> rest;
  ASSERT_EQ(0, Parse({"-t", "a.cir", "-a", "7", "a.out"}, nullptr, &rest));
  EXPECT_TRUE(g_runOptions.t);
  EXPECT_TRUE(g_runOptions.hasA);
  EXPECT_EQ("7", g_runOptions.a);
  EXPECT_EQ((std::vector<std::string>{"a.cir", "a.out"}), rest);
  // A rooted host path is a file argument, not the option its first letter
  // would name.
  RunOptionsReset();
  rest.clear();
  ASSERT_EQ(0, Parse({"-t", "/tmp/run/a.cir", "/tmp/run/a.out"}, nullptr, &rest));
  EXPECT_EQ((std::vector<std::string>{"/tmp/run/a.cir", "/tmp/run/a.out"}), rest);
}

TEST_F(SeamsTest, RunSetupOpensRunFilesAndTeardownRemovesScratchFiles) {
  dir_.write("work/c.cir", "title\n.END\n");
  ASSERT_EQ(0, Parse({"-t"}));
  ASSERT_EQ(0, RunSetup("c.cir", "c.out"));
  ASSERT_NE(nullptr, g_job);
  EXPECT_EQ(1, g_job->fixedTitle);
  EXPECT_STREQ("00/00/00", g_job->dateText);
  EXPECT_STREQ("00:00:00", g_job->timeText);
  EXPECT_EQ(0, g_job->nextCircuitOffset);
  EXPECT_NE(nullptr, JobFile(kJobCircuitFile));
  EXPECT_NE(nullptr, JobFile(kJobSubcktFile));
  EXPECT_NE(nullptr, JobFile(kJobAliasFile));
  // The scratch files live in the temporary directory (TMPDIR of the test),
  // under names of this process with the first serial.
  const char* stems[] = {"WSORVANM", "WSORVANS", "WSORVANR", "WSORVANL"};
  for (int slot = kSlotScratchM; slot <= kSlotScratchL; ++slot) {
    const std::string name = ScratchName(stems[slot - kSlotScratchM], 0);
    EXPECT_EQ(name, BaseOf(RunFilePath(slot)));
    EXPECT_TRUE(dir_.exists("tmp/" + name)) << name;
  }
  EXPECT_EQ(4u, ScratchFilesIn(dir_.host("tmp")).size());
  ToOutFileText("hello\n");
  RunTeardown();
  EXPECT_EQ(nullptr, g_job);
  EXPECT_TRUE(ScratchFilesIn(dir_.host("tmp")).empty());
  // Fixed title: no form feed behind the listing.
  EXPECT_EQ("hello\n", dir_.read("work/c.out"));
}

// A name already taken, by a file or by a link, is never opened nor
// removed: the run takes the next serial whose four names are all free.
TEST_F(SeamsTest, ScratchNamesTakenAlreadyAreLeftAloneAndNeverFollowed) {
  dir_.write("work/c.cir", "title\n.END\n");
  dir_.write("tmp/" + ScratchName("WSORVANS", 0), "another run's text");
  dir_.write("victim.txt", "keep me");
  const std::string link = dir_.host("tmp/" + ScratchName("WSORVANL", 1));
  ASSERT_EQ(0, symlink(dir_.host("victim.txt").c_str(), link.c_str()));
  ASSERT_EQ(0, RunSetup("c.cir", "c.out"));
  EXPECT_EQ(ScratchName("WSORVANM", 2), BaseOf(RunFilePath(kSlotScratchM)));
  EXPECT_EQ(ScratchName("WSORVANS", 2), BaseOf(RunFilePath(kSlotScratchS)));
  EXPECT_EQ(ScratchName("WSORVANR", 2), BaseOf(RunFilePath(kSlotScratchR)));
  EXPECT_EQ(ScratchName("WSORVANL", 2), BaseOf(RunFilePath(kSlotScratchL)));
  // The names of serials 0 and 1 that were free were not kept.
  EXPECT_FALSE(dir_.exists("tmp/" + ScratchName("WSORVANM", 0)));
  EXPECT_FALSE(dir_.exists("tmp/" + ScratchName("WSORVANM", 1)));
  std::fputs("body", JobFile(kJobAliasFile));
  std::fflush(JobFile(kJobAliasFile));
  EXPECT_EQ("body", dir_.read("tmp/" + ScratchName("WSORVANL", 2)));
  RunTeardown();
  EXPECT_EQ("another run's text", dir_.read("tmp/" + ScratchName("WSORVANS", 0)));
  EXPECT_EQ("keep me", dir_.read("victim.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(2u, ScratchFilesIn(dir_.host("tmp")).size());  // only the two found there
}

TEST_F(SeamsTest, RunSetupFailsCleanlyWhenTheCircuitFileIsMissing) {
  EXPECT_EQ(2, RunSetup("missing.cir", "m.out"));
  EXPECT_EQ(nullptr, g_job);
  ASSERT_FALSE(ShownDialogs().empty());
  EXPECT_NE(std::string::npos, ShownDialogs().back().text.find("Unable to open file"));
  EXPECT_TRUE(ScratchFilesIn(dir_.host("tmp")).empty());
}

TEST_F(SeamsTest, RunFileIsSharedAndClosedAtItsLastUse) {
  dir_.write("work/c.cir", "title\n.END\n");
  ASSERT_EQ(0, RunSetup("c.cir", "c.out"));
  FILE* out = JobFile(kJobOutputFile);
  // The listing is a run file already open: the same stream, counted.
  FILE* again = SimFileOpen("C.OUT", "wt");
  EXPECT_EQ(out, again);
  EXPECT_EQ(0, SimFileClose(again));
  EXPECT_EQ(0, std::fputs("still open\n", out) < 0);
  // The circuit file reopened after its last close (as include reading does).
  FILE* in = JobFile(kJobCircuitFile);
  EXPECT_EQ(0, SimFileClose(in));
  FILE* reopened = SimFileOpen("c.cir", "rb");
  ASSERT_NE(nullptr, reopened);
  g_job->files[kJobCircuitFile].file = reopened;
  // Another file through a general slot.
  dir_.write("work/inc.lib", "* x\n");
  FILE* inc = SimFileOpen("inc.lib", "rb");
  ASSERT_NE(nullptr, inc);
  EXPECT_EQ(0, SimFileClose(inc));
  EXPECT_EQ(nullptr, SimFileOpen("nothere.lib", "rb"));
}

TEST_F(SeamsTest, WPrintfWritesTheDebugOutputFileOnlyWithSettingStd) {
  dir_.write("work/amp.cir", "title\n.END\n");
  ASSERT_EQ(0, RunSetup("amp.cir", "amp.out"));
  EXPECT_EQ(0, wPrintf("nothing %d\n", 1));
  RunTeardown();
  RunOptionsReset();
  ASSERT_EQ(0, Parse({"-wstd=.log"}));
  ASSERT_EQ(0, RunSetup("amp.cir", "amp.out"));
  EXPECT_EQ(6, wPrintf("one %d\n", 1));
  EXPECT_EQ(6, wPrintf("two %d\n", 2));
  RunTeardown();
  EXPECT_EQ("one 1\ntwo 2\n", dir_.read("work/amp.log"));
}

TEST_F(SeamsTest, AbortUnwindsWithItsCode) {
  try {
    AbortToRunLoop(1026);
    FAIL() << "returned";
  } catch (const SimAbort& a) {
    EXPECT_EQ(1026, a.code());
  }
}

TEST_F(SeamsTest, LimitedExponentialAndLogarithm) {
  // 1.505253833063194e306 is e^705 and 6.643397797997952e-307 is e^-705,
  // both to 16 digits (published tables of e^x; std::exp gives the same).
  EXPECT_EQ(1.505253833063194e306, Expn(706.0));
  EXPECT_EQ(std::exp(705.0), Expn(705.0));
  EXPECT_EQ(0.0, Expn(-705.5));
  EXPECT_EQ(std::exp(-705.0), Expn(-705.0));
  EXPECT_DOUBLE_EQ(1.0, Expn(0.0) );
  EXPECT_EQ(-705.0, Ln(0.0));
  EXPECT_EQ(-705.0, Ln(-3.0));
  EXPECT_EQ(-705.0, Ln(6.6e-307));
  EXPECT_EQ(std::log(6.643397797997952e-307), Ln(6.643397797997952e-307));
  EXPECT_DOUBLE_EQ(1.0, Ln(std::exp(1.0)));
}

TEST_F(SeamsTest, NamesEqualNoCase) {
  EXPECT_EQ(1, NamesEqualNoCase("Out_1", "OUT_1"));
  EXPECT_EQ(0, NamesEqualNoCase("OUT", "OUT1"));
  EXPECT_EQ(0, NamesEqualNoCase("a", "b"));
  EXPECT_EQ(1, NamesEqualNoCase("", ""));
}

TEST_F(SeamsTest, StatusLines) {
  SetStatusWarnings();
  EXPECT_STREQ("Warning messages generated", GetStatusText(4));
  SetStatusText(1, "Out of Memory", 1);
  EXPECT_STREQ("Out of Memory", GetStatusText(1));
  StatusFieldClear(1);
  EXPECT_STREQ("", GetStatusText(1));
}

// A fatal report tears the run down through the seams: the listing gets the
// message, "ABORTING SIMULATION" and the statistics, every file of the run is
// closed (scratch files deleted), the run record is gone and nothing leaks.
TEST_F(SeamsTest, FatalReportClosesTheRunAndUnwinds) {
  dir_.write("work/c.cir", "title\n.END\n");
  ASSERT_EQ(0, Parse({"-s"}));
  const MemStats before = MemGetStats();
  ASSERT_EQ(0, RunSetup("c.cir", "c.out"));
  try {
    SendMessageHelpID(__FILE__, __LINE__, 927);
    SimError(SE_ABORT, "Out of %s", "Memory");
    FAIL() << "returned";
  } catch (const SimAbort& a) {
    EXPECT_EQ(1026, a.code());
  }
  EXPECT_EQ(nullptr, g_job);
  EXPECT_TRUE(ScratchFilesIn(dir_.host("tmp")).empty());
  EXPECT_STREQ("Run aborted", GetStatusText(2));
  RunTeardown();
  const MemStats& after = MemGetStats();
  EXPECT_EQ(after.allocCount - before.allocCount, after.freeCount - before.freeCount);
  std::string listing = dir_.read("work/c.out");
  size_t msg = listing.find("\nERROR -- Out of Memory");
  size_t abort = listing.find("\n\nABORTING SIMULATION");
  size_t stats = listing.find(" ****     JOB STATISTICS SUMMARY\n");
  size_t total = listing.find("\n          TOTAL JOB TIME     ");
  size_t memuse = listing.find("\n                  MEMUSE               0\n");
  EXPECT_NE(std::string::npos, msg) << listing;
  EXPECT_LT(msg, abort);
  EXPECT_LT(abort, stats);
  EXPECT_LT(stats, total);
  EXPECT_LT(total, memuse) << listing;
  EXPECT_TRUE(ShownDialogs().empty());  // the listing took the text: no dialog
}

// --- message items -----------------------------------------------------------

TEST_F(SeamsTest, MessageItemsFollowThePostingRules) {
  MsgItemsEnable(__FILE__, __LINE__);
  // Help topics: positive ids give none, negative ids their negation.
  SendMessageHelpID("MISCROOT", 10, 133);
  MsgItemEnd(__FILE__, __LINE__);
  SendMessageHelpID("MISCROOT", 11, -461);
  MsgItemEnd(__FILE__, __LINE__);
  // Texts are joined; a null text keeps what was posted.
  SendMessageHelpID(__FILE__, __LINE__, 0);
  MsgItemText(__FILE__, __LINE__, "A");
  MsgItemReadinError(__FILE__, __LINE__, "B");
  MsgItemText(__FILE__, __LINE__, nullptr);
  MsgItemEnd(__FILE__, __LINE__);
  // The pending symbol names the item at its first text post only; flags
  // collected before the text post go with it.
  MsgItemSetSymbol(__FILE__, __LINE__, "R1");
  MsgItemAddFlags(__FILE__, __LINE__, kMsgWarning | kMsgStop);
  MsgItemText(__FILE__, __LINE__, "first");
  MsgItemText(__FILE__, __LINE__, "second");
  MsgItemEnd(__FILE__, __LINE__);

  const auto& sent = MsgItemsSent();
  ASSERT_EQ(4u, sent.size());
  EXPECT_EQ(0, sent[0].helpId);
  EXPECT_EQ("MISCROOT", sent[0].module);
  EXPECT_EQ(461, sent[1].helpId);
  EXPECT_EQ("AB", sent[2].text);
  EXPECT_EQ("firstsecond", sent[3].text);
  EXPECT_EQ("R1", sent[3].name);
  EXPECT_EQ(unsigned(kMsgWarning | kMsgStop), sent[3].flags);
  EXPECT_FALSE(MsgItemPending());
}

TEST_F(SeamsTest, MessageItemsLeaveNoTraceWhileDisabled) {
  MsgItemsDisable(__FILE__, __LINE__);
  SendMessageHelpID(__FILE__, __LINE__, -5);
  MsgItemText(__FILE__, __LINE__, "lost");
  MsgItemEnd(__FILE__, __LINE__);
  EXPECT_TRUE(MsgItemsSent().empty());
  EXPECT_FALSE(MsgItemPending());
  MsgItemsEnable(__FILE__, __LINE__);
  SendMessageHelpID(__FILE__, __LINE__, -5);
  EXPECT_TRUE(MsgItemPending());
  MsgItemText(__FILE__, __LINE__, std::string(600, 'x').c_str());
  MsgItemEnd(__FILE__, __LINE__);
  ASSERT_EQ(1u, MsgItemsSent().size());
  EXPECT_EQ(511u, MsgItemsSent()[0].text.size());  // cut as the string pool cuts
}

TEST_F(SeamsTest, LibraryIndexRunPostsNothing) {
  MsgItemsEnable(__FILE__, __LINE__);
  SetLibIndexRun(true);
  SendMessageHelpID(__FILE__, __LINE__, -5);
  MsgItemText(__FILE__, __LINE__, "x");
  MsgItemEnd(__FILE__, __LINE__);
  SetLibIndexRun(false);
  EXPECT_TRUE(MsgItemsSent().empty());
}

}  // namespace run_record_test
}  // namespace
