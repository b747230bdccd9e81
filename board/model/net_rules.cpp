// The autorouter rule set of a board.
#include "board/model/net_rules.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/drc_rules.h"
#include "board/model/item_iter.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_units.h"
#include "board/model/style_lists.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"

namespace {

// Keeps a board's autorouter settings: default values, rules and net classes, each rule and class
// owned by this object and held in insertion order. Lookups walk the lists from the front, and
// removals of rules go through one shared helper. The export lists name the nets being exported;
// loading rules from net attributes and dropping stale rules both depend on them, so they must be
// filled first. The settings, classes and rules are written to and read from one section of the
// board file.
constexpr int kWordSize = 100;

// Case is ignored and null counts as the empty text, so "GND" equals "gnd" and a null name finds
// rules whose name is empty.
bool SameText(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b != nullptr ? b : "") == 0; }

// The routable layers of a table in its order: the signal layers still live.
std::vector<const PCBLayer*> RoutableLayers(const PCBLayerTable* layers) {
  std::vector<const PCBLayer*> out;
  if (layers == nullptr) return out;
  for (int i = 0; i < layers->GetListCount(); ++i) {
    const PCBLayer* layer = layers->GetListAt(i);
    // The pointers still belong to the table, and the result keeps the table's order, which the
    // via expansion relies on.
    if (layer != nullptr && layer->IsSignal() && !layer->IsDeleted()) out.push_back(layer);
  }
  return out;
}

}  // namespace

// --- life cycle ----------------------------------------------------------------

PCBNetRules::PCBNetRules(PCBDesign* design) : m_design(design) {}

// Rules and classes are duplicated, so each set can be edited on its own. The export lists are
// filled with the same item pointers, so both sets refer to the same nets, components and shapes.
PCBNetRules::PCBNetRules(const PCBNetRules& other) : m_design(other.m_design) {
  CopyValues(other);
  CopyClasses(other);
  CopyRules(other);
  m_pinPadstacks = other.m_pinPadstacks;
  m_viaPadstacks = other.m_viaPadstacks;
  const PCBItemList* from[3] = {&other.m_export.List(PCBItemQuery::kMatches), &other.m_export.List(PCBItemQuery::kFirstScratch), &other.m_export.List(PCBItemQuery::kSecondScratch)};
  // The two arrays are paired by index, so their order must stay in step.
  PCBItemList* to[3] = {&ExportNets(), &ExportComponents(), &ExportShapes()};
  for (int i = 0; i < 3; ++i)
    for (CPtrDListNode* node = from[i]->GetHead(); node != nullptr; node = node->next) to[i]->AddTail(node->data);
}

PCBNetRules::~PCBNetRules() {
  m_export.Clear();
}

void PCBNetRules::CopyValues(const PCBNetRules& other) {
  defaultWidth = other.defaultWidth;
  defaultClearance = other.defaultClearance;
  viaClearance = other.viaClearance;
  mfgWidth = other.mfgWidth;
  mfgClearance = other.mfgClearance;
  useMfgMinimum = other.useMfgMinimum;
  m_hasVia = other.m_hasVia;
  m_viaPadstack = other.m_viaPadstack;
}

void PCBNetRules::CopyRules(const PCBNetRules& other) {
  // The copies are completed before the old list is replaced, so a failed allocation leaves the
  // present rules intact.
  RuleList copies;
  for (const auto& rule : other.m_rules) copies.push_back(std::make_unique<PCBRule>(*rule));
  m_rules = std::move(copies);
}

void PCBNetRules::CopyClasses(const PCBNetRules& other) {
  ClassList copies;
  for (const auto& netClass : other.m_classes) copies.push_back(std::make_unique<PCBNetClass>(*netClass));
  m_classes = std::move(copies);
}

// Unlike the copy constructor, this leaves the design, the pin and via padstack lists and the
// export lists of this object as they are.
void PCBNetRules::CopyFrom(const PCBNetRules& other) {
  if (&other == this) return;
  CopyValues(other);
  CopyClasses(other);
  CopyRules(other);
}

