/*
 * Edits the rules for the autorouter's passes after routing, all of kind PCB_RULE_DOFILEEND. Each
 * of the four Set or Add actions removes the earlier rule of its sort, builds a parent rule with a
 * child for each option in use, and hands it to Rules(). LoadRule takes such a tree apart again,
 * so the builders and LoadRule must agree on which child and which of its two values holds what.
 * OnButton guards against a missing rule set and refills the rule list after each action.
 */
#include "board/dialogs/router_dfm_dialog.h"

#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/router_rule_lists.h"
#include "board/model/autorouter_rule.h"
#include "board/model/net_class.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_units.h"
#include "platform/controls/controls.h"

namespace {

// Takes name as a pointer, unlike a string, so that children and board-wide parents can pass null
// for the parts they don't use.
std::unique_ptr<PCBRule> DfmRule(int kind, int paramId, const char* name, const char* padstack, const char* layer,
                                 double value, double value2) {
  return std::make_unique<PCBRule>(kind, PCB_RULE_DFM, paramId, name, nullptr, padstack, layer, value, value2);
}
// For children that say everything by their parameter id and at most two numbers; those naming a
// layer or padstack call DfmRule directly.
std::unique_ptr<PCBRule> DfmChild(int paramId, double value = 0.0, double value2 = 0.0) {
  return DfmRule(PCB_RULE_CHILD, paramId, nullptr, nullptr, nullptr, value, value2);
}

}  // namespace

RouterDfmDialog::RouterDfmDialog(const PCBRouterRuleRecord& record)
    : PCBRouterRuleDialog(record, kRouterDfmTemplate, kHelpId, PCB_RULE_DFM) {}

int RouterDfmDialog::OnInitDialog() {
  // Not the frame's whole start: 402 lists padstacks here, not nets.
  for (int id : {kRulesId, kPadstacksId, kClassesId, kLayersId}) WidenList(id);
  FillRules();
  ResetValues();
  for (const std::string& name : RouterViaPadstackNames(Design())) AddListString(kPadstacksId, name.c_str());
  FillClasses();
  // Without a net class there is nothing to limit test points to, so the box that asks for it is
  // disabled.
  if (Rules() == nullptr || Rules()->NetClasses().empty()) DisableItem(kOnlyClassId);
  for (const std::string& name : RouterLayerNames(Design())) AddListString(kLayersId, name.c_str());
  return 0;
}

// Only the listed ids reach the frame. Any other id is dropped instead of passed on, because some
// of the frame's ids, such as 402, stand for different controls here.
int RouterDfmDialog::OnButton(int id) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
    case kRulesId:
    case kDeleteId: return PCBRouterRuleDialog::OnButton(id);
    case kAddTestPointsId:
    case kDefaultMitersId:
    case kLayerMitersId:
    case kSpreadId: break;
    default: return 0;
  }
  // Comes after the frame's ids are dealt with, so OK and Cancel still work without a rule set,
  // and before the actions, which use Rules() untested.
  if (Rules() == nullptr) return 0;
  if (id == kAddTestPointsId) AddTestPoints();
  if (id == kDefaultMitersId) SetDefaultMiters();
  if (id == kLayerMitersId) SetLayerMiters();
  if (id == kSpreadId) SpreadTraces();
  FillRules();
  return 0;
}

double RouterDfmDialog::Length(int id) { return RouterReadLength(*this, id, Units(), 0.0); }

void RouterDfmDialog::ShowLength(int id, double value) { ShowLengthItem(id, value, Units()); }

void RouterDfmDialog::ResetValues() {
  // Both loops run over id ranges, 201 to 212 for the boxes and 301 to 309 for the edits, so a new
  // box or edit must extend its range without a gap.
  for (int id = kComponentId; id <= kWireViaId; ++id) UncheckItem(id);
  for (int id = kDistanceId; id <= kSmallestAmountId; ++id) SetItemText(id, "");
  for (int id : {kPadstacksId, kClassesId, kLayersId}) SetListSelAll(id, FALSE);
  // The class list gets both calls: SetListSelAll clears a multiple-selection list, and a current
  // line of -1 clears a single-selection one.
  SetListCurSel(kClassesId, -1);
}

