// The Edit menu's commands on the selection of a schematic view: delete,
// copy (and so cut) into the program clipboard, paste from it, copy the
// area under the selection box to the system clipboard, select all, undo
// and redo, rotate, flip, align, and editing the selected objects'
// attributes and views.
//
// Every change goes through the page's edit levels: a command opens one
// edit scope, changes edit copies (or, for a removal, leaves a snapshot at
// the new level), and accepts the scope at the end, so that one Undo takes
// the whole command back.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "common/textops.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/edit_commands.h"
#include "schematic/commands/place_commands.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/polyline_item.h"
#include "schematic/objects/sch_object.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/selection.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/view/page_edit_context.h"

namespace {

// The properties the Graphics Properties dialog shows (kAttr... bits) on
// which two sets agree.
std::uint32_t SharedAttrBits(const CDisplayAttrs& a, const CDisplayAttrs& b) {
  std::uint32_t bits = 0;
  if (a.m_lineColor == b.m_lineColor) bits |= kAttrLineColor;
  if (a.m_lineWidth == b.m_lineWidth) bits |= kAttrLineWidth;
  if (a.m_lineStyle == b.m_lineStyle) bits |= kAttrLineStyle;
  if (a.m_arrowHead.ends == b.m_arrowHead.ends) bits |= kAttrArrowEnds;
  if (a.m_arrowHead.width == b.m_arrowHead.width && a.m_arrowHead.length == b.m_arrowHead.length)
    bits |= kAttrArrowSize;
  if (a.m_arrowHead.kind == b.m_arrowHead.kind) bits |= kAttrArrowKind;
  if (a.m_fill == b.m_fill) bits |= kAttrFill;
  if (a.m_fillColor == b.m_fillColor) bits |= kAttrFillColor;
  return bits | (kAttrAllInherited & ~(kAttrLineColor | kAttrLineWidth | kAttrLineStyle | kAttrArrowBits |
                                       kAttrFill | kAttrFillColor));
}

// Texts.
constexpr int kRotateOffOrigin = 2689;  // "Rotation not done:\nselected area would be outside of drawing origin."
constexpr int kFlipOffOrigin = 2692;    // "Flipping not done:\nselected area would be outside of drawing origin."
constexpr int kRotateOffPage = 2702;    // "Rotation not done:\nall or part of some item(s) would be off the page."
constexpr int kFlipOffPage = 2703;      // "Flip not done:\nall or part of some item(s) would be off the page."
constexpr int kCannotAlignSegments = 29210;  // "Cannot align segments (only symbols and attributes.)"
constexpr int kGlobalEditQuestion = 29118;   // "Globally edit attributes of all selected items?"
constexpr int kGlobalEditTitle = 29119;      // "Edit Attributes"
constexpr int kContinueEditing = 29074;      // "Continue editing selected items?    "
constexpr int kContinueEditingTitle = 29073;  // "Tornvik"
constexpr int kSelectGraphics = 3031;        // "You have to select some graphics to perform this operation."
constexpr int kWhiteOutline = 61459;         // "Objects with white outline color will not \nshow when ..."

constexpr COLORREF kWhite = 0xFFFFFF;

CCommandDialogs* g_dialogs = nullptr;

// The tool modes these commands look at: placing new objects, markers and
// pasted objects, and the drag-move.
constexpr int kModePlaceParts = 8;
constexpr int kModePlacePasted = 10;
constexpr int kModeDragMove = 12;

bool IsPlacing(int mode) { return mode >= kModePlaceParts && mode <= kModePlacePasted; }

bool IsDeleted(CSchObject* o) { return (o->GetFlags() & (SCHOBJ_RETIRED | SCHOBJ_COPY_DISCARDED)) != 0; }

// A segment of a wire or bus (the net itself is never selected).
bool IsNetSegment(CSchObject* o) {
  CSchObject* net = o->GetOwnerNet();
  return net && net != o;
}

void SnapPoint(CEditWindow* window, CSchPoint* p) {
  if (window && window->SnapsToGrid()) window->SnapToGrid(p, nullptr);
}

void SnapBox(CPageEditContext* context) {
  CSelection& selection = context->selection;
  if (!selection.boxShown) return;
  CSchPoint a = selection.box.TopLeft(), b = selection.box.BottomRight();
  SnapPoint(context->window, &a);
  SnapPoint(context->window, &b);
  selection.box = CSchRect(a, b);
  selection.box.Normalize();
}

// Whatever tool is running stops: floating objects of a placing mode are
// deleted (they were never on the page), a drag-move is cancelled, and the
// select mode follows.
void EndTool(CPageEditContext* context) {
  CSelection& selection = context->selection;
  if (IsPlacing(context->mode)) {
    selection.EraseDragFeedback();
    for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) delete static_cast<CSchObject*>(n->data);
    selection.DropAll();
    selection.reference = CSchPoint();
    selection.offset = CSchPoint();
    selection.boxShown = 0;
    context->placedLast.RemoveAll();
    context->placedLastAreaValid = 0;
    context->currentObject = nullptr;
  } else if (context->mode == kModeDragMove) {
    if (CSchEditController* controller = ControllerOf(context)) controller->CancelDrag(context, nullptr);
  }
  context->mode = kEditModeSelect;
}

