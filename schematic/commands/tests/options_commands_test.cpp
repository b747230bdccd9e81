// The Options menu commands on a headless edit window with a small test
// design and page, each dialog answered by a script. Expected values are
// reasoned from the commands' rules: only values that changed are stored
// and marked for the ini file, a changed grid size also becomes the
// schematic grid size and redraws every document, a zoom scale factor f
// stands for zoomdelta round((f - 1) * 100), a resized page keeps its
// title block in its lower right corner (the corner of a size is its
// drawing area converted to drawing units, as the new page's title block
// is placed), and Cancel changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/options_commands.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/view/auto_pan.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/ini_reader.h"
#include "schematic/objects/tests/support/recording_viewer.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/sch_edit_controller.h"

namespace {
namespace options_commands_test {

// Results the scripts hand back to the commands, with the values of IDOK and IDCANCEL. A script
// that returns kCancel may still have edited its record.
constexpr int kOk = 1;
constexpr int kCancel = 2;

// Answers each template with its script (Cancel when it has none) and
// writes down the templates run.
class ScriptedDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    // Noted before the lookup, so a template without a script is listed too, and run shows the
    // order in which the commands opened their dialogs.
    run.push_back(templateName);
    auto it = answers.find(templateName);
    // The script works on the command's own record: it can check what the command filled in and
    // then edit it in place, as a user would. The edits stay in the record even when the answer is
    // kCancel, so the command has to ignore them itself.
    return it == answers.end() ? kCancel : it->second(record);
  }
  // Keyed by template name. Assigning again replaces the script, which lets one test run the same
  // command several times with different answers.
  std::map<std::string, std::function<int(CDialogRecord*)>> answers;
  std::vector<std::string> run;
};

// Every setting the commands touch, saved and restored around each test.
std::vector<CSettingKey*> TouchedSettings() {
  // The order is fixed and counts twice: ChangedKeys reports in it, so the expected lists follow
  // it, and TearDown pairs saved values with settings by index. A setting that a command newly
  // touches belongs here, or its value leaks into the next test.
  return {&g_gridOn,         &g_orthogonal,        &g_stayOnGrid,     &g_rubberband,     &g_cursorXYOn,
          &g_textStayOnGrid, &g_gridSize,          &g_schGridSize,    &g_textGridSize,   &g_snapToPin,
          &g_snapToPinGravity, &g_autoRpt,         &g_autoRptX,       &g_autoRptY,       &g_autoRefDes,
          &g_autoLabel,      &g_forceMono,         &g_zoomDelta,      &g_viewFitPercent, &g_autoPan,
          &g_autoPanSize,    &g_autoPanSensitivity, &g_coarsePanDelta, &g_finePanDelta};
}

// Anything that is not a CBoolSetting is taken for a CIntSetting without a check, so
// TouchedSettings may hold these two kinds only.
int ValueOf(CSettingKey* s) {
  if (auto* b = dynamic_cast<CBoolSetting*>(s)) return b->m_value;
  return static_cast<CIntSetting*>(s)->m_value;
}
void SetValue(CSettingKey* s, int v) {
  // Writes the value alone; the changed mark is a separate field, which TearDown puts back by
  // itself.
  if (auto* b = dynamic_cast<CBoolSetting*>(s)) b->m_value = v;
  else static_cast<CIntSetting*>(s)->m_value = v;
}

// The keys marked changed, in the order of TouchedSettings.
std::vector<std::string> ChangedKeys() {
  std::vector<std::string> out;
  // SetUp cleared the marks, so what is found here was marked during the test. The names are the
  // ini keys as spelled there, such as GRIDSIZE but schgridsize.
  for (CSettingKey* s : TouchedSettings())
    if (s->m_changed) out.push_back(s->m_keyName);
  return out;
}

// The drawing-unit corner of a size letter.
CSchPoint CornerOf(int letter) {
  int width = 0, height = 0, pinToPin = 0, units = 0;
  // Width and height come in the size's own units, so both are converted with the units and
  // pin-to-pin distance that belong to the same letter.
  PageSizeExtent(letter, &width, &height, &pinToPin, &units);
  return CSchPoint(SheetToDrawingUnits(width, units, pinToPin), SheetToDrawingUnits(height, units, pinToPin));
}

