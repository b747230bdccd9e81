/*
 * Turns clicks into closed copper outlines with a small two-state machine: state 1 waits for a
 * first vertex or a picked edge, state 2 gathers further vertices. Both states share one event
 * handler, which draws on the vertex list and asks the derived tool to start an edit or to close
 * the outline. Closing builds a new item, marks the one it replaces as superseded or removes it,
 * and enters the result in the history within a fresh edit step. The order in the closing methods
 * matters: newer steps are discarded first, then the step is begun, the item stamped and the
 * history extended.
 */
#include "board/tools/fill_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "board/commands/edit_commands.h"
#include "board/dialogs/choose_net_dialog.h"
#include "board/geometry/kernel.h"
#include "board/model/area_fill.h"
#include "board/model/contact.h"
#include "board/model/drag_outlines.h"
#include "board/model/environment.h"
#include "board/model/item_iter.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/polygon.h"
#include "board/model/style_lists.h"
#include "board/model/via.h"
#include "board/tools/edit_check.h"
#include "common/msgbox.h"
#include "common/ptrlist.h"

namespace {

constexpr unsigned kPromptFirstVertex = 27494;
constexpr unsigned kPromptNextVertex = 27495;
constexpr unsigned kNoteCaption = 27496;
constexpr unsigned kAssignedText = 27497;
constexpr unsigned kReassignedText = 27498;
constexpr unsigned kFloatingText = 27499;

// The pick kinds the tools answer to: copper, fills and voids.
constexpr std::uint32_t kPickedKinds = 0x10u | 0x400u | 0x1000u;
// The low 17 bits of the filter word hold the pick kinds; the constructor replaces just these and
// keeps the bits above them.
constexpr std::uint32_t kKindBits = 0x1FFFFu;
// Two ends of the picked edge and the outline's corners are the same
// point within this.
constexpr double kEdgeMatch = 1e-5;

// A null canvas or design leaves the dependent members unset instead of failing.
PCBItemContext ContextFor(PCBWindowCanvas* canvas) {
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = canvas != nullptr ? canvas->design : nullptr;
  ctx.layers = ctx.design != nullptr ? ctx.design->GetLayerTable() : nullptr;
  if (ctx.design != nullptr) ctx.units = &ctx.design->GetEnvironment();
  return ctx;
}

// Each axis is compared by itself, so a point off by 0.000009 in both x and y still matches.
bool Same(const PCBPoint& p, double x, double y) {
  return std::fabs(p.x - x) <= kEdgeMatch && std::fabs(p.y - y) <= kEdgeMatch;
}

// Current at the design's level and not superseded.
bool IsCurrent(PCBItem* item, std::int32_t level) { return item->GetEditLevel() <= level && !item->IsFlagged(); }

// The nets current in the design, in its order.
std::vector<PCBNet*> CurrentNets(PCBDesign* design) {
  std::vector<PCBNet*> nets;
  const std::int32_t level = design->GetEditLevel();
  for (CPtrDListNode* n = design->GetItems().GetHead(); n != nullptr; n = n->next) {
    auto* item = static_cast<PCBItem*>(n->data);
    if (!IsCurrent(item, level)) continue;
    if (auto* net = dynamic_cast<PCBNet*>(item)) nets.push_back(net);
  }
  return nets;
}

// The corners of polygon in walk order (empty when the outline does not
// close).
std::vector<PCBPoint> Corners(PCBPolygon* polygon) {
  PCBShapeList walk;
  // A walk that stops early counts as no corners at all, so callers that test for fewer than three
  // also catch an outline that does not close.
  if (polygon->GetVertices(polygon->layer, nullptr, &walk, nullptr) != kPCBWalkDone) return {};
  return walk.vertices;
}

// The edge of polygon nearest to point, its distance into *distance.
bool NearestEdge(PCBPolygon* polygon, const PCBPoint& point, PCBSegShape* edge, double* distance) {
  std::vector<PCBSegShape> edges;
  if (!polygon->MakeEdgeList(polygon->layer, &edges)) return false;
  bool found = false;
  for (const PCBSegShape& e : edges) {
    const double d = PointSegDistance(&point, &e);
    // The first edge is taken without reading *distance, so the caller's starting value does not
    // matter. Of two edges equally near, the earlier one stays.
    if (!found || d < *distance) {
      *edge = e;
      *distance = d;
      found = true;
    }
  }
  return found;
}

std::string NoteText(unsigned id, const char* name) {
  const std::string format = StringTableText(id, 256);
  char text[512];
  // A longer text is cut to 511 characters, and a null name prints as an empty one.
  std::snprintf(text, sizeof text, format.c_str(), name != nullptr ? name : "");
  return text;
}

}  // namespace

