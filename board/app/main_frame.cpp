// The board editor's main frame.
#include "board/app/main_frame.h"

#include <cstdlib>
#include <string>

#include "board/app/pcb_app.h"
#include "board/app/window_lookup.h"
#include "board/document/pcb_doc.h"
#include "board/view/view_core.h"
#include "board/view/view_timer.h"
#include "common/framebase.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/ids.h"
#include "platform/framework/view.h"
#include "platform/kernel/strings.h"
#include "platform/window/dropfiles.h"
#include "platform/window/menu.h"
#include "platform/window/window.h"

namespace {

// The profile's texts: the placement's section and keys.
constexpr UINT kBorderSectionText = 139;
constexpr UINT kLeftText = 140;
constexpr UINT kRightText = 141;
constexpr UINT kTopText = 142;
constexpr UINT kBottomText = 144;
constexpr UINT kShowCmdText = 145;
// The warning when the timer cannot start.
constexpr UINT kNoTimerText = 61448;
// The bars' resources, their window texts and the bar state's name.
constexpr UINT kToolBarResource = 128;
constexpr UINT kComboBarResource = 137;
constexpr UINT kToolBarText = 134;
constexpr UINT kComboBarText = 135;
constexpr UINT kBarStateText = 136;
// Draw Via and Draw Pin, which share the ComboBar's second button.
constexpr UINT kDrawVia = 32835;
constexpr UINT kDrawPin = 32859;
constexpr UINT kViewComboBar = 32811;

constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP;
constexpr DWORD kBarExtras = CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

// The number of the registered message a starting copy sends, as the
// message map reads it: the desktop's, taken when the frame is made.
UINT g_instanceMessage = 0;

std::string Text(UINT id) {
  char text[256] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

// The placement's section: string 139 is its heading as the file shows it
// ("[BORDER]"), so the section is the name inside the brackets. A section
// named with the brackets would be written as "[[BORDER]]", which an ini
// reader ends at the first ']' and never finds again.
std::string BorderSection() {
  std::string heading = Text(kBorderSectionText);
  if (heading.size() >= 2 && heading.front() == '[' && heading.back() == ']') heading = heading.substr(1, heading.size() - 2);
  return heading;
}

}  // namespace

IMPLEMENT_DYNCREATE(PCBMain, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(PCBMain, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_TIMER()
  ON_MESSAGE(WM_ACTIVATEAPP, OnActivateApp)
  ON_MESSAGE(WM_ENTERMENULOOP, OnEnterMenuLoop)
  ON_MESSAGE(WM_EXITMENULOOP, OnExitMenuLoop)
  ON_MESSAGE(WM_DROPFILES, OnDropFiles)
  ON_REGISTERED_MESSAGE(g_instanceMessage, OnInstanceMessage)
  ON_COMMAND(ID_VIEW_TOOLBAR, OnViewToolbar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateViewToolbar)
  ON_COMMAND(kViewComboBar, OnViewComboBar)
  ON_UPDATE_COMMAND_UI(kViewComboBar, OnUpdateViewComboBar)
  ON_COMMAND(ID_VIEW_STATUS_BAR, OnViewStatusBar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateViewStatusBar)
END_MESSAGE_MAP()

BOOL PCBMain::PreCreateWindow(CREATESTRUCT& cs) { return CMDIFrameWnd::PreCreateWindow(cs); }

void PCBMain::OnUpdateFrameTitle(BOOL) {
  // The board window sets the title it wants; the frame adds nothing.
}

BOOL PCBMain::DestroyWindow() {
  if (m_timer) {
    ::KillTimer(m_hWnd, kTimerId);
    m_timer = 0;
  }
  return CMDIFrameWnd::DestroyWindow();
}

BOOL PCBMain::PreTranslateMessage(MSG* msg) {
  if (SuiteMessageHook(msg)) return TRUE;
  return CMDIFrameWnd::PreTranslateMessage(msg);
}

LRESULT PCBMain::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_suiteMessage && message == m_suiteMessage) {
    MSG msg{};
    msg.hwnd = m_hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SuiteMessageHook(&msg);
    return 0;
  }
  return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

int PCBMain::SuiteMessageHook(const MSG* msg) {
  if (!msg || !m_suiteMessage || msg->message != m_suiteMessage) return 0;
  IpcRecord record;
  int command = 0;
  if (IpcReceive(msg->message, msg->wParam, msg->lParam, &record, &command)) {
    if (m_suiteLink) m_suiteLink->OnMessage(command, &record);
    IpcReleaseMessage(&record);
  }
  return 1;
}

int PCBMain::OnCreate(CREATESTRUCT* cs) {
  if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
  g_instanceMessage = TrazelonMessage();
  m_suiteMessage = RegisterWindowMessage(kIpcMessageName);
  CWinApp* app = AfxGetApp();

  // The saved placement, only when all four sides were saved.
  if (app) {
    const std::string section = BorderSection();
    const int bottom = static_cast<int>(app->GetProfileInt(section.c_str(), Text(kBottomText).c_str(), -1));
    const int right = static_cast<int>(app->GetProfileInt(section.c_str(), Text(kRightText).c_str(), -1));
    const int top = static_cast<int>(app->GetProfileInt(section.c_str(), Text(kTopText).c_str(), -1));
    const int left = static_cast<int>(app->GetProfileInt(section.c_str(), Text(kLeftText).c_str(), -1));
    // Values that would put the frame off the screen (or make it empty)
    // are fitted onto it, or leave the frame where the system put it.
    RECT placed{};
    if (bottom != -1 && right != -1 && top != -1 && left != -1 && FitSavedRectOnScreen(left, top, right, bottom, &placed))
      SetWindowPos(m_hWnd, nullptr, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                   SWP_NOZORDER | SWP_NOREDRAW);
    // A program started other than normally keeps its own show command.
    // Only maximised and normal are ever saved; any other value (hidden,
    // minimised) would start the program out of sight, so it shows normal.
    if (app->m_nCmdShow == SW_SHOWNORMAL)
      app->m_nCmdShow =
          app->GetProfileInt(section.c_str(), Text(kShowCmdText).c_str(), SW_SHOWNORMAL) == SW_SHOWMAXIMIZED
              ? SW_SHOWMAXIMIZED
              : SW_SHOWNORMAL;
  }

  if (!m_toolBar.Create(this, kBarStyle, kToolBarId) || !m_toolBar.LoadToolBar(kToolBarResource)) return -1;
  m_toolBar.SetWindowText(Text(kToolBarText).c_str());
  m_toolBar.SetBarStyle(m_toolBar.GetBarStyle() | kBarExtras);
  if (!CreateComboBar()) return -1;
  if (!m_statusBar.CreatePanes(this)) return -1;

  EnableDocking(CBRS_ALIGN_ANY);
  m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_toolBar);
  m_comboBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  DockControlBar(&m_comboBar);
  LoadBarState(this, Text(kBarStateText).c_str());

  const UINT period = static_cast<UINT>(std::atoi(Text(kPCBTimerPeriodText).c_str()));
  m_timer = ::SetTimer(m_hWnd, kTimerId, period, nullptr);
  if (!m_timer) MsgBoxWarningId(kNoTimerText, nullptr);
  return 0;
}

int PCBMain::CreateComboBar() {
  if (!m_comboBar.Create(this, kBarStyle, kComboBarId) || !m_comboBar.LoadToolBar(kComboBarResource)) return 0;
  m_comboBar.SetWindowText(Text(kComboBarText).c_str());
  m_comboBar.SetBarStyle(m_comboBar.GetBarStyle() | kBarExtras);
  m_comboBar.CreateBoxes();
  return 1;
}

void PCBMain::OnClose() {
  SaveBarState(this, Text(kBarStateText).c_str());
  if (CWinApp* app = AfxGetApp()) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (GetWindowPlacement(m_hWnd, &placement)) {
      // A minimised window comes back normal.
      const int shown = placement.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
      const std::string section = BorderSection();
      const RECT& r = placement.rcNormalPosition;
      app->WriteProfileInt(section.c_str(), Text(kLeftText).c_str(), r.left);
      app->WriteProfileInt(section.c_str(), Text(kTopText).c_str(), r.top);
      app->WriteProfileInt(section.c_str(), Text(kRightText).c_str(), r.right);
      app->WriteProfileInt(section.c_str(), Text(kBottomText).c_str(), r.bottom);
      app->WriteProfileInt(section.c_str(), Text(kShowCmdText).c_str(), shown);
    }
  }
  CMDIFrameWnd::OnClose();
}

