// Mapping modes: window and viewport origins and extents, the isotropic
// adjustment, and the logical <-> device conversions.
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiinternal.h"
#include "platform/kernel/handles.h"

namespace kstv::gdi {
namespace {

// n / d rounded to the nearest integer, halves away from zero (the rounding
// of the platform's multiply-divide helper, which its conversions use).
LONG RoundDiv(long long n, long long d) {
  if (d == 0) return 0;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  long long q = n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
  if (q > 0x7FFFFFFFLL) q = 0x7FFFFFFFLL;
  if (q < -0x7FFFFFFFLL - 1) q = -0x7FFFFFFFLL - 1;
  return static_cast<LONG>(q);
}

// Device coordinates stay in 32 bits even for wild logical ones.
LONG Clamp(long long v) {
  if (v > 0x7FFFFFFFLL) return 0x7FFFFFFF;
  if (v < -0x7FFFFFFFLL - 1) return static_cast<LONG>(-0x7FFFFFFFLL - 1);
  return static_cast<LONG>(v);
}

int Sign(LONG v) { return v < 0 ? -1 : 1; }

// The extents of the fixed metric and English modes, from the resolution
// (so that a logical unit has the exact physical size on any device).
void FixedExtents(const DcObject* dc, int mode, SIZE* w, SIZE* v) {
  int unitsPerInch = 1;
  switch (mode) {
    case MM_LOMETRIC: unitsPerInch = 254; break;     // 0.1 mm
    case MM_HIMETRIC: unitsPerInch = 2540; break;    // 0.01 mm
    case MM_LOENGLISH: unitsPerInch = 100; break;    // 0.01 inch
    case MM_HIENGLISH: unitsPerInch = 1000; break;   // 0.001 inch
    case MM_TWIPS: unitsPerInch = 1440; break;       // 1/1440 inch
    default: *w = SIZE{1, 1}; *v = SIZE{1, 1}; return;
  }
  *w = SIZE{unitsPerInch, unitsPerInch};
  *v = SIZE{dc->caps.logPixelsX, -dc->caps.logPixelsY};
}

// In MM_ISOTROPIC a logical unit has the same physical size along x and y:
// the viewport extent of the direction with the larger scale is shrunk.
void AdjustIsotropic(DcObject* dc) {
  DcAttrs& a = dc->a;
  if (a.mapMode != MM_ISOTROPIC) return;
  long long wx = std::llabs(a.windowExt.cx), wy = std::llabs(a.windowExt.cy);
  long long vx = std::llabs(a.viewportExt.cx), vy = std::llabs(a.viewportExt.cy);
  long long dx = dc->caps.logPixelsX, dy = dc->caps.logPixelsY;
  if (wx == 0 || wy == 0 || vx == 0 || vy == 0) return;
  // Physical scale along x is vx / (wx * dx); along y vy / (wy * dy).
  long long sx = vx * wy * dy;
  long long sy = vy * wx * dx;
  if (sx > sy) {
    a.viewportExt.cx = Sign(a.viewportExt.cx) * RoundDiv(wx * vy * dx, wy * dy);
  } else if (sy > sx) {
    a.viewportExt.cy = Sign(a.viewportExt.cy) * RoundDiv(wy * vx * dy, wx * dx);
  }
  if (a.viewportExt.cx == 0) a.viewportExt.cx = Sign(a.viewportExt.cx);
  if (a.viewportExt.cy == 0) a.viewportExt.cy = Sign(a.viewportExt.cy);
}

bool ExtentsSettable(const DcObject* dc) {
  return dc->a.mapMode == MM_ISOTROPIC || dc->a.mapMode == MM_ANISOTROPIC;
}

}  // namespace

POINT ToDevice(const DcObject* dc, POINT p) {
  const DcAttrs& a = dc->a;
  if (a.mapMode == MM_TEXT) {
    return POINT{Clamp(static_cast<long long>(p.x) - a.windowOrg.x + a.viewportOrg.x),
                 Clamp(static_cast<long long>(p.y) - a.windowOrg.y + a.viewportOrg.y)};
  }
  return POINT{
      Clamp(a.viewportOrg.x +
            static_cast<long long>(RoundDiv((static_cast<long long>(p.x) - a.windowOrg.x) * a.viewportExt.cx, a.windowExt.cx))),
      Clamp(a.viewportOrg.y +
            static_cast<long long>(RoundDiv((static_cast<long long>(p.y) - a.windowOrg.y) * a.viewportExt.cy, a.windowExt.cy)))};
}

POINT ToLogical(const DcObject* dc, POINT p) {
  const DcAttrs& a = dc->a;
  if (a.mapMode == MM_TEXT) {
    return POINT{Clamp(static_cast<long long>(p.x) - a.viewportOrg.x + a.windowOrg.x),
                 Clamp(static_cast<long long>(p.y) - a.viewportOrg.y + a.windowOrg.y)};
  }
  return POINT{
      Clamp(a.windowOrg.x +
            static_cast<long long>(RoundDiv((static_cast<long long>(p.x) - a.viewportOrg.x) * a.windowExt.cx, a.viewportExt.cx))),
      Clamp(a.windowOrg.y +
            static_cast<long long>(RoundDiv((static_cast<long long>(p.y) - a.viewportOrg.y) * a.windowExt.cy, a.viewportExt.cy)))};
}

int ToDeviceLengthX(const DcObject* dc, int length) {
  const DcAttrs& a = dc->a;
  return std::abs(RoundDiv(static_cast<long long>(length) * a.viewportExt.cx, a.windowExt.cx));
}

int ToDeviceLengthY(const DcObject* dc, int length) {
  const DcAttrs& a = dc->a;
  return std::abs(RoundDiv(static_cast<long long>(length) * a.viewportExt.cy, a.windowExt.cy));
}

double ScaleX(const DcObject* dc) {
  return static_cast<double>(dc->a.viewportExt.cx) / static_cast<double>(dc->a.windowExt.cx);
}

double ScaleY(const DcObject* dc) {
  return static_cast<double>(dc->a.viewportExt.cy) / static_cast<double>(dc->a.windowExt.cy);
}

RECT RectToDevice(const DcObject* dc, const RECT& rc) {
  POINT p0 = ToDevice(dc, POINT{rc.left, rc.top});
  POINT p1 = ToDevice(dc, POINT{rc.right, rc.bottom});
  return RECT{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y)};
}

}  // namespace kstv::gdi

