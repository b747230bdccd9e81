// The Edit menu's selection commands of the symbol editor: Undelete, Cut,
// Copy, Paste, Delete, Rotate, Flip, the two Aligns, Bring to Front, Send
// to Back and Redraw, on the editing context's selection sets and the
// paste buffer all symbol windows share.
#include <algorithm>
#include <vector>

#include "common/msgbox.h"
#include "platform/window/window.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/symedit/symbol_command_steps.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_editor_settings.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

using Ctx = CSymEditContext;
using namespace symbol_command_steps;

constexpr int kWarnAko = 3005;  // "Cannot modify pins or graphics - ... (AKO): "

// The messages of a refused turn: Rotate's, then Flip's.
struct TurnTexts {
  int offPage;       // some item would leave the page (the set's check)
  int outsideOrigin;  // the turned frame would reach a negative coordinate
  int oneRefused;
  int someRefused;
};
constexpr TurnTexts kRotateTexts{2702, 2689, 2687, 2688};
constexpr TurnTexts kFlipTexts{2703, 2692, 2690, 2691};

// The placing modes, in which the selection floats with the pointer.
constexpr int kModePin = 4;
// Turn asks this to decide whether the selection is shown as a rubber band to be taken off and
// redrawn, or as highlighted items with a box.
bool IsPlacingMode(int mode) { return mode == kModePin || mode == 20 || mode == 22 || mode == 24; }


void Repaint(CSymEditContext* context) {
  if (context->window) context->window->RepaintWindow();
}

// The result is a snapshot, so callers can deselect, remove or delete items while walking it
// without losing the list node they stand on. The cast is unchecked: T must be the type the list
// really holds.
template <class T>
std::vector<T*> ItemsOf(const CPtrDList& list) {
  std::vector<T*> items;
  for (CPtrDListNode* n = list.GetHead(); n; n = n->next) items.push_back(static_cast<T*>(n->data));
  return items;
}

// Deletes every item of a set whose items are copies of its own (the paste
// buffer) and empties it.
void DeleteCopies(CSymbolSelection& set, CSymEditContext* context) {
  for (CGraphicItem* g : ItemsOf<CGraphicItem>(set.GetGraphics())) {
    // The context may still point at this copy as its last graphic; the pointer is cleared before
    // the delete so that it can't dangle. A null context skips this step.
    if (context && context->drawing[Ctx::kLastGraphic] == g) context->drawing[Ctx::kLastGraphic] = nullptr;
    delete g;
  }
  for (CAttribute* a : ItemsOf<CAttribute>(set.GetAttributes())) delete a;
  for (CSymbolPin* pin : set.GetPins()) delete pin;
  // The lists hold freed pointers here, so they are emptied without touching the items.
  // ClearSelection would write to each item's selected flag.
  set.ForgetItems();
}

// Where a set's items are: its first graphic, else its first pin, else its
// first attribute.
CSchPoint ReferenceOf(const CSymbolSelection& set) {
  // The order matters to Paste, which moves the whole set by the distance between this one item
  // and its target. An empty set gives a default point.
  if (CPtrDListNode* n = set.GetGraphics().GetHead()) return static_cast<CGraphicItem*>(n->data)->GetPositionCopy();
  if (!set.GetPins().empty()) return set.GetPins().front()->GetLocalPosition();
  if (CPtrDListNode* n = set.GetAttributes().GetHead()) return static_cast<CAttribute*>(n->data)->GetPositionCopy();
  return CSchPoint();
}

// The items of the selection (floating copies) moved by offset into the
// symbol; they stay selected.
void JoinSymbol(CSymEditContext* context, const CSchPoint& offset) {
  // The symbol is used unchecked, so callers must have one. Items are moved before they are handed
  // over, and the symbol holds the same objects that stay in the selection.
  CSymbol* symbol = context->symbol;
  CSymbolSelection& selection = context->selection;
  for (CAttribute* a : ItemsOf<CAttribute>(selection.GetAttributes())) {
    a->Move(offset);
    symbol->ReplaceAttribute(a, 0);
  }
  for (CGraphicItem* g : ItemsOf<CGraphicItem>(selection.GetGraphics())) {
    g->Move(offset);
    symbol->AddGraphic(g);
  }
  for (CSymbolPin* pin : selection.GetPins()) {
    pin->MoveBy(offset);
    symbol->AddPin(pin);
  }
}

