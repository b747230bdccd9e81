// Block transfers: PatBlt, BitBlt and StretchBlt with ternary raster
// operations, and the colour <-> monochrome rules of a transfer between
// surfaces of different kinds.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/gdi/raster.h"
#include "platform/gdi/raster_impl.h"

namespace kstv::raster {

using namespace impl;

namespace {

// Marks a source pixel that lies off the source surface (real pixels never
// use the top byte).
constexpr Pixel kNoPixel = 0xFF000000u;

// An operation reads the source when its result changes with S, the pattern
// when it changes with P.
bool UsesSource(std::uint8_t idx) { return (((idx >> 2) ^ idx) & 0x33) != 0; }
bool UsesPattern(std::uint8_t idx) { return (((idx >> 4) ^ idx) & 0x0F) != 0; }

// Coordinates and extents beyond +-2^28 pixels are refused as bad input:
// no surface is that large, and sums of them must not overflow.
bool Sane(std::initializer_list<int> values) {
  constexpr int kLimit = 1 << 28;
  for (int v : values)
    if (v > kLimit || v < -kLimit) return false;
  return true;
}

// Narrows [first, last] (indices k of the pixels start + k*step) to those on
// [0, size).
void OnSurface(int start, int step, int size, int* first, int* last) {
  int lo = step > 0 ? -start : start - (size - 1);
  int hi = step > 0 ? size - 1 - start : start;
  *first = std::max(*first, lo);
  *last = std::min(*last, hi);
}

// A copy of the source pixels in the rectangle [x0,x1) x [y0,y1), already in
// the target's terms (so the target may overlap the source). Only the part
// on the source surface is kept: every pixel off it reads as none, and a
// rectangle a broken file asks for may be far larger than any surface.
class SourceCopy {
 public:
  SourceCopy(const DrawState& st, const Surface& src, int x0, int y0, int x1, int y1, DWORD srcBk)
      : x0_(std::max(x0, 0)),
        y0_(std::max(y0, 0)),
        w_(std::max(0, std::min(x1, src.width) - x0_)),
        h_(std::max(0, std::min(y1, src.height) - y0_)) {
    px_.assign(static_cast<std::size_t>(w_) * h_, kNoPixel);
    x0 = x0_;
    y0 = y0_;
    Pixel text = PixelFromColor(st.textColor), bk = PixelFromColor(st.bkColor);
    Pixel srcBkPixel = PixelFromColor(srcBk);
    bool toMono = st.surface.monochrome && !src.monochrome;
    bool fromMono = src.monochrome && !st.surface.monochrome;
    for (int y = std::max(y0, 0); y < std::min(y1, src.height); ++y) {
      const Pixel* row = src.Row(y);
      for (int x = std::max(x0, 0); x < std::min(x1, src.width); ++x) {
        Pixel v = row[x] & 0xFFFFFFu;
        // Colour to monochrome: the source's background colour becomes 1
        // (white), everything else 0. Monochrome to colour: 0 bits take the
        // target's text colour, 1 bits its background colour.
        if (toMono) v = v == srcBkPixel ? 0xFFFFFFu : 0u;
        else if (fromMono) v = v == 0 ? text : bk;
        px_[static_cast<std::size_t>(y - y0) * w_ + (x - x0)] = v;
      }
    }
  }
  Pixel At(int x, int y) const {
    if (x < x0_ || y < y0_ || x >= x0_ + w_ || y >= y0_ + h_) return kNoPixel;
    return px_[static_cast<std::size_t>(y - y0_) * w_ + (x - x0_)];
  }

