// "Draw Radial Pins" runs headless from its template: what it shows from
// the settings record, what OK stores, and the texts it refuses (the
// warning 10457 with the text, the dialog open, what was stored before the
// failing check kept).
#include <gtest/gtest.h>

#include <string>

#include "board/dialogs/fp_radial_dialog.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace fp_radial_dialog_test {

namespace td = kstv::testdriver;

TEST(RadialPinsDialog, OpensWithTheRecordTheAngleInItsFullDecimalForm) {
  FPPinSettings settings;
  std::snprintf(settings.referencePin, sizeof settings.referencePin, "%s", "12");
  settings.angle = 22.5;
  settings.smt = 1;
  std::string caption, reference, angle;
  bool smt = false;
  bool focused = false;
  td::QueueDialogScript([&](HWND hwnd) {
    char text[128] = "";
    GetWindowText(hwnd, text, sizeof text);
    caption = text;
    GetDlgItemText(hwnd, 301, text, sizeof text);
    reference = text;
    GetDlgItemText(hwnd, 302, text, sizeof text);
    angle = text;
    smt = IsDlgButtonChecked(hwnd, 201) == BST_CHECKED;
    focused = GetFocus() == GetDlgItem(hwnd, 301);
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
  });
  DrawRadialPinsDialog dialog(&settings);
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  td::ClearDialogScripts();
  EXPECT_EQ(caption, "Draw Radial Pins");
  EXPECT_EQ(reference, "12");
  EXPECT_EQ(angle, "22.500000");
  EXPECT_TRUE(smt);
  EXPECT_TRUE(focused);
  EXPECT_EQ(DrawRadialPinsDialog::kHelpId, 4158);
}

TEST(RadialPinsDialog, OkWantsDigitsAndANumberWithNothingAfterIt) {
  struct Case {
    const char* what;
    const char* reference;
    const char* angle;
    int smt;
    bool accepted;
    const char* referenceAfter;
    double angleAfter;
    const char* warning;
  } cases[] = {
      {"plain", "8", "30", 0, true, "8", 30.0, ""},
      {"negative angle", "0", "-22.5", 1, true, "0", -22.5, ""},
      {"a letter in the reference", "5a", "30", 1, false, "old", 45.0, "Bad format for pin number: 5a"},
      {"empty reference", "", "30", 0, false, "old", 45.0, "Bad format for pin number: "},
      {"a blank in the reference", "1 2", "30", 0, false, "old", 45.0, "Bad format for pin number: 1 2"},
      // The number part is stored, then refused for what follows it.
      {"letters after the angle", "7", "30abc", 0, false, "7", 30.0, "Bad format for pin number: 30abc"},
      {"an angle that is no number", "7", "many", 0, false, "7", 0.0, "Bad format for pin number: many"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    td::ClearMessageBoxLog();
    FPPinSettings settings;
    std::snprintf(settings.referencePin, sizeof settings.referencePin, "%s", "old");
    settings.top = 0;
    bool stillOpen = false;
    td::QueueDialogScript([&](HWND hwnd) {
      SetDlgItemText(hwnd, 301, c.reference);
      SetDlgItemText(hwnd, 302, c.angle);
      CheckDlgButton(hwnd, 201, c.smt ? BST_CHECKED : BST_UNCHECKED);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
    });
    td::QueueDialogScript([&](HWND hwnd) {
      stillOpen = true;
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
    });
    DrawRadialPinsDialog dialog(&settings);
    const int result = dialog.DoModal(nullptr);
    td::ClearDialogScripts();
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    EXPECT_EQ(stillOpen, !c.accepted);
    EXPECT_STREQ(settings.referencePin, c.referenceAfter);
    EXPECT_DOUBLE_EQ(settings.angle, c.angleAfter);
    // SMT and the top side are stored before any check.
    EXPECT_EQ(settings.smt, c.smt);
    EXPECT_EQ(settings.top, 1);
    const auto& log = td::MessageBoxLog();
    if (c.warning[0] == '\0') {
      EXPECT_TRUE(log.empty());
    } else {
      ASSERT_EQ(log.size(), 1u);
      EXPECT_NE(log[0].find(c.warning), std::string::npos) << log[0];
    }
  }
}

}  // namespace fp_radial_dialog_test
