// The forward change orders carried out on the board: one operation per
// record kind, each reaching the window only through PCBEcoBoard, each
// change one undo step; and the walk of a pass over a list in its order.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/changeorders/eco_status.h"
#include "board/changeorders/eco_board.h"
#include "board/changeorders/pcb_eco_link.h"
#include "board/geometry/placement.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/interaction_options.h"
#include "board/model/component.h"
#include "board/model/drc_rules.h"
#include "board/model/environment.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/item_texts.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pin.h"
#include "board/model/refdes_table.h"
#include "common/ptrlist.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/changeorders/eco_item.h"

namespace {

// The room of a reference designator the design proposes.
constexpr int kRefdesRoom = 100;
// The connection tool's "%s.%s on net %s" (reference, pin, net).
constexpr unsigned kPinOnNetText = 10023;
// A part that could not be made (the suite's "Out of memory").
constexpr int kOutOfMemory = 51;

bool Missing(const char* text) { return text == nullptr || *text == '\0'; }

// The status line's count of the pass, and the forward report's texts
// (the change-order records' table, schematic/changeorders).
constexpr unsigned kProgressTextId = 26602;
constexpr int kForwardReportTitleId = 31264;
constexpr int kForwardReportTimeId = 31265;
constexpr int kForwardReportFailedId = 31266;
std::string Text(const char* text) { return text != nullptr ? text : ""; }

std::string Filled(unsigned formatId, const std::vector<std::string>& args) {
  return FillEcoText(StringTableText(formatId, 256), args);
}

void Report(PCBEcoBoard* board, unsigned id, const std::string& text, const char* second = nullptr) {
  board->ReportError(id, text.c_str(), second);
}

// Every listed item deselected and the list emptied.
void ClearSelection(PCBItemList* selection) {
  if (selection == nullptr) return;
  for (CPtrDListNode* n = selection->GetHead(); n != nullptr; n = n->next)
    static_cast<PCBItem*>(n->data)->SetSelected(0);
  selection->RemoveAll();
}

void Select(PCBItemList* selection, PCBItem* item) {
  item->SetSelected(1);
  CPtrDListNode* node = nullptr;
  if (!selection->Find(item, node)) selection->AddTail(item);
}

// The marks a change attribute carries: a value added, changed or taken
// away; every other change mark cleared first.
enum ChangeMark { kAdded, kChanged, kDeleted };

// Filled from target first when given (its value and the displays its
// list keeps), so that a change keeps where the value is shown.
PCBAttribute* ChangeAttribute(int key, const char* name, ChangeMark mark, PCBItem* target = nullptr) {
  auto* attr = new PCBAttribute(key);
  if (key == PCBKey::NONE) attr->SetName(name);
  if (target != nullptr) {
    target->GetAttribute(attr);
    TakeListedDisplays(target, attr);
  }
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_FROM_FILE);
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_KEEP_ON_REPLACE);
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_REMOVE);
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_ALWAYS_STORE);
  // The key's own marks (a stored key is written) come back after the fill.
  attr->SetKey(attr->GetKey());
  // An added value is stored whether or not the item had one; a changed
  // one replaces the item's; a deleted one takes it away.
  if (mark == kAdded) attr->Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
  if (mark == kChanged) attr->Flag(PCB_MARK_SET, PCB_MARK_KEEP_ON_REPLACE);
  if (mark == kDeleted) attr->Flag(PCB_MARK_SET, PCB_MARK_REMOVE);
  return attr;
}

// The attribute an order names: its key when the name is one of the key
// table's, else a user attribute of that name.
PCBAttribute* NamedAttribute(const char* name, ChangeMark mark, PCBItem* target = nullptr) {
  return ChangeAttribute(KeyByName(name), name, mark, target);
}

// target alone selected, given list, and the selection cleared again: the
// version that now stands for target (target itself when nothing changed,
// null when the board refused).
PCBItem* ApplyToItem(PCBEcoBoard* board, PCBItem* target, PCBAttributeList* list) {
  PCBItemList* selection = board->GetSelection();
  if (selection == nullptr) return nullptr;
  ClearSelection(selection);
  Select(selection, target);
  board->ApplyAttributesToSelection(list);
  PCBItem* now = selection->GetHead() != nullptr ? static_cast<PCBItem*>(selection->GetHead()->data) : nullptr;
  ClearSelection(selection);
  return now;
}

