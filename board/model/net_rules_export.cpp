// The rule set's snapshot of the board and the net rules handed back to
// the nets as attributes.
#include <strings.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/document_link.h"
#include "board/model/net.h"
#include "board/model/net_rules.h"
#include "board/model/pad_item.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_units.h"

namespace {

// The attribute of key a net rule of param becomes; 0 for a parameter the
// attributes cannot hold.
int AttributeKeyOf(int param) {
  // The 0 for other parameters doubles as a filter: the search in StoreNetRulesAsAttributes passes
  // over such rules, so they stay in the rule list.
  switch (param) {
    case PCB_RULE_ROUTING_PRIORITY: return PCBKey::NET_PRIORITY;
    case PCB_RULE_NET_TRACE_WIDTH: return PCBKey::NET_TRACE_WIDTH;
    case PCB_RULE_NET_CLEARANCE: return PCBKey::NET_CLEARANCE;
    case PCB_RULE_NET_FIXED: return PCBKey::NET_FIXED;
    case PCB_RULE_USE_VIA: return PCBKey::NET_PADSTACK;
    default: return 0;
  }
}

PCBAttribute* Removal(int key) {
  // Carries a key and no value, since it only asks for the attribute to be taken off the net.
  auto* attr = new PCBAttribute(key);
  attr->Flag(PCB_MARK_SET, PCB_MARK_REMOVE);
  return attr;
}

PCBAttribute* Setting(int key, const std::string& value) {
  auto* attr = new PCBAttribute(key);
  attr->SetValue(value.c_str());
  // Kept in the net's own list, as if read from the board file.
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  return attr;
}

}  // namespace

int PCBNetRules::CollectExportItems() {
  // Both lists are emptied before the design is looked at, so a rule set without a design answers
  // 0 with no padstacks left from an earlier call.
  m_pinPadstacks.clear();
  m_viaPadstacks.clear();
  if (m_design == nullptr) return 0;
  m_design->FillExportLists(&m_export);
  std::string missing;
  // Works from the export lists, so they have to be filled first.
  const int status = m_design->CollectPadstacks(&m_export, &m_pinPadstacks, &m_viaPadstacks, &missing);
  if (status != 0) {
    m_pinPadstacks.clear();
    m_viaPadstacks.clear();
    BoardDiagReporter().ReportError(static_cast<UINT>(status), missing.c_str());
    return status;
  }
  // Only a zero is filled in. Once it holds a value, say 0.2, later refreshes keep it even when
  // the padstacks' largest clearance has changed.
  if (viaClearance == 0.0) viaClearance = m_design->MaxPadstackClearance(m_pinPadstacks, m_viaPadstacks);
  return 0;
}

int PCBNetRules::FindViaPadstack(PCBDocumentLink* document, PCBPadstack** out) {
  const char* name = GetViaPadstack();
  if (name == nullptr) return 1;
  if (m_design == nullptr) return 2;
  PCBPadstackTable& table = m_design->GetPadstackDefinitions();
  int index = table.IndexOfName(name);
  // The library is loaded only into an empty table. A table that has definitions but not this one
  // answers 2 without loading anything.
  if (index < 0 && table.Count() == 0 && document != nullptr) {
    document->LoadPadstackLibrary(m_design);
    index = table.IndexOfName(name);
  }
  if (index < 0) return 2;
  if (out != nullptr) *out = table.At(index);
  return 0;
}

int PCBNetRules::StoreNetRulesAsAttributes(PCBItemContext* ctx) {
  PCBUnits* units = UnitsOf(ctx);
  int replaced = 0;
  // The list is read whole first: replacing a net changes neither it nor
  // the walk over it.
  std::vector<PCBNet*> nets;
  for (CPtrDListNode* node = ExportNets().GetHead(); node != nullptr; node = node->next)
    if (auto* net = dynamic_cast<PCBNet*>(static_cast<PCBItem*>(node->data))) nets.push_back(net);
  for (PCBNet* net : nets) {
    // A net without a name is treated as having an empty one, and so takes the rules whose name is
    // empty.
    const std::string name = net->GetNameText() != nullptr ? net->GetNameText() : "";
    PCBAttributeList changes;
    // All five keys start with a removal and the settings follow, so an attribute no rule backs is
    // asked to go. A net with just a width rule gets five removals, then one setting.
    for (int key : {PCBKey::NET_FIXED, PCBKey::NET_TRACE_WIDTH, PCBKey::NET_CLEARANCE, PCBKey::NET_PRIORITY,
                    PCBKey::NET_PADSTACK})
      changes.Append(Removal(key));
    // Each pass searches from the start again, because removing rules invalidates a walk over the
    // list. It ends because every pass removes at least the rule it found.
    for (;;) {
      const PCBRule* found = nullptr;
      for (const auto& rule : Rules())
        if (rule->kind == PCB_RULE_NET &&
            (rule->category == PCB_RULE_BASICNET || rule->category == PCB_RULE_ADV) &&
            AttributeKeyOf(rule->ParamId()) != 0 && strcasecmp(rule->name.c_str(), name.c_str()) == 0) {
          found = rule.get();
          break;
        }
      if (found == nullptr) break;
      const int key = AttributeKeyOf(found->ParamId());
      std::string value;
      if (key == PCBKey::NET_PRIORITY) {
        char text[32];
        // The fraction is cut off, not rounded: 2.7 becomes "2".
        std::snprintf(text, sizeof text, "%d", static_cast<int>(found->value));
        value = text;
      } else if (key == PCBKey::NET_TRACE_WIDTH || key == PCBKey::NET_CLEARANCE) {
        char text[64] = "";
        units->FormatLength(found->value, text, sizeof text);
        value = text;
      } else if (key == PCBKey::NET_FIXED) {
        value = "YES";
      } else {
        value = found->padstack;
      }
      changes.Append(Setting(key, value));
      // The removal destroys the rule that found points to, so it compares against a copy. It also
      // takes the other rules of the same parameter, kind, name and layer: of two such width
      // rules, 0.2 before 0.3, only 0.2 becomes an attribute.
      const PCBRule copy(*found);
      RemoveMatchingRule(copy);
    }
    PCBItem* version = net;
    int count = 0;
    // An error, or a net the changes leave as it is, keeps the present net on the board and does
    // not count.
    if (net->ApplyAttributesIn(ctx, &changes, &version, &count) != 0 || version == net || version == nullptr)
      continue;
    // Without a design there is no history to take the new version, so it is freed here.
    if (m_design == nullptr) {
      delete version;
      continue;
    }
    // The edit step is opened at the first real replacement and shared by the later ones, so a run
    // that replaces nothing leaves the design's steps alone.
    if (replaced == 0) {
      m_design->DiscardNewerSteps();
      m_design->BeginEditStep();
    }
    m_design->StampItem(version);
    net->SetFlagged();
    m_design->AddToHistory(version);
    // The snapshot follows the board.
    for (PCBItemList* list : {&ExportNets(), &ExportShapes()})
      for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next)
        if (node->data == static_cast<PCBItem*>(net)) node->data = version;
    ++replaced;
  }
  return replaced;
}
