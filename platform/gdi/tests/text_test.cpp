// Drawing text: where TextOut/ExtTextOut put their pixels for each
// alignment and escapement, opaque backgrounds, clipping, advances, the
// current position, and DrawText's layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/handles.h"

namespace {
namespace text_test {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

struct Box {
  LONG left = 0, top = 0, right = 0, bottom = 0;  // right/bottom exclusive
  bool empty = true;
};

// A white 32-bit memory bitmap with a font selected.
class Canvas {
 public:
  Canvas(int w, int h, const char* face = "Arial", int height = -20, int escapement = 0)
      : w_(w), h_(h), dc_(CreateCompatibleDC(nullptr)), bmp_(CreateBitmap(w, h, 1, 32, nullptr)) {
    oldBmp_ = SelectObject(dc_, bmp_);
    SetFont(face, height, escapement);
    Clear();
  }
  ~Canvas() {
    SelectObject(dc_, oldFont_);
    if (font_ != nullptr) DeleteObject(font_);
    SelectObject(dc_, oldBmp_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  void SetFont(const char* face, int height, int escapement, int weight = FW_NORMAL, BOOL underline = FALSE) {
    HFONT f = CreateFont(height, 0, escapement, escapement, weight, FALSE, underline, FALSE, ANSI_CHARSET, 0, 0, 0,
                         0, face);
    HGDIOBJ old = SelectObject(dc_, f);
    if (font_ == nullptr) {
      oldFont_ = old;
    } else {
      DeleteObject(font_);
    }
    font_ = f;
  }
  void Clear() { PatBlt(dc_, 0, 0, w_, h_, WHITENESS); }
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // Pixels that are not white.
  std::vector<POINT> Ink() const {
    std::vector<POINT> pts;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (At(x, y) != kWhite) pts.push_back(POINT{x, y});
    return pts;
  }
  Box InkBox() const {
    Box b;
    for (const POINT& p : Ink()) {
      if (b.empty) {
        b = Box{p.x, p.y, p.x + 1, p.y + 1, false};
      } else {
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x + 1);
        b.bottom = std::max(b.bottom, p.y + 1);
      }
    }
    return b;
  }
  SIZE Extent(const std::string& s) const {
    SIZE sz{};
    GetTextExtentPoint32(dc_, s.data(), static_cast<int>(s.size()), &sz);
    return sz;
  }
  TEXTMETRIC Metrics() const {
    TEXTMETRIC tm{};
    GetTextMetrics(dc_, &tm);
    return tm;
  }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bmp_;
  HGDIOBJ oldBmp_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ oldFont_ = nullptr;
};

bool Inside(const Box& inner, const Box& outer) {
  return !inner.empty && inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string Show(const Box& b) {
  return "[" + std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.right) + "," +
         std::to_string(b.bottom) + ")";
}

TEST(Text, OpaqueBackgroundCoversExactlyTheMeasuredBoxForEachAlignment) {
  // With an opaque background the text cell (extent wide, tmHeight high)
  // is painted, so the non-white pixels are exactly that box.
  Canvas c(300, 120);
  const std::string s = "Align Wg";
  SIZE ext = c.Extent(s);
  TEXTMETRIC tm = c.Metrics();
  ASSERT_EQ(ext.cy, tm.tmHeight);
  const int x = 150, y = 60;
  struct Case {
    UINT align;
    LONG left, top;
  } cases[] = {
      {TA_LEFT | TA_TOP, x, y},
      {TA_RIGHT | TA_TOP, x - ext.cx, y},
      {TA_CENTER | TA_TOP, x - ext.cx / 2, y},
      {TA_LEFT | TA_BASELINE, x, y - tm.tmAscent},
      {TA_RIGHT | TA_BOTTOM, x - ext.cx, y - tm.tmHeight},
      {TA_CENTER | TA_BASELINE, x - ext.cx / 2, y - tm.tmAscent},
  };
  SetBkMode(c.dc(), OPAQUE);
  SetBkColor(c.dc(), kRed);
  SetTextColor(c.dc(), kBlack);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.align);
    c.Clear();
    SetTextAlign(c.dc(), k.align);
    ASSERT_TRUE(TextOut(c.dc(), x, y, s.data(), static_cast<int>(s.size())));
    Box b = c.InkBox();
    EXPECT_EQ(b.left, k.left);
    EXPECT_EQ(b.top, k.top);
    EXPECT_EQ(b.right, k.left + ext.cx);
    EXPECT_EQ(b.bottom, k.top + ext.cy);
    // Every pixel of the box is background or glyph, and there are glyphs.
    int black = 0;
    for (const POINT& p : c.Ink()) {
      COLORREF v = c.At(p.x, p.y);
      EXPECT_TRUE(v == kRed || v == kBlack);
      black += v == kBlack;
    }
    EXPECT_GT(black, 20);
    EXPECT_EQ(static_cast<LONG>(c.Ink().size()), ext.cx * ext.cy);
  }
}

TEST(Text, GlyphsLandInsideTheMeasuredRotatedExtent) {
  // Transparent text: every glyph pixel lies inside the extent box turned
  // by the escapement about the reference point (top-left alignment), and
  // the glyphs reach most of the box's length.
  const std::string s = "Rotated Wg";
  const int x = 100, y = 100;
  struct Case {
    int escapement;
  } cases[] = {{0}, {900}, {1800}, {2700}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.escapement);
    Canvas c(200, 200, "Arial", -16, k.escapement);
    SetBkMode(c.dc(), TRANSPARENT);
    SIZE e = c.Extent(s);  // extents are of the unrotated text
    ASSERT_TRUE(TextOut(c.dc(), x, y, s.data(), static_cast<int>(s.size())));
    Box want;
    switch (k.escapement) {
      case 0: want = Box{x, y, x + e.cx, y + e.cy, false}; break;
      case 900: want = Box{x, y - e.cx, x + e.cy, y, false}; break;  // reads upwards, tops to the left
      case 1800: want = Box{x - e.cx, y - e.cy, x, y, false}; break;
      default: want = Box{x - e.cy, y, x, y + e.cx, false}; break;  // reads downwards
    }
    Box got = c.InkBox();
    EXPECT_TRUE(Inside(got, want)) << Show(got) << " not inside " << Show(want);
    LONG along = (k.escapement % 1800 == 0) ? got.right - got.left : got.bottom - got.top;
    EXPECT_GT(along, e.cx * 8 / 10);
  }
}

