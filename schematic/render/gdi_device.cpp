// The drawing-layer device: mapping, zoom, the cached pen and brush, the
// raster modes and the shapes. Text is in gdi_text.cpp.
#include "schematic/render/gdi_device.h"

#include <cstdint>
#include <cstdlib>
#include <strings.h>
#include <vector>

#include "schematic/objects/display_attrs.h"
#include "schematic/objects/geometry.h"
#include "schematic/render/picture_drawing.h"
#include "schematic/sheets/dib_picture.h"
#include "schematic/sheets/metafile_picture.h"

namespace {

// The raster operation of each draw mode, in mode order.
constexpr int kRasterOps[] = {R2_COPYPEN, R2_MERGEPEN,   R2_XORPEN,  R2_MASKNOTPEN, R2_NOTCOPYPEN,
                              R2_NOTMERGEPEN, R2_NOTXORPEN, R2_MASKPEN, R2_NOT};

// The bound is taken from the table itself, so a mode added at the end of kRasterOps is accepted
// without a change here.
int RasterOpOf(int mode) {
  if (mode < 0 || mode >= static_cast<int>(sizeof kRasterOps / sizeof kRasterOps[0])) return R2_COPYPEN;
  return kRasterOps[mode];
}

// Logical extents are 16-bit quantities: the low 16 bits, sign-extended.
int KeepTo16Bits(long long v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); }

POINT ToPoint(const CSchPoint& p) { return POINT{p.x, p.y}; }

}  // namespace

// No drawing object is made here. The handles start null and the dirty flags true, so the first
// SelectPen or SelectBrush with a context creates what it needs.
CGdiDevice::CGdiDevice() {
  m_lineStyle = PENSTYLE_SOLID;
  m_lineWidth = 0;
  m_lineColor = GetBackgroundColor();
  m_fillColor = m_lineColor;
  m_drawMode = DRAWMODE_COPY;
  m_zoom = 100;
}

// ReleaseDrawingObjects leaves its handles null, so a device that has already called it deletes
// nothing a second time here.
CGdiDevice::~CGdiDevice() {
  if (m_fontHandle) DeleteObject(m_fontHandle);
  if (m_pen) DeleteObject(m_pen);
  if (m_brush) DeleteObject(m_brush);
  DeleteKeptPens();
}

// ---- mapping ----

void CGdiDevice::ApplyMapping() {
  if (!m_dc) return;
  // The mode comes first because the extents have no effect in a fixed mode such as MM_TEXT. The
  // window extent must then precede the viewport extent: the isotropic mode shrinks the viewport
  // to keep both axes at one scale. A window of 1000 x 1000 in a viewport of 800 x 600 is shown at
  // 0.6 on both axes.
  SetMapMode(m_dc, MM_ISOTROPIC);
  SetWindowOrgEx(m_dc, m_origin.x, m_origin.y, nullptr);
  // Both are 0 until a first extent has been computed; the context then keeps the window extent it
  // has.
  if (m_extent.x != 0 || m_extent.y != 0) SetWindowExtEx(m_dc, m_extent.x, m_extent.y, nullptr);
  SetViewportExtEx(m_dc, m_viewportExtent.x, m_viewportExtent.y, nullptr);
  SetViewportOrgEx(m_dc, m_viewportOrigin.x, m_viewportOrigin.y, nullptr);
}

// The stored origins and extents are not touched, which is what lets ApplyMapping restore them.
// Page coordinates must be converted before this call, because afterwards one unit is one pixel.
void CGdiDevice::UsePlainPixels() {
  SetMapMode(m_dc, MM_TEXT);
  SetWindowOrgEx(m_dc, 0, 0, nullptr);
  SetViewportOrgEx(m_dc, 0, 0, nullptr);
}

void CGdiDevice::VectorToDevice(int* cx, int* cy) { ConvertVector(cx, cy, true); }
void CGdiDevice::VectorToLogical(int* cx, int* cy) { ConvertVector(cx, cy, false); }

