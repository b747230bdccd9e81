// The drawing wrappers over the drawing layer, with their temporary objects.
#include "platform/framework/gdiobj.h"

#include <memory>
#include <unordered_map>

#include "platform/framework/wnd.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resgdi.h"

// Wraps drawing-layer handles in objects whose lifetime decides when the handles are released.
// Pens, brushes, fonts and bitmaps pass a newly made handle through Attach, which makes the
// wrapper its owner; CDC's drawing methods forward to the global functions with m_hDC. FromHandle
// instead finds or makes a borrowed wrapper in one of two shared maps, and its pointers last only
// until DeleteTempMap.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)

namespace {
// The map owns each wrapper through a unique_ptr, so a pointer handed out stays good when the map
// grows, and asking twice for one handle gives the same object. A null handle gets no entry.
template <class T, class H>
T* TempObject(std::unordered_map<H, std::unique_ptr<T>>& map, H h, void (*set)(T*, H)) {
  if (!h) return nullptr;
  auto& slot = map[h];
  if (!slot) {
    slot = std::make_unique<T>();
    set(slot.get(), h);
  }
  return slot.get();
}
std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>& TempObjects() {
  static std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> m;
  return m;
}
std::unordered_map<HDC, std::unique_ptr<CDC>>& TempDCs() {
  static std::unordered_map<HDC, std::unique_ptr<CDC>> m;
  return m;
}
}  // namespace

namespace kstv::framework {
CDC* DCFromHandle(void* h) { return CDC::FromHandle(h); }
}  // namespace kstv::framework

CGdiObject* CGdiObject::FromHandle(HGDIOBJ obj) {
  // Only m_hObject is filled in; owned_ stays false, so destroying the wrapper leaves the drawing
  // object alone.
  return TempObject<CGdiObject, HGDIOBJ>(TempObjects(), obj, [](CGdiObject* o, HGDIOBJ h) { o->m_hObject = h; });
}
void CGdiObject::DeleteTempMap() {
  for (auto& [h, o] : TempObjects()) o->m_hObject = nullptr;
  TempObjects().clear();
}
// Takes ownership. A wrapper that already holds a handle refuses and keeps its own, so call
// DeleteObject before reusing it. A null handle, as from a failed creation, also gives FALSE.
BOOL CGdiObject::Attach(HGDIOBJ obj) {
  if (m_hObject || !obj) return FALSE;
  m_hObject = obj;
  owned_ = true;
  return TRUE;
}
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  owned_ = false;
  return h;
}
BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Read before Detach, which resets owned_. A borrowed or stock handle is just let go, and that
  // counts as success.
  bool owned = owned_;
  HGDIOBJ h = Detach();
  return owned ? ::DeleteObject(h) : TRUE;
}
BOOL CGdiObject::CreateStockObject(int index) {
  // Stock objects are never deleted: taken without ownership.
  if (m_hObject) return FALSE;
  m_hObject = ::GetStockObject(index);
  owned_ = false;
  return m_hObject != nullptr;
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
BOOL CFont::CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirect(font)); }
BOOL CFont::CreatePointFont(int pointSizeTenths, const char* faceName) {
  LOGFONT lf{};
  // Tenths of a point to pixels: 720 is 72 points per inch times ten, and adding 360 rounds to the
  // nearest. For 90, (8640 + 360) / 720 gives 12, so lfHeight is -12; the minus sign asks for
  // character height, not cell height.
  lf.lfHeight = -((pointSizeTenths * 96 + 360) / 720);
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", faceName);
  return CreateFontIndirect(&lf);
}
BOOL CBitmap::LoadBitmap(UINT id) {
  return Attach(::LoadBitmap(nullptr, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id))));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

