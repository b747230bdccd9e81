#include "schematic/objects/tests/support/design_state.h"

#include "schematic/design/schematic.h"
#include "schematic/sheets/page.h"

void SetTestStatusValue(CSchematic* schematic, int value) { schematic->simState = value; }
void SetTestParent(CSchematic* schematic, CSchematic* parent) { schematic->parent = parent; }
void SetTestPageFlags(CSchPage* page, unsigned flags) { page->SetFlags(flags); }
