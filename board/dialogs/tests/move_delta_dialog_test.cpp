// The Move Delta dialog: it opens with the texts it is given, the first
// field focused and all of its text selected; OK hands back what the
// fields hold, Cancel what it was given.
#include <gtest/gtest.h>

#include <string>

#include "board/dialogs/move_delta_dialog.h"
#include "common/appenv.h"
#include "common/dlgbase.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace move_delta_dialog_test {

namespace td = kstv::testdriver;

// Text past 127 characters comes back cut, as the buffer also holds the closing zero.
std::string Field(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

TEST(MoveDeltaDialog, OpensWithItsTextsAndOkHandsBackWhatWasTyped) {
  // What is typed and what the dialog must hold afterwards. "abc" and the empty text show that OK
  // hands texts back unparsed; the Cancel row types "100mil" and still expects "0mil".
  struct Case {
    int button;
    const char* typedX;
    const char* typedY;
    const char* backX;
    const char* backY;
  } cases[] = {
      {IDOK, "100mil", "-2.54mm", "100mil", "-2.54mm"},
      {IDOK, "", "abc", "", "abc"},
      {IDCANCEL, "100mil", "5", "0mil", "0mil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typedX) + " " + c.typedY);
    PCBMoveDeltaDialog dialog("0mil", "0mil");
    std::string shownX, shownY, title;
    bool firstFocused = false;
    // Starting values that can't pass the checks for 0 and 4, so a selection that was never read
    // fails the test.
    DWORD start = 1, end = 0;
    // Queued before DoModal, which returns only once the dialog has closed; the script stores what
    // it sees in the locals for the checks after it.
    td::QueueDialogScript([&](HWND hwnd) {
      shownX = Field(hwnd, PCBMoveDeltaDialog::kDeltaXId);
      shownY = Field(hwnd, PCBMoveDeltaDialog::kDeltaYId);
      char caption[64] = "";
      GetWindowText(hwnd, caption, sizeof caption);
      title = caption;
      firstFocused = GetFocus() == GetDlgItem(hwnd, PCBMoveDeltaDialog::kDeltaXId);
      // Read before the new texts go in, since setting a field's text resets its selection.
      SendDlgItemMessage(hwnd, PCBMoveDeltaDialog::kDeltaXId, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end));
      SetDlgItemText(hwnd, PCBMoveDeltaDialog::kDeltaXId, c.typedX);
      SetDlgItemText(hwnd, PCBMoveDeltaDialog::kDeltaYId, c.typedY);
      // Posted rather than sent, so the script returns before the dialog handles the button.
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), c.button);
    EXPECT_EQ(title, "Move Delta");
    EXPECT_EQ(shownX, "0mil");
    EXPECT_EQ(shownY, "0mil");
    EXPECT_TRUE(firstFocused);
    EXPECT_EQ(start, 0u);
    // The end is the position after the last selected character: all four of "0mil".
    EXPECT_EQ(end, 4u);
    EXPECT_EQ(dialog.deltaX, c.backX);
    EXPECT_EQ(dialog.deltaY, c.backY);
  }
}

TEST(MoveDeltaDialog, F1OpensItsHelpTopic) {
  CWinHelp help(nullptr, "suite.hlp");
  SetDlgHelpService(&help);
  PCBMoveDeltaDialog dialog("0mil", "0mil");
  std::string log;
  td::QueueDialogScript([&](HWND hwnd) {
    testing::internal::CaptureStderr();
    // Sent, so the handler has returned before the captured output is collected.
    SendMessage(hwnd, kDlgHelpKeyMessage, 0, 0);
    log = testing::internal::GetCapturedStderr();
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  // The service points at the local help object, so it is cleared before that goes out of scope.
  SetDlgHelpService(nullptr);
  EXPECT_NE(log.find("context 4159"), std::string::npos) << log;
}

}  // namespace move_delta_dialog_test
