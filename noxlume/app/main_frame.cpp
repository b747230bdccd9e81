// The viewer's main window: its bars, its placement in the settings, the
// files dropped on it, and the records the hub delivers to it.
#include "noxlume/app/main_frame.h"

#include <cstring>

#include "common/ipcclient.h"
#include "noxlume/app/app_ids.h"
#include "noxlume/app/mwmdi_app.h"
#include "noxlume/model/message_record.h"
#include "noxlume/model/viewer_settings.h"
#include "platform/window/dropfiles.h"
#include "platform/window/window.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_DROPFILES, OnDropFiles)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  const CViewerSettings& settings = ViewerSettings();
  cs.x = settings.left;
  cs.y = settings.top;
  cs.cx = settings.width;
  cs.cy = settings.height;
  if (MwmdiApp() && MwmdiApp()->IsAlwaysOnTop()) cs.dwExStyle |= WS_EX_TOPMOST;
  return CMDIFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(CREATESTRUCT* cs) {
  if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
  if (!m_wndToolBar.Create(this) || !m_wndToolBar.LoadToolBar(kNoxlumeMainResource)) return -1;
  m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  // One pane: the message line (command prompts, the active window's counts).
  const UINT panes[] = {ID_SEPARATOR};
  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(panes, 1)) return -1;
  WritePlacement();
  return 0;
}

// The window's place and size go to the settings, unless it is minimised.
void CMainFrame::WritePlacement() {
  if (!IsIconic(m_hWnd)) {
    RECT r;
    ::GetWindowRect(m_hWnd, &r);
    CViewerSettings& settings = ViewerSettings();
    settings.left = r.left;
    settings.top = r.top;
    settings.width = r.right - r.left;
    settings.height = r.bottom - r.top;
    settings.WriteWindowPlacement();
  }
}

void CMainFrame::OnDestroy() {
  WritePlacement();
  CMDIFrameWnd::OnDestroy();
}

LRESULT CMainFrame::OnDropFiles(WPARAM wParam, LPARAM) {
  auto drop = reinterpret_cast<HDROP>(wParam);
  const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    char path[MAX_PATH] = "";
    if (DragQueryFile(drop, i, path, sizeof path) > 0 && MwmdiApp()) MwmdiApp()->OpenDocumentFile(path);
  }
  DragFinish(drop);
  return 0;
}

void CMainFrame::ShowStatusText(const char* text) {
  if (m_wndStatusBar.m_hWnd) m_wndStatusBar.SetPaneText(0, text ? text : "");
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != 0 && message == IpcRegisteredMessage()) return OnKstvMsg(wParam, lParam);
  return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

LRESULT CMainFrame::OnKstvMsg(WPARAM command, LPARAM slotOffset) {
  IpcRecord record;
  int code = 0;
  if (!IpcReceive(IpcRegisteredMessage(), command, slotOffset, &record, &code)) return 1;
  if (m_busy) {
    // A nested loop of the record being processed delivered this one: it
    // waits its turn as a copy, and its slot goes back at once.
    Pending copy;
    copy.command = code;
    copy.sender = record.GetSender();
    copy.text = record.Text();
    m_pending.push_back(std::move(copy));
    IpcReleaseMessage(&record);
    return 1;
  }
  m_busy = true;
  ProcessRecord(record.GetSender(), record.Text(), code);
  IpcReleaseMessage(&record);
  while (!m_pending.empty()) {
    Pending next = std::move(m_pending.front());
    m_pending.pop_front();
    ProcessRecord(next.sender, next.text.c_str(), next.command);
  }
  m_busy = false;
  return 1;
}

void CMainFrame::ProcessRecord(DWORD sender, const char* text, int command) {
  CMwmdiApp* app = MwmdiApp();
  if (!app) return;
  if (command == kIpcCmdChildStarted) {
    app->OnChildStarted(sender);
    return;
  }
  if (command != kIpcCmdAppText || !text) return;
  const MwRecord record = MwParseRecord(text);
  if (!record.hasCommand) {
    // Not a record: the shell's open request ([open("<path>")]) that the
    // design manager hands a running viewer; any other text is dropped.
    app->OnDDECommand(text);
    return;
  }
  // The suite's clients always send the three keys; a record without them
  // names no window and is left alone.
  if (!record.hasApp || !record.hasDesign) return;
  const std::string rest(record.rest);
  app->DispatchCommand(record.command, record.app, record.designKey, record.helpFile, rest.c_str());
}
