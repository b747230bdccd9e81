// The circle graphic: record "c", outline or filled drawing, the ring hit
// test and the radius handle.
#include "schematic/objects/circle_item.h"

#include <cstdio>

#include "common/managedfile.h"
#include "common/numbers.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/record_io.h"

namespace {

// Read stores this code through err when a record has fewer than four numbers.
constexpr int kInvalidCircleData = 2211;  // "Invalid circle data"

long long Abs(long long v) { return v < 0 ? -v : v; }

// |distance from p to the centre - r|.
int RingDistance(const CSchPoint& centre, int r, const CSchPoint& p) {
  // The coordinates are widened before subtracting, so that two far-apart int values cannot
  // overflow. The result has no sign: with r 10, a distance of 13 or of 7 both give 3.
  const int d = IntDistance(static_cast<int>(Abs(static_cast<long long>(p.x) - centre.x)),
                            static_cast<int>(Abs(static_cast<long long>(p.y) - centre.y)));
  const long long f = static_cast<long long>(d) - r;
  return static_cast<int>(f < 0 ? -f : f);
}

}  // namespace

CCircleItem::CCircleItem(int displayElement) : CGraphicItem(displayElement) {}

// If CopyBase fails, the result is 1 and the centre and radius keep their old values.
int CCircleItem::CopyFrom(const CCircleItem& other) {
  if (CopyBase(other)) return 1;
  m_centre = other.m_centre;
  m_radius = other.m_radius;
  return 0;
}

CGraphicItem* CCircleItem::Clone() {
  CCircleItem* copy = new CCircleItem(DE_SYMBOLS);
  copy->CopyFrom(*this);
  return copy;
}

int CCircleItem::Move(const CSchPoint& offset) {
  m_centre = CSchPoint(m_centre.x + offset.x, m_centre.y + offset.y);
  return 0;
}

int CCircleItem::MoveTo(const CSchPoint& p) {
  m_centre = p;
  return 0;
}

// Only the centre turns; a circle looks the same at any angle, so the radius stays.
int CCircleItem::Rotate(const CSchPoint& centre, const CSchPoint*) {
  m_centre.Transform(&centre, 0, 0, 900, 0);
  return 0;
}

// Mirrors the centre's x about centre.x, and refuses with 1, changing nothing, if the left edge
// would pass the minimum (0 when none is given). With centre.x 100, a circle at x 130 goes to 70;
// a radius of 80 would put its edge at -10, so that flip is refused.
int CCircleItem::Flip(const CSchPoint& centre, const CSchPoint* minimum) {
  const int cx = 2 * centre.x - m_centre.x;
  if (cx - m_radius < (minimum ? minimum->x : 0)) return 1;
  m_centre.x = cx;
  return 0;
}

// Returns 1 only when IsVisibleIn rejects the circle; both a drawn circle and a missing device
// give 0.
int CCircleItem::DrawWith(const CDisplayAttrs& attrs, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                          int mirror, int copyMode, int keepColour, int allowFill, const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  if (!IsVisibleIn(origin, clip)) return 1;
  const CSchPoint c = PlacePoint(m_centre, origin, anchor, rotation, mirror);
  if (copyMode) device->SetDrawMode(DRAWMODE_COPY);
  CScopedLineWidth width(device, attrs.m_lineWidth);
  CScopedLineStyle style(device, attrs.m_lineStyle);
  CScopedFillColor fill(device, attrs.m_fillColor);
  CScopedLineColor colour(device);
  if (!keepColour) colour.Set(attrs.m_lineColor);
  // Filling needs the caller's consent as well as the attribute; otherwise only the outline is
  // drawn.
  if (allowFill && attrs.m_fill) {
    device->FillCircle(c, m_radius, &attrs.m_fillColor);
  } else {
    device->DrawCircle(c, m_radius);
  }
  return 0;
}

int CCircleItem::Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int copyMode,
                      int keepColour, int allowFill, const CSchRect* clip) {
  return DrawWith(GetEffectiveAttrs(), origin, anchor, rotation, mirror, copyMode, keepColour, allowFill, clip);
}

int CCircleItem::Erase(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  if (!m_attrs.GetSecondaryOn()) return CGraphicItem::Erase(origin, anchor, rotation, mirror);
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CScopedDrawMode mode(device, DRAWMODE_COPY);
  CScopedLineWidth width(device, m_attrs.GetLineWidth());
  device->EraseFilledCircle(PlacePoint(m_centre, origin, anchor, rotation, mirror), m_radius);
  return 0;
}

// Paints over a filled circle with the background colour. The outline is drawn again after the
// disc because a wide line can reach beyond m_radius, where the fill does not.
int CCircleItem::EraseWith(const CDisplayAttrs& attrs, const CSchPoint* origin, const CSchPoint* anchor,
                           int rotation, int mirror) {
  if (!attrs.m_fill) return CGraphicItem::Erase(origin, anchor, rotation, mirror);
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  const COLORREF background = device->GetBackgroundColor();
  const CSchPoint c = PlacePoint(m_centre, origin, anchor, rotation, mirror);
  CScopedDrawMode mode(device, DRAWMODE_COPY);
  CScopedLineWidth width(device, attrs.m_lineWidth);
  CScopedLineColor colour(device, background);
  device->FillCircle(c, m_radius, &background);
  device->DrawCircle(c, m_radius);
  return 0;
}

