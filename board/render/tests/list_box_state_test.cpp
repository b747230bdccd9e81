// The selection state of a real list box in a dialog: empty, none, some
// and all entries selected, a control that is not there, and a list box
// that cannot count its selection (a single-selection one).
#include <gtest/gtest.h>

#include <cstdlib>

#include "board/render/list_box_state.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/resources/resources.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"

namespace list_box_state_test {

constexpr int kMultiId = 100;
constexpr int kSingleId = 101;

// Returning TRUE for WM_INITDIALOG leaves the initial focus to the dialog manager; every other
// message gets default handling.
INT_PTR QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// Among their styles the boxes differ in LBS_MULTIPLESEL alone, which decides whether a selection
// can be counted.
const DialogItemTemplate kItems[] = {
    {"ListBox", kMultiId, "", WS_CHILD | WS_VISIBLE | LBS_MULTIPLESEL | LBS_HASSTRINGS, 0, 4, 4, 90, 60},
    {"ListBox", kSingleId, "", WS_CHILD | WS_VISIBLE | LBS_HASSTRINGS, 0, 4, 70, 90, 60},
};
const DialogTemplate kDialog = {{0, "BOARD_LIST_STATE_TEST"}, WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 100, 140,
                                "", "MS Sans Serif", 8, kItems, 2};

class ListBoxState : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    ASSERT_TRUE(InitStandardControls());
  }
  // A failed ASSERT ends the test body but not TearDown, so the dialog is destroyed here, and only
  // if it was created.
  void TearDown() override {
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    kstv::display::StopDisplay();
    DesktopReset();
  }
  kstv::testing::TestDir dir_;
  HWND dialog_ = nullptr;
};

// The expected codes are 3 for an empty box, 0 for entries with none selected, 2 for some, 1 for
// all and 4 when no state can be had. The steps on the first box build on each other, so their
// order matters.
TEST_F(ListBoxState, EmptyNoneSomeAllAndUnavailable) {
  dialog_ = CreateDialogIndirect(nullptr, &kDialog, nullptr, QuietProc);
  ASSERT_NE(dialog_, nullptr);
  HWND multi = GetDlgItem(dialog_, kMultiId);
  ASSERT_NE(multi, nullptr);
  EXPECT_EQ(ListBoxSelectionState(dialog_, kMultiId), 3);
  for (const char* entry : {"GND", "VCC", "CLK"})
    SendMessage(multi, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  EXPECT_EQ(ListBoxSelectionState(dialog_, kMultiId), 0);
  SendMessage(multi, LB_SETSEL, TRUE, 1);
  EXPECT_EQ(ListBoxSelectionState(dialog_, kMultiId), 2);
  // Index -1 applies the selection to every entry, so all three become selected; clearing entry 0
  // next leaves two of three.
  SendMessage(multi, LB_SETSEL, TRUE, -1);
  EXPECT_EQ(ListBoxSelectionState(dialog_, kMultiId), 1);
  SendMessage(multi, LB_SETSEL, FALSE, 0);
  EXPECT_EQ(ListBoxSelectionState(dialog_, kMultiId), 2);

  EXPECT_EQ(ListBoxSelectionState(dialog_, 999), 4);
  EXPECT_EQ(ListBoxSelectionState(nullptr, kMultiId), 4);
  HWND single = GetDlgItem(dialog_, kSingleId);
  // The entry keeps the box from being empty, so the 4 comes from its single-selection style.
  SendMessage(single, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  EXPECT_EQ(ListBoxSelectionState(dialog_, kSingleId), 4);
}

}  // namespace list_box_state_test
