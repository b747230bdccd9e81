// Capture of bitmaps, DCs and windows to PNG files.
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiinternal.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"

namespace {

using kstv::raster::Pixel;

// Writes rows of 0x00RRGGBB pixels as an 8-bit RGB PNG. The file is written
// under a temporary name beside the target and renamed at the end, so a
// failure never leaves a half-written picture under the real name.
BOOL WritePng(const char* path, const Pixel* pixels, int width, int height, int stride) {
  if (path == nullptr || *path == '\0' || pixels == nullptr || width <= 0 || height <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string host;
  if (!HostPathFromName(path, host)) return FALSE;
  std::string temp = host + ".part" + std::to_string(::getpid());
  FILE* fp = std::fopen(temp.c_str(), "wb");
  if (fp == nullptr) {
    SetLastError(ErrnoToLastError(errno));
    return FALSE;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  volatile bool ok = png != nullptr && info != nullptr;
  if (ok) {
    if (setjmp(png_jmpbuf(png))) {
      ok = false;
    } else {
      png_init_io(png, fp);
      png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                   PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_write_info(png, info);
      for (int y = 0; y < height; ++y) {
        const Pixel* src = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
          row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>((src[x] >> 16) & 0xFF);
          row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>((src[x] >> 8) & 0xFF);
          row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(src[x] & 0xFF);
        }
        png_write_row(png, row.data());
      }
      png_write_end(png, nullptr);
    }
  }
  png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
  if (std::fclose(fp) != 0) ok = false;
  if (!ok || std::rename(temp.c_str(), host.c_str()) != 0) {
    int err = errno;
    std::remove(temp.c_str());
    SetLastError(ok ? ErrnoToLastError(err) : ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

using namespace kstv::gdi;
namespace raster = kstv::raster;

BOOL SaveBitmapPng(HBITMAP bitmap, const char* path) {
  auto* bm = FindAs<BitmapObject>(bitmap, OBJ_BITMAP);
  if (bm == nullptr) return FALSE;
  bm->SyncFromDib();
  kstv::raster::Surface s = bm->Surface();
  return WritePng(path, s.pixels, s.width, s.height, s.stride);
}

BOOL SaveDcPng(HDC hdc, const char* path) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  kstv::raster::Surface s;
  POINT origin{};
  RECT bounds{};
  if (!DcSurface(dc, &s, &origin, &bounds)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The DC's own area, limited to the surface (a child window may reach
  // past its top-level window's buffer).
  RECT r{std::max<LONG>(bounds.left, 0), std::max<LONG>(bounds.top, 0), std::min<LONG>(bounds.right, s.width),
         std::min<LONG>(bounds.bottom, s.height)};
  if (r.right <= r.left || r.bottom <= r.top) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WritePng(path, s.Row(r.top) + r.left, r.right - r.left, r.bottom - r.top, s.stride);
}

BOOL SaveWindowPng(HWND hwnd, const char* path) {
  // GetDC(NULL) would be the screen: a window capture needs a window.
  if (hwnd == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  HDC hdc = GetDC(hwnd);
  if (hdc == nullptr) return FALSE;
  BOOL ok = SaveDcPng(hdc, path);
  DWORD err = GetLastError();
  ReleaseDC(hwnd, hdc);
  if (!ok) SetLastError(err);
  return ok;
}
