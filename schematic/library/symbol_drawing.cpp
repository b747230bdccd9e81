// The symbol as the symbol editor shows it: unturned, moved by the window's
// offset, with its data sheet, its bounding box and its origin mark.
#include <algorithm>

#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/objects/output_device.h"

namespace {

// The two rectangles of the marks.
CSchRect OriginMark(const CSchPoint& origin) {
  // Drawing and erasing both take the mark from here, so they cover the same spot. An origin of
  // (10, 10) gives (9, 9) to (11, 11).
  return CSchRect(origin.x - 1, origin.y - 1, origin.x + 1, origin.y + 1);
}

// Clamps each axis on its own: (-5, 12) becomes (0, 12). PaintInEditor and EraseInEditor must both
// use it, or erasing would miss what was painted.
CSchPoint NonNegative(const CSchPoint& p) { return CSchPoint(std::max(p.x, 0), std::max(p.y, 0)); }

}  // namespace

void DrawBoxAndOrigin(const CSchPoint& origin, const CSchPoint& corner1, const CSchPoint& corner2) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return;
  CScopedLineColor colour(device, GetDisplayMap().GetItem(DE_SYMBOLS).m_attrs.m_lineColor);
  CScopedLineStyle style(device, PENSTYLE_DOT);
  device->DrawRect(OriginMark(origin));
  device->DrawRect(CSchRect(corner1, corner2));
}

// Expects the offset already clamped, as EraseInEditor passes it, and rebuilds the two rectangles
// that PaintInEditor hands to DrawBoxAndOrigin.
void CSymbol::EraseBoxAndOrigin(const CSchPoint& offset) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return;
  device->EraseRect(OriginMark(CSchPoint(m_origin.x + offset.x, m_origin.y + offset.y)));
  device->EraseRect(CSchRect(offset, CSchPoint(m_width + offset.x, m_height + offset.y)));
}

// A null update repaints everything; otherwise it is handed on to each item's draw call.
void CSymbol::PaintInEditor(const CSchPoint& scroll, const CSchRect* update) {
  if (!GetCurrentOutputDevice()) return;
  const CSchPoint off = NonNegative(scroll);
  if (m_dataSheet)
    for (CPtrDListNode* n = m_dataSheet->GetHead(); n; n = n->next)
      static_cast<CTextItem*>(n->data)->Draw(&off, nullptr, 0, 0, 1, 0, 1, update);
  // The sheet is drawn before this test, so it still appears when BuildDataSheet has hidden the
  // body.
  if (m_displayElement == 0) return;
  // The marks are drawn when the symbol's box meets what is repainted.
  const CSchRect box(off, CSchPoint(m_width + off.x, m_height + off.y));
  if (!update || CBox::Intersect(box, *update, nullptr))
    DrawBoxAndOrigin(CSchPoint(m_origin.x + off.x, m_origin.y + off.y), box.TopLeft(),
                     CSchPoint(box.right, box.bottom));
  for (CGraphicItem* g : *m_graphics) g->Draw(&off, nullptr, 0, 0, 1, 0, 1, update);
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next)
    static_cast<CAttribute*>(n->data)->Draw(&off, nullptr, 0, 0, update, 1);
  for (CSymbolPin* pin : *m_pins) pin->DrawPin(&off, nullptr, 0, 0, DE_PIN, 0, 0, nullptr, update);
}

// Mirrors PaintInEditor and needs the same scroll and the same m_displayElement as the painting it
// removes. Call it before ClearDataSheet, since the sheet's items are needed to erase their own
// texts.
void CSymbol::EraseInEditor(const CSchPoint& scroll) {
  if (!GetCurrentOutputDevice()) return;
  const CSchPoint off = NonNegative(scroll);
  if (m_dataSheet)
    for (CPtrDListNode* n = m_dataSheet->GetHead(); n; n = n->next)
      static_cast<CTextItem*>(n->data)->Erase(&off, nullptr, 0, 0);
  if (m_displayElement == 0) return;
  EraseBoxAndOrigin(off);
  // Attributes are erased through Draw as well, with a last argument of 0 where PaintInEditor
  // passes 1.
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next)
    static_cast<CAttribute*>(n->data)->Draw(&off, nullptr, 0, 0, nullptr, 0);
  for (CGraphicItem* g : *m_graphics) g->Erase(&off, nullptr, 0, 0);
  for (CSymbolPin* pin : *m_pins) pin->Erase(&off, nullptr, 0, 0, DE_BACKGROUND);
}

