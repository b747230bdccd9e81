// The snap grid, selection filter, options and minimums commands through
// the board window's command table on the small example board, their
// dialogs scripted: what OK stores, what Cancel keeps, what is redrawn,
// the ini file the options write (read back by Python's configparser and
// compared byte for byte by cmp) and the fills a clearance change pours
// again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/commands/settings_commands.h"
#include "board/commands/style_commands.h"
#include "board/model/board_settings.h"
#include "board/model/component.h"
#include "board/model/connection.h"
#include "board/model/environment.h"
#include "board/model/fill_regeneration.h"
#include "board/model/net.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/snap_grids.h"
#include "board/model/via.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "platform/controls/dialog.h"
#include "common/command_dialogs.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"

namespace {
namespace settings_commands_test {

constexpr unsigned kLinesArcs = 32798, kTexts = 32799, kTraces = 32800;
constexpr unsigned kSnapGrid = 32792, kFilter = 32806, kOptions = 32837, kMinimums = 32921;
constexpr unsigned kPadstacks = 32808, kDrillSymbols = 32923, kRatsnest = 32924, kCycleStyles = 32847, kCycleLayers = 32908;

class SettingsDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    asked.push_back(templateName);
    if (auto* r = dynamic_cast<CGraphicStylesRecord*>(record); r && onGraphic) onGraphic(r);
    if (auto* r = dynamic_cast<CTextStylesRecord*>(record); r && onText) onText(r);
    if (auto* r = dynamic_cast<CTraceStylesRecord*>(record); r && onTrace) onTrace(r);
    if (auto* r = dynamic_cast<CSnapGridRecord*>(record); r && onGrid) onGrid(r);
    if (auto* r = dynamic_cast<CSelectionFilterRecord*>(record); r && onFilter) onFilter(r);
    if (auto* r = dynamic_cast<COptionsRecord*>(record); r && onOptions) onOptions(r);
    if (auto* r = dynamic_cast<CMfgRulesRecord*>(record); r && onRules) onRules(r);
    if (auto* r = dynamic_cast<CPadstacksRecord*>(record); r && onPadstacks) onPadstacks(r);
    if (auto* r = dynamic_cast<CPinStyleRecord*>(record); r && onPinStyle) onPinStyle(r);
    if (auto* r = dynamic_cast<CDrillSymbolsRecord*>(record); r && onDrillSymbols) onDrillSymbols(r);
    return answer;
  }
  std::function<void(CGraphicStylesRecord*)> onGraphic;
  std::function<void(CTextStylesRecord*)> onText;
  std::function<void(CTraceStylesRecord*)> onTrace;
  std::function<void(CSnapGridRecord*)> onGrid;
  std::function<void(CSelectionFilterRecord*)> onFilter;
  std::function<void(COptionsRecord*)> onOptions;
  std::function<void(CMfgRulesRecord*)> onRules;
  std::function<void(CPadstacksRecord*)> onPadstacks;
  std::function<void(CPinStyleRecord*)> onPinStyle;
  std::function<void(CDrillSymbolsRecord*)> onDrillSymbols;
  std::vector<std::string> asked;
  int answer = 1;
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The keys of a section in file order, as configparser reads them.
Pairs SectionOf(const std::string& path, const std::string& section) {
  std::string out;
  const int rc = kstv::testing::RunCapture(
      {kstv::testing::FindTool("python3"), "-c",
       "import configparser,sys\n"
       "c = configparser.ConfigParser(interpolation=None)\n"
       "c.optionxform = str\n"
       "c.read(sys.argv[1])\n"
       "for k, v in c.items(sys.argv[2]): print(k + '\\t' + v)\n",
       path, section},
      &out, true);
  EXPECT_EQ(rc, 0) << out;
  Pairs pairs;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(at, end - at);
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) pairs.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    at = end + 1;
  }
  return pairs;
}

class SettingsCommands : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = canvas.get();
    const std::string example = kstv::testing::SourceDir() + "/examples/boards/tiny.tza";
    CManagedFile in(CPathName(example.c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    previous = PCBEnvironment::SetCurrent(&design.GetEnvironment());
    core->SetDialogs(&dialogs);
    core->PushTool(new PCBSelectTool(canvas.get()));
    kstv::testdriver::ClearMessageBoxLog();
  }
  void TearDown() override {
    core->SetDialogs(nullptr);
    BoardWindowTest::TearDown();
    PCBEnvironment::SetCurrent(previous);
  }
  void Run(unsigned id) {
    PCBTool* top = core->TopTool();
    if (top == nullptr || !top->IsSelectTool()) core->PushTool(new PCBSelectTool(canvas.get()));
    DispatchBoardCommand(*core, nullptr, id, CN_COMMAND, nullptr, nullptr);
  }
  // The command run as its row runs it, kept for what it drew.
  template <class Command>
  void RunHere(Command* command) {
    core->StartTool(command);
  }
  PCBEnvironment& Env() { return design.GetEnvironment(); }

  kstv::testing::TestDir dir;
  PCBItemContext ctx;
  SettingsDialogs dialogs;
  PCBEnvironment* previous = nullptr;
};

