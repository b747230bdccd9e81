// Bitmaps on the desktop clipboard: the pixels are kept, the bitmap read
// back is a new one, and another process of the desktop reads the same
// pixels.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"

namespace {
namespace clipboard_bitmap_test {

class ClipboardBitmap : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
  }
  void TearDown() override { DesktopReset(); }

  // A 5x3 bitmap: red everywhere, blue at (4, 2).
  HBITMAP Make() {
    HDC screen = GetDC(nullptr);
    HBITMAP b = CreateCompatibleBitmap(screen, 5, 3);
    ReleaseDC(nullptr, screen);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, b);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 5, 3};
    FillRect(mem, &all, red);
    SetPixelV(mem, 4, 2, RGB(0, 0, 255));
    SelectObject(mem, old);
    DeleteObject(red);
    DeleteDC(mem);
    return b;
  }

  // The pixel of a bitmap from the clipboard; -1 when there is none.
  static long Pixel(int x, int y) {
    if (!OpenClipboard(nullptr)) return -1;
    auto b = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    long c = -1;
    if (b) {
      BITMAP bm{};
      GetObject(b, sizeof bm, &bm);
      if (bm.bmWidth == 5 && bm.bmHeight == 3) {
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, b);
        c = static_cast<long>(GetPixel(mem, x, y));
        SelectObject(mem, old);
        DeleteDC(mem);
      }
    }
    CloseClipboard();
    return c;
  }

  kstv::testing::TestDir dir_;
};

TEST_F(ClipboardBitmap, PixelsComeBackInThisAndAnotherProcess) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  HBITMAP b = Make();
  EXPECT_EQ(SetClipboardData(CF_BITMAP, b), b);
  EXPECT_EQ(GetObjectType(b), 0u);  // the clipboard took it over
  ASSERT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(Pixel(0, 0), static_cast<long>(RGB(255, 0, 0)));
  EXPECT_EQ(Pixel(4, 2), static_cast<long>(RGB(0, 0, 255)));

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another process of the desktop: only the desktop's store is shared.
    bool ok = Pixel(4, 2) == static_cast<long>(RGB(0, 0, 255)) && Pixel(3, 2) == static_cast<long>(RGB(255, 0, 0));
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ClipboardBitmap, WhatIsNoBitmapIsRefused) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_EQ(SetClipboardData(CF_BITMAP, brush), nullptr);
  EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));  // still the caller's
  DeleteObject(brush);
  CloseClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  CloseClipboard();
}

}  // namespace clipboard_bitmap_test
}  // namespace
