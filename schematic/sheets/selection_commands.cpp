// The commands the tools and view menus apply to a selection: drag
// feedback and dragging, moving selected attribute texts, editing the
// selected items one by one or all at once, showing and hiding bias-point
// values, and whether a menu command applies.
//
// Every change goes through the page's edit levels: each object to change
// is replaced by its edit copy (BeginEdit), with the page's state saved
// first, and a copy that ends up unchanged is taken back and that state
// restored.
#include <cstring>
#include <vector>

#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/selection_handles.h"
#include "schematic/objects/selection_queries.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/selection.h"
#include "schematic/sheets/selection_window.h"

namespace {

constexpr int kContinueEditingQuestion = 29074;  // "Continue editing selected items?    "
constexpr int kContinueEditingTitle = 29073;     // "Tornvik"

bool IsZero(const CSchPoint& p) { return p.x == 0 && p.y == 0; }

// False for an object without a net and for one that is its own owner net, so a net itself is not
// held back from the drag.
bool BelongsToNet(CSchObject* o) {
  CSchObject* net = o->GetOwnerNet();
  return net && net != o;
}

// Whether the user goes on with the remaining items.
bool ContinueEditing() {
  return MsgBoxOkCancelId(kContinueEditingQuestion, kContinueEditingTitle, nullptr, 1) == MSGBOX_OK;
}

// The edit level a command started is taken back when it changed nothing.
void EndChange(CSchPage* page, bool started, int changes) {
  // A command that changed something keeps its level; the work set is released and nothing is
  // taken back.
  if (changes) {
    page->ReleaseWorkSet();
    return;
  }
  if (!started) return;
  // A command that moved the page from level 4 to 5 and then changed nothing puts it back to 4.
  // Level 1 is not lowered any further.
  if (page->GetEditLevel() > 1) page->SetEditLevel(page->GetEditLevel() - 1);
  page->ReleaseWorkSet();
  page->DiscardRedo();
}

void EraseAllAttributes(CSchObject* o) {
  if (!o->GetAttributes()) return;
  for (CPtrDListNode* n = o->GetAttributes()->GetHead(); n; n = n->next)
    o->EraseAttribute(static_cast<CAttribute*>(n->data));
}

// Used after an attribute edit that changed nothing, to bring back the texts that
// EraseAllAttributes took off before the dialog.
void InvalidateAllAttributes(CSchObject* o) {
  if (!o->GetAttributes()) return;
  for (CPtrDListNode* n = o->GetAttributes()->GetHead(); n; n = n->next)
    o->InvalidateAttribute(static_cast<CAttribute*>(n->data), nullptr);
}

}  // namespace

void WithdrawCopy(CSchPage* page, CSchObject* copy, CSchObject* original) {
  // BeginEdit can answer with the object itself; there is then no separate copy to take back, and
  // its earlier changes must stay.
  if (!copy || copy == original) return;
  // The flag keeps the discard from running twice on one copy; it is set below for the benefit of
  // later calls.
  if (!(copy->GetFlags() & SCHOBJ_COPY_DISCARDED)) copy->DiscardEditCopy(page);
  if (original) {
    // The connections go back to the original before it counts as current again. With the
    // superseded flag cleared, Revalidate no longer looks for a replacement on that account.
    original->TakeOverConnections(page, copy);
    original->ClearFlags(SCHOBJ_SUPERSEDED);
  }
  // Marked as retired, the copy is passed over by the walks that may still meet it before the edit
  // ends.
  copy->AddFlags(SCHOBJ_RETIRED | SCHOBJ_COPY_DISCARDED);
  // The kind of the object is not examined; the copy is taken out of whichever of these lists
  // holds it. Callers restore the page's saved state after this call, not before.
  for (CPtrDList* list : {static_cast<CPtrDList*>(page->GetPartList()), static_cast<CPtrDList*>(page->GetPortList()),
                          static_cast<CPtrDList*>(page->GetWireList()), static_cast<CPtrDList*>(page->GetGraphicList()),
                          static_cast<CPtrDList*>(page->GetBusList()), static_cast<CPtrDList*>(page->GetViewpointList()),
                          static_cast<CPtrDList*>(page->GetTitleBlockList()),
                          static_cast<CPtrDList*>(page->GetMarkerList())})
    PtrListRemove(list, copy);
}

// The result can still be null when no window is active, so callers test it before they ask about
// snapping.
ISelectionWindow* CSelection::EditWindow() const {
  if (window) return window;
  return ActiveSelectionWindow();
}

