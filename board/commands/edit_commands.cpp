#include "board/commands/edit_commands.h"

#include <cstring>
#include <vector>

#include "board/commands/move_commands.h"
#include "board/model/attribute_display.h"
#include "board/changeorders/backward_eco_log.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/program_title.h"
#include "board/model/removal_collector.h"
#include "board/render/window_canvas.h"
#include "common/msgbox.h"

namespace {

bool HasSelection(PCBWindowCanvas* view) {
  return view != nullptr && view->design != nullptr && view->selection != nullptr &&
         view->selection->GetCount() > 0;
}

bool SameDisplays(PCBAttribute* a, PCBAttribute* b) {
  return PCBAttribute::DisplayListsDiffer(a->GetDisplays(), b->GetDisplays()) == 0;
}

bool SameValue(PCBAttribute* a, PCBAttribute* b) {
  const char* x = a->GetValue();
  const char* y = b->GetValue();
  return std::strcmp(x != nullptr ? x : "", y != nullptr ? y : "") == 0;
}

const char* NameOf(PCBAttribute* attr) {
  const char* name = attr->GetName();
  return name != nullptr ? name : "";
}

}  // namespace

// --- Copy

void PCBCopyCommand::Execute() {
  PCBWindowCanvas* view = GetCanvas();
  if (!HasSelection(view)) {
    MsgBoxWarningId(PCB_TEXT_NOTHING_SELECTED, nullptr);
    EnterState(-1);
    return;
  }
  SetCursor(PCB_CURSOR_HOURGLASS);
  const int kept = view->design->FilterSelection(view, view->selection);
  if (kept > 0) {
    view->DrawSelection(0);
    view->CopySelection();
  }
  EnterState(-1);
}

// --- Delete, Cut, Disconnect

void PCBRemovalCommand::Execute() {
  PCBWindowCanvas* view = GetCanvas();
  if (!HasSelection(view)) {
    MsgBoxWarningId(PCB_TEXT_NOTHING_SELECTED, nullptr);
    EnterState(-1);
    return;
  }
  PCBDesign* design = view->design;
  SetCursor(PCB_CURSOR_HOURGLASS);
  if (changeOrder != 0) {
    if (kind == kDelete) SetStatusText("Deleting components...");
    if (kind == kDisconnect) SetStatusText("Disconnecting pins from nets...");
  }
  if (view->errorSelection != nullptr) view->errorSelection->RemoveAll();
  PCBRemovalCollector collector;
  // The records are gathered from connection lines as the copper has them.
  design->RefreshConnections(view);
  int fixed = 0;
  const int records =
      kind == kDisconnect
          ? design->PrepareDisconnect(view, view->selection, &collector, changeOrder)
          : design->PrepareRemoval(view, view->selection, &collector, kind == kDelete ? &fixed : nullptr, changeOrder);
  if (records <= 0) {
    if (kind != kDisconnect && fixed != 0) {
      // The prompt is what the user gets: it stays after the command.
      ShowPrompt(PCB_TEXT_ALL_FIXED);
      KeepPrompt(1);
    }
    EnterState(-1);
    return;
  }
  // A refused cut gives the selection back as well as the board.
  std::vector<PCBItem*> selected;
  if (kind == kCut)
    for (CPtrDListNode* n = view->selection->GetHead(); n != nullptr; n = n->next)
      selected.push_back(static_cast<PCBItem*>(n->data));
  view->DrawSelection(1);
  BackwardEcoLog* log = design->GetBackAnnotationLog();
  const bool scope = log != nullptr && (kind == kCut || changeOrder == 0);
  if (scope) log->Begin(design);
  const std::int32_t before = design->GetEditLevel();
  int result = 0;
  switch (kind) {
    case kDelete: result = view->ReviseSelectionByKind(&collector); break;
    case kCut: result = view->CutSelection(&collector); break;
    case kDisconnect: result = view->ReviseSelection(&collector); break;
  }
  if (kind == kCut && result != 0) {
    if (scope) log->End(0);
    // The clipboard refused the copies (and said so): the cut's own step
    // is taken back and forgotten, so the items stay on the board, current
    // again and still selected.
    if (design->GetEditLevel() != before) {
      view->Undo();
      view->DiscardNewerSteps();
    }
    view->selection->RemoveAll();
    for (PCBItem* item : selected) view->selection->AddTail(item);
    view->DrawSelection(0);
    EndEditRedraw();
    EnterState(-1);
    return;
  }
  // The nets that held the pins which left follow in the same step.
  if (design->GetEditLevel() != before) view->ReviseAllItemsBy(&collector, 1);
  // The pins those nets dropped were logged with them.
  if (scope) log->End(0);
  if (kind == kDisconnect) {
    design->FinishDisconnect(view, view->selection);
    view->selection->RemoveAll();
  } else {
    design->FinishRemoval(view, view->selection);
  }
  EndEditRedraw();
  EnterState(-1);
}

// --- Attributes