// ---- the outline tool

PCBOutlineTool::PCBOutlineTool(PCBWindowCanvas* canvasIn, int pickEvent) : PCBTool(canvasIn) {
  SetLayerListKind(1);
  trackActive = 1;
  AddCrosshair(nullptr, 1);
  eventMask.Set(pickEvent);
  eventMask.Set(PCB_TOOL_EVENT_BACKSPACE);
  eventMask.Set(PCB_TOOL_EVENT_TAB);
  eventMask.Set(PCB_TOOL_EVENT_KEYPAD_MINUS);
  eventMask.Set(PCB_TOOL_EVENT_KEYPAD_PLUS);
  const double radius = PinSnapThreshold();
  eventMask.distanceLimit = radius > 0.0 ? radius : 0.0;
  selectionFilter.word = (selectionFilter.word & ~kKindBits) | kPickedKinds;
}

PCBOutlineTool::~PCBOutlineTool() { vertices.clear(); }

// Rebuilds the whole track from the vertex list. With A, B and C clicked it holds the fixed lines
// A-B and B-C and rubber lines from A and from C, which preview the closed shape. With A alone
// there is one rubber line, as first and last vertex are the same.
void PCBOutlineTool::ShowOutline(unsigned prompt) {
  ClearTrack();
  if (canvas != nullptr) {
    for (std::size_t i = 1; i < vertices.size(); ++i) AddTrackItem(new PCBFixedLine(vertices[i - 1], vertices[i]));
    if (!vertices.empty()) AddTrackItem(new PCBRubberLine(vertices.front()));
    if (vertices.size() >= 2) AddTrackItem(new PCBRubberLine(vertices.back()));
    AddSnapRing();
  }
  RefreshTrack(1);
  SetCursor(PCB_CURSOR_CROSSHAIR);
  ShowPrompt(prompt);
}

void PCBOutlineTool::PromptState1() { ShowOutline(kPromptFirstVertex); }
void PCBOutlineTool::PromptState2() { ShowOutline(kPromptNextVertex); }
void PCBOutlineTool::HandleState1() { Handle(1); }
void PCBOutlineTool::HandleState2() { Handle(2); }

void PCBOutlineTool::Handle(int inState) {
  ClearTrack();
  ClearPrompt();
  // An event in state 1 starts afresh, so an earlier edit is forgotten. In state 2 it must be
  // kept, because CloseOutline needs to know what the new outline replaces.
  if (inState == 1) ClearEdit();
  PCBDesign* design = GetDesign();
  PCBLayerTable* layers = design != nullptr ? design->GetLayerTable() : nullptr;
  const int code = canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT;
  switch (code) {
    case PCB_TOOL_EVENT_LEFT:
    case PCB_TOOL_EVENT_EMPTY_CLICK:
      // When the layer check comes first, a refusal here also stops the picking of an edge.
      // Otherwise AddVertex makes the check, after the edit has had its chance, so it is made once
      // per click either way.
      if (layers != nullptr && (!ChecksLayerBeforeEdit() || MayPlaceVertex())) {
        AddVertex();
        // The list is filled by a new vertex as well as by an edit that has started, so one test
        // covers both. A click that gave neither stays in state 1.
        if (inState == 1 && !vertices.empty()) {
          EnterState(2);
          return;
        }
      }
      EnterState(inState);
      return;
    case PCB_TOOL_EVENT_RIGHT:
      if (inState == 1) {
        EnterState(-1);
        return;
      }
      EnterState(CloseOutline() == 0 ? 1 : -1);
      return;
    // Returns at once because RemoveLastVertex enters the next state itself; the layer keys break
    // out to the common EnterState below.
    case PCB_TOOL_EVENT_BACKSPACE: RemoveLastVertex(); return;
    case PCB_TOOL_EVENT_TAB: SwapLayerPair(); break;
    case PCB_TOOL_EVENT_KEYPAD_MINUS: PreviousLayer(); break;
    case PCB_TOOL_EVENT_KEYPAD_PLUS: NextLayer(); break;
    default: EnterState(-1); return;
  }
  EnterState(inState);
}

