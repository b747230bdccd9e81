// The hub program's dialogs.
#include "quenta/hubdlg.h"

#include <string>
#include <utility>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/process.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/sync.h"
#include "platform/resources/resgdi.h"
#include "platform/resources/resources.h"
#include "platform/window/menu.h"
#include "platform/window/window.h"

namespace {

// Runs the hub's main, activity and about dialogs. Creating the main dialog builds the rest from
// inside its WM_INITDIALOG: first the hidden hub window, then the activity dialog, whose own
// WM_INITDIALOG makes the registry on that window. From then on the message loop feeds registered
// messages, timer ticks and close requests to the dialog procedures, which find their object in
// the window's user slot. Teardown goes the other way, registry before hub window before main
// dialog, because the registry holds handles to both. A close request is ignored while programs
// are registered.
constexpr UINT kSweepIntervalMs = 4000;
constexpr UINT kQueryDragIcon = 0x0037;  // WM_QUERYDRAGICON

constexpr char kDsnMgrMutex[] = "KSTVDesignManagerFindWnd";
constexpr char kDsnMgrClass[] = "KSTVDesignManagerFindWnd";
constexpr char kDsnMgrTitle[] = "Kestrava Duzodu Radovad";
constexpr char kDsnMgrProgram[] = "ploveth.exe";
constexpr size_t kMaxCommandLine = 1040;

// The dialog object travels in the creation parameter and is kept in the
// dialog's user slot from WM_INITDIALOG on.
template <class T>
T* ObjectOf(HWND hwnd, UINT msg, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtr(hwnd, DWLP_USER, lParam);
    return reinterpret_cast<T*>(lParam);
  }
  // Null for messages that arrive before WM_INITDIALOG, such as WM_SETFONT; the callers then
  // answer FALSE.
  return reinterpret_cast<T*>(GetWindowLongPtr(hwnd, DWLP_USER));
}

HICON ProgramIcon() { return LoadIcon(nullptr, MAKEINTRESOURCE(kIdiQuenta)); }

// The design manager holds its mutex while it runs.
bool DesignManagerRuns() {
  // If another process already made the mutex, this call still succeeds and only the last error
  // tells the difference. FALSE asks for no ownership.
  HANDLE mutex = CreateMutex(nullptr, FALSE, kDsnMgrMutex);
  if (!mutex) return FindWindow(kDsnMgrClass, kDsnMgrTitle) != nullptr;
  // Read before CloseHandle, which may change the last error.
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  // A handle kept open here would keep the name alive, and later checks would take the hub's own
  // mutex for a running design manager.
  CloseHandle(mutex);
  return existed;
}

// True means only that the process was created, not that it stayed up.
bool StartMinimised(const std::string& line) {
  STARTUPINFO si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  // Minimised without activation, so the new program does not take the foreground from the user.
  si.wShowWindow = SW_SHOWMINNOACTIVE;
  PROCESS_INFORMATION pi{};
  if (!CreateProcess(nullptr, line.c_str(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &si, &pi))
    return false;
  CloseHandle(pi.hProcess);
  return true;
}

}  // namespace

// --- the activity dialog ---------------------------------------------------------------

CActivityDlg::CActivityDlg(CQuentaDlg* parent) : m_parent(parent) {}

CActivityDlg::~CActivityDlg() {
  // Detached first: the list then stops sending lines to a list box that is about to be destroyed.
  m_records.AttachListBox(nullptr);
  if (m_registry) {
    // The hub window's procedure dispatches through this pointer, so it is cleared before the
    // registry goes.
    SetHubRegistry(nullptr);
    delete m_registry;  // unregisters and unmaps the slot pool
    m_registry = nullptr;
  }
  if (m_hWnd && IsWindow(m_hWnd)) {
    if (m_timer) KillTimer(m_hWnd, m_timerId);
    DestroyWindow(m_hWnd);
  }
  m_hWnd = nullptr;
}