// Snapping works on a local copy, and the raw offset stays in the member. Without a window, or
// with snapping off, the raw offset is returned.
CSchPoint CSelection::ObjectOffset() const {
  CSchPoint p = offset;
  ISelectionWindow* w = EditWindow();
  if (w && w->SnapsToGrid()) w->SnapToGrid(&p, nullptr);
  return p;
}

// Texts snap to their own grid, so during one drag they can be shown at a different offset from
// the objects.
CSchPoint CSelection::TextOffset() const {
  CSchPoint p = offset;
  ISelectionWindow* w = EditWindow();
  if (w && w->SnapsToGrid()) w->SnapToTextGrid(&p, nullptr);
  return p;
}

// ---- drag feedback ----

namespace {

// The drag images of the selected objects that move on their own (a net's
// segments move with their net), drawn or erased at the offset; the box,
// drawn in exclusive-or mode, is drawn again either way.
void ObjectsDragImages(CPtrDList& objects, const CSchPoint& at, bool draw) {
  COutputDevice* device = GetCurrentOutputDevice();
  const bool marks = device && (device->GetMarkerFlag() || GetGlobalMarkerSwitch());
  for (CPtrDListNode* n = objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    if ((o->GetFlags() & SCHOBJ_RETIRED) || BelongsToNet(o)) continue;
    // At a zero offset an object is passed over, unless its connections are flagged dirty or
    // markers are switched on for the device or globally.
    if (!(o->GetFlags() & SCHOBJ_CONNECTIONS_DIRTY) && !marks && IsZero(at)) continue;
    if (draw)
      o->Highlight(at.x, at.y);
    else
      o->Unhighlight(at.x, at.y);
  }
}

}  // namespace

void CSelection::DrawObjectsDrag() {
  ObjectsDragImages(objects, ObjectOffset(), true);
  if (boxShown) DrawBox();
}

void CSelection::EraseObjectsDrag() {
  ObjectsDragImages(objects, ObjectOffset(), false);
  if (boxShown) DrawBox();
}

void CSelection::DrawRecordsDrag(int flag) {
  const CSchPoint at = TextOffset();
  // At a zero offset the image would fall on the one HighlightAll has drawn there and, being
  // exclusive-or, would wipe it out. A caller that wants it drawn there anyway passes a non-zero
  // flag.
  if (!flag && IsZero(at)) return;
  for (CPtrDListNode* n = records.GetHead(); n; n = n->next) static_cast<CSelRecord*>(n->data)->DrawDragImage(at);
}

void CSelection::EraseRecordsDrag() {
  const CSchPoint at = TextOffset();
  if (IsZero(at)) return;
  for (CPtrDListNode* n = records.GetHead(); n; n = n->next) static_cast<CSelRecord*>(n->data)->EraseDragImage(at);
}

// Drawing and erasing each work out the snapped offset from the member anew, so the offset must
// not change between a draw and the erase that belongs to it. DragTo changes it after the erase
// and before the next draw.
void CSelection::DrawDragFeedback(int flag) {
  DrawObjectsDrag();
  DrawRecordsDrag(flag);
}

void CSelection::EraseDragFeedback() {
  EraseObjectsDrag();
  EraseRecordsDrag();
}

void CSelection::DrawBox() {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return;
  const CSchPoint at = ObjectOffset();
  CSchRect r = box;
  // The box moves by the same snapped offset as the objects, so it keeps step with them. A second
  // call at an unchanged offset removes it again.
  r.Offset(at.x, at.y);
  r.Normalize();
  CScopedDrawMode mode(device, DRAWMODE_XOR);
  device->DrawRect(r);
}

void CSelection::InvalidateBox() {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return;
  CSchRect r = box;
  r.Offset(offset.x, offset.y);
  r.Inflate(2);
  device->Invalidate(&r, true);
}

int CSelection::BoxContains(const CSchPoint& point) const {
  if (!boxShown) return 0;
  // The corners are put in order on a copy, since a box pulled up or to the left can have them
  // swapped. The drag offset is not applied: the test is against the box as it is stored.
  CSchRect r = box;
  r.Normalize();
  return CBox::Contains(r, point) ? 1 : 0;
}

