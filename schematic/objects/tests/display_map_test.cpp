// The display map: defaults, element switches, the "TORNVIK LAYERS" ini
// section read and written (the written file checked with Python's
// configparser), and indices from files outside the map.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/ini_reader.h"

namespace {

// The ini value of an element left at the defaults of every element, by
// hand from the key-list order.
const char kDefaultValue[] =
    "DISPLAY:ON;PRINT:ON;OVERBARSALLOWED:ON;DISPLAY_INFO:LineOn:ON,LineColor:0/0/255,LineWidth:0,LineStyle:0,"
    "ArrowHead:4/1/5/5,Fill:OFF,FillColor:0/255/0,Frame:OFF,FrameColor:0/0/255,FrameWidth:0,FrameStyle:0,"
    "FrameRounded:OFF,FontName:Arial,FontHeight:8";

TEST(DisplayMap, DefaultsByTable) {
  CDisplayMap map;
  EXPECT_STREQ("OFFSET", map.GetItem(DE_OFFSET).m_name.c_str());
  EXPECT_EQ(0, map.GetItem(DE_OFFSET).m_display);
  EXPECT_EQ(0, map.GetItem(DE_OFFSET).m_overbarsAllowed);
  EXPECT_STREQ("Markers and Viewpoints", map.GetItem(DE_MARKER).m_label.c_str());
  EXPECT_STREQ("OBSOLETE_SIM_CURRENT", map.GetItem(36).m_name.c_str());
  EXPECT_EQ(0x8000u, map.GetItem(DE_WIRE).m_attrs.m_lineColor);
  EXPECT_EQ(0xffffffu, map.GetItem(DE_BACKGROUND).m_attrs.m_lineColor);
  EXPECT_EQ(0, map.GetItem(DE_BACKGROUND).m_print);
  EXPECT_EQ(2, map.GetItem(DE_BUS).m_attrs.m_lineWidth);  // MEDIUMLINESIZE
  EXPECT_EQ(1, map.GetItem(DE_TEXT2).m_attrs.m_frame);
  EXPECT_EQ(0x8000u, map.GetItem(DE_TEXT2).m_attrs.m_frameColor);
  const CDisplayElement& current = map.GetItem(DE_SIM_CURRENTS);
  EXPECT_EQ(0, current.m_display);
  EXPECT_EQ(1, current.m_attrs.m_fill);
  EXPECT_EQ(0xff0000u, current.m_attrs.m_fillColor);
  EXPECT_EQ(1, current.m_attrs.m_frameRounded);
  EXPECT_EQ(2, map.GetItem(DE_OBSOLETE_SIM_VOLT).m_attrs.m_frameWidth);
  EXPECT_EQ(0xc0c0c0u, map.GetItem(DE_OBSOLETE_SIM_VOLT).m_attrs.m_frameColor);
  // The base font overlays every element, the page boundary's 30 too...
  EXPECT_EQ(8, map.GetItem(DE_PAGEBOUNDARY).m_attrs.m_fontHeight);
  // ...unless the text height is not above 0.
  g_textHeight.m_value = 0;
  CDisplayElement elements[DISPLAY_ELEMENT_COUNT];
  CDisplayMap::BuildDefaults(elements);
  g_textHeight.m_value = 8;
  EXPECT_EQ(30, elements[DE_PAGEBOUNDARY].m_attrs.m_fontHeight);
}

TEST(DisplayMap, IndicesFromFilesAndLookups) {
  CDisplayMap map;
  EXPECT_EQ(&map.GetItem(0), &map.GetItem(37));
  EXPECT_EQ(&map.GetItem(0), &map.GetItem(-1));
  EXPECT_EQ(&map.GetItem(0), &map.GetItem(1 << 30));
  EXPECT_STREQ("OFFSET", map.GetLabel(&map.GetItem(0).m_attrs).c_str());  // empty label: the name
  EXPECT_STREQ("Pin Numbers", map.GetLabel(&map.GetItem(1).m_attrs).c_str());
  CDisplayAttrs foreign;
  EXPECT_STREQ("", map.GetLabel(&foreign).c_str());
  EXPECT_EQ(&map.GetItem(0), &map.FindByAttrs(&foreign));
  EXPECT_EQ(&map.GetItem(DE_GRID), &map.FindByAttrs(&map.GetItem(DE_GRID).m_attrs));
  CDisplayElement e = map.GetItem(DE_GRID);
  e.m_attrs.m_lineColor = 1;
  map.SetItem(DE_GRID, e);
  EXPECT_TRUE(map.GetSaveFlag(DE_GRID));
  EXPECT_EQ(1u, map.GetItem(DE_GRID).m_attrs.m_lineColor);
  map.SetItem(99, e);  // ignored
  EXPECT_STREQ("OFFSET", map.GetItem(0).m_name.c_str());
}

TEST(DisplayMap, ElementSwitchesAndVisibility) {
  CDisplayElement e;
  e.ParseProperties("PRINT:ON;");
  EXPECT_EQ(0, e.m_display);
  EXPECT_EQ(1, e.m_print);
  EXPECT_EQ(0, e.m_overbarsAllowed);
  CDisplayAttrs defaults;
  EXPECT_TRUE(e.m_attrs == defaults);  // no DISPLAY_INFO: attributes kept
  e.ParseProperties("DISPLAY:on;PRINT:OFF;OVERBARSALLOWED:ON;DISPLAY_INFO:LineColor:1/2/3,Fill:ON");
  EXPECT_EQ(0, e.m_display);  // the comparison is case-sensitive
  EXPECT_EQ(0, e.m_print);
  EXPECT_EQ(1, e.m_overbarsAllowed);
  EXPECT_EQ(0x030201u, e.m_attrs.m_lineColor);
  EXPECT_EQ(1, e.m_attrs.m_fill);
  CDisplayElement shown;
  shown.m_print = 0;
  EXPECT_EQ(1, shown.IsVisible());
  SetPrintingFlag(1);
  EXPECT_EQ(0, shown.IsVisible());
  SetPrintingFlag(0);
  CDisplayElement plain;
  EXPECT_STREQ(kDefaultValue, plain.FormatProperties().c_str());
}

TEST(DisplayMap, ElementClasses) {
  const int unsaved[] = {0, 14, 18, 25, 27, 29};
  int count = 0;
  for (int i = 0; i < DISPLAY_ELEMENT_COUNT; ++i) count += IsSavedElement(i) ? 0 : 1;
  EXPECT_EQ(6, count);
  for (int n : unsaved) EXPECT_FALSE(IsSavedElement(n)) << n;
  EXPECT_FALSE(HasFontSettings(21));
  EXPECT_TRUE(HasFontSettings(24));
  EXPECT_TRUE(IsDisplayFixed(36));
  EXPECT_FALSE(IsPrintFixed(18));
  EXPECT_TRUE(ElementTestB(40));
  EXPECT_TRUE(ElementTestB(0));
  EXPECT_FALSE(ElementTestB(13));
  EXPECT_FALSE(ElementTestA(22));
  EXPECT_TRUE(IsBackground(19));
}

TEST(DisplayMap, LayersSectionReadAndWritten) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  kstv::testing::TestDir dir;
  dir.write("work/layers.ini",
            "[TORNVIK LAYERS]\r\n"
            "PINNO=PRINT:ON;\r\n"
            "WIRE=DISPLAY:ON;PRINT:ON;DISPLAY_INFO:LineColor:255/0/0,LineWidth:thin\r\n"
            "OFFSET=DISPLAY:ON;PRINT:ON;\r\n"
            "RUBBERBAND=DISPLAY_INFO:LineColor:1/1/1\r\n"
            "NOSUCHLAYER=DISPLAY:ON;\r\n");
  CDisplayMap map;
  map.Load(dir.win("work/layers.ini").c_str());
  const CDisplayElement& pins = map.GetItem(DE_PINNO);
  EXPECT_EQ(0, pins.m_display);
  EXPECT_EQ(1, pins.m_print);
  EXPECT_EQ(0, pins.m_overbarsAllowed);
  EXPECT_EQ(0x0000ffu, map.GetItem(DE_WIRE).m_attrs.m_lineColor);
  EXPECT_EQ(1, map.GetItem(DE_WIRE).m_attrs.m_lineWidth);  // THINLINESIZE
  EXPECT_EQ(0, map.GetItem(DE_WIRE).m_overbarsAllowed);
  // Never read: OFFSET and RUBBERBAND keep their defaults.
  EXPECT_EQ(0, map.GetItem(DE_OFFSET).m_display);
  EXPECT_EQ(0u, map.GetItem(DE_RUBBERBAND).m_attrs.m_lineColor);
  EXPECT_TRUE(map.GetSaveFlag(DE_PINNO));
  EXPECT_FALSE(map.GetSaveFlag(DE_OFFSET));
  EXPECT_FALSE(map.GetSaveFlag(DE_GRID));

