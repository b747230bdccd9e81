// The symbol editor's selection: picking, drawing, dragging and editing the
// selected items of the symbol being edited as one.
#include "schematic/symedit/symbol_selection.h"

#include <algorithm>

#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/selection_handles.h"
#include "schematic/symedit/symbol_edit_window.h"

namespace {

// The lists hold untyped pointers, so these casts are right only while m_graphics is given
// CGraphicItem pointers and m_attributes CAttribute pointers; nothing checks it at run time.
CGraphicItem* ItemAt(CPtrDListNode* n) { return static_cast<CGraphicItem*>(n->data); }
CAttribute* AttrAt(CPtrDListNode* n) { return static_cast<CAttribute*>(n->data); }

// Finds an item by address and gives its position from 0, or -1 when it is absent. The position
// matters because the same number indexes the owner vector that runs beside the list.
int IndexIn(const CPtrDList& list, const void* item) {
  int i = 0;
  for (CPtrDListNode* n = list.GetHead(); n; n = n->next, ++i)
    if (n->data == item) return i;
  return -1;
}

// Gives null when index lies past the end, and callers here use the node without testing it, so
// the index must come from IndexIn or from a loop over the owner vector.
CPtrDListNode* NodeAt(const CPtrDList& list, int index) {
  CPtrDListNode* n = list.GetHead();
  for (int i = 0; n && i < index; ++i) n = n->next;
  return n;
}

// Changes the one flag and keeps the other bits of the state word.
void MarkSelected(CGraphicItem* item, bool on) {
  const std::int32_t word = item->GetStateWord();
  item->SetStateWord(on ? (word | CSymbolSelection::kSelectedFlag) : (word & ~CSymbolSelection::kSelectedFlag));
}

// ChangePinType and CanApply both go by this test; ChangePinType counts mode 4 as dragging as
// well, CanApply does not.
bool IsToolDragMode(int mode) { return mode == 20 || mode == 22 || mode == 24; }

}  // namespace

CSymbolSelection::CSymbolSelection(CSymbolEditWindow* context) : m_context(context) {}

// Lets go of the items without deleting them. They must still exist at this point, because
// clearing writes to the state of each one.
CSymbolSelection::~CSymbolSelection() { ClearSelection(1); }

// ---- the window and its symbol ----

CSymbolEditWindow* CSymbolSelection::WindowFor(CSymbolEditWindow* window) const {
  // The window given wins, then the one from the constructor, then the active one. The result can
  // still be null, which is why callers test it or go through OriginOf and SymbolOf.
  if (window) return window;
  return m_context ? m_context : ActiveEditWindow();
}

CSymbol* CSymbolSelection::SymbolOf(CSymbolEditWindow* window) const {
  CSymbolEditWindow* w = WindowFor(window);
  CSymbolDocument* document = w ? w->GetSymbolDocument() : nullptr;
  return document ? document->GetSymbol() : nullptr;
}

// A symbol derived from a base shares the base's pins and graphics: they
// are not the selection's to change.
bool CSymbolSelection::IsAko(CSymbolEditWindow* window) const {
  CSymbol* symbol = SymbolOf(window);
  return symbol && symbol->GetAkoBase();
}

CSchPoint CSymbolSelection::OriginOf(CSymbolEditWindow* window) const {
  CSymbolEditWindow* w = WindowFor(window);
  return w ? w->GetOrigin() : CSchPoint();
}

// ---- emptying ----

void CSymbolSelection::FreeHandles() {
  // Resetting the pointer lets this run again at any time, as BuildHandles does before making a
  // new list.
  delete m_handles;
  m_handles = nullptr;
}

// Each owner vector has to be emptied together with its list, since entry i of one describes node
// i of the other. The items are neither deleted nor unmarked here; callers do that first. m_box
// keeps its old value, but with m_boxShown at 0 InBox ignores it.
void CSymbolSelection::EmptyLists() {
  m_graphics.RemoveAll();
  m_attributes.RemoveAll();
  m_pins.clear();
  m_graphicOwners.clear();
  m_attributeOwners.clear();
  m_boxShown = 0;
  m_anchor = CSchPoint();
  m_dragOffset = CSchPoint();
}

void CSymbolSelection::ClearSelection(int redraw) {
  FreeHandles();
  // The box goes before EmptyLists, because drawing it again removes it only at the same place,
  // and EmptyLists resets the drag offset that place depends on. With redraw 0 nothing is drawn.
  if (redraw && m_boxShown) DrawSelectionBox(nullptr);
  for (CPtrDListNode* n = m_graphics.GetHead(); n; n = n->next) MarkSelected(ItemAt(n), false);
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) MarkSelected(AttrAt(n), false);
  for (CSymbolPin* pin : m_pins) pin->SetSelected(0);
  EmptyLists();
}