void CSymbol::DrawXor(const CSchPoint* pos, int rotation, int mirror) {
  if (!GetCurrentOutputDevice()) return;
  const CSchPoint p = pos ? *pos : CSchPoint();
  // Subtracting the origin makes the symbol's origin land on pos. With origin (20, 10) and pos
  // (100, 50) the offset is (80, 40). The origin is also passed on with the rotation and mirror.
  // Attributes take no part here.
  const CSchPoint offset(p.x - m_origin.x, p.y - m_origin.y);
  for (CGraphicItem* g : *m_graphics) g->DrawInverted(&offset, &m_origin, rotation, mirror);
  for (CSymbolPin* pin : *m_pins) pin->DrawDrag(&offset, &m_origin, rotation, mirror);
}

// Places the symbol exactly as DrawXor does, but calls EraseInverted on the graphics and
// DrawDragShape on the pins. Position, rotation and mirror must match those of DrawXor to hit the
// same place.
void CSymbol::DrawXorAlt(const CSchPoint* pos, int rotation, int mirror) {
  if (!GetCurrentOutputDevice()) return;
  const CSchPoint p = pos ? *pos : CSchPoint();
  const CSchPoint offset(p.x - m_origin.x, p.y - m_origin.y);
  for (CGraphicItem* g : *m_graphics) g->EraseInverted(&offset, &m_origin, rotation, mirror);
  for (CSymbolPin* pin : *m_pins) pin->DrawDragShape(&offset, &m_origin, rotation, mirror);
}

// Selection outranks the symbol type, and the type outranks the element passed in: a type 'g'
// symbol uses DE_PORT whatever element says, but DE_SELECTION once selected. Other types keep the
// caller's element.
void CSymbol::DrawInClass(const CSchPoint* pos, int rotation, int mirror, int selected, int element) {
  if (!GetCurrentOutputDevice()) return;
  int shown = element;
  if (selected)
    shown = DE_SELECTION;
  else if (m_type == 'h' || m_type == 'g' || m_type == 'o')
    shown = DE_PORT;
  else if (m_type == 'v' || m_type == 'e')
    shown = DE_MARKER;
  const CSchPoint p = pos ? *pos : CSchPoint();
  // The range test must come first, because shown may be the caller's unchecked element and is
  // then used to look up the display map. An element out of range is treated like an invisible
  // one: erased, not drawn.
  if (shown < 0 || shown >= DISPLAY_ELEMENT_COUNT || !GetDisplayMap().GetItem(shown).IsVisible()) {
    const CSchPoint offset(p.x - m_origin.x, p.y - m_origin.y);
    for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next)
      static_cast<CAttribute*>(n->data)->Draw(&p, &m_origin, rotation, mirror, nullptr, 0);
    EraseInEditor(offset);
    return;
  }
  if (!selected) {
    DrawPlaced(&p, rotation, mirror, nullptr, shown, nullptr);
    return;
  }
  const CSchPoint offset(p.x - m_origin.x, p.y - m_origin.y);
  for (CGraphicItem* g : *m_graphics) {
    CDisplayAttrs attrs = g->GetEffectiveAttrs();
    // Changes a local copy, so the item keeps its own colour and its remaining attributes still
    // apply while it is highlighted.
    attrs.m_lineColor = GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor;
    g->DrawWith(attrs, &offset, &m_origin, rotation, mirror, 1, 0, 1, nullptr);
  }
  // Pins take the selection element directly instead of altered attributes.
  for (CSymbolPin* pin : *m_pins)
    pin->DrawPin(&offset, &m_origin, rotation, mirror, DE_SELECTION, 0, 0, nullptr, nullptr);
}