// The selected objects go back to normal drawing and the selection empties.
void EmptySelection(CPageEditContext* context) {
  context->selection.UnhighlightAll();
  context->selection.Clear();
}

}  // namespace

// Takes object off the page in the open edit: a segment leaves its net's
// edit copy (a net left empty leaves the page, a snapshot standing for its
// removal), any other object is superseded by a snapshot that gets its
// connections. False when the page could not keep the change.
bool TakeOffPageInEdit(CSchPage* page, CSchObject* object) {
  if (IsNetSegment(object)) {
    // The net's edit copy first; the segment's is the copy's segment.
    if (!object->GetOwnerNet()->BeginEdit(page)) return false;
    CSchObject* copy = object->BeginEdit(page);
    if (!copy) return false;
    CSchObject* net = copy->GetOwnerNet();
    const int none[2] = {0, 0};
    copy->SetSelectionState(0);
    // Taking the segment off its net splits or empties the net.
    copy->MoveOnPage(page, none, 0);
    if (net && (net->GetFlags() & SCHOBJ_RETIRED) && net->GetLink()) page->GetSnapshot(net->GetLink());
    copy->AddFlags(SCHOBJ_RETIRED);
    page->AddEditCopy(copy);
    return true;
  }
  // An object this edit already replaced (a part whose connections the
  // removal of a segment repaired) gets its replacement withdrawn first:
  // the snapshot then stands for the removal of the object as it was.
  if (object->GetFlags() & SCHOBJ_SUPERSEDED) {
    for (CPtrDListNode* n = page->GetEditCopyList()->GetHead(); n; n = n->next) {
      auto* c = static_cast<CSchObject*>(n->data);
      if (c->GetLink() != object || (c->GetFlags() & (SCHOBJ_SNAPSHOT | SCHOBJ_RETIRED | SCHOBJ_COPY_DISCARDED)))
        continue;
      c->DiscardEditCopy(page);
      c->AddFlags(SCHOBJ_RETIRED | SCHOBJ_COPY_DISCARDED);
      object->ClearFlags(SCHOBJ_SUPERSEDED);
      break;
    }
  }
  CSchObject* snapshot = page->GetSnapshot(object);
  if (!snapshot) return false;
  object->SetSelectionState(0);
  object->Erase(nullptr);
  object->EraseConnections(nullptr);
  object->Invalidate();
  object->AddFlags(SCHOBJ_SUPERSEDED);
  if (object->Disconnect(page, 0) == 0) object->TakeOverConnections(page, snapshot);
  return true;
}

namespace {

// A moved or turned object joins what it now touches: a segment taken off
// its net joins as a net of its own, any other object reconnects its pins.
int JoinPage(CSchPage* page, CSchObject* o) {
  if (!o->GetOwnerNet() && dynamic_cast<CConnPoint*>(o)) return o->AttachToPage(page, 0);
  return o->ReattachToPage(page, 0);
}

// The turn (rotate) or mirror (flip) of one point about centre.
CSchPoint Turned(CSchPoint p, const CSchPoint& centre, bool rotate) {
  p.Transform(&centre, 0, 0, rotate ? 900 : 0, rotate ? 0 : 1);
  return p;
}

int RotateOrFlip(CPageEditContext* context, bool rotate) {
  CSchPage* page = context->currentPage;
  if (!page) return 1;
  CSelection& selection = context->selection;
  CEditWindow* window = context->window;
  const int mode = context->mode;
  const bool placing = IsPlacing(mode);
  const int offPage = rotate ? kRotateOffPage : kFlipOffPage;
  const int offOrigin = rotate ? kRotateOffOrigin : kFlipOffOrigin;
  if (window) window->ClearPrompt();
  const int can = rotate ? selection.CanRotateOnSheet(mode) : selection.CanFlipOnSheet(mode);
  if (!can) {
    MessageBeep(MB_ICONWARNING);
    if (window) window->ShowPromptId(offPage);
    return 1;
  }

  // The centre: the placing point while placing, else the middle of the
  // box; without a box each object turns about its own position.
  CSchPoint centre;
  const CSchPoint* about = nullptr;
  CSchRect turnedBox;
  int refusal = 0;
  if (selection.boxShown) {
    CSchRect box = selection.box;
    box.Normalize();
    if (placing) {
      centre = selection.reference;
    } else {
      centre = CSchPoint(box.left + (box.right - box.left) / 2, box.top + (box.bottom - box.top) / 2);
      SnapPoint(window, &centre);
    }
    about = &centre;
    const CSchPoint a = Turned(CSchPoint(box.right, box.top), centre, rotate);
    const CSchPoint b = Turned(CSchPoint(box.left, box.bottom), centre, rotate);
    turnedBox = CSchRect(a, b);
    turnedBox.Normalize();
    if (a.x + selection.offset.x < 0 || a.y + selection.offset.y < 0) refusal = offOrigin;
  }
  const int offset[2] = {selection.offset.x, selection.offset.y};
  for (CPtrDListNode* n = selection.objects.GetHead(); n && !refusal; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    if (!(rotate ? o->CanRotate() : o->CanFlip())) continue;
    if (!(rotate ? o->CanRotateAbout(about, offset) : o->CanFlipAbout(about, offset))) refusal = offPage;
  }
  if (refusal) {
    if (placing) {
      if (window) window->ShowPromptId(refusal);
    } else {
      MsgBoxWarningId(static_cast<UINT>(refusal), nullptr);
    }
    return 1;
  }

  auto turn = [&](CSchObject* o) {
    if (!(rotate ? o->CanRotate() : o->CanFlip())) return;
    if (rotate)
      o->RotateAbout(about);
    else
      o->FlipAbout(about);
  };

  if (placing) {
    // The floating objects turn about the placing point; nothing on the
    // page changes.
    selection.EraseDragFeedback();
    for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) turn(static_cast<CSchObject*>(n->data));
    if (selection.boxShown) selection.box = turnedBox;
    selection.ComputeExtent();
    selection.DrawDragFeedback(0);
    return 0;
  }

