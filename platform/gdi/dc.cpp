// Device contexts: creation and release, SaveDC/RestoreDC, attributes,
// device capabilities, and the drawing calls, which map their coordinates
// to device pixels and hand the work to the raster engine.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <strings.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiinternal.h"
#include "platform/kernel/handles.h"
#include "platform/window/window.h"

namespace kstv::gdi {
namespace {

// The screen of CreateDC("DISPLAY") and GetDC(NULL): one buffer for the
// process, made on first use.
raster::Surface ScreenSurface() {
  // Static, so drawings made through one screen DC are still there for the next one. The pixels
  // start out white.
  static std::vector<raster::Pixel> pixels;
  DeviceCaps caps;
  if (pixels.empty()) {
    pixels.assign(static_cast<std::size_t>(caps.horzRes) * static_cast<std::size_t>(caps.vertRes), 0xFFFFFF);
  }
  raster::Surface s;
  s.pixels = pixels.data();
  s.width = caps.horzRes;
  s.height = caps.vertRes;
  s.stride = caps.horzRes;
  return s;
}

// Takes one claim on each object selected in this state. Each stored copy of the attributes needs
// its own claim, which ReleaseAttrs gives back; an unpaired call leaks an object or frees it too
// early.
void RetainAttrs(const DcAttrs& a) {
  RetainObject(a.pen);
  RetainObject(a.brush);
  RetainObject(a.font);
  RetainObject(a.bitmap);
  RetainObject(a.palette);
}

void ReleaseAttrs(const DcAttrs& a) {
  ReleaseObject(a.pen);
  ReleaseObject(a.brush);
  ReleaseObject(a.font);
  ReleaseObject(a.bitmap);
  ReleaseObject(a.palette);
}

// Keeps the window's surface, origin and visible rectangles in the DC and fetches them again only
// when the window layout generation has moved or no pixels are held. On failure the stored values
// stay untouched, so callers must heed the result before using them.
bool RefreshWindowArea(DcObject* dc) {
  // Read before the area is fetched: if the generation moves in between, the stored number is
  // already out of date and the next call fetches again.
  std::uint64_t gen = WindowLayoutGeneration();
  if (dc->areaGeneration == gen && dc->winSurface.pixels != nullptr) return true;
  WindowDrawArea area;
  if (!GetWindowDrawArea(dc->hwnd, &area, dc->wholeWindow)) return false;
  dc->winSurface.pixels = area.surface.pixels;
  dc->winSurface.width = area.surface.width;
  dc->winSurface.height = area.surface.height;
  dc->winSurface.stride = area.surface.stride;
  dc->winSurface.monochrome = false;
  dc->winOrigin = area.origin;
  dc->winBounds = area.bounds;
  dc->winVisible = std::move(area.visible);
  dc->areaGeneration = gen;
  return true;
}

// The index is the operation's truth table, with bit number 4*pattern + 2*source + destination.
// The test compares the four results for source 1 with those for source 0. SRCCOPY (0xCC) gives
// 0x33 against 0x00, so it reads the source; PATCOPY (0xF0) gives 0x30 twice, so it does not.
bool RopUsesSource(DWORD rop) {
  std::uint8_t i = raster::Rop3Index(rop);
  return ((i >> 2) & 0x33) != (i & 0x33);
}

// The same test for the pattern, comparing the upper half of the table with the lower. PATCOPY
// (0xF0) gives 0x0F against 0x00 and needs the brush; SRCCOPY (0xCC) gives 0x0C twice and does
// not.
bool RopUsesPattern(DWORD rop) {
  std::uint8_t i = raster::Rop3Index(rop);
  return ((i >> 4) & 0x0F) != (i & 0x0F);
}

RECT NormalRect(LONG l, LONG t, LONG r, LONG b) {
  return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// Sums that stay in 32 bits: wild coordinates get clipped, not wrapped.
LONG Add(LONG a, LONG b) {
  // The sum is formed in 64 bits and then limited: 0x7FFFFFFF + 1 stays 0x7FFFFFFF instead of
  // turning into a large negative coordinate.
  long long v = static_cast<long long>(a) + b;
  if (v > 0x7FFFFFFFLL) return 0x7FFFFFFF;
  if (v < -0x7FFFFFFFLL - 1) return static_cast<LONG>(-0x7FFFFFFFLL - 1);
  return static_cast<LONG>(v);
}

RECT Shifted(RECT r, POINT o) {
  return RECT{Add(r.left, o.x), Add(r.top, o.y), Add(r.right, o.x), Add(r.bottom, o.y)};
}

// Coordinates pass through two steps: the DC's mapping takes logical units to device pixels, then
// the target's origin moves those to their place on the surface. Device (5, 5) in a window whose
// origin is (100, 50) lands on (105, 55).
POINT ToSurface(const DcObject* dc, const DrawTarget& t, int x, int y) {
  POINT p = ToDevice(dc, POINT{x, y});
  return POINT{Add(p.x, t.origin.x), Add(p.y, t.origin.y)};
}

std::vector<POINT> PointsToSurface(const DcObject* dc, const DrawTarget& t, const POINT* pts, std::size_t n) {
  std::vector<POINT> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = ToSurface(dc, t, pts[i].x, pts[i].y);
  return out;
}

}  // namespace

// Gives back the claims of the current state and of each state still on the save stack, so a DC
// may be deleted without restoring it first.
DcObject::~DcObject() {
  ReleaseAttrs(a);
  for (const DcAttrs& s : saved) ReleaseAttrs(s);
}

DcObject* FindDc(HDC hdc) { return FindAs<DcObject>(hdc, OBJ_DC); }

// Makes a DC with the stock selections and leaves its ownership with the object table. The raw
// pointer is taken before the move and stays valid because the object itself does not move.
DcObject* NewDc(DcKind kind) {
  auto owned = std::make_unique<DcObject>(kind);
  DcObject* dc = owned.get();
  AddObject(std::move(owned));
  dc->a.pen = GetStockObject(BLACK_PEN);
  dc->a.brush = GetStockObject(WHITE_BRUSH);
  dc->a.font = GetStockObject(SYSTEM_FONT);
  if (kind == DcKind::Memory) {
    // Only a memory DC draws into a selected bitmap; it starts with the stock one until the
    // program selects its own.
    dc->a.bitmap = StockBitmap();
  }
  // Comes after the selections are filled in, so that the destructor's release has a matching
  // claim for each of them.
  RetainAttrs(dc->a);
  if (kind == DcKind::Printer) dc->caps.technology = DT_RASPRINTER;
  return dc;
}

// The area in the DC's own device coordinates, with the corner at (0, 0) even for a window lying
// elsewhere on its surface. It is empty when the bitmap or window area cannot be found.
RECT DeviceArea(DcObject* dc) {
  switch (dc->kind) {
    case DcKind::Memory: {
      auto* bm = static_cast<BitmapObject*>(FindObject(dc->a.bitmap));
      if (bm == nullptr) return RECT{0, 0, 0, 0};
      return RECT{0, 0, bm->width, bm->height};
    }
    case DcKind::Window:
      if (!RefreshWindowArea(dc)) return RECT{0, 0, 0, 0};
      return RECT{0, 0, dc->winBounds.right - dc->winBounds.left, dc->winBounds.bottom - dc->winBounds.top};
    case DcKind::Printer: return RECT{0, 0, dc->ownWidth, dc->ownHeight};
    case DcKind::Display:
    case DcKind::Info: return RECT{0, 0, dc->caps.horzRes, dc->caps.vertRes};
  }
  return RECT{0, 0, 0, 0};
}

// Works in device coordinates: the area, cut by the BeginPaint limit and by the program's clip
// region where these are set. PrepareTarget builds its clip separately, in surface coordinates and
// from the window's visible rectangles.
Region EffectiveClip(DcObject* dc) {
  Region r(DeviceArea(dc));
  if (dc->hasPaintLimit) r = Region::Combine(r, dc->paintLimit, RGN_AND);
  if (dc->a.hasClip) r = Region::Combine(r, dc->a.clip, RGN_AND);
  return r;
}

// Finds the pixels behind a DC. *origin is where the DC's device point (0, 0) lies on the surface,
// and *bounds is the DC's area in surface coordinates. They differ from zero-based values only for
// windows, which share a larger buffer. False means there is nothing to draw on or read from.
bool DcSurface(DcObject* dc, raster::Surface* surface, POINT* origin, RECT* bounds) {
  *origin = POINT{0, 0};
  switch (dc->kind) {
    case DcKind::Memory: {
      auto* bm = static_cast<BitmapObject*>(FindObject(dc->a.bitmap));
      if (bm == nullptr) return false;
      // Brings the raster pixels up to date with the bitmap's DIB data before they are used.
      // FinishTarget does the reverse after drawing.
      bm->SyncFromDib();
      *surface = bm->Surface();
      *bounds = RECT{0, 0, bm->width, bm->height};
      return surface->Valid();
    }
    case DcKind::Window:
      if (!RefreshWindowArea(dc)) return false;
      *surface = dc->winSurface;
      *origin = dc->winOrigin;
      *bounds = dc->winBounds;
      return surface->Valid();
    case DcKind::Display:
      *surface = ScreenSurface();
      *bounds = RECT{0, 0, surface->width, surface->height};
      return true;
    case DcKind::Printer:
      // A printer DC without a page buffer has no surface, so drawing on it takes the same path as
      // on an information DC.
      if (dc->ownPixels.empty() || dc->ownWidth <= 0 || dc->ownHeight <= 0) return false;
      surface->pixels = dc->ownPixels.data();
      surface->width = dc->ownWidth;
      surface->height = dc->ownHeight;
      surface->stride = dc->ownWidth;
      surface->monochrome = false;
      *bounds = RECT{0, 0, dc->ownWidth, dc->ownHeight};
      return true;
    // An information DC answers questions about the device but has no pixels.
    case DcKind::Info: return false;
  }
  return false;
}

// Gathers what the raster engine needs for one drawing step: surface, resolved colours, modes and
// clip, all in surface coordinates. False means that nothing could become visible, through a
// missing surface or an empty clip; callers decide whether that counts as success. After drawing,
// the same target goes to FinishTarget.
bool PrepareTarget(DcObject* dc, DrawTarget* t) {
  raster::Surface s;
  if (!DcSurface(dc, &s, &t->origin, &t->bounds)) return false;
  t->st.surface = s;
  t->st.rop2 = dc->a.rop2;
  // Colours are stored in the DC as the program gave them and resolved here, at the time of
  // drawing.
  t->st.textColor = ResolveColor(dc, dc->a.textColor);
  t->st.bkColor = ResolveColor(dc, dc->a.bkColor);
  t->st.bkMode = dc->a.bkMode;
  // The brush origin moves with the DC's origin, so a pattern stays aligned to the window and not
  // to the shared buffer: (2, 3) with the origin (100, 50) becomes (102, 53).
  t->st.brushOrg = POINT{dc->a.brushOrg.x + t->origin.x, dc->a.brushOrg.y + t->origin.y};
  t->st.polyFillMode = dc->a.polyFillMode;
  t->st.arcDirection = dc->a.arcDirection;
  t->st.stretchMode = dc->a.stretchMode;
  if (dc->kind == DcKind::Memory) {
    t->bitmap = static_cast<BitmapObject*>(FindObject(dc->a.bitmap));
  }
  if (dc->kind == DcKind::Window) t->hwnd = dc->hwnd;

  bool window = dc->kind == DcKind::Window;
  // The common case, with neither a clip region nor a paint limit, avoids building a region.
  if (!dc->a.hasClip && !dc->hasPaintLimit) {
    if (!window) {
      t->st.clip = raster::Clip::Everything();
      return true;
    }
    // The window's visible rectangles as they stand: the DC outlives the
    // draw, and copying them for every primitive is wasted work.
    if (dc->winVisible.empty()) return false;
    t->st.clip = raster::Clip::Rects(dc->winVisible.data(), dc->winVisible.size());
    return true;
  } else {
    // A window starts from its visible rectangles, other kinds from their whole bounds. The limits
    // below can only take area away.
    Region r = window ? Region::FromRects(dc->winVisible) : Region(t->bounds);
    if (dc->hasPaintLimit) {
      // A copy is shifted, because the DC keeps its limit in device coordinates and later draws
      // need it unchanged. The clip region below is treated the same way.
      Region limit = dc->paintLimit;
      limit.Offset(t->origin.x, t->origin.y);
      r = Region::Combine(r, limit, RGN_AND);
    }
    if (dc->a.hasClip) {
      Region clip = dc->a.clip;
      clip.Offset(t->origin.x, t->origin.y);
      r = Region::Combine(r, clip, RGN_AND);
    }
    // The rectangles are kept in the target because the clip is given their address. The target
    // must therefore stay in place until the drawing is done.
    t->clipRects = r.Rects();
  }
  if (t->clipRects.empty()) return false;
  t->st.clip = raster::Clip::Rects(t->clipRects.data(), t->clipRects.size());
  return true;
}

// Completes a drawing step: bitmap pixels go back to the DIB data, and a window's top-level
// surface is marked as changed. Without this call the drawing would stay in the raster surface
// unannounced.
void FinishTarget(DcObject* dc, DrawTarget* t) {
  if (t->bitmap != nullptr) t->bitmap->SyncToDib();
  if (t->hwnd == nullptr) return;
  const std::uint64_t generation = WindowLayoutGeneration();
  // The top-level window is looked up again only for another window, a new layout generation or an
  // empty stored answer, which spares a search for each primitive.
  if (dc->surfaceTopFor != t->hwnd || dc->surfaceTopGeneration != generation || !dc->surfaceTop) {
    dc->surfaceTop = SurfaceTopLevelOf(t->hwnd);
    dc->surfaceTopFor = t->hwnd;
    dc->surfaceTopGeneration = generation;
  }
  // Marks the DC's whole bounds, not just the pixels touched by the figure.
  MarkTopLevelSurfaceDirty(dc->surfaceTop, t->bounds);
}

// Turns the selected pen into device terms. A pen that can no longer be found becomes PS_NULL, so
// figures are drawn without an outline instead of failing.
raster::Pen DcPen(DcObject* dc) {
  raster::Pen p;
  auto* pen = static_cast<PenObject*>(FindObject(dc->a.pen));
  if (pen == nullptr) {
    p.style = PS_NULL;
    return p;
  }
  p.style = static_cast<int>(pen->style);
  p.color = ResolveColor(dc, pen->isDcPen ? dc->a.dcPenColor : pen->color);
  // Width 0 is one pixel whatever the mapping; other widths are logical
  // units (an extended cosmetic pen is always one pixel).
  bool cosmetic = (pen->style & PS_TYPE_MASK) == PS_COSMETIC && pen->extended;
  if (pen->width <= 0 || cosmetic) {
    p.width = 1;
  } else {
    // With a mapping that doubles lengths, width 3 becomes 6. A mapping that shrinks it below one
    // pixel still gives 1, so the line does not vanish.
    p.width = std::max(1, ToDeviceLengthX(dc, pen->width));
  }
  return p;
}

// Accepts a real brush or the small integer form of a system colour. A bad handle gives style -1,
// which callers either refuse or turn into BS_NULL. For pattern brushes the result points to
// *patternStorage, which points on to the brush object's pixels, so both must outlive the drawing.
raster::Brush BrushFor(DcObject* dc, HBRUSH brush, raster::Surface* patternStorage) {
  raster::Brush b;
  auto value = reinterpret_cast<std::uintptr_t>(brush);
  // By the Windows convention a brush value is the system colour index plus one: COLOR_WINDOW is
  // 5, passed as 6 and looked up as 5. An index without a colour falls through to the handle
  // lookup.
  if (value > 0 && value <= 31) {
    COLORREF c = SysColor(static_cast<int>(value) - 1);
    if (c != CLR_INVALID) {
      b.style = BS_SOLID;
      b.color = c;
      return b;
    }
  }
  GdiObject* o = FindObject(brush);
  if (o == nullptr || o->type != OBJ_BRUSH) {
    SetLastError(ERROR_INVALID_HANDLE);
    b.style = -1;
    return b;
  }
  auto* br = static_cast<BrushObject*>(o);
  b.style = static_cast<int>(br->style);
  b.color = ResolveColor(dc, br->isDcBrush ? dc->a.dcBrushColor : br->color);
  b.hatch = br->hatch;
  if (br->style == BS_PATTERN || br->style == BS_DIBPATTERNPT) {
    patternStorage->pixels = br->pattern.data();
    patternStorage->width = br->patternWidth;
    patternStorage->height = br->patternHeight;
    patternStorage->stride = br->patternWidth;
    patternStorage->monochrome = br->patternMono;
    // On a monochrome bitmap, a DIB pattern that also has a by-index form uses that one in place
    // of its colours.
    if (br->style == BS_DIBPATTERNPT && !br->patternByIndex.empty() && DcHasMonoBitmap(dc)) {
      patternStorage->pixels = br->patternByIndex.data();
      patternStorage->monochrome = true;
    }
    b.pattern = patternStorage;
    // A pattern without usable pixels paints nothing instead of being handed to the raster engine.
    if (!patternStorage->Valid()) b.style = BS_NULL;
  }
  return b;
}

}  // namespace kstv::gdi

using namespace kstv::gdi;
namespace raster = kstv::raster;

// --- creation and release ---

namespace {

// The comparison ignores case, and a null name is no match.
bool IsDisplayName(const char* s) { return s != nullptr && strcasecmp(s, "DISPLAY") == 0; }

// Either name may be "DISPLAY" to choose the screen. Two null names are refused with an error. Any
// other combination goes to the printer code, which gets the DEVMODE; the screen path ignores it.
HDC MakeDeviceDC(const char* driver, const char* device, const void* devMode, bool info) {
  if (IsDisplayName(driver) || IsDisplayName(device) || (driver == nullptr && device == nullptr)) {
    if (driver == nullptr && device == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    DcObject* dc = NewDc(info ? DcKind::Info : DcKind::Display);
    return dc->handle;
  }
  return GdiCreatePrinterDC(driver, device, static_cast<const DEVMODE*>(devMode), info);
}

}  // namespace

HDC CreateDC(const char* driver, const char* device, const char* output, const void* devMode) {
  (void)output;
  return MakeDeviceDC(driver, device, devMode, false);
}

HDC CreateIC(const char* driver, const char* device, const char* output, const void* devMode) {
  (void)output;
  return MakeDeviceDC(driver, device, devMode, true);
}

// Copies the capabilities of the given DC but not its selections, mapping or colours. A null
// handle gives the default capabilities.
HDC CreateCompatibleDC(HDC hdc) {
  DeviceCaps caps;
  if (hdc != nullptr) {
    DcObject* src = FindDc(hdc);
    if (src == nullptr) return nullptr;
    caps = src->caps;
  }
  DcObject* dc = NewDc(DcKind::Memory);
  dc->caps = caps;
  return dc->handle;
}

// The DC leaves the object table, and its destructor returns the claims on the selected objects.
// Unlike ReleaseDC, this accepts a DC of any kind.
BOOL DeleteDC(HDC hdc) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  RemoveObject(hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  // The desktop window is the screen itself.
  if (hwnd == nullptr || hwnd == GetDesktopWindow()) return NewDc(DcKind::Display)->handle;
  WindowDrawArea area;
  // The area fetched here serves only to check the window; the DC fetches its own when it is first
  // drawn on. Failing now avoids handing out a DC for an invalid window.
  if (!GetWindowDrawArea(hwnd, &area)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  DcObject* dc = NewDc(DcKind::Window);
  dc->hwnd = hwnd;
  return dc->handle;
}

HDC GetWindowDC(HWND hwnd) {
  if (hwnd == nullptr) return GetDC(nullptr);
  HDC hdc = GetDC(hwnd);
  // GetDC has not yet filled the DC's area, so setting the flag here is early enough for the first
  // fetch to cover the whole window. A failed GetDC gives null, which is passed on.
  if (DcObject* dc = FindDc(hdc)) dc->wholeWindow = true;
  return hdc;
}

// Accepts window and screen DCs only; memory, printer and information DCs are left for DeleteDC.
// For a window DC, a non-null window must be the one it was made for.
int ReleaseDC(HWND hwnd, HDC hdc) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return 0;
  if (dc->kind != DcKind::Window && dc->kind != DcKind::Display) return 0;
  if (dc->kind == DcKind::Window && hwnd != nullptr && dc->hwnd != hwnd) return 0;
  RemoveObject(hdc);
  return 1;
}

HWND WindowFromDC(HDC hdc) {
  DcObject* dc = FindDc(hdc);
  return dc == nullptr ? nullptr : dc->hwnd;
}

// Takes the window's pending update area and makes it the DC's paint limit, so that drawing until
// EndPaint touches only what needs repainting. The returned DC must be given back through
// EndPaint.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (ps == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The clearing also gives fErase its FALSE for the case where no erase is pending.
  std::memset(ps, 0, sizeof *ps);
  HDC hdc = GetDC(hwnd);
  if (hdc == nullptr) return nullptr;
  DcObject* dc = FindDc(hdc);
  std::vector<RECT> rects;
  bool erase = false;
  // Collects the update rectangles and the erase request together. They go into this DC, which is
  // the place that still knows them while painting goes on.
  TakeWindowUpdate(hwnd, &rects, &erase);
  dc->fromBeginPaint = true;
  // Set even when no rectangles came back: an empty limit lets nothing be drawn, whereas no limit
  // would open the whole visible window. It also has to precede the erase message, so the
  // background is painted only inside the update area.
  dc->hasPaintLimit = true;
  dc->paintLimit = Region::FromRects(rects);
  ps->hdc = hdc;
  ps->rcPaint = dc->paintLimit.Box();
  if (erase) {
    // The background is erased now; fErase tells the program it still has
    // to when the window procedure did not.
    LRESULT done = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
    ps->fErase = done == 0 ? TRUE : FALSE;
  }
  return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps == nullptr) return FALSE;
  return ReleaseDC(hwnd, ps->hdc) == 1 ? TRUE : FALSE;
}

