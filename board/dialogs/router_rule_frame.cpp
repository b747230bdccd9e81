/*
 * Fills the rule, net and class lists from a working rule set, turns the controls' state into
 * targets and writes changes straight into that set. Notifications enter through OnCommand, which
 * hands list selections to OnButton. A line's position in the rule list doubles as the rule's
 * index within m_category, so a change to the rules has to be followed by FillRules. The filter
 * entries are likewise parallel to the net list's lines. Further dialogs run over a local copy
 * that is copied back on OK alone.
 */
#include "board/dialogs/router_rule_frame.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/dialogs/list_selection.h"
#include "board/dialogs/net_class_dialog.h"
#include "board/model/autorouter_rule.h"
#include "board/model/environment.h"
#include "board/model/net.h"
#include "board/model/net_class.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pcb_units.h"
#include "common/msgbox.h"
#include "common/textops.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"

// Only the width of this text counts: it is measured for the scroll range and not added to a list.
const char PCBRouterRuleDialog::kExtentSample[] =
    "((This is a QDT rule of great length that will establish the horizontal extent of the "
    "list(0123456789)(01234567890)(0123456789)(0123456789)))";

PCBRouterRuleDialog::PCBRouterRuleDialog(const PCBRouterRuleRecord& record, const char* templateName, int helpId,
                                         int category)
    : ListFilter(this),
      m_design(record.design),
      m_rules(record.rules),
      m_dialogs(record.dialogs),
      m_category(category) {
  SetTemplate(templateName);
  m_helpId = helpId;
}

PCBRouterRuleDialog::~PCBRouterRuleDialog() = default;

// Static so that RouterSetupDialog, which does not derive from this class, can use the same choice
// of units.
PCBUnits& PCBRouterRuleDialog::DesignUnits(PCBDesign* design) {
  if (design != nullptr) return design->GetEnvironment();
  return *GetBoardUnits();
}

int PCBRouterRuleDialog::OnInitDialog() {
  for (int id : {kRulesId, kNetsId, kClassesId}) WidenList(id);
  FillRules();
  FillNets();
  FillClasses();
  // The radio buttons are set directly and not through the virtual ChooseNets, so a derived
  // dialog's override does not run during initialization.
  CheckItem(kNetsRadioId);
  UncheckItem(kClassRadioId);
  UpdateSelectButtons();
  return 0;
}

int PCBRouterRuleDialog::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  if (id == kNetFilterId && code == EN_CHANGE) {
    ApplyFilter();
    return 0;
  }
  if (id == kRulesId || id == kNetsId || id == kClassesId) {
    // OnButton is virtual, so a derived dialog sees the selection change first. Other
    // notifications of these lists end here.
    if (code == LBN_SELCHANGE) OnButton(id);
    return 0;
  }
  return CDlgBase::OnCommand(id, wParam);
}

int PCBRouterRuleDialog::OnButton(int id) {
  switch (id) {
    case IDOK:
    case IDCANCEL: return 1;
    case kNetsRadioId: ChooseNets(); return 0;
    case kClassRadioId: ChooseClass(); return 0;
    case kNetsId:
      ChooseNets();
      UpdateSelectButtons();
      return 0;
    case kClassesId: ChooseClass(); return 0;
    case kSelectAllId:
    case kClearAllId:
      // A selection set by message sends no LBN_SELCHANGE, so the buttons are updated by hand. The
      // choice between nets and class stays as it was.
      SetListSelAll(kNetsId, id == kSelectAllId ? TRUE : FALSE);
      UpdateSelectButtons();
      return 0;
    case kEditClassesId: EditClasses(); return 0;
    case kRulesId: ShowRule(); return 0;
    case kDeleteId: DeleteRule(); return 0;
    default: return 0;
  }
}

// The two radio buttons are kept exclusive by hand, here and in ChooseClass.
void PCBRouterRuleDialog::ChooseNets() {
  CheckItem(kNetsRadioId);
  UncheckItem(kClassRadioId);
}

void PCBRouterRuleDialog::ChooseClass() {
  CheckItem(kClassRadioId);
  UncheckItem(kNetsRadioId);
}

bool PCBRouterRuleDialog::NetsChosen() { return IsItemChecked(kNetsRadioId) != 0; }

std::vector<std::string> PCBRouterRuleDialog::SelectedNets() {
  std::vector<std::string> nets;
  const int count = static_cast<int>(GetListCount(kNetsId));
  for (int i = 0; i < count; ++i)
    if (IsListItemSelected(kNetsId, i) != 0) nets.push_back(ListLineText(*this, kNetsId, i));
  return nets;
}

