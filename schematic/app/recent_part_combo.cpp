// The recent-part combo box: its list from the part browser holder, its
// notices and its keys.
#include "schematic/app/recent_part_combo.h"

#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/shell/part_browser.h"

// The box reads its text from the list selection or the edit field and places that part through
// the shared part browser, which also supplies the names for each refill. Enter and the reflected
// selection notices lead to the same placing step, while Tab and Esc refill under a flag that
// mutes those notices.
BEGIN_MESSAGE_MAP(CPartNameCombo, CWnd)
  ON_CONTROL_REFLECT(CBN_DBLCLK, OnDoubleClick)
  ON_CONTROL_REFLECT(CBN_SELENDOK, OnSelectionEnd)
  ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
END_MESSAGE_MAP()

BOOL CPartNameCombo::Create(const RECT& rect, CWnd* parent, UINT id) {
  constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_SORT | CBS_AUTOHSCROLL | CBS_DROPDOWN;
  // For a child window the menu argument carries the control id, hence the cast.
  return CreateEx(0, "ComboBox", nullptr, kStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)));
}

std::string CPartNameCombo::GetText() const {
  const LRESULT selected = SendMessage(CB_GETCURSEL);
  if (selected != CB_ERR) {
    const LRESULT length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(selected));
    if (length >= 0) {
      // CB_GETLBTEXT also writes a terminating null, so the buffer has one extra character, which
      // the resize then drops.
      std::string text(static_cast<size_t>(length) + 1, '\0');
      SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<size_t>(length));
      return text;
    }
  }
  CString text;
  GetWindowText(text);
  return static_cast<const char*>(text);
}

void CPartNameCombo::Fill() {
  SendMessage(CB_RESETCONTENT);
  CPartBrowser* browser = GetPartBrowser();
  if (!browser) return;
  const std::vector<std::string> names = browser->RecentNames();
  for (const std::string& name : names) SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  // CBS_SORT orders the list alphabetically, so the latest name comes from the vector: for R2 then
  // C1 the list shows C1, R2 and the edit field gets C1.
  if (!names.empty()) SetWindowText(names.back().c_str());
}

void CPartNameCombo::PlaceTyped() {
  const std::string text = GetText();
  if (!text.empty())
    if (CPartBrowser* browser = GetPartBrowser()) browser->PlacePart(text.c_str());
  SetWindowText(text.c_str());
}

BOOL CPartNameCombo::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    if (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE) {
      // Set across both the refill and the focus change, as notices arrive synchronously during
      // these calls; OnSelectionEnd would otherwise place a part.
      refilling = 1;
      Fill();
      if (CDrevnaApp* app = CDrevnaApp::Get()) app->FocusActiveEditWindow();
      refilling = 0;
      return TRUE;
    }
    if (msg->wParam == VK_RETURN) {
      PlaceTyped();
      return TRUE;
    }
  }
  return CWnd::PreTranslateMessage(msg);
}

void CPartNameCombo::OnDoubleClick() { PlaceTyped(); }

void CPartNameCombo::OnSelectionEnd() {
  if (!refilling) PlaceTyped();
}

// Refilling at each drop picks up parts placed since the last one, and replaces text typed but not
// yet placed.
void CPartNameCombo::OnDropDown() { Fill(); }
