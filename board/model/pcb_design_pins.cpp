// The design's pin and net look-ups: a pin from its id or from its
// component's reference and its pin number, the pins of a net, the net a
// pin is on, and the automatic net names.
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>

#include "board/model/attribute_keys.h"
#include "board/model/board_file.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/main_layer_boxes.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pin.h"
#include "board/model/net_pin_table.h"
#include "board/model/pin_index.h"

namespace {

PCBItem* PinAt(CPtrDListNode* node) { return static_cast<PCBItem*>(node->data); }

}  // namespace

// Answers 0 when found and -1 otherwise; the two outputs are optional and are written only on
// success. Id 0 is refused at once.
int PCBDesign::FindPinById(std::int32_t id, PCBItem** component, PCBItem** pin) {
  if (id == 0) return -1;
  // While this table is set it decides alone: an id it does not hold is reported as not found,
  // with no walk of the board to follow.
  if (m_writePinIds != nullptr) {
    const auto found = m_writePinIds->pins.find(id);
    if (found == m_writePinIds->pins.end()) return -1;
    if (component != nullptr) *component = found->second.first;
    if (pin != nullptr) *pin = found->second.second;
    return 0;
  }
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    // A flagged item has been superseded by a later version that can share its pins. Without this
    // test the walk could return the old component for a pin.
    if (item->IsFlagged()) continue;
    PCBItemList* pins = item->GetPinList();
    if (pins == nullptr) continue;
    for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
      PCBItem* candidate = PinAt(node);
      if (candidate == nullptr || candidate->GetPinId() != id) continue;
      if (component != nullptr) *component = item;
      if (pin != nullptr) *pin = candidate;
      return 0;
    }
  }
  return -1;
}

// Appends the pin's name to what text already holds, so text must be terminated on entry; length
// is the size of the whole buffer. The answer is 1 whenever the pin exists, even if its name was
// shortened or did not fit at all.
int PCBDesign::PinName(std::int32_t id, char* text, int length) {
  PCBItem* component = nullptr;
  PCBItem* pin = nullptr;
  if (FindPinById(id, &component, &pin) != 0) return 0;
  if (text == nullptr || length <= 0) return 1;
  const std::string name =
      PinIndexKey(ComponentRefdes(component).c_str(), static_cast<PCBNetTerminal*>(pin)->GetPinNumber());
  // Each piece goes in as far as the room left allows.
  std::size_t used = std::strlen(text);
  const std::size_t room = static_cast<std::size_t>(length);
  // Keeps the unsigned subtraction below from wrapping round when the text already fills the
  // buffer.
  if (used >= room) return 1;
  // One place is kept for the terminator: with a buffer of 10, 6 characters in use and a name of
  // 5, 10 - 1 - 6 = 3 characters are copied and the null goes to index 9.
  const std::size_t take = std::min(name.size(), room - 1 - used);
  std::memcpy(text + used, name.data(), take);
  text[used + take] = '\0';
  return 1;
}

// The walk ignores case in both the reference and the pin number. If a component matches but lacks
// the pin, the search goes on to any other component of the same reference. The component output
// is written only on a hit.
PCBNetTerminal* PCBDesign::FindPin(const char* refdes, const char* pinNumber, PCBItem** component) {
  if (refdes == nullptr || pinNumber == nullptr) return nullptr;
  if (m_readPinIndex != nullptr) {
    PCBItem* found = nullptr;
    PCBNetTerminal* pin = nullptr;
    if (m_readPinIndex->Find(refdes, pinNumber, &found, &pin) == 0) return nullptr;
    if (component != nullptr) *component = found;
    return pin;
  }
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    PCBItemList* pins = item->GetPinList();
    if (pins == nullptr || strcasecmp(ComponentRefdes(item).c_str(), refdes) != 0) continue;
    for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
      auto* pin = static_cast<PCBNetTerminal*>(PinAt(node));
      if (pin == nullptr || strcasecmp(pin->GetPinNumber(), pinNumber) != 0) continue;
      if (component != nullptr) *component = item;
      return pin;
    }
  }
  return nullptr;
}

// Appends the pins to the list without emptying it. A net id of 0 is refused, since pins on no net
// carry 0 too and would all match.
int PCBDesign::CollectNetPins(PCBItem* net, PCBItemList* list) {
  if (net == nullptr || list == nullptr) return -1;
  const std::int32_t id = net->GetNetId();
  if (id == 0) return -1;
  // FinishMove sets this table while it reconnects several nets, so that each net is served
  // without another walk of the board.
  if (m_readNetPins != nullptr) {
    m_readNetPins->Collect(id, list);
    return 0;
  }
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    PCBItemList* pins = item->GetPinList();
    if (pins == nullptr) continue;
    // The pins are handed over with their component's placement, so that
    // the net finds them where they lie on the board.
    const double* owner = item->GetPlacement();
    for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
      PCBItem* pin = PinAt(node);
      if (pin == nullptr || pin->GetNetId() != id) continue;
      // The pin keeps a pointer to this version's placement after the call, which is why
      // SetEditLevel has to point the pins elsewhere when the level changes.
      if (owner != nullptr)
        if (auto* pad = dynamic_cast<PCBPadItem*>(pin)) pad->SetOwner(owner);
      list->AddTail(pin);
    }
  }
  return 0;
}

