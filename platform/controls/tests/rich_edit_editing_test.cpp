// What a text editor asks of the rich edit beyond plain editing: laying
// the text out on a device in twips (EM_FORMATRANGE, line heights worked
// from the font's metrics table by Python), pasting plain text only and
// the owner's callback, overwrite mode, the options and the selection bar,
// the vertical scroll bar, and the modified flag around notices and undo.
#include <chrono>
#include <cstring>

#include "platform/controls/tests/fixture.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi_print.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"

namespace {
namespace rich_edit_editing_test {

using kstv::ctltest::ControlTest;
using kstv::ctltest::H;

class RichEditEditing : public ControlTest {
 protected:
  HWND MakeRich(const char* text, int w = 300, int h = 200, DWORD extra = 0) {
    return Make(RICHEDIT_CLASS, text, ES_MULTILINE | ES_AUTOVSCROLL | extra, 10, 10, w, h, 12);
  }
  static void SetFace(HWND re, const char* face, LONG twips) {
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE;
    cf.yHeight = twips;
    std::strncpy(cf.szFaceName, face, sizeof cf.szFaceName - 1);
    ASSERT_TRUE(SendMessage(re, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf)));
  }
  static std::string Text(HWND re) {
    std::string s(static_cast<std::size_t>(SendMessage(re, WM_GETTEXTLENGTH, 0, 0)), '\0');
    SendMessage(re, WM_GETTEXT, s.size() + 1, reinterpret_cast<LPARAM>(s.data()));
    return s;
  }
  static CHARRANGE Sel(HWND re) {
    CHARRANGE r{};
    SendMessage(re, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static void PutOnClipboard(UINT format, const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    std::memcpy(GlobalLock(block), bytes.c_str(), bytes.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(format, block);
  }
};

// The pixel height of a line of Liberation Mono at size twips on a device
// of dpi pixels per inch: the font's em in pixels (twips x dpi / 1440,
// rounded), then its Windows ascent and descent from the OS/2 table, each
// scaled and rounded, added.
int LineHeightFromFontTable(LONG twips, int dpi) {
  const std::string fcMatch = kstv::testing::FindTool("fc-match");
  std::string fontPath;
  if (fcMatch.empty() || kstv::testing::RunCapture({fcMatch, "Liberation Mono", "--format=%{file}"}, &fontPath) != 0)
    return -1;
  const char* script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1]); os2 = f['OS/2']; upem = f['head'].unitsPerEm\n"
      "em = int(int(sys.argv[2]) * int(sys.argv[3]) / 1440 + 0.5)\n"
      "r = lambda v: int(v * em / upem + 0.5)\n"
      "print(r(os2.usWinAscent) + r(os2.usWinDescent))\n";
  std::string out;
  if (kstv::testing::RunCapture({"/usr/bin/python3", "-c", script, fontPath, std::to_string(twips), std::to_string(dpi)},
                                &out) != 0)
    return -1;
  return std::atoi(out.c_str());
}

TEST_F(RichEditEditing, FormatRangeMeasuresLinesInTwipsOnTheTargetDevice) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("fontTools"), "python3-fonttools");
  HWND re = MakeRich("");
  SetFace(re, "Liberation Mono", 200);
  HDC screen = CreateCompatibleDC(nullptr);
  HDC printer = CreateDC(KSTV_PRINTER_DRIVER, KSTV_PRINTER_NAME, nullptr, nullptr);
  ASSERT_NE(printer, nullptr);
  for (HDC dc : {screen, printer}) {
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    const int h = LineHeightFromFontTable(200, dpi);
    ASSERT_GT(h, 0);
    // rc.bottom of n lines from the top: n x h pixels back in twips, rounded.
    auto twips = [&](int lines) { return static_cast<LONG>((lines * h * 1440 + dpi / 2) / dpi); };
    struct Case {
      const char* text;
      LONG bottom;     // room below the top, twips
      LONG expectEnd;  // the answer: first character not laid out
      int lines;       // lines laid out
    } cases[] = {
        {"", 15840, 0, 0},                                    // nothing: rc.bottom stays at rc.top
        {"first\r\nsecond", 15840, 13, 2},                    // both lines fit
        {"one\r\ntwo\r\nthree\r\nfour", twips(2) + 5, 10, 2},  // room for two: the third starts the next page
        {"one\r\n\r\nthree", 15840, 12, 3},                   // an empty line takes its height
    };
    for (const Case& c : cases) {
      SetWindowText(re, c.text);
      FORMATRANGE fr{};
      fr.hdc = dc;
      fr.hdcTarget = dc;
      fr.rc = RECT{720, 360, 720 + 8640, 360 + c.bottom};
      fr.rcPage = RECT{0, 0, 12240, 15840};
      fr.chrg = CHARRANGE{0, -1};
      EXPECT_EQ(SendMessage(re, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&fr)), c.expectEnd) << c.text << " dpi " << dpi;
      // The top (360 twips) is in pixels first, then back: the bottom is
      // the top's pixel plus the lines, in twips.
      const int topPx = (360 * dpi + 720) / 1440;
      LONG want = c.lines ? static_cast<LONG>(((topPx + c.lines * h) * 1440 + dpi / 2) / dpi) : 360;
      EXPECT_EQ(fr.rc.bottom, want) << c.text << " dpi " << dpi;
    }
  }
  // Wrapping at the rectangle's width: Liberation Mono's cell is 1229/2048
  // em, 7.8 pixels at 13 (96 dpi), 8 rounded; 540 twips are 36 pixels, so
  // "aaaa " (the blank may pass the edge) and "bbbb" take a line each.
  ASSERT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  SetWindowText(re, "aaaa bbbb");
  FORMATRANGE fr{};
  fr.hdc = fr.hdcTarget = screen;
  fr.rc = RECT{0, 0, 540, 15840};
  fr.chrg = CHARRANGE{0, -1};
  EXPECT_EQ(SendMessage(re, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&fr)), 9);
  const int h96 = LineHeightFromFontTable(200, 96);
  EXPECT_EQ(fr.rc.bottom, static_cast<LONG>((2 * h96 * 1440 + 48) / 96));
  // Only the first line's characters asked for: one line.
  fr.rc = RECT{0, 0, 540, 15840};
  fr.chrg = CHARRANGE{0, 5};
  EXPECT_EQ(SendMessage(re, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&fr)), 5);
  EXPECT_EQ(fr.rc.bottom, static_cast<LONG>((h96 * 1440 + 48) / 96));
  // A long text, page by page: 3000 lines of 64 bytes, 1500 lines a page
  // (96,000 characters, more than the control lays out from one piece of
  // the text, and 65,536 of them are exactly 1024 lines).
  {
    std::string lines;
    for (int i = 0; i < 3000; ++i) lines += "line " + std::to_string(1000 + i) + " of a long text, in lines of sixty-four bytes each on\r\n";
    ASSERT_EQ(lines.size(), 192000u);
    SendMessage(re, EM_EXLIMITTEXT, 0, 1 << 20);
    SetWindowText(re, lines.c_str());
    const LONG page = static_cast<LONG>((1500LL * h96 * 1440 + 48) / 96);
    LONG from = 0;
    int pages = 0;
    while (from < 192000 && pages < 4) {
      fr.rc = RECT{0, 0, 12240, page + 5};
      fr.chrg = CHARRANGE{from, -1};
      const LONG next = static_cast<LONG>(SendMessage(re, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&fr)));
      ++pages;
      EXPECT_EQ(next, pages * 96000) << "page " << pages;
      EXPECT_EQ(fr.rc.bottom, page) << "page " << pages;
      if (next <= from) break;
      from = next;
    }
    EXPECT_EQ(pages, 2);
    // One line of 100,000 characters wrapped at 36 pixels: "aaaa " a line,
    // so 15,000 lines take 75,000 characters.
    std::string words;
    for (int i = 0; i < 20000; ++i) words += "aaaa ";
    SetWindowText(re, words.c_str());
    fr.rc = RECT{0, 0, 540, static_cast<LONG>((15000LL * h96 * 1440 + 48) / 96) + 5};
    fr.chrg = CHARRANGE{0, -1};
    EXPECT_EQ(SendMessage(re, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&fr)), 75000);
    SetWindowText(re, "aaaa bbbb");
  }
  // Drawing puts dark pixels inside the rectangle; a null range frees nothing and answers 0.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 200, 60);
  HGDIOBJ old = SelectObject(screen, bmp);
  RECT all{0, 0, 200, 60};
  FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  fr.rc = RECT{0, 0, 200 * 15, 60 * 15};
  fr.chrg = CHARRANGE{0, -1};
  SendMessage(re, EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&fr));
  int dark = 0;
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 30; ++y) dark += GetPixel(screen, x, y) == RGB(0, 0, 0);
  EXPECT_GT(dark, 10);
  EXPECT_EQ(SendMessage(re, EM_FORMATRANGE, FALSE, 0), 0);
  SelectObject(screen, old);
  DeleteObject(bmp);
  DeleteDC(screen);
  DeleteDC(printer);
}

