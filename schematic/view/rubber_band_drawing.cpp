// The exclusive-or picture of a rubber-band drag over one off-screen bitmap.
#include "schematic/view/rubber_band_drawing.h"

#include <algorithm>
#include <climits>

#include "platform/window/window.h"
#include "schematic/objects/output_device.h"
#include "schematic/render/window_device.h"
#include "schematic/view/rubber_band_trackers.h"

namespace {

// The half size of a connection marker's cross, in pixels.
constexpr int kMarkerHalf = 3;

// Without a device the point comes back unconverted, so logical units are then taken as pixels.
CSchPoint ToPixels(COutputDevice* device, CSchPoint p) {
  if (device) device->LogicalToDevice(&p);
  return p;
}

// Converting both ends and subtracting cancels the position of the origin, so what is left is the
// length at the current scale, measured along x.
int LengthToPixels(COutputDevice* device, int length) {
  return ToPixels(device, CSchPoint(length, 0)).x - ToPixels(device, CSchPoint(0, 0)).x;
}

// The trackers that are drawn: segments with a free coordinate or made by
// the drag.
bool IsDrawn(CTracker* t) {
  // AsDrawnSegment gives null for trackers that are not drawn as lines. A fixed wire is left out
  // because it still stands unchanged on the page.
  CWireTracker* w = t->AsDrawnSegment();
  return w && (w->AnyFree() || w->IsCreated());
}

}  // namespace

// The cast gives null both for no current device and for a device of another kind, and Prepare
// then makes no bitmap.
HWND CRubberBandDrawing::CurrentViewWindow() {
  auto* device = dynamic_cast<CWindowDevice*>(GetCurrentOutputDevice());
  return device ? device->GetWindow() : nullptr;
}

// The old bitmap goes first, so a return on the way leaves no bitmap, and Draw and Erase then
// transfer nothing.
void CRubberBandDrawing::Prepare(HWND window) {
  Release();
  if (!window) return;
  m_window = window;
  GetClientRect(window, &m_client);
  m_width = m_client.right - m_client.left;
  m_height = m_client.bottom - m_client.top;
  HDC dc = GetDC(window);
  if (!dc) return;
  if (m_width > 0 && m_height > 0) m_bitmap = CreateCompatibleBitmap(dc, m_width, m_height);
  ReleaseDC(window, dc);
}

void CRubberBandDrawing::Release() {
  if (m_bitmap) DeleteObject(m_bitmap);
  m_bitmap = nullptr;
  m_window = nullptr;
  // With right below left the area counts as empty, so an Erase before the next Draw does nothing.
  m_dirty = RECT{0, 0, -1, -1};
}