// Deletes what the symbol itself owns and merely unmarks the rest. It does not take the items out
// of the symbol's lists: RemoveFromSymbol does that, and must run earlier because it reads the
// lists that are emptied here.
void CSymbolSelection::DeleteItems(CSymbolEditWindow* window) {
  CSymbolEditWindow* w = WindowFor(window);
  const bool ako = IsAko(window);
  FreeHandles();
  auto forget = [&](const void* item) {
    // The window is told while the item still exists, so that it can drop its own references
    // before the delete.
    if (w) w->ForgetItem(item);
  };
  int i = 0;
  // Deleting an item leaves its node in place, so n->next stays readable; the nodes with stale
  // pointers go in EmptyLists at the end. An attribute of the symbol's own is deleted even when
  // the symbol has a base.
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next, ++i) {
    CAttribute* a = AttrAt(n);
    // An attribute inherited from the base stays with the symbol.
    if (!m_attributeOwners[i] && !(a->GetAttrFlags() & CAttribute::kNotWritten)) {
      forget(a);
      delete a;
    } else {
      MarkSelected(a, false);
    }
  }
  i = 0;
  for (CPtrDListNode* n = m_graphics.GetHead(); n; n = n->next, ++i) {
    CGraphicItem* g = ItemAt(n);
    // A graphic with an owner is part of a pin, such as its name, and stays with that pin even
    // though it was selected singly.
    if (!ako && !m_graphicOwners[i]) {
      forget(g);
      delete g;
    } else {
      MarkSelected(g, false);
    }
  }
  for (CSymbolPin* pin : m_pins) {
    if (ako) {
      pin->SetSelected(0);
      continue;
    }
    forget(pin);
    delete pin;
  }
  EmptyLists();
}

// Uses the same conditions as DeleteItems, so what is taken out here is what DeleteItems would
// delete; a change to one needs the same change in the other. The selection keeps its lists and
// marks, so the items can still be reached afterwards.
void CSymbolSelection::RemoveFromSymbol(CSymbol* symbol, CSymbolEditWindow* window) {
  if (!symbol) return;
  int i = 0;
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next, ++i)
    if (!m_attributeOwners[i] && !(AttrAt(n)->GetAttrFlags() & CAttribute::kNotWritten))
      RemoveItem(symbol->GetAttributes(), AttrAt(n));
  // Two symbols are asked, the window's and the one passed in, since they need not be the same. A
  // base on either one leaves graphics and pins where they are.
  if (IsAko(window) || symbol->GetAkoBase()) return;
  i = 0;
  for (CPtrDListNode* n = m_graphics.GetHead(); n; n = n->next, ++i)
    if (!m_graphicOwners[i]) symbol->RemoveGraphic(ItemAt(n));
  for (CSymbolPin* pin : m_pins) symbol->RemovePin(pin);
}

// Appends to other without emptying it: copying 2 graphics to a selection that holds 1 gives 3.
// The copies are new objects that no symbol holds yet, and ClearSelection on other would let go of
// them without deleting them. Attributes of pins are left out, while a graphic of a pin is copied
// as a free-standing one with no owner.
void CSymbolSelection::CopyTo(CSymbolSelection* other) const {
  if (!other || other == this) return;
  int i = 0;
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next, ++i) {
    if (m_attributeOwners[i]) continue;
    auto* copy = new CAttribute(*AttrAt(n));
    // Without the flag the copy counts as the symbol's own attribute; with it, DeleteItems and
    // RemoveFromSymbol would pass it over.
    copy->SetAttrFlags(copy->GetAttrFlags() & ~CAttribute::kNotWritten);
    other->m_attributes.AddTail(copy);
    other->m_attributeOwners.push_back(nullptr);
  }
  for (CPtrDListNode* n = m_graphics.GetHead(); n; n = n->next) {
    CGraphicItem* copy = ItemAt(n)->Clone();
    // A failed clone skips the list and the owner vector alike, so the two stay in step.
    if (!copy) continue;
    other->m_graphics.AddTail(copy);
    other->m_graphicOwners.push_back(nullptr);
  }
  for (CSymbolPin* pin : m_pins) {
    CSymbolPin* copy = pin->Clone();
    copy->SetSelected(1);
    other->m_pins.push_back(copy);
  }
  other->m_anchor = m_anchor;
  other->m_dragOffset = m_dragOffset;
  other->m_boxShown = m_boxShown;
  other->m_box = m_box;
}

// ---- picking ----

bool CSymbolSelection::HasItemsOf(const CSymbolPin* owner) const {
  // Expects a real pin: null would match any free-standing item, whose owner entry is null. The
  // answer decides when a pin's box is drawn, on its first selected item and again when the last
  // one leaves.
  return std::find(m_graphicOwners.begin(), m_graphicOwners.end(), owner) != m_graphicOwners.end() ||
         std::find(m_attributeOwners.begin(), m_attributeOwners.end(), owner) != m_attributeOwners.end();
}

