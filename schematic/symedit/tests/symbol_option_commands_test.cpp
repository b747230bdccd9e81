// The symbol editor's option commands with the program's dialogs driven by
// test-driver scripts, on a suite ini file of the test's own: only the
// values the user changed are marked for the ini file (read back with
// Python's configparser after the settings are saved), a grid change
// redraws every document, the cursor-position pane follows its switch at
// once, a zoom scale factor f stands for symZoomdelta round((f - 1) * 100)
// and the auto-pan handler keeps its own bounds (at most 5 %).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/testing/processes.h"
#include "platform/testing/tools.h"
#include "schematic/commands/options_commands.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/dialogs/view_settings_dialogs.h"
#include "schematic/view/auto_pan.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_editor_settings.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {
namespace symbol_option_commands_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::IsChecked;

// The program's dialogs, except for templates the test answers itself on
// the record.
class TestDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    run.push_back(templateName);
    auto it = onRecord.find(templateName);
    return it != onRecord.end() ? it->second(record) : program.RunDialog(templateName, record);
  }
  COptionsCommandDialogs program;
  std::map<std::string, std::function<int(CDialogRecord*)>> onRecord;
  std::vector<std::string> run;
};

class RecordingApp : public CSymbolEditorApp {
 public:
  CSymbolEditWindow* GetActiveEditWindow() override { return nullptr; }
  void RefreshSelectionState() override {}
  void SetMode(int) override {}
  CAutoPan* GetAutoPan() override { return &autoPan; }
  void UpdateAllDocuments() override { ++updates; }
  void ShowMessageViewer() override { ++viewerRaised; }
  CAutoPan autoPan{1, 1000, 77, 0};
  int updates = 0, viewerRaised = 0;
};

class MetricWindow : public CSymbolEditWindow {
 public:
  CSymbolDocument* GetSymbolDocument() override { return nullptr; }
  CSchPoint GetOrigin() override { return CSchPoint(0, 0); }
  char GetPinType() override { return 'n'; }
  int GetToolMode() override { return 0; }
  void RefreshToolState() override {}
  void ForgetItem(const void*) override {}
  bool IsMetric() override { return metric; }
  void ShowCursorPosition(bool on) override { cursorPane.push_back(on); }
  bool metric = true;
  std::vector<bool> cursorPane;
};

// Every setting the commands touch, kept and restored around each test.
std::vector<CSettingKey*> Touched() {
  return {&g_gridOn,           &g_symSnapToGrid,    &g_symStayOnGrid,    &g_symTextStayOnGrid, &g_symCursorXYOn,
          &g_gridSize,         &g_symGridSize,      &g_gravity,          &g_textGridSize,      &g_symAutoRpt,
          &g_symAutoRptX,      &g_symAutoRptY,      &g_symAutoPan,       &g_autoPanSize,       &g_autoPanSensitivity,
          &g_symZoomDelta,     &g_viewFitPercent,   &g_symCoarsePanDelta, &g_symFinePanDelta};
}
int ValueOf(CSettingKey* s) {
  if (auto* b = dynamic_cast<CBoolSetting*>(s)) return b->m_value;
  return static_cast<CIntSetting*>(s)->m_value;
}
void SetValue(CSettingKey* s, int v) {
  if (auto* b = dynamic_cast<CBoolSetting*>(s))
    b->m_value = v;
  else
    static_cast<CIntSetting*>(s)->m_value = v;
}
std::vector<std::string> ChangedKeys() {
  std::vector<std::string> out;
  for (CSettingKey* s : Touched())
    if (s->m_changed) out.push_back(s->m_keyName);
  return out;
}