bool CActivityDlg::Create(HWND hubWnd) {
  // Must be set before the dialog is made: WM_INITDIALOG runs inside CreateDialogParam and passes
  // this handle to the registry.
  m_hubWnd = hubWnd;
  m_hWnd = CreateDialogParam(nullptr, MAKEINTRESOURCE(kIddActivity), m_parent->GetSafeHwnd(), &DialogProc,
                             reinterpret_cast<LPARAM>(this));
  // A window alone is not enough; the registry exists only if WM_INITDIALOG reached the object.
  return m_hWnd != nullptr && m_registry != nullptr;
}

void CActivityDlg::Show() {
  if (m_hWnd) ShowWindow(m_hWnd, SW_SHOW);
}

void CActivityDlg::Hide() {
  if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
}

void CActivityDlg::OnTimer() {
  // Drops the records whose window has died. When that leaves none after at least one
  // registration, the registry posts a close to the main dialog, which is handled in a later pass
  // of the loop.
  if (m_registry) m_registry->Sweep();
  // The sweep may have ended the hub, and this dialog with it.
  if (m_hWnd && IsWindow(m_hWnd) && m_listBox) InvalidateRect(m_listBox, nullptr, TRUE);
}

std::intptr_t CActivityDlg::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CActivityDlg* self = ObjectOf<CActivityDlg>(hwnd, msg, lParam);
  if (!self) return FALSE;
  switch (msg) {
    case WM_INITDIALOG:
      self->m_hWnd = hwnd;
      self->m_listBox = GetDlgItem(hwnd, kIdcActivityList);
      // Every program finds the hub by its hidden window from now on, and
      // the registry answers there.
      IpcSetHubMode();
      self->m_registry = new CAppRegistry(self->m_hubWnd, self->m_parent->GetSafeHwnd(), &self->m_records,
                                          &self->m_registeredOnce);
      // Refills the list box from the lines already kept, then mirrors each later change.
      self->m_records.AttachListBox(self->m_listBox);
      SetHubRegistry(self->m_registry);
      if (!self->m_noTimer) self->m_timer = SetTimer(hwnd, self->m_timerId, kSweepIntervalMs, nullptr);
      return TRUE;
    case WM_TIMER:
      if (wParam == self->m_timerId) {
        self->OnTimer();
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND:
      // "Close" (and Escape) only hides the list; the registry lives on.
      if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {
        self->Hide();
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      self->Hide();
      return TRUE;
    default:
      return FALSE;
  }
}

// --- the main dialog -----------------------------------------------------------------------

CQuentaDlg::CQuentaDlg(bool visible, std::string commandLine)
    : m_visible(visible ? 1 : 0), m_commandLine(std::move(commandLine)) {}

// Also cleans up after a Create that failed halfway. After OnClose the handles are null and
// nothing is left to do here.
CQuentaDlg::~CQuentaDlg() {
  delete m_activityDlg;
  m_activityDlg = nullptr;
  if (m_hubWnd && IsWindow(m_hubWnd)) DestroyWindow(m_hubWnd);
  m_hubWnd = nullptr;
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
}

bool CQuentaDlg::Create() {
  InitStandardControls();
  // The same string yields the same number throughout the desktop, so these match the values the
  // registry obtains for itself.
  m_showMsg = RegisterWindowMessage(kHubShowMessage);
  m_closeAppsMsg = RegisterWindowMessage(kHubCloseAppsMessage);
  m_startDsnMgrMsg = RegisterWindowMessage(kHubStartDsnMgrMessage);
  // Noted before the dialog exists, so that a hidden start can give the foreground back.
  m_noted = GetForegroundWindow();
  HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(kIddQuenta), nullptr, &DialogProc,
                               reinterpret_cast<LPARAM>(this));
  // The dialog procedure does not pass on OnInitDialog's result, so success is judged by what it
  // left behind.
  if (!dlg || !m_hubWnd || !m_activityDlg || !m_activityDlg->GetSafeHwnd()) return false;
  if (m_visible)
    ShowWindow(dlg, SW_SHOW);
  else if (m_noted && IsWindow(m_noted))
    SetForegroundWindow(m_noted);
  return true;
}

