// The design's rule set as a net's autorouter entry asks it.
#include "board/model/dsn_net_rules.h"

#include <strings.h>

#include "board/model/autorouter_rule.h"
#include "board/model/net_rules.h"
#include "board/model/no_board_window.h"
#include "board/model/pcb_design.h"

namespace {

// The net rules' parameters whose lines the design file holds elsewhere.
constexpr int kFirstOtherSectionParam = 22;
constexpr int kLastOtherSectionParam = 26;

// The category a rule set name stands for: "NONE" (or none) all of them.
int CategoryOf(const char* ruleSet) {
  if (ruleSet == nullptr || strcasecmp(ruleSet, "NONE") == 0) return PCB_RULE_CATEGORY_NONE;
  return PCBRule::ParseCategory(ruleSet);
}

}  // namespace

int PCBDsnNetRules::WritePins(CManagedFile* file, PCBItem* net) {
  if (m_design == nullptr) return kBoardMsgNoViewport;
  return m_design->WriteDsnNetPins(file, net);
}

int PCBDsnNetRules::UsesMinimums() { return m_design != nullptr && m_design->GetNetRules().useMfgMinimum ? 1 : 0; }

double PCBDsnNetRules::MinimumWidth() { return m_design != nullptr ? m_design->GetNetRules().mfgWidth : 0.0; }

double PCBDsnNetRules::MinimumClearance() {
  return m_design != nullptr ? m_design->GetNetRules().mfgClearance : 0.0;
}

std::vector<std::string> PCBDsnNetRules::ViaPadstacksFor(const char* padstack) {
  std::vector<std::string> names;
  if (m_design == nullptr || padstack == nullptr) return names;
  m_design->GetNetRules().ExpandViaName(padstack, &names, m_design->GetLayerTable(), nullptr, nullptr);
  return names;
}

const PCBRule* PCBDsnNetRules::RuleAt(const char* net, const char* ruleSet, int index) {
  if (m_design == nullptr || net == nullptr || index < 0) return nullptr;
  const int category = CategoryOf(ruleSet);
  std::vector<PCBRule*> rules;
  m_design->GetNetRules().CollectNetRules(net, &rules, category);
  return static_cast<std::size_t>(index) < rules.size() ? rules[static_cast<std::size_t>(index)] : nullptr;
}

int PCBDsnNetRules::CountNetRules(const char* net, const char* ruleSet) {
  if (m_design == nullptr || net == nullptr) return 0;
  const int category = CategoryOf(ruleSet);
  std::vector<PCBRule*> rules;
  m_design->GetNetRules().CollectNetRules(net, &rules, category);
  return static_cast<int>(rules.size());
}

int PCBDsnNetRules::NetRuleKind(const char* net, const char* ruleSet, int index) {
  const PCBRule* rule = RuleAt(net, ruleSet, index);
  return rule != nullptr ? rule->ParamId() : 0;
}

int PCBDsnNetRules::FormatNetRule(const char* net, const char* ruleSet, int index, char* out, int room) {
  const PCBRule* rule = RuleAt(net, ruleSet, index);
  if (rule == nullptr || out == nullptr || room <= 0) return -1;
  rule->FormatStatement(out, room, 1);
  return 0;
}

int PCBDsnNetRules::PlacedInOtherSection(int kind) {
  return kind >= kFirstOtherSectionParam && kind <= kLastOtherSectionParam ? 1 : 0;
}