CDC::~CDC() {
  if (m_hDC) DeleteDC();
}
CDC* CDC::FromHandle(HDC dc) {
  return TempObject<CDC, HDC>(TempDCs(), dc, [](CDC* o, HDC h) { o->m_hDC = o->m_hAttribDC = h; });
}
void CDC::DeleteTempMap() {
  // CDC has no ownership flag, and its destructor deletes whatever m_hDC holds. Without this step,
  // clear would delete the borrowed contexts along with their wrappers.
  for (auto& [h, o] : TempDCs()) o->m_hDC = o->m_hAttribDC = nullptr;
  TempDCs().clear();
}
BOOL CDC::Attach(HDC dc) {
  if (m_hDC || !dc) return FALSE;
  m_hDC = m_hAttribDC = dc;
  return TRUE;
}
HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return h;
}
BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }
BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

// The answer is a plain CGdiObject even when a pen or font was selected, and null when the call
// returns no handle. It goes stale at the next DeleteTempMap, so don't store it.
CGdiObject* CDC::SelectObject(CGdiObject* obj) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, obj ? obj->m_hObject : nullptr));
}
CGdiObject* CDC::SelectStockObject(int index) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}
int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
COLORREF CDC::SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
COLORREF CDC::SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
int CDC::SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
int CDC::SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
CPoint CDC::SetViewportOrg(int x, int y) {
  POINT old{0, 0};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return old;
}
CPoint CDC::SetWindowOrg(int x, int y) {
  POINT old{0, 0};
  ::SetWindowOrgEx(m_hDC, x, y, &old);
  return old;
}
CPoint CDC::GetViewportOrg() const {
  POINT p{0, 0};
  ::GetViewportOrgEx(m_hDC, &p);
  return p;
}
void CDC::LPtoDP(POINT* pts, int count) const { ::LPtoDP(m_hDC, pts, count); }
void CDC::DPtoLP(POINT* pts, int count) const { ::DPtoLP(m_hDC, pts, count); }
CPoint CDC::MoveTo(int x, int y) {
  POINT old{0, 0};
  ::MoveToEx(m_hDC, x, y, &old);
  return old;
}
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
BOOL CDC::Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
BOOL CDC::Polyline(const POINT* pts, int count) { return ::Polyline(m_hDC, pts, count); }
BOOL CDC::Polygon(const POINT* pts, int count) { return ::Polygon(m_hDC, pts, count); }
void CDC::FillRect(const RECT* r, CBrush* brush) { ::FillRect(m_hDC, r, brush ? brush->m_hObject : nullptr); }
void CDC::FillSolidRect(const RECT* r, COLORREF c) {
  // The brush owns its drawing object and deletes it on return, after the fill.
  CBrush brush(c);
  FillRect(r, &brush);
}
COLORREF CDC::SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, xSrc, ySrc, rop);
}
BOOL CDC::TextOut(int x, int y, const char* text, int count) { return ::TextOut(m_hDC, x, y, text, count); }
int CDC::DrawText(const char* text, int count, RECT* r, UINT format) {
  return ::DrawText(m_hDC, text, count, r, format);
}
CSize CDC::GetTextExtent(const char* text, int count) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32(m_hDC, text, count, &s);
  return CSize(s.cx, s.cy);
}
int CDC::GetClipBox(RECT* r) const { return ::GetClipBox(m_hDC, r); }

CClientDC::CClientDC(CWnd* wnd) : hwnd_(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(hwnd_)); }
// A context from GetDC is released, not deleted. Detach leaves m_hDC null, so ~CDC, which runs
// next, skips DeleteDC.
CClientDC::~CClientDC() { ::ReleaseDC(hwnd_, Detach()); }
CWindowDC::CWindowDC(CWnd* wnd) : hwnd_(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetWindowDC(hwnd_)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(hwnd_, Detach()); }
// wnd must not be null here, unlike for the client and window contexts. BeginPaint fills m_ps, and
// the destructor hands the same record to EndPaint.
CPaintDC::CPaintDC(CWnd* wnd) : m_ps{}, hwnd_(wnd->m_hWnd) { Attach(::BeginPaint(hwnd_, &m_ps)); }
CPaintDC::~CPaintDC() {
  Detach();
  ::EndPaint(hwnd_, &m_ps);
}