  SnapBox(context);
  CPageEditScope step(page);
  step.BeginLevel();
  const bool everything = g_rubberband.m_value != 0;
  const int none[2] = {0, 0};
  for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    const int state = o->GetSelectionState();
    if (IsDeleted(o) || (!everything && state != 1)) continue;
    o->Erase(nullptr);
    CSchObject* copy = o->BeginEdit(page);
    if (!copy) continue;
    copy->SetSelectionState(state);
    if (copy != o) o->SetSelectionState(0);
    // Off its connections (a segment off its net) before it turns.
    copy->MoveOnPage(page, none, 0);
    n->data = copy;
  }
  for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    if (!IsDeleted(o)) turn(o);
  }
  for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    if (IsDeleted(o)) continue;
    if (JoinPage(page, o) == PAGE_VIEWPOINT_UNCONNECTED) MsgBoxWarningId(PAGE_VIEWPOINT_UNCONNECTED, nullptr);
    o->Invalidate();
  }
  // The segments the reconnection touched join the selection: a selected
  // segment split over a pin goes on as two selected pieces. What is not
  // selected leaves again below.
  for (CPtrDListNode* n = page->GetEditCopyList()->GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    if (!dynamic_cast<CConnPoint*>(o) || !IsNetSegment(o) || IsDeleted(o) || (o->GetFlags() & SCHOBJ_SUPERSEDED))
      continue;
    if (!PtrListHolds(&selection.objects, o)) selection.objects.AddTail(o);
  }
  for (CPtrDListNode* n = selection.objects.GetHead(); n;) {
    CPtrDListNode* next = n->next;
    auto* o = static_cast<CSchObject*>(n->data);
    if (IsDeleted(o) || o->GetSelectionState() != 1) {
      if (!IsDeleted(o)) o->SetSelectionState(0);
      CPtrDListCursor cursor{n};
      selection.objects.RemoveAt(cursor);
    }
    n = next;
  }
  if (selection.boxShown) selection.box = turnedBox;
  SnapBox(context);
  page->SetModified(1);
  step.Accept();
  step.Close();
  selection.Revalidate(page);
  selection.HighlightAll();
  return 0;
}

// Where a selected attribute text lies on the page; false for a record
// that is no text of its owner's own (a symbol pin, a pin's attribute: they
// do not move).
bool RecordPosition(CSelRecord* record, CSchPoint* out) {
  CSchObject* owner = record->owner;
  if (!record->attribute || record->subItem || record->pin || !owner || !owner->GetPosition()) return false;
  // The owner places its texts: a segment's stand at page positions.
  owner->GetAttributePosition(record->attribute, out);
  return true;
}

