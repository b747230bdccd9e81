// Test definition of the cursor manager: the shape in force is a number.
#include "schematic/view/cursor_set.h"

namespace {
int g_shape = 0;
}

int CCursorSet::SetShape(int index) {
  const int previous = g_shape;
  g_shape = index;
  return previous;
}

int CCursorSet::GetShape() { return g_shape; }