// Each test sets the starting values, gives the dialogs their scripts, calls a command with the
// context and then looks at settings, page, Calls() and the window's update region. TearDown
// deletes only the window itself; the device and controller were handed to the window, and the
// page to the design.
class OptionsCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window must be visible: a hidden one gathers no update region, and Repainted and
    // WaitsForPaint read just that.
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "OptionsCommandsTest", WS_POPUP | WS_VISIBLE, 400, 300);
    ASSERT_NE(hwnd, nullptr);
    ResetEditWindowCalls();
    for (CSettingKey* s : TouchedSettings()) {
      // Value and mark are kept as a pair before the mark is cleared, so TearDown can restore both
      // and ChangedKeys starts out empty.
      saved.push_back({ValueOf(s), s->m_changed});
      s->m_changed = 0;
    }
    savedPageSize = DefaultPageSizeSetting().m_value;
    // Set before the page is made, since the tests count on a new page of size 'A'. This setting
    // is not in TouchedSettings and has a saved value of its own.
    DefaultPageSizeSetting().m_value = 'A';
    device = new CRecordingDevice;
    window = new CScriptedEditWindow(kEditWindowSchematicPage, device, hwnd);
    controller = new CSchEditController(window);
    window->SetController(controller);
    context = controller->GetPageContext();
    page = new CSchPage(&design, nullptr);
    AddTestPage(&design, page);
    design.MarkLoaded(1);
    context->shownSchematic = &design;
    context->currentPage = page;
    context->pageNumber = 1;
    window->MakeCurrent();
    app.GetContents()->activeWindow = window;
    // The commands keep a plain pointer to a member of this fixture, so TearDown has to take it
    // back before the fixture is destroyed.
    SetOptionsDialogs(&dialogs);
  }
  void TearDown() override {
    SetOptionsDialogs(nullptr);
    // The context lets go of the design and the page while it still exists; it came from the
    // controller, so it is not to be used once the window is deleted.
    context->shownSchematic = nullptr;
    context->currentPage = nullptr;
    delete window;
    CEditWindow::MakeCurrent(nullptr);
    const std::vector<CSettingKey*> settings = TouchedSettings();
    for (size_t i = 0; i < settings.size(); ++i) {
      // TouchedSettings gives the same order on each call, so saved[i] belongs to settings[i].
      SetValue(settings[i], saved[i].first);
      settings[i]->m_changed = saved[i].second;
    }
    DefaultPageSizeSetting().m_value = savedPageSize;
    DestroyWindow(hwnd);
    DesktopReset();
  }

  // A title block of the page at the corner of its size.
  CAnnotationInstance* AddTitleBlock() {
    // The symbol reaches from (-100, -50) to (0, 0), so a block positioned at the corner lies to
    // the left of it and above it, inside the page. The page's list takes the block; the returned
    // pointer is for checking its position later.
    const CSchPoint corner = CornerOf(page->GetSizeLetter());
    auto* block = new CAnnotationInstance("TITLE", titleSymbol.get(), "h", corner.x, corner.y, 7);
    page->GetTitleBlockList()->AddTail(block);
    return block;
  }
  std::vector<std::string>& Calls() { return app.GetContents()->calls; }
  // The window is painted (nothing waits to be painted).
  void Paint() { ValidateRect(hwnd, nullptr); }
  // The whole window waits to be painted again.
  bool Repainted() {
    RECT update{}, client{};
    // The update rectangle must equal the client area, here 400 by 300, so a partial repaint does
    // not count. FALSE asks for no background erase, and reading the rectangle does not validate
    // it, so the check can be repeated.
    GetClientRect(hwnd, &client);
    return GetUpdateRect(hwnd, &update, FALSE) && EqualRect(&update, &client);
  }
  bool WaitsForPaint() {
    RECT update{};
    return GetUpdateRect(hwnd, &update, FALSE) != FALSE;
  }

  kstv::testing::TestDir dir;
  HWND hwnd = nullptr;
  CDrevnaApp app;
  // Declared before design and so destroyed after it, because title blocks on the design's page
  // hold a plain pointer to this symbol.
  std::unique_ptr<CSymbol> titleSymbol{MakeTestSymbol("TITLE", 'k', {}, CSchRect(-100, -50, 0, 0))};
  TestSchematic design;
  CSchPage* page = nullptr;
  CRecordingDevice* device = nullptr;
  CScriptedEditWindow* window = nullptr;
  CSchEditController* controller = nullptr;
  CPageEditContext* context = nullptr;
  CSchematicCommands commands{nullptr};
  ScriptedDialogs dialogs;
  // The value first, then the changed mark, one pair for each entry of TouchedSettings.
  std::vector<std::pair<int, int>> saved;
  int savedPageSize = 'A';
};

