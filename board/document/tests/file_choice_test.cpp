// The board editor's file dialog for its commands' file choice: the board
// Open dialog (kind 19) driven in its real form, and what the record holds
// after OK and after Cancel.
#include "board/document/file_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dlgids.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace file_choice_test {

namespace td = kstv::testdriver;

// A desktop of the test's own and drive C: in the test's folder, holding a
// board, a text file and a file of another program's database kind.
class BoardFileChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    ASSERT_TRUE(InitStandardControls());
    dir_.write("cdrive/BOARDS/amp.tza", "x");
    dir_.write("cdrive/BOARDS/notes.txt", "x");
    dir_.write("cdrive/BOARDS/old.pca", "x");
    dir_.write("windows/kstv.ini", "[Drives]\nC=" + dir_.host("cdrive") + "\n");
    KernelResetNameSpace();
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    td::SetCommonDialogsInteractive(false);
    td::ClearDialogScripts();
    dir_.write("windows/kstv.ini", "");
    KernelResetNameSpace();
    DesktopReset();
  }

  kstv::testing::TestDir dir_;
};

std::vector<std::string> Items(HWND control, UINT countMessage, UINT textMessage) {
  std::vector<std::string> items;
  const LRESULT count = SendMessage(control, countMessage, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[512] = "";
    SendMessage(control, textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

TEST_F(BoardFileChoice, TheOpenDialogOffersBoardFiles) {
  td::SetCommonDialogsInteractive(true);
  std::string title;
  std::vector<std::string> filters, files;
  td::QueueDialogScript([&](HWND dlg) {
    char text[512] = "";
    GetWindowText(dlg, text, sizeof text);
    title = text;
    filters = Items(GetDlgItem(dlg, KSTV_CD_COMBO1), CB_GETCOUNT, CB_GETLBTEXT);
    files = Items(GetDlgItem(dlg, KSTV_CD_LIST1), LB_GETCOUNT, LB_GETTEXT);
    // The name without its extension: the kind's extension completes it.
    SetDlgItemText(dlg, KSTV_CD_EDIT1, "amp");
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
  });
  ASSERT_TRUE(SetCurrentDirectory("C:\\BOARDS"));
  CFileChoiceRecord record;
  record.kind = 19;
  record.titleId = 32255;
  record.mode = kFileChoiceExisting;
  ASSERT_EQ(RunFileChoice(record, nullptr), IDOK);
  EXPECT_EQ(title, "Open Trazelon Layout");
  EXPECT_EQ(filters, (std::vector<std::string>{"PCB Database (*.tza)", "All Files (*.*)"}));
  EXPECT_EQ(files, (std::vector<std::string>{"amp.tza"}));
  EXPECT_EQ(record.path, "C:\\BOARDS\\amp.tza");
}

TEST_F(BoardFileChoice, CancelLeavesTheRecord) {
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  CFileChoiceRecord record;
  record.kind = 19;
  record.titleId = 32254;  // "Save Trazelon Layout As"
  record.mode = kFileChoiceSave;
  record.path = "C:\\BOARDS\\amp.tza";
  EXPECT_EQ(RunFileChoice(record, nullptr), IDCANCEL);
  EXPECT_EQ(record.path, "C:\\BOARDS\\amp.tza");

  // Saving under a new name in the proposed folder takes the board's
  // extension.
  td::CommonDialogAnswer renamed;
  renamed.files.push_back("filter");
  td::QueueCommonDialogAnswer(renamed);
  ASSERT_EQ(RunFileChoice(record, nullptr), IDOK);
  EXPECT_EQ(record.path, "C:\\BOARDS\\filter.tza");
}

}  // namespace file_choice_test
}  // namespace
