// The simulator's start-up: the ini option, library-index arguments, the
// command line and command files, the option parser and its messages, the
// help file path, the caption and the math-error text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "simulator/program/help.h"
#include "simulator/program/run_record.h"
#include "simulator/program/run_loop.h"
#include "simulator/program/run_queue.h"
#include "simulator/program/startup.h"
#include "simulator/output/title_block.h"

namespace {
namespace startup_test {

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartupStateReset();
    RunOptionsReset();
    OptionMessagesClear();
    FreeRunQueue();
  }
  void TearDown() override {
    FreeRunQueue();
    StartupStateReset();
    RunOptionsReset();
    KernelSetModuleFileName(nullptr);
  }
  std::string Cwd() {
    char buf[1024];
    DWORD n = GetCurrentDirectory(sizeof buf, buf);
    return std::string(buf, n);
  }
  std::vector<std::string> QueuedCircuits() {
    std::vector<std::string> v;
    for (RunRequest* r = QueueHead(); r; r = r->next) v.push_back(r->circuitPath);
    return v;
  }
  kstv::testing::TestDir dir_;
};

// ---------------------------------------------------------------------------
// The ini option

TEST_F(StartupTest, IniOptionFormsAreTakenOutOfTheCommandLine) {
  dir_.write("work/my.ini", "[SORVAN]\n");
  const std::string here = dir_.win("work/my.ini");
  struct Case {
    const char* line;
    const char* rest;
  } cases[] = {
      {"-Imy.ini a.cir", "a.cir"},
      {"a.cir -I my.ini -t", "a.cir -t"},
      {"/i my.ini", ""},
      {"-t /Imy.ini", "-t"},
      // A quoted word with blanks is quoted again; the ini word may be quoted.
      {"\"my circuit.cir\" -I \"my.ini\"", "\"my circuit.cir\""},
      // Runs of blanks and tabs separate like one blank.
      {"  a.cir \t  -imy.ini   b.cir ", "a.cir b.cir"},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    std::string ini = TakeIniFileArg(line);
    EXPECT_EQ(c.rest, line) << c.line;
    EXPECT_TRUE(strcasecmp(here.c_str(), ini.c_str()) == 0) << c.line << " gave " << ini;
  }
}

TEST_F(StartupTest, IniPathFallsBackToWindowsThenCurrentDirectory) {
  // Not where the option points, but in the Windows directory.
  dir_.write("windows/only.ini", "");
  std::string line = "-I c:\\nowhere\\only.ini";
  std::string ini = TakeIniFileArg(line);
  EXPECT_TRUE(strcasecmp(dir_.win("windows/only.ini").c_str(), ini.c_str()) == 0) << ini;
  // Nowhere at all: the current directory's candidate stays.
  line = "-Ic:\\nowhere\\none.ini";
  ini = TakeIniFileArg(line);
  EXPECT_TRUE(strcasecmp(dir_.win("work/none.ini").c_str(), ini.c_str()) == 0) << ini;
  // Without the option: kstv.ini of the current directory when it exists,
  // else the one of the Windows directory.
  line = "a.cir";
  ini = TakeIniFileArg(line);
  EXPECT_TRUE(strcasecmp(dir_.win("windows/kstv.ini").c_str(), ini.c_str()) == 0) << ini;
  dir_.write("work/kstv.ini", "");
  ini = TakeIniFileArg(line);
  EXPECT_TRUE(strcasecmp(dir_.win("work/kstv.ini").c_str(), ini.c_str()) == 0) << ini;
  // A rooted host path that begins with "/I" is a circuit, not the option.
  line = "/Images/a.cir";
  TakeIniFileArg(line);
  EXPECT_EQ("/Images/a.cir", line);
}

// ---------------------------------------------------------------------------
// Library-index mode

TEST_F(StartupTest, LibraryArgumentBecomesItsIndexCircuit) {
  dir_.write("work/lib/my.lib", "* a library\n.model d1 d\n");
  const std::string start = Cwd();
  std::string line = "-t lib\\my.lib";
  ASSERT_TRUE(MakeLibIndexArgs(line));
  EXPECT_TRUE(IsLibIndexRun());
  EXPECT_TRUE(SimNoManager());
  // The circuit is written beside the library, whose directory is current.
  EXPECT_EQ("*\nx x\n.lib my.lib\n.end\n", dir_.read("work/lib/my.lir"));
  EXPECT_TRUE(strcasecmp(dir_.win("work/lib").c_str(), Cwd().c_str()) == 0) << Cwd();
  // The word names that circuit (in full: the directory changed).
  const std::string lir = dir_.win("work/lib/my.lir");
  EXPECT_TRUE(strcasecmp(("-t " + lir).c_str(), line.c_str()) == 0) << line;
  SetCurrentDirectory(start.c_str());
}

