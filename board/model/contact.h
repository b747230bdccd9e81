// The records of a search for the items touching a point: the via, trace
// and area-fill tools hand a list to the design and the items, which
// insert one record per contact they find. Each record owns its two
// buffers; deleting a list's records frees them.
#pragma once

#include <cstdint>
#include <vector>

#include "common/ptrlist.h"

class PCBItem;

class PCBContact {
 public:
  // The item that reports the contact.
  PCBItem* reporter = nullptr;
  // What the caller of the search handed in (not owned).
  void* callerData = nullptr;
  // The reporter's data of the contact (owned).
  std::vector<std::uint8_t> reporterData;
  // The item touched.
  PCBItem* partner = nullptr;
  // The partner's data of the contact (owned).
  std::vector<std::uint8_t> partnerData;
  // Further words a reporter may fill; zero in a new record.
  std::int32_t words[4] = {0, 0, 0, 0};
};

// A list of contact records; the list owns them.
class PCBContactList {
 public:
  PCBContactList() = default;
  ~PCBContactList() { DeleteAll(); }
  PCBContactList(const PCBContactList&) = delete;
  PCBContactList& operator=(const PCBContactList&) = delete;

  // The first record (null for an empty list) and the one after the last
  // First or Next gave (null at the end).
  PCBContact* First() { return static_cast<PCBContact*>(m_iter.First()); }
  PCBContact* Next() { return static_cast<PCBContact*>(m_iter.Next()); }
  // Takes contact (owned from now on) in front of the others.
  void InsertHead(PCBContact* contact) {
    if (contact != nullptr) m_list.AddHead(contact);
  }
  // The number of records (the last index plus one).
  int Count() const { return m_list.GetLastIndex() + 1; }
  // Deletes every record with its buffers; the list is empty afterwards.
  void DeleteAll() {
    for (CPtrDListNode* node = m_list.GetHead(); node != nullptr; node = node->next)
      delete static_cast<PCBContact*>(node->data);
    m_list.RemoveAll();
    m_iter = CPtrDListIter(m_list);
  }

 private:
  CPtrDList m_list;
  CPtrDListIter m_iter{m_list};
};
