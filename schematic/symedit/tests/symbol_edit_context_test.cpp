// The symbol editor's settings and the symbol edit window's context: every
// key with its default, the switches the context answers from them, its
// editing area, the copy from another window and the handle modes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_editor_settings.h"

namespace {
namespace symbol_edit_context_test {

struct Expected {
  const char* key;
  char kind;  // 'B' on/off, 'I' integer, 'S' string
  int value;
};

// The keys and defaults of the symbol editor's preferences, in the order
// the editor documents them.
const Expected kExpected[] = {
    {"gravity", 'I', 3},          {"symAutoRpt", 'B', 0},          {"symAutoRptX", 'I', 0},
    {"symAutoRptY", 'I', 10},     {"symStayOnGrid", 'B', 1},       {"symTextStayOnGrid", 'B', 1},
    {"symAutoPan", 'B', 1},       {"symSnapToGrid", 'B', 1},       {"symgridsize", 'I', 10},
    {"symZoomfactor", 'I', 400},  {"symZoomdelta", 'I', 30},       {"viewfitpercent", 'I', 95},
    {"symStatusOn", 'B', 1},      {"symCursorXYOn", 'B', 1},       {"symPrtmargleft", 'S', 0},
    {"symPrtmargtop", 'S', 0},    {"symPrtmargright", 'S', 0},     {"symPrtmargbottom", 'S', 0},
    {"symPrtorient", 'I', 1},     {"symPrtscaletype", 'I', 2},     {"symPrtscalefactor", 'I', 200},
    {"symCoarsePanDelta", 'I', 75}, {"symFinePanDelta", 'I', 10},
};

CSettingKey* Find(const char* key) {
  CSettingRegistry& reg = CSettingRegistry::Get();
  for (int i = 0; i < reg.Count(); ++i)
    if (std::strcmp(reg.At(i)->m_keyName, key) == 0 && !reg.At(i)->m_section) return reg.At(i);
  return nullptr;
}

TEST(SymbolEditorSettings, DefaultsAndIniValues) {
  kstv::testing::TestDir dir;
  dir.write("windows/kstv.ini", "[KESTRAVA]\r\nLIBPATH=\"C:\\lib\"\r\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  for (const Expected& e : kExpected) {
    CSettingKey* s = Find(e.key);
    ASSERT_NE(s, nullptr) << e.key;
    EXPECT_EQ(s->m_flags, 1) << e.key;
    switch (e.kind) {
      case 'B': EXPECT_EQ(static_cast<CBoolSetting*>(s)->m_value, e.value) << e.key; break;
      case 'I': EXPECT_EQ(static_cast<CIntSetting*>(s)->m_value, e.value) << e.key; break;
      default: EXPECT_STREQ(static_cast<CStringSetting*>(s)->m_value, "") << e.key;
    }
  }
  // An empty value keeps the switch as it is (on here); 120 is read as it
  // stands.
  dir.write("windows/kstv.ini", "[Tornvik]\r\nsymStatusOn=\r\nsymSnapToGrid=OFF\r\nviewfitpercent=120\r\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  EXPECT_EQ(g_symStatusOn.m_value, 1);
  EXPECT_EQ(g_symSnapToGrid.m_value, 0);
  EXPECT_EQ(g_viewFitPercent.m_value, 120);

  // A window copied from another keeps the share within 50..100.
  CSymEditContext first(nullptr), second(nullptr);
  g_viewFitPercent.m_changed = 0;
  second.CopyFrom(first);
  EXPECT_EQ(g_viewFitPercent.m_value, 100);
  EXPECT_EQ(g_viewFitPercent.m_changed, 1);
  g_viewFitPercent.m_changed = 0;
  second.CopyFrom(first);
  EXPECT_EQ(g_viewFitPercent.m_changed, 0) << "100 stays";
  g_viewFitPercent.m_value = 30;
  second.CopyFrom(first);
  EXPECT_EQ(g_viewFitPercent.m_value, 50);

  // Defaults back for the tests that follow (a key missing from the file
  // keeps its value, so the ones changed here are set again).
  dir.write("windows/kstv.ini", "[KESTRAVA]\r\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  g_symSnapToGrid.m_value = 1;
  g_viewFitPercent.m_value = 95;
  g_symSnapToGrid.m_changed = g_viewFitPercent.m_changed = g_symStatusOn.m_changed = 0;
}

TEST(SymbolEditContext, DefaultsSwitchesAndArea) {
  g_textGridSize.m_value = 5;
  g_textGridSize.m_changed = 0;
  CSymEditContext context(nullptr);
  EXPECT_EQ(g_textGridSize.m_value, 2);
  EXPECT_EQ(g_textGridSize.m_changed, 1);
  EXPECT_EQ(context.mode, 1);
  EXPECT_EQ(context.margin, CSchPoint(20, 20));
  EXPECT_STREQ(context.nextPinName, "pin0");
  EXPECT_STREQ(context.nextPinNumber, "");
  EXPECT_EQ(context.zoomFactor, g_symZoomFactor.m_value);
  EXPECT_EQ(context.defaultPinType, 'n');

  // The switches follow the settings, whatever window asks.
  g_symStayOnGrid.m_value = 0;
  g_symFinePanDelta.m_value = 7;
  EXPECT_EQ(context.IsStayOnGrid(), 0);
  EXPECT_EQ(context.GetFinePanStep(), 7);
  g_symStayOnGrid.m_value = 1;
  g_symFinePanDelta.m_value = 10;
  EXPECT_EQ(context.IsSnapToGrid(), g_symSnapToGrid.m_value);
  EXPECT_EQ(context.GetCoarsePanStep(), 75);

  int w = 0, h = 0;
  context.GetExtent(&w, &h, nullptr, nullptr);
  EXPECT_EQ(w, 120) << "no symbol: the margin plus 100";
  EXPECT_EQ(h, 120);
  context.symbol = new CSymbol("S");
  context.GetExtent(&w, &h, nullptr, nullptr);
  EXPECT_EQ(w, 40 + 20 + 40);
  EXPECT_EQ(h, 20 + 20 + 40);
  context.CloseLibraries();
  EXPECT_EQ(context.symbol, nullptr);
}

TEST(SymbolEditContext, ModesOfTheHandles) {
  CSymEditContext context(nullptr);
  const int expected[] = {1, 8, 10, 12, 14, 1};
  for (int code = 0; code <= 5; ++code) {
    context.mode = 99;
    EXPECT_EQ(context.SetModeByCode(code), 99);
    EXPECT_EQ(context.mode, expected[code]) << code;
  }
}

TEST(SymbolEditContext, CopyFromAnotherWindow) {
  CSymEditContext from(nullptr), to(nullptr);
  std::snprintf(from.symbolLibraryPath, sizeof from.symbolLibraryPath, "%s", "C:\\lib\\a.slb");
  std::snprintf(from.nextPinName, sizeof from.nextPinName, "%s", "D7");
  std::snprintf(from.nextPinNumber, sizeof from.nextPinNumber, "%s", "12");
  from.cursor = CSchPoint(3, 4);
  from.mode = 21;
  from.margin = CSchPoint(30, 40);
  to.CopyFrom(from);
  EXPECT_STREQ(to.symbolLibraryPath, "C:\\lib\\a.slb");
  EXPECT_STREQ(to.nextPinName, "D7");
  EXPECT_STREQ(to.nextPinNumber, "12");
  EXPECT_EQ(to.cursor, CSchPoint(3, 4));
  EXPECT_EQ(to.mode, 21);
  EXPECT_EQ(to.margin, CSchPoint(30, 40));
}

}  // namespace symbol_edit_context_test
}  // namespace
