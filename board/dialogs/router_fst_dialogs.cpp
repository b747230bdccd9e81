/*
 * Turns the edits, lists and buttons of four high-speed rule dialogs into autorouter rules and
 * back. A "Set" button reaches OnButton, which reads the edits, builds rules with MakeRule and
 * puts them in the working set behind Rules(), removing the rules they replace first. LoadRule
 * goes the other way and writes one stored rule into the controls, so each setter and its LoadRule
 * case must agree on which field holds what. Ids a dialog does not handle go to
 * PCBRouterRuleDialog. Setters that use Rules() directly rely on the null test at the top of
 * OnButton.
 */
#include "board/dialogs/router_fst_dialogs.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/dialogs/list_selection.h"
#include "board/dialogs/router_rule_lists.h"
#include "board/model/autorouter_rule.h"
#include "board/model/net_class.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_units.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"

namespace {

// A rule of the category with the two texts it names, no others.
std::unique_ptr<PCBRule> MakeRule(int kind, int category, int paramId, const std::string& name, const char* name2,
                                  const char* layer, double value, double value2) {
  // The null between name2 and layer is the padstack, which no rule made in these dialogs carries.
  return std::make_unique<PCBRule>(kind, category, paramId, name.c_str(), name2, nullptr, layer, value, value2);
}

// Appends without clearing the list, so it is called once for a list, from OnInitDialog, before a
// layer is selected by name.
void FillLayerList(CDlgBase& dialog, int id, PCBDesign* design) {
  for (const std::string& name : RouterLayerNames(design)) dialog.AddListString(id, name.c_str());
}

// A layer rule names no net or class: loading it leaves none chosen, with
// "Net(s)" checked, so that a "Set" button does not act on nets or a class
// chosen before.
void ShowNoTarget(PCBRouterRuleDialog& dialog) {
  // The radio button's id goes through the virtual OnButton, the way a click on it would. The two
  // dialogs that call this do not handle the id themselves and pass it to the base class.
  dialog.SetListSelAll(PCBRouterRuleDialog::kNetsId, FALSE);
  dialog.SetListCurSel(PCBRouterRuleDialog::kClassesId, -1);
  dialog.OnButton(PCBRouterRuleDialog::kNetsRadioId);
  dialog.UpdateSelectButtons();
}

}  // namespace

// ---------------------------------------------------------------- FST

RouterFstDialog::RouterFstDialog(const PCBRouterRuleRecord& record)
    : PCBRouterRuleDialog(record, kRouterFstTemplate, kHelpId, PCB_RULE_FST) {}

// The values are cleared before the base class runs, so nothing it puts into the controls is wiped
// afterwards.
int RouterFstDialog::OnInitDialog() {
  ResetValues();
  return PCBRouterRuleDialog::OnInitDialog();
}

void RouterFstDialog::ResetValues() {
  // Relies on the edits having consecutive ids, 301 to 307. An edit added outside that range would
  // keep its old text.
  for (int id = kMaxId; id <= kPairGapId; ++id) SetItemText(id, "");
  CheckItem(kActualLengthId);
  UncheckItem(kRatioId);
}