 private:
  int x0_, y0_, w_, h_;
  std::vector<Pixel> px_;
};

}  // namespace

bool PatBlt(const DrawState& st, int x, int y, int w, int h, const Brush* brush, DWORD rop) {
  std::uint8_t idx = Rop3Index(rop);
  if (UsesSource(idx)) return false;
  return BitBlt(st, x, y, w, h, nullptr, 0, 0, 0, brush, rop);
}

namespace {

// The transfer of BitBlt and MaskBlt: `choose(i, j)` answers the index of
// the operation for the pixel i columns and j rows into the rectangle.
template <class Choose>
bool Transfer(const DrawState& st, int x, int y, int w, int h, const Surface* src, int xs, int ys, DWORD srcBkColor,
              const Brush* brush, bool needS, bool needP, Choose&& choose) {
  if (needS && (src == nullptr || !src->Valid())) return false;
  Brush black;
  if (needP && brush == nullptr) brush = &black;
  if (w <= 0 || h <= 0) return true;
  RECT b = DrawBounds(st);
  int dx0 = std::max<int>(x, b.left), dx1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{x} + w, b.right));
  int dy0 = std::max<int>(y, b.top), dy1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{y} + h, b.bottom));
  if (dx0 >= dx1 || dy0 >= dy1) return true;
  std::optional<SourceCopy> copy;
  if (needS) copy.emplace(st, *src, xs + (dx0 - x), ys + (dy0 - y), xs + (dx1 - x), ys + (dy1 - y), srcBkColor);
  std::optional<BrushInk> ink;
  if (needP) ink.emplace(st, *brush);
  for (int yy = dy0; yy < dy1; ++yy) {
    ForSpan(st, yy, dx0, dx1, [&](int xx, int, Pixel& d) {
      const std::uint8_t idx = choose(xx - x, yy - y);
      Pixel s = 0, p = 0;
      if (UsesSource(idx)) {
        s = copy->At(xs + (xx - x), ys + (yy - y));
        if (s == kNoPixel) return;
      }
      if (UsesPattern(idx) && !ink->At(xx, yy, &p)) return;
      d = Rop3(idx, p, s, d & 0xFFFFFFu);
    });
  }
  return true;
}

}  // namespace

bool BitBlt(const DrawState& st, int x, int y, int w, int h, const Surface* src, int xs, int ys, DWORD srcBkColor,
            const Brush* brush, DWORD rop) {
  if (!st.surface.Valid() || !Sane({x, y, w, h, xs, ys})) return false;
  const std::uint8_t idx = Rop3Index(rop);
  return Transfer(st, x, y, w, h, src, xs, ys, srcBkColor, brush, UsesSource(idx), UsesPattern(idx),
                  [idx](int, int) { return idx; });
}

bool MaskBlt(const DrawState& st, int x, int y, int w, int h, const Surface* src, int xs, int ys, DWORD srcBkColor,
             const Brush* brush, const Surface& mask, int xm, int ym, DWORD rop4) {
  if (!st.surface.Valid() || !mask.Valid() || !Sane({x, y, w, h, xs, ys, xm, ym})) return false;
  const std::uint8_t fore = Rop3Index(rop4), back = static_cast<std::uint8_t>(rop4 >> 24);
  const bool needS = UsesSource(fore) || UsesSource(back), needP = UsesPattern(fore) || UsesPattern(back);
  return Transfer(st, x, y, w, h, src, xs, ys, srcBkColor, brush, needS, needP, [&](int i, int j) {
    const int mx = xm + i, my = ym + j;
    const bool on = mx >= 0 && my >= 0 && mx < mask.width && my < mask.height && (mask.Row(my)[mx] & 0xFFFFFFu) != 0;
    return on ? fore : back;
  });
}

