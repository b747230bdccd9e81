#include "schematic/objects/tests/support/design_state.h"

#include <map>

#include "schematic/design/schematic.h"
#include "schematic/sheets/page.h"

namespace {
std::map<const CSchematic*, int> g_readOnly;
}  // namespace

void SetTestReadOnly(CSchematic* schematic, int readOnly) { g_readOnly[schematic] = readOnly; }
void SetTestStatusValue(CSchematic* schematic, int value) { schematic->simState = value; }
void SetTestParent(CSchematic* schematic, CSchematic* parent) { schematic->parent = parent; }
void SetTestPageFlags(CSchPage* page, unsigned flags) { page->SetFlags(flags); }
void ResetDesignState() {
  g_readOnly.clear();
}

int CSchematic::IsReadOnly() const {
  auto it = g_readOnly.find(this);
  return it == g_readOnly.end() ? 0 : it->second;
}
