// The design's answers to a net writing its autorouter entry: the design's
// pins block for the net, and its autorouter rule set's manufacturing
// minimums, via names and net rules.
#pragma once

#include <string>
#include <vector>

#include "board/model/dsn_rules.h"

class PCBDesign;
class PCBRule;

class PCBDsnNetRules : public PCBDsnRules {
 public:
  // design's rule set and layer table are read as they are at each call.
  explicit PCBDsnNetRules(PCBDesign* design) : m_design(design) {}

  int WritePins(CManagedFile* file, PCBItem* net) override;
  // The rule set's useMfgMinimum, mfgWidth and mfgClearance.
  int UsesMinimums() override;
  double MinimumWidth() override;
  double MinimumClearance() override;
  // The names the rule set's via expansion gives the padstack.
  std::vector<std::string> ViaPadstacksFor(const char* padstack) override;
  // The net rules naming net of the rule set's category ruleSet ("NONE":
  // all); a line's kind is its rule's parameter.
  int CountNetRules(const char* net, const char* ruleSet) override;
  int NetRuleKind(const char* net, const char* ruleSet, int index) override;
  // The rule's statement as the net's record around it names the net.
  int FormatNetRule(const char* net, const char* ruleSet, int index, char* out, int room) override;
  // Parameters 22 to 26 are written in other sections of the file.
  int PlacedInOtherSection(int kind) override;

 private:
  const PCBRule* RuleAt(const char* net, const char* ruleSet, int index);

  PCBDesign* m_design;
};
