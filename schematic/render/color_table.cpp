// The colour table (see color_table.h).
#include "schematic/render/color_table.h"

#include <strings.h>

#include <cstdio>

#include "common/msgbox.h"

namespace {

struct NamedColor {
  const char* name;
  int r, g, b;
};

// WHITE is the light grey of 170 (BRIGHTWHITE is pure white); BROWN, DARKCYAN,
// BRIGHTBLUE and ORANGE keep the values the settings files were written with.
const NamedColor kNamedColors[] = {
    {"BLACK", 0, 0, 0},           {"BLUE", 0, 0, 255},          {"GREEN", 0, 255, 0},
    {"CYAN", 0, 255, 255},        {"RED", 255, 0, 0},           {"MAGENTA", 255, 0, 255},
    {"YELLOW", 255, 255, 0},      {"BRIGHTWHITE", 255, 255, 255}, {"BROWN", 0, 128, 128},
    {"LIGHTGRAY", 192, 192, 192}, {"DARKGRAY", 128, 128, 128},  {"DARKBLUE", 0, 0, 128},
    {"DARKGREEN", 0, 128, 0},     {"DARKCYAN", 128, 128, 0},    {"DARKRED", 128, 0, 0},
    {"DARKMAGENTA", 128, 0, 128}, {"BRIGHTGREEN", 85, 255, 85}, {"BRIGHTRED", 255, 85, 85},
    {"BRIGHTBLUE", 85, 0, 255},   {"BRIGHTYELLOW", 255, 255, 85}, {"BRIGHTMAGENTA", 255, 85, 255},
    {"BRIGHTCYAN", 85, 255, 255}, {"WHITE", 170, 170, 170},     {"MUSTARD", 255, 170, 0},
    {"PINK", 255, 170, 170},      {"LIGHTGREEN", 170, 255, 170}, {"DARKPINK", 255, 0, 170},
    {"LIGHTBLUE", 85, 170, 255},  {"PURPLE", 170, 85, 255},     {"ORANGE", 255, 169, 0},
};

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
  for (const NamedColor& c : kNamedColors) {
    if (strcasecmp(text, c.name) == 0) {
      entryName = c.name;
      color = Rgb(c.r, c.g, c.b);
      break;
    }
  }
  if (entryName.empty()) {
    int r = 0;
    int g = 0;
    int b = 0;
    if (std::sscanf(text, "%d %d %d", &r, &g, &b) != 3) return 0;
    color = Rgb(r, g, b);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%d %d %d", r & 0xFF, g & 0xFF, b & 0xFF);
    entryName = buffer;
  }
  for (int i = 0; i < count(); ++i)
    if (strcasecmp(m_names[i].c_str(), entryName.c_str()) == 0) return i;
  if (count() >= m_capacity) {
    MsgBoxWarning("Too many colors defined.", nullptr);
    return 0;
  }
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