void PCBDesign::SetEditLevel(std::int32_t level) {
  // Has to come before the walk, which goes by the current level. Flagged items are not skipped
  // below: the order of the versions settles which placement stays.
  m_history.SetLevel(level);
  // A pin handed to its net points at the placement of one version of its
  // component; after undo or redo that version may lie in the future or
  // be superseded, and the pin would be drawn and measured where the
  // component no longer is. The versions sharing a pin list lie in level
  // order, so the last one the walk meets is the current one.
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    PCBItemList* pins = item->GetPinList();
    const double* owner = item->GetPlacement();
    if (pins == nullptr || owner == nullptr) continue;
    for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next)
      if (auto* pad = dynamic_cast<PCBPadItem*>(PinAt(node)); pad != nullptr && pad->GetOwner() != nullptr)
        pad->SetOwner(owner);
  }
}

// While the net pin table is set the change goes through it, because CollectNetPins then answers
// from the table alone and would otherwise miss the pin's new net.
void PCBDesign::SetPinNet(PCBItem* pin, std::int32_t id) {
  if (pin == nullptr) return;
  if (m_readNetPins != nullptr)
    m_readNetPins->SetPinNet(pin, id);
  else
    pin->SetNetId(id);
}

// Answers 0 on success and 1 for a null argument or a net without an id. The text is built aside
// and replaces out only at the end, so a refused call leaves out as it was; a net without pins
// gives an empty text.
int PCBDesign::NetPinList(PCBItem* net, std::string* out) {
  if (net == nullptr || out == nullptr) return 1;
  const std::int32_t id = net->GetNetId();
  if (id == 0) return 1;
  std::string text;
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    PCBItemList* pins = item->GetPinList();
    if (pins == nullptr) continue;
    const std::string refdes = ComponentRefdes(item);
    for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
      auto* pin = static_cast<PCBNetTerminal*>(PinAt(node));
      if (pin == nullptr || pin->GetNetId() != id) continue;
      if (!text.empty()) text += ',';
      text += PinIndexKey(refdes.c_str(), pin->GetPinNumber());
    }
  }
  *out = text;
  return 0;
}

// An item that has a net of its own answers with it directly. Otherwise the first net of the walk
// that is not superseded and has the pin's id is taken; id 0 gives null.
PCBNet* PCBDesign::FindOwnerNet(PCBItem* pin) {
  if (pin == nullptr) return nullptr;
  if (PCBNet* net = pin->GetNet()) return net;
  if (pin->GetNetId() == 0) return nullptr;
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged() || !item->IsNet() || item->GetNetId() != pin->GetNetId()) continue;
    return item->GetNet();
  }
  return nullptr;
}

// Hands the status back unchanged, so a caller can report the pin and return the code in one
// statement.
int PCBDesign::ReportMissingPin(int status, const char* refdes, const char* pinNumber) {
  const std::string text = PinIndexKey(refdes, pinNumber);
  BoardDiagReporter().ReportInContext(static_cast<UINT>(status), text.c_str());
  return status;
}

// Answers 1 only for a net with a non-empty name; otherwise text keeps its old content. With a
// null text the call just asks whether there is a name to show.
int PCBDesign::NetDisplayText(PCBItem* net, std::string* text) {
  PCBNet* asNet = net != nullptr ? net->GetNet() : nullptr;
  const char* name = asNet != nullptr ? asNet->GetNameText() : nullptr;
  if (name == nullptr || *name == '\0') return 0;
  if (text != nullptr) *text = name;
  return 1;
}

// Moves the design's counter on with every call: a counter at 6 gives NET_0007 and stands at 7
// afterwards.
std::string PCBDesign::NewNetName() {
  int counter = m_netNameCounter;
  char name[100];
  NextNetName(&counter, name);
  m_netNameCounter = counter;
  return name;
}

// Works on the caller's counter, so names can be numbered without touching the design's own. The
// name buffer must hold 100 characters, the limit used here. Four digits are a minimum width:
// 12345 gives NET_12345.
void PCBDesign::NextNetName(int* counter, char* name) {
  ++*counter;
  std::snprintf(name, 100, "NET_%04d", *counter);
}

void PCBDesign::ShowStatusText(const char* text) { GetMainLayerBoxes()->ShowStatusText(text); }
