// The legend of trace names below a plot's x axis: per trace its symbol and
// its name, with the y-axis numbers framed when a plot has several y axes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "plot/render/text_cells.h"
#include "plot/render/trace_drawing.h"

namespace {

// Lays the legend out in rows of character cells, moving x and rowY through the traces of each y
// axis in turn. DrawTraceLegend checks the plot and chooses the passes; LegendPass repeats the
// whole layout each time, and with draw 0 only measures. Drawing or not, it stores symbol and name
// positions in the traces and returns the rows used, so the layout must not depend on the pass
// colour.
constexpr int kMaxNamePiece = 132;

const char* TraceName(const PlotTrace* t) {
  if (t->label) return t->label;
  return t->text ? t->text : "";
}

// One layout (and drawing) pass. passColor < 0 draws everything; on a
// vector device passes of one colour each draw only that colour's
// symbols, and the texts in the pass of colour 0.
int LegendPass(int draw, int plotIndex, int passColor) {
  PlotWindowData* w = CurrentPlotData();
  Plot* p = w->plots[plotIndex];
  const PlotDevice& d = CurrentDevice();
  const int cw = d.charWidth, ch = d.charHeight;
  // Two rows of the plot's height stay free: 401 units at height 16 give 25 - 2 = 23 rows.
  const int available = (p->top - p->bottom + 1) / std::max(ch, 1) - 2;
  if (available < 1 || !p->yAxes[0]) return 0;
  const int total = PlotTraceTotal(p);
  if (total == 0) return 0;
  const bool several = p->yAxisCount > 1;
  // True for -1 and 0 only, so a series of colour passes writes the texts once.
  const bool texts = passColor <= 0;
  const int colors = d.colorCount;

  int lineWidth = 0;
  for (int j = 0; j < p->yAxisCount; ++j) {
    const PlotAxis* a = p->yAxes[j];
    if (!a || a->traceCount == 0) continue;
    // Three cells hold the framed axis number; each name adds three more, two for the symbol and
    // one as a gap.
    if (several) lineWidth += 3 * cw;
    for (int k = 0; k < a->traceCount; ++k)
      if (a->traces[k]) lineWidth += (static_cast<int>(std::strlen(TraceName(a->traces[k]))) + 3) * cw;
  }
  int start = p->xAxis->deviceStart;
  // A legend too wide for one row from the axis start begins at the plot's left edge instead.
  if (start + lineWidth > p->right) start = p->left;
  start = start / std::max(cw, 1) * cw;
  // The number's frame reaches half a cell to the left and would fall below 0.
  if (start == 0 && several) start = cw;

  int row = 1;
  int rowY = p->yAxes[0]->deviceStart - ch - (p->startsGroup ? ch : 0);
  int x = start;
  bool rowEmpty = true;
  bool ended = false;
  // The last row keeps three cells free for the dots that mark a cut legend.
  auto limit = [&]() { return p->right - (row == available ? 3 * cw : 0); };
  if (draw && texts) ClearTextCellsAt(0, rowY, 3, 6, 0);
  auto newRow = [&]() {
    if (row >= available) {
      if (draw && texts) PlotText("...", x, rowY, 3, 0, 7);
      ended = true;
      return false;
    }
    ++row;
    rowY -= ch;
    x = start;
    rowEmpty = true;
    if (draw && texts) ClearTextCellsAt(start, rowY, 3, 6, 0);
    return true;
  };

  // Numbers the traces across the axes; a null trace still uses up its number.
  int position = 0;
  for (int j = 0; j < p->yAxisCount && !ended; ++j) {
    PlotAxis* a = p->yAxes[j];
    if (!a) continue;
    for (int k = 0; k < a->traceCount && !ended; ++k, ++position) {
      PlotTrace* t = a->traces[k];
      if (!t) continue;
      if (several && k == 0) {
        int need = 3 * cw + (rowEmpty ? 0 : cw);
        if (x + need > limit() && !rowEmpty && !newRow()) break;
        // Asked again because newRow may just have emptied the row, which then needs no gap.
        int h = x + (rowEmpty ? 0 : cw);
        if (draw && texts) {
          char number[16];
          std::snprintf(number, sizeof number, "%d  ", j + 1);
          PlotText(number, h, rowY, 3, 0, 7);
          int x0 = h - cw / 2 - 1, x1 = h + 3 * cw / 2 - 1;
          int y0 = rowY - ch / 2 + 1, y1 = rowY + ch / 2 - 1;
          PlotLine(x0, y0, x1, y0);
          PlotLine(x1, y0, x1, y1);
          PlotLine(x1, y1, x0, y1);
          PlotLine(x0, y1, x0, y0);
        }
        x = h + 3 * cw;
        rowEmpty = false;
      }
      const char* name = TraceName(t);
      int length = static_cast<int>(std::strlen(name));
      // The symbol and the name go together: a row that cannot take them
      // both is left for the next, unless the name is too long for any row.
      if (!rowEmpty && x + (2 + length) * cw > limit() && !newRow()) break;
      int symbolX = x + (d.deviceClass == 4 ? cw : cw / 2 + 1);
      t->symbolX = symbolX;
      t->symbolY = rowY - 1;
      if (draw) {
        // Cycles through 1 to colors - 1: with 8 colours, positions 0 to 6 give 1 to 7 and
        // position 7 gives 1 again. Each symbol thus belongs to one pass.
        int legendColor = colors > 1 ? (position % (colors - 1)) + 1 : 0;
        if (passColor < 0 || legendColor == passColor) {
          PlotSetColor(TraceColorNumber(*p, position));
          DrawTraceSymbol(symbolX, rowY - 1, plotIndex, position);
          PlotSetColor(0);
        }
      }
      x += 2 * cw;
      rowEmpty = false;
      t->legendX = x;
      t->legendY = rowY;
      std::string rest(name);
      while (!rest.empty()) {
        int room = (limit() - x) / std::max(cw, 1);
        if (room <= 0) {
          if (!newRow()) break;
          // Continued names are indented by the symbol's two cells.
          x = start + 2 * cw;
          continue;
        }
        int piece = std::min({room, static_cast<int>(rest.size()), kMaxNamePiece});
        if (draw && texts) PlotText(rest.substr(0, static_cast<std::size_t>(piece)).c_str(), x, rowY, 3, 0, 7);
        x += piece * cw;
        rest.erase(0, static_cast<std::size_t>(piece));
        if (!rest.empty()) {
          if (!newRow()) break;
          x = start + 2 * cw;
          rowEmpty = false;
        }
      }
      x += cw;
    }
  }
  return row;
}

}  // namespace

int DrawTraceLegend(int draw, int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount || !w->plots[plotIndex]) return 0;
  Plot* p = w->plots[plotIndex];
  if (!p->xAxis || p->xAxis->xMode == kXModeHistogram) return 0;
  const PlotDevice& d = CurrentDevice();
  if (draw == 1 && d.deviceClass == 4 && d.colorCount > 1) {
    int rows = 0;
    // Counting down puts the texts, written in pass 0, after the symbols. The passes share one
    // layout, so the last row count stands for all.
    for (int c = d.colorCount - 1; c >= 0; --c) rows = LegendPass(1, plotIndex, c);
    return rows;
  }
  return LegendPass(draw == 1 ? 1 : 0, plotIndex, -1);
}