// Returns 1 when the turn was refused as a whole or by at least one item, and 0 when all turned or
// nothing was selected. A result of 1 therefore doesn't mean that nothing changed.
int Turn(CSymEditContext* context, bool flip) {
  const TurnTexts& texts = flip ? kFlipTexts : kRotateTexts;
  CSymbolSelection& selection = context->selection;
  CSymbolEditWindow* window = context->window;
  if (window) window->ClearPrompt();
  // The centre: the frame's, snapped to the grid, else the set's anchor.
  CSchPoint centre = selection.GetAnchor();
  if (selection.IsBoxShown()) {
    const CSchRect box = selection.GetBox();
    centre = CSchPoint(box.left + (box.right - box.left) / 2, box.top + (box.bottom - box.top) / 2);
    if (window) window->SnapToGrid(&centre);
  }
  // This test comes before anything is taken off the window or moved, so this exit needs no
  // restore. It looks only at graphic items of the symbol's own; other items can still refuse one
  // by one in Rotate or Mirror.
  if (selection.TurnLeavesPage(centre, flip)) {
    MessageBeep(0);
    if (window) window->ShowPromptId(texts.offPage);
    return 1;
  }
  if (!selection.ItemCount()) return 0;
  const bool placing = IsPlacingMode(context->mode);
  CSymbolPin* placed = nullptr;
  CSchPoint placedBefore;
  if (placing) {
    // The band is taken off while the items still have their old shape; drawn after the turn, it
    // would no longer cover what is on the window.
    selection.DrawDragAlt(window);
    if (context->mode == kModePin && !selection.GetPins().empty()) {
      // The pin being placed turns where the pointer holds it.
      placed = selection.GetPins().back();
      placedBefore = placed->GetLocalPosition();
      CSchPoint at;
      if (window && window->GetPointerPagePoint(&at)) {
        window->SnapToGrid(&at);
        // The pointer is in page coordinates and the pin in the symbol's, so the margin comes off:
        // a snapped x of 130 with a margin of 30 puts the pin at 100.
        placed->MoveTo(Minus(at, context->margin));
      }
    }
  } else {
    // The box is drawn inverted, so drawing it a second time removes it. That must happen before
    // SetBox changes its corners.
    if (selection.IsBoxShown()) selection.DrawSelectionBox(window);
    selection.Erase(window);
  }
  // Shared by the refused and the completed turn, as the counterpart of the steps above that took
  // the drawing off. A pin being placed goes back to its stored position even after a successful
  // turn, because the drag offset is still counted from there.
  auto restore = [&]() {
    if (placing) {
      if (placed) placed->MoveTo(placedBefore);
      selection.DrawDrag(window);
    } else {
      if (selection.IsBoxShown()) selection.DrawSelectionBox(window);
      selection.Draw(window, DE_SELECTION);
    }
  };
  // Stays null without a shown box, and Rotate or Mirror then turns about the first picked item's
  // place.
  const CSchPoint* about = nullptr;
  if (selection.IsBoxShown()) {
    const CSchRect box = selection.GetBox();
    CSchPoint first(box.left, box.top), second(box.right, box.bottom);
    // Two opposite corners are enough to find the turned frame. A box from (10, 20) to (30, 120)
    // about (20, 70) has half sizes 10 and 50; a quarter turn swaps them, so x runs from -30 to 70
    // and the turn is refused.
    first.Transform(&centre, 0, 0, flip ? 0 : 900, flip ? 1 : 0);
    second.Transform(&centre, 0, 0, flip ? 0 : 900, flip ? 1 : 0);
    if (std::min(first.x, second.x) < 0 || std::min(first.y, second.y) < 0) {
      // Nothing moves: the items and the frame are shown as they were.
      MsgBoxWarningId(static_cast<UINT>(texts.outsideOrigin), nullptr);
      restore();
      return 1;
    }
    CSchRect turned(first, second);
    // Turning or mirroring can swap left with right or top with bottom, so the corners are put in
    // order before the box is stored.
    turned.Normalize();
    selection.SetBox(&turned);
    about = &centre;
  }
  // The result counts the items that refused. The others stay turned, so the steps below run in
  // either case and the symbol is marked as changed.
  const int refused = flip ? selection.Mirror(about, window) : selection.Rotate(about, window);
  if (refused == 1) MsgBoxWarningId(static_cast<UINT>(texts.oneRefused), nullptr);
  if (refused >= 2) MsgBoxWarningId(static_cast<UINT>(texts.someRefused), nullptr);
  if (context->symbol) context->symbol->UpdateTextExtents();
  restore();
  MarkChanged(context);
  return refused ? 1 : 0;
}

