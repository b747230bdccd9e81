#include "schematic/objects/tests/support/design_state.h"

#include <map>

#include "schematic/design/schematic.h"
#include "schematic/sheets/page.h"

namespace {
struct SchematicState {
  int readOnly = 0;
  int status = 0;
  CSchematic* parent = nullptr;
};
std::map<const CSchematic*, SchematicState> g_schematics;
}  // namespace

void SetTestReadOnly(CSchematic* schematic, int readOnly) { g_schematics[schematic].readOnly = readOnly; }
void SetTestStatusValue(CSchematic* schematic, int value) { g_schematics[schematic].status = value; }
void SetTestParent(CSchematic* schematic, CSchematic* parent) { g_schematics[schematic].parent = parent; }
void SetTestPageFlags(CSchPage* page, unsigned flags) { page->SetFlags(flags); }
void ResetDesignState() {
  g_schematics.clear();
}

int CSchematic::IsReadOnly() const {
  auto it = g_schematics.find(this);
  return it == g_schematics.end() ? 0 : it->second.readOnly;
}
int CSchematic::GetStatusValue() const {
  auto it = g_schematics.find(this);
  return it == g_schematics.end() ? 0 : it->second.status;
}
CSchematic* CSchematic::GetParent() const {
  auto it = g_schematics.find(this);
  return it == g_schematics.end() ? nullptr : it->second.parent;
}
