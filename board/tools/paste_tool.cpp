#include "board/tools/paste_tool.h"

#include <cstring>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "board/document/clipboard.h"
#include "board/changeorders/backward_eco_log.h"
#include "board/model/component.h"
#include "board/model/connection.h"
#include "board/model/connection_list.h"
#include "board/model/drag_outlines.h"
#include "board/model/environment.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/program_title.h"
#include "board/model/shape_records.h"
#include "board/tools/copper_snap.h"
#include "common/msgbox.h"

int PasteDatumIndex = kPasteDatumAtStart;

namespace {

// The pick kinds the copies answer to while they follow the cursor.
constexpr std::uint32_t kPastedKind = 0x2000;
constexpr std::uint32_t kNotPastedKind = 0x4000;
// No item lies farther from a corner than this.
constexpr double kFarAway = 1000000.0;

// The clipboard item list's items deleted and the list emptied.
void EmptyList(PCBItemList* list) {
  if (list == nullptr) return;
  for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next)
    delete static_cast<PCBItem*>(node->data);
  list->RemoveAll();
}

// What the copies were known by before they took identities of their
// own: each component's id with its pins' ids in order; the copied nets.
struct PastedNames {
  std::vector<std::pair<PCBComponent*, std::int32_t>> parts;
  std::vector<std::vector<std::int32_t>> pins;
  std::vector<PCBNet*> nets;
};

PastedNames NamesOf(PCBItemList* copies) {
  PastedNames names;
  for (CPtrDListNode* node = copies->GetHead(); node != nullptr; node = node->next) {
    auto* item = static_cast<PCBItem*>(node->data);
    if (auto* part = dynamic_cast<PCBComponent*>(item)) {
      names.parts.emplace_back(part, part->GetComponentId());
      std::vector<std::int32_t>& ids = names.pins.emplace_back();
      if (PolyItemIter* pins = part->Pins())
        for (PCBNetTerminal* pin = pins->First(); pin != nullptr; pin = pins->Next()) ids.push_back(pin->GetId());
    } else if (auto* net = dynamic_cast<PCBNet*>(item)) {
      names.nets.push_back(net);
    }
  }
  return names;
}

// The copied nets hold the copied parts under their new identities: the
// copy of a net takes the copies' pins its connection lines end on into
// the net, and the lines end on those pins instead of the parts they were
// copied from.
void RelinkPastedNets(const PastedNames& names) {
  std::map<std::pair<std::int32_t, std::int32_t>, PCBNetTerminal*> pinsByOld;
  std::map<std::int32_t, std::int32_t> partIds;
  for (std::size_t i = 0; i < names.parts.size(); ++i) {
    PCBComponent* part = names.parts[i].first;
    partIds[names.parts[i].second] = part->GetComponentId();
    PolyItemIter* pins = part->Pins();
    if (pins == nullptr) continue;
    std::size_t at = 0;
    for (PCBNetTerminal* pin = pins->First(); pin != nullptr && at < names.pins[i].size(); pin = pins->Next(), ++at)
      pinsByOld[{names.parts[i].second, names.pins[i][at]}] = pin;
  }
  for (PCBNet* net : names.nets) {
    const auto relink = [&](std::int32_t* part, std::int32_t* pinId, PCBItem** pin) {
      const auto pinFound = pinsByOld.find({*part, *pinId});
      if (const auto found = partIds.find(*part); found != partIds.end()) *part = found->second;
      if (pinFound == pinsByOld.end()) return;
      *pinId = pinFound->second->GetId();
      *pin = pinFound->second;
      pinFound->second->SetNetId(net->GetNetId());
    };
    ConnectionIter* lines = net->Connections();
    if (lines == nullptr) continue;
    for (PCBConnection* line = lines->First(); line != nullptr; line = lines->Next()) {
      relink(&line->componentId1, &line->pinId1, &line->pin1);
      relink(&line->componentId2, &line->pinId2, &line->pin2);
    }
  }
}

PCBItemContext ContextFor(PCBWindowCanvas* canvas) {
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = canvas->design;
  ctx.layers = canvas->layerTable;
  return ctx;
}

}  // namespace