// The net classes here are kept, which is the difference from CopyFrom.
void PCBNetRules::CopySettingsAndRulesFrom(const PCBNetRules& other) {
  if (&other == this) return;
  CopyValues(other);
  CopyRules(other);
}

void PCBNetRules::CopyNetClassesFrom(const PCBNetRules& other) {
  if (&other != this) CopyClasses(other);
}

void PCBNetRules::SetViaPadstack(const char* name) {
  // The flag and the name change together: a null or empty name clears both, so the flag is set
  // only when there is a name.
  m_hasVia = name != nullptr && *name != '\0';
  m_viaPadstack = m_hasVia ? name : "";
}

// --- rules -------------------------------------------------------------------------

template <typename Drop>
int PCBNetRules::RemoveIf(Drop drop) {
  // The remaining rules keep their order, and the result is the number removed. Pointers handed
  // out earlier to a removed rule become invalid. The test must not hold a reference to a rule of
  // this list, since that rule may be destroyed while the removal is still running.
  const auto before = m_rules.size();
  m_rules.erase(std::remove_if(m_rules.begin(), m_rules.end(), [&](const auto& rule) { return drop(*rule); }),
                m_rules.end());
  return static_cast<int>(before - m_rules.size());
}

void PCBNetRules::AddRule(std::unique_ptr<PCBRule> rule) {
  if (rule != nullptr) m_rules.push_back(std::move(rule));
}

// The first match in list order wins, and the layer is not compared. The pointer stays owned by
// the list and is valid until that rule is removed or replaced.
PCBRule* PCBNetRules::FindRule(int paramId, int kind, const char* name) const {
  for (const auto& rule : m_rules)
    if (rule->ParamId() == paramId && rule->kind == kind && SameText(rule->name, name)) return rule.get();
  return nullptr;
}

PCBRule* PCBNetRules::FindEqualRule(const PCBRule& rule) const {
  for (const auto& r : m_rules)
    if (r->Matches(rule)) return r.get();
  return nullptr;
}

// The index n counts from 0 among rules of the category only, because the decrement runs only
// after the category matches. With categories 5, 7, 5 and n = 1, a search for 5 skips the first
// rule and returns the third.
PCBRule* PCBNetRules::FindRuleByCategory(int n, int category) const {
  for (const auto& rule : m_rules)
    if (rule->category == category && n-- == 0) return rule.get();
  return nullptr;
}

int PCBNetRules::ReplaceRule(const PCBRule& old, const PCBRule& replacement) {
  for (auto& rule : m_rules)
    if (rule->Matches(old)) {
      // The new rule takes the old one's place in the list, but it is a new object, so pointers to
      // the old one become invalid. The copy is made before the old rule is freed, so the
      // replacement may be that same rule.
      rule = std::make_unique<PCBRule>(replacement);
      return 1;
    }
  return 0;
}

int PCBNetRules::RemoveEqualRules(const PCBRule& rule) {
  // The given rule may be one of the list's own: compare with a copy.
  const PCBRule key(rule);
  return RemoveIf([&](const PCBRule& r) { return r.Matches(key); });
}

int PCBNetRules::RemoveMatchingRule(const PCBRule& rule) {
  const PCBRule key(rule);
  // Only parameter, kind, name and layer decide here, so rules that differ in value or padstack
  // are removed as well.
  return RemoveRules(key.ParamId(), key.kind, key.name.c_str(), key.layer.c_str());
}

int PCBNetRules::RemoveRules(int paramId, int kind, const char* name, const char* layer) {
  // The texts are copied because the caller's pointers may lie inside a rule that the removal
  // destroys.
  const std::string n = name != nullptr ? name : "";
  const std::string l = layer != nullptr ? layer : "";
  return RemoveIf([&](const PCBRule& r) {
    return r.ParamId() == paramId && r.kind == kind && SameText(r.name, n.c_str()) && SameText(r.layer, l.c_str());
  });
}

int PCBNetRules::RemoveRulesByCategory(int category) {
  return RemoveIf([&](const PCBRule& r) { return r.category == category; });
}

