#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "board/model/component.h"
#include "board/model/connection.h"
#include "board/model/connection_list.h"
#include "board/model/drag_outlines.h"
#include "board/model/net.h"
#include "board/model/net_pin_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/environment.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/shape_records.h"

int PCBDesign::KeepMovableSelection(PCBCanvas* canvas, PCBItemList* selection, int* fixedCount) {
  int fixed = 0;
  if (selection == nullptr) {
    if (fixedCount != nullptr) *fixedCount = 0;
    return 0;
  }
  CPtrDListCursor cursor{selection->GetHead()};
  while (cursor.node != nullptr) {
    auto* item = static_cast<PCBItem*>(cursor.node->data);
    if (item != nullptr && item->IsFlag4()) {
      ++fixed;
      item->SetSelected(0);
      // Drawn again unmarked, so it no longer shows as selected.
      if (canvas != nullptr) canvas->DrawItem(item);
      selection->RemoveAt(cursor);
    } else {
      cursor.node = cursor.node->next;
    }
  }
  if (fixedCount != nullptr) *fixedCount = fixed;
  return selection->GetCount();
}

int PCBDesign::FinishMove(PCBCanvas* canvas, PCBItemList* moved) {
  if (canvas == nullptr || moved == nullptr) return -1;
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = this;
  ctx.layers = GetLayerTable();
  ctx.units = &GetEnvironment();
  // The nets to bring up to date, each once: the moved nets themselves,
  // then the nets whose connection lines end on a moved component's pins.
  PCBItemList nets;
  // Asked of every live item for every moved component: a list search
  // would make a large move quadratic in the selection.
  std::unordered_set<const void*> movedItems;
  for (CPtrDListNode* n = moved->GetHead(); n != nullptr; n = n->next) movedItems.insert(n->data);
  for (CPtrDListNode* n = moved->GetHead(); n != nullptr; n = n->next) {
    auto* item = static_cast<PCBItem*>(n->data);
    if (item != nullptr && item->IsNet() && !nets.Contains(item)) nets.AddTail(item);
  }
  // The live nets, not moved, whose connection lines end on a moved
  // component, by that component's id, in the walk's order: one walk for
  // the whole move instead of one per component.
  std::unordered_map<std::int32_t, std::vector<PCBItem*>> linesTo;
  {
    std::unordered_set<std::int32_t> movingIds;
    for (CPtrDListNode* n = moved->GetHead(); n != nullptr; n = n->next)
      if (auto* part = dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(n->data))) movingIds.insert(part->GetComponentId());
    PCBLiveWalk walk(*this);
    for (PCBItem* item = walk.First(); item != nullptr && !movingIds.empty(); item = walk.Next()) {
      auto* net = dynamic_cast<PCBNet*>(item);
      if (net == nullptr || net->Connections() == nullptr || item->IsFlagged() || movedItems.count(item) != 0) continue;
      ConnectionIter* lines = net->Connections();
      for (PCBConnection* line = lines->First(); line != nullptr; line = lines->Next())
        for (const std::int32_t end : {line->componentId1, line->componentId2}) {
          if (movingIds.count(end) == 0) continue;
          std::vector<PCBItem*>& list = linesTo[end];
          if (list.empty() || list.back() != item) list.push_back(item);
        }
    }
  }
  std::vector<PCBItem*> versions;
  for (CPtrDListNode* n = moved->GetHead(); n != nullptr; n = n->next) {
    auto* part = dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(n->data));
    auto* before = part != nullptr ? dynamic_cast<PCBComponent*>(part->GetLink()) : nullptr;
    if (before == nullptr || before->Pins() == nullptr || part->Pins() == nullptr) continue;
    // The moved pins are measured where the moved version puts them, as
    // the nets find pins handed over with their component's placement.
    for (PCBNetTerminal* pin = part->Pins()->First(); pin != nullptr; pin = part->Pins()->Next())
      pin->SetOwner(part->GetPlacement());
    // The nets the walk would find now: those of the board, then the
    // versions this move made, in the order the design appended them.
    PCBItemList touched;
    const std::int32_t id = part->GetComponentId();
    if (const auto found = linesTo.find(id); found != linesTo.end())
      for (PCBItem* item : found->second)
        if (!item->IsFlagged()) item->AddConnectionsTo(id, &touched);
    for (PCBItem* version : versions)
      if (!version->IsFlagged()) version->AddConnectionsTo(id, &touched);
    // A net's lines that end on the moved pins take those ends along in a
    // version of the net of the move's own step, so that Undo puts them
    // back with the component.
    for (CPtrDListNode* t = touched.GetHead(); t != nullptr; t = t->next) {
      auto* item = static_cast<PCBItem*>(t->data);
      PCBNet* net = item->GetNet();
      PCBItem* version = nullptr;
      if (net == nullptr || net->CopyForMovedPins(before->Pins(), part->Pins(), nullptr, &version, &ctx) != 0 ||
          version == nullptr) {
        delete version;
        continue;
      }
      canvas->StampItem(version);
      item->SetFlagged();
      AddToHistory(version);
      versions.push_back(version);
      if (!nets.Contains(version)) nets.AddTail(version);
    }
    touched.RemoveAll();
  }
  {
    // Each net gathers its pins from one table, not a walk of the board.
    std::unique_ptr<PCBNetPinTable> pins;
    if (m_readNetPins == nullptr && nets.GetCount() > 1) {
      pins = std::make_unique<PCBNetPinTable>(this, true);
      m_readNetPins = pins.get();
    }
    for (CPtrDListNode* n = nets.GetHead(); n != nullptr; n = n->next) static_cast<PCBItem*>(n->data)->Reconnect(&ctx, 0);
    if (pins != nullptr) m_readNetPins = nullptr;
  }
  const int count = nets.GetCount();
  nets.RemoveAll();
  return count;
}

