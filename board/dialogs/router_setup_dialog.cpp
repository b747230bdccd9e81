/*
 * Shows the basic rules and default sizes of a rule set and writes them back as a whole.
 * OnInitDialog puts the controls in their default state, then LoadBasicRules lays the existing
 * rules over it. Edits stay in the controls until OK, when BuildRules drops the basic rules and
 * makes them anew; the via padstack is the exception and changes the set at once. LoadBasicRule
 * and BuildRules must therefore mirror each other. Grids of single layers and vias live as text in
 * their list lines, such as "TOP - 0.001", and are parsed back from there.
 */
#include "board/dialogs/router_setup_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/list_selection.h"
#include "board/dialogs/router_rule_lists.h"
#include "board/model/autorouter_rule.h"
#include "board/model/environment.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_units.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"

namespace {

// These texts both fill the combo box and are compared with its selected line, so the two uses
// have to share the constants.
constexpr const char kStarburst[] = "starburst";
constexpr const char kDaisychain[] = "daisychain";
// The grids the dialog offers before a rule says otherwise: 0.001 inch.
constexpr double kDefaultGrid = 0.001;
// Edit texts are read up to this size.
constexpr int kTextSize = 512;

// Null for padstack or layer means the rule names none. Only the grid rules of a single via or
// layer pass one.
std::unique_ptr<PCBRule> BasicRule(int kind, int paramId, const char* padstack, const char* layer, double value) {
  return std::make_unique<PCBRule>(kind, PCB_RULE_BASIC, paramId, nullptr, nullptr, padstack, layer, value, 0.0);
}

}  // namespace

RouterSetupDialog::RouterSetupDialog(const PCBRouterRuleRecord& record)
    : m_design(record.design), m_rules(record.rules) {
  SetTemplate(kRouterSetupTemplate);
  m_helpId = kHelpId;
}

PCBUnits& RouterSetupDialog::Units() const { return PCBRouterRuleDialog::DesignUnits(m_design); }

// A failed read gives an empty text, which BuildRules takes as "no rule".
std::string RouterSetupDialog::ItemText(int id) {
  char text[kTextSize] = "";
  if (GetItemText(id, text, sizeof text) == nullptr) text[0] = '\0';
  return text;
}

// The buttons of a group are kept exclusive by hand, so others has to list every other member of
// the group.
void RouterSetupDialog::CheckOne(int id, std::initializer_list<int> others) {
  CheckItem(id);
  for (int other : others) UncheckItem(other);
}

int RouterSetupDialog::OnInitDialog() {
  const DlgListEntry sample{PCBRouterRuleDialog::kExtentSample, 0, 1};
  // The lists get a fixed extent from the sample text, independent of the names added below.
  for (int id : {kPadstacksId, kLayersId, kViasId}) SetListExtent(id, &sample, 1, 0);
  for (const std::string& layer : RouterLayerNames(m_design)) AddListString(kLayersId, layer.c_str());
  for (const std::string& via : RouterViaPadstackNames(m_design)) AddListString(kPadstacksId, via.c_str());
  FillUsedVias();

  if (m_rules != nullptr) {
    ShowLengthItem(kWidthId, m_rules->defaultWidth, Units());
    ShowLengthItem(kClearanceId, m_rules->defaultClearance, Units());
    ShowLengthItem(kViaClearanceId, m_rules->viaClearance, Units());
  }
  // The set's via padstack is looked up in the list, and the first line is selected when it has
  // none or it is not found. This selection sends no LBN_SELCHANGE, so ChooseViaPadstack does not
  // run and the set stays unchanged.
  const char* via = m_rules != nullptr ? m_rules->GetViaPadstack() : nullptr;
  const LRESULT at = via != nullptr ? FindListString(kPadstacksId, via, -1) : -1;
  SetListCurSel(kPadstacksId, at >= 0 ? static_cast<int>(at) : 0);
  ShowLengthItem(kTraceGridId, kDefaultGrid, Units());
  ShowLengthItem(kViaGridId, kDefaultGrid, Units());
  SendDlgItemMessage(m_hWnd, kStyleComboId, CB_RESETCONTENT, 0, 0);
  AddComboString(kStyleComboId, kStarburst);
  AddComboString(kStyleComboId, kDaisychain);
  SelectComboString(kStyleComboId, kStarburst);
  // Starburst is the starting style, and the three daisy-chain kinds apply only to daisychain.
  for (int id : {kMidDrivenId, kBalancedId, kSimpleDaisyId}) DisableItem(id);
  CheckItem(kOffGridId);
  UncheckItem(kSameNetId);
  UncheckItem(kNoDiagonalsId);
  CheckOne(kStarNotDaisyId, {kPinsAndViasId, kAnyCopperId});
  CheckItem(kFanoutViaId);
  for (int id : {kMixedLayerId, kBendsId, kWrongWayId, kCrossingsId, kStubId, kViasPerConnId, kViasPerNetId,
                 kPadTurnGapId, kSmdTurnGapId})
    SetItemText(id, "");
  // This has to come last: the rules overwrite the defaults set above, and the grid rules need the
  // layer and via lines to exist already.
  LoadBasicRules();
  return 0;
}

