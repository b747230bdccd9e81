// A singly linked chain of owned entries in the order they were appended,
// with head, tail and count: the index lists of the model library and of the
// symbol index file. Entry has a member `Entry* next`.
#pragma once

template <class Entry>
struct CEntryChain {
  CEntryChain() = default;
  ~CEntryChain() { Clear(); }
  CEntryChain(const CEntryChain&) = delete;
  CEntryChain& operator=(const CEntryChain&) = delete;

  void Append(Entry* entry) {
    entry->next = nullptr;
    if (tail) {
      tail->next = entry;
    } else {
      head = entry;
    }
    tail = entry;
    ++count;
  }
  // Takes entry (which is in the chain) out without deleting it.
  void Unlink(Entry* entry) {
    Entry* before = nullptr;
    for (Entry* e = head; e && e != entry; e = e->next) before = e;
    if (before) {
      before->next = entry->next;
    } else {
      head = entry->next;
    }
    if (tail == entry) tail = before;
    --count;
  }
  // Deletes every entry.
  void Clear() {
    while (head) {
      Entry* next = head->next;
      delete head;
      head = next;
    }
    tail = nullptr;
    count = 0;
  }

  Entry* head = nullptr;
  Entry* tail = nullptr;
  int count = 0;
};
