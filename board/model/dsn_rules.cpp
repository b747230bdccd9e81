// The rule set's answers to a net writing its network entry.
#include "board/model/dsn_rules.h"

#include <strings.h>

#include <vector>

#include "board/model/autorouter_rule.h"
#include "board/model/net_rules.h"
#include "board/model/no_board_window.h"

namespace {

// The net rules of net under ruleSet, in rule order.
std::vector<PCBRule*> NetRules(const PCBNetRules* rules, const char* net, const char* ruleSet) {
  // The list borrows the rule pointers.
  std::vector<PCBRule*> list;
  if (rules == nullptr || net == nullptr) return list;
  // "NONE" is every category (it is no category keyword of its own).
  const int category = ruleSet == nullptr || strcasecmp(ruleSet, "NONE") == 0 ? PCB_RULE_CATEGORY_NONE
                                                                              : PCBRule::ParseCategory(ruleSet);
  // Collected anew on each call, so an index from CountNetRules fits the other two methods only
  // while the rule set stays unchanged.
  rules->CollectNetRules(net, &list, category);
  return list;
}

}  // namespace

int PCBDsnRules::WritePins(CManagedFile*, PCBItem*) { return ReportNoBoardWindow(); }

int PCBDsnRules::UsesMinimums() { return m_rules != nullptr && m_rules->useMfgMinimum ? 1 : 0; }

double PCBDsnRules::MinimumWidth() { return m_rules != nullptr ? m_rules->mfgWidth : 0.0; }

double PCBDsnRules::MinimumClearance() { return m_rules != nullptr ? m_rules->mfgClearance : 0.0; }

std::vector<std::string> PCBDsnRules::ViaPadstacksFor(const char* padstack) {
  std::vector<std::string> names;
  if (padstack == nullptr) return names;
  // Null rules skip the expansion. In either failing case assign replaces whatever names holds, so
  // a non-null padstack without an expansion still answers with itself.
  if (m_rules == nullptr || m_rules->ExpandViaName(padstack, &names, m_layers, nullptr, nullptr) == 0)
    names.assign(1, padstack);
  return names;
}

int PCBDsnRules::CountNetRules(const char* net, const char* ruleSet) {
  return static_cast<int>(NetRules(m_rules, net, ruleSet).size());
}

int PCBDsnRules::NetRuleKind(const char* net, const char* ruleSet, int index) {
  const std::vector<PCBRule*> list = NetRules(m_rules, net, ruleSet);
  // Also covers a missing rule set or net, whose list is empty.
  if (index < 0 || index >= static_cast<int>(list.size())) return PCB_RULE_NOT_FOUND;
  return list[static_cast<std::size_t>(index)]->ParamId();
}

int PCBDsnRules::FormatNetRule(const char* net, const char* ruleSet, int index, char* out, int room) {
  const std::vector<PCBRule*> list = NetRules(m_rules, net, ruleSet);
  // The buffer is left untouched on this path, so callers must check for -1 before reading it.
  if (out == nullptr || room <= 0 || index < 0 || index >= static_cast<int>(list.size())) return -1;
  // Makes the buffer a valid empty text before the rule writes to it.
  out[0] = '\0';
  list[static_cast<std::size_t>(index)]->FormatStatement(out, room, 1);
  return 0;
}

int PCBDsnRules::PlacedInOtherSection(int kind) {
  // A range test that relies on the enum order: a parameter inserted between these two values
  // would count as placed elsewhere and has to be meant so.
  return kind >= PCB_RULE_ROUTING_PRIORITY && kind <= PCB_RULE_USE_VIA ? 1 : 0;
}
