// Display options in the suite ini file, the colour definition table and
// the field splitter.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "plot/model/color_names.h"
#include "plot/model/display_options.h"
#include "plot/tests/test_host.h"

namespace {
namespace options_test {

using plottest::TestPlotHost;

class Options : public ::testing::Test {
 protected:
  void Ini(const std::string& text) { dir.write("windows/kstv.ini", text); }
  void Load() { ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Zovad", -1, nullptr, nullptr)); }
  kstv::testing::TestDir dir;
  TestPlotHost host;
};

TEST_F(Options, WithoutColourSectionsTheDefaultsApply) {
  Ini("[Zovad]\ntracesymbols=never\n");
  Load();
  CDisplayOptions o;
  EXPECT_EQ(o.screen.ColorValue(kColorBackground), 0x000000u);
  EXPECT_EQ(o.screen.ColorValue(kColorForeground), 170u + 256u * 170 + 65536u * 170);  // WHITE is a grey
  EXPECT_EQ(o.screen.ColorValue(kColorTrace1), 85u + 256u * 255 + 65536u * 85);       // BRIGHTGREEN
  EXPECT_STREQ(o.screen.keys[kColorTrace1 + 11]->Name(), "PURPLE");
  EXPECT_STREQ(o.printer.keys[kColorBackground]->Name(), "BRIGHTWHITE");
  EXPECT_EQ(o.screen.numTraceColors.m_value, 12);
  EXPECT_EQ(o.macroExpansionLimit.m_value, 20000);

  PlotWindowData data;
  g_plotCurrent.windowData = &data;
  o.ApplyToWindow();
  EXPECT_EQ(data.traceSymbols, 0);  // never
  EXPECT_EQ(data.hiliteErrorStates, 1);
  EXPECT_EQ(data.scrollBars, kChoiceAuto);

  data.traceSymbols = 2;
  o.ReadFromWindow();
  EXPECT_EQ(o.traceSymbols.m_value, kChoiceAlways);
  EXPECT_EQ(o.traceSymbols.m_changed, 1);

  // A boolean's mark flips on each change; defaults twice mark nothing more.
  o.traceSymbols.m_changed = 0;
  o.SetDefaults();
  EXPECT_EQ(o.screen.numTraceColors.m_value, 6);
  for (CSettingKey* k : {static_cast<CSettingKey*>(&o.traceSymbols), static_cast<CSettingKey*>(&o.markDataPoints)})
    k->m_changed = 0;
  o.screen.numTraceColors.m_changed = 0;
  o.SetDefaults();
  EXPECT_EQ(o.traceSymbols.m_changed, 0);
  EXPECT_EQ(o.screen.numTraceColors.m_changed, 0);
  data.markDataPoints = 1;
  o.ReadFromWindow();
  EXPECT_EQ(o.markDataPoints.m_changed, 1);
  data.markDataPoints = 0;
  o.ReadFromWindow();
  EXPECT_EQ(o.markDataPoints.m_changed, 0);
  g_plotCurrent.windowData = nullptr;
}

TEST_F(Options, TraceColoursAreFoundByNameOrValue) {
  Ini("[DISPLAY COLORS]\ntrace_3=255 0 0\n");
  Load();
  CDisplayOptions o;
  EXPECT_EQ(o.FindTraceColor("brightred", 0), 2);
  EXPECT_EQ(o.FindTraceColor(nullptr, 255), 3);  // red: the numbers from the ini file
  EXPECT_STREQ(o.screen.keys[kColorTrace1 + 2]->Name(), "255 0 0");
  EXPECT_EQ(o.FindTraceColor("NOSUCH", 0), -1);
  o.screen.numTraceColors.m_value = 1;
  EXPECT_EQ(o.FindTraceColor("brightred", 0), -1);
}

TEST_F(Options, TooManyTraceColoursAreSavedAsFourteen) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("configparser"), "python3");
  Ini("[DISPLAY COLORS]\nnumtracecolors=20\n[PRINTER COLORS]\nnumtracecolors=9\n");
  Load();
  {
    CDisplayOptions o;
    EXPECT_EQ(o.screen.numTraceColors.m_value, 14);
    EXPECT_EQ(o.printer.numTraceColors.m_value, 9);
    CSettingRegistry::Get().Save(nullptr);
  }
  // Read back by Python's own ini reader.
  std::string script =
      "import configparser,sys\n"
      "c=configparser.ConfigParser(strict=False,interpolation=None)\n"
      "c.read(sys.argv[1])\n"
      "print(c['DISPLAY COLORS']['numtracecolors'], c['PRINTER COLORS']['numtracecolors'],"
      " c['Zovad']['lastfile1'], c['Zovad']['cursorndigits'])\n";
  dir.write("check.py", script);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", dir.host("check.py"), dir.host("windows/kstv.ini")}, &out), 0);
  // The keys kept at exit are written whether or not they changed.
  EXPECT_EQ(out, "14 9 \"(none)\" 5\n");
}

TEST_F(Options, ColourTableSlotsAndUsers) {
  ColorTable t(3);
  EXPECT_EQ(t.Add("red"), 0);
  EXPECT_STREQ(t.Name(0), "RED");
  EXPECT_EQ(t.Add("255 0 0"), 1);
  EXPECT_STREQ(t.Name(1), "255 0 0");
  EXPECT_EQ(t.Add("RED"), 0);  // found: the same slot
  EXPECT_EQ(t.uses[0], 1);
  EXPECT_EQ(t.Add("no colour"), 0);
  EXPECT_EQ(t.count, 2);
  // Components outside 0..255 are held at the nearer limit.
  EXPECT_EQ(t.Add("300 -4 20"), 2);
  EXPECT_STREQ(t.Name(2), "255 0 20");
  EXPECT_EQ(t.Value(2), 255u + 65536u * 20);
  EXPECT_EQ(t.Add("blue"), 0);
  EXPECT_EQ(host.boxes.back(), "|Too many colors defined.");
}

TEST_F(Options, AColourThatCannotBeTranslatedChangesNothing) {
  ColorTable t(30);
  int a = t.Add("MUSTARD");
  int b = a;
  ++t.uses[a];  // two users of one slot
  const PlotRgb mustard = t.Value(a);
  EXPECT_EQ(t.Change(&b, "not a colour", 0), 0);  // refused
  EXPECT_EQ(b, a);
  EXPECT_EQ(host.boxes.back(), "|Cannot translate color: 'not a colour'\nLeaving as MUSTARD");
  EXPECT_EQ(t.uses[a], 2);
  EXPECT_EQ(t.count, 1);
  // With a single user the slot's colour stays as well (the message says it
  // is left as it was).
  ColorTable one(30);
  int s = one.Add("PINK");
  const PlotRgb pink = one.Value(s);
  one.Change(&s, "12 x", 0);
  EXPECT_EQ(one.Value(s), pink);
  EXPECT_STREQ(one.Name(s), "PINK");
  EXPECT_EQ(t.Value(a), mustard);

  // A real change with two users moves one of them to a slot of its own.
  EXPECT_EQ(t.Change(&b, "0 0 128", 0), 1);
  EXPECT_NE(b, a);
  EXPECT_EQ(t.Value(a), mustard);
  EXPECT_EQ(t.Value(b), 65536u * 128);
  // A single user's slot is rewritten in place.
  int c = b;
  EXPECT_EQ(t.Change(&c, "green", 0), 1);
  EXPECT_EQ(c, b);
  EXPECT_STREQ(t.Name(c), "GREEN");
}

// The slot is chosen before the text is read: with every slot in use and
// no room left, any text meets the full table (the caller goes to slot 0,
// which gains that user); with room left a bad text adds no slot.
TEST_F(Options, AFullTableRefusesEvenATextThatIsNoColour) {
  ColorTable t(2);
  ASSERT_EQ(t.Add("red"), 0);
  ASSERT_EQ(t.Add("blue"), 1);
  ++t.uses[0];
  ++t.uses[1];
  int b = 1;
  EXPECT_EQ(t.Change(&b, "nonsense", 0), 0);
  EXPECT_EQ(b, 0);
  ASSERT_FALSE(host.boxes.empty());
  EXPECT_EQ(host.boxes.back(), "|Too many colors defined.");
  EXPECT_EQ(t.uses[0], 3);
  EXPECT_EQ(t.uses[1], 1);
  EXPECT_EQ(t.count, 2);

  ColorTable room(3);
  int r = room.Add("red");
  ++room.uses[r];
  EXPECT_EQ(room.Change(&r, "nonsense", 0), 0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(host.boxes.back(), "|Cannot translate color: 'nonsense'\nLeaving as RED");
  EXPECT_EQ(room.count, 1);
  EXPECT_EQ(room.uses[0], 2);
}

TEST_F(Options, ColourKeysShareSlotsWithoutRewritingEachOther) {
  Load();
  CDisplayOptions o;
  // trace_2 and select both start as BRIGHTRED: changing one keeps the other.
  CColorSetting& select = *o.screen.keys[kColorSelect];
  CColorSetting& trace2 = *o.screen.keys[kColorTrace1 + 1];
  ASSERT_EQ(select.m_value, trace2.m_value);
  select.SetFromName("BLUE");
  EXPECT_EQ(select.m_changed, 1);
  EXPECT_STREQ(select.Name(), "BLUE");
  EXPECT_STREQ(trace2.Name(), "BRIGHTRED");
  // Edited to the colour it has: marked all the same.
  select.m_changed = 0;
  select.SetFromName("blue");
  EXPECT_EQ(select.m_changed, 1);
  EXPECT_STREQ(select.Name(), "BLUE");

  // Read from the ini file, any spelling the table takes (letter case, or
  // three numbers of a new colour) is the key's value as read: answered 1,
  // nothing marked to be written back.
  for (const char* text : {"blue", "Green", "0 0 128"}) {
    select.m_changed = 1;
    EXPECT_EQ(select.ParseValue(text), 1) << text;
    EXPECT_EQ(select.m_changed, 0) << text;
  }
  EXPECT_EQ(select.Value(), 65536u * 128);
  EXPECT_STREQ(trace2.Name(), "BRIGHTRED");
}

// An edited colour key is marked to be written back exactly when the table
// took its text or its colour moved: a text that is no colour changes
// nothing and marks nothing (read from the file it is a failure); a full
// table moves the key to slot 0, which is a change unless it was there.
TEST_F(Options, AColourKeyIsMarkedWhenItsColourMovesOrTheTableTakesItsText) {
  Load();
  CDisplayOptions o;
  ColorTable& table = *o.screen.table;
  CColorSetting& select = *o.screen.keys[kColorSelect];
  CColorSetting& background = *o.screen.keys[kColorBackground];
  ASSERT_STREQ(select.Name(), "BRIGHTRED");
  select.m_changed = 0;
  select.SetFromName("not a colour");
  EXPECT_EQ(select.m_changed, 0);
  EXPECT_STREQ(select.Name(), "BRIGHTRED");
  EXPECT_EQ(host.boxes.back(), "|Cannot translate color: 'not a colour'\nLeaving as BRIGHTRED");
  EXPECT_EQ(select.ParseValue("not a colour"), 0);
  EXPECT_STREQ(select.Name(), "BRIGHTRED");

  // Every slot in use: select (shared with trace_2) goes to slot 0, the
  // background's BLACK; the background, already there, stays unmarked.
  for (int i = 1; table.count < table.capacity; ++i) ASSERT_GT(table.Add(("1 2 " + std::to_string(i)).c_str()), 0);
  ASSERT_EQ(background.m_value, 0);
  ASSERT_NE(select.m_value, 0);
  select.m_changed = 0;
  select.SetFromName("3 4 5");
  EXPECT_EQ(host.boxes.back(), "|Too many colors defined.");
  EXPECT_EQ(select.m_value, 0);
  EXPECT_STREQ(select.Name(), "BLACK");
  EXPECT_EQ(select.m_changed, 1);
  background.m_changed = 0;
  background.SetFromName("3 4 5");
  EXPECT_EQ(background.m_value, 0);
  EXPECT_EQ(background.m_changed, 0);
}

TEST(SplitFieldsTest, BlanksAndDelimiters) {
  struct Case {
    const char* text;
    std::vector<std::string> fields;
  } cases[] = {
      {"1, 2", {"1", "2"}},   {"1 2", {"1", "2"}},     {"1,,2", {"1", "", "2"}},
      {"", {""}},             {"  a ,b  ", {"a", "b"}}, {"1,", {"1", ""}},
      {"1 ,2", {"1", "2"}},   {",x", {"", "x"}},
  };
  for (const Case& c : cases) {
    std::string text(c.text);
    char* fields[8];
    int n = SplitFields(",", text.data(), fields, 8);
    ASSERT_EQ(n, static_cast<int>(c.fields.size())) << c.text;
    for (int i = 0; i < n; ++i) EXPECT_EQ(fields[i], c.fields[static_cast<std::size_t>(i)]) << c.text;
    EXPECT_EQ(fields[n], nullptr);
  }
  std::string many("a,b,c,d,e");
  char* three[3];
  EXPECT_EQ(SplitFields(",", many.data(), three, 3), 5);  // counted, two kept
  EXPECT_STREQ(three[1], "b");
  EXPECT_EQ(three[2], nullptr);
}

}  // namespace options_test
}  // namespace
