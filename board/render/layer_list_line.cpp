// The owner-drawn layer list line.
#include "board/render/layer_list_line.h"

#include <cstring>
#include <string>

#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/render/swatch_list_entry.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/window/window.h"

namespace {

// List box lines of these dialogs are short; a longer one is drawn cut.
constexpr int kLineSize = 256;

// The text is fetched from the list box itself on each request, so nothing is cached between
// draws. A missing window or a negative length (LB_ERR) yields an empty string.
std::string LineText(const DRAWITEMSTRUCT* record) {
  char text[kLineSize + 1] = "";
  if (record->hwndItem == nullptr) return std::string();
  const LRESULT length = SendMessage(record->hwndItem, LB_GETTEXTLEN, record->itemID, 0);
  if (length < 0) return std::string();
  // LB_GETTEXT takes no buffer size and writes the whole line plus its terminator, so the length
  // decides the buffer. A 300-character line gets 301 bytes on the heap and is then cut to 256;
  // one of exactly 256 still fits the stack array.
  if (length > kLineSize) {
    std::string whole(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(record->hwndItem, LB_GETTEXT, record->itemID, reinterpret_cast<LPARAM>(whole.data()));
    whole.resize(kLineSize);
    return whole;
  }
  SendMessage(record->hwndItem, LB_GETTEXT, record->itemID, reinterpret_cast<LPARAM>(text));
  return std::string(text);
}

// Without a tab, find gives npos and substr returns the whole text.
std::string FirstField(const std::string& text) { return text.substr(0, text.find('\t')); }

RECT SwatchRect(const DRAWITEMSTRUCT* record, const LayerLineGeometry& g) {
  const RECT& r = record->rcItem;
  return RECT{r.left + g.swatchOffset, r.top, r.left + g.swatchOffset + g.swatchWidth, r.bottom - 1};
}

// Inverts the whole line, then the inside of its swatch back again.
void InvertLine(const DRAWITEMSTRUCT* record, const LayerLineGeometry& g, bool swatch) {
  HDC dc = static_cast<HDC>(record->hDC);
  InvertRect(dc, &record->rcItem);
  if (!swatch) return;
  const RECT s = SwatchRect(record, g);
  // The one-pixel rim is left out and so stays inverted. With the default geometry and an item 16
  // high at (0, 0), the swatch is columns 4 to 13 and only 5 to 12 return to their true colour.
  const RECT inner{s.left + 1, s.top + 1, s.right - 1, s.bottom - 1};
  InvertRect(dc, &inner);
}

void DrawText(HDC dc, const RECT& box, const LayerLineGeometry& g, const std::string& text) {
  if (g.tabStop <= 0) {
    TextOut(dc, box.left + 2 * g.swatchOffset + g.swatchWidth, box.top, text.c_str(), static_cast<int>(text.size()));
    return;
  }
  int x = 0;
  std::size_t from = 0;
  for (;;) {
    const std::size_t tab = text.find('\t', from);
    const std::size_t end = tab == std::string::npos ? text.size() : tab;
    const int count = static_cast<int>(end - from);
    // An empty field draws nothing, but its tab still advances x, so later columns keep their
    // place.
    if (count > 0) {
      TextOut(dc, box.left + x, box.top, text.c_str() + from, count);
      SIZE size{};
      if (GetTextExtentPoint32(dc, text.c_str() + from, count, &size)) x += size.cx;
    }
    if (tab == std::string::npos) return;
    // With tabStop 80, a field ending at 35 moves on to 80; one ending exactly at 80 moves to 160,
    // so a tab always advances.
    x = (x / g.tabStop + 1) * g.tabStop;
    from = tab + 1;
  }
}

}  // namespace

int DrawLayerListLine(const DRAWITEMSTRUCT* record, const LayerLineGeometry& geometry, const LayerOfLine& layerOf) {
  if (record == nullptr || record->itemID == static_cast<UINT>(-1)) return 0;
  if ((record->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)) == 0) return 0;
  HDC dc = static_cast<HDC>(record->hDC);
  const RECT& box = record->rcItem;
  const std::string text = LineText(record);
  // Looked up before the action is examined, since inverting also needs to know whether the line
  // has a swatch. Calling an empty std::function would throw, hence the test.
  const PCBLayer* layer = layerOf ? layerOf(FirstField(text).c_str()) : nullptr;
  if (record->itemAction & ODA_DRAWENTIRE) {
    FillListEntry(dc, box, GetBkColor(dc));
    DrawText(dc, box, geometry, text);
    if (layer != nullptr) {
      HBRUSH swatch = CreateSolidBrush(PALETTERGB(layer->GetRed(), layer->GetGreen(), layer->GetBlue()));
      const RECT s = SwatchRect(record, geometry);
      FillRect(dc, &s, swatch);
      DeleteObject(swatch);
    }
    // Inversion and focus come last because both work on the pixels already there; the fill above
    // has just reset the line to its unselected look.
    if (record->itemState & ODS_SELECTED) InvertLine(record, geometry, layer != nullptr);
    if (record->itemState & ODS_FOCUS) DrawFocusRect(dc, &box);
    return 1;
  }
  // Without a full redraw the pixels are toggled: the same call selects and deselects. One request
  // may carry both bits, so both are tested.
  if (record->itemAction & ODA_SELECT) InvertLine(record, geometry, layer != nullptr);
  if (record->itemAction & ODA_FOCUS) DrawFocusRect(dc, &box);
  return 1;
}

int DrawLayerListLine(const DRAWITEMSTRUCT* record, const LayerLineGeometry& geometry, const PCBLayerTable* table) {
  return DrawLayerListLine(record, geometry, [table](const char* name) -> const PCBLayer* {
    return table != nullptr ? table->FindByName(name, 0) : nullptr;
  });
}
