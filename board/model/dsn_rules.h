// What a net asks of the autorouter design-file writer while it writes its
// entry of the network section: the writer's pins block for the net, the
// rules' minimums, the via padstacks a padstack name stands for and the
// rule lines kept for the net. The design-file writer implements it.
#pragma once

#include <string>
#include <vector>

class CManagedFile;
class PCBItem;

class PCBDsnRules {
 public:
  virtual ~PCBDsnRules() = default;

  // The "(pins" block of the net: 0, or the writer's status (10263 no
  // file, 10262 no net) or the file's error.
  virtual int WritePins(CManagedFile* file, PCBItem* net) = 0;
  // 1 when widths and clearances below the minimums are raised to them.
  virtual int UsesMinimums() = 0;
  virtual double MinimumWidth() = 0;
  virtual double MinimumClearance() = 0;
  // The via padstack names the design file uses for a padstack name.
  virtual std::vector<std::string> ViaPadstacksFor(const char* padstack) = 0;
  // The rule lines of a net under a rule set, each with its kind.
  virtual int CountNetRules(const char* net, const char* ruleSet) = 0;
  virtual int NetRuleKind(const char* net, const char* ruleSet, int index) = 0;
  // The rule line formatted into out (room bytes, terminated): 0, or -1
  // when there is no such line.
  virtual int FormatNetRule(const char* net, const char* ruleSet, int index, char* out, int room) = 0;
  // 1 for the kinds of rule line the writer places in another section.
  virtual int PlacedInOtherSection(int kind) = 0;
};