// Needs a context and two non-null pointers. With both origins at 0 only the scale is left: at
// half scale and a window origin of 500, a length of 100 becomes 50, whereas as a point it would
// become (100 - 500) / 2 = -200.
void CGdiDevice::ConvertVector(int* cx, int* cy, bool toDevice) {
  POINT v{*cx, *cy};
  if (toDevice) {
    // The former origins are read back from the context and not from the members, so they are
    // restored correctly even while plain pixels are in force.
    POINT windowOrg{}, viewportOrg{};
    SetWindowOrgEx(m_dc, 0, 0, &windowOrg);
    SetViewportOrgEx(m_dc, 0, 0, &viewportOrg);
    LPtoDP(m_dc, &v, 1);
    SetWindowOrgEx(m_dc, windowOrg.x, windowOrg.y, nullptr);
    SetViewportOrgEx(m_dc, viewportOrg.x, viewportOrg.y, nullptr);
  } else {
    VectorsToLogical(&v, 1);
  }
  *cx = v.x;
  *cy = v.y;
}

void CGdiDevice::VectorsToLogical(POINT* vectors, int count) {
  POINT windowOrg{}, viewportOrg{};
  SetWindowOrgEx(m_dc, 0, 0, &windowOrg);
  SetViewportOrgEx(m_dc, 0, 0, &viewportOrg);
  DPtoLP(m_dc, vectors, count);
  SetWindowOrgEx(m_dc, windowOrg.x, windowOrg.y, nullptr);
  SetViewportOrgEx(m_dc, viewportOrg.x, viewportOrg.y, nullptr);
}

void CGdiDevice::LogicalToDevice(CSchPoint* point) {
  if (!m_dc || !point) return;
  POINT p = ToPoint(*point);
  LPtoDP(m_dc, &p, 1);
  *point = CSchPoint(p.x, p.y);
}

void CGdiDevice::DeviceToLogical(CSchPoint* point) {
  if (!m_dc || !point) return;
  POINT p = ToPoint(*point);
  DPtoLP(m_dc, &p, 1);
  *point = CSchPoint(p.x, p.y);
}

// The height comes first here, the reverse of VectorToDevice. A null pointer counts as 0 and is
// not written to.
void CGdiDevice::LogicalToDeviceSize(int* cy, int* cx) {
  if (!m_dc) return;
  int x = cx ? *cx : 0;
  int y = cy ? *cy : 0;
  if (x == 0 && y == 0) return;
  VectorToDevice(&x, &y);
  if (cx) *cx = x;
  if (cy) *cy = y;
}

void CGdiDevice::SetDrawOrigin(int x, int y) {
  if (!m_dc) return;
  // The old viewport origin must be out of the way before the conversion, otherwise it would be
  // added to the new one. The window origin still counts.
  SetViewportOrgEx(m_dc, 0, 0, nullptr);
  POINT p{x, y};
  LPtoDP(m_dc, &p, 1);
  // At half scale with a window origin of (0, 0), point (200, -50) maps to pixel (100, -25) and is
  // stored as (100, 0). Keeping it in the member lets later ApplyMapping calls set the same
  // origin.
  m_viewportOrigin = CSchPoint(p.x > 0 ? p.x : 0, p.y > 0 ? p.y : 0);
  SetViewportOrgEx(m_dc, m_viewportOrigin.x, m_viewportOrigin.y, nullptr);
}

void CGdiDevice::GetResolution(int* xDpi, int* yDpi) {
  if (!m_dc) return;
  if (xDpi) *xDpi = GetDeviceCaps(m_dc, LOGPIXELSX);
  if (yDpi) *yDpi = GetDeviceCaps(m_dc, LOGPIXELSY);
}

COLORREF CGdiDevice::GetNearestColor(COLORREF color) { return m_dc ? ::GetNearestColor(m_dc, color) : color; }

// ---- view and zoom ----

int CGdiDevice::SetBaseExtent(int cx, int cy) {
  if (!m_dc) return 0;
  m_viewportExtent = CSchPoint(GetDeviceCaps(m_dc, HORZRES), GetDeviceCaps(m_dc, VERTRES));
  m_baseExtent = (cx == 0 && cy == 0) ? m_viewportExtent : CSchPoint(cx, cy);
  // Step 0 keeps a zoom of 10 or more as it is, but derives m_extent from the base extent, so this
  // has to follow the assignment above.
  Zoom(0, nullptr);
  SetFont(m_font);
  SelectFont(100, false);
  ApplyMapping();
  return 1;
}

