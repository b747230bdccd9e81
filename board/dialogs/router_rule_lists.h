// The board lists the autorouter rule dialogs offer: the routing layers and
// the padstacks a via can use.
#pragma once

#include <string>
#include <vector>

class PCBDesign;

// The names of the design's signal layers in layer-table order (hidden and
// protected ones too, deleted ones not); none without a design or table.
std::vector<std::string> RouterLayerNames(PCBDesign* design);
// The names of the design's padstack definitions, in table order, that a
// via can use (drilled, every pad round and as high as wide).
std::vector<std::string> RouterViaPadstackNames(PCBDesign* design);