bool PlgBlt(const DrawState& st, const double corners[6], const Surface& src, int xs, int ys, int ws, int hs,
            DWORD srcBkColor, const Surface* mask, int xm, int ym) {
  if (!st.surface.Valid() || !src.Valid() || (mask && !mask->Valid()) || !Sane({xs, ys, ws, hs, xm, ym})) return false;
  for (int i = 0; i < 6; ++i)
    if (!(corners[i] >= -(1 << 28) && corners[i] <= (1 << 28))) return false;  // NaN too
  if (ws <= 0 || hs <= 0) return false;
  const double x0 = corners[0], y0 = corners[1];
  const double ux = corners[2] - x0, uy = corners[3] - y0;  // along the source's rows
  const double vx = corners[4] - x0, vy = corners[5] - y0;  // down its columns
  const double det = ux * vy - uy * vx;
  if (det == 0) return true;  // a flat parallelogram covers no pixel centre
  const double fx[4] = {x0, x0 + ux, x0 + vx, x0 + ux + vx}, fy[4] = {y0, y0 + uy, y0 + vy, y0 + uy + vy};
  RECT b = DrawBounds(st);
  const int left = std::max<int>(b.left, static_cast<int>(std::floor(*std::min_element(fx, fx + 4))));
  const int right = std::min<int>(b.right, static_cast<int>(std::ceil(*std::max_element(fx, fx + 4))) + 1);
  const int top = std::max<int>(b.top, static_cast<int>(std::floor(*std::min_element(fy, fy + 4))));
  const int bottom = std::min<int>(b.bottom, static_cast<int>(std::ceil(*std::max_element(fy, fy + 4))) + 1);
  if (left >= right || top >= bottom) return true;
  SourceCopy copy(st, src, xs, ys, xs + ws, ys + hs, srcBkColor);
  for (int yy = top; yy < bottom; ++yy) {
    ForSpan(st, yy, left, right, [&](int xx, int, Pixel& d) {
      // The pixel centre in the parallelogram's own coordinates (u along
      // the rows, v down the columns, both 0 to 1 inside).
      const double px = xx + 0.5 - x0, py = yy + 0.5 - y0;
      const double u = (px * vy - py * vx) / det, v = (ux * py - uy * px) / det;
      if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) return;
      const int i = std::min(ws - 1, static_cast<int>(u * ws)), j = std::min(hs - 1, static_cast<int>(v * hs));
      // A mask smaller than the source is repeated across it.
      if (mask && (mask->Row(FloorMod(ym + j, mask->height))[FloorMod(xm + i, mask->width)] & 0xFFFFFFu) == 0) return;
      const Pixel s = copy.At(xs + i, ys + j);
      if (s != kNoPixel) d = s;
    });
  }
  return true;
}