// ---- styles

// A list left as it was keeps its entries (the same objects), and the
// style chosen in the copy still becomes current by its name; an edited
// list replaces the settings' one; Cancel changes nothing. Each kind
// opens its own dialog.
TEST_F(SettingsCommands, StyleListsAreReplacedOnlyWhenChangedAndTheChosenStyleBecomesCurrent) {
  GraphicStyleList& lines = Env().GetGraphicStyles();
  lines.DeleteAll();
  lines.Append(new GraphicStyle("thin", 0.005));
  lines.Append(new GraphicStyle("wide", 0.02));
  lines.SetCurrent(lines.At(0));
  GraphicStyle* thin = lines.At(0);
  GraphicStyle* wide = lines.At(1);
  dialogs.onGraphic = [](CGraphicStylesRecord* r) {
    ASSERT_EQ(r->edited.Count(), 2);
    EXPECT_EQ(r->edited.GetCurrent(), r->edited.At(0));
    r->edited.SetCurrent(r->edited.At(1));
  };
  Run(kLinesArcs);
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines.At(0), thin);
  EXPECT_EQ(lines.GetCurrent(), wide);
  EXPECT_EQ(Env().GetStyleMode().Get(), PCB_STYLE_LINE_ARC);

  dialogs.onGraphic = [](CGraphicStylesRecord* r) {
    r->edited.At(0)->SetWidth(0.007);
    r->edited.Append(new GraphicStyle("bold", 0.05));
    r->edited.SetCurrent(r->edited.At(2));
  };
  Run(kLinesArcs);
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_DOUBLE_EQ(lines.At(0)->width, 0.007);
  ASSERT_NE(lines.GetCurrent(), nullptr);
  EXPECT_EQ(lines.GetCurrent()->name, "bold");

  dialogs.answer = 2;
  dialogs.onGraphic = [](CGraphicStylesRecord* r) { r->edited.DeleteAll(); };
  dialogs.onText = [](CTextStylesRecord* r) { r->edited.DeleteAll(); };
  dialogs.onTrace = [](CTraceStylesRecord* r) { r->edited.DeleteAll(); };
  const int texts = Env().GetTextStyles().Count(), traces = Env().GetTraceStyles().Count();
  for (unsigned id : {kLinesArcs, kTexts, kTraces}) Run(id);
  EXPECT_EQ(lines.Count(), 3);
  EXPECT_EQ(Env().GetTextStyles().Count(), texts);
  EXPECT_EQ(Env().GetTraceStyles().Count(), traces);
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"DLGCLA", "DLGCLA", "DLGCLA", "DLGCSTXT", "DLGCSTR"}));
}

// An edited trace style list goes in; its chosen style is current and the
// style box is back on trace styles.
TEST_F(SettingsCommands, TraceStylesTakeTheEditedList) {
  Env().SetCurrentGraphicStyle(Env().GetCurrentGraphicStyle());
  dialogs.onTrace = [](CTraceStylesRecord* r) {
    r->edited.DeleteAll();
    r->edited.Append(new TraceStyle("power", 0.05, 0.02, "VIA40"));
    r->edited.SetCurrent(r->edited.At(0));
  };
  Run(kTraces);
  TraceStyleList& traces = Env().GetTraceStyles();
  ASSERT_EQ(traces.Count(), 1);
  ASSERT_EQ(traces.GetCurrent(), traces.At(0));
  EXPECT_EQ(traces.GetCurrent()->name, "power");
  EXPECT_DOUBLE_EQ(traces.GetCurrent()->clearance, 0.02);
  EXPECT_EQ(Env().GetStyleMode().Get(), PCB_STYLE_TRACE);
}

// ---- snap grid

// A new current spacing is taken and redrawn; a list edited with the
// current grid left alone replaces the list and redraws nothing; Cancel
// keeps both.
TEST_F(SettingsCommands, SnapGridTakesTheEditedGridAndRedrawsOnlyForTheCurrentOne) {
  SnapGridSettings& grids = Env().GetSnapGrids();
  const double current = grids.current;
  std::vector<double> shown;
  dialogs.onGrid = [&](CSnapGridRecord* r) {
    shown = r->grids;
    EXPECT_DOUBLE_EQ(r->spacing, current);
    r->grids = {0.01, current, 0.2};
  };
  PCBSnapGridCommand listOnly(canvas.get());
  RunHere(&listOnly);
  ASSERT_EQ(dialogs.asked, std::vector<std::string>{"DLGSNAPGRID"});
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(listOnly.redrawn, 0);
  std::vector<double> now;
  for (double* v = grids.Grids().First(); v != nullptr; v = grids.Grids().Next()) now.push_back(*v);
  EXPECT_EQ(now, (std::vector<double>{0.01, current, 0.2}));
  EXPECT_DOUBLE_EQ(grids.current, current);

  dialogs.onGrid = [](CSnapGridRecord* r) { r->spacing = 0.01; };
  PCBSnapGridCommand newGrid(canvas.get());
  RunHere(&newGrid);
  EXPECT_EQ(newGrid.redrawn, 1);
  EXPECT_DOUBLE_EQ(grids.current, 0.01);

  dialogs.answer = 2;
  dialogs.onGrid = [](CSnapGridRecord* r) {
    r->spacing = 0.2;
    r->grids = {0.5};
  };
  Run(kSnapGrid);
  EXPECT_DOUBLE_EQ(grids.current, 0.01);
  EXPECT_EQ(grids.Grids().Count(), 3);
}

