// The design's answers to a net writing its autorouter entry.
#include "board/model/dsn_net_rules.h"

#include "board/model/no_board_window.h"
#include "board/model/pcb_design.h"

// The base class gets null for both without a design and then gives its own defaults. The pins
// table is only borrowed and must outlive this object.
PCBDsnNetRules::PCBDsnNetRules(PCBDesign* design, const PCBDsnPinTable* pins)
    : PCBDsnRules(design != nullptr ? &design->GetNetRules() : nullptr,
                  design != nullptr ? design->GetLayerTable() : nullptr),
      m_design(design),
      m_pins(pins) {}

int PCBDsnNetRules::WritePins(CManagedFile* file, PCBItem* net) {
  if (m_design == nullptr) return kBoardMsgNoViewport;
  return m_design->WriteDsnNetPins(file, net, m_pins);
}
