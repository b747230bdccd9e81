// Tests of the viewer's command-line options: what the parse takes out of
// the words and the messages it collects, the buffer values kept or
// ignored, the words the class library's parser still sees (the option
// names compared without regard to case there too), and the file names the
// options resolve to.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "plot/tests/test_host.h"
#include "plot/render/primitives.h"
#include "plot/texts/plot_texts.h"
#include "zovad/program/startup_options.h"

namespace {
namespace startup_options_test {


struct ParseCase {
  std::vector<std::string> words;
  int result;
  std::vector<std::string> left;  // the words left for the class library
  std::string message;            // "" when none
};

TEST(ZovadParseOptions, TakesOptionsInAnyCaseAndReportsTheBadOnes) {
  plottest::TestPlotHost host;
  SetPlotHost(&host);
  const ParseCase cases[] = {
      {{"/C", "run.cmd", "data.dat"}, 0, {"data.dat"}, ""},
      {{"-crun", "data.dat"}, 0, {"data.dat"}, ""},
      {{"/BN200", "-bs", "7"}, 0, {}, ""},
      {{"data.dat", "-i"}, -1, {"data.dat"}, "Not enough arguments for option \"i\"\n"},
      {{"-nX"}, -1, {}, "Text following option \"n\"\n"},
      // An unknown or repeated option stays among the words; the parse
      // fails all the same.
      {{"-z"}, -1, {"-z"}, "Unknown option \"z\"\n"},
      {{"-la", "-Lb"}, -1, {"-Lb"}, "Option \"l\" used more than once\n"},
      // A '/' word that no option names is a file, a rooted host path
      // among them (a '/' word that names an option is a file only when
      // that file exists: the next test). An option's value may be a host
      // path, given apart or attached, and so may any path of this system:
      // relative with folders, or on a drive.
      {{"/home/u/x.dat"}, 0, {"/home/u/x.dat"}, ""},
      {{"/zeta.dat"}, 0, {"/zeta.dat"}, ""},
      {{"/C", "/home/u/run.cmd", "/P", "/proj/extra", "/work/x.dat"}, 0, {"/work/x.dat"}, ""},
      {{"/C/home/u/run.cmd", "/L\\logs\\s", "/usr/x.dat", "-n"}, 0, {"/usr/x.dat"}, ""},
      {{"/Cdir\\run.cmd", "/PC:\\proj\\extra.prb", "/Lsub/trace", "/home/u/x.dat"}, 0, {"/home/u/x.dat"}, ""},
  };
  for (const ParseCase& c : cases) {
    std::vector<std::string> words = c.words;
    std::vector<ZovadOption> table = ZovadOptionTable();
    host.boxes.clear();
    EXPECT_EQ(ParseOptions(&words, &table), c.result) << c.words[0];
    EXPECT_EQ(words, c.left) << c.words[0];
    // The messages come in one box of their own.
    const std::vector<std::string> boxes = host.boxes;
    if (c.message.empty()) EXPECT_TRUE(boxes.empty()) << c.words[0];
    else EXPECT_EQ(boxes, std::vector<std::string>{"Zovad|" + c.message}) << c.words[0];
  }
  SetPlotHost(nullptr);
  std::vector<std::string> words = {"-C", "run", "-l", "trace", "-n", "/P", "/proj/extra", "/I/home/u/my.ini"};
  std::vector<ZovadOption> table = ZovadOptionTable();
  ASSERT_EQ(ParseOptions(&words, &table), 0);
  EXPECT_EQ(table[kOptionC].arguments, std::vector<std::string>{"run"});
  EXPECT_EQ(table[kOptionL].arguments, std::vector<std::string>{"trace"});
  EXPECT_TRUE(table[kOptionN].given);
  EXPECT_EQ(table[kOptionP].arguments, std::vector<std::string>{"/proj/extra"});
  EXPECT_EQ(table[kOptionI].arguments, std::vector<std::string>{"/home/u/my.ini"});
  EXPECT_FALSE(table[kOptionBn].given);
  words = {"/Cdir\\run.cmd", "/PC:\\proj\\extra.prb", "/Lsub/trace"};
  ASSERT_EQ(ParseOptions(&words, &table), 0);
  EXPECT_EQ(table[kOptionC].arguments, std::vector<std::string>{"dir\\run.cmd"});
  EXPECT_EQ(table[kOptionP].arguments, std::vector<std::string>{"C:\\proj\\extra.prb"});
  EXPECT_EQ(table[kOptionL].arguments, std::vector<std::string>{"sub/trace"});
}

// A '/' word that names an option is a file when a file of that name
// exists: with the current directory on drive D:, mapped to the test's
// folder, "/pdata.dat" names D:\pdata.dat and "/proj/x.dat" D:\proj\x.dat.
// Without the file it is the option, its value attached.
TEST(ZovadParseOptions, ASlashWordNamingAnExistingFileIsThatFile) {
  kstv::testing::TestDir dir;
  dir.write("windows/kstv.ini", "[Drives]\nD=" + dir.host("work") + "\n");
  KernelResetNameSpace();
  char before[MAX_PATH] = "";
  GetCurrentDirectory(sizeof before, before);
  ASSERT_TRUE(SetCurrentDirectory("D:\\"));
  const struct {
    const char* word;
    const char* file;  // the host file under the test's folder
    int option;
    const char* value;
  } rows[] = {
      {"/proj/x.dat", "work/proj/x.dat", kOptionP, "roj/x.dat"},
      {"/lib\\x.dat", "work/lib/x.dat", kOptionL, "ib\\x.dat"},
  };
  for (const auto& r : rows) {
    std::vector<ZovadOption> table = ZovadOptionTable();
    std::vector<std::string> words = {r.word, "-n"};
    ASSERT_EQ(ParseOptions(&words, &table), 0) << r.word;
    EXPECT_EQ(table[static_cast<std::size_t>(r.option)].arguments, std::vector<std::string>{r.value}) << r.word;
    EXPECT_EQ(words, std::vector<std::string>{}) << r.word;
    dir.write(r.file, "x");
    const std::vector<std::string> line = {r.word, "-n"};
    words = line;
    ASSERT_EQ(ParseOptions(&words, &table), 0) << r.word;
    EXPECT_FALSE(table[static_cast<std::size_t>(r.option)].given) << r.word;
    EXPECT_EQ(words, std::vector<std::string>{r.word});
    CWinApp app("zovad");
    app.SetCommandLine({"zovad", r.word, "-n"});
    ZovadCommandLineInfo info(&table, &line);
    app.ParseCommandLine(info);
    EXPECT_EQ(std::string(info.m_strFileName), r.word);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen) << r.word;
  }
  std::vector<ZovadOption> table = ZovadOptionTable();
  std::vector<std::string> words = {"/pdata.dat"};
  ASSERT_EQ(ParseOptions(&words, &table), 0);
  EXPECT_TRUE(table[kOptionP].given);
  EXPECT_EQ(words, std::vector<std::string>{});
  dir.write("work/pdata.dat", "x");
  const std::vector<std::string> all = {"/Crun", "/pdata.dat"};
  words = all;
  ASSERT_EQ(ParseOptions(&words, &table), 0);
  EXPECT_FALSE(table[kOptionP].given);
  EXPECT_TRUE(table[kOptionC].given);
  EXPECT_EQ(words, std::vector<std::string>{"/pdata.dat"});
  // The class library's parser, which takes a one-component '/' word for
  // a switch, is handed it as the data file.
  CWinApp app("zovad");
  app.SetCommandLine({"zovad", "/Crun", "/pdata.dat"});
  ZovadCommandLineInfo info(&table, &all);
  app.ParseCommandLine(info);
  EXPECT_EQ(std::string(info.m_strFileName), "/pdata.dat");
  EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
  SetCurrentDirectory(before);
  KernelResetNameSpace();
}

TEST(ZovadParseOptions, BufferValuesOutOfRangeOrNoNumbersAreIgnored) {
  struct Case {
    std::vector<std::string> words;
    int count, shift;  // -1: not set, the data-file layer's default stays
  } cases[] = {
      {{"-bn", "200", "-bs", "7"}, -1, -1},
      {{"-bn", "127", "-bs", "6"}, 127, 6},
      {{"-bnx", "-bs6k"}, -1, -1},
      {{"-bn-1", "-bs0"}, -1, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = c.words;
    std::vector<ZovadOption> table = ZovadOptionTable();
    ASSERT_EQ(ParseOptions(&words, &table), 0);
    ReadInBuffers buffers;
    ApplyBufferOptions(table, &buffers);
    EXPECT_EQ(buffers.count, c.count) << c.words[0];
    EXPECT_EQ(buffers.sizeShift, c.shift) << c.words[0];
  }
}

// The class library's parser over the same words: the option words and
// their values never reach it, whatever their case.
TEST(ZovadCommandLine, SkipsTheViewersOptionsAndOpensTheDataFile) {
  struct Case {
    std::vector<std::string> words;
    std::string file;
  } cases[] = {
      {{"/C", "run.cmd", "data.dat"}, "data.dat"},
      {{"data.dat", "/c", "run"}, "data.dat"},
      {{"/Crun", "data.dat"}, "data.dat"},
      {{"-BN", "5", "-L", "session", "data.dat"}, "data.dat"},
      // Host paths, as data file and as an option's value.
      {{"/home/u/x.dat"}, "/home/u/x.dat"},
      {{"/usr/x.dat", "-n"}, "/usr/x.dat"},
      {{"/C", "/home/u/run.cmd", "/work/x.dat"}, "/work/x.dat"},
      {{"/C/home/u/run.cmd", "/tmp/x.dat"}, "/tmp/x.dat"},
      {{"/home/u/x.dat", "/C/home/u/run.cmd"}, "/home/u/x.dat"},
      // Values of this system's own forms attached: never the data file.
      {{"/Cdir\\run.cmd", "/PC:\\proj\\extra.prb", "data.dat"}, "data.dat"},
      // The value word of an option stays a value, even where it could be
      // an option word itself.
      {{"/C", "/p/run.cmd", "data.dat"}, "data.dat"},
      {{"-c", "-x.cmd", "data.dat"}, "data.dat"},
      {{"/zeta.dat"}, "/zeta.dat"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = c.words;
    std::vector<ZovadOption> table = ZovadOptionTable();
    ASSERT_EQ(ParseOptions(&words, &table), 0);
    ZovadCommandLineInfo info(&table, &c.words);
    // The class library's own walk over the words, as the program runs it.
    CWinApp app("zovad");
    std::vector<std::string> line = c.words;
    line.insert(line.begin(), "zovad");
    app.SetCommandLine(line);
    app.ParseCommandLine(info);
    EXPECT_EQ(std::string(info.m_strFileName), c.file) << c.words[0];
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen) << c.words[0];
  }
}

TEST(ZovadResolveOptionFile, AddsTheExtensionInTheCaseOfTheNamesLastLetter) {
  kstv::testing::TestDir dir;
  std::ofstream(dir.host("work/run.cmd")) << "file exit\n";
  int found = -1;
  // run.cmd exists: "run" finds it.
  std::string path = ResolveOptionFile("run", "cmd", 0, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(path.substr(path.size() - 8), "\\run.cmd");
  // An extension that does not exist: reported missing, the path unchanged.
  path = ResolveOptionFile("run.txt", "cmd", 0, &found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(path.substr(path.size() - 8), "\\run.txt");
  // No such log: lower case after a lower-case letter, upper case after an
  // upper-case one; a log is found "missing" as 1, so it is created.
  path = ResolveOptionFile("trace", "log", 1, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(path.substr(path.size() - 10), "\\trace.log");
  path = ResolveOptionFile("TRACE", "log", 1, &found);
  EXPECT_EQ(path.substr(path.size() - 10), "\\TRACE.LOG");
}

TEST(ZovadUnitSigns, TheOemDegreeSignIsTakenAndTheOhmSignThatCodePage1252LacksIsNot) {
  // Python: bytes([248]).decode("cp437").encode("cp1252") == b"\xb0"; the
  // capital omega of 234 has no code page 1252 character.
  SetPlotUnitSigns('\xF8', '\xD8');
  TakeUnitSignsFromOem();
  unsigned char degree = 0, ohm = 1;
  PlotUnitSigns(&degree, &ohm);
  EXPECT_EQ(degree, 0xB0);
  EXPECT_EQ(ohm, 0);
}

}  // namespace startup_options_test
}  // namespace
