#include "board/commands/tool_event_mask.h"

int PCBToolEventMask::FlagBit(int code) {
  // Codes 2..10 take bits 0..8 in order; the digit keys come before the
  // pick requests in the word although their codes come after.
  if (code >= 2 && code <= 10) return code - 2;
  switch (code) {
    case 11: return 12;
    case 12: return 13;
    case 14: return 9;
    case 15: return 10;
    case 16: return 11;
    default: return -1;
  }
}

int PCBToolEventMask::Has(int code) const {
  const int bit = FlagBit(code);
  if (bit < 0) return 0;
  return (flags >> bit) & 1u ? 1 : 0;
}

void PCBToolEventMask::Set(int code, bool on) {
  const int bit = FlagBit(code);
  if (bit < 0) return;
  if (on) {
    flags |= 1u << bit;
  } else {
    flags &= ~(1u << bit);
  }
}