// With a spacing of 0 the arrows move nothing and make no step.
TEST_F(SettingsCommands, AZeroGridMakesTheArrowsDoNothing) {
  dialogs.onGrid = [](CSnapGridRecord* r) { r->spacing = 0.0; };
  Run(kSnapGrid);
  ASSERT_EQ(Env().GetCurrentGrid(), 0.0);
  auto* r1 = dynamic_cast<PCBComponent*>(design.FindComponentByRefdes("R1"));
  ASSERT_NE(r1, nullptr);
  r1->SetSelected(1);
  canvas->selection->AddTail(r1);
  const double x = r1->GetX(), y = r1->GetY();
  const std::int32_t level = design.GetEditLevel();
  for (UINT key : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) core->OnKeyDown(key);
  auto* now = dynamic_cast<PCBComponent*>(design.FindComponentByRefdes("R1"));
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->GetX(), x);
  EXPECT_EQ(now->GetY(), y);
  EXPECT_EQ(design.GetEditLevel(), level);
}

// ---- selection filter

TEST_F(SettingsCommands, SelectionFilterStoresTheWordOnOkOnly) {
  const std::uint32_t word = Env().GetSelectionFilter();
  dialogs.onFilter = [&](CSelectionFilterRecord* r) {
    EXPECT_EQ(r->word, word);
    r->word = 0x5;
  };
  Run(kFilter);
  EXPECT_EQ(Env().GetSelectionFilter(), 0x5u);
  dialogs.answer = 2;
  dialogs.onFilter = [](CSelectionFilterRecord* r) { r->word = 0x1FFF; };
  Run(kFilter);
  EXPECT_EQ(Env().GetSelectionFilter(), 0x5u);
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"DLG_CFG_SEL_FILTER", "DLG_CFG_SEL_FILTER"}));
}

// ---- options

// "Save Settings" ticked: the 23 keys in their order, PaintCurrentLast
// with its trailing blank; the running options are the edited ones and
// the new auto-save interval restarts the countdown.
TEST_F(SettingsCommands, OptionsWithSaveSettingsWriteTheKeysInOrderAndRestartTheAutoSave) {
  dir.write("windows/kstv.ini", "");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Trazelon", -1, nullptr, nullptr));
  const PCBOptions saved = Env().GetOptions();
  const PCBRepaintStyle repaint = canvas->repaintStyle;
  dialogs.onOptions = [](COptionsRecord* r) {
    r->options.units = 2;
    r->options.rotationIncrement = 45.0;
    r->options.snapToPinThreshold = 0.02;
    r->options.autosaveInterval = 3;
    r->options.zoomScale = 1.5;
    r->options.zoomFit = 0.8;
    r->options.autopanSensitivity = 500;
    r->options.autopanHotZone = 4;
    r->options.panCoarse = 0.3;
    r->options.panFine = 0.02;
    r->options.flags = PCB_OPT_AUTOSAVE | PCB_OPT_RUBBERBANDING | PCB_OPT_DRC_SOUND | PCB_OPT_BEST_REP;
    r->options.repaintPasses = PCB_PASSES_FORMAL;
    r->options.repaintStyle = PCB_STYLE_OUTLINE;
    r->options.currentLayerLast = 0;
    r->saveSettings = 1;
  };
  core->autoSaveCountdown = 1234;
  design.ClearModified();
  Run(kOptions);
  ASSERT_EQ(dialogs.asked, std::vector<std::string>{"DLGCGD"});
  const Pairs expected = {
      {"Units", "\"mm\""},
      {"Rotation", "45"},
      {"PinSnapThreshold", "0.02"},
      {"AutoSaveInterval", "3"},
      {"AutoSave", "ON"},
      {"ZoomFactor", "1.5"},
      {"ViewFitPercent", "80"},
      {"AutoPanSensitivity", "500"},
      {"AutoPanSize", "4"},
      {"CoarsePanDelta", "30"},
      {"FinePanDeltaA", "2"},
      {"Rubberbanding", "ON"},
      {"AutoCompleteQDT", "OFF"},
      {"AutoECOCheck", "OFF"},
      {"AutomaticLoopRemoval", "OFF"},
      {"OnLineDRC", "OFF"},
      {"DRCWarning", "ON"},
      {"AutoPan", "OFF"},
      {"PlacementCrosshair", "OFF"},
      {"UnitBestRepresentation", "ON"},
      {"PaintPasses", "\"Formal\""},
      {"PaintStyle", "\"outline\""},
      {"PaintCurrentLast", "OFF"},
  };
  EXPECT_EQ(SectionOf(dir.host("windows/kstv.ini"), "Trazelon"), expected);
  // The key is registered with the blank that ends its name; the ini
  // writer, like every reader of the file, trims key names.
  EXPECT_STREQ(g_paintCurrentLastSetting.m_keyName, "PaintCurrentLast ");
  EXPECT_NE(dir.read("windows/kstv.ini").find("\nPaintCurrentLast=OFF"), std::string::npos);
  EXPECT_EQ(Env().GetUnits(), 2);
  EXPECT_DOUBLE_EQ(Env().GetZoomFactor(), 1.5);
  EXPECT_EQ(canvas->repaintStyle.passes, PCB_PASSES_FORMAL);
  EXPECT_EQ(canvas->repaintStyle.style, PCB_STYLE_OUTLINE);
  EXPECT_EQ(canvas->repaintStyle.currentLayerLast, 0);
  EXPECT_EQ(design.IsModified(), 1);
  EXPECT_EQ(core->autoSaveCountdown, 3 * 60000);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());

  // The program's settings and the view as they were.
  PCBOptions back = saved;
  EXPECT_TRUE(SaveOptionsToSettings(back, repaint.passes, repaint.style, repaint.currentLayerLast));
  canvas->repaintStyle = repaint;
}

