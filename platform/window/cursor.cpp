// The process's mouse pointer: the table of system shapes, the shape in use,
// the show counter and where the pointer is.
#include "platform/window/cursor.h"

#include <algorithm>
#include <cstdint>

#include "platform/kernel/handles.h"
#include "platform/window/backend.h"
#include "platform/window/window.h"

namespace {

struct SystemShape {
  unsigned id;
};

// Handles are the addresses of these records.
SystemShape g_shapes[] = {{32512}, {32513}, {32514}, {32515}, {32642}, {32643},
                          {32644}, {32645}, {32646}, {32648}, {32649}, {32650}};

HCURSOR HandleOf(SystemShape& shape) { return &shape; }

HCURSOR g_current = HandleOf(g_shapes[0]);
// A mouse is always present on this host, so the counter starts at 0.
int g_showCount = 0;
kstv::window::PointerObserver g_observer = nullptr;

// Where the pointer is (screen coordinates), the window that had the last
// mouse input, and the screen's pointer mover.
POINT g_pointer{0, 0};
bool g_clipped = false;
RECT g_clip{};
HWND g_pointerWindow = nullptr;
kstv::window::PointerWarp g_warp = nullptr;

void Tell() {
  if (g_observer) g_observer(g_showCount >= 0 ? g_current : nullptr);
}

}  // namespace

HCURSOR LoadSystemCursor(const char* name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  const unsigned id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
  for (SystemShape& shape : g_shapes)
    if (shape.id == id) return HandleOf(shape);
  return nullptr;
}

unsigned SystemCursorId(HCURSOR cursor) {
  for (SystemShape& shape : g_shapes)
    if (HandleOf(shape) == cursor) return shape.id;
  return 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR previous = g_current;
  g_current = cursor;
  if (previous != cursor) Tell();
  return previous;
}

HCURSOR GetCursor() { return g_current; }

int ShowCursor(BOOL show) {
  const bool wasShown = g_showCount >= 0;
  g_showCount += show ? 1 : -1;
  if (wasShown != (g_showCount >= 0)) Tell();
  return g_showCount;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *point = g_pointer;
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  g_clipped = rect != nullptr;
  if (rect) {
    g_clip = RECT{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                  std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
  }
  return TRUE;
}

BOOL GetClipCursor(RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *rect = g_clipped ? g_clip : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // The right and bottom edges lie outside the rectangle.
  if (g_clipped) {
    x = std::clamp(x, g_clip.left, std::max(g_clip.left, g_clip.right - 1));
    y = std::clamp(y, g_clip.top, std::max(g_clip.top, g_clip.bottom - 1));
  }
  g_pointer = POINT{x, y};
  if (g_warp) {
    g_warp(x, y);
    return TRUE;
  }
  // Headless there is no pointer to move: the window under it hears of the
  // move as it would from the system.
  HWND hwnd = g_pointerWindow;
  POINT client = g_pointer;
  RECT area{};
  if (hwnd && IsWindow(hwnd) && ScreenToClient(hwnd, &client) && GetClientRect(hwnd, &area) && client.x >= 0 &&
      client.y >= 0 && client.x < area.right && client.y < area.bottom)
    kstv::window::PostMouseInput(hwnd, WM_MOUSEMOVE, 0, client, g_pointer);
  return TRUE;
}

namespace kstv::window {
void NotePointer(HWND hwnd, POINT screen) {
  g_pointer = screen;
  g_pointerWindow = hwnd;
}

void SetPointerWarp(PointerWarp warp) { g_warp = warp; }

void SetPointerObserver(PointerObserver observer) {
  g_observer = observer;
  Tell();
}
}  // namespace kstv::window
