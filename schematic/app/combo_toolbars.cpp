// The toolbars with a combo box in a slot: the box made in its slot, the
// slot turned into a button for a side and back, the box's update, and the
// part bar's and the simulation bar's own commands.
#include "schematic/app/combo_toolbars.h"

#include <strings.h>

#include "platform/controls/controls.h"
#include "platform/framework/frame.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/view/drevna_view.h"

namespace {

// The Get New Part command, whose update rule the recent-part box follows
// and whose result of the recent-parts dialog opens the part browser.
constexpr UINT kGetNewPart = 4614;

constexpr CComboSlotBar::Layout kPartBarLayout{135, 115, 5, 150, 150};
constexpr CComboSlotBar::Layout kSimBarLayout{137, 116, 3, 75, 150};

CPartToolBar::RecentPartDialog g_recentPartDialog = nullptr;
CSimToolBar::MarkerColorDialog g_markerColorDialog = nullptr;

// Whether the command's update along route enables it.
bool UpdateEnables(CCmdTarget* route, UINT id) {
  struct Probe : CCmdUI {
    bool enabled = false;
    void Enable(BOOL on) override {
      enabled = on != 0;
      m_bEnableChanged = true;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(const char*) override {}
  } probe;
  probe.m_nID = id;
  return route && route->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr) && probe.enabled;
}

// Whether focus is window or lies inside it.
bool HoldsFocus(HWND window, HWND focus) {
  for (HWND h = focus; h; h = ::GetParent(h))
    if (h == window) return true;
  return false;
}

bool HasActiveSchematicView() {
  CDrevnaApp* app = CDrevnaApp::Get();
  return app && app->GetActiveSchematicView();
}

}  // namespace

// ---- the bar with a box in its slot ----

BOOL CComboSlotBar::Create(CWnd* parent, DWORD style, UINT id) {
  if (!CToolBar::Create(parent, style, id) || !LoadToolBar(m_layout.resource)) return FALSE;
  RECT rect{};
  GetItemRect(m_layout.slot, &rect);
  rect.right = rect.left + m_layout.width;
  rect.bottom = rect.top + m_layout.dropHeight;
  if (!CreateCombo(rect)) return FALSE;
  SetBarStyle(GetBarStyle() | CBRS_SIZE_DYNAMIC);
  m_comboHidden = 1;
  ShowCombo();
  FillCombo();
  return TRUE;
}

void CComboSlotBar::ShowCombo() {
  if (!m_comboHidden) return;
  m_comboHidden = 0;
  SetButtonInfo(m_layout.slot, m_layout.comboId, TBSTYLE_SEP, m_layout.width);
  RECT rect{};
  GetItemRect(m_layout.slot, &rect);
  m_combo->MoveWindow(rect.left, rect.top, m_layout.width, m_layout.dropHeight);
  m_combo->ShowWindow(SW_SHOW);
}

void CComboSlotBar::HideCombo() {
  if (m_comboHidden) return;
  m_comboHidden = 1;
  m_combo->ShowWindow(SW_HIDE);
  // The slot's own image lies one before its index: the separator ahead of
  // the slot has none.
  SetButtonInfo(m_layout.slot, m_layout.comboId, TBSTYLE_BUTTON, m_layout.slot - 1);
}

CSize CComboSlotBar::CalcDynamicLayout(int length, DWORD mode) {
  if (mode & LM_COMMIT) {
    if (mode & LM_VERTDOCK) HideCombo();
    else ShowCombo();
    return CToolBar::CalcDynamicLayout(length, mode);
  }
  const bool horizontal = (mode & LM_HORZ) != 0;
  if (horizontal != (m_comboHidden != 0)) return CToolBar::CalcDynamicLayout(length, mode);
  // Measured in the other state, then put back.
  if (horizontal) ShowCombo();
  else HideCombo();
  const CSize size = CToolBar::CalcDynamicLayout(length, mode);
  if (horizontal) HideCombo();
  else ShowCombo();
  return size;
}

void CComboSlotBar::OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) {
  CToolBar::OnUpdateCmdUI(target, disableIfNoHandler);
  // While it shows, the slot is a separator the bar does not ask about:
  // the box takes the slot command's state itself.
  if (m_comboHidden || !m_combo->m_hWnd) return;
  CCmdUI state;
  state.m_nID = m_layout.comboId;
  state.m_pOther = m_combo;
  state.DoUpdate(target, disableIfNoHandler);
}

