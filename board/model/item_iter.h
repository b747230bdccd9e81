// Cursors over plain lists of board items (CPtrDList of PCBItem pointers).
//
// ItemIter walks lists that do not own their items (nets gathered for a
// command, the nets a component touches, layers or items collected for a
// dialog): a sort and a search by net name, and item operations forwarded
// to every element. GraphicIter maintains lists that own their items (a
// footprint's graphics, an aperture's shapes, items an import or a tool
// made): walking, appending, counting, deleting and writing them all.
//
// A cursor holds the list it is bound to (not owned) and its current node
// (null before the first and after the last). Destroying a cursor leaves the
// list and its items alone; several cursors may look at one list. A cursor
// bound to no list answers as for an empty list.
//
// Forwarded operations visit every element from head to tail: status codes
// are or-ed, counts summed; a writer stops at the first non-zero result.
#pragma once

#include <cstdint>
#include <vector>

class CManagedFile;
class CPtrDList;
class PCBItem;
class PCBItemContext;
class PCBItemList;
class PolyItemIter;
struct PCBTestPointRecord;
struct CPtrDListNode;

class ItemIter {
 public:
  ItemIter() = default;
  explicit ItemIter(CPtrDList* list) { Attach(list); }

  // Binds the cursor to list (may be null); the cursor goes to its head.
  ItemIter& Attach(CPtrDList* list);
  CPtrDList* GetList() const { return m_list; }
  CPtrDListNode* GetCursor() const { return m_cursor; }

  // Sorts the elements by net name without regard to case (letters folded
  // to lower case, so '_' sorts before every letter). A Shell sort that
  // moves only the element pointers between the nodes; names equal without
  // case keep the order the gap steps leave. An element without a name
  // sorts as an empty name. The cursor is left on a node of the last
  // comparison; start a fresh walk afterwards.
  void SortByName();
  // The first element (from the head) whose net name equals text without
  // regard to case; the cursor stays on its node. Null text: null at once,
  // the cursor untouched. Elements without a name are passed over.
  PCBItem* FindByName(const char* text);
  // The cursor to the element at index (0 the head): its item; past the
  // end or for a negative index the cursor leaves the list (null).
  PCBItem* GoTo(int index);
  // CollectPadstacks(list) of every element, the results or-ed: 0 when
  // every element succeeded.
  int CollectPadstacks(PCBItemList* list);
  // AddConnectionsTo(componentId, list) of every element, summed: the
  // number of nets that added themselves.
  int AddConnectionsTo(std::int32_t componentId, PCBItemList* list);
  // The nets' connection ends on the pins take the pins' positions, and
  // the nets whose connections end on the pins rebuild them: each element
  // that is a net, in list order.
  void MoveConnectionEnds(PolyItemIter* pins);
  void RebuildRatsForPins(PCBItemContext* ctx, PolyItemIter* pins);
  // The test points of every element that is a net (its DiffTestPoints
  // with apply); the versions made are appended to versions in list order
  // for the caller to put in place. 1 when any net differed, else 0.
  int DiffTestPoints(std::vector<PCBTestPointRecord>* records, int apply, std::vector<PCBItem*>* versions);
  // ApplyTestPoints of every element that is a net.
  void ApplyTestPoints(const std::vector<PCBTestPointRecord>* records);

 private:
  CPtrDList* m_list = nullptr;
  CPtrDListNode* m_cursor = nullptr;
};

class GraphicIter {
 public:
  GraphicIter() = default;
  explicit GraphicIter(CPtrDList* list) { Attach(list); }

  GraphicIter& Attach(CPtrDList* list);
  CPtrDList* GetList() const { return m_list; }
  CPtrDListNode* GetCursor() const { return m_cursor; }

  // The cursor to the head (tail): its item, null for an empty list.
  PCBItem* First();
  PCBItem* Last();
  // Without a current node nothing moves (null); otherwise the cursor moves
  // on: the item there, null at the end.
  PCBItem* Next();
  // The item goes after the tail; the cursor stays on its node.
  void Append(PCBItem* item);
  int GetCount() const;
  // Deletes every item (through its virtual destructor), then RemoveAll.
  void DeleteAll();
  // Frees every node; the items are left alone.
  void RemoveAll();
  // WriteRecord(ctx, file) of each item in turn while every result so far
  // is 0: 0 (also for an empty list), else the first non-zero result.
  int WriteAll(PCBItemContext* ctx, CManagedFile* file);

 private:
  CPtrDList* m_list = nullptr;
  CPtrDListNode* m_cursor = nullptr;
};
