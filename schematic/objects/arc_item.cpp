// The arc graphic: record "a", drawing through three points, the sweep
// test, bounds from the axis points the sweep passes, and flips that keep
// the counter-clockwise sense.
#include "schematic/objects/arc_item.h"

#include <cstdio>
#include <vector>

#include "common/managedfile.h"
#include "common/numbers.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/record_io.h"

namespace {

constexpr int kInvalidArcData = 2209;  // "Invalid arc data"
// Tolerance with which a read or dragged arc must still pass its middle.
constexpr int kMiddleTolerance = 2;

// Quadrant of p about the centre: 0 upper right (x >= cx, y <= cy), 1 upper
// left, 2 lower left (x <= cx, y > cy), 3 lower right.
int Quadrant(const CSchPoint& p, int cx, int cy) {
  // The y axis points down. About centre (0,0), the top point (0,-10) is in quadrant 0, the left
  // (-10,0) in 1 and the bottom (0,10) in 2, but the right (10,0) is in 0, not 3.
  if (p.y <= cy) return p.x >= cx ? 0 : 1;
  return p.x <= cx ? 2 : 3;
}

void Extend(CSchRect& r, const CSchPoint& p) {
  if (p.x < r.left) r.left = p.x;
  if (p.x > r.right) r.right = p.x;
  if (p.y < r.top) r.top = p.y;
  if (p.y > r.bottom) r.bottom = p.y;
}

}  // namespace

CArcItem::CArcItem(int displayElement) : CGraphicItem(displayElement) {}

int CArcItem::CopyFrom(const CArcItem& other) {
  // A failed base copy leaves the three points as they were.
  if (CopyBase(other)) return 1;
  m_start = other.m_start;
  m_middle = other.m_middle;
  m_end = other.m_end;
  return 0;
}

void CArcItem::SetPoints(const CSchPoint& start, const CSchPoint& middle, const CSchPoint& end) {
  m_start = start;
  m_middle = middle;
  m_end = end;
}

// Two arcs of one circle join the same ends; exchanging the ends picks the other one, as the sweep
// always runs counter-clockwise from start to end.
void CArcItem::SwapEnds() {
  const CSchPoint s = m_start;
  m_start = m_end;
  m_end = s;
}

int CArcItem::OnArc(const CSchPoint& p, int tolerance, CHitInfo* hit) const {
  if (hit) hit->Reset();
  int distance = 0;
  // The leading :: is needed: the member of the same name would otherwise hide the global
  // function.
  if (!::OnArc(m_start, m_middle, m_end, p, tolerance, &distance)) return 0;
  if (hit) hit->hitDistance = distance;
  return 1;
}

CGraphicItem* CArcItem::Clone() {
  CArcItem* copy = new CArcItem(DE_SYMBOLS);
  copy->CopyFrom(*this);
  return copy;
}

int CArcItem::Move(const CSchPoint& offset) {
  for (CSchPoint* q : {&m_start, &m_middle, &m_end}) *q = CSchPoint(q->x + offset.x, q->y + offset.y);
  return 0;
}

// The start point lands on p, and the other two keep their places relative to it.
int CArcItem::MoveTo(const CSchPoint& p) { return Move(CSchPoint(p.x - m_start.x, p.y - m_start.y)); }

int CArcItem::Rotate(const CSchPoint& centre, const CSchPoint*) {
  // Angles are in tenths of a degree, so this is a quarter turn. Turning keeps the sense of the
  // sweep, so the ends are not exchanged as in Flip.
  for (CSchPoint* q : {&m_start, &m_middle, &m_end}) q->Transform(&centre, 0, 0, 900, 0);
  return 0;
}

