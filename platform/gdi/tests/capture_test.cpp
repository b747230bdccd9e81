// Capture to PNG: the file holds exactly the pixels drawn, and a failed
// capture leaves no file behind.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/memdc_fixture.h"
#include "platform/kernel/handles.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"

using kstv::gditest::MemDc;

namespace {
namespace capture_test {

// At does no range check, so x must stay below width and y below height. In a 5 x 3 picture, At(4,
// 2) reads index 2 * 5 + 4 = 14, the last of 15.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> px;  // row-major
  COLORREF At(int x, int y) const { return px[static_cast<std::size_t>(y * width + x)]; }
};

// Reads an 8-bit RGB PNG back with libpng.
bool ReadPng(const std::string& path, Picture* pic) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format must be set before PNG_IMAGE_SIZE, which computes the buffer size from it: 5 x 3
  // pixels at three bytes each need 45 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buf(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, which the loop below relies on to step three
  // bytes at a time across row ends. The picture is written only after this succeeds, so a failed
  // read leaves it untouched.
  if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) return false;
  pic->width = static_cast<int>(image.width);
  pic->height = static_cast<int>(image.height);
  pic->px.clear();
  for (std::size_t i = 0; i + 2 < buf.size(); i += 3) pic->px.push_back(RGB(buf[i], buf[i + 1], buf[i + 2]));
  return true;
}

// Gives each test its own desktop directory and a headless display, so no real screen is needed.
class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
  }
  // Runs before dir_ is destroyed, so the desktop is reset while its directory object still
  // exists.
  void TearDown() override { DesktopReset(); }
  kstv::testing::TestDir dir_;
};

TEST_F(CaptureTest, BitmapAndDcCapturesHoldTheDrawnPixels) {
  MemDc m(5, 3);
  // Different colours in opposite corners expose flipped rows or swapped channels, and 1, 2, 3
  // gives each channel its own value.
  SetPixel(m.hdc(), 0, 0, RGB(255, 0, 0));
  SetPixel(m.hdc(), 4, 2, RGB(0, 0, 255));
  SetPixel(m.hdc(), 2, 1, RGB(1, 2, 3));
  std::string a = dir_.host("work/a.png");
  ASSERT_TRUE(SaveBitmapPng(m.bitmap(), a.c_str()));
  Picture pic;
  ASSERT_TRUE(ReadPng(a, &pic));
  EXPECT_EQ(pic.width, 5);
  EXPECT_EQ(pic.height, 3);
  EXPECT_EQ(pic.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(pic.At(4, 2), RGB(0, 0, 255));
  EXPECT_EQ(pic.At(2, 1), RGB(1, 2, 3));
  EXPECT_EQ(pic.At(1, 1), RGB(255, 255, 255));
  // The same through the DC, named in Windows form.
  ASSERT_TRUE(SaveDcPng(m.hdc(), dir_.win("work/b.png").c_str()));
  Picture viaDc;
  ASSERT_TRUE(ReadPng(dir_.host("work/b.png"), &viaDc));
  EXPECT_EQ(viaDc.px, pic.px);
}

TEST_F(CaptureTest, FailedCapturesLeaveNothingBehind) {
  MemDc m(2, 2);
  std::string missing = dir_.host("work/no/such/dir/x.png");
  SetLastError(0);
  EXPECT_FALSE(SaveBitmapPng(m.bitmap(), missing.c_str()));
  EXPECT_NE(GetLastError(), 0u);
  // Saving must not create the missing parent directories either.
  EXPECT_FALSE(std::filesystem::exists(dir_.host("work/no")));
  EXPECT_FALSE(SaveBitmapPng(nullptr, dir_.host("work/x.png").c_str()));
  EXPECT_FALSE(SaveBitmapPng(m.bitmap(), nullptr));
  EXPECT_FALSE(SaveDcPng(nullptr, dir_.host("work/x.png").c_str()));
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_FALSE(SaveDcPng(ic, dir_.host("work/x.png").c_str()));
  DeleteDC(ic);
  EXPECT_FALSE(SaveWindowPng(nullptr, dir_.host("work/x.png").c_str()));
  // One check covers the four refused calls above that named this path.
  EXPECT_FALSE(std::filesystem::exists(dir_.host("work/x.png")));
  // An existing file is replaced whole.
  std::string out = dir_.host("work/keep.png");
  // Starting from bytes that are no PNG means a successful read proves the old content is gone.
  dir_.write("work/keep.png", "not a picture");
  ASSERT_TRUE(SaveBitmapPng(m.bitmap(), out.c_str()));
  Picture pic;
  EXPECT_TRUE(ReadPng(out, &pic));
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.host("work"))) {
    (void)e;
    ++files;
  }
  // The count also covers the failed captures above: any entry they left in work would raise it.
  EXPECT_EQ(files, 1);  // no temporary left over
}

LRESULT PlainProc(HWND h, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(h, msg, w, l); }

TEST_F(CaptureTest, WindowCaptureIsItsClientArea) {
  WNDCLASS wc{};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "GdiCaptureWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND w = CreateWindow("GdiCaptureWnd", "cap", WS_OVERLAPPED, 0, 0, 16, 8, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  HDC dc = GetDC(w);
  RECT all{0, 0, 16, 8};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  MoveToEx(dc, 0, 3, nullptr);
  // LineTo leaves out its end point, so ending at x = 16 lights 0 to 15, the full width.
  LineTo(dc, 16, 3);
  ReleaseDC(w, dc);
  std::string path = dir_.host("work/w.png");
  ASSERT_TRUE(SaveWindowPng(w, path.c_str()));
  Picture pic;
  ASSERT_TRUE(ReadPng(path, &pic));
  EXPECT_EQ(pic.width, 16);
  EXPECT_EQ(pic.height, 8);
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(pic.At(x, 3), RGB(0, 0, 0)) << x;
    // The row above must stay white, which shows the line is not shifted or thickened upwards.
    EXPECT_EQ(pic.At(x, 2), RGB(255, 255, 255)) << x;
  }
  DestroyWindow(w);
}

}  // namespace capture_test
}  // namespace
