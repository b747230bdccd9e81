// The Add Text dialog: it opens with the tool's string selected; OK takes
// a string that is not empty and does not begin with a blank (at most 99
// characters of it), and silently stays open for any other.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/dialogs/add_text_dialog.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace add_text_dialog_test {

namespace td = kstv::testdriver;

std::string Field(HWND dialog) {
  char text[256] = "";
  GetDlgItemText(dialog, PCBAddTextDialog::kTextId, text, sizeof text);
  return text;
}

TEST(AddTextDialog, OkTakesOnlyAStringThatBeginsWithoutABlank) {
  const std::string longText(120, 'x');
  struct Case {
    const char* typed;
    bool accepted;
    std::string back;
  } cases[] = {
      {"R12 top", true, "R12 top"},
      {" leading", false, "old"},
      {"", false, "old"},
      {longText.c_str(), true, std::string(99, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    td::ClearMessageBoxLog();
    char buffer[PCBAddTextDialog::kTextRoom] = "old";
    PCBAddTextDialog dialog(buffer);
    std::string shown, title, afterRefusal;
    bool focused = false;
    DWORD start = 1, end = 0;
    bool stillOpen = false;
    td::QueueDialogScript([&](HWND hwnd) {
      shown = Field(hwnd);
      char caption[64] = "";
      GetWindowText(hwnd, caption, sizeof caption);
      title = caption;
      focused = GetFocus() == GetDlgItem(hwnd, PCBAddTextDialog::kTextId);
      SendDlgItemMessage(hwnd, PCBAddTextDialog::kTextId, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end));
      SetDlgItemText(hwnd, PCBAddTextDialog::kTextId, c.typed);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
    });
    // Runs only while the dialog is still open after the OK.
    td::QueueDialogScript([&](HWND hwnd) {
      stillOpen = true;
      afterRefusal = Field(hwnd);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
    });
    const int result = dialog.DoModal(nullptr);
    td::ClearDialogScripts();
    EXPECT_EQ(title, "Add Text");
    EXPECT_EQ(shown, "old");
    EXPECT_TRUE(focused);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    EXPECT_EQ(stillOpen, !c.accepted);
    if (!c.accepted) EXPECT_EQ(afterRefusal, c.typed);
    EXPECT_EQ(std::string(buffer), c.back);
    // A refusal says nothing.
    EXPECT_TRUE(td::MessageBoxLog().empty());
  }
}

TEST(AddTextDialog, CancelLeavesTheStringAsItWas) {
  char buffer[PCBAddTextDialog::kTextRoom] = "kept";
  PCBAddTextDialog dialog(buffer);
  td::QueueDialogScript([&](HWND hwnd) {
    SetDlgItemText(hwnd, PCBAddTextDialog::kTextId, "changed");
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_STREQ(buffer, "kept");
}

}  // namespace add_text_dialog_test
