/*
 * Edits the basic routing rules of the chosen nets or class: width, clearance, priority, fixed
 * nets, routing style, pin and via limits and net control. Single-value buttons go through
 * ReplaceThenAdd, whose callback makes the new rule for each target or returns null to add none.
 * The two group buttons remove all rules of their group for a target and add those whose fields
 * are filled in. LoadRule puts a stored rule back into the controls. Other buttons open further
 * rule dialogs.
 */
#include "board/dialogs/router_net_rules_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "board/model/autorouter_rule.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_units.h"
#include "platform/controls/controls.h"

namespace {

// These texts are both shown in the combo box and compared by DaisyChosen, so the two uses must
// stay the same string.
constexpr const char kStarburst[] = "starburst";
constexpr const char kDaisychain[] = "daisychain";
// Texts of the value edits are read up to this size.
constexpr int kValueSize = 100;

// A rule of the net rules dialog for one target.
std::unique_ptr<PCBRule> TargetRule(int kind, const std::string& name, int paramId, double value) {
  return std::make_unique<PCBRule>(kind, PCB_RULE_BASICNET, paramId, name.c_str(), nullptr, nullptr, nullptr, value,
                                   0.0);
}

}  // namespace

RouterNetRulesDialog::RouterNetRulesDialog(const PCBRouterRuleRecord& record)
    : PCBRouterRuleDialog(record, kRouterNetRulesTemplate, kHelpId, PCB_RULE_BASICNET) {}

// The combo box has to be filled before ResetValues, which selects a line in it by text.
// ChooseNets runs after the base class so that the dialog opens with nets as the target and the
// "fixed" button enabled.
int RouterNetRulesDialog::OnInitDialog() {
  SendDlgItemMessage(m_hWnd, kStyleComboId, CB_RESETCONTENT, 0, 0);
  AddComboString(kStyleComboId, kStarburst);
  AddComboString(kStyleComboId, kDaisychain);
  ResetValues();
  PCBRouterRuleDialog::OnInitDialog();
  ChooseNets();
  return 0;
}

int RouterNetRulesDialog::OnCommand(int id, WPARAM wParam) {
  if (id == kStyleComboId) {
    // Only a changed selection matters; the combo box's other notifications are consumed without
    // effect.
    if (HIWORD(wParam) == CBN_SELCHANGE) ShowStyleChoice();
    return 0;
  }
  return PCBRouterRuleDialog::OnCommand(id, wParam);
}

int RouterNetRulesDialog::OnButton(int id) {
  switch (id) {
    case kSetWidthId: SetLengthRule(PCB_RULE_NET_TRACE_WIDTH, kWidthId); return 0;
    case kSetClearanceId: SetLengthRule(PCB_RULE_NET_CLEARANCE, kClearanceId); return 0;
    case kSetFixedId: SetFixed(); return 0;
    case kSetPriorityId: SetIntegerRule(PCB_RULE_ROUTING_PRIORITY, kPriorityId); return 0;
    case kSetStyleId: SetRoutingStyle(); return 0;
    case kSetPinViaId: SetPinViaRules(); return 0;
    case kSetNetControlId: SetNetControlRules(); return 0;
    case kAdvId: OpenSubDialog(kRouterAdvTemplate, true); return 0;
    case kDfmId: OpenSubDialog(kRouterDfmTemplate, false); return 0;
    case kHybId: OpenSubDialog(kRouterHybTemplate, false); return 0;
    case kFstId: OpenSubDialog(kRouterFstTemplate, true); return 0;
    default: return PCBRouterRuleDialog::OnButton(id);
  }
}

// A fixed rule can be set for nets but not for a class, so the button follows the target. LoadRule
// applies the same rule when a stored one is shown.
void RouterNetRulesDialog::ChooseNets() {
  PCBRouterRuleDialog::ChooseNets();
  EnableItem(kSetFixedId);
}