TEST_F(StartupTest, LibraryNotFoundEndsTheStart) {
  std::string line = "missing.lib";
  EXPECT_FALSE(MakeLibIndexArgs(line));
  EXPECT_FALSE(IsLibIndexRun());
  // Other words are left alone.
  line = "a.cir -t";
  EXPECT_TRUE(MakeLibIndexArgs(line));
  EXPECT_EQ("a.cir -t", line);
  EXPECT_FALSE(IsLibIndexRun());
}

// ---------------------------------------------------------------------------
// Command line and command files

TEST_F(StartupTest, CommandLineSortsWordsIntoSettingsOptionsAndQueue) {
  dir_.write("work/a.cir", "a\n.end\n");
  dir_.write("work/b.cir", "b\n.end\n");
  StoreProgramPath();
  ASSERT_EQ(0, ProcessRunArgs("-t -wonly a \"b.cir\" /WQUIET -d 3 missing.cir", nullptr));
  ASSERT_EQ(3, RunArgCount());
  EXPECT_STREQ("-t", RunArg(1));
  EXPECT_STREQ("-d", RunArg(2));  // "3" is a circuit name: the run's parser takes it later
  ASSERT_EQ(2, RunSettingCount());
  EXPECT_STREQ("-wonly", RunSetting(0));
  EXPECT_STREQ("/WQUIET", RunSetting(1));
  std::vector<std::string> q = QueuedCircuits();
  ASSERT_EQ(2u, q.size());
  EXPECT_TRUE(strcasecmp(dir_.win("work/a.cir").c_str(), q[0].c_str()) == 0) << q[0];
  EXPECT_TRUE(strcasecmp(dir_.win("work/b.cir").c_str(), q[1].c_str()) == 0) << q[1];
  // An empty or absent text is nothing.
  EXPECT_EQ(0, ProcessRunArgs("", nullptr));
  EXPECT_EQ(0, ProcessRunArgs(nullptr, nullptr));
}

TEST_F(StartupTest, CommandFileQueuesRelativeToItsDirectory) {
  dir_.write("work/sub/c1.cir", "c1\n.end\n");
  dir_.write("work/sub/@other.cir", "other\n.end\n");
  dir_.write("work/sub/x.cir", "x\n.end\n");
  dir_.write("work/sub/run.txt",
             "c1 -wfoo=1 # x.cir -wbar\n"
             "\n"
             "@other -s\n");
  const std::string start = Cwd();
  StoreProgramPath();
  ASSERT_EQ(0, ProcessRunArgs("@sub/run.txt", nullptr));
  EXPECT_EQ(start, Cwd());  // the directory comes back
  std::vector<std::string> q = QueuedCircuits();
  ASSERT_EQ(2u, q.size());
  EXPECT_TRUE(strcasecmp(dir_.win("work/sub/c1.cir").c_str(), q[0].c_str()) == 0) << q[0];
  // An @ word inside a command file is a circuit name.
  EXPECT_TRUE(strcasecmp(dir_.win("work/sub/@other.cir").c_str(), q[1].c_str()) == 0) << q[1];
  ASSERT_EQ(1, RunSettingCount());
  EXPECT_STREQ("-wfoo=1", RunSetting(0));
  ASSERT_EQ(2, RunArgCount());
  EXPECT_STREQ("-s", RunArg(1));
  // A command file that cannot be read fails the start.
  EXPECT_EQ(1, ProcessRunArgs("@nothere.txt", nullptr));
}

TEST_F(StartupTest, ListsHoldAtMostNineteenEntries) {
  // 18 option words fit beside the program path; the 19th fails.
  StoreProgramPath();
  std::string line;
  for (int i = 0; i < 18; ++i) line += " -t";
  EXPECT_EQ(0, ProcessRunArgs(line.c_str(), nullptr));
  EXPECT_EQ(19, RunArgCount());
  EXPECT_EQ(1, ProcessRunArgs("-s", nullptr));
  // 19 settings fit; the 20th fails.
  StartupStateReset();
  line.clear();
  for (int i = 0; i < 19; ++i) line += " -wx" + std::to_string(i);
  EXPECT_EQ(0, ProcessRunArgs(line.c_str(), nullptr));
  EXPECT_EQ(1, ProcessRunArgs("-wlast", nullptr));
}

// ---------------------------------------------------------------------------
// The option parser

struct ParseResult {
  int rc;
  std::vector<std::string> rest;
  std::string message;
};