class SymbolOptionCommands : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    for (CSettingKey* s : Touched()) saved.push_back({ValueOf(s), s->m_changed});
    UseIni("[Tornvik]\nviewfitpercent=95\n");
    // The defaults of the symbol editor's settings.
    const int defaults[] = {1, 1, 1, 1, 1, 10, 10, 3, 5, 0, 0, 10, 1, 1, 1000, 30, 95, 75, 10};
    int i = 0;
    for (CSettingKey* s : Touched()) {
      SetValue(s, defaults[i++]);
      s->m_changed = 0;
    }
    SetOptionsDialogs(&dialogs);
    previousApp = SetSymbolEditorApp(&app);
  }
  void TearDown() override {
    SetSymbolEditorApp(previousApp);
    SetOptionsDialogs(nullptr);
    int i = 0;
    for (CSettingKey* s : Touched()) {
      SetValue(s, saved[i].first);
      s->m_changed = saved[i++].second;
    }
    DialogTest::TearDown();
  }
  // The keys of the program's section as configparser reads them after
  // the changed settings were written.
  std::string Written(const std::vector<std::string>& keys) {
    for (CSettingKey* s : Touched()) CSettingRegistry::Get().Save(s);
    const std::string python = kstv::testing::FindTool("python3");
    EXPECT_FALSE(python.empty()) << "python3 is needed";
    std::vector<std::string> args = {python, "-c",
                                     "import configparser, sys\n"
                                     "c = configparser.ConfigParser(interpolation=None)\n"
                                     "c.optionxform = str\n"
                                     "c.read(sys.argv[1])\n"
                                     "for k in sys.argv[2:]:\n"
                                     "    print(k + '=' + c.get('Tornvik', k, fallback='<none>'))\n",
                                     dir.host("windows/kstv.ini")};
    args.insert(args.end(), keys.begin(), keys.end());
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture(args, &out), 0) << out;
    return out;
  }

  TestDialogs dialogs;
  RecordingApp app;
  CSymbolEditorApp* previousApp = nullptr;
  MetricWindow window;
  CSymEditContext context{&window};
  CSymEditCommands commands;
  std::vector<std::pair<int, int>> saved;
};

// Grid spacing 10 -> 5 (the field shows hundredths of the window's unit):
// GRIDSIZE and symgridsize 5 in the file, the documents redrawn, nothing
// else written.
TEST_F(SymbolOptionCommands, AGridSpacingChangeWritesBothGridSizesAndRedraws) {
  window.metric = false;
  std::string shown;
  td::QueueDialogScript([&](HWND h) {
    shown = dialog_test_support::Text(h, 301);
    SetDlgItemText(h, 301, "0.05");
    Click(h, IDOK);
  });
  EXPECT_EQ(commands.DisplayOptions(&context), 0);
  EXPECT_EQ(shown, "00.10");
  EXPECT_EQ(ChangedKeys(), (std::vector<std::string>{"GRIDSIZE", "symgridsize"}));
  EXPECT_EQ(app.updates, 1);
  EXPECT_TRUE(window.cursorPane.empty());
  EXPECT_EQ(Written({"GRIDSIZE", "symgridsize", "GRIDON", "TEXTGRIDSIZE"}),
            "GRIDSIZE=5\nsymgridsize=5\nGRIDON=<none>\nTEXTGRIDSIZE=<none>\n");
}

// The switches start from the context's answers; unchecking the cursor
// position switches the pane off at once; the context's switches and the
// text grid are stored without a redraw; OK with nothing changed writes
// nothing; Cancel changes nothing either.
TEST_F(SymbolOptionCommands, DisplaySwitchesAreStoredOnlyWhenChanged) {
  window.metric = false;
  std::map<int, bool> checks;
  td::QueueDialogScript([&](HWND h) {
    for (int id : {201, 203, 205, 206, 207}) checks[id] = IsChecked(h, id);
    Click(h, 206);
    Click(h, 203);
    SetDlgItemText(h, 303, "0.02");
    Click(h, IDOK);
  });
  commands.DisplayOptions(&context);
  EXPECT_EQ(checks, (std::map<int, bool>{{201, true}, {203, true}, {205, true}, {206, true}, {207, true}}));
  EXPECT_EQ(ChangedKeys(), (std::vector<std::string>{"symSnapToGrid", "symCursorXYOn", "TEXTGRIDSIZE"}));
  EXPECT_EQ(g_symCursorXYOn.m_value, 0);
  EXPECT_EQ(g_textGridSize.m_value, 2);
  EXPECT_EQ(window.cursorPane, std::vector<bool>{false});
  EXPECT_EQ(app.updates, 0);

  for (CSettingKey* s : Touched()) s->m_changed = 0;
  td::QueueDialogScript([&](HWND h) { Click(h, IDOK); });
  commands.DisplayOptions(&context);
  td::QueueDialogScript([&](HWND h) {
    Click(h, 201);
    Click(h, IDCANCEL);
  });
  commands.DisplayOptions(&context);
  EXPECT_TRUE(ChangedKeys().empty());
  EXPECT_EQ(dialogs.run, (std::vector<std::string>{"DLGDISP", "DLGDISP", "DLGDISP"}));
}

