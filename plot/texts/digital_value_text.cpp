// Texts of digital states and bus values.
#include "plot/texts/digital_value_text.h"

#include <cstdio>

#include "plot/model/digital_program.h"
#include "plot/model/digital_trace.h"

namespace {

// Widths below 1 count as 1, so the mask and the digit loop below have at least one bit to work
// on.
int ClampWidth(int width) { return width < 1 ? 1 : (width > kMaxBusWidth ? kMaxBusWidth : width); }

}  // namespace

void DigitalStateLetter(std::int32_t state, char* buffer) {
  // The mask keeps the index inside the eight letters even for negative states: -1 & 7 is 7, which
  // gives '?'.
  buffer[0] = "01XRFZ??"[state & 7];
  buffer[1] = '\0';
}

int DigitalBusKind(int width, const DigitalEvent& event) {
  return DigitalBusKind(DigitalBus{ClampWidth(width), event.nonBinary, event.xOrZ, event.level});
}

void DigitalBusValueText(int radix, int width, const DigitalEvent& event, char* buffer) {
  width = ClampWidth(width);
  const int kind = DigitalBusKind(width, event);
  if (kind != kState0) {
    buffer[0] = kind == kStateZ ? 'Z' : 'X';
    buffer[1] = '\0';
    return;
  }
  // Shifting a 32-bit 1u by 32 is undefined, so the full width skips the mask. Width 4 masks with
  // 0xF: level 0x1A gives 0xA.
  const unsigned long value = width == 32 ? event.level : event.level & ((1u << width) - 1u);
  switch (radix) {
    case 1: std::snprintf(buffer, kDigitalValueTextRoom, "%lX", value); return;
    case 2: std::snprintf(buffer, kDigitalValueTextRoom, "%lu", value); return;
    case 3: std::snprintf(buffer, kDigitalValueTextRoom, "%lo", value); return;
    default: break;
  }
  // Width 4 and value 10 give "1010".
  for (int i = 0; i < width; ++i) buffer[i] = (value >> (width - 1 - i)) & 1u ? '1' : '0';
  buffer[width] = '\0';
}
