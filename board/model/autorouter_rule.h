// One autorouter rule of a board: what it applies to (kind), which dialog
// owns it (category), its parameter, its subjects and values and its child
// records; its "@rule" lines in the board file, its equality and layer
// checks, and the autorouter statement it stands for.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CManagedFile;
class PCBItemContext;
class PCBLayerTable;

// The rule readers' messages and the kind and category keywords, by their
// string-table numbers (autorouter_rules.kres).
enum PCBRuleMessage : int {
  BOARD_MSG_RULE_BAD_KIND = 10281,      // "Invalid rule type (rule ignored): "
  BOARD_MSG_RULE_BAD_CATEGORY = 10282,  // "Invalid rule option (rule ignored): "
  BOARD_MSG_RULE_BAD_PARAM = 10283,     // "Invalid rule name (rule ignored): "
  BOARD_MSG_RULE_SYNTAX = 10314,        // "@rule : syntax error: "
};

// What a rule applies to; the keyword of each is its string-table text.
enum PCBRuleKind : int {
  PCB_RULE_CLASSCLASS = 26700,
  PCB_RULE_CLASS = 26701,
  PCB_RULE_NET = 26702,
  PCB_RULE_CONTROL = 26703,
  PCB_RULE_GENERAL = 26704,
  PCB_RULE_CHILD = 26705,
  PCB_RULE_DOFILESTART = 26715,
  PCB_RULE_DOFILEMID = 26716,
  PCB_RULE_DOFILEEND = 26717,
  PCB_RULE_KIND_NONE = 26718,
  PCB_RULE_QDTLAYER = 26719,
};

// Which dialog owns a rule; NONE shares its number with the kind NONE.
enum PCBRuleCategory : int {
  PCB_RULE_ADV = 26706,
  PCB_RULE_DFM = 26707,
  PCB_RULE_FST = 26708,
  PCB_RULE_DELAY = 26709,
  PCB_RULE_NOISE = 26710,
  PCB_RULE_PARALLEL = 26711,
  PCB_RULE_HYB = 26712,
  PCB_RULE_BASIC = 26713,
  PCB_RULE_BASICNET = 26714,
  PCB_RULE_CATEGORY_NONE = 26718,
};

// The parameters by id; PCB_RULE_NOT_FOUND is the empty row a keyword or
// id the table lacks gives.
enum PCBRuleParamId : int {
  PCB_RULE_TRACE_GRID = 0,
  PCB_RULE_VIA_GRID,
  PCB_RULE_GRID_LAYER,
  PCB_RULE_GRID_VIA,
  PCB_RULE_SAME_NET_CHECKING,
  PCB_RULE_NO_DIAGONALS,
  PCB_RULE_MAX_WRONG_WAY,
  PCB_RULE_STAY_ON_GRID,
  PCB_RULE_PAD_TO_TURN_GAP,
  PCB_RULE_SMD_TO_TURN_GAP,
  PCB_RULE_USE_FANOUT_VIA_AS_WELL,
  PCB_RULE_T_JUNCTION,
  PCB_RULE_NO_T_JUNCTION,
  PCB_RULE_STUB_FROM_PIN,
  PCB_RULE_MAX_VIAS_PER_CONN,
  PCB_RULE_MAX_TOTAL_VIAS,
  PCB_RULE_MAX_BENDS_PER_CONN,
  PCB_RULE_MAX_CROSSINGS_PER_CONN,
  PCB_RULE_MAX_TRACE_ON_MIXED_LAYER,
  PCB_RULE_ROUTING_STYLE,
  PCB_RULE_DAISY_MID,
  PCB_RULE_DAISY_BALANCED,
  PCB_RULE_ROUTING_PRIORITY,
  PCB_RULE_NET_TRACE_WIDTH,
  PCB_RULE_NET_CLEARANCE,
  PCB_RULE_NET_FIXED,
  PCB_RULE_USE_VIA,
  PCB_RULE_USE_LAYER,
  PCB_RULE_WIDTH_FOR_LAYER,
  PCB_RULE_CLEARANCE_FOR_LAYER,
  PCB_RULE_ADD_TEST_POINT,
  PCB_RULE_TEST_POINT_LAYER,
  PCB_RULE_TEST_POINT_PADSTACK,
  PCB_RULE_TEST_POINT_CC_DIST,
  PCB_RULE_TEST_POINT_USE_GRID,
  PCB_RULE_TEST_POINT_USE_PINS,
  PCB_RULE_MITER,
  PCB_RULE_MITER_LAYER,
  PCB_RULE_MITER_BENDS,
  PCB_RULE_MITER_PIN_EXITS,
  PCB_RULE_MITER_T_JUNCTIONS,
  PCB_RULE_MITER_SLANTS,
  PCB_RULE_SPREAD_TRACES,
  PCB_RULE_SPREAD_WIRE_PIN,
  PCB_RULE_SPREAD_WIRE_SMT,
  PCB_RULE_SPREAD_WIRE_VIA,
  PCB_RULE_VIAS_UNDER_SMD,
  PCB_RULE_VIA_FIT_SMD,
  PCB_RULE_VIA_GRID_SMD,
  PCB_RULE_BURIED_VIA_GAP,
  PCB_RULE_BB_VIA_PADSTACK,
  PCB_RULE_MIN_MAX_LENGTH,
  PCB_RULE_RATIO_LENGTH,
  PCB_RULE_SAME_LENGTH,
  PCB_RULE_ACCORDIAN_GAP,
  PCB_RULE_ACCORDIAN_HT,
  PCB_RULE_VIA_LENGTH,
  PCB_RULE_DIFF_PAIR,
  PCB_RULE_MAX_DELAY,
  PCB_RULE_MIN_DELAY,
  PCB_RULE_NET_DELAY_PER_LENGTH,
  PCB_RULE_SAME_DELAY,
  PCB_RULE_DELAY_PER_LENGTH,
  PCB_RULE_MAX_NOISE,
  PCB_RULE_SHIELD_WITH,
  PCB_RULE_NOISE_LAYER_WEIGHT,
  PCB_RULE_NOISE_PER_LENGTH_V,
  PCB_RULE_NOISE_PER_LENGTH_H,
  PCB_RULE_NOISE_PER_LENGTH_GAP,
  PCB_RULE_NOISE_PER_LENGTH_THRESH,
  PCB_RULE_MAX_RUN_AT_GAP_V,
  PCB_RULE_MAX_RUN_AT_GAP_H,
  PCB_RULE_NOT_FOUND,
};