int PCBNetRules::CollectRulesByKind(int kind, std::vector<PCBRule*>* list) const {
  if (list == nullptr) return 0;
  for (const auto& rule : m_rules)
    if (rule->kind == kind) list->push_back(rule.get());
  // The result is the size of the whole list, including what the caller had in it: 2 entries
  // before and 3 matches give 5. The other two rule collectors count the same way.
  return static_cast<int>(list->size());
}

int PCBNetRules::CollectRulesByCategory(int category, std::vector<PCBRule*>* list) const {
  if (list == nullptr) return 0;
  for (const auto& rule : m_rules)
    if (rule->category == category) list->push_back(rule.get());
  return static_cast<int>(list->size());
}

int PCBNetRules::CollectNetRules(const char* net, std::vector<PCBRule*>* list, int category) const {
  if (list == nullptr) return 0;
  for (const auto& rule : m_rules)
    if (rule->kind == PCB_RULE_NET && SameText(rule->name, net) &&
        (category == PCB_RULE_CATEGORY_NONE || rule->category == category))
      list->push_back(rule.get());
  return static_cast<int>(list->size());
}

int PCBNetRules::CollectUsedVias(std::vector<std::string>* list) const {
  if (list == nullptr) return 0;
  // The design file's via grid and the setup dialog's list take these as
  // one sorted run: the default via sorts in among the useVia padstacks.
  std::vector<std::string> vias;
  // Every use-via rule counts, whatever net or class it belongs to.
  for (const auto& rule : m_rules)
    if (rule->ParamId() == PCB_RULE_USE_VIA) vias.push_back(rule->padstack);
  if (m_hasVia) vias.push_back(m_viaPadstack);
  std::sort(vias.begin(), vias.end());
  // Only neighbours are compared, so the sort has to come first. This comparison is exact: "VIA1"
  // and "via1" both stay.
  vias.erase(std::unique(vias.begin(), vias.end()), vias.end());
  int added = 0;
  for (std::string& via : vias) {
    // Names the caller already has keep their place and are not counted, so the result is the
    // number of new names, not the size of the list.
    if (std::find(list->begin(), list->end(), via) != list->end()) continue;
    list->push_back(std::move(via));
    ++added;
  }
  return added;
}

// --- net classes --------------------------------------------------------------------

void PCBNetRules::AddNetClass(std::unique_ptr<PCBNetClass> netClass) {
  if (netClass != nullptr) m_classes.push_back(std::move(netClass));
}

// Only the first class of that name goes. Rules that mention it are not touched here.
int PCBNetRules::RemoveNetClass(const char* name) {
  for (auto at = m_classes.begin(); at != m_classes.end(); ++at)
    if (SameText((*at)->GetName(), name)) {
      m_classes.erase(at);
      return 1;
    }
  return 0;
}

int PCBNetRules::HasNetClass(const char* name) const {
  for (const auto& netClass : m_classes)
    if (SameText(netClass->GetName(), name)) return 1;
  return 0;
}

PCBItem* PCBNetRules::FindExportNet(const char* name) const {
  if (name == nullptr) return nullptr;
  // The board's own search of a net list by name: without regard to case.
  ItemIter nets(const_cast<PCBItemList*>(&m_export.List(PCBItemQuery::kMatches)));
  return nets.FindByName(name);
}

// --- maintenance -------------------------------------------------------------------

void PCBNetRules::FillDefaults(const TraceStyle& style) {
  // Without a design the minimum is 0, so a positive style clearance is taken unchanged below.
  const double minimumClearance =
      m_design != nullptr ? m_design->GetRuleCheck().rules.Get(PCB_MIN_COPPER_CLEARANCE) : 0.0;
  // A value of 0.0 means not set yet; values already chosen are kept.
  if (defaultWidth == 0.0) defaultWidth = style.width;
  // The larger of the two is taken: a style clearance of 0.15 with a board minimum of 0.2 gives
  // 0.2.
  if (defaultClearance == 0.0) defaultClearance = std::max(style.clearance, minimumClearance);
  if (!m_hasVia) SetViaPadstack(style.viaPadstack.c_str());
  // Each grid gets its 0.001 entry only when no general rule with an empty name sets it, so a grid
  // the user chose survives.
  for (int param : {PCB_RULE_TRACE_GRID, PCB_RULE_VIA_GRID})
    if (FindRule(param, PCB_RULE_GENERAL, "") == nullptr)
      AddRule(std::make_unique<PCBRule>(PCB_RULE_GENERAL, PCB_RULE_BASIC, param, nullptr, nullptr, nullptr, nullptr,
                                        0.001, 0.0));
}