// Reorders the symbol's graphics: the selected ones (in selection order)
// at the end, or each in turn put at the head.
void Reorder(CSymEditContext* context, bool toFront) {
  CSymbol* symbol = context->symbol;
  if (!symbol) return;
  std::vector<CGraphicItem*> chosen;
  int i = 0;
  for (CGraphicItem* g : ItemsOf<CGraphicItem>(context->selection.GetGraphics())) {
    // The index advances for every graphic, also for those skipped, to keep in step with the owner
    // list. A pin's graphics are left out because the order changed here is that of the symbol's
    // own list.
    if (!context->selection.GetGraphicOwner(i++)) chosen.push_back(g);
  }
  if (chosen.empty()) return;
  std::vector<CGraphicItem*> all;
  for (int k = 0; k < symbol->GetGraphicCount(); ++k) all.push_back(symbol->GetGraphic(k));
  std::vector<CGraphicItem*> order;
  std::vector<CGraphicItem*> placed;
  for (CGraphicItem* g : chosen)
    if (std::find(all.begin(), all.end(), g) != all.end()) placed.push_back(g);
  // Reversed, as if each item in turn were put at the head. With graphics 1, 2, 3, 4 and 2 then 4
  // selected, sending back gives 4, 2, 1, 3 and bringing to front gives 1, 3, 2, 4.
  if (!toFront) order.assign(placed.rbegin(), placed.rend());
  for (CGraphicItem* g : all)
    if (std::find(placed.begin(), placed.end(), g) == placed.end()) order.push_back(g);
  if (toFront) order.insert(order.end(), placed.begin(), placed.end());
  // The list is rebuilt by removing everything and adding it again. This relies on RemoveGraphic
  // leaving the objects alive and on AddGraphic appending.
  for (CGraphicItem* g : all) symbol->RemoveGraphic(g);
  for (CGraphicItem* g : order) symbol->AddGraphic(g);
  MarkChanged(context);
  if (!toFront)
    for (CGraphicItem* g : placed) context->selection.DeselectGraphic(g, context->window);
  Repaint(context);
}

}  // namespace

CSymbolSelection& CSymEditCommands::PasteBuffer() {
  // Created on the first call and shared by all callers. It has no window of its own, and its
  // items are copies that it owns until DeleteCopies frees them.
  static CSymbolSelection buffer;
  return buffer;
}

int CSymEditCommands::Redraw(CSymEditContext* context) {
  if (context) Repaint(context);
  return 0;
}