// The name is cleared first, so a false result leaves it empty and not at an earlier value.
bool PCBRouterRuleDialog::SelectedClass(std::string* name) {
  name->clear();
  const LRESULT line = GetListCurSel(kClassesId);
  if (line < 0) return false;
  *name = ListLineText(*this, kClassesId, static_cast<int>(line));
  return true;
}

std::vector<std::pair<int, std::string>> PCBRouterRuleDialog::Targets() {
  std::vector<std::pair<int, std::string>> targets;
  if (NetsChosen()) {
    for (std::string& net : SelectedNets()) targets.emplace_back(PCB_RULE_NET, std::move(net));
    return targets;
  }
  std::string cls;
  if (SelectedClass(&cls)) targets.emplace_back(PCB_RULE_CLASS, std::move(cls));
  return targets;
}

// With R1 and R2 selected, the old rules of paramId go and one new rule for each net is appended,
// and the result is 2. When make is empty or returns null, the removal still stands, which is how
// a parameter is cleared.
int PCBRouterRuleDialog::ReplaceThenAdd(int paramId, const char* layer, const RuleMaker& make) {
  const auto targets = Targets();
  if (m_rules != nullptr) {
    for (const auto& [kind, name] : targets) {
      // Removal comes before the add, since the new rule has the same parameter, kind and name and
      // could otherwise be removed with the old ones.
      m_rules->RemoveRules(paramId, kind, name.c_str(), layer != nullptr ? layer : "");
      std::unique_ptr<PCBRule> rule = make ? make(kind, name) : nullptr;
      if (rule) m_rules->AddRule(std::move(rule));
    }
  }
  FillRules();
  return static_cast<int>(targets.size());
}

int PCBRouterRuleDialog::OpenSubDialog(const char* templateName, bool withClasses) {
  if (m_rules == nullptr || m_dialogs == nullptr) return IDCANCEL;
  // The copy lives on this stack frame, which is enough because RunDialog returns only after the
  // dialog has closed. Any result but IDOK leaves m_rules untouched.
  PCBNetRules copy(*m_rules);
  PCBRouterRuleRecord record;
  record.design = m_design;
  record.rules = &copy;
  record.dialogs = m_dialogs;
  if (m_dialogs->RunDialog(templateName, &record) != IDOK) return IDCANCEL;
  if (withClasses) {
    m_rules->CopyFrom(copy);
    FillClasses();
  } else {
    // Net classes edited in the sub-dialog's copy are left behind here, so the class list needs no
    // refill.
    m_rules->CopySettingsAndRulesFrom(copy);
  }
  FillRules();
  return IDOK;
}

// Only the net classes come back from the copy. The rules stay as they are, so the rule list is
// not refilled.
void PCBRouterRuleDialog::EditClasses() {
  if (m_rules == nullptr || m_dialogs == nullptr) return;
  PCBNetRules copy(*m_rules);
  PCBNetClassEditRecord record;
  record.rules = &copy;
  if (m_dialogs->RunDialog(kNetClassEditTemplate, &record) != IDOK) return;
  m_rules->CopyNetClassesFrom(copy);
  FillClasses();
}

// Every rule adds exactly one line, in the order CollectRulesByCategory gives. DeleteRule and
// ShowRule pass the line's position to FindRuleByCategory, so skipping or sorting lines here would
// make them act on another rule.
void PCBRouterRuleDialog::FillRules() {
  SendDlgItemMessage(m_hWnd, kRulesId, LB_RESETCONTENT, 0, 0);
  if (m_rules == nullptr) return;
  std::vector<PCBRule*> rules;
  m_rules->CollectRulesByCategory(m_category, &rules);
  for (const PCBRule* rule : rules) {
    char statement[kStatementSize] = "";
    rule->FormatStatement(statement, sizeof statement, 0);
    AddListString(kRulesId, statement);
  }
}

void PCBRouterRuleDialog::FillNets() {
  SendDlgItemMessage(m_hWnd, kNetsId, LB_RESETCONTENT, 0, 0);
  m_netNames.clear();
  if (m_rules != nullptr) {
    for (CPtrDListNode* n = m_rules->ExportNets().GetHead(); n != nullptr; n = n->next) {
      // An item that is not a PCBNet, or has no name, still takes a line with an empty text.
      auto* net = dynamic_cast<PCBNet*>(static_cast<PCBItem*>(n->data));
      const char* name = net != nullptr ? net->GetNameText() : nullptr;
      m_netNames.emplace_back(name != nullptr ? name : "");
    }
  }
  for (const std::string& name : m_netNames) AddListString(kNetsId, name.c_str());
  // The entries point into the strings of m_netNames, so they are built only once that vector is
  // complete: growing it can move the strings and leave the pointers dangling.
  m_netEntries.clear();
  for (const std::string& name : m_netNames) m_netEntries.push_back({name.c_str(), 0, 0});
}