void CSelection::DragTo(const CSchPoint& point, int clamp) {
  // The offset is measured from the reference point each time and not added up from step to step,
  // so rounding by the grid cannot accumulate.
  CSchPoint next(point.x - reference.x, point.y - reference.y);
  if (next == offset) return;
  ISelectionWindow* w = EditWindow();
  const bool snapping = w && w->SnapsToGrid();
  if (clamp && objects.GetCount()) {
    // Never left of or above the sheet's origin.
    ComputeExtent();
    // The snapped offset is what gets tested, since snapping can carry the selection past the
    // origin when the raw offset would not. With extent.left at 30 and a snapped x of -40, the
    // edge would land at -10, so next.x becomes -30 and the edge stops at 0.
    CSchPoint snapped = next;
    if (snapping) w->SnapToGrid(&snapped, nullptr);
    if (extent.left + snapped.x < 0) next.x = -extent.left;
    if (extent.top + snapped.y < 0) next.y = -extent.top;
  }
  // Both are derived from the offset member, so they have to be read before it is replaced.
  const CSchPoint oldObjects = ObjectOffset(), oldTexts = TextOffset();
  CSchPoint newObjects = next, newTexts = next;
  if (snapping) {
    w->SnapToGrid(&newObjects, nullptr);
    w->SnapToTextGrid(&newTexts, nullptr);
  }
  // A move that ends on the same grid point needs no redraw: if raw offsets 12 and 14 both snap to
  // 10, the objects' images stay as they are. Objects and texts are judged apart because their
  // grids differ.
  const bool redrawObjects = !snapping || newObjects != oldObjects;
  const bool redrawTexts = !snapping || newTexts != oldTexts;
  if (redrawObjects) EraseObjectsDrag();
  if (redrawTexts) EraseRecordsDrag();
  // The erase calls above relied on the old offset and the draw calls below use the new one.
  // Assigned any earlier, the old images would remain on the screen. The raw value is kept, and
  // snapping is applied again whenever it is read.
  offset = next;
  if (redrawObjects) DrawObjectsDrag();
  if (redrawTexts) DrawRecordsDrag(0);
}

void CSelection::HighlightAll() {
  for (CPtrDListNode* n = objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    // Objects whose connections are flagged dirty get no highlight here, just as RebuildHandles
    // gives them no handles.
    if (!(o->GetFlags() & SCHOBJ_CONNECTIONS_DIRTY)) o->ShowHighlight(1);
  }
  for (CPtrDListNode* n = records.GetHead(); n; n = n->next) {
    auto* r = static_cast<CSelRecord*>(n->data);
    r->Draw();
    r->DrawDragImage(CSchPoint());
    // One leader per owner, shown by its last record.
    if (IsLastOfOwner(n)) r->DrawLeader(0, 0);
  }
  // A set that HideHandles has emptied still exists, so handles hidden by UnhighlightAll come back
  // here.
  if (handles) RebuildHandles();
}

void CSelection::UnhighlightAll() {
  HideHandles();
  for (CPtrDListNode* n = records.GetHead(); n; n = n->next) {
    auto* r = static_cast<CSelRecord*>(n->data);
    // This takes off the image HighlightAll drew at the resting place. During a drag with a
    // non-zero offset that step is left out, and the Invalidate below repaints the item.
    if (IsZero(offset)) r->EraseDragImage(CSchPoint());
    // The same record is picked as in HighlightAll, so the leader erased is the one that was
    // drawn.
    if (IsLastOfOwner(n)) r->EraseLeader(0, 0);
    r->Invalidate();
  }
  if (boxShown) InvalidateBox();
  for (CPtrDListNode* n = objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    o->ShowHighlight(0);
    o->Invalidate();
  }
}

// ---- moving attribute texts ----

void CSelection::MoveAttributeRecords(CSchPage* page, const CSchPoint& by, int beginLevel) {
  if (!page) return;
  bool first = true;
  for (CPtrDListNode* n = records.GetHead(); n; n = n->next) {
    auto* r = static_cast<CSelRecord*>(n->data);
    // Looked up by id, so a record made on an older version moves the text on the page's present
    // one.
    CSchObject* owner = r->FindOwner(page);
    if (!owner || (owner->GetFlags() & SCHOBJ_RETIRED)) continue;
    // The level is begun at the first record that has a live owner, and once for the whole
    // command. If no record qualifies, the page gets no empty level and its redo history is kept.
    if (first && beginLevel) {
      page->DiscardRedo();
      page->NextLevel();
    }
    first = false;
    CSchPage::SavedState saved;
    // Saved before BeginEdit, so that the page can be put back if the copy turns out to lack the
    // item.
    page->SaveState(&saved);
    CSchObject* copy = owner->BeginEdit(page);
    if (!copy) continue;
    CSelRecord* made = r->MakeFor(copy);
    r->Erase();
    owner->Invalidate();
    if (!made) {
      // If BeginEdit answered with the owner itself, that object may already carry moves from
      // earlier records, so nothing is taken back.
      if (copy != owner) {
        WithdrawCopy(page, copy, owner);
        page->RestoreState(saved);
      }
      continue;
    }
    // MoveBy gives the edit copy an attribute of its own before moving it, which leaves the text
    // of the version kept for undo in place.
    made->MoveBy(by);
    made->Invalidate();
    // The node is pointed at the new record before the old one is destroyed, so the list never
    // names a deleted record.
    n->data = made;
    delete r;
  }
}