// An ini file that cannot be replaced (a directory stands in its place) is
// said with its path; the options still hold for this run.
TEST_F(SettingsCommands, OptionsWhoseIniWriteFailsSayTheFileCouldNotBeSaved) {
  dir.write("windows/kstv.ini", "[Trazelon]\r\nRotation=90\r\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Trazelon", -1, nullptr, nullptr));
  std::filesystem::remove(dir.host("windows/kstv.ini"));
  std::filesystem::create_directory(dir.host("windows/kstv.ini"));
  dialogs.onOptions = [](COptionsRecord* r) {
    r->options.rotationIncrement = 30.0;
    r->saveSettings = 1;
  };
  Run(kOptions);
  EXPECT_DOUBLE_EQ(Env().GetOptions().rotationIncrement, 30.0);
  const std::vector<std::string>& boxes = kstv::testdriver::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  const std::string said = dir.win("windows/kstv.ini") + " could not be saved.";
  EXPECT_EQ(boxes[0].substr(boxes[0].find('|') + 1), said) << boxes[0];
  std::filesystem::remove(dir.host("windows/kstv.ini"));
}

// Unticked: the running options change, the ini file does not; the
// interval left alone keeps the countdown where it was.
TEST_F(SettingsCommands, OptionsWithoutSaveSettingsLeaveTheIniFileAlone) {
  dir.write("windows/kstv.ini", "[Trazelon]\r\nRotation=90\r\nUnits=\"mils\"\r\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Trazelon", -1, nullptr, nullptr));
  dir.write("before.ini", dir.read("windows/kstv.ini"));
  const int interval = Env().GetOptions().autosaveInterval;
  dialogs.onOptions = [](COptionsRecord* r) {
    r->options.rotationIncrement = 30.0;
    r->options.units = 2;
    r->saveSettings = 0;
  };
  core->autoSaveCountdown = 1234;
  Run(kOptions);
  EXPECT_DOUBLE_EQ(Env().GetOptions().rotationIncrement, 30.0);
  EXPECT_EQ(Env().GetOptions().autosaveInterval, interval);
  EXPECT_EQ(core->autoSaveCountdown, 1234);
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("cmp"), dir.host("before.ini"), dir.host("windows/kstv.ini")},
                                      &out, true),
            0)
      << out;
}

// A zoom factor of 0 or below keeps the one in use; Cancel keeps every
// option.
TEST_F(SettingsCommands, OptionsIgnoreAZoomFactorNotAboveZeroAndCancelKeepsAll) {
  const double zoom = Env().GetZoomFactor();
  ASSERT_GT(zoom, 0.0);
  for (const double bad : {0.0, -2.0}) {
    SCOPED_TRACE(bad);
    dialogs.onOptions = [bad](COptionsRecord* r) {
      r->options.zoomScale = bad;
      r->options.rotationIncrement = 15.0;
    };
    Run(kOptions);
    EXPECT_DOUBLE_EQ(Env().GetZoomFactor(), zoom);
    EXPECT_DOUBLE_EQ(Env().GetOptions().rotationIncrement, 15.0);
  }
  dialogs.answer = 2;
  dialogs.onOptions = [](COptionsRecord* r) {
    r->options.zoomScale = 9.0;
    r->options.rotationIncrement = 60.0;
  };
  Run(kOptions);
  EXPECT_DOUBLE_EQ(Env().GetZoomFactor(), zoom);
  EXPECT_DOUBLE_EQ(Env().GetOptions().rotationIncrement, 15.0);
}

