// The editing tools that move the selection with the mouse and put new or
// pasted objects on the page: the drag-move (its image follows the
// pointer, the drop moves the objects in one undo step and joins them to
// what they meet, a right click cancels), placing (the floating objects go
// onto the page at each click and a fresh copy follows on until cancelled;
// markers are checked against what they touch) and the marker traces that
// moved or placed markers send to the waveform viewer.
#include <cstring>
#include <new>
#include <strings.h>

#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/netlist/marker.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/part_base.h"
#include "schematic/objects/sch_object.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/selection.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/edit_actions.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/tools/zovad_traces.h"
#include "schematic/view/page_drag_set.h"
#include "schematic/view/rubber_band_drag.h"
#include "schematic/view/rubber_band_trackers.h"

namespace {

// Codes and prompts.
constexpr int kCurrentMarkerPlacement = 2627;  // "Current markers must be placed on a 2,3 or 4 terminal ..."
constexpr int kPinMarkerPlacement = 2628;      // "This type of marker must be placed on a device pin"
constexpr int kNodeMarkerPlacement = 2629;     // "Node markers must be placed on a device pin or wire"
constexpr int kPlacedOffPage = 2631;           // "Placement not done. Items were about to be placed off the page."
constexpr int kPairSideMissing = 2848;         // "The other side of the marker pair is missing"
constexpr int kFirstSidePrompt = 29010;        // "Connect first side to a pin or wire"
constexpr int kSecondSidePrompt = 29011;       // "Connect second side to a pin or wire"
constexpr int kStaleDataPrompt = 29036;        // "Warning:  simulation data may be out of date"

// The largest coordinate the design file's reader takes back.
constexpr long kLargestCoordinate = 32767;

// The placing modes: new objects, markers, pasted objects.
constexpr int kModePlaceMarkers = 9;
constexpr int kModePlacePasted = 10;
constexpr int kModeDragMove = 12;

IZovadViewerLink* g_viewerLink = nullptr;
IMarkerTraceSource* g_markerTraces = nullptr;

bool IsZero(const CSchPoint& p) { return p.x == 0 && p.y == 0; }

bool IsDeleted(CSchObject* o) { return (o->GetFlags() & (SCHOBJ_RETIRED | SCHOBJ_COPY_DISCARDED)) != 0; }

// A segment of a wire or bus (the net itself is never selected).
bool BelongsToNet(CSchObject* o) {
  CSchObject* net = o->GetOwnerNet();
  return net && net != o;
}

// The pins of the page's parts, ports, viewpoints and markers that lie on
// net join it.
void JoinPinsOn(CSchPage* page, CSchObject* net) {
  auto* wire = dynamic_cast<CNetObject*>(net);
  if (!wire || (net->GetFlags() & (SCHOBJ_RETIRED | SCHOBJ_SUPERSEDED))) return;
  for (CPageObjList* list : {page->GetPartList(), page->GetPortList(), page->GetViewpointList(), page->GetMarkerList()}) {
    CObjFilterIter it(list, 1);
    for (CSchObject* o = it.First(); o; o = it.Next())
      if (auto* part = dynamic_cast<CPartBase*>(o)) part->ConnectNetSegment(wire, page, nullptr);
  }
}

// A wire the drag set reshaped joins what its pieces now meet: the wires
// it touches merge with it (a net of an older level through its edit copy),
// then the pins on it join it.
void JoinWhatItMeets(CSchPage* page, CSchObject* net) {
  auto* wire = dynamic_cast<CNetObject*>(net);
  if (!wire || (net->GetFlags() & (SCHOBJ_RETIRED | SCHOBJ_SUPERSEDED))) return;
  CNetObject* merged = page->MergeTouchingNets(wire, nullptr);
  JoinPinsOn(page, merged ? merged : wire);
}

// Whether object is the page's own (not a floating object).
bool IsOnPage(CSchPage* page, CSchObject* object) { return page->FindObjectById(object->GetId()) == object; }

// The offset snapped to the grid when the window snaps.
CSchPoint SnappedToGrid(CEditWindow* window, CSchPoint offset) {
  if (window && window->SnapsToGrid()) window->SnapToGrid(&offset, nullptr);
  return offset;
}
CSchPoint SnappedToTextGrid(CEditWindow* window, CSchPoint offset) {
  if (window && window->SnapsToGrid()) window->SnapToTextGrid(&offset, nullptr);
  return offset;
}

// A moved object joins what it now touches: a segment taken off its net
// joins the page as a net of its own (merging with what it meets), any
// other object reconnects its pins. The page's answer (2736 for a
// viewpoint that touches nothing).
int ReconnectMoved(CSchPage* page, CSchObject* o) {
  if (dynamic_cast<CConnPoint*>(o) && !o->GetOwnerNet()) return o->AttachToPage(page, 0);
  return o->ReattachToPage(page, 0);
}

// What a marker's connection result becomes while markers are placed; 0
// for a result that does not refuse the marker.
int MarkerPlacementCode(int result) {
  switch (result) {
    case PAGE_CURRENT_MARKER_IGNORED: return kCurrentMarkerPlacement;
    case PAGE_DEVICE_MARKER_NO_PIN: return kPinMarkerPlacement;
    case PAGE_MARKER_UNCONNECTED: return kNodeMarkerPlacement;
    default: return 0;
  }
}

void FlipSide(int* side) {
  if (*side != -1) *side = *side ? 0 : 1;
}

// Whether any object at its position plus offset would leave the page or
// pass the largest coordinate a design file holds.
bool WouldLeavePage(CPtrDList& objects, const CSchPoint& offset) {
  for (CPtrDListNode* n = objects.GetHead(); n; n = n->next) {
    CSchPoint* at = static_cast<CSchObject*>(n->data)->GetPosition();
    if (!at) continue;
    const long x = static_cast<long>(at->x) + offset.x, y = static_cast<long>(at->y) + offset.y;
    if (x < 0 || y < 0 || x > kLargestCoordinate || y > kLargestCoordinate) return true;
  }
  return false;
}

// Sends the trace of object to the viewer: -1 without a trace, 2 when it
// cannot be made (shown with report, except for a pair missing its other
// side), else 0. colour: the chosen marker colour is applied first.
int SendTrace(CEditWindow* window, CSchematic* design, CSchPage* page, CSchObject* object, bool colour, bool report,
              const std::string* netName) {
  IMarkerTraceSource* source = g_markerTraces;
  if (!source || !object) return -1;
  ZovadTrace trace;
  int rc = source->Describe(object, page, &trace);
  if (rc < 0) return -1;
  if (colour) {
    if (auto* marker = dynamic_cast<CMarker*>(object)) {
      std::string name;
      const int rgb = source->ChosenColour(&name);
      marker->SetColour(rgb, name.c_str());
      // The trace carries the colour the marker now has.
      rc = source->Describe(object, page, &trace);
      if (rc < 0) return -1;
    }
  }
  if (rc != 0) {
    if (report && rc != kPairSideMissing) MsgBoxWarningId(static_cast<UINT>(rc), nullptr);
    return 2;
  }
  if (window && design && design->IsResultStale()) window->ShowPromptId(kStaleDataPrompt);
  const std::string net = netName ? *netName : source->NetName(object);
  const char* file = design ? static_cast<const char*>(design->GetPathName()) : "";
  if (g_viewerLink) g_viewerLink->AddTrace(trace, file, net.c_str());
  return 0;
}

}  // namespace

