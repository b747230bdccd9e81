/*
 * Runs one operation over a list of pins and combines the results, for drawing, picking,
 * selection, nets, attributes and file text. Most walks go through First and Next, which share a
 * single cursor in the object, so two such walks over the same object cannot be nested.
 * ReassignNet, FlipSurfacePads and ApplyAttributesToPins work on copies and hand back a new list,
 * while selection, ids and attributes read from a file change the pins in place. Destroying the
 * object does not delete its pins; a copy that is thrown away needs DeleteAll first.
 */
#include "board/model/poly_item_iter.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_display.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/layer_messages.h"
#include "board/model/member_list.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "common/textops.h"

namespace {

// With neither bit set the answer is also "bottom", so a caller has to test the two bits first, as
// WritePinAttributes does.
const char* TestPointText(std::uint32_t state) {
  const bool top = (state & PCB_PAD_TESTPOINT_TOP) != 0;
  const bool bottom = (state & PCB_PAD_TESTPOINT_BOTTOM) != 0;
  return top && bottom ? "both" : top ? "top" : "bottom";
}

// Writes attr's line with its value replaced by "pin,value", the header
// first when none was written yet.
int WriteForPin(PCBAttribute* attr, const char* pin, const char* value, bool* header, PCBItemContext* ctx,
                CManagedFile* file) {
  // The attribute record writer leaves out built-in keys without displays
  // (the pin number among them); no header goes out for them alone.
  const bool hasDisplays = attr->GetDisplays() != nullptr && attr->GetDisplays()->Count() > 0;
  if (!hasDisplays && attr->GetKey() != 0 && !attr->Flag(PCB_MARK_TEST, PCB_MARK_STORED_KEY)) return 0;
  if (!*header) {
    if (file->Printf("@pinAttributes\n") != 0) return 1;
    *header = true;
  }
  // The joined text goes into a copy, so the pin's own attribute keeps its value: for pin "7" with
  // value "top" the line carries "7,top".
  PCBAttribute line;
  if (attr->CopyTo(&line) != 0) return 1;
  const std::string joined = std::string(pin) + "," + value;
  if (line.SetValue(joined.c_str()) != 0) return 1;
  return line.WriteLine(ctx, file);
}

}  // namespace

PolyItemIter::PolyItemIter() : m_list(new PCBItemList()) { m_cursor.node = m_list->GetHead(); }

// The object takes over the list it is given and deletes it at the end. A null list is replaced by
// an empty one, so the methods use m_list without testing it.
PolyItemIter::PolyItemIter(PCBItemList* list) : m_list(list != nullptr ? list : new PCBItemList()) {
  m_cursor.node = m_list->GetHead();
}

PolyItemIter::~PolyItemIter() { delete m_list; }

// The node data was stored as a PCBItem pointer, so it is read back as one before the step down to
// the pin type; a direct cast could give a wrong address.
PCBNetTerminal* PolyItemIter::At(CPtrDListNode* node) const {
  return node != nullptr ? static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(node->data)) : nullptr;
}

void PolyItemIter::Append(PCBNetTerminal* pin) {
  // First and Next answer null both at the end and for a null entry, so a null pin in the list
  // would cut every later walk short.
  if (pin != nullptr) m_list->AddTail(static_cast<PCBItem*>(pin));
}

PCBNetTerminal* PolyItemIter::First() {
  m_cursor.node = m_list->GetHead();
  return At(m_cursor.node);
}

// Past the end the cursor stays null and further calls keep answering null until First starts
// again.
PCBNetTerminal* PolyItemIter::Next() {
  if (m_cursor.node != nullptr) m_cursor.node = m_cursor.node->next;
  return At(m_cursor.node);
}

// The body must not call another method that walks this same object, because that would move the
// cursor under the loop. Leaving the loop early is fine, since the next walk starts again at the
// head.
#define FOR_EACH_PIN(pin) for (PCBNetTerminal* pin = First(); pin != nullptr; pin = Next())

void PolyItemIter::DeleteAll() {
  // Through the item interface: the lists of an item set hold other kinds
  // too.
  for (CPtrDListNode* node = m_list->GetHead(); node != nullptr; node = node->next) {
    delete static_cast<PCBItem*>(node->data);
  }
  m_list->RemoveAll();
  // The cursor may still point at a node that has just been removed; with null, a following Next
  // answers null instead of stepping from it.
  m_cursor.node = nullptr;
}