  // Changed elements, the never-written ones included, go to the suite ini
  // file at exit.
  map.SetItem(DE_FOREGROUND, map.GetItem(DE_FOREGROUND));
  map.SetItem(DE_VALUEDEF, map.GetItem(DE_VALUEDEF));
  map.SetItem(DE_TEXT3, map.GetItem(DE_TEXT3));
  map.m_iniPath = "";
  map.Save();
  const std::map<std::string, std::string> section = ReadIniSection(dir.host("windows/kstv.ini"), "TORNVIK LAYERS");
  ASSERT_EQ(3u, section.size());
  EXPECT_EQ("PRINT:ON;DISPLAY_INFO:LineOn:ON,LineColor:0/0/255,LineWidth:0,LineStyle:0,ArrowHead:4/1/5/5,"
            "Fill:OFF,FillColor:0/255/0,Frame:OFF,FrameColor:0/0/255,FrameWidth:0,FrameStyle:0,"
            "FrameRounded:OFF,FontName:Arial,FontHeight:8",
            section.at("PINNO"));
  EXPECT_EQ("DISPLAY:ON;PRINT:ON;DISPLAY_INFO:LineOn:ON,LineColor:255/0/0,LineWidth:1,LineStyle:0,"
            "ArrowHead:4/1/5/5,Fill:OFF,FillColor:0/255/0,Frame:OFF,FrameColor:0/0/255,FrameWidth:0,"
            "FrameStyle:0,FrameRounded:OFF,FontName:Arial,FontHeight:8",
            section.at("WIRE"));
  EXPECT_EQ(kDefaultValue, section.at("TEXT3"));
  // After the save the map starts again from its defaults.
  EXPECT_EQ(1, map.GetItem(DE_PINNO).m_display);
}