TEST_F(OptionsCommandsTest, DisplayOptionsGridSizeAloneAlsoSetsSchematicGridAndUpdatesEveryDocument) {
  // Both grid sizes start at 10, so the answer of 20 is a real change for each; a value equal to
  // the old one would not be marked.
  g_gridSize.m_value = 10;
  g_schGridSize.m_value = 10;
  g_textGridSize.m_value = 5;
  g_snapToPinGravity.m_value = 1;
  page->SetStoredSize(0, 0, 'm', 'a');
  CDisplayOptionsRecord shown;
  dialogs.answers["DLGDSPLY"] = [&](CDialogRecord* r) {
    auto* record = static_cast<CDisplayOptionsRecord*>(r);
    // Copied before the edit, so the checks below see what the command put into the record and not
    // the script's answer.
    shown = *record;
    record->values[CDisplayOptionsRecord::kGridSize] = 20;
    return kOk;
  };
  EXPECT_EQ(commands.OnDisplayOptions(context), 0);
  EXPECT_EQ(shown.unitLetter, 'm');
  const int* v = shown.values;
  EXPECT_EQ(v[CDisplayOptionsRecord::kGridOn], g_gridOn.m_value);
  EXPECT_EQ(v[CDisplayOptionsRecord::kUnused], 0);
  EXPECT_EQ(v[CDisplayOptionsRecord::kGridSize], 10);
  EXPECT_EQ(v[CDisplayOptionsRecord::kTextGridSize], 5);
  EXPECT_EQ(v[CDisplayOptionsRecord::kSnapToPinGravity], 1);
  EXPECT_EQ(g_gridSize.m_value, 20);
  EXPECT_EQ(g_schGridSize.m_value, 20);
  // The script set only the grid size; the schematic grid size is marked because the command
  // carried the value over. The single "update all" below shows that two changed settings cause
  // one redraw.
  EXPECT_EQ(ChangedKeys(), (std::vector<std::string>{"GRIDSIZE", "schgridsize"}));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"update all"}));
}

TEST_F(OptionsCommandsTest, DisplayOptionsSwitchesWithoutGridChangeDoNotRedrawAndCursorOffEmptiesThePane) {
  // Both switches start on, so that turning them off is a change and gets marked.
  g_cursorXYOn.m_value = 1;
  g_rubberband.m_value = 1;
  app.GetContents()->statusBar.coordinates = "  1.00,  2.00";
  dialogs.answers["DLGDSPLY"] = [](CDialogRecord* r) {
    auto* record = static_cast<CDisplayOptionsRecord*>(r);
    record->values[CDisplayOptionsRecord::kCursorXY] = 0;
    record->values[CDisplayOptionsRecord::kRubberband] = 0;
    return kOk;
  };
  commands.OnDisplayOptions(context);
  // Listed in the order of TouchedSettings, not in the order in which the script set them.
  EXPECT_EQ(ChangedKeys(), (std::vector<std::string>{"rubberband", "cursorxyOn"}));
  EXPECT_EQ(app.GetContents()->statusBar.coordinates, "");
  EXPECT_TRUE(Calls().empty());
  // The pointer's moves no longer reach the pane.
  StatusBarLog().clear();
  window->OnMouseMove(123, 45, 0);
  EXPECT_TRUE(StatusBarLog().empty());
}

