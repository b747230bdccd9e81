// Name map files: patterns, values, ako chains and their cycles, the
// default entry, and where a map file is looked for (the directory given,
// then along LIBPATH).
#include "common/name_map.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/settings.h"
#include "platform/testing/testdir.h"

namespace {
namespace name_map_test {

struct NameMapTest : ::testing::Test {
  kstv::testing::TestDir dir;
  CNameMap map;

  void Load(const char* text) {
    dir.write("work/m.xmp", text);
    ASSERT_EQ(map.Load("m.xmp", dir.win("work").c_str()), 1);
  }
};

TEST_F(NameMapTest, NewerPatternsWinAndValuesKeepTheirInnerBlanks) {
  Load("# part map\r\n74LS*,74HC* DIP14\r\n74LS00 SOIC14\r\nR* RES 0805 SMD\r\nBARE\r\nHALF ako\r\nSUB ako 74LS00\r\n");
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"74LS00", "SOIC14"}, {"74ls04", "DIP14"},        {"74hc04", "DIP14"}, {"R12", "RES 0805 SMD"},
      {"bare", ""},         {"HALF", ""},               {"SUB", "SOIC14"},   {"4000", ""},
      {"*", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(map.Map(c.name), c.expected) << c.name;
  // "HALF ako" says nothing: no pattern of its own.
  EXPECT_EQ(map.PatternCount(), 6);
  EXPECT_STREQ(map.FindPattern("dip14"), "74HC*");
  EXPECT_STREQ(map.FindPattern("SOIC14"), "74LS00");  // the ako entry is not considered
  EXPECT_STREQ(map.FindPattern("none"), "none");
}

TEST_F(NameMapTest, ACircularAkoIsReportedOnceAndMapsToError) {
  Load("default ako GND\nGND ako default\nVCC 5V\n");
  ::testing::internal::CaptureStderr();
  const std::string first = map.Map("ANYTHING");
  const std::string second = map.Map("OTHER");
  const std::string gnd = map.Map("GND");
  const std::string vcc = map.Map("vcc");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "circular ako!\n");
  EXPECT_EQ(first, "error");
  EXPECT_EQ(second, "error");
  EXPECT_EQ(gnd, "error");
  EXPECT_EQ(vcc, "5V");
}

TEST_F(NameMapTest, TheLaterDefaultWinsAndAMissingFileLeavesAnEmptyMap) {
  Load("default FIRST\nX ako Y\ndefault SECOND\n");
  EXPECT_EQ(map.Map("Z"), "SECOND");
  EXPECT_EQ(map.Map("X"), "SECOND");  // Y matches nothing: the default
  EXPECT_EQ(map.Load("missing.xmp", dir.win("work").c_str()), 0);
  EXPECT_EQ(map.Map("Z"), "");
  EXPECT_EQ(map.PatternCount(), 0);
}

TEST_F(NameMapTest, ALongAkoChainResolvesWithoutDeepCalls) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "N" + std::to_string(i) + " ako N" + std::to_string(i + 1) + "\n";
  text += "N100000 END\n";
  Load(text.c_str());
  EXPECT_EQ(map.Map("N0"), "END");
  EXPECT_EQ(map.Map("N500"), "END");
}

TEST_F(NameMapTest, APrefixPatternSelectsByItsStartAndAWholeNameOnlyItself) {
  Load("74LS* TTL\nCAP C0805\n74*XX ANY74\n");
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      // Characters after the first '*' are not looked at: "74*XX" is "74*",
      // and as the newer line it wins over "74LS*".
      {"74LS00", "ANY74"}, {"74ls138", "ANY74"}, {"74HC00", "ANY74"}, {"7400", "ANY74"},
      {"CAP", "C0805"},    {"cap", "C0805"},     {"Cap", "C0805"},    {"CAP1", ""},
      {"CA", ""},          {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(map.Map(c.name), c.expected) << c.name;
  Load("74LS* TTL\n");
  for (const Case& c : {Case{"74LS00", "TTL"}, Case{"74ls138", "TTL"}, Case{"74HC00", ""}, Case{"74L", ""}})
    EXPECT_EQ(map.Map(c.name), c.expected) << c.name;
}

TEST_F(NameMapTest, ALineLongerThanTheBufferIsTakenAsFarAsItGoesAndItsRestIsNoLine) {
  // The buffer holds 1023 characters of a line.
  const std::string head = "R* " + std::string(1020, 'V');
  const std::string value(1020, 'V');
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<const char*, std::string>> maps;
  } cases[] = {
      // The rest " CAP* WRONG" would otherwise map every CAP name.
      {"cut", "C* CERAMIC\n" + head + " CAP* WRONG\nX ako C1\n",
       {{"CAP1", "CERAMIC"}, {"R5", value}, {"X", "CERAMIC"}, {"WRONG", ""}}},
      {"cut at the end", head + " CAP* WRONG", {{"CAP1", ""}, {"R5", value}}},
      // Exactly as long as the buffer, or one shorter before CR LF: the
      // next line is read as it stands.
      {"exact LF", head + "\nY YES\n", {{"R5", value}, {"Y", "YES"}}},
      {"exact CRLF", head + "\r\nY YES\r\n", {{"R5", value}, {"Y", "YES"}}},
      {"one shorter CRLF", head.substr(1) + "\r\nY YES\r\n", {{"*5", value}, {"Y", "YES"}}},
      // A skipped line drops its rest as well.
      {"comment", "#" + head.substr(1) + " CAP* WRONG\nY YES\n", {{"CAP1", ""}, {"R5", ""}, {"Y", "YES"}}},
      {"end mark", "\x1a" + head.substr(1) + " CAP* WRONG\nY YES\n", {{"CAP1", ""}, {"R5", ""}, {"Y", "YES"}}},
  };
  for (const Case& c : cases) {
    Load(c.text.c_str());
    for (const auto& [name, expected] : c.maps) EXPECT_EQ(map.Map(name), expected) << c.name << " " << name;
  }
}