TEST(Text, TextAtAnyAngleMeasuresAsUprightAndDrawsTheSameWhenMeasuredBetween) {
  // Widths are of the text in its own direction, whenever a character is
  // first measured: after glyphs were drawn turned, too. Measuring between
  // two drawings must leave the turn of the glyphs as it was.
  const std::string drawn = "Angle", measured = "xyz WM 019";
  Canvas upright(240, 240, "Arial", -18, 0);
  const SIZE want = upright.Extent(measured);
  Canvas first(240, 240, "Arial", -18, 300);
  SetBkMode(first.dc(), TRANSPARENT);
  TextOut(first.dc(), 60, 160, drawn.data(), static_cast<int>(drawn.size()));
  const std::vector<POINT> ink = first.Ink();
  ASSERT_GT(ink.size(), 30u);
  Canvas second(240, 240, "Arial", -18, 300);
  SetBkMode(second.dc(), TRANSPARENT);
  const SIZE got = second.Extent(measured);
  EXPECT_EQ(got.cx, want.cx);
  EXPECT_EQ(got.cy, want.cy);
  TextOut(second.dc(), 60, 160, drawn.data(), static_cast<int>(drawn.size()));
  const std::vector<POINT> again = second.Ink();
  ASSERT_EQ(again.size(), ink.size());
  for (std::size_t i = 0; i < ink.size(); ++i) {
    EXPECT_EQ(again[i].x, ink[i].x) << i;
    EXPECT_EQ(again[i].y, ink[i].y) << i;
  }
}

