// The rectangle graphic: record "r", drawing, corner handles, quarter turns
// and flips about its reference corner.
#include "schematic/objects/box_item.h"

#include <cstdio>
#include <cstdlib>

#include "common/managedfile.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/record_io.h"

namespace {

constexpr int kInvalidRectangleData = 2212;  // "Invalid rectangle data"

// Works in long long so that callers can widen a coordinate before subtracting. The difference of
// two extreme int values would otherwise overflow.
long long Abs(long long v) { return v < 0 ? -v : v; }

}  // namespace

CBoxItem::CBoxItem(int displayElement) : CGraphicItem(displayElement) {}

// The corners are stored as given, not sorted, so x1 may exceed x2. Code that needs left, top,
// right and bottom goes through GetNormalizedRect.
CBoxItem::CBoxItem(int x1, int y1, int x2, int y2, int displayElement)
    : CGraphicItem(displayElement), m_corner1(x1, y1), m_corner2(x2, y2) {}

int CBoxItem::CopyFrom(const CBoxItem& other) {
  if (CopyBase(other)) return 1;
  m_corner1 = other.m_corner1;
  m_corner2 = other.m_corner2;
  return 0;
}

CSchRect CBoxItem::GetNormalizedRect() const {
  CSchRect r(m_corner1, m_corner2);
  r.Normalize();
  return r;
}

// The result is not normalised, because a turn or mirror can change which corner is left or top.
// Distance therefore normalises it before measuring.
CSchRect CBoxItem::PlacedRect(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) const {
  return CSchRect(PlacePoint(m_corner1, origin, anchor, rotation, mirror),
                  PlacePoint(m_corner2, origin, anchor, rotation, mirror));
}

// The caller owns the returned object. CopyFrom's refusal to copy onto itself cannot arise with a
// fresh object, so its result is not checked.
CGraphicItem* CBoxItem::Clone() {
  CBoxItem* copy = new CBoxItem(DE_SYMBOLS);
  copy->CopyFrom(*this);
  return copy;
}

int CBoxItem::Move(const CSchPoint& offset) {
  m_corner1 = CSchPoint(m_corner1.x + offset.x, m_corner1.y + offset.y);
  m_corner2 = CSchPoint(m_corner2.x + offset.x, m_corner2.y + offset.y);
  return 0;
}

// Shifts both corners by the offset that brings the first one to p, so the size is kept:
// (10,10)-(50,30) moved to (0,5) becomes (0,5)-(40,25). SetPosition, by contrast, changes the
// first corner alone.
int CBoxItem::MoveTo(const CSchPoint& p) {
  return Move(CSchPoint(p.x - m_corner1.x, p.y - m_corner1.y));
}

int CBoxItem::Rotate(const CSchPoint& centre, const CSchPoint*) {
  // The orientation is in tenths of a degree and is advanced first, so the switch below selects on
  // the orientation after the turn.
  m_orientation = (m_orientation + 900) % 3600;
  const CSchPoint c1 = m_corner1, c2 = m_corner2;
  const int w = static_cast<int>(Abs(static_cast<long long>(c2.x) - c1.x));
  const int h = static_cast<int>(Abs(static_cast<long long>(c2.y) - c1.y));
  if (centre == m_corner1) {
    // A turn about the reference corner keeps that corner where the
    // orientation puts it.
    switch (m_orientation) {
      // Four turns with the centre at (100,100), for a box starting as (100,100)-(140,120): this
      // case gives (100,60)-(120,100), 1800 gives (60,80)-(100,100), 2700 gives
      // (80,100)-(100,140), and the default restores the start. Each case reads the corners as the
      // previous one left them, with the first at left and top, and w and h are the sizes before
      // the turn.
      case 900:
        m_corner1 = CSchPoint(c1.x, c1.y - w);
        m_corner2 = CSchPoint(c1.x + h, c1.y);
        break;
      case 1800:
        m_corner1 = CSchPoint(c1.x - h, c2.y - w);
        m_corner2 = CSchPoint(c1.x, c2.y);
        break;
      case 2700:
        m_corner1 = CSchPoint(c2.x - h, c2.y);
        m_corner2 = CSchPoint(c2.x, c2.y + w);
        break;
      default:
        m_corner1 = CSchPoint(c2.x, c2.y - h);
        m_corner2 = CSchPoint(c2.x + h, c2.y - h + w);
        break;
    }
  } else {
    m_corner1.Transform(&centre, 0, 0, 900, 0);
    m_corner2.Transform(&centre, 0, 0, 900, 0);
  }
  return 0;
}

