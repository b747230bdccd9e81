// The viewer's main frame, child frames, status line and About box.
#include "zovad/program/frames.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/framework/app.h"
#include "platform/framework/dialog.h"
#include "platform/framework/ids.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/strings.h"
#include "platform/window/dropfiles.h"
#include "platform/window/mdi.h"
#include "platform/window/window.h"
#include "common/msgbox.h"
#include "plot/model/plot_host.h"
#include "plot/window/plot_clipboard.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "zovad/app/viewer_host.h"
#include "zovad/commands/command_language.h"
#include "zovad/data/data_file_loading.h"
#include "zovad/program/ipc_client.h"
#include "zovad/program/resource_ids.h"
#include "zovad/program/zovad_app.h"

namespace {

constexpr char kToolbarProfile[] = "Toolbar";
// The environment may name a PNG file into which the main window is saved
// as the program closes it (a headless run shows nothing otherwise).
constexpr char kCaptureVariable[] = "KSTV_ZOVAD_CAPTURE";
// The release the About box names.
constexpr char kVersionText[] = "Version 8.0 - December 2026";

CMainFrame* g_mainFrame = nullptr;
CZovadAppWindow* g_appWindow = nullptr;

// The resources the application window names.
constexpr char kAppIcon[] = "DedovOvav";
constexpr char kAppMenu[] = "RidorIvid";
constexpr char kAppAccelerators[] = "DavirEdaro";
// The low word of WM_ACTIVATE's wParam when the window is deactivated.
constexpr unsigned kDeactivated = 0;

// window lies inside frame (a child, or a child of a child ...).
bool InsideFrame(HWND frame, HWND window) {
  for (HWND w = window ? GetParent(window) : nullptr; w; w = GetParent(w))
    if (w == frame) return true;
  return false;
}

void ShowOnStatusLine(const char* text) {
  if (g_mainFrame && g_mainFrame->m_statusLine.m_hWnd) g_mainFrame->m_statusLine.SetPaneText(text);
}

std::string LoadText(UINT id) {
  char buffer[512] = "";
  LoadString(nullptr, id, buffer, sizeof buffer);
  return buffer;
}

class AboutBox : public CDialog {
 public:
  AboutBox() : CDialog(IDD_ZOVAD_ABOUT) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetWindowText(LoadText(kStrAboutCaption).c_str());
    if (CWnd* title = GetDlgItem(IDC_ABOUT_TITLE)) title->SetWindowText(LoadText(kStrProductTitle).c_str());
    if (CWnd* version = GetDlgItem(IDC_ABOUT_VERSION)) version->SetWindowText(kVersionText);
    return TRUE;
  }
};

}  // namespace

void CStatusLine::SetPaneText(const char* text, int pane) {
  if (pane < 0 || pane >= GetCount()) pane = 0;
  // A status text may end its line; the pane shows one line.
  std::string shown = std::string(" ") + (text ? text : "");
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
  if (GetPaneText(pane) == shown.c_str()) return;
  CStatusBar::SetPaneText(pane, shown.c_str());
  if (m_hWnd) ::UpdateWindow(m_hWnd);
}

void CStatusLine::SetPaneTextId(UINT id, int pane) { SetPaneText(LoadText(id).c_str(), pane); }

CZovadAppWindow::CZovadAppWindow(HWND frame, const char* app, const char* icon, const char* menu,
                                 const char* accelerators)
    : CWndHandler(frame, nullptr),
      appName(app ? app : ""),
      iconName(icon ? icon : ""),
      menuName(menu ? menu : ""),
      acceleratorName(accelerators ? accelerators : "") {
  if (!frame) {
    MsgBoxWarningId(kStrAppWindowFailed, nullptr);
    return;
  }
  Register();
}

CZovadAppWindow::~CZovadAppWindow() {
  if (g_appWindow == this) g_appWindow = nullptr;
}

void CZovadAppWindow::Register() {
  if (!hwnd) return;
  g_appWindow = this;
  if (auto* host = dynamic_cast<ViewerPlotHost*>(GetPlotHost())) host->mainWindow = hwnd;
}

void CZovadAppWindow::OnActivateView() { Register(); }