// Dividing when zooming out makes equal steps undo each other, apart from rounding: 100 with step
// 25 gives 125, 100 with step -25 gives 10000 / 125 = 80, and 80 with step 25 gives 100 again. The
// divisor is above 100 for a negative step, so it cannot be 0.
int CGdiDevice::NextZoom(int zoom, int step) {
  const int z = step < 0 ? zoom * 100 / (100 - step) : zoom * (100 + step) / 100;
  return z < 10 ? 10 : z;
}

// A higher zoom shows less of the page: a base extent of 10000 gives 5000 at zoom 200 and 20000 at
// zoom 50. A zoom of 0 or less is taken as 1, which avoids a division by zero.
CSchPoint CGdiDevice::ExtentAtZoom(int zoom) const {
  const unsigned z = static_cast<unsigned>(zoom > 0 ? zoom : 1);
  return CSchPoint(KeepTo16Bits(static_cast<unsigned>(m_baseExtent.x) * 100u / z),
                   KeepTo16Bits(static_cast<unsigned>(m_baseExtent.y) * 100u / z));
}

void CGdiDevice::Zoom(int step, const CSchPoint*) {
  if (!m_dc) return;
  // 10 percent is the least.
  if (m_zoom == 10 && step < 0) return;
  m_zoom = NextZoom(m_zoom, step);
  // The device size is read afresh on each call. ZoomToRect relies on this to replace the
  // client-area viewport it sets for measuring.
  m_viewportExtent = CSchPoint(GetDeviceCaps(m_dc, HORZRES), GetDeviceCaps(m_dc, VERTRES));
  m_extent = ExtentAtZoom(m_zoom);
  ApplyMapping();
}

void CGdiDevice::ResetView(int zoom) {
  // Kept from before the base class call, so that a zoom rejected below can be taken back.
  const int previous = m_zoom;
  COutputDevice::ResetView(zoom);
  if (m_baseExtent.x != 0 || m_baseExtent.y != 0) {
    const CSchPoint extent = ExtentAtZoom(m_zoom);
    // A base extent of 1000 at zoom 12000 leaves 8 units and is refused. An extent past the 16-bit
    // range is refused too when it wraps to a negative value, as 40000 does to -25536. m_extent
    // then stays as it was.
    if (extent.x <= 9 || extent.y <= 9)
      m_zoom = previous;
    else
      m_extent = extent;
  }
  if (!m_dc) return;
  m_viewportExtent = CSchPoint(GetDeviceCaps(m_dc, HORZRES), GetDeviceCaps(m_dc, VERTRES));
  ApplyMapping();
}

void CGdiDevice::ZoomToRect(const CSchRect* rect) {
  if (!m_dc || !rect) return;
  // The grid size is used as a divisor below, so a value of 0 or less is replaced by 1.
  const int g = g_gridSize.m_value > 0 ? g_gridSize.m_value : 1;
  CSchPoint before;
  GetView(nullptr, &before);
  CSchRect r = *rect;
  r.Normalize();
  // Integer division cuts towards zero, so negative values are shifted first to round away from
  // it: with a grid of 10, -3 becomes -12 / 10 * 10 = -10, while 13 becomes 10.
  auto down = [g](int v) { return v < 0 ? (v - g + 1) / g * g : v / g * g; };
  auto up = [g](int v) { return (v + g - 1) / g * g; };
  r = CSchRect(down(r.left), down(r.top), up(r.right), up(r.bottom));
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  // Nothing has been stored up to this point, so a rectangle that is too small leaves the view as
  // it was.
  if (width <= g || height <= g) return;
  // The rectangle becomes the whole window for the moment, so that GetView can be asked again and
  // compared with the view before.
  m_origin = CSchPoint(r.left, r.top);
  m_extent = CSchPoint(width, height);
  int cx = 0, cy = 0;
  GetClientSize(&cx, &cy);
  m_viewportExtent = CSchPoint(cx, cy);
  m_viewportOrigin = CSchPoint(0, 0);
  ApplyMapping();
  CSchPoint after;
  GetView(nullptr, &after);
  // The larger side of the new view decides. If that side went from 8000 to 2000 at zoom 100, the
  // zoom becomes 100 * 8000 / 2000 = 400. The product is formed in 64 bits so that it cannot
  // overflow.
  if (after.y > after.x) {
    if (after.y != 0) m_zoom = static_cast<int>(static_cast<long long>(m_zoom) * before.y / after.y);
  } else if (after.x != 0) {
    m_zoom = static_cast<int>(static_cast<long long>(m_zoom) * before.x / after.x);
  }
  const CSchPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // Step 0 turns the new m_zoom into the final window extent, raises it to 10 if it is lower, and
  // puts the viewport back to the device size. The window origin stays at the rectangle's corner.
  Zoom(0, &centre);
}

