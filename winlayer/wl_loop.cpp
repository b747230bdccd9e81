// The message pump of the window layer.
#include "winlayer/wl_loop.h"

#include "platform/window/mdi.h"
#include "platform/window/menu.h"
#include "platform/window/window.h"
#include "winlayer/wl_toolbar.h"
#include "winlayer/wl_window.h"

namespace {

wlMessageLoop* g_current = nullptr;

bool IsKeyMessage(UINT message) { return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR; }

}  // namespace

wlMessageLoop::wlMessageLoop(wlWindow* main) : m_main(main) {
  if (!g_current) g_current = this;
}

wlMessageLoop::~wlMessageLoop() {
  if (g_current == this) g_current = nullptr;
}

wlMessageLoop* wlMessageLoop::current() { return g_current; }

int wlMessageLoop::addDialog(HWND dialog) {
  m_dialogs.AddDialog(dialog);
  for (int i = 0; i < m_dialogs.m_capacity; ++i)
    if (dialog && m_dialogs.m_dialogs[i] == dialog) return i;
  return m_dialogs.m_capacity;
}

void wlMessageLoop::removeDialog(HWND dialog) { m_dialogs.RemoveDialog(dialog); }

HWND wlMessageLoop::dialogAt(int slot) const {
  if (slot < 0 || slot >= m_dialogs.m_capacity) return nullptr;
  return m_dialogs.m_dialogs[slot];
}

bool wlMessageLoop::handled(MSG* msg, int mode) {
  // Empty slots of closed dialogs are skipped, so a dialog behind one still
  // gets its keys.
  if (m_dialogs.RouteDialogMessage(msg)) return true;
  // A key typed into a toolbar field belongs to the field even when it is
  // also a shortcut key (a letter or Delete while editing a value).
  if (IsKeyMessage(msg->message) && wlToolbar::isToolbarEdit(msg->hwnd)) {
    TranslateMessage(msg);
    DispatchMessage(msg);
    return true;
  }
  if (!m_main) return false;
  if (mode == kMdiAccelerators && m_main->m_mdiClient && TranslateMDISysAccel(m_main->m_mdiClient, msg))
    return true;
  if ((mode == kMdiAccelerators || mode == kMainAccelerators) && m_main->m_accel &&
      TranslateAccelerator(m_main->m_hwnd, m_main->m_accel, msg))
    return true;
  return false;
}

int wlMessageLoop::run(wlWindow* main, int mode) {
  if (main) m_main = main;
  // A failed fetch (-1) ends the loop as the quit message does, rather
  // than spinning on it.
  while (GetMessage(&m_message, nullptr, 0, 0) > 0) {
    MSG msg = m_message;
    if (handled(&msg, mode)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return exitCode();
}

void wlMessageLoop::quit() {
  if (wlWindow* main = m_main) {
    m_main = nullptr;
    main->closing();
    if (main->m_hwnd && IsWindow(main->m_hwnd)) DestroyWindow(main->m_hwnd);
  }
  PostQuitMessage(0);
}

bool wlMessageLoop::messagePending() const {
  MSG peek{};
  return PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}
