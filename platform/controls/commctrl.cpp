// Registration of the common control classes and the WM_NOTIFY sending
// they share.
#include "platform/controls/commctrl.h"

#include "platform/controls/ctlimpl.h"

namespace kstv::controls {

LRESULT StatusBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ToolBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ToolTipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TabProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT RichEditProc(HWND, UINT, WPARAM, LPARAM);

// Fills the header in place, so hdr can be the first member of a larger record such as NMTOOLBAR,
// which the receiver reaches through the same address in lParam. SendMessage returns only after
// the receiver has answered, so a record on the caller's stack will do.
LRESULT SendNotify(HWND to, HWND ctl, UINT code, NMHDR* hdr) {
  hdr->hwndFrom = ctl;
  hdr->idFrom = static_cast<std::uintptr_t>(GetDlgCtrlID(ctl));
  hdr->code = code;
  // With no receiver the answer is 0, which a caller can't tell from a receiver that answered 0.
  if (!to) return 0;
  return SendMessage(to, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

}  // namespace kstv::controls

BOOL InitCommonControls() {
  using namespace kstv::controls;
  if (!InitStandardControls()) return FALSE;
  const struct {
    const char* name;
    WNDPROC proc;
  } classes[] = {
      {STATUSCLASSNAME, StatusBarProc}, {TOOLBARCLASSNAME, ToolBarProc}, {TOOLTIPS_CLASS, ToolTipProc},
      {PROGRESS_CLASS, ProgressProc},   {UPDOWN_CLASS, UpDownProc},      {WC_TABCONTROL, TabProc},
      {WC_LISTVIEW, ListViewProc},      {WC_TREEVIEW, TreeViewProc},
      {RICHEDIT_CLASS, RichEditProc},   {RICHEDIT_CLASS10A, RichEditProc},
  };
  // Stops at the first failure without unregistering the earlier classes. No flag remembers a
  // finished run, so repeated calls rely on RegisterControlClass accepting a name it already has.
  for (const auto& c : classes)
    if (!RegisterControlClass(c.name, c.proc)) return FALSE;
  return TRUE;
}