int RouterFstDialog::OnButton(int id) {
  // Without a rule set the dialog's own buttons do nothing here. SetDiffPair uses Rules()
  // unchecked and depends on this test.
  if (Rules() == nullptr) return PCBRouterRuleDialog::OnButton(id);
  switch (id) {
    case kSetLengthId: {
      // The edits and the radio button are read once, before the rules are made, so the targets of
      // one click get equal values. An empty edit reads as 0.0. The maximum is stored in value and
      // the minimum in value2, the order LoadRule expects.
      const double max = RouterReadLength(*this, kMaxId, Units(), 0.0);
      const double min = RouterReadLength(*this, kMinId, Units(), 0.0);
      const bool ratio = IsItemChecked(kRatioId) != 0;
      ReplaceThenAdd(PCB_RULE_MIN_MAX_LENGTH, "", [&](int kind, const std::string& name) {
        auto rule = MakeRule(kind, PCB_RULE_FST, PCB_RULE_MIN_MAX_LENGTH, name, nullptr, nullptr, max, min);
        // Limits given as a ratio are marked by a child rule with no name and zero values; its
        // presence alone is the flag. Actual length has no child.
        if (ratio) rule->AddChild(MakeRule(PCB_RULE_CHILD, PCB_RULE_FST, PCB_RULE_RATIO_LENGTH, "", nullptr, nullptr, 0, 0));
        return rule;
      });
      return 0;
    }
    case kSameLengthId: SetLength(PCB_RULE_SAME_LENGTH, kToleranceId); return 0;
    case kSetViaLengthId: SetLength(PCB_RULE_VIA_LENGTH, kViaLengthId); return 0;
    case kSetGapId: SetLength(PCB_RULE_ACCORDIAN_GAP, kGapId); return 0;
    case kSetAmplitudeId: SetLength(PCB_RULE_ACCORDIAN_HT, kAmplitudeId); return 0;
    case kDiffPairId: SetDiffPair(); return 0;
    case kNoiseId: OpenSubDialog(kRouterNoiseTemplate, true); return 0;
    case kParallelId: OpenSubDialog(kRouterParallelTemplate, true); return 0;
    case kDelayId: OpenSubDialog(kRouterDelayTemplate, true); return 0;
    default: return PCBRouterRuleDialog::OnButton(id);
  }
}

void RouterFstDialog::SetLength(int paramId, int id) {
  // The rule is made even for an empty edit, with the value 0.
  const double value = RouterReadLength(*this, id, Units(), 0.0);
  // paramId selects the rule to replace as well as the one to make, so the four buttons that come
  // here differ only in that id and in their edit.
  ReplaceThenAdd(paramId, "", [&](int kind, const std::string& name) {
    return MakeRule(kind, PCB_RULE_FST, paramId, name, nullptr, nullptr, value, 0.0);
  });
}

void RouterFstDialog::SetDiffPair() {
  // With a class chosen the vector stays empty, so the test for exactly two nets also turns
  // classes away with the same warning.
  const std::vector<std::string> nets = NetsChosen() ? SelectedNets() : std::vector<std::string>();
  if (nets.size() != 2) {
    MsgBoxWarningId(BOARD_MSG_TWO_NETS_ONLY, nullptr);
    return;
  }
  // A pair is a class rule naming its first net and, as its layer, the
  // second, in list order.
  const double gap = RouterReadLength(*this, kPairGapId, Units(), 0.0);
  // The names are passed in the places the new rule uses, first net as name and second as layer.
  // Setting the pair A, B again with another gap therefore replaces its rule instead of adding a
  // second one.
  Rules()->RemoveRules(PCB_RULE_DIFF_PAIR, PCB_RULE_CLASS, nets[0].c_str(), nets[1].c_str());
  Rules()->AddRule(
      MakeRule(PCB_RULE_CLASS, PCB_RULE_FST, PCB_RULE_DIFF_PAIR, nets[0], nullptr, nets[1].c_str(), gap, 0.0));
  // The set was changed directly and not through ReplaceThenAdd, so the shown list is refreshed
  // here.
  FillRules();
}

