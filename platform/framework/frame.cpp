// CFrameWnd: creation with its view, command routing, menu state updates,
// accelerators, title and close.
#include "platform/framework/frame.h"

#include "platform/framework/app.h"
#include "platform/framework/control_bars.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/document.h"
#include "platform/framework/menu.h"
#include "platform/framework/view.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_INITMENUPOPUP()
  ON_MESSAGE(WM_MENUSELECT, OnMenuSelect)
  ON_MESSAGE(WM_ENABLE, OnEnable)
END_MESSAGE_MAP()

LRESULT CFrameWnd::OnEnable(WPARAM enable, LPARAM) {
  LRESULT r = Default();
  // A top-level frame is disabled only while something modal runs over it.
  if (!(GetStyle() & WS_CHILD) && activeView_) activeView_->SendMessage(WM_FRAME_MODALSTATE, enable ? FALSE : TRUE);
  return r;
}

CFrameWnd::~CFrameWnd() {
  if (ownsAccel_ && m_hAccelTable) DestroyAcceleratorTable(m_hAccelTable);
}

void CFrameWnd::PostNcDestroy() {
  if (!loading_) delete this;
}

BOOL CFrameWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
  char text[1024] = "";
  LoadString(nullptr, idResource, text, sizeof text);
  CString title(text);
  int nl = title.Find('\n');
  if (nl >= 0) title = title.Left(nl);
  if (m_strTitle.IsEmpty()) m_strTitle = title;
  HMENU menu = ::LoadMenu(nullptr, MAKEINTRESOURCE(idResource));
  if (!m_hAccelTable) {
    m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(idResource));
    ownsAccel_ = m_hAccelTable != nullptr;
  }
  loading_ = true;
  BOOL ok = CreateEx(0, nullptr, m_strTitle, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                     parent ? parent->m_hWnd : nullptr, menu, context);
  loading_ = false;
  if (!ok) {
    if (menu) ::DestroyMenu(menu);
    delete this;
    return FALSE;
  }
  return TRUE;
}

int CFrameWnd::OnCreate(CREATESTRUCT* cs) {
  auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
  return OnCreateClient(cs, context) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(CREATESTRUCT*, CCreateContext* context) {
  if (!context || !context->m_pNewViewClass) return TRUE;
  return CreateView(context) != nullptr;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
  CObject* made = context->m_pNewViewClass->CreateObject();
  auto* view = DYNAMIC_DOWNCAST(CWnd, made);
  if (!view) {
    delete made;
    return nullptr;
  }
  CRect client;
  GetClientRect(&client);
  // A view that fails to appear has deleted itself (PostNcDestroy) or never existed.
  bool isView = view->IsKindOf(RUNTIME_CLASS(CView));
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, this, id, context)) {
    if (!isView) delete view;
    return nullptr;
  }
  if (isView && !activeView_) activeView_ = static_cast<CView*>(view);
  return view;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* old = activeView_;
  if (view == old) return;
  activeView_ = view;
  if (!notify) return;
  if (old) old->OnActivateView(FALSE, view, old);
  if (view) view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() const { return activeView_ ? activeView_->GetDocument() : nullptr; }

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible) {
  if (doc)
    for (POSITION p = doc->GetFirstViewPosition(); p;) {
      CView* v = doc->GetNextView(p);
      if (v->GetParentFrame() == this) v->OnInitialUpdate();
    }
  if (activeView_) activeView_->OnActivateView(TRUE, activeView_, nullptr);
  OnUpdateFrameTitle(TRUE);
  if (makeVisible) ActivateFrame();
  // A visible frame counts among its document's windows.
  if (doc) doc->UpdateFrameCounts();
}

void CFrameWnd::ActivateFrame(int cmdShow) {
  ShowWindow(cmdShow == -1 ? SW_SHOW : cmdShow);
  ::SetActiveWindow(m_hWnd);
}

CString CFrameWnd::NumberedTitle(CDocument* doc) const {
  if (!doc) return CString();
  CString title = doc->GetTitle();
  if (m_nWindow > 0) {
    CString number;
    number.Format(":%d", m_nWindow);
    title += number;
  }
  return title;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  CDocument* doc = GetActiveDocument();
  if (!addToTitle || !doc) {
    SetWindowText(m_strTitle);
    return;
  }
  SetWindowText(m_strTitle.IsEmpty() ? NumberedTitle(doc) : m_strTitle + " - " + NumberedTitle(doc));
}

void CFrameWnd::RecalcLayout() {
  CRect client;
  GetClientRect(&client);
  // The control bars take their edges; the view the rest.
  RepositionBars(this, client);
  if (!activeView_ || !activeView_->m_hWnd) return;
  activeView_->MoveWindow(client);
}

void CFrameWnd::OnSetFocus(CWnd*) {
  if (activeView_ && activeView_->m_hWnd && ::IsWindowVisible(activeView_->m_hWnd))
    ::SetFocus(activeView_->m_hWnd);
  else
    Default();
}