// Lines the selected objects and attribute texts up on the position of the
// leftmost (Horizontal: its y) or the topmost (Vertical: its x); segments
// cannot be aligned.
int Align(CPageEditContext* context, bool horizontal) {
  CSchPage* page = context->currentPage;
  CSelection& selection = context->selection;
  if (!page || selection.objects.GetCount() == 0) return 1;
  CSchEditController* controller = ControllerOf(context);
  if (!controller) return 1;
  bool droppedSegments = false;
  for (CPtrDListNode* n = selection.objects.GetHead(); n;) {
    CPtrDListNode* next = n->next;
    auto* o = static_cast<CSchObject*>(n->data);
    if (IsNetSegment(o)) {
      o->SetSelectionState(0);
      o->Invalidate();
      CPtrDListCursor cursor{n};
      selection.objects.RemoveAt(cursor);
      droppedSegments = true;
    }
    n = next;
  }
  if (droppedSegments && context->window) context->window->ShowPromptId(kCannotAlignSegments);

  // What lines up: the objects, then the attribute texts, each with where
  // it lies now.
  struct Item {
    CSchObject* object;
    CSelRecord* record;
    CSchPoint at;
  };
  std::vector<Item> items;
  CPtrDList unmoved;  // objects without a position, records that cannot move
  for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    if (const CSchPoint* at = o->GetPosition())
      items.push_back({o, nullptr, *at});
    else
      unmoved.AddTail(o);
  }
  CPtrDList unmovedRecords;
  for (CPtrDListNode* n = selection.records.GetHead(); n; n = n->next) {
    auto* r = static_cast<CSelRecord*>(n->data);
    CSchPoint at;
    if (RecordPosition(r, &at))
      items.push_back({nullptr, r, at});
    else
      unmovedRecords.AddTail(r);
  }
  // The reference: the smallest x (y), the first found winning ties.
  const Item* reference = nullptr;
  for (const Item& item : items)
    if (!reference || (horizontal ? item.at.x < reference->at.x : item.at.y < reference->at.y)) reference = &item;
  if (!reference) return 1;
  const CSchPoint line = reference->at;

  // Each item moves along the one axis as a drag-move of its own, all in
  // one edit scope: one undo step.
  selection.objects.RemoveAll();
  selection.records.RemoveAll();
  const CSchPoint direction = horizontal ? CSchPoint(0, 1) : CSchPoint(1, 0);
  CPtrDList aligned, alignedRecords;
  auto keep = [&] {
    for (CPtrDListNode* m = selection.objects.GetHead(); m; m = m->next) aligned.AddTail(m->data);
    for (CPtrDListNode* m = selection.records.GetHead(); m; m = m->next) alignedRecords.AddTail(m->data);
    selection.objects.RemoveAll();
    selection.records.RemoveAll();
  };
  bool moved = false;
  {
    CPageEditScope step(page);
    for (const Item& item : items) {
      const CSchPoint by = horizontal ? CSchPoint(0, line.y - item.at.y) : CSchPoint(line.x - item.at.x, 0);
      if (item.object)
        selection.objects.AddTail(item.object);
      else
        selection.records.AddTail(item.record);
      if (by.x == 0 && by.y == 0) {
        keep();
        continue;
      }
      selection.reference = CSchPoint();
      selection.offset = by;
      if (item.object) controller->BeginRubberBand(CSchPoint());
      selection.DrawDragFeedback(0);
      controller->DropMove(context, &direction);
      keep();
      moved = true;
    }
    if (moved) step.Accept();
  }
  for (CPtrDListNode* n = aligned.GetHead(); n; n = n->next) selection.objects.AddTail(n->data);
  for (CPtrDListNode* n = unmoved.GetHead(); n; n = n->next) selection.objects.AddTail(n->data);
  for (CPtrDListNode* n = alignedRecords.GetHead(); n; n = n->next) selection.records.AddTail(n->data);
  for (CPtrDListNode* n = unmovedRecords.GetHead(); n; n = n->next) selection.records.AddTail(n->data);
  selection.Revalidate(page);
  selection.HighlightAll();
  return 0;
}

}  // namespace

CCommandDialogs* SetEditCommandDialogs(CCommandDialogs* dialogs) {
  CCommandDialogs* previous = g_dialogs;
  g_dialogs = dialogs;
  return previous;
}