PCBAttributesCommand::PCBAttributesCommand(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {
  PCBDesign* design = GetDesign();
  if (BackwardEcoLog* log = design != nullptr ? design->GetBackAnnotationLog() : nullptr) {
    log->Begin(design);
    scopeOpen = true;
  }
}

PCBAttributesCommand::~PCBAttributesCommand() {
  edited.DeleteAll();
  reference.DeleteAll();
  deleted.DeleteAll();
  PCBDesign* design = GetDesign();
  if (BackwardEcoLog* log = design != nullptr ? design->GetBackAnnotationLog() : nullptr)
    if (scopeOpen) log->End(0);
}

int PCBAttributesCommand::Diff() {
  // What the dialog left as it was is no change; what it added (a name
  // the selection did not have) is one, else OK would lose it.
  for (PCBAttribute* attr = edited.First(); attr != nullptr; attr = edited.Next()) {
    PCBAttribute* old = reference.FindByName(NameOf(attr));
    if (old == nullptr) {
      auto* added = new PCBAttribute(attr->GetKey());
      if (attr->CopyTo(added) != 0) {
        delete added;
        continue;
      }
      reference.Append(added);
      continue;
    }
    if (SameValue(attr, old) && SameDisplays(attr, old)) {
      reference.Remove(old);
      delete old;
    }
  }
  // Removed and added again: a change.
  for (PCBAttribute* gone = deleted.First(); gone != nullptr; gone = deleted.Next()) {
    if (!edited.HasName(NameOf(gone)) || reference.HasName(NameOf(gone))) continue;
    auto* copy = new PCBAttribute(gone->GetKey());
    if (gone->CopyTo(copy) != 0) {
      delete copy;
      continue;
    }
    reference.Append(copy);
  }
  // A name among the changes is no longer a removal of its own.
  std::vector<PCBAttribute*> settled;
  for (PCBAttribute* gone = deleted.First(); gone != nullptr; gone = deleted.Next())
    if (reference.HasName(NameOf(gone))) settled.push_back(gone);
  for (PCBAttribute* gone : settled) {
    deleted.Remove(gone);
    delete gone;
  }
  return reference.Count();
}

void PCBAttributesCommand::Execute() {
  PCBWindowCanvas* view = GetCanvas();
  if (!HasSelection(view)) {
    MsgBoxInfoId(PCB_TEXT_NOTHING_SELECTED, kBoardProgramTitle, nullptr);
    EnterState(-1);
    return;
  }
  for (CPtrDListNode* n = view->selection->GetHead(); n != nullptr; n = n->next)
    static_cast<PCBItem*>(n->data)->CollectAttributes(&edited, 1);
  // A value an item answers itself comes without the displays its list
  // entry keeps; the edited copy takes them, so that giving the value back
  // keeps where and how it is shown.
  for (PCBAttribute* attr = edited.First(); attr != nullptr; attr = edited.Next())
    for (CPtrDListNode* n = view->selection->GetHead(); n != nullptr; n = n->next)
      if (TakeListedDisplays(static_cast<PCBItem*>(n->data), attr)) break;
  for (PCBAttribute* attr = edited.First(); attr != nullptr; attr = edited.Next()) {
    attr->Flag(PCB_MARK_CLEAR, PCB_MARK_FROM_FILE);
    attr->Flag(PCB_MARK_CLEAR, PCB_MARK_KEEP_ON_REPLACE);
    attr->Flag(PCB_MARK_CLEAR, PCB_MARK_REMOVE);
    attr->SetKey(attr->GetKey());
  }
  edited.CopyAllTo(&reference);
  if (edited.Count() == 0) {
    MsgBoxInfoId(PCB_EDIT_TEXT_NO_ATTRIBUTES, kBoardProgramTitle, nullptr);
    EnterState(-1);
    return;
  }
  ShowPrompt(PCB_EDIT_TEXT_EDIT_ATTRIBUTES);
  CAttributeEditRecord record;
  record.edited = &edited;
  record.deleted = &deleted;
  record.design = GetDesign();
  CCommandDialogs* dialogs = Dialogs();
  if (dialogs == nullptr || dialogs->RunDialog(CAttributeEditRecord::kTemplate, &record) != 1) {
    EnterState(-1);
    return;
  }
  ClearPrompt();
  SetCursor(PCB_CURSOR_HOURGLASS);
  if (Diff() == 0) {
    EnterState(-1);
    return;
  }
  // The change list carries the values the dialog left: an edited entry of
  // each changed name, a removal for a name the dialog took away.
  PCBAttributeList changes;
  for (PCBAttribute* old = reference.First(); old != nullptr; old = reference.Next()) {
    PCBAttribute* now = edited.FindByName(NameOf(old));
    PCBAttribute* from = now != nullptr ? now : old;
    auto* change = new PCBAttribute(from->GetKey());
    if (from->CopyTo(change) != 0) {
      delete change;
      continue;
    }
    if (now == nullptr) change->Flag(PCB_MARK_SET, PCB_MARK_REMOVE);
    changes.Append(change);
  }
  view->ReviseSelectionChecked(&changes);
  changes.DeleteAll();
  EndEditRedraw();
  EnterState(-1);
}
