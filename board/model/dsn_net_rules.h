// The answers a net's autorouter entry gets from its design: the board's
// rule set (minimums, via names, net rules, as PCBDsnRules answers them)
// and the design's own pins block for the net.
#pragma once

#include "board/model/dsn_rules.h"

class PCBDesign;

class PCBDsnNetRules : public PCBDsnRules {
 public:
  // design's rule set and layer table (design null: no rules and no pins).
  explicit PCBDsnNetRules(PCBDesign* design);

  // PCBDesign::WriteDsnNetPins; 10263 without a design.
  int WritePins(CManagedFile* file, PCBItem* net) override;

 private:
  PCBDesign* m_design;
};