void RouterNetRulesDialog::ChooseClass() {
  PCBRouterRuleDialog::ChooseClass();
  DisableItem(kSetFixedId);
}

void RouterNetRulesDialog::ResetValues() {
  for (int id : {kWidthId, kClearanceId, kPriorityId, kStubId, kViasPerConnId, kViasPerNetId, kBendsId,
                 kCrossingsId, kMixedLayerId})
    SetItemText(id, "");
  UncheckItem(kFixedOnId);
  CheckItem(kFixedOffId);
  SelectComboString(kStyleComboId, kStarburst);
  CheckItem(kSimpleDaisyId);
  UncheckItem(kMidDrivenId);
  UncheckItem(kBalancedId);
  // Must follow the selection of "starburst" above, because it reads the combo box to decide
  // whether the daisy chain buttons are enabled.
  ShowStyleChoice();
  CheckItem(kAnyCopperId);
  UncheckItem(kPinsAndViasId);
  UncheckItem(kStarNotDaisyId);
}

// Shows one rule and leaves the fields of other parameters alone. The three junction buttons are
// set one by one, as are the fixed ones.
void RouterNetRulesDialog::LoadRule(const PCBRule& rule) {
  switch (rule.ParamId()) {
    case PCB_RULE_T_JUNCTION:
      CheckItem(kAnyCopperId);
      UncheckItem(kPinsAndViasId);
      UncheckItem(kStarNotDaisyId);
      break;
    case PCB_RULE_NO_T_JUNCTION:
      CheckItem(kPinsAndViasId);
      UncheckItem(kAnyCopperId);
      UncheckItem(kStarNotDaisyId);
      break;
    case PCB_RULE_STUB_FROM_PIN: ShowLengthItem(kStubId, rule.value, Units()); break;
    case PCB_RULE_MAX_VIAS_PER_CONN: ShowIntegerItem(kViasPerConnId, rule.value); break;
    case PCB_RULE_MAX_TOTAL_VIAS: ShowIntegerItem(kViasPerNetId, rule.value); break;
    case PCB_RULE_MAX_BENDS_PER_CONN: ShowIntegerItem(kBendsId, rule.value); break;
    case PCB_RULE_MAX_CROSSINGS_PER_CONN: ShowIntegerItem(kCrossingsId, rule.value); break;
    case PCB_RULE_MAX_TRACE_ON_MIXED_LAYER: ShowLengthItem(kMixedLayerId, rule.value, Units()); break;
    case PCB_RULE_ROUTING_STYLE: {
      SelectComboString(kStyleComboId, rule.value != 0.0 ? kDaisychain : kStarburst);
      ShowStyleChoice();
      // Starburst has no variants, so the daisy chain buttons, just disabled, keep their marks.
      if (rule.value == 0.0) break;
      const PCBRule* child = rule.ChildCount() > 0 ? rule.ChildAt(0) : nullptr;
      // The variant is the parameter of the first child. No child, or one of another parameter,
      // means a simple daisy chain, which matches SetRoutingStyle storing that variant without a
      // child.
      const int kindId = child == nullptr                                  ? kSimpleDaisyId
                         : child->ParamId() == PCB_RULE_DAISY_MID      ? kMidDrivenId
                         : child->ParamId() == PCB_RULE_DAISY_BALANCED ? kBalancedId
                                                                       : kSimpleDaisyId;
      for (int id : {kMidDrivenId, kBalancedId, kSimpleDaisyId})
        if (id == kindId) {
          CheckItem(id);
        } else {
          UncheckItem(id);
        }
      break;
    }
    case PCB_RULE_ROUTING_PRIORITY: ShowIntegerItem(kPriorityId, rule.value); break;
    case PCB_RULE_NET_TRACE_WIDTH: ShowLengthItem(kWidthId, rule.value, Units()); break;
    case PCB_RULE_NET_CLEARANCE: ShowLengthItem(kClearanceId, rule.value, Units()); break;
    // This rule has no value to show; that it exists means "fixed" is on.
    case PCB_RULE_NET_FIXED:
      CheckItem(kFixedOnId);
      UncheckItem(kFixedOffId);
      break;
    default: break;
  }
  // The kind of the loaded rule decides about the button, so that it fits a class rule as well as
  // a net rule.
  if (rule.kind == PCB_RULE_CLASS) {
    DisableItem(kSetFixedId);
  } else {
    EnableItem(kSetFixedId);
  }
}

