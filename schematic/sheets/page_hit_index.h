// A uniform grid over the boxes of a page's objects, so that the page's hit
// tests, rectangle selection and nearest-connection searches ask only the
// objects that can answer instead of every object of every list.
//
// The index holds every entry of the graphics, wires, buses, parts, ports,
// title blocks, viewpoints and markers lists, visible or not, numbered in that
// order and in list order within each list: candidates come back in
// ascending number, so a search that visits them list by list sees them in
// the order of a plain walk and resolves ties exactly as the walk does.
// Visibility (edit level, superseded and variant flags) is left to the
// caller, which checks it per candidate as the walk does.
//
// An entry's box is the area outside which its object cannot answer: a net
// the box of all its segments (a segment answers only within its box grown
// by the tolerance), a symbol instance its bounds together with its pin
// positions. Objects of any other class, graphics, and objects covering too
// many cells are "unbounded": they are candidates of every search.
//
// Each entry is filed in the cells its box grown by a margin covers, so that
// a search area no larger than the margin on each side of a point needs only
// that point's cell.
//
// The index does not follow changes: the page rebuilds it when its contents
// may have changed (CSchPage::ContentsChanged, a list whose length or ends
// moved) and does not use it while an edit is open, since edit copies are
// changed in place then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CPageObjList;
class CSchObject;
class CSchPage;

// Limits of the grids over a page: cells per side, and cells one entry may
// cover before it is searched every time instead (a border spans the sheet).
constexpr long long kGridMaxSide = 2048;
constexpr long long kGridMaxCellsPerEntry = 64;

// The side of square cells (a power of two, given as its shift) for a grid
// over width by height page units holding entries boxes: one to four cells
// per entry, at most kGridMaxSide cells a side.
int GridCellShift(long long width, long long height, std::size_t entries);

class CPageHitIndex {
 public:
  struct Entry {
    CSchObject* object;
    int number;  // the entry's place in the numbering
    int rank;    // its list's place in the numbering order, 0 to 7
  };

  // Rebuilds the index from page's lists for the page's contents
  // generation; margin (page units, at least 0) is the tolerance that
  // searches of a single cell may use.
  void Build(CSchPage* page, std::uint64_t generation, int margin);
  // Whether the index was built for generation and margin and the page's
  // lists still have the lengths and end nodes they had then.
  bool IsCurrent(CSchPage* page, std::uint64_t generation, int margin) const;

  // The entries whose box meets the rectangle (edges included, any corner
  // order) and every unbounded entry, by ascending number. The answer lives
  // until the next call.
  const std::vector<Entry>& Near(long long left, long long top, long long right, long long bottom);
  int GetEntryCount() const { return m_entryCount; }
  // The place of list in the numbering order (0 graphics ... 7 markers);
  // -1 for a list the index does not hold. ListAt is the converse.
  int RankOf(const CPageObjList* list) const {
    for (int i = 0; i < 8; ++i)
      if (m_shapes[i].list == list) return i;
    return -1;
  }
  CPageObjList* ListAt(int rank) const { return m_shapes[rank].list; }

  // Set while a search walks the answer of Near: a search started meanwhile
  // (an object asking the page again) must walk the lists instead.
  bool IsBusy() const { return m_busy; }
  void SetBusy(bool busy) { m_busy = busy; }

 private:
  // An entry filed in a cell, with the box of its area (page units).
  struct Item {
    Entry entry;
    int left, top, right, bottom;
  };
  struct ListShape {
    CPageObjList* list;
    int count;
    const void* head;
    const void* tail;
  };
  static ListShape ShapeOf(CPageObjList* list);
  static void ListsOf(CSchPage* page, CPageObjList* out[8]);
  // The cell column (row) of a coordinate, clamped to the grid.
  long long ColumnOf(long long x) const;
  long long RowOf(long long y) const;
  // Appends the items of one cell that meet the rectangle.
  void TakeCell(long long column, long long row, long long left, long long top, long long right, long long bottom,
                bool marked);

  int m_entryCount = 0;
  std::vector<Entry> m_unbounded;  // by ascending number
  std::vector<int> m_cellStart;    // m_columns * m_rows + 1 offsets into m_cellItems
  std::vector<Item> m_cellItems;   // per cell, by ascending entry number
  long long m_originX = 0, m_originY = 0;  // top left corner of cell (0, 0)
  int m_shift = 0;                         // cells are squares of 2^m_shift units
  long long m_columns = 0, m_rows = 0;     // 0: no bounded entry
  int m_margin = 0;
  std::vector<std::uint32_t> m_seen;       // per entry: the search that last took it
  std::uint32_t m_search = 0;
  std::vector<Entry> m_answer;
  std::uint64_t m_generation = 0;
  ListShape m_shapes[8] = {};
  bool m_built = false;
  bool m_busy = false;
};