// A change of the paint style or passes redraws the board; so does
// turning "current layer last" off, while turning it on only brings the
// current layer on top; the same values redraw nothing.
TEST_F(SettingsCommands, OptionsRedrawWhenThePaintingChanges) {
  canvas->repaintStyle = PCBRepaintStyle{};
  const struct {
    int passes, style, last;
    int redraw;  // 0 nothing, 1 the current layer on top, 2 everything
  } cases[] = {
      {PCB_PASSES_ONE_PASS, PCB_STYLE_FILL, 1, 0},  // as it was
      {PCB_PASSES_FORMAL, PCB_STYLE_FILL, 1, 2},
      {PCB_PASSES_FORMAL, PCB_STYLE_OUTLINE, 1, 2},
      {PCB_PASSES_FORMAL, PCB_STYLE_OUTLINE, 0, 2},
      {PCB_PASSES_FORMAL, PCB_STYLE_OUTLINE, 1, 1},
      {PCB_PASSES_ONE_PASS, PCB_STYLE_OUTLINE, 0, 2},  // passes and last at once: everything
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.passes * 100 + c.style * 10 + c.last);
    dialogs.onOptions = [&c](COptionsRecord* r) {
      r->options.repaintPasses = c.passes;
      r->options.repaintStyle = c.style;
      r->options.currentLayerLast = c.last;
    };
    PCBOptionsCommand command(canvas.get());
    RunHere(&command);
    EXPECT_EQ(command.redraw, c.redraw);
    EXPECT_EQ(canvas->repaintStyle.passes, c.passes);
    EXPECT_EQ(canvas->repaintStyle.style, c.style);
    EXPECT_EQ(canvas->repaintStyle.currentLayerLast, c.last);
  }
}

// ---- minimums

class MinimumsCommand : public SettingsCommands {
 protected:
  PCBItem* Fill() {
    PCBItemList fills;
    design.CollectByKind(&fills, 0);
    return fills.GetCount() == 1 ? static_cast<PCBItem*>(fills.GetHead()->data) : nullptr;
  }
};

// The fill (made stale first, so a pour shows) is poured again when the
// copper clearance moves by 0.001, not by 0.00005 nor for the trace width
// alone; the drill clearance counts like the copper clearance.
TEST_F(MinimumsCommand, AClearanceChangeOfATenthOfAMilPoursTheFillsAgain) {
  const struct {
    int which;
    double delta;
    bool poured;
  } cases[] = {
      {PCB_MIN_COPPER_CLEARANCE, 0.001, true},
      {PCB_MIN_COPPER_CLEARANCE, 0.00005, false},
      {PCB_MIN_TRACE_WIDTH, 0.002, false},
      {PCB_MIN_DRILL_CLEARANCE, -0.001, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.which * 10 + (c.poured ? 1 : 0));
    PCBItem* fill = Fill();
    ASSERT_NE(fill, nullptr);
    auto* pour = dynamic_cast<PCBFillRegeneration*>(fill);
    ASSERT_NE(pour, nullptr);
    fill->Invalidate();
    ASSERT_EQ(pour->NeedsRegeneration(), 1);
    double before[PCB_MIN_COUNT];
    design.GetRuleCheck().GetMfgRules(before);
    dialogs.onRules = [&c](CMfgRulesRecord* r) { r->values[c.which] += c.delta; };
    Run(kMinimums);
    double after[PCB_MIN_COUNT];
    design.GetRuleCheck().GetMfgRules(after);
    EXPECT_NEAR(after[c.which], before[c.which] + c.delta, 1e-12);
    EXPECT_EQ(pour->NeedsRegeneration(), c.poured ? 0 : 1);
  }
  EXPECT_EQ(dialogs.asked.size(), 4u);
  EXPECT_EQ(dialogs.asked[0], "DLG_DESIGN_RULES");
}

// Minimums below 0 are stored as 0; Cancel stores nothing.
TEST_F(MinimumsCommand, NegativeMinimumsAreStoredAsZeroAndCancelKeepsThem) {
  dialogs.onRules = [](CMfgRulesRecord* r) {
    r->values[PCB_MIN_ANNULAR_RING] = -0.01;
    r->values[PCB_MIN_SPOKE_WIDTH] = -1.0;
  };
  Run(kMinimums);
  double now[PCB_MIN_COUNT];
  design.GetRuleCheck().GetMfgRules(now);
  EXPECT_EQ(now[PCB_MIN_ANNULAR_RING], 0.0);
  EXPECT_EQ(now[PCB_MIN_SPOKE_WIDTH], 0.0);
  dialogs.answer = 2;
  dialogs.onRules = [](CMfgRulesRecord* r) { r->values[PCB_MIN_ANNULAR_RING] = 0.05; };
  Run(kMinimums);
  design.GetRuleCheck().GetMfgRules(now);
  EXPECT_EQ(now[PCB_MIN_ANNULAR_RING], 0.0);
}