// Compares the text and not the line number, so the order of the lines does not matter.
bool RouterNetRulesDialog::DaisyChosen() { return ComboSelectedLine(kStyleComboId, kValueSize) == kDaisychain; }

void RouterNetRulesDialog::ShowStyleChoice() {
  const bool daisy = DaisyChosen();
  for (int id : {kMidDrivenId, kBalancedId, kSimpleDaisyId})
    if (daisy) {
      EnableItem(id);
    } else {
      DisableItem(id);
    }
}

// Tells whether a group's field asks for a rule, and leaves *value untouched if not. An empty
// field and -1 both give false. For a count, "3" gives 3.0 and a fraction is cut off by atoi; a
// length is parsed in the dialog's units.
bool RouterNetRulesDialog::HeldValue(int editId, bool length, double* value) {
  char text[kValueSize] = "";
  GetItemText(editId, text, sizeof text);
  if (text[0] == '\0') return false;
  // The value -1 is how the user leaves a group's field out.
  if (std::strtod(text, nullptr) == -1.0) return false;
  *value = length ? Units().ParseLength(text) : static_cast<double>(std::atoi(text));
  return true;
}

// An empty edit makes the callback return null, so the button then only removes the targets'
// rules. The leave-out value -1 of HeldValue has no special meaning here.
void RouterNetRulesDialog::SetLengthRule(int paramId, int editId) {
  char text[kValueSize] = "";
  GetItemText(editId, text, sizeof text);
  const bool add = text[0] != '\0';
  const double value = add ? Units().ParseLength(text) : 0.0;
  ReplaceThenAdd(paramId, "", [&](int kind, const std::string& name) {
    return add ? TargetRule(kind, name, paramId, value) : nullptr;
  });
}

void RouterNetRulesDialog::SetIntegerRule(int paramId, int editId) {
  char text[kValueSize] = "";
  GetItemText(editId, text, sizeof text);
  const bool add = text[0] != '\0';
  // An empty text gives 0 here, which is never stored because add is false in that case.
  const double value = static_cast<double>(std::atoi(text));
  ReplaceThenAdd(paramId, "", [&](int kind, const std::string& name) {
    return add ? TargetRule(kind, name, paramId, value) : nullptr;
  });
}

// The rule is a mere flag: "on" adds one with the value 0, "off" removes it without a successor.
void RouterNetRulesDialog::SetFixed() {
  const bool on = IsItemChecked(kFixedOnId) != 0;
  ReplaceThenAdd(PCB_RULE_NET_FIXED, "", [&](int kind, const std::string& name) {
    return on ? TargetRule(kind, name, PCB_RULE_NET_FIXED, 0.0) : nullptr;
  });
}

void RouterNetRulesDialog::SetRoutingStyle() {
  const bool daisy = DaisyChosen();
  // -1 means no child rule. It stands for starburst as well as for the simple daisy chain; the two
  // are told apart by the rule's own value, 0.0 or 1.0.
  const int child = !daisy                           ? -1
                    : IsItemChecked(kMidDrivenId) != 0 ? PCB_RULE_DAISY_MID
                    : IsItemChecked(kBalancedId) != 0  ? PCB_RULE_DAISY_BALANCED
                                                       : -1;
  ReplaceThenAdd(PCB_RULE_ROUTING_STYLE, "", [&](int kind, const std::string& name) {
    auto rule = TargetRule(kind, name, PCB_RULE_ROUTING_STYLE, daisy ? 1.0 : 0.0);
    if (child >= 0)
      rule->AddChild(std::make_unique<PCBRule>(PCB_RULE_CHILD, PCB_RULE_BASICNET, child, nullptr, nullptr, nullptr,
                                               nullptr, 0.0, 0.0));
    return rule;
  });
}