// A row of the parameter table.
struct PCBRuleParam {
  int id;
  const char* keyword;
};

// The parameter table in its row order (73 rows, the last the empty one).
const PCBRuleParam* RuleParamTable(int* count);

class PCBRule;

// A walk over a rule's children in their order.
class PCBRuleChildCursor {
 public:
  explicit PCBRuleChildCursor(const PCBRule* rule) : m_rule(rule) {}
  // The first child, or null.
  PCBRule* First();
  // The child after the last one given, or null.
  PCBRule* Next();

 private:
  const PCBRule* m_rule;
  std::size_t m_next = 0;
};

class PCBRule {
 public:
  // Kind general, category NONE, the empty parameter, no texts, values 0.
  PCBRule();
  // Absent texts become empty; an id the table lacks gives the empty row.
  PCBRule(int kind, int category, int paramId, const char* name, const char* name2, const char* padstack,
          const char* layer, double value, double value2);
  // Copies are deep: the children are copied too.
  PCBRule(const PCBRule& other);
  PCBRule& operator=(const PCBRule& other);
  ~PCBRule();

  int kind = PCB_RULE_GENERAL;
  int category = PCB_RULE_CATEGORY_NONE;
  const PCBRuleParam* param = nullptr;
  std::string name;
  std::string name2;
  std::string padstack;
  std::string layer;
  double value = 0.0;
  double value2 = 0.0;

  int ParamId() const { return param->id; }
  void SetParam(int paramId);

  void AddChild(std::unique_ptr<PCBRule> child);
  PCBRuleChildCursor NewChildCursor() const { return PCBRuleChildCursor(this); }
  int ChildCount() const { return static_cast<int>(m_children.size()); }
  PCBRule* ChildAt(int index) const;

  // Copies each text whose buffer is given, cut to its size (size - 1
  // characters and a terminating zero).
  void GetNames(char* nameOut, int nameSize, char* name2Out, int name2Size, char* padstackOut, int padstackSize,
                char* layerOut, int layerSize) const;

  // The same rule: kind, category, parameter and values exactly, the four
  // texts without regard to case, and children of the same parameters
  // (those of this rule matching one of the other's).
  bool Matches(const PCBRule& other) const;
  // Whether the rule's layer fits the design's layers; children untested.
  bool IsValidFor(const PCBLayerTable* layers) const;

  // "@rule" and the rule's lines: 0, or the first print error.
  int WriteRecord(CManagedFile* file) const;
  // The rule's line at depth (that many "+" first), then its children's.
  int WriteLines(CManagedFile* file, int depth) const;
  // Reads the "@rule" line in line and its "+" child lines. Answers the
  // line after the rule; *status 0, or 10314 (reported with the line) when
  // a line of the rule was malformed: the caller then discards the rule.
  // A line that is no "@rule" is handed back unread.
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status);

  // The keyword's kind, category or parameter row; unknown ones are
  // reported (10281, 10282, 10283) and give NONE or the empty row.
  static int ParseKind(const char* keyword);
  static int ParseCategory(const char* keyword);
  static const PCBRuleParam* ParseParam(const char* keyword);
  // The keyword of a kind or category number ("" for an unknown number).
  static std::string KindKeyword(int kind);
  static std::string CategoryKeyword(int category);

  // The autorouter statement of the rule, cut to size; inContext 1 where
  // the record around it already names its object. Answers buffer.
  char* FormatStatement(char* buffer, int size, int inContext) const;
  // The same statement, whole.
  std::string Statement(int inContext) const;

 private:
  friend class PCBRuleChildCursor;
  // One line at depth and its children; *consumed tells whether the line
  // was this rule's.
  char* ReadAt(CManagedFile* file, char* line, int size, int depth, int* status, bool* consumed);

  std::vector<std::unique_ptr<PCBRule>> m_children;
};
