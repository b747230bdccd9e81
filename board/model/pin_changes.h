// The footprint changes an edit step has recorded on its canvas and not yet
// applied to the nets (PCBCanvas::RecordPinChange, ApplyPinChanges).
#pragma once

#include <cstdint>
#include <vector>

#include "board/model/poly_item_iter.h"

// Lists of pins only: the pins stay their components'.
class PCBPendingPinChanges {
 public:
  // The old pins whose places new pins take, the new pins (with the old
  // pins' ids), the third list a change hands over (the old pins left
  // without a place), and the components (ids) that changed.
  PolyItemIter oldPins;
  PolyItemIter newPins;
  PolyItemIter extraPins;
  std::vector<std::int32_t> componentIds;
};