TEST_F(NameMapTest, KeywordFileCasesWorkedOutByHand) {
  // Each text's expected mappings follow from the file rules: a later line
  // is tried first, '*' ends a prefix, a comma list gives every name the
  // line's value, a line without "default" leaves the default empty, and
  // empty, '#', Ctrl-Z and line-feed-only lines say nothing.
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::pair<const char*, const char*>> maps;
    int patterns;
  } cases[] = {
      {"newer exact before older prefix", "R* res\nR10 special\n",
       {{"R10", "special"}, {"R1", "res"}, {"RX", "res"}, {"r10", "special"}, {"C1", ""}}, 2},
      {"newer prefix before older exact", "R10 special\nR* res\n", {{"R10", "res"}, {"C1", ""}}, 2},
      {"a comma list", "A,B,C val\n", {{"A", "val"}, {"b", "val"}, {"C", "val"}, {"D", ""}}, 3},
      {"a default line", "default DIP\nU* SOIC\n", {{"U3", "SOIC"}, {"R1", "DIP"}}, 1},
      {"skipped lines and a cut CR",
       "\n#U* COMMENT\n\x1aU* EOFMARK\n\r\nU* SOIC\r\nX ako\r\nY ako U1\r\n",
       {{"U1", "SOIC"}, {"#U1", ""}, {"X", ""}, {"Y", "SOIC"}}, 2},
  };
  for (const Case& c : cases) {
    Load(c.text.c_str());
    for (const auto& [name, expected] : c.maps) EXPECT_EQ(map.Map(name), expected) << c.what << " " << name;
    EXPECT_EQ(map.PatternCount(), c.patterns) << c.what;
  }
}

TEST(NameMapFile, FoundInTheSecondLibpathDirectory) {
  kstv::testing::TestDir dir;
  dir.write("work/lib1/other.ymp", "X FIRST\n");
  dir.write("work/lib2/pads.ymp", "X SECOND\n");
  const std::string savedLibPath = g_libPath.m_value;
  std::snprintf(g_libPath.m_value, sizeof g_libPath.m_value, "%s;%s", dir.win("work/lib1").c_str(),
                dir.win("work/lib2").c_str());
  CNameMap map;
  EXPECT_EQ(map.Load("pads.ymp", ""), 1);
  EXPECT_EQ(map.Map("X"), "SECOND");
  std::snprintf(g_libPath.m_value, sizeof g_libPath.m_value, "%s", savedLibPath.c_str());
}

TEST(NameMapFile, LookedForInTheDirectoryGivenThenAlongLibpath) {
  kstv::testing::TestDir dir;
  dir.write("work/net/pads.ymp", "X BESIDE\n");
  dir.write("work/lib/pads.ymp", "X IN_LIB\n");
  dir.write("work/lib/pads.ypk", "P PACKAGE\n");
  const std::string savedLibPath = g_libPath.m_value;
  std::snprintf(g_libPath.m_value, sizeof g_libPath.m_value, "%s", dir.win("work/lib").c_str());
  struct {
    const char* file;
    const char* directory;
    int found;
    const char* name;
    const char* expected;
  } cases[] = {
      {"pads.ymp", "work/net", 1, "X", "BESIDE"},
      {"pads.ymp", "", 1, "X", "IN_LIB"},
      {"pads.ypk", "work/net", 1, "P", "PACKAGE"},
      {"pads.xyz", "work/net", 0, "X", ""},
  };
  for (const auto& c : cases) {
    CNameMap map;
    const std::string directory = *c.directory ? dir.win(c.directory) : std::string();
    EXPECT_EQ(map.Load(c.file, directory.c_str()), c.found) << c.file << " " << c.directory;
    EXPECT_EQ(map.Map(c.name), c.expected) << c.file << " " << c.directory;
  }
  std::snprintf(g_libPath.m_value, sizeof g_libPath.m_value, "%s", savedLibPath.c_str());
}

}  // namespace name_map_test
}  // namespace
