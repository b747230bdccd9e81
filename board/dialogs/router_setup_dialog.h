// "QDT Setup": the board-wide autorouter settings of a working copy of the
// rule set: the default width and clearances, the default via padstack,
// the trace and via grids (also per layer and per via) and the general
// routing controls, which OK turns into the copy's BASIC rules.
#pragma once

#include <initializer_list>
#include <string>

#include "board/dialogs/pcb_dialog.h"
#include "board/dialogs/router_rule_frame.h"

class PCBNetRules;
class PCBRule;
class PCBUnits;

class RouterSetupDialog : public PCBDialog {
 public:
  static constexpr int kMidDrivenId = 101;
  static constexpr int kBalancedId = 102;
  static constexpr int kSimpleDaisyId = 103;
  static constexpr int kPinsAndViasId = 104;
  static constexpr int kAnyCopperId = 105;
  static constexpr int kStarNotDaisyId = 106;
  static constexpr int kOffGridId = 201;
  static constexpr int kSameNetId = 202;
  static constexpr int kNoDiagonalsId = 203;
  static constexpr int kFanoutViaId = 204;
  static constexpr int kWidthId = 301;
  static constexpr int kClearanceId = 302;
  static constexpr int kViaClearanceId = 303;
  static constexpr int kTraceGridId = 304;
  static constexpr int kViaGridId = 305;
  static constexpr int kMixedLayerId = 306;
  static constexpr int kBendsId = 307;
  static constexpr int kWrongWayId = 308;
  static constexpr int kCrossingsId = 309;
  static constexpr int kStubId = 310;
  static constexpr int kViasPerConnId = 311;
  static constexpr int kViasPerNetId = 312;
  static constexpr int kPadTurnGapId = 313;
  static constexpr int kSmdTurnGapId = 314;
  static constexpr int kPadstacksId = 401;
  static constexpr int kLayersId = 402;
  static constexpr int kViasId = 403;
  static constexpr int kApplyLayerId = 501;
  static constexpr int kApplyViaId = 502;
  static constexpr int kStyleComboId = 801;
  static constexpr int kHelpId = 4180;

  // A list line holds at most this many characters.
  static constexpr int kLineSize = 100;

  // record's design gives the lists and the units; its rules are the copy
  // edited (neither owned).
  explicit RouterSetupDialog(const PCBRouterRuleRecord& record);

  int OnInitDialog() override;
  // OK rebuilds the copy's BASIC rules; 401, 501, 502 as their buttons.
  int OnButton(int id) override;
  // The padstack list's and the combo's selection changes act as their
  // commands.
  int OnCommand(int id, WPARAM wParam) override;

 private:
  PCBUnits& Units() const;
  // The copy's BASIC rules, in list order, over what the controls show.
  void LoadBasicRules();
  void LoadBasicRule(const PCBRule& rule);
  // The line of list id that begins with name becomes name, " - " and
  // the grid; a line too long for the list is left and said.
  void ShowGrid(int listId, const std::string& name, double grid);
  // The padstack chosen in 401 becomes the copy's default via.
  void ChooseViaPadstack();
  // Apply to Layer / Apply to Via: the selected line of listId takes the
  // spacing of editId, or loses its own.
  void ApplyGrid(int listId, int editId);
  void ShowStyleChoice();
  void FillUsedVias();
  // The copy's BASIC rules from the controls.
  void BuildRules();

  void CheckOne(int id, std::initializer_list<int> others);
  std::string ItemText(int id);

  PCBDesign* m_design;
  PCBNetRules* m_rules;
};
