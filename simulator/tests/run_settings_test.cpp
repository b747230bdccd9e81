// Run-time settings (-w arguments over the environment), the run's
// debug-output stream, the fixed debug file, the elapsed-seconds clock and
// the abort jump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/program/run_settings.h"

namespace {
namespace run_settings_test {

class SimEnv : public ::testing::Test {
 protected:
  void SetUp() override { RunOptionsReset(); }
  void TearDown() override { RunOptionsReset(); }
  void Settings(const std::vector<std::string>& words) { g_runOptions.settings = words; }
  kstv::testing::TestDir dir_;
};

const char* Str(const char* p) { return p ? p : "(none)"; }

TEST_F(SimEnv, SettingsOverTheEnvironment) {
  setenv("TEMP", "/from/env", 1);
  setenv("KSTV_ONLY_ENV", "env value", 1);
  unsetenv("KSTV_NOWHERE");
  struct Case {
    std::vector<std::string> settings;
    const char* name;
    const char* expected;  // null: not set
  };
  const Case cases[] = {
      // A setting hides the environment variable of the same name, whatever
      // the letter case of either.
      {{"-wTEMP=c:\\scratch"}, "temp", "c:\\scratch"},
      {{"/Wtemp=x"}, "TEMP", "x"},
      // The name must end where the setting's name ends.
      {{"-wtemperature=5"}, "temp", "/from/env"},
      {{"-wtemp"}, "temperature", nullptr},
      // Without '=' the setting is set and empty.
      {{"-wloop"}, "loop", ""},
      {{"-wloop="}, "loop", ""},
      // The first match wins; a value may hold '='.
      {{"-wout=.lis", "-wout=.xyz"}, "out", ".lis"},
      {{"-wexpr=a=b"}, "expr", "a=b"},
      // Not a setting: a word without the w, or too short.
      {{"-xtemp=1", "-"}, "temp", "/from/env"},
      {{}, "KSTV_ONLY_ENV", "env value"},
      {{}, "kstv_only_env", "env value"},
      {{"-wother=1"}, "KSTV_NOWHERE", nullptr},
  };
  for (const Case& c : cases) {
    Settings(c.settings);
    const char* got = GetSimEnv(c.name);
    if (!c.expected) {
      EXPECT_EQ(got, nullptr) << c.name << " gave " << Str(got);
    } else {
      ASSERT_NE(got, nullptr) << c.name;
      EXPECT_STREQ(got, c.expected) << c.name;
    }
  }
  EXPECT_EQ(GetSimEnv(nullptr), nullptr);
}

TEST_F(SimEnv, WithoutSettingsPathComesFromTheEnvironment) {
  ASSERT_NE(std::getenv("PATH"), nullptr);
  EXPECT_STREQ(GetSimEnv("PATH"), std::getenv("PATH"));
}

// A run whose circuit is t.cir, so that the setting std names t.<std>.
class DebugOutput : public SimEnv {
 protected:
  void SetUp() override {
    SimEnv::SetUp();
    g_runOptions.t = true;
    dir_.write("work/t.cir", "title\n.END\n");
  }
  void Open() {
    ASSERT_EQ(RunSetup("t.cir", "t.out"), 0);
    running_ = true;
  }
  void TearDown() override {
    if (running_) RunTeardown();
    WPrintfSetCloseEach(true);
    DebugFileClose();
    SimEnv::TearDown();
  }
  bool running_ = false;
};

TEST_F(DebugOutput, NothingWithoutADebugOutputFile) {
  EXPECT_EQ(wPrintf("no run %d\n", 1), 0);
  Open();
  EXPECT_EQ(wPrintf("no std setting\n"), 0);
  EXPECT_FALSE(dir_.exists("work/t.log"));
}

TEST_F(DebugOutput, FirstWriteOfARunTruncatesLaterOnesAppend) {
  dir_.write("work/t.log", "left over from an earlier run\n");
  Settings({"-wstd=.log"});
  Open();
  WPrintfRestart();  // what the start of a run does
  EXPECT_EQ(wPrintf("line %d\n", 1), 7);
  EXPECT_EQ(wPrintf("line %s\n", "two"), 9);
  // Closed after every write: the file is readable while the run goes on.
  EXPECT_EQ(dir_.read("work/t.log"), "line 1\nline two\n");

  WPrintfRestart();
  EXPECT_EQ(wPrintf("again\n"), 6);
  EXPECT_EQ(dir_.read("work/t.log"), "again\n");
}

TEST_F(DebugOutput, StreamKeptOpenWithoutCloseAfterEveryWrite) {
  Settings({"-wstd=log"});
  Open();
  WPrintfRestart();
  WPrintfSetCloseEach(false);
  EXPECT_EQ(wPrintf("a"), 1);
  EXPECT_EQ(wPrintf("b\n"), 2);
  EXPECT_EQ(dir_.read("work/t.log"), "ab\n");  // flushed after each write
  RunTeardown();  // closes the run's files; the stream is forgotten
  running_ = false;
  // A later write never goes to the closed stream: it opens the file again
  // (while the debug path is still known) or writes nothing.
  if (wPrintf("after\n") != 0) EXPECT_EQ(dir_.read("work/t.log"), "ab\nafter\n");
  else EXPECT_EQ(dir_.read("work/t.log"), "ab\n");
  WPrintfSetCloseEach(true);
  wPrintf("%s", "");  // closes what the write above opened
}

TEST_F(DebugOutput, MergeStdSendsTheTextToTheDebugFile) {
  Settings({"-wstd=.log", "-wMerge_Std"});
  Open();
  DebugFileRestart(nullptr);
  EXPECT_EQ(wPrintf("value %d", 42), 8);
  // At most 512 characters of a text are merged.
  const std::string longText(600, 'x');
  EXPECT_EQ(wPrintf("%s", longText.c_str()), 512);
  EXPECT_FALSE(dir_.exists("work/t.log"));
  EXPECT_EQ(dir_.read("tmp/wsorvan.deb"),
            "\nwPrintf:\tvalue 42\n\nwPrintf:\t" + std::string(512, 'x') + "\n");
}

TEST_F(DebugOutput, DebugFileLevelsAndRestart) {
  ASSERT_EQ(DebugFileLevel(), 1);  // written on request, closed after each write
  dir_.write("tmp/wsorvan.deb", "old\n");
  DebugFileWrite("appended");
  EXPECT_EQ(dir_.read("tmp/wsorvan.deb"), "old\nappended\n");

  // The restart of Restart_Debug truncates and writes its title.
  DebugFileRestart("Restarting");
  DebugFileWrite("next");
  EXPECT_EQ(dir_.read("tmp/wsorvan.deb"), "Restarting\nnext\n");

  // Negative: off.
  DebugFileSetLevel(-1);
  DebugFileWrite("dropped");
  DebugFileRestart("Restarting");
  EXPECT_EQ(dir_.read("tmp/wsorvan.deb"), "Restarting\nnext\n");

  // 0: the file stays open between writes (flushed, so it can be read).
  DebugFileSetLevel(0);
  DebugFileWrite("kept open 1");
  DebugFileWrite("kept open 2");
  // The restart above truncates at this first write.
  EXPECT_EQ(dir_.read("tmp/wsorvan.deb"), "kept open 1\nkept open 2\n");
  DebugFileSetLevel(1);
  DebugFileWrite("closed again");
  EXPECT_EQ(dir_.read("tmp/wsorvan.deb"), "kept open 1\nkept open 2\nclosed again\n");
}

TEST_F(DebugOutput, UnopenableDebugFileDropsTheText) {
  setenv("TMPDIR", (dir_.root() + "/no/such/dir").c_str(), 1);
  DebugFileRestart("Restarting");
  DebugFileWrite("lost");
  EXPECT_FALSE(dir_.exists("no/such/dir/wsorvan.deb"));
}

TEST_F(SimEnv, ElapsedSecondsFollowTheTickCounter) {
  KernelSetFakeTime(1'700'000'000);
  const double start = ElapsedSeconds(0);
  EXPECT_DOUBLE_EQ(start, GetTickCount() * 0.001);
  KernelAdvanceFakeTime(2500);
  EXPECT_NEAR(ElapsedSeconds(start), 2.5, 1e-9);
  KernelClearFakeTime();
}

TEST_F(SimEnv, AbortJumpCarriesItsCode) {
  for (int code : {0x400, 0x402, 0x1000}) {
    try {
      RunAbortJump(code);
      FAIL() << "no jump";
    } catch (const SimAbort& a) {
      EXPECT_EQ(a.code(), code);
    }
  }
}

TEST_F(SimEnv, HeapCheckAndZeroedBlocks) {
  EXPECT_EQ(HeapCheck(), 0);
  auto* p = static_cast<unsigned char*>(MemCalloc(1000));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(p[i], 0) << i;
  std::free(p);
  void* empty = MemCalloc(0);  // a block all the same, so a free is always right
  EXPECT_NE(empty, nullptr);
  std::free(empty);
}

}  // namespace run_settings_test
}  // namespace