int CSchematicCommands::DeleteSelection(CPageEditContext* context) {
  if (!context || !context->currentPage) return 1;
  CSelection& selection = context->selection;
  if (selection.objects.GetCount() == 0 && selection.records.GetCount() == 0) return 1;
  CSchPage* page = context->currentPage;
  CSchematic* design = context->shownSchematic;
  CSchEditController* controller = ControllerOf(context);
  CPageEditScope step(page);
  selection.ComputeExtent();
  EndTool(context);
  bool changed = false;

  // The selected texts leave their owners' edit copies, so that Undo gives
  // them back.
  for (CPtrDListNode* n = selection.records.GetHead(); n; n = n->next) {
    auto* record = static_cast<CSelRecord*>(n->data);
    CSchObject* owner = record->FindOwner(page);
    if (!owner || (owner->GetFlags() & SCHOBJ_RETIRED)) continue;
    step.BeginLevel();
    CSchPage::SavedState saved;
    page->SaveState(&saved);
    // A segment's text is its net's too: the net's edit copy comes first.
    CSchObject* copy = !IsNetSegment(owner) || owner->GetOwnerNet()->BeginEdit(page) ? owner->BeginEdit(page) : nullptr;
    std::unique_ptr<CSelRecord> onCopy(copy ? record->MakeFor(copy) : nullptr);
    record->Erase();
    // The owner keeps the attribute when it could not be removed.
    if (onCopy && onCopy->Delete(page) == 0) {
      page->SetModified(1);
      changed = true;
      copy->Invalidate();
    } else if (copy && copy != owner) {
      WithdrawCopy(page, copy, owner);
      page->RestoreState(saved);
    }
  }
  for (CPtrDListNode* n = selection.records.GetHead(); n; n = n->next) delete static_cast<CSelRecord*>(n->data);
  selection.records.RemoveAll();

  // The differential marker pair's other side goes with the selected side.
  std::vector<CSchObject*> partners;
  for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    if (o->GetSelectionState() != 1 || IsDeleted(o)) continue;
    if (CSchObject* other = o->GetMarkerTarget(page)) partners.push_back(other);
  }
  for (CSchObject* other : partners)
    if (!PtrListHolds(&selection.objects, other)) selection.objects.AddTail(other);

  CSchEditController::BeginZovadDeleteBatch();
  bool failed = false;
  // Segments leave their nets first: the other objects' removals then
  // find the nets as they are left.
  std::vector<CSchObject*> doomed;
  for (int pass = 0; pass < 2; ++pass)
    for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) {
      auto* o = static_cast<CSchObject*>(n->data);
      if (IsNetSegment(o) == (pass == 0)) doomed.push_back(o);
    }
  for (CSchObject* o : doomed) {
    if (failed) break;
    if (IsDeleted(o)) continue;
    o->Erase(nullptr);
    if (controller) controller->ZovadItem(o);
    step.BeginLevel();
    if (!TakeOffPageInEdit(page, o)) {
      // Without an edit version the connections could not be repaired.
      failed = o->GetConnectionList() != nullptr;
      continue;
    }
    o->Invalidate();
    changed = true;
  }
  CSchEditController::SendZovadDeleteBatch();
  selection.DropAll();
  selection.boxShown = 0;
  if (failed) return 1;
  if (changed) {
    page->SetModified(1);
    step.Accept();
  }
  step.Close();
  if (CDrevnaApp* app = CDrevnaApp::Get()) app->RemoveDeletedFromSelections(design, page);
  CCursorSet::SetShape(CURSOR_ARROW);
  return 0;
}

int CSchematicCommands::CopySelection(CPageEditContext* context) {
  if (!context || !context->currentPage) return 1;
  CSelection& selection = context->selection;
  if (selection.objects.GetCount() == 0) return 1;
  CProgramClipboard& clipboard = GetProgramClipboard();
  clipboard.Clear();
  // The buses lend their labels to their segments, so that copied
  // segments keep their net's name.
  context->currentPage->PropagateBusLabels(1);
  selection.ComputeExtent();
  CSelection copies(selection.window);
  selection.CopyInto(&copies);
  for (CPtrDListNode* n = copies.objects.GetHead(); n; n = n->next)
    clipboard.Add(std::unique_ptr<CSchObject>(static_cast<CSchObject*>(n->data)));
  copies.objects.RemoveAll();
  clipboard.reference = copies.reference;
  clipboard.offset = copies.offset;
  clipboard.box = copies.box;
  clipboard.boxShown = copies.boxShown;
  context->currentPage->RefreshBusLabels();
  return 0;
}

int CSchematicCommands::OnPaste(CPageEditContext* context, int repeat) {
  if (!context || !context->currentPage) return 1;
  CSelection& selection = context->selection;
  EndTool(context);
  EmptySelection(context);
  CProgramClipboard& clipboard = GetProgramClipboard();
  if (clipboard.IsEmpty()) return 1;

  // The clipboard as a selection of its own (its objects stay the
  // clipboard's), cloned into the view's selection.
  CSelection source(selection.window);
  for (const auto& o : clipboard.Objects()) source.objects.AddTail(o.get());
  source.reference = clipboard.reference;
  source.offset = clipboard.offset;
  source.box = clipboard.box;
  source.boxShown = clipboard.boxShown;
  selection.AssignClones(&source);
  source.objects.RemoveAll();
  if (selection.objects.GetCount() == 0) return 1;

  if (selection.boxShown) {
    CSchRect box = selection.box;
    box.Normalize();
    selection.reference = box.TopLeft();
  } else if (CSchPoint* last = static_cast<CSchObject*>(selection.objects.GetTail()->data)->GetPosition()) {
    selection.reference = *last;
  }
  CSchEditController::BeginZovadBatch();

  if (CommandRepeats(repeat)) {
    // A repeat places at once, the repeat offset from the last placement.
    CSchEditController* controller = ControllerOf(context);
    const CSchPoint at(context->lastPlacement.x + g_autoRptX.m_value, context->lastPlacement.y + g_autoRptY.m_value);
    context->lastPlacement = at;
    selection.offset = CSchPoint(at.x - selection.reference.x, at.y - selection.reference.y);
    const int placed = controller ? controller->CommitMove(context) : 1;
    if (placed > 1) MsgBoxWarningId(static_cast<UINT>(placed), nullptr);
    if (CPtrDListNode* first = selection.objects.GetHead())
      if (CSchPoint* p = static_cast<CSchObject*>(first->data)->GetPosition()) selection.reference = *p;
    selection.offset = CSchPoint();
    selection.Revalidate(context->currentPage);
    selection.HighlightAll();
    SnapBox(context);
    CSchEditController::SendZovadBatch();
    return placed == 0 ? 0 : 1;
  }

  // The pasted objects follow the pointer until a click places them; the
  // image starts at the pointer.
  context->mode = kModePlacePasted;
  const CSchPoint pointer = PointerOnPage(context);
  selection.ComputeExtent();
  selection.offset = CSchPoint(pointer.x - selection.reference.x, pointer.y - selection.reference.y);
  selection.DrawDragFeedback(0);
  return 0;
}

