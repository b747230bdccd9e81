// The rich edit's plain-text subset: word wrap at the control's width with
// the font's own advance widths (checked against a greedy wrap computed by
// Python from Liberation Sans's metrics table), tab stops in twips, and
// position, scrolling, find, undo, streams and notices by table.
#include <cstring>
#include <sstream>

#include "platform/controls/commdlg.h"
#include "platform/controls/tests/fixture.h"
#include "platform/controls/tests/greedy_wrap.h"
#include "platform/testing/tools.h"

namespace {
namespace rich_edit_test {

using kstv::ctltest::ControlTest;
using kstv::ctltest::H;

class RichEditTest : public ControlTest {
 protected:
  HWND MakeRich(const char* text, int w = 300, int h = 200, DWORD extra = 0) {
    return Make(RICHEDIT_CLASS, text, ES_MULTILINE | extra, 10, 10, w, h, 12);
  }
  static void SetFace(HWND re, const char* face, LONG twips) {
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE;
    cf.yHeight = twips;
    std::strncpy(cf.szFaceName, face, sizeof cf.szFaceName - 1);
    ASSERT_TRUE(SendMessage(re, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf)));
  }
  static POINTL Pos(HWND re, int index) {
    POINTL p{-1, -1};
    SendMessage(re, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), index);
    return p;
  }
  static RECT FormatRect(HWND re) {
    RECT r{};
    SendMessage(re, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static std::string Text(HWND re) {
    std::string s(static_cast<std::size_t>(SendMessage(re, WM_GETTEXTLENGTH, 0, 0)), '\0');
    SendMessage(re, WM_GETTEXT, s.size() + 1, reinterpret_cast<LPARAM>(s.data()));
    return s;
  }
};

TEST_F(RichEditTest, WrapsAParagraphLikeAGreedyWrapOfTheFontsAdvances) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("fontTools"), "python3-fonttools");
  std::string fontPath;
  const std::string fcMatch = kstv::testing::FindTool("fc-match");
  ASSERT_FALSE(fcMatch.empty());
  ASSERT_EQ(kstv::testing::RunCapture({fcMatch, "Liberation Sans", "--format=%{file}"}, &fontPath), 0);
  ASSERT_NE(fontPath.find("LiberationSans-Regular"), std::string::npos) << fontPath;
  const std::string paragraph =
      "The checkpoint dialog lists every snapshot of the design, newest last, and lets the user "
      "create, restore, delete and inspect them; a description of up to five thousand characters "
      "goes with each one, and the journal of all of them opens in the text editor of the user's "
      "choice, with Wide words like WWWWWWWW and narrow ones like ill or lit mixed in between.";
  for (int width : {180, 257, 333}) {
    HWND re = MakeRich(paragraph.c_str(), width + 4, 300);  // the format rect is 2 pixels in on each side
    SetFace(re, "Liberation Sans", 200);                      // 10 points: 13 pixels at 96 dpi
    RECT fr = FormatRect(re);
    ASSERT_EQ(fr.right - fr.left, width);
    int lines = static_cast<int>(SendMessage(re, EM_GETLINECOUNT, 0, 0));
    std::string got;
    for (int l = 0; l < lines; ++l)
      got += (l ? " " : "") + std::to_string(SendMessage(re, EM_LINEINDEX, static_cast<WPARAM>(l), 0));
    std::string want;
    ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", "-c", kstv::ctltest::kGreedyWrap, fontPath, "13", std::to_string(width),
                                         paragraph},
                                        &want),
              0)
        << want;
    while (!want.empty() && (want.back() == '\n' || want.back() == '\r')) want.pop_back();
    EXPECT_EQ(got, want) << "width " << width;
    DestroyWindow(re);
  }
}

