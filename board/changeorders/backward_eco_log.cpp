#include "board/changeorders/backward_eco_log.h"

#include <strings.h>

#include <ctime>
#include <new>
#include <utility>

#include "board/changeorders/eco_status.h"
#include "board/changeorders/pcb_eco_link.h"
#include "board/changeorders/pcb_eco_list.h"
#include "board/model/attribute_keys.h"
#include "board/model/component.h"
#include "board/model/environment.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pin.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/changeorders/eco_item.h"

namespace {

// What the schematic's change orders can carry of a designator.
constexpr int kRefdesRoom = 1024;

// The component's REFDES into ref: false when it does not fit (no item can
// be built then); "" without a REFDES attribute.
bool RefdesOf(PCBComponent* component, char (&ref)[kRefdesRoom]) {
  return component->GetRefdes(ref, kRefdesRoom) != 0;
}

// The value of the component attribute of key, "" when it has none.
std::string ComponentValue(PCBComponent* component, int key) {
  PCBAttribute attr(key);
  const char* text = nullptr;
  component->GetAttributeValue(&attr, &text);
  return text != nullptr ? text : "";
}

const char* NameOf(PCBNet* net) { return net->GetNameText(); }

// Everything of list's records, detached from it, oldest first.
std::vector<CEcoItem*> TakeAll(CPtrDList& list) {
  std::vector<CEcoItem*> items;
  for (CPtrDListNode* n = list.GetHead(); n != nullptr; n = n->next) items.push_back(static_cast<CEcoItem*>(n->data));
  list.RemoveAll();
  return items;
}

}  // namespace

// --- the entries

EcoLogEntry::EcoLogEntry(CEcoItem* item, std::uint32_t level) : m_item(item), m_level(level) { SetLevel(level); }

EcoLogEntry::~EcoLogEntry() { delete m_item; }

void EcoLogEntry::TraceFootprint(std::string*) {}
void EcoLogEntry::ResolveLevel() {}
void EcoLogEntry::BindAnchor() {}

void EcoLogEntry::SetLevel(std::uint32_t level) {
  m_level = level;
  // Until the log is written the item's number is its level: the folding
  // of a written group compares items by it.
  if (m_item != nullptr) m_item->stamp = level;
}

int EcoLogEntry::HandOver(CEcoFile* list) {
  if (list == nullptr) return 1;
  if (m_item == nullptr) return 0;
  list->mainList.AddTail(m_item);
  m_item = nullptr;
  return 0;
}

int EcoLogEntry::CopyInto(CEcoFile* list) const {
  if (list == nullptr) return 1;
  if (m_item == nullptr) return 0;
  CEcoItem* copy = m_item->Clone();
  if (copy == nullptr) return 1;
  list->mainList.AddTail(copy);
  return 0;
}

AnchoredEcoLogEntry::AnchoredEcoLogEntry(CEcoItem* item, std::uint32_t level, PCBItem* anchor, PCBItem** anchorSlot)
    : EcoLogEntry(item, level), m_anchor(anchor), m_anchorSlot(anchorSlot) {}

void AnchoredEcoLogEntry::ResolveLevel() {
  if (m_anchor == nullptr) return;
  const std::int32_t level = m_anchor->GetEditLevel();
  SetLevel(level > 0 ? static_cast<std::uint32_t>(level) : 0u);
  m_anchor = nullptr;
}

void AnchoredEcoLogEntry::BindAnchor() {
  if (m_anchorSlot == nullptr) return;
  m_anchor = *m_anchorSlot;
  m_anchorSlot = nullptr;
}

FootprintChangeLogEntry::FootprintChangeLogEntry(CEcoItem* item, std::uint32_t level, PCBItem* anchor,
                                                 std::string previousFootprint) noexcept
    : AnchoredEcoLogEntry(item, level, anchor, nullptr), m_previous(std::move(previousFootprint)) {
  // A component that had no footprint has nothing to be traced back to.
  if (strcasecmp(m_previous.c_str(), "NONE") == 0) m_previous.clear();
}

void FootprintChangeLogEntry::TraceFootprint(std::string* name) {
  if (name == nullptr || m_previous.empty() || GetItem() == nullptr) return;
  const char* now = GetItem()->GetFootprint();
  if (now != nullptr && strcasecmp(now, name->c_str()) == 0) *name = m_previous;
}