// The copy on the stack takes its own claims, so an object replaced in the current state lives on
// for the saved one. The result is the new depth, counted from 1, which RestoreDC accepts as a
// positive number.
int SaveDC(HDC hdc) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return 0;
  dc->saved.push_back(dc->a);
  RetainAttrs(dc->a);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDC) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  int depth = static_cast<int>(dc->saved.size());
  // A negative number counts back from the newest state. With three saved states, -1 gives 3 +
  // (-1) + 1 = 3 and -3 gives 1, the oldest; -4 gives 0 and is refused.
  int target = savedDC < 0 ? depth + savedDC + 1 : savedDC;
  if (savedDC == 0 || target < 1 || target > depth) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcAttrs restored = dc->saved[static_cast<std::size_t>(target - 1)];
  // The restored state's selections were retained when it was saved; that
  // claim moves to the current state. Everything newer is let go.
  DcAttrs current = dc->a;
  // With three states and target 2, state 3 is dropped, state 2 becomes current and state 1 stays
  // on the stack. State 2 itself is not in the dropped list, as its claims pass to the current
  // state.
  std::vector<DcAttrs> dropped(dc->saved.begin() + target, dc->saved.end());
  dc->saved.resize(static_cast<std::size_t>(target - 1));
  dc->a = restored;
  if (dc->a.bitmap != nullptr) {
    // The restored bitmap is recorded as selected into this DC again. The stock bitmap is skipped
    // because it sits in many DCs at once.
    if (auto* bm = static_cast<BitmapObject*>(FindObject(dc->a.bitmap)); bm != nullptr && !bm->stock) {
      bm->selectedInto = hdc;
    }
  }
  // Released only after the DC has its new state, so the DC does not name an object that this may
  // destroy.
  ReleaseAttrs(current);
  for (const DcAttrs& s : dropped) ReleaseAttrs(s);
  return TRUE;
}

