// The application environment with its F1 filter, the platform test, help,
// the modeless dialog table with the pointer-event state, and the ring of
// number texts.
#include "common/appenv.h"

#include <cstdio>
#include <cstring>

#include "common/dlgbase.h"
#include "common/engformat.h"
#include "common/msgbox.h"
#include "platform/controls/dialog.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/process.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/system.h"
#include "platform/window/window.h"

namespace {

// String-table ids of this module.
constexpr UINT IDS_ILLEGAL_DUPLICATE = 52;

CAppEnv* g_appEnv = nullptr;
CAppUiState* g_uiState = nullptr;

// The F1 message filter and the environment that installed it.
HHOOK g_helpHook = nullptr;
CAppEnv* g_helpHookOwner = nullptr;

// Bit 30 of a key message's lParam: the key was already down (auto-repeat).
constexpr LPARAM kKeyWasDown = LPARAM{1} << 30;

// F1 in a dialog box or menu asks the active window for help; the dialog
// layer answers MSG_HELP_KEY by opening its topic. A held key posts once,
// for its first key-down only. The message itself goes on as usual.
LRESULT HelpKeyFilter(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if ((code == MSGF_DIALOGBOX || code == MSGF_MENU) && msg && msg->message == WM_KEYDOWN &&
      msg->wParam == VK_F1 && !(msg->lParam & kKeyWasDown)) {
    // With no active window there is nobody to ask: a message posted to a
    // null window would reach the thread's own loop instead.
    if (HWND active = GetActiveWindow())
      PostMessage(active, MSG_HELP_KEY, static_cast<WPARAM>(code), 0);
  }
  return CallNextHookEx(g_helpHook, code, wParam, lParam);
}

char g_numberRing[kNumberRingSize][ENG_FORMAT_BUFFER_SIZE];
int g_numberRingNext = 0;

struct MainWindowSearch {
  DWORD threadId;
  DWORD processId;
  HWND firstVisible;
  HWND first;
};

BOOL FindMainWindowProc(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<MainWindowSearch*>(lParam);
  DWORD pid = 0;
  DWORD tid = GetWindowThreadProcessId(hwnd, &pid);
  if (tid != search->threadId || pid != search->processId || GetWindow(hwnd, GW_OWNER))
    return TRUE;
  if (!search->first)
    search->first = hwnd;
  if (IsWindowVisible(hwnd)) {
    search->firstVisible = hwnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

const StringTableEntry kAppEnvStrings[] = {
    {IDS_ILLEGAL_DUPLICATE, "Illegal duplicate object"},
};
const std::size_t kAppEnvStringCount = sizeof(kAppEnvStrings) / sizeof(kAppEnvStrings[0]);

// --- platform test ---

int GetPlatformKind() {
  DWORD version = GetVersion();
  if (version < 0x80000000u)
    return 1;  // Windows NT
  if ((version & 0xFF) >= 4)
    return 2;  // the Windows 95 family
  return 0;
}

// --- application environment ---

CAppEnv::CAppEnv(HINSTANCE instance, HINSTANCE prevInstance, int showCmd)
    : m_prevInstance(prevInstance), m_showCmd(showCmd), m_instance(instance) {
  // No keyboard type query exists on this host; the keyboards it serves are
  // never of type 7, so the Japanese-keyboard flag stays 0.
  m_japaneseKeyboard = 0;
  // The desktop window covers the screen.
  RECT screen{0, 0, 0, 0};
  if (GetWindowRect(GetDesktopWindow(), &screen)) {
    m_screenWidth = screen.right - screen.left;
    m_screenHeight = screen.bottom - screen.top;
  }
  // One filter for the thread, however many environments are made: a second
  // one would post every F1 twice.
  if (!g_helpHook) {
    g_helpHook = SetWindowsHookEx(WH_MSGFILTER, HelpKeyFilter, instance, GetCurrentThreadId());
    if (g_helpHook)
      g_helpHookOwner = this;
  }
  g_appEnv = this;
}

CAppEnv::~CAppEnv() {
  if (g_helpHookOwner == this) {
    UnhookWindowsHookEx(g_helpHook);
    g_helpHook = nullptr;
    g_helpHookOwner = nullptr;
  }
  if (g_appEnv == this)
    g_appEnv = nullptr;
}

char* CAppEnv::LoadText(UINT id, char* buf, int size) {
  if (!buf || size <= 0)
    return buf;
  buf[0] = '\0';
  LoadString(m_instance, id, buf, size);
  return buf;
}

char* CAppEnv::GetCwd(char* buf, int size) {
  if (!buf || size <= 0)
    return nullptr;
  DWORD len = GetCurrentDirectory(static_cast<DWORD>(size), buf);
  if (len == 0 || len >= static_cast<DWORD>(size))
    return nullptr;
  return buf;
}

int CAppEnv::SetCwd(const char* path) { return path && SetCurrentDirectory(path) ? 1 : 0; }

CAppEnv* GetAppEnv() { return g_appEnv; }

char* AppLoadText(UINT id, char* buf, int size) {
  if (g_appEnv)
    return g_appEnv->LoadText(id, buf, size);
  if (!buf || size <= 0)
    return buf;
  buf[0] = '\0';
  LoadString(nullptr, id, buf, size);
  return buf;
}

HWND GetProgramMainWindow() {
  MainWindowSearch search{GetCurrentThreadId(), GetCurrentProcessId(), nullptr, nullptr};
  EnumWindows(FindMainWindowProc, reinterpret_cast<LPARAM>(&search));
  return search.firstVisible ? search.firstVisible : search.first;
}

// --- help ---

CWinHelp::CWinHelp(HWND owner, const char* helpFileName) : m_owner(owner) {
  char module[1024];
  DWORD len = GetModuleFileName(nullptr, module, sizeof(module));
  if (len == 0 || len >= sizeof(module))
    len = 0;
  module[len] = '\0';
  // Keep the directory with its separator.
  char* cut = std::strrchr(module, '\\');
  char* slash = std::strrchr(module, '/');
  if (slash && (!cut || slash > cut))
    cut = slash;
  if (cut)
    cut[1] = '\0';
  else
    module[0] = '\0';
  std::snprintf(m_path, sizeof(m_path), "%s%s", module, helpFileName ? helpFileName : "");
}

// There is no help viewer on this host: a help request is written to
// standard error and counts as opened, so the programs behave as when the
// help window came up.
BOOL CWinHelp::ShowContext(DWORD contextId) {
  std::fprintf(stderr, "Help: %s context %lu\n", m_path, static_cast<unsigned long>(contextId));
  std::fflush(stderr);
  return TRUE;
}

BOOL CWinHelp::SearchKeyword(const char* key) {
  std::fprintf(stderr, "Help: %s keyword \"%s\"\n", m_path, key ? key : "");
  std::fflush(stderr);
  return TRUE;
}

BOOL CWinHelp::ShowContents() {
  std::fprintf(stderr, "Help: %s contents\n", m_path);
  std::fflush(stderr);
  return TRUE;
}

BOOL CWinHelp::ShowHelpOnHelp() {
  std::fprintf(stderr, "Help: %s help on help\n", m_path);
  std::fflush(stderr);
  return TRUE;
}

// No help window is ever opened (see ShowContext), so there is none to close.
void CWinHelp::Quit() {}

// --- modeless dialogs and pointer state ---

CAppUiState::CAppUiState()
    : m_current(&m_event), m_dialogs(new HWND[kDialogCapacity]()), m_capacity(kDialogCapacity) {
  if (g_uiState) {
    MsgBoxWarningId(IDS_ILLEGAL_DUPLICATE, nullptr);
  } else {
    g_uiState = this;
    // The program's one table: the dialog layer enters the modeless dialogs
    // it creates here, for the message loop to route their keys.
    SetDlgUiState(this);
  }
}

CAppUiState::~CAppUiState() {
  delete[] m_dialogs;
  if (g_uiState == this) {
    g_uiState = nullptr;
    SetDlgUiState(nullptr);
  }
}

HWND CAppUiState::AddDialog(HWND dialog) {
  for (int i = 0; i < m_capacity; ++i) {
    if (!m_dialogs[i]) {
      m_dialogs[i] = dialog;
      return dialog;
    }
  }
  return HwndFromId(static_cast<DWORD>(m_capacity));
}

void CAppUiState::RemoveDialog(HWND dialog) {
  if (!dialog)
    return;
  for (int i = 0; i < m_capacity; ++i) {
    if (m_dialogs[i] == dialog) {
      m_dialogs[i] = nullptr;
      return;
    }
  }
}

int CAppUiState::RouteDialogMessage(MSG* msg) {
  if (!msg)
    return 0;
  // Entries of closed dialogs stay empty until another dialog takes them.
  // A listed dialog takes the messages addressed to itself or to one of its
  // controls as the dialog manager does for a modeless dialog: Tab and the
  // arrows move the focus, Enter presses the default button, Escape Cancel,
  // mnemonics choose their controls; anything else is dispatched.
  for (int i = 0; i < m_capacity; ++i) {
    if (m_dialogs[i] && IsDialogMessage(m_dialogs[i], msg))
      return 1;
  }
  return 0;
}

UINT CAppUiState::IsShiftDown() const { return m_current->keyState & kShiftBit; }

// --- number texts ---

char* FormatNumberRing(double value, char unit, int precision) {
  char* buf = g_numberRing[g_numberRingNext];
  g_numberRingNext = (g_numberRingNext + 1) % kNumberRingSize;
  return FormatEngineering(value, value < 0 ? -value : value, unit, precision, buf);
}