// Works on copies of the corners, so a refused flip leaves the box and its orientation untouched.
int CBoxItem::Flip(const CSchPoint& centre, const CSchPoint* minimum) {
  const int orientation = (m_orientation + 1800) % 3600;
  CSchPoint c1 = m_corner1, c2 = m_corner2;
  const int w = static_cast<int>(Abs(static_cast<long long>(c2.x) - c1.x));
  if (centre == m_corner1) {
    // The box swings over its left edge here and over its right edge in the other branch; y does
    // not change. With x from 100 to 140 it becomes 60 to 100, and the next such flip brings it
    // back.
    if (orientation == 1800 || orientation == 2700) {
      c2.x = m_corner1.x;
      c1.x = m_corner1.x - w;
    } else {
      c1.x = m_corner2.x;
      c2.x = m_corner2.x + w;
    }
  } else {
    c1.Transform(&centre, 0, 0, 0, 1);
    c2.Transform(&centre, 0, 0, 0, 1);
  }
  // Without a minimum the limit is x = 0. Only the x of minimum is looked at.
  const int lowest = minimum ? minimum->x : 0;
  if ((c1.x < c2.x ? c1.x : c2.x) < lowest) return 1;
  m_corner1 = c1;
  m_corner2 = c2;
  m_orientation = orientation;
  return 0;
}

// Matches the corners Rotate holds still: after the first turn (100,100)-(140,120) is
// (100,60)-(120,100), whose left bottom corner is still (100,100).
CSchPoint CBoxItem::GetPositionCopy() {
  const CSchRect r = GetNormalizedRect();
  switch (m_orientation) {
    case 900: return CSchPoint(r.left, r.bottom);
    case 1800: return CSchPoint(r.right, r.bottom);
    case 2700: return CSchPoint(r.right, r.top);
    default: return CSchPoint(r.left, r.top);
  }
}

int CBoxItem::DrawWith(const CDisplayAttrs& attrs, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                       int mirror, int copyMode, int keepColour, int allowFill, const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  // Returns 1 for a box outside the clip, before any device setting is changed; 0 covers both a
  // finished drawing and no device.
  if (!IsVisibleIn(origin, clip)) return 1;
  if (copyMode) device->SetDrawMode(DRAWMODE_COPY);
  const CSchRect r = PlacedRect(origin, anchor, rotation, mirror);
  CScopedLineWidth width(device, attrs.m_lineWidth);
  CScopedLineStyle style(device, attrs.m_lineStyle);
  CScopedFillColor fill(device, attrs.m_fillColor);
  CScopedLineColor colour(device);
  if (!keepColour) colour.Set(attrs.m_lineColor);
  // A filled box is still drawn as an outline when the caller does not allow filling.
  if (allowFill && attrs.m_fill) {
    device->FillRect(r, &attrs.m_fillColor);
  } else {
    device->DrawRect(r);
  }
  return 0;
}

int CBoxItem::Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int copyMode,
                   int keepColour, int allowFill, const CSchRect* clip) {
  return DrawWith(GetEffectiveAttrs(), origin, anchor, rotation, mirror, copyMode, keepColour, allowFill, clip);
}

int CBoxItem::Erase(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  // Only a box with the secondary setting on is blanked as an area; the rest use the base class's
  // erase.
  if (!m_attrs.GetSecondaryOn()) return CGraphicItem::Erase(origin, anchor, rotation, mirror);
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CScopedDrawMode mode(device, DRAWMODE_COPY);
  CSchRect r = PlacedRect(origin, anchor, rotation, mirror);
  r.Inflate(m_attrs.GetLineWidth());
  device->EraseFilledRect(r);
  return 0;
}

// Applies the origin shift only, with no turn or mirror. Returns 1 once drawn, unlike DrawWith.
int CBoxItem::DrawRubberBand(const CSchPoint* origin) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  const CDisplayAttrs& band = RubberBandAttrs();
  CScopedRubberBandPen pen(device, band.m_lineColor, band.m_lineWidth, RubberBandPenStyle(band.m_lineStyle));
  const CSchRect r = PlacedRect(origin, nullptr, 0, 0);
  if (m_attrs.GetFrame() && m_attrs.GetFrameRounded()) {
    const int radius = m_attrs.GetFontHeight() / 2;
    device->DrawRoundRect(r, radius, radius);
  } else {
    device->DrawRect(r);
  }
  return 1;
}

char* CBoxItem::Read(CManagedFile* file, char* line, int size, int* err) {
  int skipped = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, used = -1;
  // The count covers the five numbers only, since %*s and %n do not add to it. A bad record leaves
  // the corners alone, and reading still moves on to the next line.
  if (std::sscanf(line, "%*s %d %d %d %d %d %n", &skipped, &x1, &y1, &x2, &y2, &used) < 5) {
    if (err) *err = kInvalidRectangleData;
  } else {
    if (used >= 0) ParseTrailingDInfo(m_attrs, line + used);
    // Sorts x and y separately, so corners (40,0) and (0,20) are stored as (0,0) and (40,20).
    m_corner1 = CSchPoint(x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2);
    m_corner2 = CSchPoint(x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1);
  }
  return NextRecordLine(file, line, size);
}