// The edit of one attribute of target: 0 when it was applied (or left the
// target as it was), 1 when the board refused it: a refused change is no
// change made.
int EditAttribute(PCBEcoBoard* board, PCBItem* target, PCBAttribute* change, const char* value) {
  if (value != nullptr) change->SetValue(value);
  PCBAttributeList list;
  list.Append(change);
  return ApplyToItem(board, target, &list) != nullptr ? 0 : 1;
}

// Reference, type name and footprint carry a component's identity: an
// order never removes them.
bool IsIdentityKey(int key) {
  return key == PCBKey::REFDES || key == PCBKey::TYPE_NAME || key == PCBKey::FOOTPRINT;
}

PCBComponent* FindComponent(PCBDesign* design, const char* refdes) {
  return dynamic_cast<PCBComponent*>(design->FindComponentByRefdes(refdes));
}

PCBNet* FindNet(PCBDesign* design, const char* name) { return dynamic_cast<PCBNet*>(design->FindNetByName(name)); }

PCBItemContext ContextOf(PCBEcoBoard* board) {
  PCBItemContext ctx;
  ctx.canvas = board->GetCanvas();
  ctx.design = board->GetDesign();
  ctx.layers = ctx.design != nullptr ? ctx.design->GetLayerTable() : nullptr;
  return ctx;
}

CEcoItem* ItemAt(CPtrDListNode* node) { return node != nullptr ? static_cast<CEcoItem*>(node->data) : nullptr; }

// Whether a later rename of item's group in the pass under way takes
// reference away from the component that has it now, so that chains and
// swaps of references within one group go through.
bool LaterRenameFrees(const PCBEcoLink& link, CEcoItem* item, const char* reference) {
  CPtrDListNode* position = link.GetPassPosition();
  if (link.GetPassList() == nullptr || position == nullptr || ItemAt(position) != item) return false;
  for (CPtrDListNode* n = position->next; n != nullptr; n = n->next) {
    CEcoItem* later = ItemAt(n);
    if (later->kind != kEcoRefRename || later->stamp != item->stamp) continue;
    if (later->GetRef() != nullptr && strcasecmp(later->GetRef(), reference) == 0) return true;
  }
  return false;
}

}  // namespace

// --- attribute kinds

namespace {

// An attribute record on a component (by reference) or a net (by name):
// the change attribute of its mark applied to the target, notFound when
// there is none.
int ApplyAttributeRecord(PCBEcoBoard* board, CEcoItem* item, bool onNet, ChangeMark mark, unsigned notFound) {
  if (board == nullptr || item == nullptr || board->GetDesign() == nullptr) return 1;
  const char* name = onNet ? item->GetNet() : item->GetRef();
  const char* attrName = item->GetAttrName();
  const char* value = mark == kDeleted ? nullptr : item->GetAttrValue();
  if (Missing(name) || Missing(attrName) || (mark != kDeleted && Missing(value))) return 1;
  PCBItem* target = onNet ? static_cast<PCBItem*>(FindNet(board->GetDesign(), name))
                          : static_cast<PCBItem*>(FindComponent(board->GetDesign(), name));
  if (target == nullptr) {
    Report(board, notFound, name);
    return static_cast<int>(notFound);
  }
  if (mark == kDeleted && IsIdentityKey(KeyByName(attrName))) return 10017;
  // A change or a removal starts from what the target has.
  return EditAttribute(board, target, NamedAttribute(attrName, mark, mark == kAdded ? nullptr : target), value);
}

}  // namespace

int PCBEcoLink::ApplyAddAttrToComp(PCBEcoBoard* board, CEcoItem* item) {
  return ApplyAttributeRecord(board, item, false, kAdded, 10005);
}

int PCBEcoLink::ApplyChangeCompAttrVal(PCBEcoBoard* board, CEcoItem* item) {
  return ApplyAttributeRecord(board, item, false, kChanged, 10007);
}

int PCBEcoLink::ApplyDelAttrFromComp(PCBEcoBoard* board, CEcoItem* item) {
  return ApplyAttributeRecord(board, item, false, kDeleted, 10006);
}

int PCBEcoLink::ApplyAddAttrToNet(PCBEcoBoard* board, CEcoItem* item) {
  return ApplyAttributeRecord(board, item, true, kAdded, 10014);
}

int PCBEcoLink::ApplyChangeNetAttrVal(PCBEcoBoard* board, CEcoItem* item) {
  return ApplyAttributeRecord(board, item, true, kChanged, 10012);
}

