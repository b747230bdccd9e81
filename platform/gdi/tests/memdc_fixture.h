// A memory DC with a white 32-bit bitmap of a given size, for the drawing
// layer's tests, and small helpers to read its pixels.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/gdi.h"

namespace kstv::gditest {

class MemDc {
 public:
  MemDc(int width, int height) : width_(width), height_(height) {
    screen_ = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    hdc_ = CreateCompatibleDC(screen_);
    bitmap_ = CreateCompatibleBitmap(screen_, width, height);
    old_ = SelectObject(hdc_, bitmap_);
    RECT all{0, 0, width, height};
    FillRect(hdc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~MemDc() {
    SelectObject(hdc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(hdc_);
    DeleteDC(screen_);
  }
  MemDc(const MemDc&) = delete;
  MemDc& operator=(const MemDc&) = delete;

  HDC hdc() const { return hdc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int width() const { return width_; }
  int height() const { return height_; }

  COLORREF At(int x, int y) const { return GetPixel(hdc_, x, y); }

  // The pixels of one row as a string: '#' for `ink`, '.' for white, '?'
  // for anything else; reads device pixels whatever the mapping mode.
  std::string Row(int y, COLORREF ink = RGB(0, 0, 0)) const {
    std::string s;
    int saved = SaveDC(hdc_);
    SetMapMode(hdc_, MM_TEXT);
    SetViewportOrgEx(hdc_, 0, 0, nullptr);
    SetWindowOrgEx(hdc_, 0, 0, nullptr);
    SelectClipRgn(hdc_, nullptr);
    for (int x = 0; x < width_; ++x) {
      COLORREF c = GetPixel(hdc_, x, y);
      s += c == ink ? '#' : c == RGB(255, 255, 255) ? '.' : '?';
    }
    RestoreDC(hdc_, saved);
    return s;
  }

  // How many pixels are not white.
  int Inked() const {
    int n = 0;
    for (int y = 0; y < height_; ++y) {
      for (char c : Row(y, RGB(255, 255, 255))) n += c != '#';
    }
    return n;
  }

 private:
  int width_, height_;
  HDC screen_ = nullptr;
  HDC hdc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace kstv::gditest