int PCBDesign::RefreshConnections(PCBCanvas* canvas, PCBItemList* items) {
  if (canvas == nullptr) return -1;
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = this;
  ctx.layers = GetLayerTable();
  ctx.units = &GetEnvironment();
  int changed = 0;
  std::vector<std::int32_t> shown;
  PCBItemList nets;
  if (items == nullptr) {
    CollectNets(&nets);
  } else {
    for (CPtrDListNode* n = items->GetHead(); n != nullptr; n = n->next) {
      auto* item = static_cast<PCBItem*>(n->data);
      // A superseded net shares its pins with the current one: numbering
      // its nodes would renumber the current net's pins.
      if (item != nullptr && item->IsNet() && !item->IsFlagged() && !nets.Contains(item)) nets.AddTail(item);
    }
  }
  for (CPtrDListNode* node = nets.GetHead(); node != nullptr; node = node->next) {
    PCBNet* net = static_cast<PCBItem*>(node->data)->GetNet();
    if (net == nullptr) continue;
    ConnectionIter* lines = net->Connections();
    CPtrDList* before = lines != nullptr ? lines->Items() : nullptr;
    shown.clear();
    if (before != nullptr)
      for (CPtrDListNode* n = before->GetHead(); n != nullptr; n = n->next)
        shown.push_back(static_cast<PCBConnection*>(n->data)->shown);
    net->Reconnect(&ctx, 0);
    // Numbering the nodes again discards the fills' copper: the net pours
    // them again, and its lines take their routed state from that copper.
    net->CheckConnectivity(&ctx);
    lines = net->Connections();
    CPtrDList* after = lines != nullptr ? lines->Items() : nullptr;
    std::size_t at = 0;
    if (after != nullptr)
      for (CPtrDListNode* n = after->GetHead(); n != nullptr; n = n->next, ++at)
        if (at >= shown.size() || static_cast<PCBConnection*>(n->data)->shown != shown[at]) ++changed;
  }
  nets.RemoveAll();
  return changed;
}

int PCBDesign::RefreshAfterAttributes(PCBCanvas* canvas) {
  if (canvas == nullptr) return -1;
  // Only the selection's nets: a change made by no net leaves nothing to
  // bring up to date.
  PCBItemList none;
  return RefreshConnections(canvas, canvas->selection != nullptr ? canvas->selection : &none);
}

int PCBDesign::SelectionConnectionLines(PCBItemList* selection, const PCBPoint* origin, PCBShapeList* shapes) {
  if (selection == nullptr || origin == nullptr) return 0;
  std::set<std::int32_t> moving;
  for (CPtrDListNode* n = selection->GetHead(); n != nullptr; n = n->next) {
    auto* part = dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(n->data));
    if (part != nullptr) moving.insert(part->GetComponentId());
  }
  if (moving.empty()) return 0;
  int count = 0;
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    auto* net = dynamic_cast<PCBNet*>(item);
    // A selected net's lines are part of what is dragged already.
    if (net == nullptr || net->Connections() == nullptr || selection->Contains(net)) continue;
    ConnectionIter* lines = net->Connections();
    for (PCBConnection* line = lines->First(); line != nullptr; line = lines->Next()) {
      const bool firstMoves = moving.count(line->componentId1) != 0;
      const bool secondMoves = moving.count(line->componentId2) != 0;
      if (!firstMoves && !secondMoves) continue;
      ++count;
      if (shapes == nullptr) continue;
      const PCBPoint first{line->x1, line->y1}, second{line->x2, line->y2};
      if (firstMoves && secondMoves)
        shapes->outlines.emplace_back(new PCBDragLine(first, second, origin));
      else if (firstMoves)
        shapes->outlines.emplace_back(new PCBDragSegmentEnd(first, second, origin));
      else
        shapes->outlines.emplace_back(new PCBDragSegmentEnd(second, first, origin));
    }
  }
  return count;
}

int PCBDesign::AttachSelectionConnections(PCBItemList* selection, const PCBPoint* origin, PCBShapeList* shapes) {
  const int count = SelectionConnectionLines(selection, origin, shapes);
  SetPendingRedrawCount(GetPendingRedrawCount() + count);
  return count;
}
