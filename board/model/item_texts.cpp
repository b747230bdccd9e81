/*
 * Builds short texts in bounded buffers: one helper appends in place to a caller's buffer, the
 * other two fill a buffer and hand the result back as a string.
 */
#include "board/model/item_texts.h"

#include <algorithm>
#include <cstring>

#include "board/model/pcb_units.h"
#include "platform/kernel/strings.h"

void AppendText(char* out, int room, const char* text) {
  if (out == nullptr || room <= 0 || text == nullptr) return;
  const std::size_t used = strnlen(out, static_cast<std::size_t>(room));
  if (used >= static_cast<std::size_t>(room)) return;
  // One byte is held back for the terminator: with room 8 and "abc" in out, "defghij" gives 4
  // characters and "abcdefg" results.
  const std::size_t take = std::min(std::strlen(text), static_cast<std::size_t>(room) - 1 - used);
  std::memcpy(out + used, text, take);
  out[used + take] = '\0';
}

std::string LengthText(PCBUnits* units, double inches) {
  char text[100] = "";
  (units != nullptr ? units : GetBoardUnits())->FormatLength(inches, text, sizeof text);
  return text;
}

std::string StringTableText(unsigned id, int room) {
  if (room <= 0) return std::string();
  std::string text(static_cast<std::size_t>(room), '\0');
  const int n = LoadString(nullptr, id, text.data(), room);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}
