/*
 * Numbers the nets of a list in order, files each under the grid cells its box covers, and answers
 * which boxes meet a rectangle. Follow comes first: it files the nodes new at the tail, or starts
 * over through Build, and both ways go through Append and File. BoxChanged only queues a slot;
 * Near files the queue again before it searches. A dropped net leaves an empty slot that is not
 * reused until the next Build, so ascending slots stay in list order.
 */
#include "schematic/sheets/net_box_index.h"

#include <algorithm>

#include "common/ptrlist.h"
#include "schematic/sheets/page_hit_index.h"
#include "schematic/sheets/page_lists.h"

namespace {

// A box given with its corners reversed is a net's "nothing yet" (new, or
// every segment discarded): normalised it may span the whole page.
bool IsReversed(const CSchRect& box) { return box.left > box.right || box.top > box.bottom; }

CSchRect Normalised(CSchRect box) {
  box.Normalize();
  return box;
}

// Edges count: a box ending at x 10 meets one starting at 10. Both boxes must be normalised.
bool Meet(const CSchRect& a, const CSchRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// A grid built for some nets is worth building again once this many were
// filed since (new nets, or boxes that changed): the page may have grown
// beyond the span the grid was laid out for. Nets leaving make no cell
// fuller, so they do not count.
int RebuildAfter(int builtWith) { return std::max(builtWith, 256); }

}  // namespace

CNetBoxIndex::~CNetBoxIndex() { Reset(); }

// The watchers are cleared first, while the slots still name their nets. The version moves on
// instead of returning to 0, so an old answer cannot pass for current. m_walks stays, since living
// Walk objects still count it down.
void CNetBoxIndex::Reset() {
  for (int s = m_first; s >= 0; s = m_slots[static_cast<std::size_t>(s)].next)
    m_slots[static_cast<std::size_t>(s)].net->SetBoxWatcher(nullptr, 0);
  m_slots.clear();
  m_first = m_last = -1;
  m_held = 0;
  m_cells.clear();
  m_wide.clear();
  m_columns = m_rows = 0;
  m_dirty.clear();
  m_seen.clear();
  m_search = 0;
  m_answer.clear();
  ++m_version;
  m_builtWith = m_changes = 0;
  m_built = m_broken = false;
}

// ---- following the list ----

bool CNetBoxIndex::Follow(CPageObjList* list) {
  const bool mayBuild = m_walks == 0;
  // Built with 10 nets, the grid is laid out anew at the 257th filing since; built with 1000, at
  // the 1001st.
  if (!m_built || m_broken || m_changes > RebuildAfter(m_builtWith)) {
    if (!mayBuild) return false;
    Build(list);
    return !m_broken;
  }
  // The nodes beyond the held nets are the newest: the node before them is
  // the last held net's, the head the first held net's.
  const int extra = list->GetCount() - m_held;
  // With 7 nodes and 5 nets held, two steps back from the tail reach the fifth node. With nothing
  // held the steps run off the head, before is null like last, and filing starts at the head.
  CPtrDListNode* before = list->GetTail();
  for (int i = 0; i < extra && before; ++i) before = before->prev;
  const CPtrDListNode* last = m_last >= 0 ? m_slots[static_cast<std::size_t>(m_last)].node : nullptr;
  const CPtrDListNode* first = m_first >= 0 ? m_slots[static_cast<std::size_t>(m_first)].node : nullptr;
  const bool agrees = extra >= 0 && before == last && (!first || list->GetHead() == first);
  if (!agrees) {
    if (!mayBuild) return false;
    Build(list);
    return !m_broken;
  }
  for (CPtrDListNode* n = before ? before->next : list->GetHead(); n; n = n->next)
    if (!Append(n)) return false;
  return true;
}

// Two passes: the first measures the span, leaving reversed boxes out so they do not stretch it,
// the second files the nets. Without a usable box the span is a single unit, which still gives one
// cell.
void CNetBoxIndex::Build(CPageObjList* list) {
  Reset();
  // The grid spans the boxes the list holds now.
  long long left = 0, top = 0, right = 0, bottom = 0;
  std::size_t boxes = 0;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    const CSchRect& box = static_cast<CNetObject*>(n->data)->GetBoundingBox();
    if (IsReversed(box)) continue;
    left = boxes ? std::min<long long>(left, box.left) : box.left;
    top = boxes ? std::min<long long>(top, box.top) : box.top;
    right = boxes ? std::max<long long>(right, box.right) : box.right;
    bottom = boxes ? std::max<long long>(bottom, box.bottom) : box.bottom;
    ++boxes;
  }
  const long long width = right - left + 1, height = bottom - top + 1;
  m_shift = GridCellShift(width, height, boxes);
  m_originX = left;
  m_originY = top;
  // Rounds up: width 100 with shift 5 gives (99 >> 5) + 1 = 4 columns of 32.
  m_columns = static_cast<int>(((width - 1) >> m_shift) + 1);
  m_rows = static_cast<int>(((height - 1) >> m_shift) + 1);
  m_cells.assign(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows), {});
  m_built = true;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
    if (!Append(n)) break;
  // Append counted each first filing as a change; only later ones should count towards a rebuild.
  m_builtWith = m_held;
  m_changes = 0;
}