int PCBEcoLink::ApplyDelAttrFromNet(PCBEcoBoard* board, CEcoItem* item) {
  return ApplyAttributeRecord(board, item, true, kDeleted, 10015);
}

// --- renames and component changes

int PCBEcoLink::ApplyRefRename(PCBEcoBoard* board, CEcoItem* item) {
  if (board == nullptr || item == nullptr || board->GetDesign() == nullptr) return 1;
  const char* oldRef = item->GetRef();
  const char* newRef = item->GetNewRef();
  if (Missing(oldRef) || Missing(newRef)) return 1;
  PCBDesign* design = board->GetDesign();
  PCBComponent* target = FindComponent(design, oldRef);
  if (target == nullptr) {
    Report(board, 10009, oldRef);
    return 10009;
  }
  // References compare without regard to case on the board: a rename to
  // the component's own reference in other letters changes nothing.
  const char* current = target->GetRefdesText();
  if (current != nullptr && strcasecmp(current, newRef) == 0) return 1;
  std::string proposal;
  if (RefdesTable(*design).Propose(newRef, &proposal) != 0 && !LaterRenameFrees(*this, item, newRef)) {
    Report(board, 10018, Filled(10028, {oldRef, newRef}));
    return 10018;
  }
  PCBAttribute* change = ChangeAttribute(PCBKey::REFDES, nullptr, kChanged, target);
  change->SetValue(newRef);
  PCBAttributeList list;
  list.Append(change);
  PCBItem* now = ApplyToItem(board, target, &list);
  return now != nullptr && now != target ? 0 : 1;
}

int PCBEcoLink::ApplyNetRename(PCBEcoBoard* board, CEcoItem* item) {
  if (board == nullptr || item == nullptr || board->GetDesign() == nullptr) return 1;
  if (Missing(item->GetNet()) || Missing(item->GetNewNet())) return 1;
  PCBNet* target = FindNet(board->GetDesign(), item->GetNet());
  if (target == nullptr) {
    Report(board, 10010, item->GetNet(), item->GetPinList());
    return 10010;
  }
  return EditAttribute(board, target, ChangeAttribute(PCBKey::NETNAME, nullptr, kChanged, target), item->GetNewNet());
}

int PCBEcoLink::ApplyCompChange(PCBEcoBoard* board, CEcoItem* item) {
  if (board == nullptr || item == nullptr || board->GetDesign() == nullptr) return 1;
  if (Missing(item->GetRef()) || Missing(item->GetPartType()) || Missing(item->GetFootprint())) return 1;
  PCBComponent* target = FindComponent(board->GetDesign(), item->GetRef());
  if (target == nullptr) {
    Report(board, 10004, item->GetRef());
    return 10004;
  }
  PCBAttributeList list;
  PCBAttribute* type = ChangeAttribute(PCBKey::TYPE_NAME, nullptr, kChanged, target);
  type->SetValue(item->GetPartType());
  list.Append(type);
  PCBAttribute* footprint = ChangeAttribute(PCBKey::FOOTPRINT, nullptr, kChanged, target);
  footprint->SetValue(item->GetFootprint());
  list.Append(footprint);
  return ApplyToItem(board, target, &list) != nullptr ? 0 : 1;
}

int PCBEcoLink::ApplyFootprintChange(PCBEcoBoard* board, CEcoItem* item) {
  if (board == nullptr || item == nullptr || board->GetDesign() == nullptr) return 1;
  if (Missing(item->GetRef()) || Missing(item->GetFootprint())) return 1;
  PCBComponent* target = FindComponent(board->GetDesign(), item->GetRef());
  if (target == nullptr) {
    Report(board, 10003, item->GetRef());
    return 10003;
  }
  if (!target->PackageHasFootprint(item->GetFootprint())) {
    // The record carries the type in memory only; one read from a file
    // names the component's own.
    std::string type = Text(item->GetPartType());
    if (type.empty() && target->TypeNameAttr() != nullptr) type = target->TypeNameAttr()->GetValue();
    Report(board, 10026, Filled(10027, {type, item->GetFootprint(), item->GetRef()}));
    return 10027;
  }
  return EditAttribute(board, target, ChangeAttribute(PCBKey::FOOTPRINT, nullptr, kChanged, target),
                       item->GetFootprint());
}