// Device figures come from the DC's own capabilities, which a memory DC copies from the DC it was
// made for. An index that is not known answers 0, the same as an invalid handle.
int GetDeviceCaps(HDC hdc, int index) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return 0;
  const DeviceCaps& c = dc->caps;
  switch (index) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return c.technology;
    case HORZSIZE: return c.horzSizeMm;
    case VERTSIZE: return c.vertSizeMm;
    case HORZRES: return c.horzRes;
    case VERTRES: return c.vertRes;
    case BITSPIXEL: return c.bitsPixel;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;  // more than a palette holds
    case NUMMARKERS: return 0;
    case NUMFONTS: return 0;
    case PDEVICESIZE: return 0;
    case CURVECAPS:
      return CC_CIRCLES | CC_PIE | CC_CHORD | CC_ELLIPSES | CC_WIDE | CC_STYLED | CC_WIDESTYLED | CC_INTERIORS |
             CC_ROUNDRECT;
    case LINECAPS: return LC_POLYLINE | LC_MARKER | LC_POLYMARKER | LC_WIDE | LC_STYLED | LC_WIDESTYLED | LC_INTERIORS;
    case POLYGONALCAPS:
      return PC_POLYGON | PC_RECTANGLE | PC_WINDPOLYGON | PC_SCANLINE | PC_WIDE | PC_STYLED | PC_WIDESTYLED |
             PC_INTERIORS;
    case TEXTCAPS: return 0;
    case CLIPCAPS: return CP_RECTANGLE | CP_REGION;
    case RASTERCAPS: return c.rasterCaps;
    case ASPECTX:
    case ASPECTY: return 36;
    // The length of the pixel's diagonal for the two sides given above: 36 * sqrt(2) is about
    // 50.9, rounded to 51.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return c.logPixelsX;
    case LOGPIXELSY: return c.logPixelsY;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case PHYSICALWIDTH: return c.physicalWidth;
    case PHYSICALHEIGHT: return c.physicalHeight;
    case PHYSICALOFFSETX: return c.physicalOffsetX;
    case PHYSICALOFFSETY: return c.physicalOffsetY;
    case SCALINGFACTORX:
    case SCALINGFACTORY: return 0;
    default: return 0;
  }
}

