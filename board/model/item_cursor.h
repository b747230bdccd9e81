// A cursor over a design's item list that a long walk can lay aside and
// take up again: the n-th live item, the next one after it, and a saved
// position that a nested walk restores when it is done. Live here means
// not superseded and stamped at most with the level the caller names, so
// a walk may look at the board as it stood at an earlier level; unlike
// PCBLiveWalk it passes over newer items rather than stopping at them.
#pragma once

#include <cstdint>

#include "common/ptrlist.h"

class PCBDesign;
class PCBItem;

class ItemCursor {
 public:
  explicit ItemCursor(PCBDesign& design) : m_design(&design) {}

  // Keeps the cursor's position; Restore goes back to it when one was
  // kept (and forgets it), else leaves the cursor where it is.
  void Save();
  void Restore();
  // The item at position n (from 0) among the live items, the cursor left
  // on it; null (the cursor off the list) when there are fewer.
  PCBItem* NthLiveItem(int n, std::int32_t level);
  // The next live item after the cursor (the first when the cursor is off
  // the list), the cursor left on it; null at the end.
  PCBItem* NextLiveItem(std::int32_t level);
  // The item under the cursor, null when it is off the list.
  PCBItem* Current() const;

 private:
  // The first live item from node on (node itself included).
  CPtrDListNode* LiveFrom(CPtrDListNode* node, std::int32_t level) const;

  PCBDesign* m_design;
  CPtrDListNode* m_node = nullptr;
  CPtrDListNode* m_saved = nullptr;
  bool m_hasSaved = false;
};