void CFrameWnd::OnSize(UINT, int, int) {
  Default();
  RecalcLayout();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) {
  if (activeView_ && activeView_->OnCmdMsg(nID, nCode, pExtra, handlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, handlerInfo)) return TRUE;
  // A document frame owned by the main frame: the main frame's own handlers next.
  CWinApp* app = AfxGetApp();
  CWnd* main = app ? app->m_pMainWnd : nullptr;
  if (main && main != this && main->m_hWnd && ::GetWindow(m_hWnd, GW_OWNER) == main->m_hWnd &&
      main->CWnd::OnCmdMsg(nID, nCode, pExtra, handlerInfo))
    return TRUE;
  return app && app->OnCmdMsg(nID, nCode, pExtra, handlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message < WM_KEYDOWN || msg->message > WM_SYSCHAR) return FALSE;
  HACCEL table = m_hAccelTable;
  if (CDocument* doc = GetActiveDocument(); doc && doc->GetDocTemplate() && doc->GetDocTemplate()->m_hAccelTable)
    table = doc->GetDocTemplate()->m_hAccelTable;
  return table && ::TranslateAccelerator(m_hWnd, table, msg);
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu) {
  if (sysMenu || !popup) return;
  CCmdUI state;
  state.m_pMenu = popup;
  int count = popup->GetMenuItemCount();
  for (int i = 0; i < count; ++i) {
    UINT id = popup->GetMenuItemID(i);
    if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separators and popups
    state.m_nID = id;
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nIndexMax = static_cast<UINT>(count);
    // System commands are the window's own; they are never greyed for want of a handler.
    state.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
    // An update that put in or took out items (the recent file list) moves the rest.
    int now = popup->GetMenuItemCount();
    i += now - count;
    count = now;
  }
}

namespace {

// Ids from here up are the window's own commands (Move, Size, Close, the
// window list), as the menu update above treats them too.
constexpr UINT kFirstWindowCommand = 0xF000;

// The text of string id up to its first line break ("" when the program
// has no such string).
CString PromptText(UINT id) {
  char text[512] = "";
  if (id == 0 || ::LoadString(nullptr, id, text, sizeof text) <= 0) return CString();
  CString prompt(text);
  int nl = prompt.Find('\n');
  return nl >= 0 ? prompt.Left(nl) : prompt;
}

}  // namespace

LRESULT CFrameWnd::OnMenuSelect(WPARAM item, LPARAM menu) {
  const UINT id = LOWORD(item), flags = HIWORD(item);
  // The menus closing (flags 0xFFFF without a menu) has the popup bit set
  // too, so only a command item gets a prompt of its own.
  const bool closing = menu == 0 && flags == 0xFFFF;
  // The window's own commands have no prompts: their ids are where the
  // programs keep other texts of theirs, which would otherwise stand in
  // the bar as a prompt.
  const bool windowCommand = (flags & MF_SYSMENU) || id >= kFirstWindowCommand;
  CString text;
  if (menu != 0 && !(flags & (MF_POPUP | MF_SEPARATOR)) && !windowCommand) text = PromptText(id);
  const CString idle = PromptText(AFX_IDS_IDLEMESSAGE);
  if (text.IsEmpty()) text = idle;
  if (!idle.IsEmpty()) {
    menuHelpShown_ = !closing;
    SetMessageText(text);
    return 0;
  }
  // A program without an idle text keeps its own status line (counts,
  // states) in the message pane: what stood there before the menus opened
  // comes back when they close, instead of an empty pane. A text the
  // program writes while the menus are open is its newer line, and is the
  // one kept.
  const CString shown = MessageText();
  if (closing) {
    if (menuHelpShown_ && shown == menuText_) SetMessageText(textBeforeMenu_);
    menuHelpShown_ = false;
    return 0;
  }
  if (!menuHelpShown_ || shown != menuText_) textBeforeMenu_ = shown;
  menuHelpShown_ = true;
  menuText_ = text;
  SetMessageText(text);
  return 0;
}

CString CFrameWnd::MessageText() const {
  HWND bar = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR);
  auto* status = dynamic_cast<CStatusBar*>(CWnd::FromHandlePermanent(bar));
  if (!status) return CString();
  const int pane = status->CommandToIndex(ID_SEPARATOR);
  return pane < 0 ? CString() : status->GetPaneText(pane);
}

void CFrameWnd::SetMessageText(const char* text) {
  if (HWND bar = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR))
    ::SendMessage(bar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void CFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    if (!app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
    if (m_hWnd) DestroyWindow();
    return;
  }
  if (CDocument* doc = GetActiveDocument()) {
    if (!doc->CanCloseFrame(this)) return;
    // The last frame of the document closes the document (and with it this frame).
    bool other = false;
    for (POSITION p = doc->GetFirstViewPosition(); p;)
      if (doc->GetNextView(p)->GetParentFrame() != this) other = true;
    if (!other) {
      doc->OnCloseDocument();
      return;
    }
  }
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    PostQuitMessage(0);
  }
  activeView_ = nullptr;
  Default();
}
