// Bitmaps: creation limits, bits in and out, DIB sections, and drawing
// device-independent bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/memdc_fixture.h"
#include "platform/kernel/handles.h"

using kstv::gditest::MemDc;

namespace {
namespace bitmap_test {

// A BITMAPINFO with room for a colour table.
struct Info {
  BITMAPINFOHEADER h{};
  RGBQUAD colors[256]{};
  BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

Info MakeInfo(int width, int height, int bpp) {
  Info i;
  i.h.biSize = sizeof(BITMAPINFOHEADER);
  i.h.biWidth = width;
  i.h.biHeight = height;
  i.h.biPlanes = 1;
  i.h.biBitCount = static_cast<WORD>(bpp);
  i.h.biCompression = BI_RGB;
  return i;
}

TEST(BitmapTest, CreationRejectsBadSizesWithTheDocumentedResults) {
  // No area: the shared 1x1 monochrome bitmap.
  HBITMAP none = CreateBitmap(0, 5, 1, 32, nullptr);
  ASSERT_NE(none, nullptr);
  BITMAP bm{};
  GetObject(none, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_TRUE(DeleteObject(none));
  EXPECT_EQ(GetObjectType(none), OBJ_BITMAP);  // stock: still there

  SetLastError(0);
  EXPECT_EQ(CreateBitmap(-1, 5, 1, 32, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateBitmap(4, 4, 2, 32, nullptr), nullptr);
  SetLastError(0);
  EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(screen, 1 << 20, 1 << 20), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(screen, -3, 3), nullptr);
  Info zero = MakeInfo(0, 4, 32);
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(screen, zero.get(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  Info odd = MakeInfo(4, 4, 7);
  EXPECT_EQ(CreateDIBSection(screen, odd.get(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(screen, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  DeleteDC(screen);
}

TEST(BitmapTest, MonochromeBitsRoundTripWordAligned) {
  // 10 pixels wide: two bytes per row (rows are WORD aligned); 1 = white.
  const unsigned char rows[4] = {0xA0, 0x40, 0xFF, 0xC0};
  HBITMAP bm = CreateBitmap(10, 2, 1, 1, rows);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(GetBitmapBits(bm, 0, nullptr), 4);
  unsigned char out[4] = {};
  EXPECT_EQ(GetBitmapBits(bm, 4, out), 4);
  EXPECT_EQ(out[0], 0xA0);
  EXPECT_EQ(out[1], 0x40);
  EXPECT_EQ(out[2], 0xFF);
  EXPECT_EQ(out[3], 0xC0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 9, 0), RGB(255, 255, 255));  // bit 6 of byte 1
  EXPECT_EQ(GetPixel(dc, 8, 1), RGB(255, 255, 255));
  // Colours drawn on a monochrome bitmap become black or white.
  SetPixel(dc, 1, 0, RGB(250, 250, 200));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bm);
}

TEST(BitmapTest, TopDown32BitDibSectionSharesItsMemoryWithTheDc) {
  Info info = MakeInfo(4, -3, 32);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bits, nullptr);
  auto* px = static_cast<std::uint32_t*>(bits);
  px[1 * 4 + 2] = 0x00112233;  // x 2, y 1: B=0x33 G=0x22 R=0x11
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0x11, 0x22, 0x33));
  SetPixel(dc, 0, 2, RGB(0xAA, 0xBB, 0xCC));
  EXPECT_EQ(px[2 * 4 + 0] & 0xFFFFFF, 0xAABBCCu);
  DIBSECTION ds{};
  ASSERT_EQ(GetObject(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBmih.biBitCount, 32);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(BitmapTest, BottomUp24BitDibSectionKeepsItsOwnRowOrder) {
  Info info = MakeInfo(3, 2, 24);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  auto* b = static_cast<unsigned char*>(bits);
  // Rows are 12 bytes (9 rounded up to a DWORD); the first stored row is
  // the bottom one (y = 1).
  b[0] = 0x30;  // B
  b[1] = 0x20;  // G
  b[2] = 0x10;  // R
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  // Drawing reaches the program's bits in their layout: y = 0 is the second
  // stored row, x = 2 its third triple.
  SetPixel(dc, 2, 0, RGB(1, 2, 3));
  EXPECT_EQ(b[12 + 6], 3);
  EXPECT_EQ(b[12 + 7], 2);
  EXPECT_EQ(b[12 + 8], 1);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(BitmapTest, GetDibitsDescribesAndCopiesBottomUp) {
  MemDc m(3, 2);
  SetPixel(m.hdc(), 0, 0, RGB(255, 0, 0));  // top-left
  SetPixel(m.hdc(), 2, 1, RGB(0, 0, 255));  // bottom-right
  Info info{};
  info.h.biSize = sizeof(BITMAPINFOHEADER);
  // With no bits and no depth: the bitmap's description.
  EXPECT_EQ(GetDIBits(m.hdc(), m.bitmap(), 0, 2, nullptr, info.get(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(info.h.biWidth, 3);
  EXPECT_EQ(info.h.biHeight, 2);
  EXPECT_EQ(info.h.biBitCount, 32);
  EXPECT_EQ(info.h.biSizeImage, 24u);
  std::vector<std::uint32_t> px(6, 0xDEADBEEF);
  EXPECT_EQ(GetDIBits(m.hdc(), m.bitmap(), 0, 2, px.data(), info.get(), DIB_RGB_COLORS), 2);
  // Bottom-up: the first row stored is y = 1.
  EXPECT_EQ(px[2] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(px[3] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(px[4] & 0xFFFFFF, 0xFFFFFFu);
  // A band of scan lines: line 1 only (the top row).
  std::uint32_t line[3] = {};
  EXPECT_EQ(GetDIBits(m.hdc(), m.bitmap(), 1, 1, line, info.get(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(line[0] & 0xFFFFFF, 0xFF0000u);
  // SetDIBits the other way round, through a 1 bpp DIB with a colour table.
  Info mono = MakeInfo(3, -2, 1);
  mono.colors[0] = RGBQUAD{0, 255, 0, 0};  // index 0: green
  mono.colors[1] = RGBQUAD{255, 0, 255, 0};  // index 1: magenta
  const unsigned char rows[8] = {0x40, 0, 0, 0, 0xA0, 0, 0, 0};
  EXPECT_EQ(SetDIBits(m.hdc(), m.bitmap(), 0, 2, rows, mono.get(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(m.At(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(m.At(1, 0), RGB(255, 0, 255));
  EXPECT_EQ(m.At(2, 1), RGB(255, 0, 255));
  EXPECT_EQ(SetDIBits(m.hdc(), m.bitmap(), 0, 2, nullptr, mono.get(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(GetDIBits(m.hdc(), nullptr, 0, 2, px.data(), info.get(), DIB_RGB_COLORS), 0);
}

TEST(BitmapTest, DibsDrawnOnADcLandRightSideUp) {
  // A bottom-up 2x2 DIB: stored first the bottom row (red, green), then the
  // top row (blue, white).
  Info info = MakeInfo(2, 2, 32);
  const std::uint32_t bits[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  MemDc m(6, 4);
  EXPECT_EQ(SetDIBitsToDevice(m.hdc(), 1, 1, 2, 2, 0, 0, 0, 2, bits, info.get(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(m.At(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(m.At(2, 1), RGB(255, 255, 255));
  EXPECT_EQ(m.At(1, 2), RGB(255, 0, 0));
  EXPECT_EQ(m.At(2, 2), RGB(0, 255, 0));
  EXPECT_EQ(m.At(0, 0), RGB(255, 255, 255));
  // Only scan line 1 (the top row of this bottom-up DIB) given: the row
  // below keeps what is there.
  MemDc part(6, 4);
  EXPECT_EQ(SetDIBitsToDevice(part.hdc(), 1, 1, 2, 2, 0, 0, 1, 1, bits + 2, info.get(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(part.At(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(part.At(2, 1), RGB(255, 255, 255));
  EXPECT_EQ(part.At(1, 2), RGB(255, 255, 255)) << "scan line 0 was not given";
  EXPECT_EQ(part.At(2, 2), RGB(255, 255, 255));
  // Stretched to 4x2: each pixel doubled across.
  MemDc s(4, 2);
  SetStretchBltMode(s.hdc(), COLORONCOLOR);
  EXPECT_NE(StretchDIBits(s.hdc(), 0, 0, 4, 2, 0, 0, 2, 2, bits, info.get(), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(s.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(s.At(1, 0), RGB(0, 0, 255));
  EXPECT_EQ(s.At(3, 1), RGB(0, 255, 0));
  EXPECT_EQ(StretchDIBits(s.hdc(), 0, 0, 4, 2, 0, 0, 2, 2, nullptr, info.get(), DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(BitmapTest, CreateDibitmapWithInitCopiesTheBits) {
  Info info = MakeInfo(2, 1, 24);
  const unsigned char bits[8] = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0};  // red, blue
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP bm = CreateDIBitmap(screen, &info.h, CBM_INIT, bits, info.get(), DIB_RGB_COLORS);
  ASSERT_NE(bm, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bm);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bm);
  DeleteDC(screen);
}

}  // namespace bitmap_test
}  // namespace
