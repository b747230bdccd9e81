// The layer's list box: control ids from the program's counter, the style
// it always adds, filling from an entry table, selections and lines.
#include <gtest/gtest.h>

#include <string>

#include "common/dlgbase.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "winlayer/wl_listbox.h"

namespace {
namespace wl_listbox_test {

class WlListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "WlListBoxTestPane";
    RegisterClass(&wc);  // once per program; later calls find it made
    parent = CreateWindow("WlListBoxTestPane", "pane", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
  }
  void TearDown() override { DestroyWindow(parent); }
  HWND parent = nullptr;
};

TEST_F(WlListBoxTest, EachListTakesTheNextControlIdAndIsAClippedChild) {
  wlListBox first, second;
  ASSERT_TRUE(first.create(WS_VISIBLE | LBS_NOTIFY, parent, 0, 0, 100, 80));
  ASSERT_TRUE(second.create(WS_VISIBLE, parent, 100, 0, 100, 80));
  EXPECT_GE(first.controlId(), wlListBox::kFirstControlId);
  EXPECT_EQ(second.controlId(), first.controlId() + 1);
  EXPECT_EQ(GetDlgItem(parent, first.controlId()), first.handle());
  const DWORD style = static_cast<DWORD>(GetWindowLong(first.handle(), GWL_STYLE));
  EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE | LBS_NOTIFY),
            WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE | LBS_NOTIFY);
  EXPECT_EQ(GetParent(first.handle()), parent);
  first.destroy();
  EXPECT_EQ(first.handle(), nullptr);
  first.destroy();  // a second time: nothing left to end
}

TEST_F(WlListBoxTest, FillSelectAndReadLines) {
  wlListBox list;
  ASSERT_TRUE(list.create(0, parent, 0, 0, 100, 80));
  const DlgListEntry entries[] = {{"IS\t1e-14", 0, 1}, {"N\t1", 1, 0}, {"RS\t0.5", 2, 1}};
  ASSERT_EQ(list.fill(entries, 3, 1), 1);
  EXPECT_EQ(SendMessage(list.handle(), LB_GETCOUNT, 0, 0), 2);
  ASSERT_EQ(list.fill(entries, 3, 0), 1);  // reset first: three, not five
  EXPECT_EQ(SendMessage(list.handle(), LB_GETCOUNT, 0, 0), 3);

  char buf[64] = {};
  EXPECT_EQ(list.currentSelection(), -1);
  EXPECT_EQ(list.selectedText(buf), -1);
  EXPECT_EQ(list.selectStartingWith("RS"), 2);
  EXPECT_EQ(list.selectedText(buf), 6);
  EXPECT_STREQ(buf, "RS\t0.5");
  EXPECT_EQ(list.selectStartingWith("CJO"), -1);
  EXPECT_EQ(list.setCurrentSelection(1), 1);
  EXPECT_EQ(list.currentSelection(), 1);
  // Out of range: -1, and no line stays selected.
  EXPECT_EQ(list.setCurrentSelection(3), -1);
  EXPECT_EQ(list.currentSelection(), -1);
  EXPECT_EQ(list.setCurrentSelection(1), 1);
  EXPECT_EQ(list.lineText(0, buf), 8);
  EXPECT_STREQ(buf, "IS\t1e-14");

  EXPECT_EQ(list.add("BV\t100"), 3);
  EXPECT_EQ(list.remove(0), 3);
  EXPECT_LT(list.remove(9), 0);
  const int stops[] = {40};
  EXPECT_TRUE(list.setTabStops(1, stops));
}

TEST_F(WlListBoxTest, MultipleSelectionLines) {
  wlListBox list;
  ASSERT_TRUE(list.create(LBS_MULTIPLESEL, parent, 0, 0, 100, 80));
  for (const char* t : {"a", "b", "c", "d"}) list.add(t);
  EXPECT_TRUE(list.selectLine(1));
  EXPECT_TRUE(list.selectLine(3));
  EXPECT_TRUE(list.selectLine(0));
  EXPECT_TRUE(list.unselectLine(0));
  int lines[4] = {};
  ASSERT_EQ(list.selectedLines(lines, 4), 2);
  EXPECT_EQ(lines[0], 1);
  EXPECT_EQ(lines[1], 3);
}

}  // namespace wl_listbox_test
}  // namespace
