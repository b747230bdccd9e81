// Back buffers of top-level windows, the draw areas of windows inside them,
// and the drawing layer's part in painting (erasing with the class brush,
// DefWindowProc's WM_PAINT, reading regions for RedrawWindow).
//
// Windows are read through the window layer's public functions only; its
// notifications (backend.h) keep a layout generation counter so a device
// context can tell cheaply whether the draw area it fetched is still right.
#include "platform/gdi/winsurface.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/handles.h"
#include "platform/window/backend.h"
#include "platform/window/window.h"

namespace kstv::gdi {
namespace {

// A back buffer larger than this (in pixels) is refused: such a window
// draws nowhere rather than taking the machine's memory.
constexpr long long kMaxSurfacePixels = 8192LL * 8192LL;
// What a new back buffer (or the part a window grew by) holds before any
// painting: white, as an unpainted window shows.
constexpr std::uint32_t kFreshPixel = 0x00FFFFFF;

struct Buffer {
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  bool dirty = false;
  RECT dirtyRect{};
};

struct Surfaces {
  std::map<DWORD, Buffer> buffers;  // key: top-level window handle
  std::uint64_t generation = 1;
};

Surfaces& S() {
  static Surfaces s;
  return s;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool IsChildStyle(HWND h) { return (static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & WS_CHILD) != 0; }
DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }

// A window of this process (the window layer answers geometry only for
// those); the desktop window is the screen, not a window with a buffer.
bool OfThisProcess(HWND h) {
  RECT r;
  return h && h != GetDesktopWindow() && GetWindowRect(h, &r);
}

HWND TopLevelOf(HWND h) {
  for (int guard = 0; h && guard < 10000 && IsChildStyle(h); ++guard) {
    HWND p = GetParent(h);
    if (!p) break;
    h = p;
  }
  return h;
}

// The buffer of a top-level window, made or re-made to the window's size;
// the part both sizes share keeps its pixels.
Buffer* BufferOf(HWND top) {
  RECT r;
  if (!GetWindowRect(top, &r)) return nullptr;
  int w = std::max<LONG>(0, r.right - r.left), h = std::max<LONG>(0, r.bottom - r.top);
  if (static_cast<long long>(w) * h > kMaxSurfacePixels) w = h = 0;
  Buffer& b = S().buffers[IdFromHwnd(top)];
  if (b.width == w && b.height == h) return &b;
  std::vector<std::uint32_t> next;
  next.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), kFreshPixel);
  int keepW = std::min(w, b.width), keepH = std::min(h, b.height);
  for (int y = 0; y < keepH; ++y)
    std::copy_n(b.pixels.begin() + static_cast<std::ptrdiff_t>(y) * b.width, keepW,
                next.begin() + static_cast<std::ptrdiff_t>(y) * w);
  b.pixels.swap(next);
  b.width = w;
  b.height = h;
  b.dirty = true;
  b.dirtyRect = {0, 0, w, h};
  ++S().generation;
  return &b;
}

RECT ToSurface(HWND h, HWND top) {
  RECT wr, tr;
  GetWindowRect(h, &wr);
  GetWindowRect(top, &tr);
  return {wr.left - tr.left, wr.top - tr.top, wr.right - tr.left, wr.bottom - tr.top};
}

// A window's client area in its top-level window's buffer.
RECT ClientToSurface(HWND h, HWND top) {
  RECT tr, cr;
  POINT c{0, 0};
  GetWindowRect(top, &tr);
  GetClientRect(h, &cr);
  ClientToScreen(h, &c);
  c.x -= tr.left;
  c.y -= tr.top;
  return {c.x, c.y, c.x + cr.right, c.y + cr.bottom};
}

void Cut(std::vector<RECT>* rects, const RECT& hole) {
  kstv::window::RemoveFromRegion(rects, hole);
}

