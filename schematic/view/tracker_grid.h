// A grid of cells over the trackers of a drag set, so that the searches of
// a mouse step (new connections, routes meeting other nets, obstacles in a
// corridor) visit only the trackers whose rectangles can meet the one
// asked about instead of every pair.
#pragma once

#include <cstdint>
#include <vector>

#include "schematic/objects/geometry.h"

class CTracker;

class CTrackerGrid {
 public:
  // Files every tracker (by its position in the list) under the cells its
  // rectangle covers, as it is now.
  void Build(const std::vector<CTracker*>& trackers);
  // Files tracker i again after its geometry changed.
  void Update(int i);
  // Files t again (nothing when it is not in the list built).
  void Update(const CTracker* t);
  // Whether the grid still stands for the trackers' geometry; moves that
  // do not refile what they move make it stale.
  bool IsValid() const { return m_valid; }
  void Invalidate() { m_valid = false; }
  // The positions of the trackers whose rectangles (edges included) meet r,
  // ascending.
  const std::vector<int>& Query(const CSchRect& r);

 private:
  struct Span {
    int x0, y0, x1, y1;  // cell range, inclusive
  };
  Span CellsOf(const CSchRect& r) const;
  void File(int i, bool add);

  const std::vector<CTracker*>* m_trackers = nullptr;
  CSchRect m_area;  // the cells cover this, anything outside goes to the edge cells
  int m_shift = 6;  // cells of 1 << m_shift units
  int m_columns = 0;
  int m_rows = 0;
  std::vector<std::vector<int>> m_cells;
  std::vector<CSchRect> m_filed;      // each tracker's rectangle when filed
  std::vector<std::uint32_t> m_seen;  // query stamps
  std::uint32_t m_stamp = 0;
  std::vector<int> m_found;
  bool m_valid = false;
};
