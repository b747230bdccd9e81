// The board's change-order list: records made from values, one stamp for
// all of them, and the list written as one group after the file's first
// line.
#include "board/changeorders/pcb_eco_list.h"

#include <strings.h>

#include <cstring>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>

#include "common/managedfile.h"
#include "schematic/changeorders/eco_item.h"

namespace {

// The room of the line a file's first line is read into.
constexpr int kHeaderLineRoom = 1024;

// Only null pointers are refused; an empty string passes and goes into the record as it is.
bool AllGiven(std::initializer_list<const char*> texts) {
  for (const char* text : texts)
    if (text == nullptr) return false;
  return true;
}

// A record of Item with the fields fill sets; null when memory ran out. A
// single text that cannot be copied leaves its field empty: such a record
// writes nothing and says which field it lacks.
template <class Item, class Fill>
CEcoItem* MakeItem(Fill fill) {
  try {
    auto item = std::make_unique<Item>();
    // The unique_ptr still owns the record while fill runs, so a throw from a setter destroys the
    // half-filled record. Only release() hands it to the caller.
    fill(*item);
    return item.release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::tm LocalTimeOf(std::uint32_t seconds) {
  std::tm local{};
  const std::time_t t = static_cast<std::time_t>(seconds);
  // localtime_r answers null when the time cannot be expressed as a calendar date; the reset makes
  // sure no partly filled fields are left behind.
  if (localtime_r(&t, &local) == nullptr) local = std::tm{};
  return local;
}

// Unsigned 32 bits still hold seconds above 2147483647, where a signed 32-bit count would end.
std::uint32_t Now() { return static_cast<std::uint32_t>(std::time(nullptr)); }

}  // namespace

// m_localTime is computed from m_stamp, so this relies on m_stamp being declared first in the
// class: members are initialized in declaration order, whatever the order written here.
PCBEcoList::PCBEcoList() : m_stamp(Now()), m_localTime(LocalTimeOf(m_stamp)) {}

PCBEcoList::~PCBEcoList() = default;

// Takes ownership of item in every case: the list holds it afterwards, or it is deleted here. A
// null from MakeItem arrives as the 1 that the Add, Del and Change methods return.
int PCBEcoList::Append(CEcoItem* item) {
  if (item == nullptr) return 1;
  item->stamp = m_stamp;
  item->status = 0;
  item->active = 1;
  try {
    // The list node needs memory of its own, so this can fail although the record was made; the
    // record is then in no list and has to be deleted here.
    mainList.AddTail(item);
  } catch (const std::bad_alloc&) {
    delete item;
    return 1;
  }
  return 0;
}

// The pattern of all the record makers below: check the texts, fill a record, hand it to Append. A
// null text answers 0 just as success does, so the return value does not tell whether a record was
// added.
int PCBEcoList::AddRefRename(const char* oldRef, const char* newRef) {
  if (!AllGiven({oldRef, newRef})) return 0;
  return Append(MakeItem<CEcoRefRename>([&](CEcoItem& item) {
    item.SetRef(oldRef, m_stamp);
    item.SetNewRef(newRef);
  }));
}

int PCBEcoList::AddNetRename(const char* oldNet, const char* pinList, const char* newNet) {
  if (!AllGiven({oldNet, pinList, newNet})) return 0;
  return Append(MakeItem<CEcoNetRename>([&](CEcoItem& item) {
    item.SetNet(oldNet);
    item.SetPinList(pinList);
    item.SetNewNet(newNet);
  }));
}

// The designator comes last here but first in ChangeFootprint: AddComp("RES", "R0805", "R1")
// against ChangeFootprint("R1", "R0805", "RES"). All are plain strings, so the compiler does not
// notice a swap.
int PCBEcoList::AddComp(const char* partType, const char* footprint, const char* ref) {
  if (!AllGiven({partType, footprint, ref})) return 0;
  return Append(MakeItem<CEcoAddComp>([&](CEcoItem& item) {
    item.SetPartType(partType);
    item.SetFootprint(footprint);
    item.SetRef(ref, m_stamp);
  }));
}

int PCBEcoList::DelComp(const char* ref) {
  if (!AllGiven({ref})) return 0;
  return Append(MakeItem<CEcoDelComp>([&](CEcoItem& item) { item.SetRef(ref, m_stamp); }));
}

int PCBEcoList::AddPinToNet(const char* net, const char* pinList, const char* ref, const char* pin) {
  if (!AllGiven({net, pinList, ref, pin})) return 0;
  return Append(MakeItem<CEcoAddPinToNet>([&](CEcoItem& item) {
    item.SetNet(net);
    item.SetPinList(pinList);
    item.SetRef(ref, m_stamp);
    item.SetPin(pin);
  }));
}

// Fills the same fields as AddPinToNet; only the record's class tells removal from addition.
int PCBEcoList::DelPinFromNet(const char* net, const char* pinList, const char* ref, const char* pin) {
  if (!AllGiven({net, pinList, ref, pin})) return 0;
  return Append(MakeItem<CEcoDelPinFromNet>([&](CEcoItem& item) {
    item.SetNet(net);
    item.SetPinList(pinList);
    item.SetRef(ref, m_stamp);
    item.SetPin(pin);
  }));
}

int PCBEcoList::AddAttrToNet(const char* net, const char* pinList, const char* attrName, const char* value) {
  if (!AllGiven({net, pinList, attrName, value})) return 0;
  return Append(MakeItem<CEcoAddAttrToNet>([&](CEcoItem& item) {
    item.SetNet(net);
    item.SetPinList(pinList);
    item.SetAttrName(attrName);
    item.SetAttrValue(value);
  }));
}

int PCBEcoList::DelAttrFromNet(const char* net, const char* pinList, const char* attrName) {
  if (!AllGiven({net, pinList, attrName})) return 0;
  return Append(MakeItem<CEcoDelAttrFromNet>([&](CEcoItem& item) {
    item.SetNet(net);
    item.SetPinList(pinList);
    item.SetAttrName(attrName);
  }));
}

// The new value goes into the same field that AddAttrToNet fills; the old value is not recorded.
int PCBEcoList::ChangeNetAttrVal(const char* net, const char* pinList, const char* attrName,
                                 const char* newValue) {
  if (!AllGiven({net, pinList, attrName, newValue})) return 0;
  return Append(MakeItem<CEcoChangeNetAttrVal>([&](CEcoItem& item) {
    item.SetNet(net);
    item.SetPinList(pinList);
    item.SetAttrName(attrName);
    item.SetAttrValue(newValue);
  }));
}

int PCBEcoList::ChangeFootprint(const char* ref, const char* newFootprint, const char* partType) {
  if (!AllGiven({ref, newFootprint, partType})) return 0;
  return Append(MakeItem<CEcoFootprintChange>([&](CEcoItem& item) {
    item.SetRef(ref, m_stamp);
    item.SetFootprint(newFootprint);
    item.SetPartType(partType);
  }));
}

int PCBEcoList::AddAttrToComp(const char* ref, const char* attrName, const char* value) {
  if (!AllGiven({ref, attrName, value})) return 0;
  return Append(MakeItem<CEcoAddAttrToComp>([&](CEcoItem& item) {
    item.SetRef(ref, m_stamp);
    item.SetAttrName(attrName);
    item.SetAttrValue(value);
  }));
}

int PCBEcoList::DelAttrFromComp(const char* ref, const char* attrName) {
  if (!AllGiven({ref, attrName})) return 0;
  return Append(MakeItem<CEcoDelAttrFromComp>([&](CEcoItem& item) {
    item.SetRef(ref, m_stamp);
    item.SetAttrName(attrName);
  }));
}

int PCBEcoList::ChangeCompAttrVal(const char* ref, const char* attrName, const char* newValue) {
  if (!AllGiven({ref, attrName, newValue})) return 0;
  return Append(MakeItem<CEcoChangeCompAttrVal>([&](CEcoItem& item) {
    item.SetRef(ref, m_stamp);
    item.SetAttrName(attrName);
    item.SetAttrValue(newValue);
  }));
}

int PCBEcoList::AddNet(const char* net) {
  if (!AllGiven({net})) return 0;
  return Append(MakeItem<CEcoAddNet>([&](CEcoItem& item) { item.SetNet(net); }));
}

// Goes to the head while Append adds at the tail, so records added later stay behind the header. A
// second call puts another header in front of the first.
int PCBEcoList::InsertGroupHeader(std::uint32_t number) {
  CEcoItem* header = MakeItem<CEcoGroupHeader>([&](CEcoGroupHeader& item) { item.SetGroupNumber(number); });
  if (header == nullptr) return 1;
  header->stamp = m_stamp;
  try {
    mainList.AddHead(header);
  } catch (const std::bad_alloc&) {
    delete header;
    return 1;
  }
  return 0;
}

void PCBEcoList::SetTimeStamp(std::uint32_t seconds) {
  // The stamp is settled before the local time and the records take it, so with seconds 0 the
  // clock is read once and all of them agree.
  m_stamp = seconds != 0 ? seconds : Now();
  m_localTime = LocalTimeOf(m_stamp);
  for (CPtrDListNode* n = mainList.GetHead(); n; n = n->next) static_cast<CEcoItem*>(n->data)->stamp = m_stamp;
}

int PCBEcoList::WriteHeader(const char* header) {
  // A file the table suspended behind the owner's back is looked at too:
  // the mode switches reopen it, and a new file must not go without its
  // first line only because other files were in use.
  if (m_file == nullptr || header == nullptr) return 0;
  if (m_file->m_state != MF_STATE_OPEN && m_file->m_state != MF_STATE_SUSPENDED) return 0;
  // A copy, because the mode is switched to reading next and this one has to be restored
  // afterwards.
  const std::string keptMode = m_file->m_mode;
  int rc = m_file->ChangeMode("rt");
  if (rc != 0) return rc;
  bool lacking = true;
  if (m_file->m_state == MF_STATE_OPEN) {
    char line[kHeaderLineRoom];
    int readCode = 0;
    const char* first = m_file->ReadLine(line, sizeof line, &readCode);
    // Null with a zero code means there was no line to read, as in an empty file; that counts as
    // lacking the header and is not an error.
    if (first == nullptr && readCode != 0) {
      // Back to the owner's mode before answering, so that the file is
      // still the one the owner opened.
      m_file->ChangeMode(keptMode.c_str());
      return readCode;
    }
    // The comparison stops before the header's line feed. With "ABC\n" the length is 3, so a first
    // line "abc" matches, and so does "ABCD", since only the first 3 characters count.
    const std::size_t length = std::strcspn(header, "\n");
    lacking = first == nullptr || strncasecmp(first, header, length) != 0;
  }
  // The owner's mode must be back before printing, as "rt" only reads.
  rc = m_file->ChangeMode(keptMode.c_str());
  if (rc != 0) return rc;
  return lacking ? m_file->Printf("%s", header) : 0;
}

int PCBEcoList::Write(const char* header) {
  if (m_file == nullptr || m_file->m_state == MF_STATE_FAILED) return 1;
  int rc = WriteHeader(header);
  if (rc != 0) return rc;
  CPtrDListNode* head = mainList.GetHead();
  // An empty list gets a header too, so it is written as a group without records. The header stays
  // in the list, and a second Write does not insert another.
  if (head == nullptr || static_cast<CEcoItem*>(head->data)->kind != kEcoGroupHeader) {
    rc = InsertGroupHeader(0);
    if (rc != 0) return rc;
  }
  for (CPtrDListNode* n = mainList.GetHead(); n; n = n->next) {
    rc = static_cast<CEcoItem*>(n->data)->Write(m_file);
    // Stops at the first failing record; what was written before it is not taken back.
    if (rc != 0) return rc;
  }
  return 0;
}
