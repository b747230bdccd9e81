// The cursor set's program-wide operations on the live pointer table.
#include "schematic/render/cursor_set.h"

#include "platform/window/cursor.h"
#include "schematic/objects/busy_indicator.h"

int CCursorSet::SetShape(int index) { return SetPointerShape(index); }

int CCursorSet::GetShape() {
  const CursorShapeTable* table = Instance();
  return table ? table->Current() : 0;
}

namespace {

class CCursorSetBusyIndicator : public IBusyIndicator {
 public:
  // The token End needs depends on the pointer: the former cursor handle for kSystemWait,
  // otherwise the former shape number or kAlreadyShown.
  std::intptr_t Begin(BusyPointer pointer) override {
    switch (pointer) {
      case BusyPointer::kSystemWait:
        return reinterpret_cast<std::intptr_t>(SetCursor(LoadSystemCursor(IDC_WAIT)));
      case BusyPointer::kHourglassUnlessShown:
        if (CCursorSet::GetShape() == CURSOR_HOURGLASS) return kAlreadyShown;
        break;
      case BusyPointer::kHourglass:
        break;
    }
    return CCursorSet::SetShape(CURSOR_HOURGLASS);
  }
  // Must get the same pointer value as Begin, since that decides whether the token is read as a
  // handle or as a number.
  void End(BusyPointer pointer, std::intptr_t token) override {
    if (pointer == BusyPointer::kSystemWait) {
      SetCursor(reinterpret_cast<HCURSOR>(token));
      return;
    }
    // Without this test the marker -1 would be passed on as a shape number.
    if (pointer == BusyPointer::kHourglassUnlessShown && token == kAlreadyShown) return;
    PutPointerShapeBack(static_cast<int>(token));
  }

 private:
  // Begin found the hourglass shown: nothing to put back.
  static constexpr std::intptr_t kAlreadyShown = -1;
};

}  // namespace

IBusyIndicator& CursorSetBusyIndicator() {
  // Built on the first call; every caller shares the one object, which holds no state between
  // Begin and End.
  static CCursorSetBusyIndicator indicator;
  return indicator;
}
