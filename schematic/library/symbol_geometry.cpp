// Where a placed symbol lies, the box of its drawing and the pin, graphic
// item or attribute text under the cursor.
#include <algorithm>
#include <cstdio>

#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/snapshots.h"

// Answers geometric questions about a symbol: the rectangle it covers once placed, the bounds of
// its drawing, and which pin, graphic item or attribute text lies nearest a point. The hit tests
// share one pattern, walking the symbol's lists and replacing the best candidate when a later one
// is strictly better, so the earlier item wins a tie. Hit tests and distances take points in the
// symbol's own coordinates, while GetPlacedExtent adds position, mirroring and rotation. A few
// helpers at the end delete the graphics, refresh text extents and list the pins.
int ReportSymbolFailure(int code, const char* detail, const char* path);

namespace {

constexpr int kErrUnknownRotation = 3219;  // "Unknown rotation: "

}  // namespace

// The origin of the symbol lands on (x, y) and the box is laid around it; mirroring changes the
// left edge alone. For width 40, height 20 and origin (10, 5) placed at (100, 100), rotation 0
// gives 90, 95, 130, 115, and 70, 95, 110, 115 when mirrored. Rotation 900 gives 95, 70, 115, 110
// unmirrored.
void CSymbol::GetPlacedExtent(int x, int y, int mirror, int rotation, int* left, int* top, int* right,
                              int* bottom) const {
  const int w = m_width, h = m_height, ox = m_origin.x, oy = m_origin.y;
  if (rotation != 0 && rotation != 900 && rotation != 1800 && rotation != 2700) {
    char detail[160];
    std::snprintf(detail, sizeof detail, "%d (%s)", rotation, m_name.empty() ? "<new>" : m_name.c_str());
    ReportSymbolFailure(kErrUnknownRotation, detail, nullptr);
    // After the report the symbol is treated as unrotated, so the caller still gets a usable box.
    rotation = 0;
  }
  int l = 0, t = 0;
  bool turned = false;  // a quarter turn swaps width and height
  switch (rotation) {
    case 900: l = mirror ? x - (h - oy) : x - oy; t = y - (w - ox); turned = true; break;
    case 1800: l = mirror ? x - ox : x - (w - ox); t = y - (h - oy); break;
    case 2700: l = mirror ? x - oy : x - (h - oy); t = y - ox; turned = true; break;
    default: l = mirror ? x - (w - ox) : x - ox; t = y - oy; break;
  }
  if (left) *left = l;
  if (top) *top = t;
  // The switch has placed the top left corner; right and bottom follow from the size, with width
  // and height exchanged after a quarter turn. Each output may be null.
  if (right) *right = l + (turned ? h : w);
  if (bottom) *bottom = t + (turned ? w : h);
}

void CSymbol::GetPlacedBox(int x, int y, int mirror, int rotation, CSchRect* out) const {
  if (!out) return;
  int l = 0, t = 0, r = 0, b = 0;
  GetPlacedExtent(x, y, mirror, rotation, &l, &t, &r, &b);
  *out = CSchRect(l, t, r, b);
}

bool CSymbol::GetGraphicsBounds(int* left, int* top, int* right, int* bottom, bool withTextsAndPins) {
  // Starts from an inverted box, so that the first item can pull every side inwards. A 40 by 20
  // symbol without items keeps left 40 and right 0, and the return value is then true, meaning
  // nothing was found.
  int l = m_width, t = m_height, r = 0, b = 0;
  auto grow = [&](int il, int it, int ir, int ib) {
    l = std::min(l, il);
    t = std::min(t, it);
    r = std::max(r, ir);
    b = std::max(b, ib);
  };
  for (CGraphicItem* g : *m_graphics) {
    int il = 0, it = 0, ir = 0, ib = 0;
    if (g->GetBounds(&il, &it, &ir, &ib)) grow(il, it, ir, ib);
  }
  if (withTextsAndPins) {
    for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) {
      auto* a = static_cast<CAttribute*>(n->data);
      int il = 0, it = 0, ir = 0, ib = 0;
      // Hidden attributes must not widen the box, so visibility is checked before the bounds are
      // asked for.
      if (a->IsVisible() && a->GetBounds(&il, &it, &ir, &ib)) grow(il, it, ir, ib);
    }
    for (CSymbolPin* pin : *m_pins) {
      CSchRect box = pin->GetExtent(nullptr, nullptr, 0, 0);
      if (box.IsEmpty()) continue;
      box.Normalize();
      grow(box.left, box.top, box.right, box.bottom);
    }
  }
  if (left) *left = l;
  if (top) *top = t;
  if (right) *right = r;
  if (bottom) *bottom = b;
  return r < l || b < t;
}

