// The canvas's edit steps: every change is one step of the design's
// level-ordered item list. An edit discards the undone steps, begins a
// level, stamps its new versions with it and supersedes their predecessors;
// undo lowers the level and brings the predecessors back, redo raises it
// again. The selection edits make a new version of each selected item in
// one step, and cut, copy and paste move items through the clipboard.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/changeorders/pcb_eco_link.h"
#include "board/model/component.h"
#include "board/model/drc_rules.h"
#include "board/model/edit_steps.h"
#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/program_title.h"
#include "board/model/removal_collector.h"
#include "board/render/clipboard_port.h"
#include "board/render/window_canvas.h"
#include "common/msgbox.h"
#include "common/ptrlist.h"

namespace {

constexpr unsigned kTotalViolationsText = 26801;  // "Total Design Rule Violations: %d"

PCBItem* ItemAt(CPtrDListNode* node) { return static_cast<PCBItem*>(node->data); }

// Current: at or below the design's level and not superseded.
bool IsCurrent(PCBItem* item, std::int32_t level) { return item->GetEditLevel() <= level && !item->IsFlagged(); }

// After a step that only changed layer settings the items are linked to
// the canvas again and every current one is drawn with the settings now in
// force.
void RedrawAfterLayerStep(PCBWindowCanvas* canvas) {
  canvas->RebuildItems();
  PCBDesign* design = canvas->design;
  const std::int32_t now = design->GetEditLevel();
  for (CPtrDListNode* n = design->GetItems().GetHead(); n != nullptr; n = n->next)
    if (IsCurrent(ItemAt(n), now)) canvas->DrawItem(ItemAt(n));
}

PCBItemContext EditContext(PCBWindowCanvas* canvas) {
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = canvas->design;
  ctx.layers = canvas->design != nullptr ? canvas->design->GetLayerTable() : nullptr;
  // Values typed by the user are in the design's units.
  if (canvas->design != nullptr) ctx.units = &canvas->design->GetEnvironment();
  return ctx;
}

// Undo and redo only move the level: the pins that components handed to
// their nets are handed again to the versions current at the new level,
// else they stay drawn and measured where an undone or superseded version
// lies.
void FollowCurrentVersions(PCBDesign* design) { design->SetEditLevel(design->GetEditLevel()); }

// A revised version of item by value into *version (item itself when
// nothing changed), linked to item once: a net revises itself with its
// selected members and links its version itself, the other kinds answer
// their own revision. Non-zero refuses.
int ReviseItem(PCBItem* item, PCBAttributeList* value, PCBItem** version, PCBItemContext* ctx) {
  *version = item;
  if (item->IsNet()) {
    int accepted = 0;
    return item->ApplyAttributesIn(ctx, value, version, &accepted);
  }
  const int code = item->ApplyAttributes(value, version, ctx);
  if (code == 0 && *version != nullptr && *version != item) (*version)->SetLink(item);
  return code;
}

// The version of item without it (its removal) into *removal: a net's
// version without its selected members, its connections rebuilt without
// pins (null: none leave); an empty stand-in or the container's own for
// the other kinds. Non-zero refuses.
int RemovalOf(PCBItem* item, PCBItemContext* ctx, PolyItemIter* pins, PCBItem** removal) {
  *removal = item;
  int code = 0;
  if (auto* net = dynamic_cast<PCBNet*>(item)) {
    code = net->CloneInto(removal, ctx, pins);
  } else if (item->GetNet() != nullptr) {
    code = item->CloneInto(ctx, removal);
  } else {
    code = item->MakeGroup(removal, 0);
    if (code == 0 && *removal == item) code = item->MakeGroupIn(ctx, removal);
  }
  return code != 0 || *removal == nullptr ? -1 : 0;
}

// The pins every record of collector takes out of their nets, as a pin
// list for the nets' versions (the pins not owned).
std::unique_ptr<PolyItemIter> LeavingPins(PCBRemovalCollector* collector) {
  auto pins = std::make_unique<PolyItemIter>();
  PCBItemList all;
  collector->CollectPins(&all);
  for (CPtrDListNode* n = all.GetHead(); n != nullptr; n = n->next)
    pins->Append(static_cast<PCBNetTerminal*>(ItemAt(n)));
  return pins;
}

// A copy of item for the clipboard (null when the kind makes none).
PCBItem* ClipboardCopy(PCBItem* item);

// The current net of id, null when none.
PCBNet* CurrentNetOf(PCBDesign* design, std::int32_t id) {
  PCBLiveWalk walk(*design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (auto* net = dynamic_cast<PCBNet*>(item); net != nullptr && !net->IsFlagged() && net->GetNetId() == id)
      return net;
  return nullptr;
}

// What a component's pin leaving its net tells the backward-annotation log
// while an edit is logged: the removal counts at the level of the
// component's new version, which *anchor names once the copy is made.
std::function<void(PCBNetTerminal*)> LeavingNet(PCBDesign* design, PCBComponent* component, PCBItem** anchor) {
  BackwardEcoLog* log = design->GetBackAnnotationLog();
  if (log == nullptr || log->IsLogging() == 0) return nullptr;
  return [design, component, anchor, log](PCBNetTerminal* pin) {
    if (PCBNet* net = CurrentNetOf(design, pin->GetNetId())) log->LogPinRemovedLater(net, component, pin, anchor);
  };
}

// Deletes the items of the environment's clipboard list.
void EmptyClipboardList(CPtrDList* list) {
  for (CPtrDListNode* n = list->GetHead(); n != nullptr; n = n->next) delete ItemAt(n);
  list->RemoveAll();
}

}  // namespace

// --- the level

void PCBWindowCanvas::DiscardNewerSteps() {
  if (design == nullptr) return;
  const std::int32_t level = design->GetEditLevel();
  if (BackwardEcoLog* log = design->GetBackAnnotationLog()) log->DiscardAbove(static_cast<std::uint32_t>(level));
  // A forward status made in a step that goes is no longer pending.
  design->GetEnvironment().GetEcoLink().DiscardAbove(static_cast<std::uint32_t>(level));
  // The errors of the steps that go must not stay picked here once they
  // are deleted.
  CPtrDList& errors = design->GetErrors();
  PCBRuleCheck::DiscardNewerErrors(design, level);
  for (CPtrDListNode* n = pickedErrors.GetHead(); n != nullptr;) {
    CPtrDListNode* next = n->next;
    if (!PtrListHolds(&errors, n->data)) PtrListRemove(&pickedErrors, n->data);
    n = next;
  }
  // Nothing here may point at an undone version once it is deleted.
  if (selection != nullptr) {
    for (CPtrDListNode* n = selection->GetHead(); n != nullptr;) {
      CPtrDListNode* next = n->next;
      if (ItemAt(n)->GetEditLevel() > level) PtrListRemove(selection, n->data);
      n = next;
    }
  }
  if (prePicked != nullptr && prePicked->GetEditLevel() > level) prePicked = nullptr;
  // The layer snapshots, the items from the tail and the runs above.
  design->DiscardNewerSteps();
}

void PCBWindowCanvas::BeginEditStep() {
  if (design == nullptr) return;
  design->BeginEditStep();
  design->GetRuleCheck().Invalidate();
}

void PCBWindowCanvas::StampItem(PCBItem* item) {
  if (design != nullptr) design->StampItem(item);
}

void PCBWindowCanvas::StampLayerState(PCBLayerTable* snapshot) {
  if (design != nullptr && snapshot != nullptr) snapshot->SetEditLevel(design->GetEditLevel());
}

void PCBWindowCanvas::StepBackEditLevel() {
  if (design == nullptr) return;
  design->StepBackEditLevel();
  design->GetRuleCheck().Invalidate();
}

void PCBWindowCanvas::ResetEditHistory() {
  if (design == nullptr) return;
  design->GetHistory()->Reset();
  design->GetRuleCheck().Invalidate();
}

int PCBWindowCanvas::CanUndo() { return design != nullptr ? design->HasUndoableStep() : 0; }

int PCBWindowCanvas::CanRedo() {
  if (design == nullptr) return 0;
  const std::int32_t level = design->GetEditLevel();
  PCBLayerTable* table = design->GetLayerTable();
  if (table != nullptr && table->CanRedo(level)) return 1;
  CPtrDListNode* tail = design->GetItems().GetTail();
  return tail != nullptr && ItemAt(tail)->GetEditLevel() > level ? 1 : 0;
}

// --- undo and redo

void PCBWindowCanvas::UndoLevel() {
  if (design == nullptr || selection == nullptr) return;
  const std::int32_t level = design->GetEditLevel();
  design->GetEnvironment().GetEcoLink().NoteUndo(static_cast<std::uint32_t>(level));
  EditStepGroup* history = design->GetHistory();
  // The first level of a run is undone last: the whole window is painted
  // afresh then, not item by item.
  const bool repaint = !(history->Contains(level) && !history->Contains(level - 1));
  selection->RemoveAll();
  PCBLayerTable* table = design->GetLayerTable();
  if (table != nullptr && table->Undo(level)) {
    StepBackEditLevel();
    if (repaint) {
      RedrawAfterLayerStep(this);
    }
    // The log's entries of the level are hidden with the level; their
    // board items decide their levels before the step goes.
    if (BackwardEcoLog* log = design->GetBackAnnotationLog()) log->ResolveLevels();
    return;
  }
  PCBItemContext ctx = EditContext(this);
  ctx.stepItems = selection;
  bool any = false;
  for (CPtrDListNode* n = design->GetItems().GetTail(); n != nullptr; n = n->prev) {
    PCBItem* item = ItemAt(n);
    const std::int32_t itemLevel = item->GetEditLevel();
    if (itemLevel < level) break;
    if (itemLevel != level) continue;
    any = true;
    selection->AddTail(item);
    // A kind that brings its own older versions back answers non-zero.
    if (item->ClearLinkedMarks(&ctx) == 0) {
      if (PCBItem* older = item->GetLink()) {
        older->ClearFlagged();
        selection->AddTail(older);
      }
    }
  }
  if (BackwardEcoLog* log = design->GetBackAnnotationLog()) log->ResolveLevels();
  if (any) {
    StepBackEditLevel();
    FollowCurrentVersions(design);
    const std::int32_t now = design->GetEditLevel();
    if (repaint) {
      for (CPtrDListNode* n = selection->GetHead(); n != nullptr; n = n->next)
        if (IsCurrent(ItemAt(n), now)) DrawItem(ItemAt(n));
      // The revived nets' lines as their copper and pins now stand.
      design->RefreshConnections(this);
      PCBRuleCheck::RefreshErrors(design, this, now);
    }
  }
  selection->RemoveAll();
}

void PCBWindowCanvas::RedoLevel() {
  if (design == nullptr || selection == nullptr) return;
  const std::int32_t next = design->GetEditLevel() + 1;
  design->GetEnvironment().GetEcoLink().NoteRedo(static_cast<std::uint32_t>(next - 1));
  EditStepGroup* history = design->GetHistory();
  const bool repaint = !(history->Contains(next) && !history->Contains(next + 1));
  selection->RemoveAll();
  PCBLayerTable* table = design->GetLayerTable();
  if (table != nullptr && table->Redo(next - 1)) {
    BeginEditStep();
    if (repaint) {
      RedrawAfterLayerStep(this);
    }
    return;
  }
  PCBItemContext ctx = EditContext(this);
  ctx.stepItems = selection;
  bool any = false;
  for (CPtrDListNode* n = design->GetItems().GetHead(); n != nullptr; n = n->next) {
    PCBItem* item = ItemAt(n);
    const std::int32_t itemLevel = item->GetEditLevel();
    if (itemLevel > next) break;
    if (itemLevel != next) continue;
    any = true;
    selection->AddTail(item);
    if (item->SetLinkedMarks(&ctx) == 0) {
      if (PCBItem* older = item->GetLink()) {
        older->SetFlagged();
        selection->AddTail(older);
      }
    }
  }
  if (any) {
    BeginEditStep();
    FollowCurrentVersions(design);
    const std::int32_t now = design->GetEditLevel();
    if (repaint) {
      for (CPtrDListNode* n = selection->GetHead(); n != nullptr; n = n->next)
        if (!ItemAt(n)->IsFlagged()) DrawItem(ItemAt(n));
      design->RefreshConnections(this);
    }
    PCBRuleCheck::RefreshErrors(design, this, now);
  }
  selection->RemoveAll();
}

void PCBWindowCanvas::Undo() {
  if (design == nullptr) return;
  const std::int32_t start = design->GetEditLevel();
  design->GetHistory()->UndoSteps([this] { UndoLevel(); });
  if (design->GetEditLevel() != start) Repaint(nullptr);
}

void PCBWindowCanvas::Redo() {
  if (design == nullptr) return;
  const std::int32_t start = design->GetEditLevel();
  design->GetHistory()->RedoSteps([this] { RedoLevel(); });
  if (design->GetEditLevel() != start) Repaint(nullptr);
}

// --- selection edits

int PCBWindowCanvas::TransformSelection(const PCBPlacement* placement) {
  if (design == nullptr || selection == nullptr || placement == nullptr) return -1;
  PCBItemContext ctx = EditContext(this);
  auto fresh = std::make_unique<PCBItemList>();
  bool opened = false;
  int result = 0;
  for (CPtrDListNode* n = selection->GetHead(); n != nullptr; n = n->next) {
    PCBItem* item = ItemAt(n);
    PCBItem* copy = nullptr;
    // Containers (nets, components) copy through their own context; the
    // others answer the plain duplicate.
    int code = item->Duplicate(0, placement, &copy);
    if (code == 0 && copy == nullptr) code = item->DuplicateInto(placement, &copy, &ctx);
    if (code != 0 || copy == nullptr) {
      delete copy;
      result = code;
      break;
    }
    if (!opened) {
      DiscardNewerSteps();
      BeginEditStep();
      opened = true;
    }
    StampItem(copy);
    copy->SetLink(item);
    item->SetFlagged();
    design->AddToHistory(copy);
    fresh->AddTail(copy);
  }
  SelectOnly(fresh.get());
  // Only now are the copies listed: the pins their originals handed to
  // the nets go with them.
  if (opened) FollowCurrentVersions(design);
  PCBRuleCheck::RefreshErrors(design, this, design->GetEditLevel());
  return result;
}

int PCBWindowCanvas::ReviseSelection(PCBAttributeList* value) {
  if (design == nullptr || selection == nullptr || value == nullptr) return -1;
  if (selection->GetCount() == 0) return 0;
  PCBItemContext ctx = EditContext(this);
  auto fresh = std::make_unique<PCBItemList>();
  bool opened = false;
  for (CPtrDListNode* n = selection->GetHead(); n != nullptr; n = n->next) {
    PCBItem* item = ItemAt(n);
    PCBItem* version = item;
    // A refusal leaves the selection as it was; what changed before it
    // stays in the step opened, and so do its footprint changes.
    if (ReviseItem(item, value, &version, &ctx) != 0 || version == nullptr) {
      ApplyPinChanges();
      return -1;
    }
    if (version != item) {
      TakeVersion(item, version, &opened);
    }
    fresh->AddTail(version);
  }
  SelectOnly(fresh.get());
  ApplyPinChanges();
  return 0;
}

int PCBWindowCanvas::ReviseSelectionChecked(PCBAttributeList* value) {
  if (design == nullptr || selection == nullptr || value == nullptr) return -1;
  // The window owes a repaint for this edit; the next repaint clears it.
  design->SetPendingRedrawCount(design->GetPendingRedrawCount() + 1);
  design->RefreshConnections(this);
  PCBItemContext ctx = EditContext(this);
  auto fresh = std::make_unique<PCBItemList>();
  bool opened = false;
  for (CPtrDListNode* n = selection->GetHead(); n != nullptr; n = n->next) {
    PCBItem* item = ItemAt(n);
    PCBItem* version = item;
    // A refusal ends the walk: what was revised before it stays in the
    // step and is the selection.
    if (ReviseItem(item, value, &version, &ctx) != 0 || version == nullptr) break;
    if (version != item) {
      TakeVersion(item, version, &opened);
    }
    fresh->AddTail(version);
  }
  SelectOnly(fresh.get());
  // The footprint changes of the step: the nets' connection ends follow
  // the new pins in versions of this same step.
  ApplyPinChanges();
  // The revised nets' connections and fills as their changed members now
  // stand, before the check reads them.
  design->RefreshAfterAttributes(this);
  // The revised items checked on line; what the check finds joins the
  // design's errors and is counted in the status line.
  CPtrDList found;
  design->GetRuleCheck().CheckItemList(selection, design, this, &found);
  if (found.GetCount() > 0) {
    const std::string format = StringTableText(kTotalViolationsText, 256);
    char text[320];
    std::snprintf(text, sizeof text, format.c_str(), static_cast<int>(found.GetCount()));
    design->ShowStatusText(text);
    PCBRuleCheck::AdoptErrors(design, &found);
  }
  return 0;
}

int PCBWindowCanvas::ReviseAllItemsBy(PCBAttributeList* value, int stepOpen) {
  if (design == nullptr || selection == nullptr || value == nullptr) return -1;
  PCBItemContext ctx = EditContext(this);
  std::vector<PCBItem*> current;
  {
    PCBLiveWalk walk(*design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (!item->IsFlagged()) current.push_back(item);
  }
  std::size_t made = 0;
  int result = ReviseEach(current, stepOpen, [&](PCBItem* item, PCBItem** version) {
    return ReviseItem(item, value, version, &ctx);
  }, &made);
  if (ApplyPinChanges() != 0) result = -1;
  return result;
}

int PCBWindowCanvas::RemoveRecorded(PCBRemovalCollector* value, PCBItemList* copies) {
  PCBItemContext ctx = EditContext(this);
  std::unique_ptr<PolyItemIter> pins = LeavingPins(value);
  // Every removal is worked out before any enters the design: a refusal
  // then leaves the board and the selection as they were.
  std::vector<PCBItem*> removals;
  for (CPtrDListNode* n = selection->GetHead(); n != nullptr; n = n->next) {
    PCBItem* item = ItemAt(n);
    PCBItem* removal = item;
    if (value->Find(item) != nullptr && RemovalOf(item, &ctx, pins.get(), &removal) != 0) {
      for (PCBItem* made : removals)
        if (made != nullptr) delete made;
      return -1;
    }
    removals.push_back(removal != item ? removal : nullptr);
  }
  auto fresh = std::make_unique<PCBItemList>();
  bool opened = false;
  std::size_t index = 0;
  for (CPtrDListNode* n = selection->GetHead(); n != nullptr; n = n->next, ++index) {
    PCBItem* item = ItemAt(n);
    PCBItem* removal = removals[index];
    if (copies != nullptr && value->Find(item) != nullptr)
      if (PCBItem* copy = ClipboardCopy(item)) copies->AddTail(copy);
    if (removal == nullptr) {
      fresh->AddTail(item);
      continue;
    }
    if (!opened) {
      DiscardNewerSteps();
      BeginEditStep();
      opened = true;
    }
    StampItem(removal);
    // A component that goes is deleted for the schematic at the step of
    // its removal.
    if (auto* component = dynamic_cast<PCBComponent*>(item))
      if (BackwardEcoLog* log = design->GetBackAnnotationLog()) log->LogComponentDeleted(component, removal);
    // A net's version comes linked to the net already.
    if (removal->GetLink() == nullptr) removal->SetLink(item);
    item->SetFlagged();
    design->AddToHistory(removal);
    fresh->AddTail(removal);
  }
  SelectOnly(fresh.get());
  if (opened) FollowCurrentVersions(design);
  PCBRuleCheck::RefreshErrors(design, this, design->GetEditLevel());
  return 0;
}

int PCBWindowCanvas::ReviseSelectionByKind(PCBRemovalCollector* value) {
  if (design == nullptr || selection == nullptr || value == nullptr) return -1;
  if (selection->GetCount() == 0) return 0;
  return RemoveRecorded(value, nullptr);
}

int PCBWindowCanvas::ReviseSelection(PCBRemovalCollector* value) {
  if (design == nullptr || selection == nullptr || value == nullptr) return -1;
  if (selection->GetCount() == 0) return 0;
  std::vector<PCBItem*> versions;
  for (CPtrDListNode* n = selection->GetHead(); n != nullptr; n = n->next) {
    PCBItem* item = ItemAt(n);
    PCBRemovalRecord* record = value->Find(item);
    auto* component = dynamic_cast<PCBComponent*>(item);
    PCBComponent* version = nullptr;
    // The component puts its new pins in the places of the list it is
    // given: the record keeps the pins as they were, on their nets.
    PCBItemList leaving;
    if (record != nullptr)
      for (CPtrDListNode* p = record->pins.GetHead(); p != nullptr; p = p->next) leaving.AddTail(p->data);
    PCBItem* anchor = nullptr;
    if (record != nullptr && component != nullptr &&
        component->CopyWithPinsMoved(&version, LeavingNet(design, component, &anchor), &leaving) != 0) {
      for (PCBItem* made : versions) delete made;
      return -1;
    }
    anchor = version;
    if (BackwardEcoLog* log = design->GetBackAnnotationLog()) log->BindAnchors();
    versions.push_back(version);
  }
  auto fresh = std::make_unique<PCBItemList>();
  bool opened = false;
  std::size_t index = 0;
  for (CPtrDListNode* n = selection->GetHead(); n != nullptr; n = n->next, ++index) {
    PCBItem* item = ItemAt(n);
    PCBItem* version = versions[index];
    if (version == nullptr) {
      fresh->AddTail(item);
      continue;
    }
    TakeVersion(item, version, &opened);
    fresh->AddTail(version);
  }
  SelectOnly(fresh.get());
  if (opened) FollowCurrentVersions(design);
  return 0;
}

int PCBWindowCanvas::ReviseAllItemsBy(PCBRemovalCollector* value, int stepOpen) {
  if (design == nullptr || selection == nullptr || value == nullptr) return -1;
  PCBItemContext ctx = EditContext(this);
  std::unique_ptr<PolyItemIter> pins = LeavingPins(value);
  if (pins->Count() == 0) return 0;
  std::vector<PCBItem*> current;
  {
    PCBLiveWalk walk(*design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (!item->IsFlagged() && value->Find(item) == nullptr)
        if (auto* net = dynamic_cast<PCBNet*>(item); net != nullptr && value->HasPinOnNet(net->GetNetId()))
          current.push_back(net);
  }
  std::size_t made = 0;
  const int result = ReviseEach(current, stepOpen, [&](PCBItem* item, PCBItem** version) {
    // The net keeps its name and copper; only its connections to the
    // leaving pins go.
    *version = nullptr;
    if (static_cast<PCBNet*>(item)->CloneInto(version, &ctx, pins.get()) != 0 || *version == nullptr) {
      delete *version;
      *version = nullptr;
      return -1;
    }
    if ((*version)->GetLink() == nullptr) (*version)->SetLink(item);
    return 0;
  }, &made);
  if (made != 0) FollowCurrentVersions(design);
  return result;
}

int PCBWindowCanvas::ReviseAllItems(std::int32_t newNet, std::int32_t net1, std::int32_t net2, int stepOpen,
                                    int orderMode) {
  if (design == nullptr || selection == nullptr || net1 == 0) return -1;
  if (net2 == 0) net2 = net1;
  // A change order carried out is neither drawn nor told back to the
  // schematic: the order came from there.
  BackwardEcoLog* log = orderMode != 0 ? nullptr : design->GetBackAnnotationLog();
  std::vector<PCBItem*> current;
  {
    PCBLiveWalk walk(*design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (!item->IsFlagged() && dynamic_cast<PCBComponent*>(item) != nullptr) current.push_back(item);
  }
  std::size_t made = 0;
  return ReviseEach(current, stepOpen, [&](PCBItem* item, PCBItem** version) {
    auto* part = static_cast<PCBComponent*>(item);
    PCBComponent* copy = nullptr;
    if (part->CopyWithPinsDisconnected(newNet, net1, net2, &copy, nullptr, 1) != 0) {
      delete copy;
      return -1;
    }
    *version = copy;
    if (copy == nullptr) return 0;
    if (log != nullptr) {
      // The pins the copy took over from the other nets move to newNet.
      log->NoteComponent(part, copy);
      PolyItemIter* pins = copy->Pins();
      for (PCBNetTerminal* pin = pins != nullptr ? pins->First() : nullptr; pin != nullptr; pin = pins->Next()) {
        PCBItem* was = nullptr;
        if (pin->GetNetId() == newNet && part->FindPinById(pin->GetPinId(), nullptr, &was) == 0 &&
            (was->GetNetId() == net1 || was->GetNetId() == net2))
          log->NotePinMoved(pin);
      }
      log->NoteComponent(nullptr, nullptr);
    }
    if (orderMode == 0) EraseItem(part);
    return 0;
  }, &made);
}

int PCBWindowCanvas::ReviseEach(const std::vector<PCBItem*>& current, int stepOpen,
                                const std::function<int(PCBItem*, PCBItem**)>& revise, std::size_t* made) {
  // The items are listed before the walk: discarding the undone steps
  // deletes items a walk of the list could stand next to, and the versions
  // enter the list only after it.
  bool opened = stepOpen != 0;
  int result = 0;
  std::vector<PCBItem*> versions;
  for (PCBItem* item : current) {
    PCBItem* version = item;
    if (revise(item, &version) != 0) {
      result = -1;
      continue;
    }
    if (version == nullptr || version == item) continue;
    if (!opened) {
      DiscardNewerSteps();
      BeginEditStep();
      opened = true;
    }
    StampItem(version);
    item->SetFlagged();
    if (PtrListRemove(selection, item)) selection->AddTail(version);
    versions.push_back(version);
  }
  for (PCBItem* version : versions) design->AddToHistory(version);
  *made = versions.size();
  return result;
}

// --- the clipboard

namespace {

// The copies of the selection in the environment's clipboard list, moved
// so that their lower-left corner lies at the origin, handed to the
// clipboard; the list is emptied again. The clipboard's answer; a canvas
// with no clipboard installed refuses and says so.
int HandToClipboard(PCBWindowCanvas* canvas, PCBItemList* list) {
  PCBRect box;
  if (canvas->ListExtents(list, &box) == 0) {
    for (CPtrDListNode* n = list->GetHead(); n != nullptr; n = n->next) ItemAt(n)->Translate(-box.left, -box.bottom);
  }
  int rc = -1;
  if (PCBClipboardPort* port = GetClipboardPort()) {
    rc = port->PutItems(canvas, list);
  } else {
    MsgBoxInfoId(BOARD_MSG_CLIPBOARD_REFUSED, kBoardProgramTitle, canvas->window);
  }
  EmptyClipboardList(list);
  return rc;
}

// A copy of item for the clipboard (null when the kind makes none).
PCBItem* ClipboardCopy(PCBItem* item) {
  PCBItem* copy = nullptr;
  if (item->DuplicateDetached(&copy) != 0) {
    delete copy;
    return nullptr;
  }
  return copy;
}

}  // namespace

int PCBWindowCanvas::CopySelection() {
  if (design == nullptr || selection == nullptr) return -1;
  PCBItemList& list = design->GetEnvironment().GetClipboardItems();
  EmptyClipboardList(&list);
  if (selection->GetCount() == 0) return 0;
  for (CPtrDListNode* n = selection->GetHead(); n != nullptr; n = n->next)
    if (PCBItem* copy = ClipboardCopy(ItemAt(n))) list.AddTail(copy);
  return HandToClipboard(this, &list);
}

int PCBWindowCanvas::CutSelection(PCBRemovalCollector* value) {
  if (design == nullptr || selection == nullptr || value == nullptr) return -1;
  PCBItemList& list = design->GetEnvironment().GetClipboardItems();
  EmptyClipboardList(&list);
  if (selection->GetCount() == 0) return 0;
  if (RemoveRecorded(value, &list) != 0) {
    EmptyClipboardList(&list);
    return -1;
  }
  return HandToClipboard(this, &list);
}

int PCBWindowCanvas::PasteItems(double dx, double dy) {
  if (design == nullptr || selection == nullptr) return -1;
  PCBItemList& list = design->GetEnvironment().GetClipboardItems();
  PCBItemContext ctx = EditContext(this);
  for (CPtrDListNode* n = list.GetHead(); n != nullptr; n = n->next) {
    PCBItem* copy = nullptr;
    if (ItemAt(n)->DuplicateForPaste(&copy, this) != 0 || copy == nullptr) {
      delete copy;
      continue;
    }
    copy->Translate(dx, dy);
    StampItem(copy);
    design->AddToHistory(copy);
    copy->BindToDesign(&ctx);
    DrawItem(copy);
    selection->AddTail(copy);
  }
  return 0;
}

void PCBWindowCanvas::TakeVersion(PCBItem* item, PCBItem* version, bool* opened) {
  // The first change of an edit opens its step; every version is stamped
  // into it and supersedes the item.
  if (!*opened) {
    DiscardNewerSteps();
    BeginEditStep();
    *opened = true;
  }
  StampItem(version);
  item->SetFlagged();
  design->AddToHistory(version);
}

void PCBWindowCanvas::SelectOnly(PCBItemList* items) {
  selection->RemoveAll();
  for (CPtrDListNode* n = items->GetHead(); n != nullptr; n = n->next) selection->AddTail(n->data);
}