// ---- attributes ----

namespace {

// Stores value in *field and marks *dirty when it differs; the previous value.
template <typename T>
T StoreMarking(T* field, T value, bool* dirty) {
  // The flag is only raised here, not lowered when an old value returns. Setting a colour and
  // putting it back therefore still leads to a new request at the next select.
  const T previous = *field;
  if (value != previous) {
    *field = value;
    *dirty = true;
  }
  return previous;
}

// Makes *object again from make() when it is dirty or missing, selects it
// and deletes the one it replaces (the device's own).
template <typename Handle, typename Make>
void SelectCached(HDC dc, Handle* object, bool* dirty, Make make) {
  if (*dirty || !*object) {
    Handle fresh = make();
    *dirty = false;
    SelectObject(dc, fresh);
    // The old object can go only after the fresh one has been selected, because a pen or brush
    // still selected in a context must not be deleted.
    if (*object) DeleteObject(*object);
    *object = fresh;
    return;
  }
  SelectObject(dc, *object);
}

}  // namespace

COLORREF CGdiDevice::SetLineColor(COLORREF color) { return StoreMarking(&m_lineColor, color, &m_penDirty); }
COLORREF CGdiDevice::SetFillColor(COLORREF color) { return StoreMarking(&m_fillColor, color, &m_brushDirty); }
int CGdiDevice::SetLineStyle(int style) { return StoreMarking(&m_lineStyle, style, &m_penDirty); }
int CGdiDevice::SetLineWidth(int width) { return StoreMarking(&m_lineWidth, width, &m_penDirty); }

void CGdiDevice::SetFont(const CFontDesc& font) {
  // Only these three are compared. A font equal in them is not stored, so m_font keeps even its
  // own spelling of the face name.
  if (strcasecmp(font.face, m_font.face) == 0 && font.height == m_font.height && font.angle == m_font.angle)
    return;
  m_font = font;
  m_fontDirty = true;
}

int CGdiDevice::SetDrawMode(int mode) {
  const int previous = m_drawMode;
  // Skipping an equal mode relies on m_drawMode agreeing with the context's raster operation;
  // ResetDrawingState brings the two in line.
  if (!m_dc || mode == previous) return previous;
  m_drawMode = mode;
  SetROP2(m_dc, RasterOpOf(mode));
  return previous;
}

// The outgoing pen is put aside, so drawing that alternates between a red and a blue pen creates
// two pens in all: each later change takes one from the store and puts the other in.
void CGdiDevice::SelectPen() {
  if (!m_dc) return;
  if (!m_penDirty && m_pen) {
    SelectObject(m_dc, m_pen);
    return;
  }
  // Taking comes before keeping. When the store is full and holds the wanted pen, this frees the
  // slot that the outgoing pen then fills, and nothing is deleted.
  HPEN fresh = TakeKeptPen();
  if (!fresh) fresh = CreatePen(m_lineStyle, m_lineWidth, m_lineColor);
  m_penDirty = false;
  SelectObject(m_dc, fresh);
  if (m_pen) {
    // Only a pen made here is known by what it draws; one a descendant
    // put in place is deleted as before.
    if (m_currentPenMade.pen == m_pen)
      KeepPen(m_currentPenMade);
    else
      DeleteObject(m_pen);
  }
  m_pen = fresh;
  // Recorded so that the next change knows under which settings this pen may be kept.
  m_currentPenMade = MadePen{m_lineStyle, m_lineWidth, m_lineColor, fresh};
}