bool CNetBoxIndex::Append(CPtrDListNode* node) {
  CNetObject* net = static_cast<CNetObject*>(node->data);
  // A net that already watches for this index under a live slot is listed twice, and one tag
  // cannot name two slots.
  if (net->GetBoxWatcher() == this && Holds(net, net->GetBoxWatchTag())) {
    m_broken = true;
    return false;
  }
  const int slot = static_cast<int>(m_slots.size());
  Slot s;
  s.net = net;
  s.node = node;
  s.prev = m_last;
  m_slots.push_back(s);
  m_seen.push_back(0);
  if (m_last >= 0)
    m_slots[static_cast<std::size_t>(m_last)].next = slot;
  else
    m_first = slot;
  m_last = slot;
  ++m_held;
  ++m_changes;
  net->SetBoxWatcher(this, slot);
  File(slot);
  return true;
}

// The tag is read before the watcher is cleared, because Drop needs it. Clearing keeps later box
// changes of a net that lives on from reaching this index.
void CNetBoxIndex::Forget(CNetObject* net) {
  if (!net || net->GetBoxWatcher() != this) return;
  const int tag = net->GetBoxWatchTag();
  net->SetBoxWatcher(nullptr, 0);
  if (Holds(net, tag)) Drop(tag);
}

void CNetBoxIndex::Released(CNetObject* net, int tag) {
  if (Holds(net, tag)) Drop(tag);
}

// The flag queues a slot once however often its box changes before the next search. The version
// moves at once, as earlier answers are already out of date.
void CNetBoxIndex::BoxChanged(CNetObject* net, int tag) {
  if (!Holds(net, tag)) return;
  Slot& s = m_slots[static_cast<std::size_t>(tag)];
  if (!s.dirty) {
    s.dirty = true;
    m_dirty.push_back(tag);
  }
  ++m_version;
}

// Unfile needs the recorded cells, so it runs before the slot is emptied. The slot is not erased:
// the other nets' tags and the cells hold slot numbers. It may still be queued in m_dirty, where
// Near skips it.
void CNetBoxIndex::Drop(int slot) {
  Unfile(slot);
  Slot& s = m_slots[static_cast<std::size_t>(slot)];
  if (s.prev >= 0)
    m_slots[static_cast<std::size_t>(s.prev)].next = s.next;
  else
    m_first = s.next;
  if (s.next >= 0)
    m_slots[static_cast<std::size_t>(s.next)].prev = s.prev;
  else
    m_last = s.prev;
  s = Slot{};
  --m_held;
  ++m_version;
}

CPtrDListNode* CNetBoxIndex::NodeOf(const CNetObject* net) const {
  if (!net || net->GetBoxWatcher() != this || !Holds(net, net->GetBoxWatchTag())) return nullptr;
  return m_slots[static_cast<std::size_t>(net->GetBoxWatchTag())].node;
}

