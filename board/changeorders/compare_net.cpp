#include "board/changeorders/compare_net.h"

#include <strings.h>

#include <cstring>
#include <new>

#include "schematic/changeorders/eco_item.h"

namespace {

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The texts of one record in the order the record list takes them: net,
// pin text, then up to two more (reference designator and pin, or key and
// value).
struct RecordTexts {
  const std::string* net = nullptr;
  const std::optional<std::string>* pins = nullptr;
  const std::string* third = nullptr;
  const std::string* fourth = nullptr;
};

// Makes a record of kind with its texts and hands it to eco: 0, or 1 when
// the record or one of its texts could not be made or eco refused it.
int AppendTo(EcoRecordList* eco, int kind, const RecordTexts& texts) {
  CEcoItem* record = nullptr;
  try {
    // The record takes its kind and stamp (0) from the blank.
    CEcoItem blank;
    blank.kind = kind;
    record = MakeEcoItem(kind, blank);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  if (!record) return 1;
  int rc = 0;
  switch (kind) {
    case kEcoNetRename:
      // The name decided on stands first, the name the net had last.
      rc |= record->SetNet(texts.net->c_str());
      rc |= record->SetNewNet(texts.third->c_str());
      break;
    case kEcoAddPinToNet:
    case kEcoDelPinFromNet:
      rc |= record->SetNet(texts.net->c_str());
      rc |= record->SetRef(texts.third->c_str(), 0);
      rc |= record->SetPin(texts.fourth->c_str());
      break;
    case kEcoAddAttrToNet:
    case kEcoChangeNetAttrVal:
      rc |= record->SetNet(texts.net->c_str());
      rc |= record->SetAttrName(texts.third->c_str());
      rc |= record->SetAttrValue(texts.fourth->c_str());
      break;
    case kEcoDelAttrFromNet:
      rc |= record->SetNet(texts.net->c_str());
      rc |= record->SetAttrName(texts.third->c_str());
      break;
    default:  // "*addnet": the name alone
      rc |= record->SetNet(texts.net->c_str());
      break;
  }
  // A net without pins has no pin text; the record then carries no list.
  if (texts.pins && texts.pins->has_value()) rc |= record->SetPinList((*texts.pins)->c_str());
  if (rc) {
    delete record;
    return 1;
  }
  return eco->AppendRecord(record) ? 1 : 0;
}

// The next automatic name; false when there is no counter or generator or
// it made an empty name.
bool GenerateName(int* counter, CompareNameGenerator generator, std::string* name) {
  if (!counter || !generator) return false;
  char buffer[100] = {};
  generator(counter, buffer);
  buffer[sizeof buffer - 1] = '\0';
  if (!buffer[0]) return false;
  *name = buffer;
  return true;
}

// "*addnet", one "*addattrtonet" per attribute and one "*addpintonet" per
// pin of net, the pins held by skipPinsOf (when given) left out.
int WriteNewNet(EcoRecordList* eco, CompareNet& net, const CompareNet* skipPinsOf, int* counter,
                CompareNameGenerator generator) {
  if (IsGeneratedNetName(net.name)) GenerateName(counter, generator, &net.name);
  const std::optional<std::string> pinText = net.PinText();
  if (AppendTo(eco, kEcoAddNet, {&net.name, nullptr, nullptr, nullptr})) return 1;
  for (const auto& [key, value] : net.attributes)
    if (AppendTo(eco, kEcoAddAttrToNet, {&net.name, &pinText, &key, &value})) return 1;
  for (const CompareNetPin& pin : net.pins) {
    if (skipPinsOf && skipPinsOf->HoldsPin(pin.refdes, pin.pinName)) continue;
    if (AppendTo(eco, kEcoAddPinToNet, {&net.name, &pinText, &pin.refdes, &pin.pinName})) return 1;
  }
  return 0;
}

}  // namespace

bool IsGeneratedNetName(const std::string& name) { return name.rfind("NN_", 0) == 0 || name.rfind("NET_", 0) == 0; }

// ---------------------------------------------------------------------------
// CompareNet

std::optional<std::string> CompareNet::PinText() const {
  if (pins.empty()) return std::nullopt;
  std::string text;
  for (const CompareNetPin& pin : pins) {
    if (!text.empty()) text += ',';
    text += pin.refdes + "." + pin.pinName;
  }
  return text;
}

const std::string* CompareNet::FindAttribute(const std::string& key) const {
  for (const auto& attribute : attributes)
    if (SameText(attribute.first, key)) return &attribute.second;
  return nullptr;
}

bool CompareNet::HoldsPin(const std::string& refdes, const std::string& pinName) const {
  for (const CompareNetPin& pin : pins)
    if (SameText(pin.refdes, refdes) && SameText(pin.pinName, pinName)) return true;
  return false;
}

int CompareNet::CountUnmatchedPins() const {
  int n = 0;
  for (const CompareNetPin& pin : pins)
    if (pin.IsUnmatched()) ++n;
  return n;
}

// ---------------------------------------------------------------------------
// CompareNetList

CompareNetList::~CompareNetList() { DestroyAll(); }

void CompareNetList::Append(CompareNet* net) {
  if (net) m_nets.push_back(net);
}

CompareNet* CompareNetList::At(int index) const {
  return index >= 0 && index < Count() ? m_nets[static_cast<std::size_t>(index)] : nullptr;
}

CompareNet* CompareNetList::First() {
  m_position = 0;
  return m_nets.empty() ? nullptr : m_nets[0];
}

CompareNet* CompareNetList::Next() {
  if (m_position < m_nets.size()) ++m_position;
  return m_position < m_nets.size() ? m_nets[m_position] : nullptr;
}

void CompareNetList::TakeGeneratedNames(int* counter, CompareNameGenerator generator) {
  for (CompareNet* net : m_nets) {
    if (net->IsHandled() || !net->counterpart || net->counterpart->IsHandled()) continue;
    if (!(net->flags & CompareNet::kNameDiffers) || !IsGeneratedNetName(net->name)) continue;
    const std::string target = net->TargetName();
    if (IsGeneratedNetName(target)) {
      // One made-up name is as good as another: no rename for it.
      net->name = target;
      net->flags &= ~CompareNet::kNameDiffers;
    } else if (counter != nullptr && *counter != 0) {
      // The rename record that follows carries the new name; a counter of
      // 0 leaves the name for the record to carry as it is.
      GenerateName(counter, generator, &net->name);
    }
  }
}

int CompareNetList::WriteNetRenames(EcoRecordList* eco) {
  if (!eco) return 1;
  for (CompareNet* net : m_nets) {
    if (!net->counterpart || net->counterpart->IsHandled() || !(net->flags & CompareNet::kNameDiffers)) continue;
    const std::optional<std::string> pinText = net->PinText();
    if (AppendTo(eco, kEcoNetRename, {&net->TargetName(), &pinText, &net->name, nullptr})) return 1;
  }
  return 0;
}

int CompareNetList::WriteAttributeChanges(EcoRecordList* eco, CompareNetList* other) {
  if (!eco || !other) return 1;
  for (CompareNet* net : m_nets) {
    CompareNet* c = net->counterpart;
    if (!c || !(net->flags & CompareNet::kAttributesDiffer)) continue;
    const std::optional<std::string> pinText = net->PinText();
    for (const auto& [key, value] : net->attributes) {
      const std::string* theirs = c->FindAttribute(key);
      if (!theirs) {
        if (AppendTo(eco, kEcoAddAttrToNet, {&net->name, &pinText, &key, &value})) return 1;
      } else if (!SameText(*theirs, value)) {
        if (AppendTo(eco, kEcoChangeNetAttrVal, {&net->name, &pinText, &key, &value})) return 1;
      }
    }
    const std::optional<std::string> theirPins = c->PinText();
    for (const auto& attribute : c->attributes) {
      if (net->FindAttribute(attribute.first)) continue;
      if (AppendTo(eco, kEcoDelAttrFromNet, {&c->name, &theirPins, &attribute.first, nullptr})) return 1;
    }
  }
  return 0;
}

int CompareNetList::WritePinRemovals(EcoRecordList* eco, CompareNetList* other) {
  if (!eco || !other) return 1;
  for (CompareNet* net : other->m_nets) {
    if (net->counterpart) continue;
    int n = net->CountUnmatchedPins();
    const std::optional<std::string> pinText = net->PinText();
    for (const CompareNetPin& pin : net->pins) {
      if (!pin.IsUnmatched()) continue;
      // The last unmatched pin stays: the net is not emptied here.
      if (--n == 0) break;
      if (AppendTo(eco, kEcoDelPinFromNet, {&net->name, &pinText, &pin.refdes, &pin.pinName})) return 1;
    }
    net->flags |= CompareNet::kHandled;
  }
  for (CompareNet* net : m_nets) {
    CompareNet* c = net->counterpart;
    if ((net->flags & CompareNet::kExcluded) || !c || c->IsHandled()) continue;
    int n = c->CountUnmatchedPins();
    const std::optional<std::string> theirPins = c->PinText();
    for (const CompareNetPin& pin : c->pins) {
      if (n <= 1) break;
      if (!pin.IsUnmatched() || net->HoldsPin(pin.refdes, pin.pinName)) continue;
      if (AppendTo(eco, kEcoDelPinFromNet, {&c->name, &theirPins, &pin.refdes, &pin.pinName})) return 1;
      --n;
    }
    if (n <= 1) c->flags |= CompareNet::kHandled;
  }
  return 0;
}

int CompareNetList::WriteNetAdditions(EcoRecordList* eco, CompareNetList* other, int* counter,
                                      CompareNameGenerator generator) {
  if (!eco || !other) return 1;
  for (CompareNet* net : m_nets) {
    if (net->flags & CompareNet::kExcluded) continue;
    CompareNet* c = net->counterpart;
    if (!c || c->IsHandled()) {
      if (WriteNewNet(eco, *net, nullptr, counter, generator)) return 1;
    } else if (c->CountUnmatchedPins() > 0) {
      const std::optional<std::string> pinText = net->PinText();
      for (const CompareNetPin& pin : net->pins) {
        if (c->HoldsPin(pin.refdes, pin.pinName)) continue;
        if (AppendTo(eco, kEcoAddPinToNet, {&net->name, &pinText, &pin.refdes, &pin.pinName})) return 1;
      }
    } else {
      if (WriteNewNet(eco, *net, c, counter, generator)) return 1;
    }
  }
  return 0;
}

void CompareNetList::DestroyAll() {
  for (CompareNet* net : m_nets) delete net;
  m_nets.clear();
  m_position = 0;
}