bool ShownAsChild(HWND h) {
  // Every window from h up to (not including) the top-level must be visible.
  for (int guard = 0; h && guard < 10000 && IsChildStyle(h); ++guard) {
    if (!(StyleOf(h) & WS_VISIBLE)) return false;
    h = GetParent(h);
  }
  return true;
}

void OnWindowEvent(HWND hwnd, kstv::window::WindowEvent event) {
  using kstv::window::WindowEvent;
  if (event == WindowEvent::TextChanged) return;
  ++S().generation;
  if (event == WindowEvent::Destroyed) S().buffers.erase(IdFromHwnd(hwnd));
}

// --- the drawing layer's painting hooks ------------------------------------------------

BOOL EraseWithBrush(HWND hwnd, void* hdc, HBRUSH brush) {
  if (!hdc || !brush) return FALSE;
  RECT box;
  if (GetClipBox(hdc, &box) == ERROR) {
    if (!GetClientRect(hwnd, &box)) return FALSE;
  }
  return FillRect(hdc, &box, brush) ? TRUE : FALSE;
}

void DefaultPaint(HWND hwnd) {
  PAINTSTRUCT ps{};
  if (BeginPaint(hwnd, &ps)) {
    EndPaint(hwnd, &ps);
  } else {
    // No context could be had: at least the window must not be asked again.
    kstv::window::TakeUpdateRegion(hwnd, nullptr, nullptr);
  }
}

HRGN RegionOf(const std::vector<RECT>& rects) {
  HRGN all = CreateRectRgn(0, 0, 0, 0);
  if (!all) return nullptr;
  for (const RECT& r : rects) {
    HRGN one = CreateRectRgnIndirect(&r);
    if (!one) continue;
    CombineRgn(all, all, one, RGN_OR);
    DeleteObject(one);
  }
  return all;
}

void EraseNow(HWND hwnd) {
  std::vector<RECT> rects;
  bool erase = false;
  if (!kstv::window::PeekUpdateRegion(hwnd, &rects, &erase) || !erase) return;
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  HRGN rgn = RegionOf(rects);
  if (rgn) SelectClipRgn(hdc, rgn);
  SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
  kstv::window::MarkErased(hwnd);
  ReleaseDC(hwnd, hdc);
  if (rgn) DeleteObject(rgn);
}

bool RegionRects(void* region, std::vector<RECT>* rects) {
  DWORD size = GetRegionData(region, 0, nullptr);
  if (size == 0 || size == GDI_ERROR) return false;
  std::vector<unsigned char> buf(size);
  RGNDATA* data = reinterpret_cast<RGNDATA*>(buf.data());
  if (GetRegionData(region, size, data) == 0) return false;
  const RECT* r = reinterpret_cast<const RECT*>(data->Buffer);
  rects->assign(r, r + data->rdh.nCount);
  return true;
}

// Installed with the drawing layer itself, so DefWindowProc paints through
// it in every program that draws.
struct AutoInstall {
  AutoInstall() { InstallWindowSurfaces(); }
} g_autoInstall;

}  // namespace

void InstallWindowSurfaces() {
  static bool done = false;
  if (done) return;
  done = true;
  kstv::window::AddWindowObserver(OnWindowEvent);
  kstv::window::SetPaintHooks(EraseWithBrush, DefaultPaint);
  kstv::window::SetEraseNowHook(EraseNow);
  kstv::window::SetRegionRectsHook(RegionRects);
  InstallClipboardBitmaps();
}

std::uint64_t WindowLayoutGeneration() {
  InstallWindowSurfaces();
  return S().generation;
}