// --- the log

BackwardEcoLog::BackwardEcoLog(PCBDesign* design) : m_design(design) {}

BackwardEcoLog::~BackwardEcoLog() = default;

std::uint32_t BackwardEcoLog::CurrentLevel() const {
  const std::int32_t level = m_design != nullptr ? m_design->GetEditLevel() : 0;
  return level > 0 ? static_cast<std::uint32_t>(level) : 0u;
}

PCBDesign* BackwardEcoLog::PinListDesign() const { return m_document != nullptr ? m_document : m_design; }

void BackwardEcoLog::Begin(PCBDesign* document) {
  m_logging = 1;
  m_document = document;
}

void BackwardEcoLog::Resume() { m_logging = 1; }

int BackwardEcoLog::End(int keepDocument) {
  const int result = Records() ? 1 : 0;
  m_logging = 0;
  if (keepDocument == 0) m_document = nullptr;
  return result;
}

namespace {

// An entry of kind Entry around item; null, with item deleted, when memory
// runs out (the entry constructors throw nothing).
template <typename Entry, typename... Args>
std::unique_ptr<EcoLogEntry> NewEntry(CEcoItem* item, Args&&... args) {
  Entry* entry = new (std::nothrow) Entry(item, std::forward<Args>(args)...);
  if (entry == nullptr) delete item;
  return std::unique_ptr<EcoLogEntry>(entry);
}

}  // namespace

int BackwardEcoLog::Append(std::unique_ptr<EcoLogEntry> entry) {
  if (entry == nullptr) return 1;
  try {
    m_entries.push_back(std::move(entry));
  } catch (const std::bad_alloc&) {
    return 1;
  }
  return 0;
}

namespace {

// The item an add operation of the list made (taken out of it), null when
// it made none: a missing text.
template <typename Add>
CEcoItem* Made(PCBEcoList& maker, Add add) {
  const int before = maker.mainList.GetCount();
  if (add(maker) != 0 || maker.mainList.GetCount() == before) return nullptr;
  CPtrDListCursor tail{maker.mainList.GetTail()};
  auto* item = static_cast<CEcoItem*>(tail.node->data);
  maker.mainList.RemoveAt(tail);
  return item;
}

}  // namespace

// Each logging operation builds its item through a list's add operation,
// the one place the board makes change orders from values.
#define KSTV_LOG_ITEM(call) Made(maker, [&](PCBEcoList & list) { return list.call; })

int BackwardEcoLog::LogRefdesRename(PCBComponent* component, const char* newRefdes) {
  if (component == nullptr || newRefdes == nullptr) return 1;
  if (!Records()) return 0;
  PCBEcoList maker;
  char ref[kRefdesRoom];
  CEcoItem* item = RefdesOf(component, ref) ? KSTV_LOG_ITEM(AddRefRename(ref, newRefdes)) : nullptr;
  return Append(NewEntry<AnchoredEcoLogEntry>(item, CurrentLevel(), component, nullptr));
}

int BackwardEcoLog::LogNetRename(PCBNet* net, const char* newName) {
  if (net == nullptr || newName == nullptr) return 1;
  // The schematic knows a net by its pins: one without any is no rename.
  if (net->HasNoConnections()) return 1;
  if (!Records()) return 0;
  PCBEcoList maker;
  std::string pins;
  PCBDesign* design = PinListDesign();
  const bool listed = design != nullptr && design->NetPinList(net, &pins) == 0;
  CEcoItem* item = listed ? KSTV_LOG_ITEM(AddNetRename(NameOf(net), pins.c_str(), newName)) : nullptr;
  return Append(NewEntry<AnchoredEcoLogEntry>(item, CurrentLevel(), net, nullptr));
}

int BackwardEcoLog::LogComponentAdded(PCBComponent* component) {
  if (component == nullptr) return 1;
  if (!Records()) return 0;
  PCBEcoList maker;
  char ref[kRefdesRoom];
  const std::string type = ComponentValue(component, PCBKey::TYPE_NAME);
  const std::string footprint = ComponentValue(component, PCBKey::FOOTPRINT);
  CEcoItem* item = RefdesOf(component, ref) ? KSTV_LOG_ITEM(AddComp(type.c_str(), footprint.c_str(), ref)) : nullptr;
  return Append(NewEntry<EcoLogEntry>(item, CurrentLevel()));
}