// --- attributes ---

#define KSTV_DC_OR(result)              \
  DcObject* dc = FindDc(hdc);           \
  if (dc == nullptr) return result

// Valid modes run from R2_BLACK to R2_WHITE and none of them is 0, so 0 can report failure without
// being taken for an old mode. The macro on the next line declares dc and returns early on a bad
// handle.
int SetROP2(HDC hdc, int rop2) {
  KSTV_DC_OR(0);
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int old = dc->a.rop2;
  dc->a.rop2 = rop2;
  return old;
}

int GetROP2(HDC hdc) {
  KSTV_DC_OR(0);
  return dc->a.rop2;
}

// A refused mode leaves the old one in force.
int SetBkMode(HDC hdc, int mode) {
  KSTV_DC_OR(0);
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int old = dc->a.bkMode;
  dc->a.bkMode = mode;
  return old;
}

int GetBkMode(HDC hdc) {
  KSTV_DC_OR(0);
  return dc->a.bkMode;
}

// Stores the value as given. Its meaning for this DC is worked out by ResolveColor on each draw,
// so the old value comes back exactly as it was set.
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  KSTV_DC_OR(CLR_INVALID);
  COLORREF old = dc->a.bkColor;
  dc->a.bkColor = color;
  return old;
}

COLORREF GetBkColor(HDC hdc) {
  KSTV_DC_OR(CLR_INVALID);
  return dc->a.bkColor;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  KSTV_DC_OR(CLR_INVALID);
  COLORREF old = dc->a.textColor;
  dc->a.textColor = color;
  return old;
}

COLORREF GetTextColor(HDC hdc) {
  KSTV_DC_OR(CLR_INVALID);
  return dc->a.textColor;
}

// The flags are kept without a check, so GetTextAlign returns whatever bits were stored.
UINT SetTextAlign(HDC hdc, UINT align) {
  KSTV_DC_OR(GDI_ERROR);
  UINT old = dc->a.textAlign;
  dc->a.textAlign = align;
  return old;
}

UINT GetTextAlign(HDC hdc) {
  KSTV_DC_OR(GDI_ERROR);
  return dc->a.textAlign;
}

int SetTextCharacterExtra(HDC hdc, int extra) {
  // Zero and small negative spacings are ordinary values, so failure needs the value 0x80000000 to
  // be told apart from an old setting.
  KSTV_DC_OR(static_cast<int>(0x80000000u));
  int old = dc->a.charExtra;
  dc->a.charExtra = extra;
  return old;
}

int GetTextCharacterExtra(HDC hdc) {
  KSTV_DC_OR(static_cast<int>(0x80000000u));
  return dc->a.charExtra;
}

int SetPolyFillMode(HDC hdc, int mode) {
  KSTV_DC_OR(0);
  if (mode != ALTERNATE && mode != WINDING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int old = dc->a.polyFillMode;
  dc->a.polyFillMode = mode;
  return old;
}

int GetPolyFillMode(HDC hdc) {
  KSTV_DC_OR(0);
  return dc->a.polyFillMode;
}

// Takes the modes from BLACKONWHITE to HALFTONE. The mode travels to the raster engine with each
// prepared target.
int SetStretchBltMode(HDC hdc, int mode) {
  KSTV_DC_OR(0);
  if (mode < BLACKONWHITE || mode > HALFTONE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int old = dc->a.stretchMode;
  dc->a.stretchMode = mode;
  return old;
}

int GetStretchBltMode(HDC hdc) {
  KSTV_DC_OR(0);
  return dc->a.stretchMode;
}

// The direction is read when an arc is drawn. AngleArc sets it for the length of one call and then
// puts it back.
int SetArcDirection(HDC hdc, int direction) {
  KSTV_DC_OR(0);
  if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int old = dc->a.arcDirection;
  dc->a.arcDirection = direction;
  return old;
}

int GetArcDirection(HDC hdc) {
  KSTV_DC_OR(0);
  return dc->a.arcDirection;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old) {
  KSTV_DC_OR(FALSE);
  // The old value is written before the new one is stored, so the caller can put it back later.
  if (old != nullptr) *old = dc->a.brushOrg;
  dc->a.brushOrg = POINT{x, y};
  return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, POINT* pt) {
  KSTV_DC_OR(FALSE);
  if (pt == nullptr) return FALSE;
  *pt = dc->a.brushOrg;
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* pt) {
  KSTV_DC_OR(FALSE);
  if (pt == nullptr) return FALSE;
  *pt = dc->a.cur;
  return TRUE;
}

BOOL GetDCOrgEx(HDC hdc, POINT* pt) {
  KSTV_DC_OR(FALSE);
  if (pt == nullptr) return FALSE;
  *pt = POINT{0, 0};
  // Gives the window's place on its surface. A DC of another kind, or a window without an area at
  // the moment, reports (0, 0) and still succeeds.
  if (dc->kind == DcKind::Window && RefreshWindowArea(dc)) *pt = dc->winOrigin;
  return TRUE;
}

// --- lines and figures ---

namespace {

// Runs one drawing step on a prepared target; a DC that draws nowhere
// still succeeds.
template <class F>
BOOL Draw(HDC hdc, F&& f) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  DrawTarget t;
  if (!PrepareTarget(dc, &t)) return TRUE;
  // The step runs between preparing and finishing, since FinishTarget passes on what has been
  // drawn by then. Callbacks get the prepared target and leave the finishing to this function.
  f(dc, t);
  FinishTarget(dc, &t);
  return TRUE;
}

// The count is 64 bits wide so that int and DWORD counts both keep their value: -1 stays below the
// minimum, and a DWORD above 0x7FFFFFFF does not turn negative.
bool BadPoints(const void* pts, long long count, long long minimum) {
  if (pts == nullptr || count < minimum) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return true;
  }
  return false;
}

// A figure with pen outline and brush interior.
template <class F>
BOOL DrawFilled(HDC hdc, F&& f) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  DrawTarget t;
  if (!PrepareTarget(dc, &t)) return TRUE;
  // Declared here so that it lives until the figure is drawn, because a pattern brush points to
  // it.
  raster::Surface patternStorage;
  raster::Brush brush = BrushFor(dc, dc->a.brush, &patternStorage);
  // A brush that cannot be found leaves the interior unpainted, while the outline is still drawn.
  if (brush.style < 0) brush.style = BS_NULL;
  f(dc, t, DcPen(dc), brush);
  FinishTarget(dc, &t);
  return TRUE;
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  KSTV_DC_OR(FALSE);
  if (old != nullptr) *old = dc->a.cur;
  dc->a.cur = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  // The start is read before drawing, and the current position moves to the end point even if
  // nothing was visible. A chain of LineTo calls therefore keeps its shape on a clipped DC.
  POINT from = dc->a.cur;
  BOOL ok = Draw(hdc, [&](DcObject* d, DrawTarget& t) {
    POINT a = ToSurface(d, t, from.x, from.y);
    POINT b = ToSurface(d, t, x, y);
    raster::Line(t.st, DcPen(d), a.x, a.y, b.x, b.y);
  });
  dc->a.cur = POINT{x, y};
  return ok;
}