bool GetWindowDrawArea(HWND hwnd, WindowDrawArea* area, bool wholeWindow) {
  InstallWindowSurfaces();
  if (!area || !OfThisProcess(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  *area = WindowDrawArea{};
  HWND top = TopLevelOf(hwnd);
  Buffer* b = BufferOf(top);
  if (!b) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  area->surface.pixels = b->pixels.empty() ? nullptr : b->pixels.data();
  area->surface.width = b->width;
  area->surface.height = b->height;
  area->surface.stride = b->width;
  area->generation = S().generation;
  RECT bounds = wholeWindow ? ToSurface(hwnd, top) : ClientToSurface(hwnd, top);
  area->origin = {bounds.left, bounds.top};
  area->bounds = bounds;
  if (!area->surface.pixels || !ShownAsChild(hwnd)) return true;

  RECT vis;
  if (!kstv::window::IntersectRects(bounds, RECT{0, 0, b->width, b->height}, &vis)) return true;
  // Clipped by the client of every ancestor.
  for (HWND a = hwnd; IsChildStyle(a);) {
    a = GetParent(a);
    if (!a) break;
    if (!kstv::window::IntersectRects(vis, ClientToSurface(a, top), &vis)) return true;
  }
  std::vector<RECT> rects{vis};
  DWORD style = StyleOf(hwnd);
  if (style & WS_CLIPCHILDREN) {
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (StyleOf(c) & WS_VISIBLE) Cut(&rects, ToSurface(c, top));
  }
  // Siblings earlier in the list lie above: they hide the window when it
  // clips its siblings, and they hide every window inside an ancestor
  // that does (a view in a document window behind another one).
  for (HWND a = hwnd; a && IsChildStyle(a); a = GetParent(a)) {
    if (!(StyleOf(a) & WS_CLIPSIBLINGS)) continue;
    for (HWND s = GetWindow(a, GW_HWNDFIRST); s && s != a; s = GetWindow(s, GW_HWNDNEXT))
      if (StyleOf(s) & WS_VISIBLE) Cut(&rects, ToSurface(s, top));
  }
  area->visible = std::move(rects);
  return true;
}

bool GetTopLevelSurface(HWND topLevel, WindowSurface* surface) {
  InstallWindowSurfaces();
  if (!surface) return false;
  *surface = WindowSurface{};
  if (!OfThisProcess(topLevel) || IsChildStyle(topLevel)) return false;
  Buffer* b = BufferOf(topLevel);
  if (!b || b->pixels.empty()) return false;
  surface->pixels = b->pixels.data();
  surface->width = b->width;
  surface->height = b->height;
  surface->stride = b->width;
  return true;
}

HWND SurfaceTopLevelOf(HWND hwnd) { return OfThisProcess(hwnd) ? TopLevelOf(hwnd) : nullptr; }

void MarkWindowSurfaceDirty(HWND hwnd, const RECT& surfaceRect) {
  if (Empty(surfaceRect) || !OfThisProcess(hwnd)) return;
  MarkTopLevelSurfaceDirty(TopLevelOf(hwnd), surfaceRect);
}

void MarkTopLevelSurfaceDirty(HWND topLevel, const RECT& surfaceRect) {
  if (!topLevel || Empty(surfaceRect)) return;
  auto it = S().buffers.find(IdFromHwnd(topLevel));
  if (it == S().buffers.end()) return;
  Buffer& b = it->second;
  RECT r;
  if (!kstv::window::IntersectRects(surfaceRect, RECT{0, 0, b.width, b.height}, &r)) return;
  if (!b.dirty) {
    b.dirtyRect = r;
    b.dirty = true;
    return;
  }
  b.dirtyRect = {std::min(b.dirtyRect.left, r.left), std::min(b.dirtyRect.top, r.top),
                 std::max(b.dirtyRect.right, r.right), std::max(b.dirtyRect.bottom, r.bottom)};
}

bool TakeWindowSurfaceDirty(HWND topLevel, RECT* surfaceRect) {
  auto it = S().buffers.find(IdFromHwnd(topLevel));
  if (it == S().buffers.end() || !it->second.dirty) return false;
  if (surfaceRect) *surfaceRect = it->second.dirtyRect;
  it->second.dirty = false;
  return true;
}

bool TakeWindowUpdate(HWND hwnd, std::vector<RECT>* clientRects, bool* erase) {
  InstallWindowSurfaces();
  return kstv::window::TakeUpdateRegion(hwnd, clientRects, erase);
}

}  // namespace kstv::gdi
