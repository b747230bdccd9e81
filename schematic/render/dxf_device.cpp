// The DXF output device: prologue and trailer, the coordinate mapping and
// page stacking, colour numbers, and the entities each drawing operation
// writes (fills become SOLID triangles; self-crossing polygons are split into
// simple loops first).
#include "schematic/render/dxf_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "common/dxf_colours.h"
#include "common/managedfile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool SamePoint(const CSchPoint& a, const CSchPoint& b) { return a.x == b.x && a.y == b.y; }

// Where segment p1-p2 meets segment q1-q2 (rounded to whole units); false
// when they do not meet or run parallel.
bool SegmentCrossing(const CSchPoint& p1, const CSchPoint& p2, const CSchPoint& q1, const CSchPoint& q2,
                     CSchPoint* at) {
  // Both segments are taken as start plus a fraction of their direction, t along p and u along q.
  // For (0,0)-(10,10) and (0,10)-(10,0), den is -200 and t and u are both 0.5, so they meet at
  // (5,5).
  const double rx = static_cast<double>(p2.x) - p1.x, ry = static_cast<double>(p2.y) - p1.y;
  const double sx = static_cast<double>(q2.x) - q1.x, sy = static_cast<double>(q2.y) - q1.y;
  const double den = rx * sy - ry * sx;
  // A zero cross product means parallel directions. Segments lying on top of each other end here
  // too and count as not meeting.
  if (den == 0.0) return false;
  const double qx = static_cast<double>(q1.x) - p1.x, qy = static_cast<double>(q1.y) - p1.y;
  const double t = (qx * sy - qy * sx) / den;
  const double u = (qx * ry - qy * rx) / den;
  // The ends belong to the segments, so neighbouring polygon edges meet at their shared vertex;
  // callers have to filter such hits out themselves.
  if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) return false;
  at->x = static_cast<int>(std::lround(p1.x + t * rx));
  at->y = static_cast<int>(std::lround(p1.y + t * ry));
  return true;
}

// Even-odd rule; a point on the boundary may go either way.
bool InsidePolygon(const std::vector<CSchPoint>& poly, double px, double py) {
  bool inside = false;
  const size_t n = poly.size();
  // j trails i by one and starts at the last point, so the closing edge is tested without the
  // first point being repeated.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
    // One end must lie strictly above py and the other not, so a vertex level with the point is
    // not counted twice. Horizontal edges fail the test, which keeps the division below from
    // dividing by zero.
    if ((yi > py) != (yj > py)) {
      const double x = xi + (py - yi) * (xj - xi) / (yj - yi);
      if (px < x) inside = !inside;
    }
  }
  return inside;
}

double Slope(const CSchPoint& a, const CSchPoint& b) {
  // One fixed large value stands for every vertical, so two vertical edges compare as equal in
  // EarClip.
  if (a.x == b.x) return 2147483647.0;
  return static_cast<double>(b.y - a.y) / static_cast<double>(b.x - a.x);
}

// Sine and cosine of whole degrees, exact at the quarter turns.
void SinCos(int degrees, double* s, double* c) {
  int d = degrees % 360;
  // The remainder takes the sign of the dividend: -90 stays -90 and becomes 270 here, where the
  // exact case catches it.
  if (d < 0) d += 360;
  switch (d) {
    case 0: *s = 0; *c = 1; return;
    case 90: *s = 1; *c = 0; return;
    case 180: *s = 0; *c = -1; return;
    case 270: *s = -1; *c = 0; return;
    default:
      *s = std::sin(d * kPi / 180.0);
      *c = std::cos(d * kPi / 180.0);
  }
}

// Angle of p about the centre in degrees, 0 up to 360, counter-clockwise
// with the y axis up.
double AngleAbout(double cx, double cy, double px, double py) {
  if (px == cx && py == cy) return 0.0;
  double a = std::atan2(py - cy, px - cx) * 180.0 / kPi;
  if (a < 0.0) a += 360.0;
  // A tiny negative angle plus 360 can round to exactly 360, which has to come out as 0 to stay in
  // range.
  if (a >= 360.0) a -= 360.0;
  return a;
}

}  // namespace

CDxfDevice::CDxfDevice(CManagedFile* file, double scale) : m_file(file), m_scale(scale) {}

CDxfDevice::~CDxfDevice() = default;

// --- group writing ---

void CDxfDevice::Line(const char* text) {
  if (!m_file) return;
  const int rc = m_file->Printf("%s\n", text);
  // The first failure is kept; later writes still go ahead but cannot overwrite its code.
  if (rc != 0 && m_writeError == 0) m_writeError = rc;
}

void CDxfDevice::Group(int code, const char* value) {
  if (!m_file) return;
  // A DXF group is two lines: the code, right-aligned to three places, then the value.
  const int rc = m_file->Printf("%3d\n%s\n", code, value);
  if (rc != 0 && m_writeError == 0) m_writeError = rc;
}

