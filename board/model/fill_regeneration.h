// What a net asks of its area fills when their copper may be out of date:
// whether a fill must be generated again, and the generation itself. The
// area fill kind answers it; a fill list member that does not is left
// alone.
#pragma once

class PCBDesign;
class PCBItemList;

class PCBFillRegeneration {
 public:
  virtual ~PCBFillRegeneration() = default;

  // 1 when the fill's copper is out of date and it is not shown in the
  // DRAFT display mode.
  virtual int NeedsRegeneration() const = 0;
  // The fill's copper made again for the design, the net's pins given:
  // 0 when done or nothing needed doing, non-zero when it could not be
  // made (the fill is then left stale).
  virtual int Generate(PCBDesign* design, PCBItemList* pins) = 0;
};
