// A drawing-layer device over a memory bitmap, for the tests of the GDI
// device and its text: a white bitmap of the given size, the device's
// context while a pass is open, and pixel reads in bitmap pixels. With the
// base extent of the device size (SetBaseExtent(0, 0)) one page unit is
// one pixel at zoom 100.
#pragma once

#include <vector>

#include "platform/gdi/gdi.h"
#include "schematic/render/gdi_device.h"

class CMemoryDevice : public CGdiDevice {
 public:
  static constexpr COLORREF kWhite = RGB(255, 255, 255);

  CMemoryDevice(int width, int height) : m_width(width), m_height(height) {
    HDC screen = ::GetDC(nullptr);
    m_memory = CreateCompatibleDC(screen);
    m_bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    m_oldBitmap = SelectObject(m_memory, m_bitmap);
    Clear();
  }
  ~CMemoryDevice() override {
    EndDocument(0, 0);
    SelectObject(m_memory, m_oldBitmap);
    DeleteObject(m_bitmap);
    DeleteDC(m_memory);
  }

  // A pass on the bitmap: mapping, copy mode, transparent background.
  bool BeginDocument(int, CSchRect*, void*) override {
    m_dc = m_memory;
    ApplyMapping();
    ResetDrawingState();
    SetBkColor(m_dc, kWhite);
    return true;
  }
  int EndDocument(int, int) override {
    if (!m_dc) return 1;
    ReleaseDrawingObjects();
    m_dc = nullptr;
    return 0;
  }
  int EraseBackground(const CSchRect*) override {
    Clear();
    return 0;
  }
  void GetPageSize(int* width, int* height) override {
    if (width) *width = GetDeviceCaps(m_memory, HORZSIZE);
    if (height) *height = GetDeviceCaps(m_memory, VERTSIZE);
  }
  void GetClientSize(int* width, int* height) override {
    if (width) *width = m_width;
    if (height) *height = m_height;
  }

  // Opens a pass with one page unit to one pixel (zoom 100).
  void Start() {
    BeginDocument(0, nullptr, nullptr);
    SetBaseExtent(0, 0);
  }

  // Every pixel white again.
  void Clear() {
    RECT all{0, 0, m_width, m_height};
    const int mode = SaveDC(m_memory);
    SetMapMode(m_memory, MM_TEXT);
    SetWindowOrgEx(m_memory, 0, 0, nullptr);
    SetViewportOrgEx(m_memory, 0, 0, nullptr);
    SelectClipRgn(m_memory, nullptr);
    HBRUSH white = CreateSolidBrush(kWhite);
    ::FillRect(m_memory, &all, white);
    DeleteObject(white);
    RestoreDC(m_memory, mode);
  }

  // Every pixel of the bitmap, rows top-down, as RGB colours.
  std::vector<COLORREF> Pixels() {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = m_width;
    bmi.bmiHeader.biHeight = -m_height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned char> bgrx(static_cast<std::size_t>(m_width) * m_height * 4);
    GetDIBits(m_memory, m_bitmap, 0, static_cast<UINT>(m_height), bgrx.data(), &bmi, DIB_RGB_COLORS);
    std::vector<COLORREF> out(static_cast<std::size_t>(m_width) * m_height);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = RGB(bgrx[4 * i + 2], bgrx[4 * i + 1], bgrx[4 * i]);
    return out;
  }
  // The bitmap pixel at (x, y), whatever the mapping.
  COLORREF Pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return kWhite;
    return Pixels()[static_cast<std::size_t>(y) * m_width + x];
  }
  bool Inked(int x, int y) { return Pixel(x, y) != kWhite; }

  // The box of the pixels that are not white ({0,0,-1,-1} when none) and
  // how many there are.
  RECT InkBox(int* count = nullptr) {
    const std::vector<COLORREF> px = Pixels();
    RECT box{m_width, m_height, -1, -1};
    int n = 0;
    for (int y = 0; y < m_height; ++y) {
      for (int x = 0; x < m_width; ++x) {
        if (px[static_cast<std::size_t>(y) * m_width + x] == kWhite) continue;
        ++n;
        if (x < box.left) box.left = x;
        if (y < box.top) box.top = y;
        if (x > box.right) box.right = x;
        if (y > box.bottom) box.bottom = y;
      }
    }
    if (n == 0) box = RECT{0, 0, -1, -1};
    if (count) *count = n;
    return box;
  }

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  HDC Memory() const { return m_memory; }
  using CGdiDevice::ResetDrawingState;

 private:
  int m_width;
  int m_height;
  HDC m_memory = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_oldBitmap = nullptr;
};