// Auto-Repeat shows the window's unit and stores the changed values.
TEST_F(SymbolOptionCommands, AutoRepeatStoresTheChangedOffsets) {
  CAutoRepeatRecord seen;
  dialogs.onRecord["DLGREP"] = [&](CDialogRecord* r) {
    auto* record = static_cast<CAutoRepeatRecord*>(r);
    seen = *record;
    record->enabled = 1;
    record->offsetX = 20;
    return 1;
  };
  commands.AutoRepeatOptions(&context);
  EXPECT_EQ(seen.unitLetter, 'm');
  EXPECT_EQ(seen.enabled, 0);
  EXPECT_EQ(seen.offsetX, 0);
  EXPECT_EQ(seen.offsetY, 10);
  EXPECT_EQ(ChangedKeys(), (std::vector<std::string>{"symAutoRpt", "symAutoRptX"}));
  EXPECT_EQ(g_symAutoRptX.m_value, 20);
  window.metric = false;
  dialogs.onRecord["DLGREP"] = [&](CDialogRecord* r) {
    seen = *static_cast<CAutoRepeatRecord*>(r);
    return 2;
  };
  commands.AutoRepeatOptions(&context);
  EXPECT_EQ(seen.unitLetter, 'i');
}

// Scale factor 1.25 typed in the dialog: symZoomdelta 25; the shown 1.30
// left alone stores nothing.
TEST_F(SymbolOptionCommands, AScaleFactorOfOnePointTwoFiveStoresZoomDeltaTwentyFive) {
  std::string shown;
  td::QueueDialogScript([&](HWND h) {
    shown = dialog_test_support::Text(h, 301);
    SetDlgItemText(h, 301, "1.25");
    Click(h, IDOK);
  });
  commands.PanZoomOptions(&context);
  EXPECT_EQ(shown, " 1.30");
  EXPECT_EQ(g_symZoomDelta.m_value, 25);
  EXPECT_EQ(ChangedKeys(), std::vector<std::string>{"symZoomdelta"});
  EXPECT_EQ(Written({"symZoomdelta"}), "symZoomdelta=25\n");

  for (CSettingKey* s : Touched()) s->m_changed = 0;
  td::QueueDialogScript([&](HWND h) { Click(h, IDOK); });
  commands.PanZoomOptions(&context);
  EXPECT_TRUE(ChangedKeys().empty());
}

// A hot zone of 8 and a sensitivity of 9000 are stored as given; the
// auto-pan handler keeps 5 % and 5000 ms.
TEST_F(SymbolOptionCommands, TheAutoPanHandlerKeepsItsOwnBounds) {
  dialogs.onRecord["DLGPANZOOM"] = [](CDialogRecord* r) {
    auto* record = static_cast<CPanZoomRecord*>(r);
    record->hotZone = 8;
    record->sensitivity = 9000;
    record->autoPan = 0;
    record->coarseDelta = 50;
    return 1;
  };
  commands.PanZoomOptions(&context);
  EXPECT_EQ(g_autoPanSize.m_value, 8);
  EXPECT_EQ(g_autoPanSensitivity.m_value, 9000);
  EXPECT_EQ(app.autoPan.GetHotZonePercent(), 5u);
  EXPECT_EQ(app.autoPan.GetDelay(), 5000);
  EXPECT_EQ(ChangedKeys(),
            (std::vector<std::string>{"symAutoPan", "AutoPanSize", "AutoPanSensitivity", "symCoarsePanDelta"}));
}

// View Messages raises the viewer only while a library is open.
TEST_F(SymbolOptionCommands, ViewMessagesNeedsALibrary) {
  EXPECT_EQ(commands.ViewMessages(&context), 0);
  EXPECT_EQ(app.viewerRaised, 0);
  ASSERT_EQ(commands.NewLibrary(&context, 0), 0);
  EXPECT_EQ(commands.ViewMessages(&context), 0);
  EXPECT_EQ(app.viewerRaised, 1);
}

}  // namespace symbol_option_commands_test
}  // namespace
