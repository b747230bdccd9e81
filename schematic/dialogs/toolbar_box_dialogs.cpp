// The fallbacks of the marker colour box and of the recent-part box.
#include "schematic/dialogs/toolbar_box_dialogs.h"

#include <cstdint>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/window/window.h"

// ---- Marker Color ----

BOOL CreateComboOverPlaceholder(CWnd* dialog, int placeholderId, int id, int heightFactor, CWnd* combo) {
  HWND placeholder = ::GetDlgItem(dialog->m_hWnd, placeholderId);
  RECT rect{0, 0, 120, 20};
  if (placeholder) {
    ::GetWindowRect(placeholder, &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ::ScreenToClient(dialog->m_hWnd, &corners[0]);
    ::ScreenToClient(dialog->m_hWnd, &corners[1]);
    rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    ::DestroyWindow(placeholder);
  }
  rect.bottom = rect.top + heightFactor * (rect.bottom - rect.top);
  constexpr DWORD kStyle =
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_DROPDOWNLIST;
  return combo->CreateEx(0, "ComboBox", nullptr, kStyle, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, dialog->m_hWnd,
                         reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)));
}

BOOL CMarkerColorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The box with its list dropped down is nine times as tall as the
  // placeholder.
  CreateComboOverPlaceholder(this, kBox, kBox, 9, &m_box);
  m_box.FillDefault();
  m_box.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(selection));
  return TRUE;
}

void CMarkerColorDlg::OnOK() {
  selection = static_cast<int>(m_box.SendMessage(CB_GETCURSEL));
  CDialog::OnOK();
}

int RunMarkerColorDialog(CWnd* owner, int* selection) {
  CMarkerColorDlg dlg(owner);
  if (selection) dlg.selection = *selection;
  const int result = static_cast<int>(dlg.DoModal());
  if (result == IDOK && selection) *selection = dlg.selection;
  return result;
}