int PCBEcoLink::ApplyPinSwap(PCBEcoBoard* board, CEcoItem* item) {
  if (board == nullptr || item == nullptr) return 1;
  if (Missing(item->GetRef()) || Missing(item->GetPin()) || Missing(item->GetNewRef()) || Missing(item->GetPin2()))
    return 1;
  // Swaps are the schematic's to make; the board lists them as not done.
  return 10016;
}

int PCBEcoLink::ApplyGateSwap(PCBEcoBoard* board, CEcoItem* item) { return ApplyPinSwap(board, item); }

// --- components and pins

int PCBEcoLink::ApplyDelComp(PCBEcoBoard* board, CEcoItem* item, int* count) {
  if (board == nullptr || item == nullptr || board->GetDesign() == nullptr) return 1;
  PCBItemList* selection = board->GetSelection();
  if (selection == nullptr) return 1;
  PCBDesign* design = board->GetDesign();
  ClearSelection(selection);
  int result = 0;
  bool batched = m_passList != nullptr && ItemAt(m_passPosition) == item;
  CEcoItem* current = item;
  for (;;) {
    if (Missing(current->GetRef())) {
      result = 1;
      break;
    }
    PCBComponent* component = FindComponent(design, current->GetRef());
    if (component == nullptr) {
      Report(board, 10000, current->GetRef());
      result = 10000;
      break;
    }
    Select(selection, component);
    CEcoItem* next = batched ? ItemAt(m_passPosition->next) : nullptr;
    if (next == nullptr || next->kind != kEcoDelComp) break;
    if (count != nullptr) ++*count;
    current->status = 0;
    m_passList->automaticList.AddTail(current);
    m_passPosition = m_passPosition->next;
    current = next;
  }
  if (selection->GetCount() > 0) board->DeleteSelection();
  ClearSelection(selection);
  return result;
}

int PCBEcoLink::ApplyDelPinFromNet(PCBEcoBoard* board, CEcoItem* item, int* count) {
  if (board == nullptr || item == nullptr || board->GetDesign() == nullptr) return 1;
  PCBItemList* selection = board->GetSelection();
  if (selection == nullptr) return 1;
  PCBDesign* design = board->GetDesign();
  ClearSelection(selection);
  std::vector<PCBItem*> pins;
  int result = 0;
  bool batched = m_passList != nullptr && ItemAt(m_passPosition) == item;
  CEcoItem* current = item;
  for (;;) {
    if (Missing(current->GetNet()) || Missing(current->GetRef()) || Missing(current->GetPin())) {
      result = 1;
      break;
    }
    PCBComponent* component = FindComponent(design, current->GetRef());
    if (component == nullptr) {
      Report(board, 10002, current->GetRef());
      result = 10002;
      break;
    }
    if (FindNet(design, current->GetNet()) == nullptr) {
      Report(board, 10013, current->GetNet());
      result = 10013;
      break;
    }
    PCBNetTerminal* pin = component->FindPinByNumber(current->GetPin());
    if (pin == nullptr) {
      Report(board, 10021, Filled(kPinOnNetText, {current->GetRef(), current->GetPin(), current->GetNet()}));
      result = 10021;
      break;
    }
    // The component stands in the list for its pins; only the selected
    // pins leave their nets.
    CPtrDListNode* listed = nullptr;
    if (!selection->Find(component, listed)) selection->AddTail(component);
    component->SetSelected(0);
    auto* pinItem = static_cast<PCBItem*>(pin);
    pinItem->SetSelected(1);
    pins.push_back(pinItem);
    CEcoItem* next = batched ? ItemAt(m_passPosition->next) : nullptr;
    if (next == nullptr || next->kind != kEcoDelPinFromNet) break;
    if (count != nullptr) ++*count;
    current->status = 0;
    m_passList->automaticList.AddTail(current);
    m_passPosition = m_passPosition->next;
    current = next;
  }
  if (selection->GetCount() > 0) board->DisconnectSelection();
  for (PCBItem* pin : pins) pin->SetSelected(0);
  ClearSelection(selection);
  return result;
}