BOOL Polyline(HDC hdc, const POINT* pts, int count) {
  if (FindDc(hdc) == nullptr) return FALSE;
  if (BadPoints(pts, count, 2)) return FALSE;
  return Draw(hdc, [&](DcObject* d, DrawTarget& t) {
    std::vector<POINT> dev = PointsToSurface(d, t, pts, static_cast<std::size_t>(count));
    raster::Polyline(t.st, DcPen(d), dev.data(), count);
  });
}

// Draws from the current position through the given points, so a single point is enough for a
// line. With n points the polyline has n + 1.
BOOL PolylineTo(HDC hdc, const POINT* pts, DWORD count) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (BadPoints(pts, count, 1)) return FALSE;
  POINT from = dc->a.cur;
  BOOL ok = Draw(hdc, [&](DcObject* d, DrawTarget& t) {
    std::vector<POINT> all;
    all.reserve(count + 1);
    all.push_back(from);
    all.insert(all.end(), pts, pts + count);
    std::vector<POINT> dev = PointsToSurface(d, t, all.data(), all.size());
    raster::Polyline(t.st, DcPen(d), dev.data(), static_cast<int>(dev.size()));
  });
  // At least one point is certain here, as the check above refuses a count of 0.
  dc->a.cur = pts[count - 1];
  return ok;
}

// pts holds the points of all lines one after another, and counts says how many belong to each.
// Counts 3 and 2 mean five points. All counts are checked before anything is drawn, so a bad one
// does not leave half a picture.
BOOL PolyPolyline(HDC hdc, const POINT* pts, const DWORD* counts, DWORD polys) {
  if (FindDc(hdc) == nullptr) return FALSE;
  if (BadPoints(pts, polys, 1) || counts == nullptr) return FALSE;
  std::size_t total = 0;
  std::vector<int> n(polys);
  for (DWORD i = 0; i < polys; ++i) {
    if (counts[i] < 2) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    n[i] = static_cast<int>(counts[i]);
    total += counts[i];
  }
  return Draw(hdc, [&](DcObject* d, DrawTarget& t) {
    std::vector<POINT> dev = PointsToSurface(d, t, pts, total);
    raster::PolyPolyline(t.st, DcPen(d), dev.data(), n.data(), static_cast<int>(polys));
  });
}

// Two points are accepted as the minimum. The mapped points live in a local list for the length of
// the raster call.
BOOL Polygon(HDC hdc, const POINT* pts, int count) {
  if (FindDc(hdc) == nullptr) return FALSE;
  if (BadPoints(pts, count, 2)) return FALSE;
  return DrawFilled(hdc, [&](DcObject* d, DrawTarget& t, const raster::Pen& pen, const raster::Brush& br) {
    std::vector<POINT> dev = PointsToSurface(d, t, pts, static_cast<std::size_t>(count));
    raster::Polygon(t.st, pen, br, dev.data(), count);
  });
}

BOOL PolyPolygon(HDC hdc, const POINT* pts, const int* counts, int polys) {
  if (FindDc(hdc) == nullptr) return FALSE;
  if (BadPoints(pts, polys, 1) || counts == nullptr) return FALSE;
  // The sum tells how many points of the common array must be mapped; the raster engine then
  // splits them up by the same counts.
  std::size_t total = 0;
  for (int i = 0; i < polys; ++i) {
    if (counts[i] < 2) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    total += static_cast<std::size_t>(counts[i]);
  }
  return DrawFilled(hdc, [&](DcObject* d, DrawTarget& t, const raster::Pen& pen, const raster::Brush& br) {
    std::vector<POINT> dev = PointsToSurface(d, t, pts, total);
    raster::PolyPolygon(t.st, pen, br, dev.data(), counts, polys);
  });
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return DrawFilled(hdc, [&](DcObject* d, DrawTarget& t, const raster::Pen& pen, const raster::Brush& br) {
    // The rectangle is mapped to device pixels as a whole and then shifted to the surface. Drawing
    // straight from device coordinates would be wrong in a window with a non-zero origin.
    RECT r = Shifted(RectToDevice(d, RECT{left, top, right, bottom}), t.origin);
    raster::Rectangle(t.st, pen, br, r.left, r.top, r.right, r.bottom);
  });
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  return DrawFilled(hdc, [&](DcObject* d, DrawTarget& t, const raster::Pen& pen, const raster::Brush& br) {
    RECT r = Shifted(RectToDevice(d, RECT{left, top, right, bottom}), t.origin);
    // The corner sizes are lengths, so they are only scaled; the DC's origins must not be added to
    // them.
    raster::RoundRect(t.st, pen, br, r.left, r.top, r.right, r.bottom, ToDeviceLengthX(d, width),
                      ToDeviceLengthY(d, height));
  });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return DrawFilled(hdc, [&](DcObject* d, DrawTarget& t, const raster::Pen& pen, const raster::Brush& br) {
    RECT r = Shifted(RectToDevice(d, RECT{left, top, right, bottom}), t.origin);
    raster::Ellipse(t.st, pen, br, r.left, r.top, r.right, r.bottom);
  });
}

namespace {

enum class ArcKind { Arc, Chord, Pie };

// Common path of Arc, Chord and Pie. The rectangle bounds the full ellipse, while (xs, ys) and
// (xe, ye) only fix the directions from its centre in which the arc starts and ends, so they need
// not lie on the curve. The open arc takes no brush.
BOOL ArcFigure(HDC hdc, ArcKind kind, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  return DrawFilled(hdc, [&](DcObject* d, DrawTarget& t, const raster::Pen& pen, const raster::Brush& br) {
    RECT r = Shifted(RectToDevice(d, RECT{left, top, right, bottom}), t.origin);
    POINT s = ToSurface(d, t, xs, ys);
    POINT e = ToSurface(d, t, xe, ye);
    // The arc direction holds in device space, whatever the mapping flips
    // (the compatible graphics mode's rule).
    const raster::DrawState& st = t.st;
    switch (kind) {
      case ArcKind::Arc: raster::Arc(st, pen, r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y); break;
      case ArcKind::Chord:
        raster::Chord(st, pen, br, r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
        break;
      case ArcKind::Pie: raster::Pie(st, pen, br, r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y); break;
    }
  });
}

}  // namespace

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  return ArcFigure(hdc, ArcKind::Arc, left, top, right, bottom, xs, ys, xe, ye);
}

BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  return ArcFigure(hdc, ArcKind::Chord, left, top, right, bottom, xs, ys, xe, ye);
}

BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  return ArcFigure(hdc, ArcKind::Pie, left, top, right, bottom, xs, ys, xe, ye);
}

// Joins the current position to the arc's start, draws the arc and moves the current position to
// its end. The end points are computed in device pixels without the surface origin, so that they
// can be converted back to logical units.
BOOL ArcTo(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  RECT r = RectToDevice(dc, RECT{left, top, right, bottom});
  POINT s = ToDevice(dc, POINT{xs, ys});
  POINT e = ToDevice(dc, POINT{xe, ye});
  int dir = dc->a.arcDirection;  // in device space, as for Arc
  POINT start{}, end{};
  raster::ArcEndpoints(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y, dir, &start, &end);
  POINT startL = ToLogical(dc, start);
  // The line comes first, because it starts from the current position. Arc neither reads nor moves
  // that position.
  LineTo(hdc, startL.x, startL.y);
  BOOL ok = Arc(hdc, left, top, right, bottom, xs, ys, xe, ye);
  // Set here because LineTo left the position at the arc's start.
  dc->a.cur = ToLogical(dc, end);
  return ok;
}

