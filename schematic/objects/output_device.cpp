// The output device base: its state, the defaults of the virtual operations
// and the shapes it builds from simpler ones (arrows, arrow heads, rounded
// rectangles); the program's current device pointer.
#include "schematic/objects/output_device.h"

#include <cmath>

#include "schematic/objects/display_map.h"

namespace {
// Holds a drawing interface whose composed shapes bottom out in virtual primitives, so a concrete
// device gains arrows and rounded boxes by supplying lines, arcs and fills. Most other operations
// here do nothing and answer a fixed value, which lets a device override just what it supports.
// Drawing code reaches the device through one process-wide pointer that is swapped in and later
// swapped back. The composed shapes read the line and fill colour kept in the object, so a device
// must store what its setters receive for those shapes to follow the caller's colours.
COutputDevice* g_currentDevice = nullptr;
int g_globalMarkerSwitch = 0;
int g_globalMarkerSize = 10;

// Truncation towards zero, as the arrow geometry asks.
int Trunc(double v) { return static_cast<int>(v); }
}  // namespace

COutputDevice* GetCurrentOutputDevice() { return g_currentDevice; }

int GetGlobalMarkerSwitch() { return g_globalMarkerSwitch; }
int SetGlobalMarkerSwitch(int on) {
  const int previous = g_globalMarkerSwitch;
  g_globalMarkerSwitch = on;
  return previous;
}
int GetGlobalMarkerSize() { return g_globalMarkerSize; }
int SetGlobalMarkerSize(int size) {
  const int previous = g_globalMarkerSize;
  g_globalMarkerSize = size;
  return previous;
}

// The pointer is borrowed: nothing here deletes the device being replaced or the one installed.
// Nested users work like a stack, each putting back the value it was given, in reverse order.
COutputDevice* SetCurrentOutputDevice(COutputDevice* device) {
  COutputDevice* previous = g_currentDevice;
  g_currentDevice = device;
  return previous;
}

COutputDevice::COutputDevice() {
  // The font is a snapshot: a later change to the display element does not reach m_font, which
  // then needs a SetFont call.
  const CDisplayAttrs& text = GetDisplayMap().GetItem(DE_TEXT1).m_attrs;
  m_font.face = text.m_fontName;
  m_font.height = text.m_fontHeight;
  m_font.angle = 0;
}

COutputDevice::~COutputDevice() {
  // A device that goes away must not stay current.
  if (g_currentDevice == this) g_currentDevice = nullptr;
}

int COutputDevice::ScaleLength(int length) const {
  // Guards the division below; a zero scale means the length passes through unscaled.
  if (m_scale == 0) return length;
  long long factor = m_unit == 'i' ? 10 : 40;
  // The product is formed in 64 bits because length * 40 can exceed an int. The division drops the
  // fraction: length 5 with unit 'i' and scale 40 gives 50 / 40 = 1.
  return static_cast<int>(static_cast<long long>(length) * factor / m_scale);
}

COLORREF COutputDevice::GetBackgroundColor() { return GetDisplayMap().GetItem(DE_BACKGROUND).m_attrs.m_lineColor; }

void COutputDevice::GetView(CSchPoint* origin, CSchPoint* extent) {
  if (origin) *origin = m_origin;
  if (extent) *extent = m_extent;
}

// Unit and scale change independently: SetUnits('m', 0) switches the unit and keeps the earlier
// scale, so this path never stores a zero or negative divisor for ScaleLength. The unit itself is
// not checked; ScaleLength treats everything but 'i' alike.
int COutputDevice::SetUnits(int unit, int scale) {
  m_unit = unit;
  if (scale > 0) m_scale = scale;
  return 0;
}

void COutputDevice::SetPageOffset(double, double, bool) {}
bool COutputDevice::BeginDocument(int, CSchRect*, void*) { return false; }
int COutputDevice::EndDocument(int, int) { return 0; }
int COutputDevice::BeginPage() { return 0; }
int COutputDevice::EndPage(bool) { return 1; }
void COutputDevice::ZoomToRect(const CSchRect*) {}
void COutputDevice::Zoom(int, const CSchPoint*) {}
bool COutputDevice::AutoPan(const CSchPoint*) { return false; }
void COutputDevice::Scroll(int, int) {}

void COutputDevice::ResetView(int zoom) {
  // Only the lower end is limited: 5 becomes 10, while 1000 is kept.
  m_zoom = zoom < 10 ? 10 : zoom;
  m_origin = CSchPoint();
}

int COutputDevice::SetBaseExtent(int cx, int cy) {
  m_baseExtent = CSchPoint(cx, cy);
  return 0;
}

// Answers the stored colour and ignores the argument, so a set-and-restore pair is harmless on a
// device that does not override it. An override has to update m_lineColor as well, since
// DrawArrowHead reads that field directly.
COLORREF COutputDevice::SetLineColor(COLORREF) { return m_lineColor; }
COLORREF COutputDevice::SetFillColor(COLORREF) { return m_fillColor; }