void CDxfDevice::GroupReal(int code, double value) {
  if (!m_file) return;
  // %g keeps six significant digits and drops trailing zeros: 1234.567 is written as 1234.57 and
  // 2.50 as 2.5.
  const int rc = m_file->Printf("%3d\n%g\n", code, value);
  if (rc != 0 && m_writeError == 0) m_writeError = rc;
}

void CDxfDevice::GroupInt(int code, int value) {
  if (!m_file) return;
  const int rc = m_file->Printf("%3d\n%d\n", code, value);
  if (rc != 0 && m_writeError == 0) m_writeError = rc;
}

// --- mapping ---

int CDxfDevice::MapX(int x) const {
  // std::clamp is undefined when its upper bound is below the lower one, hence the max. The clip
  // is in drawing coordinates, so clamping comes before the origin is added.
  if (m_clip) x = std::clamp(x, m_clip->left, std::max(m_clip->left, m_clip->right));
  return x + m_originX;
}

int CDxfDevice::MapY(int y) const {
  if (m_clip) y = std::clamp(y, m_clip->top, std::max(m_clip->top, m_clip->bottom));
  // Drawing y grows downwards and DXF y upwards, so y is subtracted: with a page corner of 1000
  // and the other terms 0, y 200 maps to 800. The y of the draw origin is not read here; it enters
  // through m_verticalOffset.
  return m_pageOrigin.y + m_pageCorner.y + m_verticalOffset - y;
}

// Takes unmapped coordinates, edges included. Arcs, circles and texts use it to be dropped whole,
// where line ends are clamped by MapX and MapY instead.
bool CDxfDevice::InsideClip(const CSchPoint& p) const {
  if (!m_clip) return true;
  return p.x >= m_clip->left && p.x <= m_clip->right && p.y >= m_clip->top && p.y <= m_clip->bottom;
}

// --- entities ---

void CDxfDevice::WriteLine(double x1, double y1, double x2, double y2) {
  // Expects coordinates already mapped; only the scale is applied here.
  Group(0, "LINE");
  Group(8, "0");
  Group(6, m_lineTypeName);
  GroupInt(62, m_lineColourIndex);
  GroupReal(10, x1 * m_scale);
  GroupReal(20, y1 * m_scale);
  GroupReal(11, x2 * m_scale);
  GroupReal(21, y2 * m_scale);
}

// Opens an entity that the caller must complete with its vertices and a SEQEND group. The width is
// in unscaled units.
void CDxfDevice::WritePolylineHeader(int colour, double width, bool closed) {
  Group(0, "POLYLINE");
  Group(8, "0");
  Group(6, m_lineTypeName);
  GroupInt(62, colour);
  // Group 66 with value 1 announces that vertices follow.
  Line(" 66");
  Line("  1");
  Group(10, "0.0");
  Group(20, "0.0");
  Group(30, "0.0");
  // Groups 40 and 41 are the start and end width. Zero and negative widths are left out, which
  // gives a hairline.
  if (width > 0) {
    GroupReal(40, width * m_scale);
    GroupReal(41, width * m_scale);
  }
  // Bit 1 of group 70 closes the line from the last vertex to the first, so callers must not
  // repeat the first point.
  if (closed) Group(70, "1");
}

void CDxfDevice::WriteVertex(double x, double y, double bulge) {
  // The bulge describes the segment from this vertex to the next: the tangent of a quarter of its
  // included angle, positive for counter-clockwise. 0 is straight and 1 a half circle. The
  // coordinates are mapped but not yet scaled.
  Group(0, "VERTEX");
  Group(8, "0");
  GroupReal(10, x * m_scale);
  GroupReal(20, y * m_scale);
  Group(30, "0.0");
  if (bulge != 0.0) GroupReal(42, bulge);
}

// Unlike WriteLine and WriteVertex, this takes unmapped corners and maps them itself. SOLID wants
// its corners in zigzag order, the third opposite the second across the shape, and a triangle
// repeats its last corner.
void CDxfDevice::WriteSolid(const CSchPoint& a, const CSchPoint& b, const CSchPoint& c, const CSchPoint& d) {
  Group(0, "SOLID");
  Group(8, "0");
  Group(6, m_lineTypeName);
  GroupInt(62, m_fillColourIndex);
  const CSchPoint corners[4] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) {
    // The corner number is added to the group code, so the second corner goes out as 11, 21 and
    // 31.
    GroupReal(10 + i, MapX(corners[i].x) * m_scale);
    GroupReal(20 + i, MapY(corners[i].y) * m_scale);
    Group(30 + i, "0.0");
  }
}

// --- state ---

void CDxfDevice::GetPageSize(int* width, int* height) {
  if (width) *width = m_pageCorner.x - m_pageOrigin.x;
  if (height) *height = m_pageCorner.y - m_pageOrigin.y;
}