IZovadViewerLink* SetZovadViewerLink(IZovadViewerLink* link) {
  IZovadViewerLink* previous = g_viewerLink;
  g_viewerLink = link;
  return previous;
}
IZovadViewerLink* GetZovadViewerLink() { return g_viewerLink; }
IMarkerTraceSource* SetMarkerTraceSource(IMarkerTraceSource* source) {
  IMarkerTraceSource* previous = g_markerTraces;
  g_markerTraces = source;
  return previous;
}
IMarkerTraceSource* GetMarkerTraceSource() { return g_markerTraces; }

// ---- drag-move ----

namespace {

// A drag set for the settings now in force, filled by page and started at
// point; null without memory. A block being resized from a corner handle
// (resized) is filled as the selected object it stands for.
CRubberBandDrag* MakeDragSet(CSchPage* page, CSchObject* resized, const CSchPoint& point) {
  auto* set = new (std::nothrow) CRubberBandDrag(g_rubberband.m_value, g_orthogonal.m_value, g_schGridSize.m_value);
  if (!set) return nullptr;
  const bool corner = resized && resized->IsBlock();
  const int state = corner ? resized->GetSelectionState() : 0;
  if (corner) resized->SetSelectionState(1);
  FillDragSet(page, set, corner ? &point : nullptr);
  if (corner) resized->SetSelectionState(state);
  set->Begin(point, corner ? &point : nullptr);
  return set;
}

COutputDevice* DeviceOf(CEditWindow* window) { return window ? window->GetOutputDevice() : nullptr; }

}  // namespace