HPEN CGdiDevice::TakeKeptPen() {
  for (MadePen& kept : m_keptPens) {
    if (kept.pen && kept.style == m_lineStyle && kept.width == m_lineWidth && kept.color == m_lineColor) {
      HPEN pen = kept.pen;
      // Emptying the slot hands ownership to the caller. A pen left here as well as in m_pen would
      // be deleted twice.
      kept = MadePen{};
      return pen;
    }
  }
  return nullptr;
}

// Empty slots are filled first. Only with all slots taken does the cursor choose a victim, moving
// on by one each time and returning to slot 0 after the last.
void CGdiDevice::KeepPen(const MadePen& made) {
  for (MadePen& kept : m_keptPens) {
    if (!kept.pen) {
      kept = made;
      return;
    }
  }
  MadePen& oldest = m_keptPens[m_nextKeptSlot];
  m_nextKeptSlot = (m_nextKeptSlot + 1) % kKeptPens;
  DeleteObject(oldest.pen);
  oldest = made;
}

void CGdiDevice::DeleteKeptPens() {
  for (MadePen& kept : m_keptPens) {
    if (kept.pen) DeleteObject(kept.pen);
    kept = MadePen{};
  }
  // Only the record is cleared. The pen in m_pen is not deleted here; the callers do that
  // themselves.
  m_currentPenMade = MadePen{};
}

void CGdiDevice::SelectBrush() {
  if (!m_dc) return;
  // Brushes have no store like the pens: the replaced one is deleted at once, so each change of
  // fill colour makes a new brush.
  SelectCached(m_dc, &m_brush, &m_brushDirty, [this] { return CreateSolidBrush(m_fillColor); });
}

void CGdiDevice::ReleaseDrawingObjects() {
  if (m_dc) {
    // Stock objects take the place of the device's own ones first, so that none of those is still
    // selected when it is deleted.
    SelectObject(m_dc, GetStockObject(BLACK_PEN));
    SelectObject(m_dc, GetStockObject(NULL_BRUSH));
    SelectObject(m_dc, GetStockObject(SYSTEM_FONT));
  }
  if (m_pen) DeleteObject(m_pen);
  if (m_brush) DeleteObject(m_brush);
  if (m_fontHandle) DeleteObject(m_fontHandle);
  DeleteKeptPens();
  // The null handles make SelectPen and SelectBrush create new objects even though the dirty flags
  // may be clear.
  m_pen = nullptr;
  m_brush = nullptr;
  m_fontHandle = nullptr;
}

// Needs a context. The raster operation is set directly because SetDrawMode would skip the call
// when m_drawMode already holds the copy mode, whatever the context has.
void CGdiDevice::ResetDrawingState() {
  SetROP2(m_dc, R2_COPYPEN);
  m_drawMode = DRAWMODE_COPY;
  SetBkMode(m_dc, TRANSPARENT);
}

COLORREF CGdiDevice::UseLineColorForText() { return SetTextColor(m_dc, m_lineColor); }

bool CGdiDevice::UseCharacterPlacement() { return true; }

// ---- shapes ----

int CGdiDevice::DrawLine(int x1, int y1, int x2, int y2) {
  if (!m_dc) return 0;
  SelectPen();
  // The current position ends at (x2, y2), from where LineTo can continue.
  MoveToEx(m_dc, x1, y1, nullptr);
  ::LineTo(m_dc, x2, y2);
  ::LineTo(m_dc, x2, y2);
  return 0;
}

int CGdiDevice::LineTo(int x, int y) {
  if (!m_dc) return 0;
  SelectPen();
  ::LineTo(m_dc, x, y);
  ::LineTo(m_dc, x, y);
  return 0;
}

int CGdiDevice::DrawGappedLine(int x1, int y1, int x2, int y2) {
  if (!m_dc) return 0;
  SelectPen();
  // Weighted means give the two inner points: from x1 = 0 to x2 = 90, the first part ends at 90 /
  // 3 = 30 and the second starts at 180 / 3 = 60.
  const int ax = (x2 + 2 * x1) / 3, ay = (y2 + 2 * y1) / 3;
  const int bx = (x1 + 2 * x2) / 3, by = (y1 + 2 * y2) / 3;
  MoveToEx(m_dc, x1, y1, nullptr);
  ::LineTo(m_dc, ax, ay);
  ::LineTo(m_dc, ax, ay);
  MoveToEx(m_dc, bx, by, nullptr);
  ::LineTo(m_dc, x2, y2);
  ::LineTo(m_dc, x2, y2);
  return 0;
}