// ---- editing item by item ----

int CSelection::EditRecords(CSchematic* design, CSchPage* page, int* remaining, int* cancel, CPtrDList* owners,
                            CPtrDList* copies, CPtrDList* made) {
  // The counters remaining and cancel must be given; the three lists may be null. The result is 1
  // as soon as one record has changed, even if the user stops the walk later.
  if (!page) return 0;
  int changed = 0;
  for (CPtrDListNode* n = records.GetHead(); n;) {
    CPtrDListNode* next = n->next;
    auto* r = static_cast<CSelRecord*>(n->data);
    CSchObject* owner = r->FindOwner(page);
    if (*cancel) {
      // Only re-pointed at the owners' current versions.
      if (CSelRecord* fresh = owner ? r->MakeFor(owner) : nullptr) {
        n->data = fresh;
        delete r;
      }
      n = next;
      continue;
    }
    // The old image and text are taken off while the record still designates the attribute that
    // was drawn; the edit may change its value or place.
    r->EraseDragImage(CSchPoint());
    r->Erase();
    if (!owner) {
      // The owner has gone from the page: the item leaves the selection.
      CPtrDListCursor cursor{n};
      records.RemoveAt(cursor);
      delete r;
      --*remaining;
      n = next;
      continue;
    }
    // If the id leads to another object than the record names, a newer version exists, usually the
    // copy made for an earlier record. With two texts of one part selected, the first edit makes
    // the copy and the second works on it. Such a copy must not be withdrawn, or the first change
    // would be lost.
    const bool needsCopy = owner == r->owner;
    CSchPage::SavedState saved;
    CSchObject* target = owner;
    if (needsCopy) {
      page->SaveState(&saved);
      target = owner->BeginEdit(page);
    }
    CSelRecord* fresh = target ? r->MakeFor(target) : nullptr;
    // The target has no item of that name. The old record stays listed, and a copy made for it is
    // withdrawn; WithdrawCopy does nothing if there was no target or it is the owner itself.
    if (!fresh) {
      if (needsCopy) {
        WithdrawCopy(page, target, owner);
        page->RestoreState(saved);
      }
      --*remaining;
      n = next;
      continue;
    }
    int deleted = 0;
    if (fresh->Edit(design, page, &deleted)) {
      changed = 1;
      // The edit removed the attribute or retired its owner, so there is nothing left for a record
      // to designate.
      if (deleted || (target->GetFlags() & SCHOBJ_RETIRED)) {
        CPtrDListCursor cursor{n};
        records.RemoveAt(cursor);
        delete fresh;
      } else {
        fresh->Draw();
        fresh->DrawDragImage(CSchPoint());
        n->data = fresh;
        // The list made borrows these pointers; the records still belong to the selection.
        // EditItems therefore checks that each one is still listed before using it.
        if (made) made->AddTail(fresh);
      }
      delete r;
      if (owners) owners->AddTail(owner);
      if (copies) copies->AddTail(target);
    } else {
      fresh->Draw();
      // On a copy from an earlier record the fresh record stays, since that version remains on the
      // page. Otherwise the page goes back to the owner, and the old record, which designates it,
      // is right again.
      if (!needsCopy) {
        n->data = fresh;
        delete r;
      } else {
        delete fresh;
        WithdrawCopy(page, target, owner);
        page->RestoreState(saved);
      }
      // The current item is still counted here, so 1 means it is the last and the question is not
      // asked. It comes only after an item that was left unchanged.
      if (*remaining > 1 && !ContinueEditing()) *cancel = 1;
    }
    --*remaining;
    n = next;
  }
  return changed;
}