void CSchEditController::BeginRubberBand(const CSchPoint& point) {
  // The selected objects leave the page's normal drawing: they show as
  // their moving image until the drop, and what lay under them is painted
  // again.
  DropRubberBand();
  for (CPtrDListNode* n = m_context->selection.objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    o->AddFlags(SCHOBJ_CONNECTIONS_DIRTY);
    o->Invalidate();
  }
  CSchPage* page = m_context->currentPage;
  if (!page) return;
  m_dragSet = MakeDragSet(page, m_context->resizedObject, point);
  if (!m_dragSet) return;
  m_dragSetStart = point;
  // The wires that stretch or slide show only in the set's drawing.
  for (CTracker* t : m_dragSet->GetTrackers()) {
    CSchObject* owner = t->GetOwner();
    if (!t->IsSegment() || !t->IsMoving() || !owner || owner->GetSelectionState() == 1) continue;
    if (owner->GetFlags() & SCHOBJ_CONNECTIONS_DIRTY) continue;
    owner->AddFlags(SCHOBJ_CONNECTIONS_DIRTY);
    owner->Invalidate();
    m_bandedWires.AddTail(owner);
  }
}

namespace {

// The wires a drag set showed are drawn by the page again.
void GiveBackWires(CPtrDList* wires) {
  for (CPtrDListNode* n = wires->GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    o->ClearFlags(SCHOBJ_CONNECTIONS_DIRTY);
    o->Invalidate();
  }
  wires->RemoveAll();
}

}  // namespace

void CSchEditController::EndRubberBand() {
  for (CPtrDListNode* n = m_context->selection.objects.GetHead(); n; n = n->next)
    static_cast<CSchObject*>(n->data)->ClearFlags(SCHOBJ_CONNECTIONS_DIRTY);
  GiveBackWires(&m_bandedWires);
}

void CSchEditController::HideRubberBand() {
  if (m_dragSet && m_dragSetShown) m_dragSet->Erase(DeviceOf(m_window));
  m_dragSetShown = false;
}

void CSchEditController::DropRubberBand() {
  if (!m_dragSet) return;
  HideRubberBand();
  GiveBackWires(&m_bandedWires);
  delete m_dragSet;
  m_dragSet = nullptr;
}

void CSchEditController::ShowRubberBand(const CSchPoint& point) {
  if (!m_dragSet) return;
  if (!m_dragSetShown) {
    m_dragSet->ApplyMove(point);
    m_dragSet->UpdateMarkers();
    m_dragSet->Redraw(DeviceOf(m_window));
    m_dragSetShown = true;
    return;
  }
  m_dragSet->MoveTo(DeviceOf(m_window), point);
}

void CSchEditController::RebuildDragSet() {
  CSchPage* page = m_context->currentPage;
  if (!m_dragSet || !page) return;
  const CSchPoint at = m_dragSet->GetCurrentPoint();
  const CSchPoint start = m_dragSetStart;
  DropRubberBand();
  // The set starts again where the drag started and is brought to where
  // the pointer is, so that it shows the drag's whole offset.
  BeginRubberBand(start);
  ShowRubberBand(at);
}