// All or nothing: when one pin fails to copy, the copies made so far are deleted and *out is not
// set. The walk uses its own node pointer, so the cursor of this list does not move.
int PolyItemIter::Copy(PolyItemIter** out) const {
  if (out == nullptr) return -1;
  auto copy = std::make_unique<PolyItemIter>();
  for (CPtrDListNode* node = m_list->GetHead(); node != nullptr; node = node->next) {
    auto pin = std::make_unique<PCBNetTerminal>();
    if (At(node)->CopyInto(pin.get()) != 0) {
      copy->DeleteAll();
      return -1;
    }
    copy->Append(pin.release());
  }
  *out = copy.release();
  return 0;
}

// Answers this object when no pin needed a private list, null on failure, else a new list. That
// new list mixes clones with pins this list still holds, so calling DeleteAll on it would delete
// shared pins too. For the same reason the failure path deletes only the clones.
PolyItemIter* PolyItemIter::UnsharePins() {
  auto copy = std::make_unique<PolyItemIter>();
  std::vector<PCBNetTerminal*> clones;
  FOR_EACH_PIN(pin) {
    PCBNetTerminal* own = pin->UnshareAttributes();
    if (own == nullptr) {
      for (PCBNetTerminal* clone : clones) delete clone;
      return nullptr;
    }
    // A pin that needs no private list stays the same object, so that the
    // nets holding it keep pointing at the pin the component has.
    if (own != pin) clones.push_back(own);
    copy->Append(own);
  }
  if (clones.empty()) return this;
  return copy.release();
}

// Answers this object when there is no surface pad to flip, null when copying fails, else a new
// list in which every pin is a copy. A caller has to compare the result with the original before
// deleting either.
PolyItemIter* PolyItemIter::FlipSurfacePads(PCBItemContext* ctx) {
  bool any = false;
  FOR_EACH_PIN(pin) any = any || pin->IsSurfacePad() != 0;
  if (!any) return this;
  PolyItemIter* copy = nullptr;
  if (Copy(&copy) != 0) return nullptr;
  for (PCBNetTerminal* pin = copy->First(); pin != nullptr; pin = copy->Next()) {
    if (pin->IsSurfacePad()) pin->FlipToOtherSide(ctx);
  }
  return copy;
}

void PolyItemIter::AddExtent(PCBItemContext* ctx) { FOR_EACH_PIN(pin) pin->AddExtent(ctx); }

// Every pin widens the extent, but with highlightOnly set only the selected ones are counted, so a
// result of 0 does not mean that the extent stayed as it was.
int PolyItemIter::GrowExtent(PCBItemContext* ctx) {
  if (ctx == nullptr) return 0;
  int count = 0;
  FOR_EACH_PIN(pin) {
    pin->AddExtent(ctx);
    if (pin->IsSelected() || !ctx->highlightOnly) ++count;
  }
  return count;
}

void PolyItemIter::NearestSelectedPoint(PCBItemContext* ctx, PCBPoint* point) {
  if (ctx == nullptr || point == nullptr) return;
  // The point is overwritten as soon as a pin takes the hit, so distances are measured from a
  // saved start. From (0,0) a pin at (3,4) offers 5, and later pins are still measured from (0,0).
  const PCBPoint from = *point;
  FOR_EACH_PIN(pin) {
    if (!pin->IsSelected()) continue;
    const PCBPoint at = pin->PositionIn(ctx);
    if (ctx->OfferHit(pin, std::hypot(at.x - from.x, at.y - from.y))) *point = at;
  }
}

void PolyItemIter::AddShapes(PCBItemContext* ctx, PCBShapeList* list, const PCBPlacement* transform) {
  FOR_EACH_PIN(pin) pin->AddShapesIn(ctx, list, transform);
}

void PolyItemIter::AddSelectedShapes(PCBItemContext* ctx, PCBShapeList* list, const PCBPlacement* transform) {
  FOR_EACH_PIN(pin) if (pin->IsSelected()) pin->AddShapesIn(ctx, list, transform);
}

