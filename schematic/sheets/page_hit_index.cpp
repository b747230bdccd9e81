/*
 * Sorts a page's objects into a uniform grid so that a position search can fetch the few whose
 * boxes meet its area. UsableHitIndex decides whether the index may be used and has Build run
 * again when IsCurrent finds it stale. Build measures the objects, picks a cell size and files the
 * boxes by cell; objects without a known area, or covering too many cells, go to a separate list.
 * Near reads the cells and merges that list in by number. Its answer is one shared vector, so the
 * index must be held busy while a search walks it.
 */
#include "schematic/sheets/page_hit_index.h"

#include <algorithm>
#include <cmath>

#include "common/ptrlist.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/part_base.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/sheets/page.h"

namespace {

// The union of the points added, in 64 bits so that a margin can be applied without overflow. The
// empty flag matters: a first point (5, 7) must give the box 5, 7, 5, 7 and not one stretched to
// 0, 0.
struct Extent {
  long long left = 0, top = 0, right = -1, bottom = -1;
  bool empty = true;
  void Add(long long x, long long y) {
    if (empty) {
      left = right = x;
      top = bottom = y;
      empty = false;
      return;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
};

// False means only that the object is no net. Retired segments are measured too, which can enlarge
// the box but never lose a candidate.
bool NetArea(CSchObject* object, Extent* out) {
  auto* net = dynamic_cast<CNetObject*>(object);
  if (!net) return false;
  for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next) {
    auto* s = static_cast<CConnPoint*>(n->data);
    out->Add(s->GetStart().x, s->GetStart().y);
    out->Add(s->GetEnd().x, s->GetEnd().y);
  }
  return true;
}

bool InstanceArea(CSchObject* object, Extent* out) {
  auto* part = dynamic_cast<CPartBase*>(object);
  CSymbolInstance* instance = part;
  if (!instance) instance = dynamic_cast<CSymbolInstance*>(object);
  if (!instance) return false;
  CSchRect bounds;
  instance->GetBounds(&bounds);
  out->Add(bounds.left, bounds.top);
  out->Add(bounds.right, bounds.bottom);
  // Connection searches measure the pins where the instance places them;
  // the bounds hold the symbol's pins, but the places are taken in too so
  // that an instance placing a pin otherwise is still found.
  if (part && part->GetSymbol()) {
    for (int i = 0; i < part->GetPinCount(); ++i) {
      CSchPoint at;
      // A pin whose position fails is left out; HitTestConnection skips such a pin as well.
      if (part->GetPinPositionByIndex(i, &at) == 0) out->Add(at.x, at.y);
    }
  }
  return true;
}

// The area outside which the object cannot answer a search; false when it is
// not known (the object is then a candidate everywhere). A net without
// segments answers nowhere: true with an empty extent.
bool AnswerArea(CSchObject* object, const CPageObjList* list, CSchPage* page, Extent* out) {
  if (list == page->GetGraphicList()) return false;
  // The class the list usually holds is tried first.
  if (list == page->GetWireList() || list == page->GetBusList())
    return NetArea(object, out) || InstanceArea(object, out);
  // Trying one class before the other affects cost only: a failed cast returns before out is
  // touched.
  return InstanceArea(object, out) || NetArea(object, out);
}

bool ByNumber(const CPageHitIndex::Entry& a, const CPageHitIndex::Entry& b) { return a.number < b.number; }

}  // namespace

// ---- the grid's cells ----

int GridCellShift(long long width, long long height, std::size_t entries) {
  // Floating point, since the product of two page sides can pass 64 bits. For 1000 by 1000 units
  // and 100 entries the area per entry is 10000, dense is 100 and the shift becomes 6: cells of 64
  // units, 16 by 16 of them.
  const long double perEntry = static_cast<long double>(width) * static_cast<long double>(height) /
                               static_cast<long double>(std::max<std::size_t>(entries, 1));
  const long long dense = static_cast<long long>(std::sqrt(perEntry));
  // The smallest side that respects kGridMaxSide, rounded up: a width of 5000 needs 3 units, so
  // the second loop goes to cells of at least 4.
  const long long least =
      std::max((width + kGridMaxSide - 1) / kGridMaxSide, (height + kGridMaxSide - 1) / kGridMaxSide);
  int shift = 0;
  while ((2LL << shift) <= dense) ++shift;
  while ((1LL << shift) < least) ++shift;
  return shift;
}

// ---- the index ----

void CPageHitIndex::ListsOf(CSchPage* page, CPageObjList* out[8]) {
  // The place in this array becomes an entry's rank, and Build numbers the entries in the same
  // order.
  out[0] = page->GetGraphicList();
  out[1] = page->GetWireList();
  out[2] = page->GetBusList();
  out[3] = page->GetPartList();
  out[4] = page->GetPortList();
  out[5] = page->GetTitleBlockList();
  out[6] = page->GetViewpointList();
  out[7] = page->GetMarkerList();
}

// A change that leaves the count and both end nodes alike, such as a swap in the middle, does not
// show here; it has to come in through the generation.
CPageHitIndex::ListShape CPageHitIndex::ShapeOf(CPageObjList* list) {
  return {list, list->GetCount(), list->GetHead(), list->GetTail()};
}

bool CPageHitIndex::IsCurrent(CSchPage* page, std::uint64_t generation, int margin) const {
  if (!m_built || generation != m_generation || margin != m_margin) return false;
  CPageObjList* lists[8];
  ListsOf(page, lists);
  for (int i = 0; i < 8; ++i) {
    const ListShape& then = m_shapes[i];
    if (lists[i] != then.list || lists[i]->GetCount() != then.count || lists[i]->GetHead() != then.head ||
        lists[i]->GetTail() != then.tail)
      return false;
  }
  return true;
}

void CPageHitIndex::Build(CSchPage* page, std::uint64_t generation, int margin) {
  m_entryCount = 0;
  m_unbounded.clear();
  m_cellStart.clear();
  m_cellItems.clear();
  // No columns tells Near to skip the grid, which keeps the early return below valid while the
  // origin and shift still hold old values.
  m_columns = m_rows = 0;
  m_margin = std::max(margin, 0);
  CPageObjList* lists[8];
  ListsOf(page, lists);
  std::vector<Item> bounded;  // entries with a known, non-empty area
  Extent all;
  for (int i = 0; i < 8; ++i) {
    m_shapes[i] = ShapeOf(lists[i]);
    for (CPtrDListNode* n = lists[i]->GetHead(); n; n = n->next) {
      // The number is taken before the area is known, so entries that are then dropped use one up
      // too. Numbers may have gaps among the candidates, and m_seen is sized by the full count.
      const Entry entry{static_cast<CSchObject*>(n->data), m_entryCount++, i};
      Extent area;
      if (!AnswerArea(entry.object, lists[i], page, &area)) {
        m_unbounded.push_back(entry);
        continue;
      }
      if (area.empty) continue;
      bounded.push_back({entry, static_cast<int>(area.left), static_cast<int>(area.top), static_cast<int>(area.right),
                         static_cast<int>(area.bottom)});
      // The grid spans the grown boxes, while the items keep the ungrown ones that TakeCell
      // compares.
      all.Add(area.left - m_margin, area.top - m_margin);
      all.Add(area.right + m_margin, area.bottom + m_margin);
    }
  }
  // Zero means never taken: the first search over several cells raises m_search to 1 before it
  // marks.
  m_seen.assign(static_cast<std::size_t>(m_entryCount), 0);
  m_search = 0;
  m_generation = generation;
  // Set before the return below, so that a page without bounded entries also counts as current and
  // is not rebuilt for every search.
  m_built = true;
  if (bounded.empty()) return;

  const long long width = all.right - all.left + 1, height = all.bottom - all.top + 1;
  m_shift = GridCellShift(width, height, bounded.size());
  m_originX = all.left;
  m_originY = all.top;
  m_columns = ((width - 1) >> m_shift) + 1;
  m_rows = ((height - 1) >> m_shift) + 1;

  // Two passes: count the entries of each cell, then file them; entries
  // covering too many cells join the unbounded ones.
  struct Filed {
    Item item;
    long long c0, c1, r0, r1;
  };
  std::vector<Filed> filed;
  filed.reserve(bounded.size());
  // The additional last slot stays 0 and makes the running sum end in the total.
  std::vector<int> counts(static_cast<std::size_t>(m_columns * m_rows) + 1, 0);
  for (const Item& item : bounded) {
    const Filed f{item, ColumnOf(static_cast<long long>(item.left) - m_margin),
                  ColumnOf(static_cast<long long>(item.right) + m_margin),
                  RowOf(static_cast<long long>(item.top) - m_margin),
                  RowOf(static_cast<long long>(item.bottom) + m_margin)};
    // A box over 8 by 8 cells, 64 in all, is still filed; one over 5 by 13 is not.
    if ((f.c1 - f.c0 + 1) * (f.r1 - f.r0 + 1) > kGridMaxCellsPerEntry) {
      m_unbounded.push_back(item.entry);
      continue;
    }
    filed.push_back(f);
    for (long long r = f.r0; r <= f.r1; ++r)
      for (long long c = f.c0; c <= f.c1; ++c) ++counts[static_cast<std::size_t>(r * m_columns + c)];
  }
  // Oversized entries were appended after the others, and Near's merge needs ascending numbers.
  std::sort(m_unbounded.begin(), m_unbounded.end(), ByNumber);
  m_cellStart.assign(counts.size(), 0);
  // Counts of 2, 0 and 3 give the offsets 0, 2, 2, 5, so cell i owns the items from offset i up to
  // offset i + 1.
  for (std::size_t i = 1; i < counts.size(); ++i) m_cellStart[i] = m_cellStart[i - 1] + counts[i - 1];
  m_cellItems.resize(static_cast<std::size_t>(m_cellStart.back()));
  // A write position per cell. Entries are filed in ascending number, so the items of a cell are
  // in order too and a search of one cell needs no sort.
  std::vector<int> next(m_cellStart.begin(), m_cellStart.end() - 1);
  for (const Filed& f : filed)
    for (long long r = f.r0; r <= f.r1; ++r)
      for (long long c = f.c0; c <= f.c1; ++c)
        m_cellItems[static_cast<std::size_t>(next[static_cast<std::size_t>(r * m_columns + c)]++)] = f.item;
}

// Arithmetic shifts round towards minus infinity, so points left of or
// above the origin fall in column (row) 0 after clamping.
long long CPageHitIndex::ColumnOf(long long x) const {
  // Needs at least one column, as clamp requires an upper bound not below the lower.
  return std::clamp((x - m_originX) >> m_shift, 0LL, m_columns - 1);
}

long long CPageHitIndex::RowOf(long long y) const { return std::clamp((y - m_originY) >> m_shift, 0LL, m_rows - 1); }

void CPageHitIndex::TakeCell(long long column, long long row, long long left, long long top, long long right,
                             long long bottom, bool marked) {
  const std::size_t cell = static_cast<std::size_t>(row * m_columns + column);
  for (int i = m_cellStart[cell]; i < m_cellStart[cell + 1]; ++i) {
    const Item& item = m_cellItems[static_cast<std::size_t>(i)];
    // Touching edges count as meeting.
    if (item.right < left || item.left > right || item.bottom < top || item.top > bottom) continue;
    if (marked) {
      std::uint32_t& seen = m_seen[static_cast<std::size_t>(item.entry.number)];
      if (seen == m_search) continue;
      seen = m_search;
    }
    m_answer.push_back(item.entry);
  }
}

const std::vector<CPageHitIndex::Entry>& CPageHitIndex::Near(long long left, long long top, long long right, long long bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  m_answer.clear();
  const long long gridRight = m_originX + (m_columns << m_shift) - 1, gridBottom = m_originY + (m_rows << m_shift) - 1;
  if (m_columns > 0 && right >= m_originX && bottom >= m_originY && left <= gridRight && top <= gridBottom) {
    // The halving rounds down, so the right and bottom halves are the larger and testing them is
    // enough: 10 to 15 has its centre at 12, with 2 to the left and 3 to the right.
    const long long cx = left + (right - left) / 2, cy = top + (bottom - top) / 2;
    if (right - cx <= m_margin && bottom - cy <= m_margin) {
      // Every box that meets the area holds the centre once grown by the
      // margin, and is filed in the centre's cell (once). A centre off the
      // grid lies farther than the margin from every box.
      if (cx >= m_originX && cy >= m_originY && cx <= gridRight && cy <= gridBottom)
        TakeCell(ColumnOf(cx), RowOf(cy), left, top, right, bottom, false);
    } else {
      if (++m_search == 0) {  // the marks wrapped: start them again
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_search = 1;
      }
      const long long c0 = ColumnOf(left), c1 = ColumnOf(right), r0 = RowOf(top), r1 = RowOf(bottom);
      for (long long r = r0; r <= r1; ++r)
        for (long long c = c0; c <= c1; ++c) TakeCell(c, r, left, top, right, bottom, true);
      std::sort(m_answer.begin(), m_answer.end(), ByNumber);
    }
  }
  if (!m_unbounded.empty()) {
    // Both runs are sorted and share no entry, since an entry is either filed or unbounded.
    const std::size_t middle = m_answer.size();
    m_answer.insert(m_answer.end(), m_unbounded.begin(), m_unbounded.end());
    std::inplace_merge(m_answer.begin(), m_answer.begin() + static_cast<std::ptrdiff_t>(middle), m_answer.end(),
                       ByNumber);
  }
  return m_answer;
}

// ---- the page's use of it ----

namespace {
// One switch for every page.
int g_hitIndexUse = 1;
}  // namespace

int CSchPage::SetHitIndexUse(int on) {
  const int previous = g_hitIndexUse;
  g_hitIndexUse = on ? 1 : 0;
  return previous;
}

CPageHitIndex* CSchPage::UsableHitIndex() {
  // Null sends the caller to the plain walk of the lists.
  if (!g_hitIndexUse || m_editOpen || m_workSet.GetCount() > 0) return nullptr;
  if (!m_hitIndex) m_hitIndex = new CPageHitIndex;
  // Must come before the rebuild: an outer search is still reading the answer and the list table.
  if (m_hitIndex->IsBusy()) return nullptr;
  // A point search of either tolerance stays in one cell.
  const int margin = std::max(ObjectTolerance(), NetTolerance());
  if (!m_hitIndex->IsCurrent(this, m_contentsGeneration, margin)) m_hitIndex->Build(this, m_contentsGeneration, margin);
  return m_hitIndex;
}
