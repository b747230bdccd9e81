// The polyline graphic: record "v" with one line per further vertex and a
// closing ";" line, drawing with arrow heads, vertex handles and the
// segment hit test.
#include "schematic/objects/polyline_item.h"

#include <cstdio>

#include "common/managedfile.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/record_io.h"

namespace {

constexpr int kInvalidLineData = 2210;  // "Invalid line data"

// Reads the first character without a null test, so callers check that there is a line first.
bool StartsRecordEnd(const char* line) { return line[0] == ';'; }

}  // namespace

CPolylineItem::CPolylineItem(int displayElement) : CGraphicItem(displayElement) {}

CPolylineItem::~CPolylineItem() { DeleteVertices(); }

// The item owns its points. They are deleted while the table still leads to them, and the entries
// are dropped afterwards.
void CPolylineItem::DeleteVertices() {
  for (int i = 0; i < m_vertices.GetCount(); ++i) delete GetVertex(i);
  ForgetVertices();
}

// The point is stored as the first half of a pair; the second half is unused.
CSchPoint* CPolylineItem::GetVertex(int i) {
  scalarPair* pair = m_vertices.ElementAt(i);
  return pair ? static_cast<CSchPoint*>(pair->first) : nullptr;
}

// Takes over the point, which must come from new because DeleteVertices deletes it.
void CPolylineItem::AddVertex(CSchPoint* point) { m_vertices.Add(point, nullptr); }

// Drops the table entry without deleting the point, so a caller that does not keep the point must
// fetch it with GetVertex and delete it.
void CPolylineItem::RemoveVertexAt(int i) { m_vertices.RemoveAt(i); }

// Empties the table but leaves the points alive, for use when they have been deleted or taken over
// elsewhere.
void CPolylineItem::ForgetVertices() {
  while (m_vertices.GetCount() > 0) m_vertices.RemoveAt(m_vertices.GetCount() - 1);
}

// Gives placed copies in vertex order; the stored vertices keep their own coordinates, so the same
// item can be drawn at several placements.
std::vector<CSchPoint> CPolylineItem::PlacedVertices(const CSchPoint* origin, const CSchPoint* anchor,
                                                     int rotation, int mirror) {
  std::vector<CSchPoint> points;
  points.reserve(static_cast<std::size_t>(GetVertexCount()));
  for (int i = 0; i < GetVertexCount(); ++i) points.push_back(PlacePoint(*GetVertex(i), origin, anchor, rotation, mirror));
  return points;
}

CGraphicItem* CPolylineItem::Clone() {
  CPolylineItem* copy = new CPolylineItem(DE_SYMBOLS);
  // Each point is copied, since both items delete their own. The order is kept, so the picked
  // index means the same vertex in the copy.
  for (int i = 0; i < GetVertexCount(); ++i) copy->AddVertex(new CSchPoint(*GetVertex(i)));
  copy->m_pickedVertex = m_pickedVertex;
  copy->CopyBase(*this);
  return copy;
}

int CPolylineItem::Move(const CSchPoint& offset) {
  for (int i = 0; i < GetVertexCount(); ++i) {
    CSchPoint* v = GetVertex(i);
    *v = CSchPoint(v->x + offset.x, v->y + offset.y);
  }
  return 0;
}

int CPolylineItem::MoveTo(const CSchPoint& p) {
  if (GetVertexCount() == 0) return 0;
  const CSchPoint first = *GetVertex(0);
  // Shifts the whole line so that its first vertex lands on p: with the first vertex at (10, 20)
  // and p at (15, 18), every vertex moves by (5, -2).
  return Move(CSchPoint(p.x - first.x, p.y - first.y));
}

int CPolylineItem::Rotate(const CSchPoint& centre, const CSchPoint*) {
  for (int i = 0; i < GetVertexCount(); ++i) GetVertex(i)->Transform(&centre, 0, 0, 900, 0);
  return 0;
}

int CPolylineItem::Flip(const CSchPoint& centre, const CSchPoint* minimum) {
  // Without a minimum the limit is 0, so no mirrored vertex may get a negative x.
  const int lowest = minimum ? minimum->x : 0;
  std::vector<CSchPoint> mirrored;
  for (int i = 0; i < GetVertexCount(); ++i) {
    CSchPoint v = *GetVertex(i);
    v.Transform(&centre, 0, 0, 0, 1);
    // The mirrored points are collected first and stored when all have passed. A refusal with 1
    // therefore leaves the line unchanged rather than half mirrored.
    if (v.x < lowest) return 1;
    mirrored.push_back(v);
  }
  for (int i = 0; i < GetVertexCount(); ++i) *GetVertex(i) = mirrored[static_cast<std::size_t>(i)];
  return 0;
}