// Unlike the neighbouring setters this one stores its argument and answers nothing. GetFontValue
// returns a reference to this same member, so a caller that wants to restore the font must copy it
// before calling.
void COutputDevice::SetFont(const CFontDesc& font) { m_font = font; }

int COutputDevice::SetLineStyle(int) { return m_lineStyle; }
int COutputDevice::SetDrawMode(int) { return m_drawMode; }
int COutputDevice::SetLineWidth(int) { return m_lineWidth; }
int COutputDevice::SetPageRect(const CSchPoint*, const CSchPoint*) { return 0; }
int COutputDevice::SetClipRect(const CSchRect*) { return 0; }
int COutputDevice::EraseBackground(const CSchRect*) { return 0; }
void COutputDevice::DeviceToLogical(CSchPoint*) {}
void COutputDevice::LogicalToDevice(CSchPoint*) {}
void COutputDevice::LogicalToDeviceSize(int*, int*) {}
COLORREF COutputDevice::GetNearestColor(COLORREF color) { return color; }
// Both outputs stay untouched, so a caller needs to initialise them before asking.
void COutputDevice::GetResolution(int*, int*) {}
int COutputDevice::DrawGrid(const CSchRect*) { return 0; }
bool COutputDevice::IsTextLegible(int) { return false; }
bool COutputDevice::CopyToClipboard(const CSchRect*) { return false; }
void COutputDevice::Invalidate(const CSchRect*, bool) {}
void COutputDevice::Update() {}
int COutputDevice::DrawLine(int, int, int, int) { return 0; }
int COutputDevice::LineTo(int, int) { return 0; }

int COutputDevice::DrawArrowHead(const CSchPoint& a, const CSchPoint& b, const CSchPoint& tip, int kind) {
  switch (kind) {
    case 1: {
      COLORREF line = m_lineColor;
      FillTriangle(a, b, tip, &line);
      break;
    }
    case 2: {
      // The first point is repeated as the fourth because a polyline does not close itself.
      const CSchPoint outline[4] = {a, b, tip, a};
      DrawPolyline(outline, 4);
      break;
    }
    case 3:
      // The stroke runs a to tip, then LineTo continues from the tip to b. The order matters:
      // LineTo has no start of its own and relies on where DrawLine ended. The base edge a-b stays
      // open.
      DrawLine(a.x, a.y, tip.x, tip.y);
      LineTo(b.x, b.y);
      break;
    default: {
      COLORREF background = GetBackgroundColor();
      FillTriangle(a, b, tip, &background);
      break;
    }
  }
  return 1;
}

int COutputDevice::DrawArrow(const CSchPoint& p1, const CSchPoint& p2, int width, int length, int ends, int kind,
                             bool noShaft) {
  if (!noShaft) DrawLine(p1.x, p1.y, p2.x, p2.y);
  // Any other value of ends leaves just the shaft, or nothing at all with noShaft.
  if (ends != 1 && ends != 2 && ends != 3) return 1;
  // A head with its tip on p1 and its base length units towards p2; y grows
  // downwards, hence the reversed y difference.
  double h = width * 0.5;
  // alpha is half the opening angle at the tip, beta the shaft's direction and r the distance from
  // tip to base corner. For p1 (0,0), p2 (100,-100), width 10 and length 20, beta is 45 degrees,
  // alpha about 14 and r about 20.6, giving a = (10,-17) and b = (17,-10). When p1 equals p2, beta
  // is 0 and the base lies to the right of p1.
  double alpha = std::atan2(h, static_cast<double>(length));
  double beta = std::atan2(static_cast<double>(p1.y - p2.y), static_cast<double>(p2.x - p1.x));
  double r = std::sqrt(h * h + static_cast<double>(length) * length);
  CSchPoint a(Trunc(p1.x + r * std::cos(beta + alpha)), Trunc(p1.y - r * std::sin(beta + alpha)));
  CSchPoint b(Trunc(p1.x + r * std::cos(beta - alpha)), Trunc(p1.y - r * std::sin(beta - alpha)));
  if (ends == 2 || ends == 3) DrawArrowHead(a, b, p1, kind);
  if (ends == 1 || ends == 3) {
    // Half a turn about the shaft's middle moves the head to p2.
    int mx = (p1.x + p2.x) / 2;
    int my = (p1.y + p2.y) / 2;
    // Continuing that example, the middle is (50,-50), so a2 = (90,-83) and b2 = (83,-90). The tip
    // is passed as p2 itself, not computed.
    CSchPoint a2(2 * mx - a.x, 2 * my - a.y);
    CSchPoint b2(2 * mx - b.x, 2 * my - b.y);
    DrawArrowHead(a2, b2, p2, kind);
  }
  return 1;
}

// Goes through the virtual DrawLine, so a device that overrides only DrawLine shows an unbroken
// line here.
int COutputDevice::DrawGappedLine(int x1, int y1, int x2, int y2) { return DrawLine(x1, y1, x2, y2); }
int COutputDevice::DrawArc(const CSchPoint&, const CSchPoint&, const CSchPoint&) { return 0; }
int COutputDevice::DrawRect(const CSchRect&) { return 0; }
int COutputDevice::DrawCircle(const CSchPoint&, int) { return 0; }