int CSchEditController::StretchWires(const CSchPoint& point) {
  CSchPage* page = m_context->currentPage;
  if (!m_dragSet || !page) return 0;
  HideRubberBand();
  m_dragSet->ApplyMove(point);
  CPtrDList changed, pieces;
  m_dragSet->CollectChanged(&changed);
  const int result = ApplyTrackers(page, &changed, &pieces);
  m_stretchedNets.RemoveAll();
  for (CPtrDListNode* n = changed.GetHead(); n; n = n->next) {
    CSchObject* owner = static_cast<CTracker*>(n->data)->GetOwner();
    CSchObject* net = owner ? owner->GetOwnerNet() : nullptr;
    if (!dynamic_cast<CConnPoint*>(owner) || !net) continue;
    CSchObject* copy = net->BeginEdit(page);
    if (copy && !PtrListHolds(&m_stretchedNets, copy)) m_stretchedNets.AddTail(copy);
  }
  // New pieces without a net join what they meet; pieces of a net are
  // part of it already.
  for (CPtrDListNode* n = pieces.GetHead(); n; n = n->next) {
    auto* piece = static_cast<CSchObject*>(n->data);
    if (!piece->GetOwnerNet()) piece->AttachToPage(page, 0);
  }
  return result;
}

int CSchEditController::StretchAlongAxis(const CSchPoint& offset, const CSchPoint& direction) {
  const CSchPoint along(direction.x ? offset.x : 0, direction.y ? offset.y : 0);
  return StretchWires(CSchPoint(m_dragSetStart.x + along.x, m_dragSetStart.y + along.y));
}

int CSchEditController::DragTo(CPageEditContext* context, const CSchPoint* point) {
  if (!point) return 0;
  // A drag-move keeps the selection right of and below the sheet's
  // origin; a placement beyond the edge is refused when it is made.
  context->selection.DragTo(*point, context->mode == kModeDragMove ? 1 : 0);
  // The drag set follows on the grid, from where it was started: the
  // selection's anchor, or for a block resize the grabbed corner.
  if (m_dragSet && (context->selection.objects.GetCount() > 0 || context->resizedObject)) {
    const bool resizing = context->selection.objects.GetCount() == 0;
    const CSchPoint moved = resizing ? CSchPoint(point->x - m_dragSetStart.x, point->y - m_dragSetStart.y)
                                     : context->selection.offset;
    const CSchPoint snapped = SnappedToGrid(m_window, moved);
    CSchPoint at(m_dragSetStart.x + snapped.x, m_dragSetStart.y + snapped.y);
    m_dragSet->ClampPoint(&at);
    ShowRubberBand(at);
  }
  return 0;
}

