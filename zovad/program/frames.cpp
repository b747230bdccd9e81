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
#include "platform/window/mdi.h"
#include "platform/window/window.h"
#include "plot/window/plot_clipboard.h"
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

IMPLEMENT_DYNCREATE(CMainFrame, CKstvFrame)
BEGIN_MESSAGE_MAP(CMainFrame, CKstvFrame)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_COMMAND(ID_VIEW_TOOLBAR, OnToolbar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateToolbar)
  ON_COMMAND_RANGE(ID_WINDOW_CASCADE, ID_WINDOW_TILE_VERT, OnWindowArrange)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() { g_mainFrame = this; }

CMainFrame::~CMainFrame() {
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
  const UINT panes[] = {ID_SEPARATOR};
  if (!m_statusLine.Create(this) || !m_statusLine.SetIndicators(panes, 1)) return -1;
  m_toolBarShown = true;
  SetStatusLineShow(ShowOnStatusLine);
  LoadBarState(this, kToolbarProfile);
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
  // The main window owns what Edit Copy put on the clipboard without its
  // data: the text is made when a reader asks for it, and all of it before
  // the window goes, so that other programs can still paste it.
  if (message == WM_RENDERFORMAT || message == WM_RENDERALLFORMATS) {
    if (ClipboardOwner* owner = ZovadApp().Clipboard()) {
      if (message == WM_RENDERFORMAT) owner->Render(static_cast<UINT>(wParam));
      else owner->RenderAll();
    }
    return 0;
  }
  return CKstvFrame::WindowProc(message, wParam, lParam);
}

void CMainFrame::OnToolbar() {
  m_toolBarShown = !m_toolBarShown;
  m_toolBar.ShowWindow(m_toolBarShown ? SW_SHOW : SW_HIDE);
  RecalcLayout();
}

void CMainFrame::OnUpdateToolbar(CCmdUI* ui) {
  ui->Enable(TRUE);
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
