// The symbol edit mode's actions that select, move, place floating items
// and zoom about a picked point, and the repaint of a symbol window. Page
// points arrive from the edit window; the symbol's own coordinates are the
// page point minus the context's margin (the window's origin).
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "common/msgbox.h"
#include "common/textops.h"
#include "platform/window/window.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/selection_handles.h"
#include "schematic/render/cursor_set.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_mode.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_editor_settings.h"
#include "schematic/view/jog_routes.h"

namespace {

constexpr int kWarnAkoSymbol = 3005;  // "Cannot modify pins or graphics - ... (AKO): "

// The cursor shapes over the grab handles, by handle code.
constexpr int kHandleCursors[] = {18, 18, 17, 17, 20, 19, 19, 20, 21};

// Whether the last hover over the selection set a cursor of its own.
bool g_hoverSetCursor = false;

CSchPoint Minus(const CSchPoint& a, const CSchPoint& b) { return CSchPoint(a.x - b.x, a.y - b.y); }
CSchPoint Plus(const CSchPoint& a, const CSchPoint& b) { return CSchPoint(a.x + b.x, a.y + b.y); }
bool IsZero(const CSchPoint& p) { return p.x == 0 && p.y == 0; }

// A symbol counts as derived through either sign: a resolved base pointer or a non-empty base
// name. A null symbol is not derived, so callers may ask before checking for one.
bool IsAko(const CSymbol* symbol) { return symbol && (symbol->GetAkoBase() || *symbol->GetAkoName()); }

bool IsText(CGraphicItem* item) { return item->GetItemKind() == ITEMKIND_TEXT; }

void SetArrow() { CCursorSet::SetShape(CURSOR_ARROW); }

// The floating or moving items were drawn as a rubber band at the
// displacement: drawn again in the other form they are gone.
void EraseMoving(CSymbolSelection& selection, CSymbolEditWindow* window) { selection.DrawDragAlt(window); }

}  // namespace

// ---- shared steps ----

void CSymEditMode::MarkSymbolChanged() {
  if (m_context->symbol) m_context->symbol->SetModified();
}

// Snaps first and clamps second, so the result never lies left of or above the symbol's origin,
// even if the grid pulled it there. With the margin at (20,20), a point snapped to (10,50) becomes
// (20,50), which is (0,30) in the symbol's coordinates. A clamped coordinate takes the margin's
// value whether or not that is on the grid.
CSchPoint CSymEditMode::PreparePoint(const CSchPoint& point) const {
  CSchPoint p = point;
  if (m_window && m_context->IsStayOnGrid()) m_window->SnapToGrid(&p);
  if (p.x < m_context->margin.x) p.x = m_context->margin.x;
  if (p.y < m_context->margin.y) p.y = m_context->margin.y;
  return p;
}

void CSymEditMode::RepaintAll() { Paint(nullptr); }

// Takes p in the symbol's coordinates and picks the nearest of the best text, graphic and pin. The
// comparisons are strict, so ties go against the text first and then against the graphic: text 3,
// graphic 3, pin 5 gives the graphic, and graphic 4, pin 4 gives the pin. In the result, pin is
// the hit itself only when text and graphic are both null; otherwise it is the owner of the item
// hit, so callers must test text and graphic first.
CSymEditMode::Hit CSymEditMode::HitTest(const CSchPoint& p) const {
  Hit result;
  CSymbol* symbol = m_context->symbol;
  if (!symbol) return result;
  const int gravity = g_gravity.m_value;
  CSymbolPin* textOwner = nullptr;
  CSymbolPin* graphicOwner = nullptr;
  CHitInfo textHit, graphicHit;
  CAttribute* text = symbol->HitTestAttributeTexts(p, &textOwner, &textHit);
  CGraphicItem* graphic = symbol->HitTestGraphics(p, gravity, &graphicOwner, &graphicHit);
  int pinDistance = CHitInfo::kFar;
  CSymbolPin* pin = symbol->HitTestPins(p, gravity, 0, &pinDistance);
  // Without a pin the distance goes back to kFar, so nothing the pin test left in it can outrank a
  // text or graphic.
  if (!pin) pinDistance = CHitInfo::kFar;
  const int textDistance = text ? textHit.hitDistance : CHitInfo::kFar;
  const int graphicDistance = graphic ? graphicHit.hitDistance : CHitInfo::kFar;
  if (text && textDistance < graphicDistance && textDistance < pinDistance) {
    result.text = text;
    result.pin = textOwner;
  } else if (graphic && graphicDistance < pinDistance) {
    result.graphic = graphic;
    result.pin = graphicOwner;
  } else if (pin) {
    result.pin = pin;
  } else if (text) {
    // These last two cases catch hits whose distance is no smaller than kFar, which the strict
    // comparisons above turn down.
    result.text = text;
    result.pin = textOwner;
  } else if (graphic) {
    result.graphic = graphic;
    result.pin = graphicOwner;
  }
  return result;
}