// Each arc is given counter-clockwise, as DrawArc expects, so swapping its end points would select
// the rest of the circle. The radii are not limited here; they should be at most half the matching
// side, or the straight edges run backwards.
int COutputDevice::DrawRoundRect(const CSchRect& r, int a, int b) {
  // Corner arcs pass one third of the radii from the corner.
  DrawArc(CSchPoint(r.left + a, r.top), CSchPoint(r.left + a / 3, r.top + b / 3), CSchPoint(r.left, r.top + b));
  DrawLine(r.left + a, r.top, r.right - a, r.top);
  DrawArc(CSchPoint(r.right, r.top + b), CSchPoint(r.right - a / 3, r.top + b / 3), CSchPoint(r.right - a, r.top));
  DrawLine(r.right, r.top + b, r.right, r.bottom - b);
  DrawArc(CSchPoint(r.left, r.bottom - b), CSchPoint(r.left + a / 3, r.bottom - b / 3),
          CSchPoint(r.left + a, r.bottom));
  DrawLine(r.right - a, r.bottom, r.left + a, r.bottom);
  DrawArc(CSchPoint(r.right - a, r.bottom), CSchPoint(r.right - a / 3, r.bottom - b / 3),
          CSchPoint(r.right, r.bottom - b));
  DrawLine(r.left, r.bottom - b, r.left, r.top + b);
  return 1;
}

int COutputDevice::FillRoundRect(const CSchRect& r, int radius, const COLORREF* fill) {
  // The colour is copied before SetFillColor changes the field it may come from.
  COLORREF q = fill ? *fill : m_fillColor;
  COLORREF oldLine = SetLineColor(q);
  COLORREF oldFill = SetFillColor(q);
  // Two crossing bands leave only the corner squares, which the circles fill. For (0,0)-(100,60)
  // and radius 10 the bands are (0,10)-(100,50) and (10,0)-(90,60), with circles centred at
  // (10,10), (10,50), (90,10) and (90,50).
  FillRect(CSchRect(r.left, r.top + radius, r.right, r.bottom - radius), &q);
  FillRect(CSchRect(r.left + radius, r.top, r.right - radius, r.bottom), &q);
  FillCircle(CSchPoint(r.left + radius, r.top + radius), radius, &q);
  FillCircle(CSchPoint(r.left + radius, r.bottom - radius), radius, &q);
  FillCircle(CSchPoint(r.right - radius, r.top + radius), radius, &q);
  FillCircle(CSchPoint(r.right - radius, r.bottom - radius), radius, &q);
  // Colours go back before the outline is drawn, so the border appears in the caller's line colour
  // instead of the fill colour.
  SetLineColor(oldLine);
  SetFillColor(oldFill);
  DrawRoundRect(r, radius, radius);
  return 1;
}

int COutputDevice::FillRect(const CSchRect&, const COLORREF*) { return 0; }
int COutputDevice::FillPolygon(const CSchPoint*, int, const COLORREF*) { return 0; }
int COutputDevice::DrawPolyline(const CSchPoint*, int) { return 0; }
int COutputDevice::FillCircle(const CSchPoint&, int, const COLORREF*) { return 0; }
int COutputDevice::EraseLine(int, int, int, int) { return 0; }
int COutputDevice::EraseLineTo(int, int) { return 0; }
int COutputDevice::EraseGappedLine(int x1, int y1, int x2, int y2) { return EraseLine(x1, y1, x2, y2); }
int COutputDevice::EraseArc(const CSchPoint&, const CSchPoint&, const CSchPoint&) { return 0; }
int COutputDevice::EraseRect(const CSchRect&) { return 0; }
// Not composed from simpler erasures the way DrawRoundRect is composed from lines and arcs; a
// device that inherits the drawing still needs its own override here to erase the shape.
int COutputDevice::EraseRoundRect(const CSchRect&, int, int) { return 0; }
int COutputDevice::EraseFilledRect(const CSchRect&) { return 0; }
int COutputDevice::EraseFilledRoundRect(const CSchRect&, int) { return 0; }
int COutputDevice::EraseFilledCircle(const CSchPoint&, int) { return 0; }
int COutputDevice::EraseCircle(const CSchPoint&, int) { return 0; }
int COutputDevice::EraseText(const char*, int, int, int, char, char, int, bool) { return 0; }
int COutputDevice::DrawHandle(const CSchPoint&, int, int) { return 0; }

void COutputDevice::GetFontInfo(const CFontDesc&, LOGFONT*, int) {}
int COutputDevice::DrawPicture(const CDibPicture*, const CSchRect&) { return 0; }
int COutputDevice::DrawMetafile(const render::CMetafilePicture*, const CSchRect&) { return 0; }
bool COutputDevice::PaintBackgroundOnDC(HDC, const CSchRect&) { return false; }