int CGdiDevice::DrawRect(const CSchRect& r) {
  if (!m_dc) return 0;
  // A rectangle without width or height has no area for Rectangle to draw, so it is drawn as a
  // line.
  if (r.left == r.right || r.top == r.bottom) return DrawLine(r.left, r.top, r.right, r.bottom);
  SelectPen();
  // The null brush keeps the inside untouched; Rectangle would otherwise fill it with whatever
  // brush is selected.
  HGDIOBJ old = SelectObject(m_dc, GetStockObject(NULL_BRUSH));
  Rectangle(m_dc, r.left, r.top, r.right, r.bottom);
  SelectObject(m_dc, old);
  return 0;
}

int CGdiDevice::DrawRoundRect(const CSchRect& r, int cornerWidth, int cornerHeight) {
  if (!m_dc) return 0;
  SelectPen();
  HGDIOBJ old = SelectObject(m_dc, GetStockObject(NULL_BRUSH));
  RoundRect(m_dc, r.left, r.top, r.right, r.bottom, cornerWidth, cornerHeight);
  SelectObject(m_dc, old);
  return 0;
}

int CGdiDevice::FillRect(const CSchRect& r, const COLORREF* fill) {
  if (!m_dc) return 0;
  // A null fill means the current fill colour. A given one is stored only for this call, and
  // putting the old one back marks the brush dirty again if the two differ. The outline is drawn
  // with the current line pen.
  const COLORREF previous = fill ? SetFillColor(*fill) : m_fillColor;
  SelectPen();
  SelectBrush();
  Rectangle(m_dc, r.left, r.top, r.right, r.bottom);
  if (fill) SetFillColor(previous);
  return 0;
}

int CGdiDevice::FillRoundRect(const CSchRect& r, int radius, const COLORREF* fill) {
  if (!m_dc) return 0;
  const COLORREF previous = fill ? SetFillColor(*fill) : m_fillColor;
  SelectPen();
  SelectBrush();
  RoundRect(m_dc, r.left, r.top, r.right, r.bottom, radius, radius);
  if (fill) SetFillColor(previous);
  return 1;
}

int CGdiDevice::DrawPolyline(const CSchPoint* points, int count) {
  if (!m_dc || count <= 0 || !points) return 0;
  SelectPen();
  std::vector<POINT> pts(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) pts[static_cast<std::size_t>(i)] = ToPoint(points[i]);
  Polyline(m_dc, pts.data(), count);
  return 0;
}

int CGdiDevice::FillPolygon(const CSchPoint* points, int count, const COLORREF* fill) {
  if (!m_dc || count <= 0 || !points) return 0;
  if (count < 3) return DrawPolyline(points, count);
  const COLORREF previous = fill ? SetFillColor(*fill) : m_fillColor;
  SelectPen();
  SelectBrush();
  std::vector<POINT> pts(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) pts[static_cast<std::size_t>(i)] = ToPoint(points[i]);
  // Polygon joins the last point to the first itself, so the caller need not repeat the first.
  Polygon(m_dc, pts.data(), count);
  if (fill) SetFillColor(previous);
  return 0;
}

int CGdiDevice::FillTriangle(const CSchPoint& a, const CSchPoint& b, const CSchPoint& c, const COLORREF* fill) {
  const CSchPoint points[3] = {a, b, c};
  return FillPolygon(points, 3, fill);
}

int CGdiDevice::DrawArc(const CSchPoint& p, const CSchPoint& m, const CSchPoint& q) {
  if (!m_dc) return 0;
  // The two products are equal when the points lie on one line: (0,0), (5,5), (10,10) give -50 and
  // -50, while a middle point of (5,0) gives 0 and -50. Equal end points give 0 for both. Such
  // points define no circle, so they must not reach CircleFrom3Points.
  const long long cross1 = static_cast<long long>(p.y - m.y) * (q.x - p.x);
  const long long cross2 = static_cast<long long>(p.x - m.x) * (q.y - p.y);
  if (m == p || m == q || cross1 == cross2) return DrawLine(p.x, p.y, q.x, q.y);
  SelectPen();
  int cx = 0, cy = 0, r = 0;
  CircleFrom3Points(p, m, q, &cx, &cy, &r);
  const long long twiceX = 2LL * cx, twiceY = 2LL * cy;
  // A centre coordinate beyond 16384 either way, such as 16385, is refused, as is an arc the
  // drawing layer fails to draw. The chord from p to q stands in for it.
  if (twiceX < -32768 || twiceX > 32768 || twiceY < -32768 || twiceY > 32768 ||
      !Arc(m_dc, cx - r, cy - r, cx + r, cy + r, p.x, p.y, q.x, q.y)) {
    return DrawLine(p.x, p.y, q.x, q.y);
  }
  return 0;
}

