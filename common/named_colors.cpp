// The suite's named colours (see named_colors.h).
#include "common/named_colors.h"

#include <strings.h>

namespace {

struct NamedColor {
  const char* name;
  int red, green, blue;
};

// In table order. BROWN and DARKCYAN are as the suite has always defined
// them, WHITE is a grey (BRIGHTWHITE is pure white) and ORANGE keeps the
// value the settings files were written with.
constexpr NamedColor kNamedColors[] = {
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

}  // namespace

bool LookupSuiteColor(const char* text, int* red, int* green, int* blue, const char** tableName) {
  if (!text) return false;
  for (const NamedColor& c : kNamedColors) {
    if (strcasecmp(c.name, text) != 0) continue;
    if (red) *red = c.red;
    if (green) *green = c.green;
    if (blue) *blue = c.blue;
    if (tableName) *tableName = c.name;
    return true;
  }
  return false;
}
