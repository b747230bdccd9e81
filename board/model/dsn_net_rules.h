// The answers a net's autorouter entry gets from its design: the board's
// rule set (minimums, via names, net rules, as PCBDsnRules answers them)
// and the design's own pins block for the net.
#pragma once

#include "board/model/dsn_rules.h"
#include "board/model/pcb_design.h"


class PCBDsnNetRules : public PCBDsnRules {
 public:
  // design's rule set and layer table (design null: no rules and no pins);
  // pins, when given, the design's pins by net gathered beforehand
  // (PCBDesign::CollectDsnPins, not owned).
  explicit PCBDsnNetRules(PCBDesign* design, const PCBDsnPinTable* pins = nullptr);

  // PCBDesign::WriteDsnNetPins; 10263 without a design.
  int WritePins(CManagedFile* file, PCBItem* net) override;

 private:
  PCBDesign* m_design;
  const PCBDsnPinTable* m_pins;
};
