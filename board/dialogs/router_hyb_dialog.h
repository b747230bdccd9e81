// "HYB": the board-wide blind and buried via settings of the autorouter rule
// set (vias under surface-mount pads, the buried via gap, which via
// padstacks are blind or buried). It edits a working copy of its opener's
// rule set and rebuilds every rule of its category on OK.
#pragma once

#include "board/dialogs/router_rule_frame.h"

// Of the rule dialogs' frame it takes only the board, the working copy and
// the units: its list 401 is the via padstacks, not rules.
class RouterHybDialog : public PCBRouterRuleDialog {
 public:
  static constexpr int kBlindBuriedId = 201;
  static constexpr int kUnderSmdId = 202;
  static constexpr int kFitSmdId = 203;
  static constexpr int kGridSmdId = 204;
  static constexpr int kBuriedGapId = 301;
  static constexpr int kPadstacksId = 401;
  static constexpr int kHelpId = 4179;

  explicit RouterHybDialog(const PCBRouterRuleRecord& record);

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnCommand(int id, WPARAM wParam) override;

 private:
  void EnableBlindBuried(bool on);
  void EnableUnderSmd(bool on);
  void LoadRules();
  void StoreRules();
};