void PCBMain::OnTimer(std::uintptr_t id) {
  if (CMDIChildWnd* child = MDIGetActive())
    if (CView* view = child->GetActiveView()) view->PostMessage(WM_TIMER, id, 0);
  Default();
}

LRESULT PCBMain::OnInstanceMessage(WPARAM, LPARAM) {
  if (IsIconic(m_hWnd)) ShowWindow(SW_RESTORE);
  SetForegroundWindow(m_hWnd);
  return TrazelonMessage();
}

LRESULT PCBMain::OnActivateApp(WPARAM wParam, LPARAM) {
  const LRESULT result = Default();
  if (!wParam) return result;
  if (CWinApp* app = AfxGetApp())
    for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
      CDocTemplate* type = app->GetNextDocTemplate(t);
      for (POSITION d = type->GetFirstDocPosition(); d;)
        if (auto* board = dynamic_cast<PCBDoc*>(type->GetNextDoc(d))) board->OnActivateApp();
    }
  return result;
}

LRESULT PCBMain::OnEnterMenuLoop(WPARAM, LPARAM) {
  m_inMenuLoop = 1;
  // The board windows' timers hold still while a menu is open.
  SetBoardMenuLoopActive(1);
  return Default();
}

LRESULT PCBMain::OnExitMenuLoop(WPARAM, LPARAM) {
  m_inMenuLoop = 0;
  SetBoardMenuLoopActive(0);
  return Default();
}

