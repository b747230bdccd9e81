// The typed view of a list of grid values (lengths in inches) that the
// snap grid settings, the grid dialogs and some tools keep: a CPtrDList
// whose elements are separately allocated doubles that belong to the list,
// seen through a cursor with sorting, lookup within a tolerance and
// comparison.
//
// The view does not own the list: several views may look at one list, and
// destroying a view leaves the list and its values alone. Whoever keeps the
// list frees its values with Clear before letting it go.
#pragma once

class CPtrDList;
struct CPtrDListNode;

class GridValueList {
 public:
  GridValueList() = default;
  explicit GridValueList(CPtrDList* list) { Attach(list); }

  // Binds the view to list (may be null); the cursor starts at its head.
  GridValueList& Attach(CPtrDList* list);
  CPtrDList* GetList() const { return m_list; }

  // The cursor to the head (tail) node: its value, null for an empty list.
  double* First();
  double* Last();
  // Without a current node nothing moves and null is answered; otherwise
  // the cursor moves on: the value there, null past the end.
  double* Next();
  // The value at the cursor, null when there is none.
  double* Current() const;
  // The number of values.
  int Count() const;

  // A new value at the tail; the cursor moves to it.
  void Append(double value);
  // Frees every value and empties the list.
  void Clear();
  // Ascending by value (exact comparison; equal values keep their places
  // relative to each other as the gap steps leave them).
  void Sort();
  // The position of the first value equal to value within 1e-6, -1 when
  // none.
  int IndexOf(double value) const;
  // The node at a position, null for a negative or too large one.
  CPtrDListNode* NodeAt(int position) const;
  bool HasPosition(int position) const { return NodeAt(position) != nullptr; }
  // 0 when both lists hold exactly the same values in the same order, -1
  // otherwise.
  int Compare(const GridValueList& other) const;
  // Appends a copy of every value to other's list.
  void CopyTo(GridValueList& other) const;

 private:
  CPtrDList* m_list = nullptr;
  CPtrDListNode* m_cursor = nullptr;
};