void PCBOutlineTool::AddVertex() {
  PCBDesign* design = GetDesign();
  // Only the first click of an outline may pick an edge. Later clicks on existing copper are plain
  // vertices.
  if (GetState() == 1 && vertices.empty()) {
    if (canvas->prePicked != nullptr && StartEditAt(canvas->prePicked)) return;
    if (!MayBeginOutline()) return;
  }
  if (!ChecksLayerBeforeEdit() && !MayPlaceVertex()) return;
  // Vertices take the snapped cursor, while the edge picks measure from the raw one, since
  // snapping could move the point off the edge that was clicked.
  AddUniqueVertex(&vertices, canvas->snappedCursor);
  // Taken again at each click, so the last one decides for the whole outline: two vertices on one
  // layer, then Tab and a third, put all three on the partner layer.
  layer = DrawingLayer();
}

bool PCBOutlineTool::MayPlaceVertex() {
  PCBDesign* design = GetDesign();
  PCBLayerTable* layers = design != nullptr ? design->GetLayerTable() : nullptr;
  return layers != nullptr && layers->CheckPlacement(kFillObjectKind, 1) != 0;
}

PCBLayer* PCBOutlineTool::DrawingLayer() {
  PCBDesign* design = GetDesign();
  return design != nullptr ? design->GetLayerTable()->GetCurrent() : nullptr;
}

bool PCBOutlineTool::StartEditingNearestEdge(PCBPolygon* polygon) {
  PCBSegShape edge;
  double distance = 0.0;
  if (polygon == nullptr || !NearestEdge(polygon, canvas->cursor, &edge, &distance) || distance > PinSnapThreshold())
    return false;
  return StartEditing(polygon, PCBPoint{edge.x1, edge.y1}, PCBPoint{edge.x2, edge.y2}) == 0;
}

void PCBOutlineTool::RemoveLastVertex() {
  if (!vertices.empty()) vertices.pop_back();
  // The state follows the list. Taking back the last vertex of an edited outline leads to state 1,
  // whose next event drops the edit, so what is drawn afterwards is a new item.
  EnterState(vertices.empty() ? 1 : 2);
}

void PCBOutlineTool::SwapLayerPair() {
  PCBDesign* design = GetDesign();
  PCBLayerTable* layers = design != nullptr ? design->GetLayerTable() : nullptr;
  if (layers == nullptr) return;
  // A layer without a partner stays current; the two layer steps below treat a missing neighbour
  // the same way.
  if (PCBLayer* partner = layers->GetPairPartner(layers->GetCurrent())) layers->SetCurrent(partner);
}

void PCBOutlineTool::NextLayer() {
  PCBDesign* design = GetDesign();
  PCBLayerTable* layers = design != nullptr ? design->GetLayerTable() : nullptr;
  if (layers == nullptr) return;
  if (PCBLayer* next = layers->NextRoutable(layers->GetCurrent(), 0, 0)) layers->SetCurrent(next);
}

void PCBOutlineTool::PreviousLayer() {
  PCBDesign* design = GetDesign();
  PCBLayerTable* layers = design != nullptr ? design->GetLayerTable() : nullptr;
  if (layers == nullptr) return;
  if (PCBLayer* previous = layers->PrevRoutable(layers->GetCurrent(), 0, 0)) layers->SetCurrent(previous);
}

// Example: corners A B C D with edge B-C picked. The list closes over D-A, is turned to B C D A
// and then to C D A B, whose closing edge is B-C. A click at X gives C D A B X, so the edge
// becomes B-X-C.
int PCBOutlineTool::StartEditing(PCBPolygon* polygon, const PCBPoint& a, const PCBPoint& b) {
  vertices = Corners(polygon);
  layer = polygon->GetLayer();
  // Turned until the picked edge closes the outline: the vertices clicked
  // next go into that edge.
  for (std::size_t turn = 0; turn < vertices.size(); ++turn) {
    // Taken anew on each turn, because the push_back and erase below invalidate references into
    // the vector.
    const PCBPoint& last = vertices.back();
    const PCBPoint& first = vertices.front();
    // Both directions are accepted, so the picked edge may run against the order of the walk.
    if ((Same(last, a.x, a.y) && Same(first, b.x, b.y)) || (Same(last, b.x, b.y) && Same(first, a.x, a.y))) return 0;
    vertices.push_back(vertices.front());
    vertices.erase(vertices.begin());
  }
  vertices.clear();
  return -1;
}

