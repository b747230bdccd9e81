/*
 * Wraps a Win32 list box: create makes the child window and keeps its handle, and the other
 * methods turn their arguments into messages or window calls on that handle. They do not check it
 * first, so create must have succeeded before they are used.
 */
#include "winlayer/wl_listbox.h"

#include "common/appenv.h"
#include "common/dlgbase.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"

namespace {

int g_nextControlId = wlListBox::kFirstControlId;

LPARAM Ptr(const void* p) { return reinterpret_cast<LPARAM>(p); }

}  // namespace

BOOL wlListBox::create(DWORD style, HWND parent, int x, int y, int width, int height) {
  m_parent = parent;
  m_id = g_nextControlId++;
  InitStandardControls();
  CAppEnv* env = GetAppEnv();
  // For a child window the menu argument carries the control id, widened to pointer size before
  // the cast.
  m_window = CreateWindowEx(0, "LISTBOX", nullptr, style | WS_CHILD | WS_CLIPSIBLINGS, x, y, width, height, parent,
                            reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(m_id)),
                            env ? env->m_instance : nullptr, nullptr);
  return m_window ? TRUE : FALSE;
}

void wlListBox::destroy() {
  // The parent may have destroyed the window already, which leaves the handle here stale but not
  // null.
  if (m_window && IsWindow(m_window)) DestroyWindow(m_window);
  m_window = nullptr;
}

void wlListBox::setFocus() { SetFocus(m_window); }
void wlListBox::show(int showCmd) { ShowWindow(m_window, showCmd); }
void wlListBox::move(int x, int y, int width, int height) { MoveWindow(m_window, x, y, width, height, TRUE); }

int wlListBox::currentSelection() const { return static_cast<int>(SendMessage(m_window, LB_GETCURSEL, 0, 0)); }

int wlListBox::setCurrentSelection(int index) {
  return static_cast<int>(SendMessage(m_window, LB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int wlListBox::selectedText(char* buf) const {
  int sel = currentSelection();
  // Returns before the text is fetched, so buf is left untouched.
  if (sel < 0) return -1;
  return lineText(sel, buf);
}

int wlListBox::lineText(int index, char* buf) const {
  // The message carries no buffer size: buf must hold the whole line and its NUL.
  return static_cast<int>(SendMessage(m_window, LB_GETTEXT, static_cast<WPARAM>(index), Ptr(buf)));
}

int wlListBox::selectStartingWith(const char* text) {
  // Start index -1 searches the whole list from the top, ignoring case.
  LRESULT found = SendMessage(m_window, LB_SELECTSTRING, static_cast<WPARAM>(-1), Ptr(text));
  return found < 0 ? -1 : static_cast<int>(found);
}

// Index -1 applies to every line; a single-selection list box answers LB_ERR, hence FALSE.
BOOL wlListBox::selectLine(int index) { return SendMessage(m_window, LB_SETSEL, TRUE, index) != LB_ERR; }
BOOL wlListBox::unselectLine(int index) { return SendMessage(m_window, LB_SETSEL, FALSE, index) != LB_ERR; }

int wlListBox::selectedLines(int* lines, int max) const {
  return static_cast<int>(SendMessage(m_window, LB_GETSELITEMS, static_cast<WPARAM>(max), Ptr(lines)));
}

int wlListBox::fill(const DlgListEntry* entries, int count, int onlyEnabled) {
  return FillListWindow(m_window, entries, count, onlyEnabled);
}

int wlListBox::add(const char* text) { return static_cast<int>(SendMessage(m_window, LB_ADDSTRING, 0, Ptr(text))); }

// Later lines move up by one, so remove several from the highest index down.
int wlListBox::remove(int index) {
  return static_cast<int>(SendMessage(m_window, LB_DELETESTRING, static_cast<WPARAM>(index), 0));
}

BOOL wlListBox::setTabStops(int count, const int* stops) {
  // Takes effect only in a list box made with LBS_USETABSTOPS.
  BOOL done = SendMessage(m_window, LB_SETTABSTOPS, static_cast<WPARAM>(count), Ptr(stops)) ? TRUE : FALSE;
  InvalidateRect(m_window, nullptr, FALSE);
  return done;
}
