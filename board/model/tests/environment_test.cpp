// The design settings object: its defaults from the suite ini settings,
// lengths in the user's unit (the expected texts are Python's '%.8g' of
// the same products), the style modes and their setters, and the
// "*Environment" record read from and written to real files, alone and
// through the board file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/changeorders/board_eco_list.h"
#include "board/changeorders/eco_status.h"
#include "board/changeorders/pcb_eco_link.h"
#include "board/model/board_file.h"
#include "board/model/document_link.h"
#include "board/model/interaction_options.h"
#include "board/model/environment.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/suite_links.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/changeorders/eco_item.h"
#include "schematic/libfiles/library_file.h"

namespace environment_test {
namespace {

// The registered setting of key, its value replaced for the test's
// lifetime and given back afterwards.
class SettingOverride {
 public:
  SettingOverride(const char* key, const char* value) {
    CSettingRegistry& registry = CSettingRegistry::Get();
    for (int i = 0; i < registry.Count() && m_setting == nullptr; ++i)
      if (std::strcmp(registry.At(i)->m_keyName, key) == 0) m_setting = registry.At(i);
    if (auto* text = dynamic_cast<CStringSetting*>(m_setting)) m_oldText = text->m_value;
    if (auto* flag = dynamic_cast<CBoolSetting*>(m_setting)) m_oldFlag = flag->m_value;
    if (auto* real = dynamic_cast<CRealSetting*>(m_setting)) m_oldReal = real->m_value;
    if (m_setting != nullptr) m_setting->ParseValue(value);
  }
  ~SettingOverride() {
    if (auto* text = dynamic_cast<CStringSetting*>(m_setting)) text->Set(m_oldText.c_str());
    if (auto* flag = dynamic_cast<CBoolSetting*>(m_setting)) flag->m_value = m_oldFlag;
    if (auto* real = dynamic_cast<CRealSetting*>(m_setting)) real->m_value = m_oldReal;
    if (m_setting != nullptr) m_setting->m_changed = 0;
  }
  bool Found() const { return m_setting != nullptr; }