// Items keep pointing at their element's attribute set across the map's
// reading at start-up and its writing at exit (which the program does
// before it frees the open designs): the set stays where it is, and the
// item reads the map's values of the moment. Run under valgrind or ASan,
// a set freed under the item shows as an invalid read.
TEST(DisplayMap, ItemsKeepTheirElementsSetAcrossLoadAndSave) {
  kstv::testing::TestDir dir;
  dir.write("work/layers.ini", "[TORNVIK LAYERS]\r\nTEXT1=DISPLAY_INFO:FontName:Courier New,FontHeight:23\r\n");
  CDisplayMap map;
  CDisplayAttrRef item;
  item.SetDefaults(&map.GetItem(DE_TEXT1).m_attrs);  // made before the ini file is read
  map.Load(dir.win("work/layers.ini").c_str());
  EXPECT_EQ(item.GetDefaults(), &map.GetItem(DE_TEXT1).m_attrs);
  EXPECT_EQ(23, item.GetFontHeight());
  EXPECT_STREQ("Courier New", item.GetFontName().c_str());
  map.SetItem(DE_TEXT1, map.GetItem(DE_TEXT1));
  map.Save();
  // After the save the map holds its defaults again, in the same place.
  // The item is read before anything asks the map for an element again (a
  // map that dropped its array would build a new one, most likely in the
  // freed block, and hide the fault): a freed set still holds 23.
  EXPECT_EQ(8, item.GetFontHeight());
  EXPECT_STREQ("Arial", item.GetFontName().c_str());
  EXPECT_EQ(item.GetDefaults(), &map.GetItem(DE_TEXT1).m_attrs);
  EXPECT_EQ(DE_TEXT1, map.IndexOfAttrs(item.GetDefaults()));
  EXPECT_FALSE(map.GetSaveFlag(DE_TEXT1));
  // What was saved reads back into the same set.
  map.Load(dir.win("work/layers.ini").c_str());
  EXPECT_EQ(23, item.GetFontHeight());
}

}  // namespace
