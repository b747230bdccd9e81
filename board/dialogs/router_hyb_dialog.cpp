/*
 * Shows the board-wide via rules of one category as check boxes, a gap edit and a padstack list,
 * and writes them back together. OnInitDialog fills the list, sets defaults and lets LoadRules
 * apply the stored rules. While the dialog is open the controls alone hold the state; the working
 * set changes only when OK calls StoreRules, which removes the category's rules and rebuilds them.
 * The command handling and setup of the rule dialogs' frame are bypassed.
 */
#include "board/dialogs/router_hyb_dialog.h"

#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/list_selection.h"
#include "board/dialogs/router_rule_lists.h"
#include "board/model/autorouter_rule.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_units.h"
#include "platform/controls/controls.h"

namespace {

// These rules apply to the whole board, so they carry no net or class name. Only the padstack
// rules name something.
std::unique_ptr<PCBRule> HybRule(int kind, int paramId, const char* padstack, double value) {
  return std::make_unique<PCBRule>(kind, PCB_RULE_HYB, paramId, nullptr, nullptr, padstack, nullptr, value, 0.0);
}

}  // namespace

RouterHybDialog::RouterHybDialog(const PCBRouterRuleRecord& record)
    : PCBRouterRuleDialog(record, kRouterHybTemplate, kHelpId, PCB_RULE_HYB) {}

// Skips the frame's handler on purpose: it would take a click in list 401 for the choice of a
// rule, while here that list holds padstacks.
int RouterHybDialog::OnCommand(int id, WPARAM wParam) { return CDlgBase::OnCommand(id, wParam); }

// Does not call the frame's version, which expects a rule list. Without a rule set it stops before
// any default is set.
int RouterHybDialog::OnInitDialog() {
  WidenList(kPadstacksId);
  std::vector<std::string> vias;
  if (Rules() == nullptr) return 0;
  Rules()->CollectUsedVias(&vias);
  for (const std::string& via : vias) AddListString(kPadstacksId, via.c_str());
  UncheckItem(kBlindBuriedId);
  EnableBlindBuried(false);
  UncheckItem(kUnderSmdId);
  UncheckItem(kFitSmdId);
  SetItemText(kBuriedGapId, "");
  const char* defaultVia = Rules()->GetViaPadstack();
  if (defaultVia != nullptr) {
    const LRESULT line = FindListString(kPadstacksId, defaultVia, -1);
    if (line >= 0) SelectListItem(kPadstacksId, static_cast<int>(line));
  }
  // Comes last because it checks and enables controls that the lines above clear and disable.
  LoadRules();
  return 0;
}

// Changes only whether the controls respond. Their check marks, text and selection stay, and
// StoreRules still reads them.
void RouterHybDialog::EnableBlindBuried(bool on) {
  for (int id : {kUnderSmdId, kFitSmdId, kGridSmdId, kBuriedGapId, kPadstacksId}) {
    if (on)
      EnableItem(id);
    else
      DisableItem(id);
  }
}

void RouterHybDialog::EnableUnderSmd(bool on) {
  for (int id : {kFitSmdId, kGridSmdId}) {
    if (on)
      EnableItem(id);
    else
      DisableItem(id);
  }
}

void RouterHybDialog::LoadRules() {
  std::vector<PCBRule*> rules;
  Rules()->CollectRulesByCategory(PCB_RULE_HYB, &rules);
  for (const PCBRule* rule : rules) {
    switch (rule->ParamId()) {
      case PCB_RULE_VIAS_UNDER_SMD:
        CheckItem(kUnderSmdId);
        // The fit and grid options are child rules of the main one, with no value; a child being
        // there means its box is checked.
        for (int i = 0; i < rule->ChildCount(); ++i) {
          const int child = rule->ChildAt(i)->ParamId();
          if (child == PCB_RULE_VIA_FIT_SMD) CheckItem(kFitSmdId);
          if (child == PCB_RULE_VIA_GRID_SMD) CheckItem(kGridSmdId);
        }
        break;
      case PCB_RULE_BURIED_VIA_GAP: ShowLengthItem(kBuriedGapId, rule->value, Units()); break;
      case PCB_RULE_BB_VIA_PADSTACK: {
        // A padstack the list lacks selects nothing.
        const LRESULT line = SendDlgItemMessage(m_hWnd, kPadstacksId, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(rule->padstack.c_str()));
        if (line >= 0) SelectListItem(kPadstacksId, static_cast<int>(line));
        // A value above 0 marks the padstack as blind or buried. One such rule is enough to check
        // the box, since StoreRules gives the same value to every padstack it writes.
        if (rule->value > 0.0) {
          CheckItem(kBlindBuriedId);
          EnableBlindBuried(true);
        }
        break;
      }
      default: break;
    }
  }
}

void RouterHybDialog::StoreRules() {
  // Disabled controls count with the states they show.
  Rules()->RemoveRulesByCategory(PCB_RULE_HYB);
  // Fit and grid are stored only as children, so without the main box their check marks are lost
  // on OK.
  if (IsItemChecked(kUnderSmdId) != 0) {
    auto under = HybRule(PCB_RULE_GENERAL, PCB_RULE_VIAS_UNDER_SMD, nullptr, 0.0);
    if (IsItemChecked(kFitSmdId) != 0) under->AddChild(HybRule(PCB_RULE_CHILD, PCB_RULE_VIA_FIT_SMD, nullptr, 0.0));
    if (IsItemChecked(kGridSmdId) != 0) under->AddChild(HybRule(PCB_RULE_CHILD, PCB_RULE_VIA_GRID_SMD, nullptr, 0.0));
    Rules()->AddRule(std::move(under));
  }
  // An empty edit stores no gap rule, while a typed 0 stores one with the value 0.
  if (!RouterEditEmpty(*this, kBuriedGapId)) {
    const double gap = RouterReadLength(*this, kBuriedGapId, Units(), 0.0);
    Rules()->AddRule(HybRule(PCB_RULE_GENERAL, PCB_RULE_BURIED_VIA_GAP, nullptr, gap));
  }
  // Selected padstacks are stored whether or not the box is checked; only the value differs. Two
  // selected lines give two rules of 1.0 with it checked and two of 0.0 without.
  const double blindBuried = IsItemChecked(kBlindBuriedId) != 0 ? 1.0 : 0.0;
  const int count = static_cast<int>(GetListCount(kPadstacksId));
  for (int i = 0; i < count; ++i) {
    if (IsListItemSelected(kPadstacksId, i) == 0) continue;
    const std::string line = ListLineText(*this, kPadstacksId, i);
    Rules()->AddRule(HybRule(PCB_RULE_GENERAL, PCB_RULE_BB_VIA_PADSTACK, line.c_str(), blindBuried));
  }
}

// Returns 1 for the two buttons that end the dialog and 0 for the rest. Cancel needs no undo, as
// nothing is written to the set before OK.
int RouterHybDialog::OnButton(int id) {
  switch (id) {
    case IDOK:
      if (Rules() != nullptr) StoreRules();
      return 1;
    case IDCANCEL: return 1;
    case kBlindBuriedId:
      if (IsItemChecked(kBlindBuriedId) != 0) {
        EnableBlindBuried(true);
        // Only a click on the box selects all padstacks. LoadRules enables the controls directly
        // and so keeps the stored selection.
        SetListSelAll(kPadstacksId, TRUE);
      } else {
        EnableBlindBuried(false);
      }
      return 0;
    case kUnderSmdId: EnableUnderSmd(IsItemChecked(kUnderSmdId) != 0); return 0;
    default: return 0;
  }
}
