// GDI objects: stock objects, pens and brushes as GetObject reports them,
// selection and deletion rules.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/memdc_fixture.h"
#include "platform/kernel/handles.h"

using kstv::gditest::MemDc;

namespace {
namespace objects_test {

TEST(ObjectsTest, StockObjectsAreSharedAndSurviveDeleteObject) {
  struct Case {
    int index;
    DWORD type;
  };
  const Case cases[] = {
      {WHITE_BRUSH, OBJ_BRUSH}, {LTGRAY_BRUSH, OBJ_BRUSH}, {GRAY_BRUSH, OBJ_BRUSH}, {DKGRAY_BRUSH, OBJ_BRUSH},
      {BLACK_BRUSH, OBJ_BRUSH}, {NULL_BRUSH, OBJ_BRUSH},   {WHITE_PEN, OBJ_PEN},    {BLACK_PEN, OBJ_PEN},
      {NULL_PEN, OBJ_PEN},      {DC_BRUSH, OBJ_BRUSH},     {DC_PEN, OBJ_PEN},       {DEFAULT_PALETTE, OBJ_PAL},
  };
  for (const Case& c : cases) {
    HGDIOBJ h = GetStockObject(c.index);
    ASSERT_NE(h, nullptr) << c.index;
    EXPECT_EQ(GetStockObject(c.index), h) << c.index;
    EXPECT_EQ(GetObjectType(h), c.type) << c.index;
    EXPECT_TRUE(DeleteObject(h)) << c.index;
    EXPECT_EQ(GetObjectType(h), c.type) << c.index;  // still there
  }
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  EXPECT_EQ(GetStockObject(20), nullptr);
  // Stock brush colours.
  LOGBRUSH lb{};
  ASSERT_EQ(GetObject(GetStockObject(GRAY_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
  ASSERT_EQ(GetObject(GetStockObject(NULL_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, BS_NULL);
}

TEST(ObjectsTest, GetObjectDescribesPensAndBrushesAsCreated) {
  HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
  LOGPEN lp{};
  EXPECT_EQ(GetObject(pen, 0, nullptr), static_cast<int>(sizeof lp));
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, PS_DASH);
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));

  LOGBRUSH solid{BS_SOLID, RGB(0, 128, 0), 0};
  DWORD dashes[2] = {4, 2};
  HPEN ext = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER, 5, &solid, 2, dashes);
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(GetObjectType(ext), OBJ_EXTPEN);
  std::vector<unsigned char> buf(GetObject(ext, 0, nullptr));
  ASSERT_GE(buf.size(), sizeof(EXTLOGPEN));
  ASSERT_EQ(GetObject(ext, static_cast<int>(buf.size()), buf.data()), static_cast<int>(buf.size()));
  EXTLOGPEN e{};
  std::memcpy(&e, buf.data(), sizeof e);
  EXPECT_EQ(e.elpPenStyle, PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER);
  EXPECT_EQ(e.elpWidth, 5u);
  EXPECT_EQ(e.elpColor, RGB(0, 128, 0));
  EXPECT_EQ(e.elpNumEntries, 2u);
  EXPECT_EQ(e.elpStyleEntry[0], 4u);

  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(9, 9, 9));
  LOGBRUSH lb{};
  ASSERT_EQ(GetObject(hatch, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, static_cast<std::uintptr_t>(HS_DIAGCROSS));
  EXPECT_EQ(lb.lbColor, RGB(9, 9, 9));
  // A short buffer gets what fits.
  EXPECT_EQ(GetObject(hatch, 4, &lb), 4);

  for (HGDIOBJ h : {pen, ext, hatch}) EXPECT_TRUE(DeleteObject(h));
}

TEST(ObjectsTest, InvalidCreationArgumentsGiveNull) {
  LOGBRUSH solid{BS_SOLID, 0, 0};
  LOGBRUSH hatched{BS_HATCHED, 0, HS_CROSS};
  DWORD one = 1;
  EXPECT_EQ(CreatePen(PS_USERSTYLE, 1, 0), nullptr);  // only through ExtCreatePen
  EXPECT_EQ(CreatePenIndirect(nullptr), nullptr);
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 2, &solid, 0, nullptr), nullptr);  // cosmetic is 1 wide
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 1, &hatched, 0, nullptr), nullptr);
  EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 1, &solid, 0, nullptr), nullptr);
  EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 1, &solid, 1, &one), nullptr);
  EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 1, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);
  EXPECT_EQ(CreateHatchBrush(-1, 0), nullptr);
  EXPECT_EQ(CreatePatternBrush(nullptr), nullptr);
  EXPECT_EQ(CreateBrushIndirect(nullptr), nullptr);
  LOGBRUSH odd{99, 0, 0};
  EXPECT_EQ(CreateBrushIndirect(&odd), nullptr);
}

