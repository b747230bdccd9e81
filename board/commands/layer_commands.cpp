#include "board/commands/layer_commands.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "board/commands/edit_commands.h"
#include "board/model/edit_steps.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/segment.h"
#include "board/model/via.h"
#include "board/render/window_canvas.h"
#include "common/msgbox.h"

CLayersRecord::~CLayersRecord() {
  for (PCBLayer* layer : edited) delete layer;
  for (PCBLayer* layer : deleted) delete layer;
}

namespace {

int IsNew(PCBLayer* layer) { return layer->TestFlag(PCB_LFLAG_MARK1); }

// Every live item on layer: the selection becomes them (a net with its
// segments and fills on the layer, and its vias that start or end there,
// selected, the net itself in the list: a via cannot end on a layer the
// board no longer has);
// fixed gets how many of them are fixed. The number put into the
// selection.
int SelectItemsOnLayer(PCBWindowCanvas* view, PCBLayer* layer, int* fixed) {
  *fixed = 0;
  PCBItemList* selection = view->selection;
  view->EmptySelection();
  PCBLiveWalk walk(*view->design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    bool on = false;
    if (auto* net = dynamic_cast<PCBNet*>(item)) {
      if (SegmentIter* segments = net->Segments())
        for (PCBSegment* segment = segments->First(); segment != nullptr; segment = segments->Next())
          if (segment->GetLayer() == layer) {
            segment->SetSelected(1);
            on = true;
          }
      if (ViaIter* vias = net->Vias())
        for (PCBVia* via = vias->First(); via != nullptr; via = vias->Next())
          if (via->GetStartLayer() == layer || via->GetEndLayer() == layer) {
            via->SetSelected(1);
            on = true;
          }
      if (PCBNetFillList* fills = net->Fills())
        for (PCBItem* fill = fills->First(); fill != nullptr; fill = fills->Next())
          if (fill->GetLayer() == layer) {
            fill->SetSelected(1);
            on = true;
          }
    } else {
      on = item->GetLayer() == layer;
      if (on) item->SetSelected(1);
    }
    if (!on) continue;
    selection->AddTail(item);
    if (item->IsFlag4()) ++*fixed;
  }
  return selection->GetCount();
}

// The table's list and the edited one hold the same layers with the same
// settings, in the same order, and nothing was deleted.
bool SameLayers(PCBLayerTable* table, const CLayersRecord& record) {
  if (!record.deleted.empty() || static_cast<int>(record.edited.size()) != table->GetListCount()) return false;
  for (int i = 0; i < table->GetListCount(); ++i) {
    PCBLayer* live = table->GetListAt(i);
    PCBLayer* edited = record.edited[static_cast<std::size_t>(i)];
    if (IsNew(edited) || live->GetId() != edited->GetId() || live->GetOrder() != edited->GetOrder() ||
        live->Differs(edited))
      return false;
  }
  return true;
}

// Holds the design's edit group open while it lives: the deletions and
// the layer change undo and redo as one.
class EditGroupScope {
 public:
  explicit EditGroupScope(PCBDesign* design) : m_group(design->GetHistory()) { m_group->Enter(); }
  ~EditGroupScope() { m_group->Exit(); }
  EditGroupScope(const EditGroupScope&) = delete;
  EditGroupScope& operator=(const EditGroupScope&) = delete;

 private:
  EditStepGroup* m_group;
};

// Tidies the table's pairs (form: the current layer's name first). The
// tidy frees the pairs that name a layer gone from the table, the current
// one among them: the current pair is chosen again by its two ids, and
// when it went, the table picks another.
void TidyPairs(PCBLayerTable* table, int currentFirst) {
  const PCBLayerPair* current = table->GetCurrentPair();
  const bool hadCurrent = current != nullptr;
  const PCBLayerPair kept = hadCurrent ? *current : PCBLayerPair(0, 0);
  table->Pairs().Purge(table, currentFirst);
  if (hadCurrent) table->SetCurrentPair(&kept);
}

}  // namespace

// --- Layers and Layer Display