// The outline box is drawn inverted: drawn again it is gone.
void CSymbolSelection::DrawOwnerBox(CSymbolPin* owner, CSymbolEditWindow* window) {
  const CSchPoint origin = OriginOf(window);
  owner->DrawBox(&origin);
}

void CSymbolSelection::NoteFirst(const CSchPoint& position) {
  // Has to be called before the item is added, while the count can still be 0. The anchor is thus
  // the position of the first item selected, and Turn uses it as the centre when none is given.
  if (ItemCount() == 0) m_anchor = position;
}

void CSymbolSelection::SelectGraphic(CGraphicItem* item, CSymbolEditWindow* window, CSymbolPin* owner) {
  // A selected pin already stands for its own items, so none of them may be selected beside it. An
  // item already in the list is refused too, which keeps its index unique.
  if (!item || (owner && owner->IsSelected()) || IndexIn(m_graphics, item) >= 0) return;
  // Asked before the owner is pushed below; afterwards HasItemsOf would be true at once and the
  // box would never appear. A second item of the same pin must not draw the box, as that would
  // remove it.
  if (owner && !HasItemsOf(owner)) DrawOwnerBox(owner, window);
  NoteFirst(item->GetPositionCopy());
  m_graphics.AddTail(item);
  m_graphicOwners.push_back(owner);
  MarkSelected(item, true);
  const CSchPoint origin = OriginOf(window);
  item->DrawSelected(&origin, nullptr);
  BuildHandles(window);
}

void CSymbolSelection::SelectAttribute(CAttribute* attr, CSymbolEditWindow* window, CSymbolPin* owner) {
  if (!attr || (owner && owner->IsSelected()) || IndexIn(m_attributes, attr) >= 0) return;
  if (owner && !HasItemsOf(owner)) DrawOwnerBox(owner, window);
  NoteFirst(attr->GetPositionCopy());
  m_attributes.AddTail(attr);
  m_attributeOwners.push_back(owner);
  MarkSelected(attr, true);
  const CSchPoint origin = OriginOf(window);
  // A hidden attribute can be selected and marked, but nothing is drawn for it.
  if (attr->IsVisible()) attr->DrawSelectedAt(&origin, 0);
  BuildHandles(window);
}

// An index of -1 leaves that list alone; any other must be valid. The mark, the node and the owner
// entry go together, because removing only one of them would shift the owners of the items behind
// it. Nothing is drawn, so the caller repaints the item and rebuilds the handles.
void CSymbolSelection::TakeOut(int graphicIndex, int attributeIndex) {
  if (graphicIndex >= 0) {
    CPtrDListNode* n = NodeAt(m_graphics, graphicIndex);
    MarkSelected(ItemAt(n), false);
    PtrListRemove(&m_graphics, n->data);
    m_graphicOwners.erase(m_graphicOwners.begin() + graphicIndex);
  }
  if (attributeIndex >= 0) {
    CPtrDListNode* n = NodeAt(m_attributes, attributeIndex);
    MarkSelected(AttrAt(n), false);
    PtrListRemove(&m_attributes, n->data);
    m_attributeOwners.erase(m_attributeOwners.begin() + attributeIndex);
  }
}

void CSymbolSelection::DeselectGraphic(CGraphicItem* item, CSymbolEditWindow* window) {
  const int i = IndexIn(m_graphics, item);
  if (i < 0) return;
  // Read before TakeOut, which erases this entry.
  CSymbolPin* owner = m_graphicOwners[static_cast<std::size_t>(i)];
  TakeOut(i, -1);
  const CSchPoint origin = OriginOf(window);
  item->DrawPlain(&origin, nullptr);
  // Tested after the item has left, so the box is removed with the pin's last selected item and
  // not sooner.
  if (owner && !owner->IsSelected() && !HasItemsOf(owner)) DrawOwnerBox(owner, window);
  BuildHandles(window);
}

void CSymbolSelection::DeselectAttribute(CAttribute* attr, CSymbolEditWindow* window) {
  const int i = IndexIn(m_attributes, attr);
  if (i < 0) return;
  CSymbolPin* owner = m_attributeOwners[static_cast<std::size_t>(i)];
  TakeOut(-1, i);
  const CSchPoint origin = OriginOf(window);
  attr->Draw(&origin, nullptr, 0, 0, nullptr, 1);
  if (owner && !owner->IsSelected() && !HasItemsOf(owner)) DrawOwnerBox(owner, window);
  BuildHandles(window);
}

