// The input events a tool takes in its current state. The window asks the
// top tool's mask before it hands it a mouse press or a key, and the
// canvas asks it before it picks the nearest item for the tool.
//
// Each event code has one flag bit; the bits do not follow the codes past
// code 10 (the pick requests 11 and 12 sit at bits 12 and 13, the digit
// keys 9, 4 and 0 at bits 9 to 11). The codes 0, 1, 13 and above 16 have
// no flag, so no mask takes them.
#pragma once

#include <cstdint>

class PCBToolEventMask {
 public:
  // Every flag on, or every flag off; no distance limit.
  explicit PCBToolEventMask(bool on = false) : flags(on ? kAllFlags : 0u) {}

  // The flag bit of event code, or -1 for a code without a flag.
  static int FlagBit(int code);
  // 1 when the flag of code is set; 0 when it is clear or code has none.
  int Has(int code) const;
  // Sets or clears the flag of code (a code without a flag changes
  // nothing).
  void Set(int code, bool on = true);

  static constexpr std::uint32_t kAllFlags = 0x3FFFu;  // bits 0 to 13

  // Bits 0 to 13, one per event code (FlagBit).
  std::uint32_t flags = 0;
  // With event 11 or 12 in the mask and this above 0, the canvas's
  // nearest-item pick for the tool takes no part farther away (inches);
  // a tool's pick radius.
  double distanceLimit = 0.0;
};

// The event codes by name.
enum PCBToolEvent : int {
  PCB_TOOL_EVENT_EMPTY_CLICK = 1,  // a left click that picked nothing
  PCB_TOOL_EVENT_RIGHT = 2,        // right press, or Escape
  PCB_TOOL_EVENT_LEFT = 3,         // left press and left release
  PCB_TOOL_EVENT_BACKSPACE = 4,
  PCB_TOOL_EVENT_TAB = 5,
  PCB_TOOL_EVENT_KEYPAD_MINUS = 6,
  PCB_TOOL_EVENT_KEYPAD_PLUS = 7,
  PCB_TOOL_EVENT_ROTATE = 8,  // R, and the Rotate command
  PCB_TOOL_EVENT_FLIP = 9,    // F, and the Flip Sides command
  PCB_TOOL_EVENT_NO_INPUT = 10,
  PCB_TOOL_EVENT_PICK = 11,         // pick at the tool's point
  PCB_TOOL_EVENT_PICK_SECOND = 12,  // pick at the tool's point, second kind
  PCB_TOOL_EVENT_KEY_9 = 14,
  PCB_TOOL_EVENT_KEY_4 = 15,
  PCB_TOOL_EVENT_KEY_0 = 16,
};
