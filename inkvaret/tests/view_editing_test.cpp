// The editing view in the running editor: the line-and-column pane, going
// to a line and centring it, the caption's change marker, the font, and
// inserting, dropping and pasting text.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "inkvaret/dialogs/goto_line_dialog.h"
#include "inkvaret/tests/view_test_fixture.h"
#include "platform/controls/controls.h"
#include "platform/controls/dlgids.h"
#include "platform/kernel/clock.h"
#include "platform/window/dropfiles.h"

namespace inkvaret_test {
namespace {

using kstv::testdriver::RunUntilIdle;

// Forty lines of ten characters each, CR LF after each but the last: line
// n (1-based) starts at (n - 1) * 12.
std::string FortyLines() {
  std::string text;
  for (int i = 1; i <= 40; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "Line %02d ab", i);
    text += line;
    if (i < 40) text += "\r\n";
  }
  return text;
}

TEST_F(EditorViewTest, LineAndColumnFollowTheTabRule) {
  Start();
  // Columns worked by hand: a tab goes to the next multiple of 8 not below
  // the column, then adds one.
  struct Case {
    std::string text;
    long caret;
    const char* shown;
  } cases[] = {
      {"", 0, "Ln 1, Col 1"},
      {"\tx", 1, "Ln 1, Col 9"},           // column 1 -> 9
      {"1234567\tx", 8, "Ln 1, Col 9"},    // column 8 -> 9
      {"12345678\tx", 9, "Ln 1, Col 17"},  // column 9 -> 17
      {"\t\tx", 2, "Ln 1, Col 17"},        // two tabs
      {"ab\tc", 4, "Ln 1, Col 10"},
      {"first\r\n\tb", 8, "Ln 2, Col 9"},  // the second line's own start
  };
  for (const Case& c : cases) {
    SetText(c.text, c.caret, c.caret);
    EXPECT_EQ(View()->LineColumnText().str(), c.shown) << "text of " << c.text.size() << " bytes, caret " << c.caret;
  }
  // The frame's pane (the second) shows the same, through the idle update.
  SetText("ab\tc", 4, 4);
  EXPECT_EQ(editor_program::PaneText(app, 1), "Ln 1, Col 10");
}

TEST_F(EditorViewTest, LineAndColumnCountAtMostAThousandCharacters) {
  Start();
  View()->m_nWordWrap = CRichEditView::WrapNone;  // one long line stays one line
  View()->WrapChanged();
  SetText(std::string(1500, 'x'), 1500, 1500);
  // 1000 characters counted from column 1.
  EXPECT_EQ(View()->LineColumnText().str(), "Ln 1, Col 1001");
  SetText(std::string(999, 'x'), 999, 999);
  EXPECT_EQ(View()->LineColumnText().str(), "Ln 1, Col 1000");
}

class GotoLineTest : public EditorViewTest {
 protected:
  void SetUp() override {
    EditorViewTest::SetUp();
    Start();
    SetText(FortyLines());
    RunUntilIdle();
    lineHeight = Y(12) - Y(0);
    top = Y(0);
    ASSERT_GT(lineHeight, 0);
  }
  // The client y of a character, as the control reports it.
  LONG Y(long index) const {
    POINTL p{};
    ::SendMessage(Edit().m_hWnd, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), index);
    return p.y;
  }
  LONG FirstVisible() const { return static_cast<LONG>(::SendMessage(Edit().m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0)); }
  // Makes the view this many pixels high (its client area).
  void SetViewHeight(int height) {
    RECT outer{}, client{};
    ::GetWindowRect(View()->m_hWnd, &outer);
    ::GetClientRect(View()->m_hWnd, &client);
    int extra = (outer.bottom - outer.top) - client.bottom;
    ::SetWindowPos(View()->m_hWnd, nullptr, 0, 0, 400, height + extra, SWP_NOMOVE | SWP_NOZORDER);
    RunUntilIdle();
    ::GetClientRect(View()->m_hWnd, &client);
    half = client.bottom / 2;
  }
  LONG lineHeight = 0, top = 0, half = 0;
};

