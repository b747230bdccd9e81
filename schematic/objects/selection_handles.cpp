// Selection handles: their squares, drawing and erasing, and the handle
// list of a selection with its repaint of the area the handles covered.
#include "schematic/objects/selection_handles.h"

#include "schematic/objects/device_settings.h"
#include "schematic/objects/output_device.h"

// Two points are converted, not one length, so any offset in the device mapping cancels out and
// only the scale remains. If 9 pixels come to 18 page units, half is 9 and the square runs from 9
// below to 9 above the point on both axes. The list's origin is not added here; callers that need
// it add it themselves.
CSchRect CHandle::GetRect() const {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return CSchRect();
  int cy = m_size, cx = m_size;
  CSchPoint zero(0, 0), corner(cx, cy);
  device->DeviceToLogical(&zero);
  device->DeviceToLogical(&corner);
  int half = (corner.x - zero.x) / 2;
  // An axis that runs against the device's gives a negative difference; without the sign change
  // left and right would be exchanged.
  if (half < 0) half = -half;
  if (half < 1) half = 1;
  return CSchRect(m_point.x - half, m_point.y - half, m_point.x + half, m_point.y + half);
}

namespace {

int DrawSquare(const CHandle& handle, const CSchPoint& origin, bool erase) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  // Erasing paints frame and fill in the background colour, in copy mode. It does not bring back
  // what lay under the square, which is why EraseAll also invalidates the area.
  const COLORREF pen = erase ? device->GetBackgroundColor() : 0x000000;
  const COLORREF fill = erase ? device->GetBackgroundColor() : 0xffffff;
  CScopedLineColor colour(device, pen);
  CScopedFillColor fillColour(device, fill);
  CScopedLineWidth width(device, 0);
  CScopedDrawMode mode(device, DRAWMODE_COPY);
  CSchPoint at;
  OffsetPoint(&at, handle.m_point, origin);
  device->DrawHandle(at, handle.m_size, handle.m_size);
  return 1;
}

}  // namespace

int CHandle::Draw(const CSchPoint& origin) const { return DrawSquare(*this, origin, false); }

int CHandle::Erase(const CSchPoint& origin) const { return DrawSquare(*this, origin, true); }

CHandleList::~CHandleList() { Clear(); }

// Counts along the list on each call. A negative index or one past the end matches no node and
// gives null.
CHandle* CHandleList::GetAt(int i) const {
  int index = 0;
  for (CPtrDListNode* node = m_handles.GetHead(); node; node = node->next, ++index) {
    if (index == i) return static_cast<CHandle*>(node->data);
  }
  return nullptr;
}

void CHandleList::Clear() {
  // Only the handle is deleted in the loop, not its node, so node->next can still be read;
  // RemoveAll then drops the nodes.
  for (CPtrDListNode* node = m_handles.GetHead(); node; node = node->next) delete static_cast<CHandle*>(node->data);
  m_handles.RemoveAll();
}

void CHandleList::AddHandles(const CSchPoint* points, const int* codes, int count) {
  for (int i = 0; i < count; ++i) {
    bool known = false;
    // The search also sees handles added earlier in this call, so a closed outline that repeats
    // its first vertex gets one handle there, with the first code given.
    for (CPtrDListNode* node = m_handles.GetHead(); node && !known; node = node->next) {
      known = static_cast<CHandle*>(node->data)->m_point == points[i];
    }
    if (!known) m_handles.AddTail(new CHandle(points[i], CHandle::kItemHandleSize, codes[i]));
  }
}

CHandle* CHandleList::FindAt(const CSchPoint& point) const {
  // Handles are stored relative to the origin, so the point is brought to them: with origin (100,
  // 50), point (103, 52) is tested as (3, 2).
  const CSchPoint p(point.x - m_origin.x, point.y - m_origin.y);
  for (CPtrDListNode* node = m_handles.GetHead(); node; node = node->next) {
    CHandle* handle = static_cast<CHandle*>(node->data);
    if (CBox::Contains(handle->GetRect(), p)) return handle;
  }
  return nullptr;
}

int CHandleList::DrawAll() const {
  for (CPtrDListNode* node = m_handles.GetHead(); node; node = node->next) {
    static_cast<CHandle*>(node->data)->Draw(m_origin);
  }
  return 1;
}

int CHandleList::EraseAll(int whole) const {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  // covered grows to hold the squares, points to hold just their centres; the difference between
  // the two is the rim that the bands repaint.
  CSchRect covered, points;
  bool first = true;
  for (CPtrDListNode* node = m_handles.GetHead(); node; node = node->next) {
    const CHandle* handle = static_cast<CHandle*>(node->data);
    handle->Erase(m_origin);
    const CSchRect r = handle->GetRect();
    // The first handle sets both rectangles. Growing them from an empty rectangle would wrongly
    // draw in the point (0, 0).
    if (first) {
      covered = r;
      points = CSchRect(handle->m_point, handle->m_point);
      first = false;
      continue;
    }
    if (r.left < covered.left) covered.left = r.left;
    if (r.top < covered.top) covered.top = r.top;
    if (r.right > covered.right) covered.right = r.right;
    if (r.bottom > covered.bottom) covered.bottom = r.bottom;
    if (handle->m_point.x < points.left) points.left = handle->m_point.x;
    if (handle->m_point.y < points.top) points.top = handle->m_point.y;
    if (handle->m_point.x > points.right) points.right = handle->m_point.x;
    if (handle->m_point.y > points.bottom) points.bottom = handle->m_point.y;
  }
  if (first) return 1;
  covered.Offset(m_origin.x, m_origin.y);
  if (whole) {
    device->Invalidate(&covered, false);
    return 1;
  }
  // Only the bands between the handles' points and the outer edge of their
  // squares: the inside of the selection needs no repaint.
  points.Offset(m_origin.x, m_origin.y);
  // The bands go round like a pinwheel without overlapping. For points (0, 0) to (100, 50) and a
  // half of 4 they are (-4, -4, 0, 50), (0, -4, 104, 0), (100, 0, 104, 54) and (-4, 50, 100, 54).
  const CSchRect bands[4] = {
      CSchRect(covered.left, covered.top, points.left, points.bottom),
      CSchRect(points.left, covered.top, covered.right, points.top),
      CSchRect(points.right, points.top, covered.right, covered.bottom),
      CSchRect(covered.left, points.bottom, points.right, covered.bottom),
  };
  for (const CSchRect& band : bands) device->Invalidate(&band, false);
  return 1;
}

// The sum is complete before it is assigned, so out may be the same object as point or delta.
void OffsetPoint(CSchPoint* out, const CSchPoint& point, const CSchPoint& delta) {
  *out = CSchPoint(point.x + delta.x, point.y + delta.y);
}
