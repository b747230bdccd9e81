// The swatch list entry drawn into a memory bitmap: where the swatch and
// the text go, what a selected entry inverts, the focus rectangle's
// exclusive or, and the requests that draw nothing. Expected pixels come
// from the sizes worked out by hand (15 pixels high: a swatch 10 wide) and
// from a reference drawing of the same text by TextOut at the expected
// place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "board/render/swatch_list_entry.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"

namespace swatch_list_entry_test {

constexpr int kWidth = 60, kHeight = 20;
// The entry rectangle: 15 pixels high, 5 from the bitmap's left edge.
constexpr RECT kEntry{5, 2, 55, 17};
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

struct Canvas {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  HGDIOBJ old = SelectObject(dc, bitmap);
  explicit Canvas(COLORREF fill = kWhite) {
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteDC(screen);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y) & 0xFFFFFF; }
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> all;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) all.push_back(At(x, y));
    return all;
  }
};

DRAWITEMSTRUCT Request(HDC dc, UINT action, UINT state, UINT item = 0) {
  DRAWITEMSTRUCT d{};
  d.CtlType = ODT_COMBOBOX;
  d.itemID = item;
  d.itemAction = action;
  d.itemState = state;
  d.hDC = dc;
  d.rcItem = kEntry;
  return d;
}

// Columns from..kWidth-1 of the two canvases hold the same pixels.
void ExpectSameFrom(const Canvas& a, const Canvas& b, int from) {
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = from; x < kWidth; ++x) differing += a.At(x, y) != b.At(x, y);
  EXPECT_EQ(differing, 0) << "from column " << from;
}

class SwatchEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
  }
  void TearDown() override { DesktopReset(); }
  kstv::testing::TestDir dir_;
};

TEST_F(SwatchEntry, AColourEntryHasItsSwatchThenTheText) {
  Canvas canvas;
  const COLORREF red = RGB(200, 10, 20);
  DRAWITEMSTRUCT request = Request(canvas.dc, ODA_DRAWENTIRE, 0);
  ASSERT_EQ(DrawSwatchListEntry(&request, "Ab", SWATCH_COLOUR, &red), 1);
  // Swatch: columns 6..15 (left + 1, 10 wide), rows 3..15; outlined with
  // the selected (black) pen, filled with the colour.
  EXPECT_EQ(canvas.At(5, 9), kWhite);
  EXPECT_EQ(canvas.At(6, 9), kBlack);
  EXPECT_EQ(canvas.At(15, 9), kBlack);
  EXPECT_EQ(canvas.At(10, 3), kBlack);
  EXPECT_EQ(canvas.At(10, 15), kBlack);
  EXPECT_EQ(canvas.At(10, 9), red);
  EXPECT_EQ(canvas.At(7, 4), red);
  EXPECT_EQ(canvas.At(14, 14), red);
  EXPECT_EQ(canvas.At(16, 9), kWhite);
  EXPECT_EQ(canvas.At(10, 2), kWhite);
  EXPECT_EQ(canvas.At(10, 16), kWhite);
  // The text at left + 12, as TextOut puts it there.
  Canvas reference;
  TextOut(reference.dc, kEntry.left + 12, kEntry.top, "Ab", 2);
  ExpectSameFrom(canvas, reference, 16);
  Canvas shifted;
  TextOut(shifted.dc, kEntry.left + 13, kEntry.top, "Ab", 2);
  EXPECT_NE(canvas.Pixels(), shifted.Pixels());
}