int PCBEcoLink::ApplyAddComp(PCBEcoBoard* board, CEcoItem* item) {
  if (board == nullptr || item == nullptr || board->GetDesign() == nullptr) return 1;
  const char* refdes = item->GetRef();
  const char* type = item->GetPartType();
  const char* package = item->GetFootprint();
  if (Missing(refdes) || Missing(type) || Missing(package)) return 1;
  PCBDesign* design = board->GetDesign();
  // 1. The reference itself, else the next free one of its letters.
  char reference[kRefdesRoom] = "";
  if (!design->NewReferenceDesignator(refdes, reference, sizeof reference)) {
    Report(board, 10019, refdes);
    return 10019;
  }
  // 2.
  int error = 0;
  PCBFootprint* footprint = board->FindFootprint(package, &error);
  if (footprint == nullptr) {
    const unsigned code = error != 0 ? static_cast<unsigned>(error) : 10153u;
    Report(board, code, package);
    return static_cast<int>(code);
  }
  // 3. A failing look-up has told its own code with the type.
  error = 0;
  CPackageDef* definition = board->FindComponentDefinition(type, &error);
  if (error != 0) return error;
  if (definition == nullptr) {
    Report(board, 10151, type);
    return 10151;
  }
  // 4.
  PCBBindingList& bindings = design->GetComponentSources().bindings;
  PCBFootprintBinding* binding = FindBinding(bindings, definition, footprint);
  if (binding == nullptr) {
    binding = new PCBFootprintBinding(definition, footprint);
    bindings.push_back(binding);
  }
  // 5. On the top side first: a bottom one is flipped there about its
  // own origin, then turned.
  const double x = item->GetX();
  const double y = item->GetY();
  PCBItemContext ctx = ContextOf(board);
  PCBLayerTable* layers = ctx.layers;
  PCBComponent* component = nullptr;
  try {
    component = new PCBComponent(x, y, binding, reference, layers != nullptr ? layers->GetTop() : nullptr, &ctx);
  } catch (const std::bad_alloc&) {
    component = nullptr;
  }
  // A part that did not come out whole (no reference, no pins: no memory,
  // or no top side to put it on) is not entered, and the order is not
  // counted as done.
  if (component == nullptr || component->GetRefdesText() == nullptr || component->Pins() == nullptr) {
    delete component;
    // The suite's text has no blank of its own before the name.
    Report(board, kOutOfMemory, std::string(" ") + refdes);
    return kOutOfMemory;
  }
  if (item->GetPlacementFlag() != 0) {
    PCBPlacement flip;
    flip.orgx = x;
    flip.orgy = y;
    flip.m = 1;
    component->Transform(&flip);
  }
  component->SetAngle(item->GetPlacementReal());
  if (item->GetPlacementWord() != 0) {
    PCBAttribute fixed(PCBKey::COMP_FIXED);
    fixed.SetValue("YES");
    component->SetAttributeIn(&ctx, &fixed);
  }
  // 6.
  board->AddComponent(component);
  return 0;
}

int PCBEcoLink::ApplyAddPinToNet(PCBEcoBoard* board, CEcoItem* item) {
  if (board == nullptr || item == nullptr || board->GetDesign() == nullptr) return 1;
  if (Missing(item->GetNet()) || Missing(item->GetRef()) || Missing(item->GetPin())) return 1;
  if (FindNet(board->GetDesign(), item->GetNet()) == nullptr) {
    Report(board, 10011, item->GetNet(), item->GetPinList());
    return 10011;
  }
  return board->ConnectPinToNet(item->GetRef(), item->GetPin(), item->GetNet());
}

int PCBEcoLink::ApplyAddNet(PCBEcoBoard* board, CEcoItem* item, CEcoItem* firstPin, CEcoItem* secondPin) {
  if (board == nullptr || item == nullptr || board->GetDesign() == nullptr || Missing(item->GetNet())) return 1;
  if (firstPin == nullptr || secondPin == nullptr) return 1;
  PCBNet* existing = FindNet(board->GetDesign(), item->GetNet());
  if (existing != nullptr) {
    PCBItemContext ctx = ContextOf(board);
    if (existing->FirstPin(&ctx) != nullptr) {
      Report(board, 10024, item->GetNet());
      return 10024;
    }
  }
  if (Missing(firstPin->GetRef()) || Missing(firstPin->GetPin()) || Missing(secondPin->GetRef()) ||
      Missing(secondPin->GetPin()))
    return 10011;
  return board->ConnectPinsInNewNet(firstPin->GetRef(), firstPin->GetPin(), secondPin->GetRef(), secondPin->GetPin(),
                                    item->GetNet());
}

// --- the pass