// Answers the distance of the last pin here that improved the hit, or kPCBNoDistance when none
// did. If the context comes in at 5 and one pin brings it to 3 as the new hit item, the result is
// 3; if no pin improves on 5, that 5 is not returned.
double PolyItemIter::Distance(PCBItemContext* ctx, const PCBPoint* point) {
  double distance = kPCBNoDistance;
  FOR_EACH_PIN(pin) {
    const double before = ctx != nullptr ? ctx->bestDistance : kPCBNoDistance;
    pin->DistanceToPoint(ctx, point);
    // Only a pin that takes the hit now counts: one that already held it
    // from an earlier pass of the same pick must not answer that old
    // distance again.
    if (ctx != nullptr && ctx->hitItem == pin && ctx->bestDistance < before) distance = ctx->bestDistance;
  }
  return distance;
}

int PolyItemIter::CountPickedInRect(PCBItemContext* ctx, const PCBRect* rect) {
  int count = 0;
  FOR_EACH_PIN(pin) count += pin->PickInRectIn(ctx, rect) != 0 ? 1 : 0;
  return count;
}

int PolyItemIter::DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) {
  // The counting walk is finished before the drawing walk begins, as both use the one cursor.
  if (filter != nullptr && CountPassingFilter(ctx, filter) == 0) return 0;
  int drawn = 0;
  FOR_EACH_PIN(pin) if (pin->DrawLit(ctx, filter) != 0) drawn = 1;
  return drawn;
}

int PolyItemIter::DrawSelected(PCBItemContext* ctx) {
  int drawn = 0;
  FOR_EACH_PIN(pin) if (pin->IsSelected() && pin->DrawLit(ctx, nullptr) != 0) drawn = 1;
  return drawn;
}

void PolyItemIter::ShowDisplayNames(PCBItemContext* ctx, PCBItem* component) {
  FOR_EACH_PIN(pin) if (pin->IsSelected()) pin->GetDisplayName(ctx, component);
}

int PolyItemIter::CountPassingFilter(PCBItemContext* ctx, const PCBPickFilter* filter) {
  int count = 0;
  FOR_EACH_PIN(pin) count += pin->PassesFilterIn(ctx, filter) != 0 ? 1 : 0;
  return count;
}

void PolyItemIter::SetSelected(int on) { FOR_EACH_PIN(pin) pin->SetSelected(on); }
void PolyItemIter::ClearPicked() { FOR_EACH_PIN(pin) pin->ClearPicked(); }
void PolyItemIter::SelectPicked(PCBItemContext* ctx) { FOR_EACH_PIN(pin) pin->SelectPicked(ctx); }
void PolyItemIter::ClearFlag4000() { FOR_EACH_PIN(pin) pin->ClearFlag4000(); }
void PolyItemIter::ResolvePadstacks(PCBItemContext* ctx) { FOR_EACH_PIN(pin) pin->ResolvePadstack(ctx); }

int PolyItemIter::CountStillSelected(PCBItemContext* ctx) {
  int count = 0;
  // DeselectIfCurrent runs for every pin and may change its selection, so this is not a plain
  // count that can be repeated with the same result.
  FOR_EACH_PIN(pin) count += pin->DeselectIfCurrent(ctx) != 0 ? 1 : 0;
  return count;
}

int PolyItemIter::AnySelected() {
  FOR_EACH_PIN(pin) if (pin->IsSelected()) return 1;
  return 0;
}

int PolyItemIter::SetHighlighted(PCBItemContext* ctx, int on) {
  int changed = 0;
  // The bitwise form keeps calling SetHighlighted after a first change; a short-circuiting "or"
  // would leave the remaining pins as they were.
  FOR_EACH_PIN(pin) changed |= pin->SetHighlighted(ctx, on);
  return changed != 0 ? 1 : 0;
}

// An aborted walk returns the sum reached so far, which a caller cannot tell from a complete one
// by the value alone.
int PolyItemIter::AddObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out) {
  int sum = 0;
  FOR_EACH_PIN(pin) {
    if (MemberWalkAborted()) break;
    sum += pin->AddObstacles(ctx, layer, clearance, out);
  }
  return sum;
}

int PolyItemIter::AddFillConnections(PCBItemContext* ctx, PCBLayer* layer, PCBAreaFill* fill) {
  return AddPinFillConnections(m_list, ctx, layer, fill);
}

// Works on a bare list, so it can serve a caller that has no iterator object, and it moves no
// cursor. Pins not connected on the layer add nothing to the sum.
int AddPinFillConnections(PCBItemList* pins, PCBItemContext* ctx, PCBLayer* layer, PCBAreaFill* fill) {
  if (pins == nullptr) return 0;
  int sum = 0;
  for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
    if (MemberWalkAborted()) break;
    auto* pin = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(node->data));
    if (pin->IsConnectedOn(layer, 0)) sum += pin->AddConnectionShapes(ctx, layer, fill);
  }
  return sum;
}

