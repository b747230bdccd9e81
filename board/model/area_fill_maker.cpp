// The registered maker of area fills for the net record reader.
#include "board/model/area_fill_maker.h"

namespace {

PCBAreaFillMaker& Registered() {
  static PCBAreaFillMaker maker = AreaFillKindMaker();
  return maker;
}

}  // namespace

PCBAreaFillMaker SetAreaFillMaker(PCBAreaFillMaker maker) {
  PCBAreaFillMaker previous = Registered();
  Registered() = maker;
  return previous;
}

int HasAreaFillMaker() { return Registered() != nullptr ? 1 : 0; }

PCBItem* NewAreaFill() { return Registered() != nullptr ? Registered()() : nullptr; }
