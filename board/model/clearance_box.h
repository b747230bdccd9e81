// The clearance box of an item: its bounds, the clearance other copper
// keeps from it, the layers it spans and its kind. The rule check and the
// area fill compare items by these boxes before they look at shapes.
#pragma once

#include <cstdint>

class PCBLayer;

class PCBClearanceBox {
 public:
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  double clearance = 0.0;
  PCBLayer* layers[2] = {nullptr, nullptr};
  std::int32_t kind = 0;
};
