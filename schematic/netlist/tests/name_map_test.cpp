// Name map files (patterns, values, ako chains and their cycles, the
// default entry) and the layout writer base that loads a target's three
// maps from the design's directory first, then along LIBPATH.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "schematic/netlist/name_map.h"
#include "schematic/netlist/netlist_writer.h"
#include "schematic/objects/tool_output.h"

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

// A layout target reads its maps from the design's directory first, then
// along LIBPATH; MAPFILE (part), MAPFILE1 (net) and MAPFILE2 (package)
// name other files.
TEST(LayoutNetlistWriter, MapsComeFromTheDesignsDirectoryThenLibpath) {
  kstv::testing::TestDir dir;
  dir.write("work/design/brd.xmp", "X FROM_DESIGN\n");
  dir.write("work/lib/brd.xmp", "X FROM_LIB\n");
  dir.write("work/lib/brd.xpk", "P PACKAGE\n");
  dir.write("work/lib/brd.xnt", "N NET\n");
  dir.write("work/lib/nets.map", "N OTHER\n");
  const std::string savedLibPath = g_libPath.m_value;
  std::snprintf(g_libPath.m_value, sizeof g_libPath.m_value, "%s", dir.win("work/lib").c_str());

  CToolOutput brd("BRD");
  {
    CLayoutNetlistWriter writer(&brd, dir.win("work/design/top.sch").c_str());
    EXPECT_STREQ(writer.name, "BRD");
    EXPECT_EQ(writer.partMap.Map("X"), "FROM_DESIGN");
    EXPECT_EQ(writer.packageMap.Map("P"), "PACKAGE");
    EXPECT_EQ(writer.netMap.Map("N"), "NET");
  }
  {
    // An unsaved design has no directory of its own.
    CLayoutNetlistWriter writer(&brd, "<new>");
    EXPECT_EQ(writer.partMap.Map("X"), "FROM_LIB");
  }
  CToolOutput pads("PADS");
  char settings[] = "MAPFILE1:nets.map";
  pads.Parse(settings);
  {
    CLayoutNetlistWriter writer(&pads, dir.win("work/design/top.sch").c_str());
    EXPECT_EQ(writer.mapFiles[1], pads.MAPFILE1);
    EXPECT_EQ(writer.netMap.Map("N"), "OTHER");
    EXPECT_EQ(writer.packageMap.Map("P"), "");  // pads.xpk is nowhere
  }
  std::snprintf(g_libPath.m_value, sizeof g_libPath.m_value, "%s", savedLibPath.c_str());
  // The settings the layout writers read.
  EXPECT_EQ(g_useSciCardsP2.m_value, 1);
  EXPECT_STREQ(g_edifIndent.m_value, "\" \"");
  EXPECT_STREQ(g_pcbFields[7]->m_keyName, "PCBField8");
}

}  // namespace name_map_test
}  // namespace