int CSelection::EditItems(CSchematic* design, CSchPage* page, bool doubleClick) {
  if (!page) return 0;
  CPageEditScope scope(page);
  int remaining = objects.GetCount() + records.GetCount();
  int cancel = 0;
  int changed = 0;
  CPtrDList owners, copies, made;
  // In an instance view the records are not edited; the walk over the objects below still takes
  // place.
  if (!(design && design->instanceView))
    changed = EditRecords(design, page, &remaining, &cancel, &owners, &copies, &made);

  for (CPtrDListNode* n = objects.GetHead(); n && !cancel; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    if (o->GetSelectionState() != 1) continue;
    // Records of the object leave the list; one that belongs to a copy of
    // the current level saves making another.
    CSchObject* copy = nullptr;
    // Collected first, because the remove calls below delete the records and their list nodes.
    std::vector<CSelRecord*> own;
    for (CPtrDListNode* m = records.GetHead(); m; m = m->next) {
      auto* r = static_cast<CSelRecord*>(m->data);
      if (r->ownerId == o->GetId()) own.push_back(r);
    }
    for (CSelRecord* r : own) {
      // A copy stamped with the page's current level already carries the changes made through its
      // records, so the object's edit continues on it.
      if (r->owner != o && r->owner->GetEditStamp() == page->GetEditLevel()) copy = r->owner;
      if (r->pin)
        RemovePinRecord(r->owner, r->pin);
      else
        RemoveAttributeRecord(r->owner, r->attribute, r->subItem);
    }
    CSchPage::SavedState saved;
    // True only for a copy made in this step. A copy taken over from a record holds earlier
    // changes and must survive if this edit changes nothing.
    bool madeCopy = copy == nullptr;
    if (madeCopy) {
      page->SaveState(&saved);
      copy = o->BeginEdit(page);
    }
    // A wire or bus segment is edited as its counterpart in its net's edit
    // copy; one that finds none (it belongs to no net) is named on itself.
    if (!copy && doubleClick && dynamic_cast<CConnPoint*>(o)) {
      copy = o;
      // The object stands in for its own copy, so there is nothing to withdraw afterwards.
      madeCopy = false;
    }
    if (!copy) {
      --remaining;
      continue;
    }
    bool change = false;
    if (doubleClick) {
      // The editing tools first (a graphic object's properties).
      if (GetObjectToolsEdit()(copy, design, page)) {
        change = true;
      } else {
        // The texts are taken off while the copy still has the old values and positions; after the
        // dialog they could no longer be found by them.
        EraseAllAttributes(copy);
        // A wire or bus segment is named through its label dialog.
        if (auto* segment = dynamic_cast<CConnPoint*>(copy)) {
          int accepted = 0;
          // The label dialog must both report a change and have been accepted; one without the
          // other counts as no change.
          change = segment->LabelCommand(design, page, &accepted, 0) != 0 && accepted;
        } else {
          int first = 0, second = 0;
          change = copy->EditProperties(design, page, &first, &second) != 0;
        }
      }
    } else {
      EraseAllAttributes(copy);
      change = copy->EditAttributes(design, page, 0) != 0;
      if (!change) InvalidateAllAttributes(copy);
    }
    owners.AddTail(o);
    if (doubleClick) o->Invalidate();
    if (change) {
      changed = 1;
      // A copy that was retired by the edit does not enter the list. When the object was edited in
      // place, the entry is right as it stands.
      if (!(copy->GetFlags() & SCHOBJ_RETIRED) && copy != o) {
        n->data = copy;
        copy->SetSelectionState(1);
      }
      if (copy != o) o->SetSelectionState(0);
    } else {
      if (madeCopy) {
        WithdrawCopy(page, copy, o);
        page->RestoreState(saved);
      }
      // An object with a shape item is passed over without the question on a double-click edit;
      // after an attribute edit the question is asked for it too.
      const bool graphic = doubleClick && o->HasShapeItem();
      if (remaining > 1 && !graphic && !ContinueEditing()) cancel = 1;
    }
    --remaining;
  }

  if (changed) {
    for (CPtrDListNode* n = page->GetEditCopyList()->GetHead(); n; n = n->next) {
      auto* o = static_cast<CSchObject*>(n->data);
      // An edit can bring in copies besides the one that was put in the list. Those that are live
      // and marked as selected are added, so the list agrees with the objects' states.
      if (!(o->GetFlags() & SCHOBJ_RETIRED) && o->GetSelectionState() == 1 && !PtrListHolds(&objects, o))
        objects.AddTail(o);
    }
    // Connections are worked out once, after all the items, and not after each edit.
    page->Reconnect(1);
  }
  for (CPtrDListNode* n = made.GetHead(); n; n = n->next) {
    // The walk over the objects may have deleted records named in made. The pointer is compared
    // with the list first and followed only if it is still there.
    if (PtrListHolds(&records, n->data)) static_cast<CSelRecord*>(n->data)->EraseDragImage(CSchPoint());
  }
  HideHandles();
  // The leaders the highlight showed for the edited texts go with them:
  // one per owner, from its last record, as the highlight drew them.
  for (CPtrDListNode* n = records.GetHead(); n; n = n->next) {
    if (PtrListHolds(&made, n->data) && IsLastOfOwner(n)) static_cast<CSelRecord*>(n->data)->EraseLeader(0, 0);
  }
  owners.RemoveAll();
  copies.RemoveAll();
  made.RemoveAll();
  // The scope covers both walks and is accepted as a whole, and only if something changed.
  if (changed) scope.Accept();
  return changed;
}