bool CZovadAppWindow::Handle(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  *result = 0;
  auto* app = dynamic_cast<CZovadApp*>(AfxGetApp());
  ClipboardOwner* clipboard = app ? app->Clipboard() : nullptr;
  switch (message) {
    case WM_PAINT: {
      // The frame's client area is covered by its bars and the plot windows.
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return true;
    }
    // The main window owns what Edit Copy put on the clipboard without its
    // data: the text is made when a reader asks for it, and all of it
    // before the window goes, so that other programs can still paste it.
    case WM_RENDERFORMAT:
      if (clipboard) clipboard->Render(static_cast<UINT>(wParam));
      return true;
    case WM_RENDERALLFORMATS:
      if (clipboard) clipboard->RenderAll();
      return true;
    case WM_DESTROYCLIPBOARD:
      // Another owner took the clipboard: the plot items kept for it go.
      if (clipboard) clipboard->Clear();
      return true;
    default:
      return false;
  }
}

void CZovadAppWindow::Observe(UINT message, WPARAM wParam, LPARAM) {
  if (!hwnd) return;
  const bool activated = message == WM_ACTIVATE && LOWORD(wParam) != kDeactivated;
  if (activated) Register();
  PlotWindow* first = g_plotWindowList.Head();
  if (!first) return;
  if (message == WM_SETFOCUS) {
    // The focus came from elsewhere than the frame and its windows (another
    // program, a dialog that closed): the first plot window takes it.
    const auto losing = reinterpret_cast<HWND>(wParam);
    if (losing == hwnd || InsideFrame(hwnd, losing)) return;
    if (g_plotWindowList.SelectFirst() && first->hwnd) ::SetFocus(first->hwnd);
  } else if (activated && !IsIconic(hwnd)) {
    if (g_plotWindowList.SelectFirst()) first->Invalidate();
  }
}

CZovadAppWindow* ZovadAppWindow() { return g_appWindow; }

RECT FloatingBarBackOnDesktop(const RECT& frame, const RECT& desktop) {
  RECT back = frame;
  const LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
  if (frame.bottom <= desktop.top || frame.top >= desktop.bottom) {
    back.top = 0;
    back.bottom = height;
  }
  if (frame.right <= desktop.left || frame.left >= desktop.right) {
    back.left = 0;
    back.right = width;
  }
  return back;
}

IMPLEMENT_DYNCREATE(CMainFrame, CKstvFrame)
BEGIN_MESSAGE_MAP(CMainFrame, CKstvFrame)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_COMMAND(ID_VIEW_TOOLBAR, OnToolbar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateToolbar)
  ON_COMMAND_RANGE(ID_WINDOW_CASCADE, ID_WINDOW_TILE_VERT, OnWindowArrange)
  ON_MESSAGE(WM_DROPFILES, OnDropFiles)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() { g_mainFrame = this; }

CMainFrame::~CMainFrame() {
  m_appWindow.reset();
  if (g_mainFrame == this) {
    g_mainFrame = nullptr;
    SetStatusLineShow(nullptr);
  }
}

// The caption names the program only, never the active document.
void CMainFrame::OnUpdateFrameTitle(BOOL) { SetWindowText(m_strTitle); }

int CMainFrame::OnCreate(CREATESTRUCT* cs) {
  if (CKstvFrame::OnCreate(cs) == -1) return -1;
  if (!m_toolBar.Create(this) || !m_toolBar.LoadToolBar(IDR_ZOVAD_MAINFRAME)) return -1;
  m_toolBar.SetWindowText(kZovadName);
  m_toolBar.SetBarStyle(m_toolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_toolBar);
  const UINT panes[] = {ID_SEPARATOR};
  if (!m_statusLine.Create(this) || !m_statusLine.SetIndicators(panes, 1)) return -1;
  m_appWindow = std::make_unique<CZovadAppWindow>(m_hWnd, kZovadName, kAppIcon, kAppMenu, kAppAccelerators);
  if (!m_appWindow->ok()) return -1;
  SetStatusLineShow(ShowOnStatusLine);
  LoadBarState(this, kToolbarProfile);
  // The profile may have kept the toolbar hidden.
  m_toolBarShown = ToolBarShown();
  return 0;
}