int BackwardEcoLog::LogComponentDeleted(PCBComponent* component, PCBItem* marker) {
  if (component == nullptr || marker == nullptr) return 1;
  if (!Records()) return 0;
  PCBEcoList maker;
  char ref[kRefdesRoom];
  CEcoItem* item = RefdesOf(component, ref) ? KSTV_LOG_ITEM(DelComp(ref)) : nullptr;
  return Append(NewEntry<AnchoredEcoLogEntry>(item, CurrentLevel(), marker, nullptr));
}

namespace {

// The record of component's pin joining (added) or leaving net, with the
// net's pin list on design; null when the designator or the list cannot
// be had.
CEcoItem* PinChangeItem(PCBDesign* design, bool added, PCBNet* net, PCBComponent* component, PCBNetTerminal* pin) {
  PCBEcoList maker;
  char ref[kRefdesRoom];
  std::string pins;
  if (!RefdesOf(component, ref) || design == nullptr || design->NetPinList(net, &pins) != 0) return nullptr;
  if (added) return KSTV_LOG_ITEM(AddPinToNet(NameOf(net), pins.c_str(), ref, pin->GetPinNumber()));
  return KSTV_LOG_ITEM(DelPinFromNet(NameOf(net), pins.c_str(), ref, pin->GetPinNumber()));
}

}  // namespace

int BackwardEcoLog::LogPinAdded(PCBNet* net, PCBComponent* component, PCBNetTerminal* pin) {
  if (net == nullptr || component == nullptr || pin == nullptr) return 1;
  if (!Records()) return 0;
  CEcoItem* item = PinChangeItem(PinListDesign(), true, net, component, pin);
  return Append(NewEntry<EcoLogEntry>(item, CurrentLevel()));
}

int BackwardEcoLog::LogPinRemoved(PCBNet* net, PCBComponent* component, PCBNetTerminal* pin, PCBItem* anchor) {
  if (net == nullptr || component == nullptr || pin == nullptr || anchor == nullptr) return 1;
  if (!Records()) return 0;
  CEcoItem* item = PinChangeItem(PinListDesign(), false, net, component, pin);
  return Append(NewEntry<AnchoredEcoLogEntry>(item, CurrentLevel(), anchor, nullptr));
}

int BackwardEcoLog::LogPinRemovedLater(PCBNet* net, PCBComponent* component, PCBNetTerminal* pin, PCBItem** slot) {
  if (net == nullptr || component == nullptr || pin == nullptr || slot == nullptr) return 1;
  if (!Records()) return 0;
  CEcoItem* item = PinChangeItem(PinListDesign(), false, net, component, pin);
  return Append(NewEntry<AnchoredEcoLogEntry>(item, CurrentLevel(), nullptr, slot));
}

int BackwardEcoLog::LogFootprintChange(PCBComponent* component, const char* previousFootprint) {
  if (component == nullptr) return 1;
  if (!Records()) return 0;
  PCBEcoList maker;
  char ref[kRefdesRoom];
  const std::string footprint = ComponentValue(component, PCBKey::FOOTPRINT);
  std::string previous = previousFootprint != nullptr ? previousFootprint : "";
  CEcoItem* item = RefdesOf(component, ref) ? KSTV_LOG_ITEM(ChangeFootprint(ref, footprint.c_str(), "")) : nullptr;
  return Append(NewEntry<FootprintChangeLogEntry>(item, CurrentLevel(), component, std::move(previous)));
}

int BackwardEcoLog::LogComponentAttrAdded(PCBComponent* component, const char* name, const char* value) {
  if (component == nullptr || name == nullptr || value == nullptr) return 1;
  if (!Records()) return 0;
  PCBEcoList maker;
  char ref[kRefdesRoom];
  CEcoItem* item = RefdesOf(component, ref) ? KSTV_LOG_ITEM(AddAttrToComp(ref, name, value)) : nullptr;
  return Append(NewEntry<AnchoredEcoLogEntry>(item, CurrentLevel(), component, nullptr));
}

