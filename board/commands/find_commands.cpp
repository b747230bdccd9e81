/*
 * Runs the attribute search and the net highlighting on the window's canvas. Both commands do all
 * their work inside Execute and finish with EnterState(-1), whichever way they leave. The search
 * passes from the dialog record to the kept criteria and choices, then to FindAll or FindNext,
 * which ask the design for matches through AttributeCriteria and add them to the canvas's
 * selection. The highlight command also uses the selection as its working list: nets ticked in its
 * dialog are added to it, highlighted from it, and the list is then emptied.
 */
#include "board/commands/find_commands.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "board/dialogs/select_nets_dialog.h"

#include "board/model/find_criteria.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_query.h"
#include "board/model/shape_records.h"
#include "board/render/window_canvas.h"
#include "common/msgbox.h"
#include "platform/kernel/strings.h"

int FindClearSelection = 0;
int FindSelectAll = 0;

// The list is built on first use and shared by reference, so a change made through the result
// changes what the next Find uses.
PCBAttributeList& FindCriteria() {
  static PCBAttributeList criteria;
  return criteria;
}

// The kept list is emptied before the copy, so criteria must not be the kept list itself: nothing
// would be left to copy.
void SetFindCriteria(const PCBAttributeList* criteria) {
  PCBAttributeList& kept = FindCriteria();
  kept.DeleteAll();
  if (criteria != nullptr) criteria->CopyAllTo(&kept);
}

namespace {

// An item matches when its own attributes meet the criteria (it is then
// marked selected) or its parts meet those it lacks; scope is the
// selection, whose items keep their mark either way.
class AttributeCriteria : public PCBFindCriteria {
 public:
  AttributeCriteria(PCBItemList* scope, PCBAttributeList* list) : m_scope(scope), m_list(list) {}
  int Matches(PCBItem* item, PCBItemQuery*) override { return item->SelectIfAttributesMatch(m_scope, m_list); }

