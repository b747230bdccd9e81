// The autorouter rule set of a board: the default width and clearances, the
// default via padstack, the net classes and the rules, with the snapshot
// lists of the board's items and padstacks handed to the autorouter; its
// "*netrules" record in the board file, the pruning of stale rules, the net
// attributes turned into net rules, and the names of blind and buried vias.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/model/autorouter_rule.h"
#include "board/model/net_class.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pcb_item_query.h"

class CManagedFile;
class PCBDesign;
class PCBDocumentLink;
class PCBFootprint;
class PCBItemContext;
class PCBLayer;
class PCBLayerTable;
class PCBPadstack;
struct TraceStyle;

// The rule set's messages (net_rules.kres).
enum PCBNetRulesMessage : int {
  BOARD_MSG_NETRULES_SYNTAX = 10315,  // "*netrules : syntax error: "
};

class PCBNetRules {
 public:
  using RuleList = std::vector<std::unique_ptr<PCBRule>>;
  using ClassList = std::vector<std::unique_ptr<PCBNetClass>>;

  // Empty: every value 0, no via padstack, empty lists.
  explicit PCBNetRules(PCBDesign* design);
  // The dialogs' working copy: the values, the via name, the snapshot
  // lists' references, and deep copies of the classes and the rules.
  PCBNetRules(const PCBNetRules& other);
  PCBNetRules& operator=(const PCBNetRules&) = delete;
  ~PCBNetRules();

  // The values and the via name, and deep copies of the classes and rules.
  void CopyFrom(const PCBNetRules& other);
  // The same without the net classes.
  void CopySettingsAndRulesFrom(const PCBNetRules& other);
  // Only the net classes.
  void CopyNetClassesFrom(const PCBNetRules& other);
  // Replaces the via name by a copy; null or empty leaves none.
  void SetViaPadstack(const char* name);
  // The via name, null when there is none.
  const char* GetViaPadstack() const { return m_hasVia ? m_viaPadstack.c_str() : nullptr; }

  PCBDesign* GetDesign() const { return m_design; }

  double defaultWidth = 0.0;
  double defaultClearance = 0.0;
  double viaClearance = 0.0;
  double mfgWidth = 0.0;
  double mfgClearance = 0.0;
  int useMfgMinimum = 0;

  // --- rules (texts compared without case)
  const RuleList& Rules() const { return m_rules; }
  void AddRule(std::unique_ptr<PCBRule> rule);
  // The first rule of that parameter and kind named name (null or empty
  // matches only an empty name); null when none.
  PCBRule* FindRule(int paramId, int kind, const char* name) const;
  PCBRule* FindEqualRule(const PCBRule& rule) const;
  // The n-th rule (from 0) of a category.
  PCBRule* FindRuleByCategory(int n, int category) const;
  // The first rule matching old becomes, in place, a copy of replacement:
  // 1, or 0 when none matches.
  int ReplaceRule(const PCBRule& old, const PCBRule& replacement);
  // Every rule that Matches rule: the number removed.
  int RemoveEqualRules(const PCBRule& rule);
  // Every rule of rule's parameter and kind whose name and layer equal
  // rule's, whatever its category and values: the number removed.
  int RemoveMatchingRule(const PCBRule& rule);
  int RemoveRules(int paramId, int kind, const char* name, const char* layer);
  int RemoveRulesByCategory(int category);
  // Appends the rules of a kind (category) to list: the list's count.
  int CollectRulesByKind(int kind, std::vector<PCBRule*>* list) const;
  int CollectRulesByCategory(int category, std::vector<PCBRule*>* list) const;
  // The net rules naming net, of the category (all when it is NONE).
  int CollectNetRules(const char* net, std::vector<PCBRule*>* list, int category) const;
  // The padstacks of the useVia rules and the default via, without
  // duplicates, sorted case-sensitively: the number of names added.
  int CollectUsedVias(std::vector<std::string>* list) const;

