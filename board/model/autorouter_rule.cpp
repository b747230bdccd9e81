// The autorouter rule record: its tables, copies, comparisons and its
// "@rule" lines.
#include "board/model/autorouter_rule.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "board/model/board_diag_reporter.h"
#include "board/model/item_texts.h"
#include "board/model/layer_table.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"

namespace {

// The parameter table in its row order; rows 11 and 12 hold 12 and 11.
const PCBRuleParam kParams[] = {
    {0, "traceGrid"},
    {1, "viaGrid"},
    {2, "gridLayer"},
    {3, "gridVia"},
    {4, "sameNetChecking"},
    {5, "noDiagonals"},
    {6, "maxWrongWay"},
    {7, "stayOnGrid"},
    {8, "padToTurnGap"},
    {9, "smdToTurnGap"},
    {10, "useFanoutViaAsWell"},
    {12, "noTJunction"},
    {11, "tJunction"},
    {13, "stubFromPin"},
    {14, "maxViasPerConn"},
    {15, "maxTotalVias"},
    {16, "maxBendsPerConn"},
    {17, "maxCrossingsPerConn"},
    {18, "maxTraceOnMixedLayer"},
    {19, "routingStyle"},
    {20, "daisyMid"},
    {21, "daisyBalanced"},
    {22, "routingPriority"},
    {23, "net_trace_width"},
    {24, "net_clearance"},
    {25, "net_fixed"},
    {26, "useVia"},
    {27, "useLayer"},
    {28, "widthForLayer"},
    {29, "clearanceForLayer"},
    {30, "addTestPoint"},
    {31, "testPointLayer"},
    {32, "testPointPadstack"},
    {33, "testPointCCDist"},
    {34, "testPointUseGrid"},
    {35, "testPointUsePins"},
    {36, "miter"},
    {37, "miterLayer"},
    {38, "miterBends"},
    {39, "miterPinExits"},
    {40, "miterTJunctions"},
    {41, "miterSlants"},
    {42, "spreadTraces"},
    {43, "spreadWirePin"},
    {44, "spreadWireSmt"},
    {45, "spreadWireVia"},
    {46, "viasUnderSMD"},
    {47, "viaFitSMD"},
    {48, "viaGridSMD"},
    {49, "buriedViaGap"},
    {50, "bbViaPadstack"},
    {51, "minMaxLength"},
    {52, "ratioLength"},
    {53, "sameLength"},
    {54, "accordianGap"},
    {55, "accordianHt"},
    {56, "viaLength"},
    {57, "diffPair"},
    {58, "maxDelay"},
    {59, "minDelay"},
    {60, "netDelayPerLength"},
    {61, "sameDelay"},
    {62, "delayPerLength"},
    {63, "maxNoise"},
    {64, "shieldWith"},
    {65, "noiseLayerWeight"},
    {66, "noisePerLengthV"},
    {67, "noisePerLengthH"},
    {68, "noisePerLengthGap"},
    {69, "noisePerLengthThresh"},
    {70, "maxRunAtGapV"},
    {71, "maxRunAtGapH"},
    {72, ""},
};
constexpr int kParamRows = static_cast<int>(sizeof kParams / sizeof kParams[0]);
// The closing row, with the empty keyword, stands for an unknown parameter. Because param is set
// to it rather than to null, WriteLines can read param->keyword without a test.
const PCBRuleParam* const kNotFound = &kParams[kParamRows - 1];

// The kinds a "@rule" line may name (NONE is only what a failed read gives)
// and the categories, by their string-table numbers.
const int kKinds[] = {PCB_RULE_CLASSCLASS, PCB_RULE_CLASS,       PCB_RULE_NET,      PCB_RULE_CONTROL,
                      PCB_RULE_GENERAL,    PCB_RULE_CHILD,       PCB_RULE_DOFILESTART, PCB_RULE_DOFILEMID,
                      PCB_RULE_DOFILEEND,  PCB_RULE_QDTLAYER};
const int kCategories[] = {PCB_RULE_ADV,      PCB_RULE_DFM, PCB_RULE_FST,   PCB_RULE_DELAY,   PCB_RULE_NOISE,
                           PCB_RULE_PARALLEL, PCB_RULE_HYB, PCB_RULE_BASIC, PCB_RULE_BASICNET};

// A word of a rule line holds at most this many characters; a longer one
// would lose its end, so it makes the line a syntax error.
constexpr int kWordSize = 100;

// A keyword's string-table text, as a buffer of 64 bytes holds it.
std::string KeywordText(int id) { return StringTableText(static_cast<unsigned>(id), 64); }

// The pointer answered can lie inside text, so text must live as long as the pointer is used;
// WriteLines therefore keeps its two keywords in named strings.
const char* OrDash(const std::string& text) { return text.empty() ? "-" : text.c_str(); }

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// A number that takes the whole word. One beyond the range of a double
// (or no number at all, as "nan") could be neither compared nor put in an
// autorouter statement: the line is malformed.
bool WholeNumber(const char* word, double* out) {
  if (*word == '\0') return false;
  char* end = nullptr;
  double value = std::strtod(word, &end);
  // The conversion must have reached the terminator: "12.5" is taken, "12mm" stops at the first m
  // and fails, and "1e999" overflows to infinity and fails. *out is left alone on failure.
  if (end == word || *end != '\0' || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

}  // namespace

// The count, 73, includes the closing row with the empty keyword. A row's index is not always its
// id: row 11 holds id 12.
const PCBRuleParam* RuleParamTable(int* count) {
  if (count != nullptr) *count = kParamRows;
  return kParams;
}

// --- the record --------------------------------------------------------------

PCBRule* PCBRuleChildCursor::First() {
  m_next = 0;
  return Next();
}

// m_next is the index of the child to answer next, so a child appended to the rule during the walk
// is still reached. The rule keeps ownership of what is answered.
PCBRule* PCBRuleChildCursor::Next() {
  if (m_rule == nullptr || m_next >= m_rule->m_children.size()) return nullptr;
  return m_rule->m_children[m_next++].get();
}

PCBRule::PCBRule() : param(kNotFound) {}

PCBRule::PCBRule(int kindId, int categoryId, int paramId, const char* nameText, const char* name2Text,
                 const char* padstackText, const char* layerText, double first, double second)
    : kind(kindId),
      category(categoryId),
      param(kNotFound),
      name(nameText != nullptr ? nameText : ""),
      name2(name2Text != nullptr ? name2Text : ""),
      padstack(padstackText != nullptr ? padstackText : ""),
      layer(layerText != nullptr ? layerText : ""),
      value(first),
      value2(second) {
  SetParam(paramId);
}

PCBRule::PCBRule(const PCBRule& other)
    : kind(other.kind),
      category(other.category),
      param(other.param),
      name(other.name),
      name2(other.name2),
      padstack(other.padstack),
      layer(other.layer),
      value(other.value),
      value2(other.value2) {
  // Children are copied in depth through this same constructor, so the two trees share no rule.
  // param can be copied as a pointer because it points into the fixed table.
  for (const auto& child : other.m_children) m_children.push_back(std::make_unique<PCBRule>(*child));
}

PCBRule& PCBRule::operator=(const PCBRule& other) {
  if (this == &other) return *this;
  // The copy is complete before anything here changes. This matters when other lies further down
  // in this same rule, as in rule = *rule.ChildAt(0): replacing m_children destroys it.
  PCBRule copy(other);
  kind = copy.kind;
  category = copy.category;
  param = copy.param;
  name = std::move(copy.name);
  name2 = std::move(copy.name2);
  padstack = std::move(copy.padstack);
  layer = std::move(copy.layer);
  value = copy.value;
  value2 = copy.value2;
  m_children = std::move(copy.m_children);
  return *this;
}

PCBRule::~PCBRule() = default;

// Searches by id and not by index, because rows 11 and 12 are swapped: id 11 is found in row 12,
// "tJunction". An id that is not in the table leaves param on the closing row.
void PCBRule::SetParam(int paramId) {
  param = kNotFound;
  for (int i = 0; i < kParamRows; ++i)
    if (kParams[i].id == paramId) {
      param = &kParams[i];
      return;
    }
}

void PCBRule::AddChild(std::unique_ptr<PCBRule> child) {
  if (child != nullptr) m_children.push_back(std::move(child));
}

PCBRule* PCBRule::ChildAt(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return m_children[static_cast<std::size_t>(index)].get();
}

void PCBRule::GetNames(char* nameOut, int nameSize, char* name2Out, int name2Size, char* padstackOut,
                       int padstackSize, char* layerOut, int layerSize) const {
  auto copy = [](const std::string& text, char* out, int size) {
    // Tested before size - 1 is cast to an unsigned type, where a negative number would turn into
    // a huge one. A buffer of 5 given "ABCDEFG" gets "ABCD" and the terminator.
    if (out == nullptr || size <= 0) return;
    std::size_t kept = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(out, text.data(), kept);
    out[kept] = '\0';
  };
  copy(name, nameOut, nameSize);
  copy(name2, name2Out, name2Size);
  copy(padstack, padstackOut, padstackSize);
  copy(layer, layerOut, layerSize);
}

// --- comparisons -------------------------------------------------------------

bool PCBRule::Matches(const PCBRule& other) const {
  if (category != other.category || ParamId() != other.ParamId() || kind != other.kind) return false;
  if (!SameText(name, other.name) || !SameText(layer, other.layer) || !SameText(padstack, other.padstack) ||
      !SameText(name2, other.name2))
    return false;
  if (value != other.value || value2 != other.value2) return false;
  // The order of children does not matter: each child here needs a full match in other, found by
  // recursion, so children with parameters 7, 3 can match 3, 7. The second pass then looks for
  // parameters that occur only in other.
  for (const auto& mine : m_children) {
    bool found = false;
    for (const auto& theirs : other.m_children)
      if (theirs->ParamId() == mine->ParamId() && mine->Matches(*theirs)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  for (const auto& theirs : other.m_children) {
    bool found = false;
    for (const auto& mine : m_children)
      if (mine->ParamId() == theirs->ParamId()) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

bool PCBRule::IsValidFor(const PCBLayerTable* layers) const {
  const int id = ParamId();
  // Without a layer a rule is valid unless its parameter is one of these three, which need one.
  // Only this rule is judged, not its children.
  if (layer.empty()) return id != PCB_RULE_GRID_LAYER && id != PCB_RULE_USE_LAYER && id != PCB_RULE_WIDTH_FOR_LAYER;
  // A differential pair keeps its second net where a layer would stand.
  if (id == PCB_RULE_DIFF_PAIR) return true;
  return layers != nullptr && layers->FindByName(layer.c_str(), 0) != nullptr;
}

// --- keywords ------------------------------------------------------------------

int PCBRule::ParseKind(const char* keyword) {
  for (int id : kKinds)
    if (keyword != nullptr && strcasecmp(keyword, KeywordText(id).c_str()) == 0) return id;
  // An unknown word is reported but does not fail the line: ReadAt stores the NONE value and goes
  // on to the next word.
  BoardDiagReporter().ReportInContext(BOARD_MSG_RULE_BAD_KIND, keyword != nullptr ? keyword : "");
  return PCB_RULE_KIND_NONE;
}

int PCBRule::ParseCategory(const char* keyword) {
  for (int id : kCategories)
    if (keyword != nullptr && strcasecmp(keyword, KeywordText(id).c_str()) == 0) return id;
  BoardDiagReporter().ReportInContext(BOARD_MSG_RULE_BAD_CATEGORY, keyword != nullptr ? keyword : "");
  return PCB_RULE_CATEGORY_NONE;
}

const PCBRuleParam* PCBRule::ParseParam(const char* keyword) {
  // The closing row is left out of the search. The "-" that WriteLines puts out for an unknown
  // parameter matches no row, and so comes back to kNotFound.
  for (int i = 0; i < kParamRows - 1; ++i)
    if (keyword != nullptr && strcasecmp(keyword, kParams[i].keyword) == 0) return &kParams[i];
  BoardDiagReporter().ReportInContext(BOARD_MSG_RULE_BAD_PARAM, keyword != nullptr ? keyword : "");
  return kNotFound;
}

std::string PCBRule::KindKeyword(int id) {
  if (id == PCB_RULE_KIND_NONE) return KeywordText(id);
  // The id is checked against the list before the string table is asked, so a number that is no
  // kind does not fetch some other text; it gives "", which is written as "-".
  for (int known : kKinds)
    if (known == id) return KeywordText(id);
  return "";
}

std::string PCBRule::CategoryKeyword(int id) {
  if (id == PCB_RULE_CATEGORY_NONE) return KeywordText(id);
  for (int known : kCategories)
    if (known == id) return KeywordText(id);
  return "";
}

// --- the board file ------------------------------------------------------------

int PCBRule::WriteRecord(CManagedFile* file) const {
  if (file == nullptr) return 1;
  // There is no line end here: WriteLines at depth 0 prints no "+" and begins with a space, which
  // completes the "@rule" line.
  if (int rc = file->Printf("@rule")) return rc;
  return WriteLines(file, 0);
}

// depth is the number of "+" signs: 0 for the rule itself, 1 for a child, 2 for a child's child.
// Children follow directly after their parent, which lets ReadAt rebuild the tree from the signs
// alone.
int PCBRule::WriteLines(CManagedFile* file, int depth) const {
  if (file == nullptr) return 1;
  for (int i = 0; i < depth; ++i)
    if (int rc = file->Printf("+")) return rc;
  // An empty keyword (a kind, category or parameter that was not known)
  // goes out as "-" like an empty text, so the line keeps its word count
  // and reads back to the same rule.
  const std::string kindWord = KindKeyword(kind);
  const std::string categoryWord = CategoryKeyword(category);
  // The texts go out as name, layer, name2, padstack, which is not the constructor's order; the
  // texts array in ReadAt must keep the same order as this line.
  if (int rc = file->Printf(" %s %s %s %s %s %s %s %f %f\n", OrDash(kindWord), OrDash(categoryWord),
                            OrDash(param->keyword), OrDash(name), OrDash(layer), OrDash(name2), OrDash(padstack),
                            value, value2))
    return rc;
  for (const auto& child : m_children)
    if (int rc = child->WriteLines(file, depth + 1)) return rc;
  return 0;
}

// Answers the line to go on with: the same one, with status 0, when it is no "@rule" line, else
// the next one read. Children are added to those the rule already has, so start from a new rule.
char* PCBRule::ReadRecord(PCBItemContext*, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  code = 0;
  bool consumed = false;
  return ReadAt(file, line, size, 0, &code, &consumed);
}

char* PCBRule::ReadAt(CManagedFile* file, char* line, int size, int depth, int* status, bool* consumed) {
  *consumed = false;
  if (file == nullptr || line == nullptr || size <= 0) return line;
  if (depth > 0) {
    int marks = 0;
    while (line[marks] == '+') ++marks;
    // Too few signs mean that the line belongs to an outer level. It is returned untouched, with
    // consumed false, for that level to read.
    if (marks < depth) return line;
  }
  char word[kWordSize];
  int position = 0;
  const int first = GetToken(word, sizeof word, line, &position);
  if (depth == 0 && (first >= kWordSize || strcasecmp(word, "@rule") != 0)) return line;

  *consumed = true;
  int readCode = 0;
  auto syntax = [&]() {
    // The report comes before ReadLine, which overwrites the buffer holding the bad line. The
    // caller gets the line after it, together with the status.
    BoardDiagReporter().ReportInContext(BOARD_MSG_RULE_SYNTAX, line);
    *status = BOARD_MSG_RULE_SYNTAX;
    return file->ReadLine(line, size, &readCode);
  };
  // The nine words in their order; a missing one, one too long to keep
  // whole or a malformed number fails the line.
  auto next_word = [&]() {
    const int length = GetToken(word, sizeof word, line, &position);
    // word has room for 99 characters and the terminator, so a length of 100 or more fails.
    return length > 0 && length < kWordSize;
  };
  auto text = [&]() { return std::strcmp(word, "-") == 0 ? std::string() : std::string(word); };
  if (!next_word()) return syntax();
  kind = ParseKind(word);
  if (!next_word()) return syntax();
  category = ParseCategory(word);
  if (!next_word()) return syntax();
  param = ParseParam(word);
  std::string* texts[4] = {&name, &layer, &name2, &padstack};
  for (std::string* t : texts) {
    if (!next_word()) return syntax();
    *t = text();
  }
  if (!next_word() || !WholeNumber(word, &value)) return syntax();
  if (!next_word() || !WholeNumber(word, &value2)) return syntax();

  char* next = file->ReadLine(line, size, &readCode);
  if (readCode != 0) *status = readCode;
  // Take lines starting "@rule", "+", "++", "+". The first "+" is read at depth 1, and its own
  // loop reads "++" at depth 2. The last "+" is offered at depths 3 and 2, where one sign is too
  // few, and comes back unread to the outermost loop, which makes it the second child.
  while (next != nullptr && *status == 0 && next[0] == '+') {
    auto child = std::make_unique<PCBRule>();
    bool childConsumed = false;
    char* after = child->ReadAt(file, next, size, depth + 1, status, &childConsumed);
    if (!childConsumed) return next;  // a line of an outer level
    // A child that ends with a failure, its own or one from further down, is not added; it is
    // freed here, and the status ends the loops of the outer levels too.
    if (*status != 0) return after;
    AddChild(std::move(child));
    next = after;
  }
  return next;
}
