/*
 * Turns the dialog's edits into autorouter rules for the chosen nets or classes, and a rule back
 * into edits. Each Set button takes away the target's earlier rules of its sort and adds new ones
 * to Rules(), the working set shared with the base class. The base also supplies the targets and
 * handles the buttons not dealt with here. LoadRule is the way back and must read rules in the
 * shape the Set methods write them.
 */
#include "board/dialogs/router_adv_dialog.h"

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

// The kind says what sort of target name is, so a net and a class of the same name get separate
// rules. The second number is unused by ADV rules and stays 0.
std::unique_ptr<PCBRule> AdvRule(int kind, int paramId, const std::string& name, const char* padstack,
                                 const char* layer, double value) {
  return std::make_unique<PCBRule>(kind, PCB_RULE_ADV, paramId, name.c_str(), nullptr, padstack, layer, value, 0.0);
}

}  // namespace

RouterAdvDialog::RouterAdvDialog(const PCBRouterRuleRecord& record)
    : PCBRouterRuleDialog(record, kRouterAdvTemplate, kHelpId, PCB_RULE_ADV) {}

int RouterAdvDialog::OnInitDialog() {
  for (int id : {kViaId, kRouteLayersId, kWidthLayersId}) WidenList(id);
  for (const std::string& name : RouterViaPadstackNames(Design())) AddListString(kViaId, name.c_str());
  for (const std::string& name : RouterLayerNames(Design())) {
    AddListString(kRouteLayersId, name.c_str());
    AddListString(kWidthLayersId, name.c_str());
  }
  ResetValues();
  // The base's start fills the net and class lists, so their counts can be tested only after it.
  const int rc = PCBRouterRuleDialog::OnInitDialog();
  // With no nets there is nothing to choose, so the net radio button and the buttons that select
  // or clear nets are disabled.
  if (GetListCount(kNetsId) <= 0) {
    DisableItem(kNetsRadioId);
    DisableItem(kSelectAllId);
    DisableItem(kClearAllId);
  }
  if (GetListCount(kClassesId) <= 0) DisableItem(kClassRadioId);
  return rc;
}

void RouterAdvDialog::ResetValues() {
  SetItemText(kWidthId, "");
  SetItemText(kClearanceId, "");
  // The via list holds a single choice, cleared with -1, while the layer lists allow several and
  // are cleared line by line through SetListSelAll.
  SetListCurSel(kViaId, -1);
  SetListSelAll(kRouteLayersId, FALSE);
  SetListSelAll(kWidthLayersId, FALSE);
}

int RouterAdvDialog::OnButton(int id) {
  // Must stay ahead of the switch: SetLayers and SetForLayers use Rules() without testing it.
  if (Rules() == nullptr) return PCBRouterRuleDialog::OnButton(id);
  switch (id) {
    case kSetViaId: SetVia(); return 0;
    case kSetLayersId: SetLayers(); break;
    case kSetForLayersId: SetForLayers(); break;
    default: return PCBRouterRuleDialog::OnButton(id);
  }
  FillRules();
  return 0;
}

void RouterAdvDialog::SetVia() {
  const LRESULT line = GetListCurSel(kViaId);
  // A negative line means no padstack is selected, and the existing rules stay as they are.
  if (line < 0) return;
  const std::string padstack = ListLineText(*this, kViaId, static_cast<int>(line));
  // The lambda refers to the local padstack, so it may be called only while SetVia is running.
  ReplaceThenAdd(PCB_RULE_USE_VIA, "", [&](int kind, const std::string& name) {
    return AdvRule(kind, PCB_RULE_USE_VIA, name, padstack.c_str(), nullptr, 0.0);
  });
}