int CGdiDevice::DrawCircle(const CSchPoint& centre, int radius) { return CircleInPixels(centre, radius, nullptr, false); }

int CGdiDevice::FillCircle(const CSchPoint& centre, int radius, const COLORREF* fill) {
  return CircleInPixels(centre, radius, fill, true);
}

int CGdiDevice::CircleInPixels(const CSchPoint& centre, int radius, const COLORREF* fill, bool filled) {
  if (!m_dc) return 0;
  // This comes before the switch to plain pixels because SetPixel takes page coordinates here.
  if (radius == 0) {
    SetPixel(m_dc, centre.x, centre.y, m_lineColor);
    return 0;
  }
  // In pixels, so that the circle stays round whatever the mapping rounds.
  POINT c = ToPoint(centre);
  LPtoDP(m_dc, &c, 1);
  // Radius and line width travel as the two parts of one vector, which works because the isotropic
  // mapping scales both axes alike.
  int r = radius, width = m_lineWidth;
  VectorToDevice(&r, &width);
  // A pen's width is in the units of the mapping in force, so it is set in pixels before
  // SelectPen: a width of 20 at half scale becomes 10. The page width is put back at the end.
  const int previousWidth = SetLineWidth(width);
  const COLORREF previousFill = fill ? SetFillColor(*fill) : m_fillColor;
  UsePlainPixels();
  SelectPen();
  HGDIOBJ old = nullptr;
  if (filled)
    SelectBrush();
  else
    old = SelectObject(m_dc, GetStockObject(NULL_BRUSH));
  Ellipse(m_dc, c.x - r, c.y - r, c.x + r, c.y + r);
  if (old) SelectObject(m_dc, old);
  ApplyMapping();
  SetLineWidth(previousWidth);
  if (fill) SetFillColor(previousFill);
  return 0;
}

int CGdiDevice::DrawArrow(const CSchPoint& p1, const CSchPoint& p2, int width, int length, int ends, int kind,
                          bool noShaft) {
  if (!m_dc) return 0;
  SelectPen();
  POINT a = ToPoint(p1), b = ToPoint(p2);
  LPtoDP(m_dc, &a, 1);
  LPtoDP(m_dc, &b, 1);
  int w = width, l = length;
  VectorToDevice(&w, &l);
  int lineWidth = m_lineWidth, unused = 0;
  VectorToDevice(&lineWidth, &unused);
  // The width is stored in pixels so that pens selected while the base class draws fit the plain
  // mapping. Points and sizes have been converted above, before the mapping changes.
  const int previousWidth = SetLineWidth(lineWidth);
  UsePlainPixels();
  COutputDevice::DrawArrow(CSchPoint(a.x, a.y), CSchPoint(b.x, b.y), w, l, ends, kind, noShaft);
  ApplyMapping();
  SetLineWidth(previousWidth);
  return 1;
}

bool CGdiDevice::PictureRect(const CSchRect& rect, RECT* pixels) const {
  CSchRect r = rect;
  // The comparisons below need left <= right and top <= bottom.
  r.Normalize();
  // The test is made in page units, and touching an edge counts as visible: with origin 1000 and
  // extent 500, a left side of 1500 passes and 1501 does not. On false, *pixels is left unset.
  if (r.left > m_origin.x + m_extent.x || r.top > m_origin.y + m_extent.y || r.right < m_origin.x ||
      r.bottom < m_origin.y)
    return false;
  POINT corners[2] = {POINT{r.left, r.top}, POINT{r.right, r.bottom}};
  LPtoDP(m_dc, corners, 2);
  *pixels = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return true;
}

