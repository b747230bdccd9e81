// "DFM": the autorouter's passes after routing (test points, mitred corners,
// spread traces), rules of the do-file's final part. It edits a working copy
// of its opener's rule set button by button; OK only closes.
#pragma once

#include "board/dialogs/router_rule_frame.h"

// Of the rule dialogs' frame it has the rule list and Delete; 402 and 403
// are its padstack and class lists, 501 to 504 its own buttons.
class RouterDfmDialog : public PCBRouterRuleDialog {
 public:
  static constexpr int kComponentId = 201;
  static constexpr int kSolderId = 202;
  static constexpr int kOnlyClassId = 203;
  static constexpr int kUseGridId = 204;
  static constexpr int kThruPinsId = 205;
  static constexpr int kMiterBendsId = 206;
  static constexpr int kMiterPinExitsId = 207;
  static constexpr int kMiterTJunctionsId = 208;
  static constexpr int kMiterSlantsId = 209;
  static constexpr int kWirePinId = 210;
  static constexpr int kWireSmtId = 211;
  static constexpr int kWireViaId = 212;
  static constexpr int kDistanceId = 301;
  static constexpr int kGridId = 302;
  static constexpr int kMaxSetbackId = 303;
  static constexpr int kMinSetbackId = 304;
  static constexpr int kPinExitSetbackId = 305;
  static constexpr int kTJunctionSetbackId = 306;
  static constexpr int kSlantSetbackId = 307;
  static constexpr int kTryAmountId = 308;
  static constexpr int kSmallestAmountId = 309;
  static constexpr int kPadstacksId = 402;
  static constexpr int kLayersId = 404;
  static constexpr int kAddTestPointsId = 501;
  static constexpr int kDefaultMitersId = 502;
  static constexpr int kLayerMitersId = 503;
  static constexpr int kSpreadId = 504;
  static constexpr int kHelpId = 4173;

  explicit RouterDfmDialog(const PCBRouterRuleRecord& record);

  int OnInitDialog() override;
  int OnButton(int id) override;
  void ResetValues() override;
  void LoadRule(const PCBRule& rule) override;

 private:
  void AddTestPoints();
  void SetDefaultMiters();
  void SetLayerMiters();
  void SpreadTraces();
  // The miter children of the checked boxes added to parent.
  void AddMiterChildren(PCBRule* parent);
  double Length(int id);
  void ShowLength(int id, double value);
};
