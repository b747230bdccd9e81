// Edit fields: text and selection messages, lines of multi-line fields,
// undo, the limit, styles that filter input, keyboard and mouse editing,
// the clipboard and the EN_* notifications.
#include <cstring>

#include "platform/controls/tests/fixture.h"
#include "platform/kernel/clock.h"

namespace {
namespace edit_test {

namespace {

namespace td = kstv::testdriver;
using kstv::ctltest::ControlTest;
using kstv::ctltest::H;

class EditTest : public ControlTest {
 protected:
  static std::pair<DWORD, DWORD> Sel(HWND e) {
    DWORD a = 0, b = 0;
    LRESULT r = SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(static_cast<DWORD>(r), (b << 16) | a);
    return {a, b};
  }
};

TEST_F(EditTest, SetSelFollowsTheDocumentedSpecialValues) {
  HWND e = Make("Edit", "hello world", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 24, 1);
  struct Case {
    int start, end;
    DWORD a, b;
  };
  const Case cases[] = {
      {0, -1, 0, 11},   // all
      {2, 5, 2, 5},     //
      {7, 3, 3, 7},     // reversed: the lower one first
      {4, 400, 4, 11},  // past the end: the end
      {-1, 0, 3, 3},    // -1 drops the selection, keeping the caret (set to 3 below)
  };
  for (const Case& c : cases) {
    if (c.start == -1) SendMessage(e, EM_SETSEL, 7, 3);  // caret at 3, anchor at 7
    SendMessage(e, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
    EXPECT_EQ(Sel(e), std::make_pair(c.a, c.b)) << c.start << "," << c.end;
  }
}

TEST_F(EditTest, TypingReplacesTheSelectionAndNotifiesUpdateThenChange) {
  HWND e = Make("Edit", "abc", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 24, 3);
  EXPECT_TRUE(H().notes.empty());  // creation text is no change
  SendMessage(e, EM_SETSEL, 1, 2);
  td::SendKey(e, 'X', 'X');
  td::RunUntilIdle();
  EXPECT_EQ(Text(e), "aXc");
  EXPECT_EQ(Codes(3), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH, 0, 0), 3);
  // WM_SETTEXT: caret to the start, not modified, nothing to undo.
  SetWindowText(e, "fresh");
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  EXPECT_EQ(Sel(e), std::make_pair(0u, 0u));
  // A short buffer gets what fits and a NUL.
  char buf[4];
  EXPECT_EQ(GetWindowText(e, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "fre");
}

TEST_F(EditTest, UndoRestoresAndASecondUndoRedoes) {
  HWND e = Make("Edit", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 24, 3);
  Type(e, "one");
  SendMessage(e, EM_SETSEL, 0, -1);
  SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("two"));
  EXPECT_EQ(Text(e), "two");
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(e), "one");
  SendMessage(e, WM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "two");
  // Typed characters in a row are one step.
  SendMessage(e, EM_SETSEL, 3, 3);
  Type(e, "xyz");
  SendMessage(e, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "two");
  // A replacement that may not be undone leaves nothing to undo... of its own.
  SendMessage(e, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  EXPECT_FALSE(SendMessage(e, EM_UNDO, 0, 0));
  SendMessage(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("!"));
  EXPECT_EQ(Text(e), "two!");  // the undo put the caret back at 3
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  // Ctrl+Z arrives as character 26.
  Type(e, "a");
  SendMessage(e, WM_CHAR, 0x1A, 1);
  EXPECT_EQ(Text(e), "two!");
}

TEST_F(EditTest, TheLimitCutsInputAndReportsMaxText) {
  HWND e = Make("Edit", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 300, 24, 4);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 32767);
  SendMessage(e, EM_LIMITTEXT, 5, 0);
  Type(e, "1234567");
  EXPECT_EQ(Text(e), "12345");
  EXPECT_EQ(CountCode(4, EN_MAXTEXT), 2);
  SendMessage(e, EM_SETSEL, 0, -1);
  SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("abcdefgh"));
  EXPECT_EQ(Text(e), "abcde");
  // The program's own WM_SETTEXT is not limited.
  SetWindowText(e, "longer than five");
  EXPECT_EQ(Text(e), "longer than five");
  SendMessage(e, EM_SETLIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(EditTest, FilteringStyles) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* expect;
  };
  const Case cases[] = {
      {ES_NUMBER, "1a2-3", "123"},
      {ES_UPPERCASE, "MiXed 1", "MIXED 1"},
      {ES_LOWERCASE, "MiXed 1", "mixed 1"},
      {ES_READONLY, "abc", ""},
  };
  for (const Case& c : cases) {
    HWND e = Make("Edit", "", WS_BORDER | ES_AUTOHSCROLL | c.style, 10, 10, 300, 24, 5);
    Type(e, c.typed);
    EXPECT_EQ(Text(e), c.expect) << c.style;
    DestroyWindow(e);
  }
  HWND e = Make("Edit", "", WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, 10, 10, 300, 24, 5);
  SendMessage(e, EM_SETREADONLY, FALSE, 0);
  EXPECT_FALSE(GetWindowLong(e, GWL_STYLE) & ES_READONLY);
  Type(e, "ok");
  EXPECT_EQ(Text(e), "ok");
  // Read-only still takes the program's replacements.
  SendMessage(e, EM_SETREADONLY, TRUE, 0);
  SendMessage(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("!"));
  EXPECT_EQ(Text(e), "ok!");
}

TEST_F(EditTest, MultiLineLinesAndTheirMessages) {
  HWND e = Make("Edit", "", WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, 10, 10, 300, 120, 6);
  // Lines: "ab" | "cde" | "" | "f"; a lone "\n" given by the program becomes "\r\n".
  SetWindowText(e, "ab\r\ncde\n\r\nf");
  EXPECT_EQ(Text(e), "ab\r\ncde\r\n\r\nf");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 4);
  const int starts[] = {0, 4, 9, 11};
  const int lengths[] = {2, 3, 0, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, static_cast<WPARAM>(i), 0), starts[i]) << i;
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, static_cast<WPARAM>(starts[i]), 0), lengths[i]) << i;
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, static_cast<WPARAM>(starts[i]), 0), i) << i;
  }
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 4, 0), -1);
  char buf[16];
  WORD room = sizeof buf;
  std::memcpy(buf, &room, sizeof room);
  ASSERT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 3);
  EXPECT_EQ(std::string(buf, 3), "cde");
  // -1: the caret's line.
  SendMessage(e, EM_SETSEL, 5, 5);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 4);
  // Enter splits a line; Backspace after it takes the line break whole.
  SendMessage(e, WM_CHAR, '\r', 1);
  EXPECT_EQ(Text(e), "ab\r\nc\r\nde\r\n\r\nf");
  SendMessage(e, WM_CHAR, VK_BACK, 1);
  EXPECT_EQ(Text(e), "ab\r\ncde\r\n\r\nf");
  SendMessage(e, WM_KEYDOWN, VK_DELETE, 1);  // the caret is after "c"
  EXPECT_EQ(Text(e), "ab\r\nce\r\n\r\nf");
  EXPECT_EQ(SendMessage(e, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
  // A single-line field does not take Enter.
  HWND s = Make("Edit", "x", WS_BORDER | ES_AUTOHSCROLL, 10, 140, 300, 24, 7);
  SendMessage(s, WM_CHAR, '\r', 1);
  EXPECT_EQ(Text(s), "x");
  EXPECT_EQ(SendMessage(s, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(EditTest, KeyboardMovesAndSelects) {
  HWND e = Make("Edit", "", WS_BORDER | ES_MULTILINE, 10, 10, 300, 120, 8);
  SetWindowText(e, "abc def\r\nxy");
  SetFocus(e);
  struct Step {
    std::vector<UINT> mods;
    UINT vk;
    DWORD a, b;
  };
  const Step steps[] = {
      {{}, VK_END, 7, 7},
      {{VK_SHIFT}, VK_LEFT, 6, 7},
      {{VK_SHIFT, VK_CONTROL}, VK_LEFT, 4, 7},
      {{}, VK_LEFT, 4, 4},  // collapses to the start of the selection
      {{}, VK_DOWN, 11, 11},
      {{}, VK_HOME, 9, 9},
      {{}, VK_LEFT, 7, 7},  // over the line break at once
      {{VK_CONTROL}, VK_HOME, 0, 0},
      {{VK_SHIFT, VK_CONTROL}, VK_END, 0, 11},
      {{VK_CONTROL}, VK_HOME, 0, 0},
      {{VK_CONTROL}, VK_RIGHT, 4, 4},  // to the start of the next word
  };
  for (const Step& s : steps) {
    KeyWith(e, s.mods, s.vk);
    EXPECT_EQ(Sel(e), std::make_pair(s.a, s.b)) << "key " << s.vk;
  }
}

TEST_F(EditTest, ClipboardCutCopyPasteAndPassword) {
  HWND a = Make("Edit", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 300, 24, 10);
  HWND b = Make("Edit", "", WS_BORDER | ES_AUTOHSCROLL, 10, 40, 300, 24, 11);
  SetWindowText(a, "copy me");
  SendMessage(a, EM_SETSEL, 0, 4);
  SendMessage(a, WM_CHAR, 0x03, 1);  // Ctrl+C
  SendMessage(b, WM_CHAR, 0x16, 1);  // Ctrl+V
  EXPECT_EQ(Text(b), "copy");
  SendMessage(a, EM_SETSEL, 4, 7);
  SendMessage(a, WM_CUT, 0, 0);
  EXPECT_EQ(Text(a), "copy");
  SendMessage(b, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(b), "copy me");
  // Pasting into a single-line field stops at the first line break.
  HWND m = Make("Edit", "", WS_BORDER | ES_MULTILINE, 10, 70, 300, 60, 12);
  SetWindowText(m, "l1\r\nl2");
  SendMessage(m, EM_SETSEL, 0, -1);
  SendMessage(m, WM_COPY, 0, 0);
  SetWindowText(b, "");
  SendMessage(b, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(b), "l1");
  // A password field shows no text to the clipboard.
  HWND p = Make("Edit", "", WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD, 10, 140, 300, 24, 13);
  SetWindowText(p, "secret");
  SendMessage(p, EM_SETSEL, 0, -1);
  SendMessage(p, WM_COPY, 0, 0);
  SendMessage(p, WM_CUT, 0, 0);
  EXPECT_EQ(Text(p), "secret");
  SetWindowText(b, "");
  SendMessage(b, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(b), "l1");  // still what the multi-line field copied
  EXPECT_EQ(SendMessage(p, EM_GETPASSWORDCHAR, 0, 0), '*');
  // WM_CLEAR deletes the selection without the clipboard.
  SendMessage(a, EM_SETSEL, 0, 2);
  SendMessage(a, WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(a), "py");
}

TEST_F(EditTest, FocusNotificationsAndMouseCaret) {
  HWND e = Make("Edit", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 300, 24, 14);
  HWND other = Make("Button", "b", BS_PUSHBUTTON, 10, 50, 50, 20, 15);
  SetWindowText(e, "abcdef");
  H().notes.clear();
  td::Click(e, 290, 10);  // right of the text: the caret goes to the end
  td::RunUntilIdle();
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(Sel(e), std::make_pair(6u, 6u));
  td::Click(e, 1, 10);  // left edge: the start
  td::RunUntilIdle();
  EXPECT_EQ(Sel(e), std::make_pair(0u, 0u));
  SetFocus(other);
  EXPECT_EQ(Codes(14), (std::vector<WORD>{EN_SETFOCUS, EN_KILLFOCUS}));
  // A drag selects.
  SendMessage(e, WM_LBUTTONDOWN, MK_LBUTTON, Pt(1, 10));
  SendMessage(e, WM_MOUSEMOVE, MK_LBUTTON, Pt(290, 10));
  SendMessage(e, WM_LBUTTONUP, 0, Pt(290, 10));
  EXPECT_EQ(Sel(e), std::make_pair(0u, 6u));
}

// A double click selects the word under the pointer; a third press right
// after it, at the same place, selects the line; Ctrl+A (the character
// 0x01 a keyboard makes of it) selects the whole text. A press that comes
// later than a double click can join, or elsewhere, only puts the caret.
TEST_F(EditTest, DoubleAndTripleClicksAndCtrlASelect) {
  KernelSetFakeTime(1700000000);
  HWND single = Make("Edit", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 300, 24, 18);
  HWND multi = Make("Edit", "", WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL, 10, 40, 300, 90, 19);
  SetWindowText(single, "alpha beta gamma");
  SetWindowText(multi, "one two\r\nthree four\r\nfive");
  // The pixel inside a character, from the field's own layout.
  auto inside = [](HWND e, int index) {
    const LRESULT p = SendMessage(e, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
    return Pt(static_cast<short>(LOWORD(p)) + 2, static_cast<short>(HIWORD(p)) + 3);
  };
  // Presses as the mouse gives them: down, up, the double click, up, then
  // a third press (after waitMs).
  auto clicks = [&](HWND e, LPARAM at, int presses, int waitMs = 0, LPARAM thirdAt = -1) {
    PostMessage(e, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(e, WM_LBUTTONUP, 0, at);
    if (presses >= 2) {
      PostMessage(e, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      PostMessage(e, WM_LBUTTONUP, 0, at);
    }
    td::RunUntilIdle();
    if (presses >= 3) {
      KernelAdvanceFakeTime(waitMs);
      const LPARAM third = thirdAt == -1 ? at : thirdAt;
      PostMessage(e, WM_LBUTTONDOWN, MK_LBUTTON, third);
      PostMessage(e, WM_LBUTTONUP, 0, third);
      td::RunUntilIdle();
    }
  };
  struct Case {
    const char* what;
    HWND edit;
    int index;  // the character clicked
    int presses, waitMs, thirdIndex;
    DWORD a, b;
  };
  const Case cases[] = {
      {"double click: the word", single, 7, 2, 0, -1, 6, 10},
      {"triple click: the single line's text", single, 7, 3, 100, -1, 0, 16},
      {"double click in a multi-line field", multi, 11, 2, 0, -1, 9, 14},
      {"triple click: that line without its break", multi, 11, 3, 100, -1, 9, 19},
      {"triple click on the last line", multi, 22, 3, 0, -1, 21, 25},
      {"third press too late: a caret", single, 7, 3, 600, -1, 7, 7},
      {"third press elsewhere: a caret", single, 7, 3, 0, 13, 13, 13},
  };
  for (const Case& c : cases) {
    const LPARAM third = c.thirdIndex < 0 ? -1 : inside(c.edit, c.thirdIndex);
    clicks(c.edit, inside(c.edit, c.index), c.presses, c.waitMs, third);
    EXPECT_EQ(GetFocus(), c.edit) << c.what;
    EXPECT_EQ(Sel(c.edit), std::make_pair(c.a, c.b)) << c.what;
    KernelAdvanceFakeTime(1000);  // the next case starts afresh
  }
  // Ctrl+A: the whole text, typing then replaces it.
  td::SendKey(single, 'A', 0x01);
  td::RunUntilIdle();
  EXPECT_EQ(Sel(single), std::make_pair(0u, 16u));
  Type(single, "x");
  EXPECT_EQ(Text(single), "x");
  KernelClearFakeTime();
}

TEST_F(EditTest, WithoutAutoHScrollTheFieldTakesOnlyWhatFits) {
  HWND narrow = Make("Edit", "", WS_BORDER, 10, 10, 40, 24, 16);
  HWND wide = Make("Edit", "", WS_BORDER | ES_AUTOHSCROLL, 10, 40, 40, 24, 17);
  std::string lots(50, 'W');
  Type(narrow, lots);
  Type(wide, lots);
  EXPECT_LT(Text(narrow).size(), 10u);
  EXPECT_GT(Text(narrow).size(), 0u);
  EXPECT_GT(CountCode(16, EN_MAXTEXT), 0);
  EXPECT_EQ(Text(wide), lots);
}

}  // namespace

namespace {

class EditDialogTest : public kstv::ctltest::ControlTest {};

TEST_F(EditDialogTest, MultiLineFieldsLeaveDialogKeysToTheDialog) {
  HWND plain = Make("Edit", "", WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, 10, 10, 200, 80, 1);
  HWND ret = Make("Edit", "", WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 10, 100, 200, 80, 2);
  struct Case {
    UINT vk;
    bool plainWants, retWants;
  };
  const Case cases[] = {
      {VK_RETURN, false, true}, {VK_ESCAPE, false, false}, {VK_TAB, false, false}, {'A', true, true}};
  for (const Case& c : cases) {
    MSG m{};
    m.message = WM_KEYDOWN;
    m.wParam = c.vk;
    m.hwnd = plain;
    EXPECT_EQ((SendMessage(plain, WM_GETDLGCODE, c.vk, reinterpret_cast<LPARAM>(&m)) & DLGC_WANTALLKEYS) != 0,
              c.plainWants)
        << c.vk;
    m.hwnd = ret;
    EXPECT_EQ((SendMessage(ret, WM_GETDLGCODE, c.vk, reinterpret_cast<LPARAM>(&m)) & DLGC_WANTALLKEYS) != 0, c.retWants)
        << c.vk;
  }
}

TEST_F(EditDialogTest, WithoutAutoVScrollNoMoreLinesThanShown) {
  // 2 + 2 pixels of border and margin; the default GUI font's line height
  // decides how many lines fit in 3 lines' worth of height.
  HWND probe = Make("Edit", "", ES_MULTILINE, 0, 0, 10, 10, 9);
  HDC dc = GetDC(probe);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(probe, dc);
  int h = 3 * tm.tmHeight + 4;
  HWND fixed = Make("Edit", "", WS_BORDER | ES_MULTILINE, 10, 10, 200, h, 3);
  HWND grows = Make("Edit", "", WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, 10, 100, 200, h, 4);
  for (HWND e : {fixed, grows}) Type(e, "1\r2\r3\r4\r5");
  EXPECT_EQ(SendMessage(fixed, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(Text(fixed), "1\r\n2\r\n345");  // the refused line breaks; the digits still go in
  EXPECT_GT(CountCode(3, EN_MAXTEXT), 0);
  EXPECT_EQ(SendMessage(grows, EM_GETLINECOUNT, 0, 0), 5);
}

}  // namespace

namespace {

class EditWrapTest : public kstv::ctltest::ControlTest {};

TEST_F(EditWrapTest, MultiLineFieldsWithoutAutoHScrollWrapAtSpaces) {
  // The field is made just too narrow for "aaa bbb": each line takes one
  // word and the space after it.
  HWND probe = Make("Static", "", 0, 0, 0, 10, 10, 9);
  HDC dc = GetDC(probe);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE two{};
  GetTextExtentPoint32(dc, "aaa bbb", 7, &two);
  SelectObject(dc, old);
  ReleaseDC(probe, dc);
  int width = two.cx - 1 + 2 * 1 + 2 * 2;  // border 1 and margin 2 on each side
  HWND wrap = Make("Edit", "", WS_BORDER | ES_MULTILINE, 10, 10, width, 100, 1);
  HWND nowrap = Make("Edit", "", WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL, 10, 120, width, 100, 2);
  for (HWND e : {wrap, nowrap}) SetWindowText(e, "aaa bbb ccc\r\nd");
  EXPECT_EQ(SendMessage(nowrap, EM_GETLINECOUNT, 0, 0), 2);
  ASSERT_EQ(SendMessage(wrap, EM_GETLINECOUNT, 0, 0), 4);
  const int starts[] = {0, 4, 8, 13};
  const int lengths[] = {4, 4, 3, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(SendMessage(wrap, EM_LINEINDEX, static_cast<WPARAM>(i), 0), starts[i]) << i;
    EXPECT_EQ(SendMessage(wrap, EM_LINELENGTH, static_cast<WPARAM>(starts[i]), 0), lengths[i]) << i;
  }
  // The text itself is unchanged; Right moves over a wrap one character
  // at a time and over a line break at once.
  EXPECT_EQ(Text(wrap), "aaa bbb ccc\r\nd");
  SendMessage(wrap, EM_SETSEL, 3, 3);
  SendMessage(wrap, WM_KEYDOWN, VK_RIGHT, 1);
  DWORD a = 0, b = 0;
  SendMessage(wrap, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(b, 4u);
  SendMessage(wrap, EM_SETSEL, 11, 11);
  SendMessage(wrap, WM_KEYDOWN, VK_RIGHT, 1);
  SendMessage(wrap, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(b, 13u);
  // A word wider than the field is cut where it no longer fits.
  SetWindowText(wrap, std::string(40, 'W').c_str());
  EXPECT_GT(SendMessage(wrap, EM_GETLINECOUNT, 0, 0), 2);
}

}  // namespace

namespace {

class EditScrollTest : public kstv::ctltest::ControlTest {};

TEST_F(EditScrollTest, PositionsOfCharactersAndScrollingByLines) {
  HWND e = Make("Edit", "", WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, 10, 10, 200, 60, 1);
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\r\n";
  SetWindowText(e, text.c_str());
  // Character 0 sits at the border (1) plus the margins: x 1 + 2, y 1 + 1.
  LRESULT p0 = SendMessage(e, EM_POSFROMCHAR, 0, 0);
  EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(p0)), 3);
  EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(p0)), 2);
  LRESULT line1 = SendMessage(e, EM_LINEINDEX, 1, 0);
  LRESULT p1 = SendMessage(e, EM_POSFROMCHAR, static_cast<WPARAM>(line1), 0);
  int lineHeight = HIWORD(static_cast<std::uintptr_t>(p1)) - 2;
  EXPECT_GT(lineHeight, 8);
  EXPECT_EQ(SendMessage(e, EM_POSFROMCHAR, text.size() + 1, 0), -1);
  // The point of a character gives the character and its line back.
  LRESULT back = SendMessage(e, EM_CHARFROMPOS, 0, p1);
  EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(back)), line1);
  EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(back)), 1);
  // Scrolling moves the first visible line and the positions with it.
  LRESULT r = SendMessage(e, EM_SCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(r)), 1);
  EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(r)), TRUE);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(SendMessage(e, EM_POSFROMCHAR, static_cast<WPARAM>(line1), 0))), 2);
  SendMessage(e, EM_SCROLL, SB_PAGEDOWN, 0);
  EXPECT_GT(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
  SendMessage(e, EM_LINESCROLL, 0, -100);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // A single-line field does not scroll by lines.
  HWND s = Make("Edit", "x", WS_BORDER | ES_AUTOHSCROLL, 10, 100, 100, 24, 2);
  EXPECT_EQ(SendMessage(s, EM_SCROLL, SB_LINEDOWN, 0), FALSE);
}

TEST_F(EditScrollTest, NoRedrawHoldsPaintingBack) {
  HWND l = Make("ListBox", "", WS_BORDER | LBS_NOINTEGRALHEIGHT, 10, 10, 100, 100, 3);
  UpdateAll();
  SendMessage(l, WM_SETREDRAW, FALSE, 0);
  SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("held back"));
  RECT r{};
  EXPECT_FALSE(GetUpdateRect(l, &r, FALSE));
  SendMessage(l, WM_SETREDRAW, TRUE, 0);
  EXPECT_TRUE(GetUpdateRect(l, &r, FALSE));
}

}  // namespace

}  // namespace edit_test
}  // namespace