TEST_F(GotoLineTest, LinesAndColumnsLandWhereTheRulesSay) {
  SetViewHeight(200);
  // (line, column) -> caret index, worked from 12 characters per line.
  struct Case {
    UINT line, column;
    long index;
  } cases[] = {
      {12, 0, 11 * 12},     // column 0: the line's start
      {12, 1, 11 * 12},     // column 1: the same
      {12, 5, 11 * 12 + 4}, // the fifth character
      {0, 0, 0},            // line 0 is line 1
      {99999, 1, 39 * 12},  // past the end: the last line
      {3, 500, 2 * 12 + 10},// past the line's end: its end
  };
  for (const Case& c : cases) {
    GotoLineColumn(View(), c.line, c.column);
    CHARRANGE sel = Sel();
    EXPECT_EQ(sel.cpMin, c.index) << "line " << c.line << " column " << c.column;
    EXPECT_EQ(sel.cpMax, c.index) << "line " << c.line << " column " << c.column;
  }
}

TEST_F(GotoLineTest, TheLineIsBroughtToTheMiddle) {
  SetViewHeight(200);
  ASSERT_GT(top + 11 * lineHeight, half + 10) << "line 12 must start below the middle for this case";
  GotoLineColumn(View(), 12, 1);
  // Scrolled a line at a time until the caret is no lower than the middle:
  // it stops within one line above it.
  LONG y = Y(11 * 12);
  EXPECT_LE(y, half);
  EXPECT_GT(y, half - lineHeight);
  EXPECT_GT(FirstVisible(), 0);

  // Back near the top: scrolled up until the first line shows again.
  GotoLineColumn(View(), 2, 1);
  EXPECT_EQ(FirstVisible(), 0);
}

TEST_F(GotoLineTest, ALineWithinTenPixelsOfTheMiddleStays) {
  // The middle 4 pixels below line 8's top: within 10, no scrolling.
  LONG y8 = top + 7 * lineHeight;
  SetViewHeight(2 * (y8 + 4));
  ASSERT_LE(y8, half + 10);
  ASSERT_GE(y8, half - 10);
  GotoLineColumn(View(), 8, 1);
  EXPECT_EQ(FirstVisible(), 0);
  EXPECT_EQ(Y(7 * 12), y8);
}