int CArcItem::Flip(const CSchPoint& centre, const CSchPoint* minimum) {
  // A flip exchanges the ends, so on a flipped arc the former start is m_end. Start (10,0), middle
  // (5,-5), end (0,0) flipped about its start gives (20,0), (15,-5), (10,0); flipping that about
  // its start (20,0) uses axis 10 and brings the first arc back.
  const int axis = (m_orientation == 1800 && centre == m_start) ? m_end.x : centre.x;
  // Mirroring reverses the sense of the sweep; exchanging the ends restores it.
  CSchPoint start(2 * axis - m_end.x, m_end.y);
  CSchPoint middle(2 * axis - m_middle.x, m_middle.y);
  CSchPoint end(2 * axis - m_start.x, m_start.y);
  int smallest = start.x;
  if (middle.x < smallest) smallest = middle.x;
  if (end.x < smallest) smallest = end.x;
  // Tested before anything is stored, so a refused flip leaves the points and the orientation
  // alone. Without a minimum the limit is 0.
  if (smallest < (minimum ? minimum->x : 0)) return 1;
  SetPoints(start, middle, end);
  m_orientation = (m_orientation + 1800) % 3600;
  return 0;
}

int CArcItem::DrawWith(const CDisplayAttrs& attrs, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                       int mirror, int copyMode, int keepColour, int, const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  if (!IsVisibleIn(origin, clip)) return 1;
  if (copyMode) device->SetDrawMode(DRAWMODE_COPY);
  CSchPoint start = PlacePoint(m_start, origin, anchor, rotation, mirror);
  const CSchPoint middle = PlacePoint(m_middle, origin, anchor, rotation, mirror);
  CSchPoint end = PlacePoint(m_end, origin, anchor, rotation, mirror);
  // Same exchange as in Flip, but on the placed copies only; the stored points do not change.
  if (mirror) {
    const CSchPoint s = start;
    start = end;
    end = s;
  }
  CScopedLineWidth width(device, attrs.m_lineWidth);
  CScopedLineStyle style(device, attrs.m_lineStyle);
  CScopedLineColor colour(device);
  if (!keepColour) colour.Set(attrs.m_lineColor);
  device->DrawArc(start, middle, end);
  return 0;
}

int CArcItem::Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int copyMode,
                   int keepColour, int allowFill, const CSchRect* clip) {
  // allowFill has no effect, since DrawWith ignores that parameter.
  return DrawWith(GetEffectiveAttrs(), origin, anchor, rotation, mirror, copyMode, keepColour, allowFill, clip);
}

int CArcItem::DrawRubberBand(const CSchPoint* origin) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  const CDisplayAttrs& band = RubberBandAttrs();
  CScopedRubberBandPen pen(device, band.m_lineColor, 0, RubberBandPenStyle(band.m_lineStyle));
  device->DrawArc(PlacePoint(m_start, origin, nullptr, 0, 0), PlacePoint(m_middle, origin, nullptr, 0, 0),
                  PlacePoint(m_end, origin, nullptr, 0, 0));
  return 1;
}

char* CArcItem::Read(CManagedFile* file, char* line, int size, int* err) {
  int skipped = 0, used = -1;
  CSchPoint s, m, e;
  // The first number is read and dropped; Write puts 0 there. %n does not count towards the
  // result, so 7 means that all the numbers were found.
  if (std::sscanf(line, "%*s %d %d %d %d %d %d %d %n", &skipped, &s.x, &s.y, &m.x, &m.y, &e.x, &e.y, &used) < 7) {
    if (err) *err = kInvalidArcData;
  } else {
    SetPoints(s, m, e);
    if (used >= 0) ParseTrailingDInfo(m_attrs, line + used);
    // A middle off the sweep means the ends are in clockwise order. For points (0,0), (5,-5),
    // (10,0) the sweep from (0,0) would run along the bottom, so the start becomes (10,0).
    if (!OnArc(m_middle, kMiddleTolerance, nullptr)) SwapEnds();
  }
  // The next line is fetched after a bad record too, so the caller can read on.
  return NextRecordLine(file, line, size);
}