TEST(ObjectsTest, SelectedObjectsOutliveDeleteUntilReleased) {
  MemDc m(4, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(m.hdc(), pen);
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));
  // Deleting a selected pen succeeds, and the DC keeps drawing with it.
  EXPECT_TRUE(DeleteObject(pen));
  MoveToEx(m.hdc(), 0, 0, nullptr);
  LineTo(m.hdc(), 2, 0);
  EXPECT_EQ(m.At(1, 0), RGB(255, 0, 0));
  // Selecting something else lets it go for good.
  EXPECT_EQ(SelectObject(m.hdc(), old), pen);
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(m.hdc(), pen), nullptr);
  EXPECT_EQ(SelectObject(m.hdc(), nullptr), nullptr);
}

TEST(ObjectsTest, BitmapIsInOneDcAtATimeAndCannotBeDeletedThere) {
  MemDc m(4, 4);
  HDC other = CreateCompatibleDC(m.hdc());
  // m's bitmap is selected in m: another DC cannot take it, nor can it go.
  EXPECT_EQ(SelectObject(other, m.bitmap()), nullptr);
  EXPECT_FALSE(DeleteObject(m.bitmap()));
  // Bitmaps go only into memory DCs.
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP bm = CreateCompatibleBitmap(screen, 2, 2);
  EXPECT_EQ(SelectObject(screen, bm), nullptr);
  HGDIOBJ first = SelectObject(other, bm);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(SelectObject(other, first), bm);
  EXPECT_TRUE(DeleteObject(bm));
  DeleteDC(other);
  DeleteDC(screen);
}

TEST(ObjectsTest, DcPenAndBrushTakeTheirColourFromTheDc) {
  MemDc m(6, 3);
  SelectObject(m.hdc(), GetStockObject(DC_BRUSH));
  SelectObject(m.hdc(), GetStockObject(DC_PEN));
  EXPECT_EQ(SetDCBrushColor(m.hdc(), RGB(0, 0, 200)), RGB(255, 255, 255));
  EXPECT_EQ(SetDCPenColor(m.hdc(), RGB(200, 0, 0)), RGB(0, 0, 0));
  Rectangle(m.hdc(), 0, 0, 6, 3);
  EXPECT_EQ(m.At(0, 0), RGB(200, 0, 0));
  EXPECT_EQ(m.At(2, 1), RGB(0, 0, 200));
  EXPECT_EQ(GetDCBrushColor(m.hdc()), RGB(0, 0, 200));
}

TEST(ObjectsTest, SystemColourBrushesAndIndexesFill) {
  MemDc m(4, 2);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
  EXPECT_EQ(GetSysColorBrush(99), nullptr);
  RECT left{0, 0, 2, 2};
  RECT right{2, 0, 4, 2};
  EXPECT_NE(FillRect(m.hdc(), &left, face), 0);
  // FillRect also takes a system colour index + 1 as the brush.
  EXPECT_NE(FillRect(m.hdc(), &right,
                     reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_HIGHLIGHT + 1))),
            0);
  EXPECT_EQ(m.At(0, 0), RGB(192, 192, 192));
  EXPECT_EQ(m.At(3, 1), RGB(0, 0, 128));
}

