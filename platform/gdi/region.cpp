// Regions as banded rectangle lists, the region calls, and DC clipping.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiinternal.h"
#include "platform/kernel/handles.h"

namespace kstv::gdi {
namespace {

// Keeps a region as a list of disjoint half-open rectangles, ordered in bands from top to bottom
// and from left to right within a band. Combinations go through one sweep that cuts both operands
// at their horizontal edges, merges each operand's spans per band, applies the mode to each piece
// between vertical edges and joins equal neighbouring bands. The handle calls look up a region
// object, work on its list and mostly report its type or a success flag. Painting maps the region
// to device pixels and then to the target surface. The clip calls share a flag and a
// device-coordinate region in the DC, which have to change together.
struct Span {
  LONG l, r;
};

// The rectangles of one operand that cover the current band, kept as the
// sweep goes down: a rectangle enters at its top and leaves at its bottom,
// so each band looks only at the rectangles that reach it, and a region of
// many bands costs in proportion to its rectangles, not to their product.
class ActiveRects {
 public:
  // Empty rectangles are dropped here with the same test that Sweep uses when it collects edges,
  // so both agree on which rectangles count.
  explicit ActiveRects(const std::vector<RECT>& rects) {
    for (const RECT& r : rects)
      if (r.left < r.right && r.top < r.bottom) byTop_.push_back(r);
    // The order by top lets MoveTo take new rectangles with one forward index instead of searching
    // the list again.
    std::sort(byTop_.begin(), byTop_.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
  }
  // The rectangles that cover the band starting at y0. The bands are cut at
  // every rectangle edge, so a rectangle either covers a band fully or not
  // at all: those with top <= y0 < bottom.
  void MoveTo(LONG y0) {
    // Calls must come with rising y0: a rectangle removed here is gone for good, and next_ never
    // moves back.
    active_.erase(std::remove_if(active_.begin(), active_.end(), [y0](const RECT& r) { return r.bottom <= y0; }),
                  active_.end());
    while (next_ < byTop_.size() && byTop_[next_].top <= y0) {
      // Sweep stops at each top edge, so there the test holds for each entering rectangle; it
      // matters if y0 jumps past a whole rectangle, which must then not enter.
      if (byTop_[next_].bottom > y0) active_.push_back(byTop_[next_]);
      ++next_;
    }
  }
  // Disjoint, sorted spans of the band; touching spans are merged.
  void Spans(std::vector<Span>* out) const {
    out->clear();
    for (const RECT& r : active_) out->push_back(Span{r.left, r.right});
    std::sort(out->begin(), out->end(), [](const Span& a, const Span& b) { return a.l < b.l; });
    // Merges in place: w counts the finished spans and never passes i, so no unread span is
    // overwritten. Spans 0-10, 5-15, 15-20 and 30-40 become 0-20 and 30-40.
    std::size_t w = 0;
    for (std::size_t i = 0; i < out->size(); ++i) {
      if (w > 0 && (*out)[i].l <= (*out)[w - 1].r) {
        (*out)[w - 1].r = std::max((*out)[w - 1].r, (*out)[i].r);
      } else {
        (*out)[w++] = (*out)[i];
      }
    }
    out->resize(w);
  }

 private:
  std::vector<RECT> byTop_;
  // Index of the first rectangle in byTop_ that the sweep has not reached yet.
  std::size_t next_ = 0;
  std::vector<RECT> active_;
};

// Whether x lies in one of the sorted, disjoint spans; *at is the first span
// that may still hold it, so that a walk with x rising is done in one pass.
bool CoveredFrom(const std::vector<Span>& spans, std::size_t* at, LONG x) {
  while (*at < spans.size() && spans[*at].r <= x) ++*at;
  // The loop has passed the spans that end at or before x, so the left edge alone decides. A
  // span's right edge is outside it, as spans are half-open.
  return *at < spans.size() && x >= spans[*at].l;
}

// Decides for one piece of a band whether it belongs to the result, given whether each operand
// covers it. An unlisted mode keeps the first operand.
bool Apply(int mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

// The banded union/combination of two rectangle lists.
std::vector<RECT> Sweep(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode) {
  std::vector<LONG> ys;
  ys.reserve((a.size() + b.size()) * 2);
  for (const RECT& r : a) {
    if (r.left < r.right && r.top < r.bottom) {
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  }
  for (const RECT& r : b) {
    if (r.left < r.right && r.top < r.bottom) {
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  }
  std::sort(ys.begin(), ys.end());
  // Without duplicates each band has y0 < y1, so no rectangle of zero height can be written.
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  ActiveRects activeA(a), activeB(b);
  std::vector<RECT> out;
  std::vector<Span> sa, sb, prev, cur;
  std::vector<LONG> xs;
  // Where the rectangles of the last written band begin in out; extending that band changes the
  // bottoms from here to the end.
  std::size_t prevStart = 0;
  LONG prevBottom = 0;
  bool havePrev = false;
  // Written as i + 1 < size so that an empty edge list gives no bands; size() - 1 would wrap
  // around on an unsigned zero.
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    LONG y0 = ys[i], y1 = ys[i + 1];
    activeA.MoveTo(y0);
    activeB.MoveTo(y0);
    activeA.Spans(&sa);
    activeB.Spans(&sb);
    // Coverage can change only at a span edge, so between two neighbouring values in xs it is
    // constant, and testing the left end settles the whole piece.
    xs.clear();
    for (const Span& s : sa) {
      xs.push_back(s.l);
      xs.push_back(s.r);
    }
    for (const Span& s : sb) {
      xs.push_back(s.l);
      xs.push_back(s.r);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    cur.clear();
    // Both cursors restart for each band and then only move right, because xs is sorted.
    std::size_t atA = 0, atB = 0;
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
      const bool inA = CoveredFrom(sa, &atA, xs[k]);
      const bool inB = CoveredFrom(sb, &atB, xs[k]);
      if (!Apply(mode, inA, inB)) continue;
      // Joins pieces split by an edge that does not show in the result. For 0-10 and 5-15, RGN_OR
      // accepts 0-5, 5-10 and 10-15 and joins them to 0-15, while RGN_XOR rejects the middle piece
      // and keeps two spans.
      if (!cur.empty() && cur.back().r == xs[k]) {
        cur.back().r = xs[k + 1];
      } else {
        cur.push_back(Span{xs[k], xs[k + 1]});
      }
    }
    // A gap ends the run, so bands above and below it stay separate even when their spans are
    // equal.
    if (cur.empty()) {
      havePrev = false;
      continue;
    }
    // A band with the same spans as the one directly above extends it instead of adding
    // rectangles: (0,0,10,10) with (0,10,10,20) under RGN_OR gives the single rectangle
    // (0,0,10,20). This makes the list for a given area unique, which Type and SameRects depend
    // on.
    bool same = havePrev && prevBottom == y0 && prev.size() == cur.size() &&
                std::equal(prev.begin(), prev.end(), cur.begin(),
                           [](const Span& p, const Span& q) { return p.l == q.l && p.r == q.r; });
    if (same) {
      for (std::size_t k = prevStart; k < out.size(); ++k) out[k].bottom = y1;
    } else {
      prevStart = out.size();
      for (const Span& s : cur) out.push_back(RECT{s.l, y0, s.r, y1});
      prev = cur;
    }
    // Needed in both branches, since an extended band also ends lower than before.
    prevBottom = y1;
    havePrev = true;
  }
  return out;
}

}  // namespace

// Corners may come in either order: (10,0,0,5) is stored as (0,0,10,5). A rectangle without width
// or height leaves the list empty, which is the null region.
Region::Region(const RECT& rc) {
  RECT r = rc;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  if (r.left < r.right && r.top < r.bottom) rects_.push_back(r);
}

Region Region::FromRects(const std::vector<RECT>& rects) {
  Region r;
  // RGN_OR with an empty second operand changes no area, but turns overlapping or unsorted input
  // into the banded form that the other methods expect.
  r.rects_ = Sweep(rects, {}, RGN_OR);
  return r;
}

RECT Region::Box() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects_.front();
  // The bands fix the order of the tops, but left and right edges vary from band to band, so the
  // whole list is scanned.
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

// The count is enough because Sweep merges whatever it can: a plain rectangle ends up as one entry
// however many pieces it was built from.
int Region::Type() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::Contains(int x, int y) const {
  for (const RECT& r : rects_) {
    // Tops never decrease along the list, so once one lies below y no later rectangle can hold the
    // point.
    if (y < r.top) break;
    if (y < r.bottom && x >= r.left && x < r.right) return true;
  }
  return false;
}

bool Region::Intersects(const RECT& rc) const {
  RECT n = rc;
  if (n.left > n.right) std::swap(n.left, n.right);
  if (n.top > n.bottom) std::swap(n.top, n.bottom);
  for (const RECT& r : rects_) {
    // Strict comparisons follow the half-open edges: rectangles that merely touch do not
    // intersect.
    if (r.left < n.right && n.left < r.right && r.top < n.bottom && n.top < r.bottom) return true;
  }
  return false;
}

// Moving all the rectangles by the same amount keeps their order and bands, so no new sweep is
// needed.
void Region::Offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

// The result is built in a separate region, so callers may assign it back to either operand.
// RGN_COPY ignores b.
Region Region::Combine(const Region& a, const Region& b, int mode) {
  Region r;
  if (mode == RGN_COPY) {
    r.rects_ = a.rects_;
    return r;
  }
  r.rects_ = Sweep(a.rects_, b.rects_, mode);
  return r;
}

Region Region::Intersect(const RECT& rc) const { return Combine(*this, Region(rc), RGN_AND); }

// Comparing entry by entry amounts to comparing areas, because the banded form is unique for an
// area.
bool Region::SameRects(const Region& other) const {
  if (rects_.size() != other.rects_.size()) return false;
  for (std::size_t i = 0; i < rects_.size(); ++i) {
    const RECT& p = rects_[i];
    const RECT& q = other.rects_[i];
    if (p.left != q.left || p.top != q.top || p.right != q.right || p.bottom != q.bottom) return false;
  }
  return true;
}

}  // namespace kstv::gdi

using namespace kstv::gdi;
namespace raster = kstv::raster;

namespace {

RegionObject* FindRgn(HRGN h) { return FindAs<RegionObject>(h, OBJ_REGION); }

HRGN NewRegion(Region r) {
  auto o = std::make_unique<RegionObject>();
  o->rgn = std::move(r);
  return AddObject(std::move(o));
}

HRGN RegionFromRects(const std::vector<RECT>& rects) { return NewRegion(Region::FromRects(rects)); }

// A logical-coordinate region as device pixels.
Region RegionToDevice(const DcObject* dc, const Region& rgn) {
  const DcAttrs& a = dc->a;
  // Equal window and viewport extents mean a scale of one, so the mapping is just a shift: a
  // viewport origin of 10 and a window origin of 3 move the region by 7.
  bool plain = a.mapMode == MM_TEXT || (a.windowExt.cx == a.viewportExt.cx && a.windowExt.cy == a.viewportExt.cy);
  if (plain) {
    Region r = rgn;
    r.Offset(a.viewportOrg.x - a.windowOrg.x, a.viewportOrg.y - a.windowOrg.y);
    return r;
  }
  std::vector<RECT> rects;
  rects.reserve(rgn.Rects().size());
  for (const RECT& rc : rgn.Rects()) rects.push_back(RectToDevice(dc, rc));
  // Scaling can make rectangles overlap or collapse, and a mirrored axis reverses the band order,
  // so the list has to be swept again.
  return Region::FromRects(rects);
}

// Fills the region's rectangles (device coordinates) with a brush.
BOOL PaintRegion(HDC hdc, HRGN rgn, HBRUSH brush, bool useRop2, bool invert) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  RegionObject* r = FindRgn(rgn);
  if (r == nullptr) return FALSE;
  Region dev = RegionToDevice(dc, r->rgn);
  DrawTarget t;
  // Declared outside the brush branch so that it lives until PaintRects has used the brush built
  // with it.
  raster::Surface patternStorage;
  raster::Brush b{};
  // Inverting takes no brush, so a null one is an error just for the painting calls.
  if (!invert) {
    if (brush == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    b = BrushFor(dc, brush, &patternStorage);
    if (b.style < 0) return FALSE;
  }
  // No target to draw on counts as success; the handles were checked before this, so bad ones
  // still return FALSE.
  if (!PrepareTarget(dc, &t)) return TRUE;
  // Has to follow PrepareTarget, which sets up t. PaintRgn alone keeps the raster operation found
  // there; FillRgn overwrites with the brush.
  if (!useRop2) t.st.rop2 = R2_COPYPEN;
  // Moves from the DC's device coordinates to those of the target surface.
  dev.Offset(t.origin.x, t.origin.y);
  if (invert) {
    for (const RECT& rc : dev.Rects()) raster::InvertRect(t.st, rc);
  } else {
    raster::PaintRects(t.st, dev.Rects().data(), dev.Rects().size(), b);
  }
  FinishTarget(dc, &t);
  return TRUE;
}

// Reports the type of the effective clip, not of the region stored in the DC, so the two can
// differ.
int ClipResult(DcObject* dc) { return EffectiveClip(dc).Type(); }

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(Region(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* rc) {
  if (rc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  // The corners are ordered here because the rasterizer sees them before any Region does.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return RegionFromRects(raster::EllipseRects(left, top, right, bottom));
}

HRGN CreateEllipticRgnIndirect(const RECT* rc) {
  if (rc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return RegionFromRects(raster::RoundRectRects(left, top, right, bottom, width, height));
}

namespace {

bool PolygonArgumentsOk(const POINT* pts, const int* counts, int polys, int fillMode) {
  bool ok = pts != nullptr && counts != nullptr && polys > 0 && (fillMode == ALTERNATE || fillMode == WINDING);
  // Testing ok in the loop condition keeps counts from being read when it is null, and stops at
  // the first polygon with fewer than two points.
  for (int i = 0; ok && i < polys; ++i) ok = counts[i] >= 2;
  if (!ok) SetLastError(ERROR_INVALID_PARAMETER);
  return ok;
}

}  // namespace

HRGN CreatePolyPolygonRgn(const POINT* pts, const int* counts, int polys, int fillMode) {
  if (!PolygonArgumentsOk(pts, counts, polys, fillMode)) return nullptr;
  return RegionFromRects(raster::PolygonRects(pts, counts, polys, fillMode));
}

HRGN kstv::gdi::PolyPolygonRegionWithin(const POINT* pts, const int* counts, int polys, int fillMode,
                                        const RECT& bounds) {
  if (!PolygonArgumentsOk(pts, counts, polys, fillMode)) return nullptr;
  return RegionFromRects(raster::PolygonRects(pts, counts, polys, fillMode, bounds));
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
  // The address of the parameter serves as a one-element count array; a bad pts or count is
  // rejected by the shared check.
  return CreatePolyPolygonRgn(pts, &count, 1, fillMode);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  RegionObject* r = FindRgn(rgn);
  if (r == nullptr) return FALSE;
  r->rgn = Region(RECT{left, top, right, bottom});
  return TRUE;
}

// dest must already be a region, as its contents are replaced and its handle stays. src2 is looked
// up after the RGN_COPY case, so it may be null there.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  RegionObject* d = FindRgn(dest);
  RegionObject* a = FindRgn(src1);
  if (d == nullptr || a == nullptr) return ERROR;
  if (mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  if (mode == RGN_COPY) {
    d->rgn = a->rgn;
    return d->rgn.Type();
  }
  RegionObject* b = FindRgn(src2);
  if (b == nullptr) return ERROR;
  // The combination is complete before the assignment, so dest may be the same region as src1 or
  // src2.
  d->rgn = Region::Combine(a->rgn, b->rgn, mode);
  return d->rgn.Type();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  RegionObject* r = FindRgn(rgn);
  if (r == nullptr) return ERROR;
  r->rgn.Offset(dx, dy);
  return r->rgn.Type();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  RegionObject* r = FindRgn(rgn);
  return r != nullptr && r->rgn.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rc) {
  RegionObject* r = FindRgn(rgn);
  if (r == nullptr || rc == nullptr) return FALSE;
  return r->rgn.Intersects(*rc) ? TRUE : FALSE;
}

int GetRgnBox(HRGN rgn, RECT* rc) {
  RegionObject* r = FindRgn(rgn);
  if (r == nullptr || rc == nullptr) return ERROR;
  *rc = r->rgn.Box();
  return r->rgn.Type();
}

BOOL EqualRgn(HRGN a, HRGN b) {
  RegionObject* ra = FindRgn(a);
  RegionObject* rb = FindRgn(b);
  if (ra == nullptr || rb == nullptr) return ERROR;
  return ra->rgn == rb->rgn ? TRUE : FALSE;
}

// Meant to be called twice: with null data it returns the size needed, whatever size says, and
// then it fills the buffer. Three rectangles need the header plus three RECTs. A short buffer is
// left untouched.
DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* data) {
  RegionObject* r = FindRgn(rgn);
  if (r == nullptr) return 0;
  const auto& rects = r->rgn.Rects();
  DWORD need = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (data == nullptr) return need;
  if (size < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  data->rdh.rcBound = r->rgn.Box();
  if (!rects.empty()) std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  return need;
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) { return PaintRegion(hdc, rgn, brush, false, false); }

BOOL PaintRgn(HDC hdc, HRGN rgn) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  return PaintRegion(hdc, rgn, dc->a.brush, true, false);
}

BOOL InvertRgn(HDC hdc, HRGN rgn) { return PaintRegion(hdc, rgn, nullptr, false, true); }

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int width, int height) {
  RegionObject* r = FindRgn(rgn);
  if (r == nullptr || FindDc(hdc) == nullptr) return FALSE;
  if (width <= 0 || height <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The frame is what the region loses when shrunk by width and height on
  // each side: the region minus the pixels whose neighbourhood is inside.
  Region inner = r->rgn;
  // For (0,0,10,10) with width 2 and height 1, the moved copies cut the intersection down to
  // (2,1,8,9). Subtracting that leaves a frame two pixels wide at the sides and one pixel high at
  // top and bottom.
  const int offsets[4][2] = {{width, 0}, {-width, 0}, {0, height}, {0, -height}};
  for (const auto& o : offsets) {
    Region moved = r->rgn;
    moved.Offset(o[0], o[1]);
    inner = Region::Combine(inner, moved, RGN_AND);
  }
  // FillRgn takes a handle, so the frame becomes a temporary region object. It is deleted whether
  // or not the fill succeeds, and the fill's result is kept for the return.
  HRGN frame = NewRegion(Region::Combine(r->rgn, inner, RGN_DIFF));
  BOOL ok = FillRgn(hdc, frame, brush);
  DeleteObject(frame);
  return ok;
}

// --- clipping ---

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

// The region is taken in device coordinates and not mapped, unlike the rectangles given to
// IntersectClipRect and ExcludeClipRect.
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return ERROR;
  if (mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  // A null region with RGN_COPY removes the clip; the other modes need a real operand.
  if (rgn == nullptr) {
    if (mode != RGN_COPY) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return ERROR;
    }
    dc->a.hasClip = false;
    dc->a.clip = Region();
    return ClipResult(dc);
  }
  RegionObject* r = FindRgn(rgn);
  if (r == nullptr) return ERROR;
  if (mode == RGN_COPY) {
    dc->a.clip = r->rgn;
  } else {
    // A DC without a clip starts from its whole device area, so that RGN_AND and RGN_DIFF have
    // something to cut down.
    Region current = dc->a.hasClip ? dc->a.clip : Region(DeviceArea(dc));
    dc->a.clip = Region::Combine(current, r->rgn, mode);
  }
  // Set even when the result is empty: the flag tells an empty clip region from having none.
  dc->a.hasClip = true;
  return ClipResult(dc);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return ERROR;
  // The clip is stored in device coordinates, so the logical rectangle is mapped before it is
  // combined. Later changes of the mapping leave the clip where it is.
  RECT dev = RectToDevice(dc, RECT{left, top, right, bottom});
  Region current = dc->a.hasClip ? dc->a.clip : Region(DeviceArea(dc));
  dc->a.clip = current.Intersect(dev);
  dc->a.hasClip = true;
  return ClipResult(dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return ERROR;
  RECT dev = RectToDevice(dc, RECT{left, top, right, bottom});
  Region current = dc->a.hasClip ? dc->a.clip : Region(DeviceArea(dc));
  dc->a.clip = Region::Combine(current, Region(dev), RGN_DIFF);
  dc->a.hasClip = true;
  return ClipResult(dc);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return ERROR;
  if (dc->a.hasClip) {
    // An offset is a distance, so it is scaled without the origins. The cast drops the fraction
    // towards zero: at a scale of 0.5, a dx of 3 becomes 1 and -3 becomes -1.
    dc->a.clip.Offset(static_cast<int>(dx * ScaleX(dc)), static_cast<int>(dy * ScaleY(dc)));
  }
  return ClipResult(dc);
}

int GetClipBox(HDC hdc, RECT* rc) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr || rc == nullptr) return ERROR;
  Region eff = EffectiveClip(dc);
  RECT box = eff.Box();
  // The box is returned in logical units. A mirrored axis swaps the mapped corners, hence the min
  // and max on the result.
  POINT p0 = ToLogical(dc, POINT{box.left, box.top});
  POINT p1 = ToLogical(dc, POINT{box.right, box.bottom});
  *rc = RECT{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y)};
  return eff.Type();
}

// Returns 1 after copying the clip into the caller's existing region, 0 without touching it when
// no clip is set, and -1 for a bad handle. The copy stays in device coordinates.
int GetClipRgn(HDC hdc, HRGN rgn) {
  DcObject* dc = FindDc(hdc);
  RegionObject* r = FindRgn(rgn);
  if (dc == nullptr || r == nullptr) return -1;
  if (!dc->a.hasClip) return 0;
  r->rgn = dc->a.clip;
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return -1;
  POINT p = ToDevice(dc, POINT{x, y});
  // The effective clip is in device coordinates, so the point is mapped first; RectVisible does
  // the same with its rectangle.
  return EffectiveClip(dc).Contains(p.x, p.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rc) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr || rc == nullptr) return FALSE;
  return EffectiveClip(dc).Intersects(RectToDevice(dc, *rc)) ? TRUE : FALSE;
}