// The answer Yes to the dialog's question (checkBoard) empties the
// selection and checks the whole board with the new minimums: a copper
// clearance of half an inch puts markers between the board's copper (its
// fill selected before, so a selection check would not see them); with No
// the board keeps its errors (none).
TEST_F(MinimumsCommand, AskedForACheckTheCommandChecksTheWholeBoard) {
  ASSERT_EQ(design.GetErrors().GetCount(), 0);
  for (int check : {0, 1}) {
    SCOPED_TRACE(check);
    PCBItemList items;
    design.CollectByKind(&items, 0);
    ASSERT_EQ(items.GetCount(), 1);
    canvas->selection->RemoveAll();
    canvas->selection->AddTail(items.GetHead()->data);
    dialogs.onRules = [check](CMfgRulesRecord* r) {
      r->values[PCB_MIN_COPPER_CLEARANCE] = 0.5 + 0.1 * check;
      r->checkBoard = check;
    };
    Run(kMinimums);
    if (check) {
      EXPECT_EQ(canvas->selection->GetCount(), 0);
      EXPECT_GT(design.GetErrors().GetCount(), 0);
    } else {
      EXPECT_EQ(design.GetErrors().GetCount(), 0);
    }
  }
}

}  // namespace settings_commands_test
}  // namespace

namespace {
namespace settings_commands_test {

// ---- padstacks, pin padstack, ratsnest display, the box cycling

// The via of GND on the example board.
PCBVia* GndVia(PCBDesign& design) {
  auto* net = dynamic_cast<PCBNet*>(design.FindNetByName("GND"));
  return net != nullptr && net->Vias() != nullptr ? net->Vias()->First() : nullptr;
}

// Cancel keeps the design's own definitions (the same objects). OK: the
// design holds the edited list, is marked changed, the new definition
// carries the id its name got in the registry, and the via, which named
// VIA40, finds the edited VIA40 (its old definition is gone).
TEST_F(SettingsCommands, PadstacksTakeTheEditedListAndEveryItemFindsItsDefinitionAgain) {
  PCBPadstackTable& defs = design.GetPadstackDefinitions();
  ASSERT_EQ(defs.Count(), 2);
  PCBPadstack* smd = defs.At(0);
  PCBVia* via = GndVia(design);
  ASSERT_NE(via, nullptr);
  ASSERT_NE(via->GetPadstackDef(), nullptr);
  EXPECT_EQ(via->GetPadstackDef()->GetName(), "VIA40");
  design.ClearModified();

  dialogs.answer = 2;
  dialogs.onPadstacks = [this](CPadstacksRecord* r) {
    EXPECT_EQ(r->canvas, canvas.get());
    ASSERT_EQ(r->edited.Count(), 2);
    EXPECT_EQ(r->edited.At(0)->GetName(), "SMD");
    EXPECT_EQ(r->edited.At(1)->GetName(), "VIA40");
    r->edited.Clear();
  };
  Run(kPadstacks);
  ASSERT_EQ(defs.Count(), 2);
  EXPECT_EQ(defs.At(0), smd);
  EXPECT_EQ(design.GetModifiedState(), 0);

  dialogs.answer = 1;
  dialogs.onPadstacks = [](CPadstacksRecord* r) {
    r->edited.At(1)->drillClearance = 0.0123;
    auto added = r->edited.At(0)->Clone();
    added->SetName("SMD2");
    r->edited.Append(std::move(added));
  };
  Run(kPadstacks);
  ASSERT_EQ(defs.Count(), 3);
  EXPECT_EQ(defs.At(2)->GetName(), "SMD2");
  EXPECT_EQ(defs.At(2)->id, design.PadstackIdByName("SMD2"));
  EXPECT_EQ(defs.At(1)->id, design.PadstackIdByName("VIA40"));
  EXPECT_EQ(design.GetModifiedState(), 1);
  ASSERT_EQ(via->GetPadstackDef(), defs.At(1));
  EXPECT_DOUBLE_EQ(via->GetPadstackDef()->drillClearance, 0.0123);
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"DLGCPS", "DLGCPS"}));
}

// The padstacks taken, the connection lines are brought up to date with
// the pads as they now stand: GND's line, set stale by hand, is right
// again after OK (and stays stale after Cancel, which changes nothing).
TEST_F(SettingsCommands, PadstacksBringTheConnectionLinesUpToDate) {
  auto* gnd = dynamic_cast<PCBNet*>(design.FindNetByName("GND"));
  ASSERT_NE(gnd, nullptr);
  ASSERT_NE(gnd->Connections(), nullptr);
  design.RefreshConnections(canvas.get());
  PCBConnection* line = static_cast<PCBConnection*>(gnd->Connections()->First());
  ASSERT_NE(line, nullptr);
  const std::int32_t right = line->shown;
  dialogs.onPadstacks = [](CPadstacksRecord*) {};
  for (int answer : {2, 1}) {
    SCOPED_TRACE(answer);
    line->shown = right ? 0 : 1;
    dialogs.answer = answer;
    Run(kPadstacks);
    line = static_cast<PCBConnection*>(gnd->Connections()->First());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->shown, answer == 1 ? right : (right ? 0 : 1));
  }
}