// The owner's callback: what it answers and what it was asked.
struct Owner : IRichEditOleCallback {
  HRESULT answer = S_OK;
  UINT forceFormat = 0;  // non-zero: the format it asks for
  std::vector<std::string> asked;
  HMENU menu = nullptr;
  HRESULT QueryAcceptData(UINT* format, DWORD reco, BOOL really) override {
    asked.push_back(std::to_string(*format) + (reco == RECO_PASTE ? " paste" : " other") + (really ? " really" : " ask"));
    if (forceFormat) *format = forceFormat;
    return answer;
  }
  HRESULT GetContextMenu(WORD selType, const CHARRANGE*, HMENU* out) override {
    asked.push_back(selType == SEL_TEXT ? "menu text" : "menu empty");
    *out = menu;
    return menu ? S_OK : E_NOTIMPL;
  }
};

TEST_F(RichEditEditing, PastingTakesPlainTextOnlyAndAsksTheOwner) {
  HWND re = MakeRich("ab");
  // Registered formats share the desktop's atom numbers (0xC000 up).
  const UINT rtf = RegisterWindowMessage("Rich Text Format");
  const UINT html = RegisterWindowMessage("HTML Format");
  ASSERT_TRUE(OpenClipboard(re));
  EmptyClipboard();
  PutOnClipboard(rtf, "{\\rtf1 {\\b bold} words}");
  PutOnClipboard(html, "<b>bold</b> words");
  PutOnClipboard(CF_TEXT, "bold words");
  CloseClipboard();
  // Paste special with plain text and a plain paste both take the CF_TEXT
  // version; asking for the rich one inserts nothing.
  SendMessage(re, EM_SETSEL, 2, 2);
  SendMessage(re, EM_PASTESPECIAL, CF_TEXT, 0);
  EXPECT_EQ(Text(re), "abbold words");
  SendMessage(re, EM_PASTESPECIAL, rtf, 0);
  EXPECT_EQ(Text(re), "abbold words");
  EXPECT_TRUE(SendMessage(re, EM_CANPASTE, 0, 0));
  EXPECT_FALSE(SendMessage(re, EM_CANPASTE, rtf, 0));
  // The owner's callback decides: it turns rich data into plain text, or refuses.
  Owner owner;
  owner.forceFormat = CF_TEXT;
  SendMessage(re, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(static_cast<IRichEditOleCallback*>(&owner)));
  SetWindowText(re, "");
  SendMessage(re, EM_PASTESPECIAL, rtf, 0);
  EXPECT_EQ(Text(re), "bold words");
  owner.answer = S_FALSE;
  SendMessage(re, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(re), "bold words");
  EXPECT_FALSE(SendMessage(re, EM_CANPASTE, 0, 0));
  EXPECT_EQ(owner.asked, (std::vector<std::string>{std::to_string(rtf) + " paste really", "0 paste really", "0 paste ask"}));
  // Only rich text on the clipboard: nothing to paste.
  owner.answer = S_OK;
  ASSERT_TRUE(OpenClipboard(re));
  EmptyClipboard();
  PutOnClipboard(rtf, "{\\rtf1 x}");
  CloseClipboard();
  EXPECT_FALSE(SendMessage(re, EM_CANPASTE, 0, 0));
  SendMessage(re, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(re), "bold words");
  // A right click shows the owner's menu; its choice goes to the parent.
  owner.menu = CreatePopupMenu();
  AppendMenu(owner.menu, MF_STRING, 4242, "&Pick");
  kstv::testdriver::QueuePopupMenuChoice(4242);
  H().notes.clear();
  SendMessage(re, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  kstv::testdriver::RunUntilIdle();
  EXPECT_EQ(owner.asked.back(), "menu empty");
  EXPECT_EQ(CountCode(4242, 0), 1);
  SendMessage(re, EM_SETOLECALLBACK, 0, 0);
}

TEST_F(RichEditEditing, InsertSwitchesToOverwritingAndTheOptionsAreStyles) {
  HWND re = MakeRich("abc\r\nde");
  SetFocus(re);
  SendMessage(re, EM_SETSEL, 1, 1);
  SendMessage(re, WM_KEYDOWN, VK_INSERT, 0);
  SendMessage(re, WM_KEYUP, VK_INSERT, 0);
  for (char c : std::string("XYZ")) SendMessage(re, WM_CHAR, static_cast<WPARAM>(c), 0);
  // X and Y take b's and c's places; Z finds the line's end and goes in before it.
  EXPECT_EQ(Text(re), "aXYZ\r\nde");
  SendMessage(re, WM_KEYDOWN, VK_INSERT, 0);
  SendMessage(re, WM_KEYUP, VK_INSERT, 0);
  SendMessage(re, EM_SETSEL, 6, 6);
  SendMessage(re, WM_CHAR, 'q', 0);
  EXPECT_EQ(Text(re), "aXYZ\r\nqde");
  // Options: the style bits; automatic word selection is never on.
  DWORD opts = static_cast<DWORD>(SendMessage(re, EM_GETOPTIONS, 0, 0));
  EXPECT_EQ(opts & ECO_AUTOWORDSELECTION, 0u);
  EXPECT_EQ(opts & ECO_AUTOVSCROLL, ECO_AUTOVSCROLL);
  SendMessage(re, EM_SETOPTIONS, ECOOP_AND, static_cast<LPARAM>(~ECO_AUTOWORDSELECTION));
  EXPECT_EQ(static_cast<DWORD>(SendMessage(re, EM_GETOPTIONS, 0, 0)), opts);
  EXPECT_EQ(static_cast<DWORD>(SendMessage(re, EM_SETOPTIONS, ECOOP_OR, ECO_READONLY)), opts | ECO_READONLY);
  EXPECT_TRUE(GetWindowLong(re, GWL_STYLE) & static_cast<LONG>(ES_READONLY));
  // Overwriting a read-only text changes nothing, not even the caret.
  SendMessage(re, WM_KEYDOWN, VK_INSERT, 0);
  SendMessage(re, WM_KEYUP, VK_INSERT, 0);
  SendMessage(re, EM_SETSEL, 1, 1);
  SendMessage(re, WM_CHAR, 'W', 0);
  EXPECT_EQ(Text(re), "aXYZ\r\nqde");
  EXPECT_EQ(Sel(re).cpMin, 1);
  EXPECT_EQ(Sel(re).cpMax, 1);
  SendMessage(re, WM_KEYDOWN, VK_INSERT, 0);
  SendMessage(re, WM_KEYUP, VK_INSERT, 0);
  SendMessage(re, EM_SETOPTIONS, ECOOP_XOR, ECO_READONLY);
  EXPECT_FALSE(GetWindowLong(re, GWL_STYLE) & static_cast<LONG>(ES_READONLY));
  // The selection bar moves the text right and a click in it selects the line with its end.
  RECT plain{};
  SendMessage(re, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&plain));
  HWND bar = MakeRich("first\r\nsecond\r\nthird", 300, 200, ES_SELECTIONBAR);
  RECT withBar{};
  SendMessage(bar, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&withBar));
  EXPECT_EQ(withBar.left, plain.left + kRichSelectionBarWidth);
  POINTL second{};
  SendMessage(bar, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&second), 7);
  SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, second.y + 2));
  SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(2, second.y + 2));
  CHARRANGE sel = Sel(bar);
  EXPECT_EQ(sel.cpMin, 7);
  EXPECT_EQ(sel.cpMax, 15);
}