ParseResult Parse(std::vector<const char*> words, SimOption* table) {
  OptionMessagesClear();
  std::vector<char*> argv;
  for (const char* w : words) argv.push_back(const_cast<char*>(w));
  argv.push_back(nullptr);
  int argc = static_cast<int>(words.size());
  SimOptionTableInit(table);
  ParseResult r;
  r.rc = ParseOptions(&argc, argv.data(), kSimOptionRows, table);
  for (int i = 0; i < argc; ++i) r.rest.push_back(argv[i]);
  EXPECT_EQ(nullptr, argv[argc]);  // the freed places are null
  r.message = OptionMessageText();
  return r;
}

TEST_F(StartupTest, ParseOptionsMessages) {
  struct Case {
    std::vector<const char*> words;
    const char* message;
  } cases[] = {
      {{"-q"}, "Unknown option \"q\"\n"},
      {{"-t", "a.cir", "/T"}, "Option \"t\" used more than once\n"},
      {{"-tx"}, "Text following option \"t\"\n"},
      {{"-c", "-zt"}, "Not enough arguments for option \"zt\"\n"},
      {{"-a"}, "Not enough arguments for option \"a\"\n"},
      {{"-"}, "Unknown option \"\"\n"},
  };
  SimOption table[kSimOptionRows];
  for (const Case& c : cases) {
    ParseResult r = Parse(c.words, table);
    EXPECT_EQ(-1, r.rc) << c.words[0];
    EXPECT_EQ(c.message, r.message) << c.words[0];
  }
}

TEST_F(StartupTest, ParseOptionsRemovesOptionsAndKeepsFilesInOrder) {
  SimOption table[kSimOptionRows];
  ParseResult r = Parse({"prog", "-BF5", "a.cir", "-zt", "7", "-z", "a.out", "-fa1p4", "a.dat"}, table);
  ASSERT_EQ(0, r.rc) << r.message;
  EXPECT_EQ((std::vector<std::string>{"prog", "a.cir", "a.out", "a.dat"}), r.rest);
  EXPECT_TRUE(table[kOptBf].seen);
  EXPECT_STREQ("5", table[kOptBf].args[0]);
  EXPECT_TRUE(table[kOptZt].seen);  // zt and z are distinct rows
  EXPECT_STREQ("7", table[kOptZt].args[0]);
  EXPECT_TRUE(table[kOptZ].seen);
  EXPECT_STREQ("a1p4", table[kOptF].args[0]);
  EXPECT_FALSE(table[kOptT].seen);
  // A rooted host path is a file, not the option of its first letter.
  r = Parse({"/tmp/a.cir", "-t"}, table);
  ASSERT_EQ(0, r.rc);
  EXPECT_EQ((std::vector<std::string>{"/tmp/a.cir"}), r.rest);
}

TEST_F(StartupTest, RemoveArgOnAnExhaustedList) {
  char a[] = "x";
  char* argv[] = {a, nullptr};
  int argc = 1, pos = 1;
  EXPECT_EQ(-1, RemoveArg(&argc, argv, &pos, "d"));
  EXPECT_STREQ("Not enough arguments for option \"d\"\n", OptionMessageText());
  pos = 0;
  EXPECT_EQ(0, RemoveArg(&argc, argv, &pos, "d"));
  EXPECT_EQ(0, argc);
  EXPECT_EQ(nullptr, argv[0]);
}

TEST_F(StartupTest, OptionEffects) {
  struct Case {
    std::vector<const char*> words;
    int saveSeconds, cacheCount, cacheSize, displayLevel;
    double debugStart;
  } cases[] = {
      {{}, 600, -1, 4096, 7, -1e15},
      {{"-bf5"}, 300, -1, 4096, 7, -1e15},
      {{"-bf", "5"}, 300, -1, 4096, 7, -1e15},
      {{"-bf", "2000"}, 600, -1, 4096, 7, -1e15},  // out of range: ignored
      {{"-bf", "x"}, 600, -1, 4096, 7, -1e15},     // not a number: ignored
      {{"-bf0", "-bn127", "-bs6"}, 0, 127, 16384, 7, -1e15},
      {{"-bn128", "-bs7"}, 600, -1, 4096, 7, -1e15},
      {{"-bs0"}, 600, -1, 256, 7, -1e15},
      {{"-d", "3"}, 600, -1, 4096, 3, -1e15},
      {{"-c", "-d", "3"}, 600, -1, 4096, 0, -1e15},  // c wins over d
      {{"-d9"}, 600, -1, 4096, 7, -1e15},
      {{"-zt", "250"}, 600, -1, 4096, 7, 250},
  };
  SimOption table[kSimOptionRows];
  for (const Case& c : cases) {
    ParseResult r = Parse(c.words, table);
    ASSERT_EQ(0, r.rc) << r.message;
    ApplyRunOptions(table);
    std::string name = c.words.empty() ? "(none)" : c.words[0];
    EXPECT_EQ(c.saveSeconds, g_runValues.saveIntervalSeconds) << name;
    EXPECT_EQ(c.cacheCount, g_runValues.pageCacheCount) << name;
    EXPECT_EQ(c.cacheSize, g_runValues.pageCacheSize) << name;
    EXPECT_EQ(c.displayLevel, g_runValues.displayLevel) << name;
    EXPECT_EQ(c.debugStart, g_runValues.digitalDebugStart) << name;
  }
  // a, f, t, s, c reach what the reader reads; an absent option clears.
  ASSERT_EQ(0, Parse({"-a", "9x", "-f", "3a1P", "-t", "-s", "-c", "-z"}, table).rc);
  ApplyRunOptions(table);
  EXPECT_TRUE(g_runOptions.hasA);
  EXPECT_EQ("9", g_runOptions.a);
  EXPECT_EQ(3, DebugSwitch('A'));
  EXPECT_EQ(1, DebugSwitch('P'));
  EXPECT_TRUE(g_runOptions.t && g_runOptions.s && g_runOptions.c);
  EXPECT_TRUE(g_runValues.digitalDebug);
  ASSERT_EQ(0, Parse({}, table).rc);
  ApplyRunOptions(table);
  EXPECT_FALSE(g_runOptions.hasA || g_runOptions.t || g_runOptions.s || g_runOptions.c);
  EXPECT_EQ(0, DebugSwitch('A'));
}

