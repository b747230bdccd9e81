/*
 * Lays a trace click by click, then merges it into the board's nets as one edit step. State 1
 * waits for the start and state 2 for the next corner; AddPoint gathers segments and vias in
 * routeNet, which owns them until Commit hands them to a merged net. startX and startY hold the
 * loose end from which the next band and legs run, so AddPoint and BackUp move them along with the
 * copper. joinedEnds counts the ends that landed on copper, and Commit tries loop removal only at
 * 2. BackUp takes pieces off routeNet before anything reaches the edit history.
 */
#include "board/tools/trace_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "board/geometry/kernel.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/component.h"
#include "board/model/contact.h"
#include "board/model/drag_outlines.h"
#include "board/model/drc_rules.h"
#include "board/model/environment.h"
#include "board/model/interaction_options.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/padstack.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/model/style_lists.h"
#include "board/model/via.h"
#include "board/tools/copper_snap.h"
#include "board/tools/edit_check.h"
#include "board/tools/trace_loops.h"
#include "platform/window/window.h"

namespace {

// The item kinds a click may pick: pins, vias, segments and the nets and
// components that hold them. Bits above them stay the design's.
constexpr std::uint32_t kTraceKinds = 0x1407;
constexpr std::uint32_t kKindBits = 0x1FFFF;
// The object kind of a trace in the layer placement check.
constexpr int kTraceObject = 8;
// Shorter legs are no copper.
constexpr double kNoLength = 1e-6;
// A via this near the end of the newest segment stands at its corner.
constexpr double kViaAtEnd = 1e-5;
// How many nearest open pins get a guide line.
constexpr int kGuides = 6;
// The room of the state 2 prompt, its terminator included.
constexpr int kPromptRoom = 100;

double Distance(const PCBPoint& a, const PCBPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The tail counts as the newest, which AddPoint and BackUp rely on. Null for a null net or an
// empty list.
PCBSegment* NewestSegment(PCBNet* net) {
  CPtrDList* items = net != nullptr && net->Segments() != nullptr ? net->Segments()->Items() : nullptr;
  return items != nullptr && items->GetTail() != nullptr ? static_cast<PCBSegment*>(items->GetTail()->data) : nullptr;
}

PCBVia* NewestVia(PCBNet* net) {
  CPtrDList* items = net != nullptr && net->Vias() != nullptr ? net->Vias()->Items() : nullptr;
  return items != nullptr && items->GetTail() != nullptr ? static_cast<PCBVia*>(items->GetTail()->data) : nullptr;
}

// Takes the tail member off a list (not deleted).
void DropTail(CPtrDList* items) {
  // The caller must fetch the member before the call, since it has to delete it afterwards.
  if (items == nullptr || items->GetTail() == nullptr) return;
  CPtrDListCursor at{items->GetTail()};
  items->RemoveAt(at);
}

int SegmentCount(PCBNet* net) { return net != nullptr && net->Segments() != nullptr ? net->Segments()->Count() : 0; }
int ViaCount(PCBNet* net) { return net != nullptr && net->Vias() != nullptr ? net->Vias()->Count() : 0; }

// False marks a floating net: such a net never becomes startNet or endNet, and Commit merges it
// away when the trace touches it.
bool HasConnections(PCBNet* net) { return net != nullptr && net->HasNoConnections() == 0; }

}  // namespace

PCBTraceTool::PCBTraceTool(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {
  SetStyleKind(1);
  SetLayerListKind(1);
  trackActive = 1;
  AddCrosshair(nullptr, 1);
  eventMask.Set(PCB_TOOL_EVENT_PICK_SECOND);
  for (int code : {PCB_TOOL_EVENT_BACKSPACE, PCB_TOOL_EVENT_TAB, PCB_TOOL_EVENT_KEYPAD_MINUS, PCB_TOOL_EVENT_KEYPAD_PLUS,
                   PCB_TOOL_EVENT_KEY_9, PCB_TOOL_EVENT_KEY_4, PCB_TOOL_EVENT_KEY_0})
    eventMask.Set(code);
  const double threshold = PinSnapThreshold();
  eventMask.distanceLimit = threshold > 0.0 ? threshold : 0.0;
  selectionFilter.word = (selectionFilter.word & ~kKindBits) | kTraceKinds;
  // Both nets are made before the early return below, so the destructor finds them even when the
  // tool ends at once.
  routeNet = new PCBNet;
  trimmedNet = new PCBNet;
  if (canvas == nullptr || canvas->highlightList == nullptr) {
    EnterState(-1);
    return;
  }
  routeNet->GetSelectionGroup();
  canvas->highlightList->AddTail(routeNet);
  EnterState(1);
}

PCBTraceTool::~PCBTraceTool() {
  ClearTrack();
  // The list still points at routeNet, so it is emptied before the net is deleted.
  if (canvas != nullptr && canvas->highlightList != nullptr) canvas->highlightList->RemoveAll();
  if (canvas != nullptr && (SegmentCount(routeNet) + ViaCount(routeNet)) > 0) canvas->EraseItem(routeNet);
  if (routeNet != nullptr) {
    // What was laid belongs to the tool's net alone.
    routeNet->Segments()->DeleteAll();
    routeNet->Vias()->DeleteAll();
  }
  delete routeNet;
  delete trimmedNet;
  ClearPrompt();
}

TraceStyle* PCBTraceTool::CurrentStyle() const {
  PCBDesign* design = GetDesign();
  return design != nullptr ? design->GetEnvironment().GetCurrentTraceStyle() : nullptr;
}

PCBItemContext PCBTraceTool::Context() const {
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = GetDesign();
  ctx.layers = canvas != nullptr ? canvas->layerTable : nullptr;
  return ctx;
}

bool PCBTraceTool::LayerAccepts() {
  PCBDesign* design = GetDesign();
  PCBLayerTable* table = design != nullptr ? design->GetLayerTable() : nullptr;
  return table != nullptr && table->CheckPlacement(kTraceObject, 1) != 0;
}

void PCBTraceTool::ShowLayer() {
  if (PCBLayerTable* table = GetDesign()->GetLayerTable()) table->SetCurrent(table->GetCurrent());
}

void PCBTraceTool::PreparePick() {
  // The layer keys can change the current layer between two picks, so the filter is brought up to
  // date before the base class uses it.
  if (PCBDesign* design = GetDesign()) selectionFilter.currentLayer = design->GetLayerTable()->GetCurrent();
  PCBTool::PreparePick();
}

// --- prompts

void PCBTraceTool::PromptState1() {
  ClearTrack();
  if (canvas == nullptr) return;
  AddSnapRing();
  RefreshTrack(1);
  TraceStyle* style = CurrentStyle();
  PCBDesign* design = GetDesign();
  // A style that is too narrow only brings a warning; the trace can still be started with it.
  if (style != nullptr && design != nullptr &&
      style->width < design->GetRuleCheck().rules.Get(PCB_MIN_TRACE_WIDTH)) {
    ShowPromptText("Warning this trace style violates a design rule. Select trace starting point");
    MessageBeep(MB_ICONASTERISK);
  } else {
    ShowPromptText("Select trace starting point");
  }
  SetCursor(PCB_CURSOR_CROSSHAIR);
}

void PCBTraceTool::PromptState2() {
  const char* name = startNet != nullptr && HasConnections(startNet) ? startNet->GetNameText() : nullptr;
  char text[kPromptRoom];
  // A name too long for the prompt is cut.
  std::snprintf(text, sizeof text, "Select next point for net: %s", name != nullptr ? name : "FLOATING");
  ShowPromptText(text);
  // The track is not cleared here, unlike in state 1, so the guide lines and the band from
  // StartTrace or AddPoint stay in view.
  RefreshTrack(1);
  SetCursor(PCB_CURSOR_CROSSHAIR);
}

// --- events

void PCBTraceTool::HandleState1() {
  // Forgets the last trace's ends before the event is read, so a commit or a full Backspace leaves
  // nothing behind for the next start.
  startNet = endNet = nullptr;
  joinedEnds = 0;
  startSegment = endSegment = nullptr;
  const int code = canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT;
  switch (code) {
    case PCB_TOOL_EVENT_LEFT:
    case PCB_TOOL_EVENT_EMPTY_CLICK: StartTrace(); break;
    case PCB_TOOL_EVENT_BACKSPACE: BackUp(); break;
    case PCB_TOOL_EVENT_TAB: SwapLayerPair(); break;
    case PCB_TOOL_EVENT_KEYPAD_MINUS: PreviousLayer(); break;
    case PCB_TOOL_EVENT_KEYPAD_PLUS: NextLayer(); break;
    case PCB_TOOL_EVENT_KEY_9: SetCornerMode(PCB_ANGLE_ORTHOGONAL); break;
    case PCB_TOOL_EVENT_KEY_4: SetCornerMode(PCB_ANGLE_ORTHO_45); break;
    case PCB_TOOL_EVENT_KEY_0: SetCornerMode(PCB_ANGLE_ANY); break;
    default: EnterState(-1); break;
  }
}

void PCBTraceTool::HandleState2() {
  const int code = canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT;
  switch (code) {
    case PCB_TOOL_EVENT_LEFT:
    case PCB_TOOL_EVENT_EMPTY_CLICK: {
      int joined = 0;
      if (AddPoint(&joined) != 0) {
        // AddPoint may already have ended the tool through AddBand, so state -1 is entered only if
        // that has not happened.
        if (state > 0) EnterState(-1);
        return;
      }
      if (!joined) {
        EnterState(2);
        return;
      }
      // Landing on copper finishes the trace at once; a good commit returns to state 1 for the
      // next one.
      EnterState(Commit() == 0 ? 1 : -1);
      return;
    }
    case PCB_TOOL_EVENT_RIGHT: {
      // The right button commits what is laid and goes on to a new trace. With nothing laid, it
      // ends the tool.
      const bool laid = SegmentCount(routeNet) + ViaCount(routeNet) > 0;
      EnterState(laid && Commit() == 0 ? 1 : -1);
      return;
    }
    case PCB_TOOL_EVENT_BACKSPACE: BackUp(); break;
    case PCB_TOOL_EVENT_TAB: SwapLayerPair(); break;
    case PCB_TOOL_EVENT_KEYPAD_MINUS: PreviousLayer(); break;
    case PCB_TOOL_EVENT_KEYPAD_PLUS: NextLayer(); break;
    case PCB_TOOL_EVENT_KEY_9: SetCornerMode(PCB_ANGLE_ORTHOGONAL); break;
    case PCB_TOOL_EVENT_KEY_4: SetCornerMode(PCB_ANGLE_ORTHO_45); break;
    case PCB_TOOL_EVENT_KEY_0: SetCornerMode(PCB_ANGLE_ANY); break;
    default: EnterState(-1); break;
  }
}

// --- snapping

PCBTraceTool::Snap PCBTraceTool::SnapToCopper() {
  Snap snap;
  // The grid point stands unless a rule below finds a better one, and snapped tells the caller
  // which of the two it got.
  snap.point = canvas->snappedCursor;
  PCBItem* picked = canvas->prePicked;
  PCBSelectionGroup* group = picked != nullptr ? picked->GetSelectionGroup() : nullptr;
  PCBItem* q = group != nullptr ? group->part : nullptr;
  if (q == nullptr) return snap;
  snap.part = q;
  PCBDesign* design = GetDesign();
  const PCBPoint raw = canvas->cursor;
  const PCBPoint grid = canvas->snappedCursor;
  const double t = PinSnapThreshold();
  auto* segment = dynamic_cast<PCBSegment*>(q);
  if (dynamic_cast<PCBNetTerminal*>(q) != nullptr || dynamic_cast<PCBVia*>(q) != nullptr) {
    snap.point = SnapOntoCopper(canvas, picked, t);
    snap.snapped = true;
  } else if (segment != nullptr) {
    const PCBPoint e1{segment->x1, segment->y1}, e2{segment->x2, segment->y2};
    const PCBSegShape shape = segment->Shape();
    // The ends win over the rest of the segment, and the nearer end is taken; at equal distance it
    // is the second.
    if (Distance(raw, e1) <= t || Distance(raw, e2) <= t) {
      snap.point = Distance(raw, e1) < Distance(raw, e2) ? e1 : e2;
      snap.snapped = true;
      snap.net = design->FindOwnerNet(picked);
    } else {
      bool trial = false;
      PCBPoint at;
      // The grid point is tried first, but only when it is near both the cursor and the copper.
      // With t = 5, a grid point 4 from the cursor and 9 from the segment is used; one 6 from the
      // cursor is passed over for the cursor itself.
      if (PointSegDistance(&grid, &shape) <= 2 * t && Distance(raw, grid) <= t) {
        at = grid;
        trial = true;
      } else if (PointSegDistance(&raw, &shape) <= 2 * t) {
        at = raw;
        trial = true;
      }
      if (trial) {
        // The foot of the perpendicular, when it falls on the segment.
        const double dx = e2.x - e1.x, dy = e2.y - e1.y;
        const double len2 = dx * dx + dy * dy;
        // With ends (0, 0) and (10, 0), a point at (3, 1) gives u = 30 / 100 = 0.3 and snaps to
        // (3, 0); one at (12, 1) gives 1.2 and does not snap. A segment without length gets -1,
        // which avoids the division and fails the range test.
        const double u = len2 > 0.0 ? ((at.x - e1.x) * dx + (at.y - e1.y) * dy) / len2 : -1.0;
        if (u >= 0.0 && u <= 1.0) {
          snap.point = PCBPoint{e1.x + u * dx, e1.y + u * dy};
          snap.snapped = true;
        }
        snap.net = design->FindOwnerNet(picked);
      }
    }
  }
  // Pins and vias get their net here, first by the picked item and then by the part. A segment
  // that already has a node number but found no owner above is not looked up again.
  if (snap.net == nullptr && !(segment != nullptr && segment->tags[0] != 0)) {
    snap.net = design->FindOwnerNet(picked);
    if (snap.net == nullptr) snap.net = design->FindOwnerNet(q);
  }
  return snap;
}

// --- the start

void PCBTraceTool::StartTrace() {
  if (!LayerAccepts()) return;
  PCBPoint start = canvas->snappedCursor;
  Snap snap;
  if (canvas->prePicked != nullptr) {
    snap = SnapToCopper();
    startSegment = dynamic_cast<PCBSegment*>(snap.part);
    if (snap.snapped) start = snap.point;
  }
  startX = start.x;
  startY = start.y;
  ClearTrack();
  // A floating net leaves startNet null. Commit then finds it among the contacts and merges it
  // there.
  if (snap.net != nullptr && HasConnections(snap.net)) {
    startNet = snap.net;
    // Guides from the nearest pins still open to the start's copper.
    std::uint32_t node = 0;
    if (auto* via = dynamic_cast<PCBVia*>(snap.part))
      node = static_cast<std::uint32_t>(via->GetNode());
    else if (auto* pin = dynamic_cast<PCBNetTerminal*>(snap.part))
      node = static_cast<std::uint32_t>(pin->GetNode());
    else if (startSegment != nullptr)
      node = startSegment->tags[0];
    PCBPoint points[kGuides + 1];
    points[0] = start;
    PCBItemContext ctx = Context();
    // points[0] holds the start itself, so the guides run from index 1 to the index returned, at
    // most kGuides of them.
    const int last = startNet->NearestUnconnectedPoints(&ctx, points, kGuides + 1, node);
    for (int i = 1; i <= last; ++i) AddTrackItem(new PCBRubberLine(points[i]));
    PCBItemContext plain = Context();
    routeNet->SetHighlighted(&plain, startNet->IsHighlighted());
  }
  // A segment that was picked but not snapped to is forgotten; otherwise AddPoint could set a via
  // for its layer and Commit would trim the trace against it.
  if (snap.snapped)
    joinedEnds = 1;
  else
    startSegment = nullptr;
  if (!AddBand()) return;
  RefreshTrack(1);
  EnterState(2);
}

bool PCBTraceTool::AddBand() {
  TraceStyle* style = CurrentStyle();
  if (style == nullptr) {
    EnterState(-1);
    return false;
  }
  PCBEnvironment& env = GetDesign()->GetEnvironment();
  // The band must go in last: AddPoint looks for it at the tail of the track and takes it off from
  // there, leaving the guides in place.
  auto* band = new PCBRubberTrace(PCBPoint{startX, startY}, style->width, 0);
  band->angleMode = env.GetSecondOption();
  band->pinThreshold = PinSnapThreshold();
  band->styleWidths[0] = band->styleWidths[1] = style->width;
  AddTrackItem(band);
  return true;
}

// --- a corner

int PCBTraceTool::AddPoint(int* joined) {
  *joined = 0;
  if (!LayerAccepts()) return -1;
  TraceStyle* current = CurrentStyle();
  if (current == nullptr) return -1;
  PCBDesign* design = GetDesign();
  PCBLayerTable* table = design->GetLayerTable();
  PCBLayer* layer = table->GetCurrent();
  PCBEnvironment& env = design->GetEnvironment();

  // 2, 3. The end point.
  PCBPoint end = canvas->snappedCursor;
  Snap snap;
  endSegment = nullptr;
  endNet = nullptr;
  if (canvas->prePicked != nullptr) {
    snap = SnapToCopper();
    endSegment = dynamic_cast<PCBSegment*>(snap.part);
    if (snap.net != nullptr && HasConnections(snap.net)) endNet = snap.net;
  }
  // A trace from a connected net joins only that same net; one without a start net joins whatever
  // copper the click snapped to. In the other cases the click is a plain corner at the grid point.
  if (!snap.snapped || (startNet != nullptr && startNet != endNet)) {
    endSegment = nullptr;
  } else {
    *joined = 1;
    ++joinedEnds;
    end = snap.point;
  }

  // 4. The style of this click, the net's rules over it.
  TraceStyle style = *current;
  std::string padstack = style.viaPadstack.empty() ? env.GetCurrentPadstack() : style.viaPadstack;
  if (startNet != nullptr && startNet->Attributes() != nullptr) {
    PCBAttributeList* attrs = startNet->Attributes();
    if (PCBAttribute* a = attrs->FindByKey(PCBKey::NET_TRACE_WIDTH)) style.width = env.ParseLength(a->GetValue());
    if (PCBAttribute* a = attrs->FindByKey(PCBKey::NET_CLEARANCE)) style.clearance = env.ParseLength(a->GetValue());
    if (PCBAttribute* a = attrs->FindByKey(PCBKey::NET_PADSTACK))
      if (a->GetValue() != nullptr && a->GetValue()[0] != '\0') padstack = a->GetValue();
  }
  const std::int32_t padstackId = design->PadstackIdByName(padstack.c_str());

  // 5. The two legs the band shows, split at its corner.
  PCBPoint start{startX, startY};
  std::vector<PCBPoint> path{start, end};
  CPtrDListNode* tail = trackItems.GetTail();
  if (auto* band = tail != nullptr ? dynamic_cast<PCBRubberTrace*>(static_cast<PCBItem*>(tail->data)) : nullptr) {
    // The corner mode may have been changed by a key after this band was made, so it is read again
    // before the corner is worked out.
    band->angleMode = env.GetSecondOption();
    // The raw cursor decides the direction of the bend, while the legs run to the snapped end.
    band->Decide(canvas->cursor.x - start.x, canvas->cursor.y - start.y);
    band->cursorPoint = end;
    path = band->Path();
  }
  RemoveLastTrackItems(bandCount);
  // A path (0, 0), (2, 0), (5, 3) gives the legs (0, 0)-(2, 0) and (2, 0)-(5, 3). A path of only
  // two points puts the corner at the end, so the second leg has no length.
  const PCBPoint corner = path.size() > 2 ? path[1] : end;

  // 6.
  auto* a = new PCBSegment(start.x, start.y, corner.x, corner.y, style.width, style.clearance, layer);
  auto* b = new PCBSegment(corner.x, corner.y, end.x, end.y, style.width, style.clearance, layer);

  // 7. Vias where the layer changes.
  auto makeVia = [&](PCBLayer* from) -> PCBVia* {
    SetCursor(PCB_CURSOR_HOURGLASS);
    PCBItemContext ctx = Context();
    env.EnsurePadstackLibrary(&ctx);
    PCBLayer* lo = from;
    PCBLayer* hi = layer;
    // A via spans its layers in table order whichever way the trace goes: from index 3 to index 0
    // gives lo = 0 and hi = 3.
    if (TableIndexOf(hi) < TableIndexOf(lo)) std::swap(lo, hi);
    PCBPadstack* def = design->GetPadstackDefinitions().FindById(padstackId);
    // This padstack goes through the whole board, so the two layers of the trace no longer set the
    // span.
    if (def != nullptr && def->alwaysThrough && table->GetTop() != nullptr && table->GetBottom() != nullptr) {
      lo = table->GetTop();
      hi = table->GetBottom();
    }
    auto* via = new PCBVia(start.x, start.y, padstackId, lo, hi, design->NewItemId());
    via->SetPadstackDef(def);
    routeNet->AddVia(via);
    return via;
  };
  PCBSegment* newest = NewestSegment(routeNet);
  // At most one of these two lines makes a via: the first when nothing is laid yet and the start
  // was on a segment, the second between laid copper and this click. Both must run before the new
  // legs are added, since those would become the newest segment.
  if (startSegment != nullptr && newest == nullptr && startSegment->layer != layer) makeVia(startSegment->layer);
  if (newest != nullptr && newest->layer != layer) makeVia(newest->layer);

  // 8, 9. The legs that have length; a short second leg only on copper.
  if (a->Length() >= kNoLength) {
    routeNet->AddSegment(a);
    startX = a->x2;
    startY = a->y2;
  } else {
    delete a;
  }
  const double grid = env.GetCurrentGrid();
  // Without a join, a second leg shorter than the grid is dropped and the next band starts at the
  // corner. With a grid of 10, a leg of 4 goes on a plain click but stays when it reaches copper,
  // because the trace would otherwise stop short of it.
  if ((!*joined || b->Length() < kNoLength) && b->Length() < grid - kNoLength) {
    delete b;
  } else {
    routeNet->AddSegment(b);
    startX = b->x2;
    startY = b->y2;
  }
  // 10. The new copper and its vias drawn.
  canvas->DrawItem(routeNet);
  // 11.
  if (!AddBand()) return -1;
  RefreshTrack(1);
  return 0;
}

// --- Backspace

void PCBTraceTool::BackUp() {
  if (SegmentCount(routeNet) == 0) {
    EnterState(1);
    return;
  }
  RemoveLastTrackItems(bandCount);
  // Erased while its pieces are still there, then drawn again below with what is left.
  canvas->EraseItem(routeNet);
  PCBSegment* newest = NewestSegment(routeNet);
  PCBVia* via = NewestVia(routeNet);
  bool viaRemoved = false;
  PCBPoint centre;
  if (via != nullptr) via->GetCentre(&centre);
  // One press takes one piece. After a segment to (5, 0), a via there and a segment on another
  // layer to (5, 4), the first press removes the last segment, as the via is 4 from its end. The
  // next removes the via, which now stands at the end of the newest segment.
  if (via != nullptr && Distance(centre, PCBPoint{newest->x2, newest->y2}) <= kViaAtEnd) {
    DropTail(routeNet->Vias()->Items());
    delete via;
    viaRemoved = true;
  } else {
    DropTail(routeNet->Segments()->Items());
    delete newest;
  }
  if (SegmentCount(routeNet) == 0) {
    // A via set where the trace left its start segment has no trace left to serve, so it goes with
    // the last segment.
    if (PCBVia* first = NewestVia(routeNet)) {
      DropTail(routeNet->Vias()->Items());
      delete first;
    }
    EnterState(1);
    return;
  }
  newest = NewestSegment(routeNet);
  startX = newest->x2;
  startY = newest->y2;
  // Without its via the trace ends on the older segment's layer. Going back to that layer keeps
  // the next click from setting the via again.
  if (viaRemoved) GetDesign()->GetLayerTable()->SetCurrent(newest->layer);
  canvas->DrawItem(routeNet);
  if (!AddBand()) return;
  RefreshTrack(1);
  EnterState(2);
}

// --- layers and corners

void PCBTraceTool::AfterLayerChange() {
  // AddPoint takes the layer a via comes from either from the start segment or from laid copper.
  // With neither, the start is chosen anew; otherwise the same state is set up again on the new
  // layer.
  if (startSegment == nullptr && SegmentCount(routeNet) == 0)
    EnterState(1);
  else
    EnterState(state);
}

void PCBTraceTool::SwapLayerPair() {
  PCBLayerTable* table = GetDesign()->GetLayerTable();
  if (PCBLayer* other = table->GetPairPartner(table->GetCurrent())) table->SetCurrent(other);
  AfterLayerChange();
}

void PCBTraceTool::NextLayer() {
  PCBLayerTable* table = GetDesign()->GetLayerTable();
  PCBLayer* next = table->NextRoutable(table->GetCurrent(), 0, 0);
  // When no routable layer follows, the search wraps round to the first one in the table. With
  // none at all, the current layer stays.
  for (int i = 0; next == nullptr && i < table->GetCount(); ++i)
    if (PCBLayerTable::IsRoutable(table->GetAt(i), 0, 0)) next = table->GetAt(i);
  if (next != nullptr) table->SetCurrent(next);
  AfterLayerChange();
}

void PCBTraceTool::PreviousLayer() {
  PCBLayerTable* table = GetDesign()->GetLayerTable();
  PCBLayer* previous = table->PrevRoutable(table->GetCurrent(), 0, 0);
  for (int i = table->GetCount() - 1; previous == nullptr && i >= 0; --i)
    if (PCBLayerTable::IsRoutable(table->GetAt(i), 0, 0)) previous = table->GetAt(i);
  if (previous != nullptr) table->SetCurrent(previous);
  AfterLayerChange();
}

void PCBTraceTool::SetCornerMode(int mode) {
  // The mode is kept in the design's environment, not in the tool, so it outlasts this trace.
  GetDesign()->GetEnvironment().SetSecondOption(mode);
  EnterState(state);
}

// --- the commit

int PCBTraceTool::Commit() {
  ClearTrack();
  ClearPrompt();
  SetCursor(PCB_CURSOR_HOURGLASS);
  if (SegmentCount(routeNet) + ViaCount(routeNet) == 0) return 0;
  PCBDesign* design = GetDesign();
  PCBItemContext ctx = Context();
  PCBNet* target = startNet != nullptr ? startNet : endNet;
  // Must run before the merge, while routeNet still holds the trace. The trimmed copies serve only
  // RemoveTraceLoop below.
  TrimTraceEnds(canvas, routeNet, target, trimmedNet, startSegment, endSegment);

  // 5. The nets the trace touches: floating ones are merged, the first
  // with connections is the target when there is none yet.
  std::vector<PCBNet*> floating;
  std::vector<PCBNet*> taken;
  PCBContactList contacts;
  design->FindContacts(canvas, routeNet, &contacts);
  for (PCBContact* contact = contacts.First(); contact != nullptr; contact = contacts.Next()) {
    PCBNet* net = design->ContactNet(contact);
    // Several contacts can lead to the same net; taken makes sure that each is handled once, so no
    // net is absorbed twice.
    if (net == nullptr || net == target || std::find(taken.begin(), taken.end(), net) != taken.end()) continue;
    taken.push_back(net);
    // With a target already set, another net that has connections is neither merged nor replaced.
    if (!HasConnections(net))
      floating.push_back(net);
    else if (target == nullptr)
      target = net;
  }

  // 6. The merged net.
  PCBNet* merged = nullptr;
  if (target != nullptr) {
    merged = target->MergeWith(routeNet, 1);
  } else {
    PCBNet fresh;
    merged = fresh.MergeWith(routeNet, 1);
    if (merged != nullptr) merged->AssignAutoName(&ctx);
  }
  if (merged == nullptr) return -1;
  // 7. The trace's items now belong to the merged net.
  routeNet->ClearMembers();
  for (PCBNet* net : floating) merged->Absorb(net, 0xF);
  std::vector<PCBNet*> replaced;
  if (target != nullptr) replaced.push_back(target);
  replaced.insert(replaced.end(), floating.begin(), floating.end());
  // The merged net takes the place of the target and the floating nets, so each is erased from the
  // view, linked to its successor and flagged.
  for (PCBNet* net : replaced) {
    canvas->EraseItem(net);
    merged->SetLink(net);
    net->SetFlagged();
  }
  // 8. One step.
  canvas->DiscardNewerSteps();
  canvas->BeginEditStep();
  canvas->StampItem(merged);
  // RemoveTraceLoop reads the node numbers of the segment ends, so the connections are worked out
  // before it is called.
  merged->Reconnect(&ctx, 0);
  merged->CheckConnectivity(&ctx);
  // 9. Loop removal.
  if (joinedEnds == 2 && (design->GetEnvironment().GetOptions().flags & PCB_OPT_AUTO_LOOP_REMOVE) != 0) {
    if (RemoveTraceLoop(canvas, merged, trimmedNet) == 0) joinedEnds = 0;
  } else {
    joinedEnds = 0;
  }
  // 10.
  merged->SetSelected(0);
  // Comes after the loop removal, so the net enters the history in its final shape.
  design->AddToHistory(merged);
  // 11. The whole view after a removed loop, a pending repaint or a fill
  // still to be poured; else only the net.
  PCBItemList stale;
  design->CollectByKind(&stale, 1);
  if (joinedEnds == 2 || design->GetPendingRedrawCount() != 0 || stale.GetCount() > 0)
    EndEditRedraw();
  else
    canvas->DrawItem(merged);
  // 12. The on-line check.
  CheckMadeItem(this, merged);
  return 0;
}