void RouterDfmDialog::AddTestPoints() {
  std::string cls;
  // With the class box ticked but no class selected, nothing is removed or added. With the box
  // clear, cls stays empty and the rule names no class.
  if (IsItemChecked(kOnlyClassId) != 0 && !SelectedClass(&cls)) return;
  // Removes under the same name the new rule will carry, so pressing the button again replaces
  // that rule instead of adding a second.
  Rules()->RemoveRules(PCB_RULE_ADD_TEST_POINT, PCB_RULE_DOFILEEND, cls.c_str(), nullptr);
  auto parent = DfmRule(PCB_RULE_DOFILEEND, PCB_RULE_ADD_TEST_POINT, cls.c_str(), nullptr, nullptr, 0.0, 0.0);
  const bool component = IsItemChecked(kComponentId) != 0;
  const bool solder = IsItemChecked(kSolderId) != 0;
  // Both boxes give one child "both", the solder box alone gives "back", and with neither there is
  // no layer child at all.
  if (component || solder) {
    const char* side = component && solder ? "both" : component ? "front" : "back";
    parent->AddChild(DfmRule(PCB_RULE_CHILD, PCB_RULE_TEST_POINT_LAYER, nullptr, nullptr, side, 0.0, 0.0));
  }
  for (const std::string& padstack : SelectedListLines(*this, kPadstacksId)) {
    if (padstack.empty()) continue;
    parent->AddChild(
        DfmRule(PCB_RULE_CHILD, PCB_RULE_TEST_POINT_PADSTACK, nullptr, padstack.c_str(), nullptr, 0.0, 0.0));
  }
  // The distance has no box of its own, so a filled edit is what asks for the child; the grid
  // child below depends on its box instead.
  if (!RouterEditEmpty(*this, kDistanceId)) parent->AddChild(DfmChild(PCB_RULE_TEST_POINT_CC_DIST, Length(kDistanceId)));
  if (IsItemChecked(kUseGridId) != 0) parent->AddChild(DfmChild(PCB_RULE_TEST_POINT_USE_GRID, Length(kGridId)));
  if (IsItemChecked(kThruPinsId) != 0) parent->AddChild(DfmChild(PCB_RULE_TEST_POINT_USE_PINS));
  Rules()->AddRule(std::move(parent));
}

// Shared by the default and per-layer miters, so both have the same children. Bends carry two
// lengths, the maximum setback as value and the minimum as value2, the order LoadRule expects.
void RouterDfmDialog::AddMiterChildren(PCBRule* parent) {
  if (IsItemChecked(kMiterBendsId) != 0)
    parent->AddChild(DfmChild(PCB_RULE_MITER_BENDS, Length(kMaxSetbackId), Length(kMinSetbackId)));
  if (IsItemChecked(kMiterPinExitsId) != 0)
    parent->AddChild(DfmChild(PCB_RULE_MITER_PIN_EXITS, Length(kPinExitSetbackId)));
  if (IsItemChecked(kMiterTJunctionsId) != 0)
    parent->AddChild(DfmChild(PCB_RULE_MITER_T_JUNCTIONS, Length(kTJunctionSetbackId)));
  if (IsItemChecked(kMiterSlantsId) != 0) parent->AddChild(DfmChild(PCB_RULE_MITER_SLANTS, Length(kSlantSetbackId)));
}

void RouterDfmDialog::SetDefaultMiters() {
  Rules()->RemoveRules(PCB_RULE_MITER, PCB_RULE_DOFILEEND, "", "");
  // The parent is added even when no miter box is ticked, and then has no children.
  auto parent = DfmRule(PCB_RULE_DOFILEEND, PCB_RULE_MITER, nullptr, nullptr, nullptr, 0.0, 0.0);
  AddMiterChildren(parent.get());
  Rules()->AddRule(std::move(parent));
}

void RouterDfmDialog::SetLayerMiters() {
  // Clears every layer of the design, not just the selected ones, so the selection becomes the
  // full set. With miters on Top and Bottom and only Top selected, both go and Top alone comes
  // back; with none selected all are gone.
  for (const std::string& layer : RouterLayerNames(Design()))
    Rules()->RemoveRules(PCB_RULE_MITER_LAYER, PCB_RULE_DOFILEEND, "", layer.c_str());
  for (const std::string& layer : SelectedListLines(*this, kLayersId)) {
    auto parent = DfmRule(PCB_RULE_DOFILEEND, PCB_RULE_MITER_LAYER, nullptr, nullptr, layer.c_str(), 0.0, 0.0);
    // The children are built afresh for each layer, since a parent owns its children and cannot
    // share them.
    AddMiterChildren(parent.get());
    Rules()->AddRule(std::move(parent));
  }
}

