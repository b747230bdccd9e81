// "Mfg Minimum Rules" ("DLG_DESIGN_RULES"): the six manufacturing minimums
// the board's rule check uses, as length texts in the current unit. OK
// refuses a negative minimum (the dialog stays open); a change of any
// minimum asks whether to check the whole board again, which the opening
// command then does. Cancel keeps nothing.
#pragma once

#include "board/dialogs/pcb_dialog.h"
#include "board/model/drc_rules.h"

inline constexpr const char kDesignRulesTemplate[] = "DLG_DESIGN_RULES";

class DesignRulesDialog : public PCBDialog {
 public:
  static constexpr int kDrillClearanceId = 301;
  static constexpr int kCopperClearanceId = 302;
  static constexpr int kTraceWidthId = 303;
  static constexpr int kAnnularRingId = 304;
  static constexpr int kDrillDiameterId = 305;
  static constexpr int kSpokeWidthId = 306;
  static constexpr int kHelpId = 4189;

  // current: the rule check's six minimums in its order (null: the
  // defaults alone).
  explicit DesignRulesDialog(const double current[PCB_MIN_COUNT]);

  int OnInitDialog() override;
  // OK checks, stores and asks; Cancel only ends.
  int OnButton(int id) override;
  DlgPosition* GetPositionRecord() override { return &SavedPosition(); }
  // Where the dialog was last closed during this run of the program.
  static DlgPosition& SavedPosition();

  // After OK: the minimums typed, in the rule check's order; changed: 1
  // when one differs from the current ones; checkBoard: 1 when the user
  // asked for a whole-board check with them.
  double values[PCB_MIN_COUNT];
  int changed = 0;
  int checkBoard = 0;

 private:
  double m_current[PCB_MIN_COUNT];
};
