// The schematic editor's command line and the per-page numbering of a
// design's windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schematic/app/command_line.h"
#include "schematic/app/drevna_doc.h"

namespace {
namespace drevna_startup_test {

struct ParsedLine {
  bool symbolStart;
  std::string iniFile;
  std::string fileName;
};

// The words as the class library hands them: flags without their sign.
ParsedLine Parse(const std::vector<std::pair<std::string, bool>>& words) {
  CDrevnaCommandLineInfo info;
  for (std::size_t i = 0; i < words.size(); ++i)
    info.ParseParam(words[i].first.c_str(), words[i].second ? TRUE : FALSE, i + 1 == words.size());
  return {info.symbolStart, info.iniFile, static_cast<const char*>(info.m_strFileName)};
}

TEST(DrevnaCommandLine, FlagsInEveryFormAndTheFileToOpen) {
  struct Case {
    std::vector<std::pair<std::string, bool>> words;
    ParsedLine expected;
  };
  const Case cases[] = {
      {{{"i", true}, {"./test.ini", false}, {"demo.sch", false}}, {false, "./test.ini", "demo.sch"}},
      {{{"I", true}, {"a.ini", false}}, {false, "a.ini", ""}},
      {{{"ib.ini", true}, {"x.sch", false}}, {false, "b.ini", "x.sch"}},
      {{{"SYM", true}, {"lib.slb", false}}, {true, "", "lib.slb"}},
      {{{"sym", true}}, {true, "", ""}},
      // "/i" last: no ini file named, the default stays.
      {{{"demo.sch", false}, {"i", true}}, {false, "", "demo.sch"}},
      // Every other flag, the class library's own too, is ignored.
      {{{"p", true}, {"Embedding", true}, {"q", true}, {"d.sch", false}}, {false, "", "d.sch"}},
  };
  for (const Case& c : cases) {
    const ParsedLine got = Parse(c.words);
    EXPECT_EQ(got.symbolStart, c.expected.symbolStart) << c.words[0].first;
    EXPECT_EQ(got.iniFile, c.expected.iniFile) << c.words[0].first;
    EXPECT_EQ(got.fileName, c.expected.fileName) << c.words[0].first;
  }
}

TEST(DrevnaWindowNumbers, PerPageWhereAPageHasSeveralWindows) {
  // Two windows on page 2 are ":1" and ":2"; the only window on page 1 has
  // no number.
  EXPECT_EQ(NumberFramesPerPage({1, 2, 2}, 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(NumberFramesPerPage({2, 1, 2, 3, 3, 3}, 3), (std::vector<int>{1, 0, 2, 1, 2, 3}));
  // Pages outside the design's range count for nothing.
  EXPECT_EQ(NumberFramesPerPage({0, 4, 2}, 3), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(NumberFramesPerPage({}, 3), std::vector<int>{});
}

}  // namespace drevna_startup_test
}  // namespace
