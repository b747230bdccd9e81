// Pointer lists and collections: the plain doubly linked list of untyped
// pointers that most programs keep their objects in, a small iterator over it,
// and the bounded most-recent-last collection built on it.
//
// The list owns its nodes, never the objects the data pointers point to.
// Single-threaded.
#pragma once

#include <cstdint>

// One list node. The fields are public because callers walk the chain
// directly (node = node->next).
struct CPtrDListNode {
  CPtrDListNode* next;
  CPtrDListNode* prev;
  void* data;
};

// An external cursor: a cell holding a node of some list, or null for "no
// node". Cursors are plain values held by the caller; CPtrDList::NewCursor
// allocates one on the heap (free it with delete). Operations that take a
// cursor by reference move it. A cursor does not keep its node alive: after a
// node is removed through another cursor, or by RemoveAll or Sort, cursors
// still on it must not be used.
struct CPtrDListCursor {
  CPtrDListNode* node = nullptr;
};

class CPtrDList {
 public:
  CPtrDList();
  // Frees every node (as RemoveAll); the pointed-to objects are left alone.
  ~CPtrDList();
  CPtrDList(const CPtrDList&) = delete;
  CPtrDList& operator=(const CPtrDList&) = delete;

  // Number of elements minus one: -1 when empty.
  int GetLastIndex() const { return m_lastIndex; }
  int GetCount() const { return m_lastIndex + 1; }
  CPtrDListNode* GetHead() const { return m_head; }
  CPtrDListNode* GetTail() const { return m_tail; }
  // A count that grows with every change of the chain (a node added,
  // removed or moved, the list emptied or sorted), so that a record made
  // from a walk of the list can tell whether it still describes it. A
  // node's data replaced in place is not counted.
  std::uint64_t GetChangeCount() const { return m_changes; }

  CPtrDListNode* AddHead(void* data);
  CPtrDListNode* AddTail(void* data);

  // Inserts after (before) the cursor's node and moves the cursor to the new
  // node. With an empty cursor both append at the end and move the cursor
  // there.
  void InsertAfter(void* data, CPtrDListCursor& cursor);
  void InsertBefore(void* data, CPtrDListCursor& cursor);

  // 0 when the list already holds data (the cursor is left where it was);
  // otherwise InsertAfter at the cursor and 1.
  int AddIfAbsent(void* data, CPtrDListCursor& cursor);

  // Unlinks and frees the cursor's node; the cursor moves to the following
  // node (null at the end). Returns the new last index, or 0 when the list
  // became empty or the cursor was empty.
  int RemoveAt(CPtrDListCursor& cursor);

  // 1 and the first node holding data stored in node when found, else 0
  // (node untouched).
  int Find(void* data, CPtrDListNode*& node) const;

  // 0-based position of the cursor's node; -1 for an empty cursor or a node
  // that is not in this list.
  int IndexOf(const CPtrDListCursor& cursor) const;

  // Move the cursor to the next (previous) node and return its data; null
  // when there is none, and the cursor then stays.
  void* CursorNext(CPtrDListCursor& cursor) const;
  void* CursorPrev(CPtrDListCursor& cursor) const;

  // Moves the cursor's node to the front; the cursor stays on it.
  void MoveToHead(CPtrDListCursor& cursor);

  // Frees every node; returns 0.
  int RemoveAll();

  // A new heap cursor on the first node (null node when empty); the caller
  // deletes it.
  CPtrDListCursor* NewCursor() const;

  // The front mark: the data pointer that ends a leading group of shared
  // elements (lists of schematic items keep the items they share with a
  // symbol or another list in front). Null when there is no such group.
  // Removing the marked element moves the mark to the element before it
  // (null when there is none); RemoveAll clears it; Sort keeps it.
  void* GetFrontMark() const { return m_frontMark; }
  void SetFrontMark(void* data) { m_frontMark = data; }

  // Sorts the data pointers with the standard quick sort. compare receives
  // two pointers to elements, i.e. two void* const* disguised as
  // const void*, exactly as qsort passes them. Equal elements have no
  // guaranteed order. All nodes are replaced, so cursors become invalid.
  void Sort(int (*compare)(const void*, const void*));

 private:
  void Unlink(CPtrDListNode* node);

  int m_lastIndex;
  CPtrDListNode* m_head;
  CPtrDListNode* m_tail;
  void* m_frontMark = nullptr;
  std::uint64_t m_changes = 0;
};

// A forward/backward walk over one list. A walk starts with GetAt(0) (the
// first node's data) and continues with Next; a backward walk starts with
// Prev on an iterator that is not positioned.
class CPtrDListIter {
 public:
  explicit CPtrDListIter(CPtrDList& list) : m_list(&list), m_current(nullptr) {}

  // The following node's data; null (and no longer positioned) past the end
  // or when not positioned.
  void* Next();
  // The previous node's data; when not positioned, the last node's data.
  // Null (and no longer positioned) before the start.
  void* Prev();
  // Positions on the first node, steps forward n times and returns the data
  // reached; null (not positioned) when the list is shorter or n < 0.
  void* GetAt(int n);

  // Positions on the first node and returns its data (null when empty).
  void* First() { return GetAt(0); }
  // Unlinks the node the iterator stands on and moves to the following
  // node, whose data is answered (null, not positioned, at the end or when
  // the iterator was not positioned).
  void* RemoveCurrent();

  // The node the iterator stands on, null when not positioned.
  CPtrDListNode* GetCurrent() const { return m_current; }

 private:
  CPtrDList* m_list;
  CPtrDListNode* m_current;
};

// A bounded most-recent-last collection. Derived classes decide what happens
// to an element that falls out (Discard); the collection itself never frees
// an element.
class CPtrCollection {
 public:
  // capacity: the most elements kept; 0 gives the default of 20, a negative
  // value means no limit.
  explicit CPtrCollection(int capacity = 0);
  // Frees the list and the iterator, not the elements (no Discard).
  virtual ~CPtrCollection();
  CPtrCollection(const CPtrCollection&) = delete;
  CPtrCollection& operator=(const CPtrCollection&) = delete;

  // Not called by the collection; derived collections answer 0.
  virtual int Compare(void* a, void* b);
  // Called for every element the collection lets go of (trimming, Clear).
  // The base keeps nothing and does nothing.
  virtual void Discard(void* element);

  // Nothing for null; otherwise appends and drops the oldest elements
  // (through Discard) beyond the capacity.
  void Add(void* element);
  // Unlinks the newest element and returns it (no Discard); null when empty.
  void* RemoveNewest();
  // The n-th element counted from the newest (1 = newest); null when there
  // are fewer or n < 1.
  void* GetNth(int n);
  // Removes the newest element and passes it to Discard until empty.
  void Clear();

  int GetCount() const { return m_list->GetCount(); }
  int GetCapacity() const { return m_capacity; }
  CPtrDList& GetList() { return *m_list; }
  CPtrDListIter& GetIter() { return *m_iter; }

 private:
  void Trim();

  int m_capacity;
  CPtrDList* m_list;
  CPtrDListIter* m_iter;
};

// Appends every pointer of source that target does not hold yet, in source
// order (a pointer source holds twice goes over once), then empties source.
void MoveNewItems(CPtrDList& target, CPtrDList& source);

// Whether list (may be null) holds item.
bool PtrListHolds(const CPtrDList* list, const void* item);
// Takes the first node holding item out of list (may be null); false when
// there is none. The item itself is left alone.
bool PtrListRemove(CPtrDList* list, const void* item);