int BackwardEcoLog::LogComponentAttrDeleted(PCBComponent* component, const char* name) {
  if (component == nullptr || name == nullptr) return 1;
  if (!Records()) return 0;
  PCBEcoList maker;
  char ref[kRefdesRoom];
  CEcoItem* item = RefdesOf(component, ref) ? KSTV_LOG_ITEM(DelAttrFromComp(ref, name)) : nullptr;
  return Append(NewEntry<AnchoredEcoLogEntry>(item, CurrentLevel(), component, nullptr));
}

int BackwardEcoLog::LogComponentAttrChanged(PCBComponent* component, const char* name, const char* value) {
  if (component == nullptr || name == nullptr || value == nullptr) return 1;
  if (!Records()) return 0;
  PCBEcoList maker;
  char ref[kRefdesRoom];
  CEcoItem* item = RefdesOf(component, ref) ? KSTV_LOG_ITEM(ChangeCompAttrVal(ref, name, value)) : nullptr;
  return Append(NewEntry<AnchoredEcoLogEntry>(item, CurrentLevel(), component, nullptr));
}

int BackwardEcoLog::LogNetAdded(PCBNet* net) {
  if (net == nullptr) return 1;
  if (!Records()) return 0;
  PCBEcoList maker;
  CEcoItem* item = KSTV_LOG_ITEM(AddNet(NameOf(net)));
  return Append(NewEntry<EcoLogEntry>(item, CurrentLevel()));
}

#undef KSTV_LOG_ITEM

int BackwardEcoLog::LogSynchronized() {
  CEcoItem* item = new (std::nothrow) CEcoSynchronized;
  if (item == nullptr) return 1;
  return Append(NewEntry<EcoLogEntry>(item, CurrentLevel()));
}

// --- net merge and net copy

void BackwardEcoLog::ClearMerge() {
  m_mergedNet = nullptr;
  m_copySlot = nullptr;
  m_keptNet = nullptr;
  m_absorbedNet = nullptr;
  m_component = nullptr;
  m_componentCopy = nullptr;
}

int BackwardEcoLog::BeginNetMerge(PCBNet* mergedNet, PCBNet* keptNet, PCBNet* absorbedNet) {
  m_mergedNet = mergedNet;
  m_keptNet = keptNet;
  m_absorbedNet = absorbedNet;
  m_movedPins = 0;
  // The pins the absorbed net holds as the merge begins.
  m_absorbedPins = 0;
  if (absorbedNet != nullptr && PinListDesign() != nullptr) {
    PCBItemList pins;
    PCBItemContext ctx;
    ctx.design = PinListDesign();
    if (absorbedNet->CollectPins(&ctx, &pins) == 0) m_absorbedPins = pins.GetCount();
  }
  return 0;
}

int BackwardEcoLog::NoteComponent(PCBComponent* component, PCBComponent* componentCopy) {
  if (m_mergedNet != nullptr && m_absorbedNet != nullptr) {
    m_component = component;
    m_componentCopy = componentCopy;
  }
  return 0;
}

int BackwardEcoLog::NotePinMoved(PCBNetTerminal* pin) {
  if (m_mergedNet == nullptr || m_absorbedNet == nullptr) return 0;
  if (m_component == nullptr || m_componentCopy == nullptr) return 1;
  ++m_movedPins;
  // The absorbed net can lose no more pins than it had; the pins beyond
  // only join.
  if (m_movedPins <= m_absorbedPins) {
    const int result = LogPinRemoved(m_absorbedNet, m_component, pin, m_mergedNet);
    if (result != 0) return result;
  }
  try {
    m_queued.push_back({m_mergedNet, m_componentCopy, pin});
  } catch (const std::bad_alloc&) {
    return 1;
  }
  return 0;
}

int BackwardEcoLog::EndNetMerge() {
  if (Records())
    for (const QueuedPin& queued : m_queued) LogPinAdded(queued.net, queued.component, queued.pin);
  m_queued.clear();
  ClearMerge();
  return 0;
}

int BackwardEcoLog::BeginNetCopy(PCBNet* net, PCBItem** newNetSlot) {
  if (Records()) {
    m_keptNet = net;
    m_copySlot = newNetSlot;
    m_mergedNet = nullptr;
  }
  return 0;
}