bool CDxfDevice::BeginDocument(int, CSchRect* rect, void*) {
  // The prologue is written once per device; a second call, or one without a file, answers false
  // and writes nothing.
  if (!m_headerPending || !m_file) return false;
  m_headerPending = false;
  const CSchRect r = rect ? *rect : CSchRect();
  const double s = m_scale;
  Group(0, "SECTION");
  Group(2, "HEADER");
  Group(9, "$ACADVER");
  Line(" 1");
  // AC1009 is the format level of releases 11 and 12, so the entities must stay within what that
  // level knows, such as POLYLINE with separate VERTEX entities.
  Line("AC1009");
  Group(9, "$INSBASE");
  Group(10, "0");
  Group(20, "0");
  Group(30, "0");
  Group(9, "$LIMMIN");
  GroupReal(10, r.left * s);
  GroupReal(20, r.top * s);
  Group(9, "$LIMMAX");
  GroupReal(10, r.right * s);
  GroupReal(20, r.bottom * s);
  Group(0, "ENDSEC");

  Group(0, "SECTION");
  Group(2, "TABLES");
  Group(0, "TABLE");
  Group(2, "LTYPE");
  Group(70, " 25");
  Group(0, "LTYPE");
  // A line type named in group 6 of an entity or layer must be defined in this table.
  Group(2, "SOLIDLINE");
  Group(70, "64");
  Group(3, "Solid line");
  Group(72, "65");
  Group(73, " 0");
  Group(40, "0.0");
  Group(0, "LTYPE");
  Group(2, "DASHEDLINE");
  Group(70, "64");
  Group(3, "Dashed line");
  Group(72, "65");
  Group(73, "2");
  // Group 40 is the length of the whole pattern and the 49 groups are its parts, dashes positive
  // and gaps negative. They have to agree: 3.5 + 1.5 = 5, and for the dotted type below 1 + 1 = 2.
  GroupReal(40, 5 * s);
  GroupReal(49, 3.5 * s);
  GroupReal(49, -1.5 * s);
  Group(0, "LTYPE");
  Group(2, "DOTTEDLINE");
  Group(70, "64");
  Group(3, "Dotted line");
  Group(72, "65");
  Group(73, "2");
  GroupReal(40, 2 * s);
  GroupReal(49, s);
  GroupReal(49, -s);
  Group(0, "ENDTAB");

  Group(0, "TABLE");
  Group(2, "LAYER");
  Group(70, "1");
  // Layer 0 carries all the entities, each of which names it in group 8.
  Group(0, "LAYER");
  Group(2, "0");
  Group(6, "SOLIDLINE");
  Group(62, "7");
  Group(70, "0");
  Group(0, "ENDTAB");

  Group(0, "TABLE");
  Group(2, "STYLE");
  Group(70, "1");
  // WriteText names no style, so its texts fall to STANDARD.
  Group(0, "STYLE");
  Group(2, "STANDARD");
  Group(70, "0");
  Group(40, "0.0");
  Group(41, "1.0");
  Group(50, "0.0");
  Group(71, "0");
  Group(42, "0.2");
  Group(3, "TXT");
  Group(0, "ENDTAB");
  Group(0, "ENDSEC");

  Group(0, "SECTION");
  Group(2, "BLOCKS");
  Group(0, "ENDSEC");

  Group(0, "SECTION");
  // This section stays open: each drawing operation appends to it until EndDocument closes it.
  Group(2, "ENTITIES");
  return true;
}

int CDxfDevice::EndDocument(int, int) {
  // 1 means there was no file; 0 means the trailer was sent, and a failed write shows only in
  // m_writeError.
  if (!m_file) return 1;
  Group(0, "ENDSEC");
  Group(0, "EOF");
  return 0;
}

int CDxfDevice::BeginPage() {
  // DXF model space has no pages, so they are stacked: with a corner y of 1000, the same drawing
  // point maps 1000 higher after each call. Before BeginDocument nothing is moved.
  if (!m_headerPending) m_verticalOffset += m_pageCorner.y;
  return 1;
}

int CDxfDevice::EndPage(bool) {
  m_verticalOffset += m_originY;
  return 0;
}

COLORREF CDxfDevice::SetLineColor(COLORREF color) {
  const COLORREF previous = m_lineColor;
  if (color != m_lineColor) {
    m_lineColor = color;
    // The colour number is looked up only on a change and kept for the entities to come.
    m_lineColourIndex = DxfColourNumber(color);
  }
  return previous;
}

COLORREF CDxfDevice::SetFillColor(COLORREF color) {
  const COLORREF previous = m_fillColor;
  if (color != m_fillColor) {
    m_fillColor = color;
    m_fillColourIndex = DxfColourNumber(color);
  }
  return previous;
}

int CDxfDevice::SetLineStyle(int style) {
  const int previous = m_lineStyle;
  m_lineStyle = style;
  // A style outside 0 to 2 is drawn with the first line type, but m_lineStyle keeps the number as
  // given, which is what the next call answers and what FillTriangle tests.
  m_lineTypeName = kLineTypes[style >= 0 && style <= 2 ? style : 0];
  return previous;
}