void CMainFrame::OnClose() {
  if (const char* capture = std::getenv(kCaptureVariable); capture && *capture) {
    // The bars as the idle time shows them, then everything drawn afresh.
    SendIdleUpdate(this);
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    if (!SaveWindowPng(m_hWnd, capture)) std::fprintf(stderr, "Zovad: cannot write %s\n", capture);
  }
  SaveBarState(this, kToolbarProfile);
  CKstvFrame::OnClose();
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != 0 && message == ProbeMessage()) {
    if (IsIconic(m_hWnd)) ::ShowWindow(m_hWnd, SW_RESTORE);
    SetForegroundWindow(m_hWnd);
    return static_cast<LRESULT>(message);
  }
  if (message != 0 && message == DeferredWorkMessage()) {
    CDeferredWork::OnMessage(lParam);
    return static_cast<LRESULT>(message);
  }
  if (m_appWindow) {
    LRESULT result = 0;
    if (m_appWindow->Handle(message, wParam, lParam, &result)) return result;
    if (message == WM_SETFOCUS || message == WM_ACTIVATE) {
      result = CKstvFrame::WindowProc(message, wParam, lParam);
      m_appWindow->Observe(message, wParam, lParam);
      return result;
    }
  }
  return CKstvFrame::WindowProc(message, wParam, lParam);
}

LRESULT CMainFrame::OnDropFiles(WPARAM wParam, LPARAM) {
  auto* app = dynamic_cast<CZovadApp*>(AfxGetApp());
  for (const std::string& path : TakeDroppedFiles(reinterpret_cast<HDROP>(wParam)))
    if (app) app->OpenDocumentFile(path.c_str());
  return 0;
}

bool CMainFrame::ToolBarShown() const {
  if (!m_toolBar.m_hWnd || !(m_toolBar.GetStyle() & WS_VISIBLE)) return false;
  const CWnd* holder = m_toolBar.IsFloating() ? m_toolBar.GetDockingFrame() : nullptr;
  return !holder || !holder->m_hWnd || (holder->GetStyle() & WS_VISIBLE) != 0;
}

void CMainFrame::OnToolbar() {
  // A floating toolbar left beyond the desktop (a monitor gone, a smaller
  // screen) comes back to its edge.
  if (CWnd* holder = m_toolBar.IsFloating() ? m_toolBar.GetDockingFrame() : nullptr; holder && holder->m_hWnd) {
    RECT frame{}, desktop{};
    ::GetWindowRect(holder->m_hWnd, &frame);
    ::GetWindowRect(GetDesktopWindow(), &desktop);
    const RECT back = FloatingBarBackOnDesktop(frame, desktop);
    if (back.left != frame.left || back.top != frame.top)
      ::SetWindowPos(holder->m_hWnd, nullptr, back.left, back.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_toolBarShown = !ToolBarShown();
  ShowControlBar(&m_toolBar, m_toolBarShown, FALSE);
}

void CMainFrame::OnUpdateToolbar(CCmdUI* ui) {
  ui->Enable(TRUE);
  m_toolBarShown = ToolBarShown();
  ui->SetCheck(m_toolBarShown ? 1 : 0);
}

void CMainFrame::OnWindowArrange(UINT id) {
  static const char* const kLines[] = {"Window Cascade\n", "Window Tile_Horizontal\n", "Window Tile_Vertical\n"};
  const unsigned index = id - ID_WINDOW_CASCADE;
  CommandLogPrintf("%s", kLines[index]);
  if (id == ID_WINDOW_CASCADE) MDICascade();
  else MDITile(id == ID_WINDOW_TILE_HORZ ? MDITILE_HORIZONTAL : MDITILE_VERTICAL);
}

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

// The plot window titles its frame itself (window_title.h).
void CChildFrame::OnUpdateFrameTitle(BOOL addToTitle) {
  if (CMDIFrameWnd* frame = GetMDIFrame(); frame && frame->MDIGetActive() == this) frame->OnUpdateFrameTitle(addToTitle);
}

// Open maximised when the active child is, or when this is the first.
int CChildFrame::OnCreate(CREATESTRUCT* cs) {
  BOOL maximised = FALSE;
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  CMDIChildWnd* active = main ? main->MDIGetActive(&maximised) : nullptr;
  m_openMaximised = active == nullptr || active == this || maximised;
  return CMDIChildWnd::OnCreate(cs);
}

void CChildFrame::ActivateFrame(int cmdShow) {
  if (!m_openMaximised) {
    CMDIChildWnd::ActivateFrame(cmdShow);
    return;
  }
  m_openMaximised = false;
  CMDIChildWnd::ActivateFrame(SW_SHOW);
  if (CMDIFrameWnd* frame = GetMDIFrame(); frame && frame->m_hWndMDIClient)
    ::SendMessage(frame->m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void ShowAboutBox() {
  AboutBox box;
  box.DoModal();
}