// Shortens a move so that the box's left and top stay at or beyond -margin, which is page
// coordinate 0. With margin 20, left 5 and a move of -40, the edge would land at -35; the move
// grows by 15 to -25 and the edge stops at -20. Moves to the right or down have no limit here, and
// a clamped move need not be a multiple of the grid. The smaller of each pair of sides is used
// because a box may arrive with its sides swapped.
void CSymEditMode::ClampMove(CSchPoint* d, const CSchRect& box, const CSchPoint& margin) {
  const int left = box.left < box.right ? box.left : box.right;
  const int top = box.top < box.bottom ? box.top : box.bottom;
  if (left + d->x < -margin.x) d->x += -margin.x - (left + d->x);
  if (top + d->y < -margin.y) d->y += -margin.y - (top + d->y);
}

// ---- selecting ----

int CSymEditMode::SelectAt(const CSchPoint* point) {
  // A click on something already selected changes nothing, so a group survives a press on one of
  // its members and can then be dragged. A click on empty space clears the selection, and a click
  // on another item replaces it.
  CSymbol* symbol = m_context->symbol;
  if (!symbol || !point) return 0;
  CSymbolSelection& selection = m_context->selection;
  const Hit hit = HitTest(Minus(*point, m_context->margin));
  if (hit.Empty()) {
    // The items are redrawn in their ordinary look while the selection still lists them; after the
    // clearing there would be nothing left to draw.
    selection.Draw(m_window, DE_SYMBOLS);
    selection.ClearSelection(1);
    return 0;
  }
  // A text or graphic belonging to a selected pin counts as selected too, so clicking it does not
  // break up the selection.
  const bool ownerSelected = hit.pin && hit.pin->IsSelected();
  const bool selected = hit.text      ? selection.HoldsAttribute(hit.text) || ownerSelected
                        : hit.graphic ? selection.HoldsGraphic(hit.graphic) || ownerSelected
                                      : selection.HoldsPin(hit.pin);
  if (selected) return 0;
  selection.Draw(m_window, DE_SYMBOLS);
  selection.ClearSelection(1);
  if (hit.text)
    selection.SelectAttribute(hit.text, m_window, hit.pin);
  else if (hit.graphic)
    selection.SelectGraphic(hit.graphic, m_window, hit.pin);
  else
    selection.SelectPin(hit.pin, m_window);
  return 0;
}

// Unlike SelectAt, a miss leaves the selection alone, and a selected owner does not count:
// toggling a text of a selected pin adds the text itself.
int CSymEditMode::ToggleSelectAt(const CSchPoint* point) {
  if (!m_context->symbol || !point) return 0;
  CSymbolSelection& selection = m_context->selection;
  const Hit hit = HitTest(Minus(*point, m_context->margin));
  if (hit.text) {
    if (selection.HoldsAttribute(hit.text))
      selection.DeselectAttribute(hit.text, m_window);
    else
      selection.SelectAttribute(hit.text, m_window, hit.pin);
  } else if (hit.graphic) {
    if (selection.HoldsGraphic(hit.graphic))
      selection.DeselectGraphic(hit.graphic, m_window);
    else
      selection.SelectGraphic(hit.graphic, m_window, hit.pin);
  } else if (hit.pin) {
    if (selection.HoldsPin(hit.pin))
      selection.DeselectPin(hit.pin, m_window);
    else
      selection.SelectPin(hit.pin, m_window);
  }
  return 0;
}

int CSymEditMode::EditSelection(const CSchPoint*) {
  if (!m_window) return 0;
  if (m_context->selection.CommonItemKind() == 1)
    m_window->RunGraphicsProperties();
  else
    m_window->RunChange();
  return 0;
}