TEST_F(GotoLineTest, NearTheEndItScrollsUntilTheTextCannotScroll) {
  SetViewHeight(200);
  GotoLineColumn(View(), 40, 1);
  EXPECT_EQ(Sel().cpMin, 39 * 12);
  LONG first = FirstVisible();
  LONG y = Y(39 * 12);
  if (y > half) {
    // Not centred: then the text could not scroll any further.
    ::SendMessage(Edit().m_hWnd, EM_SCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(FirstVisible(), first);
  }
  EXPECT_GT(first, 0);
}

TEST_F(GotoLineTest, TheDialogOffersTheCaretsLineAndRefusesZero) {
  Edit().SetSel(5 * 12 + 3, 5 * 12 + 3);  // on line 6
  std::string offered;
  bool viewEnabledMeanwhile = true;
  kstv::testdriver::QueueDialogScript([&](HWND dlg) {
    viewEnabledMeanwhile = ::IsWindowEnabled(View()->m_hWnd) != FALSE;
    char buf[32] = "";
    ::GetDlgItemText(dlg, IDC_GOTO_LINE_NUMBER, buf, sizeof buf);
    offered = buf;
    ::SetDlgItemText(dlg, IDC_GOTO_LINE_NUMBER, "0");
    ::SendMessage(dlg, WM_COMMAND, IDOK, 0);  // refused: the dialog stays
    ::SetDlgItemText(dlg, IDC_GOTO_LINE_NUMBER, "20");
    ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  Command(ID_GOTO_LINE);
  EXPECT_EQ(offered, "6");
  EXPECT_FALSE(viewEnabledMeanwhile) << "the view is disabled while the dialog runs";
  EXPECT_TRUE(::IsWindowEnabled(View()->m_hWnd));
  bool refused = false;
  for (const std::string& line : kstv::testdriver::MessageBoxLog())
    if (line.find("Enter a whole number from 1 to 4294967295.") != std::string::npos) refused = true;
  EXPECT_TRUE(refused);
  EXPECT_EQ(Sel().cpMin, 19 * 12);  // line 20, column 0
}

TEST_F(GotoLineTest, TheDialogTakesOnlyUnsignedNumbers) {
  // Each text is typed and OK pressed; the refused ones leave the dialog
  // open with the framework's message, the last one closes it.
  const char* refused[] = {"-1", "4294967296", "12x", ""};
  kstv::testdriver::QueueDialogScript([&](HWND dlg) {
    for (const char* text : refused) {
      ::SetDlgItemText(dlg, IDC_GOTO_LINE_NUMBER, text);
      ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
    }
    ::SetDlgItemText(dlg, IDC_GOTO_LINE_NUMBER, "4294967295");
    ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  Command(ID_GOTO_LINE);
  int told = 0;
  for (const std::string& line : kstv::testdriver::MessageBoxLog())
    if (line.find("Enter a whole number.") != std::string::npos) ++told;
  EXPECT_EQ(told, 4);
  EXPECT_EQ(Sel().cpMin, 39 * 12);  // the largest line number is the last line
}

TEST_F(EditorViewTest, TheCaptionIsMarkedOnceAndUndoTakesTheMarkAway) {
  Start();
  OpenFile("plan.txt", "alpha\r\nbeta");
  ASSERT_EQ(Caption(), "plan.txt - Kestrava Text Editor");
  HWND edit = Edit().m_hWnd;
  Edit().SetSel(0, 0);
  kstv::testdriver::SendKey(edit, 'X', 'x');
  RunUntilIdle();
  EXPECT_EQ(Caption(), "plan.txt* - Kestrava Text Editor");
  EXPECT_TRUE(View()->IsCaptionMarked());
  kstv::testdriver::SendKey(edit, 'Y', 'y');
  RunUntilIdle();
  EXPECT_EQ(Caption(), "plan.txt* - Kestrava Text Editor");

  Command(ID_EDIT_UNDO);
  ASSERT_EQ(Text(), "alpha\r\nbeta");
  EXPECT_EQ(Caption(), "plan.txt - Kestrava Text Editor");
  EXPECT_FALSE(View()->IsCaptionMarked());

  kstv::testdriver::SendKey(edit, 'Z', 'z');
  RunUntilIdle();
  EXPECT_EQ(Caption(), "plan.txt* - Kestrava Text Editor");
}

TEST_F(EditorViewTest, ChangesUpdateTheEmbeddedCopiesASecondLater) {
  struct FixedClock {
    FixedClock() { KernelSetFakeTime(1700000000); }
    ~FixedClock() { KernelClearFakeTime(); }
  } clock;
  Start();
  kstv::testdriver::SendKey(Edit().m_hWnd, 'A', 'a');
  RunUntilIdle();
  EXPECT_TRUE(View()->IsItemUpdatePending());
  kstv::testdriver::AdvanceTime(999);
  EXPECT_TRUE(View()->IsItemUpdatePending());
  kstv::testdriver::AdvanceTime(2);
  EXPECT_FALSE(View()->IsItemUpdatePending());
  // Typing again restarts the second.
  kstv::testdriver::SendKey(Edit().m_hWnd, 'B', 'b');
  RunUntilIdle();
  kstv::testdriver::AdvanceTime(600);
  kstv::testdriver::SendKey(Edit().m_hWnd, 'C', 'c');
  RunUntilIdle();
  kstv::testdriver::AdvanceTime(600);
  EXPECT_TRUE(View()->IsItemUpdatePending());
  kstv::testdriver::AdvanceTime(401);
  EXPECT_FALSE(View()->IsItemUpdatePending());
}

TEST_F(EditorViewTest, ANewFontKeepsSelectionAndModifiedButEmptiesUndo) {
  Start();
  SetText("abc\r\ndef", 0, 0);
  kstv::testdriver::SendKey(Edit().m_hWnd, 'Q', 'q');
  RunUntilIdle();
  Edit().SetSel(2, 5);
  ASSERT_TRUE(Edit().CanUndo());
  ASSERT_TRUE(Edit().GetModify());

  kstv::testdriver::CommonDialogAnswer answer;
  answer.faceName = "Courier New";
  answer.pointSize = 12;
  kstv::testdriver::QueueCommonDialogAnswer(answer);
  Command(ID_EDIT_FONT);

  EXPECT_STREQ(app->m_editorFont.lfFaceName, "Courier New");
  CHARRANGE sel = Sel();
  EXPECT_EQ(sel.cpMin, 2);
  EXPECT_EQ(sel.cpMax, 5);
  EXPECT_TRUE(Edit().GetModify());
  EXPECT_FALSE(Edit().CanUndo());
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  Edit().GetSelectionCharFormat(cf);
  EXPECT_STREQ(cf.szFaceName, "Courier New");
  EXPECT_EQ(cf.yHeight, 240);  // 12 points are 240 twips
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  Edit().GetParaFormat(pf);
  ASSERT_EQ(pf.cTabCount, 32);
  EXPECT_EQ(pf.rgxTabs[1], 2 * pf.rgxTabs[0]);
  EXPECT_EQ(pf.rgxTabs[31], 32 * pf.rgxTabs[0]);
}

// The font dialog's own form: it lists fixed-pitch faces only and has no
// Help button; the face chosen there becomes the editor font.
TEST_F(EditorViewTest, TheFontDialogOffersFixedPitchFacesWithoutHelp) {
  Start();
  kstv::testdriver::SetCommonDialogsInteractive(true);
  std::vector<std::string> faces;
  bool helpShown = true;
  kstv::testdriver::QueueDialogScript([&](HWND dlg) {
    HWND list = ::GetDlgItem(dlg, KSTV_CD_LIST1);
    int n = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char face[64] = "";
      ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(face));
      faces.push_back(face);
    }
    HWND help = ::GetDlgItem(dlg, KSTV_CD_HELP);
    helpShown = help && ::IsWindowVisible(help);
    ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  Command(ID_EDIT_FONT);
  kstv::testdriver::SetCommonDialogsInteractive(false);
  EXPECT_FALSE(helpShown);
  ASSERT_FALSE(faces.empty());
  for (const std::string& face : faces) {
    LOGFONT lf{};
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.c_str());
    HDC dc = ::GetDC(nullptr);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteObject(font);
    ::ReleaseDC(nullptr, dc);
    // TMPF_FIXED_PITCH set means variable pitch (the bit's name says the opposite).
    EXPECT_EQ(tm.tmPitchAndFamily & 1, 0) << face << " is not of fixed pitch";
  }
  EXPECT_EQ(std::find(faces.begin(), faces.end(), "Arial"), faces.end());
}

TEST_F(EditorViewTest, AnInsertedFileEndsUpSelected) {
  Start();
  dir.write("work/ins.txt", "one\r\ntwo");
  SetText("AB", 1, 1);
  kstv::testdriver::CommonDialogAnswer answer;
  answer.files = {dir.win("work/ins.txt")};
  kstv::testdriver::QueueCommonDialogAnswer(answer);
  Command(ID_INSERT_FILE);
  EXPECT_EQ(Text(), "Aone\r\ntwoB");
  CHARRANGE sel = Sel();
  EXPECT_EQ(sel.cpMin, 1);
  EXPECT_EQ(sel.cpMax, 9);  // "one\r\ntwo" is 8 characters
}

TEST_F(EditorViewTest, AFileThatCannotBeReadIsReported) {
  Start();
  SetText("AB", 1, 1);
  View()->InsertFileAtCaret(dir.win("work/missing.txt").c_str());
  RunUntilIdle();
  EXPECT_EQ(Text(), "AB");
  bool told = false;
  for (const std::string& line : kstv::testdriver::MessageBoxLog())
    if (line.find("Unable to insert this file.") != std::string::npos) told = true;
  EXPECT_TRUE(told);
}

TEST_F(EditorViewTest, DroppedFilesGoInInOrderAndAreAllSelected) {
  Start();
  dir.write("work/a.txt", "aa");
  dir.write("work/b.txt", "bbb");
  dir.write("work/c.txt", "c\r\n");
  SetText("<>", 1, 1);
  RECT r{};
  ::GetWindowRect(Edit().m_hWnd, &r);
  ASSERT_TRUE(kstv::window::PostFileDrop(Edit().m_hWnd, POINT{r.left + 20, r.top + 20},
                                         {dir.host("work/a.txt"), dir.host("work/b.txt"), dir.host("work/c.txt")}));
  RunUntilIdle();
  EXPECT_EQ(Text(), "<aabbbc\r\n>");
  CHARRANGE sel = Sel();
  EXPECT_EQ(sel.cpMin, 1);
  EXPECT_EQ(sel.cpMax, 9);  // 2 + 3 + 3 characters
}

TEST_F(EditorViewTest, PastedRichTextGoesInAsPlainText) {
  Start();
  SetText("[]", 1, 1);
  // Another program's rich text, in a format number of the registered range.
  constexpr UINT rtf = 0xC0F0;
  auto put = [](UINT format, const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    std::memcpy(GlobalLock(block), bytes.c_str(), bytes.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(format, block);
  };
  // Only rich text: Paste is not offered.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  put(rtf, "{\\rtf1 {\\b bold} words}");
  CloseClipboard();
  struct Probe : CCmdUI {
    bool enabled = true;
    void Enable(BOOL on) override { enabled = on != 0; }
  } probe;
  probe.m_nID = ID_EDIT_PASTE;
  View()->OnUpdateEditPaste(&probe);
  EXPECT_FALSE(probe.enabled);

  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  put(rtf, "{\\rtf1 {\\b bold} words}");
  put(CF_TEXT, "bold words");
  CloseClipboard();
  View()->OnUpdateEditPaste(&probe);
  EXPECT_TRUE(probe.enabled);
  Command(ID_EDIT_PASTE);
  EXPECT_EQ(Text(), "[bold words]");
}

TEST_F(EditorViewTest, ShiftF10OpensTheTextMenuAtTheSelection) {
  Start();
  SetText("copy me", 0, 4);
  RunUntilIdle();
  kstv::testdriver::QueuePopupMenuChoice("&Copy");
  kstv::testdriver::SendKeyChord(Edit().m_hWnd, VK_F10, 0, FSHIFT);
  RunUntilIdle();
  EXPECT_EQ(kstv::testdriver::ClipboardText(CF_TEXT), "copy");
}

TEST_F(EditorViewTest, InsertTogglesTheOverwriteIndicator) {
  Start();
  struct Probe : CCmdUI {
    bool enabled = true;
    void Enable(BOOL on) override { enabled = on != 0; }
  } probe;
  View()->OnUpdateOverwrite(&probe);
  EXPECT_FALSE(probe.enabled);
  kstv::testdriver::SendKey(Edit().m_hWnd, VK_INSERT, 0);
  RunUntilIdle();
  View()->OnUpdateOverwrite(&probe);
  EXPECT_TRUE(probe.enabled);
  kstv::testdriver::SendKey(Edit().m_hWnd, VK_INSERT, 0);
  RunUntilIdle();
  View()->OnUpdateOverwrite(&probe);
  EXPECT_FALSE(probe.enabled);
}

}  // namespace
}  // namespace inkvaret_test
