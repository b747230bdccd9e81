// The process's mouse pointer shape: the table of system shapes and the
// shape in use.
#include "platform/window/cursor.h"

#include <cstdint>

namespace {

struct SystemShape {
  unsigned id;
};

// Handles are the addresses of these records.
SystemShape g_shapes[] = {{32512}, {32514}};

HCURSOR HandleOf(SystemShape& shape) { return &shape; }

HCURSOR g_current = HandleOf(g_shapes[0]);

}  // namespace

HCURSOR LoadSystemCursor(const char* name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  const unsigned id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
  for (SystemShape& shape : g_shapes)
    if (shape.id == id) return HandleOf(shape);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR previous = g_current;
  g_current = cursor;
  return previous;
}

HCURSOR GetCursor() { return g_current; }