PCBPasteTool::PCBPasteTool(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {
  PCBDesign* design = GetDesign();
  BoardDiagReporter().SetSubContext(PCB_SUBCONTEXT_EDIT_PASTE);
  ClearPrompt();
  SetCursor(PCB_CURSOR_HOURGLASS);
  PCBItemList* items = Items();
  if (canvas == nullptr || design == nullptr || items == nullptr) {
    EnterState(-1);
    return;
  }
  EmptyList(items);
  scratch = std::make_unique<PCBDesign>();
  scratch->SetName("carrier");
  HWND window = PCBClipboard::WindowOf(canvas);
  int rc = 0;
  {
    PCBClipboard clipboard;
    rc = clipboard.Paste(design, window, items, scratch.get());
  }
  if (rc == BOARD_MSG_PASTE_LAYERS_MISMATCHED) MsgBoxInfoId(BOARD_MSG_PASTE_LAYERS_MISMATCHED, kBoardProgramTitle, window);
  if (rc != 0 || items->GetCount() == 0) {
    EnterState(-1);
    return;
  }
  selectionFilter.word = (selectionFilter.word | kPastedKind) & ~kNotPastedKind;
  // Each item marks the parts the tool may pick (the answer does not
  // matter), then is selected.
  for (CPtrDListNode* node = items->GetHead(); node != nullptr; node = node->next) {
    auto* item = static_cast<PCBItem*>(node->data);
    item->PassesFilter(&selectionFilter);
    item->SetSelected(1);
  }
  PCBRect box;
  if (canvas->ListExtents(items, &box) != 0) {
    EnterState(-1);
    return;
  }
  left = box.left < box.right ? box.left : box.right;
  right = box.left < box.right ? box.right : box.left;
  bottom = box.bottom < box.top ? box.bottom : box.top;
  top = box.bottom < box.top ? box.top : box.bottom;
  if (!PlaceDatum()) return;
  eventMask.Set(PCB_TOOL_EVENT_BACKSPACE);
  eventMask.Set(PCB_TOOL_EVENT_PICK_SECOND);
  eventMask.distanceLimit = PinSnapThreshold();
  trackActive = 1;
  AddCrosshair(nullptr, 1);
  EnterState(1);
}

PCBPasteTool::~PCBPasteTool() {
  ClearTrack();
  EmptyList(Items());
  // The copies on the board hold the board's own definitions
  // (DuplicateForPaste), so what the scratch design read goes with it.
  scratch.reset();
}

PCBItemList* PCBPasteTool::Items() const {
  PCBDesign* design = GetDesign();
  return design != nullptr ? &design->GetEnvironment().GetClipboardItems() : nullptr;
}

bool PCBPasteTool::PlaceDatum() {
  PCBPoint corner;
  switch (PasteDatumIndex) {
    case 1: corner = PCBPoint{right, top}; break;
    case 2: corner = PCBPoint{left, top}; break;
    case 4: corner = PCBPoint{right, bottom}; break;
    default: corner = PCBPoint{left, bottom}; break;
  }
  PCBItemContext ctx = ContextFor(canvas);
  PCBItem* nearest = nullptr;
  double best = kFarAway;
  // The pasted items are selected: measured as the selection is picked.
  canvas->itemMode = 1;
  for (CPtrDListNode* node = Items()->GetHead(); node != nullptr; node = node->next) {
    auto* item = static_cast<PCBItem*>(node->data);
    const double distance = item->PickDistance(&corner, &ctx);
    if (distance < best) {
      best = distance;
      nearest = item;
    }
  }
  canvas->itemMode = 0;
  if (nearest == nullptr) {
    EnterState(-1);
    return false;
  }
  datum = corner;
  nearest->PickNearest(&datum, &ctx);
  return true;
}

void PCBPasteTool::PromptState1() {
  ClearTrack();
  if (canvas == nullptr) return;
  AddSnapRing();
  // The pasted items' outlines, held at the datum.
  PCBPlacement at;
  at.orgx = datum.x;
  at.orgy = datum.y;
  PCBShapeList shapes;
  for (CPtrDListNode* node = Items()->GetHead(); node != nullptr; node = node->next) {
    auto* item = static_cast<PCBItem*>(node->data);
    const std::size_t before = shapes.outlines.size();
    item->CollectSelectedShapes(&shapes, &at);
    if (shapes.outlines.size() == before) item->AddSelectedShapes(0, &shapes, &at);
  }
  for (auto& outline : shapes.outlines) AddTrackItem(outline.release());
  shapes.outlines.clear();
  RefreshTrack(0);
  ShowPromptText("Select position.  [ Backspace cycles datum ]");
  SetCursor(PCB_CURSOR_CROSSHAIR);
}

void PCBPasteTool::HandleState1() {
  ClearPrompt();
  SetCursor(PCB_CURSOR_HOURGLASS);
  RefreshTrack(-1);
  const int code = canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT;
  if (code == PCB_TOOL_EVENT_LEFT || code == PCB_TOOL_EVENT_EMPTY_CLICK) {
    PasteCopy();
    EnterState(1);
  } else if (code == PCB_TOOL_EVENT_BACKSPACE) {
    PasteDatumIndex = PasteDatumIndex < 4 ? PasteDatumIndex + 1 : 1;
    if (PlaceDatum()) EnterState(1);
  } else {
    EnterState(-1);
  }
}

void PCBPasteTool::PasteCopy() {
  PCBDesign* design = GetDesign();
  if (canvas->selection == nullptr) return;
  // 1. The selection gives way to the copies.
  canvas->DrawSelection(2);
  canvas->EmptySelection();
  // 2. The target, snapped onto copper under the cursor.
  const PCBPoint target = SnapOntoCopper(canvas, canvas->prePicked, PinSnapThreshold());
  // 3. One step.
  canvas->DiscardNewerSteps();
  canvas->BeginEditStep();
  canvas->PasteItems(target.x - datum.x, target.y - datum.y);
  // 4. New identities: a component its own id and the next designator of
  // its series (recorded as added while the log records the view's edit),
  // a net the next automatic name; then the nets over the copies.
  PCBItemContext ctx = ContextFor(canvas);
  BackwardEcoLog* log = design->GetBackAnnotationLog();
  if (log != nullptr) log->Begin(design);
  const PastedNames names = NamesOf(canvas->selection);
  for (CPtrDListNode* node = canvas->selection->GetHead(); node != nullptr; node = node->next)
    static_cast<PCBItem*>(node->data)->TakeNewIdentity(&ctx);
  RelinkPastedNets(names);
  design->FinishMove(canvas, canvas->selection);
  if (log != nullptr) log->End(0);
  // 6. Connection lines ending on the copies are drawn by a repaint.
  canvas->DrawSelection(0);
  if (design->AttachSelectionConnections(canvas->selection, &target, nullptr) != 0) EndEditRedraw();
}
