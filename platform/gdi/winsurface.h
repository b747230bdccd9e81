// Back buffers of windows, and where each window draws in them.
//
// Every top-level window of this process owns one back buffer the size of
// the whole window (its non-client area included), created on first use and re-made when the window's size
// changes. Child windows draw into the back buffer of their top-level window
// at their offset, clipped by their ancestors (and by their children with
// WS_CLIPCHILDREN, by the siblings above them with WS_CLIPSIBLINGS). The
// screen backend presents what changed; headless, the buffers are only read
// back (captures, GetPixel).
//
// Pixels are 0x00RRGGBB words, rows top-down, as the raster engine uses.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window/wintypes_ui.h"

namespace kstv::gdi {

// One top-level window's back buffer. The pointer stays valid until the
// window is resized or destroyed (see WindowDrawArea::generation).
struct WindowSurface {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // 32-bit words from one row to the next
};

// Where a window draws: everything is in surface (device) coordinates.
struct WindowDrawArea {
  WindowSurface surface;         // the top-level window's back buffer
  POINT origin{};                // surface position of the window's client (0,0), or of its corner
  RECT bounds{};                 // the client (or whole window) rect in surface coordinates (may reach past the surface)
  std::vector<RECT> visible;     // disjoint rectangles the window may touch; empty: draws nowhere
  std::uint64_t generation = 0;  // changes whenever any of the above may have changed
};

// The draw area of a window of this process (creating the back buffer when
// needed). FALSE with ERROR_INVALID_WINDOW_HANDLE for a null handle or a
// window of another process. A child window that is hidden (itself or a
// parent) draws nowhere; a top-level window draws into its own buffer
// whether shown or not, so hidden windows can be painted and captured.
// With wholeWindow the area is the whole window, its non-client parts
// included (GetWindowDC), else its client area.
bool GetWindowDrawArea(HWND hwnd, WindowDrawArea* area, bool wholeWindow = false);

// Cheap check whether a draw area fetched before is still right: the
// generation counter of the whole layout (any window created, moved, resized,
// shown, hidden or destroyed bumps it).
std::uint64_t WindowLayoutGeneration();

// The back buffer of a top-level window (not a child), null pixels when the
// handle is not a top-level window of this process.
bool GetTopLevelSurface(HWND topLevel, WindowSurface* surface);

// Drawing code reports what it changed (surface coordinates of the window's
// top-level buffer), so the screen backend presents only that.
void MarkWindowSurfaceDirty(HWND hwnd, const RECT& surfaceRect);
// The two steps of it, for a caller that keeps the first between draws
// (while WindowLayoutGeneration stays): the top-level window whose buffer
// holds hwnd's pixels (null when hwnd is no window of this process), and
// the marking of that buffer.
HWND SurfaceTopLevelOf(HWND hwnd);
void MarkTopLevelSurfaceDirty(HWND topLevel, const RECT& surfaceRect);
// The screen backend takes the union of the changes since it last asked;
// FALSE when nothing changed.
bool TakeWindowSurfaceDirty(HWND topLevel, RECT* surfaceRect);

// For BeginPaint: takes the window's update region (client coordinates,
// disjoint rectangles) and validates the window. *erase tells whether the
// background is still to be erased (WM_ERASEBKGND due). FALSE when the
// window had no update region (rects then empty, *erase false). The bounding
// box of the rects is the rcPaint of the PAINTSTRUCT.
bool TakeWindowUpdate(HWND hwnd, std::vector<RECT>* clientRects, bool* erase);

// Puts the window layer's painting hooks in place (WM_ERASEBKGND with the
// class brush, WM_PAINT in DefWindowProc through BeginPaint/EndPaint) and
// the back buffer bookkeeping. Idempotent; every function above calls it,
// so a program that draws never has to.
void InstallWindowSurfaces();
// Lets the clipboard take and give bitmaps (CF_BITMAP); part of the above.
void InstallClipboardBitmaps();

}  // namespace kstv::gdi
