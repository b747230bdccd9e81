#include "schematic/sheets/sheet_sizes.h"

#include "common/settings.h"

namespace {

CIntSetting g_pageSize("pageSize", 'B', nullptr, 1);
CStringSetting g_dfltTitleSym("dfltTitleSym", "", nullptr, 1);

// One row per size letter: the paper (fixed) and its settings.
struct SheetSize {
  int letter;
  const char* name;
  int paperWidth, paperHeight;  // 0 for the user sizes: a page holds its own
  int units;
  CIntSetting* width;
  CIntSetting* height;
  CIntSetting* pinToPin;
};

#define KSTV_SHEET_SETTINGS(tag, w, h)                        \
  CIntSetting g_width##tag("pageSizeX" #tag, w, nullptr, 1);  \
  CIntSetting g_height##tag("pageSizeY" #tag, h, nullptr, 1); \
  CIntSetting g_pin##tag("pintopin" #tag, 10, nullptr, 1);    \
  CStringSetting g_border##tag("border" #tag, "", nullptr, 1);

KSTV_SHEET_SETTINGS(A, 970, 720)
KSTV_SHEET_SETTINGS(B, 1520, 970)
KSTV_SHEET_SETTINGS(C, 2020, 1520)
KSTV_SHEET_SETTINGS(D, 3220, 2020)
KSTV_SHEET_SETTINGS(E, 4220, 3220)
KSTV_SHEET_SETTINGS(User, 4220, 3220)
KSTV_SHEET_SETTINGS(A4, 297, 210)
KSTV_SHEET_SETTINGS(A3, 420, 297)
KSTV_SHEET_SETTINGS(A2, 594, 420)
KSTV_SHEET_SETTINGS(A1, 841, 594)
KSTV_SHEET_SETTINGS(A0, 1189, 841)
KSTV_SHEET_SETTINGS(User0, 1189, 841)
#undef KSTV_SHEET_SETTINGS

const SheetSize kSizes[] = {
    {'A', "A", 1100, 850, 'i', &g_widthA, &g_heightA, &g_pinA},
    {'B', "B", 1700, 1100, 'i', &g_widthB, &g_heightB, &g_pinB},
    {'C', "C", 2200, 1700, 'i', &g_widthC, &g_heightC, &g_pinC},
    {'D', "D", 3400, 2200, 'i', &g_widthD, &g_heightD, &g_pinD},
    {'E', "E", 4400, 3400, 'i', &g_widthE, &g_heightE, &g_pinE},
    {'X', "User", 0, 0, 'i', &g_widthUser, &g_heightUser, &g_pinUser},
    {'a', "A4", 297, 210, 'm', &g_widthA4, &g_heightA4, &g_pinA4},
    {'b', "A3", 420, 297, 'm', &g_widthA3, &g_heightA3, &g_pinA3},
    {'c', "A2", 594, 420, 'm', &g_widthA2, &g_heightA2, &g_pinA2},
    {'d', "A1", 841, 594, 'm', &g_widthA1, &g_heightA1, &g_pinA1},
    {'e', "A0", 1189, 841, 'm', &g_widthA0, &g_heightA0, &g_pinA0},
    {'x', "User", 0, 0, 'm', &g_widthUser0, &g_heightUser0, &g_pinUser0},
};

const SheetSize* FindSize(int letter) {
  for (const SheetSize& s : kSizes)
    if (s.letter == letter) return &s;
  return nullptr;
}

void SetIfDifferent(CIntSetting* setting, int value) {
  if (setting->m_value == value) return;
  setting->m_value = value;
  setting->m_changed = 1;
}

}  // namespace

int IsSheetSizeLetter(int letter) { return FindSize(letter) ? 1 : 0; }

int PageSizeExtent(int letter, int* width, int* height, int* pinToPin, int* units) {
  const SheetSize* s = FindSize(letter);
  if (!s) return 0;
  if (width) *width = s->width->m_value;
  if (height) *height = s->height->m_value;
  // A spacing of 0 in a hand-edited ini file is read as 1: it divides.
  if (pinToPin) *pinToPin = s->pinToPin->m_value < 1 ? 1 : s->pinToPin->m_value;
  if (units) *units = s->units;
  return 0;
}

int SetPageSizeExtent(int letter, int width, int height, int pinToPin) {
  const SheetSize* s = FindSize(letter);
  if (!s) return 0;
  SetIfDifferent(s->width, width);
  SetIfDifferent(s->height, height);
  SetIfDifferent(s->pinToPin, pinToPin);
  return 0;
}

int SheetPaperSize(int letter, const char** name, int* width, int* height) {
  const SheetSize* s = FindSize(letter);
  if (!s) return 1;
  if (name) *name = s->name;
  if (width) *width = s->paperWidth;
  if (height) *height = s->paperHeight;
  return 0;
}

int SheetToDrawingUnits(int d, int units, int pinToPin) {
  if (pinToPin < 1) pinToPin = 1;
  const long long scale = units == 'm' ? 40 : 10;
  return static_cast<int>(static_cast<long long>(d) * scale / pinToPin);
}

CIntSetting& DefaultPageSizeSetting() { return g_pageSize; }
CStringSetting& DefaultTitleSymbolSetting() { return g_dfltTitleSym; }
