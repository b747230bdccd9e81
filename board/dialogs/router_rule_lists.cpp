/*
 * Walks the design's layer and padstack tables and copies out the names the rule dialogs can
 * offer, as strings that do not depend on the tables afterwards.
 */
#include "board/dialogs/router_rule_lists.h"

#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"

std::vector<std::string> RouterLayerNames(PCBDesign* design) {
  std::vector<std::string> names;
  PCBLayerTable* table = design != nullptr ? design->GetLayerTable() : nullptr;
  if (table == nullptr) return names;
  for (int i = 0; i < table->GetListCount(); ++i) {
    const PCBLayer* layer = table->GetListAt(i);
    // IsDeleted is reached only for a layer that IsRoutable has accepted, so the order of the two
    // tests matters.
    if (!PCBLayerTable::IsRoutable(layer, 1, 1) || layer->IsDeleted()) continue;
    names.emplace_back(layer->GetName() != nullptr ? layer->GetName() : "");
  }
  return names;
}

std::vector<std::string> RouterViaPadstackNames(PCBDesign* design) {
  std::vector<std::string> names;
  if (design == nullptr) return names;
  PCBPadstackTable& table = design->GetPadstackDefinitions();
  for (int i = 0; i < table.Count(); ++i) {
    const PCBPadstack* padstack = table.At(i);
    // Fitness is judged against the design's own binding context.
    if (padstack == nullptr || padstack->IsUnfitForVia(design->GetBindingContext()) != 0) continue;
    names.push_back(padstack->GetName());
  }
  return names;
}