// Answers 1 when the band was drawn and 0 without a device, unlike DrawWith.
int CCircleItem::DrawRubberBand(const CSchPoint* origin) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  const CDisplayAttrs& band = RubberBandAttrs();
  CScopedRubberBandPen pen(device, band.m_lineColor, band.m_lineWidth, RubberBandPenStyle(band.m_lineStyle));
  device->DrawCircle(PlacePoint(m_centre, origin, nullptr, 0, 0), m_radius);
  return 1;
}

char* CCircleItem::Read(CManagedFile* file, char* line, int size, int* err) {
  int skipped = 0, x = 0, y = 0, r = 0, used = -1;
  // The tag and %n do not count as conversions, so a full record gives 4. The first number is read
  // and dropped: "c 0 100 200 50" gives centre (100, 200) and radius 50. A bad record leaves the
  // circle unchanged, and the next line is still fetched.
  if (std::sscanf(line, "%*s %d %d %d %d %n", &skipped, &x, &y, &r, &used) < 4) {
    if (err) *err = kInvalidCircleData;
  } else {
    m_centre = CSchPoint(x, y);
    m_radius = r;
    if (used >= 0) ParseTrailingDInfo(m_attrs, line + used);
  }
  return NextRecordLine(file, line, size);
}

// The constant 0 fills the field that Read skips. The first nonzero code stops the writing and is
// returned.
int CCircleItem::Write(CManagedFile* file) {
  int code = file->Printf("c %d %d %d %d", 0, m_centre.x, m_centre.y, m_radius);
  if (!code) code = WriteDInfoToken(file, m_attrs);
  if (!code) code = file->Printf("\n");
  return code;
}

// Two opposite corners of the bounding square are enough, since a rectangle holding both holds the
// whole square.
int CCircleItem::IsInside(const CSchRect& rect) {
  return CBox::Contains(rect, CSchPoint(m_centre.x - m_radius, m_centre.y - m_radius)) &&
                 CBox::Contains(rect, CSchPoint(m_centre.x + m_radius, m_centre.y + m_radius))
             ? 1
             : 0;
}

// With the secondary attribute on, any point of the bounding square hits at distance 0, its
// corners included. Otherwise the point must lie in the square and nearer to the ring than
// tolerance; a distance equal to tolerance misses. hit is reset first, so a miss leaves no old
// result in it.
int CCircleItem::HitTest(const CSchPoint& p, int tolerance, CHitInfo* hit) {
  if (hit) hit->Reset();
  const long long dx = Abs(static_cast<long long>(p.x) - m_centre.x);
  const long long dy = Abs(static_cast<long long>(p.y) - m_centre.y);
  const bool inSquare = dx <= m_radius && dy <= m_radius;
  if (m_attrs.GetSecondaryOn() && inSquare) {
    if (hit) hit->hitDistance = 0;
    return 1;
  }
  if (!inSquare) return 0;
  const int f = RingDistance(m_centre, m_radius, p);
  if (f >= tolerance) return 0;
  FillHitMetrics(hit, p, nullptr, nullptr, 0, 0);
  if (hit) hit->hitDistance = f;
  return 1;
}

// The radius is the only thing a drag can change, so the point does not matter, and DragHandle
// ignores its handle number too.
int CCircleItem::PickHandle(const CSchPoint&, int) { return DRAG_CIRCLE_RADIUS; }

int CCircleItem::DragHandle(const CSchPoint& p, int) {
  m_radius = IntDistance(m_centre.x - p.x, m_centre.y - p.y);
  // The circle may not reach into negative page coordinates.
  if (m_centre.x - m_radius < 0) m_radius = m_centre.x;
  // This test uses the radius already cut by the x limit, so the smaller limit wins. With the
  // centre at (30, 80) and a dragged radius of 90, x cuts it to 30 and y leaves it there.
  if (m_centre.y - m_radius < 0) m_radius = m_centre.y;
  return 1;
}

int CCircleItem::GetBounds(int* left, int* top, int* right, int* bottom) {
  *left = m_centre.x - m_radius;
  *top = m_centre.y - m_radius;
  *right = m_centre.x + m_radius;
  *bottom = m_centre.y + m_radius;
  return 1;
}

CSchRect CCircleItem::GetBoundsRect() {
  CSchRect r(m_centre.x - m_radius, m_centre.y - m_radius, m_centre.x + m_radius, m_centre.y + m_radius);
  r.Normalize();
  return r;
}

// Only the centre is placed; the radius is used unscaled, and p must already be in placed
// coordinates.
int CCircleItem::Distance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                          int mirror) {
  return RingDistance(PlacePoint(m_centre, origin, anchor, rotation, mirror), m_radius, p);
}

// Both arrays are allocated here with new[], and the caller must free them with delete[]. They
// match by index: top 0, bottom 1, left 3, right 2.
int CCircleItem::GetHandles(CSchPoint** points, int** codes) {
  const int cx = m_centre.x, cy = m_centre.y, r = m_radius;
  *points = new CSchPoint[4]{CSchPoint(cx, cy - r), CSchPoint(cx, cy + r), CSchPoint(cx - r, cy), CSchPoint(cx + r, cy)};
  *codes = new int[4]{0, 1, 3, 2};
  return 4;
}