int RouterSetupDialog::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  if (id == kPadstacksId) {
    if (code == LBN_SELCHANGE) ChooseViaPadstack();
    return 0;
  }
  if (id == kStyleComboId) {
    if (code == CBN_SELCHANGE) ShowStyleChoice();
    return 0;
  }
  // Selecting a layer or via has no effect by itself; ApplyGrid reads the selection when its
  // button is pressed.
  if (id == kLayersId || id == kViasId) return 0;
  return CDlgBase::OnCommand(id, wParam);
}

int RouterSetupDialog::OnButton(int id) {
  switch (id) {
    case IDOK:
      // On OK the controls are turned into rules before the dialog closes. Cancel skips this step.
      BuildRules();
      return 1;
    case IDCANCEL: return 1;
    case kPadstacksId: ChooseViaPadstack(); return 0;
    case kApplyLayerId: ApplyGrid(kLayersId, kTraceGridId); return 0;
    case kApplyViaId: ApplyGrid(kViasId, kViaGridId); return 0;
    case kStyleComboId: ShowStyleChoice(); return 0;
    default: return 0;
  }
}

// The refilled lines carry bare names. A caller that wants the stored grids shown has to run
// LoadBasicRules afterwards, as both callers do.
void RouterSetupDialog::FillUsedVias() {
  SendDlgItemMessage(m_hWnd, kViasId, LB_RESETCONTENT, 0, 0);
  if (m_rules == nullptr) return;
  std::vector<std::string> vias;
  m_rules->CollectUsedVias(&vias);
  for (const std::string& via : vias) AddListString(kViasId, via.c_str());
}

void RouterSetupDialog::LoadBasicRules() {
  if (m_rules == nullptr) return;
  std::vector<PCBRule*> rules;
  m_rules->CollectRulesByCategory(PCB_RULE_BASIC, &rules);
  for (const PCBRule* rule : rules) LoadBasicRule(*rule);
}

