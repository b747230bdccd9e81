// CMDIFrameWnd and CMDIChildWnd: the MDI client under the main frame,
// children made through it, command routing through the active child,
// per-child menus and titles, the keys that switch children.
#include "platform/framework/mdi_frame.h"

#include "platform/framework/app.h"
#include "platform/framework/control_bars.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/document.h"
#include "platform/framework/view.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {

// A menu's Window popup: the one before the last (the last is Help).
HMENU WindowMenuOf(HMENU menu) {
  int count = menu ? ::GetMenuItemCount(menu) : 0;
  return count >= 2 ? ::GetSubMenu(menu, count - 2) : nullptr;
}

// What the child's creation hands to the client.
struct ChildRequest {
  HWND client;
  MDICREATESTRUCT create;
};

HWND MakeChild(void* request) {
  auto* r = static_cast<ChildRequest*>(request);
  return reinterpret_cast<HWND>(::SendMessage(r->client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&r->create)));
}

}  // namespace

// --- CMDIFrameWnd ---

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
  ON_WM_DESTROY()
  ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
  ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTileHorz)
  ON_COMMAND(ID_WINDOW_TILE_VERT, OnWindowTileVert)
  ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
END_MESSAGE_MAP()

void CMDIFrameWnd::OnWindowNew() {
  CMDIChildWnd* active = MDIGetActive();
  CDocument* doc = active ? active->GetActiveDocument() : nullptr;
  CDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
  if (!tmpl) return;
  // The new window is made like the active one.
  CFrameWnd* frame = tmpl->CreateNewFrame(doc, active);
  if (frame) tmpl->InitialUpdateFrame(frame, doc, TRUE);
}

BOOL CMDIFrameWnd::OnCreateClient(CREATESTRUCT* cs, CCreateContext*) {
  m_hMenuDefault = cs->hMenu;
  CLIENTCREATESTRUCT ccs{WindowMenuOf(m_hMenuDefault), AFX_IDM_FIRST_MDICHILD};
  CRect r;
  GetClientRect(&r);
  m_hWndMDIClient = ::CreateWindowEx(0, "mdiclient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                     r.Width(), r.Height(), m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(AFX_IDW_PANE_FIRST)),
                                     nullptr, &ccs);
  return m_hWndMDIClient != nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
  if (!m_hWndMDIClient) return nullptr;
  auto h = reinterpret_cast<HWND>(
      ::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
  return DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(h));
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
  ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

void CMDIFrameWnd::MDINext() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }

void CMDIFrameWnd::MDICascade() { ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }

void CMDIFrameWnd::MDITile(UINT how) { ::SendMessage(m_hWndMDIClient, WM_MDITILE, how, 0); }

void CMDIFrameWnd::SetFrameMenu(HMENU frameMenu) {
  HMENU menu = frameMenu ? frameMenu : m_hMenuDefault;
  if (!m_hWndMDIClient || !menu || ::GetMenu(m_hWnd) == menu) return;
  ::SendMessage(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(menu),
                reinterpret_cast<LPARAM>(WindowMenuOf(menu)));
  ::DrawMenuBar(m_hWnd);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) {
  // The active child's route goes on to this frame and the application.
  if (CMDIChildWnd* child = MDIGetActive()) return child->OnCmdMsg(nID, nCode, pExtra, handlerInfo);
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, handlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
  // The active child's keys first, wherever the keyboard is (the frame
  // itself holds it while nothing inside has the focus).
  // A message inside the child has been offered to it on its way up.
  CMDIChildWnd* child = MDIGetActive();
  bool inside = false;
  for (HWND h = msg->hwnd; h && child && !inside; h = ::GetParent(h)) inside = h == child->m_hWnd;
  if (child && !inside && child->PreTranslateMessage(msg)) return TRUE;
  if (m_hWndMDIClient && ::TranslateMDISysAccel(m_hWndMDIClient, msg)) return TRUE;
  return CFrameWnd::PreTranslateMessage(msg);
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefFrameProc(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::RecalcLayout() {
  CRect rest;
  GetClientRect(&rest);
  RepositionBars(this, rest);
  if (m_hWndMDIClient) ::MoveWindow(m_hWndMDIClient, rest.left, rest.top, rest.Width(), rest.Height(), TRUE);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  BOOL maximized = FALSE;
  CMDIChildWnd* child = MDIGetActive(&maximized);
  CDocument* doc = child ? child->GetActiveDocument() : nullptr;
  // A maximised child's title is added by the frame's default procedure,
  // in brackets.
  if (maximized) doc = nullptr;
  SetWindowText(addToTitle && doc ? m_strTitle + " - " + child->NumberedTitle(doc) : m_strTitle);
}

void CMDIFrameWnd::OnDestroy() {
  // The frame's own menu goes with the window; the children's menus are theirs.
  if (m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault) ::SetMenu(m_hWnd, m_hMenuDefault);
  CFrameWnd::OnDestroy();
}

// --- CMDIChildWnd ---

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivate)
END_MESSAGE_MAP()

CMDIChildWnd::~CMDIChildWnd() {
  if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
  m_hAccelTable = nullptr;
}

BOOL CMDIChildWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
  frame_ = DYNAMIC_DOWNCAST(CMDIFrameWnd, parent ? parent : AfxGetMainWnd());
  if (!frame_ || !frame_->m_hWndMDIClient) {
    delete this;
    return FALSE;
  }
  char text[1024] = "";
  ::LoadString(nullptr, idResource, text, sizeof text);
  CString title(text);
  if (int nl = title.Find('\n'); nl >= 0) title = title.Left(nl);
  if (m_strTitle.IsEmpty()) m_strTitle = title;
  m_hMenuShared = ::LoadMenu(nullptr, MAKEINTRESOURCE(idResource));
  if (!m_hAccelTable) m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(idResource));
  // A child is never a popup; the client gives it its caption and borders.
  // The class may still change the style (a frame with scroll bars of its
  // own) and its window class before the window is made.
  CREATESTRUCT cs{};
  cs.lpCreateParams = context;
  cs.hwndParent = frame_->m_hWndMDIClient;
  cs.cx = cs.cy = cs.x = cs.y = CW_USEDEFAULT;
  cs.style = static_cast<LONG>((style & ~WS_POPUP) | WS_CHILD);
  cs.lpszName = m_strTitle.c_str();
  if (!PreCreateWindow(cs)) {
    delete this;
    return FALSE;
  }
  ChildRequest request{frame_->m_hWndMDIClient,
                       MDICREATESTRUCT{cs.lpszClass, m_strTitle.c_str(), nullptr, CW_USEDEFAULT, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT,
                                       (static_cast<DWORD>(cs.style) & ~WS_POPUP) | WS_CHILD,
                                       reinterpret_cast<LPARAM>(context)}};
  bool met = false;
  if (CreateThrough(&MakeChild, &request, &met)) return TRUE;
  // A window that met this object and failed has deleted it (PostNcDestroy).
  if (!met) delete this;
  return FALSE;
}