int PCBNetRules::DropInvalidRules() {
  const PCBLayerTable* layers = m_design != nullptr ? m_design->GetLayerTable() : nullptr;
  // Without a design the rules are checked against a null layer table.
  return RemoveIf([&](const PCBRule& r) { return !r.IsValidFor(layers); });
}

int PCBNetRules::DropStaleRules() {
  std::vector<std::string> gone;
  const auto before = m_classes.size();
  // Classes go first because the rule pass below needs the names of those removed. A class stays
  // as long as at least one of its nets is being exported, so a class with no nets is dropped.
  // With an empty export list no class is left.
  m_classes.erase(std::remove_if(m_classes.begin(), m_classes.end(),
                                 [&](const auto& netClass) {
                                   for (const std::string& net : netClass->NetNames())
                                     if (FindExportNet(net.c_str()) != nullptr) return false;
                                   gone.push_back(netClass->GetName());
                                   return true;
                                 }),
                  m_classes.end());
  auto removed = [&](const std::string& name) { return std::find(gone.begin(), gone.end(), name) != gone.end(); };
  const int rules = RemoveIf([&](const PCBRule& r) {
    // A rule between two classes needs both, so losing either one removes it.
    if (r.kind == PCB_RULE_CLASSCLASS) return removed(r.name) || removed(r.name2);
    if (r.kind == PCB_RULE_CLASS) return removed(r.name);
    if (r.kind == PCB_RULE_NET) return FindExportNet(r.name.c_str()) == nullptr;
    // Rules of the remaining kinds depend on neither nets nor classes and stay.
    return false;
  });
  // The result counts classes and rules together: 1 class and 3 rules dropped give 4.
  return rules + static_cast<int>(before - m_classes.size());
}

void PCBNetRules::LoadNetRulesFromAttributes(PCBItemContext* ctx) {
  PCBUnits* units = UnitsOf(ctx);
  // The attributes of the exported nets take precedence over rules already in the list. A missing
  // width, clearance, padstack or priority attribute leaves the existing rule alone.
  for (CPtrDListNode* node = ExportNets().GetHead(); node != nullptr; node = node->next) {
    auto* net = dynamic_cast<PCBNet*>(static_cast<PCBItem*>(node->data));
    if (net == nullptr) continue;
    const std::string name = net->GetNameText() != nullptr ? net->GetNameText() : "";
    auto replace = [&](int category, int param, const char* padstack, double value) {
      // Category and layer are not compared, so every earlier rule of this net for the parameter
      // gives way to the single one added next.
      RemoveIf([&](const PCBRule& r) {
        return r.kind == PCB_RULE_NET && r.ParamId() == param && SameText(r.name, name.c_str());
      });
      AddRule(std::make_unique<PCBRule>(PCB_RULE_NET, category, param, name.c_str(), nullptr, padstack, nullptr,
                                        value, 0.0));
    };
    auto text = [&](int key) -> const char* {
      PCBAttribute* attr = net->Attributes() != nullptr ? net->Attributes()->FindByKey(key) : nullptr;
      // A missing attribute and one without a value both give null, which the callers take as no
      // change.
      return attr != nullptr && attr->GetValue() != nullptr ? attr->GetValue() : nullptr;
    };

    PCBAttribute fixed(PCBKey::NET_FIXED);
    net->GetAttribute(&fixed);
    // The fixed rule is removed in every case and added again only for "YES" in any case of
    // letters, so a net that is no longer fixed loses it.
    RemoveIf([&](const PCBRule& r) {
      return r.kind == PCB_RULE_NET && r.ParamId() == PCB_RULE_NET_FIXED && SameText(r.name, name.c_str());
    });
    if (fixed.GetValue() != nullptr && strcasecmp(fixed.GetValue(), "YES") == 0)
      AddRule(std::make_unique<PCBRule>(PCB_RULE_NET, PCB_RULE_BASICNET, PCB_RULE_NET_FIXED, name.c_str(), nullptr,
                                        nullptr, nullptr, 0.0, 0.0));
    if (const char* width = text(PCBKey::NET_TRACE_WIDTH))
      replace(PCB_RULE_BASICNET, PCB_RULE_NET_TRACE_WIDTH, nullptr, units->ParseLength(width));
    if (const char* clearance = text(PCBKey::NET_CLEARANCE))
      replace(PCB_RULE_BASICNET, PCB_RULE_NET_CLEARANCE, nullptr, units->ParseLength(clearance));
    if (const char* padstack = text(PCBKey::NET_PADSTACK)) replace(PCB_RULE_ADV, PCB_RULE_USE_VIA, padstack, 0.0);
    // Text that does not start with a number gives priority 0.
    if (const char* priority = text(PCBKey::NET_PRIORITY))
      replace(PCB_RULE_BASICNET, PCB_RULE_ROUTING_PRIORITY, nullptr, std::atoi(priority));
  }
}