TEST_F(SwatchEntry, ATextEntryStartsOnePixelIn) {
  Canvas canvas(RGB(0, 200, 0));
  const COLORREF red = RGB(200, 10, 20);
  DRAWITEMSTRUCT request = Request(canvas.dc, ODA_DRAWENTIRE, 0);
  ASSERT_EQ(DrawSwatchListEntry(&request, "Ab", SWATCH_TEXT_ONLY, &red), 1);
  Canvas reference(RGB(0, 200, 0));
  RECT entry = kEntry;
  HBRUSH white = CreateSolidBrush(kWhite);
  FillRect(reference.dc, &entry, white);
  DeleteObject(white);
  TextOut(reference.dc, kEntry.left + 1, kEntry.top, "Ab", 2);
  ExpectSameFrom(canvas, reference, 0);  // the whole entry filled, no swatch
  // Kind 1: the text after an empty place, like a colour entry without a
  // colour.
  Canvas empty;
  request = Request(empty.dc, ODA_DRAWENTIRE, 0);
  ASSERT_EQ(DrawSwatchListEntry(&request, "Ab", SWATCH_EMPTY_PLACE, &red), 1);
  Canvas noColour;
  request = Request(noColour.dc, ODA_DRAWENTIRE, 0);
  ASSERT_EQ(DrawSwatchListEntry(&request, "Ab", SWATCH_COLOUR, nullptr), 1);
  EXPECT_EQ(empty.Pixels(), noColour.Pixels());
  EXPECT_EQ(empty.At(10, 9), kWhite);
  Canvas atTwelve;
  TextOut(atTwelve.dc, kEntry.left + 12, kEntry.top, "Ab", 2);
  ExpectSameFrom(empty, atTwelve, 0);
}

TEST_F(SwatchEntry, ASelectedColourEntryIsInvertedButItsSwatch) {
  const COLORREF red = RGB(200, 10, 20);
  Canvas plain;
  DRAWITEMSTRUCT request = Request(plain.dc, ODA_DRAWENTIRE, 0);
  DrawSwatchListEntry(&request, "Ab", SWATCH_COLOUR, &red);
  Canvas selected;
  request = Request(selected.dc, ODA_DRAWENTIRE, ODS_SELECTED);
  ASSERT_EQ(DrawSwatchListEntry(&request, "Ab", SWATCH_COLOUR, &red), 1);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      bool inEntry = x >= kEntry.left && x < kEntry.right && y >= kEntry.top && y < kEntry.bottom;
      bool inSwatch = x >= 6 && x < 16 && y >= 3 && y < 16;
      COLORREF want = inEntry && !inSwatch ? (plain.At(x, y) ^ 0xFFFFFF) : plain.At(x, y);
      ASSERT_EQ(selected.At(x, y), want) << x << "," << y;
    }
  // Kind 1 inverts over its full width; a colour entry without a colour
  // keeps its empty place in the background colour.
  Canvas one;
  request = Request(one.dc, ODA_DRAWENTIRE, ODS_SELECTED);
  DrawSwatchListEntry(&request, "Ab", SWATCH_EMPTY_PLACE, nullptr);
  EXPECT_EQ(one.At(10, 9), kBlack);
  EXPECT_EQ(one.At(50, 9), kBlack);
  Canvas none;
  request = Request(none.dc, ODA_DRAWENTIRE, ODS_SELECTED);
  DrawSwatchListEntry(&request, "Ab", SWATCH_COLOUR, nullptr);
  EXPECT_EQ(none.At(10, 9), kWhite);
  EXPECT_EQ(none.At(50, 9), kBlack);
  // A change of selection inverts again: twice gives back the entry.
  std::vector<COLORREF> before = selected.Pixels();
  request = Request(selected.dc, ODA_SELECT, 0);
  ASSERT_EQ(DrawSwatchListEntry(&request, "Ab", SWATCH_COLOUR, &red), 1);
  EXPECT_EQ(selected.Pixels(), plain.Pixels());
  ASSERT_EQ(DrawSwatchListEntry(&request, "Ab", SWATCH_COLOUR, &red), 1);
  EXPECT_EQ(selected.Pixels(), before);
}