int CSymEditCommands::Undelete(CSymEditContext* context) {
  if (!context) return 1;
  // The current selection is dropped even when there turns out to be nothing to bring back.
  DropSelection(context);
  CSymbolSelection& deleted = context->deletedItems;
  CSymbolSelection& selection = context->selection;
  CSymbol* symbol = context->symbol;
  if (!deleted.ItemCount() || !symbol) return 1;
  CSymbolEditWindow* window = context->window;
  for (CGraphicItem* g : ItemsOf<CGraphicItem>(deleted.GetGraphics())) {
    symbol->AddGraphic(g);
    // The owner is null because DeleteSelection deselects a pin's parts before it deletes, so a
    // separately deleted graphic or attribute belongs to the symbol itself.
    selection.SelectGraphic(g, window, nullptr);
  }
  for (CSymbolPin* pin : deleted.GetPins()) {
    symbol->AddPin(pin);
    selection.SelectPin(pin, window);
  }
  for (CAttribute* a : ItemsOf<CAttribute>(deleted.GetAttributes())) {
    symbol->ReplaceAttribute(a, 0);
    selection.SelectAttribute(a, window, nullptr);
  }
  // The items are the symbol's again.
  deleted.ForgetItems();
  selection.Draw(window, DE_SELECTION);
  MarkChanged(context);
  Repaint(context);
  return 0;
}

int CSymEditCommands::DeleteSelection(CSymEditContext* context) {
  if (!context || !context->symbol) return 0;
  CSymbolSelection& selection = context->selection;
  if (!selection.ItemCount()) return 0;
  CSymbol* symbol = context->symbol;
  CSymbolEditWindow* window = context->window;
  if (IsDerived(symbol)) {
    // Only the symbol's own attributes may go.
    bool dropped = false;
    for (CGraphicItem* g : ItemsOf<CGraphicItem>(selection.GetGraphics())) {
      selection.DeselectGraphic(g, window);
      dropped = true;
    }
    // A copy of the list, since DeselectPin takes entries out of the selection's own vector during
    // the loop.
    const std::vector<CSymbolPin*> pins = selection.GetPins();
    for (CSymbolPin* pin : pins) {
      selection.DeselectPin(pin, window);
      dropped = true;
    }
    for (CAttribute* a : ItemsOf<CAttribute>(selection.GetAttributes())) {
      // This flag marks attributes that come from the base, the same mark that is set further down
      // on copies of the base's attributes.
      if (a->GetAttrFlags() & CAttribute::kNotWritten) {
        selection.DeselectAttribute(a, window);
        dropped = true;
      }
    }
    if (dropped) MsgBoxWarningId(kWarnAko, symbol->GetAkoName());
    if (!selection.ItemCount()) return 0;
  }
  // A pin's parts go only with their pin.
  {
    // Parts are collected first and deselected afterwards: deselecting inside the loop would shift
    // the owner list and the index would name the wrong owner.
    std::vector<CGraphicItem*> parts;
    int i = 0;
    for (CGraphicItem* g : ItemsOf<CGraphicItem>(selection.GetGraphics()))
      if (selection.GetGraphicOwner(i++)) parts.push_back(g);
    for (CGraphicItem* g : parts) selection.DeselectGraphic(g, window);
    std::vector<CAttribute*> pinAttributes;
    i = 0;
    for (CAttribute* a : ItemsOf<CAttribute>(selection.GetAttributes()))
      if (selection.GetAttributeOwner(i++)) pinAttributes.push_back(a);
    for (CAttribute* a : pinAttributes) selection.DeselectAttribute(a, window);
  }
  // An own attribute that overrides the base's gives the base's back.
  std::vector<CAttribute*> inherited;
  if (CSymbol* base = symbol->GetAkoBase()) {
    for (CAttribute* a : ItemsOf<CAttribute>(selection.GetAttributes())) {
      CAttribute* original = base->FindAttributeNamedLike(a->GetName());
      if (!original) continue;
      auto* copy = new CAttribute(*original);
      // The flag keeps the copy distinguishable from an own attribute, so a later delete on this
      // derived symbol refuses it.
      copy->SetAttrFlags(copy->GetAttrFlags() | CAttribute::kNotWritten);
      inherited.push_back(copy);
    }
  }
  selection.Erase(window);
  CSymbolSelection& deleted = context->deletedItems;
  // Only one deletion can be undone. The previous one is freed here, and this must precede the
  // append, or the items just being deleted would be freed with it.
  deleted.DeleteItems(window);
  deleted.AppendItemsOf(selection, false);
  // Works from the selection's lists, so it must run before ClearSelection. The objects live on in
  // the deleted set, where Undelete finds them.
  selection.RemoveFromSymbol(symbol, window);
  selection.ClearSelection(0);
  MarkChanged(context);
  const CSchPoint margin = context->margin;
  for (CAttribute* copy : inherited) {
    // Added only now, after the overriding attribute has left the symbol.
    symbol->ReplaceAttribute(copy, 0);
    copy->Draw(&margin, nullptr, 0, 0, nullptr, 1);
  }
  return 0;
}