void PolyItemIter::ClearConnectionBits() {
  FOR_EACH_PIN(pin) for (int order = 0; order < PCBPadItem::kLayerSlots; ++order) pin->SetFillEntry(order, 0);
}

// When no pin is on net1 or net2 the result is 0 and *out is untouched, so the caller should set
// it to null beforehand to tell this case from a new list. Otherwise all pins are copied, and only
// the copies on those nets change. With newNet 9, net1 4 and net2 7, copies on 4 and 7 end on 9,
// and a pin on 5 keeps its net.
int PolyItemIter::ReassignNet(std::int32_t newNet, std::int32_t net1, std::int32_t net2, PolyItemIter** out,
                              const std::function<void(PCBNetTerminal*)>& notify, int silent) {
  bool any = false;
  FOR_EACH_PIN(pin) any = any || pin->GetNetId() == net1 || pin->GetNetId() == net2;
  if (!any) return 0;
  PolyItemIter* copy = nullptr;
  if (Copy(&copy) != 0) return -1;
  for (PCBNetTerminal* pin = copy->First(); pin != nullptr; pin = copy->Next()) {
    const std::int32_t net = pin->GetNetId();
    if (net != net1 && net != net2) continue;
    // Only pins coming from net2 are announced, and none when both nets are the same. The call
    // comes before Disconnect and SetNetId, so the callback still sees the old net.
    if (!silent && net == net2 && net1 != net2 && notify) notify(pin);
    pin->Disconnect();
    pin->SetNetId(newNet);
  }
  if (out != nullptr) {
    *out = copy;
  } else {
    copy->DeleteAll();
    delete copy;
  }
  return 0;
}

// Works on copies and answers null when nothing matched, when copying failed or when pins is null.
// Entries are matched by pin id, and each copied pin takes at most the first entry that fits.
PolyItemIter* PolyItemIter::DisconnectPins(const std::function<void(PCBNetTerminal*)>& notify, PCBItemList* pins) {
  if (pins == nullptr) return nullptr;
  PolyItemIter* copy = nullptr;
  if (Copy(&copy) != 0) return nullptr;
  bool matched = false;
  for (PCBNetTerminal* pin = copy->First(); pin != nullptr; pin = copy->Next()) {
    for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
      auto* entry = static_cast<PCBItem*>(node->data);
      if (entry == nullptr || entry->GetPinId() != pin->GetId()) continue;
      if (notify) notify(pin);
      // The caller's entry is switched to the copied pin, so after a match that list refers to
      // pins of the returned copy and depends on their lifetime.
      node->data = static_cast<PCBItem*>(pin);
      pin->Disconnect();
      matched = true;
      break;
    }
  }
  if (!matched) {
    copy->DeleteAll();
    delete copy;
    return nullptr;
  }
  return copy;
}

int PolyItemIter::CollectSelectedAttributes(PCBItemContext* ctx, PCBAttributeList* list, int merge) {
  FOR_EACH_PIN(pin) {
    if (pin->IsSelected() && pin->CollectAttributesIn(ctx, list, merge) < 0) return -1;
  }
  return 0;
}

// The new list keeps the order and number of pins: a selected pin is replaced by what
// ApplyAttributesIn makes, any other by a plain copy. The pins of this list stay in it, and *out
// is set only when every pin succeeded.
int PolyItemIter::ApplyAttributesToPins(PCBItemContext* ctx, PCBAttributeList* list, PolyItemIter** out,
                                        int* count) {
  if (out == nullptr) return -1;
  auto copy = std::make_unique<PolyItemIter>();
  FOR_EACH_PIN(pin) {
    PCBItem* made = nullptr;
    if (pin->IsSelected()) {
      if (pin->ApplyAttributesIn(ctx, list, &made, count) != 0 || made == nullptr) {
        copy->DeleteAll();
        return -1;
      }
    } else {
      auto same = std::make_unique<PCBNetTerminal>();
      if (pin->CopyInto(same.get()) != 0) {
        copy->DeleteAll();
        return -1;
      }
      made = same.release();
    }
    copy->Append(static_cast<PCBNetTerminal*>(made));
  }
  *out = copy.release();
  return 0;
}

