// Test setters of the schematic and page state that commands may change:
// the design's status value, its parent and the page's flags, written into
// the real objects.
#pragma once

class CSchematic;
class CSchPage;

void SetTestStatusValue(CSchematic* schematic, int value);
void SetTestParent(CSchematic* schematic, CSchematic* parent);
void SetTestPageFlags(CSchPage* page, unsigned flags);