int BackwardEcoLog::NotePinDropped(PCBComponent* component, PCBNetTerminal* pin) {
  if (!Records() || m_keptNet == nullptr) return 0;
  if (m_mergedNet != nullptr && m_copySlot == nullptr) return LogPinRemoved(m_keptNet, component, pin, m_mergedNet);
  if (m_mergedNet == nullptr && m_copySlot != nullptr) return LogPinRemovedLater(m_keptNet, component, pin, m_copySlot);
  return 0;
}

int BackwardEcoLog::EndNetCopy() {
  BindAnchors();
  m_keptNet = nullptr;
  m_mergedNet = nullptr;
  m_copySlot = nullptr;
  return 0;
}

// --- levels and undo

void BackwardEcoLog::ResolveLevels() {
  for (auto& entry : m_entries) entry->ResolveLevel();
}

void BackwardEcoLog::BindAnchors() {
  for (auto& entry : m_entries) entry->BindAnchor();
}

int BackwardEcoLog::HasEntryAtLevel(std::uint32_t level) {
  ResolveLevels();
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
    if ((*it)->GetLevel() == level) return 1;
  return 0;
}

int BackwardEcoLog::HasEntryAtNextLevel(std::uint32_t level) {
  for (auto& entry : m_entries)
    if (entry->GetLevel() == level + 1) return 1;
  return 0;
}

void BackwardEcoLog::DiscardAbove(std::uint32_t level) {
  // Called inside an edit too, before its new versions are stamped: the
  // entries keep their anchors.
  for (std::size_t i = m_entries.size(); i-- > 0;)
    if (m_entries[i]->GetLevel() > level) m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
  if (m_cursor > m_entries.size()) m_cursor = m_entries.size();
}

int BackwardEcoLog::Clear() {
  m_entries.clear();
  m_cursor = 0;
  return 0;
}

// --- queries

EcoLogEntry* BackwardEcoLog::First() {
  m_cursor = 0;
  return Next();
}

EcoLogEntry* BackwardEcoLog::Next() {
  if (m_cursor >= m_entries.size()) return nullptr;
  EcoLogEntry* entry = m_entries[m_cursor].get();
  if (entry->GetLevel() > CurrentLevel()) return nullptr;
  ++m_cursor;
  return entry;
}

int BackwardEcoLog::CountPending() {
  int count = 0;
  for (EcoLogEntry* e = First(); e != nullptr; e = Next())
    if (e->GetItem() == nullptr || e->GetItem()->kind != kEcoGroupHeader) ++count;
  return count;
}

int BackwardEcoLog::CountChanges() {
  int count = 0;
  for (EcoLogEntry* e = First(); e != nullptr; e = Next()) {
    const CEcoItem* item = e->GetItem();
    if (item == nullptr || (item->kind != kEcoGroupHeader && item->kind != kEcoSynchronized)) ++count;
  }
  return count;
}

int BackwardEcoLog::CountUnrecorded() {
  int count = 0;
  for (EcoLogEntry* e = First(); e != nullptr; e = Next())
    if (e->GetItem() == nullptr) ++count;
  return count;
}

int BackwardEcoLog::IsInStep() {
  ResolveLevels();
  const std::uint32_t now = CurrentLevel();
  const EcoLogEntry* newest = nullptr;
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    const std::uint32_t level = (*it)->GetLevel();
    if (level > now) continue;
    if (newest == nullptr || level > newest->GetLevel()) newest = it->get();
  }
  return newest != nullptr && newest->GetItem() != nullptr && newest->GetItem()->kind == kEcoSynchronized ? 1 : 0;
}

void BackwardEcoLog::TraceFootprintBack(const char* name, std::string* out) {
  if (out == nullptr) return;
  *out = name != nullptr ? name : "";
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) (*it)->TraceFootprint(out);
}

void BackwardEcoLog::ResetStatusTime() {
  if (m_status != nullptr) m_status->SetTime(0);
}

// --- the backward file and the status line

int BackwardEcoLog::SetFilePath(const char* boardPath) {
  CString path(boardPath != nullptr ? boardPath : "");
  if (!path.IsEmpty()) PathChangeExt(path, ".bco");
  m_path = static_cast<const char*>(path);
  return 0;
}