TEST_F(OptionsCommandsTest, CancelChangesNoSettingAndNoPage) {
  dialogs.answers["DLGDSPLY"] = [](CDialogRecord* r) {
    static_cast<CDisplayOptionsRecord*>(r)->values[CDisplayOptionsRecord::kGridSize] = 50;
    return kCancel;
  };
  dialogs.answers["DLGSIZE"] = [](CDialogRecord* r) {
    static_cast<CPageSizeRecord*>(r)->sizeLetter = 'D';
    return kCancel;
  };
  for (const char* name : {"DLGREP", "DLGLABEL", "DLGPANZOOM", "DLGCONFG"})
    dialogs.answers[name] = [](CDialogRecord*) { return kCancel; };
  const int gridSize = g_gridSize.m_value;
  context->labelTemplate = "N?";
  // Clears whatever already waits to be painted, so that WaitsForPaint at the end can only report
  // painting asked for by the six commands.
  Paint();
  commands.OnDisplayOptions(context);
  commands.OnPageSize(context);
  commands.OnAutoRepeat(context);
  commands.OnAutoNaming(context);
  commands.OnPanAndZoom(context);
  commands.OnEditorConfiguration(context);
  EXPECT_EQ(dialogs.run,
            (std::vector<std::string>{"DLGDSPLY", "DLGSIZE", "DLGREP", "DLGLABEL", "DLGPANZOOM", "DLGCONFG"}));
  EXPECT_EQ(g_gridSize.m_value, gridSize);
  EXPECT_TRUE(ChangedKeys().empty());
  EXPECT_EQ(page->GetSizeLetter(), 'A');
  EXPECT_EQ(page->IsModified(), 0);
  EXPECT_EQ(context->labelTemplate, "N?");
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(WaitsForPaint());
}

TEST_F(OptionsCommandsTest, LargerPageSizeKeepsTitleBlockInTheCorner) {
  CAnnotationInstance* block = AddTitleBlock();
  const CSchPoint cornerA = CornerOf('A');
  const CSchPoint cornerC = CornerOf('C');
  // If the two corners were the same, a block that never moved would pass the checks below.
  ASSERT_GT(cornerC.x, cornerA.x);
  CPageSizeRecord shown;
  dialogs.answers["DLGSIZE"] = [&](CDialogRecord* r) {
    auto* record = static_cast<CPageSizeRecord*>(r);
    shown = *record;
    record->sizeLetter = 'C';
    // The record carries the extent beside the letter, so the script fills in both, as the
    // dialog's OK has to. The outputs not needed are passed as null.
    PageSizeExtent('C', &record->width, &record->height, nullptr, nullptr);
    return kOk;
  };
  const size_t views = context->GetViewHistory().size();
  Paint();
  commands.OnPageSize(context);
  EXPECT_EQ(shown.sizeLetter, 'A');
  EXPECT_EQ(shown.unitLetter, 'i');
  EXPECT_EQ(page->GetSizeLetter(), 'C');
  EXPECT_EQ(page->IsModified(), 1);
  EXPECT_EQ(block->GetPosition()->x, cornerC.x);
  EXPECT_EQ(block->GetPosition()->y, cornerC.y);
  EXPECT_EQ(window->IsMetric(), 0);
  EXPECT_GE(context->GetViewHistory().size(), views);
  EXPECT_TRUE(Repainted());
}

TEST_F(OptionsCommandsTest, MetricPageSizeMakesTheWindowMetricAndMovesTheTitleBlock) {
  CAnnotationInstance* block = AddTitleBlock();
  dialogs.answers["DLGSIZE"] = [&](CDialogRecord* r) {
    auto* record = static_cast<CPageSizeRecord*>(r);
    // Letter and unit go together: the script changes both, and the window's metric state has to
    // follow the page's new unit.
    record->sizeLetter = 'a';
    record->unitLetter = 'm';
    PageSizeExtent('a', &record->width, &record->height, nullptr, nullptr);
    return kOk;
  };
  commands.OnPageSize(context);
  EXPECT_EQ(page->GetUnits(), 'm');
  EXPECT_EQ(window->IsMetric(), 1);
  const CSchPoint corner = CornerOf('a');
  EXPECT_EQ(block->GetPosition()->x, corner.x);
  EXPECT_EQ(block->GetPosition()->y, corner.y);
}