// Decides what a press turns into, in order: reshaping by a grab handle, moving the selection,
// dragging the symbol's origin, or drawing a selection frame. It returns 1 when a reshape or a
// frame has taken over and 0 when a move goes on. The press position is the context's cursor;
// point is where the pointer is now, and only feeds the first move step.
int CSymEditMode::BeginDrag(const CSchPoint* point) {
  // A press on a grab handle reshapes the graphic it belongs to.
  if (m_pendingHandle) {
    // The point is copied before the pending handle is cleared, because BeginReshape still needs
    // it. If no reshape begins, the press goes on as an ordinary drag.
    const CSchPoint handle = *m_pendingHandle;
    SetPendingHandle(nullptr);
    if (BeginReshape(handle)) return 1;
  }
  CSymbol* symbol = m_context->symbol;
  CSymbolSelection& selection = m_context->selection;
  if (IsAko(symbol)) {
    // The base's pins and graphics are not this symbol's to move: only its
    // own attributes may go along.
    int taken = 0;
    const CPtrDList& attributes = selection.GetAttributes();
    // The texts that belong to pins are gathered first: deselecting during the walk would change
    // the list being walked and shift the indexes by which owners are looked up.
    std::vector<CAttribute*> pinTexts;
    int i = 0;
    for (CPtrDListNode* n = attributes.GetHead(); n; n = n->next, ++i)
      if (selection.GetAttributeOwner(i)) pinTexts.push_back(static_cast<CAttribute*>(n->data));
    for (CAttribute* a : pinTexts) {
      selection.DeselectAttribute(a, m_window);
      ++taken;
    }
    // This loop and the next take the first entry each time, so they end only because each
    // deselection removes that entry from the selection.
    while (CPtrDListNode* n = selection.GetGraphics().GetHead()) {
      selection.DeselectGraphic(static_cast<CGraphicItem*>(n->data), m_window);
      ++taken;
    }
    while (!selection.GetPins().empty()) {
      selection.DeselectPin(selection.GetPins().front(), m_window);
      ++taken;
    }
    if (taken) {
      MsgBoxWarningId(kWarnAkoSymbol, symbol->GetAkoName());
      // The drag goes on with nothing to move: its release drops nothing
      // and returns to the selection mode.
      selection.SetAnchor(m_context->cursor);
      selection.SetDragOffset(CSchPoint());
      return 0;
    }
  }
  const CSchPoint press = m_context->cursor;
  const CSchPoint local = Minus(press, m_context->margin);
  // Inside a shown selection box any spot starts a move, even between items. Elsewhere the press
  // must hit an item the selection holds.
  bool move = selection.IsBoxShown() && selection.InBox(local);
  if (!move) {
    const Hit hit = HitTest(local);
    move = (hit.text && selection.HoldsAttribute(hit.text)) || (hit.graphic && selection.HoldsGraphic(hit.graphic)) ||
           (!hit.text && !hit.graphic && hit.pin && selection.HoldsPin(hit.pin));
  }
  if (!move) {
    const int gravity = g_gravity.m_value;
    // The symbol's origin is (0,0) in local coordinates, so this asks whether the press is within
    // the gravity of it on both axes. With gravity 5 and the margin at (20,20), a press at (23,16)
    // is local (3,-4) and takes hold of the origin.
    if (symbol && std::abs(local.x) <= gravity && std::abs(local.y) <= gravity) {
      m_context->originDrag = true;
      // The symbol floats with its origin at the pointer, from where it is
      // drawn now.
      selection.SetDragOffset(m_context->margin);
    } else {
      BeginAreaSelect(&press);
      return 1;
    }
  }
  // The anchor has to be set before the first MoveFloating, which measures the displacement of the
  // items from it.
  selection.SetAnchor(press);
  if (point) MoveFloating(point);
  return 0;
}

// Starts a frame at the context's cursor and not at the argument. Mode 27 keeps both its mode and
// the current selection; any other mode becomes 23 and loses its selection unless Shift is held.
int CSymEditMode::BeginAreaSelect(const CSchPoint*) {
  CSymbolSelection& selection = m_context->selection;
  const CSchPoint press = m_context->cursor;
  selection.SetAnchor(press);
  if (m_context->mode != 27) {
    // The high bit tells whether the key is down at this moment; the other bits do not, hence the
    // mask.
    const bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    if (!shift) {
      selection.Draw(m_window, DE_SYMBOLS);
      selection.ClearSelection(1);
      selection.SetAnchor(press);
    } else if (selection.IsBoxShown()) {
      // The box is drawn by toggling: drawing it again in the same place takes it off the screen.
      // It must therefore be drawn before it is marked hidden or given another rectangle.
      selection.DrawSelectionBox(m_window);
      selection.SetBoxShown(false);
    }
  }
  // DropMovedAt reads the drag offset as the distance to move, so a value left from an earlier
  // drag must not survive into the frame.
  selection.SetDragOffset(CSchPoint());
  const CSchPoint local = Minus(press, m_context->margin);
  // The frame starts with no size, both corners at the press. No code here calls
  // SetBoxShown(true): SetBox is what makes the frame count as shown for TrackFrame and
  // SelectInFrame.
  const CSchRect frame(local, local);
  selection.SetBox(&frame);
  selection.DrawSelectionBox(m_window);
  if (m_context->mode != 27) m_context->mode = 23;
  return 0;
}

int CSymEditMode::TrackFrame(const CSchPoint* point) {
  if (!point) return 0;
  CSymbolSelection& selection = m_context->selection;
  // Takes the old frame off the screen while its rectangle is still known; after SetBox the same
  // call would draw the new one.
  if (selection.IsBoxShown()) selection.DrawSelectionBox(m_window);
  // The anchor and the pointer are page points while the box is kept in local coordinates, so both
  // lose the margin. With margin (20,20), anchor (100,80) and pointer (60,50) the corners are
  // (80,60) and (40,30), so the second may lie above and left of the first.
  const CSchRect frame(Minus(selection.GetAnchor(), m_context->margin), Minus(*point, m_context->margin));
  selection.SetBox(&frame);
  selection.DrawSelectionBox(m_window);
  return 0;
}

