// Private to the raster engine's files: pixel spans, clipping walks, the
// ink a pen or brush lays down, and the shape generators the figures share.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/raster.h"

namespace kstv::raster::impl {

// One run of pixels [x0, x1) on row y.
struct Span {
  int y;
  int x0;
  int x1;
};
using Spans = std::vector<Span>;

// One pixel of a figure's outline; `on` is false for a gap of a styled pen.
struct OutlinePixel {
  int x;
  int y;
  bool on;
};

// Sort by row then column and merge overlapping or touching runs.
void Normalize(Spans& s);
// a minus b, both normalized.
Spans SubtractSpans(const Spans& a, const Spans& b);
// Removes the outline's pixels (sorted by row, column) from normalized spans.
Spans Subtract(const Spans& s, const std::vector<OutlinePixel>& sortedPixels);
// Sorts outline pixels by row and column and keeps the first of duplicates.
void DedupeOutline(std::vector<OutlinePixel>& px);

// a mod m in [0, m) for m > 0, negative a included: where a tiled pattern
// or mask is read.
inline int FloorMod(int a, int m) {
  const int r = a % m;
  return r < 0 ? r + m : r;
}

// The drawable box: surface bounds intersected with the clip's bounding box.
RECT DrawBounds(const DrawState& st);
bool InClip(const DrawState& st, int x, int y);

// Calls f(Pixel* row, int a, int b) for each run [a, b) of the pixels of
// [x0,x1) on row y that the clip lets through, left to right.
template <class F>
void ForSpanRuns(const DrawState& st, int y, int x0, int x1, F&& f) {
  const Surface& s = st.surface;
  if (y < 0 || y >= s.height) return;
  if (x0 < 0) x0 = 0;
  if (x1 > s.width) x1 = s.width;
  if (x0 >= x1) return;
  Pixel* row = s.Row(y);
  if (st.clip.all) {
    f(row, x0, x1);
    return;
  }
  for (std::size_t i = 0; i < st.clip.count; ++i) {
    const RECT& r = st.clip.rects[i];
    if (y < r.top || y >= r.bottom) continue;
    int a = x0 > r.left ? x0 : r.left;
    int b = x1 < r.right ? x1 : r.right;
    if (a < b) f(row, a, b);
  }
}

// Sets n pixels from p on to v. A figure's rows are short: they are stored
// four pixels at a time, the last four overlapping the ones before when n
// is not a multiple of four. A long run (a window's erase is a whole screen
// of them) is filled by doubling copies, which go at the memory's speed.
inline void FillPixels(Pixel* p, int n, Pixel v) {
  if (n < 4) {
    for (int i = 0; i < n; ++i) p[i] = v;
    return;
  }
  using Four = Pixel __attribute__((vector_size(16)));
  const Four four = {v, v, v, v};
  constexpr int kByStores = 64;
  const int first = n < kByStores ? n : kByStores;
  for (int i = 0; i + 4 <= first; i += 4) std::memcpy(p + i, &four, sizeof four);
  std::memcpy(p + first - 4, &four, sizeof four);
  int filled = first;
  while (filled < n) {
    const int step = filled <= n - filled ? filled : n - filled;
    std::memcpy(p + filled, p, static_cast<std::size_t>(step) * sizeof(Pixel));
    filled += step;
  }
}

// Calls f(x, y, Pixel& dst) for every pixel of [x0,x1) on row y that the
// clip lets through.
template <class F>
void ForSpan(const DrawState& st, int y, int x0, int x1, F&& f) {
  ForSpanRuns(st, y, x0, x1, [&](Pixel* row, int a, int b) {
    for (int x = a; x < b; ++x) f(x, y, row[x]);
  });
}

// What a brush puts at a pixel: `write` false leaves the pixel alone
// (transparent hatch gaps, null brush).
class BrushInk {
 public:
  BrushInk(const DrawState& st, const Brush& brush);
  bool Null() const { return null_; }
  bool At(int x, int y, Pixel* out) const;

 private:
  const DrawState& st_;
  const Brush& brush_;
  bool null_ = false;
  Pixel color_ = 0;
  Pixel text_ = 0;
  Pixel bk_ = 0;
  bool opaque_ = true;
};

// Paints normalized spans with a brush through rop2.
void PaintSpansBrush(const DrawState& st, const Spans& spans, const Brush& brush, int rop2);
// Paints spans in one colour (a wide pen) through rop2.
void PaintSpansColor(const DrawState& st, const Spans& spans, Pixel color, int rop2);
// Paints deduplicated outline pixels: `on` in the pen colour, gaps in the
// background colour when opaque.
void PaintOutline(const DrawState& st, const std::vector<OutlinePixel>& px, Pixel penColor);
// A pen colour as it lands on this surface (matched to black/white on a
// monochrome one).
Pixel TargetPixel(const DrawState& st, DWORD colorref);

// Cosmetic line pixels (first included, last excluded, ties up/left), with
// the pen's dash pattern continuing through `style`.
// Only the steps whose major coordinate lies in `bounds` are produced (the
// dash pattern still counts the others).
void LinePixels(int x0, int y0, int x1, int y1, int penStyle, LineStyleState* style,
                std::vector<OutlinePixel>& out, const RECT& bounds);
bool IsStyled(int penStyle);
// Whether a pen draws as a wide (geometric) stroke.
bool IsWide(const Pen& pen);

// Polygon scan conversion. Vertices are in 1/kFix of a pixel; a pixel (x,y)
// is inside when the point (x,y) is, with left and top edges included and
// right and bottom ones left out.
constexpr std::int64_t kFix = 256;
struct FixPoint {
  std::int64_t x;
  std::int64_t y;
};
void ScanPolygons(const std::vector<std::vector<FixPoint>>& contours, bool winding, const RECT& bounds,
                  Spans& out);

// The stroke of a wide pen along a polyline (closed: back to the start),
// as normalized spans.
Spans WideStroke(const POINT* pts, int count, bool closed, const Pen& pen, const RECT& bounds);

// A rounded rectangle inscribed in the pixels [l,r) x [t,b): an ellipse when
// the corner is the whole box, a plain rectangle when it is 0. Each row's
// pixels are one inclusive range (empty when x0 > x1); rows are computed on
// demand so huge figures cost only the rows that are drawn.
struct RowRange {
  int x0;
  int x1;
  bool Empty() const { return x0 > x1; }
};
class RoundRectShape {
 public:
  RoundRectShape(int l, int t, int r, int b, int ew, int eh);
  RowRange At(int y) const;
  int Top() const { return t_; }
  int Width() const { return r_ > l_ ? r_ - l_ : 0; }
  int Bottom() const { return b_; }
  bool Empty() const { return l_ >= r_ || t_ >= b_; }

 private:
  int l_, t_, r_, b_, ew_, eh_;
};

// Paints a filled figure: the fill spans minus the outline with the brush,
// then the outline (cosmetic pixels, or `stroke` spans for a wide pen) with
// the pen, each pixel once, all through state.rop2.
void DrawFigure(const DrawState& st, const Pen& pen, const Brush& brush, Spans fill,
                std::vector<OutlinePixel> outline, const Spans& stroke);
// Fixed-point contours of integer polygons.
std::vector<std::vector<FixPoint>> FixContours(const POINT* pts, const int* counts, int polys);
// Row-banded rectangles from normalized spans.
std::vector<RECT> SpansToRects(const Spans& s);

// A huge box for shapes that are turned into regions rather than drawn.
RECT UnboundedRect();

}  // namespace kstv::raster::impl
