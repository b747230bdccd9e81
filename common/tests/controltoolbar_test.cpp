// The control toolbar: button ids handed to the bar, separator slots
// widened for the controls, and the controls made in their slots.
// Geometry worked by hand from the toolbar control's sizes: buttons 24 x 22
// from x = 0 and y = 2, separators 8 wide unless given a width.
#include "common/controltoolbar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/framework.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace controltoolbar_test {

constexpr UINT kOpen = 101, kSave = 102, kCombo = 201, kEdit = 202, kSpin = 203, kNoObject = 204;

std::string Show(const RECT& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

class ControlToolBar : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(0x7F01));
    ASSERT_TRUE(bar.Create(frame));
  }
  void TearDown() override {
    if (frame && IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    kstv::testdriver::RunUntilIdle();
    DesktopReset();
  }
  // A control's rectangle in the bar's client coordinates.
  RECT InBar(const RECT& screen) const {
    POINT tl{screen.left, screen.top};
    ::ScreenToClient(bar.m_hWnd, &tl);
    return RECT{tl.x, tl.y, tl.x + screen.right - screen.left, tl.y + screen.bottom - screen.top};
  }
  RECT Slot(int index) const {
    RECT r;
    bar.GetItemRect(index, &r);
    return r;
  }

  kstv::testing::TestDir dir;
  CFrameWnd* frame = nullptr;
  CControlToolBar bar;
  CWnd combo, edit, spin, unused;
};

TEST_F(ControlToolBar, ControlsSitInWidenedSlotsBetweenTheButtons) {
  const ToolButtonSpec specs[] = {
      {ToolButtonKind::Button, kOpen, 0, 0, nullptr},
      {ToolButtonKind::Separator, 0, 0, 0, nullptr},
      {ToolButtonKind::ComboBox, kCombo, 100, WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, &combo},
      {ToolButtonKind::Separator, 0, 12, 0, nullptr},
      {ToolButtonKind::Edit, kEdit, 60, WS_VISIBLE | WS_BORDER, &edit},
      {ToolButtonKind::Spin, kSpin, 16, WS_VISIBLE, &spin},
      {ToolButtonKind::Button, kSave, 0, 0, nullptr},
      {ToolButtonKind::ComboBox, kNoObject, 100, WS_VISIBLE, nullptr},  // no control object
      {ToolButtonKind::Edit, 0, 60, WS_VISIBLE, &unused},               // no id
  };
  ASSERT_TRUE(bar.SetupButtons(specs, 9));
  ASSERT_EQ(bar.GetCount(), 9);
  const UINT ids[] = {kOpen, 0, 0, 0, 0, 0, kSave, 0, 0};
  ASSERT_EQ(bar.ButtonIds().size(), 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(bar.ButtonIds()[static_cast<size_t>(i)], ids[i]) << i;
    EXPECT_EQ(bar.GetItemID(i), ids[i]) << i;
  }
  // Slots: button 0-24, gap 24-32, combo 100 + 8 = 108, separator 12, edit 60,
  // spin 16, button 24, then two usual gaps of 8.
  const char* slots[] = {"0 2 24 24",    "24 2 32 24",   "32 2 140 24",  "140 2 152 24", "152 2 212 24",
                         "212 2 228 24", "228 2 252 24", "252 2 260 24", "260 2 268 24"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Show(Slot(i)), slots[i]) << i;

  // The combo box fills its slot and drops 8 slot heights less 56 pixels
  // below it: 22 + 8 * 22 - 56 = 142 high in all.
  ASSERT_NE(combo.m_hWnd, nullptr);
  EXPECT_EQ(::GetParent(combo.m_hWnd), bar.m_hWnd);
  EXPECT_EQ(combo.GetDlgCtrlID(), static_cast<int>(kCombo));
  RECT dropped{};
  combo.SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(Show(InBar(dropped)), "32 2 140 144");
  // The edit field is 7 pixels shorter than its slot; the spin button fills its slot.
  RECT r;
  edit.GetWindowRect(&r);
  EXPECT_EQ(Show(InBar(r)), "152 2 212 17");
  EXPECT_EQ(edit.GetDlgCtrlID(), static_cast<int>(kEdit));
  spin.GetWindowRect(&r);
  EXPECT_EQ(Show(InBar(r)), "212 2 228 24");
  // Descriptions without a control object or without an id make nothing.
  EXPECT_EQ(::GetDlgItem(bar.m_hWnd, static_cast<int>(kNoObject)), nullptr);
  EXPECT_EQ(unused.m_hWnd, nullptr);
}

TEST_F(ControlToolBar, ButtonsAreSetOnTheBarAndTheIdsGoWithTheWindow) {
  const ToolButtonSpec specs[] = {
      {ToolButtonKind::Button, kOpen, 0, 0, nullptr},
      {ToolButtonKind::Separator, 0, 0, 0, nullptr},
      {ToolButtonKind::Button, kSave, 0, 0, nullptr},
  };
  ASSERT_TRUE(bar.SetupButtons(specs, 3));
  EXPECT_EQ(bar.CommandToIndex(kSave), 2);
  EXPECT_EQ(bar.SendMessage(TB_ISBUTTONENABLED, kOpen), TRUE);
  bar.DestroyWindow();
  EXPECT_TRUE(bar.ButtonIds().empty());
  // A bar without its window cannot take buttons.
  CControlToolBar unmade;
  EXPECT_FALSE(unmade.SetupButtons(specs, 3));
}

}  // namespace controltoolbar_test
}  // namespace