int CSchEditController::DropMove(CPageEditContext* context, const CSchPoint* direction) {
  CSchPage* page = context->currentPage;
  CSelection& selection = context->selection;
  if (!page) return 0;
  FinishTextEntry();
  CPageEditScope step(page);

  // The moving image goes while the objects still carry their moving
  // marks: an image at a zero offset is drawn too.
  selection.EraseDragFeedback();
  EndRubberBand();
  CSchPoint offset = SnappedToGrid(m_window, selection.offset);
  if (direction) {
    if (direction->x == 0) offset.x = 0;
    if (direction->y == 0) offset.y = 0;
  }

  // The selected objects and records are handed over for the move.
  m_movedObjects.RemoveAll();
  for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) m_movedObjects.AddTail(n->data);
  selection.objects.RemoveAll();
  CPtrDList records;
  for (CPtrDListNode* n = selection.records.GetHead(); n; n = n->next) records.AddTail(n->data);
  selection.records.RemoveAll();
  auto restore = [&] {
    for (CPtrDListNode* n = m_movedObjects.GetHead(); n; n = n->next) selection.objects.AddTail(n->data);
    m_movedObjects.RemoveAll();
  };
  auto putRecordsBack = [&] {
    for (CPtrDListNode* n = records.GetHead(); n; n = n->next) selection.records.AddTail(n->data);
    records.RemoveAll();
  };

  // Past the largest coordinate a design file holds nothing moves either.
  const bool tooFar = WouldLeavePage(m_movedObjects, offset);
  if (tooFar) MsgBoxWarningId(kPlacedOffPage, nullptr);
  if ((IsZero(offset) && !direction) || tooFar) {
    // Nothing moves: the page and its history stay as they were.
    restore();
    putRecordsBack();
    selection.reference = CSchPoint();
    selection.offset = CSchPoint();
    DropRubberBand();
    selection.HighlightAll();
    return 0;
  }

  // Segments of nets stretch with the drag set when there is one;
  // everything else moves as an edit copy.
  const bool stretch = g_rubberband.m_value && m_dragSet;
  const int delta[2] = {offset.x, offset.y};
  bool changed = false;
  if (!IsZero(offset)) {
    step.BeginLevel();
    for (CPtrDListNode* n = m_movedObjects.GetHead(); n; n = n->next) {
      auto* o = static_cast<CSchObject*>(n->data);
      CSchObject* moving = o;
      if (!IsDeleted(o) && !(stretch && BelongsToNet(o))) {
        const int state = o->GetSelectionState();
        if (CSchObject* copy = o->BeginEdit(page)) {
          copy->SetSelectionState(state);
          if (copy != o) o->SetSelectionState(0);
          moving = copy;
        }
      }
      selection.objects.AddTail(moving);
    }
    // The wires the drag set tracks take their stretched shape first, so
    // that the moved pins find them where they now end.
    if (stretch) {
      const int stretched = direction ? StretchAlongAxis(offset, *direction)
                                      : StretchWires(CSchPoint(m_dragSetStart.x + offset.x, m_dragSetStart.y + offset.y));
      changed = changed || stretched != 0;
    }
    for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) {
      auto* o = static_cast<CSchObject*>(n->data);
      if (IsDeleted(o) || (stretch && BelongsToNet(o))) continue;
      o->MoveOnPage(page, delta, 0);
      changed = true;
    }
    for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) {
      auto* o = static_cast<CSchObject*>(n->data);
      if (IsDeleted(o) || (stretch && BelongsToNet(o))) continue;
      if (ReconnectMoved(page, o) == PAGE_VIEWPOINT_UNCONNECTED) MsgBoxWarningId(PAGE_VIEWPOINT_UNCONNECTED, nullptr);
    }
    // Wires and pins that a reshaped wire now reaches join it.
    for (CPtrDListNode* n = m_stretchedNets.GetHead(); n; n = n->next)
      JoinWhatItMeets(page, static_cast<CSchObject*>(n->data));
    m_stretchedNets.RemoveAll();
    // What reconnection merged away leaves the selection; partly selected
    // objects were only carried along.
    for (CPtrDListNode* n = selection.objects.GetHead(); n;) {
      CPtrDListNode* next = n->next;
      auto* o = static_cast<CSchObject*>(n->data);
      if (IsDeleted(o) || o->GetSelectionState() != 1) {
        if (!IsDeleted(o)) o->SetSelectionState(0);
        CPtrDListCursor cursor{n};
        selection.objects.RemoveAt(cursor);
      } else {
        ZovadSelection(o);
      }
      n = next;
    }
    if (selection.boxShown) selection.box.Offset(offset.x, offset.y);
  }

  putRecordsBack();
  const CSchPoint textOffset = SnappedToTextGrid(m_window, direction ? offset : selection.offset);
  const bool recordsMoved = selection.records.GetCount() > 0 && !IsZero(textOffset);
  if (recordsMoved) selection.MoveAttributeRecords(page, textOffset, 0);

  selection.reference = CSchPoint();
  selection.offset = CSchPoint();
  if (selection.boxShown) selection.DrawBox();

  if (changed || recordsMoved) {
    m_movedObjects.RemoveAll();
    page->SetModified(1);
    step.Accept();
  } else {
    selection.objects.RemoveAll();
    restore();
  }
  DropRubberBand();
  step.Close();
  selection.Revalidate(page);
  selection.HighlightAll();
  return 0;
}

int CSchEditController::CancelDrag(CPageEditContext* context, const CSchPoint*) {
  CSelection& selection = context->selection;
  selection.EraseDragFeedback();
  // The records' images go back to where their texts are.
  selection.offset = CSchPoint();
  EndRubberBand();
  for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) static_cast<CSchObject*>(n->data)->Invalidate();
  // The wires the set showed are drawn where they are again.
  DropRubberBand();
  selection.reference = CSchPoint();
  if (selection.boxShown) selection.DrawBox();
  return 0;
}

// ---- placing ----

