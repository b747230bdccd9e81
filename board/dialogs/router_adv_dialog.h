// "ADV": per net or net class, the via padstack the autorouter uses, the
// layers it routes on, and a width and clearance per layer. It edits a
// working copy of its opener's rule set button by button; OK only closes.
#pragma once

#include "board/dialogs/router_rule_frame.h"

class RouterAdvDialog : public PCBRouterRuleDialog {
 public:
  static constexpr int kWidthId = 301;
  static constexpr int kClearanceId = 302;
  static constexpr int kViaId = 404;
  static constexpr int kRouteLayersId = 405;
  static constexpr int kWidthLayersId = 406;
  static constexpr int kSetViaId = 506;
  static constexpr int kSetLayersId = 507;
  static constexpr int kSetForLayersId = 508;
  static constexpr int kHelpId = 4178;

  explicit RouterAdvDialog(const PCBRouterRuleRecord& record);

  int OnInitDialog() override;
  int OnButton(int id) override;
  void ResetValues() override;
  void LoadRule(const PCBRule& rule) override;

 private:
  void SetVia();
  void SetLayers();
  void SetForLayers();
};