BOOL AngleArc(HDC hdc, int x, int y, DWORD radius, float start, float sweep) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  // Radii past 2^26 pixels reach beyond any surface the raster engine takes.
  if (radius > (1u << 26) || !std::isfinite(start) || !std::isfinite(sweep)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const double r = radius;
  const double a0 = start * std::numbers::pi / 180, a1 = (static_cast<double>(start) + sweep) * std::numbers::pi / 180;
  // The point on the circle at angle a, in logical units. The y part is subtracted, so with y
  // growing downwards 90 degrees points up: radius 100 round (0, 0) gives (0, -100). The clamp
  // keeps the result within a 32-bit coordinate.
  auto on = [&](double a) {
    const double px = std::clamp(x + r * std::cos(a), -2147483000.0, 2147483000.0);
    const double py = std::clamp(y - r * std::sin(a), -2147483000.0, 2147483000.0);
    return POINT{static_cast<LONG>(std::lround(px)), static_cast<LONG>(std::lround(py))};
  };
  // Without a sweep or a radius there is no arc, and only the line to the starting point remains.
  // LineTo also updates the current position.
  if (sweep == 0 || radius == 0) {
    const POINT s = on(a0);
    return LineTo(hdc, s.x, s.y);
  }
  // The arc is ArcTo's with its rays far out along the two angles, drawn in
  // the direction the sweep gives (as seen in device space, where a mapping
  // that flips one axis turns it round).
  const double far = std::min(r * 64 + 64, double{1 << 28});
  auto clamped = [](double v) { return static_cast<LONG>(std::lround(std::clamp(v, -2147483000.0, 2147483000.0))); };
  auto ray = [&](double a) { return POINT{clamped(x + far * std::cos(a)), clamped(y - far * std::sin(a))}; };
  // True when exactly one axis is reversed. A positive sweep is counter-clockwise, so with only y
  // reversed, a sweep of 90 degrees is drawn clockwise in device space.
  const bool flipped = (ScaleX(dc) < 0) != (ScaleY(dc) < 0);
  const bool counterClockwise = (sweep > 0) != flipped;
  const int direction = dc->a.arcDirection;
  // The direction goes through the DC because ArcTo and the Arc inside it both read it there. It
  // is put back straight after the call, so the program's own setting survives.
  dc->a.arcDirection = counterClockwise ? AD_COUNTERCLOCKWISE : AD_CLOCKWISE;
  // A sweep of 360 degrees or more uses the same ray twice, which stands for the full ellipse.
  const POINT s = ray(a0), e = std::fabs(sweep) >= 360 ? s : ray(a1);
  const BOOL ok = ArcTo(hdc, clamped(x - r), clamped(y - r), clamped(x + r), clamped(y + r), s.x, s.y, e.x, e.y);
  dc->a.arcDirection = direction;
  // The arc ends at start + sweep degrees, also when the sweep goes round
  // more than once (ArcTo's rays would leave it at the start).
  dc->a.cur = on(a1);
  return ok;
}

namespace {

// A cubic Bezier from p0 through c1 and c2 to p3 (surface pixels) as the
// points of a polyline after p0, about three pixels apart.
void FlattenBezier(POINT p0, POINT c1, POINT c2, POINT p3, std::vector<POINT>* out) {
  // The length of the control polygon is never less than that of the curve, so it makes a cheap
  // upper estimate.
  const double reach = std::hypot(c1.x - p0.x, c1.y - p0.y) + std::hypot(c2.x - c1.x, c2.y - c1.y) +
                       std::hypot(p3.x - c2.x, p3.y - c2.y);
  // Points (0, 0), (0, 30), (30, 30), (30, 0) have a reach of 90 and give 30 steps. Even a curve
  // without length adds one point, and a very long one is held to 1024.
  const int steps = std::clamp(static_cast<int>(reach / 3), 1, 1024);
  // Starts at 1 because p0 is already in the caller's list. At the last step t is 1, so the curve
  // ends on p3.
  for (int k = 1; k <= steps; ++k) {
    const double t = static_cast<double>(k) / steps, u = 1 - t;
    const double px = u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x;
    const double py = u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y;
    out->push_back(POINT{static_cast<LONG>(std::lround(px)), static_cast<LONG>(std::lround(py))});
  }
}

}  // namespace