// What the control's flag said each time its parent got EN_CHANGE.
std::vector<std::string>& SeenAtChange() {
  static std::vector<std::string> seen;
  return seen;
}
LRESULT ParentProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_COMMAND && HIWORD(w) == EN_CHANGE)
    SeenAtChange().push_back(SendMessage(reinterpret_cast<HWND>(l), EM_GETMODIFY, 0, 0) ? "modified" : "clean");
  return DefWindowProc(hwnd, msg, w, l);
}

TEST_F(RichEditEditing, ModifiedIsSetBeforeTheNoticeAndUndoGivesItBack) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = "RichEditingParent";
  WNDCLASS existing{};
  if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
    ASSERT_TRUE(RegisterClass(&wc));
  }
  HWND parent = CreateWindowEx(0, "RichEditingParent", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
  HWND re = CreateWindowEx(0, RICHEDIT_CLASS, "text", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
                           0, 0, 300, 60, parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(5)), nullptr, nullptr);
  ASSERT_NE(re, nullptr);
  SendMessage(re, EM_SETEVENTMASK, 0, ENM_CHANGE);
  SendMessage(re, EM_SETMODIFY, FALSE, 0);
  // The notice's receiver sees the flag already set.
  SeenAtChange().clear();
  SendMessage(re, EM_SETSEL, 4, 4);
  SendMessage(re, WM_CHAR, 's', 0);
  EXPECT_EQ(SeenAtChange(), (std::vector<std::string>{"modified"}));
  // Undo back to the text as it was: not modified; a change again: modified.
  SendMessage(re, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(re), "text");
  EXPECT_FALSE(SendMessage(re, EM_GETMODIFY, 0, 0));
  SendMessage(re, WM_CHAR, '!', 0);
  EXPECT_TRUE(SendMessage(re, EM_GETMODIFY, 0, 0));
  // Saved (marked clean), then undone: the text differs from the saved one.
  SendMessage(re, EM_SETMODIFY, FALSE, 0);
  SendMessage(re, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(re), "text");
  EXPECT_TRUE(SendMessage(re, EM_GETMODIFY, 0, 0));
  // The vertical bar follows the lines and the scrolling.
  std::string many;
  for (int i = 0; i < 20; ++i) many += "row\r\n";
  SetWindowText(re, many.c_str());
  SendMessage(re, EM_SCROLL, SB_LINEDOWN, 0);
  SendMessage(re, EM_SCROLL, SB_LINEDOWN, 0);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(re, SB_VERT, &si));
  EXPECT_EQ(si.nMax, static_cast<int>(SendMessage(re, EM_GETLINECOUNT, 0, 0)) - 1);
  EXPECT_EQ(si.nPos, 2);
  // And the bar scrolls the text.
  SendMessage(re, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(re, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessage(re, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(SendMessage(re, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  DestroyWindow(parent);
}

// The lines are worked out once for a text and kept until something they
// depend on changes: each change below must show in the line count.
TEST_F(RichEditEditing, LinesFollowEveryChangeTheyDependOn) {
  HWND re = MakeRich("", 300, 200, ES_AUTOHSCROLL);
  SetFace(re, "Liberation Mono", 200);
  SendMessage(re, EM_SETTARGETDEVICE, 0, 0);  // wrapped at the window
  auto lines = [&] { return static_cast<int>(SendMessage(re, EM_GETLINECOUNT, 0, 0)); };
  // Forty blanks between words: the line is far wider than a 300-pixel window.
  const std::string wide = "a" + std::string(40, ' ') + "b" + std::string(40, ' ') + "c";
  SetWindowText(re, wide.c_str());
  const int wrappedAt300 = lines();
  ASSERT_GT(wrappedAt300, 1);
  // Typed, undone: the text changed each time.
  SendMessage(re, EM_SETSEL, 0, 0);
  SendMessage(re, WM_CHAR, VK_RETURN, 0);
  EXPECT_EQ(lines(), wrappedAt300 + 1);
  SendMessage(re, EM_UNDO, 0, 0);
  EXPECT_EQ(lines(), wrappedAt300);
  // A window wide enough for the whole line.
  MoveWindow(re, 10, 10, 1500, 200, TRUE);
  EXPECT_EQ(lines(), 1);
  MoveWindow(re, 10, 10, 300, 200, TRUE);
  EXPECT_EQ(lines(), wrappedAt300);
  // A font half the size: fewer lines; back: as many as before.
  SetFace(re, "Liberation Mono", 100);
  EXPECT_LT(lines(), wrappedAt300);
  SetFace(re, "Liberation Mono", 200);
  EXPECT_EQ(lines(), wrappedAt300);
  // Tabs far apart push the words past the edge: the second tab would end
  // at 533 pixels, so the line breaks after the first ("a", tab), and "b",
  // the tab to 266 pixels and "c" fit on the next.
  SetWindowText(re, "a\tb\tc");
  EXPECT_EQ(lines(), 1);
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_TABSTOPS;
  pf.cTabCount = 2;
  pf.rgxTabs[0] = 4000;  // twips: well past the 300-pixel window
  pf.rgxTabs[1] = 8000;
  SendMessage(re, EM_SETSEL, 0, -1);
  ASSERT_TRUE(SendMessage(re, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
  EXPECT_EQ(lines(), 2);
  // No wrapping at all.
  SendMessage(re, EM_SETTARGETDEVICE, 0, 1);
  EXPECT_EQ(lines(), 1);
}

// Moving about a long text asks for its lines again and again: a caret set
// and twenty scroll steps over 100,000 lines (5 MB) take some milliseconds
// with the lines kept (more than a second when each question worked them
// out afresh); the bound leaves room for a loaded machine.
TEST_F(RichEditEditing, MovingAboutALongTextIsQuick) {
  HWND re = MakeRich("", 600, 400, WS_VSCROLL | ES_AUTOHSCROLL);
  SendMessage(re, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
  SendMessage(re, EM_SETTARGETDEVICE, 0, 0);
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "line " + std::to_string(100000 + i) + " of a text of fifty bytes in each row\r\n";
  ASSERT_EQ(text.size(), 5000000u);
  SetWindowText(re, text.c_str());
  const auto start = std::chrono::steady_clock::now();
  const LRESULT at = SendMessage(re, EM_LINEINDEX, 50000, 0);
  ASSERT_EQ(at, 50000 * 50);
  SendMessage(re, EM_SETSEL, at, at);
  const LRESULT first = SendMessage(re, EM_GETFIRSTVISIBLELINE, 0, 0);
  for (int i = 0; i < 20; ++i) {
    SendMessage(re, EM_SCROLL, SB_LINEDOWN, 0);
    POINTL p{};
    SendMessage(re, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), at);
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(SendMessage(re, EM_GETFIRSTVISIBLELINE, 0, 0), first + 20);
  EXPECT_LT(ms, 500) << "a caret set and 20 scroll steps took " << ms << " ms";
}

}  // namespace rich_edit_editing_test
}  // namespace