// A rule changes only the controls of its own parameter, so a parameter without a rule keeps what
// its control already shows. When a parameter occurs more than once, the last rule in the list
// wins.
void RouterSetupDialog::LoadBasicRule(const PCBRule& rule) {
  switch (rule.ParamId()) {
    case PCB_RULE_TRACE_GRID: ShowLengthItem(kTraceGridId, rule.value, Units()); break;
    case PCB_RULE_VIA_GRID: ShowLengthItem(kViaGridId, rule.value, Units()); break;
    case PCB_RULE_GRID_LAYER: ShowGrid(kLayersId, rule.layer, rule.value); break;
    case PCB_RULE_GRID_VIA: ShowGrid(kViasId, rule.padstack, rule.value); break;
    case PCB_RULE_SAME_NET_CHECKING: CheckItem(kSameNetId); break;
    case PCB_RULE_NO_DIAGONALS: CheckItem(kNoDiagonalsId); break;
    case PCB_RULE_MAX_WRONG_WAY: ShowLengthItem(kWrongWayId, rule.value, Units()); break;
    // The box shows the opposite of the rule: the rule's presence clears it, and BuildRules adds
    // the rule when the box is clear. The fanout via box works the same way.
    case PCB_RULE_STAY_ON_GRID: UncheckItem(kOffGridId); break;
    case PCB_RULE_PAD_TO_TURN_GAP: ShowLengthItem(kPadTurnGapId, rule.value, Units()); break;
    case PCB_RULE_SMD_TO_TURN_GAP: ShowLengthItem(kSmdTurnGapId, rule.value, Units()); break;
    case PCB_RULE_USE_FANOUT_VIA_AS_WELL: UncheckItem(kFanoutViaId); break;
    case PCB_RULE_T_JUNCTION: CheckOne(kAnyCopperId, {kPinsAndViasId, kStarNotDaisyId}); break;
    case PCB_RULE_NO_T_JUNCTION: CheckOne(kPinsAndViasId, {kAnyCopperId, kStarNotDaisyId}); break;
    case PCB_RULE_STUB_FROM_PIN: ShowLengthItem(kStubId, rule.value, Units()); break;
    case PCB_RULE_MAX_VIAS_PER_CONN: ShowIntegerItem(kViasPerConnId, rule.value); break;
    case PCB_RULE_MAX_TOTAL_VIAS: ShowIntegerItem(kViasPerNetId, rule.value); break;
    case PCB_RULE_MAX_BENDS_PER_CONN: ShowIntegerItem(kBendsId, rule.value); break;
    case PCB_RULE_MAX_CROSSINGS_PER_CONN: ShowIntegerItem(kCrossingsId, rule.value); break;
    case PCB_RULE_MAX_TRACE_ON_MIXED_LAYER: ShowLengthItem(kMixedLayerId, rule.value, Units()); break;
    // The presence of this rule means daisychain; starburst has no rule. The first child tells the
    // kind, and a rule without a child, or with another one, shows as simple.
    case PCB_RULE_ROUTING_STYLE: {
      SelectComboString(kStyleComboId, kDaisychain);
      for (int id : {kMidDrivenId, kBalancedId, kSimpleDaisyId}) EnableItem(id);
      const PCBRule* child = rule.ChildCount() > 0 ? rule.ChildAt(0) : nullptr;
      if (child != nullptr && child->ParamId() == PCB_RULE_DAISY_MID) {
        CheckOne(kMidDrivenId, {kBalancedId, kSimpleDaisyId});
      } else if (child != nullptr && child->ParamId() == PCB_RULE_DAISY_BALANCED) {
        CheckOne(kBalancedId, {kMidDrivenId, kSimpleDaisyId});
      } else {
        CheckOne(kSimpleDaisyId, {kMidDrivenId, kBalancedId});
      }
      break;
    }
    default: break;
  }
}

// The line is rebuilt from the rule's name and not from its present text, so loading the rules
// again replaces a grid and does not append a second one. A name that is not in the list is
// skipped.
void RouterSetupDialog::ShowGrid(int listId, const std::string& name, double grid) {
  const LRESULT at = FindListString(listId, name.c_str(), -1);
  if (at < 0) return;
  char formatted[kLineSize] = "";
  Units().FormatLength(grid, formatted, sizeof formatted);
  const std::string line = name + " - " + formatted;
  // A text that would not fit the line size with its terminator leaves the old line in place after
  // the warning.
  if (line.size() >= static_cast<std::size_t>(kLineSize)) {
    MsgBoxWarningId(BOARD_MSG_NAME_TOO_LARGE, name.c_str());
    return;
  }
  // Deleting and inserting at the same index keeps the list's order.
  DeleteListString(listId, static_cast<int>(at));
  InsertListString(listId, line.c_str(), static_cast<int>(at));
}

void RouterSetupDialog::ChooseViaPadstack() {
  if (m_rules == nullptr) return;
  const LRESULT line = GetListCurSel(kPadstacksId);
  if (line < 0) return;
  const std::string chosen = ListLineText(*this, kPadstacksId, static_cast<int>(line));
  const char* current = m_rules->GetViaPadstack();
  // The old name is copied before the set is changed, since it is needed to describe the rules to
  // be replaced.
  const std::string old = current != nullptr ? current : "";
  // The blind/buried via rules of the old default follow it to the new one.
  for (double value : {1.0, 0.0}) {
    const PCBRule from(PCB_RULE_GENERAL, PCB_RULE_HYB, PCB_RULE_BB_VIA_PADSTACK, nullptr, nullptr, old.c_str(),
                       nullptr, value, 0.0);
    const PCBRule to(PCB_RULE_GENERAL, PCB_RULE_HYB, PCB_RULE_BB_VIA_PADSTACK, nullptr, nullptr, chosen.c_str(),
                     nullptr, value, 0.0);
    m_rules->ReplaceRule(from, to);
  }
  m_rules->SetViaPadstack(chosen.c_str());
  // The set of used vias can differ after the change. The refill drops the grid texts, and
  // LoadBasicRules puts back those the rules hold.
  FillUsedVias();
  LoadBasicRules();
}