int CArcItem::Write(CManagedFile* file) {
  int code = file->Printf("a %d %d %d %d %d %d %d ", 0, m_start.x, m_start.y, m_middle.x, m_middle.y, m_end.x,
                          m_end.y);
  // Each step runs only if the one before returned 0, so the first failure code is the one
  // returned.
  if (!code) code = WriteDInfoToken(file, m_attrs);
  if (!code) code = file->Printf("\n");
  return code;
}

int CArcItem::IsInside(const CSchRect& rect) {
  if (!CBox::Contains(rect, m_start) || !CBox::Contains(rect, m_middle) || !CBox::Contains(rect, m_end)) return 0;
  // A straight arc is the segment start-end, whose ends are inside.
  if (IsStraightArc(m_start, m_middle, m_end)) return 1;
  int cx = 0, cy = 0, r = 0;
  CircleFrom3Points(m_start, m_middle, m_end, &cx, &cy, &r);
  // If the whole circle fits, so does any part of it, and the sweep need not be followed.
  if (CBox::Contains(rect, CSchPoint(cx - r, cy - r)) && CBox::Contains(rect, CSchPoint(cx + r, cy + r))) return 1;
  // The arc's own box: the ends and the axis points the sweep passes.
  const CSchPoint axis[4] = {CSchPoint(cx, cy - r), CSchPoint(cx - r, cy), CSchPoint(cx, cy + r),
                             CSchPoint(cx + r, cy)};  // passed on leaving quadrant 0, 1, 2, 3
  const int qs = Quadrant(m_start, cx, cy), qe = Quadrant(m_end, cx, cy);
  CSchRect box(m_start, m_start);
  Extend(box, m_end);
  if (qs == qe) {
    // Counter-clockwise motion goes left in the upper quadrants and right in the lower ones. An
    // end that does not lie further that way is reached only after passing all four axis points;
    // the box is then the full circle's, which has already failed to fit.
    const bool endComesLater = qs <= 1 ? m_end.x < m_start.x : m_end.x > m_start.x;
    if (!endComesLater) return 0;  // the long way round
  } else {
    // With centre (0,0) and radius 10, an arc from (8,-6) to (-8,-6) goes from quadrant 0 to 1 and
    // adds only (0,-10), giving a box from (-8,-10) to (8,-6).
    for (int q = qs; q != qe; q = (q + 1) % 4) Extend(box, axis[q]);
  }
  return CBox::Contains(rect, box.TopLeft()) && CBox::Contains(rect, box.BottomRight()) ? 1 : 0;
}

int CArcItem::HitTest(const CSchPoint& p, int tolerance, CHitInfo* hit) {
  if (OnArc(p, tolerance, hit)) {
    // The distance found by OnArc is kept across FillHitMetrics and put back afterwards.
    const int distance = hit ? hit->hitDistance : 0;
    FillHitMetrics(hit, p, nullptr, nullptr, 0, 0);
    if (hit) hit->hitDistance = distance;
    return 1;
  }
  // The three defining points count as hits even when the sweep test fails.
  if (p == m_start || p == m_end || p == m_middle) {
    if (hit) hit->hitDistance = 0;
    return 1;
  }
  return 0;
}

int CArcItem::PickHandle(const CSchPoint& p, int) { return p == m_middle ? DRAG_ARC_MIDDLE : DRAG_NONE; }

int CArcItem::DragHandle(const CSchPoint& p, int tolerance) {
  m_middle = p;
  // The ends stay in place while the middle moves. With start (10,0) and end (0,0), dragging the
  // middle from (5,-5) to (5,5) takes it off the sweep, so the ends are exchanged and the arc runs
  // along the bottom.
  if (!OnArc(m_middle, tolerance, nullptr)) SwapEnds();
  return 1;
}

