// The colour swatch list entry.
#include "board/render/swatch_list_entry.h"

#include <cstring>

#include "platform/gdi/gdi.h"

namespace {

// The window background colour the routine applied last: while a box's
// device context keeps it, the colours the routine chose stay in force.
COLORREF lastBackground = RGB(255, 255, 255);

HDC DcOf(const DRAWITEMSTRUCT* record) { return static_cast<HDC>(record->hDC); }

// Swatch width and indent of a kind (0 and 0 for text only).
void SwatchSize(const DRAWITEMSTRUCT* record, int kind, int* w, int* d) {
  // The width follows the item's height in integer arithmetic: 16 pixels high gives 32 / 3 = 10.
  if (kind == SWATCH_EMPTY_PLACE || kind == SWATCH_COLOUR) {
    *w = (record->rcItem.bottom - record->rcItem.top) * 2 / 3;
    *d = 1;
  } else {
    *w = 0;
    *d = 0;
  }
}

// One pixel is kept free above and below: an item 16 high at (0, 0) with w 10 and d 1 gives (1, 1,
// 11, 15).
RECT SwatchRect(const DRAWITEMSTRUCT* record, int w, int d) {
  const RECT& r = record->rcItem;
  return RECT{r.left + d, r.top + 1, r.left + d + w, r.bottom - 1};
}

int PlainOf(int kind) { return kind == SWATCH_COLOUR ? 0 : 1; }

}  // namespace

void FillListEntry(HDC hdc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  // The pen has the fill's colour, so Rectangle leaves no visible border.
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldBrush = SelectObject(hdc, brush);
  HGDIOBJ oldPen = SelectObject(hdc, pen);
  Rectangle(hdc, r.left, r.top, r.right, r.bottom);
  // The old objects go back first, because a brush or pen must not be deleted while selected into
  // a device context.
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void DrawListEntryFocus(const DRAWITEMSTRUCT* record) {
  if (record == nullptr) return;
  DrawFocusRect(DcOf(record), &record->rcItem);
}

void InvertSwatchListEntry(const DRAWITEMSTRUCT* record, int w, int d, int plain) {
  if (record == nullptr) return;
  InvertRect(DcOf(record), &record->rcItem);
  // Inverting twice restores the pixels, so the swatch keeps its colour. For an empty place plain
  // is 1, and the gap inverts with the rest.
  if (w > 0 && plain == 0) {
    RECT swatch = SwatchRect(record, w, d);
    InvertRect(DcOf(record), &swatch);
  }
}

int DrawSwatchListEntry(const DRAWITEMSTRUCT* record, const char* text, int kind, const COLORREF* colour) {
  if (record == nullptr || text == nullptr) return 0;
  // Item -1 means a list without entries; only the focus rectangle is toggled, and text is not
  // drawn.
  if (record->itemID == static_cast<UINT>(-1)) {
    DrawListEntryFocus(record);
    return 1;
  }
  int w = 0, d = 0;
  SwatchSize(record, kind, &w, &d);
  HDC hdc = DcOf(record);
  const RECT& r = record->rcItem;
  if (record->itemAction & ODA_DRAWENTIRE) {
    // Text and background colours are set together, and only when the context no longer holds the
    // background applied last. lastBackground is shared by all lists drawn through here.
    if (GetBkColor(hdc) != lastBackground) {
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      lastBackground = GetSysColor(COLOR_WINDOW);
      SetBkColor(hdc, lastBackground);
    }
    FillListEntry(hdc, r, GetBkColor(hdc));

    // The text starts one pixel after the swatch's place: at 12 for an item 16 high, at 1 for text
    // only.
    TextOut(hdc, r.left + d + w + 1, r.top, text, static_cast<int>(std::strlen(text)));

    if (kind == SWATCH_COLOUR && colour != nullptr) {
      HBRUSH swatch = CreateSolidBrush(PALETTERGB(GetRValue(*colour), GetGValue(*colour), GetBValue(*colour)));
      HGDIOBJ before = SelectObject(hdc, swatch);
      RECT s = SwatchRect(record, w, d);
      Rectangle(hdc, s.left, s.top, s.right, s.bottom);
      SelectObject(hdc, before);
      DeleteObject(swatch);
    }
    // Must follow the text and swatch, as it inverts what is already drawn.
    if (record->itemState & ODS_SELECTED) InvertSwatchListEntry(record, w, d, PlainOf(kind));
    if (record->itemState & ODS_FOCUS) DrawListEntryFocus(record);
    return 1;
  }
  // Selecting and deselecting are the same toggle, so itemState is not consulted.
  if (record->itemAction & ODA_SELECT) {
    InvertSwatchListEntry(record, w, d, PlainOf(kind));
    return 1;
  }
  if (record->itemAction & ODA_FOCUS) {
    DrawListEntryFocus(record);
    return 1;
  }
  return 0;
}
