// The tool configuration dialogs as the running application opens them:
// Tools > Configure Layout Editor... over the program's tool interface
// table (the rows and settings written at program end, read back by
// crudini), Options > Editor Configuration... > App Settings... (the
// commands written at once), Options > Translators... on the shown design,
// and View > Toolbar... showing and hiding the frame's own toolbars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/view/drevna_view.h"
#include "schematic/design/schematic.h"
#include "schematic/view/page_edit_context.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/dialogs/toolbars_dialog.h"

namespace {
namespace drevna_tool_dialogs_test {

namespace td = kstv::testdriver;

// Tests that drive each dialog from inside its own message loop: a test queues a script, posts the
// menu command and runs the loop until idle, and the script fills in and closes the dialog before
// control comes back. What the script read from the controls is kept in the test's locals and
// compared afterwards, together with the ini file, the live design or the frame. The fixture gives
// each test a fresh directory, desktop and program, so an edit made by one test does not reach
// another.
constexpr int kConfigureLayoutCommand = 32853;
constexpr int kEditorConfigurationCommand = 5384;
constexpr int kToolbarsCommand = 59392;
constexpr int kTranslatorsCommand = 5387;

// Sent rather than posted, so the button's handler has finished when this returns. A modal dialog
// opened by the button therefore runs entirely within the call.
void Press(HWND dlg, int id) { SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

class DrevnaToolDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
    dir_.write("libs/keep", "");
    // The layout format starts as TRAZELON, so a later PADS in the file can only come from the
    // dialog.
    dir_.write("windows/kstv.ini", "[Tornvik]\nAUTOSAVE=10\n[KESTRAVA]\nLIBPATH=" + dir_.win("libs") +
                                       "\nLAYOUTFORMAT=TRAZELON\nLAYOUTCMD=trazelon.exe\n"
                                       "[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco\nPADS=EXT:.asc ECOEXT:.eco\n");
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
  }
  // The program stops and the desktop is reset while KSTV_DESKTOP still names the test's
  // directory; the variable goes last.
  void TearDown() override {
    td::ClearDialogScripts();
    Stop();
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  // app_ is set even when the start is reported as failed, so TearDown hands whatever was returned
  // to Stop.
  bool Start() {
    bool started = false;
    app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), dir_.win("work/demo.sch")}, &started);
    return started;
  }
  // Clearing app_ keeps TearDown from stopping the same program twice when a test has already
  // called this.
  void Stop() {
    drevna_program::StopProgram(app_);
    app_ = nullptr;
  }
  // Returns once the dialogs have closed, which is why scripts may capture the test's locals by
  // reference.
  void Run(int command) {
    app_->PostCommand(command);
    td::RunUntilIdle();
  }
  std::string Crudini(const std::string& section, const std::string& key) {
    return dialog_test_support::CrudiniValue(dir_, section, key);
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  // Empty when the tool is not found; the test that needs it checks this first.
  std::string crudini_ = kstv::testing::FindTool("crudini");
};

TEST_F(DrevnaToolDialogs, ConfigureLayoutEditorStoresTheFormatCommandAndExtensionsAtProgramEnd) {
  ASSERT_FALSE(crudini_.empty()) << "crudini is not installed (scripts/install-deps)";
  ASSERT_TRUE(Start());
  std::vector<std::string> formats;
  td::QueueDialogScript([&](HWND dlg) {
    // CB_GETLBTEXT takes no buffer size, so this must hold the longest name: TRAZELON needs 9
    // bytes with its terminator.
    char text[64] = "";
    for (int i = 0; i < static_cast<int>(SendDlgItemMessage(dlg, 401, CB_GETCOUNT, 0, 0)); ++i) {
      SendDlgItemMessage(dlg, 401, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      formats.push_back(text);
    }
    SendDlgItemMessage(dlg, 401, CB_SETCURSEL, 0, 0);  // PADS
    // CB_SETCURSEL sends no notification of its own. Without this message the dialog would not
    // learn that the row changed before the fields are filled in.
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(401, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 401)));
    SetDlgItemText(dlg, 301, ".net");
    SetDlgItemText(dlg, 303, "pads.exe");
    Press(dlg, IDOK);
  });
  Run(kConfigureLayoutCommand);
  // PADS comes first although the ini file lists TRAZELON first; the script's index 0 relies on
  // this order.
  EXPECT_EQ(formats, (std::vector<std::string>{"PADS", "TRAZELON"}));
  // The program has to end before the file is read, since these settings are not written earlier.
  Stop();
  // Only the first extension was edited, so .asc becomes .net while .eco stays.
  EXPECT_EQ(Crudini("INTERFACES", "PADS"), "EXT:.net ECOEXT:.eco");
  EXPECT_EQ(Crudini("INTERFACES", "TRAZELON"), "EXT:.pcb ECOEXT:.bco");
  const std::string ini = dir_.read("windows/kstv.ini");
  EXPECT_NE(ini.find("LAYOUTFORMAT=\"PADS\""), std::string::npos) << ini;
  EXPECT_NE(ini.find("LAYOUTCMD=\"pads.exe\""), std::string::npos) << ini;
}

