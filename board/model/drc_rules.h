// The manufacturing minimums of a board's rule check and the two things the
// board model asks of the check: taking a copy of an error into the
// design's error list, and applying changed minimums, after which only the
// errors that still hold remain.
#pragma once

class CPtrDList;
class PCBCanvas;
class PCBDesign;
class PCBDrcError;

// The six minimums (inches), in the order the rules keep them.
enum PCBDrcMinimum : int {
  PCB_MIN_COPPER_CLEARANCE = 0,
  PCB_MIN_DRILL_CLEARANCE = 1,
  PCB_MIN_TRACE_WIDTH = 2,
  PCB_MIN_ANNULAR_RING = 3,
  PCB_MIN_DRILL_DIAMETER = 4,
  PCB_MIN_SPOKE_WIDTH = 5,
  PCB_MIN_COUNT = 6,
};

class PCBDrcRules {
 public:
  // 0.006, 0.012, 0.008, 0.01, 0.01 and 0.01 inch.
  PCBDrcRules();

  // Copies the six values into out.
  void GetMinimums(double out[PCB_MIN_COUNT]) const;
  double Get(int which) const;
  // Stores the six values, a negative one as 0.
  void SetMinimums(const double values[PCB_MIN_COUNT]);

 private:
  double m_values[PCB_MIN_COUNT];
};

class PCBRuleCheck {
 public:
  // The minimums the errors are checked against.
  PCBDrcRules rules;
  // While set, an error added to the list is drawn at once (off until the
  // editor turns it on).
  int drawNewErrors = 0;

  // Appends a copy of prototype (objects, layer, position, flags, type and
  // half size; texts copied) to errors and, while drawNewErrors is set,
  // draws it through canvas. The copy, or null when an argument is missing.
  PCBDrcError* AddError(PCBCanvas* canvas, CPtrDList* errors, const PCBDrcError* prototype);
  // Sets design's minimums to values (negative ones as 0) and deletes every
  // error of design's list that no longer holds under them (Recheck 0):
  // the number deleted.
  int ApplyRules(PCBDesign* design, const double values[PCB_MIN_COUNT]);
};

// One minimum (PCB_MIN_*) of design's rule check; 0 without a design, so
// that a part drawn outside a board widens nothing.
double RuleMinimum(PCBDesign* design, int which);