bool CComboSlotBar::IsBarVisible() const {
  if (!m_hWnd || !(GetStyle() & WS_VISIBLE)) return false;
  const CWnd* holder = IsFloating() ? GetDockingFrame() : nullptr;
  return !holder || !holder->m_hWnd || (holder->GetStyle() & WS_VISIBLE) != 0;
}

// ---- the part bar ----

CPartToolBar::CPartToolBar() : CComboSlotBar(kPartBarLayout, &combo) {}

void CPartToolBar::SetRecentPartDialog(RecentPartDialog run) { g_recentPartDialog = run; }

BOOL CPartToolBar::CreateCombo(const RECT& rect) { return combo.Create(rect, this, m_layout.comboId); }

void CPartToolBar::OnRecentPart() {
  // A hidden bar keeps its box's own visible style: the bar decides.
  if (IsBarVisible() && !m_comboHidden && combo.m_hWnd && (combo.GetStyle() & WS_VISIBLE)) {
    combo.SetFocus();
    combo.SendMessage(CB_SHOWDROPDOWN, TRUE);
    return;
  }
  if (!g_recentPartDialog) return;
  if (g_recentPartDialog(GetDockSite()) == static_cast<int>(kGetNewPart))
    if (CPartBrowser* browser = GetPartBrowser()) browser->Show(nullptr, nullptr);
}

void CPartToolBar::OnUpdateRecentPart(CCmdUI* ui, CCmdTarget* route) {
  CPartBrowser* browser = GetPartBrowser();
  if (!m_comboHidden && combo.m_hWnd && browser) {
    HWND focus = ::GetFocus();
    const bool typing = HoldsFocus(combo.m_hWnd, focus);
    CString text;
    combo.GetWindowText(text);
    // The most recent name, looked for from the last slot down to the
    // second (a list of one name has none).
    const std::vector<std::string> names = browser->RecentNames();
    if (!typing && !text.IsEmpty() && names.size() >= 2 &&
        strcasecmp(names.back().c_str(), static_cast<const char*>(text)) != 0)
      combo.Fill();
  }
  ui->Enable(HasActiveSchematicView() && UpdateEnables(route, kGetNewPart));
}

int CPartToolBar::PlaceNamedPart() {
  if (!combo.m_hWnd) return 1;
  combo.PlaceTyped();
  return 0;
}

// ---- the simulation bar ----

CSimToolBar::CSimToolBar() : CComboSlotBar(kSimBarLayout, &combo) {}

BOOL CSimToolBar::CreateCombo(const RECT& rect) {
  constexpr DWORD kStyle =
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_DROPDOWNLIST;
  return combo.CreateEx(0, "ComboBox", nullptr, kStyle, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(m_layout.comboId)));
}

void CSimToolBar::SetMarkerColorDialog(MarkerColorDialog run) { g_markerColorDialog = run; }

void CSimToolBar::OnMarkerColor() {
  if (IsBarVisible() && !m_comboHidden && combo.m_hWnd && (combo.GetStyle() & WS_VISIBLE)) {
    combo.SetFocus();
    combo.SendMessage(CB_SHOWDROPDOWN, TRUE);
    return;
  }
  if (!g_markerColorDialog) return;
  int selection = combo.m_hWnd ? static_cast<int>(combo.SendMessage(CB_GETCURSEL)) : -1;
  if (g_markerColorDialog(GetDockSite(), &selection) == IDOK && selection >= 0 && combo.m_hWnd)
    combo.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(selection));
}

void CSimToolBar::OnUpdateMarkerColor(CCmdUI* ui) { ui->Enable(HasActiveSchematicView()); }

void CSimToolBar::ColourSelectedMarkers(const char* name, std::int32_t colour) {
  CDrevnaApp* app = CDrevnaApp::Get();
  CDrevnaView* view = app ? app->GetActiveSchematicView() : nullptr;
  if (!view) return;
  if (CPageEditContext* context = view->GetPageContext(); context && app->schematicCommands) {
    CEditWindow* window = view->GetEditWindow();
    app->schematicCommands->BeginCommand(window, context, 0);
    app->schematicCommands->SetMarkerColor(context, name, colour);
    app->schematicCommands->EndCommand(window, view->GetPageContext(), 0, 0);
  }
  // Under a modal dialog (the "Marker Color" one) the keyboard stays with
  // the dialog: taking it away would activate the disabled main window.
  HWND main = app->GetMainWindowHandle();
  if (!main || ::IsWindowEnabled(main)) app->FocusActiveEditWindow();
}