TEST_F(OptionsCommandsTest, AutoRepeatAndAutoNamingStoreTheirAnswers) {
  g_autoRpt.m_value = 0;
  g_autoRptX.m_value = 0;
  g_autoRptY.m_value = 10;
  dialogs.answers["DLGREP"] = [](CDialogRecord* r) {
    auto* record = static_cast<CAutoRepeatRecord*>(r);
    EXPECT_EQ(record->unitLetter, 'i');
    EXPECT_EQ(record->offsetY, 10);
    record->enabled = 1;
    record->offsetX = 20;
    return kOk;
  };
  commands.OnAutoRepeat(context);
  EXPECT_EQ(g_autoRpt.m_value, 1);
  EXPECT_EQ(g_autoRptX.m_value, 20);
  // The vertical offset was shown as 10 and left alone, so autoRptY is not among the marked keys.
  EXPECT_EQ(ChangedKeys(), (std::vector<std::string>{"autoRpt", "autoRptX"}));

  g_autoLabel.m_value = 0;
  design.nameCounters.Reset(1);
  context->labelTemplate = "A?";
  dialogs.answers["DLGLABEL"] = [](CDialogRecord* r) {
    auto* record = static_cast<CAutoNamingRecord*>(r);
    EXPECT_EQ(record->labelTemplate, "A?");
    EXPECT_EQ(record->nextDesignator, 1);
    record->autoLabel = 1;
    record->labelTemplate = std::string(150, 'x');  // longer than the template's room
    record->nextDesignator = 40;
    return kOk;
  };
  commands.OnAutoNaming(context);
  EXPECT_EQ(g_autoLabel.m_value, 1);
  // The 150 characters are cut to one less than the template's size, which leaves room for the
  // terminating null.
  EXPECT_EQ(context->labelTemplate, std::string(CAutoNamingRecord::kLabelTemplateSize - 1, 'x'));
  EXPECT_EQ(design.nameCounters.GetStartValue(), 40);
  char name[16] = {};
  design.nameCounters.MakeName("R?", name, sizeof name);
  // The start value 40 takes the place of the question mark, so "R?" gives "R40".
  EXPECT_STREQ(name, "R40");
}

TEST(OptionsZoomDelta, FactorRoundsHalfUp) {
  // (f - 1) * 100 + 0.5, truncated.
  const struct { double factor; int delta; } cases[] = {{1.0, 0}, {1.2, 20}, {1.25, 25}, {1.999, 100}, {20.0, 1900}};
  // The added half matters for 1.2: in floating point (1.2 - 1) * 100 falls just below 20, and
  // plain truncation would give 19. For 1.999 the sum is 99.9 + 0.5 = 100.4, which gives 100.
  for (const auto& c : cases) EXPECT_EQ(ZoomDeltaFromFactor(c.factor), c.delta) << c.factor;
}

TEST_F(OptionsCommandsTest, PanAndZoomStoresTheDeltaAndTellsTheAutoPan) {
  CAutoPan autoPan(1, 1000, 99, 1);
  // The application holds a pointer to a local object, so it is set back to null before the test
  // ends.
  app.GetContents()->autoPan = &autoPan;
  g_zoomDelta.m_value = 20;
  g_autoPanSize.m_value = 1;
  g_autoPanSensitivity.m_value = 1000;
  dialogs.answers["DLGPANZOOM"] = [](CDialogRecord* r) {
    auto* record = static_cast<CPanZoomRecord*>(r);
    // The stored delta 20 is shown as 1 + 20 / 100 = 1.2. The answer 1.25 goes back the other way,
    // to 25.
    EXPECT_DOUBLE_EQ(record->zoomFactor, 1.2);
    record->zoomFactor = 1.25;
    record->hotZone = 3;
    record->sensitivity = 250;
    return kOk;
  };
  commands.OnPanAndZoom(context);
  EXPECT_EQ(g_zoomDelta.m_value, 25);
  EXPECT_EQ(autoPan.GetHotZonePercent(), 3u);
  EXPECT_EQ(autoPan.GetDelay(), 250);
  EXPECT_EQ(ChangedKeys(), (std::vector<std::string>{"zoomdelta", "AutoPanSize", "AutoPanSensitivity"}));

  // An unchanged factor stores nothing, even when zoomdelta is not what the
  // factor shown rounds back to.
  for (CSettingKey* s : TouchedSettings()) s->m_changed = 0;
  g_zoomDelta.m_value = 7;
  // The answer is OK, not Cancel, so it is the comparison of the factor with the one shown that
  // keeps 7 from being overwritten.
  dialogs.answers["DLGPANZOOM"] = [](CDialogRecord*) { return kOk; };
  commands.OnPanAndZoom(context);
  EXPECT_EQ(g_zoomDelta.m_value, 7);
  EXPECT_TRUE(ChangedKeys().empty());
  app.GetContents()->autoPan = nullptr;
}