void CPolylineItem::DrawArrowHeads(COutputDevice* device, const CSchPoint* points, int n, const CArrowHead& arrow) {
  // An arrow head needs a segment to give its direction.
  if (n < 2) return;
  switch (arrow.ends) {
    case 2:
      device->DrawArrow(points[n - 1], points[n - 2], arrow.width, arrow.length, 2, arrow.kind, true);
      break;
    case 1:
      device->DrawArrow(points[1], points[0], arrow.width, arrow.length, 1, arrow.kind, true);
      break;
    case 3:
      // With three or more vertices the two ends lie on different segments and take a call each.
      // With two vertices one segment carries both heads, so a single call with 3 does it.
      if (n >= 3) {
        device->DrawArrow(points[n - 1], points[n - 2], arrow.width, arrow.length, 2, arrow.kind, true);
        device->DrawArrow(points[1], points[0], arrow.width, arrow.length, 1, arrow.kind, true);
      } else {
        device->DrawArrow(points[1], points[0], arrow.width, arrow.length, 3, arrow.kind, true);
      }
      break;
    default:
      break;
  }
}

// Answers 1 when the item is outside clip and was skipped. It answers 0 after drawing, and also
// without a device or with fewer than two vertices.
int CPolylineItem::DrawWith(const CDisplayAttrs& attrs, const CSchPoint* origin, const CSchPoint* anchor,
                            int rotation, int mirror, int copyMode, int keepColour, int allowFill,
                            const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  if (!IsVisibleIn(origin, clip)) return 1;
  const int n = GetVertexCount();
  if (n < 2) return 0;
  if (copyMode) device->SetDrawMode(DRAWMODE_COPY);
  const std::vector<CSchPoint> points = PlacedVertices(origin, anchor, rotation, mirror);
  CScopedLineWidth width(device, attrs.m_lineWidth);
  CScopedLineStyle style(device, attrs.m_lineStyle);
  CScopedLineColor colour(device);
  // With keepColour the line is drawn in the colour the device already has, which lets a caller
  // choose it.
  if (!keepColour) colour.Set(attrs.m_lineColor);
  // Two points enclose no area, so such a line is drawn as a line even when a fill is set.
  if (allowFill && attrs.m_fill && n > 2) {
    device->FillPolygon(points.data(), n, &attrs.m_fillColor);
  } else {
    device->DrawPolyline(points.data(), n);
  }
  DrawArrowHeads(device, points.data(), n, attrs.m_arrowHead);
  return 0;
}

int CPolylineItem::Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int copyMode,
                        int keepColour, int allowFill, const CSchRect* clip) {
  return DrawWith(GetEffectiveAttrs(), origin, anchor, rotation, mirror, copyMode, keepColour, allowFill, clip);
}

int CPolylineItem::Erase(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  // An item without the secondary setting is left to the base class; with it the inside was
  // painted too, so the whole polygon has to be covered.
  if (!m_attrs.GetSecondaryOn()) return CGraphicItem::Erase(origin, anchor, rotation, mirror);
  COutputDevice* device = GetCurrentOutputDevice();
  const int n = GetVertexCount();
  if (!device || n < 2) return 0;
  const std::vector<CSchPoint> points = PlacedVertices(origin, anchor, rotation, mirror);
  const COLORREF background = device->GetBackgroundColor();
  // Copy mode makes the background colour replace what is there instead of being combined with it.
  // Line, fill and arrow heads all use that colour.
  CScopedDrawMode mode(device, DRAWMODE_COPY);
  CScopedLineWidth width(device, m_attrs.GetLineWidth());
  CScopedLineColor colour(device, background);
  CScopedFillColor fill(device, background);
  device->FillPolygon(points.data(), n, &background);
  DrawArrowHeads(device, points.data(), n, m_attrs.GetArrowHead());
  return 0;
}

// Draws the bare line in the rubber band's attributes, without fill or arrow heads. Unlike
// DrawWith it answers 1 when something was drawn.
int CPolylineItem::DrawRubberBand(const CSchPoint* origin) {
  COutputDevice* device = GetCurrentOutputDevice();
  const int n = GetVertexCount();
  if (!device || n < 2) return 0;
  const CDisplayAttrs& band = RubberBandAttrs();
  CScopedRubberBandPen pen(device, band.m_lineColor, band.m_lineWidth, RubberBandPenStyle(band.m_lineStyle));
  const std::vector<CSchPoint> points = PlacedVertices(origin, nullptr, 0, 0);
  device->DrawPolyline(points.data(), n);
  return 1;
}