// Sets the whole group at once. With "pins and vias" checked, an empty stub, 2 vias per connection
// and -1 per net, each target ends up with two rules: no T junction, and at most 2 vias per
// connection.
void RouterNetRulesDialog::SetPinViaRules() {
  if (Rules() == nullptr) return;
  // With neither of these two buttons checked, the third choice stores no junction rule at all.
  const int junction = IsItemChecked(kPinsAndViasId) != 0 ? PCB_RULE_NO_T_JUNCTION
                       : IsItemChecked(kAnyCopperId) != 0 ? PCB_RULE_T_JUNCTION
                                                          : -1;
  double stub = 0.0, perConn = 0.0, perNet = 0.0;
  const bool hasStub = HeldValue(kStubId, true, &stub);
  const bool hasPerConn = HeldValue(kViasPerConnId, false, &perConn);
  const bool hasPerNet = HeldValue(kViasPerNetId, false, &perNet);
  for (const auto& [kind, name] : Targets()) {
    // Both junction parameters are removed, whichever is added next, so a target cannot keep the
    // two opposite rules side by side. Fields left out lose their old rule here.
    for (int param : {PCB_RULE_NO_T_JUNCTION, PCB_RULE_T_JUNCTION, PCB_RULE_STUB_FROM_PIN, PCB_RULE_MAX_VIAS_PER_CONN,
                      PCB_RULE_MAX_TOTAL_VIAS})
      Rules()->RemoveRules(param, kind, name.c_str(), "");
    if (junction >= 0) Rules()->AddRule(TargetRule(kind, name, junction, 0.0));
    if (hasStub) Rules()->AddRule(TargetRule(kind, name, PCB_RULE_STUB_FROM_PIN, stub));
    if (hasPerConn) Rules()->AddRule(TargetRule(kind, name, PCB_RULE_MAX_VIAS_PER_CONN, perConn));
    if (hasPerNet) Rules()->AddRule(TargetRule(kind, name, PCB_RULE_MAX_TOTAL_VIAS, perNet));
  }
  FillRules();
}

// Works like SetPinViaRules for three other limits. With 4 bends and the other fields empty, a
// target keeps just the bends rule and loses any earlier mixed layer or crossings rule.
void RouterNetRulesDialog::SetNetControlRules() {
  if (Rules() == nullptr) return;
  double mixed = 0.0, bends = 0.0, crossings = 0.0;
  // The mixed layer limit is a length and is read in the dialog's units; bends and crossings are
  // whole numbers.
  const bool hasMixed = HeldValue(kMixedLayerId, true, &mixed);
  const bool hasBends = HeldValue(kBendsId, false, &bends);
  const bool hasCrossings = HeldValue(kCrossingsId, false, &crossings);
  for (const auto& [kind, name] : Targets()) {
    for (int param : {PCB_RULE_MAX_TRACE_ON_MIXED_LAYER, PCB_RULE_MAX_BENDS_PER_CONN, PCB_RULE_MAX_CROSSINGS_PER_CONN})
      Rules()->RemoveRules(param, kind, name.c_str(), "");
    if (hasMixed) Rules()->AddRule(TargetRule(kind, name, PCB_RULE_MAX_TRACE_ON_MIXED_LAYER, mixed));
    if (hasBends) Rules()->AddRule(TargetRule(kind, name, PCB_RULE_MAX_BENDS_PER_CONN, bends));
    if (hasCrossings) Rules()->AddRule(TargetRule(kind, name, PCB_RULE_MAX_CROSSINGS_PER_CONN, crossings));
  }
  // One refresh after the loop covers all targets, since the rules were changed directly in the
  // set.
  FillRules();
}