CSymbolPin* CSymbol::HitTestPins(const CSchPoint& p, int tolerance, int exact, int* distance) const {
  CSymbolPin* best = nullptr;
  int bestDistance = 0;
  // Pins are measured from a zero origin without mirroring or rotation, so p must already be in
  // symbol coordinates.
  const CSchPoint zero;
  for (CSymbolPin* pin : *m_pins) {
    if (pin->IsHidden()) continue;
    CSchPoint a, e;
    pin->GetEnds(&zero, nullptr, 0, 0, &a, &e);
    // With exact set, the segment shrinks to the single point a, so just that end of the pin
    // counts; otherwise the whole stretch from a to e does.
    const int d = exact ? CSchRect(a, a).SegmentDistance(&p) : CSchRect(a, e).SegmentDistance(&p);
    if (d <= tolerance && (!best || d < bestDistance)) {
      best = pin;
      bestDistance = d;
    }
  }
  // Without a hit *distance is left as it was, so callers must test the returned pin first.
  if (best && distance) *distance = bestDistance;
  return best;
}

CGraphicItem* CSymbol::HitTestGraphics(const CSchPoint& p, int tolerance, CSymbolPin** owner, CHitInfo* hit) {
  CGraphicItem* best = nullptr;
  CHitInfo bestHit;
  if (owner) *owner = nullptr;
  for (CGraphicItem* g : *m_graphics) {
    CHitInfo h;
    if (g->HitTest(p, tolerance, &h) && (!best || g->CompareHits(h, bestHit) < 0)) {
      best = g;
      bestHit = h;
    }
  }
  // Pin names compete with the graphics by the same comparison, their hit record being copied into
  // a CHitInfo for it. As graphics are tested first, owner is set when a name takes the lead and
  // never has to be cleared again.
  for (CSymbolPin* pin : *m_pins) {
    SchHitRecord record;
    CTextItem* name = pin->HitTestName(&p, tolerance, &record);
    if (!name) continue;
    CHitInfo h;
    h.hitDistance = record.hitDistance;
    h.edgeDistance = record.boundsDistance;
    h.centreDistance = record.centreDistance;
    if (!best || name->CompareHits(h, bestHit) < 0) {
      best = name;
      bestHit = h;
      if (owner) *owner = pin;
    }
  }
  if (hit) *hit = best ? bestHit : CHitInfo();
  return best;
}

CAttribute* CSymbol::HitTestAttributeTexts(const CSchPoint& p, CSymbolPin** owner, CHitInfo* hit) {
  CAttribute* best = nullptr;
  CHitInfo bestHit;
  if (owner) *owner = nullptr;
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) {
    auto* a = static_cast<CAttribute*>(n->data);
    CHitInfo h;
    if (a->HitTest(&p, nullptr, nullptr, 0, 0, &h) && (!best || a->CompareHits(h, bestHit) < 0)) {
      best = a;
      bestHit = h;
    }
  }
  // Attributes of pins come after those of the symbol, and the first one hit is returned at once
  // with its pin as owner.
  for (CSymbolPin* pin : *m_pins)
    for (CPtrDListNode* n = pin->GetAttributes()->GetHead(); n; n = n->next) {
      auto* a = static_cast<CAttribute*>(n->data);
      CHitInfo h;
      if (a->HitTest(&p, nullptr, nullptr, 0, 0, &h) && (!best || a->CompareHits(h, bestHit) < 0)) {
        if (owner) *owner = pin;
        if (hit) *hit = h;
        return a;
      }
    }
  if (hit) *hit = best ? bestHit : CHitInfo();
  return best;
}

// Gives the smallest distance over graphics, visible attributes and pins, or kFar for a symbol
// with none of them. Zero cannot be beaten, so each loop stops there.
int CSymbol::DistanceTo(const CSchPoint& p) {
  int best = CHitInfo::kFar;
  for (CGraphicItem* g : *m_graphics) {
    best = std::min(best, g->Distance(p, nullptr, nullptr, 0, 0));
    if (best == 0) return 0;
  }
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) {
    auto* a = static_cast<CAttribute*>(n->data);
    if (!a->IsVisible()) continue;
    best = std::min(best, a->Distance(p, nullptr, nullptr, 0, 0));
    if (best == 0) return 0;
  }
  for (CSymbolPin* pin : *m_pins) {
    best = std::min(best, pin->Distance(p));
    if (best == 0) return 0;
  }
  return best;
}

void CSymbol::DeleteGraphics() {
  for (CGraphicItem* g : *m_graphics) delete g;
  // The list must be emptied after the deletes, or later walks would follow dangling pointers. The
  // list object itself stays in use.
  m_graphics->clear();
}

void CSymbol::UpdateTextExtents() {
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) static_cast<CAttribute*>(n->data)->UpdateExtent();
  for (CSymbolPin* pin : *m_pins) pin->RefreshAttributeExtents();
}

// Nothing here keeps the list or its new CPinSpec objects, so both pass to the caller. The specs
// follow pin order.
CPtrDList* CSymbol::GetPinSpecs() const {
  auto* list = new CPtrDList;
  for (CSymbolPin* pin : *m_pins) list->AddTail(new CPinSpec(pin->GetName(), pin->GetErc()));
  return list;
}