int CArcItem::GetBounds(int* left, int* top, int* right, int* bottom) {
  BoundsMemo& memo = m_boundsMemo;
  // The memo holds the points it was made from, so methods that change them need not clear it.
  // Anything else that came to affect the bounds would have to join this test.
  if (!memo.valid || memo.start != m_start || memo.middle != m_middle || memo.end != m_end) {
    memo.box = WorkOutBounds();
    memo.start = m_start;
    memo.middle = m_middle;
    memo.end = m_end;
    memo.valid = true;
  }
  *left = memo.box.left;
  *top = memo.box.top;
  *right = memo.box.right;
  *bottom = memo.box.bottom;
  return 1;
}

CSchRect CArcItem::WorkOutBounds() const {
  CSchRect box(m_start, m_start);
  Extend(box, m_end);
  int cx = 0, cy = 0, r = 0;
  CircleFrom3Points(m_start, m_middle, m_end, &cx, &cy, &r);
  for (const CSchPoint& q : {CSchPoint(cx - r, cy), CSchPoint(cx, cy - r), CSchPoint(cx + r, cy), CSchPoint(cx, cy + r)}) {
    if (OnArc(q, 0, nullptr)) Extend(box, q);
  }
  // A box without width or height is widened by 5 on both sides: top and bottom both at 40 become
  // 35 and 45.
  if (box.left == box.right) {
    box.left -= 5;
    box.right += 5;
  }
  if (box.top == box.bottom) {
    box.top -= 5;
    box.bottom += 5;
  }
  return box;
}

// Gives the box of the full circle, not of the sweep. For (10,0), (5,-5), (0,0) it reaches down to
// y = 5, while GetBounds stops at 0.
CSchRect CArcItem::GetBoundsRect() {
  int cx = 0, cy = 0, r = 0;
  CircleFrom3Points(m_start, m_middle, m_end, &cx, &cy, &r);
  CSchRect box(cx - r, cy - r, cx + r, cy + r);
  box.Normalize();
  return box;
}

int CArcItem::Distance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                       int mirror) {
  int cx = 0, cy = 0, r = 0;
  // The ends need no exchange for mirror here, as the circle through three points does not depend
  // on their order.
  CircleFrom3Points(PlacePoint(m_start, origin, anchor, rotation, mirror),
                    PlacePoint(m_middle, origin, anchor, rotation, mirror),
                    PlacePoint(m_end, origin, anchor, rotation, mirror), &cx, &cy, &r);
  const long long dx = static_cast<long long>(p.x) - cx, dy = static_cast<long long>(p.y) - cy;
  // The result is the gap to the circle's line, from inside or outside: with centre (0,0) and
  // radius 10, point (3,4) is 5 from the centre and so 5 from the line.
  const int d = IntDistance(static_cast<int>(dx < 0 ? -dx : dx), static_cast<int>(dy < 0 ? -dy : dy)) - r;
  return d < 0 ? -d : d;
}

// The middle is the only handle, matching PickHandle. Both arrays come from new[] and pass to the
// caller, who releases them with delete[].
int CArcItem::GetHandles(CSchPoint** points, int** codes) {
  *points = new CSchPoint[1]{m_middle};
  *codes = new int[1]{8};
  return 1;
}

int CArcItem::FitsAfterRotate(const CSchPoint* centre, const CSchPoint* position, const CSchPoint* minimum) {
  if (!centre && !position) {
    const CSchPoint pivot = m_orientation == 900 ? m_end : m_start;
    return CGraphicItem::FitsAfterRotate(nullptr, &pivot, minimum);
  }
  return CGraphicItem::FitsAfterRotate(centre, position, minimum);
}

int CArcItem::FitsAfterFlip(const CSchPoint* centre, const CSchPoint* position, const CSchPoint* minimum) {
  if (!centre && !position) {
    // As in Flip, the former start of a flipped arc is m_end, so the check turns about the same
    // point.
    const CSchPoint pivot = m_orientation == 1800 ? m_end : m_start;
    return CGraphicItem::FitsAfterFlip(nullptr, &pivot, minimum);
  }
  return CGraphicItem::FitsAfterFlip(centre, position, minimum);
}