TEST(Text, RightAngleTextIsTheUprightTextTurned) {
  // Pixel for pixel: an upright ink pixel at (dx, dy) from the reference
  // point covers [dx, dx+1) x [dy, dy+1); turned counter-clockwise by 90
  // degrees (y down) that cell becomes the pixel (dy, -dx-1), by 180
  // (-dx-1, -dy-1), by 270 (-dy-1, dx).
  const std::string s = "Turn 90!";
  const int x = 100, y = 100;
  Canvas up(200, 200, "Times New Roman", -18, 0);
  SetBkMode(up.dc(), TRANSPARENT);
  TextOut(up.dc(), x, y, s.data(), static_cast<int>(s.size()));
  std::vector<POINT> ink = up.Ink();
  ASSERT_GT(ink.size(), 50u);
  for (int esc : {900, 1800, 2700}) {
    SCOPED_TRACE(esc);
    Canvas turned(200, 200, "Times New Roman", -18, esc);
    SetBkMode(turned.dc(), TRANSPARENT);
    TextOut(turned.dc(), x, y, s.data(), static_cast<int>(s.size()));
    std::vector<POINT> want;
    for (const POINT& p : ink) {
      int dx = p.x - x, dy = p.y - y;
      POINT q{};
      if (esc == 900) q = POINT{x + dy, y - dx - 1};
      if (esc == 1800) q = POINT{x - dx - 1, y - dy - 1};
      if (esc == 2700) q = POINT{x - dy - 1, y + dx};
      want.push_back(q);
    }
    std::vector<POINT> got = turned.Ink();
    auto less = [](const POINT& a, const POINT& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
    std::sort(want.begin(), want.end(), less);
    std::sort(got.begin(), got.end(), less);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].x, want[i].x) << i;
      ASSERT_EQ(got[i].y, want[i].y) << i;
    }
  }
}

TEST(Text, OddEscapementStaysNearItsRotatedBox) {
  // 45 degrees: the glyphs lie within the turned extent box's bounds.
  Canvas c(300, 300, "Arial", -16, 450);
  SetBkMode(c.dc(), TRANSPARENT);
  const std::string s = "Diagonal";
  SIZE e = c.Extent(s);
  TextOut(c.dc(), 100, 200, s.data(), static_cast<int>(s.size()));
  // Corners of the box (0,0),(cx,0),(0,cy),(cx,cy) turned by 45 degrees.
  double k = 0.70710678;
  double xs[4] = {0, e.cx * k, e.cy * k, (e.cx + e.cy) * k};
  double ys[4] = {0, -e.cx * k, e.cy * k, (e.cy - e.cx) * k};
  Box want{100 + static_cast<LONG>(*std::min_element(xs, xs + 4)) - 2,
           200 + static_cast<LONG>(*std::min_element(ys, ys + 4)) - 2,
           100 + static_cast<LONG>(*std::max_element(xs, xs + 4)) + 2,
           200 + static_cast<LONG>(*std::max_element(ys, ys + 4)) + 2, false};
  Box got = c.InkBox();
  EXPECT_TRUE(Inside(got, want)) << Show(got) << " not inside " << Show(want);
  EXPECT_GT(got.right - got.left, e.cx / 2);
}

TEST(Text, PositionsAndRectanglesGoThroughTheMapping) {
  // Two device pixels per logical unit, origin moved: the text cell of a
  // -10 logical font drawn at logical (10, 5) is the device cell of a -20
  // font at device (20 + 6, 10 + 4).
  Canvas dev(300, 100, "Arial", -20);
  SetBkMode(dev.dc(), OPAQUE);
  SetBkColor(dev.dc(), kRed);
  SIZE e = dev.Extent("Mapped");
  Canvas c(300, 100, "Arial", -10);
  SetBkMode(c.dc(), OPAQUE);
  SetBkColor(c.dc(), kRed);
  // Pixels are read back in plain device coordinates.
  auto mapped = [&](bool on) {
    SetMapMode(c.dc(), on ? MM_ANISOTROPIC : MM_TEXT);
    if (on) {
      SetWindowExtEx(c.dc(), 1, 1, nullptr);
      SetViewportExtEx(c.dc(), 2, 2, nullptr);
    }
    SetViewportOrgEx(c.dc(), on ? 6 : 0, on ? 4 : 0, nullptr);
  };
  mapped(true);
  ASSERT_TRUE(TextOut(c.dc(), 10, 5, "Mapped", 6));
  mapped(false);
  EXPECT_EQ(Show(c.InkBox()), Show(Box{26, 14, 26 + e.cx, 14 + e.cy, false}));
  // The ETO_OPAQUE rectangle is logical too.
  c.Clear();
  mapped(true);
  RECT r{0, 0, 10, 10};
  ExtTextOut(c.dc(), 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  mapped(false);
  EXPECT_EQ(Show(c.InkBox()), "[6,4,26,24)");
}

TEST(Text, TextIgnoresTheDrawingModeAndUsesTheTextColour) {
  const std::string s = "ROP";
  Canvas copy(100, 40);
  SetBkMode(copy.dc(), TRANSPARENT);
  SetTextColor(copy.dc(), RGB(0, 0, 255));
  TextOut(copy.dc(), 5, 5, s.data(), 3);
  Canvas xored(100, 40);
  SetBkMode(xored.dc(), TRANSPARENT);
  SetTextColor(xored.dc(), RGB(0, 0, 255));
  SetROP2(xored.dc(), R2_XORPEN);
  TextOut(xored.dc(), 5, 5, s.data(), 3);
  std::vector<POINT> a = copy.Ink(), b = xored.Ink();
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].x, b[i].x);
    EXPECT_EQ(a[i].y, b[i].y);
    EXPECT_EQ(copy.At(a[i].x, a[i].y), RGB(0, 0, 255));
  }
}

