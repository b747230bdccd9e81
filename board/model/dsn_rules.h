// What a net asks while it writes its entry of the autorouter design
// file's network section: the writer's pins block for the net, and the
// board's rule set: its minimums, the via padstacks a padstack name stands
// for and the net rules kept for the net. The design-file writer derives
// from it for the pins block.
#pragma once

#include <string>
#include <vector>

class CManagedFile;
class PCBItem;
class PCBLayerTable;
class PCBNetRules;

class PCBDsnRules {
 public:
  // The answers of rules over the routable layers of layers (either null:
  // no minimums, the padstack name alone, no rule lines).
  explicit PCBDsnRules(const PCBNetRules* rules = nullptr, const PCBLayerTable* layers = nullptr)
      : m_rules(rules), m_layers(layers) {}
  virtual ~PCBDsnRules() = default;

  // The "(pins" block of the net: 0, or the writer's status (10263 no
  // file, 10262 no net) or the file's error. Only the design-file writer
  // has the pins block; without it the answer is 10263, reported.
  virtual int WritePins(CManagedFile* file, PCBItem* net);
  // 1 when widths and clearances below the minimums are raised to them
  // (the rule set's useMfgMinimum).
  virtual int UsesMinimums();
  virtual double MinimumWidth();
  virtual double MinimumClearance();
  // The via padstack names the design file uses for a padstack name
  // (PCBNetRules::ExpandViaName over the whole layer span).
  virtual std::vector<std::string> ViaPadstacksFor(const char* padstack);
  // The net rules of a net (kind net, naming it) under a rule set (NONE:
  // all categories, else the category of that keyword), each with its
  // kind: the rule's parameter id.
  virtual int CountNetRules(const char* net, const char* ruleSet);
  virtual int NetRuleKind(const char* net, const char* ruleSet, int index);
  // The rule line formatted in context into out (room bytes, terminated):
  // 0, or -1 when there is no such line.
  virtual int FormatNetRule(const char* net, const char* ruleSet, int index, char* out, int room);
  // 1 for the parameters whose lines the net's own attributes write
  // (routing priority, trace width, clearance, fixed, use via).
  virtual int PlacedInOtherSection(int kind);

 private:
  const PCBNetRules* m_rules;
  const PCBLayerTable* m_layers;
};