void CSymbolSelection::SelectPin(CSymbolPin* pin, CSymbolEditWindow* window) {
  if (!pin) return;
  // Runs before the duplicate check without harm: if the pin is already selected the count is not
  // 0 and the anchor stays.
  NoteFirst(pin->GetLocalPosition());
  if (!AddPinOnce(&m_pins, pin)) return;
  pin->SetSelected(1);
  const CSchPoint origin = OriginOf(window);
  // The pin stands for its own items from now on.
  if (HasItemsOf(pin)) {
    DrawOwnerBox(pin, window);
    // Runs backwards because TakeOut closes the gap it leaves. With owners pin, null, pin it
    // removes index 2, passes over 1 and removes 0; going forwards it would skip the entry that
    // slides into the freed place.
    for (int i = static_cast<int>(m_graphicOwners.size()) - 1; i >= 0; --i) {
      if (m_graphicOwners[static_cast<std::size_t>(i)] != pin) continue;
      // Fetched before TakeOut, which removes the node that leads to the item.
      CGraphicItem* item = ItemAt(NodeAt(m_graphics, i));
      TakeOut(i, -1);
      item->DrawPlain(&origin, nullptr);
    }
    for (int i = static_cast<int>(m_attributeOwners.size()) - 1; i >= 0; --i) {
      if (m_attributeOwners[static_cast<std::size_t>(i)] != pin) continue;
      CAttribute* attr = AttrAt(NodeAt(m_attributes, i));
      TakeOut(-1, i);
      attr->Draw(&origin, nullptr, 0, 0, nullptr, 1);
    }
    BuildHandles(window);
  }
  // Drawn last, so that the plain redrawing of the pin's own items above does not cover the
  // highlight.
  pin->DrawPin(&origin, nullptr, 0, 0, DE_SELECTION, 1, 0, nullptr, nullptr);
}

void CSymbolSelection::DeselectPin(CSymbolPin* pin, CSymbolEditWindow* window) {
  const int i = pin ? FindPinIndex(m_pins, pin) : -1;
  if (i < 0) return;
  m_pins.erase(m_pins.begin() + i);
  pin->SetSelected(0);
  const CSchPoint origin = OriginOf(window);
  pin->DrawPin(&origin, nullptr, 0, 0, DE_PIN, 0, 0, nullptr, nullptr);
}

// ---- handles and hits ----

void CSymbolSelection::BuildHandles(CSymbolEditWindow* window) {
  FreeHandles();
  // Handles exist only for exactly one selected graphic, whatever pins or attributes are selected
  // with it, and not for a symbol with a base, whose graphics may not be changed.
  if (m_graphics.GetCount() != 1 || IsAko(window)) return;
  CSchPoint* points = nullptr;
  int* codes = nullptr;
  const int count = ItemAt(m_graphics.GetHead())->GetHandles(&points, &codes);
  m_handles = new CHandleList(OriginOf(window));
  if (count > 0) m_handles->AddHandles(points, codes, count);
  // GetHandles hands both arrays over to the caller, so they are freed here once the handle list
  // has been filled. They may still be null, which delete[] accepts.
  delete[] points;
  delete[] codes;
}

CHandle* CSymbolSelection::HitHandle(const CSchPoint& point) const {
  return m_handles ? m_handles->FindAt(point) : nullptr;
}

// Adds what lies in the rectangle to the present selection and returns 1 when the item count has
// grown. The null window passed on makes the drawing use m_context or the active window.
int CSymbolSelection::SelectInArea(CSymbol* symbol, const CSchRect& rect) {
  if (!symbol) return 0;
  CSchRect r = rect;
  r.Normalize();
  const int before = ItemCount();
  for (int i = 0; i < symbol->GetGraphicCount(); ++i) {
    CGraphicItem* g = symbol->GetGraphic(i);
    if (g->IsInside(r)) SelectGraphic(g, nullptr, nullptr);
  }
  for (int i = 0; i < symbol->GetPinCount(); ++i) {
    CSymbolPin* pin = symbol->GetPin(i);
    // A pin is taken whole when it lies inside and its name, if NameInBox reports one, does too.
    // Otherwise its name and visible attributes that lie inside are selected singly, with the pin
    // as their owner.
    if (pin->InBox(r) && (!pin->NameInBox(nullptr) || pin->NameInBox(&r))) {
      SelectPin(pin, nullptr);
      continue;
    }
    if (CTextItem* name = pin->NameInBox(&r)) SelectGraphic(name, nullptr, pin);
    for (CPtrDListNode* n = pin->GetAttributes()->GetHead(); n; n = n->next) {
      auto* a = static_cast<CAttribute*>(n->data);
      if (a->IsVisible() && a->IsInside(r)) SelectAttribute(a, nullptr, pin);
    }
  }
  for (CPtrDListNode* n = symbol->GetAttributes()->GetHead(); n; n = n->next) {
    auto* a = static_cast<CAttribute*>(n->data);
    if (a->IsVisible() && a->IsInside(r)) SelectAttribute(a, nullptr, nullptr);
  }
  return ItemCount() > before ? 1 : 0;
}

