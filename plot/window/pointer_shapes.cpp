// The process's pointer shape table. Until the shapes are loaded from the
// program's resources, the table only keeps the index in use and the show
// count, so that the tools can save and restore shapes.
#include "plot/window/pointer_shapes.h"

namespace {
CursorShapeTable* g_liveTable = nullptr;
}

CursorShapeTable::CursorShapeTable() {
  if (!g_liveTable) g_liveTable = this;
}

CursorShapeTable::~CursorShapeTable() {
  if (g_liveTable == this) g_liveTable = nullptr;
}

int CursorShapeTable::Set(int index) {
  int previous = current_;
  if (index >= 0 && index < kPointerShapeCount) current_ = index;
  return previous;
}

void CursorShapeTable::Restore() {}

int CursorShapeTable::Hide() { return --showCount_; }

int CursorShapeTable::Show() { return ++showCount_; }

CursorShapeTable* CursorShapeTable::Instance() { return g_liveTable; }

int SetPointerShape(int index) {
  CursorShapeTable* table = CursorShapeTable::Instance();
  return table ? table->Set(index) : 0;
}