// Checks the whole type list before drawing, then collects mapped points into one figure at a time
// and draws it at a move, a close or the end. An empty list is allowed and leaves the position
// where it was.
BOOL PolyDraw(HDC hdc, const POINT* pts, const BYTE* types, int count) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (BadPoints(pts, count, 0) || types == nullptr) return FALSE;
  // The types first: curves come in threes, and nothing else is allowed.
  for (int i = 0; i < count; ++i) {
    const BYTE kind = types[i] & ~PT_CLOSEFIGURE;
    if (kind == PT_BEZIERTO) {
      if (i + 2 >= count || (types[i + 1] & ~PT_CLOSEFIGURE) != PT_BEZIERTO ||
          (types[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      // Skips the other two points of the curve; the loop's own step passes the first.
      i += 2;
    } else if (kind != PT_LINETO && types[i] != PT_MOVETO) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  const POINT from = dc->a.cur;
  BOOL ok = Draw(hdc, [&](DcObject* d, DrawTarget& t) {
    const raster::Pen pen = DcPen(d);
    // The first figure begins at the current position, so a list may open with a line or a curve.
    std::vector<POINT> figure{ToSurface(d, t, from.x, from.y)};
    POINT figureStart = figure.front();
    auto flush = [&] {
      // A lone starting point is not a line, so two moves in a row draw nothing between them.
      if (figure.size() >= 2) raster::Polyline(t.st, pen, figure.data(), static_cast<int>(figure.size()));
    };
    for (int i = 0; i < count; ++i) {
      const POINT p = ToSurface(d, t, pts[i].x, pts[i].y);
      const BYTE kind = types[i] & ~PT_CLOSEFIGURE;
      if (types[i] == PT_MOVETO) {
        flush();
        figure.assign(1, p);
        figureStart = p;
        continue;
      }
      if (kind == PT_BEZIERTO) {
        const POINT c2 = ToSurface(d, t, pts[i + 1].x, pts[i + 1].y);
        const POINT end = ToSurface(d, t, pts[i + 2].x, pts[i + 2].y);
        FlattenBezier(figure.back(), p, c2, end, &figure);
        // Leaves i at the curve's third point, so the test for the close flag below looks at the
        // point where the curve ends.
        i += 2;
      } else {
        figure.push_back(p);
      }
      if (types[i] & PT_CLOSEFIGURE) {
        figure.push_back(figureStart);
        flush();
        // The next figure goes on from the closing point, which becomes its first point unless a
        // move follows.
        figure.assign(1, figureStart);
      }
    }
    flush();
  });
  // The current position ends at the last point, or at the start of the
  // last figure when that point closed it (the end of the closing line).
  POINT cur = from, figureStart = from;
  for (int i = 0; i < count; ++i) {
    cur = pts[i];
    if (types[i] == PT_MOVETO) figureStart = cur;
    else if (types[i] & PT_CLOSEFIGURE) cur = figureStart;
  }
  // Follows the logical points separately from the drawing, so the position is right even when
  // Draw had no target.
  dc->a.cur = cur;
  return ok;
}

BOOL LineDDA(int xStart, int yStart, int xEnd, int yEnd, LINEDDAPROC proc, LPARAM data) {
  if (proc == nullptr) return FALSE;
  // The points a one-pixel line lights, last one excluded.
  int dx = std::abs(xEnd - xStart), dy = std::abs(yEnd - yStart);
  int sx = xStart < xEnd ? 1 : -1, sy = yStart < yEnd ? 1 : -1;
  int x = xStart, y = yStart;
  // Steps along the longer axis and moves on the other when the error falls below zero. From (0,
  // 0) to (4, 2) the error starts at 2 and the calls are (0, 0), (1, 0), (2, 1) and (3, 1). Equal
  // end points give no call.
  if (dx >= dy) {
    int err = dx / 2;
    for (int i = 0; i < dx; ++i) {
      proc(x, y, data);
      x += sx;
      err -= dy;
      if (err < 0) {
        y += sy;
        err += dx;
      }
    }
  } else {
    int err = dy / 2;
    for (int i = 0; i < dy; ++i) {
      proc(x, y, data);
      y += sy;
      err -= dx;
      if (err < 0) {
        x += sx;
        err += dy;
      }
    }
  }
  return TRUE;
}

namespace {

template <class F>
BOOL RectWithBrush(HDC hdc, const RECT* rc, HBRUSH brush, F&& f) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (rc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  raster::Surface patternStorage;
  // The brush is looked up before the target is prepared, so a bad handle fails even on a DC where
  // nothing would be visible.
  raster::Brush b = BrushFor(dc, brush, &patternStorage);
  if (b.style < 0) return FALSE;
  DrawTarget t;
  if (!PrepareTarget(dc, &t)) return TRUE;
  // The callback gets the rectangle already in surface coordinates and must not map it again.
  f(t, Shifted(RectToDevice(dc, *rc), t.origin), b);
  FinishTarget(dc, &t);
  return TRUE;
}

}  // namespace

// Uses the given brush, not the selected one, and so also takes the system colour form that
// BrushFor understands.
int FillRect(HDC hdc, const RECT* rc, HBRUSH brush) {
  return RectWithBrush(hdc, rc, brush,
                       [](DrawTarget& t, const RECT& r, const raster::Brush& b) { raster::FillRect(t.st, r, b); });
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush) {
  return RectWithBrush(hdc, rc, brush,
                       [](DrawTarget& t, const RECT& r, const raster::Brush& b) { raster::FrameRect(t.st, r, b); });
}

// Needs neither pen nor brush, so it goes through Draw. A null rectangle fails without setting an
// error code.
BOOL InvertRect(HDC hdc, const RECT* rc) {
  if (rc == nullptr) return FALSE;
  return Draw(hdc, [&](DcObject* d, DrawTarget& t) {
    raster::InvertRect(t.st, Shifted(RectToDevice(d, *rc), t.origin));
  });
}

BOOL DrawFocusRect(HDC hdc, const RECT* rc) {
  if (rc == nullptr) return FALSE;
  return Draw(hdc, [&](DcObject* d, DrawTarget& t) {
    raster::DrawFocusRect(t.st, Shifted(RectToDevice(d, *rc), t.origin));
  });
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return CLR_INVALID;
  DrawTarget t;
  // Unlike the figures, a pixel that cannot be drawn is reported as CLR_INVALID, because the
  // result has to be a colour actually set.
  if (!PrepareTarget(dc, &t)) return CLR_INVALID;
  POINT p = ToSurface(dc, t, x, y);
  if (!raster::SetPixel(t.st, p.x, p.y, ResolveColor(dc, color))) return CLR_INVALID;
  FinishTarget(dc, &t);
  // Reads the pixel back, so the caller learns the colour the surface holds, which may differ from
  // the one asked for.
  return raster::GetPixel(t.st, p.x, p.y);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
  return SetPixel(hdc, x, y, color) == CLR_INVALID ? FALSE : TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return CLR_INVALID;
  DrawTarget t;
  // Prepared as for drawing, so a DC with an empty clip answers CLR_INVALID. No finishing follows,
  // since nothing has changed.
  if (!PrepareTarget(dc, &t)) return CLR_INVALID;
  POINT p = ToSurface(dc, t, x, y);
  return raster::GetPixel(t.st, p.x, p.y);
}

// The type says whether color is the border to stop at or the surface to replace. The fill itself
// uses the selected brush. A DC without a target or with a bad brush reports failure here, because
// no area was filled.
BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (type != FLOODFILLBORDER && type != FLOODFILLSURFACE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DrawTarget t;
  if (!PrepareTarget(dc, &t)) return FALSE;
  raster::Surface patternStorage;
  raster::Brush b = BrushFor(dc, dc->a.brush, &patternStorage);
  if (b.style < 0) return FALSE;
  POINT p = ToSurface(dc, t, x, y);
  bool ok = raster::FloodFill(t.st, p.x, p.y, ResolveColor(dc, color), static_cast<int>(type), b);
  FinishTarget(dc, &t);
  return ok ? TRUE : FALSE;
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF color) { return ExtFloodFill(hdc, x, y, color, FLOODFILLBORDER); }

// --- block transfers ---

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  // There is no source DC in this call, so an operation whose result depends on one is refused:
  // PATCOPY passes, SRCCOPY does not.
  if (RopUsesSource(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  raster::Surface patternStorage;
  raster::Brush b = BrushFor(dc, dc->a.brush, &patternStorage);
  // A missing brush is carried as BS_NULL instead of ending the call.
  if (b.style < 0) b.style = BS_NULL;
  DrawTarget t;
  if (!PrepareTarget(dc, &t)) return TRUE;
  RECT r = Shifted(RectToDevice(dc, RECT{x, y, x + width, y + height}), t.origin);
  bool ok = raster::PatBlt(t.st, r.left, r.top, r.right - r.left, r.bottom - r.top, &b, rop);
  FinishTarget(dc, &t);
  return ok ? TRUE : FALSE;
}

BOOL StretchBlt(HDC hdc, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  DcObject* sdc = nullptr;
  bool usesSource = RopUsesSource(rop);
  // The source handle is examined only when the operation reads it, so a null source is fine for
  // something like PATCOPY.
  if (usesSource) {
    sdc = FindDc(src);
    if (sdc == nullptr) return FALSE;
  }
  raster::Surface patternStorage;
  raster::Brush b{};
  // Stays null when the operation does not read the pattern, which also saves the brush lookup.
  const raster::Brush* brush = nullptr;
  if (RopUsesPattern(rop)) {
    b = BrushFor(dc, dc->a.brush, &patternStorage);
    if (b.style < 0) b.style = BS_NULL;
    brush = &b;
  }
  // Device rectangles keep the sign of their extents: a negative one mirrors.
  POINT d0 = ToDevice(dc, POINT{x, y});
  POINT d1 = ToDevice(dc, POINT{x + width, y + height});
  raster::Surface srcSurface;
  POINT srcOrigin{0, 0};
  RECT srcBounds{};
  POINT s0{0, 0}, s1{0, 0};
  COLORREF srcBk = RGB(255, 255, 255);
  if (usesSource) {
    // The source is checked before the target, so an unreadable source is an error even if the
    // destination is fully clipped.
    if (!DcSurface(sdc, &srcSurface, &srcOrigin, &srcBounds)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    s0 = ToDevice(sdc, POINT{xSrc, ySrc});
    s1 = ToDevice(sdc, POINT{xSrc + wSrc, ySrc + hSrc});
    // In GDI the source's background colour decides which pixels of a colour source become white
    // on a monochrome target, so it comes from the source DC.
    srcBk = ResolveColor(sdc, sdc->a.bkColor);
  }
  DrawTarget t;
  if (!PrepareTarget(dc, &t)) return TRUE;
  int dw = d1.x - d0.x, dh = d1.y - d0.y;
  bool ok;
  if (!usesSource) {
    // Without a source there is nothing to mirror, so the rectangle is put in order and filled.
    RECT r = Shifted(NormalRect(d0.x, d0.y, d1.x, d1.y), t.origin);
    ok = raster::PatBlt(t.st, r.left, r.top, r.right - r.left, r.bottom - r.top, brush, rop);
  } else {
    int sw = s1.x - s0.x, sh = s1.y - s0.y;
    int dx = d0.x + t.origin.x, dy = d0.y + t.origin.y;
    int sx = s0.x + srcOrigin.x, sy = s0.y + srcOrigin.y;
    // Equal, non-negative extents need no scaling. A destination of -10 against a source of 10
    // fails the test and goes to the stretching call, which gets the signs and mirrors.
    if (sw == dw && sh == dh && dw >= 0 && dh >= 0) {
      ok = raster::BitBlt(t.st, dx, dy, dw, dh, &srcSurface, sx, sy, srcBk, brush, rop);
    } else {
      ok = raster::StretchBlt(t.st, dx, dy, dw, dh, &srcSurface, sx, sy, sw, sh, srcBk, brush, rop);
    }
  }
  FinishTarget(dc, &t);
  return ok ? TRUE : FALSE;
}

BOOL BitBlt(HDC hdc, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (!RopUsesSource(rop)) return PatBlt(hdc, x, y, width, height, rop);
  DcObject* sdc = FindDc(src);
  if (sdc == nullptr) return FALSE;
  // The source extent is the destination's, measured in device pixels of
  // the destination and taken back to the source's logical units.
  POINT d0 = ToDevice(dc, POINT{x, y});
  POINT d1 = ToDevice(dc, POINT{x + width, y + height});
  POINT s0 = ToDevice(sdc, POINT{xSrc, ySrc});
  // If the destination mapping doubles lengths and the source maps one to one, a width of 10 is 20
  // device pixels and becomes 20 source units. StretchBlt then finds equal extents and copies
  // without scaling.
  POINT s1 = ToLogical(sdc, POINT{s0.x + (d1.x - d0.x), s0.y + (d1.y - d0.y)});
  return StretchBlt(hdc, x, y, width, height, src, xSrc, ySrc, s1.x - xSrc, s1.y - ySrc, rop);
}

BOOL MaskBlt(HDC hdc, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, HBITMAP mask, int xMask,
             int yMask, DWORD rop4) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  // Without a mask the foreground operation applies everywhere, so the background byte is cut off.
  if (mask == nullptr) return BitBlt(hdc, x, y, width, height, src, xSrc, ySrc, rop4 & 0x00FFFFFFu);
  auto* bm = FindAs<BitmapObject>(mask, OBJ_BITMAP);
  if (bm == nullptr) return FALSE;
  if (!bm->mono) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Either operation may read the source; its DC is needed when one does.
  const DWORD fore = rop4 & 0x00FFFFFFu, back = (rop4 >> 8) & 0x00FF0000u;
  const bool usesSource = RopUsesSource(fore) || RopUsesSource(back);
  DcObject* sdc = nullptr;
  raster::Surface srcSurface;
  POINT srcOrigin{0, 0};
  RECT srcBounds{};
  POINT s0{0, 0};
  COLORREF srcBk = RGB(255, 255, 255);
  // If neither operation reads the source, the handle is not examined and a null surface is passed
  // on below.
  if (usesSource) {
    sdc = FindDc(src);
    if (sdc == nullptr) return FALSE;
    if (!DcSurface(sdc, &srcSurface, &srcOrigin, &srcBounds)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    s0 = ToDevice(sdc, POINT{xSrc, ySrc});
    srcBk = ResolveColor(sdc, sdc->a.bkColor);
  }
  raster::Surface patternStorage;
  raster::Brush b = BrushFor(dc, dc->a.brush, &patternStorage);
  if (b.style < 0) b.style = BS_NULL;
  // No stretching: the rectangle in device pixels, its corner the one the
  // mapping puts first. The mask must cover all of it from its offset on.
  const RECT d = RectToDevice(dc, RECT{x, y, x + width, y + height});
  // The sum is formed in 64 bits so that a huge offset cannot wrap and pass. With a mask 16 pixels
  // wide and an offset of 4, a width of 12 fits and 13 is refused.
  if (xMask < 0 || yMask < 0 || static_cast<long long>(xMask) + d.right - d.left > bm->width ||
      static_cast<long long>(yMask) + d.bottom - d.top > bm->height) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The mask is read directly and not through a DC, so its pixels must be brought up to date here.
  bm->SyncFromDib();
  const raster::Surface maskSurface = bm->Surface();
  DrawTarget t;
  if (!PrepareTarget(dc, &t)) return TRUE;
  const bool ok = raster::MaskBlt(t.st, d.left + t.origin.x, d.top + t.origin.y, d.right - d.left, d.bottom - d.top,
                                  usesSource ? &srcSurface : nullptr, s0.x + srcOrigin.x, s0.y + srcOrigin.y, srcBk, &b,
                                  maskSurface, xMask, yMask, rop4);
  FinishTarget(dc, &t);
  return ok ? TRUE : FALSE;
}

// Copies a source rectangle into a parallelogram given by three points; the fourth corner follows
// from them. The operation is fixed, so a source DC is required in each call, while the mask is
// optional but must be monochrome.
BOOL PlgBlt(HDC hdc, const POINT* pts, HDC src, int xSrc, int ySrc, int width, int height, HBITMAP mask, int xMask,
            int yMask) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  DcObject* sdc = FindDc(src);
  if (sdc == nullptr) return FALSE;
  if (pts == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BitmapObject* bm = nullptr;
  if (mask != nullptr) {
    bm = FindAs<BitmapObject>(mask, OBJ_BITMAP);
    if (bm == nullptr) return FALSE;
    if (!bm->mono) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  raster::Surface srcSurface;
  POINT srcOrigin{0, 0};
  RECT srcBounds{};
  if (!DcSurface(sdc, &srcSurface, &srcOrigin, &srcBounds)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The source rectangle in the source's device pixels, its corner the
  // one the mapping puts first.
  const RECT s = RectToDevice(sdc, RECT{xSrc, ySrc, xSrc + width, ySrc + height});
  raster::Surface maskSurface;
  if (bm) {
    bm->SyncFromDib();
    maskSurface = bm->Surface();
  }
  const COLORREF srcBk = ResolveColor(sdc, sdc->a.bkColor);
  DrawTarget t;
  if (!PrepareTarget(dc, &t)) return TRUE;
  double corners[6];
  for (int i = 0; i < 3; ++i) {
    // Each corner is mapped on its own, so a mapping that flips or scales acts on the shape
    // itself. The array holds x and y in turn, in the order of the given points.
    const POINT p = ToSurface(dc, t, pts[i].x, pts[i].y);
    corners[2 * i] = p.x;
    corners[2 * i + 1] = p.y;
  }
  const bool ok = raster::PlgBlt(t.st, corners, srcSurface, s.left + srcOrigin.x, s.top + srcOrigin.y, s.right - s.left,
                                 s.bottom - s.top, srcBk, bm ? &maskSurface : nullptr, xMask, yMask);
  FinishTarget(dc, &t);
  return ok ? TRUE : FALSE;
}

// The drawing calls here do their work before they return, so there is no queue to empty.
BOOL GdiFlush() { return TRUE; }

// --- rectangles ---

BOOL SetRect(RECT* rc, int left, int top, int right, int bottom) {
  if (rc == nullptr) return FALSE;
  *rc = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* rc) { return SetRect(rc, 0, 0, 0, 0); }

BOOL CopyRect(RECT* dst, const RECT* src) {
  if (dst == nullptr || src == nullptr) return FALSE;
  *dst = *src;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* rc) {
  // A null pointer counts as empty, and so does a rectangle whose edges have met or crossed.
  // UnionRect and SubtractRect rely on this.
  return rc == nullptr || rc->right <= rc->left || rc->bottom <= rc->top ? TRUE : FALSE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  if (a == nullptr || b == nullptr) return FALSE;
  // Compares the edges only, so two empty rectangles at different places are not equal.
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom ? TRUE : FALSE;
}

BOOL PtInRect(const RECT* rc, POINT pt) {
  if (rc == nullptr) return FALSE;
  // The left and top edges belong to the rectangle, the right and bottom ones do not: {0, 0, 10,
  // 10} holds (9, 9) but not (10, 10). Neighbouring rectangles thus never share a point.
  return pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom ? TRUE : FALSE;
}

BOOL OffsetRect(RECT* rc, int dx, int dy) {
  if (rc == nullptr) return FALSE;
  rc->left += dx;
  rc->right += dx;
  rc->top += dy;
  rc->bottom += dy;
  return TRUE;
}

BOOL InflateRect(RECT* rc, int dx, int dy) {
  if (rc == nullptr) return FALSE;
  // Each side moves, so the width changes by twice dx. Negative amounts shrink, and too large a
  // one crosses the edges: {0, 0, 10, 10} with -6 becomes {6, 6, 4, 4}, which counts as empty.
  rc->left -= dx;
  rc->right += dx;
  rc->top -= dy;
  rc->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
  if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
  // Built in a local, so dst may be one of the inputs. Rectangles that only touch have no common
  // area and give FALSE with an empty result.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (r.left >= r.right || r.top >= r.bottom) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
  if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
  // Empty inputs are sorted out first; otherwise an empty rectangle far away would stretch the
  // result out to its position.
  bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  if (ea) {
    *dst = *b;
  } else if (eb) {
    *dst = *a;
  } else {
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}

BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b) {
  if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
  // Only a whole side cut off changes the rectangle; anything else leaves a.
  RECT r = *a;
  RECT i;
  // Taking {5, 0, 20, 10} from {0, 0, 10, 10} overlaps in {5, 0, 10, 10}. That spans the full
  // height and reaches the right edge, so the result is {0, 0, 5, 10}. A strip through the middle
  // touches neither edge and changes nothing.
  if (IntersectRect(&i, a, b)) {
    if (i.top == a->top && i.bottom == a->bottom) {
      if (i.left == a->left) r.left = i.right;
      else if (i.right == a->right) r.right = i.left;
    } else if (i.left == a->left && i.right == a->right) {
      if (i.top == a->top) r.top = i.bottom;
      else if (i.bottom == a->bottom) r.bottom = i.top;
    }
  }
  // Reached with an empty r when b covers a completely: the left edge is then moved to the right
  // one, and the result is cleared.
  if (IsRectEmpty(&r)) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}