int CSymbolSelection::HitTest(CSymbolEditWindow* window, const CSchPoint& point, int tolerance) {
  const CSchPoint origin = OriginOf(window);
  // The point comes in window coordinates while the items stand in symbol coordinates. With the
  // origin at (100, 50), a point at (130, 70) is tested as (30, 20).
  const CSchPoint p(point.x - origin.x, point.y - origin.y);
  if (InBox(p)) return 1;
  for (CPtrDListNode* n = m_graphics.GetHead(); n; n = n->next)
    if (ItemAt(n)->HitTest(p, tolerance, nullptr)) return 1;
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next)
    if (AttrAt(n)->HitTest(&p, nullptr, nullptr, 0, 0, nullptr)) return 1;
  for (CSymbolPin* pin : m_pins) {
    int distance = 0;
    if (pin->HitTest(p, nullptr, tolerance, 0, &distance)) return 1;
  }
  return 0;
}

// ---- drawing ----

void CSymbolSelection::Draw(CSymbolEditWindow* window, int displayClass) {
  const CSchPoint origin = OriginOf(window);
  const bool highlight = displayClass == DE_SELECTION;
  for (CPtrDListNode* n = m_graphics.GetHead(); n; n = n->next) {
    if (highlight)
      ItemAt(n)->DrawSelected(&origin, nullptr);
    else
      ItemAt(n)->DrawPlain(&origin, nullptr);
  }
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) {
    if (highlight) {
      if (AttrAt(n)->IsVisible()) AttrAt(n)->DrawSelectedAt(&origin, 0);
    } else {
      AttrAt(n)->Draw(&origin, nullptr, 0, 0, nullptr, 1);
    }
  }
  // Each owner's box once: drawn when highlighting, taken off otherwise.
  std::vector<CSymbolPin*> owners;
  // A pin may own both a selected name and selected attributes. Gathering the owners first keeps
  // its box from being inverted twice, which would leave it invisible.
  for (CSymbolPin* owner : m_graphicOwners)
    if (owner) AddPinOnce(&owners, owner);
  for (CSymbolPin* owner : m_attributeOwners)
    if (owner) AddPinOnce(&owners, owner);
  for (CSymbolPin* owner : owners) DrawOwnerBox(owner, window);
  for (CSymbolPin* pin : m_pins) {
    pin->DrawPin(&origin, nullptr, 0, 0, DE_PIN, 0, 0, nullptr, nullptr);
    if (highlight) pin->DrawPin(&origin, nullptr, 0, 0, DE_SELECTION, 1, 0, nullptr, nullptr);
  }
  if (highlight) BuildHandles(window);
}

// Paints nothing itself; it marks the areas of the items as needing a repaint.
void CSymbolSelection::Erase(CSymbolEditWindow* window) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return;
  const CSchPoint origin = OriginOf(window);
  for (CPtrDListNode* n = m_graphics.GetHead(); n; n = n->next) ItemAt(n)->Invalidate(&origin);
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next)
    AttrAt(n)->InvalidateText(&origin, nullptr, 0, 0, nullptr);
  // An owner with several selected items is invalidated several times. That does no harm, unlike
  // inverting, so the owners are not gathered first as in Draw.
  for (CSymbolPin* owner : m_graphicOwners)
    if (owner) {
      CSchRect box = owner->GetBox(&origin, nullptr, 0, 0, 0, 0);
      device->Invalidate(&box, true);
    }
  for (CSymbolPin* owner : m_attributeOwners)
    if (owner) {
      CSchRect box = owner->GetBox(&origin, nullptr, 0, 0, 0, 0);
      device->Invalidate(&box, true);
    }
  for (CSymbolPin* pin : m_pins) pin->Invalidate(&origin, nullptr, 0, 0);
}

void CSymbolSelection::DrawDrag(CSymbolEditWindow* window) {
  const CSchPoint origin = OriginOf(window);
  // The items keep their positions during a drag; only the origin they are drawn from is shifted.
  // With origin (10, 10) and offset (5, 0), an item at (20, 20) shows at (35, 30).
  const CSchPoint at(origin.x + m_dragOffset.x, origin.y + m_dragOffset.y);
  for (CPtrDListNode* n = m_graphics.GetHead(); n; n = n->next) ItemAt(n)->DrawRubberBand(&at);
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) AttrAt(n)->DrawInverted(&at, nullptr, 0, 0);
  for (CSymbolPin* pin : m_pins) pin->DrawDrag(&at);
  // Gets the window rather than the shifted point, because DrawSelectionBox adds the origin and
  // the drag offset itself.
  if (m_boxShown) DrawSelectionBox(window);
}

