// Erasing character cells.
#include "plot/render/text_cells.h"

#include <algorithm>
#include <cstring>

#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/primitives.h"

namespace {
constexpr int kMaxBlankCells = 132;

// Devices of these two kinds are erased by filling a rectangle, others by writing blanks.
bool HasColouredPens(const PlotDevice& d) { return d.penKind == 49 || d.penKind == 53; }
}  // namespace

// The alternate cell size belongs to the digital rows; rows of the plot
// font are what the engine erases here, so both sizes erase plot-font cells.
void ClearTextCells(int x, int y, int vertical, int horizontal, int alternateSize, int cells) {
  (void)alternateSize;
  if (cells <= 0) return;
  const PlotDevice& d = CurrentDevice();
  PlotCanvas* canvas = CurrentCanvas();
  if (!canvas) return;
  const int cw = d.charWidth, ch = d.charHeight;
  if (HasColouredPens(d)) {
    int top = y;  // device rows top .. top - ch + 1
    // With a cell 16 high and y 100, top becomes 115 and bottom 100, so the cells stand on y.
    if (vertical == 4) top += ch - 1;
    if (vertical == 3) top += (ch - 1) / 2;
    int left = x;
    if (horizontal == 3) left -= cw / 2;
    if (horizontal == 5) left -= cw;
    // Both corners are inclusive, hence the less one.
    int right = left + cw * cells - 1;
    int bottom = top - ch + 1;
    canvas->FillBackground(left + d.originX, d.originY + d.height - top - 1, right + d.originX,
                           d.originY + d.height - bottom - 1);
    return;
  }
  // Bounded by the buffer below, so a longer run is erased only up to this many cells.
  int n = std::min(cells, kMaxBlankCells);
  // Off row 0, a run crossing the right edge gives up one cell; a lone cell then leaves nothing to
  // write.
  if (y != 0 && x + n * cw > d.width) --n;
  if (n <= 0) return;
  char blanks[kMaxBlankCells + 1];
  std::memset(blanks, ' ', static_cast<std::size_t>(n));
  blanks[n] = '\0';
  PlotText(blanks, x, y, vertical, horizontal, 0);
}

void ClearTextCellsAt(int x, int y, int vertical, int horizontal, int alternateSize) {
  const PlotDevice& d = CurrentDevice();
  // Keeps the divisions below valid while the cell width is still zero.
  const int cw = std::max(d.charWidth, 1);
  int cells;
  if (d.penKind == 0 && vertical == 3 && horizontal == 6)
    cells = d.width / cw - x - 1;
  else if (alternateSize)
    cells = (vertical == 4 ? d.height - y : y) / std::max(d.charHeight, 1);
  else
    cells = horizontal == 6 ? (d.width - x) / cw : x / cw;
  // A count of zero or less, as when x lies beyond the right edge, erases nothing.
  ClearTextCells(x, y, vertical, horizontal, alternateSize, cells);
}