 private:
  // Both lists are borrowed and must outlive the search.
  PCBItemList* m_scope;
  PCBAttributeList* m_list;
};

std::string Text(unsigned id) {
  char text[256] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

}  // namespace

PCBFindCommand::PCBFindCommand(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) { KeepPrompt(1); }

void PCBFindCommand::Execute() {
  SetStatusText("");
  CCommandDialogs* dialogs = Dialogs();
  PCBWindowCanvas* view = GetCanvas();
  if (dialogs == nullptr || view == nullptr || view->design == nullptr || view->selection == nullptr) {
    EnterState(-1);
    return;
  }
  PCBFindRecord record;
  // The dialog works on copies, so edits made before a Cancel are dropped with the record.
  FindCriteria().CopyAllTo(&record.criteria);
  record.clearSelection = FindClearSelection;
  record.selectAll = FindSelectAll;
  const int answer = dialogs->RunDialog(PCBFindRecord::kTemplate, &record);
  // The two choices are the program's as soon as they are clicked, so a
  // Cancel keeps them too; the criteria are kept only after OK.
  FindClearSelection = record.clearSelection ? 1 : 0;
  FindSelectAll = record.selectAll ? 1 : 0;
  if (answer != 1) {
    EnterState(-1);
    return;
  }
  SetFindCriteria(&record.criteria);
  if (FindSelectAll)
    FindAll();
  else
    FindNext();
  EnterState(-1);
}

// The draw call comes first, while the selection still holds its items.
void PCBFindCommand::EmptySelection() {
  PCBWindowCanvas* view = GetCanvas();
  view->DrawSelection(2);
  view->EmptySelection();
}

// The number shown counts every match, not just the items added: with 5 matches of which 2 are
// already selected, 3 are added and the status says 5. When the clear choice is set, the selection
// is emptied before the search, so it stays empty if nothing matches.
void PCBFindCommand::FindAll() {
  PCBWindowCanvas* view = GetCanvas();
  if (view == nullptr || view->design == nullptr || view->selection == nullptr) return;
  if (FindClearSelection) EmptySelection();
  AttributeCriteria criteria(view->selection, &FindCriteria());
  PCBItemQuery query;
  PCBItemList found;
  const int n = view->design->CollectMatches(&query, &found, &criteria);
  if (n == 0) {
    SetStatusText(Text(PCB_FIND_TEXT_NONE_FOUND).c_str());
    return;
  }
  // A large selection is asked once, not once per found item.
  std::unordered_set<PCBItem*> selected;
  for (CPtrDListNode* node = view->selection->GetHead(); node != nullptr; node = node->next)
    selected.insert(static_cast<PCBItem*>(node->data));
  for (CPtrDListNode* node = found.GetHead(); node != nullptr; node = node->next) {
    auto* item = static_cast<PCBItem*>(node->data);
    // insert(...).second is true only for an item not seen before, which keeps the list free of
    // duplicates.
    if (selected.insert(item).second) view->selection->AddTail(item);
  }
  view->DrawSelection(0);
  char text[320];
  // The text is at most 255 characters, so with an 11-character number, the space and the
  // terminator it needs 268 of the 320 bytes.
  std::snprintf(text, sizeof text, "%d %s", n, Text(PCB_FIND_TEXT_FOUND).c_str());
  SetStatusText(text);
}

void PCBFindCommand::FindNext() {
  PCBWindowCanvas* view = GetCanvas();
  if (view == nullptr || view->design == nullptr || view->selection == nullptr) return;
  // Without criteria nothing happens; the return comes before the clearing, so the selection
  // survives.
  if (FindCriteria().Count() == 0) return;
  CPtrDListNode* head = view->selection->GetHead();
  // The start is taken before the selection may be emptied, since it marks where the search goes
  // on from.
  PCBItem* start = head != nullptr ? static_cast<PCBItem*>(head->data) : nullptr;
  if (FindClearSelection) EmptySelection();
  AttributeCriteria criteria(view->selection, &FindCriteria());
  PCBItemQuery query;
  PCBItem* found = view->design->FindNextMatch(&query, start, &criteria);
  // The selected matches are passed over. When the first selected item is
  // no match itself, the search would never come back to it: it stops
  // once it meets its first match again.
  PCBItem* first = found;
  while (found != nullptr && found != start && view->selection->Contains(found)) {
    found = view->design->FindNextMatch(&query, found, &criteria);
    if (found == first) found = nullptr;
  }
  // Coming back to the start also ends the search. With A, B and C matching and A selected,
  // successive finds without clearing add B, then C; the next passes over both, reaches A and
  // reports the end.
  if (found == nullptr || found == start) {
    MsgBoxInfo("FIND", Text(PCB_FIND_TEXT_DONE).c_str(), nullptr);
    return;
  }
  // Adding at the tail keeps the first selected item as the start of the next find. After a clear,
  // the found item is alone and becomes that start.
  view->selection->AddTail(found);
  found->SetSelected(1);
  PCBItemContext ctx;
  ctx.design = view->design;
  ctx.canvas = view;
  ctx.layers = view->design->GetLayerTable();
  // An extent whose left exceeds its right is not centred on. Dividing by 2.0 keeps halves: 100
  // and 301 give 200.5.
  if (PCBItemExtent* extent = found->GetExtent(&ctx); extent != nullptr && extent->left <= extent->right)
    view->CentreOn((extent->left + extent->right) / 2.0, (extent->top + extent->bottom) / 2.0);
  EndEditRedraw();
}

// --- Highlight Net(s), Clear Highlights

PCBHighlightNetsCommand::PCBHighlightNetsCommand(PCBWindowCanvas* canvasIn, int modeIn)
    : PCBTool(canvasIn), mode(modeIn) {}

void PCBHighlightNetsCommand::Execute() {
  PCBWindowCanvas* view = GetCanvas();
  if (view == nullptr || view->design == nullptr || view->selection == nullptr) {
    EnterState(-1);
    return;
  }
  PCBDesign* design = view->design;
  PCBItemList* selection = view->selection;
  if (mode == 1) {
    bool anyNet = false;
    // One selected item with a net is enough to skip the dialog.
    for (CPtrDListNode* node = selection->GetHead(); node != nullptr && !anyNet; node = node->next)
      anyNet = static_cast<PCBItem*>(node->data)->GetNet() != nullptr;
    if (!anyNet) {
      // The design's nets by name, ticked as they are highlighted now.
      std::vector<PCBNet*> nets;
      PCBLiveWalk walk(*design);
      for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
        if (auto* net = dynamic_cast<PCBNet*>(item); net != nullptr && !item->IsFlagged()) nets.push_back(net);
      // Names compare without regard to case, a null name counts as empty, and equal names keep
      // their walk order.
      std::stable_sort(nets.begin(), nets.end(), [](PCBNet* a, PCBNet* b) {
        const char* x = a->GetNameText();
        const char* y = b->GetNameText();
        return strcasecmp(x != nullptr ? x : "", y != nullptr ? y : "") < 0;
      });
      PCBItemList list;
      std::vector<std::int32_t> flags;
      // The list and the flags are filled in the sorted order, so flags[i] belongs to nets[i] when
      // the answer is read back.
      for (PCBNet* net : nets) {
        list.AddTail(net);
        flags.push_back(net->IsHighlighted());
      }
      const std::string title = Text(PCB_FIND_TEXT_HIGHLIGHT_NETS);
      SelectNetsDialog dialog(&list, flags.empty() ? nullptr : flags.data(), title.c_str());
      // Any answer but 1 leaves before a highlight or the selection is touched.
      if (dialog.DoModal(view->window) != 1) {
        EnterState(-1);
        return;
      }
      for (std::size_t i = 0; i < nets.size(); ++i)
        if (flags[i] != 0 && !selection->Contains(nets[i])) selection->AddTail(nets[i]);
    }
  }
  PCBItemContext ctx;
  ctx.design = design;
  ctx.canvas = view;
  ctx.layers = design->GetLayerTable();
  {
    // Everything unflagged is cleared before the selection is highlighted, so a net unticked in
    // the dialog loses its highlight; the reverse order would wipe the new ones.
    PCBLiveWalk walk(*design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (!item->IsFlagged()) item->SetHighlighted(&ctx, 0);
  }
  if (mode == 1)
    for (CPtrDListNode* node = selection->GetHead(); node != nullptr; node = node->next)
      static_cast<PCBItem*>(node->data)->SetHighlighted(&ctx, 1);
  // Emptied only now, because the loop above reads the selection.
  view->EmptySelection();
  EndEditRedraw();
  EnterState(-1);
}