// The counterpart of DrawDrag that DragTo calls at the old offset before it draws at the new one.
// The two differ only in the calls for attributes and pins.
void CSymbolSelection::DrawDragAlt(CSymbolEditWindow* window) {
  const CSchPoint origin = OriginOf(window);
  const CSchPoint at(origin.x + m_dragOffset.x, origin.y + m_dragOffset.y);
  for (CPtrDListNode* n = m_graphics.GetHead(); n; n = n->next) ItemAt(n)->DrawRubberBand(&at);
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) AttrAt(n)->EraseInverted(&at, nullptr, 0, 0);
  for (CSymbolPin* pin : m_pins) pin->DrawDragShape(&at);
  if (m_boxShown) DrawSelectionBox(window);
}

// The offset is the whole distance from the items' stored positions, not a step from the last
// call: it replaces m_dragOffset and is not added to it.
void CSymbolSelection::DragTo(const CSchPoint& offset, CSymbolEditWindow* window) {
  if (offset == m_dragOffset) return;
  if (!m_boxShown) {
    // The order counts: the old image is drawn at the old offset, and only then does the offset
    // change. Setting it first would leave the old image on the screen.
    DrawDragAlt(window);
    m_dragOffset = offset;
    DrawDrag(window);
    return;
  }
  m_dragOffset = offset;
  CSymbolEditWindow* w = WindowFor(window);
  // While the box is shown the items are not drawn here; the document moves its origin mark
  // instead.
  if (CSymbolDocument* document = w ? w->GetSymbolDocument() : nullptr) document->MoveOriginMark(offset);
}

// ---- the selection box ----

void CSymbolSelection::SetBox(const CSchRect* box) {
  // Null turns the box off. Normalizing puts the edges in order, which the comparisons in InBox
  // rely on. Nothing is drawn, so the caller has to show or remove the box itself.
  m_boxShown = box ? 1 : 0;
  m_box = box ? *box : CSchRect();
  m_box.Normalize();
}

void CSymbolSelection::DrawSelectionBox(CSymbolEditWindow* window) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return;
  const CSchPoint origin = OriginOf(window);
  CSchRect r = m_box;
  // A second call removes the box only if the offset, the origin and m_box are unchanged since the
  // first.
  r.Offset(m_dragOffset.x + origin.x, m_dragOffset.y + origin.y);
  CScopedDrawMode mode(device, DRAWMODE_INVERT);
  device->DrawRect(r);
}

// Gives the box at its dragged place, pushed back so that it does not pass the left or top edge at
// 0. A box from 10 to 30 dragged by -25 would begin at -15; the push is 15, reported in dx, and
// the result runs from 0 to 20. The stored offset is not altered.
CSchRect CSymbolSelection::DragBox(int* dx, int* dy) const {
  CSchRect r = m_box;
  r.Offset(m_dragOffset.x, m_dragOffset.y);
  const int pushX = r.left < 0 ? -r.left : 0;
  const int pushY = r.top < 0 ? -r.top : 0;
  r.Offset(pushX, pushY);
  if (dx) *dx = pushX;
  if (dy) *dy = pushY;
  return r;
}

// The edges count as inside. The test uses the box where it was set, without the drag offset.
int CSymbolSelection::InBox(const CSchPoint& point) const {
  return m_boxShown && point.x >= m_box.left && point.x <= m_box.right && point.y >= m_box.top &&
                 point.y <= m_box.bottom
             ? 1
             : 0;
}

// ---- turning, mirroring, aligning ----

int CSymbolSelection::Turn(const CSchPoint* about, CSymbolEditWindow* window, bool mirror) {
  // Returns the number of items whose call gave a nonzero result, so 0 means none refused; it is
  // also 0 for a symbol with a base, where nothing is tried. One refusal does not stop the rest
  // from being turned.
  if (IsAko(window)) return 0;
  const CSchPoint centre = about ? *about : m_anchor;
  // The items stand in symbol coordinates, whose page begins at the
  // symbol's own origin (0, 0); the window's margin is no limit of theirs.
  const CSchPoint limit(0, 0);
  int refused = 0;
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next)
    refused += (mirror ? AttrAt(n)->Flip(centre, &limit) : AttrAt(n)->Rotate(centre, &limit)) ? 1 : 0;
  for (CPtrDListNode* n = m_graphics.GetHead(); n; n = n->next)
    refused += (mirror ? ItemAt(n)->Flip(centre, &limit) : ItemAt(n)->Rotate(centre, &limit)) ? 1 : 0;
  for (CSymbolPin* pin : m_pins)
    refused += (mirror ? pin->MirrorWithin(centre, limit) : pin->RotateWithin(centre, limit)) ? 1 : 0;
  return refused;
}