TEST(ObjectsTest, MonochromePatternBrushUsesTextAndBackgroundColours) {
  // 8x8 pattern: left column white (1 bits), the rest black (0 bits).
  WORD rows[8];
  for (WORD& r : rows) r = 0x0080;  // bit 7 of the first byte = leftmost pixel
  HBITMAP pat = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(pat);
  ASSERT_NE(brush, nullptr);
  DeleteObject(pat);  // the brush keeps its own copy
  MemDc m(10, 1);
  SetTextColor(m.hdc(), RGB(255, 0, 0));
  SetBkColor(m.hdc(), RGB(0, 255, 0));
  RECT r{0, 0, 10, 1};
  FillRect(m.hdc(), &r, brush);
  EXPECT_EQ(m.At(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(m.At(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(m.At(8, 0), RGB(0, 255, 0));  // the pattern repeats every 8
  LOGBRUSH lb{};
  GetObject(brush, sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, BS_PATTERN);
  DeleteObject(brush);
}

TEST(ObjectsTest, DibPatternBrushPaintsTheColoursOfItsTable) {
  // A packed 2 x 2 DIB, 1 bit per pixel, bottom-up: header, the table
  // (0: red, 1: blue, as blue-green-red-0 quads), then one DWORD per row,
  // the bottom row first: bottom "1 0", top "0 1".
  std::vector<unsigned char> dib(40 + 8 + 8, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, 2);
  put32(8, 2);
  dib[12] = 1;   // planes
  dib[14] = 1;   // bits per pixel
  put32(32, 2);  // colours used
  const unsigned char table[] = {0, 0, 255, 0, 255, 0, 0, 0};
  std::copy(std::begin(table), std::end(table), dib.begin() + 40);
  dib[48] = 0x80;  // bottom row: 1 0
  dib[52] = 0x40;  // top row: 0 1
  HBRUSH brush = CreateDIBPatternBrushPt(dib.data(), DIB_RGB_COLORS);
  ASSERT_NE(brush, nullptr);
  std::fill(dib.begin(), dib.end(), 0);  // the brush keeps its own copy
  MemDc m(4, 2);
  SetTextColor(m.hdc(), RGB(0, 255, 0));  // not used by a DIB pattern
  RECT r{0, 0, 4, 2};
  FillRect(m.hdc(), &r, brush);
  EXPECT_EQ(m.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(m.At(1, 0), RGB(0, 0, 255));
  EXPECT_EQ(m.At(2, 0), RGB(255, 0, 0)) << "the pattern repeats every 2";
  EXPECT_EQ(m.At(0, 1), RGB(0, 0, 255));
  EXPECT_EQ(m.At(1, 1), RGB(255, 0, 0));
  // On a monochrome target the table's two colours give way to the DC's:
  // pixels of the first (red) draw in the text colour, of the second (blue)
  // in the background colour. (Red and blue would both turn black.)
  HDC monoDc = CreateCompatibleDC(nullptr);
  HBITMAP monoBitmap = CreateBitmap(2, 2, 1, 1, nullptr);
  HGDIOBJ oldBitmap = SelectObject(monoDc, monoBitmap);
  SetTextColor(monoDc, RGB(255, 255, 255));
  SetBkColor(monoDc, RGB(0, 0, 0));
  RECT mr{0, 0, 2, 2};
  FillRect(monoDc, &mr, brush);
  EXPECT_EQ(GetPixel(monoDc, 0, 0), RGB(255, 255, 255)) << "top row 0 1: the first colour in the text colour";
  EXPECT_EQ(GetPixel(monoDc, 1, 0), RGB(0, 0, 0)) << "the second in the background colour";
  EXPECT_EQ(GetPixel(monoDc, 0, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(monoDc, 1, 1), RGB(255, 255, 255));
  SelectObject(monoDc, oldBitmap);
  DeleteObject(monoBitmap);
  DeleteDC(monoDc);
  LOGBRUSH lb{};
  ASSERT_EQ(GetObject(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, BS_DIBPATTERNPT);
  EXPECT_EQ(lb.lbColor, DIB_RGB_COLORS);
  // The same through CreateBrushIndirect, from the copy the brush reports.
  HBRUSH again = CreateBrushIndirect(&lb);
  ASSERT_NE(again, nullptr);
  MemDc m2(2, 1);
  RECT r2{0, 0, 2, 1};
  FillRect(m2.hdc(), &r2, again);
  EXPECT_EQ(m2.At(1, 0), RGB(0, 0, 255));
  DeleteObject(again);
  DeleteObject(brush);
  EXPECT_EQ(CreateDIBPatternBrushPt(nullptr, DIB_RGB_COLORS), nullptr);
  EXPECT_EQ(CreateDIBPatternBrushPt(dib.data(), DIB_RGB_COLORS), nullptr) << "a header of size 0";
}

TEST(ObjectsTest, PaletteIndexColoursDrawTheSelectedPalettesEntries) {
  // Three entries: plain orange, plain teal, and one standing for system
  // palette entry 249 (the static pure red).
  std::vector<unsigned char> mem(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(mem.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  lp->palPalEntry[0] = PALETTEENTRY{255, 128, 0, 0};
  lp->palPalEntry[1] = PALETTEENTRY{0, 128, 128, PC_NOCOLLAPSE};
  lp->palPalEntry[2] = PALETTEENTRY{249, 0, 0, PC_EXPLICIT};
  HPALETTE pal = CreatePalette(lp);
  ASSERT_NE(pal, nullptr);
  WORD count = 0;
  EXPECT_EQ(GetObject(pal, sizeof count, &count), static_cast<int>(sizeof count));
  EXPECT_EQ(count, 3);

  MemDc m(4, 1);
  // With the default palette selected, index 1 is its dark red.
  EXPECT_EQ(SetPixel(m.hdc(), 0, 0, PALETTEINDEX(1)), RGB(128, 0, 0));
  EXPECT_EQ(SelectPalette(m.hdc(), pal, FALSE), GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(m.hdc()), 0u);
  HPEN pen = CreatePen(PS_SOLID, 1, PALETTEINDEX(1));
  HGDIOBJ old = SelectObject(m.hdc(), pen);
  MoveToEx(m.hdc(), 1, 0, nullptr);
  LineTo(m.hdc(), 2, 0);
  SetPixel(m.hdc(), 2, 0, PALETTEINDEX(2));
  SetPixel(m.hdc(), 3, 0, PALETTEINDEX(7));  // past the end: entry 0
  EXPECT_EQ(m.At(1, 0), RGB(0, 128, 128));
  EXPECT_EQ(m.At(2, 0), RGB(255, 0, 0));
  EXPECT_EQ(m.At(3, 0), RGB(255, 128, 0));
  SelectObject(m.hdc(), old);
  DeleteObject(pen);

  EXPECT_TRUE(ResizePalette(pal, 5));
  EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 5u);
  PALETTEENTRY e[2] = {};
  EXPECT_EQ(GetPaletteEntries(pal, 3, 9, e), 2u);  // entries 3 and 4
  PALETTEENTRY blue{0, 0, 255, 0};
  EXPECT_EQ(SetPaletteEntries(pal, 4, 1, &blue), 1u);
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(10, 10, 250)), 4u);
  EXPECT_EQ(GetNearestPaletteIndex(nullptr, 0), CLR_INVALID);
  // A selected palette is deleted only once the DC lets go of it.
  EXPECT_TRUE(DeleteObject(pal));
  EXPECT_EQ(GetObjectType(pal), OBJ_PAL);
  EXPECT_EQ(SelectPalette(m.hdc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE), pal);
  EXPECT_EQ(GetObjectType(pal), 0u);

  lp->palVersion = 0x200;
  EXPECT_EQ(CreatePalette(lp), nullptr);
  EXPECT_EQ(CreatePalette(nullptr), nullptr);
  EXPECT_EQ(SelectPalette(m.hdc(), nullptr, FALSE), nullptr);
  EXPECT_EQ(RealizePalette(nullptr), GDI_ERROR);
}

}  // namespace objects_test
}  // namespace
