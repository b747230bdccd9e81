// The design's broadcasts: one item operation applied to every live item,
// in list order, and the answers combined.
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/find_criteria.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pcb_item_query.h"
#include "board/model/pin.h"
#include "board/model/pin_index.h"

namespace {

// The live walk without the superseded versions: what every broadcast
// visits.
class CurrentWalk {
 public:
  explicit CurrentWalk(PCBDesign& design) : m_walk(design) {}
  PCBItem* First() { return Skip(m_walk.First()); }
  PCBItem* Next() { return Skip(m_walk.Next()); }

 private:
  // Moves past flagged items until it meets an unflagged one or the end, so First and Next keep
  // the same rule. With A and B flagged and C not, First returns C.
  PCBItem* Skip(PCBItem* item) {
    while (item != nullptr && item->IsFlagged()) item = m_walk.Next();
    return item;
  }
  PCBLiveWalk m_walk;
};

}  // namespace

// Null stands for a null argument, an unknown reference and a missing pin alike. Both names
// compare without regard to case.
PCBNetTerminal* PCBDesign::FindComponentPin(const char* refdes, const char* pinNumber) {
  if (refdes == nullptr || pinNumber == nullptr) return nullptr;
  CurrentWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    PCBItemList* pins = item->GetPinList();
    // Having a pin list is what makes an item a candidate here, so the reference is asked only of
    // items that have one.
    if (pins == nullptr || strcasecmp(ComponentRefdes(item).c_str(), refdes) != 0) continue;
    // The first component of the reference decides, with or without the pin.
    for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
      // The cast is unchecked: a pin list must hold nothing but PCBNetTerminal objects.
      auto* pin = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(node->data));
      if (pin != nullptr && strcasecmp(pin->GetPinNumber(), pinNumber) == 0) return pin;
    }
    return nullptr;
  }
  return nullptr;
}

// Finds the owner by searching the fills of each item's net for this very pointer; the first net
// in list order that holds it wins.
PCBNet* PCBDesign::FindNetOfFill(PCBItem* fill) {
  if (fill == nullptr) return nullptr;
  CurrentWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    PCBNet* net = item->GetNet();
    if (net == nullptr || net->Fills() == nullptr) continue;
    CPtrDListNode* node = nullptr;
    if (net->Fills()->Items()->Find(fill, node)) return net;
  }
  return nullptr;
}

// Appends to what the list already holds. No duplicate test is made, so a net is added once for
// each item that answers with it.
void PCBDesign::CollectNets(PCBItemList* list) {
  if (list == nullptr) return;
  CurrentWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (PCBNet* net = item->GetNet()) list->AddTail(static_cast<PCBItem*>(net));
}

// The result is the last visited item's answer, not a sum, and -1 ends the walk at once. Answers
// 0, 2, 1 give 1; with 0, -1, 1 the third item is never asked. A design without items gives 0.
int PCBDesign::LayerPass(PCBRect* bounds, PCBShapeList* vertices, PCBLayer* on) {
  // Without a layer argument the current layer serves; with no layer table either, the items are
  // handed null.
  PCBLayer* layer = on != nullptr ? on : m_layers != nullptr ? m_layers->GetCurrent() : nullptr;
  int answer = 0;
  CurrentWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    answer = item->GetVertices(layer, bounds, vertices, nullptr);
    if (answer == -1) return -1;
  }
  return answer;
}

double PCBDesign::FirstLayerValue(PCBLayer* on) {
  PCBLayer* layer = on != nullptr ? on : m_layers != nullptr ? m_layers->GetCurrent() : nullptr;
  if (layer == nullptr) return 0.0;
  CurrentWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->GetLayer() != layer) continue;
    const double value = item->ComputeArea();
    // A zero area does not end the search. Areas 0, 12.5 and 4 on the layer give 12.5, and 0.0
    // comes back only when no item there has another value.
    if (value != 0.0) return value;
  }
  return 0.0;
}

// Works in two walks: the first sets the selection state of every item, the second appends the
// shown ones to the list. With byParts zero, ctx and filter are not used.
int PCBDesign::SelectItems(PCBItemContext* ctx, const PCBPickFilter* filter, PCBItemList* selection, int byParts) {
  if (selection == nullptr) return 0;
  // Wide enough to hold every part of any board.
  const PCBRect everywhere{-1e6, 1e6, 1e6, -1e6};
  CurrentWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (!byParts) {
      item->SetSelected(1);
      continue;
    }
    // Cleared before the filter is asked, so an item that fails it is left unselected whatever its
    // state was before.
    item->SetSelected(0);
    if (item->PassesFilterIn(ctx, filter) == 0) continue;
    if (item->PickInRect(filter, &everywhere) != 0)
      item->SelectPicked(ctx);
    else
      item->SetSelected(1);
  }
  // Counts only what this call appends, not entries the caller's list already had.
  int appended = 0;
  CurrentWalk shown(*this);
  for (PCBItem* item = shown.First(); item != nullptr; item = shown.Next()) {
    if (item->IsShown() == 0) continue;
    selection->AddTail(item);
    ++appended;
  }
  return appended;
}