int CSymEditMode::CancelFrame(const CSchPoint*) {
  CSymbolSelection& selection = m_context->selection;
  if (selection.IsBoxShown()) {
    selection.DrawSelectionBox(m_window);
    selection.SetBoxShown(false);
  }
  if (m_window) m_window->ClearStatusPrompt();
  return 0;
}

int CSymEditMode::SelectInFrame(const CSchPoint*) {
  CSymbol* symbol = m_context->symbol;
  CSymbolSelection& selection = m_context->selection;
  if (!symbol || !selection.IsBoxShown()) return 0;
  const CSchRect frame = selection.GetBox();
  if (!selection.SelectInArea(symbol, frame)) return 0;
  selection.DrawSelectionBox(m_window);
  selection.SetAnchor(CSchPoint());
  selection.SetDragOffset(CSchPoint());
  selection.Draw(m_window, DE_SELECTION);
  if (selection.IsBoxShown()) selection.DrawSelectionBox(m_window);
  return 0;
}

// Runs while the pointer moves and prepares the next press: the handle it finds is stored for
// BeginDrag, which then reshapes instead of moving. Handles are tried before items because they
// lie on the selection itself.
int CSymEditMode::UpdateHoverCursor(const CSchPoint* point) {
  CSymbolSelection& selection = m_context->selection;
  if (!point || selection.ItemCount() == 0) return 0;
  if (CHandle* handle = selection.HitHandle(*point)) {
    // Handles are kept in local coordinates, while the pending handle is a page point.
    const CSchPoint at = Plus(handle->m_point, m_context->margin);
    SetPendingHandle(&at);
    const int code = handle->m_code;
    // A code outside the table leaves the cursor's shape alone, but the handle stays pending and
    // can still be grabbed.
    if (code >= 0 && code < static_cast<int>(std::size(kHandleCursors))) CCursorSet::SetShape(kHandleCursors[code]);
    g_hoverSetCursor = true;
    return 0;
  }
  SetPendingHandle(nullptr);
  if (selection.HitTest(m_window, *point, g_gravity.m_value)) {
    // Over a derived symbol the move cursor is not shown, since its pins and graphics cannot be
    // dragged.
    if (!IsAko(m_context->symbol)) CCursorSet::SetShape(CURSOR_MOVE);
    g_hoverSetCursor = true;
    return 0;
  }
  // The arrow comes back only after a hover that claimed the cursor, so shapes set by other code
  // are not overwritten at each pointer move.
  if (g_hoverSetCursor) SetArrow();
  g_hoverSetCursor = false;
  return 0;
}

// ---- moving ----

int CSymEditMode::MoveFloating(const CSchPoint* point) {
  // The drag offset has two meanings. In an origin drag it is the page position at which the
  // symbol's origin is drawn; otherwise it is the displacement of the items from the anchor.
  // DropMovedAt and CancelMove depend on the same distinction.
  if (!point) return 0;
  CSymbolSelection& selection = m_context->selection;
  if (m_context->originDrag) {
    CSymbol* symbol = m_context->symbol;
    CSchPoint at = *point;
    if (m_context->IsSnapToGrid()) {
      at.x = RoundToGrid(at.x, g_symGridSize.m_value);
      at.y = RoundToGrid(at.y, g_symGridSize.m_value);
    }
    // While the pointer stays within the same grid step the symbol need not be erased and painted
    // again.
    if (at == selection.GetDragOffset()) return 0;
    // The erasing needs the old offset, so it comes before the new one is stored.
    if (symbol) symbol->EraseInEditor(selection.GetDragOffset());
    selection.SetDragOffset(at);
    if (symbol) symbol->PaintInEditor(at, nullptr);
    return 0;
  }
  selection.DragTo(Minus(*point, selection.GetAnchor()), m_window);
  return 0;
}

int CSymEditMode::DropMoved(const CSchPoint*) { return DropMovedAt(nullptr, 0); }

