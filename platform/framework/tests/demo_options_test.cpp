// The demo program's classes in this process: its options sheet changes
// what Add does to each document type, and the toolbar's combo box chooses
// the type File New makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/tests/demo/demo.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

namespace {
namespace demo_options_test {

namespace demo = kstv::demo;
namespace td = kstv::testdriver;

class DemoInProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_LOG_DIALOGS", "1", 1);
    DesktopReset();
    td::ClearDialogScripts();
    app = new demo::DemoApp;
    ASSERT_TRUE(app->InitInstance());
    td::RunUntilIdle();
    main = static_cast<demo::MainFrame*>(app->m_pMainWnd);
  }
  void TearDown() override {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    td::RunUntilIdle();
    // The main window's end posted WM_QUIT; the next test's loops must not see it.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    delete app;
    td::ClearDialogScripts();
  }
  void Command(UINT id) { main->SendMessage(WM_COMMAND, id); }
  CDocument* ActiveDocument() const {
    CMDIChildWnd* child = main->MDIGetActive();
    return child ? child->GetActiveDocument() : nullptr;
  }
  static std::string Text(HWND dialog, int id) {
    char text[64] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
  }

  kstv::testing::TestDir dir;
  demo::DemoApp* app = nullptr;
  demo::MainFrame* main = nullptr;
};

TEST_F(DemoInProcess, OptionsSheetChangesWhatAddDoesAndTheComboChoosesTheNewType) {
  // Started without files: a new note, empty.
  auto* note = dynamic_cast<demo::NoteDoc*>(ActiveDocument());
  ASSERT_NE(note, nullptr);
  std::string shownAddition, shownStep;
  td::QueueDialogScript([&](HWND d) {
    auto* sheet = static_cast<CPropertySheet*>(CWnd::FromHandlePermanent(d));
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->GetPageCount(), 2);
    HWND notePage = sheet->GetActivePage()->m_hWnd;
    shownAddition = Text(notePage, demo::IDC_NOTE_ADDITION);
    SetDlgItemText(notePage, demo::IDC_NOTE_ADDITION, "+more");
    ASSERT_TRUE(sheet->SetActivePage(1));
    HWND listPage = sheet->GetActivePage()->m_hWnd;
    shownStep = Text(listPage, demo::IDC_LIST_STEP);
    SetDlgItemText(listPage, demo::IDC_LIST_STEP, "5");
    SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  Command(demo::ID_DEMO_OPTIONS);
  EXPECT_EQ(shownAddition, " again");
  EXPECT_EQ(shownStep, "1");
  Command(demo::ID_EDIT_ADD);
  Command(demo::ID_EDIT_ADD);
  EXPECT_STREQ(note->text, "+more+more");
  EXPECT_TRUE(note->IsModified());

  // The combo's second entry is the number list: File New makes one, and
  // Add starts it at the step, then adds the step to the last number.
  main->newType.SendMessage(CB_SETCURSEL, 1);
  Command(ID_FILE_NEW);
  auto* list = dynamic_cast<demo::ListDoc*>(ActiveDocument());
  ASSERT_NE(list, nullptr);
  Command(demo::ID_EDIT_ADD);
  Command(demo::ID_EDIT_ADD);
  EXPECT_EQ(list->numbers, (std::vector<LONG>{5, 10}));

  // Cancel keeps the options.
  td::QueueDialogScript([&](HWND d) {
    auto* sheet = static_cast<CPropertySheet*>(CWnd::FromHandlePermanent(d));
    SetDlgItemText(sheet->GetActivePage()->m_hWnd, demo::IDC_NOTE_ADDITION, "lost");
    SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  Command(demo::ID_DEMO_OPTIONS);
  EXPECT_STREQ(app->options.noteAddition, "+more");
  EXPECT_EQ(app->options.listStep, 5);
}

}  // namespace demo_options_test
}  // namespace
