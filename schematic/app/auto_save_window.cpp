#include "schematic/app/auto_save_window.h"

#include "platform/framework/doctemplate.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/view/drevna_view.h"

namespace {

constexpr char kTimerWindowClass[] = "KstvAutoSaveWindow";
constexpr int kErrNoTimer = 2630;

CTimerWindow* g_timerWindow = nullptr;
bool g_autoSaving = false;

LRESULT TimerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && g_timerWindow && g_timerWindow->hwnd == hwnd) {
    g_timerWindow->OnTimer(static_cast<std::uintptr_t>(wParam));
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeHiddenWindow() {
  WNDCLASS existing{};
  if (!GetClassInfo(nullptr, kTimerWindowClass, &existing)) {
    WNDCLASS wc{};
    wc.lpfnWndProc = TimerWindowProc;
    wc.lpszClassName = kTimerWindowClass;
    if (!RegisterClass(&wc)) return nullptr;
  }
  return CreateWindow(kTimerWindowClass, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

CTimerWindow::CTimerWindow() : CWndHandler(MakeHiddenWindow(), nullptr) { g_timerWindow = this; }

CTimerWindow::~CTimerWindow() {
  KillRunningTimer();
  if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
  if (g_timerWindow == this) g_timerWindow = nullptr;
}

CTimerWindow* CTimerWindow::Current() { return g_timerWindow; }
bool CTimerWindow::IsAutoSaving() { return g_autoSaving; }

void CTimerWindow::KillRunningTimer() {
  if (m_timerId && hwnd) KillTimer(hwnd, m_timerId);
  m_timerId = 0;
}

int CTimerWindow::Start(int minutes) {
  KillRunningTimer();
  if (minutes <= 0) {
    m_interval = 0;
    return 0;
  }
  m_ticks = 0;
  m_timerId = hwnd ? SetTimer(hwnd, kTimerId, kPeriodMs, nullptr) : 0;
  if (!m_timerId) {
    m_interval = 0;
    return kErrNoTimer;
  }
  m_interval = minutes;
  return 0;
}

int CTimerWindow::Close() {
  KillRunningTimer();
  return hwnd && IsWindow(hwnd) ? 0 : 1;
}

int CTimerWindow::OnTimer(std::uintptr_t timerId) {
  if (timerId != m_timerId || m_timerId == 0 || g_autoSaving) return -1;
  if (++m_ticks >= m_interval) {
    m_ticks = 0;
    g_autoSaving = true;
    OnInterval();
    g_autoSaving = false;
  }
  return 0;
}

CAutoSaveWindow::~CAutoSaveWindow() { delete[] m_buffer; }

void CAutoSaveWindow::OnInterval() {
  if (CDrevnaApp* app = CDrevnaApp::Get()) app->AutoSaveAll();
}

void CDrevnaApp::AutoSaveAll() {
  if (schematicTemplate) {
    for (POSITION d = schematicTemplate->GetFirstDocPosition(); d;) {
      auto* doc = dynamic_cast<CDrevnaDoc*>(schematicTemplate->GetNextDoc(d));
      if (!doc) continue;
      POSITION v = doc->GetFirstViewPosition();
      auto* view = v ? dynamic_cast<CDrevnaView*>(doc->GetNextView(v)) : nullptr;
      CEditWindow* window = view ? view->GetEditWindow() : nullptr;
      if (window && window->GetMode() == kEditWindowSchematicPage && window->GetController())
        window->GetController()->AutoSave();
    }
  }
  // Every symbol window's library pair: a window that is not the active
  // one may hold changes too.
  if (symbolTemplate) {
    for (POSITION d = symbolTemplate->GetFirstDocPosition(); d;) {
      auto* doc = dynamic_cast<CSymDoc*>(symbolTemplate->GetNextDoc(d));
      CSymView* view = doc ? doc->GetSymbolView() : nullptr;
      CEditWindow* window = view ? view->GetEditWindow() : nullptr;
      if (window && window->GetMode() == kEditWindowSymbol && window->GetController())
        window->GetController()->AutoSave();
    }
  }
}