// Serves two callers' needs. Without a reference it ends a drag, moving the selection by the drag
// offset or setting a new origin. With a reference it aligns: letter 'h' brings each item to the
// reference's y, any other letter to its x. Either way the anchor and offset end at zero.
int CSymEditMode::DropMovedAt(const CSchPoint* reference, char letter) {
  CSymbol* symbol = m_context->symbol;
  CSymbolSelection& selection = m_context->selection;
  const CSchPoint margin = m_context->margin;
  CSchPoint d = selection.GetDragOffset();
  if (!reference) {
    // During an origin drag the symbol itself floats, not a rubber band.
    if (!m_context->originDrag) EraseMoving(selection, m_window);
    if (selection.IsBoxShown() && !m_context->originDrag) {
      int dx = 0, dy = 0;
      selection.DragBox(&dx, &dy);
      d.x += dx;
      d.y += dy;
    }
  }
  bool changed = false;
  if (m_context->originDrag) {
    m_context->originDrag = false;
    if (!IsZero(d)) {
      // Here d is the floating origin's page position, not a displacement. It becomes the margin,
      // with negative values cut to 0: a drop at (-7,43) gives (0,43) before rounding to the grid.
      CSchPoint newMargin(d.x < 0 ? 0 : d.x, d.y < 0 ? 0 : d.y);
      if (m_context->IsSnapToGrid()) {
        newMargin.x = RoundToGrid(newMargin.x, g_symGridSize.m_value);
        newMargin.y = RoundToGrid(newMargin.y, g_symGridSize.m_value);
      }
      // The floating symbol is erased at d, where it was last painted, not at the clamped and
      // rounded margin.
      if (symbol) symbol->EraseInEditor(d);
      // Only the margin changes, no coordinate inside the symbol, so this path does not mark the
      // symbol as modified.
      m_context->margin = newMargin;
      selection.SetDragOffset(CSchPoint());
      RepaintAll();
    }
  } else if (symbol && selection.ItemCount() && (!IsZero(d) || reference)) {
    // Pins and graphics take the displacement snapped to the grid, texts the one snapped to the
    // text grid. A short drag can therefore move only the texts, when dg comes out as zero and dt
    // does not.
    CSchPoint dg = d, dt = d;
    if (m_window) {
      m_window->SnapToGrid(&dg);
      m_window->SnapToTextGrid(&dt);
    }
    if (!reference && IsZero(dg) && IsZero(dt)) {
      // Nothing moves.
    } else {
      changed = true;
      const bool ako = IsAko(symbol);
      // An alignment moves every item onto the reference's line.
      auto own = [&](const CSchPoint& at, bool text) {
        if (!reference) return text ? dt : dg;
        // With 'h', a reference at y 50 moves an item at y 30 by (0,20); with another letter, a
        // reference at x 50 moves an item at x 80 by (-30,0). What is snapped afterwards is the
        // move, not the resulting position.
        CSchPoint move = letter == 'h' ? CSchPoint(0, reference->y - at.y) : CSchPoint(reference->x - at.x, 0);
        if (m_window) {
          if (text)
            m_window->SnapToTextGrid(&move);
          else
            m_window->SnapToGrid(&move);
        }
        return move;
      };
      if (!ako) {
        for (CSymbolPin* pin : selection.GetPins()) {
          // Invalidated before the move, while the pin still knows its old place; afterwards that
          // area would not be repainted.
          pin->Invalidate(&margin, nullptr, 0, 0);
          CSchPoint move = own(pin->GetLocalPosition(), false);
          // Each item is clamped by its own box, so one near the page's edge stops there while the
          // others keep their full move.
          ClampMove(&move, pin->GetBox(nullptr, nullptr, 0, 0, 0, 0), margin);
          pin->MoveBy(move);
          pin->DrawPin(&margin, nullptr, 0, 0, DE_PIN, 0, 0, nullptr, nullptr);
        }
        for (CPtrDListNode* n = selection.GetGraphics().GetHead(); n; n = n->next) {
          auto* item = static_cast<CGraphicItem*>(n->data);
          item->Invalidate(&margin);
          CSchPoint move = own(item->GetPositionCopy(), IsText(item));
          ClampMove(&move, item->GetBoundsRect(), margin);
          item->Move(move);
        }
      }
      // Attributes are moved for derived symbols too, which is why this loop stands outside the
      // test above.
      for (CPtrDListNode* n = selection.GetAttributes().GetHead(); n; n = n->next) {
        auto* attr = static_cast<CAttribute*>(n->data);
        attr->InvalidateText(&margin, nullptr, 0, 0, nullptr);
        attr->SetAttrFlags(attr->GetAttrFlags() & ~CAttribute::kNotWritten);
        CSchPoint move = own(attr->GetPositionCopy(), true);
        ClampMove(&move, attr->GetBoundsRect(), margin);
        attr->Move(move);
      }
      symbol->UpdateTextExtents();
      if (!reference && selection.IsBoxShown()) {
        CSchRect box = selection.GetBox();
        box.Offset(dg.x, dg.y);
        selection.SetBox(&box);
      }
    }
  }
  selection.SetAnchor(CSchPoint());
  selection.SetDragOffset(CSchPoint());
  selection.Draw(m_window, DE_SELECTION);
  if (!reference && selection.IsBoxShown()) selection.DrawSelectionBox(m_window);
  if (changed) MarkSymbolChanged();
  return 0;
}