// With "TOP - 0.001" selected and 0.002 in the edit, the line is cut to "TOP" and becomes "TOP -
// 0.002". An empty edit leaves just "TOP", and BuildRules then makes no grid rule for it. The set
// itself is not touched here.
void RouterSetupDialog::ApplyGrid(int listId, int editId) {
  const LRESULT at = GetListCurSel(listId);
  if (at < 0) return;
  std::string line = ListLineText(*this, listId, static_cast<int>(at));
  // A grid appended before goes with everything after the name.
  line = line.substr(0, line.find(' '));
  const std::string spacing = ItemText(editId);
  if (!spacing.empty()) {
    for (const std::string& piece : {std::string(" - "), spacing}) {
      // One character of the line size is kept for the terminator. A line that is already full
      // gets the warning and no further piece.
      if (line.size() >= static_cast<std::size_t>(kLineSize - 1)) {
        MsgBoxWarningId(BOARD_MSG_NAME_TOO_LARGE, line.c_str());
        break;
      }
      line = (line + piece).substr(0, kLineSize - 1);
    }
  }
  DeleteListString(listId, static_cast<int>(at));
  InsertListString(listId, line.c_str(), static_cast<int>(at));
  // Deleting the line lost its selection, which is restored so that another grid can be applied to
  // it.
  SetListCurSel(listId, static_cast<int>(at));
}

void RouterSetupDialog::ShowStyleChoice() {
  if (ComboSelectedLine(kStyleComboId, kLineSize) == kDaisychain) {
    for (int id : {kMidDrivenId, kBalancedId, kSimpleDaisyId}) EnableItem(id);
    // Disabling does not clear the buttons, so a kind chosen earlier survives a change to
    // starburst and back. Simple is the fallback when none is checked.
    if (IsItemChecked(kMidDrivenId) == 0 && IsItemChecked(kBalancedId) == 0 && IsItemChecked(kSimpleDaisyId) == 0)
      CheckItem(kSimpleDaisyId);
  } else {
    for (int id : {kMidDrivenId, kBalancedId, kSimpleDaisyId}) DisableItem(id);
  }
}