using namespace kstv::gdi;
namespace raster = kstv::raster;

int SetMapMode(HDC hdc, int mode) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return 0;
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DcAttrs& a = dc->a;
  int old = a.mapMode;
  if (mode == MM_ANISOTROPIC) {
    // Keeps the extents of the mode it replaces.
    a.mapMode = mode;
    return old;
  }
  if (mode == MM_ISOTROPIC) {
    // Starts from the extents of MM_LOMETRIC.
    FixedExtents(dc, MM_LOMETRIC, &a.windowExt, &a.viewportExt);
    a.mapMode = mode;
    AdjustIsotropic(dc);
    return old;
  }
  FixedExtents(dc, mode, &a.windowExt, &a.viewportExt);
  a.mapMode = mode;
  return old;
}

int GetMapMode(HDC hdc) {
  DcObject* dc = FindDc(hdc);
  return dc == nullptr ? 0 : dc->a.mapMode;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (old != nullptr) *old = dc->a.windowOrg;
  dc->a.windowOrg = POINT{x, y};
  return TRUE;
}

BOOL GetWindowOrgEx(HDC hdc, POINT* pt) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr || pt == nullptr) return FALSE;
  *pt = dc->a.windowOrg;
  return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (old != nullptr) *old = dc->a.viewportOrg;
  dc->a.viewportOrg = POINT{x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* pt) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr || pt == nullptr) return FALSE;
  *pt = dc->a.viewportOrg;
  return TRUE;
}

BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (old != nullptr) *old = dc->a.windowOrg;
  dc->a.windowOrg.x += dx;
  dc->a.windowOrg.y += dy;
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (old != nullptr) *old = dc->a.viewportOrg;
  dc->a.viewportOrg.x += dx;
  dc->a.viewportOrg.y += dy;
  return TRUE;
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* old) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (old != nullptr) *old = dc->a.windowExt;
  // The fixed modes ignore new extents.
  if (!ExtentsSettable(dc)) return TRUE;
  if (x == 0 || y == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->a.windowExt = SIZE{x, y};
  AdjustIsotropic(dc);
  return TRUE;
}

BOOL GetWindowExtEx(HDC hdc, SIZE* size) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr || size == nullptr) return FALSE;
  *size = dc->a.windowExt;
  return TRUE;
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* old) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (old != nullptr) *old = dc->a.viewportExt;
  if (!ExtentsSettable(dc)) return TRUE;
  if (x == 0 || y == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->a.viewportExt = SIZE{x, y};
  AdjustIsotropic(dc);
  return TRUE;
}

BOOL GetViewportExtEx(HDC hdc, SIZE* size) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr || size == nullptr) return FALSE;
  *size = dc->a.viewportExt;
  return TRUE;
}

BOOL ScaleWindowExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, SIZE* old) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (old != nullptr) *old = dc->a.windowExt;
  if (!ExtentsSettable(dc)) return TRUE;
  if (xDenom == 0 || yDenom == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  LONG nx = static_cast<LONG>(static_cast<long long>(dc->a.windowExt.cx) * xNum / xDenom);
  LONG ny = static_cast<LONG>(static_cast<long long>(dc->a.windowExt.cy) * yNum / yDenom);
  if (nx == 0 || ny == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->a.windowExt = SIZE{nx, ny};
  AdjustIsotropic(dc);
  return TRUE;
}

BOOL ScaleViewportExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, SIZE* old) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (old != nullptr) *old = dc->a.viewportExt;
  if (!ExtentsSettable(dc)) return TRUE;
  if (xDenom == 0 || yDenom == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  LONG nx = static_cast<LONG>(static_cast<long long>(dc->a.viewportExt.cx) * xNum / xDenom);
  LONG ny = static_cast<LONG>(static_cast<long long>(dc->a.viewportExt.cy) * yNum / yDenom);
  if (nx == 0 || ny == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->a.viewportExt = SIZE{nx, ny};
  AdjustIsotropic(dc);
  return TRUE;
}

BOOL LPtoDP(HDC hdc, POINT* pts, int count) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (count < 0 || (pts == nullptr && count > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (int i = 0; i < count; ++i) pts[i] = ToDevice(dc, pts[i]);
  return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* pts, int count) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (count < 0 || (pts == nullptr && count > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (int i = 0; i < count; ++i) pts[i] = ToLogical(dc, pts[i]);
  return TRUE;
}