void RouterDfmDialog::SpreadTraces() {
  const double tryAmount = Length(kTryAmountId);
  const double smallest = Length(kSmallestAmountId);
  Rules()->RemoveRules(PCB_RULE_SPREAD_TRACES, PCB_RULE_DOFILEEND, "", "");
  // The two amounts sit on the parent itself; the children only mark which of the three spacings
  // are wanted.
  auto parent = DfmRule(PCB_RULE_DOFILEEND, PCB_RULE_SPREAD_TRACES, nullptr, nullptr, nullptr, tryAmount, smallest);
  if (IsItemChecked(kWirePinId) != 0) parent->AddChild(DfmChild(PCB_RULE_SPREAD_WIRE_PIN));
  if (IsItemChecked(kWireSmtId) != 0) parent->AddChild(DfmChild(PCB_RULE_SPREAD_WIRE_SMT));
  if (IsItemChecked(kWireViaId) != 0) parent->AddChild(DfmChild(PCB_RULE_SPREAD_WIRE_VIA));
  Rules()->AddRule(std::move(parent));
}

// Ticks boxes but never unticks them, and adds to list selections, so the controls must be reset
// beforehand to show this rule alone.
void RouterDfmDialog::LoadRule(const PCBRule& rule) {
  switch (rule.ParamId()) {
    case PCB_RULE_ADD_TEST_POINT:
      // A name means the rule was made for one class. The box is ticked even if the class is no
      // longer listed, in which case no line is selected for it.
      if (!rule.name.empty()) {
        CheckItem(kOnlyClassId);
        const LRESULT line = FindListString(kClassesId, rule.name.c_str(), -1);
        if (line >= 0) SetListCurSel(kClassesId, static_cast<int>(line));
      }
      for (int i = 0; i < rule.ChildCount(); ++i) {
        const PCBRule* child = rule.ChildAt(i);
        switch (child->ParamId()) {
          case PCB_RULE_TEST_POINT_LAYER:
            // "both" passes this test and the next, so it ticks the two side boxes. Letter case is
            // ignored.
            if (strcasecmp(child->layer.c_str(), "front") == 0 || strcasecmp(child->layer.c_str(), "both") == 0)
              CheckItem(kComponentId);
            if (strcasecmp(child->layer.c_str(), "back") == 0 || strcasecmp(child->layer.c_str(), "both") == 0)
              CheckItem(kSolderId);
            break;
          case PCB_RULE_TEST_POINT_PADSTACK: SelectListLineNamed(*this, kPadstacksId, child->padstack); break;
          case PCB_RULE_TEST_POINT_CC_DIST: ShowLength(kDistanceId, child->value); break;
          // The child's presence ticks the box, and its value fills the grid edit.
          case PCB_RULE_TEST_POINT_USE_GRID:
            CheckItem(kUseGridId);
            ShowLength(kGridId, child->value);
            break;
          case PCB_RULE_TEST_POINT_USE_PINS: CheckItem(kThruPinsId); break;
          default: break;
        }
      }
      break;
    case PCB_RULE_MITER:
    case PCB_RULE_MITER_LAYER:
      // Only the per-layer rule names a layer; its children are read exactly like those of the
      // default rule.
      if (rule.ParamId() == PCB_RULE_MITER_LAYER) SelectListLineNamed(*this, kLayersId, rule.layer);
      for (int i = 0; i < rule.ChildCount(); ++i) {
        const PCBRule* child = rule.ChildAt(i);
        switch (child->ParamId()) {
          case PCB_RULE_MITER_BENDS:
            CheckItem(kMiterBendsId);
            ShowLength(kMaxSetbackId, child->value);
            ShowLength(kMinSetbackId, child->value2);
            break;
          case PCB_RULE_MITER_PIN_EXITS:
            CheckItem(kMiterPinExitsId);
            ShowLength(kPinExitSetbackId, child->value);
            break;
          case PCB_RULE_MITER_T_JUNCTIONS:
            CheckItem(kMiterTJunctionsId);
            ShowLength(kTJunctionSetbackId, child->value);
            break;
          case PCB_RULE_MITER_SLANTS:
            CheckItem(kMiterSlantsId);
            ShowLength(kSlantSetbackId, child->value);
            break;
          default: break;
        }
      }
      break;
    case PCB_RULE_SPREAD_TRACES:
      ShowLength(kTryAmountId, rule.value);
      ShowLength(kSmallestAmountId, rule.value2);
      for (int i = 0; i < rule.ChildCount(); ++i) {
        // A spread child has no value to show, so its parameter id is all that is needed.
        const int child = rule.ChildAt(i)->ParamId();
        if (child == PCB_RULE_SPREAD_WIRE_PIN) CheckItem(kWirePinId);
        if (child == PCB_RULE_SPREAD_WIRE_SMT) CheckItem(kWireSmtId);
        if (child == PCB_RULE_SPREAD_WIRE_VIA) CheckItem(kWireViaId);
      }
      break;
    default: break;
  }
}