void PCBEcoLink::CopyDeletedPlacements(PCBEcoBoard* board, CEcoFile* list) {
  if (board == nullptr || list == nullptr || board->GetDesign() == nullptr) return;
  for (CPtrDListNode* d = list->mainList.GetHead(); d != nullptr; d = d->next) {
    CEcoItem* deletion = ItemAt(d);
    if (deletion->kind != kEcoDelComp || Missing(deletion->GetRef())) continue;
    PCBComponent* old = FindComponent(board->GetDesign(), deletion->GetRef());
    if (old == nullptr) continue;
    const double x = old->GetX();
    const double y = old->GetY();
    const std::int32_t side = old->IsMirrored();
    const double angle = old->GetAngle();
    const std::int32_t fixed = old->IsFlag4() != 0 ? 1 : 0;
    // The footprint too: one the board chose among the package's keeps.
    const std::string footprint = old->GetFootprint() != nullptr ? old->GetFootprint()->GetFootprintName() : "";
    for (CPtrDListNode* a = list->mainList.GetHead(); a != nullptr; a = a->next) {
      CEcoItem* addition = ItemAt(a);
      if (addition->kind != kEcoAddComp || addition->GetRef() == nullptr) continue;
      if (std::strcmp(addition->GetRef(), deletion->GetRef()) != 0) continue;
      addition->SetPlacement(&x, &y, &side, &angle, &fixed);
      if (!footprint.empty()) addition->SetFootprint(footprint.c_str());
    }
  }
}

int PCBEcoLink::ApplyInOrder(PCBEcoBoard* board, CEcoFile* list) {
  if (board == nullptr || list == nullptr || board->GetDesign() == nullptr) return 0;
  PCBDesign* design = board->GetDesign();
  // The changes come from the schematic: none of them goes back to it.
  BackwardEcoLog* log = design->GetBackAnnotationLog();
  const int wasSuppressed = log != nullptr ? log->IsSuppressed() : 0;
  if (log != nullptr) log->SetSuppressed(1);
  // What the user had selected takes no part in the pass: the batches
  // delete and disconnect what they select themselves.
  PCBLiveWalk current(*design);
  for (PCBItem* item = current.First(); item != nullptr; item = current.Next()) item->SetSelected(0);
  ClearSelection(board->GetSelection());
  CopyDeletedPlacements(board, list);
  m_passList = list;
  m_lastResult = 0;
  int applied = 0;
  const int total = list->mainList.GetCount();
  // The records counted so far: a batch and an "*addnet" count every
  // record they take.
  int position = 0;
  for (CPtrDListNode* node = list->mainList.GetHead(); node != nullptr; node = node->next) {
    CEcoItem* item = ItemAt(node);
    ++position;
    char progress[64];
    std::snprintf(progress, sizeof progress, StringTableText(kProgressTextId, sizeof progress).c_str(), position,
                  total);
    board->ShowWaitCursor();
    design->ShowStatusText(progress);
    if (item->kind == kEcoGroupHeader || item->kind == kEcoSynchronized) continue;
    m_passPosition = node;
    int count = 0;
    int result = 1;
    CPtrDListNode* last = node;
    // The two pin records an "*addnet" took with it.
    CPtrDListNode* pinRecords = nullptr;
    switch (item->kind) {
      case kEcoDelComp: result = ApplyDelComp(board, item, &count); break;
      case kEcoDelAttrFromComp: result = ApplyDelAttrFromComp(board, item); break;
      case kEcoDelPinFromNet: result = ApplyDelPinFromNet(board, item, &count); break;
      case kEcoDelAttrFromNet: result = ApplyDelAttrFromNet(board, item); break;
      case kEcoRefRename: result = ApplyRefRename(board, item); break;
      case kEcoChangeCompAttrVal: result = ApplyChangeCompAttrVal(board, item); break;
      case kEcoNetRename: result = ApplyNetRename(board, item); break;
      case kEcoChangeNetAttrVal: result = ApplyChangeNetAttrVal(board, item); break;
      case kEcoPinSwap: result = ApplyPinSwap(board, item); break;
      case kEcoGateSwap: result = ApplyGateSwap(board, item); break;
      case kEcoFootprintChange: result = ApplyFootprintChange(board, item); break;
      case kEcoCompChange: result = ApplyCompChange(board, item); break;
      case kEcoAddComp: result = ApplyAddComp(board, item); break;
      case kEcoAddAttrToComp: result = ApplyAddAttrToComp(board, item); break;
      case kEcoAddAttrToNet: result = ApplyAddAttrToNet(board, item); break;
      case kEcoAddPinToNet: result = ApplyAddPinToNet(board, item); break;
      case kEcoAddNet: {
        CPtrDListNode* first = node->next;
        CPtrDListNode* second = first != nullptr ? first->next : nullptr;
        if (second == nullptr || ItemAt(first)->kind != kEcoAddPinToNet || ItemAt(second)->kind != kEcoAddPinToNet) {
          Report(board, 10025, "");
          result = 10025;
          break;
        }
        result = ApplyAddNet(board, item, ItemAt(first), ItemAt(second));
        pinRecords = first;
        last = second;
        break;
      }
      default:
        Report(board, 26600, "");
        result = 26600;
        break;
    }
    // The records after a failed "*addnet" went on by themselves: the pass
    // did not end on a failure then.
    m_lastResult = item->kind == kEcoAddNet ? 0 : result;
    // A batch moved the position to its last record; the earlier ones are
    // filed already.
    if (m_passPosition != node) last = m_passPosition;
    applied += count;
    position += count + (pinRecords != nullptr ? 2 : 0);
    // The two pin records belong to the net: they share its fate.
    CEcoItem* const taken[] = {pinRecords != nullptr ? item : ItemAt(last), ItemAt(pinRecords),
                               pinRecords != nullptr ? ItemAt(pinRecords->next) : nullptr};
    for (CEcoItem* filed : taken) {
      if (filed == nullptr) continue;
      filed->status = result;
      if (result == 0) {
        list->automaticList.AddTail(filed);
        ++applied;
      } else {
        list->invalidList.AddTail(filed);
      }
    }
    ClearSelection(board->GetSelection());
    node = last;
  }
  m_passList = nullptr;
  m_passPosition = nullptr;
  if (log != nullptr) {
    log->SetSuppressed(wasSuppressed);
    // The board now stands where the schematic does: what was logged before
    // the pass is behind the schematic's own changes.
    log->LogSynchronized();
  }
  return applied;
}

