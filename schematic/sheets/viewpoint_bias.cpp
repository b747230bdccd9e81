// The page's bias values: whether it has viewpoints, and the value one
// viewpoint or current probe shows from the design's bias-point results.
#include <memory>
#include <string>

#include "common/fsquery.h"
#include "common/ptrlist.h"
#include "schematic/design/design_seams.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/visible_iteration.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/viewpoint.h"

int CSchPage::HasViewpoints() {
  CVisibleIter it(&m_viewpoints, this);
  return it.FirstVisible() ? 1 : 0;
}

int CSchPage::ShowBiasValue(CViewpoint* viewpoint, CBiasPointFile* file) {
  if (!viewpoint) return 1;
  viewpoint->SetBiasValue("");
  CSchematic* design = m_schematic;
  if (!design) return 1;
  CSchematic* owner = design->GetParent() ? design->GetParent() : design;
  const CAliasTable* aliases = owner->aliasTable;
  if (!aliases) return 1;
  CManagedFile* listing = nullptr;
  long position = 0;
  design->GetBiasSolution(&listing, &position);
  if (!listing || !position) return 0;
  CSymbol* symbol = viewpoint->GetSymbol();
  if (!symbol) return 1;
  std::unique_ptr<CBiasPointFile> opened;
  if (!file) {
    char path[1024];
    if (!owner->MakePath(".1op", path, sizeof path) || !*path || PathGetFileSize(path) < 0) return 1;
    opened.reset(MakeBiasPointFile(path, design->GetSimDataSigDigits()));
    if (!opened || !opened->IsValid()) return 1;
    file = opened.get();
  }
  std::string value;
  if (symbol->GetType() == 'v') {
    const std::string net = viewpoint->LabelledNetName();
    if (net.empty()) return 0;
    char node[256];
    if (!aliases->FindNode(net.c_str(), node, sizeof node)) return 0;
    viewpoint->SetNode(node);
    if (std::string(node) == "0") {
      viewpoint->SetBiasValue("0");
      return 0;
    }
    if (file->FindEntry(node, 0, &value)) viewpoint->SetBiasValue(value.c_str());
    return 0;
  }
  const char* refdes = GetAttrValueById(viewpoint->GetAttributes(), CAttribute::WK_REFDES);
  if (symbol->GetType() == 'j' && refdes && *refdes) {
    // Pin currents are keyed by the hierarchical names the netlist gave
    // ("U1.R4:1" inside block U1).
    CString levels;
    design->hierPath.Format(&levels);
    const std::string prefix = static_cast<const char*>(levels);
    for (int i = 0; i < symbol->GetPinCount(); ++i) {
      const char* pin = symbol->GetPin(i)->GetName();
      const std::string key = prefix + refdes + ":" + (pin ? pin : "");
      if (file->FindEntry(key.c_str(), 1, &value)) viewpoint->SetBiasValue(value.c_str());
    }
  }
  return 0;
}