int CDxfDevice::SetLineWidth(int width) {
  const int previous = m_lineWidth;
  m_lineWidth = width;
  // Width 1 becomes 0 and is drawn with plain LINE, ARC and CIRCLE entities; width 3 becomes a
  // polyline of width 2. A negative width stays negative: it takes the polyline branch, but the
  // header then writes no width.
  m_polylineWidth = width > 0 ? width - 1 : width;
  return previous;
}

int CDxfDevice::SetPageRect(const CSchPoint* origin, const CSchPoint* corner) {
  if (origin) m_pageOrigin = *origin;
  if (corner) m_pageCorner = *corner;
  return 0;
}

int CDxfDevice::SetClipRect(const CSchRect* rect) {
  // A null rectangle leaves the clip as it is rather than removing it.
  if (!rect) return 0;
  if (!m_clip) m_clip = std::make_unique<CSchRect>();
  *m_clip = *rect;
  m_clip->Normalize();
  return 0;
}

void CDxfDevice::SetDrawOrigin(int x, int y) {
  m_originX = x;
  m_originY = y;
  m_verticalOffset += y;
}

void CDxfDevice::GetTextExtent(const char* text, int, int, int* height, int* width, int* ascent, int* charWidth,
                               int* ascent2, int* descent, int* internalLeading, const CFontDesc* font, bool) {
  const int h = font ? font->height : m_font.height;
  // Without a font height the outputs stay untouched, so callers must set them beforehand, as
  // WriteText does.
  if (h == 0) return;
  // No font is measured; each byte of the text counts as one cell of this width. Height 10 gives
  // 6, so "ABC" is 18 wide.
  const int cw = h / 2 + 1;
  if (height) *height = h;
  if (ascent) *ascent = h;
  if (charWidth) *charWidth = cw;
  if (width) *width = text ? static_cast<int>(std::strlen(text)) * cw : 0;
  if (ascent2) *ascent2 = h;
  if (descent) *descent = 0;
  if (internalLeading) *internalLeading = 0;
}

// --- lines and outlines ---

int CDxfDevice::DrawLine(int x1, int y1, int x2, int y2) {
  if (!m_file) return 0;
  const int X1 = MapX(x1), Y1 = MapY(y1), X2 = MapX(x2), Y2 = MapY(y2);
  if (m_polylineWidth == 0.0) {
    WriteLine(X1, Y1, X2, Y2);
  } else {
    WritePolylineHeader(m_lineColourIndex, m_polylineWidth, false);
    WriteVertex(X1, Y1, 0.0);
    WriteVertex(X2, Y2, 0.0);
    Group(0, "SEQEND");
  }
  // The current point is kept in mapped coordinates; LineTo uses it as it is, and mapping it again
  // would shift the line.
  m_current = CSchPoint(X2, Y2);
  return 1;
}

int CDxfDevice::LineTo(int x, int y) {
  if (!m_file) return 0;
  const int X = MapX(x), Y = MapY(y);
  if (m_polylineWidth == 0.0) {
    WriteLine(m_current.x, m_current.y, X, Y);
  } else {
    WritePolylineHeader(m_lineColourIndex, m_polylineWidth, false);
    WriteVertex(m_current.x, m_current.y, 0.0);
    WriteVertex(X, Y, 0.0);
    Group(0, "SEQEND");
  }
  m_current = CSchPoint(X, Y);
  return 1;
}

int CDxfDevice::DrawArrow(const CSchPoint& p1, const CSchPoint& p2, int width, int length, int ends, int kind,
                          bool noShaft) {
  if (!m_file) return 0;
  return COutputDevice::DrawArrow(p1, p2, width, length, ends, kind, noShaft);
}

int CDxfDevice::DrawGappedLine(int x1, int y1, int x2, int y2) {
  if (!m_file) return 0;
  // Draws the first and the last third and leaves the middle open: from 0 to 90 the pieces are 0
  // to 30 and 60 to 90.
  DrawLine(x1, y1, (2 * x1 + x2) / 3, (2 * y1 + y2) / 3);
  DrawLine((x1 + 2 * x2) / 3, (y1 + 2 * y2) / 3, x2, y2);
  return 1;
}