// The dialog opens on the definition of the current padstack name (none
// for a name the board lacks); OK with a choice makes its name current,
// OK without one and Cancel keep the name.
TEST_F(SettingsCommands, PinStyleMakesTheChosenPadstackCurrent) {
  PCBPadstackTable& defs = design.GetPadstackDefinitions();
  Env().SetCurrentPadstack("VIA40");
  PCBPinStyleCommand first(canvas.get());
  dialogs.onPinStyle = [&defs](CPinStyleRecord* r) {
    EXPECT_EQ(r->padstacks, &defs);
    EXPECT_EQ(r->chosen, defs.At(1));
    r->chosen = defs.At(0);
  };
  RunHere(&first);
  EXPECT_STREQ(Env().GetCurrentPadstack(), "SMD");

  struct Case {
    const char* current;
    int answer;
    bool choose;
  };
  for (const Case& c : {Case{"NOSUCH", 1, false}, Case{"SMD", 1, false}, Case{"SMD", 2, true}}) {
    Env().SetCurrentPadstack(c.current);
    const std::string before = Env().GetCurrentPadstack();
    dialogs.answer = c.answer;
    dialogs.onPinStyle = [&defs, c](CPinStyleRecord* r) {
      if (std::string(c.current) == "NOSUCH") EXPECT_EQ(r->chosen, nullptr);
      r->chosen = c.choose ? defs.At(1) : nullptr;
    };
    PCBPinStyleCommand command(canvas.get());
    RunHere(&command);
    EXPECT_EQ(Env().GetCurrentPadstack(), before) << c.current << " " << c.answer;
  }
  EXPECT_EQ(first.IsSettingsCommand(), 1);
}