TEST_F(RichEditTest, TabStopsAreTwips) {
  HDC screen = GetDC(nullptr);
  ASSERT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  ReleaseDC(nullptr, screen);
  HWND re = MakeRich("a\tb\tc");
  RECT fr = FormatRect(re);
  // By default a stop every 720 twips (half an inch): 48 pixels at 96 dpi.
  EXPECT_EQ(Pos(re, 2).x - fr.left, 48);
  EXPECT_EQ(Pos(re, 4).x - fr.left, 96);
  // One stop at 1440 twips, then the default interval after it.
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_TABSTOPS;
  pf.cTabCount = 1;
  pf.rgxTabs[0] = 1440;
  ASSERT_TRUE(SendMessage(re, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
  EXPECT_EQ(Pos(re, 2).x - fr.left, 96);
  EXPECT_EQ(Pos(re, 4).x - fr.left, 144);
  // A stop at 720 twips sits at 48 pixels.
  pf.rgxTabs[0] = 720;
  ASSERT_TRUE(SendMessage(re, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
  EXPECT_EQ(Pos(re, 2).x - fr.left, 48);
  PARAFORMAT back{};
  back.cbSize = sizeof back;
  SendMessage(re, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(back.cTabCount, 1);
  EXPECT_EQ(back.rgxTabs[0], 720);
  // The point over the tab's end gives the character after it.
  POINTL at{fr.left + 49, fr.top + 1};
  EXPECT_EQ(SendMessage(re, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&at)), 2);
}

TEST_F(RichEditTest, PositionScrollFindAndUndoByTable) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + (i < 29 ? "\r\n" : "");
  HWND re = MakeRich(text.c_str(), 300, 100, ES_AUTOVSCROLL);
  SetFace(re, "Liberation Sans", 200);
  RECT fr = FormatRect(re);
  int lineH = Pos(re, static_cast<int>(SendMessage(re, EM_LINEINDEX, 1, 0))).y - Pos(re, 0).y;
  ASSERT_GT(lineH, 10);
  int per = (fr.bottom - fr.top) / lineH;
  // Positions: line n starts n lines down; the character from a point.
  struct PosCase {
    int line;
    int column;
  } positions[] = {{0, 0}, {1, 0}, {5, 3}, {29, 6}};
  for (const PosCase& c : positions) {
    int index = static_cast<int>(SendMessage(re, EM_LINEINDEX, static_cast<WPARAM>(c.line), 0)) + c.column;
    POINTL p = Pos(re, index);
    EXPECT_EQ(p.y, fr.top + c.line * lineH) << c.line;
    POINTL probe{p.x + 1, p.y + 1};
    EXPECT_EQ(SendMessage(re, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&probe)), index) << c.line;
  }
  // Scrolling: (message, argument, lines moved, first line afterwards).
  struct ScrollCase {
    WPARAM code;
    int moved;
    int first;
  } scrolls[] = {
      {SB_LINEDOWN, 1, 1}, {SB_PAGEDOWN, per, 1 + per}, {SB_LINEUP, -1, per}, {SB_PAGEUP, -per, 0}, {SB_LINEUP, 0, 0},
  };
  for (const ScrollCase& c : scrolls) {
    LRESULT r = SendMessage(re, EM_SCROLL, c.code, 0);
    EXPECT_EQ(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(r))), c.moved) << c.code;
    EXPECT_EQ(SendMessage(re, EM_GETFIRSTVISIBLELINE, 0, 0), c.first) << c.code;
  }
  // After scrolling, positions move up with the text.
  SendMessage(re, EM_SCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Pos(re, 0).y, fr.top - lineH);
  // Find: (flags, range, text, expected start).
  auto lineStart = [&](int l) { return static_cast<LONG>(SendMessage(re, EM_LINEINDEX, static_cast<WPARAM>(l), 0)); };
  struct FindCase {
    UINT flags;
    CHARRANGE range;
    const char* what;
    LONG expect;
  } finds[] = {
      {FR_DOWN, {0, -1}, "line 2", lineStart(2)},                      // the first from the start
      {FR_DOWN, {lineStart(2) + 1, -1}, "line 2", lineStart(20)},      // then inside "line 20"
      {FR_DOWN | FR_WHOLEWORD, {lineStart(2) + 1, -1}, "line 2", -1},  // which is no whole word
      {FR_DOWN, {0, -1}, "LINE 7", lineStart(7)},                      // letter case not counted
      {FR_DOWN | FR_MATCHCASE, {0, -1}, "LINE 7", -1},                 // unless asked
      {0, {lineStart(12), 0}, "line 1", lineStart(11)},                // up from line 12
      {FR_DOWN, {0, lineStart(2)}, "line 2", -1},                      // the range ends inside the match
      {FR_DOWN, {0, -1}, "", -1},
  };
  for (const FindCase& c : finds) {
    FINDTEXTEX ft{c.range, c.what, {0, 0}};
    EXPECT_EQ(SendMessage(re, EM_FINDTEXTEX, c.flags, reinterpret_cast<LPARAM>(&ft)), c.expect) << c.what << " flags " << c.flags;
    if (c.expect >= 0) {
      EXPECT_EQ(ft.chrgText.cpMin, c.expect);
      EXPECT_EQ(ft.chrgText.cpMax - ft.chrgText.cpMin, static_cast<LONG>(std::strlen(c.what)));
    }
  }
  // Undo: (edit, text afterwards, text after EM_UNDO).
  SetWindowText(re, "alpha beta");
  EXPECT_FALSE(SendMessage(re, EM_CANUNDO, 0, 0));
  CHARRANGE sel{6, 10};
  SendMessage(re, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&sel));
  SendMessage(re, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("gamma"));
  EXPECT_EQ(Text(re), "alpha gamma");
  EXPECT_TRUE(SendMessage(re, EM_CANUNDO, 0, 0));
  EXPECT_TRUE(SendMessage(re, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(re), "alpha beta");
  CHARRANGE got{};
  SendMessage(re, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.cpMin, 6);
  EXPECT_EQ(got.cpMax, 10);
  char selText[16] = "";
  EXPECT_EQ(SendMessage(re, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(selText)), 4);
  EXPECT_STREQ(selText, "beta");
  char range[16] = "";
  TEXTRANGE tr{{2, 7}, range};
  EXPECT_EQ(SendMessage(re, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)), 5);
  EXPECT_STREQ(range, "pha b");
}