namespace {

// One name for both kinds, for DrawInPixels.
void DrawPictureInto(HDC dc, const CDibPicture& picture, const RECT& pixels) { DrawDibPicture(dc, picture, pixels); }
void DrawPictureInto(HDC dc, const render::CMetafilePicture& picture, const RECT& pixels) {
  DrawMetafilePicture(dc, picture, pixels);
}

}  // namespace

template <class Picture>
int CGdiDevice::DrawInPixels(const Picture* picture, const CSchRect& rect) {
  RECT pixels;
  // The context is tested first because PictureRect converts through it, and the conversion must
  // happen before the switch to plain pixels.
  if (!m_dc || !picture || !PictureRect(rect, &pixels)) return 0;
  UsePlainPixels();
  DrawPictureInto(m_dc, *picture, pixels);
  ApplyMapping();
  return 0;
}

int CGdiDevice::DrawPicture(const CDibPicture* picture, const CSchRect& rect) { return DrawInPixels(picture, rect); }

int CGdiDevice::DrawMetafile(const render::CMetafilePicture* picture, const CSchRect& rect) {
  return DrawInPixels(picture, rect);
}

// ---- erasing ----

template <typename Draw>
int CGdiDevice::Erase(Draw draw) {
  if (!m_dc) return 0;
  const COLORREF background = GetBackgroundColor();
  const COLORREF oldColor = SetLineColor(background);
  // Copy mode is needed for the background colour to replace what is there; a combining mode such
  // as XOR would mix the two.
  const int oldMode = SetDrawMode(DRAWMODE_COPY);
  // The draw functions mostly select the pen themselves, but EraseFilledRoundRect calls RoundRect
  // directly and depends on this.
  SelectPen();
  draw(background);
  SetLineColor(oldColor);
  SetDrawMode(oldMode);
  return 0;
}

int CGdiDevice::EraseLine(int x1, int y1, int x2, int y2) {
  return Erase([&](COLORREF) { DrawLine(x1, y1, x2, y2); });
}
int CGdiDevice::EraseLineTo(int x, int y) {
  return Erase([&](COLORREF) { LineTo(x, y); });
}
int CGdiDevice::EraseGappedLine(int x1, int y1, int x2, int y2) {
  return Erase([&](COLORREF) { DrawGappedLine(x1, y1, x2, y2); });
}
int CGdiDevice::EraseArc(const CSchPoint& start, const CSchPoint& middle, const CSchPoint& end) {
  return Erase([&](COLORREF) { DrawArc(start, middle, end); });
}
int CGdiDevice::EraseRect(const CSchRect& rect) {
  return Erase([&](COLORREF) { DrawRect(rect); });
}
int CGdiDevice::EraseRoundRect(const CSchRect& rect, int cornerWidth, int cornerHeight) {
  return Erase([&](COLORREF) { DrawRoundRect(rect, cornerWidth, cornerHeight); });
}
int CGdiDevice::EraseFilledRect(const CSchRect& rect) {
  // The background colour serves as the fill as well, so inside and outline disappear together.
  return Erase([&](COLORREF b) { FillRect(rect, &b); });
}
int CGdiDevice::EraseFilledCircle(const CSchPoint& centre, int radius) {
  return Erase([&](COLORREF b) { FillCircle(centre, radius, &b); });
}
int CGdiDevice::EraseCircle(const CSchPoint& centre, int radius) {
  return Erase([&](COLORREF) { DrawCircle(centre, radius); });
}
int CGdiDevice::EraseText(const char* text, int x, int y, int sizePercent, char hAlign, char vAlign, int angle,
                          bool mirrored) {
  return Erase([&](COLORREF) { DrawText(text, x, y, sizePercent, hAlign, vAlign, angle, mirrored, nullptr); });
}

int CGdiDevice::EraseFilledRoundRect(const CSchRect& r, int radius) {
  return Erase([&](COLORREF b) {
    // A brush of its own leaves m_brush and m_fillColor as they are. It is taken out of the
    // context again before it is deleted.
    HBRUSH brush = CreateSolidBrush(b);
    HGDIOBJ old = SelectObject(m_dc, brush);
    RoundRect(m_dc, r.left, r.top, r.right, r.bottom, radius, radius);
    SelectObject(m_dc, old);
    DeleteObject(brush);
  });
}