int CDxfDevice::DrawArc(const CSchPoint& first, const CSchPoint& second, const CSchPoint& third) {
  if (!m_file) return 0;
  // An arc is not cut at the clip: if one of its points lies outside, nothing is drawn.
  if (!InsideClip(first) || !InsideClip(second) || !InsideClip(third)) return 0;
  const CSchPoint a(MapX(first.x), MapY(first.y));
  const CSchPoint b(MapX(second.x), MapY(second.y));
  const CSchPoint c(MapX(third.x), MapY(third.y));
  // The cast makes the products 64 bits wide, as they can exceed an int with large coordinates.
  // Zero means that the three points lie on one line.
  const long long cross = static_cast<long long>(b.x - a.x) * (c.y - a.y) -
                          static_cast<long long>(b.y - a.y) * (c.x - a.x);
  // No circle passes through such points, so a straight line from first to third stands in. The
  // answer is 0 even though the line was drawn.
  if (SamePoint(a, b) || SamePoint(b, c) || cross == 0) {
    DrawLine(first.x, first.y, third.x, third.y);
    return 0;
  }
  int cx = 0, cy = 0, unused = 0;
  CircleFrom3Points(a, b, c, &cx, &cy, &unused);
  // The radius is measured from the rounded centre to the first point, so that it fits the centre
  // that is written.
  const double d = std::hypot(static_cast<double>(a.x - cx), static_cast<double>(a.y - cy));
  const double radius = std::ceil(d - 0.5);  // a half rounds down
  // DXF arcs run counter-clockwise from start to end. The second point only helps to find the
  // circle; the order of the first and third decides which side is drawn.
  const double startAngle = AngleAbout(cx, cy, a.x, a.y);
  const double endAngle = AngleAbout(cx, cy, c.x, c.y);
  if (m_polylineWidth == 0.0) {
    Group(0, "ARC");
    Group(8, "0");
    Group(6, m_lineTypeName);
    GroupInt(62, m_lineColourIndex);
    GroupReal(10, cx * m_scale);
    GroupReal(20, cy * m_scale);
    GroupReal(40, radius * m_scale);
    GroupReal(50, startAngle);
    GroupReal(51, endAngle);
  } else {
    // Brought into 0 up to 360 by the loops below: from 300 to 30 degrees gives -270, then 90,
    // whose bulge is tan(22.5), about 0.414.
    double included = endAngle - startAngle;
    while (included < 0.0) included += 360.0;
    while (included >= 360.0) included -= 360.0;
    WritePolylineHeader(m_lineColourIndex, m_polylineWidth, false);
    WriteVertex(a.x, a.y, std::tan(included * kPi / 180.0 / 4.0));
    WriteVertex(c.x, c.y, 0.0);
    Group(0, "SEQEND");
  }
  return 1;
}

int CDxfDevice::DrawRect(const CSchRect& r) {
  if (!m_file) return 0;
  // A rectangle without width or height is a single line; four edges would draw it twice over.
  if (r.left == r.right || r.top == r.bottom) {
    DrawLine(r.left, r.bottom, r.right, r.top);
    return 1;
  }
  if (m_polylineWidth == 0.0) {
    // The order matters: DrawLine sets the current point and each LineTo carries on from it, back
    // to the first corner.
    DrawLine(r.left, r.bottom, r.right, r.bottom);
    LineTo(r.right, r.top);
    LineTo(r.left, r.top);
    LineTo(r.left, r.bottom);
  } else {
    WritePolylineHeader(m_lineColourIndex, m_polylineWidth, true);
    WriteVertex(MapX(r.left), MapY(r.bottom), 0.0);
    WriteVertex(MapX(r.right), MapY(r.bottom), 0.0);
    WriteVertex(MapX(r.right), MapY(r.top), 0.0);
    WriteVertex(MapX(r.left), MapY(r.top), 0.0);
    Group(0, "SEQEND");
  }
  return 1;
}

int CDxfDevice::DrawCircle(const CSchPoint& centre, int radius) {
  if (!m_file || !InsideClip(centre)) return 0;
  const int cx = MapX(centre.x), cy = MapY(centre.y);
  if (m_polylineWidth == 0.0) {
    Group(0, "CIRCLE");
    Group(8, "0");
    Group(6, m_lineTypeName);
    GroupInt(62, m_lineColourIndex);
    GroupReal(10, cx * m_scale);
    GroupReal(20, cy * m_scale);
    Group(30, "0.0");
    GroupReal(40, radius * m_scale);
  } else {
    WritePolylineHeader(m_lineColourIndex, m_polylineWidth, true);
    // Two opposite points with bulge 1 are two half circles; the closed flag supplies the second,
    // from the last vertex back to the first.
    WriteVertex(cx - radius, cy, 1.0);
    WriteVertex(cx + radius, cy, 1.0);
    Group(0, "SEQEND");
  }
  return 1;
}

int CDxfDevice::DrawRoundRect(const CSchRect& rect, int cornerWidth, int cornerHeight) {
  if (!m_file) return 0;
  return COutputDevice::DrawRoundRect(rect, cornerWidth, cornerHeight);
}

int CDxfDevice::DrawPolyline(const CSchPoint* points, int count) {
  if (!m_file) return 0;
  // Fewer than two points make no line: nothing is written.
  if (!points || count < 2) return 1;
  if (m_polylineWidth == 0.0) {
    // The first segment goes through DrawLine so that the current point is set before LineTo uses
    // it.
    DrawLine(points[0].x, points[0].y, points[1].x, points[1].y);
    for (int i = 2; i < count; ++i) LineTo(points[i].x, points[i].y);
  } else {
    WritePolylineHeader(m_lineColourIndex, m_polylineWidth, false);
    for (int i = 0; i < count; ++i) WriteVertex(MapX(points[i].x), MapY(points[i].y), 0.0);
    Group(0, "SEQEND");
  }
  return 1;
}

