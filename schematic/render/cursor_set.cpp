// The cursor set's program-wide operations on the live pointer table.
#include "schematic/render/cursor_set.h"

int CCursorSet::SetShape(int index) { return SetPointerShape(index); }

int CCursorSet::GetShape() {
  const CursorShapeTable* table = Instance();
  return table ? table->Current() : 0;
}

CWaitShape::~CWaitShape() {
  if (CursorShapeTable* table = CursorShapeTable::Instance(); table && !table->IsPointerShown()) table->Show();
  CCursorSet::SetShape(m_previous);
}