TEST_F(SwatchEntry, FocusAloneDrawsOnlyItsRectangleAndTwiceRestores) {
  Canvas canvas(RGB(0, 120, 0));
  std::vector<COLORREF> before = canvas.Pixels();
  DRAWITEMSTRUCT request = Request(canvas.dc, ODA_FOCUS, ODS_FOCUS);
  ASSERT_EQ(DrawSwatchListEntry(&request, "Ab", SWATCH_COLOUR, nullptr), 1);
  int changed = 0, outsideFrame = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (canvas.At(x, y) == before[static_cast<std::size_t>(y * kWidth + x)]) continue;
      ++changed;
      bool onFrame = (x == kEntry.left || x == kEntry.right - 1 || y == kEntry.top || y == kEntry.bottom - 1) &&
                     x >= kEntry.left && x < kEntry.right && y >= kEntry.top && y < kEntry.bottom;
      outsideFrame += !onFrame;
    }
  EXPECT_GT(changed, 20);
  EXPECT_EQ(outsideFrame, 0);
  ASSERT_EQ(DrawSwatchListEntry(&request, "Ab", SWATCH_COLOUR, nullptr), 1);
  EXPECT_EQ(canvas.Pixels(), before);
  // No entry (an empty box): the focus rectangle only.
  request = Request(canvas.dc, ODA_DRAWENTIRE, 0, static_cast<UINT>(-1));
  ASSERT_EQ(DrawSwatchListEntry(&request, "Ab", SWATCH_COLOUR, nullptr), 1);
  EXPECT_NE(canvas.Pixels(), before);
  ASSERT_EQ(DrawSwatchListEntry(&request, "Ab", SWATCH_COLOUR, nullptr), 1);
  EXPECT_EQ(canvas.Pixels(), before);
  // A drawn entry with the focus state has the frame over it.
  Canvas focused;
  request = Request(focused.dc, ODA_DRAWENTIRE, ODS_FOCUS);
  DrawSwatchListEntry(&request, "Ab", SWATCH_TEXT_ONLY, nullptr);
  request.itemAction = ODA_FOCUS;
  DrawSwatchListEntry(&request, "Ab", SWATCH_TEXT_ONLY, nullptr);
  Canvas unfocused;
  request = Request(unfocused.dc, ODA_DRAWENTIRE, 0);
  DrawSwatchListEntry(&request, "Ab", SWATCH_TEXT_ONLY, nullptr);
  EXPECT_EQ(focused.Pixels(), unfocused.Pixels());
}

TEST_F(SwatchEntry, RequestsWithoutActionOrTextDrawNothing) {
  Canvas canvas(RGB(0, 120, 0));
  std::vector<COLORREF> before = canvas.Pixels();
  const COLORREF red = RGB(200, 10, 20);
  DRAWITEMSTRUCT request = Request(canvas.dc, 0, ODS_SELECTED | ODS_FOCUS);
  EXPECT_EQ(DrawSwatchListEntry(&request, "Ab", SWATCH_COLOUR, &red), 0);
  request.itemAction = 0x8;
  EXPECT_EQ(DrawSwatchListEntry(&request, "Ab", SWATCH_COLOUR, &red), 0);
  request.itemAction = ODA_DRAWENTIRE;
  EXPECT_EQ(DrawSwatchListEntry(&request, nullptr, SWATCH_COLOUR, &red), 0);
  EXPECT_EQ(DrawSwatchListEntry(nullptr, "Ab", SWATCH_COLOUR, &red), 0);
  EXPECT_EQ(canvas.Pixels(), before);
}

TEST_F(SwatchEntry, AForeignBackgroundGivesWayToTheWindowColours) {
  Canvas canvas;
  SetBkColor(canvas.dc, RGB(10, 20, 30));
  SetTextColor(canvas.dc, RGB(1, 2, 3));
  DRAWITEMSTRUCT request = Request(canvas.dc, ODA_DRAWENTIRE, 0);
  ASSERT_EQ(DrawSwatchListEntry(&request, "Ab", SWATCH_TEXT_ONLY, nullptr), 1);
  EXPECT_EQ(GetBkColor(canvas.dc), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(GetTextColor(canvas.dc), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(canvas.At(50, 9), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
  // While the device context keeps the window colour, a text colour of
  // its own stays.
  SetTextColor(canvas.dc, RGB(1, 2, 3));
  ASSERT_EQ(DrawSwatchListEntry(&request, "Ab", SWATCH_TEXT_ONLY, nullptr), 1);
  EXPECT_EQ(GetTextColor(canvas.dc), RGB(1, 2, 3));
}

}  // namespace swatch_list_entry_test