 private:
  CSettingKey* m_setting = nullptr;
  std::string m_oldText;
  int m_oldFlag = 0;
  double m_oldReal = 0.0;
};

std::string Formatted(PCBEnvironment& env, double inches) {
  char text[100] = "junk";
  EXPECT_EQ(env.FormatLength(inches, text, sizeof text), 0);
  return text;
}

TEST(EnvironmentDefaults, ANewDesignOffersTheDefaultStylesAndGrid) {
  PCBDesign design;
  PCBEnvironment& env = design.GetEnvironment();
  EXPECT_EQ(env.GetDesign(), &design);
  ASSERT_NE(env.GetCurrentTraceStyle(), nullptr);
  EXPECT_EQ(env.GetCurrentTraceStyle()->name, "trace_8");
  ASSERT_NE(env.GetCurrentGraphicStyle(), nullptr);
  EXPECT_EQ(env.GetCurrentGraphicStyle()->name, "line_10");
  ASSERT_NE(env.GetCurrentTextStyle(), nullptr);
  EXPECT_EQ(env.GetCurrentTextStyle()->name, "text_60");
  EXPECT_DOUBLE_EQ(env.GetCurrentGrid(), 0.05);
  EXPECT_EQ(env.GetTraceStyles().Count(), 5);
  EXPECT_EQ(env.GetGraphicStyles().Count(), 6);
  EXPECT_EQ(env.GetTextStyles().Count(), 4);
  EXPECT_EQ(env.GetSnapGrids().Grids().Count(), 18);
  const TextStyle* text = env.GetTextStyles().At(0);
  EXPECT_EQ(text->name, "text_50");
  EXPECT_DOUBLE_EQ(text->height, 0.05);
  EXPECT_DOUBLE_EQ(text->width, 0.007);
  EXPECT_EQ(text->justification, 4);
  EXPECT_DOUBLE_EQ(text->angle, 0.0);
  EXPECT_DOUBLE_EQ(text->lineWidth, 0.01);
  const TraceStyle* trace = env.GetTraceStyles().At(4);
  EXPECT_EQ(trace->name, "trace_50");
  EXPECT_DOUBLE_EQ(trace->width, 0.05);
  EXPECT_DOUBLE_EQ(trace->clearance, 0.05);
  EXPECT_EQ(trace->viaPadstack, "none");
  EXPECT_STREQ(env.GetCurrentPadstack(), "none");
  EXPECT_EQ(env.GetSelectionFilter(), 0x13F7u);
  EXPECT_EQ(env.GetStyleMode().Get(), PCB_STYLE_TRACE);
  EXPECT_EQ(env.GetLayerMode().Get(), PCB_LAYER_CHOICE_CURRENT);
  EXPECT_EQ(env.GetClipboardItems().GetCount(), 0);

  // The options record from the ini defaults.
  const PCBOptions& o = env.GetOptions();
  EXPECT_EQ(o.units, 1);
  EXPECT_EQ(env.GetSecondOption(), 2);
  EXPECT_DOUBLE_EQ(o.tolerance, 0.001);
  EXPECT_DOUBLE_EQ(o.rotationIncrement, 90.0);
  EXPECT_DOUBLE_EQ(env.GetPinSnapThreshold(), 0.015);
  EXPECT_DOUBLE_EQ(env.GetZoomFactor(), 2.0);
  EXPECT_DOUBLE_EQ(env.GetViewFitFraction(), 0.9);
  EXPECT_EQ(o.autopanSensitivity, 1000);
  EXPECT_EQ(o.autopanHotZone, 1);
  EXPECT_DOUBLE_EQ(env.GetCoarsePanStep(), 0.25);
  EXPECT_DOUBLE_EQ(env.GetFinePanStep(), 0.01);
  EXPECT_EQ(o.autosaveInterval, 5);
  // Bits 0, 2, 3, 4, 6, 7, 8 and 11.
  EXPECT_EQ(o.flags, 0x9DDu);
  EXPECT_EQ(design.GetEnvironmentOptions(), 0x9DDu);
  EXPECT_EQ(env.IsOnLineDrc(), 1);
  EXPECT_EQ(env.IsDrcWarning(), 0);
  EXPECT_EQ(env.IsOptimizeRats(), 0);
}

TEST(EnvironmentDefaults, OptionsFollowTheIniSettings) {
  const struct {
    const char* key;
    const char* value;
    int units;
    double viewFit;
    int autopan;
    std::uint32_t flags;
  } cases[] = {
      {"Units", "MM", 2, 0.9, 1000, 0x9DD},
      {"Units", "millimetres", 1, 0.9, 1000, 0x9DD},
      {"ViewFitPercent", "50", 1, 0.5, 1000, 0x9DD},
      {"Units", "", 1, 0.9, 1000, 0x9DD},
      {"ViewFitPercent", "90", 1, 0.9, 1000, 0x9DD},
      {"AutoPanSensitivity", "250.9", 1, 0.9, 250, 0x9DD},
      {"AutoPanSensitivity", "1e30", 1, 0.9, 2147483647, 0x9DD},
      {"AutoPanSensitivity", "-nan", 1, 0.9, 0, 0x9DD},
      {"AutoPan", "YES", 1, 0.9, 1000, 0x9DF},
      {"AutoSave", "OFF", 1, 0.9, 1000, 0x9DC},
      {"UnitBestRepresentation", "1", 1, 0.9, 1000, 0xBDD},
      {"AutoECOCheck", "no", 1, 0.9, 1000, 0x95D},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    SettingOverride setting(c.key, c.value);
    ASSERT_TRUE(setting.Found());
    PCBEnvironment env;
    EXPECT_EQ(env.GetUnits(), c.units);
    EXPECT_DOUBLE_EQ(env.GetViewFitFraction(), c.viewFit);
    EXPECT_EQ(env.GetOptions().autopanSensitivity, c.autopan);
    EXPECT_EQ(env.GetOptions().flags, c.flags);
  }
  // The DEFAULTPADSTACK value names the via of every default trace style
  // and is the current pad stack; a long one is kept at 100 characters.
  const std::string longName(150, 'v');
  SettingOverride padstack("DEFAULTPADSTACK", longName.c_str());
  PCBEnvironment env;
  EXPECT_EQ(std::strlen(env.GetCurrentPadstack()), 100u);
}

// The keys a start of another suite program reads, registered with their
// sections and defaults: the program's own section (none named) or
// "KESTRAVA".
TEST(EnvironmentDefaults, TheSuiteProgramKeysAndTheirDefaults) {
  const struct {
    const char* key;
    const char* section;
    const char* value;
    const CStringSetting* setting;
  } keys[] = {
      {"inifile", nullptr, "", &g_startedIniFile},
      {"TORNVIKCMD", "KESTRAVA", "drevna", &g_schematicEditorCommand},
      {"simulator", nullptr, "sorvan", &g_simulatorChoice},
  };
  CSettingRegistry& registry = CSettingRegistry::Get();
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    const CSettingKey* found = nullptr;
    for (int i = 0; i < registry.Count(); ++i) {
      const CSettingKey* s = registry.At(i);
      const bool sameSection = k.section == nullptr
                                   ? s->m_section == nullptr
                                   : s->m_section != nullptr && std::strcmp(s->m_section, k.section) == 0;
      if (std::strcmp(s->m_keyName, k.key) == 0 && sameSection) found = s;
    }
    EXPECT_EQ(found, k.setting);
    EXPECT_STREQ(k.setting->m_value, k.value);
    EXPECT_EQ(k.setting->m_flags, 0);
  }
}

TEST(EnvironmentUnits, FormatsAsPythonsEightDigits) {
  const struct {
    int units;
    bool best;
    double inches;
    const char* text;
  } cases[] = {
      {1, false, 0.0254, "25.4mil"},
      {1, true, 0.0254, "25.4mil"},  // 0.64516mm has more decimals
      {1, false, 0.03937007874015748, "39.370079mil"},
      {1, true, 0.03937007874015748, "1mm"},
      {1, false, 0.01, "10mil"},
      {1, true, 0.01, "10mil"},
      {1, true, 1.0 / 3, "333.33333mil"},
      {1, false, -0.005, "-5mil"},
      {1, false, 1e-10, "0mil"},  // within a millionth of 0
      {2, false, 0.01, "0.254mm"},
      {2, true, 0.01, "10mil"},
      {2, true, 2.5, "2500mil"},  // 63.5mm has one decimal, 2500mil none
      {2, false, 0.0254, "0.64516mm"},
      {2, true, 0.0125, "12.5mil"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PCBEnvironment env;
    env.SetUnits(c.units);
    if (c.best) env.GetOptions().flags |= PCB_OPT_BEST_REP;
    else env.GetOptions().flags &= ~static_cast<std::uint32_t>(PCB_OPT_BEST_REP);
    EXPECT_EQ(Formatted(env, c.inches), c.text);
  }
  // Cut to the buffer: the whole length answered.
  PCBEnvironment env;
  char small[4];
  EXPECT_EQ(env.FormatLength(0.0254, small, sizeof small), 7);
  EXPECT_STREQ(small, "25.");
  EXPECT_EQ(env.FormatLengthPlain(0.0254, small, sizeof small), 7);
  EXPECT_EQ(env.FormatLength(0.0254, nullptr, 4), -1);
  char name[8];
  EXPECT_EQ(env.GetUnitName(name, sizeof name), 0);
  EXPECT_STREQ(name, "mil");
  env.SetUnits(2);
  EXPECT_EQ(env.GetUnitName(name, sizeof name), 0);
  EXPECT_STREQ(name, "mm");
  EXPECT_DOUBLE_EQ(env.ToUserUnits(0.5), 12.7);
  EXPECT_DOUBLE_EQ(env.FromUserUnits(12.7), 0.5);
}

TEST(EnvironmentUnits, ParsesNamedUnitsAndTheDesignsOwn) {
  const std::string hundred(100, '1');
  const struct {
    const char* text;
    double inMils;  // the answer in a mil design
    double inMm;    // in a millimetre design
  } cases[] = {
      {"10", 0.01, 10 / 25.4},
      {"10MIL", 0.01, 0.01},
      {"10mil", 0.01, 0.01},
      {"0.01\"", 0.01, 0.01},
      {"1in", 1.0, 1.0},
      {"25.4mm", 1.0, 1.0},
      {"abc", 0.0, 0.0},
      {hundred.c_str(), 0.0, 0.0},
      {nullptr, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
    PCBEnvironment mils;
    PCBEnvironment mm;
    mm.SetUnits(2);
    EXPECT_DOUBLE_EQ(mils.ParseLength(c.text), c.inMils);
    EXPECT_DOUBLE_EQ(mm.ParseLength(c.text), c.inMm);
  }
  PCBEnvironment env;
  char out[100];
  EXPECT_EQ(env.ReformatLength("0.5mm", out, sizeof out), 0);
  EXPECT_STREQ(out, "19.685039mil");
  EXPECT_EQ(env.ReformatLength("", out, sizeof out), -1);
  EXPECT_EQ(env.ReformatLength(nullptr, out, sizeof out), -1);
  EXPECT_EQ(env.ReformatLength("1", nullptr, 10), -1);
}

// A board file whose settings say millimetres, opened after a design in
// mils: its lengths are millimetres, through its own settings and through
// the board units once it is current.
TEST(EnvironmentUnits, AMillimetreBoardAfterAMilOne) {
  kstv::testing::TestDir dir;
  dir.write("work/mm.tza", std::string(kBoardFileHeader) +
                               "\n*Environment\noptions rdx-ae--l mm 2 90 0.015\n*Layers\n");
  KeptBoardReports reports;
  PCBDesign first;
  PCBDesign second;
  PCBItemContext ctx;
  ctx.design = &second;
  ctx.layers = second.GetLayerTable();
  {
    CManagedFile in(CPathName(dir.win("work/mm.tza").c_str()), "rb");
    EXPECT_EQ(second.ReadBoardFile(&ctx, &in), 0);
  }
  EXPECT_EQ(Formatted(first.GetEnvironment(), 0.01), "10mil");
  EXPECT_EQ(Formatted(second.GetEnvironment(), 0.01), "0.254mm");
  EXPECT_DOUBLE_EQ(second.GetEnvironment().ParseLength("10"), 10 / 25.4);

  PCBEnvironment* before = PCBEnvironment::SetCurrent(&first.GetEnvironment());
  char text[100];
  GetBoardUnits()->FormatLength(0.01, text, sizeof text);
  EXPECT_STREQ(text, "10mil");
  PCBEnvironment::SetCurrent(&second.GetEnvironment());
  EXPECT_EQ(PCBEnvironment::Current(), &second.GetEnvironment());
  GetBoardUnits()->FormatLength(0.01, text, sizeof text);
  EXPECT_STREQ(text, "0.254mm");
  EXPECT_DOUBLE_EQ(GetBoardUnits()->ParseLength("10"), 10 / 25.4);
  // A unit changed later is seen at the next conversion.
  second.GetEnvironment().SetUnits(1);
  GetBoardUnits()->FormatLength(0.01, text, sizeof text);
  EXPECT_STREQ(text, "10mil");
  PCBEnvironment::SetCurrent(before);
  EXPECT_TRUE(reports.client.Texts().empty());
}

TEST(EnvironmentStyles, SettersSelectCycleAndShowTheirEntry) {
  BoardSeams seams;
  PCBDesign design;
  PCBEnvironment& env = design.GetEnvironment();
  env.SelectStyle("trace_12");
  EXPECT_EQ(env.GetCurrentTraceStyle()->name, "trace_12");
  EXPECT_EQ(seams.boxes.style, "trace_12");
  env.SelectStyle("Trace_25");  // exact names only
  EXPECT_EQ(env.GetCurrentTraceStyle()->name, "trace_12");
  env.SelectStyle(nullptr);
  EXPECT_EQ(env.GetCurrentTraceStyle()->name, "trace_12");

  // Each cycle step re-selects the new mode's current entry.
  const struct {
    int mode;
    const char* shown;
  } steps[] = {{PCB_STYLE_LINE_ARC, "line_10"}, {PCB_STYLE_TEXT, "text_60"}, {PCB_STYLE_PADSTACK, "none"},
               {PCB_STYLE_TRACE, "trace_12"}};
  for (const auto& s : steps) {
    env.CycleStyleMode(1);
    EXPECT_EQ(env.GetStyleMode().Get(), s.mode);
    EXPECT_EQ(seams.boxes.style, s.shown);
  }
  env.CycleStyleMode(0);
  EXPECT_EQ(env.GetStyleMode().Get(), PCB_STYLE_TRACE);

  // The setters set the mode of their list.
  env.SetCurrentTextStyle(env.GetTextStyles().At(3));
  EXPECT_EQ(env.GetStyleMode().Get(), PCB_STYLE_TEXT);
  EXPECT_EQ(seams.boxes.style, "text_100");
  env.SetCurrentGraphicStyle(env.GetGraphicStyles().At(0));
  EXPECT_EQ(env.GetStyleMode().Get(), PCB_STYLE_LINE_ARC);
  env.SetCurrentPadstack(std::string(120, 'p').c_str());
  EXPECT_EQ(env.GetStyleMode().Get(), PCB_STYLE_PADSTACK);
  EXPECT_EQ(std::strlen(env.GetCurrentPadstack()), 100u);
  // A pad stack the design does not hold: the DEFAULTPADSTACK value.
  env.SelectStyle("via_x");
  EXPECT_STREQ(env.GetCurrentPadstack(), "none");

  env.SelectGrid("25mil");
  EXPECT_DOUBLE_EQ(env.GetCurrentGrid(), 0.025);
  EXPECT_EQ(seams.boxes.grid, "25mil");

  // The layer mode toggles and shows the current layer or pair.
  env.ToggleLayerMode(1);
  EXPECT_EQ(env.GetLayerMode().Get(), PCB_LAYER_CHOICE_PAIRS);
  EXPECT_NE(seams.boxes.pair, "<none>");
  env.ToggleLayerMode(1);
  EXPECT_EQ(env.GetLayerMode().Get(), PCB_LAYER_CHOICE_CURRENT);
  ASSERT_NE(design.GetLayerTable()->GetCurrent(), nullptr);
  EXPECT_EQ(seams.boxes.layer, design.GetLayerTable()->GetCurrent()->GetName());
}

// The main window's boxes as a plain drop-down list box on a host window.
class EnvironmentBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitStandardControls());
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "EnvironmentBoxesHost";
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) ASSERT_TRUE(RegisterClass(&wc));
    host_ = CreateWindowEx(0, "EnvironmentBoxesHost", "host", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
    box_ = CreateWindowEx(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 10, 10, 160, 150, host_,
                          nullptr, nullptr, nullptr);
    ASSERT_NE(box_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(host_);
    DesktopReset();
  }
  // The entries, the selected one marked with a leading "*".
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    const int count = static_cast<int>(SendMessage(box_, CB_GETCOUNT, 0, 0));
    const int selected = static_cast<int>(SendMessage(box_, CB_GETCURSEL, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[128] = "";
      SendMessage(box_, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.push_back((i == selected ? "*" : "") + std::string(text));
    }
    return out;
  }

  HWND host_ = nullptr;
  HWND box_ = nullptr;
};

TEST_F(EnvironmentBoxes, StyleGridAndLayerBoxesListTheirModesEntries) {
  PCBDesign design;
  PCBEnvironment& env = design.GetEnvironment();
  SendMessage(box_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("stale"));
  env.FillStyleCombo(box_);
  EXPECT_EQ(Entries(), std::vector<std::string>({"trace_6", "*trace_8", "trace_12", "trace_25", "trace_50"}));
  env.CycleStyleMode(1);
  env.FillStyleCombo(box_);
  EXPECT_EQ(Entries(), std::vector<std::string>({"line_5", "line_8", "*line_10", "line_12", "line_15", "line_25"}));
  env.CycleStyleMode(1);
  env.FillStyleCombo(box_);
  EXPECT_EQ(Entries(), std::vector<std::string>({"text_50", "*text_60", "text_75", "text_100"}));
  // No pad stack of the design can serve as a via: the DEFAULTPADSTACK
  // value, selected.
  env.CycleStyleMode(1);
  env.FillStyleCombo(box_);
  EXPECT_EQ(Entries(), std::vector<std::string>({"*none"}));

  env.FillGridCombo(box_);
  EXPECT_EQ(Entries(), std::vector<std::string>({"1mil", "2mil", "5mil", "8mil", "10mil", "12.5mil", "25mil", "*50mil",
                                                 "100mil", "125mil", "150mil", "250mil", "300mil", "500mil", "600mil",
                                                 "750mil", "1000mil", "1200mil"}));
  env.SetUnits(2);
  env.FillGridCombo(box_);
  EXPECT_EQ(Entries()[7], "*1.27mm");

  env.FillLayerCombo(box_);
  const PCBLayerTable* layers = design.GetLayerTable();
  ASSERT_EQ(static_cast<int>(Entries().size()), layers->GetCount());
  EXPECT_EQ(Entries()[layers->GetCurrentIndex()], std::string("*") + layers->GetCurrent()->GetName());
  env.ToggleLayerMode(1);
  env.FillLayerCombo(box_);
  EXPECT_EQ(static_cast<int>(Entries().size()), layers->Pairs().GetCount());

  // The application's settings have no design: an empty layer box.
  PCBEnvironment application;
  application.FillLayerCombo(box_);
  EXPECT_TRUE(Entries().empty());
}

// The pad stack box offers what can serve as a via on a board, and every
// pad stack of a footprint library being edited.
TEST_F(EnvironmentBoxes, ThePadstackBoxListsViasOnABoardAndEveryPadstackInAFootprintLibrary) {
  kstv::testing::TestDir dir;
  dir.write("work/in.tza",
            "*padStacks\n"
            "@padStack RND 0 0 0 0.005 1 0 0 1\ndescription: \ntemplate: round 0.05 0.05 0.01 45 0.01\n"
            "onLayer: Component [Top] round 0.05 0.05 0.01 45 0.01\n"
            "onLayer: Solder [Bottom] round 0.05 0.05 0.01 45 0.01\n"
            "@padStack VIA40 0.02 0 0 0.01 1 0 0 1\ndescription: \ntemplate: round 0.04 0.04 0.01 0 0.01\n"
            "onLayer: Component [Top] round 0.04 0.04 0.01 0 0.01\n"
            "onLayer: Solder [Bottom] round 0.04 0.04 0.01 0 0.01\n");
  KeptBoardReports reports;
  PCBDesign design;
  PCBItemContext ctx;
  ctx.design = &design;
  ctx.layers = design.GetLayerTable();
  {
    CManagedFile in(CPathName(dir.win("work/in.tza").c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
  }
  PCBEnvironment& env = design.GetEnvironment();
  env.SetCurrentPadstack("RND");
  env.FillStyleCombo(box_);
  // RND has no drill: the box falls back to its first entry.
  EXPECT_EQ(Entries(), std::vector<std::string>({"*VIA40"}));
  CLibraryFile library;
  design.SetOpenFootprintLibrary(&library);
  env.FillStyleCombo(box_);
  EXPECT_EQ(Entries(), std::vector<std::string>({"*RND", "VIA40"}));
  design.SetOpenFootprintLibrary(nullptr);
}

// The record's text read from a file and handed to an environment.
struct Read {
  std::string next;
  int status = 0;
};
Read ReadRecord(PCBEnvironment& env, const std::string& text) {
  kstv::testing::TestDir dir;
  dir.write("work/in.tza", text);
  CManagedFile file(CPathName(dir.win("work/in.tza").c_str()), "rb");
  char line[256];
  int code = 0;
  char* first = file.ReadLine(line, sizeof line, &code);
  Read result;
  char* next = env.ReadEnvironmentRecord(nullptr, &file, first, sizeof line, &result.status);
  result.next = next != nullptr ? next : "<eof>";
  return result;
}

std::string WriteRecord(PCBEnvironment& env) {
  kstv::testing::TestDir dir;
  {
    CManagedFile file(CPathName(dir.win("work/out.tza").c_str()), "wb");
    EXPECT_EQ(env.WriteEnvironmentRecord(nullptr, &file), 0);
    EXPECT_EQ(file.Close(), 0);
  }
  return dir.read("work/out.tza");
}

// Local time made UTC for the life of the object, so that the change-order
// dates read as the seconds say (times worked out with python3's calendar).
class UtcClock {
 public:
  UtcClock() {
    const char* tz = std::getenv("TZ");
    m_had = tz != nullptr;
    if (m_had) m_kept = tz;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  ~UtcClock() {
    if (m_had)
      setenv("TZ", m_kept.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool m_had = false;
  std::string m_kept;
};

const char kRecord[] =
    "*Environment\n"
    "options rdx-ae--l mm 1 45 0.02\n"
    "selFilter ps-r---------\n"
    "view 1.5 2.5 3\n"
    "backgrRGB 0 0 0\n"
    "hiliteRGB 255 255 0\n"
    "selectRGB 255 0 255\n"
    "snapgrRGB 128 128 128\n"
    "repaintStyle c fill onePass\n"
    "somethingElse 1 2\n"
    "@traceStyles\n"
    "traceStyle t_a 0.01 0.02 via1\n"
    "currentTraceStyle t_b 0.03 0.04 via2\n"
    "@graphicStyles\n"
    "currentGraphicStyle g_a 0.005\n"
    "@textStyles\n"
    "currentTextStyle x_a 0.05 0.007 0 4 0.01\n"
    "@snapGrids\n"
    "snapGrid 0.01\n"
    "currentSnapGrid 0.025 1 1\n"
    "bcostatus d 70:00:01:00:00:00;0 e 3\n"
    "fcostatus d 70:00:01:00:00:00;5 p 70:00:01:00:00:00;6 e 1\n"
    "*DRC 0.006 0.006\n"
    "*Layers\n";

TEST(EnvironmentRecord, ReadsEveryPartAndGivesBackTheNextRecord) {
  UtcClock utc;
  KeptBoardReports reports;
  // A board's settings: its backward-annotation log takes the "bcostatus"
  // line, its change-order link the "fcostatus" line.
  PCBDesign design;
  PCBEnvironment& env = design.GetEnvironment();
  const Read r = ReadRecord(env, kRecord);
  EXPECT_EQ(r.next, "*DRC 0.006 0.006");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(reports.client.Texts().empty());
  EXPECT_EQ(env.GetUnits(), 2);
  EXPECT_EQ(env.GetSecondOption(), 1);
  EXPECT_EQ(env.GetCurrentTraceStyle()->name, "t_b");
  EXPECT_EQ(env.GetTraceStyles().Count(), 2);
  EXPECT_EQ(env.GetCurrentGraphicStyle()->name, "g_a");
  EXPECT_EQ(env.GetCurrentTextStyle()->name, "x_a");
  EXPECT_DOUBLE_EQ(env.GetCurrentGrid(), 0.025);
  // The view record, read for a window that is not there yet.
  ASSERT_EQ(env.HasViewSettings(), 1);
  const PCBViewSettings& view = env.GetViewSettings();
  EXPECT_EQ(view.centreX, 1.5);
  EXPECT_EQ(view.centreY, 2.5);
  EXPECT_EQ(view.width, 3.0);
  EXPECT_EQ(view.colours[PCB_VIEW_HIGHLIGHT].green, 255);
  EXPECT_EQ(view.colours[PCB_VIEW_SELECTION].blue, 255);
  EXPECT_EQ(view.colours[PCB_VIEW_SNAP_GRID].red, 128);
  EXPECT_EQ(view.repaintStyle.passes, PCB_PASSES_ONE_PASS);
  EXPECT_EQ(view.repaintStyle.currentLayerLast, 1);

  // Written back in the record's order; the unknown line is not kept.
  EXPECT_EQ(WriteRecord(env),
            "*Environment\n"
            "options rdx-ae--l mm 1 45 0.02\n"
            "selFilter ps-r---------\n"
            "view 1.5 2.5 3\n"
            "backgrRGB 0 0 0\n"
            "hiliteRGB 255 255 0\n"
            "selectRGB 255 0 255\n"
            "snapgrRGB 128 128 128\n"
            "repaintStyle c fill onePass\n"
            "@traceStyles\n"
            "traceStyle t_a 0.01 0.02 via1\n"
            "currentTraceStyle t_b 0.03 0.04 via2\n"
            "@graphicStyles\n"
            "currentGraphicStyle g_a 0.005\n"
            "@textStyles\n"
            "currentTextStyle x_a 0.05 0.007 0 4 0.01\n"
            "@snapGrids\n"
            "snapGrid 0.01\n"
            "currentSnapGrid 0.025 1 1\n"
            "bcostatus d 70:00:01:00:00:00;0 e 3\n"
            // The forward line is written from its seconds: 5 s and 6 s
            // after the epoch.
            "fcostatus d 70:00:01:00:00:05;5 p 70:00:01:00:00:06;6 e 1\n");
}

TEST(EnvironmentRecord, ALineWithoutAWordEndsTheRecord) {
  KeptBoardReports reports;
  PCBEnvironment env;
  const Read r = ReadRecord(env, "*Environment\noptions rdx-ae--l mm 1 45 0.02\n   \nselFilter ps\n*Layers\n");
  EXPECT_EQ(r.status, BOARD_MSG_ENVIRONMENT_SYNTAX);
  EXPECT_EQ(r.next, "*Layers");
  ASSERT_EQ(reports.client.Texts().size(), 1u);
  EXPECT_EQ(reports.client.Texts()[0].rfind("*Environment : syntax error: ", 0), 0u) << reports.client.Texts()[0];
  // What came before stands; what came after was passed over.
  EXPECT_EQ(env.GetUnits(), 2);
  EXPECT_EQ(env.GetSelectionFilter(), kDefaultSelectionFilter);
}

TEST(EnvironmentRecord, ChangeOrderStatusDatesAndTheForwardLine) {
  UtcClock utc;
  const struct {
    std::int64_t seconds;
    const char* text;
  } dates[] = {
      {0, "70:00:01:00:00:00"},
      {915148798, "98:11:31:23:59:58"},  // 1998-12-31 23:59:58
      {1052204889, "103:04:06:07:08:09"},  // 2003-05-06 07:08:09: three digits
  };
  for (const auto& d : dates) EXPECT_EQ(ChangeOrderDateText(d.seconds), d.text) << d.seconds;
  // The forward line is the change-order link's committed status, the last
  // line of the record.
  const struct {
    PCBFcoStatus status;
    const char* line;
  } forward[] = {
      {PCBFcoStatus(1052204889, 915148798, 2),
       "\nfcostatus d 103:04:06:07:08:09;1052204889 p 98:11:31:23:59:58;915148798 e 2\n"},
      {PCBFcoStatus(-5, -1, 0), "\nfcostatus d 70:00:01:00:00:00;0 p 70:00:01:00:00:00;0 e 0\n"},
  };
  for (const auto& f : forward) {
    PCBEnvironment env;
    env.GetEcoLink().GetCommitted() = f.status;
    const std::string text = WriteRecord(env);
    const std::string line = f.line;
    ASSERT_GE(text.size(), line.size());
    EXPECT_EQ(text.substr(text.size() - line.size()), line) << text;
  }
}

TEST(EnvironmentRecord, ANewDesignWritesItsDefaultsAndReadsThemBack) {
  UtcClock utc;
  PCBEnvironment env;
  const std::string text = WriteRecord(env);
  // No forward change applied yet, no backward change pending: the forward
  // line alone ends the record.
  const std::string last = "\nsnapGrid 1.2\nfcostatus d 70:00:01:00:00:00;0 p 70:00:01:00:00:00;0 e 0\n";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last) << text;
  EXPECT_EQ(text.find("bcostatus"), std::string::npos);
  EXPECT_EQ(text.rfind("*Environment\noptions rdx-ae--l mil 2 90 0.015\nselFilter psv-fgthkm--e\n@traceStyles\n"
                       "traceStyle trace_6 0.006 0.006 none\ncurrentTraceStyle trace_8 0.008 0.008 none\n",
                       0),
            0u)
      << text;
  PCBEnvironment again;
  again.SetUnits(2);
  again.SetSelectionFilter(0);
  EXPECT_EQ(ReadRecord(again, text + "*Layers\n").next, "*Layers");
  EXPECT_EQ(WriteRecord(again), text);
}


// --- the change-order link the settings own

// A design-less environment (the program's) has no board to keep a
// backward status for: the line is passed over, the record read on.
TEST(EcoLink, TheProgramsSettingsPassTheBackwardLineOver) {
  UtcClock utc;
  KeptBoardReports reports;
  PCBEnvironment env;
  const Read r = ReadRecord(env, kRecord);
  EXPECT_EQ(r.next, "*DRC 0.006 0.006");
  EXPECT_EQ(r.status, 0);
  const std::string text = WriteRecord(env);
  EXPECT_EQ(text.find("bcostatus"), std::string::npos) << text;
  EXPECT_NE(text.find("\nfcostatus d 70:00:01:00:00:05;5 p 70:00:01:00:00:06;6 e 1\n"), std::string::npos) << text;
}

// Each "fcostatus" line read starts from an empty record: a board read into
// settings that held another's status keeps none of it (the level of a line
// without one, everything of a malformed line, reads as 0).
TEST(EcoLink, AForwardLineReadReplacesTheStatusHeld) {
  const struct {
    const char* line;
    std::int32_t time, netlist, level;
  } cases[] = {
      {"fcostatus d x;5 p y;6", 5, 6, 0},
      {"fcostatus d x;5 e 2", 0, 0, 0},
      {"FCOSTATUS d x;7 p y;8 e 4", 7, 8, 4},
  };
  for (const auto& c : cases) {
    PCBEnvironment env;
    env.GetEcoLink().GetCommitted() = PCBFcoStatus(100, 200, 3);
    ReadRecord(env, std::string("*Environment\n") + c.line + "\n*Layers\n");
    const PCBFcoStatus& read = env.GetEcoLink().GetCommitted();
    EXPECT_EQ(read.GetTime(), c.time) << c.line;
    EXPECT_EQ(read.GetNetlistTime(), c.netlist) << c.line;
    EXPECT_EQ(read.GetLevel(), c.level) << c.line;
  }
}

// The status in force and what the board file keeps: committed "p" 100,
// pending "p" as the row says, made at level 5. The dates of the written
// "p" were worked out by hand (100 s is 00:01:40, 200 s 00:03:20).
TEST(EcoLink, TheForwardStatusInForceAndTheLineWritten) {
  UtcClock utc;
  const struct {
    bool pending;
    std::int32_t pendingTime;
    std::uint32_t current;
    std::int32_t inForce;
    const char* written;
  } cases[] = {
      {false, 0, 5, 100, "70:00:01:00:01:40;100"},
      // Pending at or above the level seen: in force, not yet committed.
      {true, 200, 5, 200, "70:00:01:00:01:40;100"},
      {true, 200, 4, 200, "70:00:01:00:01:40;100"},
      // An edit above the pending level: the newer stamp is committed.
      {true, 200, 6, 100, "70:00:01:00:03:20;200"},
      // An older pending stamp is never committed.
      {true, 50, 6, 100, "70:00:01:00:01:40;100"},
  };
  for (const auto& c : cases) {
    PCBEnvironment env;
    PCBEcoLink& link = env.GetEcoLink();
    link.GetCommitted().SetNetlistTime(100);
    if (c.pending) link.SetPending(std::make_unique<PCBFcoStatus>(0, c.pendingTime, 0), 5);
    link.SetCurrentLevel(c.current);
    EXPECT_EQ(link.InForceNetlistTime(), c.inForce) << c.current;
    const std::string text = WriteRecord(env);
    EXPECT_NE(text.find(std::string("fcostatus d 70:00:01:00:00:00;0 p ") + c.written + " e 0\n"), std::string::npos)
        << text;
  }
}

TEST(EcoLink, UndoRedoAndANewEditMoveThePendingStatus) {
  PCBEcoLink link(nullptr);
  link.SetPending(std::make_unique<PCBFcoStatus>(0, 200, 0), 5);
  link.SetCurrentLevel(6);
  link.NoteUndo(6);
  EXPECT_EQ(link.GetCurrentLevel(), 5u);
  EXPECT_EQ(link.InForceNetlistTime(), 200);
  link.NoteRedo(5);
  EXPECT_EQ(link.GetCurrentLevel(), 6u);
  EXPECT_EQ(link.InForceNetlistTime(), 0);
  // A new edit at level 5 keeps it; below its level it goes.
  link.DiscardAbove(5);
  ASSERT_NE(link.GetPending(), nullptr);
  link.DiscardAbove(4);
  EXPECT_EQ(link.GetPending(), nullptr);
}

TEST(EcoLink, TheNetlistPathIsTheOneGivenElseTheBoardsWithNlf) {
  kstv::testing::TestDir dir;
  PCBEcoLink unnamed(nullptr);
  EXPECT_EQ(unnamed.NetlistPath(nullptr), "");
  PCBDesign design;
  PCBEcoLink& link = design.GetEnvironment().GetEcoLink();
  EXPECT_EQ(link.NetlistPath(""), "");
  design.SetName(dir.win("work/b.tza").c_str());
  EXPECT_EQ(link.NetlistPath(nullptr), dir.win("work/b.nlf"));
  EXPECT_EQ(link.NetlistPath(dir.win("other/n.nlf").c_str()), dir.win("other/n.nlf"));
  EXPECT_EQ(link.NetlistPath(""), dir.win("work/b.nlf"));
}

TEST(EcoLink, TheNetlistStampsAreTheHeadersOwn) {
  kstv::testing::TestDir dir;
  dir.write("work/d.nlf",
            "*Trazelon Netlist\n*timestamp: netlist 1050000000\n*timestamp: last backannotation 1040000000\n*end\n");
  dir.write("work/plain.nlf", "*Trazelon Netlist\n*end\n");
  PCBEcoLink link(nullptr);
  std::int32_t netlist = -1;
  std::int32_t back = -1;
  link.ReadNetlistStamps(dir.win("work/d.nlf").c_str(), &netlist, &back);
  EXPECT_EQ(netlist, 1050000000);
  EXPECT_EQ(back, 1040000000);
  // Null outputs are skipped.
  link.ReadNetlistStamps(dir.win("work/d.nlf").c_str(), nullptr, &back);
  link.ReadNetlistStamps(dir.win("work/plain.nlf").c_str(), &netlist, nullptr);
  EXPECT_EQ(netlist, 0);
}

// A schematic editor's link that keeps what it was asked to send.
class KeptSuiteTexts : public PCBSuiteServices {
 public:
  explicit KeptSuiteTexts(int answer) : m_answer(answer), m_previous(GetSuiteServices()) { SetSuiteServices(this); }
  ~KeptSuiteTexts() override { SetSuiteServices(m_previous); }
  int RunSchematicEditor(const char*) override { return 0; }
  int SendCheckNetlists(const char* design) override {
    sent.push_back(std::string("CheckNetlists ") + design);
    return m_answer;
  }
  int SendBackannotate(const char* design, const char* program, const char* file) override {
    sent.push_back(std::string("backannotate ") + design + " " + program + " " + file);
    return m_answer;
  }
  int SendClearSelection(const char* design, int kind) override {
    sent.push_back("Clear_Selection " + std::string(design) + " " + std::to_string(kind));
    return m_answer;
  }
  int AddToSelection(const char* text, int step) override {
    sent.push_back("selection " + std::to_string(step) + " " + (text != nullptr ? text : ""));
    return m_answer;
  }
  int EditFootprint(const char*, const char*) override { return -1; }
  int StartSuiteProgram(const char*, int, unsigned) override { return 10154; }
  int IsSuiteProgramRunning(int) override { return 0; }
  std::vector<std::string> sent;

 private:
  int m_answer;
  PCBSuiteServices* m_previous;
};

// The issue writes a "*synchronized" group and asks the schematic editor
// in the order it reads the request: design, sending program, file. The
// board is in step only once the request was taken.
TEST(EcoLink, IssuingWritesTheGroupThenAsksTheSchematicEditor) {
  UtcClock utc;
  kstv::testing::TestDir dir;
  const std::string board = dir.win("work/b.tza");
  const std::string bco = dir.win("work/b.bco");
  const struct {
    bool link;
    int answer;
    int result;
    const char* report;  // the start of the one message, "" for none
    int inStep;
  } cases[] = {
      {true, 0, 0, "", 1},
      {true, 1, 26611, "Tornvik did not take the back-annotation request; the changes wait in ", 0},
      {false, 0, 26610, "No schematic editor link is there to back-annotate from ", 0},
  };
  for (const auto& c : cases) {
    KeptBoardReports reports;
    PCBDesign design(board.c_str());
    PCBEcoLink& link = design.GetEnvironment().GetEcoLink();
    std::unique_ptr<KeptSuiteTexts> suite = c.link ? std::make_unique<KeptSuiteTexts>(c.answer) : nullptr;
    BoardEcoList list;
    EXPECT_EQ(link.IssueBackwardChanges(&design, board.c_str(), &list), c.result) << c.result;
    if (suite) EXPECT_EQ(suite->sent, std::vector<std::string>{"backannotate " + board + " Trazelon " + bco});
    if (*c.report == '\0') {
      EXPECT_TRUE(reports.client.Texts().empty());
    } else {
      ASSERT_EQ(reports.client.Texts().size(), 1u);
      EXPECT_EQ(reports.client.Texts()[0], c.report + bco);
    }
    EXPECT_EQ(design.GetEnvironment().GetBackwardLog().IsInStep(), c.inStep) << c.result;
  }
  // Three issues, three groups after the one first line; each group is its
  // header and the mark with the issue's stamp.
  const std::string text = dir.read("work/b.bco");
  EXPECT_EQ(text.rfind("*Kestrava backwardECO\n", 0), 0u) << text;
  EXPECT_EQ(text.find("*Kestrava backwardECO", 1), std::string::npos) << text;
  std::size_t marks = 0;
  for (std::size_t at = text.find("*synchronized "); at != std::string::npos; at = text.find("*synchronized ", at + 1))
    ++marks;
  EXPECT_EQ(marks, 3u) << text;
}

TEST(EcoLink, AnIssueWhoseFileDoesNotOpenSaysSoAndSendsNothing) {
  KeptBoardReports reports;
  kstv::testing::TestDir dir;
  const std::string board = dir.win("work/missing/b.tza");
  PCBDesign design(board.c_str());
  KeptSuiteTexts suite(0);
  BoardEcoList list;
  EXPECT_EQ(design.GetEnvironment().GetEcoLink().IssueBackwardChanges(&design, board.c_str(), &list), 805);
  EXPECT_TRUE(suite.sent.empty());
  ASSERT_EQ(reports.client.Texts().size(), 1u);
  EXPECT_EQ(reports.client.Texts()[0], "Cannot open file:  " + dir.win("work/missing/b.bco"));
  EXPECT_EQ(design.GetEnvironment().GetBackwardLog().IsInStep(), 0);
  // Missing arguments.
  EXPECT_EQ(design.GetEnvironment().GetEcoLink().IssueBackwardChanges(nullptr, board.c_str(), &list), 1);
  EXPECT_EQ(design.GetEnvironment().GetEcoLink().IssueBackwardChanges(&design, board.c_str(), nullptr), 1);
}

// The records of the backward file the schematic has not taken: those
// stamped after the last file read, when the board's backward status is
// newer; each record once however often they are collected.
TEST(EcoLink, CollectingTakesTheFilesNewerRecordsOnce) {
  KeptBoardReports reports;
  kstv::testing::TestDir dir;
  const std::string board = dir.win("work/b.tza");
  // Written by hand in the record forms: a group of two renames.
  dir.write("work/b.bco",
            "*Kestrava backwardECO\n\n*ECOgroupheader 1050000000\n7\n*refrename 1050000000\nR1 R7\n"
            "*refrename 1050000000\nR2 R9\n");
  PCBDesign design(board.c_str());
  BackwardEcoLog& log = design.GetEnvironment().GetBackwardLog();
  PCBEcoLink& link = design.GetEnvironment().GetEcoLink();
  PCBEcoList list;
  // No status: nothing was left pending, the list stays as it was.
  EXPECT_EQ(link.CollectBackwardChanges(&design, &log, &list), 0);
  EXPECT_EQ(list.mainList.GetCount(), 0);
  // A status newer than the last file read (none: 0).
  dir.write("work/status.txt", "bcostatus d 103:03:10:18:40:00;1050000000 e 0\nnext\n");
  {
    CManagedFile in(CPathName(dir.win("work/status.txt").c_str()), "r");
    char line[256];
    int code = 0;
    ASSERT_NE(in.ReadLine(line, sizeof line, &code), nullptr);
    int error = 0;
    log.ReadStatus(&design, &in, line, sizeof line, &error);
    ASSERT_NE(log.GetStatus(), nullptr);
  }
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(link.CollectBackwardChanges(&design, &log, &list), 0);
    std::vector<std::string> got;
    for (CPtrDListNode* n = list.mainList.GetHead(); n != nullptr; n = n->next) {
      auto* item = static_cast<CEcoItem*>(n->data);
      got.push_back(std::to_string(item->kind) + " " + (item->GetRef() ? item->GetRef() : "") + " " +
                    (item->GetNewRef() ? item->GetNewRef() : ""));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"2  ", "8 R1 R7", "8 R2 R9"})) << round;
  }
  EXPECT_EQ(link.CollectBackwardChanges(nullptr, &log, &list), 1);
}


// A board window's answers to the automatic checks.
class CheckingView : public PCBDocumentLink {
 public:
  explicit CheckingView(int busy) : m_busy(busy) {}
  int IsViewBusy() override { return m_busy; }
  int RunNetlistCompare(int mode, const char* path) override {
    ++compares;
    asked.push_back(std::to_string(mode) + " " + path);
    return 0;
  }
  int compares = 0;
  std::vector<std::string> asked;

 private:
  int m_busy;
};

// The program's automatic netlist check, on or off while the object lives.
class AutoCheck {
 public:
  explicit AutoCheck(bool on) : m_saved(PCBEnvironment::Application()->GetOptions().flags) {
    std::uint32_t& flags = PCBEnvironment::Application()->GetOptions().flags;
    flags = on ? (flags | PCB_OPT_AUTO_NETLIST_CHECK) : (flags & ~static_cast<std::uint32_t>(PCB_OPT_AUTO_NETLIST_CHECK));
  }
  ~AutoCheck() { PCBEnvironment::Application()->GetOptions().flags = m_saved; }

 private:
  std::uint32_t m_saved;
};

// The check pending since the program was activated goes back to idle at
// the view's next event (unless the view is busy) and asks this program for
// the comparison when the automatic check is on, the board is named and no
// comparison is already requested. The modified mark is never touched.
TEST(EcoLink, APendingCheckAsksThisProgramForTheComparison) {
  const struct {
    int state;  // the check state before
    int busy;
    bool check;
    const char* path;
    int requests;  // comparison requests already raised
    int after;     // the check state after
    bool sent;
  } cases[] = {
      {1, 0, true, "b.tza", 0, 0, true},
      {1, 0, false, "b.tza", 0, 0, false},
      {1, 0, true, "", 0, 0, false},
      {1, 0, true, "b.tza", 1, 0, false},
      {1, 1, true, "b.tza", 0, 1, false},
      {0, 0, true, "b.tza", 0, 0, false},
      {2, 0, true, "b.tza", 0, 2, false},
  };
  for (const auto& c : cases) {
    AutoCheck check(c.check);
    KeptSuiteTexts suite(0);
    PCBDesign design(*c.path != '\0' ? c.path : nullptr);
    design.SetActivation(c.state);
    for (int i = 0; i < c.requests; ++i) design.RequestComparison();
    CheckingView view(c.busy);
    design.RequestCheckOnOpen(&view);
    EXPECT_EQ(design.GetActivation(), c.after) << c.state << c.busy << c.check << c.path << c.requests;
    EXPECT_EQ(design.GetModifiedState(), 0) << c.state << c.busy << c.check << c.path << c.requests;
    EXPECT_EQ(suite.sent, c.sent ? std::vector<std::string>{"CheckNetlists b.tza"} : std::vector<std::string>{})
        << c.state << c.busy << c.check << c.path << c.requests;
  }
  // A footprint library is never compared with a netlist.
  AutoCheck check(true);
  KeptSuiteTexts suite(0);
  PCBDesign library("parts.fpl");
  ASSERT_EQ(library.OpenFootprintLibrary(), 1);
  library.SetActivation(1);
  CheckingView view(0);
  library.RequestCheckOnOpen(&view);
  EXPECT_TRUE(suite.sent.empty());
}

// A comparison request compares the netlist beside the board when its stamp
// (1050000000) is later than the "p" of the forward status in force (the
// pending one, made at the current level, wins over the committed one).
// The request is used up whatever came of it; a board without a netlist
// beside it is skipped without a report.
TEST(EcoLink, AComparisonRequestComparesANewerNetlist) {
  kstv::testing::TestDir dir;
  dir.write("work/b.nlf", "*Trazelon Netlist\n*timestamp: netlist 1050000000\n*end\n");
  const std::string board = dir.win("work/b.tza");
  const struct {
    std::int32_t committed;
    std::int32_t pending;  // 0: none
    int requests;
    int busy;
    bool isNew;
    bool check;
    int compares;
  } cases[] = {
      {1049999999, 0, 1, 0, false, true, 1},
      {1050000000, 0, 1, 0, false, true, 0},
      {1050000000, 1049999999, 1, 0, false, true, 1},
      {1049999999, 1050000000, 1, 0, false, true, 0},
      {1049999999, 0, 1, 1, false, true, 0},
      {1049999999, 0, 0, 0, false, true, 0},
      {1049999999, 0, 1, 0, true, true, 0},
      {1049999999, 0, 1, 0, false, false, 0},
      {1049999999, 0, 2, 0, false, true, 1},
  };
  for (const auto& c : cases) {
    AutoCheck check(c.check);
    PCBDesign design(board.c_str());
    design.SetNewDesign(c.isNew ? 1 : 0);
    PCBEcoLink& link = design.GetEnvironment().GetEcoLink();
    link.GetCommitted().SetNetlistTime(c.committed);
    if (c.pending != 0) link.SetPending(std::make_unique<PCBFcoStatus>(0, c.pending), link.GetCurrentLevel());
    for (int i = 0; i < c.requests; ++i) design.RequestComparison();
    design.SetActivation(1);
    CheckingView view(c.busy);
    design.CheckOnActivate(&view);
    const std::string label = std::to_string(c.committed) + " " + std::to_string(c.pending) + " " +
                              std::to_string(c.requests) + std::to_string(c.busy) + std::to_string(c.isNew) +
                              std::to_string(c.check);
    EXPECT_EQ(view.compares, c.compares) << label;
    // Automatic, with the netlist beside the board (the design has no netlist name).
    if (c.compares == 1) EXPECT_EQ(view.asked, std::vector<std::string>{"1 " + dir.win("work/b.nlf")}) << label;
    EXPECT_EQ(design.GetComparisonRequests(), c.requests > 0 ? c.requests - 1 : 0) << label;
    // The check state is the view events' business.
    EXPECT_EQ(design.GetActivation(), 1) << label;
  }
  // Reading a missing netlist would put up its "Unable to open" box.
  AutoCheck check(true);
  kstv::testdriver::ClearMessageBoxLog();
  PCBDesign bare(dir.win("work/bare.tza").c_str());
  bare.RequestComparison();
  CheckingView view(0);
  bare.CheckOnActivate(&view);
  EXPECT_EQ(view.compares, 0);
  EXPECT_EQ(bare.GetComparisonRequests(), 0);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  // A board whose netlist name is another file compares that one, under
  // ".nlf" whatever extension the name has.
  dir.write("work/sch/top.nlf", "*Trazelon Netlist\n*timestamp: netlist 1050000000\n*end\n");
  bare.GetBoardFileState().netlistPath = dir.win("work/sch/top.pad");
  bare.RequestComparison();
  bare.CheckOnActivate(&view);
  EXPECT_EQ(view.asked, std::vector<std::string>{"1 " + dir.win("work/sch/top.nlf")});
}

}  // namespace
}  // namespace environment_test