void RouterSetupDialog::BuildRules() {
  if (m_rules == nullptr) return;
  PCBUnits& units = Units();
  // The removal comes before the adds, or it would take the new rules too. Afterwards the controls
  // are the only source of basic rules.
  m_rules->RemoveRulesByCategory(PCB_RULE_BASIC);
  // These three are fields of the set and not rules, so they are assigned whatever the edits hold.
  m_rules->defaultWidth = ReadLengthItem(kWidthId, units);
  m_rules->defaultClearance = ReadLengthItem(kClearanceId, units);
  m_rules->viaClearance = ReadLengthItem(kViaClearanceId, units);

  auto add = [&](int kind, int paramId, double value) {
    m_rules->AddRule(BasicRule(kind, paramId, nullptr, nullptr, value));
  };
  // A rule of a length or a number only when its edit holds text.
  auto addLength = [&](int paramId, int editId) {
    const std::string text = ItemText(editId);
    if (!text.empty()) add(PCB_RULE_GENERAL, paramId, units.ParseLength(text.c_str()));
  };
  // A typed 0 makes a rule of value 0, while an empty edit makes none.
  auto addInteger = [&](int paramId, int editId) {
    const std::string text = ItemText(editId);
    if (!text.empty()) add(PCB_RULE_GENERAL, paramId, static_cast<double>(std::atoi(text.c_str())));
  };

  // Mid-driven and balanced are stored as a child of the style rule. Simple adds no child, which
  // LoadBasicRule reads back as simple, and starburst adds no rule at all.
  if (ComboSelectedLine(kStyleComboId, kLineSize) == kDaisychain) {
    auto style = BasicRule(PCB_RULE_GENERAL, PCB_RULE_ROUTING_STYLE, nullptr, nullptr, 1.0);
    if (IsItemChecked(kMidDrivenId) != 0) {
      style->AddChild(BasicRule(PCB_RULE_GENERAL, PCB_RULE_DAISY_MID, nullptr, nullptr, 0.0));
    } else if (IsItemChecked(kBalancedId) != 0) {
      style->AddChild(BasicRule(PCB_RULE_GENERAL, PCB_RULE_DAISY_BALANCED, nullptr, nullptr, 0.0));
    }
    m_rules->AddRule(std::move(style));
  }
  if (IsItemChecked(kOffGridId) == 0) add(PCB_RULE_GENERAL, PCB_RULE_STAY_ON_GRID, 0.0);
  if (IsItemChecked(kSameNetId) != 0) add(PCB_RULE_CONTROL, PCB_RULE_SAME_NET_CHECKING, 0.0);
  if (IsItemChecked(kNoDiagonalsId) != 0) add(PCB_RULE_CONTROL, PCB_RULE_NO_DIAGONALS, 0.0);
  addLength(PCB_RULE_MAX_TRACE_ON_MIXED_LAYER, kMixedLayerId);
  addInteger(PCB_RULE_MAX_BENDS_PER_CONN, kBendsId);
  addLength(PCB_RULE_MAX_WRONG_WAY, kWrongWayId);
  addInteger(PCB_RULE_MAX_CROSSINGS_PER_CONN, kCrossingsId);
  // The third button of this group, kStarNotDaisyId, has no rule of its own. It is what
  // OnInitDialog shows when neither junction rule is present.
  if (IsItemChecked(kPinsAndViasId) != 0) {
    add(PCB_RULE_GENERAL, PCB_RULE_NO_T_JUNCTION, 0.0);
  } else if (IsItemChecked(kAnyCopperId) != 0) {
    add(PCB_RULE_GENERAL, PCB_RULE_T_JUNCTION, 0.0);
  }
  addLength(PCB_RULE_STUB_FROM_PIN, kStubId);
  addInteger(PCB_RULE_MAX_VIAS_PER_CONN, kViasPerConnId);
  addInteger(PCB_RULE_MAX_TOTAL_VIAS, kViasPerNetId);
  addLength(PCB_RULE_PAD_TO_TURN_GAP, kPadTurnGapId);
  addLength(PCB_RULE_SMD_TO_TURN_GAP, kSmdTurnGapId);
  if (IsItemChecked(kFanoutViaId) == 0) add(PCB_RULE_GENERAL, PCB_RULE_USE_FANOUT_VIA_AS_WELL, 0.0);
  addLength(PCB_RULE_TRACE_GRID, kTraceGridId);
  addLength(PCB_RULE_VIA_GRID, kViaGridId);

  // A line carries a grid when something follows its last blank: the name
  // is what comes before the first.
  for (int listId : {kLayersId, kViasId}) {
    const int count = static_cast<int>(GetListCount(listId));
    for (int i = 0; i < count; ++i) {
      const std::string line = ListLineText(*this, listId, i);
      const std::size_t last = line.rfind(' ');
      // In "TOP - 0.001" the last blank is at index 5, so the grid text starts at 6 and the name
      // is the three characters before the first blank. A bare "TOP" has no blank and is skipped.
      if (last == std::string::npos || last + 1 >= line.size()) continue;
      const std::string name = line.substr(0, line.find(' '));
      const double grid = units.ParseLength(line.substr(last + 1).c_str());
      // A layer's name goes into the rule's layer field and a via's into its padstack field, the
      // same fields LoadBasicRule passes to ShowGrid.
      if (listId == kLayersId) {
        m_rules->AddRule(BasicRule(PCB_RULE_GENERAL, PCB_RULE_GRID_LAYER, nullptr, name.c_str(), grid));
      } else {
        m_rules->AddRule(BasicRule(PCB_RULE_GENERAL, PCB_RULE_GRID_VIA, name.c_str(), nullptr, grid));
      }
    }
  }
}
