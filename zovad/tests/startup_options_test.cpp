// Tests of the viewer's command-line options: what the parse takes out of
// the words and the messages it collects, the buffer values kept or
// ignored, the words the class library's parser still sees (the option
// names compared without regard to case there too), and the file names the
// options resolve to.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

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
  std::vector<std::string> words = {"-C", "run", "-l", "trace", "-n"};
  std::vector<ZovadOption> table = ZovadOptionTable();
  ASSERT_EQ(ParseOptions(&words, &table), 0);
  EXPECT_EQ(table[kOptionC].arguments, std::vector<std::string>{"run"});
  EXPECT_EQ(table[kOptionL].arguments, std::vector<std::string>{"trace"});
  EXPECT_TRUE(table[kOptionN].given);
  EXPECT_FALSE(table[kOptionI].given);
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
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = c.words;
    std::vector<ZovadOption> table = ZovadOptionTable();
    ASSERT_EQ(ParseOptions(&words, &table), 0);
    ZovadCommandLineInfo info(&table);
    for (std::size_t i = 0; i < c.words.size(); ++i) {
      const std::string& w = c.words[i];
      const bool flag = w[0] == '-' || w[0] == '/';
      info.ParseParam(flag ? w.c_str() + 1 : w.c_str(), flag, i + 1 == c.words.size());
    }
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
