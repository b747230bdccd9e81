// The autorouter's high-speed rule dialogs: "FST" (length limits, matched
// lengths, accordion settings, effective via length, differential pairs),
// which opens the three others over copies of its set: "Delay Rules",
// "Noise Rules" and "Parallelism Rules". Each edits a working copy of its
// opener's rule set button by button; OK only closes, and the opener takes
// the copy back whole.
#pragma once

#include <string>

#include "board/dialogs/router_rule_frame.h"

// The dialogs' messages (router_fst_dialogs.kres).
enum PCBRouterFstMessage : int {
  BOARD_MSG_CLASSES_ONLY = 10474,    // "This rule can only apply to net classes"
  BOARD_MSG_TWO_NETS_ONLY = 10475,   // "This rule requires that you select exactly two nets"
};

class RouterFstDialog : public PCBRouterRuleDialog {
 public:
  static constexpr int kActualLengthId = 103;
  static constexpr int kRatioId = 104;
  static constexpr int kMaxId = 301;
  static constexpr int kMinId = 302;
  static constexpr int kToleranceId = 303;
  static constexpr int kViaLengthId = 304;
  static constexpr int kGapId = 305;
  static constexpr int kAmplitudeId = 306;
  static constexpr int kPairGapId = 307;
  static constexpr int kSetLengthId = 506;
  static constexpr int kSameLengthId = 507;
  static constexpr int kSetViaLengthId = 508;
  static constexpr int kSetGapId = 509;
  static constexpr int kSetAmplitudeId = 510;
  static constexpr int kNoiseId = 511;
  static constexpr int kParallelId = 512;
  static constexpr int kDelayId = 513;
  static constexpr int kDiffPairId = 514;
  static constexpr int kHelpId = 4174;

  explicit RouterFstDialog(const PCBRouterRuleRecord& record);

  int OnInitDialog() override;
  int OnButton(int id) override;
  void ResetValues() override;
  void LoadRule(const PCBRule& rule) override;

 private:
  // Replace-then-add of a rule of paramId whose value is the length in id.
  void SetLength(int paramId, int id);
  void SetDiffPair();
};

class RouterDelayDialog : public PCBRouterRuleDialog {
 public:
  static constexpr int kMaxId = 301;
  static constexpr int kMinId = 302;
  static constexpr int kToleranceId = 303;
  static constexpr int kFactorId = 304;
  static constexpr int kPerLengthId = 305;
  static constexpr int kLayersId = 404;
  static constexpr int kSetDelayId = 506;
  static constexpr int kSameDelayId = 507;
  static constexpr int kLayerFactorId = 508;
  static constexpr int kHelpId = 4177;

  explicit RouterDelayDialog(const PCBRouterRuleRecord& record);

  int OnInitDialog() override;
  int OnButton(int id) override;
  void ResetValues() override;
  void LoadRule(const PCBRule& rule) override;

 protected:
  // "Set Same Delay" is for classes only: it follows the target choice.
  void ChooseNets() override;
  void ChooseClass() override;

 private:
  // The number in edit id; -1 for an empty edit.
  double Number(int id);
  void ShowNumber(int id, double value);
  void SetDelay();
  void SetSameDelay();
  void SetLayerFactor();
};

class RouterNoiseDialog : public PCBRouterRuleDialog {
 public:
  static constexpr int kShieldWidthId = 301;
  static constexpr int kShieldGapId = 302;
  static constexpr int kMaxNoiseId = 303;
  static constexpr int kSameAmountId = 304;
  static constexpr int kSameGapId = 305;
  static constexpr int kSameThresholdId = 306;
  static constexpr int kWeightId = 307;
  static constexpr int kAdjacentAmountId = 308;
  static constexpr int kAdjacentGapId = 309;
  static constexpr int kAdjacentThresholdId = 310;
  static constexpr int kLayerId = 404;
  static constexpr int kSecondLayerId = 405;
  static constexpr int kShieldNetId = 801;
  static constexpr int kShieldId = 506;
  static constexpr int kSetMaxNoiseId = 507;
  static constexpr int kSameLayerId = 508;
  static constexpr int kWeightingId = 509;
  static constexpr int kAdjacentLayersId = 510;
  static constexpr int kHelpId = 4175;

  explicit RouterNoiseDialog(const PCBRouterRuleRecord& record);

  int OnInitDialog() override;
  int OnButton(int id) override;
  void ResetValues() override;
  void LoadRule(const PCBRule& rule) override;

 private:
  // The number in edit id; empty for an empty edit.
  double Number(int id, double empty);
  void ShowNumber(int id, double value);
  double Length(int id);
  void ShowLength(int id, double value);
  void Shield();
  void SetMaxNoise();
  // A noise amount per length rule of paramId from the three edits.
  void SetNoiseAmount(int paramId, int amountId, int gapId, int thresholdId);
  void SetWeight();
  // A noise amount rule's values into the three edits.
  void ShowNoiseAmount(const PCBRule& rule, int amountId, int gapId, int thresholdId);
};

class RouterParallelDialog : public PCBRouterRuleDialog {
 public:
  static constexpr int kBetweenClassesId = 201;
  static constexpr int kSameGapId = 301;
  static constexpr int kSameDistanceId = 302;
  static constexpr int kAdjacentGapId = 303;
  static constexpr int kAdjacentDistanceId = 304;
  static constexpr int kSecondClassId = 404;
  static constexpr int kSameLayerId = 506;
  static constexpr int kAdjacentLayersId = 507;
  static constexpr int kHelpId = 4176;

  explicit RouterParallelDialog(const PCBRouterRuleRecord& record);

  int OnInitDialog() override;
  int OnButton(int id) override;
  void ResetValues() override;
  void LoadRule(const PCBRule& rule) override;
  // Both class lists.
  void FillClasses() override;

 private:
  // The length in edit id; -1 for an empty edit.
  double Length(int id);
  void ShowLength(int id, double value);
  void SetMaxRun(int paramId, int gapId, int distanceId);
};