// --- text ---

void CDxfDevice::WriteText(const char* text, double X, double Y, double h, int angle, char hAlign, char vAlign,
                           bool mirrored) {
  // X, Y and h arrive mapped and scaled, so no group here applies m_scale again. The angle is in
  // whole degrees.
  double s = 0.0, c = 1.0;
  SinCos(angle, &s, &c);
  // (x2, y2) is the alignment point, moved by a fifth of the height at right angles to the
  // baseline. At angle 0 that is straight down: h 10 gives Y - 2.
  const double x2 = mirrored ? X - 0.2 * h * s : X + 0.2 * h * s;
  const double y2 = Y - 0.2 * h * c;
  double x1 = x2, y1 = y2;
  // (x1, y1) is the insertion point, derived from the alignment point. At angle 0 with h 10, 't'
  // puts it at Y - 12 and 'b' at Y + 1.3.
  if (vAlign == 't') {
    x1 += mirrored ? -h * s : h * s;
    y1 -= h * c;
  } else if (vAlign == 'b') {
    x1 += mirrored ? 0.33 * h * s : -0.33 * h * s;
    y1 += 0.33 * h * c;
  }
  if ((hAlign == 'c' || hAlign == 'r') && text) {
    int height = 0, width = 0, ascent = 0, charWidth = 0;
    // A null font makes this measure with m_font. Only the ratio of width to height is used,
    // rescaled to h: 18 wide at height 10 becomes 9 for h 5.
    GetTextExtent(text, 100, 0, &height, &width, &ascent, &charWidth, nullptr, nullptr, nullptr, nullptr, false);
    // Without a font height there is no width to shift by.
    const double w = height != 0 ? (static_cast<double>(width) / height) * h : 0.0;
    const double f = hAlign == 'c' ? 0.5 : 1.0;
    x1 += mirrored ? -f * w * c : f * w * c;
    y1 += f * w * s;
  }
  Group(0, "TEXT");
  Group(8, "0");
  GroupInt(62, m_lineColourIndex);
  GroupReal(10, x1);
  GroupReal(20, y1);
  Group(30, "0.0");
  GroupReal(40, h);
  // A group value is one line of the file: a line break inside the text
  // would end it and break every group after it, so breaks become blanks.
  std::string value = text ? text : "";
  for (char& ch : value) {
    if (ch == '\n' || ch == '\r') ch = ' ';
  }
  Group(1, value.c_str());
  GroupInt(50, angle);
  GroupReal(41, 1.098);
  // Group 72 is 0 left, 1 centre, 2 right; group 73 is 0 baseline, 1 bottom, 3 top. When either is
  // not 0, readers place the text by the second point, groups 11 and 21.
  GroupInt(72, hAlign == 'c' ? 1 : hAlign == 'r' ? 2 : 0);
  GroupReal(11, x2);
  GroupReal(21, y2);
  Line(" 31");
  Line("0");
  GroupInt(73, vAlign == 'b' ? 1 : vAlign == 't' ? 3 : 0);
}

int CDxfDevice::DrawText(const char* text, int x, int y, int sizePercent, char hAlign, char vAlign, int angle,
                         bool mirrored, const COLORREF*) {
  if (!m_file || !InsideClip(CSchPoint(x, y))) return 0;
  double X = MapX(x) * m_scale;
  double Y = MapY(y) * m_scale;
  // Font height 10 at 100 percent and scale 1 gives 5.88.
  const double h = m_font.height * sizePercent * 0.01 * m_scale * 0.588;
  // Angles are in tenths of a degree. Text turned by 180 degrees is written upright instead, moved
  // left and down by its height.
  if (angle == 1800) {
    angle = 0;
    X -= h;
    Y -= h;
  }
  // Mirroring swaps 90 with 270 degrees and left with right; centred text and other angles stay as
  // they are.
  if (mirrored) {
    if (angle == 900) {
      angle = 2700;
    } else if (angle == 2700) {
      angle = 900;
    }
    if (hAlign == 'l') {
      hAlign = 'r';
    } else if (hAlign == 'r') {
      hAlign = 'l';
    }
  }
  // The integer division drops tenths of a degree: 455 becomes 45.
  WriteText(text, X, Y, h, angle / 10, hAlign, vAlign, mirrored);
  return 1;
}