struct Stream {
  std::string data;
  std::size_t pos = 0;
  LONG chunk = 3;  // small pieces, to cross chunk edges
};

DWORD ReadStream(std::uintptr_t cookie, BYTE* buf, LONG cb, LONG* done) {
  auto* s = reinterpret_cast<Stream*>(cookie);
  LONG n = std::min<LONG>({cb, s->chunk, static_cast<LONG>(s->data.size() - s->pos)});
  std::memcpy(buf, s->data.data() + s->pos, static_cast<std::size_t>(n));
  s->pos += static_cast<std::size_t>(n);
  *done = n;
  return 0;
}
DWORD WriteStream(std::uintptr_t cookie, BYTE* buf, LONG cb, LONG* done) {
  auto* s = reinterpret_cast<Stream*>(cookie);
  s->data.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(cb));
  *done = cb;
  return 0;
}
DWORD FailingStream(std::uintptr_t, BYTE*, LONG, LONG*) { return 77; }

TEST_F(RichEditTest, StreamsFormatsAndNotices) {
  HWND re = MakeRich("");
  // In: LF and CRLF both come in as CRLF lines.
  Stream in{"first\nsecond\r\nthird", 0, 3};
  EDITSTREAM es{reinterpret_cast<std::uintptr_t>(&in), 0, ReadStream};
  EXPECT_EQ(SendMessage(re, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es)), 19);
  EXPECT_EQ(es.dwError, 0u);
  EXPECT_EQ(Text(re), "first\r\nsecond\r\nthird");
  EXPECT_EQ(SendMessage(re, EM_GETLINECOUNT, 0, 0), 3);
  Stream out;
  EDITSTREAM os{reinterpret_cast<std::uintptr_t>(&out), 0, WriteStream};
  EXPECT_EQ(SendMessage(re, EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&os)), 20);
  EXPECT_EQ(out.data, "first\r\nsecond\r\nthird");
  // Rich text is not taken, and a failing reader leaves its code.
  EDITSTREAM rtf{reinterpret_cast<std::uintptr_t>(&in), 0, ReadStream};
  EXPECT_EQ(SendMessage(re, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&rtf)), 0);
  EXPECT_EQ(rtf.dwError, 50u);
  EXPECT_EQ(Text(re), "first\r\nsecond\r\nthird");
  EDITSTREAM bad{0, 0, FailingStream};
  SendMessage(re, EM_STREAMIN, SF_TEXT | SFF_SELECTION, reinterpret_cast<LPARAM>(&bad));
  EXPECT_EQ(bad.dwError, 77u);
  // The character format comes back as set.
  SetFace(re, "Liberation Serif", 240);
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_COLOR;
  cf.crTextColor = RGB(200, 0, 0);
  SendMessage(re, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  CHARFORMAT back{};
  back.cbSize = sizeof back;
  SendMessage(re, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&back));
  EXPECT_STREQ(back.szFaceName, "Liberation Serif");
  EXPECT_EQ(back.yHeight, 240);
  EXPECT_EQ(back.crTextColor, RGB(200, 0, 0));
  EXPECT_EQ(back.dwEffects & CFE_AUTOCOLOR, 0u);
  // The text is drawn in that colour: some pixel of the first line is it.
  UpdateAll();
  HDC dc = GetDC(re);
  bool red = false;
  for (int x = 0; x < 60 && !red; ++x)
    for (int y = 0; y < 20 && !red; ++y) red = GetPixel(dc, x, y) == RGB(200, 0, 0);
  ReleaseDC(re, dc);
  EXPECT_TRUE(red);
  // EN_CHANGE only once the event mask asks for it.
  H().notes.clear();
  SendMessage(re, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
  EXPECT_EQ(CountCode(12, EN_CHANGE), 0);
  EXPECT_EQ(SendMessage(re, EM_SETEVENTMASK, 0, ENM_CHANGE), static_cast<LRESULT>(ENM_NONE));
  SendMessage(re, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("y"));
  EXPECT_EQ(CountCode(12, EN_CHANGE), 1);
  EXPECT_EQ(CountCode(12, EN_UPDATE), 0);
}

}  // namespace rich_edit_test
}  // namespace
