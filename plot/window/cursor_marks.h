// What the drawing of cursor marks shares between the analog and the
// digital cursor code: a paint level in invert mode, marking only some
// cursors active for one drawing, and one cursor line in the cursor's
// style (point by point on the screen, dotted or dashed pen on a printer).
#pragma once

#include <cstdint>

#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"

// A paint level in invert mode on a canvas; the draw mode is restored at
// the end.
class CursorInvertLevel {
 public:
  explicit CursorInvertLevel(PlotCanvas* canvas) : canvas_(canvas) {
    if (!canvas_) return;
    canvas_->BeginPaint(nullptr);
    previous_ = canvas_->SetDrawMode(2);
  }
  ~CursorInvertLevel() {
    if (!canvas_) return;
    canvas_->SetDrawMode(previous_);
    canvas_->EndPaint(0);
  }
  CursorInvertLevel(const CursorInvertLevel&) = delete;
  CursorInvertLevel& operator=(const CursorInvertLevel&) = delete;

 private:
  PlotCanvas* canvas_;
  int previous_ = 1;
};

// Only cursor (0 or 1; 2 both) marked active for the time; both flags
// restored after.
class CursorActiveOnly {
 public:
  CursorActiveOnly(CursorState& state, int cursor) : state_(state) {
    for (int k = 0; k < 2; ++k) {
      saved_[k] = state.cursors[k].active;
      state.cursors[k].active = k == cursor || cursor == 2 ? 1 : 0;
    }
  }
  ~CursorActiveOnly() {
    for (int k = 0; k < 2; ++k) state_.cursors[k].active = saved_[k];
  }
  CursorActiveOnly(const CursorActiveOnly&) = delete;
  CursorActiveOnly& operator=(const CursorActiveOnly&) = delete;

 private:
  CursorState& state_;
  std::uint32_t saved_[2];
};

// A vertical or horizontal line (device coordinates) in the style of
// cursor 0 or 1, in the canvas's draw mode.
void CursorMarkLine(PlotCanvas* canvas, int x1, int y1, int x2, int y2, int cursor);
// Whether a cursor at device x dx on x axis xa has its lines drawn: a
// cursor stands up to one unit beyond the axis ends and is drawn there;
// further out (an x outside the plot's range) its lines would run over the
// labels beside the plot.
bool CursorLineShown(const PlotAxis& xa, int dx);