int CSchEditController::CommitMove(CPageEditContext* context) {
  CSchPage* page = context->currentPage;
  CSelection& selection = context->selection;
  if (!page || (selection.objects.GetCount() == 0 && selection.records.GetCount() == 0)) return 1;
  selection.offset = SnappedToGrid(m_window, selection.offset);
  const CSchPoint offset = selection.offset;
  if (WouldLeavePage(selection.objects, offset)) return kPlacedOffPage;

  CSchematic* design = context->shownSchematic;
  const int mode = context->mode;
  CPageEditScope step(page);
  step.BeginLevel();
  selection.EraseDragFeedback();
  const int delta[2] = {offset.x, offset.y};
  int placed = 0;
  for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    if (IsOnPage(page, o)) {
      // An object of the page moves as its edit copy.
      const int state = o->GetSelectionState();
      CSchObject* copy = o->BeginEdit(page);
      if (!copy) continue;
      copy->SetSelectionState(state);
      copy->MoveOnPage(page, delta, 0);
      ReconnectMoved(page, copy);
      n->data = copy;
      ++placed;
      continue;
    }
    o->Move(delta);
    o->SetId(page->NextObjectId(), g_autoRefDes.m_value ? design : nullptr);
    const int result = o->AttachToPage(page, 0);
    page->SetCurrentLevel(o);
    page->AddEditCopy(o);
    if (mode == kModePlaceMarkers) {
      if (const int refused = MarkerPlacementCode(result)) {
        // Not placed: the marker leaves the page again and the edit that
        // made it destroys it.
        if (auto* marker = dynamic_cast<CPartBase*>(o)) marker->DetachJunctions(page, marker->GetJunctions());
        o->DetachFromPage(page, 0);
        o->AddFlags(SCHOBJ_RETIRED | SCHOBJ_COPY_DISCARDED);
        FlipSide(&context->markerSide);
        MsgBoxWarningId(static_cast<UINT>(refused), nullptr);
        continue;
      }
    } else if (result != 0) {
      MsgBoxWarningId(static_cast<UINT>(result), nullptr);
    }
    o->Invalidate();
    ++placed;
    if (mode == kModePlaceMarkers && g_markerTraces) {
      const char* netName = nullptr;
      if (context->markerSide == 0 && g_markerTraces->IsFirstSideOfPair(o)) {
        if (m_window) m_window->ShowPromptId(kFirstSidePrompt);
        if (CPtrDListNode* first = context->placedLast.GetHead())
          netName = GetAttrValueById(static_cast<CSchObject*>(first->data)->GetAttributes(), CAttribute::WK_LABEL);
      } else if (context->markerSide == 1) {
        if (m_window) m_window->ShowPromptId(kSecondSidePrompt);
      }
      g_markerTraces->BindToNet(o, page, netName);
    }
    ZovadObject(o, 1);
  }
  FlipSide(&context->markerSide);
  for (CPtrDListNode* n = selection.objects.GetHead(); n;) {
    CPtrDListNode* next = n->next;
    if (IsDeleted(static_cast<CSchObject*>(n->data))) {
      CPtrDListCursor cursor{n};
      selection.objects.RemoveAt(cursor);
    }
    n = next;
  }
  if (selection.boxShown) selection.box.Offset(offset.x, offset.y);
  if (placed > 0) step.Accept();
  return 0;
}

int CSchEditController::PlaceHere(CPageEditContext* context, const CSchPoint*) {
  CSelection& selection = context->selection;
  const CSchPoint target(selection.reference.x + selection.offset.x, selection.reference.y + selection.offset.y);
  // The copy that follows the pointer once these are placed.
  CSelection next(selection.window);
  selection.CopyInto(&next);
  const int areaShown = selection.boxShown;
  const CSchRect area = selection.box;
  auto dropNext = [&next] {
    for (CPtrDListNode* n = next.objects.GetHead(); n; n = n->next) delete static_cast<CSchObject*>(n->data);
    next.objects.RemoveAll();
  };

  const int rc = CommitMove(context);
  if (rc != 0) {
    MsgBoxWarningId(static_cast<UINT>(rc), nullptr);
    dropNext();
    return rc;
  }

  context->placedLast.RemoveAll();
  for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) context->placedLast.AddTail(n->data);
  // The area moved with the objects it holds; the copy keeps it unmoved,
  // drawn at its offset.
  context->placedLastArea = selection.box;
  context->placedLastAreaValid = areaShown;
  context->lastPlacement = target;

  selection.Clear();
  for (CPtrDListNode* n = next.objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    o->SetSelectionState(1);
    selection.objects.AddTail(o);
  }
  next.objects.RemoveAll();
  // The copy keeps the anchor, so that it shows where the objects went.
  selection.reference = next.reference;
  if (context->mode == kModePlacePasted) {
    selection.box = area;
    selection.boxShown = areaShown;
    selection.ComputeExtent();
  }
  selection.offset = CSchPoint(target.x - selection.reference.x, target.y - selection.reference.y);
  selection.DrawDragFeedback(0);
  return 0;
}

