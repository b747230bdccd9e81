// The editor's main frame as it is made: its window class (the name other
// editors and programs find it by), the toolbar's buttons and the status
// bar's panes in their order, the line-and-column pane as wide as its
// widest text, and the menu bar's pop-ups where the language entries go.
// Expected ids are the frame's published layout, written out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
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
  // The open message is registered by the start.
  EXPECT_EQ(g_nInkvaretOpenMessage, RegisterWindowMessage("InkvaretOpenMessage"));
  EXPECT_GE(g_nInkvaretOpenMessage, 0xC000u);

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

// The View commands show and hide the bars, the help commands reach the
// program's help file (contents, the search with one blank, context 500,
// help on help), and a new editor's question is answered 1 only for the
// shown file's path in any letter case.
TEST_F(MainFrameTest, BarsHelpAndTheOpenQuestion) {
  for (UINT id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
    CControlBar* bar = id == ID_VIEW_TOOLBAR ? static_cast<CControlBar*>(&frame_->m_wndToolBar)
                                             : static_cast<CControlBar*>(&frame_->m_wndStatusBar);
    ASSERT_TRUE(bar->IsWindowVisible()) << id;
    frame_->SendMessage(WM_COMMAND, id, 0);
    EXPECT_FALSE(bar->IsWindowVisible()) << id;
    frame_->SendMessage(WM_COMMAND, id, 0);
    EXPECT_TRUE(bar->IsWindowVisible()) << id;
  }

  ::testing::internal::CaptureStderr();
  for (UINT id : {57666u, 32821u, 32822u, 57668u}) frame_->SendMessage(WM_COMMAND, id, 0);
  const std::string help = ::testing::internal::GetCapturedStderr();
  const std::vector<std::string> expected{"INKVARET.HLP contents\n", "INKVARET.HLP keyword \" \"\n",
                                          "INKVARET.HLP context 500\n"};
  size_t at = 0;
  for (const std::string& e : expected) {
    at = help.find(e, at);
    EXPECT_NE(at, std::string::npos) << e << " in " << help;
    if (at == std::string::npos) break;
  }
  EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 4) << help;

  dir_.write("work/Shown.txt", "one\r\n");
  CDocument* doc = app_->OpenDocumentFile(dir_.win("work/Shown.txt").c_str());
  ASSERT_NE(doc, nullptr);
  const std::string path = doc->GetPathName().c_str();
  const UINT ask = RegisterWindowMessage("InkvaretOpenMessage");
  std::string other = path;
  for (char& c : other) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const struct {
    std::string text;
    LRESULT answer;
  } cases[] = {{path, 1}, {other, 1}, {path + "x", 0}, {dir_.win("work/other.txt"), 0}};
  for (const auto& c : cases) {
    ATOM atom = GlobalAddAtom(c.text.c_str());
    ASSERT_NE(atom, 0) << c.text;
    EXPECT_EQ(frame_->SendMessage(ask, 0, atom), c.answer) << c.text;
    GlobalDeleteAtom(atom);
  }
  EXPECT_EQ(frame_->SendMessage(ask, 0, 0), 0);  // no atom: an empty text
}

// About shows dialog 163 with the program's name and version, and OK ends it.
TEST_F(MainFrameTest, AboutShowsNameAndVersion) {
  std::string caption, title, version;
  kstv::testdriver::QueueDialogScript([&](HWND dlg) {
    char text[128] = "";
    GetWindowText(dlg, text, sizeof text);
    caption = text;
    GetDlgItemText(dlg, 1000, text, sizeof text);
    title = text;
    GetDlgItemText(dlg, 1001, text, sizeof text);
    version = text;
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  frame_->SendMessage(WM_COMMAND, 57664, 0);
  EXPECT_EQ(caption, "About Inkvaret");
  EXPECT_EQ(title, "Kestrava Text Editor");
  EXPECT_EQ(version, "Version 8.0 - December 2026");
}

}  // namespace app_main_frame_test
}  // namespace