// "Ratsnest Display" lists the nets in the design's order, ticked while
// their lines are shown; OK hides the unticked ones (the board file then
// writes " s" after the net's name) and shows the ticked; Cancel keeps
// them.
TEST_F(SettingsCommands, RatsnestDisplayShowsTheTickedNetsAndHidesTheOthers) {
  auto* gnd = dynamic_cast<PCBNet*>(design.FindNetByName("GND"));
  auto* other = dynamic_cast<PCBNet*>(design.FindNetByName("NET_0003"));
  ASSERT_NE(gnd, nullptr);
  ASSERT_NE(other, nullptr);
  other->HideRatsnest();
  struct Shown {
    std::string caption;
    std::vector<std::string> lines;
    std::vector<int> ticked;
  };
  auto script = [](Shown* shown, std::vector<int> toggle, int answer) {
    kstv::testdriver::QueueDialogScript([shown, toggle, answer](HWND window) {
      char caption[128] = "";
      GetWindowText(window, caption, sizeof caption);
      shown->caption = caption;
      const int n = static_cast<int>(SendDlgItemMessage(window, 401, LB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        char line[128] = "";
        SendDlgItemMessage(window, 401, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
        shown->lines.push_back(line);
        shown->ticked.push_back(SendDlgItemMessage(window, 401, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0 ? 1 : 0);
      }
      for (int line : toggle) {
        const BOOL on = SendDlgItemMessage(window, 401, LB_GETSEL, static_cast<WPARAM>(line), 0) > 0 ? FALSE : TRUE;
        SendDlgItemMessage(window, 401, LB_SETSEL, on, line);
      }
      SendMessage(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    });
  };
  Shown first;
  script(&first, {0, 1}, IDOK);
  Run(kRatsnest);
  EXPECT_EQ(first.caption, "Ratsnest Display");
  EXPECT_EQ(first.lines, (std::vector<std::string>{"GND", "NET_0003"}));
  EXPECT_EQ(first.ticked, (std::vector<int>{1, 0}));
  EXPECT_EQ(gnd->IsRatsnestHidden(), 1);
  EXPECT_EQ(other->IsRatsnestHidden(), 0);

  Shown again;
  script(&again, {0, 1}, IDCANCEL);
  Run(kRatsnest);
  EXPECT_EQ(again.ticked, (std::vector<int>{0, 1}));
  EXPECT_EQ(gnd->IsRatsnestHidden(), 1);
  EXPECT_EQ(other->IsRatsnestHidden(), 0);

  {
    CManagedFile out(CPathName(dir.win("hidden.tza").c_str()), "wb");
    ASSERT_EQ(design.WriteBoardFile(&ctx, &out), 0);
  }
  const std::string text = dir.read("hidden.tza");
  EXPECT_NE(text.find("*net GND s\n"), std::string::npos);
  EXPECT_NE(text.find("*net NET_0003\n"), std::string::npos);
}

// "Drill Symbols" shows its prompt while the dialog edits a copy of the
// board's output settings (those of its "*CAM" record); OK stores the
// copy, marks the board changed when it differs and draws the board
// again; Cancel keeps everything.
TEST_F(SettingsCommands, DrillSymbolsEditTheOutputSettingsOfTheBoard) {
  PCBCamSettings& cam = design.GetCamSettings();
  // tiny.tza's record: style d with r, size 1.5.
  ASSERT_EQ(cam.flags & kCamSymbolBits, PCB_CAM_SYMBOL_D | PCB_CAM_SYMBOL_R);
  ASSERT_EQ(cam.symbolSize, 1.5);
  design.ClearModified();
  std::string prompt;
  auto edit = [this, &prompt, &cam](CDrillSymbolsRecord* r) {
    PCBStatusBarCtrl* bar = board_window::SharedStatusBar();
    prompt = bar != nullptr ? bar->GetPaneText(1).str() : std::string();
    EXPECT_TRUE(r->settings == cam);
    EXPECT_NE(&r->settings, &cam);
    r->settings.flags = (r->settings.flags & ~kCamSymbolBits) | PCB_CAM_SYMBOL_C | PCB_CAM_SYMBOL_PLUS;
    r->settings.symbolSize = 0.75;
    r->settings.symbolStyle->height = 0.08;
  };
  struct Case {
    int answer;
    bool change;
    std::uint32_t symbolBits;
    double size;
    int modified;
    int drawn;
  };
  const Case cases[] = {
      {IDCANCEL, true, PCB_CAM_SYMBOL_D | PCB_CAM_SYMBOL_R, 1.5, 0, 0},
      {IDOK, false, PCB_CAM_SYMBOL_D | PCB_CAM_SYMBOL_R, 1.5, 0, 1},
      {IDOK, true, PCB_CAM_SYMBOL_C | PCB_CAM_SYMBOL_PLUS, 0.75, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.answer) + (c.change ? " changed" : " unchanged"));
    dialogs.answer = c.answer;
    prompt.clear();
    dialogs.onDrillSymbols = [&](CDrillSymbolsRecord* r) {
      if (c.change)
        edit(r);
      else
        prompt = board_window::SharedStatusBar()->GetPaneText(1).str();
    };
    // A redraw the command owes shows as the count it clears.
    design.SetPendingRedrawCount(3);
    PCBDrillSymbolsCommand command(canvas.get());
    RunHere(&command);
    EXPECT_EQ(prompt, "Edit the drill symbol items as needed.");
    EXPECT_EQ(cam.flags & kCamSymbolBits, c.symbolBits);
    EXPECT_EQ(cam.symbolSize, c.size);
    EXPECT_EQ(design.GetModifiedState(), c.modified);
    EXPECT_EQ(design.GetPendingRedrawCount(), c.drawn ? 0 : 3);
    EXPECT_EQ(command.IsSettingsCommand(), 0);
  }
  EXPECT_EQ(cam.symbolStyle->height, 0.08);
  // The board file carries the edit.
  {
    CManagedFile out(CPathName(dir.win("symbols.tza").c_str()), "wb");
    ASSERT_EQ(design.WriteBoardFile(&ctx, &out), 0);
  }
  const std::string text = dir.read("symbols.tza");
  EXPECT_NE(text.find("\nNCDsymbol c-+ 0.75\ntextStyle NCDsymbol 0.08 0.002 0 6 0.01\n"), std::string::npos) << text;

  // Through the command table (the row is live).
  dialogs.asked.clear();
  dialogs.onDrillSymbols = nullptr;
  dialogs.answer = IDCANCEL;
  Run(kDrillSymbols);
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"DLGNCDSTYLE"}));
}

// The style box's button steps trace -> lines and arcs -> text ->
// padstack -> trace; the layer box's switches between layers and pairs.
// Neither ends the selection tool.
TEST_F(SettingsCommands, TheBoxButtonsCycleTheStyleKindAndTheLayerChoice) {
  Env().GetStyleMode().Set(PCB_STYLE_TRACE);
  std::vector<int> kinds;
  for (int i = 0; i < 4; ++i) {
    Run(kCycleStyles);
    kinds.push_back(Env().GetStyleMode().Get());
  }
  EXPECT_EQ(kinds, (std::vector<int>{PCB_STYLE_LINE_ARC, PCB_STYLE_TEXT, PCB_STYLE_PADSTACK, PCB_STYLE_TRACE}));
  Env().GetLayerMode().Set(PCB_LAYER_CHOICE_CURRENT);
  std::vector<int> choices;
  for (int i = 0; i < 2; ++i) {
    Run(kCycleLayers);
    choices.push_back(Env().GetLayerMode().Get());
  }
  EXPECT_EQ(choices, (std::vector<int>{PCB_LAYER_CHOICE_PAIRS, PCB_LAYER_CHOICE_CURRENT}));
  ASSERT_NE(core->TopTool(), nullptr);
  EXPECT_TRUE(core->TopTool()->IsSelectTool());
  EXPECT_TRUE(dialogs.asked.empty());
}

}  // namespace settings_commands_test
}  // namespace
