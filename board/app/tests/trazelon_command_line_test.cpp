// The board program's command line: the ini file option in its two forms
// and the file to open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/app/pcb_app.h"
#include "board/app/window_lookup.h"

namespace {

// The words parsed as the class library parses a command line: flags lose
// their leading '-' or '/'.
PCBCommandLineInfo Parse(const std::vector<std::string>& words) {
  PCBCommandLineInfo info;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool flag = !w.empty() && (w[0] == '-' || w[0] == '/');
    info.ParseParam(flag ? w.c_str() + 1 : w.c_str(), flag ? TRUE : FALSE, i + 1 == words.size() ? TRUE : FALSE);
  }
  return info;
}

}  // namespace

TEST(TrazelonCommandLine, IniFileAndBoard) {
  struct Case {
    std::vector<std::string> words;
    std::string ini;
    std::string file;
    bool opens;
  };
  const Case cases[] = {
      {{}, "", "", false},
      {{"-ia.ini"}, "a.ini", "", false},
      {{"-i", "b.ini"}, "b.ini", "", false},
      {{"/i", "-x.ini"}, "x.ini", "", false},  // the path's own sign goes as a flag's does
      {{"-ia.ini", "-i", "c.ini"}, "c.ini", "", false},
      {{"board.tza", "-ia.ini"}, "a.ini", "board.tza", true},
      {{"-i", "b.ini", "board.tza"}, "b.ini", "board.tza", true},
      {{"board.tza", "-i"}, "", "board.tza", true},  // a lone -i at the end: the default ini file
      {{"-Ia.ini", "board.tza"}, "", "board.tza", true},  // only a lower-case i names the ini file
  };
  for (const Case& c : cases) {
    const PCBCommandLineInfo info = Parse(c.words);
    const std::string line = ::testing::PrintToString(c.words);
    EXPECT_EQ(info.IniFile(), c.ini) << line;
    EXPECT_EQ(std::string(info.m_strFileName.c_str()), c.file) << line;
    EXPECT_EQ(info.m_nShellCommand == CCommandLineInfo::FileOpen, c.opens) << line;
  }
}

TEST(TrazelonCommandLine, SupportedFileTypes) {
  const std::pair<const char*, int> cases[] = {
      {"board.tza", 1}, {"BOARD.TZA", 1}, {"net.nlf", 1}, {"lib.FLB", 1}, {"page.sch", 0},
      {"board.tza.bak", 0}, {"tza", 0}, {"", 0}, {nullptr, 0}, {"dir.tza/file", 0},
  };
  for (const auto& [path, supported] : cases) EXPECT_EQ(IsSupportedFileType(path), supported) << (path ? path : "null");
}
