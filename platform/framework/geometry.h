// CPoint, CSize and CRect: the window layer's POINT, SIZE-like and RECT
// records with the arithmetic the programs use. A CRect is right- and
// bottom-exclusive, as RECT is.
#pragma once

#include "platform/window/wintypes_ui.h"

// Gives points, sizes and rectangles value arithmetic, all inline and without overflow checks. A
// CSize is the distance between two CPoints and the step that moves a point or a CRect. A CRect
// may hold crossed edges; such a rectangle counts as empty until NormalizeRect swaps them.
class CSize {
 public:
  CSize() : cx(0), cy(0) {}
  CSize(int x, int y) : cx(x), cy(y) {}
  bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const CSize& o) const { return !(*this == o); }
  CSize operator+(const CSize& o) const { return CSize(cx + o.cx, cy + o.cy); }
  CSize operator-(const CSize& o) const { return CSize(cx - o.cx, cy - o.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
  LONG cx, cy;
};

// Adds no data to POINT, so its address serves wherever a POINT pointer is wanted. Unpacking keeps
// the sign: 0xFFFF0010 gives x 16 and y -1.
class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int px, int py) : POINT{px, py} {}
  CPoint(const POINT& p) : POINT(p) {}
  // A point packed as a mouse message's lParam (x in the low word, signed).
  explicit CPoint(LPARAM packed)
      : POINT{static_cast<short>(packed & 0xFFFF), static_cast<short>((packed >> 16) & 0xFFFF)} {}
  void Offset(int dx, int dy) { x += dx, y += dy; }
  void Offset(const CSize& s) { Offset(s.cx, s.cy); }
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const CPoint& o) const { return !(*this == o); }
  CPoint operator+(const CSize& s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(const CSize& s) const { return CPoint(x - s.cx, y - s.cy); }
  CSize operator-(const CPoint& p) const { return CSize(x - p.x, y - p.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
  CPoint& operator+=(const CSize& s) { Offset(s); return *this; }
  CPoint& operator-=(const CSize& s) { Offset(-s.cx, -s.cy); return *this; }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}
  // The far edges are exclusive: point (10, 20) with size (30, 40) gives right 40 and bottom 60.
  CRect(const CPoint& p, const CSize& s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
  CRect(const CPoint& topLeft, const CPoint& bottomRight)
      : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // The division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // Empty means no area, crossed edges included; null means all four edges are zero. (5, 5, 5, 9)
  // is empty but not null.
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // With left 10 and right 20, x 10 is inside and 20 is not, so rectangles that share an edge
  // never both claim a point.
  bool PtInRect(const POINT& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
  void OffsetRect(const CSize& s) { OffsetRect(s.cx, s.cy); }
  // Moves every edge, so the width grows by twice dx. Deflating too far crosses the edges: width
  // 10 deflated by 6 becomes -2.
  void InflateRect(int dx, int dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  // Swaps the edges so that left <= right and top <= bottom.
  void NormalizeRect();
  // FALSE (and this emptied) when the two do not overlap.
  bool IntersectRect(const RECT& a, const RECT& b);
  // The smallest rectangle holding both; an empty one counts for nothing.
  bool UnionRect(const RECT& a, const RECT& b);
  bool operator==(const RECT& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const RECT& o) const { return !(*this == o); }
  operator RECT*() { return this; }
  operator const RECT*() const { return this; }
};

inline void CRect::NormalizeRect() {
  if (left > right) { LONG t = left; left = right; right = t; }
  if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
}

inline bool CRect::IntersectRect(const RECT& a, const RECT& b) {
  // The inner edges of the two: 0 to 10 and 5 to 20 meet in 5 to 10, while 0 to 10 and 10 to 20
  // only touch and come out empty. Building the result in r lets a or b be this rectangle.
  CRect r(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
          a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
  if (r.IsRectEmpty()) {
    SetRectEmpty();
    return false;
  }
  *this = r;
  return true;
}

inline bool CRect::UnionRect(const RECT& a, const RECT& b) {
  const CRect ca(a), cb(b);
  // When both are empty this takes b's edges as they are, not zeros, and the answer is false.
  if (ca.IsRectEmpty()) *this = cb;
  else if (cb.IsRectEmpty()) *this = ca;
  else
    SetRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
  return !IsRectEmpty();
}