int CSchematicCommands::OnCopyToClipboard(CPageEditContext* context) {
  if (!context || !context->selection.boxShown) return 1;
  EndTool(context);
  SnapBox(context);
  CSchRect box = context->selection.box;
  box.Normalize();
  bool copied = false;
  {
    CWaitShape wait;
    if (COutputDevice* device = GetCurrentOutputDevice()) copied = device->CopyToClipboard(&box);
  }
  context->selection.HighlightAll();
  if (context->selection.boxShown) context->selection.DrawBox();
  return copied ? 0 : 1;
}

int CSchematicCommands::OnSelectAll(CPageEditContext* context) {
  if (!context || !context->currentPage) return 1;
  EndTool(context);
  EmptySelection(context);
  CPtrDList all;
  context->currentPage->SelectAll(&all);
  for (CPtrDListNode* n = all.GetHead(); n; n = n->next) context->selection.objects.AddTail(n->data);
  context->selection.ComputeExtent();
  context->selection.HighlightAll();
  return 0;
}

namespace {

// The hierarchy path of the context's edit window, in *path; null without
// a window.
const CHierPath* WindowHierarchyPath(CPageEditContext* context, CHierPath* path) {
  if (!context->window) return nullptr;
  context->window->GetHierarchyPath(path, nullptr, 0);
  return path;
}

}  // namespace

int CSchematicCommands::OnUndo(CPageEditContext* context, int) {
  if (!context || !context->currentPage) return 1;
  CSchPage* page = context->currentPage;
  EndTool(context);
  EmptySelection(context);
  CSchEditController* controller = ControllerOf(context);
  CHierPath hierarchy;
  const int undone = page->Undo(WindowHierarchyPath(context, &hierarchy));
  if (undone) {
    if (controller)
      for (CPtrDListNode* n = page->GetEditCopyList()->GetHead(); n; n = n->next)
        controller->ZovadSelection(static_cast<CSchObject*>(n->data));
    page->SetModified(1);
  }
  page->ReleaseWorkSet();
  context->currentObject = nullptr;
  CCursorSet::SetShape(CURSOR_ARROW);
  return undone ? 0 : 1;
}

int CSchematicCommands::OnRedo(CPageEditContext* context, int) {
  if (!context || !context->currentPage) return 1;
  CSchPage* page = context->currentPage;
  EndTool(context);
  EmptySelection(context);
  CSchEditController* controller = ControllerOf(context);
  CHierPath hierarchy;
  const int redone = page->Redo(WindowHierarchyPath(context, &hierarchy));
  if (redone && controller)
    for (CPtrDListNode* n = page->GetEditCopyList()->GetHead(); n; n = n->next)
      controller->ZovadSelection(static_cast<CSchObject*>(n->data));
  page->ReleaseWorkSet();
  return redone ? 0 : 1;
}

int CSchematicCommands::OnRotate(CPageEditContext* context) {
  if (!context || context->mode == kModeDragMove) return 1;
  return RotateOrFlip(context, true);
}

int CSchematicCommands::OnFlip(CPageEditContext* context) {
  if (!context || context->mode == kModeDragMove) return 1;
  return RotateOrFlip(context, false);
}

int CSchematicCommands::OnAlignHorizontal(CPageEditContext* context) { return context ? Align(context, true) : 1; }
int CSchematicCommands::OnAlignVertical(CPageEditContext* context) { return context ? Align(context, false) : 1; }

int CSchematicCommands::OnAttributes(CPageEditContext* context) {
  if (!context || !context->currentPage) return 1;
  CSelection& selection = context->selection;
  if (selection.objects.GetCount() + selection.records.GetCount() == 0) return 1;
  if (selection.objects.GetCount() > 1) {
    const int answer =
        MsgBoxYesNoCancelId(kGlobalEditQuestion, kGlobalEditTitle, nullptr, 0);
    if (answer == MSGBOX_CANCEL) return 0;
    if (answer == MSGBOX_YES) return GlobalEditAttributes(context);
  }
  if (selection.EditAttributesOfEachItem(context->shownSchematic, context->currentPage)) {
    context->currentPage->SetModified(1);
  }
  SnapBox(context);
  return 0;
}