// ---- the area fill tool

PCBAreaFillTool::PCBAreaFillTool(PCBWindowCanvas* canvasIn) : PCBOutlineTool(canvasIn, PCB_TOOL_EVENT_PICK_SECOND) {
  SetStyleKind(1);
  // Done here and not in the base constructor, during which virtual calls would not yet reach this
  // class's overrides.
  EnterState(canvas != nullptr && GetDesign() != nullptr ? 1 : -1);
}

PCBAreaFillTool::~PCBAreaFillTool() { ClearPrompt(); }

void PCBAreaFillTool::ClearEdit() {
  editOwner = nullptr;
  editItem = nullptr;
  editEdge = PCBSegShape();
}

bool PCBAreaFillTool::StartEditAt(PCBItem* picked) {
  PCBNet* net = dynamic_cast<PCBNet*>(picked);
  // The pick delivers the whole net, not the fill, so the fill meant has to be found among the
  // net's members.
  if (net == nullptr || net->Fills() == nullptr) return false;
  // The fill whose edge lies under the raw cursor.
  const PCBPoint at = canvas->cursor;
  PCBAreaFill* best = nullptr;
  PCBSegShape bestEdge;
  double bestDistance = 0.0;
  for (CPtrDListNode* n = net->Fills()->Items()->GetHead(); n != nullptr; n = n->next) {
    auto* fill = dynamic_cast<PCBAreaFill*>(static_cast<PCBItem*>(n->data));
    PCBSegShape edge;
    double distance = 0.0;
    if (fill == nullptr || !NearestEdge(fill, at, &edge, &distance)) continue;
    if (best == nullptr || distance < bestDistance) {
      best = fill;
      bestEdge = edge;
      bestDistance = distance;
    }
  }
  // The limit is applied to the nearest fill only, after all have been compared. A click farther
  // from every edge starts no edit, and the caller goes on to place a vertex.
  if (best == nullptr || bestDistance > PinSnapThreshold()) return false;
  editOwner = net;
  editItem = best;
  editEdge = bestEdge;
  if (StartEditing(best, PCBPoint{bestEdge.x1, bestEdge.y1}, PCBPoint{bestEdge.x2, bestEdge.y2}) == 0) return true;
  ClearEdit();
  return false;
}

std::vector<PCBNet*> PCBAreaFillTool::CandidateNets(PCBAreaFill* fill) {
  std::vector<PCBNet*> found;
  PCBDesign* design = GetDesign();
  PCBContactList contacts;
  design->FindContacts(canvas, fill, &contacts);
  // The nets with connections of the pins and vias the fill touches, each
  // once.
  for (PCBContact* contact = contacts.First(); contact != nullptr; contact = contacts.Next()) {
    // Only terminals and vias speak for a net; touching anything else, such as a trace, makes it
    // no candidate.
    if (dynamic_cast<PCBNetTerminal*>(contact->partner) == nullptr && dynamic_cast<PCBVia*>(contact->partner) == nullptr)
      continue;
    PCBNet* net = design->ContactNet(contact);
    if (net == nullptr || net->HasNoConnections() || std::find(found.begin(), found.end(), net) != found.end())
      continue;
    found.push_back(net);
  }
  return found;
}

PCBNet* PCBAreaFillTool::ChooseTarget(const std::vector<PCBNet*>& candidates) {
  // With nothing touched, an edited fill stays with its old net only if that net has no
  // connections. Otherwise null is returned and the fill becomes a net of its own.
  if (candidates.empty()) return editOwner != nullptr && editOwner->HasNoConnections() ? editOwner : nullptr;
  if (candidates.size() == 1) return candidates.front();
  CPtrDList list;
  for (PCBNet* net : candidates) list.AddTail(net);
  ItemIter nets(&list);
  ChooseNetDialog dialog(&nets, editOwner);
  // Cancelling the dialog does not cancel the fill: the first candidate is used then.
  if (dialog.DoModal(canvas->window) == IDOK && nets.GetCursor() != nullptr)
    if (auto* chosen = dynamic_cast<PCBNet*>(static_cast<PCBItem*>(nets.GetCursor()->data))) return chosen;
  return candidates.front();
}

