// The layer list line drawn into a memory bitmap from a real list box:
// where the swatch and the text go in both placements, what a selected
// line inverts (all but the inside of its swatch), and the requests that
// draw nothing. Expected pixels come from the geometry worked out by hand
// (offset 4 and width 10: swatch columns 9..18 of an item starting at 5,
// text at 5 + 18) and from reference drawings of the same texts by TextOut
// at those places.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/render/layer_list_line.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"

namespace layer_list_line_test {

constexpr int kWidth = 120, kHeight = 20;
constexpr RECT kItem{5, 2, 115, 17};  // 15 pixels high
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Canvas {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  HGDIOBJ old = SelectObject(dc, bitmap);
  Canvas() {
    HBRUSH brush = CreateSolidBrush(RGB(0, 90, 0));  // not the line's background
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SetBkColor(dc, kWhite);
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
  // The line as it should look: the item filled white, the texts at their
  // x positions (from the item's left), the swatch filled.
  void Expect(const std::vector<std::pair<int, const char*>>& texts, const COLORREF* swatch) {
    HBRUSH white = CreateSolidBrush(kWhite);
    RECT item = kItem;
    FillRect(dc, &item, white);
    DeleteObject(white);
    for (const auto& [x, text] : texts) TextOut(dc, kItem.left + x, kItem.top, text, static_cast<int>(strlen(text)));
    if (swatch != nullptr) {
      HBRUSH brush = CreateSolidBrush(*swatch);
      RECT s{kItem.left + 4, kItem.top, kItem.left + 14, kItem.bottom - 1};
      FillRect(dc, &s, brush);
      DeleteObject(brush);
    }
  }
};

class LayerListLine : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    ASSERT_TRUE(InitStandardControls());
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "LayerListLineHost";
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
      ASSERT_TRUE(RegisterClass(&wc));
    }
    host_ = CreateWindowEx(0, "LayerListLineHost", "host", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                           nullptr);
    list_ = CreateWindowEx(0, "ListBox", "", WS_CHILD | LBS_HASSTRINGS | LBS_MULTIPLESEL, 0, 0, 200, 100, host_,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(list_, nullptr);
    silk_ = table_.GetSilkTop();
    ASSERT_NE(silk_, nullptr);
    silk_->SetColour(200, 10, 20);
  }
  void TearDown() override {
    DestroyWindow(host_);
    DesktopReset();
  }
  void Add(const char* text) { SendMessage(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
  DRAWITEMSTRUCT Request(HDC dc, UINT action, UINT state, UINT item = 0) const {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_LISTBOX;
    d.itemID = item;
    d.itemAction = action;
    d.itemState = state;
    d.hwndItem = list_;
    d.hDC = dc;
    d.rcItem = kItem;
    return d;
  }

  kstv::testing::TestDir dir_;
  PCBLayerTable table_{0, 1};
  PCBLayer* silk_ = nullptr;
  HWND host_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(LayerListLine, ANamedLayerHasItsSwatchAndTheTextAfterIt) {
  Add(silk_->GetName());
  Add("NoSuchLayer");
  const COLORREF red = RGB(200, 10, 20);
  Canvas canvas;
  DRAWITEMSTRUCT request = Request(canvas.dc, ODA_DRAWENTIRE, 0);
  ASSERT_EQ(DrawLayerListLine(&request, LayerLineGeometry{}, &table_), 1);
  // The layer name 18 pixels in; the swatch rows stop one
  // short of the item's bottom.
  Canvas want;
  want.Expect({{18, silk_->GetName()}}, &red);
  EXPECT_EQ(canvas.Pixels(), want.Pixels());
  Canvas shifted;  // the text one pixel further right is told apart
  shifted.Expect({{19, silk_->GetName()}}, &red);
  EXPECT_NE(canvas.Pixels(), shifted.Pixels());
  EXPECT_EQ(canvas.At(kItem.left + 4, kItem.top), red);
  EXPECT_EQ(canvas.At(kItem.left + 13, kItem.bottom - 2), red);
  EXPECT_EQ(canvas.At(kItem.left + 13, kItem.bottom - 1), kWhite);
  EXPECT_EQ(canvas.At(kItem.left + 14, kItem.top), kWhite);
  // A name that is no layer: the text alone.
  Canvas none;
  request = Request(none.dc, ODA_DRAWENTIRE, 0, 1);
  ASSERT_EQ(DrawLayerListLine(&request, LayerLineGeometry{}, &table_), 1);
  Canvas noneWant;
  noneWant.Expect({{18, "NoSuchLayer"}}, nullptr);
  EXPECT_EQ(none.Pixels(), noneWant.Pixels());
}

TEST_F(LayerListLine, WithATabStopTheSecondColumnLinesUpAndTheResolverPicksTheLayer) {
  Add("DXF_A\tSilk");
  const COLORREF red = RGB(200, 10, 20);
  std::string asked;
  auto destination = [&](const char* first) -> const PCBLayer* {
    asked = first;
    return silk_;
  };
  Canvas canvas;
  DRAWITEMSTRUCT request = Request(canvas.dc, ODA_DRAWENTIRE, 0);
  // Tab stop 60 with the swatch at 46 (60 - 14) and 12 wide.
  const LayerLineGeometry geometry{46, 12, 60};
  ASSERT_EQ(DrawLayerListLine(&request, geometry, destination), 1);
  EXPECT_EQ(asked, "DXF_A");
  Canvas want;
  want.Expect({{0, "DXF_A"}, {60, "Silk"}}, nullptr);
  HBRUSH brush = CreateSolidBrush(red);
  RECT s{kItem.left + 46, kItem.top, kItem.left + 58, kItem.bottom - 1};
  FillRect(want.dc, &s, brush);
  DeleteObject(brush);
  EXPECT_EQ(canvas.Pixels(), want.Pixels());
  Canvas shifted;
  shifted.Expect({{0, "DXF_A"}, {61, "Silk"}}, nullptr);
  FillRect(shifted.dc, &s, brush = CreateSolidBrush(red));
  DeleteObject(brush);
  EXPECT_NE(canvas.Pixels(), shifted.Pixels());
}

TEST_F(LayerListLine, ASelectedLineIsInvertedButTheInsideOfItsSwatch) {
  Add(silk_->GetName());
  Add("NoSuchLayer");
  Canvas plain;
  DRAWITEMSTRUCT request = Request(plain.dc, ODA_DRAWENTIRE, 0);
  DrawLayerListLine(&request, LayerLineGeometry{}, &table_);
  Canvas selected;
  request = Request(selected.dc, ODA_DRAWENTIRE, ODS_SELECTED);
  ASSERT_EQ(DrawLayerListLine(&request, LayerLineGeometry{}, &table_), 1);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool inItem = x >= kItem.left && x < kItem.right && y >= kItem.top && y < kItem.bottom;
      // One pixel inside the swatch (columns 9..18, rows 2..15).
      const bool inside = x >= 10 && x < 18 && y >= 3 && y < 15;
      const COLORREF want = inItem && !inside ? (plain.At(x, y) ^ 0xFFFFFF) : plain.At(x, y);
      ASSERT_EQ(selected.At(x, y), want) << x << "," << y;
    }
  // A selection change alone inverts the same way: twice gives it back.
  const std::vector<COLORREF> before = selected.Pixels();
  request = Request(selected.dc, ODA_SELECT, 0);
  ASSERT_EQ(DrawLayerListLine(&request, LayerLineGeometry{}, &table_), 1);
  EXPECT_EQ(selected.Pixels(), plain.Pixels());
  DrawLayerListLine(&request, LayerLineGeometry{}, &table_);
  EXPECT_EQ(selected.Pixels(), before);
  // A line without swatch is inverted whole.
  Canvas bare;
  request = Request(bare.dc, ODA_DRAWENTIRE, 0, 1);
  DrawLayerListLine(&request, LayerLineGeometry{}, &table_);
  const std::vector<COLORREF> bareBefore = bare.Pixels();
  request = Request(bare.dc, ODA_SELECT, ODS_SELECTED, 1);
  DrawLayerListLine(&request, LayerLineGeometry{}, &table_);
  EXPECT_EQ(bare.At(12, 8), bareBefore[8 * kWidth + 12] ^ 0xFFFFFF);
}

TEST_F(LayerListLine, FocusDrawsItsFrameAndRequestsWithoutALineDrawNothing) {
  Add(silk_->GetName());
  Canvas canvas;
  DRAWITEMSTRUCT request = Request(canvas.dc, ODA_DRAWENTIRE, 0);
  DrawLayerListLine(&request, LayerLineGeometry{}, &table_);
  const std::vector<COLORREF> drawn = canvas.Pixels();
  request = Request(canvas.dc, ODA_FOCUS, ODS_FOCUS);
  ASSERT_EQ(DrawLayerListLine(&request, LayerLineGeometry{}, &table_), 1);
  EXPECT_NE(canvas.Pixels(), drawn);
  EXPECT_EQ(canvas.At(60, 8), drawn[8 * kWidth + 60]);  // inside the frame: untouched
  DrawLayerListLine(&request, LayerLineGeometry{}, &table_);
  EXPECT_EQ(canvas.Pixels(), drawn);
  // Drawn whole with the focus: the same frame over the line.
  Canvas focused;
  request = Request(focused.dc, ODA_DRAWENTIRE, ODS_FOCUS);
  DrawLayerListLine(&request, LayerLineGeometry{}, &table_);
  request.itemAction = ODA_FOCUS;
  DrawLayerListLine(&request, LayerLineGeometry{}, &table_);
  EXPECT_EQ(focused.Pixels(), drawn);
  // No line, no record, no action: 0, nothing drawn.
  Canvas idle;
  const std::vector<COLORREF> empty = idle.Pixels();
  request = Request(idle.dc, ODA_DRAWENTIRE, 0, static_cast<UINT>(-1));
  EXPECT_EQ(DrawLayerListLine(&request, LayerLineGeometry{}, &table_), 0);
  request = Request(idle.dc, 0, ODS_SELECTED);
  EXPECT_EQ(DrawLayerListLine(&request, LayerLineGeometry{}, &table_), 0);
  EXPECT_EQ(DrawLayerListLine(nullptr, LayerLineGeometry{}, &table_), 0);
  EXPECT_EQ(idle.Pixels(), empty);
}

}  // namespace layer_list_line_test
