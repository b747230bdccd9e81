// The raster engine's core: raster operations, pixels, spans and clipping,
// brush ink, cosmetic and wide lines, polygon scan conversion and fills.
// Figures bounded by a box live in raster_shapes.cpp, blits in raster_blit.cpp.
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "platform/gdi/raster_impl.h"

namespace kstv::raster {

using impl::FloorMod;

namespace {

constexpr Pixel kRgbMask = 0x00FFFFFFu;

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {  // b > 0
  return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

std::int64_t CeilDiv128(__int128 a, __int128 b) {  // b > 0
  __int128 q = a >= 0 ? (a + b - 1) / b : -((-a) / b);
  return static_cast<std::int64_t>(q);
}

// Cosmetic dash patterns in pixels along the line's major axis, on first.
struct DashPattern {
  int count;
  int lengths[6];
};
constexpr DashPattern kDash{2, {18, 6}};
constexpr DashPattern kDot{2, {3, 3}};
constexpr DashPattern kDashDot{4, {9, 6, 3, 6}};
constexpr DashPattern kDashDotDot{6, {9, 3, 3, 3, 3, 3}};
constexpr DashPattern kAlternate{2, {1, 1}};

const DashPattern* PatternOf(int penStyle) {
  switch (penStyle & 0xF) {
    case 1: return &kDash;
    case 2: return &kDot;
    case 3: return &kDashDot;
    case 4: return &kDashDotDot;
    case 8: return &kAlternate;
    default: return nullptr;
  }
}

bool DashOn(const DashPattern& p, int pos) {
  int total = 0;
  for (int i = 0; i < p.count; ++i) total += p.lengths[i];
  int at = FloorMod(pos, total);
  for (int i = 0; i < p.count; ++i) {
    if (at < p.lengths[i]) return (i % 2) == 0;
    at -= p.lengths[i];
  }
  return true;
}

// Where the walk of a one-pixel line from (x0,y0) towards (x1,y1) starts
// and how it steps: the first pixel is drawn, the last is not. On an
// x-major line the pixel of a column is the nearest to the exact line with
// ties going to the upper one; on a y-major line ties go to the left one.
// Only the steps i in [iFirst, iLast] are walked, those whose major
// coordinate major0 + step*i lies in the bounds; the minor coordinate of
// step iFirst is minor0 + q.
//
// The minor offset is ceil((2*i*dMinor - n) / (2n)): the exact offset
// i*dMinor/n rounded to nearest with halves going to the smaller
// coordinate. It is kept incrementally as q = ceil(N / den) with
// N = 2*i*dMinor - n and the remainder r = q*den - N in [0, den); each step
// adds stepN = 2*dMinor to N, which is at most den in size, so q moves by
// at most one.
struct LineWalk {
  bool xMajor;
  int step;
  std::int64_t iFirst, iLast, major0, minor0, q, r, den, stepN;
};

// False when no step of the line lies in the bounds.
bool PlanLine(int x0, int y0, int x1, int y1, const RECT& bounds, LineWalk* w) {
  std::int64_t dx = static_cast<std::int64_t>(x1) - x0;
  std::int64_t dy = static_cast<std::int64_t>(y1) - y0;
  std::int64_t adx = dx < 0 ? -dx : dx;
  std::int64_t ady = dy < 0 ? -dy : dy;
  bool xMajor = adx >= ady;
  std::int64_t n = xMajor ? adx : ady;
  if (n == 0) return false;
  std::int64_t dMajor = xMajor ? dx : dy;
  std::int64_t dMinor = xMajor ? dy : dx;
  std::int64_t major0 = xMajor ? x0 : y0;
  std::int64_t lo = xMajor ? bounds.left : bounds.top;
  std::int64_t hi = xMajor ? bounds.right : bounds.bottom;
  int step = dMajor > 0 ? 1 : -1;
  // Steps i with major0 + step*i in [lo, hi).
  std::int64_t iFirst = 0, iLast = n - 1;
  if (step > 0) {
    iFirst = std::max<std::int64_t>(iFirst, lo - major0);
    iLast = std::min<std::int64_t>(iLast, hi - 1 - major0);
  } else {
    iFirst = std::max<std::int64_t>(iFirst, major0 - (hi - 1));
    iLast = std::min<std::int64_t>(iLast, major0 - lo);
  }
  if (iFirst > iLast) return false;
  std::int64_t den = 2 * n;
  std::int64_t q = 0, r = 0;
  constexpr std::int64_t kSmall = std::int64_t{1} << 30;
  if (iFirst < kSmall && dMinor < kSmall && -dMinor < kSmall && n < kSmall) {
    // The same start in 64 bits: every product stays below 2^62.
    const std::int64_t n0 = 2 * iFirst * dMinor - n;
    q = CeilDiv(n0, den);
    r = q * den - n0;
  } else {
    __int128 n0 = 2 * static_cast<__int128>(iFirst) * dMinor - n;
    q = CeilDiv128(n0, den);
    r = static_cast<std::int64_t>(static_cast<__int128>(q) * den - n0);
  }
  *w = LineWalk{xMajor, step, iFirst, iLast, major0, xMajor ? y0 : x0, q, r, den, 2 * dMinor};
  return true;
}

// Walks the pixels of a one-pixel line (see LineWalk); f(i, x, y) gets the
// step number so a dash pattern can count along the whole line.
template <class F>
void WalkLine(int x0, int y0, int x1, int y1, const RECT& bounds, F&& f) {
  LineWalk w;
  if (!PlanLine(x0, y0, x1, y1, bounds, &w)) return;
  std::int64_t q = w.q, r = w.r;
  const std::int64_t den = w.den, stepN = w.stepN;
  // One loop for each major axis, so that the axis is not asked again at
  // every pixel.
  auto walk = [&](auto xMajorAxis) {
    std::int64_t major = w.major0 + w.step * w.iFirst;
    for (std::int64_t i = w.iFirst; i <= w.iLast; ++i, major += w.step) {
      const std::int64_t minor = w.minor0 + q;
      if constexpr (decltype(xMajorAxis)::value)
        f(i, static_cast<int>(major), static_cast<int>(minor));
      else
        f(i, static_cast<int>(minor), static_cast<int>(major));
      r -= stepN;
      if (r < 0) {
        ++q;
        r += den;
      } else if (r >= den) {
        --q;
        r -= den;
      }
    }
  };
  if (w.xMajor)
    walk(std::true_type{});
  else
    walk(std::false_type{});
}

bool HatchOn(int hatch, int px, int py) {
  switch (hatch) {
    case 0: return py == 0;                      // HS_HORIZONTAL
    case 1: return px == 0;                      // HS_VERTICAL
    case 2: return px == py;                     // HS_FDIAGONAL: down to the right
    case 3: return px + py == 7;                 // HS_BDIAGONAL: up to the right
    case 4: return px == 0 || py == 0;           // HS_CROSS
    case 5: return px == py || px + py == 7;     // HS_DIAGCROSS
    default: return false;
  }
}

}  // namespace

Pixel MonoPixel(Pixel p) {
  unsigned sum = ((p >> 16) & 0xFFu) + ((p >> 8) & 0xFFu) + (p & 0xFFu);
  return sum >= 3u * 128u ? 0xFFFFFFu : 0u;
}

Pixel Rop2(int rop2, Pixel p, Pixel d) {
  Pixel r;
  switch (rop2) {
    case 1: r = 0; break;               // R2_BLACK
    case 2: r = ~(p | d); break;        // R2_NOTMERGEPEN
    case 3: r = ~p & d; break;          // R2_MASKNOTPEN
    case 4: r = ~p; break;              // R2_NOTCOPYPEN
    case 5: r = p & ~d; break;          // R2_MASKPENNOT
    case 6: r = ~d; break;              // R2_NOT
    case 7: r = p ^ d; break;           // R2_XORPEN
    case 8: r = ~(p & d); break;        // R2_NOTMASKPEN
    case 9: r = p & d; break;           // R2_MASKPEN
    case 10: r = ~(p ^ d); break;       // R2_NOTXORPEN
    case 11: r = d; break;              // R2_NOP
    case 12: r = ~p | d; break;         // R2_MERGENOTPEN
    case 13: r = p; break;              // R2_COPYPEN
    case 14: r = p | ~d; break;         // R2_MERGEPENNOT
    case 15: r = p | d; break;          // R2_MERGEPEN
    case 16: r = ~Pixel{0}; break;      // R2_WHITE
    default: r = p; break;
  }
  return r & kRgbMask;
}

Pixel Rop3(std::uint8_t index, Pixel p, Pixel s, Pixel d) {
  Pixel r;
  switch (index) {
    case 0x00: r = 0; break;            // BLACKNESS
    case 0xCC: r = s; break;            // SRCCOPY
    case 0xF0: r = p; break;            // PATCOPY
    case 0x66: r = s ^ d; break;        // SRCINVERT
    case 0x88: r = s & d; break;        // SRCAND
    case 0xEE: r = s | d; break;        // SRCPAINT
    case 0x55: r = ~d; break;           // DSTINVERT
    case 0x5A: r = p ^ d; break;        // PATINVERT
    case 0x33: r = ~s; break;           // NOTSRCCOPY
    case 0xAA: r = d; break;
    case 0xFF: r = ~Pixel{0}; break;    // WHITENESS
    default: {
      // The index is the truth table: bit (P<<2 | S<<1 | D) gives the result
      // for that combination of pattern, source and destination bits.
      r = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if (!((index >> bit) & 1)) continue;
        Pixel mp = (bit & 4) ? p : ~p;
        Pixel ms = (bit & 2) ? s : ~s;
        Pixel md = (bit & 1) ? d : ~d;
        r |= mp & ms & md;
      }
      break;
    }
  }
  return r & kRgbMask;
}

bool SetPixel(const DrawState& st, int x, int y, DWORD color) {
  if (!st.surface.Valid() || !impl::InClip(st, x, y)) return false;
  st.surface.Row(y)[x] = impl::TargetPixel(st, color);
  return true;
}

DWORD GetPixel(const DrawState& st, int x, int y) {
  if (!st.surface.Valid() || !impl::InClip(st, x, y)) return 0xFFFFFFFFu;
  return ColorFromPixel(st.surface.Row(y)[x] & kRgbMask);
}

namespace impl {

RECT UnboundedRect() {
  // Regions are kept as one rectangle per row band, so their extent is
  // bounded to keep a wild coordinate from asking for millions of rows.
  constexpr LONG kBig = 1 << 20;
  return RECT{-kBig, -kBig, kBig, kBig};
}

void Normalize(Spans& s) {
  const auto before = [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; };
  // Figures mostly make their spans row by row, already in order.
  if (!std::is_sorted(s.begin(), s.end(), before)) std::sort(s.begin(), s.end(), before);
  std::size_t out = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i].x0 >= s[i].x1) continue;
    if (out > 0 && s[out - 1].y == s[i].y && s[i].x0 <= s[out - 1].x1) {
      s[out - 1].x1 = std::max(s[out - 1].x1, s[i].x1);
    } else {
      s[out++] = s[i];
    }
  }
  s.resize(out);
}

