// Image resources as drawing-layer bitmaps and icons. tests/data/images.kres
// is compiled into this program; dots.png holds 3 x 2 RGBA pixels written by
// a short script: row 0 red, green, fully transparent; row 1 blue, white at
// alpha 128, black.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/kernel/handles.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"

namespace {
namespace resgdi_test {

struct MemoryDc {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = nullptr;
  explicit MemoryDc(HBITMAP bitmap) { old = SelectObject(dc, bitmap); }
  ~MemoryDc() {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
};

TEST(ResourceImages, BitmapBlendsAlphaOverItsBackground) {
  HBITMAP white = LoadBitmap(nullptr, "DOTS");
  ASSERT_NE(white, nullptr);
  {
    MemoryDc m(white);
    EXPECT_EQ(GetPixel(m.dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(m.dc, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(m.dc, 2, 0), RGB(255, 255, 255));  // transparent: the white background
    EXPECT_EQ(GetPixel(m.dc, 0, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(m.dc, 2, 1), RGB(0, 0, 0));
  }
  DeleteObject(white);

  ImagePixels pixels;
  ASSERT_TRUE(LoadImagePixels(nullptr, ImageKind::Bitmap, "dots", &pixels));
  HBITMAP onBlack = CreateBitmapFromPixels(pixels, RGB(0, 0, 0));
  ASSERT_NE(onBlack, nullptr);
  {
    MemoryDc m(onBlack);
    // White at alpha 128 over black: (255 * 128 + 127) / 255 = 128.
    EXPECT_EQ(GetPixel(m.dc, 1, 1), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(m.dc, 2, 0), RGB(0, 0, 0));
  }
  DeleteObject(onBlack);
  EXPECT_EQ(LoadBitmap(nullptr, "NOSUCH"), nullptr);
  EXPECT_EQ(CreateBitmapFromPixels(ImagePixels{}, 0), nullptr);
}

TEST(ResourceImages, DestroyCursorKeepsSharedShapesUsable) {
  const HCURSOR wait = LoadSystemCursor(IDC_WAIT);
  EXPECT_TRUE(DestroyCursor(wait));
  EXPECT_EQ(LoadCursor(nullptr, IDC_WAIT), wait);
  RECT notACursor{};
  SetLastError(0);
  EXPECT_FALSE(DestroyCursor(&notACursor));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(DestroyCursor(nullptr));
}

TEST(ResourceImages, IconsAreSharedAndDrawThroughTheirMask) {
  HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(7));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(7)), icon);
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(7)), nullptr);  // an icon, not a cursor
  // The system shapes come first with a null instance.
  ASSERT_NE(LoadSystemCursor(IDC_WAIT), nullptr);
  EXPECT_EQ(LoadCursor(nullptr, IDC_WAIT), LoadSystemCursor(IDC_WAIT));
  EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), LoadSystemCursor(IDC_ARROW));

  HBITMAP canvas = CreateBitmap(5, 4, 1, 32, nullptr);
  ASSERT_NE(canvas, nullptr);
  {
    MemoryDc m(canvas);
    RECT all{0, 0, 5, 4};
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    FillRect(m.dc, &all, yellow);
    DeleteObject(yellow);
    ASSERT_TRUE(DrawIcon(m.dc, 1, 1, icon));
    EXPECT_EQ(GetPixel(m.dc, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(m.dc, 3, 1), RGB(255, 255, 0));  // transparent pixel leaves the surface
    EXPECT_EQ(GetPixel(m.dc, 2, 2), RGB(255, 255, 255));  // alpha 128 counts as opaque
    EXPECT_EQ(GetPixel(m.dc, 0, 0), RGB(255, 255, 0));
    EXPECT_FALSE(DrawIcon(m.dc, 0, 0, reinterpret_cast<HICON>(&all)));
  }
  DeleteObject(canvas);
}

}  // namespace resgdi_test
}  // namespace