int CSchematicCommands::OnEditViews(CPageEditContext* context) {
  if (!context || !context->currentPage) return 1;
  CSelection& selection = context->selection;
  if (selection.objects.GetCount() == 0) return 1;
  CSchPage* page = context->currentPage;
  CPageEditScope step(page);
  step.BeginLevel();
  bool changed = false;
  for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    CSchPage::SavedState saved;
    page->SaveState(&saved);
    const int state = o->GetSelectionState();
    CSchObject* copy = o->BeginEdit(page);
    if (!copy) continue;
    // The views editing answers 0 when its dialog was closed with OK.
    if (copy->EditSymbolViews(page) == 0) {
      copy->SetSelectionState(state);
      if (copy != o) o->SetSelectionState(0);
      n->data = copy;
      changed = true;
    } else {
      // A cancelled dialog changes nothing: the page's state goes back
      // (the unchanged copy is withdrawn with the edit when nothing
      // changed at all).
      page->RestoreState(saved);
    }
  }
  if (changed) step.Accept();
  step.Close();
  selection.Revalidate(page);
  return 0;
}

void FillGraphicsPropertiesRecord(const std::vector<CGraphicItem*>& items, bool texts,
                                  CGraphicsPropertiesRecord* record) {
  if (items.empty()) return;
  // The dialog starts from the properties the selection shares: those of
  // the first graphic.
  record->textBoxes = texts ? 1 : 0;
  record->attrs = items.front()->GetEffectiveAttrs();
  const CDisplayAttrs* firstDefaults = items.front()->GetAttrRef().GetDefaults();
  if (firstDefaults) record->layerDefaults = *firstDefaults;
  std::vector<int> layers;
  for (CGraphicItem* item : items) {
    record->commonMask &= SharedAttrBits(record->attrs, item->GetEffectiveAttrs());
    const CDisplayAttrs* defaults = item->GetAttrRef().GetDefaults();
    if (defaults) record->layerMask &= SharedAttrBits(record->layerDefaults, *defaults);
    if (!dynamic_cast<CPolylineItem*>(item)) record->arrows = 0;
    if (!item->CanFill()) record->fillable = 0;
    const int layer = item->GetDisplayElement();
    if (std::find(layers.begin(), layers.end(), layer) == layers.end()) {
      layers.push_back(layer);
      // The text dialog lists its layers with commas, the graphics one
      // without a separator.
      if (texts && !record->layerNames.empty()) record->layerNames += ",";
      record->layerNames += static_cast<const char*>(GetDisplayMap().GetItem(layer).m_name);
    }
  }
}

int RunPropertiesDialog(CGraphicsPropertiesRecord* record, bool texts) {
  const char* dialog = texts ? kTextPropertiesDialog : kGraphicsPropertiesDialog;
  return g_dialogs && g_dialogs->RunDialog(dialog, record) == IDOK ? IDOK : IDCANCEL;
}

void WarnIfWhite(const CGraphicsPropertiesRecord& record, bool texts) {
  // White does not print on a monochrome printer.
  const bool whiteLines = record.attrs.m_lineOn && record.attrs.m_lineColor == kWhite && !texts;
  const bool whiteFill = record.attrs.m_fill && record.attrs.m_fillColor == kWhite;
  if (whiteLines || whiteFill) MsgBoxWarningId(kWhiteOutline, nullptr);
}

int CSchematicCommands::OnGraphicsProperties(CPageEditContext* context) {
  if (!context || !context->currentPage) return 1;
  CSelection& selection = context->selection;
  CSchPage* page = context->currentPage;
  std::vector<CSchObject*> graphics;
  int texts = 0;
  for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    CGraphicItem* item = o->GetShapeItem();
    if (!item) {
      MsgBoxWarningId(kSelectGraphics, nullptr);
      return 1;
    }
    if (item->GetItemKind() == ITEMKIND_TEXT) ++texts;
    graphics.push_back(o);
  }
  if (graphics.empty()) {
    MsgBoxWarningId(kSelectGraphics, nullptr);
    return 1;
  }
  // A mix of text boxes and other graphics has no dialog.
  if (texts != 0 && texts != static_cast<int>(graphics.size())) return 1;

  std::vector<CGraphicItem*> items;
  for (CSchObject* o : graphics) items.push_back(o->GetShapeItem());
  CGraphicsPropertiesRecord record;
  FillGraphicsPropertiesRecord(items, texts != 0, &record);
  if (RunPropertiesDialog(&record, texts != 0) != IDOK) return 1;

  {
    CPageEditScope step(page);
    step.BeginLevel();
    for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) {
      auto* o = static_cast<CSchObject*>(n->data);
      o->Erase(nullptr);
      const int state = o->GetSelectionState();
      CSchObject* copy = o->BeginEdit(page);
      if (!copy || !copy->GetShapeItem()) continue;
      copy->SetSelectionState(state);
      if (copy != o) o->SetSelectionState(0);
      copy->GetShapeItem()->ApplyDisplayAttrs(record.attrs, record.mask & ~record.defaultMask, record.defaultMask);
      copy->Invalidate();
      n->data = copy;
    }
    page->SetModified(1);
    step.Accept();
  }
  selection.Revalidate(page);
  selection.HighlightAll();

  WarnIfWhite(record, texts != 0);
  return 0;
}