TEST_F(OptionsCommandsTest, EditorConfigurationPageSettingsMoveTheTitleBlockAndMonoRepaints) {
  CAnnotationInstance* block = AddTitleBlock();
  page->SetStoredSize(0, 0, 'i', 'B');  // the page settings now read another size
  dialogs.answers["DLGCONFG"] = [](CDialogRecord* r) {
    // The flag is all the dialog reports; the new size already stands in the page, while the title
    // block is still at the corner of 'A'.
    static_cast<CEditorConfigRecord*>(r)->pageSettingsChanged = 1;
    return kOk;
  };
  Paint();
  commands.OnEditorConfiguration(context);
  const CSchPoint corner = CornerOf('B');
  EXPECT_EQ(block->GetPosition()->x, corner.x);
  EXPECT_EQ(block->GetPosition()->y, corner.y);
  EXPECT_TRUE(Repainted());

  // Nothing changed: nothing to paint.
  dialogs.answers["DLGCONFG"] = [](CDialogRecord*) { return kOk; };
  Paint();
  commands.OnEditorConfiguration(context);
  EXPECT_FALSE(WaitsForPaint());

  const int mono = g_forceMono.m_value;
  dialogs.answers["DLGCONFG"] = [mono](CDialogRecord*) {
    // The script changes the setting itself and nothing in the record, so the command can notice
    // it only by comparing the setting before and after the dialog. No Paint() is needed first, as
    // the run before left nothing waiting.
    g_forceMono.m_value = !mono;
    return kOk;
  };
  commands.OnEditorConfiguration(context);
  EXPECT_TRUE(Repainted());
}

TEST_F(OptionsCommandsTest, AChangedLibraryListReloadsTheLibrariesAndThePageAfterItsQuestion) {
  dialogs.answers["DLGCONFG"] = [](CDialogRecord* r) {
    static_cast<CEditorConfigRecord*>(r)->librariesChanged = 1;
    return kOk;
  };
  // A changed page: the warning, then the save question; Cancel leaves the
  // page and the libraries as they were.
  page->SetModified(1);
  kstv::testdriver::ClearMessageBoxLog();
  // Answers are used in the order queued: OK for the warning, then Cancel for the save question.
  kstv::testdriver::QueueMessageBoxAnswer(IDOK);
  kstv::testdriver::QueueMessageBoxAnswer(IDCANCEL);
  commands.OnEditorConfiguration(context);
  const std::vector<std::string> boxes = kstv::testdriver::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("The list of libraries has changed.  The current schematic will be reloaded"),
            std::string::npos);
  EXPECT_NE(boxes[1].find("Save changes to current page?"), std::string::npos);
  EXPECT_EQ(context->currentPage, page);
  EXPECT_TRUE(Calls().empty());

  // An unchanged page asks nothing: the tool's objects go, the page is let
  // go, the designs are bound to the libraries loaded again, and the page
  // is shown again.
  page->SetFlags(page->GetFlags() & ~std::uint32_t(PAGE_MODIFIED));
  context->toolObjects.objects.AddTail(new CTestPart("T", nullptr));
  kstv::testdriver::ClearMessageBoxLog();
  commands.OnEditorConfiguration(context);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  EXPECT_EQ(context->toolObjects.objects.GetCount(), 0);
  // The order is part of the check: the page is unloaded before the designs are bound to the new
  // libraries.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"unload 1", "update designs"}));
  EXPECT_EQ(context->currentPage, page);
  EXPECT_EQ(context->pageNumber, 1);
}