int PCBAreaFillTool::CloseOutline() {
  PCBDesign* design = GetDesign();
  const TraceStyle* style = design->GetEnvironment().GetCurrentTraceStyle();
  // Without a trace style there is neither width nor clearance for the fill, so the tool ends.
  if (style == nullptr) return -1;
  SetCursor(PCB_CURSOR_HOURGLASS);
  if (vertices.size() < 3) return 0;
  PCBItemContext ctx = ContextFor(canvas);
  auto* fill = new PCBAreaFill(&vertices, style->width, style->clearance, layer);
  // Emptied as soon as the fill is built, so the next outline starts from nothing even when this
  // one is dropped below.
  vertices.clear();
  fill->NormalizeOutline(design);
  // Counted again because normalizing may change the outline; one with fewer than three corners
  // left encloses no area and is dropped before anything on the board has changed.
  if (Corners(fill).size() < 3) {
    delete fill;
    return 0;
  }
  fill->Invalidate();

  PCBNet* target = ChooseTarget(CandidateNets(fill));
  // The fill is wrapped in a net of its own first. Without a target this net is itself the result;
  // with one it only carries the fill into the merge.
  auto* made = new PCBNet;
  made->AddFill(fill);
  PCBNet* result = made;
  if (target != nullptr) {
    result = target->MergeWith(made, 1);
    // A refused merge ends the tool before any edit step is begun; deleting the wrapper is the
    // only tidying needed.
    if (result == nullptr) {
      delete made;
      return -1;
    }
    // Emptied before it is deleted, so that the wrapper's end cannot take along the members the
    // merged net now holds.
    made->ClearMembers();
    delete made;
    result->SetLink(target);
    // The flag marks the old net as superseded, which is what IsCurrent tests, and the link leads
    // from the new net back to it.
    target->SetFlagged();
  } else {
    result->AssignAutoName(&ctx);
  }

  // The old fill goes: with its own net it is replaced in the result's
  // list; a fill that changed nets is deleted from its old net in a step of
  // its own.
  const bool sameNet = editOwner != nullptr && target == editOwner;
  if (editItem != nullptr && !sameNet) {
    canvas->selection->RemoveAll();
    editItem->SetSelected(1);
    // The selection holds the net, while the mark set on the fill tells which member is meant. The
    // list is emptied before and after, so nothing the user had selected is deleted too.
    canvas->selection->AddTail(editOwner);
    PCBDeleteCommand remove(canvas);
    remove.RunState();
    canvas->selection->RemoveAll();
  } else if (editItem != nullptr && result->Fills() != nullptr) {
    for (PCBItem* member = result->Fills()->First(); member != nullptr;) {
      if (member == editItem) {
        result->Fills()->RemoveCurrent();
        // After a removal the walk goes on from the current member, since asking for the next one
        // could skip a member.
        member = result->Fills()->Current();
      } else {
        member = result->Fills()->Next();
      }
    }
  }
  canvas->DiscardNewerSteps();
  canvas->BeginEditStep();
  canvas->StampItem(result);
  result->CheckConnectivity(&ctx);
  design->AddToHistory(result);
  // The crosshair stays off through the redraw and the message box and is put back at the end; no
  // return lies between.
  ClearCrosshair();
  canvas->RedrawAll();
  CheckMadeItem(this, result);

  std::string note;
  // Three cases earn a note: a new fill that got a net, an edited fill that changed nets, and a
  // fill left without a target. An edited fill that stays on its net gets none.
  if (target != nullptr && editOwner == nullptr)
    note = NoteText(kAssignedText, target->GetNameText());
  else if (target != nullptr && target != editOwner)
    note = NoteText(kReassignedText, target->GetNameText());
  else if (target == nullptr && (editOwner == nullptr || !editOwner->HasNoConnections()))
    note = StringTableText(kFloatingText, 256);
  if (!note.empty()) MsgBoxInfoText(note.c_str(), kNoteCaption, canvas->window);
  // Only now, as the choice of note above still compares the target with the edited fill's net.
  ClearEdit();
  AddCrosshair(nullptr, 1);
  return 0;
}

