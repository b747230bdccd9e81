#include "board/tools/via_tool.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/model/contact.h"
#include "board/model/drag_outlines.h"
#include "board/model/environment.h"
#include "board/model/layer.h"
#include "board/model/layer_messages.h"
#include "board/model/layer_pair.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/model/via.h"
#include "board/tools/copper_snap.h"
#include "board/tools/edit_check.h"
#include "common/msgbox.h"

namespace {

// The pick kinds a via snaps onto: pins, vias, segments and the two
// connection-point kinds.
constexpr std::uint32_t kKindBits = 0x1FFFF;
constexpr std::uint32_t kViaKinds = 0x1 | 0x2 | 0x4 | 0x400 | 0x1000;

double Distance(const PCBPoint& a, const PCBPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The point of segment a-b nearest p, and its distance.
PCBPoint Foot(const PCBPoint& a, const PCBPoint& b, const PCBPoint& p) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return PCBPoint{a.x + t * dx, a.y + t * dy};
}

PCBItemContext ContextFor(PCBWindowCanvas* canvas) {
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = canvas->design;
  ctx.layers = canvas->layerTable;
  return ctx;
}

bool IsFloating(PCBNet* net) { return net != nullptr && net->HasNoConnections() != 0; }

}  // namespace

PCBViaTool::PCBViaTool(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {
  SetStyleKind(4);
  trackActive = 1;
  AddCrosshair(nullptr, 1);
  eventMask.Set(PCB_TOOL_EVENT_PICK_SECOND);
  const double threshold = PinSnapThreshold();
  eventMask.distanceLimit = threshold > 0.0 ? threshold : 0.0;
  selectionFilter.word = (selectionFilter.word & ~kKindBits) | kViaKinds;
  EnterState(1);
}

void PCBViaTool::PromptState1() {
  ClearTrack();
  if (canvas != nullptr) {
    AddSnapRing();
    RefreshTrack(1);
  }
  ShowPromptText("Select via position.");
  SetCursor(PCB_CURSOR_CROSSHAIR);
}

void PCBViaTool::HandleState1() {
  ClearTrack();
  ClearPrompt();
  SetCursor(PCB_CURSOR_HOURGLASS);
  const int code = canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT;
  if (code != PCB_TOOL_EVENT_LEFT || GetDesign() == nullptr) {
    EnterState(-1);
    return;
  }
  EnterState(PlaceVia() ? 1 : -1);
}

int PCBViaTool::SnapViaPoint(PCBPoint* out) {
  const PCBPoint grid = canvas->snappedCursor;
  const PCBPoint raw = canvas->cursor;
  *out = grid;
  PCBItem* picked = canvas->prePicked;
  PCBSelectionGroup* group = picked != nullptr ? picked->GetSelectionGroup() : nullptr;
  PCBItem* part = group != nullptr ? group->part : nullptr;
  if (part == nullptr) return 0;
  const double reach = PinSnapThreshold();
  // A pin or a via: its connection point, when the raw point is within
  // reach of it.
  if (dynamic_cast<PCBVia*>(part) != nullptr || dynamic_cast<PCBNetTerminal*>(part) != nullptr) {
    const PCBPoint at = SnapOntoCopper(canvas, picked, reach);
    if (Distance(at, raw) > reach) return 0;
    *out = at;
    return 1;
  }
  if (auto* segment = dynamic_cast<PCBSegment*>(part)) {
    const PCBPoint a{segment->x1, segment->y1}, b{segment->x2, segment->y2};
    const double toA = Distance(raw, a), toB = Distance(raw, b);
    if (toA <= reach || toB <= reach) {
      *out = toA <= toB ? a : b;
      return 1;
    }
    const PCBPoint fromGrid = Foot(a, b, grid);
    if (Distance(fromGrid, grid) <= 2.0 * reach && Distance(grid, raw) <= reach) {
      *out = fromGrid;
      return 1;
    }
    const PCBPoint fromRaw = Foot(a, b, raw);
    if (Distance(fromRaw, raw) <= 2.0 * reach) {
      *out = fromRaw;
      return 1;
    }
  }
  return 0;
}

bool PCBViaTool::PlaceVia() {
  PCBDesign* design = GetDesign();
  PCBItemContext ctx = ContextFor(canvas);
  // 3. Padstacks: the default library when the design has none.
  if (design->HasPadstacks() == 0 && design->GetEnvironment().EnsurePadstackLibrary(&ctx) != 0) return false;
  // 4.
  PCBPoint at;
  const int snapped = SnapViaPoint(&at);
  // 5.
  const std::int32_t padstackId = design->PadstackIdByName(design->GetEnvironment().GetCurrentPadstack());
  // 6. The layers of the current pair, or every layer for a through
  // padstack. A pair naming a layer the table does not hold places
  // nothing: a via on one side only would join no copper there.
  PCBLayerTable* table = design->GetLayerTable();
  PCBLayer* start = nullptr;
  PCBLayer* end = nullptr;
  PCBPadstack* definition = design->GetPadstackDefinitions().FindById(padstackId);
  // A through via spans the copper from top to bottom: the outline and
  // drawing layers at the table's ends carry no copper to join.
  if (definition != nullptr && definition->alwaysThrough != 0 && table != nullptr && table->GetTop() != nullptr &&
      table->GetBottom() != nullptr) {
    start = table->GetTop();
    end = table->GetBottom();
  } else {
    const PCBLayerPair* pair = table != nullptr ? table->GetCurrentPair() : nullptr;
    start = pair != nullptr ? table->FindById(pair->FirstId()) : nullptr;
    end = pair != nullptr ? table->FindById(pair->SecondId()) : nullptr;
    if (start == nullptr || end == nullptr) {
      MsgBoxWarningId(BOARD_MSG_NOT_ON_THIS_LAYER, nullptr);
      return true;
    }
  }
  // 7.
  auto via = std::make_unique<PCBVia>(at.x, at.y, padstackId, start, end, design->NewItemId());
  // Placed for the canvas: its copper is the padstack's from now on.
  via->ResolvePadstack(&ctx);
  // 8. The target: the picked copper's net unless it is floating.
  PCBNet* target = nullptr;
  // A pin's net is the one its id names; copper answers its own net.
  if (snapped != 0 && canvas->prePicked != nullptr) {
    PCBSelectionGroup* group = canvas->prePicked->GetSelectionGroup();
    PCBNet* picked = design->FindOwnerNet(canvas->prePicked);
    if (picked == nullptr && group != nullptr) picked = design->FindOwnerNet(group->part);
    if (picked != nullptr && !IsFloating(picked)) target = picked;
  }
  if (!Commit(via.get(), target)) return false;
  via.release();
  return true;
}

bool PCBViaTool::Commit(PCBVia* via, PCBNet* target) {
  PCBDesign* design = GetDesign();
  PCBItemContext ctx = ContextFor(canvas);
  // 8. The nets of the copper the via touches, each once: floating ones
  // merge, the first with connections is the target when there is none yet.
  std::vector<PCBNet*> floating;
  std::vector<PCBNet*> taken;
  PCBContactList contacts;
  design->FindContacts(canvas, via, &contacts);
  for (PCBContact* contact = contacts.First(); contact != nullptr; contact = contacts.Next()) {
    PCBNet* net = design->ContactNet(contact);
    if (net == nullptr || net == target || std::find(taken.begin(), taken.end(), net) != taken.end()) continue;
    taken.push_back(net);
    if (IsFloating(net))
      floating.push_back(net);
    else if (target == nullptr)
      target = net;
  }
  // 9. The net that receives the via.
  PCBNet* merged = nullptr;
  if (target != nullptr) {
    PCBNet empty;
    merged = target->MergeWith(&empty, 1);
  } else {
    merged = new PCBNet;
    merged->SetName(design->NewNetName().c_str());
    merged->SetNetId(design->NewItemId());
  }
  if (merged == nullptr) return false;
  merged->AddVia(via);
  for (PCBNet* net : floating) merged->Absorb(net, 0xF);
  std::vector<PCBNet*> replaced;
  if (target != nullptr) replaced.push_back(target);
  replaced.insert(replaced.end(), floating.begin(), floating.end());
  for (PCBNet* net : replaced) {
    canvas->EraseItem(net);
    merged->SetLink(net);
    net->SetFlagged();
  }
  // 10. One step.
  canvas->DiscardNewerSteps();
  canvas->BeginEditStep();
  canvas->StampItem(merged);
  merged->Reconnect(&ctx, 0);
  merged->CheckConnectivity(&ctx);
  merged->SetSelected(0);
  design->AddToHistory(merged);
  // 11.
  if (design->GetPendingRedrawCount() != 0 || NeedsFullRepaint() != 0)
    EndEditRedraw();
  else
    canvas->DrawItem(merged);
  // 12. The on-line check.
  CheckMadeItem(this, merged);
  return true;
}

int PCBViaTool::NeedsFullRepaint() {
  PCBItemList stale;
  GetDesign()->CollectByKind(&stale, 1);
  return stale.GetCount() > 0 ? 1 : 0;
}