int CSchEditController::CancelPlace(CPageEditContext* context, const CSchPoint*) {
  CSelection& selection = context->selection;
  selection.EraseDragFeedback();
  context->currentObject = nullptr;
  if (m_window) m_window->ClearPrompt();
  // The floating objects were never on the page.
  for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) delete static_cast<CSchObject*>(n->data);
  selection.DropAll();
  selection.reference = CSchPoint();
  CSchPage* page = context->currentPage;
  for (CPtrDListNode* n = context->placedLast.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    if (page && !IsOnPage(page, o)) continue;
    selection.Add(o, 0);
    context->currentObject = o;
  }
  context->placedLast.RemoveAll();
  if (context->placedLastAreaValid) {
    selection.box = context->placedLastArea;
    selection.boxShown = 1;
  } else if (selection.objects.GetCount() == 0) {
    selection.boxShown = 0;
  }
  context->placedLastAreaValid = 0;
  selection.offset = CSchPoint();
  selection.HighlightAll();
  if (selection.boxShown) selection.DrawBox();
  CCursorSet::SetShape(CURSOR_ARROW);
  SendZovadBatch();
  return 0;
}

// ---- marker traces ----

int CSchEditController::ZovadObject(CSchObject* object, int colour) {
  return SendTrace(m_window, m_context->shownSchematic, m_context->currentPage, object, colour != 0, true, nullptr);
}

int CSchEditController::ZovadItem(CSchObject* object) {
  return SendTrace(m_window, m_context->shownSchematic, m_context->currentPage, object, false, false, nullptr);
}

int CSchEditController::ZovadSelection(CSchObject* object) {
  if (!g_markerTraces || !object) return -1;
  // A selected label of the marker's net names it as the user wrote it.
  std::string net = g_markerTraces->NetName(object);
  for (CPtrDListNode* n = m_context->selection.records.GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CSelRecord*>(n->data)->attribute;
    int index = -1;
    if (a && a->GetWellKnownIndex(&index) && index == CAttribute::WK_LABEL && a->GetValue() &&
        strcasecmp(a->GetValue(), net.c_str()) == 0) {
      net = a->GetValue();
      break;
    }
  }
  return SendTrace(m_window, m_context->shownSchematic, m_context->currentPage, object, false, false, &net);
}

void CSchEditController::BeginZovadBatch() {
  if (g_viewerLink) g_viewerLink->BeginBatch();
}
void CSchEditController::SendZovadBatch() {
  if (g_viewerLink) g_viewerLink->SendBatch();
}
void CSchEditController::BeginZovadDeleteBatch() {
  if (g_viewerLink) g_viewerLink->BeginDeleteBatch();
}
void CSchEditController::SendZovadDeleteBatch() {
  if (g_viewerLink) g_viewerLink->SendDeleteBatch();
}

void RegisterDragActions() {
  SetSchEditAction(4, [](CSchEditController* c, CPageEditContext* x, const CSchPoint* p) { return c->DragTo(x, p); });
  // A drop by the mouse moves along both axes: the release point is not a
  // direction.
  SetSchEditAction(6, [](CSchEditController* c, CPageEditContext* x, const CSchPoint*) { return c->DropMove(x, nullptr); });
  SetSchEditAction(7, [](CSchEditController* c, CPageEditContext* x, const CSchPoint* p) { return c->CancelPlace(x, p); });
  SetSchEditAction(24, [](CSchEditController* c, CPageEditContext* x, const CSchPoint* p) { return c->CancelDrag(x, p); });
  SetSchEditAction(34, [](CSchEditController* c, CPageEditContext* x, const CSchPoint* p) { return c->PlaceHere(x, p); });
}
