// The drill tool entry: its copies and its hole counts.
#include "board/model/drill_tool.h"

void AddDrillPairCount(std::vector<PCBDrillPairCount>* list, std::int32_t first, std::int32_t last, int plated) {
  if (list == nullptr) return;
  for (PCBDrillPairCount& pair : *list) {
    if (pair.firstLayer == first && pair.lastLayer == last) {
      ++pair.hits;
      if (plated) ++pair.plated;
      return;
    }
  }
  list->push_back(PCBDrillPairCount{first, last, 1, plated ? 1 : 0});
}

std::unique_ptr<PCBDrillTool> PCBDrillTool::Clone() const { return std::make_unique<PCBDrillTool>(*this); }

void PCBDrillTool::SetSymbol(const char* symbol) { m_symbol = symbol != nullptr ? symbol : ""; }

void PCBDrillTool::CountHole(int plated, std::int32_t firstLayer, std::int32_t lastLayer) {
  ++hitCount;
  if (plated) ++platedCount;
  AddDrillPairCount(&m_pairs, firstLayer, lastLayer, plated);
}

void PCBDrillTool::ResetCounts() {
  hitCount = 0;
  platedCount = 0;
  m_pairs.clear();
}