TEST(Text, ExtTextOutOpaqueRectClippingAndAdvances) {
  Canvas c(200, 60);
  SetBkMode(c.dc(), TRANSPARENT);
  SetBkColor(c.dc(), kRed);
  // ETO_OPAQUE paints the rectangle even without text.
  RECT r{10, 10, 50, 30};
  ASSERT_TRUE(ExtTextOut(c.dc(), 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
  Box b = c.InkBox();
  EXPECT_EQ(Show(b), "[10,10,50,30)");
  EXPECT_EQ(c.At(10, 10), kRed);
  EXPECT_EQ(c.At(49, 29), kRed);

  // ETO_CLIPPED keeps the glyphs inside the rectangle.
  c.Clear();
  const std::string s = "Clipped text here";
  RECT clip{20, 0, 60, 60};
  ExtTextOut(c.dc(), 5, 10, ETO_CLIPPED, &clip, s.data(), static_cast<UINT>(s.size()), nullptr);
  b = c.InkBox();
  EXPECT_GE(b.left, 20);
  EXPECT_LE(b.right, 60);
  EXPECT_FALSE(b.empty);

  // lpDx places each character at the given advances.
  c.Clear();
  int dx[2] = {40, 40};
  ExtTextOut(c.dc(), 10, 10, 0, nullptr, "II", 2, dx);
  std::vector<LONG> columns;
  for (int x = 0; x < 200; ++x)
    if (c.At(x, 20) != kWhite) columns.push_back(x);
  ASSERT_FALSE(columns.empty());
  LONG first = columns.front();
  EXPECT_TRUE(std::find(columns.begin(), columns.end(), first + 40) != columns.end());
  EXPECT_TRUE(std::find(columns.begin(), columns.end(), first + 20) == columns.end());
}

TEST(Text, UpdateCpMovesAlongTheText) {
  Canvas c(300, 60);
  SetTextAlign(c.dc(), TA_UPDATECP);
  MoveToEx(c.dc(), 10, 20, nullptr);
  SIZE a = c.Extent("abc"), b = c.Extent("defg");
  // x and y are ignored when the current position is used.
  ASSERT_TRUE(TextOut(c.dc(), 200, 50, "abc", 3));
  POINT cp{};
  GetCurrentPositionEx(c.dc(), &cp);
  EXPECT_EQ(cp.x, 10 + a.cx);
  EXPECT_EQ(cp.y, 20);
  TextOut(c.dc(), 0, 0, "defg", 4);
  GetCurrentPositionEx(c.dc(), &cp);
  EXPECT_EQ(cp.x, 10 + a.cx + b.cx);
  // The two pieces together are the same pixels as the whole text.
  std::vector<POINT> pieces = c.Ink();
  Canvas whole(300, 60);
  TextOut(whole.dc(), 10, 20, "abcdefg", 7);
  std::vector<POINT> all = whole.Ink();
  ASSERT_EQ(pieces.size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_TRUE(pieces[i].x == all[i].x && pieces[i].y == all[i].y);
  // Right alignment moves it back.
  SetTextAlign(c.dc(), TA_UPDATECP | TA_RIGHT);
  MoveToEx(c.dc(), 250, 20, nullptr);
  TextOut(c.dc(), 0, 0, "abc", 3);
  GetCurrentPositionEx(c.dc(), &cp);
  EXPECT_EQ(cp.x, 250 - a.cx);
}

TEST(Text, UnderlineAndStrikeOutSpanTheText) {
  Canvas c(200, 60);
  c.SetFont("Arial", -20, 0, FW_NORMAL, TRUE);
  SetBkMode(c.dc(), TRANSPARENT);
  TEXTMETRIC tm = c.Metrics();
  EXPECT_NE(tm.tmUnderlined, 0);
  SIZE e = c.Extent("a b");
  TextOut(c.dc(), 10, 10, "a b", 3);
  // Below the baseline the underline runs the whole width, under the gap too.
  bool found = false;
  for (int y = 10 + tm.tmAscent; y < 10 + tm.tmHeight && !found; ++y) {
    bool full = true;
    for (int x = 10; x < 10 + e.cx; ++x) full = full && c.At(x, y) != kWhite;
    found = full;
  }
  EXPECT_TRUE(found);

  // Strike-out: a row above the baseline runs the whole width.
  c.Clear();
  HFONT so = CreateFont(-20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, TRUE, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(c.dc(), so);
  EXPECT_NE(c.Metrics().tmStruckOut, 0);
  TextOut(c.dc(), 10, 10, "a b", 3);
  found = false;
  for (int y = 10; y < 10 + tm.tmAscent && !found; ++y) {
    bool full = true;
    for (int x = 10; x < 10 + e.cx; ++x) full = full && c.At(x, y) != kWhite;
    found = full;
  }
  EXPECT_TRUE(found);
  SelectObject(c.dc(), old);
  DeleteObject(so);
}

TEST(Text, DrawTextPlacesASingleLine) {
  Canvas c(300, 100);
  SetBkMode(c.dc(), OPAQUE);
  SetBkColor(c.dc(), kRed);
  const std::string s = "Centre";
  SIZE e = c.Extent(s);
  TEXTMETRIC tm = c.Metrics();
  RECT box{20, 10, 220, 90};  // 200 x 80
  struct Case {
    UINT format;
    LONG left, top;
    int result;
  } cases[] = {
      {DT_SINGLELINE | DT_LEFT | DT_TOP, 20, 10, tm.tmHeight},
      {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 20 + (200 - e.cx) / 2, 10 + (80 - tm.tmHeight) / 2,
       (80 - tm.tmHeight) / 2 + tm.tmHeight},
      {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 220 - e.cx, 90 - tm.tmHeight, 80},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.format);
    c.Clear();
    RECT r = box;
    EXPECT_EQ(DrawText(c.dc(), s.data(), -1, &r, k.format), k.result);
    Box b = c.InkBox();
    EXPECT_EQ(b.left, k.left);
    EXPECT_EQ(b.top, k.top);
    EXPECT_EQ(b.right, k.left + e.cx);
    EXPECT_EQ(b.bottom, k.top + tm.tmHeight);
  }
}

TEST(Text, DrawTextCalcRectWordBreakPrefixAndTabs) {
  Canvas c(400, 200);
  TEXTMETRIC tm = c.Metrics();
  // Single line: the rectangle is fitted to the text.
  RECT r{5, 7, 400, 200};
  EXPECT_EQ(DrawText(c.dc(), "Fit me", -1, &r, DT_SINGLELINE | DT_CALCRECT), tm.tmHeight);
  EXPECT_EQ(r.right - r.left, c.Extent("Fit me").cx);
  EXPECT_EQ(r.bottom - r.top, tm.tmHeight);
  EXPECT_TRUE(c.InkBox().empty);  // DT_CALCRECT draws nothing

  // Word break: "alpha beta" fits, "alpha beta gamma" does not; the
  // rectangle narrows to the widest line.
  LONG two = c.Extent("alpha beta").cx;
  ASSERT_GT(two, c.Extent("gamma").cx);
  r = RECT{0, 0, two + 5, 0};
  int h = DrawText(c.dc(), "alpha beta gamma", -1, &r, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(h, 2 * tm.tmHeight);
  EXPECT_EQ(r.right, two);
  EXPECT_EQ(r.bottom, 2 * tm.tmHeight);
  // A word longer than the line stays whole on a line of its own.
  r = RECT{0, 0, 10, 0};
  EXPECT_EQ(DrawText(c.dc(), "unbreakable word", -1, &r, DT_WORDBREAK | DT_CALCRECT), 2 * tm.tmHeight);
  EXPECT_EQ(r.right, c.Extent("unbreakable").cx);

  // Explicit line ends, CR LF, LF or CR.
  r = RECT{0, 0, 400, 0};
  EXPECT_EQ(DrawText(c.dc(), "one\r\ntwo\nthree\rfour", -1, &r, DT_CALCRECT), 4 * tm.tmHeight);
  r = RECT{0, 0, 400, 0};
  EXPECT_EQ(DrawText(c.dc(), "one\ntwo", -1, &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);

  // Prefix characters: '&' marks a mnemonic and is not drawn; "&&" is '&'.
  struct Pre {
    const char* text;
    UINT format;
    const char* measured;
  } pre[] = {
      {"&File", 0, "File"},
      {"Save &As", 0, "Save As"},
      {"R&&D", 0, "R&D"},
      {"&File", DT_NOPREFIX, "&File"},
  };
  for (const Pre& p : pre) {
    SCOPED_TRACE(p.text);
    r = RECT{0, 0, 400, 0};
    DrawText(c.dc(), p.text, -1, &r, p.format | DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, c.Extent(p.measured).cx);
  }

  // Tabs expand to stops of 8 average characters; DT_TABSTOP sets the size.
  LONG b = c.Extent("b").cx;
  r = RECT{0, 0, 400, 0};
  DrawText(c.dc(), "a\tb", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  EXPECT_EQ(r.right, 8 * tm.tmAveCharWidth + b);
  // With DT_TABSTOP the high byte is the tab size and cannot carry
  // DT_CALCRECT (4 << 8 is that bit): the text is drawn, and its opaque
  // background shows the line's width.
  SetBkMode(c.dc(), OPAQUE);
  SetBkColor(c.dc(), kRed);
  r = RECT{0, 0, 400, 200};
  DrawText(c.dc(), "a\tb", -1, &r, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
  EXPECT_EQ(c.InkBox().right, 4 * tm.tmAveCharWidth + b);
  SetBkMode(c.dc(), TRANSPARENT);
  // Only cchText characters count.
  r = RECT{0, 0, 400, 0};
  DrawText(c.dc(), "abcdef", 3, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, c.Extent("abc").cx);
}

TEST(Text, DrawTextUnderlinesTheMnemonicAndClips) {
  Canvas c(300, 80);
  SetBkMode(c.dc(), TRANSPARENT);
  TEXTMETRIC tm = c.Metrics();
  RECT r{10, 10, 300, 80};
  DrawText(c.dc(), "&Mnemonic", -1, &r, DT_SINGLELINE);
  LONG wM = c.Extent("M").cx;
  // Some row below the baseline is inked under the 'M' only.
  bool underM = false;
  for (int y = 10 + tm.tmAscent; y < 10 + tm.tmHeight; ++y) {
    int inkM = 0, inkRest = 0;
    for (int x = 10; x < 10 + wM; ++x) inkM += c.At(x, y) != kWhite;
    for (int x = 10 + wM; x < 10 + c.Extent("Mnemonic").cx; ++x) inkRest += c.At(x, y) != kWhite;
    if (inkM >= wM - 1 && inkRest == 0) underM = true;
  }
  EXPECT_TRUE(underM);

  // Text wider than its rectangle is clipped to it unless DT_NOCLIP.
  const char* wide = "This text is much wider than its box";
  c.Clear();
  r = RECT{10, 10, 60, 40};
  DrawText(c.dc(), wide, -1, &r, DT_SINGLELINE);
  Box b = c.InkBox();
  EXPECT_GE(b.left, 10);
  EXPECT_LE(b.right, 60);
  EXPECT_LE(b.bottom, 40);
  c.Clear();
  DrawText(c.dc(), wide, -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(c.InkBox().right, 60);
}

TEST(Text, MultiLineDrawTextStacksLines) {
  Canvas c(200, 200);
  SetBkMode(c.dc(), OPAQUE);
  SetBkColor(c.dc(), kRed);
  TEXTMETRIC tm = c.Metrics();
  RECT r{0, 0, 200, 200};
  EXPECT_EQ(DrawText(c.dc(), "one\ntwo\nthree", -1, &r, DT_CENTER), 3 * tm.tmHeight);
  Box b = c.InkBox();
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.bottom, 3 * tm.tmHeight);
  // The widest line is centred.
  LONG w3 = c.Extent("three").cx;
  EXPECT_EQ(b.left, (200 - w3) / 2);
  EXPECT_EQ(b.right, (200 - w3) / 2 + w3);
}

TEST(Text, BadInputFailsCleanly) {
  Canvas c(50, 50);
  RECT r{0, 0, 50, 50};
  EXPECT_FALSE(TextOut(nullptr, 0, 0, "x", 1));
  EXPECT_FALSE(TextOut(c.dc(), 0, 0, nullptr, 3));
  EXPECT_FALSE(TextOut(c.dc(), 0, 0, "x", -2));
  EXPECT_FALSE(ExtTextOut(reinterpret_cast<HDC>(0x12345), 0, 0, 0, nullptr, "x", 1, nullptr));
  EXPECT_EQ(DrawText(nullptr, "x", 1, &r, 0), 0);
  EXPECT_EQ(DrawText(c.dc(), "x", 1, nullptr, 0), 0);
  EXPECT_EQ(DrawText(c.dc(), nullptr, 4, &r, 0), 0);
  EXPECT_TRUE(TextOut(c.dc(), 0, 0, "", 0));
  EXPECT_EQ(DrawText(c.dc(), "", 0, &r, 0), 0);
  // Text far outside the bitmap draws nothing and does not fail.
  EXPECT_TRUE(TextOut(c.dc(), -100000, 100000, "far", 3));
  EXPECT_TRUE(c.InkBox().empty);
}

TEST(Text, DrawsIntoMonochromeBitmaps) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(80, 30, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(dc, mono);
  PatBlt(dc, 0, 0, 80, 30, WHITENESS);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(10, 10, 10));
  ASSERT_TRUE(TextOut(dc, 2, 2, "Mono", 4));
  int black = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      COLORREF v = GetPixel(dc, x, y);
      EXPECT_TRUE(v == kBlack || v == kWhite);
      black += v == kBlack;
    }
  EXPECT_GT(black, 20);
  SelectObject(dc, old);
  DeleteObject(mono);
  DeleteDC(dc);
}

// What a text call measures with a font at a scale, asked of a DC of its
// own (which has realized nothing before).
struct Measured {
  SIZE extent{0, 0};
  LONG height = 0, ascent = 0, average = 0;
  bool operator==(const Measured& o) const {
    return extent.cx == o.extent.cx && extent.cy == o.extent.cy && height == o.height && ascent == o.ascent &&
           average == o.average;
  }
};

Measured MeasureOn(HDC dc, HFONT font, int scale) {
  HGDIOBJ old = SelectObject(dc, font);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetViewportExtEx(dc, scale, scale, nullptr);
  Measured m;
  GetTextExtentPoint32(dc, "Wide text 123", 13, &m.extent);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  m.height = tm.tmHeight;
  m.ascent = tm.tmAscent;
  m.average = tm.tmAveCharWidth;
  SetMapMode(dc, MM_TEXT);
  SelectObject(dc, old);
  return m;
}

TEST(Text, ADcGoingThroughManyFontsAndScalesMeasuresEachAsAFreshDcDoes) {
  // More fonts than a DC keeps realized, each at two scales, asked in turn
  // on one DC: every answer is the one a new DC gives for that font and
  // scale, also for a font made again after its twin was deleted.
  struct Face {
    const char* face;
    int height, escapement, weight;
  };
  const Face faces[] = {{"Arial", -12, 0, FW_NORMAL},       {"Arial", -12, 900, FW_NORMAL},
                        {"Arial", -12, 0, FW_BOLD},         {"Courier New", -12, 0, FW_NORMAL},
                        {"Times New Roman", -16, 0, FW_NORMAL}, {"Arial", -20, 2700, FW_NORMAL}};
  HDC busy = CreateCompatibleDC(nullptr);
  for (int round = 0; round < 3; ++round) {
    for (const Face& f : faces) {
      for (int scale : {1, 3}) {
        HFONT font = CreateFont(f.height, 0, f.escapement, f.escapement, f.weight, FALSE, FALSE, FALSE,
                                ANSI_CHARSET, 0, 0, 0, 0, f.face);
        HDC fresh = CreateCompatibleDC(nullptr);
        const Measured want = MeasureOn(fresh, font, scale);
        DeleteDC(fresh);
        EXPECT_TRUE(MeasureOn(busy, font, scale) == want) << f.face << " " << f.height << " at " << scale;
        DeleteObject(font);
      }
    }
  }
  DeleteDC(busy);
}

}  // namespace text_test
}  // namespace