// The reverse of the setters. It touches only the controls of the given rule's parameter and
// leaves the others as they are.
void RouterFstDialog::LoadRule(const PCBRule& rule) {
  switch (rule.ParamId()) {
    case PCB_RULE_MIN_MAX_LENGTH:
      ShowLengthItem(kMaxId, rule.value, Units());
      ShowLengthItem(kMinId, rule.value2, Units());
      // Only the first child is looked at, which is where the "Set" button puts the ratio mark. A
      // rule without it leaves the radio buttons alone; ResetValues is what returns them to actual
      // length.
      if (rule.ChildCount() > 0 && rule.ChildAt(0)->ParamId() == PCB_RULE_RATIO_LENGTH) {
        CheckItem(kRatioId);
        UncheckItem(kActualLengthId);
      }
      break;
    case PCB_RULE_SAME_LENGTH: ShowLengthItem(kToleranceId, rule.value, Units()); break;
    case PCB_RULE_VIA_LENGTH: ShowLengthItem(kViaLengthId, rule.value, Units()); break;
    case PCB_RULE_ACCORDIAN_GAP: ShowLengthItem(kGapId, rule.value, Units()); break;
    case PCB_RULE_ACCORDIAN_HT: ShowLengthItem(kAmplitudeId, rule.value, Units()); break;
    case PCB_RULE_DIFF_PAIR:
      // Though of kind class, the pair names two nets: both are selected.
      SetListCurSel(kClassesId, -1);
      // The list takes several selections and the two calls below add to them. The old ones are
      // dropped first, or SetDiffPair could later count more than two nets.
      SetListSelAll(kNetsId, FALSE);
      SelectListLineNamed(*this, kNetsId, rule.name);
      SelectListLineNamed(*this, kNetsId, rule.layer);
      ChooseNets();
      UpdateSelectButtons();
      ShowLengthItem(kPairGapId, rule.value, Units());
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- Delay

RouterDelayDialog::RouterDelayDialog(const PCBRouterRuleRecord& record)
    : PCBRouterRuleDialog(record, kRouterDelayTemplate, kHelpId, PCB_RULE_DELAY) {}

// The layer list is filled before the base class runs, and its result is kept so that the net
// choice can still be made last.
int RouterDelayDialog::OnInitDialog() {
  WidenList(kLayersId);
  FillLayerList(*this, kLayersId, Design());
  ResetValues();
  const int rc = PCBRouterRuleDialog::OnInitDialog();
  // "Net(s)" is the first choice, so "Set Same Delay" starts disabled.
  ChooseNets();
  return rc;
}

void RouterDelayDialog::ResetValues() {
  // Covers the consecutive ids 301 to 305, so a new edit has to fall inside the range to be
  // cleared.
  for (int id = kMaxId; id <= kPerLengthId; ++id) SetItemText(id, "");
  SetListSelAll(kLayersId, FALSE);
}

void RouterDelayDialog::ChooseNets() {
  PCBRouterRuleDialog::ChooseNets();
  DisableItem(kSameDelayId);
  DisableItem(kToleranceId);
}

// Undoes what ChooseNets disables. The two overrides must name the same controls, or one would
// stay disabled after a change of target.
void RouterDelayDialog::ChooseClass() {
  PCBRouterRuleDialog::ChooseClass();
  EnableItem(kSameDelayId);
  EnableItem(kToleranceId);
}

// An empty edit gives -1 so that a typed 0 remains a usable value. The setters test for a negative
// number, so a typed negative counts as empty too.
double RouterDelayDialog::Number(int id) { return RouterReadNumber(*this, id, -1.0); }

void RouterDelayDialog::ShowNumber(int id, double value) { RouterShowNumber(*this, id, "%lf", value); }

int RouterDelayDialog::OnButton(int id) {
  if (Rules() == nullptr) return PCBRouterRuleDialog::OnButton(id);
  switch (id) {
    case kSetDelayId: SetDelay(); break;
    case kSameDelayId: SetSameDelay(); break;
    case kLayerFactorId: SetLayerFactor(); break;
    default: return PCBRouterRuleDialog::OnButton(id);
  }
  // Reached after each of the three setters, also when one returned early without a change.
  FillRules();
  return 0;
}

void RouterDelayDialog::SetDelay() {
  // The edits are read once and then applied to each target. With a maximum of 5, an empty minimum
  // and 0 per length, two selected nets get a maximum rule of 5 and a per length rule of 0 each,
  // and their minimum rules are not touched.
  const std::pair<int, double> values[] = {{PCB_RULE_MAX_DELAY, Number(kMaxId)},
                                           {PCB_RULE_MIN_DELAY, Number(kMinId)},
                                           {PCB_RULE_NET_DELAY_PER_LENGTH, Number(kPerLengthId)}};
  for (const auto& [kind, name] : Targets()) {
    for (const auto& [paramId, value] : values) {
      // An empty or negative value leaves the target's rule as it is.
      if (value < 0.0) continue;
      Rules()->RemoveRules(paramId, kind, name.c_str(), "");
      Rules()->AddRule(MakeRule(kind, PCB_RULE_DELAY, paramId, name, nullptr, nullptr, value, 0.0));
    }
  }
}

void RouterDelayDialog::SetSameDelay() {
  // The warning backs up the disabled button: the rule is stored under a class name, so a choice
  // of nets has nothing to store it under.
  if (NetsChosen()) {
    MsgBoxWarningId(BOARD_MSG_CLASSES_ONLY, nullptr);
    return;
  }
  std::string cls;
  if (!SelectedClass(&cls)) return;
  // The old rule is removed before the edit is looked at. Unlike in SetDelay, an empty tolerance
  // thus deletes the class's rule.
  Rules()->RemoveRules(PCB_RULE_SAME_DELAY, PCB_RULE_CLASS, cls.c_str(), "");
  const double tolerance = Number(kToleranceId);
  if (tolerance >= 0.0)
    Rules()->AddRule(MakeRule(PCB_RULE_CLASS, PCB_RULE_DELAY, PCB_RULE_SAME_DELAY, cls, nullptr, nullptr, tolerance, 0.0));
}

// Works on the layers selected in the list and ignores the chosen nets or class. An empty or
// negative factor removes the rule of each selected layer and adds none.
void RouterDelayDialog::SetLayerFactor() {
  const double factor = Number(kFactorId);
  for (const std::string& layer : SelectedListLines(*this, kLayersId)) {
    // For this kind of rule the layer's name is stored in the name field, not in layer; LoadRule
    // looks it up there.
    Rules()->RemoveRules(PCB_RULE_DELAY_PER_LENGTH, PCB_RULE_QDTLAYER, layer.c_str(), "");
    if (factor >= 0.0)
      Rules()->AddRule(
          MakeRule(PCB_RULE_QDTLAYER, PCB_RULE_DELAY, PCB_RULE_DELAY_PER_LENGTH, layer, nullptr, nullptr, factor, 0.0));
  }
}

// The first four cases fill one edit each. A layer factor also selects its layer and clears the
// target, since its name is that of a layer.
void RouterDelayDialog::LoadRule(const PCBRule& rule) {
  switch (rule.ParamId()) {
    case PCB_RULE_MAX_DELAY: ShowNumber(kMaxId, rule.value); break;
    case PCB_RULE_MIN_DELAY: ShowNumber(kMinId, rule.value); break;
    case PCB_RULE_NET_DELAY_PER_LENGTH: ShowNumber(kPerLengthId, rule.value); break;
    case PCB_RULE_SAME_DELAY: ShowNumber(kToleranceId, rule.value); break;
    case PCB_RULE_DELAY_PER_LENGTH:
      ShowNumber(kFactorId, rule.value);
      SelectListLineNamed(*this, kLayersId, rule.name);
      ShowNoTarget(*this);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- Noise

RouterNoiseDialog::RouterNoiseDialog(const PCBRouterRuleRecord& record)
    : PCBRouterRuleDialog(record, kRouterNoiseTemplate, kHelpId, PCB_RULE_NOISE) {}

// Lists and combo box are filled first, then ResetValues clears their selections, and the base
// class runs last. The shield nets are gathered from the rule set as well as the design, so
// without a set the combo box stays empty.
int RouterNoiseDialog::OnInitDialog() {
  for (int id : {kLayerId, kSecondLayerId}) {
    WidenList(id);
    FillLayerList(*this, id, Design());
  }
  if (Rules() != nullptr)
    for (const std::string& net : RouterPlaneNetNames(Design(), Rules())) AddComboString(kShieldNetId, net.c_str());
  ResetValues();
  return PCBRouterRuleDialog::OnInitDialog();
}

void RouterNoiseDialog::ResetValues() {
  // Runs over the consecutive ids 301 to 310; the combo box and the two layer lists lie outside
  // and are cleared one by one.
  for (int id = kShieldWidthId; id <= kAdjacentThresholdId; ++id) SetItemText(id, "");
  SetComboCurSel(kShieldNetId, -1);
  SetListCurSel(kLayerId, -1);
  SetListCurSel(kSecondLayerId, -1);
}

// The caller picks the number that means empty: 0.0 for noise amounts, where zero means no rule,
// and -1.0 for the weight, where zero can be stored.
double RouterNoiseDialog::Number(int id, double empty) { return RouterReadNumber(*this, id, empty); }

void RouterNoiseDialog::ShowNumber(int id, double value) { RouterShowNumber(*this, id, "%f", value); }

// An empty edit reads as 0.0, so a gap or threshold of zero and a missing one are the same to
// SetNoiseAmount.
double RouterNoiseDialog::Length(int id) { return RouterReadLength(*this, id, Units(), 0.0); }

void RouterNoiseDialog::ShowLength(int id, double value) { ShowLengthItem(id, value, Units()); }

// The first two setters go through ReplaceThenAdd and return at once. The others change the set
// directly, so they leave the switch and share the FillRules call below it.
int RouterNoiseDialog::OnButton(int id) {
  if (Rules() == nullptr) return PCBRouterRuleDialog::OnButton(id);
  switch (id) {
    case kShieldId: Shield(); return 0;
    case kSetMaxNoiseId: SetMaxNoise(); return 0;
    case kSameLayerId: SetNoiseAmount(PCB_RULE_NOISE_PER_LENGTH_H, kSameAmountId, kSameGapId, kSameThresholdId); break;
    case kAdjacentLayersId:
      SetNoiseAmount(PCB_RULE_NOISE_PER_LENGTH_V, kAdjacentAmountId, kAdjacentGapId, kAdjacentThresholdId);
      break;
    case kWeightingId: SetWeight(); break;
    default: return PCBRouterRuleDialog::OnButton(id);
  }
  FillRules();
  return 0;
}

// The shield net goes into name2, the width into value and the gap into value2. Empty edits are
// stored as 0, which LoadRule does not write back, so they look empty again. With no net chosen
// nothing changes.
void RouterNoiseDialog::Shield() {
  const std::string shield = ComboSelectedLine(kShieldNetId, 1024);
  if (shield.empty()) return;
  const double width = Length(kShieldWidthId);
  const double gap = Length(kShieldGapId);
  ReplaceThenAdd(PCB_RULE_SHIELD_WITH, "", [&](int kind, const std::string& name) {
    return MakeRule(kind, PCB_RULE_NOISE, PCB_RULE_SHIELD_WITH, name, shield.c_str(), nullptr, width, gap);
  });
}

void RouterNoiseDialog::SetMaxNoise() {
  const double max = Number(kMaxNoiseId, 0.0);
  // An empty edit or 0 makes the callback return null, so the targets' old rules go and none takes
  // their place. The return type is spelled out because the two return statements have different
  // types.
  ReplaceThenAdd(PCB_RULE_MAX_NOISE, "", [&](int kind, const std::string& name) -> std::unique_ptr<PCBRule> {
    if (max == 0.0) return nullptr;
    return MakeRule(kind, PCB_RULE_NOISE, PCB_RULE_MAX_NOISE, name, nullptr, nullptr, max, 0.0);
  });
}

// An amount of 0 or an empty edit ends the method with the set unchanged. Gap and threshold are
// optional and become child rules: amount 2 with gap 10 and no threshold gives a rule of value 2
// with one child of value 10.
void RouterNoiseDialog::SetNoiseAmount(int paramId, int amountId, int gapId, int thresholdId) {
  const double amount = Number(amountId, 0.0);
  if (amount == 0.0) return;
  const double gap = Length(gapId);
  const double threshold = Length(thresholdId);
  // Rules of the same target with other amounts, gaps or thresholds stay:
  // only an equal rule is replaced.
  for (const auto& [kind, name] : Targets()) {
    auto rule = MakeRule(kind, PCB_RULE_NOISE, paramId, name, nullptr, nullptr, amount, 0.0);
    if (gap != 0.0)
      rule->AddChild(MakeRule(PCB_RULE_CHILD, PCB_RULE_NOISE, PCB_RULE_NOISE_PER_LENGTH_GAP, "", nullptr, nullptr, gap, 0));
    if (threshold != 0.0)
      rule->AddChild(
          MakeRule(PCB_RULE_CHILD, PCB_RULE_NOISE, PCB_RULE_NOISE_PER_LENGTH_THRESH, "", nullptr, nullptr, threshold, 0));
    // The children must be attached before this comparison, as they are part of what makes two
    // rules equal. It also has to come before the move below, which leaves the pointer null.
    Rules()->RemoveEqualRules(*rule);
    Rules()->AddRule(std::move(rule));
  }
}

// Stores a weight for a pair of layers, one from each list, as name and layer of a single rule.
// With only "TOP" chosen in one list, both fields become "TOP".
void RouterNoiseDialog::SetWeight() {
  const LRESULT first = GetListCurSel(kLayerId);
  const LRESULT second = GetListCurSel(kSecondLayerId);
  if (first < 0 && second < 0) return;
  // One layer chosen stands for both.
  const std::string name = ListLineText(*this, first >= 0 ? kLayerId : kSecondLayerId,
                                        static_cast<int>(first >= 0 ? first : second));
  const std::string layer = ListLineText(*this, second >= 0 ? kSecondLayerId : kLayerId,
                                         static_cast<int>(second >= 0 ? second : first));
  // Removal comes before the weight is read, so an empty edit deletes the pair's weight. A typed
  // -1 does the same, while 0 is stored as a weight.
  Rules()->RemoveRules(PCB_RULE_NOISE_LAYER_WEIGHT, PCB_RULE_QDTLAYER, name.c_str(), layer.c_str());
  const double weight = Number(kWeightId, -1.0);
  if (weight != -1.0)
    Rules()->AddRule(
        MakeRule(PCB_RULE_QDTLAYER, PCB_RULE_NOISE, PCB_RULE_NOISE_LAYER_WEIGHT, name, nullptr, layer.c_str(), weight, 0));
}

void RouterNoiseDialog::ShowNoiseAmount(const PCBRule& rule, int amountId, int gapId, int thresholdId) {
  ShowNumber(amountId, rule.value);
  // The children are told apart by their parameter and not by position, since either may be
  // absent: a rule with a threshold alone has it as child 0. An edit without a matching child is
  // left as it is.
  for (int i = 0; i < rule.ChildCount(); ++i) {
    const PCBRule* child = rule.ChildAt(i);
    if (child->ParamId() == PCB_RULE_NOISE_PER_LENGTH_GAP) ShowLength(gapId, child->value);
    if (child->ParamId() == PCB_RULE_NOISE_PER_LENGTH_THRESH) ShowLength(thresholdId, child->value);
  }
}

// Fills the controls from one rule. Layer weights belong to no net or class, so that case also
// clears the target; the two per length cases share ShowNoiseAmount.
void RouterNoiseDialog::LoadRule(const PCBRule& rule) {
  switch (rule.ParamId()) {
    case PCB_RULE_MAX_NOISE: ShowNumber(kMaxNoiseId, rule.value); break;
    case PCB_RULE_SHIELD_WITH: {
      if (rule.value != 0.0) ShowLength(kShieldWidthId, rule.value);
      if (rule.value2 != 0.0) ShowLength(kShieldGapId, rule.value2);
      // The shield net itself, not the first net whose name begins so.
      const LRESULT at = SendDlgItemMessage(m_hWnd, kShieldNetId, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(rule.name2.c_str()));
      // A net that is not in the list gives CB_ERR, which is -1, and that clears the combo box's
      // selection.
      SetComboCurSel(kShieldNetId, static_cast<int>(at));
      break;
    }
    case PCB_RULE_NOISE_LAYER_WEIGHT:
      ShowNumber(kWeightId, rule.value);
      SelectListLineNamed(*this, kLayerId, rule.name);
      SelectListLineNamed(*this, kSecondLayerId, rule.layer);
      ShowNoTarget(*this);
      break;
    case PCB_RULE_NOISE_PER_LENGTH_H: ShowNoiseAmount(rule, kSameAmountId, kSameGapId, kSameThresholdId); break;
    case PCB_RULE_NOISE_PER_LENGTH_V:
      ShowNoiseAmount(rule, kAdjacentAmountId, kAdjacentGapId, kAdjacentThresholdId);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- Parallelism

RouterParallelDialog::RouterParallelDialog(const PCBRouterRuleRecord& record)
    : PCBRouterRuleDialog(record, kRouterParallelTemplate, kHelpId, PCB_RULE_PARALLEL) {}

int RouterParallelDialog::OnInitDialog() {
  WidenList(kSecondClassId);
  ResetValues();
  UncheckItem(kBetweenClassesId);
  return PCBRouterRuleDialog::OnInitDialog();
}

void RouterParallelDialog::FillClasses() {
  PCBRouterRuleDialog::FillClasses();
  // The list is emptied first so that a repeated call does not list the classes twice. This also
  // drops the selected second class.
  SendDlgItemMessage(m_hWnd, kSecondClassId, LB_RESETCONTENT, 0, 0);
  if (Rules() == nullptr) return;
  for (const auto& netClass : Rules()->NetClasses()) AddListString(kSecondClassId, netClass->GetName().c_str());
}

void RouterParallelDialog::ResetValues() {
  for (int id = kSameGapId; id <= kAdjacentDistanceId; ++id) SetItemText(id, "");
  UncheckItem(kBetweenClassesId);
  SetListCurSel(kSecondClassId, -1);
}

// An empty edit gives -1 here, not 0 as in the noise dialog, because a gap or distance of 0 is
// accepted by SetMaxRun.
double RouterParallelDialog::Length(int id) { return RouterReadLength(*this, id, Units(), -1.0); }

void RouterParallelDialog::ShowLength(int id, double value) { ShowLengthItem(id, value, Units()); }

int RouterParallelDialog::OnButton(int id) {
  if (Rules() == nullptr) return PCBRouterRuleDialog::OnButton(id);
  switch (id) {
    case kSameLayerId: SetMaxRun(PCB_RULE_MAX_RUN_AT_GAP_H, kSameGapId, kSameDistanceId); break;
    case kAdjacentLayersId: SetMaxRun(PCB_RULE_MAX_RUN_AT_GAP_V, kAdjacentGapId, kAdjacentDistanceId); break;
    default: return PCBRouterRuleDialog::OnButton(id);
  }
  FillRules();
  return 0;
}

// Needs both numbers: a gap of 8 with an empty distance reads as 8 and -1, and nothing is changed.
// The rules are collected in a vector first, so each early return leaves the set as it was.
void RouterParallelDialog::SetMaxRun(int paramId, int gapId, int distanceId) {
  const double gap = Length(gapId);
  const double distance = Length(distanceId);
  if (gap < 0.0 || distance < 0.0) return;
  std::vector<std::unique_ptr<PCBRule>> made;
  if (NetsChosen()) {
    for (const std::string& net : SelectedNets())
      made.push_back(MakeRule(PCB_RULE_NET, PCB_RULE_PARALLEL, paramId, net, nullptr, nullptr, gap, distance));
  } else {
    std::string cls;
    if (!SelectedClass(&cls)) return;
    // The box matters only when a class is the target. The rule then names the chosen class in
    // name and the second one in name2, and without a second class nothing is stored.
    if (IsItemChecked(kBetweenClassesId) != 0) {
      const LRESULT second = GetListCurSel(kSecondClassId);
      if (second < 0) return;
      const std::string other = ListLineText(*this, kSecondClassId, static_cast<int>(second));
      made.push_back(
          MakeRule(PCB_RULE_CLASSCLASS, PCB_RULE_PARALLEL, paramId, cls, other.c_str(), nullptr, gap, distance));
    } else {
      made.push_back(MakeRule(PCB_RULE_CLASS, PCB_RULE_PARALLEL, paramId, cls, nullptr, nullptr, gap, distance));
    }
  }
  // Rules of the same target with another gap or distance stay.
  for (auto& rule : made) {
    // The comparison has to precede the move, which empties the pointer. Pressing the button twice
    // with the same numbers leaves one rule for each target.
    Rules()->RemoveEqualRules(*rule);
    Rules()->AddRule(std::move(rule));
  }
}

void RouterParallelDialog::LoadRule(const PCBRule& rule) {
  if (rule.ParamId() == PCB_RULE_MAX_RUN_AT_GAP_H) {
    ShowLength(kSameGapId, rule.value);
    ShowLength(kSameDistanceId, rule.value2);
  } else if (rule.ParamId() == PCB_RULE_MAX_RUN_AT_GAP_V) {
    ShowLength(kAdjacentGapId, rule.value);
    ShowLength(kAdjacentDistanceId, rule.value2);
  }
  // The kind, not the parameter, tells a rule between two classes. Other kinds leave the box and
  // the second list alone, so clearing them is up to ResetValues.
  if (rule.kind == PCB_RULE_CLASSCLASS) {
    CheckItem(kBetweenClassesId);
    SelectListLineNamed(*this, kSecondClassId, rule.name2);
  }
}