  // --- net classes (names without case)
  const ClassList& NetClasses() const { return m_classes; }
  void AddNetClass(std::unique_ptr<PCBNetClass> netClass);
  // 1 when a class of that name was removed, else 0.
  int RemoveNetClass(const char* name);
  int HasNetClass(const char* name) const;

  // --- snapshot lists
  // The export lists: one item query whose three lists are the nets, the
  // components and the shapes.
  PCBItemQuery& ExportLists() { return m_export; }
  PCBItemList& ExportNets() { return m_export.List(PCBItemQuery::kMatches); }
  PCBItemList& ExportComponents() { return m_export.List(PCBItemQuery::kFirstScratch); }
  PCBItemList& ExportShapes() { return m_export.List(PCBItemQuery::kSecondScratch); }
  std::vector<PCBPadstack*>& PinPadstacks() { return m_pinPadstacks; }
  std::vector<PCBPadstack*>& ViaPadstacks() { return m_viaPadstacks; }
  // The exported net of that name (case ignored, as the board searches
  // its nets), null when none.
  PCBItem* FindExportNet(const char* name) const;

  // Refreshes the snapshot: the export lists from the design's current
  // items, the pin and via padstacks they use, and a zero viaClearance
  // from the largest padstack clearance. 0, or 10165 (reported, both
  // padstack lists then empty) for a padstack the design lacks.
  int CollectExportItems();
  // The definition of the default via padstack into *out: 0; 1 when there
  // is no via name; 2 when the design has no such definition, even after
  // the document loaded the padstack library into a design that had none.
  int FindViaPadstack(PCBDocumentLink* document, PCBPadstack** out);
  // The net rules of the BASICNET and ADV categories that the net
  // attributes can hold become those attributes of every exported net
  // (leaving the rule list); a net the change gives a new version is
  // replaced by it on the board, within one new edit step. ctx gives the
  // units (null: the board's). The number of nets replaced.
  int StoreNetRulesAsAttributes(PCBItemContext* ctx);

  // --- maintenance
  // Zero width and clearance and an absent via from the default trace
  // style (the clearance at least the design's copper-to-copper minimum),
  // and the trace and via grid rules when missing.
  void FillDefaults(const TraceStyle& style);
  // Drops every rule whose layer the design's layer table does not fit:
  // the number dropped.
  int DropInvalidRules();
  // Drops the classes without an exported net, the class and class-pair
  // rules naming them, and the net rules naming no exported net: the
  // number of rules and classes dropped.
  int DropStaleRules();
  // The net attributes NET_FIXED, NET_TRACE_WIDTH, NET_CLEARANCE,
  // NET_PADSTACK and NET_PRIORITY of every exported net as net rules,
  // replacing the rules they match. ctx gives the units (null: the board's).
  void LoadNetRulesFromAttributes(PCBItemContext* ctx);

  // The autorouter rules report's lines, each ending in its line end,
  // appended to lines, after the rule set is brought up to date
  // (DropInvalidRules, CollectExportItems, LoadNetRulesFromAttributes with
  // ctx, DropStaleRules): headed sections of the do-file, general, control
  // and layer, net, class and class-pair rules (each rule's statement; a
  // section sorted with case ignored, a text equal to one before it
  // dropped; a blank line after a section that has any), the defaults in
  // the general section, then the net class definitions. 0.
  int BuildRulesReport(std::vector<std::string>* lines, PCBItemContext* ctx = nullptr);