int CSymEditCommands::CopySelection(CSymEditContext* context) {
  if (!context || !context->selection.ItemCount()) return 1;
  CSymbolSelection& buffer = PasteBuffer();
  // CopyTo appends, so the old copies must go first. With nothing selected the function has
  // already returned and the buffer keeps its contents.
  DeleteCopies(buffer, context);
  context->selection.CopyTo(&buffer);
  return 0;
}

int CSymEditCommands::Paste(CSymEditContext* context, int repeat) {
  if (!context) return 1;
  DropSelection(context);
  CSymbolSelection& buffer = PasteBuffer();
  if (!buffer.ItemCount()) return 1;
  CSymbolSelection& selection = context->selection;
  CSymbolEditWindow* window = context->window;
  // The buffer is copied, not emptied, so the same items can be pasted again.
  buffer.CopyTo(&selection);
  const CSchPoint reference = ReferenceOf(selection);
  if (repeat && g_symAutoRpt.m_value && context->symbol) {
    const CSchPoint target =
        Plus(context->lastPlaced.GetAnchor(), CSchPoint(g_symAutoRptX.m_value, g_symAutoRptY.m_value));
    // The target is stored as the next starting point, so repeats step onward. With a last anchor
    // of (100, 50), a step of (0, 20) and a reference of (30, 30), the target is (100, 70) and the
    // items move by (70, 40); the next paste aims at (100, 90).
    context->lastPlaced.SetAnchor(target);
    JoinSymbol(context, Minus(target, reference));
    selection.SetAnchor(ReferenceOf(selection));
    selection.SetDragOffset(CSchPoint());
    if (selection.IsBoxShown()) {
      CSchRect box = selection.GetBox();
      // The box was copied along with the items and must move by the same distance to stay around
      // them.
      box.Offset(target.x - reference.x, target.y - reference.y);
      selection.SetBox(&box);
    }
    selection.Draw(window, DE_SELECTION);
    if (selection.IsBoxShown()) selection.DrawSelectionBox(window);
    MarkChanged(context);
    return 0;
  }
  // From here the copies only float: they are in the selection but not yet in the symbol, and
  // nothing is marked as changed.
  context->mode = 22;
  const CSchPoint anchor = Plus(reference, context->margin);
  // Starting at the anchor gives a zero drag offset when there is no window to ask. With an anchor
  // of (40, 40) and the pointer at (140, 90), the offset is (100, 50).
  CSchPoint pointer = anchor;
  if (window) window->GetPointerPagePoint(&pointer);
  selection.SetAnchor(anchor);
  selection.SetDragOffset(Minus(pointer, anchor));
  selection.DrawDrag(window);
  return 0;
}

int CSymEditCommands::RotateSelection(CSymEditContext* context) { return context ? Turn(context, false) : 0; }

int CSymEditCommands::FlipSelection(CSymEditContext* context) { return context ? Turn(context, true) : 0; }

int CSymEditCommands::AlignHorizontal(CSymEditContext* context) {
  if (context) context->selection.Align('h', context->window);
  return 0;
}

int CSymEditCommands::AlignVertical(CSymEditContext* context) {
  if (context) context->selection.Align('v', context->window);
  return 0;
}

int CSymEditCommands::BringToFront(CSymEditContext* context) {
  if (context) Reorder(context, true);
  return 0;
}

int CSymEditCommands::SendToBack(CSymEditContext* context) {
  // Unlike BringToFront, this leaves the moved graphics deselected.
  if (context) Reorder(context, false);
  return 0;
}