TEST_F(OptionsCommandsTest, AChangedLibraryListClearsTheDesignsViewerAndShowsItWhenTheLoadReportsProblems) {
  auto* viewer = new CRecordingViewer;
  design.diagRecord = viewer;  // the design's own, freed with it
  CRecordingViewer reporterViewer;
  // The former client is kept and put back below, because reporterViewer is a local and must not
  // stay registered after the test.
  CMessageViewerClient* reporterDefault = SchDiagReporter().SetViewerClient(&reporterViewer);
  // Without a marker library the load of the part libraries reports a
  // problem (to the message viewer).
  const std::string markers = g_markerLib.m_value;
  // The marker library is not in TouchedSettings, so the fixture does not restore it; the test
  // keeps a copy and writes it back after the command.
  g_markerLib.m_value[0] = '\0';
  dialogs.answers["DLGCONFG"] = [](CDialogRecord* r) {
    static_cast<CEditorConfigRecord*>(r)->librariesChanged = 1;
    return kOk;
  };
  commands.OnEditorConfiguration(context);
  std::snprintf(g_markerLib.m_value, sizeof g_markerLib.m_value, "%s", markers.c_str());
  SchDiagReporter().SetViewerClient(reporterDefault);
  // Emptied before the libraries are read again, brought forward after.
  EXPECT_EQ(viewer->words, (std::vector<std::string>{"MW_CLEAR", "MW_ON_TOP"}));
  // The reporter's viewer is emptied when the command starts and again
  // once the libraries are unloaded; then the load reports the missing
  // marker library through it.
  EXPECT_EQ(reporterViewer.words, (std::vector<std::string>{"MW_CLEAR", "MW_CLEAR", "MW_DISPLAY"}));
  EXPECT_EQ(context->currentPage, page);
}

TEST_F(OptionsCommandsTest, TranslatorsReplaceTheListOnOkOnly) {
  design.translators.AddTail(new CDesignAttr("SPICE", "old", 0));
  // Static, so that the lambda below can read it without a capture and still be passed as a plain
  // function.
  static int answer = 0;
  CSchematic::SetTranslatorDialog([](CDesignAttrList* pairs) {
    // The pair is edited whatever the answer is. After answer 2 the design must still hold "old",
    // so the dialog may not be given the design's own list to work on.
    static_cast<CDesignAttr*>(pairs->GetHead()->data)->SetValue("new");
    return answer;
  });
  answer = 2;
  commands.OnTranslators(context);
  EXPECT_STREQ(design.translators.Find("SPICE")->value, "old");
  answer = 1;
  commands.OnTranslators(context);
  EXPECT_STREQ(design.translators.Find("SPICE")->value, "new");
  EXPECT_NE(design.autosaveDirty, 0);
  CSchematic::SetTranslatorDialog(nullptr);
}

TEST_F(OptionsCommandsTest, ChangedOptionsAreWrittenWhereConfigparserFindsThem) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("configparser"), "python3");
  // The file already holds a key that no command here changes; it must still be there after the
  // save.
  dir.write("windows/kstv.ini", "[Tornvik]\r\nautoRptX=5\r\n");
  CSettingRegistry& reg = CSettingRegistry::Get();
  ASSERT_TRUE(reg.Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  dialogs.answers["DLGDSPLY"] = [](CDialogRecord* r) {
    // 25 has to differ from the grid size in force, or nothing would be marked and the key would
    // be missing from the file.
    static_cast<CDisplayOptionsRecord*>(r)->values[CDisplayOptionsRecord::kGridSize] = 25;
    return kOk;
  };
  dialogs.answers["DLGPANZOOM"] = [](CDialogRecord* r) {
    static_cast<CPanZoomRecord*>(r)->zoomFactor = 1.5;
    return kOk;
  };
  commands.OnDisplayOptions(context);
  commands.OnPanAndZoom(context);
  reg.Save(nullptr);
  const auto program = ReadIniSection(dir.host("windows/kstv.ini"), "Tornvik");
  EXPECT_EQ(program.at("GRIDSIZE"), "25");
  EXPECT_EQ(program.at("schgridsize"), "25");
  // The factor 1.5 gives (1.5 - 1) * 100 + 0.5 = 50.5, cut to 50.
  EXPECT_EQ(program.at("zoomdelta"), "50");
  EXPECT_EQ(program.at("autoRptX"), "5");
  EXPECT_EQ(program.count("TEXTGRIDSIZE"), 0u);  // unchanged: not written
}

}  // namespace options_commands_test
}  // namespace