int CBoxItem::Write(CManagedFile* file) {
  // The constant 0 fills the field that Read skips. The corners go out in their stored order, and
  // the first failing step ends the record and gives the return code.
  int code = file->Printf("r %d %d %d %d %d", 0, m_corner1.x, m_corner1.y, m_corner2.x, m_corner2.y);
  if (!code) code = WriteDInfoToken(file, m_attrs);
  if (!code) code = file->Printf("\n");
  return code;
}

int CBoxItem::IsInside(const CSchRect& rect) {
  // The sides are parallel to the axes, so two opposite corners inside mean the whole box is
  // inside.
  return CBox::Contains(rect, m_corner1) && CBox::Contains(rect, m_corner2) ? 1 : 0;
}

int CBoxItem::HitTest(const CSchPoint& p, int tolerance, CHitInfo* hit) {
  if (hit) hit->Reset();
  const CSchRect r = GetNormalizedRect();
  const long long x = p.x, y = p.y, tol = tolerance;
  if (m_attrs.GetSecondaryOn() && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) {
    if (hit) hit->hitDistance = 0;
    return 1;
  }
  long long distance = -1;
  // Tries left, right, top, then bottom and keeps the first side within tolerance, not the
  // nearest: for (0,0)-(40,20) and tolerance 5, the point (3,1) gives 3. The comparisons are
  // strict, so a tolerance of 0 never hits the outline.
  if (y > r.top - tol && y < r.bottom + tol) {
    if (Abs(x - r.left) < tol) {
      distance = Abs(x - r.left);
    } else if (Abs(x - r.right) < tol) {
      distance = Abs(x - r.right);
    }
  }
  if (distance < 0 && x > r.left - tol && x < r.right + tol) {
    if (Abs(y - r.top) < tol) {
      distance = Abs(y - r.top);
    } else if (Abs(y - r.bottom) < tol) {
      distance = Abs(y - r.bottom);
    }
  }
  if (distance < 0) return 0;
  FillHitMetrics(hit, p, nullptr, nullptr, 0, 0);
  // Set after FillHitMetrics so that the distance to the outline is the one the caller sees.
  if (hit) hit->hitDistance = static_cast<std::int32_t>(distance);
  return 1;
}

int CBoxItem::PickHandle(const CSchPoint& p, int) {
  // The corner nearest the point becomes the second corner, the one that
  // follows the mouse.
  if (Abs(static_cast<long long>(m_corner1.x) - p.x) < Abs(static_cast<long long>(m_corner2.x) - p.x)) {
    const int x = m_corner1.x;
    m_corner1.x = m_corner2.x;
    m_corner2.x = x;
  }
  if (Abs(static_cast<long long>(m_corner1.y) - p.y) < Abs(static_cast<long long>(m_corner2.y) - p.y)) {
    const int y = m_corner1.y;
    m_corner1.y = m_corner2.y;
    m_corner2.y = y;
  }
  return DRAG_BOX_CORNER;
}

// Relies on PickHandle having made the grabbed corner the second one. The point may cross the
// fixed corner, which leaves the corners unsorted.
int CBoxItem::DragHandle(const CSchPoint& p, int) {
  SetCorner2(p);
  return 1;
}

void CBoxItem::SetCorner2(const CSchPoint& p) { m_corner2 = p; }

int CBoxItem::GetBounds(int* left, int* top, int* right, int* bottom) {
  const CSchRect r = GetNormalizedRect();
  *left = r.left;
  *top = r.top;
  *right = r.right;
  *bottom = r.bottom;
  return 1;
}

CSchRect CBoxItem::GetBoundsRect() { return GetNormalizedRect(); }

int CBoxItem::Distance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                       int mirror) {
  CSchRect r = PlacedRect(origin, anchor, rotation, mirror);
  r.Normalize();
  return r.DistanceTo(&p);
}

// Both arrays are allocated with new[] and pass to the caller. Entries correspond by index, so
// code 5 belongs to the left bottom corner.
int CBoxItem::GetHandles(CSchPoint** points, int** codes) {
  const CSchRect r = GetNormalizedRect();
  *points = new CSchPoint[4]{CSchPoint(r.left, r.top), CSchPoint(r.left, r.bottom), CSchPoint(r.right, r.top),
                             CSchPoint(r.right, r.bottom)};
  *codes = new int[4]{4, 5, 6, 7};
  return 4;
}
