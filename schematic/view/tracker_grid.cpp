// The cell grid over a drag set's trackers.
#include "schematic/view/tracker_grid.h"

#include <algorithm>

#include "schematic/view/rubber_band_trackers.h"

namespace {

// At most this many cells; a larger area takes larger cells.
constexpr long long kMaxCells = 1 << 16;

// Edges count: rectangles ending and starting at x = 10 meet.
bool Meet(const CSchRect& a, const CSchRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

void CTrackerGrid::Build(const std::vector<CTracker*>& trackers) {
  // Only the address is kept, so the caller's list must outlive the use of the grid.
  m_trackers = &trackers;
  const int n = static_cast<int>(trackers.size());
  m_filed.resize(n);
  bool first = true;
  for (int i = 0; i < n; ++i) {
    m_filed[i] = trackers[i]->Rect();
    trackers[i]->gridSlot = i;
    if (first)
      m_area = m_filed[i];
    else
      m_area.Union(&m_filed[i]);
    first = false;
  }
  const long long width = static_cast<long long>(m_area.right) - m_area.left + 1;
  const long long height = static_cast<long long>(m_area.bottom) - m_area.top + 1;
  // Cells start at 64 units and double until the limit holds: an area 100001 units square needs a
  // shift of 9, which gives 196 * 196 = 38416 cells.
  m_shift = 6;
  while (((width >> m_shift) + 1) * ((height >> m_shift) + 1) > kMaxCells) ++m_shift;
  m_columns = static_cast<int>((width >> m_shift) + 1);
  m_rows = static_cast<int>((height >> m_shift) + 1);
  const std::size_t cells = static_cast<std::size_t>(m_columns) * m_rows;
  if (m_cells.size() < cells) m_cells.resize(cells);
  for (std::size_t c = 0; c < cells; ++c) m_cells[c].clear();
  m_seen.assign(n, 0);
  m_stamp = 0;
  for (int i = 0; i < n; ++i) File(i, true);
  m_valid = true;
}

// The slot may stem from another grid's list, so the entry found there must be t itself.
void CTrackerGrid::Update(const CTracker* t) {
  if (m_trackers && t->gridSlot >= 0 && t->gridSlot < static_cast<int>(m_trackers->size()) &&
      (*m_trackers)[t->gridSlot] == t)
    Update(t->gridSlot);
}

// Coordinates outside the area are clamped to the edge cells, so a tracker that moved out is still
// filed and found.
CTrackerGrid::Span CTrackerGrid::CellsOf(const CSchRect& r) const {
  auto column = [this](long long x) {
    x -= m_area.left;
    return x < 0 ? 0 : static_cast<int>(std::min<long long>(x >> m_shift, m_columns - 1));
  };
  auto row = [this](long long y) {
    y -= m_area.top;
    return y < 0 ? 0 : static_cast<int>(std::min<long long>(y >> m_shift, m_rows - 1));
  };
  return {column(r.left), row(r.top), column(r.right), row(r.bottom)};
}

void CTrackerGrid::File(int i, bool add) {
  const Span s = CellsOf(m_filed[i]);
  for (int y = s.y0; y <= s.y1; ++y)
    for (int x = s.x0; x <= s.x1; ++x) {
      std::vector<int>& cell = m_cells[static_cast<std::size_t>(y) * m_columns + x];
      if (add)
        cell.push_back(i);
      else
        cell.erase(std::remove(cell.begin(), cell.end(), i), cell.end());
    }
}

void CTrackerGrid::Update(int i) {
  if (!m_trackers || i < 0 || i >= static_cast<int>(m_filed.size())) return;
  // The removal needs the old rectangle in m_filed to find the cells; refreshing it first would
  // leave entries behind.
  File(i, false);
  m_filed[i] = (*m_trackers)[i]->Rect();
  File(i, true);
}

const std::vector<int>& CTrackerGrid::Query(const CSchRect& r) {
  m_found.clear();
  if (!m_trackers || m_filed.empty()) return m_found;
  // When the stamp wraps to 0, old marks could equal new stamps, so all are wiped and counting
  // restarts at 1.
  if (++m_stamp == 0) {
    std::fill(m_seen.begin(), m_seen.end(), 0);
    m_stamp = 1;
  }
  const Span s = CellsOf(r);
  for (int y = s.y0; y <= s.y1; ++y)
    for (int x = s.x0; x <= s.x1; ++x)
      for (int i : m_cells[static_cast<std::size_t>(y) * m_columns + x]) {
        // A tracker covering several cells is tested once per query.
        if (m_seen[i] == m_stamp) continue;
        m_seen[i] = m_stamp;
        // Sharing a cell is not yet meeting, so the rectangles are compared.
        if (Meet(m_filed[i], r)) m_found.push_back(i);
      }
  std::sort(m_found.begin(), m_found.end());
  // The reference is to a member that the next Query overwrites.
  return m_found;
}