int CQuentaDlg::RunMessageLoop() {
  MSG msg;
  // GetMessage answers 0 for WM_QUIT and -1 on error; both end the loop, as does m_ended set by
  // OnClose.
  while (!m_ended && GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (m_hWnd && IsDialogMessage(m_hWnd, &msg)) continue;
    // Fetched anew on each pass, because handling a message may run OnClose and delete the
    // activity dialog.
    HWND activity = m_activityDlg ? m_activityDlg->GetSafeHwnd() : nullptr;
    if (activity && IsDialogMessage(activity, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 0;
}

bool CQuentaDlg::OnInitDialog(HWND hwnd) {
  // Set at once: the activity dialog and its registry ask for this handle while they are being
  // made, before CreateDialogParam has returned.
  m_hWnd = hwnd;
  // FALSE gives this window its own copy of the menu, free to be changed.
  if (HMENU sys = GetSystemMenu(hwnd, FALSE)) {
    char about[256] = "";
    if (LoadString(nullptr, kIdsAboutBox, about, sizeof about) > 0 && about[0]) {
      AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
      AppendMenu(sys, MF_STRING, kIdmAboutBox, about);
    }
    EnableMenuItem(sys, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(sys, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
  }
  m_icon = ProgramIcon();
  if (m_icon) SendDlgItemMessage(hwnd, kIdcIcon, STM_SETICON, reinterpret_cast<WPARAM>(m_icon), 0);

  m_hubWnd = CreateHubWindow();
  if (!m_hubWnd) return false;
  m_activityDlg = new CActivityDlg(this);
  // On failure the object stays in m_activityDlg and the destructor frees it.
  if (!m_activityDlg->Create(m_hubWnd)) return false;

  StartDesignManager();
  return true;
}

void CQuentaDlg::OnClose() {
  // Programs still rely on the hub.
  if (m_activityDlg && m_activityDlg->Registry() && m_activityDlg->Registry()->GetRecordCount() > 0) return;
  delete m_activityDlg;  // with the registry
  m_activityDlg = nullptr;
  if (m_hubWnd) DestroyWindow(m_hubWnd);
  m_hubWnd = nullptr;
  HWND dlg = m_hWnd;
  // Cleared along with m_ended before the window is destroyed, so messages sent during destruction
  // find the dialog already ended.
  m_hWnd = nullptr;
  m_ended = true;
  if (dlg) DestroyWindow(dlg);
  PostQuitMessage(0);
}

void CQuentaDlg::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  if (dc && m_icon) {
    RECT rc{};
    GetClientRect(m_hWnd, &rc);
    int size = 32;
    if (const ImagePixels* px = GetIconPixels(m_icon)) size = px->width;
    // Centres the icon, rounding up: a client width of 37 with a 32-pixel icon gives (37 - 32 + 1)
    // / 2 = 3.
    DrawIcon(dc, (rc.right - rc.left - size + 1) / 2, (rc.bottom - rc.top - size + 1) / 2, m_icon);
  }
  EndPaint(m_hWnd, &ps);
}

// A failed start is not reported: the next registration tries again.
void CQuentaDlg::StartDesignManager() {
  if (DesignManagerRuns()) return;
  auto withCommandLine = [this](std::string line) {
    // The 2 covers the joining blank and the terminator. With the 11 characters of the bare
    // program name, up to 1027 characters of arguments fit; longer ones are dropped whole rather
    // than cut.
    if (!m_commandLine.empty() && line.size() + m_commandLine.size() + 2 <= kMaxCommandLine)
      line += ' ' + m_commandLine;
    return line;
  };
  char self[MAX_PATH + 1] = "";
  std::string dir;
  if (GetModuleFileName(nullptr, self, sizeof self) > 0) {
    dir = self;
    const size_t cut = dir.find_last_of("\\/");
    // Keeps the trailing separator, so "C:\apps\quenta.exe" gives "C:\apps\"; a name without one
    // gives an empty directory.
    dir = cut == std::string::npos ? std::string() : dir.substr(0, cut + 1);
  }
  if (!dir.empty() && StartMinimised(withCommandLine(dir + kDsnMgrProgram))) return;
  // Second try by bare name, leaving the search to CreateProcess.
  StartMinimised(withCommandLine(kDsnMgrProgram));
}

std::intptr_t CQuentaDlg::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CQuentaDlg* self = ObjectOf<CQuentaDlg>(hwnd, msg, lParam);
  if (!self) return FALSE;
  // The test against 0 matters because a failed registration leaves the number 0, which would
  // otherwise match WM_NULL.
  if (msg != 0 && msg == self->m_showMsg) {
    self->m_visible = wParam == 1 ? 1 : 0;
    ShowWindow(hwnd, self->m_visible ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  if (msg != 0 && msg == self->m_closeAppsMsg) {
    // lParam holds the id of the program that asked, which CloseAll leaves open.
    if (self->m_activityDlg && self->m_activityDlg->Registry())
      self->m_activityDlg->Registry()->CloseAll(static_cast<DWORD>(lParam));
    return TRUE;
  }
  if (msg != 0 && msg == self->m_startDsnMgrMsg) {
    // The registry posts this after each successful registration; it does nothing while the design
    // manager runs.
    self->StartDesignManager();
    return TRUE;
  }
  switch (msg) {
    case WM_INITDIALOG:
      self->OnInitDialog(hwnd);
      return TRUE;
    case WM_PAINT:
      // Whatever made the window appear, its first paint hides it again unless the visible flag is
      // set.
      if (!self->m_visible) ShowWindow(hwnd, SW_HIDE);
      if (IsIconic(hwnd)) {
        self->OnPaint();
        return TRUE;
      }
      return FALSE;
    case kQueryDragIcon:
      // For this message the dialog procedure's return value is itself the answer, here the icon
      // handle.
      return reinterpret_cast<std::intptr_t>(self->m_icon);
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kIdcHideButton:
          if (self->m_activityDlg) self->m_activityDlg->Hide();
          ShowWindow(hwnd, SW_HIDE);
          return TRUE;
        case kIdcActivityButton:
          if (self->m_activityDlg) self->m_activityDlg->Show();
          return TRUE;
        case IDCANCEL:
          // Escape is a close request like any other.
          self->OnClose();
          return TRUE;
        case IDOK:
          return TRUE;  // Enter must not end the hub
        default:
          return FALSE;
      }
    case WM_SYSCOMMAND:
      // The system uses the low four bits of a system command itself, so they are masked off:
      // 0xF063 still counts as SC_CLOSE, 0xF060.
      if ((wParam & 0xFFF0) == kIdmAboutBox) {
        CQuentaAboutDlg about;
        about.DoModal(hwnd);
        return TRUE;
      }
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        self->OnClose();
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      self->OnClose();
      return TRUE;
    default:
      return FALSE;
  }
}

// --- the about box ---------------------------------------------------------------------------

std::intptr_t CQuentaAboutDlg::DoModal(HWND owner) {
  // Returns only once the box is closed, with the value given to EndDialog: IDOK or IDCANCEL.
  return DialogBoxParam(nullptr, MAKEINTRESOURCE(kIddQuentaAbout), owner, &DialogProc,
                        reinterpret_cast<LPARAM>(this));
}

// Needs no object, so the pointer passed at creation is ignored.
std::intptr_t CQuentaAboutDlg::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      if (HICON icon = ProgramIcon())
        SendDlgItemMessage(hwnd, kIdcIcon, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
      SetDlgItemText(hwnd, kIdcVersionText, kQuentaVersionText);
      SetDlgItemText(hwnd, kIdcBuildText, kQuentaBuildText);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