int CSelection::EditEachItem(CSchematic* design, CSchPage* page) { return EditItems(design, page, true); }

int CSelection::EditAttributesOfEachItem(CSchematic* design, CSchPage* page) {
  return EditItems(design, page, false);
}

// ---- editing all selected items at once ----

void CSelection::CollectCommonAttributes(CPtrDList* from, CPtrDList* out) {
  if (!from || !out) return;
  for (CPtrDListNode* n = from->GetHead(); n; n = n->next) {
    CPtrDList* list = static_cast<CSchObject*>(n->data)->GetAttributes();
    if (!list) continue;
    for (CPtrDListNode* m = list->GetHead(); m; m = m->next) {
      auto* a = static_cast<CAttribute*>(m->data);
      // An attribute that is not changeable is never offered, whatever its value.
      if (!(a->GetAttrFlags() & CAttribute::kChangeable)) continue;
      // A name need not occur on all the objects: one found on a single object is collected too.
      // The entries in out are new attributes, so changing them does not touch the objects.
      CAttribute* collected = FindAttrByName(out, a->GetName(), 0);
      if (!collected)
        Append(out, new CAttribute(a->GetName(), a->GetValue()));
      else if (std::strcmp(collected->GetValue(), a->GetValue() ? a->GetValue() : "") != 0)
        collected->SetValue("");
    }
  }
}

int CSelection::ApplyCommonAttributes(CSchematic* schematic, CSchPage* page, CPtrDList* list, int* count) {
  int changes = 0;
  bool started = false;
  if (page && list) {
    for (CPtrDListNode* n = objects.GetHead(); n; n = n->next) {
      auto* o = static_cast<CSchObject*>(n->data);
      if (!o->GetAttributes()) continue;
      // Starts as the selected object and becomes its edit copy at the first change, so that
      // several new values for one object end up on the same copy.
      CSchObject* current = o;
      for (CPtrDListNode* m = list->GetHead(); m; m = m->next) {
        auto* wanted = static_cast<CAttribute*>(m->data);
        CAttribute* own = FindAttrByName(current->GetAttributes(), wanted->GetName(), 0);
        if (!own || !(own->GetAttrFlags() & CAttribute::kChangeable)) continue;
        // Equal values are skipped before a level is begun, so applying a list without differences
        // leaves the redo history alone.
        if (std::strcmp(own->GetValue(), wanted->GetValue()) == 0) continue;
        if (!started) {
          page->DiscardRedo();
          page->NextLevel();
          started = true;
        }
        CSchPage::SavedState saved;
        page->SaveState(&saved);
        CSchObject* copy = current->BeginEdit(page);
        if (!copy) continue;
        // Only a copy made for this very value may be withdrawn on a refusal. Once current is
        // itself a copy, it carries values accepted earlier in the inner loop.
        const bool freshCopy = current == o && copy != o;
        CAttribute* target = FindAttrByName(copy->GetAttributes(), wanted->GetName(), 0);
        CAttribute* changed = target ? target->CloneAttribute() : nullptr;
        if (!changed) continue;
        // The value is set on a clone without the shared bits, so objects that share the attribute
        // keep the old value.
        changed->SetAttrFlags(changed->GetAttrFlags() & ~CAttribute::kSharedMask);
        changed->SetValue(wanted->GetValue());
        int warning = 0;
        // A non-zero result refuses the value: the message is shown, the clone is destroyed, and
        // the loop goes on with the next attribute. A warning merely shows a prompt, and the value
        // is applied.
        if (const int blocking = copy->CheckAttributeValue(changed, 0, &warning)) {
          MsgBoxWarningId(static_cast<UINT>(blocking), nullptr);
          delete changed;
          if (freshCopy) {
            WithdrawCopy(page, copy, o);
            page->RestoreState(saved);
          }
          continue;
        }
        if (warning)
          if (ISelectionWindow* w = EditWindow()) w->ShowPromptId(warning);
        changed->SetAttrFlags((changed->GetAttrFlags() | CAttribute::kUserValue) & ~CAttribute::kAnnotated);
        copy->ApplyAttributeList(nullptr, changed, page, schematic);
        ++changes;
        // True at the object's first accepted value. The copy then takes over the list node and
        // the selected state; later values find copy and current to be the same.
        if (copy != current) {
          n->data = copy;
          copy->SetSelectionState(1);
          o->SetSelectionState(0);
          o->Invalidate();
          copy->Invalidate();
          current = copy;
        }
      }
    }
    EndChange(page, started, changes);
  }
  if (count) *count = changes;
  return 0;
}