void PCBDesign::PrintAll(PCBCanvas* canvas, const PCBPickFilter* filter) {
  CurrentWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) item->Draw(canvas, filter);
}

int PCBDesign::CollectItemsWithAttribute(PCBItemList* list, int key) {
  if (list == nullptr) return 0;
  int added = 0;
  CurrentWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    // A fresh probe for each item keeps anything one lookup leaves in it from reaching the next.
    // The value itself is not used; only the answer decides.
    PCBAttribute probe(key);
    const char* value = nullptr;
    if (item->GetAttributeValue(&probe, &value) == 0) continue;
    list->AddTail(item);
    ++added;
  }
  return added;
}

// Each listed item is measured against the whole design, so the cost grows with both counts. If A
// and B are both listed, their pair is measured twice, once from either side. A return of 0 means
// the pass ran, not that result is empty.
int PCBDesign::CheckPairs(PCBItemContext* ctx, PCBItemList* items, std::vector<PCBOverlapRecord>* result) {
  if (ctx == nullptr || items == nullptr || result == nullptr) return -1;
  for (CPtrDListNode* node = items->GetHead(); node != nullptr; node = node->next) {
    auto* target = static_cast<PCBItem*>(node->data);
    CurrentWalk walk(*this);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (item != target) item->ClosestApproach(ctx, target, result, nullptr);
  }
  return 0;
}

int PCBDesign::CheckPairsOne(PCBItemContext* ctx, PCBItem* item, std::vector<PCBOverlapRecord>* result) {
  // Tested here because CheckPairs looks at its list pointer but not at the entries; a null ctx or
  // result is left for it to refuse with -1.
  if (item == nullptr) return -1;
  PCBItemList one;
  one.AddTail(item);
  return CheckPairs(ctx, &one, result);
}

void PCBDesign::WriteLocationReport(PCBReportList* list) {
  CurrentWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) item->AddPlacementRecord(list);
}

void PCBDesign::WriteStatisticsReport(PCBReportCounts* counts) {
  CurrentWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) item->AddCounts(counts);
}

void PCBDesign::WriteAttributeReport(PCBReportList* list) {
  CurrentWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) item->CollectUserAttributes(list);
}

void PCBDesign::WriteUnroutedReport(PCBItemContext* ctx, PCBReportList* list) {
  CurrentWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) item->WriteConnections(list, ctx);
}

// Returns the sum of the answers, not the number of matches: answers 2, 0 and 3 append two items
// and return 5.
int PCBDesign::CollectMatches(PCBItemQuery* query, PCBItemList* list, PCBFindCriteria* criteria) {
  if (list == nullptr || criteria == nullptr) return 0;
  int sum = 0;
  CurrentWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    const int answer = criteria->Matches(item, query);
    if (answer != 0) list->AddTail(item);
    sum += answer;
  }
  return sum;
}

PCBItem* PCBDesign::FindNextMatch(PCBItemQuery* query, PCBItem* start, PCBFindCriteria* criteria) {
  if (criteria == nullptr) return nullptr;
  // The walk only goes forward, so the items are copied to an array that can be indexed and
  // wrapped round.
  std::vector<PCBItem*> items;
  CurrentWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) items.push_back(item);
  // Also keeps the remainders below from dividing by zero.
  if (items.empty()) return nullptr;
  // Where the walk begins: after start, or at the first item when start
  // is not among the live items; it goes round once.
  std::size_t begin = 0;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == start) {
      // The remainder wraps a start at the end of the list: the last of four items gives (3 + 1) %
      // 4 = 0.
      begin = (i + 1) % items.size();
      break;
    }
  // Tries each item once, with start itself last. For A, B, C, D and start B the order is C, D, A,
  // B, so B comes back if it alone matches.
  for (std::size_t n = 0; n < items.size(); ++n) {
    PCBItem* item = items[(begin + n) % items.size()];
    if (criteria->Matches(item, query) != 0) return item;
  }
  return nullptr;
}
