// The colour table (see color_table.h).
#include "schematic/render/color_table.h"

#include <strings.h>

#include <cstdio>

#include "common/msgbox.h"
#include "common/named_colors.h"

namespace {

// Packs the channels as 0x00BBGGRR, red lowest: 255, 128, 0 gives 0x0080FF. Each channel keeps its
// low eight bits, so 256 becomes 0 and -1 becomes 255.
COLORREF Rgb(int r, int g, int b) {
  return static_cast<COLORREF>(r & 0xFF) | (static_cast<COLORREF>(g & 0xFF) << 8) |
         (static_cast<COLORREF>(b & 0xFF) << 16);
}

}  // namespace

CColorTable::CColorTable(int capacity) : m_capacity(capacity > 0 ? capacity : 0) {}

int CColorTable::Intern(const char* text) {
  if (!text) return 0;
  std::string entryName;
  COLORREF color = 0;
  int red = 0, green = 0, blue = 0;
  const char* tableName = nullptr;
  if (LookupSuiteColor(text, &red, &green, &blue, &tableName)) {
    entryName = tableName;
    color = Rgb(red, green, blue);
  }
  if (entryName.empty()) {
    int r = 0;
    int g = 0;
    int b = 0;
    // Any run of blanks between the numbers is accepted, and text after the third number is
    // ignored.
    if (std::sscanf(text, "%d %d %d", &r, &g, &b) != 3) return 0;
    color = Rgb(r, g, b);
    char buffer[40];
    // The name is rebuilt from the masked channels so that it matches the stored value: "300 0 0"
    // is entered as "44 0 0".
    std::snprintf(buffer, sizeof buffer, "%d %d %d", r & 0xFF, g & 0xFF, b & 0xFF);
    entryName = buffer;
  }
  // The search comes before the capacity check, so a colour already entered is still found in a
  // full table.
  for (int i = 0; i < count(); ++i)
    if (strcasecmp(m_names[i].c_str(), entryName.c_str()) == 0) return i;
  if (count() >= m_capacity) {
    MsgBoxWarning("Too many colors defined.", nullptr);
    return 0;
  }
  // Both vectors grow together; an index must address the same entry in each.
  m_names.push_back(entryName);
  m_values.push_back(color);
  return count() - 1;
}

COLORREF CColorTable::value(int index) const {
  return index >= 0 && index < count() ? m_values[index] : 0;
}

const char* CColorTable::name(int index) const {
  return index >= 0 && index < count() ? m_names[index].c_str() : "";
}