void PCBRouterRuleDialog::FillClasses() {
  SendDlgItemMessage(m_hWnd, kClassesId, LB_RESETCONTENT, 0, 0);
  if (m_rules == nullptr) return;
  for (const auto& netClass : m_rules->NetClasses()) AddListString(kClassesId, netClass->GetName().c_str());
}

// The leading :: reaches the free helper of the same name, where a plain call would find this
// method. A dialog without the net list returns early.
void PCBRouterRuleDialog::UpdateSelectButtons() {
  if (GetDlgItem(m_hWnd, kNetsId) == nullptr) return;
  ::UpdateSelectButtons(*this, kNetsId, kSelectAllId, kClearAllId);
}

void PCBRouterRuleDialog::WidenList(int id) {
  if (GetDlgItem(m_hWnd, id) == nullptr) return;
  const DlgListEntry sample{kExtentSample, 0, 1};
  SetListExtent(id, &sample, 1, 0);
}

void PCBRouterRuleDialog::DeleteRule() {
  const LRESULT line = GetListCurSel(kRulesId);
  if (line >= 0 && m_rules != nullptr) {
    PCBRule* rule = m_rules->FindRuleByCategory(static_cast<int>(line), m_category);
    if (rule != nullptr) {
      // The rule goes with every rule equal to it, so a copy is matched.
      const PCBRule match(*rule);
      m_rules->RemoveEqualRules(match);
    } else {
      MsgBoxWarningId(BOARD_MSG_RULE_NOT_FOUND, nullptr);
    }
  }
  FillRules();
  FocusItem(kRulesId);
  // Selecting the first line by message does not trigger ShowRule, so the value controls keep what
  // they show.
  SetListCurSel(kRulesId, 0);
}

void PCBRouterRuleDialog::ShowRule() {
  const LRESULT line = GetListCurSel(kRulesId);
  if (line < 0 || m_rules == nullptr) return;
  const PCBRule* rule = m_rules->FindRuleByCategory(static_cast<int>(line), m_category);
  if (rule == nullptr) return;
  // For a class-to-class rule the class in its name field is the one shown. Rules of kinds other
  // than class and net leave the target choice alone.
  if (rule->kind == PCB_RULE_CLASS || rule->kind == PCB_RULE_CLASSCLASS) {
    const LRESULT at = SendDlgItemMessage(m_hWnd, kClassesId, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(rule->name.c_str()));
    SetListCurSel(kClassesId, static_cast<int>(at));
    ChooseClass();
  } else if (rule->kind == PCB_RULE_NET) {
    // The net list allows several selections, so the old ones are cleared first, or the next "Set"
    // would also apply to them.
    SetListSelAll(kNetsId, FALSE);
    const LRESULT at = SendDlgItemMessage(m_hWnd, kNetsId, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(rule->name.c_str()));
    if (at >= 0) SelectListItem(kNetsId, static_cast<int>(at));
    ChooseNets();
    UpdateSelectButtons();
  }
  // The reset precedes the load because LoadRule receives a single rule, and values of the rule
  // shown before would otherwise remain.
  ResetValues();
  LoadRule(*rule);
}

DlgListEntry* PCBRouterRuleDialog::FilterEntries() { return m_netEntries.empty() ? nullptr : m_netEntries.data(); }

int PCBRouterRuleDialog::FilterEntryCount() { return static_cast<int>(m_netEntries.size()); }

void PCBRouterRuleDialog::ShowFilterSelection(DlgListEntry* entries, int count) {
  for (int i = 0; i < count; ++i) {
    if (entries[i].enabled != 0) {
      SelectListItem(kNetsId, i);
    } else {
      DeselectListItem(kNetsId, i);
    }
  }
}

void PCBRouterRuleDialog::ApplyFilter() {
  char text[kTextSize] = "";
  GetItemText(kNetFilterId, text, sizeof text);
  if (HasWildcards(text) != 0) {
    SelectMatching(text);
    ChooseNets();
    UpdateSelectButtons();
    return;
  }
  // Emptying the filter keeps the current selection.
  if (text[0] == '\0') return;
  // A plain name moves the list to the first net it begins.
  const LRESULT at = FindListString(kNetsId, text, -1);
  if (at < 0) return;
  // Only the caret and the scroll position move; the selection and the target choice do not.
  SetListCaretIndex(kNetsId, static_cast<int>(at));
  SendDlgItemMessage(m_hWnd, kNetsId, LB_SETTOPINDEX, static_cast<WPARAM>(at), 0);
}
