// The search command dialog: replayed lines, the recording after OK and
// Cancel, the text room, and the dialog on the test desktop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/tests/test_host.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/search_command_dialog.h"
#include "zovad/tests/dialog_replay_fixture.h"

namespace {
namespace search_command_dialog_test {

namespace td = kstv::testdriver;

class SearchDialog : public dialog_replay_fixture::DialogReplayTest<> {
 protected:
  void SetUp() override {
    DialogReplayTest<>::SetUp();
    StartLog();
  }
};

TEST_F(SearchDialog, ReplayedAndRecorded) {
  // Cursor 2 and a text: the cursor line, the text, the button word.
  Lines("Set Cursor\n2\nSearch Command\nsearch forward level(1.5)\nOK\nview fit");
  CSearchDlg two("old");
  ASSERT_EQ(two.DoModal(nullptr), 1);
  EXPECT_EQ(two.selector, 1);
  EXPECT_STREQ(two.searchText, "search forward level(1.5)");
  char next[kCommandLineRoom];
  ASSERT_NE(ReadArgumentLine(next, sizeof next), nullptr);
  EXPECT_STREQ(next, "view fit");
  EXPECT_EQ(Recorded(),
            (std::vector<std::string>{"Set Cursor", "2", "Search Command", "search forward level(1.5)", "OK"}));

  // Cursor numbers other than 1 and 2 are ignored; a text of 300
  // characters keeps its first 255; Cancel records the text and "Cancel".
  const std::string longText(300, 'q');
  Lines("Set Cursor\n3\nSearch Command\n" + longText + "\nCancel");
  CSearchDlg cut("old");
  EXPECT_EQ(cut.DoModal(nullptr), 2);
  EXPECT_EQ(cut.selector, 0);
  EXPECT_EQ(std::string(cut.searchText), longText.substr(0, 255));
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Search Command", longText.substr(0, 255), "Cancel"}));

  // A line that is no keyword is out of sync; OK in the warning puts it back.
  Lines("Set Cursor\n1\nview fit\nOK");
  CSearchDlg sync("old");
  EXPECT_EQ(sync.DoModal(nullptr), 0);
  EXPECT_EQ(host.boxes, (std::vector<std::string>{
                            "Warning!|Command file has gotten out of sync on:\nview fit\nTry to continue processing it?"}));
  ASSERT_NE(ReadArgumentLine(next, sizeof next), nullptr);
  EXPECT_STREQ(next, "view fit");
}

TEST_F(SearchDialog, ShownWithTheLastText) {
  LastSearchCommand() = "search backward peak";
  CSearchDlg dialog(LastSearchCommand().c_str());
  std::string shown;
  bool one = false, two = false;
  td::QueueDialogScript([&](HWND h) {
    char text[300];
    GetDlgItemText(h, kSearchText, text, sizeof text);
    shown = text;
    one = SendDlgItemMessage(h, kSearchCursor1, BM_GETCHECK, 0, 0) == BST_CHECKED;
    two = SendDlgItemMessage(h, kSearchCursor2, BM_GETCHECK, 0, 0) == BST_CHECKED;
    SendMessage(GetDlgItem(h, kSearchCursor2), BM_CLICK, 0, 0);
    SetDlgItemText(h, kSearchText, "search forward valley");
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), 1);
  EXPECT_EQ(shown, "search backward peak");
  EXPECT_TRUE(one);
  EXPECT_FALSE(two);
  EXPECT_EQ(Recorded(),
            (std::vector<std::string>{"Set Cursor", "2", "Search Command", "search forward valley", "OK"}));
}

}  // namespace search_command_dialog_test
}  // namespace