int CSymEditMode::CancelMove(const CSchPoint*) {
  CSymbolSelection& selection = m_context->selection;
  // During an origin drag the margin is not touched, so dropping the offset and repainting puts
  // the symbol back where it was.
  if (m_context->originDrag) {
    if (m_context->symbol) m_context->symbol->EraseInEditor(selection.GetDragOffset());
    m_context->originDrag = false;
    selection.SetAnchor(CSchPoint());
    selection.SetDragOffset(CSchPoint());
    RepaintAll();
    return 0;
  }
  // The items themselves have not moved during the drag, only their rubber band, so there are no
  // positions to restore.
  EraseMoving(selection, m_window);
  selection.SetAnchor(CSchPoint());
  selection.SetDragOffset(CSchPoint());
  selection.Draw(m_window, DE_SELECTION);
  if (selection.IsBoxShown()) selection.DrawSelectionBox(m_window);
  return 0;
}

// ---- placing floating items ----

void CSymEditMode::StampFloating(const CSchPoint* point) {
  // Hands the floating items to the symbol at their displacement from the anchor; a null point
  // means no displacement. Afterwards the symbol owns them while the selection still lists them,
  // so the caller must let go of them with ClearSelection(0) and not DeleteItems.
  CSymbol* symbol = m_context->symbol;
  CSymbolSelection& selection = m_context->selection;
  const CSchPoint margin = m_context->margin;
  EraseMoving(selection, m_window);
  const CSchPoint d = point ? Minus(*point, selection.GetAnchor()) : CSchPoint();
  selection.SetDragOffset(d);
  CSchPoint dg = d, dt = d;
  if (m_window) {
    m_window->SnapToGrid(&dg);
    m_window->SnapToTextGrid(&dt);
  }
  if (!symbol) return;
  int i = 0;
  for (CPtrDListNode* n = selection.GetAttributes().GetHead(); n; n = n->next, ++i) {
    // Only attributes without an owner go to the symbol itself; one that belongs to a pin comes in
    // with that pin.
    if (selection.GetAttributeOwner(i)) continue;
    auto* attr = static_cast<CAttribute*>(n->data);
    attr->Move(dt);
    symbol->ReplaceAttribute(attr, 0);
    attr->Draw(&margin, nullptr, 0, 0, nullptr, 1);
    MarkSymbolChanged();
  }
  if (IsAko(symbol)) {
    // A derived symbol takes no pins or graphics of its own: the floating
    // ones have nowhere to go.
    std::vector<CGraphicItem*> graphics;
    // Collected first, because RemoveGraphic changes the list this loop walks. Graphics that
    // belong to a pin are left out, as they are not deleted separately.
    i = 0;
    for (CPtrDListNode* n = selection.GetGraphics().GetHead(); n; n = n->next, ++i)
      if (!selection.GetGraphicOwner(i)) graphics.push_back(static_cast<CGraphicItem*>(n->data));
    for (CGraphicItem* g : graphics) {
      selection.RemoveGraphic(g);
      delete g;
    }
    while (!selection.GetPins().empty()) {
      CSymbolPin* pin = selection.GetPins().front();
      // Taken out of the selection before being deleted, so the selection never holds a dead
      // pointer and the loop comes to its end.
      selection.RemovePin(pin);
      delete pin;
    }
  } else {
    i = 0;
    for (CPtrDListNode* n = selection.GetGraphics().GetHead(); n; n = n->next, ++i) {
      if (selection.GetGraphicOwner(i)) continue;
      auto* item = static_cast<CGraphicItem*>(n->data);
      symbol->AddGraphic(item);
      item->Move(IsText(item) ? dt : dg);
      item->DrawPlain(&margin, nullptr);
      MarkSymbolChanged();
    }
    for (CSymbolPin* pin : selection.GetPins()) {
      pin->MoveBy(dg);
      symbol->AddPin(pin);
      pin->DrawPin(&margin, nullptr, 0, 0, DE_PIN, 0, 0, nullptr, nullptr);
      MarkSymbolChanged();
    }
  }
  if (selection.IsBoxShown()) {
    selection.SetDragOffset(CSchPoint());
    selection.DrawSelectionBox(m_window);
    CSchRect box = selection.GetBox();
    box.Offset(dg.x, dg.y);
    selection.SetBox(&box);
  }
}