int CPolylineItem::Invalidate(const CSchPoint* origin) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CSchRect r;
  PlacedBounds(origin, nullptr, 0, 0, &r);
  // The bounds cover the vertices alone, so the box grows by what is drawn around them. Line width
  // 2 and arrow width 6 give 2 + 1 + 6 = 9; ends value 4 adds nothing for arrows.
  int grow = m_attrs.GetLineWidth() + 1;
  const CArrowHead arrow = m_attrs.GetArrowHead();
  if (arrow.ends != 4) grow += arrow.width;
  r.Inflate(grow);
  device->Invalidate(&r, false);
  return 1;
}

// The pointer leads to the item's own first vertex, not to a copy; writing through it bends the
// line, and it is no longer valid once the vertices are deleted.
CSchPoint* CPolylineItem::GetPosition() { return GetVertexCount() ? GetVertex(0) : nullptr; }

// Leaves the vertices alone; MoveTo is the call that shifts the whole line to a point.
void CPolylineItem::SetPosition(const CSchPoint&) {}

// Reads one record starting at line and answers the line after it, or null at the end of the file.
// On success *err is not written, so the caller sets it beforehand. After an error the vertices
// read so far stay in the item.
char* CPolylineItem::Read(CManagedFile* file, char* line, int size, int* err) {
  int skipped = 0, x = 0, y = 0, used = -1;
  // The %n is not counted as a conversion, so a full match gives 3. It stores the offset of the
  // display info behind the coordinates, and used stays -1 if the scan never gets there.
  if (std::sscanf(line, "%*s %d %d %d %n", &skipped, &x, &y, &used) < 3) {
    if (err) *err = kInvalidLineData;
    return NextRecordLine(file, line, size);
  }
  if (used >= 0) ParseTrailingDInfo(m_attrs, line + used);
  AddVertex(new CSchPoint(x, y));

  // The next line goes into the same buffer, so the first vertex and the display info must be
  // taken from it before this call.
  char* next = NextRecordLine(file, line, size);
  if (!next) {
    if (err) *err = kInvalidLineData;
    return nullptr;
  }
  if (StartsRecordEnd(next)) {
    if (err) *err = kInvalidLineData;  // a single vertex is no line
    return NextRecordLine(file, line, size);
  }
  while (next && !StartsRecordEnd(next)) {
    if (std::sscanf(next, "%d %d", &x, &y) != 2) {
      // A bad vertex ends the list: resynchronise on the ';' line.
      if (err) *err = kInvalidLineData;
      while (next && !StartsRecordEnd(next)) next = NextRecordLine(file, line, size);
      // The ';' line found by resynchronising is skipped below just as after a good list, so the
      // next record is read normally.
      break;
    }
    AddVertex(new CSchPoint(x, y));
    next = NextRecordLine(file, line, size);
  }
  // A list that runs to the end of the file ends there.
  return next ? NextRecordLine(file, line, size) : nullptr;
}

// A line from (10, 20) to (30, 20) gives "v 0 10 20" with its display info, then "30 20", then
// ";". The 0 is the number Read skips. The first failing write stops the rest and its code is
// answered; an item without vertices writes nothing.
int CPolylineItem::Write(CManagedFile* file) {
  const int n = GetVertexCount();
  if (n == 0) return 0;
  int code = file->Printf("v %d %d %d", 0, GetVertex(0)->x, GetVertex(0)->y);
  if (!code) code = WriteDInfoToken(file, m_attrs);
  if (!code) code = file->Printf("\n");
  for (int i = 1; i < n && !code; ++i) code = file->Printf("%d %d\n", GetVertex(i)->x, GetVertex(i)->y);
  if (!code) code = file->Printf(";\n");
  return code;
}

int CPolylineItem::IsInside(const CSchRect& rect) {
  if (GetVertexCount() == 0) return 0;
  for (int i = 0; i < GetVertexCount(); ++i) {
    // Testing the vertices is enough: a segment between two points of a rectangle cannot leave it.
    // Line width and arrow heads do not count.
    if (!CBox::Contains(rect, *GetVertex(i))) return 0;
  }
  return 1;
}