// Stores one choice of layers as one rule with children. Selecting Top, Inner and Bottom gives a
// rule for Top with two children, Inner and Bottom. With no layer selected nothing is removed
// either.
void RouterAdvDialog::SetLayers() {
  const std::vector<std::string> layers = SelectedListLines(*this, kRouteLayersId);
  if (layers.empty()) return;
  for (const auto& [kind, name] : Targets()) {
    // A new choice of layers replaces the target's earlier ones, whatever
    // layer they name, so that the rules say one choice.
    std::vector<PCBRule*> ofKind;
    Rules()->CollectRulesByKind(kind, &ofKind);
    std::vector<std::string> earlier;
    // The layer names are copied out before anything is removed, because ofKind holds bare
    // pointers to rules that the removal may destroy. Names of targets are not compared here; the
    // removal below is the step that limits itself to this target.
    for (const PCBRule* rule : ofKind)
      if (rule->ParamId() == PCB_RULE_USE_LAYER) earlier.push_back(rule->layer);
    for (const std::string& layer : earlier)
      Rules()->RemoveRules(PCB_RULE_USE_LAYER, kind, name.c_str(), layer.c_str());
    auto rule = AdvRule(kind, PCB_RULE_USE_LAYER, name, nullptr, layers[0].c_str(), 0.0);
    // Starts at 1, as layers[0] is already on the parent.
    for (std::size_t i = 1; i < layers.size(); ++i)
      rule->AddChild(AdvRule(kind, PCB_RULE_USE_LAYER, name, nullptr, layers[i].c_str(), 0.0));
    Rules()->AddRule(std::move(rule));
  }
}

void RouterAdvDialog::SetForLayers() {
  // Emptiness is tested apart from the length, because a typed 0 is a value to store while an
  // empty edit means no rule.
  const bool hasWidth = !RouterEditEmpty(*this, kWidthId);
  const bool hasClearance = !RouterEditEmpty(*this, kClearanceId);
  const double width = RouterReadLength(*this, kWidthId, Units(), 0.0);
  const double clearance = RouterReadLength(*this, kClearanceId, Units(), 0.0);
  const auto targets = Targets();
  // Works through every pair of selected layer and target, with width and clearance handled
  // separately. Two layers and three nets with only the width filled in give six width rules, and
  // those six pairs lose their clearance rules.
  for (const std::string& layer : SelectedListLines(*this, kWidthLayersId)) {
    for (const auto& [kind, name] : targets) {
      // An empty edit only removes that kind of layer rule.
      Rules()->RemoveRules(PCB_RULE_WIDTH_FOR_LAYER, kind, name.c_str(), layer.c_str());
      if (hasWidth) Rules()->AddRule(AdvRule(kind, PCB_RULE_WIDTH_FOR_LAYER, name, nullptr, layer.c_str(), width));
      Rules()->RemoveRules(PCB_RULE_CLEARANCE_FOR_LAYER, kind, name.c_str(), layer.c_str());
      if (hasClearance)
        Rules()->AddRule(AdvRule(kind, PCB_RULE_CLEARANCE_FOR_LAYER, name, nullptr, layer.c_str(), clearance));
    }
  }
}

// Only adds to the list selections and never clears them, so ResetValues has to run first if the
// rule is to be seen alone.
void RouterAdvDialog::LoadRule(const PCBRule& rule) {
  switch (rule.ParamId()) {
    case PCB_RULE_USE_VIA: {
      const LRESULT line = FindListString(kViaId, rule.padstack.c_str(), -1);
      // A padstack missing from the list leaves the selection as it is.
      if (line >= 0) SetListCurSel(kViaId, static_cast<int>(line));
      break;
    }
    case PCB_RULE_USE_LAYER:
      SelectListLineNamed(*this, kRouteLayersId, rule.layer);
      // Undoes the split made by SetLayers: the parent names the first layer and each child one
      // more.
      for (int i = 0; i < rule.ChildCount(); ++i)
        if (rule.ChildAt(i)->ParamId() == PCB_RULE_USE_LAYER)
          SelectListLineNamed(*this, kRouteLayersId, rule.ChildAt(i)->layer);
      break;
    case PCB_RULE_WIDTH_FOR_LAYER:
      SelectListLineNamed(*this, kWidthLayersId, rule.layer);
      ShowLengthItem(kWidthId, rule.value, Units());
      // Width and clearance are separate rules, so the edit this rule says nothing about is
      // blanked.
      SetItemText(kClearanceId, "");
      break;
    case PCB_RULE_CLEARANCE_FOR_LAYER:
      SelectListLineNamed(*this, kWidthLayersId, rule.layer);
      ShowLengthItem(kClearanceId, rule.value, Units());
      SetItemText(kWidthId, "");
      break;
    default: break;
  }
}
