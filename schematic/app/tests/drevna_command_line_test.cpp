// The schematic editor's command-line options, given word by word as the
// class library's parser hands them over (option sign taken off): the
// options, the file to open and whether the start opens it. Expected values
// follow the rules of app/command_line.h and the class library's own
// (platform/framework/app.cpp: the first plain word is the file, and a file
// named by the last word turns the start into an open).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schematic/app/command_line.h"

namespace {
namespace drevna_command_line_test {

struct Word {
  const char* text;
  bool flag;
};

void Feed(CDrevnaCommandLineInfo* info, const std::vector<Word>& words) {
  for (std::size_t i = 0; i < words.size(); ++i)
    info->ParseParam(words[i].text, words[i].flag ? TRUE : FALSE, i + 1 == words.size() ? TRUE : FALSE);
}

TEST(CommandLine, OptionsAndTheFileToOpen) {
  struct Case {
    const char* what;
    std::vector<Word> words;
    bool symbolStart;
    const char* iniFile;
    const char* file;
    int shell;
  } cases[] = {
      {"/sym", {{"sym", true}}, true, "", "", CCommandLineInfo::FileNew},
      {"-SYM and a design", {{"SYM", true}, {"d.sch", false}}, true, "", "d.sch", CCommandLineInfo::FileOpen},
      {"-i path", {{"i", true}, {"C:\\my.ini", false}}, false, "C:\\my.ini", "", CCommandLineInfo::FileNew},
      {"-ipath", {{"iC:\\my.ini", true}}, false, "C:\\my.ini", "", CCommandLineInfo::FileNew},
      {"-I path then a design", {{"I", true}, {"a.ini", false}, {"d.sch", false}}, false, "a.ini", "d.sch",
       CCommandLineInfo::FileOpen},
      {"/x is ignored", {{"x", true}, {"d.sch", false}}, false, "", "d.sch", CCommandLineInfo::FileOpen},
      {"/p is ignored too", {{"p", true}}, false, "", "", CCommandLineInfo::FileNew},
      // The design is named, but only the class library's handling of the
      // last word turns the start into an open, and an option never reaches
      // it: the start stays a new one (the symbol editor on a new library),
      // and d.sch is not opened.
      {"a design before a last option", {{"d.sch", false}, {"sym", true}}, true, "", "d.sch",
       CCommandLineInfo::FileNew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDrevnaCommandLineInfo info;
    Feed(&info, c.words);
    EXPECT_EQ(info.symbolStart, c.symbolStart);
    EXPECT_EQ(info.iniFile, c.iniFile);
    EXPECT_STREQ(static_cast<const char*>(info.m_strFileName), c.file);
    EXPECT_EQ(info.m_nShellCommand, c.shell);
  }
}

TEST(CommandLine, AnIniOptionLeftWithoutItsPathDoesNotReachTheNextParser) {
  // "/i" as the last word waits for a path that never comes; the wait is
  // the parser's own, so a second command line takes its first plain word
  // as the file to open.
  CDrevnaCommandLineInfo first;
  Feed(&first, {{"i", true}});
  EXPECT_EQ(first.iniFile, "");
  CDrevnaCommandLineInfo second;
  Feed(&second, {{"d.sch", false}});
  EXPECT_EQ(second.iniFile, "");
  EXPECT_STREQ(static_cast<const char*>(second.m_strFileName), "d.sch");
  EXPECT_EQ(second.m_nShellCommand, CCommandLineInfo::FileOpen);
}

}  // namespace drevna_command_line_test
}  // namespace