// Takes p in the item's own coordinates, without a placement. A point inside a polygon with the
// secondary setting on is a hit at distance 0 whatever the tolerance; otherwise the nearest
// segment within tolerance decides.
int CPolylineItem::HitTest(const CSchPoint& p, int tolerance, CHitInfo* hit) {
  if (hit) hit->Reset();
  const int n = GetVertexCount();
  if (n < 2) return 0;
  if (m_attrs.GetSecondaryOn()) {
    std::vector<CSchPoint> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) points.push_back(*GetVertex(i));
    if (CSchPolygon(points.data(), n).Contains(&p)) {
      if (hit) hit->hitDistance = 0;
      return 1;
    }
  }
  // The value -1 stands for no segment hit yet, because 0 is a valid distance.
  int best = -1;
  for (int i = 1; i < n; ++i) {
    int distance = 0;
    if (SegmentHit(*GetVertex(i - 1), *GetVertex(i), p, tolerance, &distance) && (best < 0 || distance < best)) {
      best = distance;
    }
  }
  if (best < 0) return 0;
  FillHitMetrics(hit, p, nullptr, nullptr, 0, 0);
  // Set after FillHitMetrics so that the distance of the nearest segment is the one that remains.
  if (hit) hit->hitDistance = best;
  return 1;
}

int CPolylineItem::PickHandle(const CSchPoint& p, int) {
  if (GetVertexCount() == 0) return DRAG_NONE;
  m_pickedVertex = -1;
  for (int i = 0; i < GetVertexCount(); ++i) {
    // The point must match a vertex exactly, without tolerance. Where vertices coincide, the first
    // one is picked.
    if (*GetVertex(i) == p) {
      m_pickedVertex = i;
      break;
    }
  }
  // A vertex drag even off every vertex: with no picked vertex the drag
  // itself moves nothing.
  return DRAG_POLYLINE_VERTEX;
}

int CPolylineItem::DragHandle(const CSchPoint& p, int) {
  // Works on the index PickHandle left, so that call comes first. The upper test covers vertices
  // removed in between.
  if (m_pickedVertex < 0 || m_pickedVertex >= GetVertexCount()) return 0;
  *GetVertex(m_pickedVertex) = p;
  return 1;
}

int CPolylineItem::GetBounds(int* left, int* top, int* right, int* bottom) {
  const int n = GetVertexCount();
  if (n == 0) {
    *left = *top = *right = *bottom = 0;
    return 0;
  }
  // Starting from the first vertex rather than from 0 keeps the origin out of the box of a line
  // that lies away from it.
  const CSchPoint* first = GetVertex(0);
  int l = first->x, t = first->y, r = first->x, b = first->y;
  for (int i = 1; i < n; ++i) {
    const CSchPoint* v = GetVertex(i);
    if (v->x < l) l = v->x;
    if (v->x > r) r = v->x;
    if (v->y < t) t = v->y;
    if (v->y > b) b = v->y;
  }
  *left = l;
  *top = t;
  *right = r;
  *bottom = b;
  return 1;
}

CSchRect CPolylineItem::GetBoundsRect() {
  CSchRect r;
  // An item without vertices gives a rectangle of zeros, which looks like a point at the origin;
  // GetBounds tells the two apart by its answer.
  GetBounds(&r.left, &r.top, &r.right, &r.bottom);
  return r;
}

int CPolylineItem::Distance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                            int mirror) {
  const int n = GetVertexCount();
  if (n == 0) return CHitInfo::kFar;
  if (n == 1) return GetVertex(0)->DistanceTo(&p);
  // The segments are measured as placed, so p is a page point here, unlike in HitTest. No
  // tolerance applies, and the inside of a filled polygon does not count as distance 0.
  const std::vector<CSchPoint> points = PlacedVertices(origin, anchor, rotation, mirror);
  int best = CHitInfo::kFar;
  for (int i = 1; i < n; ++i) {
    const int d = CSchRect(points[static_cast<std::size_t>(i - 1)], points[static_cast<std::size_t>(i)])
                      .SegmentDistance(&p);
    if (d < best) best = d;
    // No segment can be nearer than 0, so the rest need not be measured.
    if (best == 0) break;
  }
  return best;
}

// Hands out two new arrays in vertex order, which the caller must release with delete[]. Without
// vertices it answers 0 and leaves both pointers unwritten, so the count has to be tested first.
int CPolylineItem::GetHandles(CSchPoint** points, int** codes) {
  const int n = GetVertexCount();
  if (n == 0) return 0;
  *points = new CSchPoint[static_cast<std::size_t>(n)];
  *codes = new int[static_cast<std::size_t>(n)];
  for (int i = 0; i < n; ++i) {
    (*points)[i] = *GetVertex(i);
    (*codes)[i] = 8;
  }
  return n;
}