// ---- bias-point values ----

int CSelection::CountBiasDisplay(int element, int* state) {
  int total = 0;
  for (CPtrDListNode* n = objects.GetHead(); n; n = n->next)
    total += static_cast<CSchObject*>(n->data)->QueryAttributesOfElement(element, state);
  for (CPtrDListNode* n = records.GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CSelRecord*>(n->data)->attribute;
    if (!a || a->GetLastElement() != element) continue;
    ++total;
    const int shown = a->GetShownElement() != 0 ? 1 : 0;
    // The first value found sets the state and a differing one turns it into 2. After shown,
    // shown, hidden it has gone 1, 1, 2, and it stays at 2 because neither 0 nor 1 equals it.
    if (*state == -1)
      *state = shown;
    else if (*state != shown)
      *state = 2;
  }
  return total;
}

int CSelection::SetBiasDisplay(CSchematic*, CSchPage* page, int element, int show) {
  if (!page) return 0;
  int changes = 0;
  bool started = false;
  // Called just before the first edit, from either loop, so both share one level and a command
  // that finds nothing to do begins none.
  auto startLevel = [&] {
    if (started) return;
    page->DiscardRedo();
    page->NextLevel();
    started = true;
  };
  std::vector<CSchObject*> replaced;
  for (CPtrDListNode* n = objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    int state = -1;
    // Objects without such values, or with all of them already as wanted, are skipped. A mixed
    // state of 2 equals neither 0 nor 1 and is worked on either way.
    if (o->QueryAttributesOfElement(element, &state) == 0 || state == (show ? 1 : 0)) continue;
    startLevel();
    CSchPage::SavedState saved;
    page->SaveState(&saved);
    CSchObject* copy = o->BeginEdit(page);
    if (!copy) continue;
    // No value was changed on the copy after all, so it is withdrawn and the original stays in the
    // selection.
    if (copy->ShowAttributesOfElement(element, show, 0, 0) <= 0) {
      WithdrawCopy(page, copy, o);
      page->RestoreState(saved);
      continue;
    }
    n->data = copy;
    copy->SetSelectionState(1);
    o->Erase(nullptr);
    o->Invalidate();
    copy->Invalidate();
    replaced.push_back(o);
    ++changes;
  }
  // The old versions lose their selected state after the walk, and with an object that has a net,
  // so do all the segments of that old net.
  for (CSchObject* o : replaced) {
    o->SetSelectionState(0);
    if (auto* net = dynamic_cast<CNetObject*>(o->GetOwnerNet()))
      for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next)
        static_cast<CSchObject*>(n->data)->SetSelectionState(0);
  }
  // Selected attribute texts are dealt with on hiding only; on showing, the records stay as they
  // are.
  if (!show) {
    for (CPtrDListNode* n = records.GetHead(); n;) {
      CPtrDListNode* next = n->next;
      auto* r = static_cast<CSelRecord*>(n->data);
      CAttribute* a = r->attribute;
      if (a && a->GetLastElement() == element && a->GetShownElement() != 0 && r->owner) {
        startLevel();
        CSchObject* copy = r->owner->BeginEdit(page);
        CSelRecord* onCopy = copy ? r->MakeFor(copy) : nullptr;
        if (onCopy) {
          CAttribute* hidden = onCopy->attribute->CloneAttribute();
          int shown = 0, nameElement = 0, size = 100;
          char orientation = 'h', hAlign = 'l', vAlign = 'b';
          // The present settings are read first because SetDisplayProps writes them all together.
          // The two display elements become 0, while orientation, alignment and size are handed
          // back unchanged.
          hidden->GetDisplayProps(&shown, &nameElement, &orientation, &hAlign, &vAlign, &size);
          hidden->SetDisplayProps(0, 0, orientation, hAlign, vAlign, size);
          onCopy->ReplaceAttribute(hidden);
          // This record served to reach the attribute on the copy. A hidden text does not stay
          // selected, so the old record leaves the list below as well.
          delete onCopy;
          ++changes;
          if (copy != r->owner) {
            copy->Invalidate();
            r->owner->Invalidate();
          }
          CPtrDListCursor cursor{n};
          records.RemoveAt(cursor);
          delete r;
        }
      }
      n = next;
    }
  }
  EndChange(page, started, changes);
  // Comes after EndChange, which may lower the edit level: Revalidate compares the objects' stamps
  // with that level and must see the final one.
  Revalidate(page);
  return changes;
}