// ---- the void tool

PCBVoidTool::PCBVoidTool(PCBWindowCanvas* canvasIn) : PCBOutlineTool(canvasIn, PCB_TOOL_EVENT_PICK) {
  EnterState(canvas != nullptr && GetDesign() != nullptr ? 1 : -1);
}

void PCBVoidTool::ClearEdit() {
  editOwner = nullptr;
  editItem = PCBSegShape();
}

bool PCBVoidTool::StartEditAt(PCBItem* picked) {
  auto* hole = dynamic_cast<PCBAreaVoid*>(picked);
  // A void that belongs to a net is not edited by this tool.
  if (hole == nullptr || picked->GetNet() != nullptr) return false;
  PCBSegShape edge;
  double distance = 0.0;
  if (!NearestEdge(hole, canvas->cursor, &edge, &distance)) return false;
  editOwner = hole;
  editItem = edge;
  if (StartEditing(hole, PCBPoint{edge.x1, edge.y1}, PCBPoint{edge.x2, edge.y2}) == 0) return true;
  ClearEdit();
  return false;
}

int PCBVoidTool::CloseOutline() {
  PCBDesign* design = GetDesign();
  if (design->GetEnvironment().GetCurrentTraceStyle() == nullptr) return -1;
  SetCursor(PCB_CURSOR_HOURGLASS);
  if (vertices.size() < 3) return 0;
  PCBItemContext ctx = ContextFor(canvas);
  auto* hole = new PCBAreaVoid(&vertices, layer);
  hole->NormalizeOutline(design);
  if (Corners(hole).size() < 3) {
    delete hole;
    vertices.clear();
    return 0;
  }
  // The fills around the old position are made again too.
  if (editOwner != nullptr)
    for (const PCBPoint& corner : Corners(editOwner)) vertices.push_back(corner);
  // The fills of the void's layer that hold one of the vertices.
  struct Rebuilt {
    PCBAreaFill* fill;
    PCBNet* net;
  };
  std::vector<Rebuilt> rebuild;
  // Superseded nets are left out, so fills that have already been replaced are not poured again.
  for (PCBNet* net : CurrentNets(design)) {
    if (net->Fills() == nullptr) continue;
    for (CPtrDListNode* n = net->Fills()->Items()->GetHead(); n != nullptr; n = n->next) {
      auto* fill = dynamic_cast<PCBAreaFill*>(static_cast<PCBItem*>(n->data));
      // Fills in draft display and those on other layers are passed over.
      if (fill == nullptr || fill->displayMode.Get() == PCB_FILL_DRAFT || fill->layer != hole->layer) continue;
      for (const PCBPoint& vertex : vertices)
        if (fill->ContainsPointIn(&ctx, &vertex) != 0) {
          rebuild.push_back({fill, net});
          // One vertex inside is enough; stopping here enters each fill once, however many
          // vertices it holds.
          break;
        }
    }
  }
  vertices.clear();
  if (editOwner != nullptr) {
    editOwner->SetFlagged();
    // The replaced void is flagged and linked as the old net is in the fill tool, and the new one
    // takes its place in the history.
    hole->SetLink(editOwner);
  }
  canvas->DiscardNewerSteps();
  canvas->BeginEditStep();
  canvas->StampItem(hole);
  design->AddToHistory(hole);
  // Poured again once the void is on the board, so that they keep clear
  // of it, each by its net: the net's connection lines then follow what
  // the copper now joins.
  std::vector<PCBNet*> nets;
  for (const Rebuilt& r : rebuild) {
    // Every fill is invalidated before the first net is checked. Two affected fills of one net
    // therefore lead to a single check, which finds both marked.
    r.fill->Invalidate();
    if (std::find(nets.begin(), nets.end(), r.net) == nets.end()) nets.push_back(r.net);
  }
  for (PCBNet* net : nets) net->CheckConnectivity(&ctx);
  canvas->RedrawAll();
  ClearEdit();
  return 0;
}
