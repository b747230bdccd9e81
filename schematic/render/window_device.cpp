// Window and preview devices: drawing passes, zoom, scrolling with the
// overscroll margin, edge panning, the grid, the clipboard copy, handles and
// the palette shared by all window devices on palette displays.
#include "schematic/render/window_device.h"

#include <algorithm>

#include "platform/window/cursor.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/display_map.h"

namespace {

// Shared by all window devices.
int g_windowDeviceCount = 0;
HPALETTE g_palette = nullptr;
// Set when the first device appears and when the last one goes; the next pass on a palette display
// then creates the palette. PreparePalette clears it before trying, so a failed creation is not
// retried while devices remain.
bool g_paletteNeedsCreating = false;
// Index where the next colour goes, and so also the number of entries in use.
int g_nextPaletteIndex = 0;

// Scrolling never pushes the view's right or bottom edge past this.
constexpr int kScrollLimit = 32700;

bool IsPaletteDisplay(HDC dc) { return (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0; }

COLORREF PaletteColor(HPALETTE palette, UINT index) {
  // Zeroed first, so an index that cannot be read yields black instead of stray memory.
  PALETTEENTRY e{};
  GetPaletteEntries(palette, index, 1, &e);
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

// The palette entry nearest to colour is exactly colour.
bool PaletteHolds(COLORREF colour) {
  const UINT index = GetNearestPaletteIndex(g_palette, colour);
  // The mask drops the top byte of the COLORREF, which can carry palette flags; the colour read
  // back from the palette has 0 there.
  return index != CLR_INVALID && PaletteColor(g_palette, index) == (colour & 0xFFFFFF);
}

// Grows the shared palette by colour and realises it in dc: true when the
// realisation mapped every entry.
bool AddPaletteColor(HDC dc, COLORREF colour) {
  // The palette must grow before the entry is written, because SetPaletteEntries does not extend
  // it. With next index 1 the palette is resized to 2 entries, entry 1 is set and the index
  // becomes 2.
  ResizePalette(g_palette, static_cast<UINT>(g_nextPaletteIndex + 1));
  PALETTEENTRY e{GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
  SetPaletteEntries(g_palette, static_cast<UINT>(g_nextPaletteIndex), 1, &e);
  ++g_nextPaletteIndex;
  SelectPalette(dc, g_palette, FALSE);
  return RealizePalette(dc) != GDI_ERROR;
}

}  // namespace

// ---- CWindowDevice ----

CWindowDevice::CWindowDevice(HWND window) : m_window(window) {
  if (g_windowDeviceCount++ == 0) g_paletteNeedsCreating = true;
}

// The last device to go deletes the shared palette and resets its bookkeeping, so a later device
// starts again from its own background colour.
CWindowDevice::~CWindowDevice() {
  if (--g_windowDeviceCount == 0) {
    if (g_palette) DeleteObject(g_palette);
    g_palette = nullptr;
    g_nextPaletteIndex = 0;
    g_paletteNeedsCreating = true;
  }
  // Drops the records only and releases no context, so passes are to be ended with EndDocument
  // before the device goes.
  m_savedContexts.clear();
}

int CWindowDevice::GetDeviceCount() { return g_windowDeviceCount; }

// Lends the open pass's context, or a fresh one from the window when no pass is open. A fresh one
// gets no ApplyMapping here. Hand the result back through ReleaseTemporaryContext, which tells the
// two apart by comparing with m_dc.
HDC CWindowDevice::TemporaryContext() { return m_dc ? m_dc : ::GetDC(m_window); }

void CWindowDevice::ReleaseTemporaryContext(HDC dc) {
  if (dc && dc != m_dc) ReleaseDC(m_window, dc);
}

CSchRect CWindowDevice::ClientRectLogical() {
  RECT client{};
  GetClientRect(m_window, &client);
  POINT corners[2] = {POINT{client.left, client.top}, POINT{client.right, client.bottom}};
  // Without an open pass there is no mapping to undo, and the rectangle stays in pixels.
  if (m_dc) DPtoLP(m_dc, corners, 2);
  return CSchRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

// During a pass the view is what the client area really shows, with the overscroll shift included,
// so origin can be negative. Scroll relies on this to measure how far into the margin the view has
// gone. Either pointer may be null.
void CWindowDevice::GetView(CSchPoint* origin, CSchPoint* extent) {
  if (!m_dc) {
    COutputDevice::GetView(origin, extent);
    return;
  }
  const CSchRect r = ClientRectLogical();
  if (origin) *origin = CSchPoint(r.left, r.top);
  if (extent) *extent = CSchPoint(r.right - r.left, r.bottom - r.top);
}

// The size is that of the whole display in millimetres, not of the window.
void CWindowDevice::GetPageSize(int* width, int* height) {
  HDC dc = TemporaryContext();
  if (width) *width = GetDeviceCaps(dc, HORZSIZE);
  if (height) *height = GetDeviceCaps(dc, VERTSIZE);
  ReleaseTemporaryContext(dc);
}

void CWindowDevice::GetClientSize(int* width, int* height) {
  RECT client{};
  GetClientRect(m_window, &client);
  if (width) *width = client.right;
  if (height) *height = client.bottom;
}

int CWindowDevice::SetUnits(int unit, int scale) {
  if (unit != m_unit) {
    m_unit = unit;
    m_extent = CSchPoint(ScaleLength(m_extent.x), ScaleLength(m_extent.y));
  }
  if (scale > 0 && scale != m_scale) {
    // A larger scale shrinks the extent in proportion: going from scale 1 to 2 turns 2000 units
    // into 1000, with fractions cut off. A scale of 0 or less is ignored, which also keeps the
    // division valid.
    const double ratio = static_cast<double>(m_scale) / scale;
    m_extent = CSchPoint(static_cast<int>(m_extent.x * ratio), static_cast<int>(m_extent.y * ratio));
    m_scale = scale;
  }
  if (m_dc) ApplyMapping();
  return 1;
}

// ---- drawing passes ----

void CWindowDevice::PreparePalette() {
  if (!IsPaletteDisplay(m_dc)) return;  // this platform's display: never
  // Creation waits for a pass because the display can be tested only through a context. The
  // palette starts with the background colour as entry 0, so added colours begin at index 1.
  if (g_paletteNeedsCreating) {
    g_paletteNeedsCreating = false;
    LOGPALETTE lp{0x300, 1, {}};
    const COLORREF b = GetBackgroundColor();
    lp.palPalEntry[0] = PALETTEENTRY{GetRValue(b), GetGValue(b), GetBValue(b), 0};
    g_palette = CreatePalette(&lp);
    g_nextPaletteIndex = 1;
  }
  if (g_palette) {
    SelectPalette(m_dc, g_palette, FALSE);
    RealizePalette(m_dc);
  }
}

// Opens a pass: mode 1 draws on the window's context or on the one handed in, other modes answer a
// paint, either the caller's PAINTSTRUCT or one begun here. Passes nest; the outer one's state
// goes on m_savedContexts and EndDocument takes it off. On false no new pass is open and
// EndDocument must not be called for it.
bool CWindowDevice::BeginDocument(int mode, CSchRect* paintRect, void* context) {
  const bool nested = m_dc != nullptr;
  if (nested) {
    // m_paint is saved along with the context because an inner paint overwrites it, and the outer
    // EndPaint needs its own record.
    m_savedContexts.push_back(SavedContext{m_dc, m_contextKind, m_ownPaint, m_paint});
    ReleaseDrawingObjects();
  }
  HDC dc = nullptr;
  int kind = 1;
  bool ownPaint = false;
  if (mode == 1) {
    dc = context ? static_cast<HDC>(context) : ::GetDC(m_window);
  } else {
    kind = 0;
    if (context) {
      m_paint = *static_cast<const PAINTSTRUCT*>(context);
      dc = m_paint.hdc;
    } else {
      dc = BeginPaint(m_window, &m_paint);
      // Remembers that EndPaint is owed. A paint whose record came from the caller stays the
      // caller's to end.
      ownPaint = dc != nullptr;
    }
  }
  if (!dc) {
    // An inner pass without a context puts back all the saved fields, m_paint included, since the
    // attempt may already have overwritten it.
    if (nested) {
      const SavedContext saved = m_savedContexts.back();
      m_savedContexts.pop_back();
      m_dc = saved.dc;
      m_contextKind = saved.kind;
      m_ownPaint = saved.ownPaint;
      m_paint = saved.paint;
    }
    return false;
  }
  m_dc = dc;
  m_contextKind = kind;
  m_ownPaint = ownPaint;
  if (m_fontHandle) SelectObject(m_dc, m_fontHandle);
  PreparePalette();
  // The mapping has to be in place before the paint rectangle is converted to units below.
  ApplyMapping();
  ResetDrawingState();
  SetBkColor(m_dc, GetBackgroundColor());
  if (kind == 0 && paintRect) {
    POINT corners[2] = {POINT{m_paint.rcPaint.left, m_paint.rcPaint.top},
                        POINT{m_paint.rcPaint.right, m_paint.rcPaint.bottom}};
    DPtoLP(m_dc, corners, 2);
    *paintRect = CSchRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    // One unit of slack at the left and top covers rounding, but not past the margin. With margin
    // 0 a left edge of 0 stays 0; with margin 40 it becomes -1.
    if (paintRect->left > -m_overscrollMargin.x) --paintRect->left;
    if (paintRect->top > -m_overscrollMargin.y) --paintRect->top;
  }
  return true;
}

// Closes the innermost pass and returns 0, or 1 when none is open. A caller that handed in a mode
// 1 context and wants to keep it must pass release as 0, because a nonzero value sends it to
// ReleaseDC.
int CWindowDevice::EndDocument(int release, int invalidate) {
  if (!m_dc) return 1;
  // Stock objects push the device's own font, pen and brush out of the context, since GDI objects
  // must not be deleted while selected.
  SelectObject(m_dc, GetStockObject(SYSTEM_FONT));
  SelectObject(m_dc, GetStockObject(BLACK_PEN));
  SelectObject(m_dc, GetStockObject(NULL_BRUSH));
  // A paint begun here is always ended here; other contexts go back to the
  // window when the caller asks.
  if (m_contextKind == 0 && m_ownPaint)
    EndPaint(m_window, &m_paint);
  else if (release)
    ReleaseDC(m_window, m_dc);
  if (!m_savedContexts.empty()) {
    const SavedContext saved = m_savedContexts.back();
    m_savedContexts.pop_back();
    m_dc = saved.dc;
    m_contextKind = saved.kind;
    m_ownPaint = saved.ownPaint;
    m_paint = saved.paint;
    // The inner pass's pen and brush are dropped, and the outer context gets its mapping, text
    // colour and drawing state set again, because the inner pass changed the device's fields they
    // come from.
    ReleaseDrawingObjects();
    ApplyMapping();
    UseLineColorForText();
    ResetDrawingState();
  } else {
    m_dc = nullptr;
    m_ownPaint = false;
  }
  if (invalidate) InvalidateRect(m_window, nullptr, TRUE);
  return 0;
}

// ---- view ----

void CWindowDevice::ShiftForOverscroll() {
  // The drawing is shifted by the overscroll, but at most by the margin: with margin 50, an
  // overscroll of -20 shifts by 20 and one of -55 by 50. The base class is named explicitly
  // because this class's SetDrawOrigin calls back here and would recurse without end.
  CGdiDevice::SetDrawOrigin(std::min(-m_overscroll.x, m_overscrollMargin.x),
                            std::min(-m_overscroll.y, m_overscrollMargin.y));
}

// The arguments are the largest shift allowed on each axis, not the shift itself, which follows
// from the current overscroll.
void CWindowDevice::SetDrawOrigin(int x, int y) {
  m_overscrollMargin = CSchPoint(x, y);
  ShiftForOverscroll();
}

// Changes zoom and extent together or not at all. Callers stop on false, so a refused step leaves
// the mapping untouched. A step of 0 serves to apply a zoom value set beforehand.
bool CWindowDevice::StepZoom(int step) {
  if (!m_dc || (m_zoom == 10 && step < 0)) return false;
  const int zoom = NextZoom(m_zoom, step);
  const CSchPoint extent = ExtentAtZoom(zoom);
  // The largest magnification has been reached.
  if (extent.x <= 9 || extent.y <= 9) return false;
  m_zoom = zoom;
  m_extent = extent;
  return true;
}

void CWindowDevice::Zoom(int step, const CSchPoint* centre) {
  if (!StepZoom(step)) return;
  m_viewportExtent = CSchPoint(GetDeviceCaps(m_dc, HORZRES), GetDeviceCaps(m_dc, VERTRES));
  SetWindowOrgEx(m_dc, 0, 0, nullptr);
  // In an isotropic mapping the window extent must be set before the viewport extent, because the
  // viewport is fitted to the window's proportions when it is set.
  SetWindowExtEx(m_dc, m_extent.x, m_extent.y, nullptr);
  SetViewportExtEx(m_dc, m_viewportExtent.x, m_viewportExtent.y, nullptr);
  if (centre && m_window) {
    RECT client{};
    GetClientRect(m_window, &client);
    int w = client.right - client.left, h = client.bottom - client.top;
    // The client size is converted at the new scale, so this must follow the extents set above.
    VectorToLogical(&w, &h);
    // A view 208 units wide centred on x = 20 would start at -84: the overscroll becomes -84 and
    // the origin 0. Without a centre, both keep their values.
    CSchPoint origin(centre->x - w / 2, centre->y - h / 2);
    // What lies left of or above the page origin is shown by overscroll
    // (the new view's own, not added to an earlier one).
    m_overscroll.x = origin.x < 0 ? origin.x : 0;
    m_overscroll.y = origin.y < 0 ? origin.y : 0;
    m_origin = CSchPoint(std::max(origin.x, 0), std::max(origin.y, 0));
  }
  SetWindowOrgEx(m_dc, m_origin.x, m_origin.y, nullptr);
  // The shift of the overscroll, in pixels of the new scale.
  ShiftForOverscroll();
}

// Clears the overscroll and viewport shift but keeps the margin, so scrolling past the origin
// remains possible afterwards.
void CWindowDevice::ResetView(int zoom) {
  m_overscroll = CSchPoint();
  m_viewportOrigin = CSchPoint();
  CGdiDevice::ResetView(zoom);
}

// Moves the view by whole units. Each axis is limited on its own, and nothing is redrawn when both
// come out as 0.
void CWindowDevice::Scroll(int dx, int dy) {
  if (!m_dc) return;
  CSchPoint visible;
  GetView(&visible, nullptr);
  // The test uses the visible edge, not m_origin, which stays at 0 during overscroll. A step begun
  // inside the margin is let through whole: with margin 50, -10 from -45 gives an overscroll of
  // -55, and ShiftForOverscroll shows 50 of it.
  if (m_origin.x + dx < 0 && visible.x <= -m_overscrollMargin.x) dx = 0;
  if (m_origin.y + dy < 0 && visible.y <= -m_overscrollMargin.y) dy = 0;
  // With an extent of 2000 at origin 0, a step of 32000 is cut to 30700, so that the right edge
  // ends at the limit.
  if (m_origin.x + m_extent.x + dx > kScrollLimit) dx = std::max(0, kScrollLimit - m_extent.x - m_origin.x);
  if (m_origin.y + m_extent.y + dy > kScrollLimit) dy = std::max(0, kScrollLimit - m_extent.y - m_origin.y);
  if (dx == 0 && dy == 0) return;
  const CSchPoint moved(m_origin.x + dx, m_origin.y + dy);
  // Origin and overscroll are not both nonzero after a step. From origin 5, a step of -10 gives
  // origin 0 and overscroll -5; from origin 0 with overscroll -20, a step of +10 gives origin 10
  // and overscroll 0. A dx of 0 at origin 0 leaves the overscroll alone, so vertical scrolling
  // does not disturb it.
  if (moved.x > 0) {
    m_origin.x = moved.x;
    m_overscroll.x = 0;
  } else {
    m_origin.x = 0;
    m_overscroll.x += moved.x;
  }
  if (moved.y > 0) {
    m_origin.y = moved.y;
    m_overscroll.y = 0;
  } else {
    m_origin.y = 0;
    m_overscroll.y += moved.y;
  }
  SetWindowOrgEx(m_dc, m_origin.x, m_origin.y, nullptr);
  ShiftForOverscroll();
  InvalidateRect(m_window, nullptr, TRUE);
}

// Pans by a third of the view when the point, in units, lies near an edge of the client area.
// Returns true only if it moved the origin.
bool CWindowDevice::AutoPan(const CSchPoint* point) {
  if (!point) return false;
  HDC dc = TemporaryContext();
  RECT client{};
  GetClientRect(m_window, &client);
  POINT corners[2] = {POINT{client.left, client.top}, POINT{client.right, client.bottom}};
  DPtoLP(dc, corners, 2);
  const CSchRect r(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  // The edge zone is a quarter of a scroll bar thumb, at least one pixel, turned into units
  // through the difference of two converted points so that the origin cancels out.
  POINT zone[2] = {POINT{0, 0}, POINT{std::max(1, GetSystemMetrics(SM_CXHTHUMB) / 4),
                                      std::max(1, GetSystemMetrics(SM_CYVTHUMB) / 4)}};
  DPtoLP(dc, zone, 2);
  const int mx = zone[1].x - zone[0].x, my = zone[1].y - zone[0].y;
  int b = m_origin.x, c = m_origin.y;
  // One direction is chosen, left and right going before top and bottom. At origin 0 the left zone
  // has nowhere to go, so the point falls through to the top and bottom tests.
  if (point->x <= r.left + mx && m_origin.x > 0) {
    b = std::max(0, r.left - (r.right - r.left) / 3);
  } else if (point->x < r.right - mx) {
    if (point->y <= r.top + my && m_origin.y > 0) c = r.top - (r.bottom - r.top) / 3;
    if (point->y >= r.bottom - my) c = r.top + (r.bottom - r.top) / 3;
  } else {
    b = r.left + (r.right - r.left) / 3;
  }
  if (b == m_origin.x && c == m_origin.y) {
    ReleaseTemporaryContext(dc);
    return false;
  }
  const int g = g_gridSize.m_value > 0 ? g_gridSize.m_value : 1;
  // Rounds to the nearest grid line and keeps the result from going negative: with grid 10, 187
  // becomes 190 and -5 becomes 0.
  auto snap = [g](int v) { return (v < 0 ? 0 : v + g / 2) / g * g; };
  m_origin = CSchPoint(snap(b), snap(c));
  SetWindowOrgEx(dc, m_origin.x, m_origin.y, nullptr);
  InvalidateRect(m_window, nullptr, FALSE);
  UpdateWindow(m_window);
  // The point keeps its units while the origin has moved, so converting it again gives its new
  // pixel; putting the cursor there keeps it over the same spot of the drawing.
  POINT cursor{point->x, point->y};
  LPtoDP(dc, &cursor, 1);
  ClientToScreen(m_window, &cursor);
  SetCursorPos(cursor.x, cursor.y);
  ReleaseTemporaryContext(dc);
  return true;
}

// ---- background, grid, clipboard, handles ----

int CWindowDevice::EraseBackground(const CSchRect* rect) {
  if (!m_dc) return 0;
  CSchRect r;
  if (rect) {
    r = *rect;
  } else {
    RECT client{};
    GetClientRect(m_window, &client);
    POINT corners[2] = {POINT{client.left, client.top}, POINT{client.right, client.bottom + 1}};
    DPtoLP(m_dc, corners, 2);
    r = CSchRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  }
  r.Normalize();
  // FillRect leaves out the right and bottom edges, so one unit is added to cover them.
  const RECT fill{r.left, r.top, r.right + 1, r.bottom + 1};
  HBRUSH brush = CreateSolidBrush(GetBackgroundColor());
  ::FillRect(m_dc, &fill, brush);
  DeleteObject(brush);
  const int g = g_gridSize.m_value > 0 ? g_gridSize.m_value : 1;
  if (g_gridOn.m_value && m_zoom >= 500 / g) DrawGrid(rect);
  return 0;
}

// Draws one row of dots into a strip and copies it to each grid line, instead of setting dots one
// by one on the window. The grid shows only above zoom 500 / g: with grid 10, not at 50 but at 51.
int CWindowDevice::DrawGrid(const CSchRect* rect) {
  const int g = g_gridSize.m_value > 0 ? g_gridSize.m_value : 1;
  if (!g_gridOn.m_value || m_zoom <= 500 / g || !m_dc) return 0;
  CSchRect r = rect ? *rect : ClientRectLogical();
  r.Normalize();
  // The first dot lies strictly inside the left edge: left 25 gives 30, left 0 gives 10. Division
  // cuts toward zero, so left -15 gives -10 at once and needs no step.
  int x0 = r.left / g * g;
  if (x0 <= r.left) x0 += g;
  int y0 = r.top / g * g;
  if (y0 <= r.top) y0 += g;
  // No column fits. Leaving here also keeps the strip width n at 1 or more.
  if (r.right - x0 <= 0) return 0;

  auto pixelOf = [this](int x, int y) {
    POINT p{x, y};
    LPtoDP(m_dc, &p, 1);
    return p;
  };
  const POINT first = pixelOf(x0, y0);
  const int n = pixelOf(r.right, y0).x - first.x + 1;
  HDC window = ::GetDC(m_window);
  HDC colourDc = CreateCompatibleDC(window);
  HDC maskDc = CreateCompatibleDC(window);
  // Made from the window's context, because a new memory context holds a monochrome bitmap and a
  // bitmap compatible with it would lose the dot colour.
  HBITMAP colour = CreateCompatibleBitmap(window, n, 1);
  HBITMAP mask = CreateBitmap(n, 1, 1, 1, nullptr);
  HGDIOBJ oldColour = SelectObject(colourDc, colour);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  PatBlt(colourDc, 0, 0, n, 1, WHITENESS);
  PatBlt(maskDc, 0, 0, n, 1, BLACKNESS);
  const COLORREF dot = GetDisplayMap().GetItem(DE_GRID).m_attrs.m_lineColor;
  for (int x = x0; x <= r.right; x += g) {
    // Each offset is converted from units separately. Adding a fixed pixel step would let rounding
    // errors build up along the row.
    const int offset = pixelOf(x, y0).x - first.x;
    SetPixelV(colourDc, offset, 0, dot);
    SetPixelV(maskDc, offset, 0, RGB(255, 255, 255));
  }
  // The mask whitens the dots, the colour strip then leaves only its colour
  // there; everything between the dots is left as it was.
  for (int y = y0; y <= r.bottom; y += g) {
    const POINT at = pixelOf(x0, y);
    BitBlt(window, at.x, at.y, n, 1, maskDc, 0, 0, SRCPAINT);
    BitBlt(window, at.x, at.y, n, 1, colourDc, 0, 0, SRCAND);
  }
  SelectObject(colourDc, oldColour);
  SelectObject(maskDc, oldMask);
  DeleteObject(colour);
  DeleteObject(mask);
  DeleteDC(colourDc);
  DeleteDC(maskDc);
  ReleaseDC(m_window, window);
  return 0;
}

// Copies the window's pixels under rect to the clipboard as a bitmap, so whatever is on screen
// there is what gets copied. Works inside a pass or without one.
bool CWindowDevice::CopyToClipboard(const CSchRect* rect) {
  if (!rect) return false;
  CSchRect r = *rect;
  r.Normalize();
  if (r.left < m_origin.x) r.left = m_origin.x;
  if (r.top < m_origin.y) r.top = m_origin.y;
  // An area from 10 to 140 across and 15 to 100 down gives 132 x 87 units.
  const int w = r.right - r.left + 2, h = r.bottom - r.top + 2;
  const bool temporary = m_dc == nullptr;
  if (temporary) {
    // The conversion and mapping helpers work on m_dc, so without a pass a context is put there
    // for the time of the copy.
    m_dc = ::GetDC(m_window);
    ApplyMapping();
  }
  // The copy is made in pixels: a transfer between two mapped contexts
  // would round its source and destination sizes apart and stretch.
  POINT corner{r.left, r.top};
  LPtoDP(m_dc, &corner, 1);
  int pw = w, ph = h;
  // Corner and size must be converted before UsePlainPixels switches the mapping off; ApplyMapping
  // brings it back after the copy.
  VectorToDevice(&pw, &ph);
  HDC memory = CreateCompatibleDC(m_dc);
  HBITMAP bitmap = CreateCompatibleBitmap(m_dc, pw, ph);
  HGDIOBJ old = SelectObject(memory, bitmap);
  UsePlainPixels();
  BitBlt(memory, 0, 0, pw, ph, m_dc, corner.x, corner.y, SRCCOPY);
  ApplyMapping();
  SelectObject(memory, old);
  DeleteDC(memory);
  if (temporary) {
    ReleaseDC(m_window, m_dc);
    m_dc = nullptr;
  }
  bool ok = OpenClipboard(m_window) != FALSE;
  if (ok) {
    ok = EmptyClipboard() != FALSE;
    // The clipboard owns the bitmap from here on.
    if (ok) SetClipboardData(CF_BITMAP, bitmap);
    ok = (CloseClipboard() != FALSE) && ok;
  }
  if (!ok && GetObjectType(bitmap) == OBJ_BITMAP) DeleteObject(bitmap);
  return ok;
}

void CWindowDevice::Invalidate(const CSchRect* rect, bool erase) {
  if (!rect) {
    InvalidateRect(m_window, nullptr, erase ? TRUE : FALSE);
    return;
  }
  HDC dc = TemporaryContext();
  POINT corners[2] = {POINT{rect->left, rect->top}, POINT{rect->right, rect->bottom}};
  LPtoDP(dc, corners, 2);
  ReleaseTemporaryContext(dc);
  // Corners given in reverse order are sorted, since a rectangle whose right is left of its left
  // counts as empty.
  const RECT r{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
               std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
  InvalidateRect(m_window, &r, erase ? TRUE : FALSE);
}

void CWindowDevice::Update() { UpdateWindow(m_window); }

void CWindowDevice::DeviceToLogical(CSchPoint* point) { ConvertPoint(point, false); }
void CWindowDevice::LogicalToDevice(CSchPoint* point) { ConvertPoint(point, true); }

void CWindowDevice::ConvertPoint(CSchPoint* point, bool toDevice) {
  if (!point) return;
  HDC dc = TemporaryContext();
  POINT p{point->x, point->y};
  if (toDevice)
    LPtoDP(dc, &p, 1);
  else
    DPtoLP(dc, &p, 1);
  *point = CSchPoint(p.x, p.y);
  ReleaseTemporaryContext(dc);
}

// Works on a context of the caller's, apart from any pass, and puts its pen and brush back. The
// outline has the background colour too, so no frame shows.
bool CWindowDevice::PaintBackgroundOnDC(HDC dc, const CSchRect& rect) {
  if (!dc) return false;
  const COLORREF background = GetBackgroundColor();
  if (g_palette && !PaletteHolds(background)) AddPaletteColor(dc, background);
  HPEN pen = CreatePen(PS_SOLID, 0, background);
  HBRUSH brush = CreateSolidBrush(background);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  return true;
}

// Draws a box of fixed pixel size around a point given in units, so handles look the same at any
// zoom. The view test looks at the point alone: a handle centred just outside is skipped even if
// part of it would show.
int CWindowDevice::DrawHandle(const CSchPoint& point, int width, int height) {
  if (!m_dc) return 0;
  CSchPoint origin, extent;
  GetView(&origin, &extent);
  if (point.x < origin.x || point.y < origin.y || point.x > origin.x + extent.x || point.y > origin.y + extent.y)
    return 0;
  POINT p{point.x, point.y};
  LPtoDP(m_dc, &p, 1);
  UsePlainPixels();
  SelectPen();
  SelectBrush();
  // Rectangle leaves out the right and bottom edges: width 6 at pixel 100 covers 97 to 102, six
  // pixels.
  const int left = p.x - width / 2, top = p.y - height / 2;
  Rectangle(m_dc, left, top, left + width, top + height);
  ApplyMapping();
  return 0;
}

// ---- pens and brushes on palette displays ----

void CWindowDevice::SelectPen() {
  if (!g_palette || !m_dc) {
    CGdiDevice::SelectPen();
    return;
  }
  SelectPalettePen();
}

void CWindowDevice::SelectBrush() {
  if (!g_palette || !m_dc) {
    CGdiDevice::SelectBrush();
    return;
  }
  SelectPaletteBrush();
}

// Reached only on palette displays (this platform's display is none): a
// colour the palette lacks is added; until the palette holds it exactly the
// pen stays marked to be made again.
void CWindowDevice::SelectPalettePen() {
  if (m_penDirty || !m_pen) {
    if (!PaletteHolds(m_lineColor)) AddPaletteColor(m_dc, m_lineColor);
    HPEN pen = CreatePen(m_lineStyle, m_lineWidth, m_lineColor);
    if (PaletteHolds(m_lineColor)) m_penDirty = false;
    SetTextColor(m_dc, m_lineColor);
    // The new pen is selected before the old one is deleted, since the old one may still be in the
    // context.
    SelectObject(m_dc, pen);
    if (m_pen) DeleteObject(m_pen);
    m_pen = pen;
    return;
  }
  SetTextColor(m_dc, m_lineColor);
  SelectObject(m_dc, m_pen);
}

void CWindowDevice::SelectPaletteBrush() {
  if (m_brushDirty || !m_brush) {
    if (!PaletteHolds(m_fillColor)) AddPaletteColor(m_dc, m_fillColor);
    const UINT index = GetNearestPaletteIndex(g_palette, m_fillColor);
    // The brush takes the palette's nearest colour, which is m_fillColor itself once the palette
    // holds it. Otherwise m_brushDirty stays set and the next selection tries again.
    HBRUSH brush = CreateSolidBrush(PaletteColor(g_palette, index));
    if (PaletteHolds(m_fillColor)) m_brushDirty = false;
    SelectObject(m_dc, brush);
    if (m_brush) DeleteObject(m_brush);
    m_brush = brush;
    return;
  }
  SelectObject(m_dc, m_brush);
}

// ---- CPreviewDevice ----

CPreviewDevice::CPreviewDevice(HWND window) : CWindowDevice(window) {}

CPreviewDevice::~CPreviewDevice() {
  // The context is the owner's.
  m_dc = nullptr;
}

// Null is ignored; EndDocument is what clears the context. The owner therefore hands one in before
// each pass.
void CPreviewDevice::SetDC(HDC dc) {
  if (dc) m_dc = dc;
}

// The arguments are ignored and nothing is stacked: a pass begun within another shares its
// context, and the first EndDocument ends both.
bool CPreviewDevice::BeginDocument(int, CSchRect*, void*) {
  if (!m_dc) return false;
  ReleaseDrawingObjects();
  PreparePalette();
  ApplyMapping();
  ResetDrawingState();
  SetBkColor(m_dc, GetBackgroundColor());
  return true;
}

// Forgets the context without releasing it, after taking the device's own objects out, so the
// owner gets it back with stock objects selected.
int CPreviewDevice::EndDocument(int, int) {
  if (m_dc) {
    SelectObject(m_dc, GetStockObject(SYSTEM_FONT));
    SelectObject(m_dc, GetStockObject(BLACK_PEN));
    SelectObject(m_dc, GetStockObject(NULL_BRUSH));
  }
  m_dc = nullptr;
  return 0;
}

void CPreviewDevice::Zoom(int step, const CSchPoint* centre) {
  if (!StepZoom(step)) return;
  int cx = 0, cy = 0;
  GetClientSize(&cx, &cy);
  // The viewport is the client area, not the whole display as for an edit window. A side of 0
  // becomes 1, because a mapping cannot have an empty extent.
  m_viewportExtent = CSchPoint(cx > 0 ? cx : 1, cy > 0 ? cy : 1);
  // Applied once so that VectorToLogical uses the new scale, and again below once the origin is
  // known. The origin may be negative here and is kept so, without overscroll.
  ApplyMapping();
  if (centre) {
    int w = cx, h = cy;
    VectorToLogical(&w, &h);
    m_origin = CSchPoint(centre->x - w / 2, centre->y - h / 2);
    ApplyMapping();
  }
}

// Replaces origin and extent directly and leaves m_zoom as it is, so a later Zoom computes the
// extent from the base again. Returns 1 when the mapping was set, otherwise 0 with nothing
// changed.
int CPreviewDevice::SetPageRect(const CSchPoint* origin, const CSchPoint* corner) {
  if (!m_dc || !origin || !corner) return 0;
  const CSchPoint extent(corner->x - origin->x, corner->y - origin->y);
  if (extent.x <= 0 || extent.y <= 0) return 0;
  int cx = 0, cy = 0;
  GetClientSize(&cx, &cy);
  m_origin = *origin;
  m_extent = extent;
  m_viewportExtent = CSchPoint(cx > 0 ? cx : 1, cy > 0 ? cy : 1);
  m_viewportOrigin = CSchPoint(0, 0);
  ApplyMapping();
  return 1;
}