// Places the floating items and leaves copies floating in their stead. The copies are made before
// StampFloating, since that moves the originals and gives them to the symbol.
int CSymEditMode::StampAndRepeat(const CSchPoint* point) {
  if (!point || !m_context->symbol) return 0;
  CSymbolSelection& selection = m_context->selection;
  CSymbolSelection copies(m_window);
  selection.CopyTo(&copies);
  // StampFloating shifts the box along with the items, so the frame is saved here for the next
  // round.
  const bool frameShown = selection.IsBoxShown();
  const CSchRect frameBefore = selection.GetBox();
  const CSchPoint anchor = selection.GetAnchor();
  // What was placed before goes out of the last placed set first: a text
  // placed now replaces the symbol's text of its name, which may be one of
  // them.
  CSymbolSelection& placed = m_context->lastPlaced;
  placed.ClearSelection(0);
  StampFloating(point);
  // What was just placed is what Repeat places again.
  placed.AppendItemsOf(selection, false);
  if (frameShown) placed.SetBox(&frameBefore);
  placed.SetAnchor(*point);
  // The copies float on.
  selection.ClearSelection(0);
  selection.AppendItemsOf(copies, false);
  // The copies now belong to the selection. The local set must let go of them before it is
  // destroyed at the return.
  copies.ForgetItems();
  if (m_context->mode == 22 && placed.IsBoxShown()) selection.SetBox(&frameBefore);
  selection.SetAnchor(anchor);
  // The copies keep the original positions, so they need the full displacement to appear at the
  // pointer: anchor (100,100) and point (130,110) give (30,10), right where the originals were
  // just placed.
  selection.SetDragOffset(Minus(*point, anchor));
  selection.DrawDrag(m_window);
  return 0;
}

// Ends a run of placements: the items still floating are discarded and the ones placed last become
// the selection.
int CSymEditMode::EndPlacement(const CSchPoint*) {
  CSymbolSelection& selection = m_context->selection;
  const int mode = m_context->mode;
  if (mode == 20 || mode == 22) {
    EraseMoving(selection, m_window);
    m_context->drawing[CSymEditContext::kLastGraphic] = nullptr;
    if (m_window) m_window->ClearPrompt();
  }
  // The floating items were never given to the symbol, so they are deleted and not merely
  // released. This must follow the erasing above, which still draws them.
  selection.DeleteItems(m_window);
  CSymbolSelection& placed = m_context->lastPlaced;
  selection.AppendItemsOf(placed, true);
  if (selection.ItemCount() && placed.IsBoxShown()) {
    const CSchRect frame = placed.GetBox();
    selection.SetBox(&frame);
  } else if (!selection.ItemCount()) {
    selection.SetBoxShown(false);
  }
  selection.SetDragOffset(CSchPoint());
  if (selection.IsBoxShown()) selection.DrawSelectionBox(m_window);
  selection.Draw(m_window, DE_SELECTION);
  return 0;
}

int CSymEditMode::PlacePinAndNext(const CSchPoint* point) {
  CSymbolSelection& selection = m_context->selection;
  // A derived symbol must be refused here: StampFloating would delete the floating pin, and the
  // code below goes on using it.
  if (!point || !m_context->symbol || IsAko(m_context->symbol) || selection.GetPins().empty()) return 0;
  CSymbolPin* pin = selection.GetPins().front();
  // The name is taken at the moment of placing, so a change to nextPinName while the pin floats
  // still reaches it.
  pin->SetName(m_context->nextPinName);
  StampFloating(point);
  m_context->drawing[CSymEditContext::kLastPin] = pin;
  // The next pin: a copy with the name and the number stepped on.
  CSymbolPin* next = pin->Clone();
  char name[CSymEditContext::kPinNameSize];
  std::snprintf(name, sizeof name, "%s", pin->GetName());
  IncrementNameIndex(name, static_cast<int>(sizeof name));
  char number[CSymEditContext::kPinNameSize];
  // The number is stepped on from the context's nextPinNumber, while the name comes from the
  // placed pin. Both buffers have a fixed size, and a longer text is cut and still terminated.
  std::snprintf(number, sizeof number, "%s", m_context->nextPinNumber);
  IncrementNameIndex(number, static_cast<int>(sizeof number));
  next->SetName(name);
  next->SetPinNumber(number);
  std::snprintf(m_context->nextPinName, sizeof m_context->nextPinName, "%s", name);
  std::snprintf(m_context->nextPinNumber, sizeof m_context->nextPinNumber, "%s", number);
  // The placed pin is the symbol's now; the copy floats at the pointer.
  selection.ClearSelection(0);
  CSchPoint at = *point;
  if (m_window) m_window->SnapToGrid(&at);
  // The clone carries the placed pin's position, so it is set to an absolute one, the snapped
  // pointer less the margin. The anchor is that snapped point and the offset what is left over: a
  // pointer at (53,47) snapped to (50,50) leaves (3,-3).
  next->MoveTo(Minus(at, m_context->margin));
  next->SetSelected(1);
  selection.SelectPin(next, m_window);
  selection.SetAnchor(at);
  selection.SetDragOffset(Minus(*point, at));
  selection.DrawDrag(m_window);
  return 0;
}

