// "QDT Net Rules": the autorouter rules of single nets and net classes
// (width, clearance, fixed state, priority, routing style, the pin/via and
// net control groups), each "Set" button replacing the targets' rules of
// its parameters in the working copy at once. Its buttons open the other
// rule dialogs over copies of the set.
#pragma once

#include "board/dialogs/router_rule_frame.h"

class RouterNetRulesDialog : public PCBRouterRuleDialog {
 public:
  static constexpr int kWidthId = 301;
  static constexpr int kClearanceId = 302;
  static constexpr int kPriorityId = 303;
  static constexpr int kStubId = 304;
  static constexpr int kViasPerConnId = 305;
  static constexpr int kViasPerNetId = 306;
  static constexpr int kBendsId = 307;
  static constexpr int kCrossingsId = 308;
  static constexpr int kMixedLayerId = 309;
  static constexpr int kFixedOnId = 103;
  static constexpr int kFixedOffId = 104;
  static constexpr int kMidDrivenId = 105;
  static constexpr int kBalancedId = 106;
  static constexpr int kSimpleDaisyId = 107;
  static constexpr int kPinsAndViasId = 108;
  static constexpr int kAnyCopperId = 109;
  static constexpr int kStarNotDaisyId = 110;
  static constexpr int kSetWidthId = 506;
  static constexpr int kSetClearanceId = 507;
  static constexpr int kSetFixedId = 508;
  static constexpr int kSetPriorityId = 509;
  static constexpr int kSetStyleId = 510;
  static constexpr int kSetPinViaId = 511;
  static constexpr int kSetNetControlId = 512;
  static constexpr int kAdvId = 513;
  static constexpr int kDfmId = 514;
  static constexpr int kHybId = 515;
  static constexpr int kFstId = 516;
  static constexpr int kStyleComboId = 801;
  static constexpr int kHelpId = 4172;

  explicit RouterNetRulesDialog(const PCBRouterRuleRecord& record);

  int OnInitDialog() override;
  int OnButton(int id) override;
  // The style combo's choice acts as its command; the rest to the frame.
  int OnCommand(int id, WPARAM wParam) override;

  void ResetValues() override;
  void LoadRule(const PCBRule& rule) override;

 protected:
  // A fixed state is set for nets only.
  void ChooseNets() override;
  void ChooseClass() override;

 private:
  // Whether the combo stands on "daisychain".
  bool DaisyChosen();
  // The daisy-chain kinds follow the combo.
  void ShowStyleChoice();
  // Replace-then-add of a rule of one value from edit id: none when the
  // edit is empty.
  void SetLengthRule(int paramId, int editId);
  void SetIntegerRule(int paramId, int editId);
  void SetFixed();
  void SetRoutingStyle();
  // A "Set Rules" group: the parameters removed first, then each rule
  // whose value the group holds.
  void SetPinViaRules();
  void SetNetControlRules();
  // Whether edit id holds a value: not empty and not a typed -1; *value
  // gets it (a length when length, else an integer).
  bool HeldValue(int editId, bool length, double* value);
};
