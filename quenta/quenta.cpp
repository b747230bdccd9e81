// quenta: the application manager (the hub). One runs per desktop. It owns
// the hidden window through which the suite's messaging passes, keeps the
// registry of running programs, starts the design manager minimised when it
// is missing, and ends by itself once the last registered program has gone.
//
// Its main window stands for the program's main dialog: normally hidden
// ("-V" or "/V" on the command line keeps it visible), it receives the hub's
// own registered messages, runs the 4000 ms dead-window sweep and ends the
// program when asked to close while no program is registered.
#include <cstdint>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/window/window.h"
#include "quenta/registry.h"

namespace {

constexpr char kMainClass[] = "KSTVQuentaMain";
constexpr char kMainTitle[] = "Application Manager";
constexpr std::uintptr_t kSweepTimerId = 1;
constexpr UINT kSweepIntervalMs = 4000;
constexpr WPARAM kSysCmdClose = 0xF060;

constexpr char kDsnMgrMutex[] = "KSTVDesignManagerFindWnd";
constexpr char kDsnMgrClass[] = "KSTVDesignManagerFindWnd";
constexpr char kDsnMgrTitle[] = "Kestrava Duzodu Radovad";
constexpr char kDsnMgrProgram[] = "ploveth.exe";
constexpr size_t kMaxCommandLine = 1040;

// The hub program's state (one per process).
struct Hub {
  bool visible = false;
  std::string commandLine;  // the hub's own arguments, handed on to the design manager
  HWND mainWnd = nullptr;
  HWND hubWnd = nullptr;
  CAppRegistry* registry = nullptr;
  CActivityList activity;
  int registeredOnce = 0;
  UINT showMsg = 0;
  UINT closeAppsMsg = 0;
  UINT startDsnMgrMsg = 0;
};
Hub g_hub;

// The arguments as one command line, quoting a word that holds a blank.
std::string JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (!line.empty()) line += ' ';
    const std::string word = argv[i];
    if (word.find(' ') != std::string::npos || word.empty())
      line += '"' + word + '"';
    else
      line += word;
  }
  return line;
}

bool IsVisibleSwitch(const char* word) {
  return (word[0] == '-' || word[0] == '/') && (word[1] == 'V' || word[1] == 'v') && word[2] == '\0';
}

// The design manager holds its mutex while it runs.
bool DesignManagerRuns() {
  HANDLE mutex = CreateMutex(nullptr, FALSE, kDsnMgrMutex);
  if (!mutex) return FindWindow(kDsnMgrClass, kDsnMgrTitle) != nullptr;
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  CloseHandle(mutex);
  return existed;
}

bool StartMinimised(const std::string& line) {
  STARTUPINFO si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWMINNOACTIVE;
  PROCESS_INFORMATION pi{};
  if (!CreateProcess(nullptr, line.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  CloseHandle(pi.hProcess);
  return true;
}

std::string WithCommandLine(std::string line) {
  if (!g_hub.commandLine.empty() && line.size() + g_hub.commandLine.size() + 2 <= kMaxCommandLine)
    line += ' ' + g_hub.commandLine;
  return line;
}

// A failed start is not reported: the next registration tries again.
void StartDesignManager() {
  if (DesignManagerRuns()) return;
  char self[MAX_PATH + 1] = "";
  std::string dir;
  if (GetModuleFileName(nullptr, self, sizeof self) > 0) {
    dir = self;
    const size_t cut = dir.find_last_of("\\/");
    dir = cut == std::string::npos ? std::string() : dir.substr(0, cut + 1);
  }
  if (!dir.empty() && StartMinimised(WithCommandLine(dir + kDsnMgrProgram))) return;
  StartMinimised(WithCommandLine(kDsnMgrProgram));
}

// Ends the program unless a program is still registered.
void CloseHub() {
  if (g_hub.registry && g_hub.registry->GetRecordCount() > 0) return;
  KillTimer(g_hub.mainWnd, kSweepTimerId);
  SetHubRegistry(nullptr);
  delete g_hub.registry;  // unmaps the slot pool
  g_hub.registry = nullptr;
  if (g_hub.hubWnd) DestroyWindow(g_hub.hubWnd);
  g_hub.hubWnd = nullptr;
  HWND main = g_hub.mainWnd;
  g_hub.mainWnd = nullptr;
  if (main) DestroyWindow(main);
  PostQuitMessage(0);
}

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != 0 && msg == g_hub.showMsg) {
    g_hub.visible = wParam == 1;
    ShowWindow(hwnd, g_hub.visible ? SW_SHOW : SW_HIDE);
    return 0;
  }
  if (msg != 0 && msg == g_hub.closeAppsMsg) {
    if (g_hub.registry) g_hub.registry->CloseAll(static_cast<DWORD>(lParam));
    return 0;
  }
  if (msg != 0 && msg == g_hub.startDsnMgrMsg) {
    StartDesignManager();
    return 0;
  }
  switch (msg) {
    case WM_TIMER:
      if (wParam == kSweepTimerId && g_hub.registry) g_hub.registry->Sweep();
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == kSysCmdClose) {
        CloseHub();
        return 0;
      }
      break;
    case WM_CLOSE:
      CloseHub();
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  // Another hub of this desktop already serves it.
  if (IpcFindHubWindow()) return 0;

  for (int i = 1; i < argc; ++i)
    if (IsVisibleSwitch(argv[i])) g_hub.visible = true;
  g_hub.commandLine = JoinArguments(argc, argv);

  if (!RegisterHubWindowClass()) return 1;
  WNDCLASS wc{};
  wc.lpfnWndProc = MainWndProc;
  wc.lpszClassName = kMainClass;
  if (!RegisterClass(&wc)) return 1;

  g_hub.showMsg = RegisterWindowMessage(kHubShowMessage);
  g_hub.closeAppsMsg = RegisterWindowMessage(kHubCloseAppsMessage);
  g_hub.startDsnMgrMsg = RegisterWindowMessage(kHubStartDsnMgrMessage);

  HWND foreground = GetForegroundWindow();
  g_hub.mainWnd = CreateWindow(kMainClass, kMainTitle, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                               CW_USEDEFAULT, CW_USEDEFAULT, 320, 120, nullptr, nullptr, nullptr, nullptr);
  if (!g_hub.mainWnd) return 1;
  g_hub.hubWnd = CreateHubWindow();
  if (!g_hub.hubWnd) return 1;

  IpcSetHubMode();
  g_hub.registry = new CAppRegistry(g_hub.hubWnd, g_hub.mainWnd, &g_hub.activity, &g_hub.registeredOnce);
  SetHubRegistry(g_hub.registry);
  SetTimer(g_hub.mainWnd, kSweepTimerId, kSweepIntervalMs, nullptr);

  StartDesignManager();
  if (g_hub.visible)
    ShowWindow(g_hub.mainWnd, SW_SHOW);
  else if (foreground)
    SetForegroundWindow(foreground);

  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (g_hub.registry) {
    SetHubRegistry(nullptr);
    delete g_hub.registry;
    g_hub.registry = nullptr;
  }
  return 0;
}