bool CDxfDevice::DrawFontText(const char* text, int x, int y, char hAlign, char vAlign, const CFontDesc* font,
                              const CSchRect*, const COLORREF*) {
  // A missing font or text is refused here, as the height and angle below come from the font.
  if (!m_file || !text || !font || !InsideClip(CSchPoint(x, y))) return false;
  const double X = MapX(x) * m_scale;
  const double Y = MapY(y) * m_scale;
  const double h = font->height * m_scale * 0.588;
  WriteText(text, X, Y, h, font->angle / 10, hAlign, vAlign, false);
  return true;
}

// --- fills ---

int CDxfDevice::FillTriangle(const CSchPoint& a, const CSchPoint& b, const CSchPoint& c, const COLORREF* fill) {
  if (!m_file) return 0;
  // Colour and number are saved as a pair and put back directly, which leaves the device's fill
  // colour unchanged and spares a second lookup.
  const COLORREF previousFill = m_fillColor;
  const int previousIndex = m_fillColourIndex;
  if (fill) SetFillColor(*fill);
  // The repeated corner makes the four-cornered SOLID a triangle.
  WriteSolid(a, b, c, c);
  // An outline only where it shows: another colour, a wide or a styled line.
  if (fill && (m_fillColor != m_lineColor || m_lineWidth > 0 || m_lineStyle != 0)) {
    WritePolylineHeader(m_lineColourIndex, m_polylineWidth, true);
    WriteVertex(MapX(a.x), MapY(a.y), 0.0);
    WriteVertex(MapX(b.x), MapY(b.y), 0.0);
    WriteVertex(MapX(c.x), MapY(c.y), 0.0);
    Group(0, "SEQEND");
  }
  if (fill) {
    m_fillColor = previousFill;
    m_fillColourIndex = previousIndex;
  }
  return 1;
}

int CDxfDevice::FillRect(const CSchRect& r, const COLORREF* fill) {
  if (!m_file) return 0;
  const COLORREF previousFill = m_fillColor;
  const int previousIndex = m_fillColourIndex;
  if (fill) SetFillColor(*fill);
  // Down the left side, then down the right: the zigzag order WriteSolid needs. Going round the
  // rectangle would fill a bow tie.
  WriteSolid(CSchPoint(r.left, r.top), CSchPoint(r.left, r.bottom), CSchPoint(r.right, r.top),
             CSchPoint(r.right, r.bottom));
  if (m_fillColor != m_lineColor) DrawRect(r);
  if (fill) {
    m_fillColor = previousFill;
    m_fillColourIndex = previousIndex;
  }
  return 1;
}

int CDxfDevice::DrawPicture(const CDibPicture*, const CSchRect& rect) {
  // The picture's content is not written; a blue rectangle marks its place, as a red one does for
  // a metafile.
  const COLORREF blue = RGB(0, 0, 255);
  return FillRect(rect, &blue);
}

int CDxfDevice::DrawMetafile(const render::CMetafilePicture*, const CSchRect& rect) {
  const COLORREF red = RGB(255, 0, 0);
  return FillRect(rect, &red);
}

int CDxfDevice::FillCircle(const CSchPoint& centre, int radius, const COLORREF* fill) {
  if (!m_file || !InsideClip(centre)) return 0;
  const COLORREF previousFill = m_fillColor;
  const int previousIndex = m_fillColourIndex;
  if (fill) SetFillColor(*fill);
  const int cx = MapX(centre.x), cy = MapY(centre.y);
  // A ring of width r around the circle of radius r/2 covers the disc.
  WritePolylineHeader(m_fillColourIndex, radius, true);
  // With radius 20 the centre line runs at 10 and the width of 20 reaches from 0 to 20. Halving is
  // in whole units, so radius 21 also gives 10.
  WriteVertex(cx - radius / 2, cy, 1.0);
  WriteVertex(cx + radius / 2, cy, 1.0);
  Group(0, "SEQEND");
  // The answer reports the outline, not the disc: it stays 0 when fill and line colours are equal.
  int result = 0;
  if (m_fillColor != m_lineColor) result = DrawCircle(centre, radius);
  if (fill) {
    m_fillColor = previousFill;
    m_fillColourIndex = previousIndex;
  }
  return result;
}

