// The three-button question: its texts from the string table, the button
// it defaults to, and the answer of each button.
#include <gtest/gtest.h>

#include <string>

#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/dialogs/three_button_dialog.h"

namespace {
namespace three_button_dialog_test {

using namespace dialog_test_support;
namespace td = kstv::testdriver;

class ThreeButtonDialogTest : public DialogTest {};

// The question before a simulation run: caption 29055, buttons 29199,
// 23949 and 23950, as the Simulate command asks it.
constexpr UINT kCaption = 29055, kRunStimulusEditor = 29199, kContinue = 23949, kCancel = 23950;

TEST_F(ThreeButtonDialogTest, TextsComeFromTheTableAndEachButtonAnswersItsNumber) {
  for (int button : {101, 102, 103}) {
    CThreeButtonDlg dlg(kCaption, "There were 2 ports.", 2, kRunStimulusEditor, kContinue, kCancel);
    std::string title, message, first, second, third;
    td::QueueDialogScript([&](HWND h) {
      title = Title(h);
      message = Text(h, 601);
      first = Text(h, 101);
      second = Text(h, 102);
      third = Text(h, 103);
      Click(h, button);
    });
    EXPECT_EQ(dlg.Run(nullptr), button);
    EXPECT_EQ(title, "Tornvik");
    EXPECT_EQ(message, "There were 2 ports.");
    EXPECT_EQ(first, "Run Tivak");
    EXPECT_EQ(second, "Continue");
    EXPECT_EQ(third, "Cancel");
  }
}

// The default button, as the dialog reports it and as an unanswered
// dialog takes it: 2 and 3 name the second and third, anything else the
// first.
TEST_F(ThreeButtonDialogTest, AnyDefaultButOneOfTheLastTwoMakesTheFirstTheDefault) {
  struct Case {
    int defaultButton;
    int expected;
  };
  const Case cases[] = {{1, 101}, {2, 102}, {3, 103}, {0, 101}, {4, 101}, {-2, 101}};
  for (const Case& c : cases) {
    CThreeButtonDlg dlg(kCaption, "?", c.defaultButton, kRunStimulusEditor, kContinue, kCancel);
    int reported = 0;
    td::QueueDialogScript([&](HWND h) { reported = LOWORD(SendMessage(h, DM_GETDEFID, 0, 0)); });
    EXPECT_EQ(dlg.Run(nullptr), c.expected) << c.defaultButton;
    EXPECT_EQ(reported, c.expected) << c.defaultButton;
  }
}

// A string-table text longer than the room of a button is cut at 99
// characters; an unknown id leaves the button blank.
TEST_F(ThreeButtonDialogTest, LongTextsAreCutAndMissingOnesLeftBlank) {
  // 29260 is a 139-character question of the program.
  CThreeButtonDlg dlg(0, nullptr, 1, 29260, 65000, kCancel);
  std::string title = "x", message = "x", first, second = "x";
  td::QueueDialogScript([&](HWND h) {
    title = Title(h);
    message = Text(h, 601);
    first = Text(h, 101);
    second = Text(h, 102);
    Click(h, 103);
  });
  EXPECT_EQ(dlg.Run(nullptr), 103);
  EXPECT_EQ(title, "");
  EXPECT_EQ(message, "");
  EXPECT_EQ(first, DialogText(29260).substr(0, 99));
  EXPECT_EQ(first.size(), 99u);
  EXPECT_EQ(second, "");
}

}  // namespace three_button_dialog_test
}  // namespace
