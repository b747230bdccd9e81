// The editor's main frame as it is made: its window class (the name other
// editors and programs find it by), the toolbar's buttons and the status
// bar's panes in their order, the line-and-column pane as wide as its
// widest text, and the menu bar's pop-ups where the language entries go.
// Expected ids are the frame's published layout, written out here.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "inkvaret/tests/editor_program.h"
#include "platform/gdi/gdi.h"

namespace {
namespace app_main_frame_test {

class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor_program::PrepareDesktop(dir_);
    bool started = false;
    app_ = editor_program::StartProgram({}, &started);
    ASSERT_TRUE(started);
    frame_ = editor_program::Frame(app_);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    editor_program::StopProgram(app_);
    DesktopReset();
  }
  kstv::testing::TestDir dir_;
  CInkvaretApp* app_ = nullptr;
  CMainFrame* frame_ = nullptr;
};

TEST_F(MainFrameTest, ClassBarsAndPanes) {
  char name[64] = "";
  GetClassName(frame_->m_hWnd, name, sizeof name);
  EXPECT_STREQ(name, "InkvaretClass");
  EXPECT_EQ(FindWindow("InkvaretClass", nullptr), frame_->m_hWnd);
  EXPECT_EQ(editor_program::Caption(app_), "Untitled - Kestrava Text Editor");

  // New, Open, Save, gap, Print without dialog, Print Preview, gap, Cut,
  // Copy, Paste, Undo, gap, Find (0: a gap).
  const std::vector<UINT> buttons{57600, 57601, 57603, 0, 57608, 57609, 0, 57635, 57634, 57637, 57643, 0, 57636};
  std::vector<UINT> shown;
  for (int i = 0; i < frame_->m_wndToolBar.GetCount(); ++i) shown.push_back(frame_->m_wndToolBar.GetItemID(i));
  EXPECT_EQ(shown, buttons);

  // The message pane, line and column, overwrite, caps lock, num lock.
  const std::vector<UINT> panes{0, 32811, 59140, 59137, 59138};
  shown.clear();
  for (int i = 0; i < frame_->m_wndStatusBar.GetCount(); ++i) shown.push_back(frame_->m_wndStatusBar.GetItemID(i));
  EXPECT_EQ(shown, panes);
  // The pane's width holds its widest text in the bar's font.
  RECT pane{};
  frame_->m_wndStatusBar.SendMessage(SB_GETRECT, 1, reinterpret_cast<LPARAM>(&pane));
  HDC dc = GetDC(frame_->m_wndStatusBar.m_hWnd);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(frame_->m_wndStatusBar.SendMessage(WM_GETFONT));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE widest{};
  GetTextExtentPoint32(dc, "Ln 00000, Col 000", 17, &widest);
  if (old) SelectObject(dc, old);
  ReleaseDC(frame_->m_wndStatusBar.m_hWnd, dc);
  EXPECT_GE(pane.right - pane.left, widest.cx);
  EXPECT_EQ(editor_program::PaneText(app_, 1), "Ln 1, Col 1");

  // Insert and Help are the fifth and sixth pop-ups, where the language
  // entries are put.
  HMENU bar = GetMenu(frame_->m_hWnd);
  ASSERT_NE(bar, nullptr);
  char text[64] = "";
  GetMenuString(bar, 4, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Insert");
  GetMenuString(bar, 5, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Help");
}

}  // namespace app_main_frame_test
}  // namespace