// Selects the pins that match every wanted attribute and returns how many matched, including those
// already selected. Pins that do not match keep their selection, and a list without attributes
// matches every pin.
int PolyItemIter::MarkMatching(PCBAttributeList* list, PCBItemContext* ctx) {
  if (list == nullptr) return 0;
  int selected = 0;
  FOR_EACH_PIN(pin) {
    bool all = true;
    // Once one attribute fails, the condition yields null and the rest are not looked up.
    for (AttributeIter walk(list); PCBAttribute* wanted = all ? walk.Current() : nullptr; walk.Next()) {
      PCBAttribute found(wanted->GetKey());
      // Key 0 does not identify an attribute by itself, so the lookup needs the name as well.
      if (wanted->GetKey() == 0) found.SetName(wanted->GetName());
      all = pin->GetAttributeIn(ctx, &found) == 1 && WildcardMatch(wanted->GetValue(), found.GetValue()) != 0;
    }
    if (!all) continue;
    pin->SetSelected(1);
    ++selected;
  }
  return selected;
}

PCBNetTerminal* PolyItemIter::MatchDescription(const char* text) {
  FOR_EACH_PIN(pin) {
    PCBItem* out = nullptr;
    if (pin->MatchDescription(text, 0, &out) != 0) return pin;
  }
  return nullptr;
}

void PolyItemIter::ResetAll() { FOR_EACH_PIN(pin) pin->ResetAll(); }

int PolyItemIter::RenumberIds(PCBDesign* design) {
  if (design == nullptr) return -1;
  // The ids change in place, so FindById no longer finds these pins under their old ids, and
  // anything that stored those has to be updated by the caller.
  FOR_EACH_PIN(pin) pin->SetId(design->NewItemId());
  return 0;
}

// The pins are added to target but also stay in this list. Both lists then hold the same objects,
// and only one side may delete them.
int PolyItemIter::TakePinsOfNet(const double* owner, std::int32_t netId, PCBItemList* target) {
  if (owner == nullptr || target == nullptr) return -1;
  FOR_EACH_PIN(pin) {
    if (pin->GetNetId() != netId) continue;
    pin->SetOwner(owner);
    target->AddTail(static_cast<PCBItem*>(pin));
  }
  return 0;
}

int PolyItemIter::TakeSelectedPins(const double* owner, PCBItemList* target, int connectedOnly) {
  if (target == nullptr) return 0;
  int count = 0;
  FOR_EACH_PIN(pin) {
    // Net id 0 means unconnected here; connectedOnly leaves such pins out even when they are
    // selected.
    if (!pin->IsSelected() || (connectedOnly && pin->GetNetId() == 0)) continue;
    pin->SetOwner(owner);
    target->AddTail(static_cast<PCBItem*>(pin));
    ++count;
  }
  return count;
}

// Case is ignored, so "a1" finds "A1"; with duplicate numbers the first pin in list order wins.
PCBNetTerminal* PolyItemIter::FindByNumber(const char* text) {
  if (text == nullptr) return nullptr;
  FOR_EACH_PIN(pin) if (strcasecmp(pin->GetPinNumber(), text) == 0) return pin;
  return nullptr;
}

PCBNetTerminal* PolyItemIter::FindById(std::int32_t id) {
  FOR_EACH_PIN(pin) if (pin->GetId() == id) return pin;
  return nullptr;
}

PCBNetTerminal* PolyItemIter::FindByNetId(std::int32_t netId) {
  FOR_EACH_PIN(pin) if (pin->GetNetId() == netId) return pin;
  return nullptr;
}

