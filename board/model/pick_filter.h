// The pick context the items read while they are drawn and picked: the
// filter word, the current layer, and the running answer of a pick (the
// nearest item so far and its distance).
#pragma once

#include <cstdint>

#include "board/model/pcb_item.h"

class PCBLayer;

// Bits of the filter word.
enum PCBPickFilterBit : std::uint32_t {
  PCB_PICK_FILLS = 0x10,                    // area fills and voids
  PCB_PICK_KEEPINS = 0x20,                  // keep-ins
  PCB_PICK_DISPLAYS = 0x40,                 // attribute displays
  PCB_PICK_KEEPOUTS = 0x100,                // keep-outs
  PCB_PICK_CURRENT_LAYER_IF_ACTIVE = 0x400, // only the current layer's items while the filter is active
  PCB_PICK_ACTIVE = 0x1000,                 // the filter is active
  PCB_PICK_ALL_KINDS = 0x2000,              // every kind
  PCB_PICK_PARTS_ONLY = 0x4000,             // only the parts of a component not drawn lit
  PCB_PICK_CURRENT_LAYER = 0x10000,         // only items on the current layer
};

// The bit of the design's selection filter that only the clicking tools
// read, "Auto-Extend Selection (Alt)"; "Enable" and "Limit to Current
// Layer (Ctrl)" are PCB_PICK_ACTIVE and PCB_PICK_CURRENT_LAYER_IF_ACTIVE.
enum PCBSelectFilterBit : std::uint32_t {
  PCB_SELECT_AUTO_EXTEND = 0x800,
};

class PCBPickFilter {
 public:
  std::uint32_t word = 0;
  // The current layer (not owned; null: none).
  PCBLayer* currentLayer = nullptr;
  // The nearest item so far and its distance (kPCBNoDistance: nothing).
  PCBItem* nearest = nullptr;
  double distance = kPCBNoDistance;
};
