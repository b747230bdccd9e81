// CView and CScrollView.
#include "platform/framework/view.h"

#include "platform/controls/controls.h"
#include "platform/framework/document.h"
#include "platform/framework/frame.h"
#include "platform/framework/gdiobj.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
  return TRUE;
}

int CView::OnCreate(CREATESTRUCT* cs) {
  if (Default() == -1) return -1;
  auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
  if (m_pDocument) m_pDocument->RemoveView(this);
  Default();
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL activate, CView*, CView*) {
  if (activate) ::SetFocus(m_hWnd);
}

void CView::OnPrepareDC(CDC*) {}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, handlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, handlerInfo);
}

BEGIN_MESSAGE_MAP(CScrollView, CView)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

void CScrollView::SetScrollSizes(int mapMode, CSize total, CSize page, CSize line) {
  mapMode_ = mapMode;
  total_ = total;
  page_ = page.cx || page.cy ? page : CSize(total.cx / 10, total.cy / 10);
  line_ = line.cx || line.cy ? line : CSize(page_.cx / 10, page_.cy / 10);
  if (line_.cx < 1) line_.cx = 1;
  if (line_.cy < 1) line_.cy = 1;
  UpdateBars();
}

void CScrollView::UpdateBars() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int bars[2] = {SB_HORZ, SB_VERT};
  const LONG totals[2] = {total_.cx, total_.cy};
  const LONG sizes[2] = {client.Width(), client.Height()};
  LONG* positions[2] = {&pos_.x, &pos_.y};
  for (int i = 0; i < 2; ++i) {
    int range = totals[i] > sizes[i] ? static_cast<int>(totals[i] - sizes[i]) : 0;
    if (*positions[i] > range) *positions[i] = range;
    SetScrollRange(bars[i], 0, range, FALSE);
    SetScrollPos(bars[i], static_cast<int>(*positions[i]), TRUE);
  }
}

void CScrollView::ScrollToPosition(CPoint p) {
  CRect client;
  GetClientRect(&client);
  LONG maxX = total_.cx > client.Width() ? total_.cx - client.Width() : 0;
  LONG maxY = total_.cy > client.Height() ? total_.cy - client.Height() : 0;
  p.x = p.x < 0 ? 0 : p.x > maxX ? maxX : p.x;
  p.y = p.y < 0 ? 0 : p.y > maxY ? maxY : p.y;
  if (p == pos_) return;
  pos_ = p;
  SetScrollPos(SB_HORZ, static_cast<int>(pos_.x));
  SetScrollPos(SB_VERT, static_cast<int>(pos_.y));
  Invalidate(TRUE);
}

void CScrollView::OnPrepareDC(CDC* dc) {
  dc->SetMapMode(mapMode_);
  dc->SetViewportOrg(static_cast<int>(-pos_.x), static_cast<int>(-pos_.y));
}

void CScrollView::OnSize(UINT, int, int) {
  Default();
  UpdateBars();
}

int CScrollView::NewPosition(int bar, UINT code, UINT thumb) const {
  bool horz = bar == SB_HORZ;
  int pos = static_cast<int>(horz ? pos_.x : pos_.y);
  int line = static_cast<int>(horz ? line_.cx : line_.cy);
  int page = static_cast<int>(horz ? page_.cx : page_.cy);
  int total = static_cast<int>(horz ? total_.cx : total_.cy);
  switch (code) {
    case SB_LINEUP: return pos - line;
    case SB_LINEDOWN: return pos + line;
    case SB_PAGEUP: return pos - page;
    case SB_PAGEDOWN: return pos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return static_cast<int>(thumb);
    case SB_TOP: return 0;
    case SB_BOTTOM: return total;
    default: return pos;
  }
}

void CScrollView::OnHScroll(UINT code, UINT pos, CWnd*) {
  ScrollToPosition(CPoint(NewPosition(SB_HORZ, code, pos), static_cast<int>(pos_.y)));
}

void CScrollView::OnVScroll(UINT code, UINT pos, CWnd*) {
  ScrollToPosition(CPoint(static_cast<int>(pos_.x), NewPosition(SB_VERT, code, pos)));
}
