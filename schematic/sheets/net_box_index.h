// The boxes of the nets of a page's wire list (or bus list), kept exact while
// the page changes, edits open or not, so that a merge finds the nets whose
// box meets a net's without walking the whole list.
//
// The nets are numbered in list order (their slots) and filed in the cells of
// a uniform grid that their bounding boxes cover; a box covering too many
// cells, or one given in reversed corner order, is filed apart with the boxes
// every search looks at. Near answers the slots of the nets whose box meets a
// rectangle in ascending order, which is the order of a walk of the list.
//
// Why the answers stay exact:
// - Boxes: a net tells its watcher every change of its box and its
//   destruction (CNetBoxWatcher; the net changes its box in one place only).
//   A net whose box changed is filed again before the next search; one
//   destroyed is dropped.
// - Membership and order: the page's lists only grow at the tail, and a net
//   leaves the wire or bus list only through the page's RemoveWire and
//   RemoveBus, the merges (both call Forget), just before it is destroyed
//   (Released), or with all the others in Clear (Reset). So the nodes the
//   list holds beyond the nets the index holds are the newest ones at its
//   tail: Follow files them in order.
// - A list that does not agree with that (fewer nodes than held nets; a head
//   other than the first held net's node; a node before the new ones other
//   than the last held net's; a net listed twice) was changed another way:
//   the index is built again from the list, or while a walk over its slots
//   is under way refuses (Follow answers false) so that the caller walks the
//   list itself.
#pragma once

#include <cstdint>
#include <vector>

#include "schematic/objects/geometry.h"
#include "schematic/objects/net_object.h"

class CPageObjList;
struct CPtrDListNode;

class CNetBoxIndex final : public CNetBoxWatcher {
 public:
  CNetBoxIndex() = default;
  // Lets go of every net it holds.
  ~CNetBoxIndex();
  CNetBoxIndex(const CNetBoxIndex&) = delete;
  CNetBoxIndex& operator=(const CNetBoxIndex&) = delete;

  // Brings the index up to date with list (the list it indexes): nets
  // appended since are filed; a list changed otherwise is indexed anew, which
  // a walk under way forbids. True when the index now answers for the list.
  bool Follow(CPageObjList* list);
  // Lets go of every net and forgets the list (it is being emptied).
  void Reset();
  // Net leaves the list (told just before or after it is taken off).
  void Forget(CNetObject* net);

  // The slots of the nets whose box meets box (any corner order), ascending.
  // The answer lives until the next call.
  const std::vector<int>& Near(const CSchRect& box);
  // Changes whenever a net is filed, filed again or dropped: an answer of
  // Near is out of date once it moved.
  std::uint64_t GetVersion() const { return m_version; }
  // The net and list node of a slot; null once the net left.
  CNetObject* NetAt(int slot) const { return m_slots[static_cast<std::size_t>(slot)].net; }
  CPtrDListNode* NodeAt(int slot) const { return m_slots[static_cast<std::size_t>(slot)].node; }
  // The node holding net, null when the index does not hold it.
  CPtrDListNode* NodeOf(const CNetObject* net) const;
  int GetNetCount() const { return m_held; }

  // A walk over the slots in order: while one lives the slots keep their
  // numbers (the index is not built again).
  class Walk {
   public:
    explicit Walk(CNetBoxIndex* index) : m_index(index) { ++m_index->m_walks; }
    ~Walk() { --m_index->m_walks; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

   private:
    CNetBoxIndex* m_index;
  };

  void BoxChanged(CNetObject* net, int tag) override;
  void Released(CNetObject* net, int tag) override;

 private:
  struct Slot {
    CNetObject* net = nullptr;     // null: the net left
    CPtrDListNode* node = nullptr;
    CSchRect box;                  // normalised, as filed
    int c0 = 0, r0 = 0, c1 = -1, r1 = -1;  // cells filed in; c1 < c0: filed with the wide ones
    int prev = -1, next = -1;      // neighbouring held slots
    bool dirty = false;            // the box changed since it was filed
  };

  void Build(CPageObjList* list);
  // Files the net of node in a new slot at the end; false (and the index
  // broken) when the index holds the net already.
  bool Append(CPtrDListNode* node);
  void File(int slot);
  void Unfile(int slot);
  void Drop(int slot);
  bool Holds(const CNetObject* net, int tag) const {
    return tag >= 0 && static_cast<std::size_t>(tag) < m_slots.size() && m_slots[static_cast<std::size_t>(tag)].net == net;
  }
  int ColumnOf(long long x) const;
  int RowOf(long long y) const;

  std::vector<Slot> m_slots;
  int m_first = -1, m_last = -1;  // first and last held slots
  int m_held = 0;
  std::vector<std::vector<int>> m_cells;  // m_columns * m_rows, slots in no order
  std::vector<int> m_wide;                // slots searched every time
  long long m_originX = 0, m_originY = 0;
  int m_shift = 0;
  int m_columns = 0, m_rows = 0;
  std::vector<int> m_dirty;
  std::vector<std::uint32_t> m_seen;  // per slot: the search that last took it
  std::uint32_t m_search = 0;
  std::vector<int> m_answer;
  std::uint64_t m_version = 0;
  int m_builtWith = 0;  // nets held when last built
  int m_changes = 0;    // filings since: many make a new grid worth building
  bool m_built = false;
  bool m_broken = false;  // a net listed twice: the list is walked until it is built again
  int m_walks = 0;
};