  // --- the autorouter's do-file (board/autorouter/do_file.cpp)
  // Brings the do-file beside the board up to date: an existing, writable
  // one keeps the user's lines, its test point, miter and spread lines
  // follow the rules, new do-file rules are put in, the route-writing line
  // follows the test point rule and the quit line the board's
  // auto-complete option; it is written to a temporary beside it that then
  // takes its place. Otherwise a new do-file is written (WriteDoFile). Shows
  // its own failures: 805 with the path when a file cannot be opened, 801
  // when a write fails (the old do-file then stays as it was). 0 or the
  // code shown.
  int UpdateDoFile();
  // A whole new do-file into file, open for writing: 0, or the first print
  // error (the file keeps what was written).
  int WriteDoFile(CManagedFile* file);
  // The merge of UpdateDoFile over the do-file text in, into *out: the
  // lines as they are to be written (no file is touched).
  void MergeDoFileText(const std::string& in, std::string* out);
  // The lines of the do-file text that hold a rule-changing command word
  // (assign_pin, change, circuit, define, direction, forget, limit, order,
  // rule, set, unfix, unmiter; case ignored), each with its line end.
  static std::vector<std::string> FindRuleCommandLines(const std::string& text);
  // After the routes were read back: the do-file's rule-changing lines go
  // to the message list under 10294. 0 when there are none (or no do-file,
  // or a read-only one), 10295 when there are, 805 when the do-file cannot
  // be opened (shown with its path), or the read error.
  int CheckDoFileCommands();

  // --- vias
  // Whether a blind/buried via rule names the padstack.
  bool IsBlindBuriedVia(const char* name) const;
  // The names the autorouter knows the via by: the name alone, or one
  // "NAME_$$_A_$$_B" per pair of routable layers between from and to (null:
  // the table's first, none). The number of names appended.
  int ExpandViaName(const char* name, std::vector<std::string>* list, const PCBLayerTable* layers,
                    const PCBLayer* from, const PCBLayer* to) const;

  // --- the autorouter's design file (board/autorouter/design_file.cpp)
  // The whole file from design and the export lists as the last
  // CollectExportItems left them: 0, or the first error id (the file then
  // incomplete; 10268, reported, for a board without a usable signal
  // keep-in). A keep-out or a part that could not be written leaves the
  // file whole but is answered too, so that no router starts on it.
  int WriteDesignFile(PCBDesign* design, CManagedFile* file);
  // The sections, each 0 or its error: the default and spare vias (the via
  // padstack list gains the padstacks of useVia and addTestPoint rules and
  // loses the default via); the default width and clearances; the control
  // rules; the general rules (grid vias only of used vias); the shapes of
  // the shape list (stopping at the first error); the placement (derived
  // images into images); the library's padstacks; the network and the
  // wiring with its test points.
  int WriteDsnVias(PCBDesign* design, CManagedFile* file);
  int WriteDsnRule(CManagedFile* file);
  int WriteDsnControl(CManagedFile* file);
  int WriteDsnGeneralRules(CManagedFile* file, const PCBLayerTable* layers);
  int WriteDsnShapes(PCBDesign* design, CManagedFile* file);
  int WriteDsnPlacement(PCBDesign* design, CManagedFile* file, std::vector<std::unique_ptr<PCBFootprint>>* images);
  int WriteDsnPadstacks(PCBDesign* design, CManagedFile* file);
  int WriteDsnNetworkAndWiring(PCBDesign* design, CManagedFile* file);

  // --- the board file record
  // "*netrules", the settings line, the classes and the rules: 0, or the
  // first print error.
  int WriteBoardRecord(CManagedFile* file) const;
  // Reads the record whose "*netrules" line is in line; answers the line
  // that ended it (null at the end of the file). A line that is no
  // "*netrules" comes back untouched. *status 0, or the first error
  // (10315 for a short settings line, which is reported and reads as 0 and
  // as the via kept); records read with an error are dropped.
  char* ReadBoardRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status);

 private:
  // Removes every rule for which drop answers true: the number removed.
  template <typename Drop>
  int RemoveIf(Drop drop);
  void CopyRules(const PCBNetRules& other);
  void CopyClasses(const PCBNetRules& other);
  void CopyValues(const PCBNetRules& other);

  PCBDesign* m_design;
  bool m_hasVia = false;
  std::string m_viaPadstack;
  ClassList m_classes;
  RuleList m_rules;
  std::vector<PCBPadstack*> m_pinPadstacks;
  std::vector<PCBPadstack*> m_viaPadstacks;
  PCBItemQuery m_export;
};