// ---------------------------------------------------------------------------
// Option messages and the help file

TEST_F(StartupTest, OptionMessageBufferKeepsTheFirst511Characters) {
  std::string chunk(100, 'x');
  int total = 0;
  for (int i = 0; i < 5; ++i) total += OptionMessage("%s", chunk.c_str());
  EXPECT_EQ(500, total);
  // The sixth message is cut at the end of the 512-byte buffer (NUL kept).
  EXPECT_EQ(11, OptionMessage("%s", chunk.c_str()));
  EXPECT_EQ(511u, std::strlen(OptionMessageText()));
  EXPECT_EQ('x', OptionMessageText()[0]);
  // Any further message marks the loss at the head.
  EXPECT_EQ(0, OptionMessage("more"));
  EXPECT_EQ(0, std::strncmp(OptionMessageText(), "+ xx", 4));
  EXPECT_EQ(511u, std::strlen(OptionMessageText()));
}

TEST_F(StartupTest, HelpFileLiesBesideTheProgram) {
  KernelSetModuleFileName("C:\\progs\\sim\\sorvanad.exe");
  HelpFile help(nullptr, "X.HLP");
  EXPECT_STREQ("C:\\progs\\sim\\X.HLP", help.Path());
  // A name that does not fit is cut at 511 characters.
  std::string longName(600, 'n');
  EXPECT_EQ(0, help.SetPath(longName.c_str()));
  EXPECT_EQ(511u, std::strlen(help.Path()));
  EXPECT_EQ(0, std::strncmp(help.Path(), "C:\\progs\\sim\\nnn", 16));
  EXPECT_EQ(1, help.SetPath("sorvanad.hlp"));
  EXPECT_EQ(1, help.ShowContext(5));
}

// ---------------------------------------------------------------------------
// Caption and math errors

TEST_F(StartupTest, CaptionShowsTheCircuitAndThePause) {
  SetMainCaption(nullptr, 0);
  EXPECT_STREQ("SorvanAD", MainCaptionText());
  SetMainCaption("C:\\work\\amp.cir", 1);
  EXPECT_STREQ("<amp.cir - SorvanAD>", MainCaptionText());
  SetMainCaption("C:\\work\\amp.cir", 0);
  EXPECT_STREQ("amp.cir - SorvanAD", MainCaptionText());
  std::string longName = "C:\\w\\" + std::string(100, 'a') + ".cir";
  SetMainCaption(longName.c_str(), 0);
  EXPECT_EQ(std::string(80, 'a') + " - SorvanAD", MainCaptionText());
}

TEST_F(StartupTest, MathErrorTexts) {
  SimMathError e{3, "exp", 800.0, 0.0, HUGE_VAL};
  CurrentDeviceName = nullptr;
  EXPECT_EQ("Overflow range: exp(8.000000e+02,0.000000e+00)=inf", MathErrorText(e));
  CurrentDeviceName = "Q1";
  e = {1, "log", -1.0, 0.0, 0.0};
  EXPECT_EQ("Domain error: log(-1.000000e+00,0.000000e+00)=0.000000e+00, device=Q1",
            MathErrorText(e));
  CurrentDeviceName = nullptr;
  e = {3, "tanh", 1e6, 0, 1};
  EXPECT_EQ("", MathErrorText(e));  // tanh is never reported
  EXPECT_EQ(1, MathErrorHandler(&e));
}

}  // namespace startup_test
}  // namespace
