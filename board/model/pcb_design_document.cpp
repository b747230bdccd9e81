// What the board document asks of its design: its name, the padstack
// names the board lacks, emptying what came from the libraries before a
// load, and the first layer made current.
#include <string>
#include <vector>

#include "board/model/footprint.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/fp_lib_index.h"
#include "schematic/libfiles/package_def.h"

void PCBDesign::SetName(const char* path) {
  m_newDesign = 0;
  m_path = path != nullptr ? path : "";
}

int PCBDesign::ListMissingPadstacks(std::vector<std::string>* missing) {
  if (missing == nullptr) return 0;
  if (m_padstackNames.Count() == m_padstacks.Count()) return 1;
  for (int i = 0; i < m_padstackNames.Count(); ++i) {
    const std::string& name = m_padstackNames.At(i)->GetName();
    if (m_padstacks.IndexOfName(name.c_str()) < 0) missing->push_back(name);
  }
  return 0;
}

void PCBDesign::Reset() {
  m_padstackNames.Clear();
  m_padstacks.Clear();
  // The bindings pair packages with footprints: they go before either.
  DestroyAllBindings(&m_componentSources.bindings);
  m_componentSources.packages.clear();
  m_componentSources.ownedPackages.clear();
  m_componentSources.generatedPackages.clear();
  // The footprints before their index: each lets go of its entry.
  FootprintList(&m_footprints).DeleteAll();
  m_footprintIndex = std::make_unique<FPLibIndex>();
}

void PCBDesign::SetCurrentLayerToFirst() {
  if (m_layers == nullptr) return;
  if (PCBLayer* first = m_layers->GetAt(0)) m_layers->SetCurrent(first);
}