TEST_F(DrevnaToolDialogs, AppSettingsBehindTheEditorConfigurationWritesTheEditedCommand) {
  ASSERT_TRUE(Start());
  std::string firstRow;
  // The scripts are used in the order queued. This one waits inside its first Press until the
  // second script has closed the inner dialog, then closes the outer one.
  td::QueueDialogScript([&](HWND dlg) {
    Press(dlg, 503);
    Press(dlg, IDOK);
  });
  td::QueueDialogScript([&](HWND dlg) {
    char text[256] = "";
    SendDlgItemMessage(dlg, 401, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    firstRow = text;
    SendDlgItemMessage(dlg, 401, LB_SETCURSEL, 8, 0);  // Text Editor
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(401, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 401)));
    SetDlgItemText(dlg, 302, "myedit.exe %f");
    Press(dlg, IDOK);
  });
  Run(kEditorConfigurationCommand);
  // A prefix test: rfind limited to position 0 gives 0 only when the row begins with the name and
  // its tab.
  EXPECT_EQ(firstRow.rfind("Zovad\t", 0), 0u) << firstRow;
  // Read while the program is still running, so the command cannot have been written by its
  // shutdown.
  const std::string ini = dir_.read("windows/kstv.ini");
  EXPECT_NE(ini.find("INKVARETCMD=\"myedit.exe %f\""), std::string::npos) << ini;
}

// A design starts with one pair per row of the tool interface table (the
// ini file's PADS and TRAZELON, then the built-in SORVAN, XILINX and
// SENDRIK: "PCB" for the layout rows, "SORVAN" for the signal-integrity row
// of kind 2, else the row's name); demo.sch adds the pair PCB=layout of its
// @translators.
TEST_F(DrevnaToolDialogs, TranslatorsEditsTheDesignsTranslatorPairs) {
  ASSERT_TRUE(Start());
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CSchematic* design = view->GetPageContext()->shownSchematic;
  ASSERT_NE(design, nullptr);
  std::string title, firstValue, value;
  std::vector<std::string> names;
  td::QueueDialogScript([&](HWND dlg) {
    char text[64] = "";
    GetWindowText(dlg, text, sizeof text);
    title = text;
    for (int i = 0; i < static_cast<int>(SendDlgItemMessage(dlg, 401, CB_GETCOUNT, 0, 0)); ++i) {
      SendDlgItemMessage(dlg, 401, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      names.push_back(text);
    }
    // Read before anything is selected, so this is the value of the pair the dialog opens on.
    GetDlgItemText(dlg, 301, text, sizeof text);
    firstValue = text;
    HWND combo = GetDlgItem(dlg, 401);
    // Index 5 is the sixth entry, right after the five pairs that come from the table.
    SendMessage(combo, CB_SETCURSEL, 5, 0);  // PCB
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(401, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    GetDlgItemText(dlg, 301, text, sizeof text);
    value = text;
    SetDlgItemText(dlg, 301, "board");
    Press(dlg, 501);  // Apply
    Press(dlg, IDOK);
  });
  Run(kTranslatorsCommand);
  EXPECT_EQ(title, "Translators");
  EXPECT_EQ(names, (std::vector<std::string>{"PADS", "TRAZELON", "SORVAN", "XILINX", "SENDRIK", "PCB"}));
  EXPECT_EQ(firstValue, "PCB");
  EXPECT_EQ(value, "layout");
  // Looked up in the live design, not in a saved file. The pairs checked below were not edited and
  // must keep their values.
  ASSERT_NE(design->translators.Find("PCB"), nullptr);
  EXPECT_STREQ(design->translators.Find("PCB")->value, "board");
  ASSERT_NE(design->translators.Find("SENDRIK"), nullptr);
  EXPECT_STREQ(design->translators.Find("SENDRIK")->value, "SORVAN");
  EXPECT_STREQ(design->translators.Find("PADS")->value, "PCB");
  EXPECT_NE(design->autosaveDirty, 0) << "the design is marked changed";
}

TEST_F(DrevnaToolDialogs, TheToolbarsDialogHidesTheDrawingBar) {
  ASSERT_TRUE(Start());
  CMainFrame* frame = app_->mainFrame;
  ASSERT_NE(frame, nullptr);
  // The click toggles the box, so it hides the bar only if the bar was shown to begin with.
  ASSERT_EQ(frame->IsToolbarShown(1), 1);
  td::QueueDialogScript([&](HWND dlg) {
    HWND list = GetDlgItem(dlg, CToolbarsDlg::kListId);
    RECT r{};
    // Asking the list for the row's rectangle keeps the click independent of the font height: a
    // row from 16 to 32 is clicked at 24.
    SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    td::Click(list, 8, (r.top + r.bottom) / 2);  // the box of "Drawing"
    // Lets the list handle the click before OK is pressed.
    td::RunUntilIdle();
    Press(dlg, IDOK);
  });
  Run(kToolbarsCommand);
  EXPECT_EQ(frame->IsToolbarShown(1), 0);
  EXPECT_EQ(frame->IsToolbarShown(0), 1);
}

}  // namespace drevna_tool_dialogs_test
}  // namespace