int CMDIChildWnd::OnCreate(CREATESTRUCT* cs) {
  // The client passes the MDICREATESTRUCT, whose lParam carries the creation context.
  const auto* mcs = static_cast<const MDICREATESTRUCT*>(cs->lpCreateParams);
  auto* context = mcs ? reinterpret_cast<CCreateContext*>(mcs->lParam) : nullptr;
  return OnCreateClient(cs, context) ? 0 : -1;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const { return frame_; }

void CMDIChildWnd::MDIActivate() {
  if (frame_) frame_->MDIActivate(const_cast<CMDIChildWnd*>(this));
}

void CMDIChildWnd::MDIDestroy() {
  if (frame_) ::SendMessage(frame_->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

BOOL CMDIChildWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) {
  // The active view (and through it its document), this frame, the main frame, the application.
  if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, handlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, handlerInfo)) return TRUE;
  if (frame_ && frame_->CWnd::OnCmdMsg(nID, nCode, pExtra, handlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, handlerInfo);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefMDIChildProc(m_hWnd, message, wParam, lParam);
}

void CMDIChildWnd::ActivateFrame(int cmdShow) {
  ShowWindow(cmdShow == -1 ? SW_SHOW : cmdShow);
  MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  CDocument* doc = GetActiveDocument();
  SetWindowText(addToTitle && doc ? NumberedTitle(doc) : m_strTitle);
  if (frame_ && frame_->MDIGetActive() == this) frame_->OnUpdateFrameTitle(addToTitle);
}

namespace {
// The active view of the child frame window h, or null.
CView* ActiveViewOf(HWND h) {
  auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h));
  return frame ? frame->GetActiveView() : nullptr;
}
}  // namespace

LRESULT CMDIChildWnd::OnMDIActivate(WPARAM deactivated, LPARAM activated) {
  HWND from = reinterpret_cast<HWND>(deactivated);
  HWND to = reinterpret_cast<HWND>(activated);
  // The views hear of it as the frames change: the one left first.
  if (from == m_hWnd && from != to) {
    if (CView* view = GetActiveView()) view->OnActivateView(FALSE, ActiveViewOf(to), view);
  }
  if (to != m_hWnd || !frame_) return 0;
  frame_->SetFrameMenu(m_hMenuShared);
  frame_->OnUpdateFrameTitle(TRUE);
  if (from != to)
    if (CView* view = GetActiveView()) view->OnActivateView(TRUE, view, ActiveViewOf(from));
  return 0;
}

void CMDIChildWnd::OnDestroy() {
  // The client forgets this child here and activates the next one.
  CFrameWnd::OnDestroy();
  if (!frame_ || !frame_->m_hWnd) return;
  if (::GetMenu(frame_->m_hWnd) == m_hMenuShared) frame_->SetFrameMenu(nullptr);
  if (!frame_->MDIGetActive()) frame_->OnUpdateFrameTitle(TRUE);
}