int EditGraphicObjectProperties(CSchObject* object) {
  CGraphicItem* item = object ? object->GetShapeItem() : nullptr;
  if (!item) return 0;
  const bool texts = item->GetItemKind() == ITEMKIND_TEXT;
  CGraphicsPropertiesRecord record;
  FillGraphicsPropertiesRecord({item}, texts, &record);
  if (RunPropertiesDialog(&record, texts) != IDOK) return 0;
  object->Erase(nullptr);
  item->ApplyDisplayAttrs(record.attrs, record.mask & ~record.defaultMask, record.defaultMask);
  object->Invalidate();
  WarnIfWhite(record, texts);
  return 1;
}

namespace {

// The live segment of the open edit that covers the whole of piece, one
// the edit merged away; null when none does.
CSchObject* SegmentThatTookIn(CSchPage* page, CSchObject* piece) {
  auto* merged = dynamic_cast<CConnPoint*>(piece);
  if (!merged || !(merged->GetFlags() & SCHOBJ_RETIRED)) return nullptr;
  for (CPtrDListNode* n = page->GetEditCopyList()->GetHead(); n; n = n->next) {
    auto* s = dynamic_cast<CConnPoint*>(static_cast<CSchObject*>(n->data));
    if (!s || s == merged || !IsNetSegment(s) || IsDeleted(s) || (s->GetFlags() & SCHOBJ_SUPERSEDED)) continue;
    if (s->IsOnSegment(merged->GetStart()) && s->IsOnSegment(merged->GetEnd())) return s;
  }
  return nullptr;
}

}  // namespace

int CSchematicCommands::OnLabel(CPageEditContext* context) {
  if (!context || !context->currentPage) return 1;
  CSchPage* page = context->currentPage;
  CSelection& selection = context->selection;
  std::vector<CPtrDListNode*> items;
  for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next)
    if (static_cast<CSchObject*>(n->data)->GetSelectionState() == 1) items.push_back(n);
  if (items.empty()) return 1;

  // The label text the context keeps (at most 100 characters) is the next
  // default while labels are numbered automatically.
  std::string& labelText = context->shortText1;
  CPageEditScope step(page);
  bool changed = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* o = static_cast<CSchObject*>(items[i]->data);
    // Only ports and segments carry a label.
    if (!o->IsPortOrSegment()) continue;
    CSchPage::SavedState saved;
    page->SaveState(&saved);
    // A segment is worked on in its net's edit copy.
    if (IsNetSegment(o) && !o->GetOwnerNet()->BeginEdit(page)) continue;
    CSchObject* copy = o->BeginEdit(page);
    if (!copy) continue;
    const bool numbered = g_autoLabel.m_value != 0;
    const char* given = numbered && !labelText.empty() ? labelText.c_str() : nullptr;
    int applied = 0, done = 0;
    CSchObject* labelled = copy->EditLabel(page, 0, given, &applied, &done);
    // A segment whose new name joined its net to the one it runs straight
    // into was taken into that net's segment: the label was given, and the
    // segment that took it in stands for it.
    if (!labelled && applied && IsNetSegment(o)) labelled = SegmentThatTookIn(page, copy);
    if (labelled) {
      if (numbered) {
        if (const char* value = GetAttrValueById(labelled->GetAttributes(), CAttribute::WK_LABEL)) {
          char next[101];
          std::strncpy(next, value, sizeof next - 1);
          next[sizeof next - 1] = '\0';
          IncrementNameIndex(next, sizeof next);
          labelText = next;
        }
      }
      page->SetModified(1);
      labelled->SetSelectionState(1);
      if (labelled != o) o->SetSelectionState(0);
      items[i]->data = labelled;
      changed = true;
      continue;
    }
    // Cancelled: the page's state goes back (the unchanged copy goes with
    // the edit when nothing changed at all).
    page->RestoreState(saved);
    if (i + 1 < items.size() &&
        MsgBoxOkCancelId(kContinueEditing, kContinueEditingTitle, nullptr, 1) != MSGBOX_OK)
      break;
  }
  for (CPtrDListNode* n = selection.objects.GetHead(); n;) {
    CPtrDListNode* next = n->next;
    if (IsDeleted(static_cast<CSchObject*>(n->data))) {
      CPtrDListCursor cursor{n};
      selection.objects.RemoveAt(cursor);
    }
    n = next;
  }
  if (changed) step.Accept();
  step.Close();
  selection.Revalidate(page);
  SnapBox(context);
  return changed ? 0 : 1;
}