namespace {

// The forward stamp every group header for the schematic carries: the
// netlist stamp of the forward status in force.
std::uint32_t ForwardStamp(PCBDesign* document) {
  const std::int32_t stamp = document->GetEnvironment().GetEcoLink().InForceNetlistTime();
  return stamp > 0 ? static_cast<std::uint32_t>(stamp) : 0u;
}

// Folds the records of list as a change-order file's reduction does:
// nothing before a synchronized mark stays, and a record merges into the
// earlier ones (logged at a lower level) of the same component or net.
void Fold(PCBEcoList* list) {
  CEcoFileReader folder;
  for (CEcoItem* item : TakeAll(list->mainList)) folder.mainList.AddTail(item);
  folder.Collapse();
  for (CEcoItem* item : TakeAll(folder.mainList)) list->mainList.AddTail(item);
}

}  // namespace

int BackwardEcoLog::WriteBackwardFile(PCBDesign* document, CManagedFile* file) {
  if (document == nullptr || (file == nullptr && m_path.empty())) return 1;
  // A status made here is kept only once a group was written: one kept
  // from a save with nothing to hand on would put a "bcostatus" line into
  // every later board file, pending changes or not.
  std::unique_ptr<PCBBcoStatus> made;
  if (m_status == nullptr) {
    made.reset(new (std::nothrow) PCBBcoStatus(0, 0));
    if (made == nullptr) return 1;
  }
  ResolveLevels();
  if (First() == nullptr) return 0;
  PCBEcoList list;
  if (file != nullptr) {
    list.SetFile(file, false);
  } else if (list.Open(m_path.c_str(), "a") != 0) {
    // The changes stay in the log for the next save to write.
    return kEcoCannotOpen;
  }
  // Copies: an entry lets go of its change only once the group is written.
  std::size_t visible = 0;
  int result = 0;
  for (EcoLogEntry* e = First(); e != nullptr && result == 0; e = Next(), ++visible) result = e->CopyInto(&list);
  if (result == 0) {
    Fold(&list);
    list.SetTimeStamp(0);
    result = list.InsertGroupHeader(ForwardStamp(document));
  }
  if (result == 0) result = list.Write(PCBEcoList::kBackwardHeader);
  if (file != nullptr)
    list.SetFile(nullptr, false);
  else if (const int closed = list.Close(); result == 0)
    result = closed;
  if (result != 0) return result;
  // Written: those entries are in the file now and go no second time, and
  // the status says since when they wait for the schematic.
  const bool inStep = IsInStep() != 0;
  if (made != nullptr) m_status = std::move(made);
  m_status->SetTime(inStep ? 0 : static_cast<std::int32_t>(list.GetTimeStamp()));
  m_entries.erase(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(visible));
  m_cursor = 0;
  return 0;
}

int BackwardEcoLog::WriteStatus(PCBDesign* document, CManagedFile* file) {
  if (document == nullptr || file == nullptr) return 1;
  const bool inStep = IsInStep() != 0;
  if (First() != nullptr && !inStep) {
    // Changes are pending as of now. The status keeps that time only once
    // they are in the backward file (WriteBackwardFile): an undo that hides
    // them again leaves the status as the last written group left it.
    PCBBcoStatus now(static_cast<std::int32_t>(std::time(nullptr)), m_status != nullptr ? m_status->GetLevel() : 0);
    return now.Write(file);
  }
  if (m_status != nullptr && !inStep) return m_status->Write(file);
  if (m_status != nullptr) m_status->SetTime(0);
  return 0;
}

char* BackwardEcoLog::ReadStatus(PCBDesign* document, CManagedFile* file, char* line, int size, int* error) {
  if (file == nullptr || line == nullptr) {
    if (error != nullptr) *error = 1;
    return line;
  }
  if (error == nullptr) return line;
  if (document == nullptr) {
    *error = 1;
    return line;
  }
  m_status.reset(new (std::nothrow) PCBBcoStatus(0, 0));
  if (m_status == nullptr) {
    *error = 1;
    return line;
  }
  return m_status->Read(file, line, size, error);
}
