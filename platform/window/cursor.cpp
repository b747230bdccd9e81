// The process's mouse pointer: the table of system shapes, the shape in use
// and the show counter.
#include "platform/window/cursor.h"

#include <cstdint>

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

namespace kstv::window {
void SetPointerObserver(PointerObserver observer) {
  g_observer = observer;
  Tell();
}
}  // namespace kstv::window
