// The cursor set's program-wide operations on the live pointer table.
#include "schematic/render/cursor_set.h"

#include "schematic/objects/busy_indicator.h"

int CCursorSet::SetShape(int index) { return SetPointerShape(index); }

int CCursorSet::GetShape() {
  const CursorShapeTable* table = Instance();
  return table ? table->Current() : 0;
}

CWaitShape::~CWaitShape() {
  if (CursorShapeTable* table = CursorShapeTable::Instance(); table && !table->IsPointerShown()) table->Show();
  CCursorSet::SetShape(m_previous);
}

namespace {

class CCursorSetBusyIndicator : public IBusyIndicator {
 public:
  int Begin() override {
    if (CCursorSet::GetShape() == CURSOR_HOURGLASS) return kAlreadyShown;
    return CCursorSet::SetShape(CURSOR_HOURGLASS);
  }
  void End(int token) override {
    if (token == kAlreadyShown) return;
    if (CursorShapeTable* table = CursorShapeTable::Instance(); table && !table->IsPointerShown()) table->Show();
    CCursorSet::SetShape(token);
  }

 private:
  // Begin found the hourglass shown: nothing to put back.
  static constexpr int kAlreadyShown = -1;
};

}  // namespace

IBusyIndicator& CursorSetBusyIndicator() {
  static CCursorSetBusyIndicator indicator;
  return indicator;
}