// --- vias ---------------------------------------------------------------------------

bool PCBNetRules::IsBlindBuriedVia(const char* name) const {
  if (name == nullptr) return false;
  // A via is marked as blind or buried by a rule in the list. The lookup builds the rule such a
  // via would have and searches for its equal, so these arguments must agree with those used where
  // the marker rule is made.
  const PCBRule key(PCB_RULE_GENERAL, PCB_RULE_HYB, PCB_RULE_BB_VIA_PADSTACK, nullptr, nullptr, name, nullptr, 1.0,
                    0.0);
  return FindEqualRule(key) != nullptr;
}

int PCBNetRules::ExpandViaName(const char* name, std::vector<std::string>* list, const PCBLayerTable* layers,
                               const PCBLayer* from, const PCBLayer* to) const {
  if (name == nullptr || list == nullptr) return 0;
  // An ordinary via stands for itself and gives exactly one name, whatever the layers are.
  if (!IsBlindBuriedVia(name)) {
    list->push_back(name);
    return 1;
  }
  const std::vector<const PCBLayer*> routable = RoutableLayers(layers);
  auto routableAt = [&](const PCBLayer* layer) {
    return layer != nullptr && std::find(routable.begin(), routable.end(), layer) != routable.end();
  };
  // The walk starts at the start layer's place in the table: the given one
  // when routable, else the table's first layer.
  const PCBLayer* start = routableAt(from) ? from : (layers != nullptr ? layers->GetListAt(0) : nullptr);
  // A null end never equals a routable layer, so without a routable end layer the pairs run
  // through to the last one.
  const PCBLayer* end = routableAt(to) ? to : nullptr;
  std::size_t first = 0;
  if (start != nullptr && layers != nullptr) {
    int startPosition = 0;
    while (startPosition < layers->GetListCount() && layers->GetListAt(startPosition) != start) ++startPosition;
    // Finds the first routable layer at or after the start's place in the table, since the table's
    // first layer need not be routable itself. The inner search needs no bound because each
    // routable layer was taken from this same table.
    while (first < routable.size()) {
      int position = 0;
      while (layers->GetListAt(position) != routable[first]) ++position;
      if (position >= startPosition) break;
      ++first;
    }
  }
  int count = 0;
  // Each layer is paired with every later one, giving one name per span. For via V with routable
  // layers Top, In1 and Bot and no limits given, the names are V_$$_Top_$$_In1, V_$$_Top_$$_Bot
  // and V_$$_In1_$$_Bot, and the result is 3.
  for (std::size_t a = first; a < routable.size(); ++a) {
    for (std::size_t b = a + 1; b < routable.size(); ++b) {
      list->push_back(std::string(name) + "_$$_" + routable[a]->GetName() + "_$$_" + routable[b]->GetName());
      ++count;
      if (routable[b] == end) break;
    }
    if (routable[a] == end) break;
  }
  return count;
}

// --- the board file record ---------------------------------------------------------

