// Layer and layer-pair combo boxes filled from a layer table.
#pragma once

#include "platform/window/wintypes_ui.h"

class PCBLayerTable;

// Empties the box, adds every layer name in table order and selects the
// current layer's.
void FillLayerCombo(const PCBLayerTable* table, HWND box);
// The same with the pair texts and the current pair.
void FillPairCombo(const PCBLayerTable* table, HWND box);