Spans SubtractSpans(const Spans& a, const Spans& b) {
  Spans out;
  std::size_t j = 0;
  for (const Span& sp : a) {
    while (j < b.size() && (b[j].y < sp.y || (b[j].y == sp.y && b[j].x1 <= sp.x0))) ++j;
    int x = sp.x0;
    std::size_t k = j;
    while (k < b.size() && b[k].y == sp.y && b[k].x0 < sp.x1) {
      if (b[k].x0 > x) out.push_back(Span{sp.y, x, b[k].x0});
      x = std::max(x, b[k].x1);
      ++k;
    }
    if (x < sp.x1) out.push_back(Span{sp.y, x, sp.x1});
  }
  return out;
}

Spans Subtract(const Spans& s, const std::vector<OutlinePixel>& sortedPixels) {
  Spans b;
  for (const OutlinePixel& p : sortedPixels) {
    if (!b.empty() && b.back().y == p.y && b.back().x1 == p.x)
      b.back().x1 = p.x + 1;
    else
      b.push_back(Span{p.y, p.x, p.x + 1});
  }
  return SubtractSpans(s, b);
}

void DedupeOutline(std::vector<OutlinePixel>& px) {
  const auto before = [](const OutlinePixel& a, const OutlinePixel& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
  // Most figures make their outline row by row already in order.
  if (!std::is_sorted(px.begin(), px.end(), before)) std::stable_sort(px.begin(), px.end(), before);
  auto last = std::unique(px.begin(), px.end(), [](const OutlinePixel& a, const OutlinePixel& b) {
    return a.x == b.x && a.y == b.y;
  });
  px.erase(last, px.end());
}

RECT DrawBounds(const DrawState& st) {
  RECT b{0, 0, st.surface.width, st.surface.height};
  if (!st.surface.Valid()) return RECT{0, 0, 0, 0};
  if (st.clip.all) return b;
  RECT box{0, 0, 0, 0};
  bool any = false;
  for (std::size_t i = 0; i < st.clip.count; ++i) {
    const RECT& r = st.clip.rects[i];
    if (r.left >= r.right || r.top >= r.bottom) continue;
    if (!any) {
      box = r;
      any = true;
    } else {
      box.left = std::min(box.left, r.left);
      box.top = std::min(box.top, r.top);
      box.right = std::max(box.right, r.right);
      box.bottom = std::max(box.bottom, r.bottom);
    }
  }
  if (!any) return RECT{0, 0, 0, 0};
  b.left = std::max(b.left, box.left);
  b.top = std::max(b.top, box.top);
  b.right = std::min(b.right, box.right);
  b.bottom = std::min(b.bottom, box.bottom);
  if (b.left >= b.right || b.top >= b.bottom) return RECT{0, 0, 0, 0};
  return b;
}

bool InClip(const DrawState& st, int x, int y) {
  if (x < 0 || y < 0 || x >= st.surface.width || y >= st.surface.height) return false;
  if (st.clip.all) return true;
  for (std::size_t i = 0; i < st.clip.count; ++i) {
    const RECT& r = st.clip.rects[i];
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

Pixel TargetPixel(const DrawState& st, DWORD colorref) {
  Pixel p = PixelFromColor(colorref);
  return st.surface.monochrome ? MonoPixel(p) : p;
}

BrushInk::BrushInk(const DrawState& st, const Brush& brush) : st_(st), brush_(brush) {
  switch (brush.style) {
    case 0:  // BS_SOLID
    case 2:  // BS_HATCHED
      break;
    case 3:  // BS_PATTERN
    case 5:  // BS_DIBPATTERN
    case 6:  // BS_DIBPATTERNPT
    case 7:  // BS_PATTERN8X8
      null_ = brush.pattern == nullptr || !brush.pattern->Valid();
      break;
    default:  // BS_NULL and anything unknown paints nothing
      null_ = true;
      break;
  }
  color_ = TargetPixel(st, brush.color);
  text_ = TargetPixel(st, st.textColor);
  bk_ = TargetPixel(st, st.bkColor);
  opaque_ = st.bkMode != 1;
}

bool BrushInk::At(int x, int y, Pixel* out) const {
  if (null_) return false;
  switch (brush_.style) {
    case 0:
      *out = color_;
      return true;
    case 2: {
      int px = FloorMod(x - st_.brushOrg.x, 8);
      int py = FloorMod(y - st_.brushOrg.y, 8);
      if (HatchOn(brush_.hatch, px, py)) {
        *out = color_;
        return true;
      }
      if (!opaque_) return false;
      *out = bk_;
      return true;
    }
    default: {
      const Surface& pat = *brush_.pattern;
      int px = FloorMod(x - st_.brushOrg.x, pat.width);
      int py = FloorMod(y - st_.brushOrg.y, pat.height);
      Pixel v = pat.Row(py)[px] & kRgbMask;
      if (pat.monochrome)
        v = v == 0 ? text_ : bk_;
      else if (st_.surface.monochrome)
        v = MonoPixel(v);
      *out = v;
      return true;
    }
  }
}

void PaintSpansBrush(const DrawState& st, const Spans& spans, const Brush& brush, int rop2) {
  BrushInk ink(st, brush);
  if (ink.Null()) return;
  if (brush.style == 0) {  // solid: one colour, no per-pixel pattern lookup
    PaintSpansColor(st, spans, TargetPixel(st, brush.color), rop2);
    return;
  }
  for (const Span& sp : spans) {
    ForSpan(st, sp.y, sp.x0, sp.x1, [&](int x, int y, Pixel& d) {
      Pixel p;
      if (ink.At(x, y, &p)) d = Rop2(rop2, p, d & kRgbMask);
    });
  }
}

void PaintSpansColor(const DrawState& st, const Spans& spans, Pixel color, int rop2) {
  if (rop2 == 13 && (st.clip.all || st.clip.count == 1)) {
    // A clip of at most one rectangle is the drawable box itself: each span
    // is cut to it and filled, with no walk over the clip's rectangles.
    const RECT box = DrawBounds(st);
    Pixel* const pixels = st.surface.pixels;
    const std::ptrdiff_t stride = st.surface.stride;
    for (const Span& sp : spans) {
      if (sp.y < box.top || sp.y >= box.bottom) continue;
      const int a = std::max<int>(sp.x0, box.left), b = std::min<int>(sp.x1, box.right);
      if (a < b) FillPixels(pixels + static_cast<std::ptrdiff_t>(sp.y) * stride + a, b - a, color);
    }
    return;
  }
  if (rop2 == 13) {
    const Pixel value = color;
    for (const Span& sp : spans)
      ForSpanRuns(st, sp.y, sp.x0, sp.x1, [value](Pixel* row, int a, int b) { FillPixels(row + a, b - a, value); });
    return;
  }
  for (const Span& sp : spans)
    ForSpan(st, sp.y, sp.x0, sp.x1, [&](int, int, Pixel& d) { d = Rop2(rop2, color, d & kRgbMask); });
}

void PaintOutline(const DrawState& st, const std::vector<OutlinePixel>& px, Pixel penColor) {
  Pixel bk = TargetPixel(st, st.bkColor);
  bool opaque = st.bkMode != 1;
  if (st.rop2 == 13) {  // R2_COPYPEN: the ink itself
    const Pixel on = penColor & kRgbMask, off = bk & kRgbMask;
    // A clip of at most one rectangle is the drawable box itself.
    const bool boxClip = st.clip.all || st.clip.count == 1;
    const RECT box = DrawBounds(st);
    for (const OutlinePixel& p : px) {
      if (!p.on && !opaque) continue;
      if (boxClip ? p.x < box.left || p.x >= box.right || p.y < box.top || p.y >= box.bottom
                  : !InClip(st, p.x, p.y))
        continue;
      st.surface.Row(p.y)[p.x] = p.on ? on : off;
    }
    return;
  }
  for (const OutlinePixel& p : px) {
    if (!p.on && !opaque) continue;
    if (!InClip(st, p.x, p.y)) continue;
    Pixel& d = st.surface.Row(p.y)[p.x];
    d = Rop2(st.rop2, p.on ? penColor : bk, d & kRgbMask);
  }
}

bool IsStyled(int penStyle) { return PatternOf(penStyle) != nullptr; }

bool IsWide(const Pen& pen) { return (pen.style & 0xF) != 5 && pen.width > 1; }

void LinePixels(int x0, int y0, int x1, int y1, int penStyle, LineStyleState* style,
                std::vector<OutlinePixel>& out, const RECT& bounds) {
  const DashPattern* dash = PatternOf(penStyle);
  int base = style ? style->position : 0;
  WalkLine(x0, y0, x1, y1, bounds, [&](std::int64_t i, int x, int y) {
    bool on = dash == nullptr || DashOn(*dash, base + static_cast<int>(i));
    out.push_back(OutlinePixel{x, y, on});
  });
  if (style) {
    std::int64_t n = std::max(std::llabs(static_cast<long long>(x1) - x0),
                              std::llabs(static_cast<long long>(y1) - y0));
    style->position = static_cast<int>((base + n) % 144);  // 144: a multiple of every pattern
  }
}

// --- polygon scan conversion -------------------------------------------------

void ScanPolygons(const std::vector<std::vector<FixPoint>>& contours, bool winding, const RECT& bounds,
                  Spans& out) {
  struct Edge {
    std::int64_t x0, y0, x1, y1;
    int dir;
    std::int64_t r0, r1;  // rows y with y0 <= y*kFix < y1
    // In 64 bits the crossing of the next row is stepped from this one's:
    // q = ceil(num / den) with rem = q * den - num in [0, den), and each
    // row adds kFix * (x1 - x0) = stepQ * den + stepRem to num.
    bool started = false;
    std::int64_t q = 0, rem = 0, den = 0, stepQ = 0, stepRem = 0;
  };
  // Kept from call to call (the engine draws on one thread at a time), so
  // that a small figure asks for no memory.
  static thread_local std::vector<Edge> edges;
  edges.clear();
  for (const auto& c : contours) {
    std::size_t n = c.size();
    if (n < 2) continue;
    for (std::size_t i = 0; i < n; ++i) {
      FixPoint a = c[i];
      FixPoint b = c[(i + 1) % n];
      if (a.y == b.y) continue;
      int dir = 1;
      if (a.y > b.y) {
        std::swap(a, b);
        dir = -1;
      }
      Edge e{a.x, a.y, b.x, b.y, dir, CeilDiv(a.y, kFix), CeilDiv(b.y, kFix)};
      if (e.r0 < e.r1) edges.push_back(e);
    }
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.r0 < b.r0; });
  std::int64_t rowMin = edges.front().r0;
  std::int64_t rowMax = rowMin;
  for (const Edge& e : edges) rowMax = std::max(rowMax, e.r1);
  rowMin = std::max<std::int64_t>(rowMin, bounds.top);
  rowMax = std::min<std::int64_t>(rowMax, bounds.bottom);
  // With every coordinate below 2^30 (in 1/kFix pixels) and the rows
  // scanned within +-2^22, each crossing's products stay below 2^63, so the
  // division needs no 128 bits.
  constexpr std::int64_t kSmall = std::int64_t{1} << 30;
  bool small = rowMin > -(kSmall / kFix) && rowMax < kSmall / kFix;
  for (const Edge& e : edges)
    small = small && std::max({std::llabs(e.x0), std::llabs(e.x1), std::llabs(e.y0), std::llabs(e.y1)}) < kSmall;
  struct Crossing {
    std::int64_t x;
    int dir;
  };
  static thread_local std::vector<Edge*> active;
  static thread_local std::vector<Crossing> xs;
  // Every edge may be active, and cross a row, at once: with room for all
  // of them made up front the row loop works on plain arrays, and keeps
  // its counts and pointers in registers.
  active.resize(edges.size());
  xs.resize(edges.size());
  Edge* const edge = edges.data();
  Edge** const act = active.data();
  Crossing* const cross = xs.data();
  const std::size_t edgeCount = edges.size();
  const std::int64_t left = bounds.left, right = bounds.right;
  // Mostly one span a row: room for a small figure's at once (a caller
  // that gathers several polygons' spans lets the vector grow as usual).
  if (out.empty() && rowMax > rowMin)
    out.reserve(static_cast<std::size_t>(std::min<std::int64_t>(rowMax - rowMin, 4096)));
  std::size_t next = 0, activeCount = 0;
  for (std::int64_t y = rowMin; y < rowMax; ++y) {
    while (next < edgeCount && edge[next].r0 <= y) act[activeCount++] = &edge[next++];
    // Edges that ended above this row leave the active list on the way.
    std::size_t kept = 0, crossings = 0;
    for (std::size_t i = 0; i < activeCount; ++i) {
      Edge* e = act[i];
      if (e->r1 <= y) continue;
      act[kept++] = e;
      if (small) {
        if (!e->started) {
          const std::int64_t dy64 = e->y1 - e->y0;
          const std::int64_t num = e->x0 * dy64 + (y * kFix - e->y0) * (e->x1 - e->x0);
          e->den = dy64 * kFix;
          e->q = CeilDiv(num, e->den);
          e->rem = e->q * e->den - num;
          const std::int64_t step = kFix * (e->x1 - e->x0);
          e->stepQ = -CeilDiv(-step, e->den);  // floor
          e->stepRem = step - e->stepQ * e->den;
          e->started = true;
        }
        cross[crossings++] = Crossing{e->q, e->dir};
        e->q += e->stepQ;
        e->rem -= e->stepRem;
        if (e->rem < 0) {
          ++e->q;
          e->rem += e->den;
        }
        continue;
      }
      __int128 dyE = e->y1 - e->y0;
      __int128 num = static_cast<__int128>(e->x0) * dyE + static_cast<__int128>(y * kFix - e->y0) * (e->x1 - e->x0);
      cross[crossings++] = Crossing{CeilDiv128(num, dyE * kFix), e->dir};
    }
    activeCount = kept;
    // A row mostly has two or four crossings: sorted by insertion, which
    // keeps crossings at the same column in the order std::sort's own
    // small-range pass leaves them, without its call.
    if (crossings <= 16) {
      for (std::size_t i = 1; i < crossings; ++i) {
        const Crossing c = cross[i];
        std::size_t k = i;
        for (; k > 0 && c.x < cross[k - 1].x; --k) cross[k] = cross[k - 1];
        cross[k] = c;
      }
    } else {
      std::sort(cross, cross + crossings, [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    }
    auto emit = [&](std::int64_t a, std::int64_t b) {
      a = std::max(a, left);
      b = std::min(b, right);
      if (a < b) out.push_back(Span{static_cast<int>(y), static_cast<int>(a), static_cast<int>(b)});
    };
    if (!winding) {
      for (std::size_t i = 0; i + 1 < crossings; i += 2) emit(cross[i].x, cross[i + 1].x);
    } else {
      int wind = 0;
      std::int64_t start = 0;
      for (std::size_t i = 0; i < crossings; ++i) {
        const Crossing& c = cross[i];
        int before = wind;
        wind += c.dir;
        if (before == 0 && wind != 0) start = c.x;
        if (before != 0 && wind == 0) emit(start, c.x);
      }
    }
  }
}

// --- wide strokes -------------------------------------------------------------

namespace {

FixPoint Fix(double x, double y) {
  return FixPoint{static_cast<std::int64_t>(std::llround(x * kFix)), static_cast<std::int64_t>(std::llround(y * kFix))};
}

// Pixels (x,y) with (x-cx)^2 + (y-cy)^2 < r^2, rows and columns half-open
// like every other fill.
void AddDisc(double cx, double cy, double r, const RECT& bounds, Spans& out) {
  int y0 = static_cast<int>(std::ceil(cy - r));
  int y1 = static_cast<int>(std::ceil(cy + r));
  y0 = std::max<int>(y0, bounds.top);
  y1 = std::min<int>(y1, bounds.bottom);
  for (int y = y0; y < y1; ++y) {
    double dy = y - cy;
    double h = r * r - dy * dy;
    if (h <= 0) continue;
    double dx = std::sqrt(h);
    int a = std::max<int>(static_cast<int>(std::ceil(cx - dx)), bounds.left);
    int b = std::min<int>(static_cast<int>(std::ceil(cx + dx)), bounds.right);
    if (a < b) out.push_back(Span{y, a, b});
  }
}

void AddPoly(std::initializer_list<FixPoint> pts, const RECT& bounds, Spans& out) {
  std::vector<std::vector<FixPoint>> c(1, std::vector<FixPoint>(pts));
  ScanPolygons(c, true, bounds, out);
}

}  // namespace

Spans WideStroke(const POINT* pts, int count, bool closed, const Pen& pen, const RECT& bounds) {
  Spans out;
  std::vector<POINT> p;
  for (int i = 0; i < count; ++i)
    if (p.empty() || p.back().x != pts[i].x || p.back().y != pts[i].y) p.push_back(pts[i]);
  if (closed && p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y) p.pop_back();
  if (p.empty()) return out;
  double half = pen.width / 2.0;
  int cap = pen.style & 0xF00;
  int join = pen.style & 0xF000;
  if (p.size() == 1) {
    if (cap == 0x000)
      AddDisc(p[0].x, p[0].y, half, bounds, out);
    else if (cap == 0x100)
      AddPoly({Fix(p[0].x - half, p[0].y - half), Fix(p[0].x + half, p[0].y - half), Fix(p[0].x + half, p[0].y + half),
               Fix(p[0].x - half, p[0].y + half)},
              bounds, out);
    Normalize(out);
    return out;
  }
  std::size_t n = p.size();
  std::size_t segs = closed ? n : n - 1;
  auto dirOf = [&](std::size_t s, double* ux, double* uy) {
    const POINT& a = p[s];
    const POINT& b = p[(s + 1) % n];
    double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    double len = std::sqrt(dx * dx + dy * dy);
    *ux = dx / len;
    *uy = dy / len;
  };
  for (std::size_t s = 0; s < segs; ++s) {
    const POINT& a = p[s];
    const POINT& b = p[(s + 1) % n];
    double ux, uy;
    dirOf(s, &ux, &uy);
    double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    if (!closed && cap == 0x100) {
      if (s == 0) {
        ax -= ux * half;
        ay -= uy * half;
      }
      if (s == segs - 1) {
        bx += ux * half;
        by += uy * half;
      }
    }
    double nx = -uy * half, ny = ux * half;
    AddPoly({Fix(ax + nx, ay + ny), Fix(bx + nx, by + ny), Fix(bx - nx, by - ny), Fix(ax - nx, ay - ny)}, bounds, out);
  }
  if (!closed && cap == 0x000) {
    AddDisc(p.front().x, p.front().y, half, bounds, out);
    AddDisc(p.back().x, p.back().y, half, bounds, out);
  }
  // Joins at the vertices where two segments meet.
  for (std::size_t v = 0; v < n; ++v) {
    if (!closed && (v == 0 || v == n - 1)) continue;
    std::size_t sIn = (v + n - 1) % n;
    std::size_t sOut = v;
    const POINT& c = p[v];
    if (join == 0x0000) {
      AddDisc(c.x, c.y, half, bounds, out);
      continue;
    }
    double u1x, u1y, u2x, u2y;
    dirOf(sIn, &u1x, &u1y);
    dirOf(sOut, &u2x, &u2y);
    for (int side = -1; side <= 1; side += 2) {
      double p1x = c.x - u1y * half * side, p1y = c.y + u1x * half * side;
      double p2x = c.x - u2y * half * side, p2y = c.y + u2x * half * side;
      bool mitred = false;
      if (join == 0x2000) {
        double cr = u1x * u2y - u1y * u2x;
        if (std::fabs(cr) > 1e-9) {
          double t = ((p2x - p1x) * u2y - (p2y - p1y) * u2x) / cr;
          double mx = p1x + u1x * t, my = p1y + u1y * t;
          double ml = std::hypot(mx - c.x, my - c.y);
          if (ml <= 10.0 * half) {  // the default miter limit
            AddPoly({Fix(c.x, c.y), Fix(p1x, p1y), Fix(mx, my), Fix(p2x, p2y)}, bounds, out);
            mitred = true;
          }
        }
      }
      if (!mitred) AddPoly({Fix(c.x, c.y), Fix(p1x, p1y), Fix(p2x, p2y)}, bounds, out);
    }
  }
  Normalize(out);
  return out;
}

}  // namespace impl

using namespace impl;

namespace {

// The common case of a line: solid, copied onto a surface that the box
// alone clips. It walks as WalkLine does, with the pixel's offset stepped
// along instead of worked out from its coordinates; the walk keeps the major
// coordinate inside the box, so only the minor one is checked.
void CopySolidLine(const Surface& s, const RECT& bounds, Pixel color, int x0, int y0, int x1, int y1) {
  LineWalk w;
  if (!PlanLine(x0, y0, x1, y1, bounds, &w)) return;
  Pixel* const pixels = s.pixels;
  const std::ptrdiff_t stride = s.stride;
  const std::int64_t lo = w.xMajor ? bounds.top : bounds.left, hi = w.xMajor ? bounds.bottom : bounds.right;
  const std::ptrdiff_t majorStep = w.xMajor ? w.step : w.step * stride, minorStep = w.xMajor ? stride : 1;
  std::int64_t minor = w.minor0 + w.q, r = w.r;
  const std::int64_t major = w.major0 + w.step * w.iFirst, den = w.den, stepN = w.stepN;
  // An offset, not a pointer: it may lie off the surface while the minor
  // coordinate is outside the box, and is only used inside it.
  std::ptrdiff_t at = w.xMajor ? minor * stride + major : major * stride + minor;
  for (std::int64_t i = w.iFirst; i <= w.iLast; ++i) {
    if (minor >= lo && minor < hi) pixels[at] = color;
    at += majorStep;
    r -= stepN;
    if (r < 0) {
      ++minor;
      at += minorStep;
      r += den;
    } else if (r >= den) {
      --minor;
      at -= minorStep;
      r -= den;
    }
  }
}

}  // namespace

// --- lines --------------------------------------------------------------------

void Line(const DrawState& st, const Pen& pen, int x0, int y0, int x1, int y1, LineStyleState* style) {
  if (!st.surface.Valid() || (pen.style & 0xF) == 5) return;
  RECT bounds = DrawBounds(st);
  if (bounds.left >= bounds.right) return;
  Pixel color = TargetPixel(st, pen.color);
  if (IsWide(pen)) {
    POINT pts[2] = {{x0, y0}, {x1, y1}};
    PaintSpansColor(st, WideStroke(pts, 2, false, pen, bounds), color, st.rop2);
    return;
  }
  const DashPattern* dash = PatternOf(pen.style);
  int base = style ? style->position : 0;
  Pixel bk = TargetPixel(st, st.bkColor);
  bool opaque = st.bkMode != 1;
  // The clip reduces to the bounds check when it is one rectangle or the
  // line lies inside one of its rectangles.
  bool simpleClip = st.clip.all || st.clip.count == 1;
  for (std::size_t k = 0; k < st.clip.count && !simpleClip; ++k) {
    const RECT& c = st.clip.rects[k];
    simpleClip = std::min(x0, x1) >= c.left && std::max(x0, x1) < c.right && std::min(y0, y1) >= c.top &&
                 std::max(y0, y1) < c.bottom;
  }
  const Surface& s = st.surface;
  int rop2 = st.rop2;
  if (dash == nullptr && rop2 == 13 && simpleClip) {
    CopySolidLine(s, bounds, color, x0, y0, x1, y1);
    return;
  }
  const RECT* lastClip = nullptr;
  WalkLine(x0, y0, x1, y1, bounds, [&](std::int64_t i, int x, int y) {
    if (y < bounds.top || y >= bounds.bottom || x < bounds.left || x >= bounds.right) return;
    if (!simpleClip) {
      // Consecutive pixels mostly fall in the same clip rectangle: try the
      // last one that matched first.
      const RECT* hit = nullptr;
      if (lastClip && x >= lastClip->left && x < lastClip->right && y >= lastClip->top && y < lastClip->bottom) {
        hit = lastClip;
      } else {
        for (std::size_t k = 0; k < st.clip.count && !hit; ++k) {
          const RECT& c = st.clip.rects[k];
          if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) hit = &c;
        }
      }
      if (!hit) return;
      lastClip = hit;
    }
    Pixel ink = color;
    if (dash && !DashOn(*dash, base + static_cast<int>(i))) {
      if (!opaque) return;
      ink = bk;
    }
    Pixel& d = s.Row(y)[x];
    d = Rop2(rop2, ink, d & kRgbMask);
  });
  if (style) {
    std::int64_t n = std::max(std::llabs(static_cast<long long>(x1) - x0),
                              std::llabs(static_cast<long long>(y1) - y0));
    style->position = static_cast<int>((base + n) % 144);
  }
}

void Polyline(const DrawState& st, const Pen& pen, const POINT* pts, int count) {
  if (!st.surface.Valid() || pts == nullptr || count < 2 || (pen.style & 0xF) == 5) return;
  if (IsWide(pen)) {
    RECT bounds = DrawBounds(st);
    if (bounds.left >= bounds.right) return;
    PaintSpansColor(st, WideStroke(pts, count, false, pen, bounds), TargetPixel(st, pen.color), st.rop2);
    return;
  }
  LineStyleState style;
  for (int i = 0; i + 1 < count; ++i) Line(st, pen, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, &style);
}

void PolyPolyline(const DrawState& st, const Pen& pen, const POINT* pts, const int* counts, int polys) {
  if (pts == nullptr || counts == nullptr) return;
  for (int i = 0; i < polys; ++i) {
    if (counts[i] < 0) return;
    Polyline(st, pen, pts, counts[i]);
    pts += counts[i];
  }
}

// --- polygons -----------------------------------------------------------------

namespace impl {

void DrawFigure(const DrawState& st, const Pen& pen, const Brush& brush, Spans fill,
                std::vector<OutlinePixel> outline, const Spans& stroke) {
  Normalize(fill);
  Pixel color = TargetPixel(st, pen.color);
  if (!stroke.empty()) {
    if (!BrushInk(st, brush).Null()) PaintSpansBrush(st, SubtractSpans(fill, stroke), brush, st.rop2);
    PaintSpansColor(st, stroke, color, st.rop2);
    return;
  }
  // Copied ink with a pen that has no gaps: whatever the brush leaves under
  // the outline is painted over by the pen, and a pixel the outline visits
  // twice gets the same colour again, so the fill needs no cut-out and the
  // outline no sorting.
  if (st.rop2 == 13 && !IsStyled(pen.style)) {
    if (!BrushInk(st, brush).Null()) PaintSpansBrush(st, fill, brush, st.rop2);
    PaintOutline(st, outline, color);
    return;
  }
  // Sorting keeps the first visit of a pixel, so a dashed outline keeps the
  // dash phase of the order it was drawn in.
  DedupeOutline(outline);
  if (!BrushInk(st, brush).Null()) PaintSpansBrush(st, Subtract(fill, outline), brush, st.rop2);
  PaintOutline(st, outline, color);
}

std::vector<std::vector<FixPoint>> FixContours(const POINT* pts, const int* counts, int polys) {
  std::vector<std::vector<FixPoint>> c;
  c.reserve(static_cast<std::size_t>(polys));
  for (int i = 0; i < polys; ++i) {
    std::vector<FixPoint> one;
    one.reserve(static_cast<std::size_t>(counts[i]));
    for (int k = 0; k < counts[i]; ++k) one.push_back(FixPoint{pts[k].x * kFix, pts[k].y * kFix});
    pts += counts[i];
    c.push_back(std::move(one));
  }
  return c;
}

std::vector<RECT> SpansToRects(const Spans& s) {
  std::vector<RECT> out;
  std::size_t bandStart = 0;  // first rect of the band of the previous row
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = i;
    while (j < s.size() && s[j].y == s[i].y) ++j;
    int y = s[i].y;
    // Does this row repeat the previous band exactly?
    bool same = false;
    std::size_t prevCount = out.size() - bandStart;
    if (!out.empty() && out.back().bottom == y && prevCount == j - i) {
      same = true;
      for (std::size_t k = 0; k < prevCount; ++k) {
        const RECT& r = out[bandStart + k];
        if (r.left != s[i + k].x0 || r.right != s[i + k].x1) {
          same = false;
          break;
        }
      }
    }
    if (same) {
      for (std::size_t k = bandStart; k < out.size(); ++k) out[k].bottom = y + 1;
    } else {
      bandStart = out.size();
      for (std::size_t k = i; k < j; ++k) out.push_back(RECT{s[k].x0, y, s[k].x1, y + 1});
    }
    i = j;
  }
  return out;
}

}  // namespace impl

void PolyPolygon(const DrawState& st, const Pen& pen, const Brush& brush, const POINT* pts, const int* counts,
                 int polys) {
  if (!st.surface.Valid() || pts == nullptr || counts == nullptr || polys <= 0) return;
  for (int i = 0; i < polys; ++i)
    if (counts[i] < 2) return;
  RECT bounds = DrawBounds(st);
  if (bounds.left >= bounds.right) return;
  Spans fill;
  if (!BrushInk(st, brush).Null())
    ScanPolygons(FixContours(pts, counts, polys), st.polyFillMode == 2, bounds, fill);
  if (st.rop2 == 13 && (pen.style & 0xF) != 5 && !IsWide(pen) && !IsStyled(pen.style)) {
    // DrawFigure's road for copied ink and a pen without gaps, with the
    // edges drawn as lines straight onto the fill rather than gathered
    // into outline pixels first. Copied ink lands the same however the
    // spans overlap or are ordered, so they need no normalizing.
    if (!BrushInk(st, brush).Null()) PaintSpansBrush(st, fill, brush, st.rop2);
    for (int i = 0; i < polys; pts += counts[i], ++i)
      for (int k = 0; k < counts[i]; ++k) {
        const POINT& a = pts[k];
        const POINT& b = pts[(k + 1) % counts[i]];
        Line(st, pen, a.x, a.y, b.x, b.y);
      }
    return;
  }
  std::vector<OutlinePixel> outline;
  Spans stroke;
  if ((pen.style & 0xF) != 5) {
    if (!IsWide(pen)) {
      // Room for every step of the edges that lie on the drawable rows.
      std::size_t steps = 0;
      const POINT* q = pts;
      for (int i = 0; i < polys; q += counts[i], ++i)
        for (int k = 0; k < counts[i]; ++k) {
          const POINT& a = q[k];
          const POINT& b = q[(k + 1) % counts[i]];
          steps += static_cast<std::size_t>(std::min<long long>(
              std::max(std::llabs(static_cast<long long>(b.x) - a.x), std::llabs(static_cast<long long>(b.y) - a.y)),
              static_cast<long long>(bounds.right - bounds.left) + (bounds.bottom - bounds.top)));
        }
      outline.reserve(steps);
    }
    const POINT* p = pts;
    for (int i = 0; i < polys; ++i) {
      if (IsWide(pen)) {
        Spans one = WideStroke(p, counts[i], true, pen, bounds);
        stroke.insert(stroke.end(), one.begin(), one.end());
      } else {
        LineStyleState style;
        for (int k = 0; k < counts[i]; ++k) {
          const POINT& a = p[k];
          const POINT& b = p[(k + 1) % counts[i]];
          LinePixels(a.x, a.y, b.x, b.y, pen.style, &style, outline, bounds);
        }
      }
      p += counts[i];
    }
    Normalize(stroke);
  }
  DrawFigure(st, pen, brush, std::move(fill), std::move(outline), stroke);
}

void Polygon(const DrawState& st, const Pen& pen, const Brush& brush, const POINT* pts, int count) {
  PolyPolygon(st, pen, brush, pts, &count, 1);
}

std::vector<RECT> PolygonRects(const POINT* pts, const int* counts, int polys, int polyFillMode) {
  return PolygonRects(pts, counts, polys, polyFillMode, UnboundedRect());
}

std::vector<RECT> PolygonRects(const POINT* pts, const int* counts, int polys, int polyFillMode, const RECT& bounds) {
  if (pts == nullptr || counts == nullptr || polys <= 0) return {};
  for (int i = 0; i < polys; ++i)
    if (counts[i] < 0) return {};
  const RECT most = UnboundedRect();
  const RECT within{std::max(bounds.left, most.left), std::max(bounds.top, most.top),
                    std::min(bounds.right, most.right), std::min(bounds.bottom, most.bottom)};
  if (within.left >= within.right || within.top >= within.bottom) return {};
  Spans s;
  ScanPolygons(FixContours(pts, counts, polys), polyFillMode == 2, within, s);
  Normalize(s);
  return SpansToRects(s);
}

// --- rectangle fills ------------------------------------------------------------

void PaintRects(const DrawState& st, const RECT* rects, std::size_t count, const Brush& brush) {
  if (!st.surface.Valid() || rects == nullptr) return;
  RECT b = DrawBounds(st);
  Spans s;
  for (std::size_t i = 0; i < count; ++i) {
    const RECT& r = rects[i];
    int t = std::max<int>(r.top, b.top), bt = std::min<int>(r.bottom, b.bottom);
    int l = std::max<int>(r.left, b.left), rt = std::min<int>(r.right, b.right);
    for (int y = t; y < bt; ++y)
      if (l < rt) s.push_back(Span{y, l, rt});
  }
  PaintSpansBrush(st, s, brush, st.rop2);
}

void FillRect(const DrawState& st, const RECT& rc, const Brush& brush) {
  DrawState copy = st;
  copy.rop2 = 13;
  PaintRects(copy, &rc, 1, brush);
}

void FrameRect(const DrawState& st, const RECT& rc, const Brush& brush) {
  if (rc.left >= rc.right || rc.top >= rc.bottom) return;
  RECT sides[4] = {
      {rc.left, rc.top, rc.right, rc.top + 1},
      {rc.left, rc.bottom - 1, rc.right, rc.bottom},
      {rc.left, rc.top + 1, rc.left + 1, rc.bottom - 1},
      {rc.right - 1, rc.top + 1, rc.right, rc.bottom - 1},
  };
  std::size_t n = 4;
  if (rc.bottom == rc.top + 1) n = 1;  // top and bottom rows are the same row
  DrawState copy = st;
  copy.rop2 = 13;
  for (std::size_t i = 0; i < n; ++i) {
    if (i == 3 && rc.right == rc.left + 1) break;  // left and right columns coincide
    PaintRects(copy, &sides[i], 1, brush);
  }
}

void InvertRect(const DrawState& st, const RECT& rc) {
  DrawState copy = st;
  copy.rop2 = 6;  // R2_NOT
  Brush any;
  PaintRects(copy, &rc, 1, any);
}

void DrawFocusRect(const DrawState& st, const RECT& given) {
  if (!st.surface.Valid() || given.left >= given.right || given.top >= given.bottom) return;
  // Sides beyond the surface are never drawn: pull them in to just outside.
  RECT rc = given;
  rc.left = std::max<LONG>(rc.left, -1);
  rc.top = std::max<LONG>(rc.top, -1);
  rc.right = std::min<LONG>(rc.right, st.surface.width + 1);
  rc.bottom = std::min<LONG>(rc.bottom, st.surface.height + 1);
  if (rc.left >= rc.right || rc.top >= rc.bottom) return;
  // Every other pixel of the frame is inverted (a checkerboard anchored at
  // the surface origin), so drawing it twice removes it.
  std::vector<OutlinePixel> px;
  for (int x = rc.left; x < rc.right; ++x) {
    px.push_back(OutlinePixel{x, rc.top, true});
    px.push_back(OutlinePixel{x, rc.bottom - 1, true});
  }
  for (int y = rc.top; y < rc.bottom; ++y) {
    px.push_back(OutlinePixel{rc.left, y, true});
    px.push_back(OutlinePixel{rc.right - 1, y, true});
  }
  DedupeOutline(px);
  for (const OutlinePixel& p : px) {
    if (((p.x + p.y) & 1) != 0 || !InClip(st, p.x, p.y)) continue;
    Pixel& d = st.surface.Row(p.y)[p.x];
    d = ~d & kRgbMask;
  }
}

// --- masks ----------------------------------------------------------------------

void DrawMonoMask(const DrawState& st, int x, int y, const MonoMask& mask, DWORD fg, bool opaque, DWORD bg,
                  int rop2) {
  constexpr int kLimit = 1 << 28;  // beyond any surface; keeps x + width in range
  if (!st.surface.Valid() || mask.bits == nullptr || mask.width <= 0 || mask.height <= 0 || mask.width > kLimit ||
      mask.height > kLimit || mask.pitch > kLimit || mask.pitch * 8 < mask.width || x < -kLimit || x > kLimit ||
      y < -kLimit || y > kLimit)
    return;
  Pixel f = TargetPixel(st, fg);
  Pixel b = TargetPixel(st, bg);
  if (rop2 == 13) {  // R2_COPYPEN: the colours themselves
    const Pixel fm = f & kRgbMask, bm = b & kRgbMask;
    for (int row = 0; row < mask.height; ++row) {
      const std::uint8_t* bits = mask.bits + static_cast<std::ptrdiff_t>(row) * mask.pitch;
      ForSpan(st, y + row, x, x + mask.width, [&](int px, int, Pixel& d) {
        int col = px - x;
        if ((bits[col >> 3] >> (7 - (col & 7))) & 1)
          d = fm;
        else if (opaque)
          d = bm;
      });
    }
    return;
  }
  for (int row = 0; row < mask.height; ++row) {
    const std::uint8_t* bits = mask.bits + static_cast<std::ptrdiff_t>(row) * mask.pitch;
    ForSpan(st, y + row, x, x + mask.width, [&](int px, int, Pixel& d) {
      int col = px - x;
      bool set = (bits[col >> 3] >> (7 - (col & 7))) & 1;
      if (set)
        d = Rop2(rop2, f, d & kRgbMask);
      else if (opaque)
        d = Rop2(rop2, b, d & kRgbMask);
    });
  }
}

// --- flood fill -----------------------------------------------------------------

bool FloodFill(const DrawState& st, int x, int y, DWORD color, int type, const Brush& brush) {
  if (!st.surface.Valid() || !InClip(st, x, y)) return false;
  const Surface& s = st.surface;
  Pixel target = TargetPixel(st, color);
  bool surfaceMode = type == 1;
  auto fillable = [&](int px, int py) {
    if (!InClip(st, px, py)) return false;
    Pixel v = s.Row(py)[px] & kRgbMask;
    return surfaceMode ? v == target : v != target;
  };
  if (!fillable(x, y)) return false;
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(s.width) * s.height, 0);
  auto mark = [&](int px, int py) -> std::uint8_t& { return seen[static_cast<std::size_t>(py) * s.width + px]; };
  Spans spans;
  std::vector<POINT> stack{{x, y}};
  while (!stack.empty()) {
    POINT p = stack.back();
    stack.pop_back();
    if (mark(p.x, p.y) || !fillable(p.x, p.y)) continue;
    int a = p.x, b = p.x;
    while (a > 0 && !mark(a - 1, p.y) && fillable(a - 1, p.y)) --a;
    while (b + 1 < s.width && !mark(b + 1, p.y) && fillable(b + 1, p.y)) ++b;
    for (int k = a; k <= b; ++k) mark(k, p.y) = 1;
    spans.push_back(Span{p.y, a, b + 1});
    for (int ny : {p.y - 1, p.y + 1}) {
      if (ny < 0 || ny >= s.height) continue;
      bool inRun = false;
      for (int k = a; k <= b; ++k) {
        bool ok = !mark(k, ny) && fillable(k, ny);
        if (ok && !inRun) stack.push_back(POINT{k, ny});
        inRun = ok;
      }
    }
  }
  Normalize(spans);
  PaintSpansBrush(st, spans, brush, st.rop2);
  return true;
}

}  // namespace kstv::raster