// Fills one loop that does not cross itself by cutting off a triangle at a time, so n distinct
// points give n - 2 triangles. The list is taken by value because it is used up on the way.
int CDxfDevice::EarClip(std::vector<CSchPoint> pts, const COLORREF* fill) {
  // A repeated closing point would make an edge of no length.
  if (pts.size() >= 2 && SamePoint(pts.front(), pts.back())) pts.pop_back();
  int result = 0;
  while (true) {
    const int m = static_cast<int>(pts.size());
    if (m <= 2) return result;
    if (m == 3) return FillTriangle(pts[0], pts[1], pts[2], fill);
    // The choice when no candidate passes the tests. Each round thus removes a vertex, and the
    // outer loop ends whatever the shape.
    int ear = m - 1;
    for (int a = 0; a < m; ++a) {
      const int b = (a + 1) % m, c = (b + 1) % m;
      // Equal slopes mean that a, b and c lie on one line, and the triangle would have no area.
      if (Slope(pts[a], pts[b]) == Slope(pts[b], pts[c])) continue;
      bool crosses = false;
      for (int j = 0; j < m && !crosses; ++j) {
        const CSchPoint& e1 = pts[j];
        const CSchPoint& e2 = pts[(j + 1) % m];
        CSchPoint at;
        // The cut from a to c touches the polygon at its own two ends; meeting an edge anywhere
        // else rules it out.
        if (SegmentCrossing(pts[a], pts[c], e1, e2, &at) && !SamePoint(at, pts[a]) && !SamePoint(at, pts[c])) {
          crosses = true;
        }
      }
      if (crosses) continue;
      const double mx = (pts[a].x + pts[c].x) / 2;
      const double my = (pts[a].y + pts[c].y) / 2;
      // A cut across a notch crosses no edge yet runs outside the polygon; testing its midpoint
      // finds that.
      if (!InsidePolygon(pts, mx, my)) continue;
      ear = a;
      break;
    }
    const int b = (ear + 1) % m, c = (b + 1) % m;
    result = FillTriangle(pts[ear], pts[b], pts[c], fill);
    // Only the tip b goes; a and c become neighbours, joined by the cut.
    pts.erase(pts.begin() + b);
  }
}

int CDxfDevice::FillPolygon(const CSchPoint* points, int n, const COLORREF* fill) {
  if (!m_file || !points || n <= 0) return 0;
  int m = n;
  // Edges are closed by the modulo below, so a repeated first point is left out.
  if (m >= 2 && SamePoint(points[0], points[m - 1])) --m;
  struct Entry {
    CSchPoint p;
    bool crossing;
    bool used;
  };
  std::vector<Entry> list;
  bool anyCrossing = false;
  // Lists each vertex followed by the crossings on the edge that leaves it. The bow tie (0,0),
  // (10,10), (10,0), (0,10) gives V0, X, V1, V2, X, V3 with X at (5,5): a crossing is entered once
  // for each of its two edges.
  for (int i = 0; i < m; ++i) {
    list.push_back({points[i], false, false});
    const CSchPoint& a = points[i];
    const CSchPoint& b = points[(i + 1) % m];
    const size_t firstCrossing = list.size();
    for (int j = 0; j < m; ++j) {
      if (j == i) continue;
      CSchPoint at;
      if (!SegmentCrossing(a, b, points[j], points[(j + 1) % m], &at)) continue;
      // Meetings at the edge's own ends are the shared vertices of its neighbours, not crossings.
      if (SamePoint(at, a) || SamePoint(at, b)) continue;
      list.push_back({at, true, false});
      anyCrossing = true;
    }
    // The crossing nearest to the vertex goes first.
    auto dist = [&](const CSchPoint& p) {
      const double dx = p.x - a.x, dy = p.y - a.y;
      return dx * dx + dy * dy;
    };
    for (size_t k = firstCrossing + 1; k < list.size(); ++k) {
      if (dist(list[k].p) < dist(list[firstCrossing].p)) std::swap(list[k], list[firstCrossing]);
    }
  }
  const COLORREF fillColour = fill ? *fill : m_fillColor;
  // With the line in the fill colour, FillTriangle leaves out the outlines of the pieces for a
  // thin solid line, and otherwise draws them in the fill colour, so the cuts do not show.
  const COLORREF previousLine = SetLineColor(fillColour);
  if (!anyCrossing) {
    EarClip(std::vector<CSchPoint>(points, points + m), &fillColour);
  } else {
    const size_t count = list.size();
    size_t k = 0;
    // Every loop uses up at least one vertex, so the scan ends.
    for (size_t guard = 0; k < count && !list[k].used && guard <= count * (count + 1); ++guard) {
      const size_t next = (k + 1) % count;
      // A loop starts at a crossing followed by an unused vertex and runs to the next crossing. In
      // the bow tie the first is X, V1, V2, X and the second X, V3, V0, X, which passes the end of
      // the list.
      if (list[k].crossing && !list[next].crossing && !list[next].used) {
        std::vector<CSchPoint> loop{list[k].p};
        size_t at = next;
        size_t closing = k;
        for (size_t steps = 0; steps < count; ++steps, at = (at + 1) % count) {
          if (list[at].crossing) {
            loop.push_back(list[at].p);
            closing = at;
            break;
          }
          if (!list[at].used) {
            loop.push_back(list[at].p);
            list[at].used = true;
          }
        }
        // Two points enclose no area. The closing crossing may equal the first point; EarClip
        // drops it.
        if (loop.size() > 2) EarClip(loop, &fillColour);
        // The scan goes on from the closing crossing, where the next loop may begin.
        k = closing;
      } else {
        ++k;
      }
    }
  }
  // The line colour must be back before the test below, which compares it with the fill to decide
  // on the outline.
  SetLineColor(previousLine);
  if (fillColour != m_lineColor) DrawPolyline(points, n);
  return 1;
}