int CSelection::ShowHideSelectedVoltages(CSchematic* schematic, CSchPage* page) {
  int state = -1;
  if (CountBiasDisplay(DE_SIM_VOLTAGES, &state) <= 0) return 0;
  // Only state 0, all hidden, leads to showing. A mixed state of 2 hides everything, and a second
  // call then finds 0 and shows it all.
  return SetBiasDisplay(schematic, page, DE_SIM_VOLTAGES, state == 0 ? 1 : 0);
}

int CSelection::ShowHideSelectedCurrents(CSchematic* schematic, CSchPage* page) {
  int state = -1;
  if (CountBiasDisplay(DE_SIM_CURRENTS, &state) <= 0) return 0;
  return SetBiasDisplay(schematic, page, DE_SIM_CURRENTS, state == 0 ? 1 : 0);
}

// ---- command availability ----

namespace {

// Stops at the first object that passes, and answers 0 for an empty list. Records are not looked
// at, so a selection of attribute texts alone enables none of the commands tested this way.
template <typename Test>
int AnyObject(CPtrDList& objects, Test test) {
  for (CPtrDListNode* n = objects.GetHead(); n; n = n->next)
    if (test(static_cast<CSchObject*>(n->data))) return 1;
  return 0;
}

bool HasViews(CSchObject* o) {
  if (o->IsBlock()) return true;
  CSymbol* symbol = o->GetSymbol();
  if (!symbol) return false;
  for (CPtrDListNode* n = symbol->GetViews()->GetHead(); n; n = n->next) {
    const char* value = static_cast<CAttribute*>(n->data)->GetValue();
    // A view whose value is null or just "*" does not count. A symbol with nothing but such
    // entries has no views to show.
    if (value && std::strcmp(value, "*") != 0) return true;
  }
  return false;
}

bool AllowsAtOnce(int toolMode) { return toolMode == 8 || toolMode == 9 || toolMode == 10 || toolMode == 12; }

}  // namespace

int CSelection::CanLabel() {
  return AnyObject(objects, [](CSchObject* o) { return o->IsPortOrSegment() != 0; });
}
int CSelection::CanEditModel() {
  return AnyObject(objects, [](CSchObject* o) {
    // The list is tested first, since an object may have no attributes at all.
    return o->GetAttributes() && FindAttrById(o->GetAttributes(), CAttribute::WK_MODEL, 0) != nullptr;
  });
}
int CSelection::CanEditStimulus() {
  // No buffers are passed, because only the result matters here and not the text.
  return AnyObject(objects, [](CSchObject* o) { return o->GetStimulusSpec(nullptr, 0, nullptr, nullptr, 0) != 0; });
}
int CSelection::CanEditSymbol() {
  return AnyObject(objects, [](CSchObject* o) { return o->GetSymbol() && !o->IsBlock(); });
}
int CSelection::CanShowViews() { return AnyObject(objects, HasViews); }
int CSelection::CanConvertBlock() {
  return AnyObject(objects, [](CSchObject* o) { return o->IsBlock() != 0; });
}
int CSelection::CanRotate() {
  return AnyObject(objects, [](CSchObject* o) { return o->CanRotate() != 0; });
}
int CSelection::CanFlip() {
  return AnyObject(objects, [](CSchObject* o) { return o->CanFlip() != 0; });
}
int CSelection::CanRotateOnSheet(int toolMode) {
  if (AllowsAtOnce(toolMode)) return 1;
  return AnyObject(objects, [](CSchObject* o) { return o->CanRotateAbout(nullptr, nullptr) != 0; });
}
int CSelection::CanFlipOnSheet(int toolMode) {
  if (AllowsAtOnce(toolMode)) return 1;
  return AnyObject(objects, [](CSchObject* o) { return o->CanFlipAbout(nullptr, nullptr) != 0; });
}

int CSelection::CanEditGraphicsProperties() {
  if (objects.GetCount() == 0) return 0;
  CPtrDList items;
  for (CPtrDListNode* n = objects.GetHead(); n; n = n->next) {
    CGraphicItem* item = static_cast<CSchObject*>(n->data)->GetShapeItem();
    // One object without a shape item settles the answer as 0, however many graphics are selected
    // beside it.
    if (!item) {
      items.RemoveAll();
      return 0;
    }
    items.AddTail(item);
  }
  const int kind = CommonKind(items);
  items.RemoveAll();
  // Any other answer from CommonKind gives 0. The list borrowed its items, so emptying it leaves
  // the objects' shapes alone.
  return kind == ITEMKIND_GRAPHIC ? 1 : kind == ITEMKIND_TEXT ? 2 : 0;
}