LRESULT PCBMain::OnDropFiles(WPARAM wParam, LPARAM) {
  auto drop = reinterpret_cast<HDROP>(wParam);
  const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  std::vector<std::string> names;
  for (UINT i = 0; i < count; ++i) {
    std::string name(DragQueryFile(drop, i, nullptr, 0) + 1, '\0');
    name.resize(DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size())));
    names.push_back(name);
  }
  DragFinish(drop);
  for (const std::string& name : names)
    if (PCBApp* app = GetApp()) app->OpenDocumentFile(name.c_str());
  return 0;
}

void PCBMain::ToggleBar(CControlBar& bar) {
  ShowControlBar(&bar, !bar.IsWindowVisible(), FALSE);
  RecalcLayout();
}

void PCBMain::OnViewToolbar() { ToggleBar(m_toolBar); }
void PCBMain::OnUpdateViewToolbar(CCmdUI* ui) { ui->SetCheck(m_toolBar.IsWindowVisible() ? 1 : 0); }
void PCBMain::OnViewComboBar() { ToggleBar(m_comboBar); }
void PCBMain::OnUpdateViewComboBar(CCmdUI* ui) { ui->SetCheck(m_comboBar.IsWindowVisible() ? 1 : 0); }
void PCBMain::OnViewStatusBar() { ToggleBar(m_statusBar); }

void PCBMain::OnUpdateViewStatusBar(CCmdUI* ui) { ui->SetCheck(m_statusBar.IsWindowVisible() ? 1 : 0); }

void PCBMain::ResetCombos() { m_comboBar.ResetCombos(); }
void PCBMain::UseViaButton() { m_comboBar.ChangeButtonCommand(kDrawPin, kDrawVia); }
void PCBMain::UsePinButton() { m_comboBar.ChangeButtonCommand(kDrawVia, kDrawPin); }