// Reads the block that WritePinAttributes writes and returns the next line for the caller to
// handle, or null when the file gives no more. A line that does not start the block comes back
// unchanged. *status is written only when there is something to report, so the caller has to
// initialise it.
char* PolyItemIter::ReadPinAttributes(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  if (file == nullptr || line == nullptr || size <= 0) return line;
  // A token cannot be longer than the line buffer it comes from. The string keeps its full size,
  // so comparisons go through c_str(), which ends at the token's terminator.
  std::string word(static_cast<std::size_t>(size), '\0');
  int position = 0;
  int readCode = 0;
  if (GetToken(word.data(), size, line, &position) == 0) {
    code = BOARD_MSG_END_OF_LINE;
    return file->ReadLine(line, size, &readCode);
  }
  if (strcasecmp(word.c_str(), "@pinAttributes") != 0) return line;
  // The next read overwrites line, so the header is saved for the message that names it.
  const std::string header(line);
  char* next = file->ReadLine(line, size, &readCode);
  if (readCode != 0) {
    code = readCode;
    BoardDiagReporter().ReportInContext(static_cast<UINT>(readCode), header.c_str());
  }
  while (next != nullptr) {
    position = 0;
    if (GetToken(word.data(), size, next, &position) == 0) {
      code = BOARD_MSG_END_OF_LINE;
      return file->ReadLine(line, size, &readCode);
    }
    // Another keyword ends the block; its line is returned unconsumed.
    if (strcasecmp(word.c_str(), "@attribute") != 0) return next;
    PCBAttribute read;
    int attrStatus = 0;
    next = read.ReadLine(ctx, file, next, size, &attrStatus);
    if (attrStatus != 0) {
      code = attrStatus;
      // A failed attribute only sets the status; reading goes on with the line its reader
      // returned.
      continue;
    }
    // The value "A1,both rest" splits at the comma into number "A1" and, up to the next blank,
    // "both". By now next already holds the line after this attribute, so the returns below do not
    // lose it.
    const std::string value = read.GetValue();
    const std::size_t comma = value.find(',');
    if (comma == std::string::npos) return next;
    const std::string number = value.substr(0, comma);
    const std::size_t start = value.find_first_not_of(" \t", comma + 1);
    if (start == std::string::npos) return next;
    const std::size_t end = value.find_first_of(" \t", start);
    const std::string taken = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
    PCBNetTerminal* pin = FindByNumber(number.c_str());
    if (pin == nullptr) return next;
    PCBAttribute given;
    // The pin gets a copy carrying the bare value, without the number in front.
    if (read.CopyTo(&given) != 0 || given.SetValue(taken.c_str()) != 0) return next;
    pin->SetAttributeIn(ctx, &given);
  }
  return next;
}

// Writes only what a pin adds to its footprint: a different padstack, testpoint sides and its own
// attributes. Returns 0 on success, also when nothing was written, and stops with a non-zero
// result at the first failed write.
int PolyItemIter::WritePinAttributes(PCBItemContext* ctx, CManagedFile* file, CPtrDList* footprintPins) {
  if (file == nullptr) return 1;
  PCBDesign* design = ctx != nullptr ? ctx->design : nullptr;
  bool header = false;
  FOR_EACH_PIN(pin) {
    const char* number = pin->GetPinNumber();
    PCBPin* footprintPin = FindPinByName(footprintPins, number);
    // A pin whose number the footprint lacks has nothing to compare with, so no padstack line is
    // written for it.
    if (footprintPin != nullptr && footprintPin->GetPadstack() != pin->GetPadstack()) {
      PCBAttribute padstack(PCBKey::PIN_PADSTACK);
      // Written as a stored line: the key is built in.
      padstack.Flag(PCB_MARK_SET, PCB_MARK_STORED_KEY);
      const std::string name = design != nullptr ? design->GetPadstackTable().NameOfId(pin->GetPadstack()) : "";
      const int result = WriteForPin(&padstack, number, name.c_str(), &header, ctx, file);
      if (result != 0) return result;
    }
    // The testpoint sides live in the flag word and not in the attribute list, so an attribute is
    // made here to carry them.
    if (*pin->GetFlagWord() & (PCB_PAD_TESTPOINT_TOP | PCB_PAD_TESTPOINT_BOTTOM)) {
      PCBAttribute side(PCBKey::PIN_TESTPOINT);
      const int result = WriteForPin(&side, number, TestPointText(*pin->GetFlagWord()), &header, ctx, file);
      if (result != 0) return result;
    }
    PCBAttributeList* list = pin->GetAttributes();
    if (list == nullptr) continue;
    for (AttributeIter walk(list); PCBAttribute* attr = walk.Current(); walk.Next()) {
      const bool hasDisplays = attr->GetDisplays() != nullptr && attr->GetDisplays()->Count() > 0;
      if (!hasDisplays && attr->Flag(PCB_MARK_TEST, PCB_MARK_BUILT_IN)) continue;
      const int result = WriteForPin(attr, number, attr->GetValue(), &header, ctx, file);
      if (result != 0) return result;
    }
  }
  return 0;
}