int PCBNetRules::WriteBoardRecord(CManagedFile* file) const {
  // A null file is reported as failure, since nothing could be saved.
  if (file == nullptr) return 1;
  if (int rc = file->Printf("*netrules\n")) return rc;
  // The reader takes these four words by position, so their order is part of the file format. The
  // "-" keeps the fourth word present when there is no via.
  if (int rc = file->Printf("%f %f %f %s\n", defaultWidth, defaultClearance, viaClearance,
                            m_hasVia ? m_viaPadstack.c_str() : "-"))
    return rc;
  for (const auto& netClass : m_classes)
    if (int rc = netClass->WriteRecord(file)) return rc;
  for (const auto& rule : m_rules)
    if (int rc = rule->WriteRecord(file)) return rc;
  return 0;
}

// Expects the section's head line in the buffer and reuses that buffer for the lines that follow.
// The result is the first line that does not belong to the section, for the caller to go on with,
// or null when no more lines come. A buffer holding another section's head is returned untouched
// with status 0.
char* PCBNetRules::ReadBoardRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  code = 0;
  if (file == nullptr || line == nullptr || size <= 0) return line;
  if (!FirstWordIs(line, "*netrules")) return line;
  BoardDiagReporter().SetContext("*netrules");
  int readCode = 0;
  char* settings = file->ReadLine(line, size, &readCode);
  // The settings line is required, so an input ending right after the head is an error even when
  // the read itself gave no code.
  if (settings == nullptr) {
    BoardDiagReporter().ReportInContext(BOARD_MSG_NETRULES_SYNTAX, "");
    code = readCode != 0 ? readCode : BOARD_MSG_NETRULES_SYNTAX;
    return nullptr;
  }
  // A missing word reads as 0 (the via name as it was); a word too long to
  // keep whole is as bad as a missing one. The line is reported once.
  char word[kWordSize];
  int position = 0;
  bool shortLine = false;
  double* values[3] = {&defaultWidth, &defaultClearance, &viaClearance};
  for (double* value : values) {
    const int length = GetToken(word, sizeof word, settings, &position);
    // The buffer keeps at most 99 characters and the terminator, so a length of 100 or more means
    // the word was cut.
    if (length > 0 && length < kWordSize) {
      *value = std::strtod(word, nullptr);
    } else {
      *value = 0.0;
      shortLine = true;
    }
  }
  const int length = GetToken(word, sizeof word, settings, &position);
  if (length > 0 && length < kWordSize) {
    // A "-" is a valid word and leaves the via padstack as it was.
    if (std::strcmp(word, "-") != 0) SetViaPadstack(word);
  } else {
    shortLine = true;
  }
  // A bad settings line sets the status but does not stop the reading, so the classes and rules
  // after it are still loaded.
  if (shortLine) {
    BoardDiagReporter().ReportInContext(BOARD_MSG_NETRULES_SYNTAX, settings);
    code = BOARD_MSG_NETRULES_SYNTAX;
  }

  char* next = file->ReadLine(line, size, &readCode);
  // Each record reader returns the line after its record, so the loop reads no line itself.
  // Classes and rules may come in any order.
  while (next != nullptr) {
    int recordCode = 0;
    if (FirstWordIs(next, "@netclass")) {
      auto netClass = std::make_unique<PCBNetClass>("netclass");
      next = netClass->ReadRecord(ctx, file, next, size, &recordCode);
      // A record that failed is discarded at the end of this block, and reading goes on with the
      // next line.
      if (recordCode == 0) AddNetClass(std::move(netClass));
    } else if (FirstWordIs(next, "@rule")) {
      auto rule = std::make_unique<PCBRule>();
      next = rule->ReadRecord(ctx, file, next, size, &recordCode);
      if (recordCode == 0) AddRule(std::move(rule));
    } else {
      return next;
    }
    // The first error is the one kept; later ones do not overwrite it.
    if (recordCode != 0 && code == 0) code = recordCode;
    // The context is set again after each record so that later reports name this section.
    BoardDiagReporter().SetContext("*netrules");
  }
  if (readCode != 0 && code == 0) code = readCode;
  return nullptr;
}
