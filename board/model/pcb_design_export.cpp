// What the design hands the autorouter: its export lists and the padstack
// definitions their pads use.
#include <algorithm>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/footprint.h"
#include "board/model/net.h"
#include "board/model/pad_item.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_query.h"
#include "board/model/pin.h"
#include "board/model/via.h"
#include "common/msgbox.h"

namespace {

void AddOnce(std::vector<PCBPadstack*>* list, PCBPadstack* padstack) {
  if (padstack != nullptr && std::find(list->begin(), list->end(), padstack) == list->end())
    list->push_back(padstack);
}

void MoveAll(PCBItemList& from, PCBItemList& to) {
  for (CPtrDListNode* node = from.GetHead(); node != nullptr; node = node->next) to.AddTail(node->data);
}

// Every drawn item up to the current edit level files itself: nets and
// components into their own list and the third; any other item into the
// third only when withOthers is set (the autorouter's shapes).
void FileItems(PCBDesign& design, PCBItemQuery* query, bool withOthers) {
  query->Clear();
  PCBItemList& nets = query->List(PCBItemQuery::kMatches);
  PCBItemList& components = query->List(PCBItemQuery::kFirstScratch);
  PCBItemList& shapes = query->List(PCBItemQuery::kSecondScratch);
  PCBLiveWalk walk(design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    // An item files itself into the pair it is given.
    PCBItemList pair[2];
    item->AddToLists(pair);
    if (item->GetNet() != nullptr) {
      MoveAll(pair[0], nets);
      MoveAll(pair[1], shapes);
    } else if (item->GetPinList() != nullptr) {
      MoveAll(pair[0], components);
      MoveAll(pair[1], shapes);
    } else if (withOthers) {
      MoveAll(pair[0], shapes);
    }
  }
}

// The padstack number of the first gathered pin that has no definition,
// for the message of a failed collection.
std::string FirstPinWithoutPadstack(PCBItemQuery* query) {
  PCBItemList& components = query->List(PCBItemQuery::kFirstScratch);
  for (CPtrDListNode* node = components.GetHead(); node != nullptr; node = node->next) {
    PCBItemList* list = static_cast<PCBItem*>(node->data)->GetPinList();
    if (list == nullptr) continue;
    for (CPtrDListNode* p = list->GetHead(); p != nullptr; p = p->next) {
      auto* pin = dynamic_cast<PCBPadItem*>(static_cast<PCBItem*>(p->data));
      if (pin != nullptr && pin->GetPadstackDef() == nullptr) return std::to_string(pin->GetPadstack());
    }
  }
  return std::string();
}

}  // namespace

void PCBDesign::FillExportLists(PCBItemQuery* query) {
  if (query != nullptr) FileItems(*this, query, true);
}

void PCBDesign::GatherItems(PCBItemQuery* query) {
  if (query != nullptr) FileItems(*this, query, false);
}

int PCBDesign::CollectPadstacks(PCBItemQuery* query, std::vector<PCBPadstack*>* pins,
                                std::vector<PCBPadstack*>* vias, std::string* missing) {
  if (query == nullptr || pins == nullptr || vias == nullptr) return 0;
  const int status = CollectPadstacksInto(query, pins, vias, missing);
  // A half-collected set would export some pads without their padstacks.
  if (status != 0) {
    pins->clear();
    vias->clear();
  }
  return status;
}

int PCBDesign::CollectPadstacksInto(PCBItemQuery* query, std::vector<PCBPadstack*>* pins,
                                    std::vector<PCBPadstack*>* vias, std::string* missing) {
  PCBPadstackTable& table = GetPadstackDefinitions();
  if (const char* via = m_netRules.GetViaPadstack()) {
    const int index = table.IndexOfName(via);
    if (index >= 0) AddOnce(vias, table.At(index));
  }
  PCBItemList& nets = query->List(PCBItemQuery::kMatches);
  for (CPtrDListNode* node = nets.GetHead(); node != nullptr; node = node->next) {
    PCBNet* net = static_cast<PCBItem*>(node->data)->GetNet();
    if (net == nullptr || net->Vias() == nullptr) continue;
    for (PCBVia* via = net->Vias()->First(); via != nullptr; via = net->Vias()->Next()) {
      AddOnce(vias, table.FindById(via->GetPadstack()));
    }
  }
  CPtrDList used;
  int status = AddGatheredPadstacks(query, &used);
  for (CPtrDListNode* node = used.GetHead(); node != nullptr; node = node->next)
    AddOnce(pins, static_cast<PCBPadstack*>(node->data));
  if (status != 0) {
    if (missing != nullptr) *missing = FirstPinWithoutPadstack(query);
    return status;
  }
  // Every footprint of the board is written as an image of the design
  // file, placed or not, and its pins name their padstacks there: those
  // padstacks must be defined beside the components' own.
  for (CPtrDListNode* node = m_footprints.GetHead(); node != nullptr; node = node->next) {
    CPtrDList* list = static_cast<PCBFootprint*>(node->data)->Pins();
    for (CPtrDListNode* p = list->GetHead(); p != nullptr; p = p->next) {
      const std::int32_t id = static_cast<PCBPin*>(p->data)->GetPadstack();
      PCBPadstack* padstack = table.FindById(id);
      if (padstack == nullptr) {
        if (missing != nullptr) *missing = std::to_string(id);
        return BOARD_MSG_PADSTACK_NOT_FOUND;
      }
      AddOnce(pins, padstack);
    }
  }
  for (CPtrDListNode* node = nets.GetHead(); node != nullptr; node = node->next) {
    auto* net = static_cast<PCBItem*>(node->data);
    PCBAttribute probe(PCBKey::NET_PADSTACK);
    const char* name = nullptr;
    if (net->GetAttributeValue(&probe, &name) == 0 || name == nullptr || *name == '\0') continue;
    const int index = table.IndexOfName(name);
    if (index < 0) {
      const PCBNet* asNet = net->GetNet();
      const std::string text =
          std::string(name) + ", for net " + (asNet != nullptr && asNet->GetNameText() ? asNet->GetNameText() : "");
      MsgBoxWarningIdNamed(BOARD_MSG_PADSTACK_NOT_FOUND, text.c_str());
      if (missing != nullptr) *missing = text;
      return BOARD_MSG_PADSTACK_NOT_FOUND;
    }
    AddOnce(vias, table.At(index));
  }
  return 0;
}

double PCBDesign::MaxPadstackClearance(const std::vector<PCBPadstack*>& pins, const std::vector<PCBPadstack*>& vias) {
  double largest = m_ruleCheck.rules.Get(PCB_MIN_COPPER_CLEARANCE);
  for (const auto* list : {&pins, &vias})
    for (const PCBPadstack* padstack : *list) largest = std::max(largest, padstack->MaxPadClearance());
  return largest;
}
