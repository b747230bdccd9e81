// The layout writer base that loads a target's three name maps
// (common/name_map.h) from the design's directory first, then along LIBPATH.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/name_map.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "schematic/netlist/netlist_writer.h"
#include "schematic/objects/tool_output.h"

namespace {
namespace name_map_test {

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