int CSymEditMode::EndPinPlacement(const CSchPoint*) {
  CSymbolSelection& selection = m_context->selection;
  EraseMoving(selection, m_window);
  selection.DeleteItems(m_window);
  auto* last = static_cast<CSymbolPin*>(m_context->drawing[CSymEditContext::kLastPin]);
  // With no pin placed there is nothing to select, and the next name and number stay as they are.
  if (!last) return 0;
  selection.SelectPin(last, m_window);
  selection.SetDragOffset(CSchPoint());
  selection.Draw(m_window, DE_SELECTION);
  // The pin that floated last was never placed, so the name and number go back from its stepped-on
  // values to those of the last placed pin.
  std::snprintf(m_context->nextPinName, sizeof m_context->nextPinName, "%s", last->GetName());
  const char* number = last->GetPinNumber();
  std::snprintf(m_context->nextPinNumber, sizeof m_context->nextPinNumber, "%s", number ? number : "");
  return 0;
}

// ---- zooming ----

int CSymEditMode::ZoomAtPoint(const CSchPoint* point) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!m_context->symbol || !point || !device) return 0;
  // Saved before the zoom, so the history holds the view being left.
  m_context->PushViewHistory();
  CSymbolSelection& selection = m_context->selection;
  switch (m_context->mode) {
    case 25: device->Zoom(g_symZoomDelta.m_value, point); break;
    case 26: device->Zoom(-g_symZoomDelta.m_value, point); break;
    case 29: device->Zoom(0, point); break;
    case 28:
      if (selection.IsBoxShown()) {
        // The selection box is in local coordinates and the device zooms in page coordinates,
        // hence the margin is added. Without a shown frame mode 28 leaves the scale alone, but the
        // selection is still released and the window repainted.
        CSchRect frame = selection.GetBox();
        frame.Offset(m_context->margin.x, m_context->margin.y);
        device->ZoomToRect(&frame);
      }
      selection.ClearSelection(0);
      break;
    default: break;
  }
  m_context->zoomCentre = *point;
  RepaintAll();
  SetArrow();
  if (m_window) {
    m_window->UpdateScrollBars();
    m_window->ClearStatusPrompt();
  }
  return 0;
}

int CSymEditMode::CancelZoomPick(const CSchPoint*) {
  SetArrow();
  if (m_window) m_window->ClearStatusPrompt();
  return 0;
}

// ---- the window's painting ----

void CSymEditMode::Paint(const CSchRect* rect) {
  // Paints in layers, each over the last: background, symbol, working copy, then what the mode
  // calls for. A null rectangle means the whole current view.
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return;
  CSchRect area;
  if (rect) {
    area = *rect;
  } else {
    CSchPoint origin, extent;
    device->GetView(&origin, &extent);
    // The view comes as an origin and a size, so the far corner is their sum: origin (10,10) and
    // extent (200,100) end at (210,110).
    area = CSchRect(origin.x, origin.y, origin.x + extent.x, origin.y + extent.y);
  }
  device->EraseBackground(&area);
  const CSchPoint margin = m_context->margin;
  if (m_context->symbol) m_context->symbol->PaintInEditor(margin, &area);
  // The drawing slots are untyped, so this cast holds only for those that store graphics; kLastPin
  // stores a pin and is read with its own cast in EndPinPlacement.
  auto word = [&](int index) { return static_cast<CGraphicItem*>(m_context->drawing[index]); };
  if (CGraphicItem* copy = word(CSymEditContext::kWorkingCopy)) copy->DrawRubberBand(&margin);
  CSymbolSelection& selection = m_context->selection;
  bool frameDrawn = false;
  switch (m_context->mode) {
    case 3:
    case 14:
      if (CGraphicItem* item = word(CSymEditContext::kPolyline)) item->DrawRubberBand(&margin);
      break;
    case 4:
    case 20:
    case 22:
    case 24:
      selection.DrawDrag(m_window);
      // The floating modes leave the frame to DrawDrag. Drawing it once more below would take it
      // off the screen again.
      frameDrawn = true;
      break;
    case 7:
    case 8:
      if (CGraphicItem* item = word(CSymEditContext::kArc)) item->DrawRubberBand(&margin);
      break;
    case 10:
      if (CGraphicItem* item = word(CSymEditContext::kBox)) item->DrawRubberBand(&margin);
      break;
    case 12:
      if (CGraphicItem* item = word(CSymEditContext::kCircle)) item->DrawRubberBand(&margin);
      break;
    case 16:
      if (CSymbol* symbol = m_context->symbol) {
        // A temporary box from the symbol's origin to its width and height shows the current
        // extent under the one being drawn; it is never added to the symbol.
        CBoxItem extent(0, 0, symbol->GetWidth(), symbol->GetHeight(), DE_SYMBOLS);
        extent.DrawRubberBand(&margin);
      }
      if (CGraphicItem* item = word(CSymEditContext::kBox)) item->DrawRubberBand(&margin);
      break;
    default:
      selection.Draw(m_window, DE_SELECTION);
      break;
  }
  if (!frameDrawn && selection.IsBoxShown()) selection.DrawSelectionBox(m_window);
}