// ---- the grid ----

// Cells are clamped to the grid, so a box outside the span it was built for
// is filed in the border cells: still found by every search it meets.
int CNetBoxIndex::ColumnOf(long long x) const {
  // With origin 100 and shift 5, x 170 falls in column 2, and x 40 gives -2, clamped to 0.
  return static_cast<int>(std::clamp((x - m_originX) >> m_shift, 0LL, static_cast<long long>(m_columns) - 1));
}

int CNetBoxIndex::RowOf(long long y) const {
  return static_cast<int>(std::clamp((y - m_originY) >> m_shift, 0LL, static_cast<long long>(m_rows) - 1));
}

void CNetBoxIndex::File(int slot) {
  Slot& s = m_slots[static_cast<std::size_t>(slot)];
  const CSchRect& box = s.net->GetBoundingBox();
  s.box = Normalised(box);
  s.dirty = false;
  s.c0 = ColumnOf(s.box.left);
  s.c1 = ColumnOf(s.box.right);
  s.r0 = RowOf(s.box.top);
  s.r1 = RowOf(s.box.bottom);
  const long long cells = static_cast<long long>(s.c1 - s.c0 + 1) * (s.r1 - s.r0 + 1);
  if (IsReversed(box) || cells > kGridMaxCellsPerEntry) {
    // An empty column range marks the slot as wide, which Unfile relies on to look in m_wide.
    s.c1 = s.c0 - 1;
    m_wide.push_back(slot);
  } else {
    for (int r = s.r0; r <= s.r1; ++r)
      for (int c = s.c0; c <= s.c1; ++c) m_cells[static_cast<std::size_t>(r) * m_columns + c].push_back(slot);
  }
  ++m_version;
}

// Works from the cells recorded by File, not from the net's present box, which may have changed
// since.
void CNetBoxIndex::Unfile(int slot) {
  const Slot& s = m_slots[static_cast<std::size_t>(slot)];
  auto take = [slot](std::vector<int>& from) {
    auto at = std::find(from.begin(), from.end(), slot);
    if (at == from.end()) return;
    *at = from.back();
    from.pop_back();
  };
  if (s.c1 < s.c0) {
    take(m_wide);
    return;
  }
  for (int r = s.r0; r <= s.r1; ++r)
    for (int c = s.c0; c <= s.c1; ++c) take(m_cells[static_cast<std::size_t>(r) * m_columns + c]);
}

const std::vector<int>& CNetBoxIndex::Near(const CSchRect& box) {
  for (int slot : m_dirty) {
    if (!m_slots[static_cast<std::size_t>(slot)].net || !m_slots[static_cast<std::size_t>(slot)].dirty) continue;
    Unfile(slot);
    File(slot);
    ++m_changes;
  }
  m_dirty.clear();
  m_answer.clear();
  // Also keeps the search off an index that was reset, whose grid has no columns to clamp to.
  if (m_held == 0) return m_answer;
  if (++m_search == 0) {  // the marks wrapped: start them again
    std::fill(m_seen.begin(), m_seen.end(), 0);
    m_search = 1;
  }
  const CSchRect area = Normalised(box);
  // A box covering several cells turns up once per cell; the mark lets it into the answer once.
  // Sharing a cell is not enough, so the boxes themselves are compared.
  auto take = [&](int slot) {
    std::uint32_t& seen = m_seen[static_cast<std::size_t>(slot)];
    if (seen == m_search || !Meet(m_slots[static_cast<std::size_t>(slot)].box, area)) return;
    seen = m_search;
    m_answer.push_back(slot);
  };
  const int c0 = ColumnOf(area.left), c1 = ColumnOf(area.right), r0 = RowOf(area.top), r1 = RowOf(area.bottom);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      for (int slot : m_cells[static_cast<std::size_t>(r) * m_columns + c]) take(slot);
  for (int slot : m_wide) take(slot);
  // Cells and m_wide are in no order, as Unfile fills gaps from the back; sorting restores list
  // order.
  std::sort(m_answer.begin(), m_answer.end());
  return m_answer;
}
