// The pins block of a net's entry in the autorouter design file.
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/no_board_window.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pin.h"
#include "board/model/pin_index.h"
#include "common/managedfile.h"

namespace {

constexpr int kDsnNoNet = 10262;

// The pin's PIN_TYPE value, empty when it has none.
std::string PinType(PCBItem* pin) {
  PCBAttribute type(PCBKey::PIN_TYPE);
  if (pin->GetAttributeIn(nullptr, &type) == 0 || type.GetValue() == nullptr) return std::string();
  return type.GetValue();
}

// Inserts text after every entry not above it (case-sensitive order), so an
// equal text goes after the ones there.
void InsertSorted(std::vector<std::string>* list, const std::string& text) {
  list->insert(std::upper_bound(list->begin(), list->end(), text), text);
}

int WriteList(CManagedFile* file, const char* head, const std::vector<std::string>& list) {
  if (list.empty()) return 0;
  if (int rc = file->Printf("      (%s\n", head)) return rc;
  for (const std::string& entry : list)
    if (int rc = file->Printf("        %s\n", entry.c_str())) return rc;
  return file->Printf("      )\n");
}

}  // namespace

namespace {

// Every pin of a live component with a reference designator whose net id
// is id (any id when id is 0) and that has a pin number, in item order, to
// each(net id, "refdes-pin", pin): 0, or the first answer of each that is
// not.
template <typename Each>
int ForEachDsnPin(PCBDesign& design, std::int32_t id, Each each) {
  PCBLiveWalk walk(design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    PCBItemList* pins = item->GetPinList();
    if (pins == nullptr) continue;
    const std::string refdes = ComponentRefdes(item);
    if (refdes.empty()) continue;
    for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
      auto* pin = static_cast<PCBNetTerminal*>(node->data);
      if (pin == nullptr || pin->GetNetId() == 0 || (id != 0 && pin->GetNetId() != id)) continue;
      const char* number = pin->GetPinNumber();
      if (number == nullptr || *number == '\0') continue;
      if (int rc = each(pin->GetNetId(), refdes + "-" + number, pin)) return rc;
    }
  }
  return 0;
}

}  // namespace

void PCBDesign::CollectDsnPins(PCBDsnPinTable* table) {
  if (table == nullptr) return;
  ForEachDsnPin(*this, 0, [table](std::int32_t id, std::string text, PCBNetTerminal* pin) {
    (*table)[id].emplace_back(std::move(text), PinType(pin));
    return 0;
  });
}

int PCBDesign::WriteDsnNetPins(CManagedFile* file, PCBItem* net, const PCBDsnPinTable* table) {
  if (file == nullptr) return kBoardMsgNoViewport;
  if (net == nullptr || net->GetNetId() == 0) return kDsnNoNet;
  const std::int32_t id = net->GetNetId();
  if (int rc = file->Printf("      (pins\n")) return rc;
  std::vector<std::string> sources;
  std::vector<std::string> terminators;
  auto write = [&](const std::string& text, const std::string& type) {
    if (int rc = file->Printf("        %s\n", text.c_str())) return rc;
    if (strcasecmp(type.c_str(), "source") == 0) InsertSorted(&sources, text);
    if (strcasecmp(type.c_str(), "termination") == 0) InsertSorted(&terminators, text);
    return 0;
  };
  if (table != nullptr) {
    if (const auto found = table->find(id); found != table->end())
      for (const auto& [text, type] : found->second)
        if (int rc = write(text, type)) return rc;
  } else if (int rc = ForEachDsnPin(*this, id, [&](std::int32_t, const std::string& text, PCBNetTerminal* pin) {
               return write(text, PinType(pin));
             })) {
    return rc;
  }
  if (int rc = file->Printf("      )\n")) return rc;
  if (int rc = WriteList(file, "source", sources)) return rc;
  return WriteList(file, "terminator", terminators);
}