void CRubberBandDrawing::Draw(COutputDevice* device, const std::vector<CTracker*>& trackers,
                              const std::vector<CTracker*>& markers) {
  // Starts inside out, so the first point sets all four sides. If nothing is added, right stays
  // below left and the area still reads as empty.
  m_dirty = RECT{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  int widest = 0;
  auto grow = [this](int x, int y) {
    m_dirty.left = std::min<LONG>(m_dirty.left, x);
    m_dirty.top = std::min<LONG>(m_dirty.top, y);
    m_dirty.right = std::max<LONG>(m_dirty.right, x);
    m_dirty.bottom = std::max<LONG>(m_dirty.bottom, y);
  };
  for (CTracker* t : trackers) {
    if (!IsDrawn(t)) continue;
    widest = std::max(widest, LengthToPixels(device, t->AsDrawnSegment()->GetWidth()));
    const CSchPoint a = ToPixels(device, t->P1()), b = ToPixels(device, t->P2());
    grow(a.x, a.y);
    grow(b.x, b.y);
  }
  for (CTracker* m : markers) {
    const CSchPoint p = ToPixels(device, m->P1());
    grow(p.x - kMarkerHalf, p.y - kMarkerHalf);
    grow(p.x + kMarkerHalf, p.y + kMarkerHalf);
  }
  if (IsDirtyEmpty() || !m_bitmap || !m_window) return;
  HDC windowDc = GetDC(m_window);
  if (!windowDc) return;
  HDC memory = CreateCompatibleDC(windowDc);
  if (!memory) {
    ReleaseDC(m_window, windowDc);
    return;
  }
  // RestoreDC later puts back the original bitmap, pen and brush. The off-screen bitmap must be
  // out of this context before the next call selects it into a new one.
  const int saved = SaveDC(memory);
  const int half = widest / 2;
  // Lines reach half their width beyond their end points, and GDI leaves out the right and bottom
  // edge, hence the extra 1. A line from x 10 to 50 with widest 4 gives left 8 and right 53, then
  // cut to the client area.
  m_dirty.left = std::max<LONG>(m_dirty.left - half, m_client.left);
  m_dirty.top = std::max<LONG>(m_dirty.top - half, m_client.top);
  m_dirty.right = std::min<LONG>(m_dirty.right + half + 1, m_client.right);
  m_dirty.bottom = std::min<LONG>(m_dirty.bottom + half + 1, m_client.bottom);
  SelectObject(memory, m_bitmap);
  SelectObject(memory, GetStockObject(BLACK_PEN));
  SelectObject(memory, GetStockObject(BLACK_BRUSH));
  // Blackens just the area about to be transferred. Old pixels elsewhere in the bitmap do no harm,
  // since neither transfer reads outside m_dirty.
  Rectangle(memory, m_dirty.left, m_dirty.top, m_dirty.right, m_dirty.bottom);
  SelectObject(memory, GetStockObject(WHITE_BRUSH));
  // One pen per distinct line width; width 1 is the one-pixel pen at every
  // zoom.
  int penWidth = 1;
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
  SelectObject(memory, pen);
  for (CTracker* t : trackers) {
    if (!IsDrawn(t)) continue;
    const int width = t->AsDrawnSegment()->GetWidth();
    if (width != penWidth) {
      HPEN next = CreatePen(PS_SOLID, width > 1 ? LengthToPixels(device, width) : 0, RGB(255, 255, 255));
      // The new pen is selected before the old one is deleted, because GDI does not delete a pen
      // that is still selected.
      SelectObject(memory, next);
      DeleteObject(pen);
      pen = next;
      penWidth = width;
    }
    const CSchPoint a = ToPixels(device, t->P1()), b = ToPixels(device, t->P2());
    MoveToEx(memory, a.x, a.y, nullptr);
    LineTo(memory, b.x, b.y);
  }
  // Also takes the last created pen out of the context, so that it can be deleted.
  SelectObject(memory, GetStockObject(WHITE_PEN));
  DeleteObject(pen);
  for (CTracker* m : markers) {
    const CSchPoint p = ToPixels(device, m->P1());
    for (int sign : {1, -1}) {
      // Each diagonal out and back, so that both of its end pixels are set.
      MoveToEx(memory, p.x - kMarkerHalf, p.y - sign * kMarkerHalf, nullptr);
      // For a marker at (100, 50), sign 1 runs between (97, 47) and (103, 53), and sign -1 between
      // (97, 53) and (103, 47).
      LineTo(memory, p.x + kMarkerHalf, p.y + sign * kMarkerHalf);
      LineTo(memory, p.x - kMarkerHalf, p.y - sign * kMarkerHalf);
    }
  }
  // Under exclusive-or black leaves the window as it is and white inverts it, so the same transfer
  // a second time restores it.
  BitBlt(windowDc, m_dirty.left, m_dirty.top, m_dirty.right - m_dirty.left, m_dirty.bottom - m_dirty.top, memory,
         m_dirty.left, m_dirty.top, SRCINVERT);
  RestoreDC(memory, saved);
  DeleteDC(memory);
  ReleaseDC(m_window, windowDc);
}

// Works from the bitmap and area the last Draw left, and changes neither. Each Draw therefore
// needs exactly one Erase: a second one would put the picture back.
void CRubberBandDrawing::Erase() {
  if (IsDirtyEmpty() || !m_bitmap || !m_window) return;
  HDC windowDc = GetDC(m_window);
  if (!windowDc) return;
  HDC memory = CreateCompatibleDC(windowDc);
  if (memory) {
    const int saved = SaveDC(memory);
    SelectObject(memory, m_bitmap);
    BitBlt(windowDc, m_dirty.left, m_dirty.top, m_dirty.right - m_dirty.left, m_dirty.bottom - m_dirty.top, memory,
           m_dirty.left, m_dirty.top, SRCINVERT);
    RestoreDC(memory, saved);
    DeleteDC(memory);
  }
  ReleaseDC(m_window, windowDc);
}
