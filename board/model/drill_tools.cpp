// The drill tool table of a design.
#include "board/model/drill_tools.h"

#include <cmath>

namespace {
// Two diameters name one tool within this much (inches).
constexpr double kSameDiameter = 0.000001;
}  // namespace

PCBDrillTool* PCBDrillToolTable::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_tools[static_cast<std::size_t>(index)].get();
}

PCBDrillTool* PCBDrillToolTable::FindByDiameter(double diameter) const {
  for (const auto& tool : m_tools)
    if (std::fabs(tool->diameter - diameter) <= kSameDiameter) return tool.get();
  return nullptr;
}

void PCBDrillToolTable::Append(PCBDrillTool* tool) {
  if (tool != nullptr) m_tools.emplace_back(tool);
}

int PCBDrillToolTable::Remove(PCBDrillTool* tool) {
  for (auto it = m_tools.begin(); it != m_tools.end(); ++it)
    if (it->get() == tool) {
      m_tools.erase(it);
      return 1;
    }
  return 0;
}

PCBDrillTool* PCBDrillToolTable::CountHole(double diameter, int plated, int firstLayer, int lastLayer) {
  PCBDrillTool* tool = FindByDiameter(diameter);
  if (tool == nullptr) {
    tool = new PCBDrillTool(diameter);
    Append(tool);
  }
  tool->CountHole(plated, firstLayer, lastLayer);
  AddDrillPairCount(&m_pairs, firstLayer, lastLayer, plated);
  return tool;
}

void PCBDrillToolTable::ClearCounts() {
  for (const auto& tool : m_tools) tool->ResetCounts();
  m_pairs.clear();
}

void PCBDrillToolTable::CopyFrom(const PCBDrillToolTable& other) {
  for (const auto& tool : other.m_tools) m_tools.push_back(tool->Clone());
  m_pairs = other.m_pairs;
}

void PCBDrillToolTable::Clear() {
  m_tools.clear();
  m_pairs.clear();
}