// A trial that changes nothing. It looks at free-standing graphics only, passing over those owned
// by a pin or unable to turn this way, and returns 1 at the first that would not fit.
int CSymbolSelection::TurnLeavesPage(const CSchPoint& about, bool mirror) const {
  int i = 0;
  for (CPtrDListNode* n = m_graphics.GetHead(); n; n = n->next, ++i) {
    CGraphicItem* g = ItemAt(n);
    if (m_graphicOwners[static_cast<std::size_t>(i)]) continue;
    if (mirror ? !g->CanFlip() : !g->CanRotate()) continue;
    const int fits = mirror ? g->FitsAfterFlip(&about, nullptr, nullptr) : g->FitsAfterRotate(&about, nullptr, nullptr);
    if (!fits) return 1;
  }
  return 0;
}

int CSymbolSelection::Rotate(const CSchPoint* about, CSymbolEditWindow* window) { return Turn(about, window, false); }

int CSymbolSelection::Mirror(const CSchPoint* about, CSymbolEditWindow* window) { return Turn(about, window, true); }

void CSymbolSelection::Align(char letter, CSymbolEditWindow* window) {
  const bool across = letter == 'h';
  bool found = false;
  CSchPoint best;
  auto offer = [&](const CSchPoint& p) {
    // For 'h' the leftmost item leads and gives its y; for any other letter the topmost leads and
    // gives its x. With 'h' and items at (40, 10) and (20, 30), the second wins and AlignItems
    // gets (0, 30). On a tie the first one offered stays.
    if (!found || (across ? p.x < best.x : p.y < best.y)) best = p;
    found = true;
  };
  for (CPtrDListNode* n = m_graphics.GetHead(); n; n = n->next) offer(ItemAt(n)->GetPositionCopy());
  if (!IsAko(window)) {
    for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) offer(AttrAt(n)->GetPositionCopy());
    for (CSymbolPin* pin : m_pins) offer(pin->GetLocalPosition());
  }
  CSymbolEditWindow* w = WindowFor(window);
  CSymbolDocument* document = w ? w->GetSymbolDocument() : nullptr;
  if (!found || !document) return;
  document->AlignItems(across ? CSchPoint(0, best.y) : CSchPoint(best.x, 0), letter);
}

// ---- replacing and pin types ----

int CSymbolSelection::ReplaceGraphic(CGraphicItem* old, CGraphicItem* replacement) {
  // Returns 1 when old is not selected or there is no replacement, else 0. The old item is
  // unmarked but not deleted; it stays the caller's concern.
  const int i = IndexIn(m_graphics, old);
  if (i < 0 || !replacement) return 1;
  MarkSelected(old, false);
  MarkSelected(replacement, true);
  // Swapping the pointer inside the node keeps the position, and with it the matching owner entry.
  NodeAt(m_graphics, i)->data = replacement;
  return 0;
}

int CSymbolSelection::ReplaceAttribute(CAttribute* old, CAttribute* replacement) {
  const int i = IndexIn(m_attributes, old);
  if (i < 0 || !replacement) return 1;
  MarkSelected(old, false);
  MarkSelected(replacement, true);
  NodeAt(m_attributes, i)->data = replacement;
  return 0;
}

void CSymbolSelection::ChangePinType(CSymbolEditWindow* window) {
  CSymbolEditWindow* w = WindowFor(window);
  CSymbol* symbol = SymbolOf(window);
  if (!w || !symbol || symbol->GetAkoBase()) return;
  const int mode = w->GetToolMode();
  const bool dragging = mode == 4 || IsToolDragMode(mode);
  // The old look must be handled before ChangeType, while the pins still have their old type and
  // extent; the second half then shows the new one, drawn as a drag image or as a normal
  // highlighted selection.
  if (dragging)
    DrawDrag(w);
  else
    Erase(w);
  for (CSymbolPin* pin : m_pins) pin->ChangeType(w->GetPinType(), 0);
  symbol->SetModified();
  if (dragging)
    DrawDrag(w);
  else
    Draw(w, DE_SELECTION);
}

char CSymbolSelection::CommonPinType(CSymbolEditWindow* window) const {
  // The first pin found decides and the others are not compared. Selected pins come first, then
  // owners of selected graphics, then owners of attributes; failing these, the window's current
  // pin type is used, or 'n' without a window.
  if (!m_pins.empty()) return m_pins.front()->GetType();
  for (CSymbolPin* owner : m_graphicOwners)
    if (owner) return owner->GetType();
  for (CSymbolPin* owner : m_attributeOwners)
    if (owner) return owner->GetType();
  CSymbolEditWindow* w = WindowFor(window);
  return w ? w->GetPinType() : 'n';
}

int CSymbolSelection::ItemCount() const {
  return static_cast<int>(m_pins.size()) + m_graphics.GetCount() + m_attributes.GetCount();
}

// ---- what commands apply ----

