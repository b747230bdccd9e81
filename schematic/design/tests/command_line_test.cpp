// The schematic editor's command-line options, given word by word as the
// class library's parser hands them over (option sign taken off).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schematic/design/command_line.h"

namespace {
namespace command_line_test {

// Feeds command lines word by word to CDrevnaCommandLineInfo and checks the symbol mode, ini path,
// file name and shell command that result. Each word carries a flag telling whether it had an
// option sign, and Parse stands in for the class library's parser.
struct Word {
  const char* text;
  bool flag;
};

// One object takes the words in order, because "-i" gets its path from the word after it. The last
// argument is TRUE only for the final word: with two words, at i = 1.
CDrevnaCommandLineInfo Parse(const std::vector<Word>& words) {
  CDrevnaCommandLineInfo info;
  for (std::size_t i = 0; i < words.size(); ++i)
    info.ParseParam(words[i].text, words[i].flag ? TRUE : FALSE, i + 1 == words.size() ? TRUE : FALSE);
  return info;
}

TEST(CommandLine, OptionsAndTheFileToOpen) {
  struct Case {
    const char* what;
    std::vector<Word> words;
    int symbolMode;
    const char* iniPath;
    const char* file;
    int shell;
  } cases[] = {
      {"/sym", {{"sym", true}}, 1, "", "", CCommandLineInfo::FileNew},
      {"-SYM and a design", {{"SYM", true}, {"d.sch", false}}, 1, "", "d.sch", CCommandLineInfo::FileOpen},
      {"-i path", {{"i", true}, {"C:\\my.ini", false}}, 0, "C:\\my.ini", "", CCommandLineInfo::FileNew},
      {"-ipath", {{"iC:\\my.ini", true}}, 0, "C:\\my.ini", "", CCommandLineInfo::FileNew},
      {"-I path then a design", {{"I", true}, {"a.ini", false}, {"d.sch", false}}, 0, "a.ini", "d.sch",
       CCommandLineInfo::FileOpen},
      {"/x is ignored", {{"x", true}, {"d.sch", false}}, 0, "", "d.sch", CCommandLineInfo::FileOpen},
      {"/p is ignored too", {{"p", true}}, 0, "", "", CCommandLineInfo::FileNew},
      {"a design before a last option", {{"d.sch", false}, {"sym", true}}, 1, "", "d.sch",
       CCommandLineInfo::FileOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CDrevnaCommandLineInfo info = Parse(c.words);
    EXPECT_EQ(info.symbolMode, c.symbolMode);
    EXPECT_EQ(info.iniPath, c.iniPath);
    EXPECT_STREQ(static_cast<const char*>(info.m_strFileName), c.file);
    EXPECT_EQ(info.m_nShellCommand, c.shell);
    // This member is static and outlives each info object, so a value left set would make the next
    // row's first word look like a path.
    EXPECT_EQ(CDrevnaCommandLineInfo::s_iniPathFollows, 0);
  }
}

}  // namespace command_line_test
}  // namespace