bool StretchBlt(const DrawState& st, int x, int y, int w, int h, const Surface* src, int xs, int ys, int ws, int hs,
                DWORD srcBkColor, const Brush* brush, DWORD rop) {
  if (!st.surface.Valid() || !Sane({x, y, w, h, xs, ys, ws, hs})) return false;
  std::uint8_t idx = Rop3Index(rop);
  bool needS = UsesSource(idx), needP = UsesPattern(idx);
  if (!needS) {
    // No source: the destination rectangle, whichever way its extents run.
    int l = w < 0 ? x + w + 1 : x, t = h < 0 ? y + h + 1 : y;
    return PatBlt(st, l, t, std::abs(w), std::abs(h), brush, rop);
  }
  if (src == nullptr || !src->Valid()) return false;
  if (w == 0 || h == 0 || ws == 0 || hs == 0) return true;
  Brush black;
  if (needP && brush == nullptr) brush = &black;
  // Negative extents run right-to-left (bottom-to-top) from the given
  // corner; the image is mirrored when the signs of source and target differ.
  int aw = std::abs(w), ah = std::abs(h), aws = std::abs(ws), ahs = std::abs(hs);
  int sxStep = ws < 0 ? -1 : 1, syStep = hs < 0 ? -1 : 1;
  int dxStep = w < 0 ? -1 : 1, dyStep = h < 0 ? -1 : 1;
  int sx0 = std::min(xs, xs + (aws - 1) * sxStep), sy0 = std::min(ys, ys + (ahs - 1) * syStep);
  SourceCopy copy(st, *src, std::max(sx0, 0), std::max(sy0, 0), std::min(sx0 + aws, src->width),
                  std::min(sy0 + ahs, src->height), srcBkColor);
  std::optional<BrushInk> ink;
  if (needP) ink.emplace(st, *brush);
  bool andShrink = st.stretchMode == 1 && (aws > aw || ahs > ah);  // BLACKONWHITE keeps black
  bool orShrink = st.stretchMode == 2 && (aws > aw || ahs > ah);   // WHITEONBLACK keeps white
  RECT b = DrawBounds(st);
  // The source pixel(s) behind target column i: nearest is the one under the
  // centre of the target pixel; a shrinking AND/OR blends the whole run.
  auto range = [](int i, int dstLen, int srcLen, int* first, int* last) {
    std::int64_t c = (2 * std::int64_t{i} + 1) * srcLen / (2 * std::int64_t{dstLen});
    std::int64_t a = std::int64_t{i} * srcLen / dstLen;
    std::int64_t z = (std::int64_t{i} + 1) * srcLen / dstLen;
    *first = static_cast<int>(c);
    *last = static_cast<int>(c);
    if (z > a + 1) {
      *first = static_cast<int>(a);
      *last = static_cast<int>(z - 1);
    }
  };
  // Only the target rows and columns on the drawable box are visited.
  auto visible = [](int start, int step, int len, LONG lo, LONG hi, int* first, int* last) {
    std::int64_t a, z;  // j with lo <= start + j*step < hi
    if (step > 0) {
      a = std::int64_t{lo} - start;
      z = std::int64_t{hi} - 1 - start;
    } else {
      a = std::int64_t{start} - (hi - 1);
      z = std::int64_t{start} - lo;
    }
    *first = static_cast<int>(std::max<std::int64_t>(a, 0));
    *last = static_cast<int>(std::min<std::int64_t>(z, len - 1));
  };
  int jFirst, jLast, iFirst, iLast;
  visible(y, dyStep, ah, b.top, b.bottom, &jFirst, &jLast);
  visible(x, dxStep, aw, b.left, b.right, &iFirst, &iLast);
  for (int j = jFirst; j <= jLast; ++j) {
    int yy = y + j * dyStep;
    if (yy < b.top || yy >= b.bottom) continue;
    int r0, r1;
    range(j, ah, ahs, &r0, &r1);
    if (!andShrink && !orShrink) r0 = r1 = static_cast<int>((2 * std::int64_t{j} + 1) * ahs / (2 * std::int64_t{ah}));
    OnSurface(ys, syStep, src->height, &r0, &r1);
    for (int i = iFirst; i <= iLast; ++i) {
      int xx = x + i * dxStep;
      if (xx < b.left || xx >= b.right || !InClip(st, xx, yy)) continue;
      int c0, c1;
      range(i, aw, aws, &c0, &c1);
      if (!andShrink && !orShrink) c0 = c1 = static_cast<int>((2 * std::int64_t{i} + 1) * aws / (2 * std::int64_t{aw}));
      Pixel s = andShrink ? 0xFFFFFFu : 0u;
      bool any = false;
      OnSurface(xs, sxStep, src->width, &c0, &c1);
      for (int rr = r0; rr <= r1; ++rr) {
        for (int cc = c0; cc <= c1; ++cc) {
          Pixel v = copy.At(xs + cc * sxStep, ys + rr * syStep);
          if (v == kNoPixel) continue;
          if (!any && !andShrink && !orShrink) s = v;
          if (andShrink) s &= v;
          if (orShrink) s |= v;
          any = true;
        }
      }
      if (!any) continue;
      Pixel p = 0;
      if (needP && !ink->At(xx, yy, &p)) continue;
      Pixel& d = st.surface.Row(yy)[xx];
      d = Rop3(idx, p, s, d & 0xFFFFFFu);
    }
  }
  return true;
}

}  // namespace kstv::raster