PCBLayersCommand::PCBLayersCommand(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {
  PCBLayerTable* table = canvasIn != nullptr && canvasIn->design != nullptr ? canvasIn->design->GetLayerTable() : nullptr;
  if (table == nullptr) return;
  for (int i = 0; i < table->GetListCount(); ++i) {
    PCBLayer* copy = table->GetListAt(i)->Clone();
    record.edited.push_back(copy);
    if (table->GetListAt(i) == table->GetCurrent()) record.chosen = copy;
  }
}

void PCBLayersCommand::Execute() {
  SetLayerListKind(1);
  ShowPrompt(PCB_LAYER_TEXT_EDIT);
  RunLayersDialog(CLayersRecord::kLayersTemplate, 0);
}

void PCBLayerDisplayCommand::Execute() {
  SetLayerListKind(1);
  ShowPromptText("");
  RunLayersDialog(CLayersRecord::kDisplayTemplate, 1);
}

void PCBLayersCommand::RunLayersDialog(const char* templateName, int displayOnly) {
  PCBWindowCanvas* view = GetCanvas();
  CCommandDialogs* dialogs = Dialogs();
  if (view == nullptr || view->design == nullptr || dialogs == nullptr || view->selection == nullptr) {
    EnterState(-1);
    return;
  }
  if (dialogs->RunDialog(templateName, &record) != 1) {
    EnterState(-1);
    return;
  }
  PCBLayerTable* table = view->design->GetLayerTable();
  const std::int32_t currentId = table->GetCurrent() != nullptr ? table->GetCurrent()->GetId() : 0;
  const std::int32_t chosenId = record.chosen != nullptr ? record.chosen->GetId() : 0;
  const int changed = ApplyLayerChanges(displayOnly);
  if (changed == 0) {
    SelectChosenLayer();
    // No full redraw follows: a new current layer painted last comes on top.
    if (currentId != chosenId && view->repaintStyle.currentLayerLast) RedrawBoard();
  }
  EnterState(-1);
}

int PCBLayersCommand::SelectChosenLayer() {
  PCBWindowCanvas* view = GetCanvas();
  if (view == nullptr || view->design == nullptr || record.chosen == nullptr) return 0;
  PCBLayerTable* table = view->design->GetLayerTable();
  for (int i = 0; i < table->GetListCount(); ++i) {
    PCBLayer* layer = table->GetListAt(i);
    if (strcasecmp(layer->GetName(), record.chosen->GetName()) == 0) {
      table->SetCurrent(layer);
      return 1;
    }
  }
  return 0;
}

int PCBLayersCommand::DeleteItemsOn(PCBLayer* layer) {
  PCBWindowCanvas* view = GetCanvas();
  int fixed = 0;
  if (SelectItemsOnLayer(view, layer, &fixed) == 0) return 0;
  PCBDeleteCommand remove(view);
  remove.Execute();
  view->EmptySelection();
  return 0;
}

int PCBLayersCommand::ApplyLayerChanges(int displayOnly) {
  PCBWindowCanvas* view = GetCanvas();
  if (view == nullptr || view->design == nullptr || view->selection == nullptr) return 0;
  PCBDesign* design = view->design;
  PCBLayerTable* table = design->GetLayerTable();
  if (SameLayers(table, record)) return 0;
  // A deleted layer's fixed items could not go with it and would stay on a
  // layer the table no longer has: such a deletion is refused whole.
  for (PCBLayer* gone : record.deleted) {
    PCBLayer* live = table->FindById(gone->GetId());
    if (live == nullptr) continue;
    int fixed = 0;
    SelectItemsOnLayer(view, live, &fixed);
    view->EmptySelection();
    if (fixed != 0) {
      const std::string format = StringTableText(PCB_LAYER_TEXT_FIXED_ITEMS, 512);
      char text[700];
      std::snprintf(text, sizeof text, format.c_str(), live->GetName(), fixed);
      MsgBoxWarning(text, nullptr);
      return -1;
    }
  }
  EditGroupScope group(design);
  SetCursor(PCB_CURSOR_HOURGLASS);
  // A layer listed with a smaller order number than the one before it means
  // the user moved layers: connections may then run through other layers.
  bool restacked = false;
  for (std::size_t i = 1; i < record.edited.size() && !restacked; ++i)
    restacked = record.edited[i]->GetOrder() < record.edited[i - 1]->GetOrder();
  // The edited list's order is the stack the user made (a new layer where
  // the dialog put it, a moved one where it went): the order numbers follow
  // it, and the table is sorted by them below.
  for (std::size_t i = 0; i < record.edited.size(); ++i) record.edited[i]->SetOrder(static_cast<std::int32_t>(i + 1));
  // Pairs change without a step: the state Undo returns to holds the pairs
  // as they are now, before the tidy below drops those of deleted layers.
  table->KeepPairsInSnapshot();
  // The items on the deleted layers go first, each layer made current for
  // its deletion.
  for (PCBLayer* gone : record.deleted)
    if (PCBLayer* live = table->FindById(gone->GetId())) {
      table->SetCurrent(live);
      DeleteItemsOn(live);
    }
  // The deleted layers leave the list; the newest snapshot keeps each, so
  // that Undo brings it back with its id.
  for (PCBLayer* gone : record.deleted) {
    const int position = table->IndexOfId(gone->GetId());
    if (position < 0) continue;
    restacked = true;
    PCBLayer* live = table->RemoveAt(position);
    live->Flag(PCB_LAYER_SET, 3);
    if (table->KeepInSnapshot(live) != 0) delete live;
  }
  std::stable_sort(record.edited.begin(), record.edited.end(),
                   [](const PCBLayer* a, const PCBLayer* b) { return a->GetOrder() < b->GetOrder(); });
  for (PCBLayer* edited : record.edited) {
    if (IsNew(edited)) continue;
    PCBLayer* live = table->FindById(edited->GetId());
    if (live == nullptr || (!live->Differs(edited) && live->GetOrder() == edited->GetOrder())) continue;
    if (live->TestFlag(PCB_LFLAG_SIGNAL) != edited->TestFlag(PCB_LFLAG_SIGNAL)) edited->Flag(PCB_LAYER_SET, 5);
    edited->CopyTo(live);
  }
  for (auto it = record.edited.begin(); it != record.edited.end();) {
    PCBLayer* layer = *it;
    if (!IsNew(layer)) {
      ++it;
      continue;
    }
    layer->Flag(PCB_LAYER_CLEAR, 1);
    layer->SetId(0);
    restacked = true;
    table->InsertBefore(table->GetListCount(), layer);
    it = record.edited.erase(it);
  }
  table->SortByOrder();
  TidyPairs(table, 1);
  table->RebuildDisplayOrder(0);
  SelectChosenLayer();
  view->DiscardNewerSteps();
  view->BeginEditStep();
  view->StampLayerState(table);
  table->TakeSnapshot();
  // Every net's connection state is worked out again against the changed
  // stack, whose layers its copper and vias may now join differently.
  if (restacked) design->RefreshConnections(view);
  if (!displayOnly) view->RebuildItems();
  EndEditRedraw();
  return 1;
}

// --- Layer Pairs

void PCBLayerPairsCommand::Execute() {
  PCBWindowCanvas* view = GetCanvas();
  CCommandDialogs* dialogs = Dialogs();
  if (view == nullptr || view->design == nullptr || dialogs == nullptr) {
    EnterState(-1);
    return;
  }
  PCBLayerTable* table = view->design->GetLayerTable();
  TidyPairs(table, 0);
  table->Pairs().CopyTo(&record.edited);
  record.table = table;
  if (const PCBLayerPair* current = table->GetCurrentPair())
    record.chosen = record.edited.FindPair(current->FirstId(), current->SecondId());
  if (dialogs->RunDialog(CLayerPairsRecord::kTemplate, &record) != 1) {
    EnterState(-1);
    return;
  }
  std::int32_t first = 0;
  std::int32_t second = 0;
  if (record.chosen != nullptr) {
    first = record.chosen->FirstId();
    second = record.chosen->SecondId();
  } else {
    first = table->GetTop() != nullptr ? table->GetTop()->GetId() : 0;
    second = table->GetBottom() != nullptr ? table->GetBottom()->GetId() : 0;
  }
  table->Pairs().FreeAll();
  record.edited.CopyTo(&table->Pairs());
  table->Pairs().Purge(table, 1);
  PCBLayerPair* pair = table->Pairs().FindPair(first, second);
  if (pair == nullptr) {
    pair = new PCBLayerPair(first, second);
    table->Pairs().Append(pair);
  }
  table->SetCurrentPair(pair);
  EnterState(-1);
}