int PCBEcoLink::ApplyChangeFile(PCBEcoBoard* board, CEcoFileReader* file, const char* reportPath,
                                std::int32_t netlistStamp, std::time_t now) {
  if (board == nullptr || file == nullptr || board->GetDesign() == nullptr) return 1;
  PCBOptions& options = board->GetDesign()->GetEnvironment().GetOptions();
  // Each change would be checked as it is made, against a board still
  // half changed: the check waits for the whole pass.
  const bool onLine = (options.flags & PCB_OPT_ONLINE_DRC) != 0;
  options.flags &= ~static_cast<decltype(options.flags)>(PCB_OPT_ONLINE_DRC);
  const std::int32_t levelBefore = board->GetDesign()->GetEditLevel();
  ApplyInOrder(board, file);
  if (onLine) {
    options.flags |= PCB_OPT_ONLINE_DRC;
    CheckChangedItems(board, levelBefore);
  }
  int result = 0;
  // A file of group headers and synchronized marks only changed nothing
  // worth a report.
  if (reportPath != nullptr && (file->CountChanges() > 0 || file->discardedList.GetCount() > 0))
    result = file->WriteReport(reportPath, kForwardReportTitleId, kForwardReportTimeId, kForwardReportFailedId, now);
  PCBFcoStatus& status = GetCommitted();
  status.SetTime(static_cast<std::int32_t>(now));
  status.SetNetlistTime(netlistStamp);
  status.SetLevel(0);
  return result;
}

void PCBEcoLink::CheckChangedItems(PCBEcoBoard* board, std::int32_t levelBefore) {
  PCBDesign* design = board != nullptr ? board->GetDesign() : nullptr;
  PCBCanvas* canvas = board != nullptr ? board->GetCanvas() : nullptr;
  if (design == nullptr || canvas == nullptr) return;
  const std::int32_t current = design->GetEditLevel();
  PCBItemList changed;
  PCBLiveWalk walk(*design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    const std::int32_t level = item->GetEditLevel();
    if (level > levelBefore && level <= current) changed.AddTail(item);
  }
  if (changed.GetCount() == 0) return;
  CPtrDList found;
  design->GetRuleCheck().CheckItemList(&changed, design, canvas, &found);
  if (found.GetCount() > 0) PCBRuleCheck::AdoptErrors(design, &found);
}
