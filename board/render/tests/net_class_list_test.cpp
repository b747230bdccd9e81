// A net class shown in a real multiple-selection list box: the old
// selection goes, each net selects the first entry beginning with its name
// (case ignored), and a net no entry begins with is passed over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "board/model/net_class.h"
#include "board/render/net_class_list.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/resources/resources.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"

namespace net_class_list_test {

constexpr int kNetsId = 100;

INT_PTR QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

const DialogItemTemplate kItems[] = {
    {"ListBox", kNetsId, "", WS_CHILD | WS_VISIBLE | LBS_MULTIPLESEL | LBS_HASSTRINGS, 0, 4, 4, 90, 120},
};
const DialogTemplate kDialog = {{0, "BOARD_NET_CLASS_LIST_TEST"}, WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 100, 140,
                                "", "MS Sans Serif", 8, kItems, 1};

TEST(NetClassList, EachNetSelectsTheFirstEntryItBegins) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  DesktopReset();
  ASSERT_TRUE(InitStandardControls());
  HWND dialog = CreateDialogIndirect(nullptr, &kDialog, nullptr, QuietProc);
  ASSERT_NE(dialog, nullptr);
  HWND box = GetDlgItem(dialog, kNetsId);
  for (const char* entry : {"GND", "CLK10 (4 pins)", "CLK1 (2 pins)", "VCC", "D0"})
    SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  SendMessage(box, LB_SETSEL, TRUE, 3);

  PCBNetClass netClass("K");
  netClass.AddNetName("clk1");
  netClass.AddNetName("d0");
  netClass.AddNetName("MISSING");
  SelectNetClassInList(netClass, kNetsId, dialog);
  // "clk1" begins "CLK10 (4 pins)" first, as the list box's prefix search finds it.
  std::vector<int> selected;
  for (int i = 0; i < 5; ++i)
    if (SendMessage(box, LB_GETSEL, i, 0) > 0) selected.push_back(i);
  EXPECT_EQ(selected, (std::vector<int>{1, 4}));
  SelectNetClassInList(netClass, 999, dialog);  // no such control: nothing happens
  SelectNetClassInList(netClass, kNetsId, nullptr);
  DestroyWindow(dialog);
  kstv::display::StopDisplay();
  DesktopReset();
}

}  // namespace net_class_list_test