int CSymbolSelection::CanApply(int (CGraphicItem::*capability)(), CSymbolEditWindow* window) const {
  CSymbolEditWindow* w = WindowFor(window);
  if (w && IsToolDragMode(w->GetToolMode())) return 1;
  // A selected pin or a tool drag mode is enough without asking the capability. Selected
  // attributes are not asked, so a selection of attributes alone gives 0 outside those modes.
  if (!m_pins.empty()) return 1;
  for (CPtrDListNode* n = m_graphics.GetHead(); n; n = n->next)
    if (capability && (ItemAt(n)->*capability)()) return 1;
  return 0;
}

int CSymbolSelection::CommonItemKind() const {
  // Returns 1 when the selection is purely free-standing graphics, 2 when purely free-standing
  // text, and 0 for anything else. Two texts give 2, a text and a line of another kind give 0, and
  // so does a pin's name, because it has an owner.
  if (!m_pins.empty() || m_attributes.GetCount() || m_graphics.GetCount() == 0) return 0;
  for (CSymbolPin* owner : m_graphicOwners)
    if (owner) return 0;
  const int first = ItemAt(m_graphics.GetHead())->GetItemKind();
  for (CPtrDListNode* n = m_graphics.GetHead(); n; n = n->next)
    if (ItemAt(n)->GetItemKind() != first) return 0;
  if (first == ITEMKIND_GRAPHIC) return 1;
  return first == ITEMKIND_TEXT ? 2 : 0;
}

// ---- the edit actions' bookkeeping ----

CSymbolPin* CSymbolSelection::GetGraphicOwner(int i) const {
  // Null has two meanings here: the index is out of range, or the item is free-standing.
  return i >= 0 && i < static_cast<int>(m_graphicOwners.size()) ? m_graphicOwners[static_cast<std::size_t>(i)]
                                                                 : nullptr;
}

CSymbolPin* CSymbolSelection::GetAttributeOwner(int i) const {
  return i >= 0 && i < static_cast<int>(m_attributeOwners.size()) ? m_attributeOwners[static_cast<std::size_t>(i)]
                                                                   : nullptr;
}

// Shares the other selection's items instead of copying them as CopyTo does, so both then point at
// the same objects. Items already held are skipped. Nothing is drawn, and the anchor, box and
// handles stay as they were.
void CSymbolSelection::AppendItemsOf(const CSymbolSelection& other, bool mark) {
  if (&other == this) return;
  int i = 0;
  // The index advances in the loop header, so it keeps pace with the node even when a duplicate is
  // skipped and still picks the right owner.
  for (CPtrDListNode* n = other.m_graphics.GetHead(); n; n = n->next, ++i) {
    if (IndexIn(m_graphics, n->data) >= 0) continue;
    m_graphics.AddTail(n->data);
    m_graphicOwners.push_back(other.m_graphicOwners[static_cast<std::size_t>(i)]);
    if (mark) MarkSelected(ItemAt(n), true);
  }
  i = 0;
  for (CPtrDListNode* n = other.m_attributes.GetHead(); n; n = n->next, ++i) {
    if (IndexIn(m_attributes, n->data) >= 0) continue;
    m_attributes.AddTail(n->data);
    m_attributeOwners.push_back(other.m_attributeOwners[static_cast<std::size_t>(i)]);
    if (mark) MarkSelected(AttrAt(n), true);
  }
  for (CSymbolPin* pin : other.m_pins)
    if (AddPinOnce(&m_pins, pin) && mark) pin->SetSelected(1);
}

// Unlike DeselectGraphic this draws nothing, and the handles are dropped rather than rebuilt, even
// when the item was not selected.
void CSymbolSelection::RemoveGraphic(CGraphicItem* item) {
  const int i = IndexIn(m_graphics, item);
  if (i >= 0) TakeOut(i, -1);
  FreeHandles();
}

void CSymbolSelection::RemoveAttribute(CAttribute* attr) {
  const int i = IndexIn(m_attributes, attr);
  if (i >= 0) TakeOut(-1, i);
  FreeHandles();
}

void CSymbolSelection::RemovePin(CSymbolPin* pin) {
  const int i = pin ? FindPinIndex(m_pins, pin) : -1;
  if (i < 0) return;
  m_pins.erase(m_pins.begin() + i);
  pin->SetSelected(0);
}

// Only the address is compared, so the item is not read, and null gives false because the lists
// hold no null entries.
bool CSymbolSelection::HoldsGraphic(const CGraphicItem* item) const { return IndexIn(m_graphics, item) >= 0; }
bool CSymbolSelection::HoldsAttribute(const CAttribute* attr) const { return IndexIn(m_attributes, attr) >= 0; }
bool CSymbolSelection::HoldsPin(const CSymbolPin* pin) const { return pin && FindPinIndex(m_pins, pin) >= 0; }
