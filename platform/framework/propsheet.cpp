// CPropertySheet and CPropertyPage: the sheet is a dialog made from a
// template built here (a tab control and the buttons); its pages are child
// dialogs made from their own templates when first shown, laid over the tab
// control's display area.
#include "platform/framework/propsheet.h"

#include <algorithm>
#include <cassert>

#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/framework/app.h"
#include "platform/framework/ids.h"
#include "platform/framework/messages.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"

using kstv::framework::FrameworkText;

// Runs a modal dialog that shows one child dialog at a time under a tab control. DoModal builds
// the sheet's template in memory, SheetProc ties the object to the new window, and OnInitDialog
// sizes everything and shows the first page. A tab click and SetActivePage take the same path:
// LeaveActivePage, where the old page may refuse, then ShowPage, which makes a page's window on
// first use. active_ links these steps and is -1 while no page is shown. OK and Apply leave the
// active page before they call OnApply, so its members are current by then.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {
const DialogTemplate* TemplateOf(UINT id) { return FindDialogTemplate(nullptr, MAKEINTRESOURCE(id)); }

// Button geometry in dialog units.
constexpr int kMargin = 7, kButtonWidth = 50, kButtonHeight = 14, kButtonGap = 4;
}  // namespace

// --- the page ---

BOOL CPropertyPage::OnSetActive() { return TRUE; }

// The data exchange gives the answer: a field that fails validation makes UpdateData return FALSE,
// and LeaveActivePage then keeps the page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  // Clears the modified flag, so the UpdateApplyButton that follows an Apply no longer counts this
  // page.
  OnOK();
  return TRUE;
}

void CPropertyPage::OnOK() { modified_ = FALSE; }

void CPropertyPage::OnCancel() {}

void CPropertyPage::SetModified(BOOL changed) {
  modified_ = changed;
  // Without a sheet window only the flag is kept; the next UpdateApplyButton counts it.
  if (sheet_ && sheet_->m_hWnd) sheet_->UpdateApplyButton();
}

// --- the sheet ---

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : caption_(caption), parent_(parent), startPage_(static_cast<int>(selectPage)) {}

// Pages must be added before the sheet has a window, because OnInitDialog inserts the tabs once.
// Only the pointer is stored, so a page has to outlive its use by the sheet.
void CPropertySheet::AddPage(CPropertyPage* page) {
  assert(page && !m_hWnd);
  page->sheet_ = this;
  pages_.push_back(page);
}

// Any index out of range, -1 included, gives null. GetActivePage and SetActivePage rely on this
// when no page is active or a page is not in the sheet.
CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(active_); }

BOOL CPropertySheet::SetActivePage(int index) {
  if (!GetPage(index)) return FALSE;
  if (!m_hWnd) {
    startPage_ = index;
    return TRUE;
  }
  if (index == active_) return TRUE;
  // The old page must agree before the new one is made. If ShowPage then fails, the old page is
  // still visible and active.
  if (!LeaveActivePage()) return FALSE;
  return ShowPage(index);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

HWND CPropertySheet::GetTabControl() const { return ::GetDlgItem(m_hWnd, AFX_IDC_TAB_CONTROL); }

HWND CPropertySheet::OwnerWindow() const {
  if (parent_) return parent_->m_hWnd;
  CWnd* main = AfxGetMainWnd();
  return main ? main->m_hWnd : nullptr;
}

std::intptr_t CPropertySheet::DoModal() {
  if (pages_.empty()) return -1;
  // The first page's template supplies the sheet's font and a provisional size; OnInitDialog sets
  // the final size.
  const DialogTemplate* first = TemplateOf(pages_[0]->idTemplate_);
  if (!first) return -1;
  InitCommonControls();  // the tab control's class
  // Controls at no size: OnInitDialog lays them out once the pages' size is known.
  const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  std::vector<DialogItemTemplate> items = {
      {WC_TABCONTROL, AFX_IDC_TAB_CONTROL, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0, 0},
      {"Button", IDOK, FrameworkText(IDS_FW_BUTTON_OK), button | BS_DEFPUSHBUTTON, 0, 0, 0, 0, 0},
      {"Button", IDCANCEL, FrameworkText(IDS_FW_BUTTON_CANCEL), button, 0, 0, 0, 0, 0},
  };
  // OnInitDialog repeats this test and the Help test when it lays out the row, so the two places
  // must change together. Apply starts disabled because it is lit only by a modified page.
  if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
    items.push_back({"Button", ID_APPLY_NOW, FrameworkText(IDS_FW_BUTTON_APPLY), button | WS_DISABLED, 0, 0, 0, 0, 0});
  if (showHelp_)
    items.push_back({"Button", static_cast<int>(ID_HELP), FrameworkText(IDS_FW_BUTTON_HELP), button, 0, 0, 0, 0, 0});
  DialogTemplate sheet{};
  // With the first page's font the sheet's dialog units match that page's, so MapDialogRect on the
  // sheet measures page sizes correctly.
  sheet.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | (first->style & DS_SETFONT);
  sheet.exStyle = WS_EX_CONTROLPARENT;
  sheet.cx = first->cx;
  sheet.cy = first->cy;
  sheet.caption = caption_;
  sheet.fontName = first->fontName;
  sheet.pointSize = first->pointSize;
  sheet.items = items.data();
  sheet.count = static_cast<UINT>(items.size());
  std::intptr_t result =
      DialogBoxIndirectParam(nullptr, &sheet, OwnerWindow(), &CPropertySheet::SheetProc, reinterpret_cast<LPARAM>(this));
  // The windows are gone when the modal loop returns, so a second DoModal must start with no
  // active page.
  active_ = -1;
  return result;
}

// Acts on WM_INITDIALOG alone, where lParam carries the object passed by DoModal. Once the window
// is subclassed, later messages reach the object through CWnd.
std::intptr_t CPropertySheet::SheetProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* sheet = reinterpret_cast<CPropertySheet*>(lParam);
  sheet->SubclassWindow(hwnd);
  return sheet->OnInitDialog();
}

BOOL CPropertySheet::OnInitDialog() {
  // The largest page decides the display area.
  int cx = 0, cy = 0;
  for (CPropertyPage* page : pages_) {
    const DialogTemplate* t = TemplateOf(page->idTemplate_);
    if (!t) continue;
    // Width and height are taken separately: pages of 200x100 and 180x140 units give an area of
    // 200x140.
    cx = std::max<int>(cx, t->cx);
    cy = std::max<int>(cy, t->cy);
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(t->caption ? t->caption : "");
    ::SendMessage(GetTabControl(), TCM_INSERTITEM, static_cast<WPARAM>(GetPageIndex(page)),
                  reinterpret_cast<LPARAM>(&item));
  }
  RECT units{0, 0, cx, cy};
  ::MapDialogRect(m_hWnd, &units);
  // One rectangle converts two values: its right side becomes the margin in pixels, its bottom the
  // button height. The same margin is then used vertically too.
  RECT m{0, 0, kMargin, kButtonHeight};
  ::MapDialogRect(m_hWnd, &m);
  RECT b{0, 0, kButtonWidth, 0}, g{0, 0, kButtonGap, 0};
  ::MapDialogRect(m_hWnd, &b);
  ::MapDialogRect(m_hWnd, &g);
  const int margin = m.right, buttonHeight = m.bottom, buttonWidth = b.right, gap = g.right;

  // With TRUE, TCM_ADJUSTRECT grows a display area into the whole control's rectangle. Its corner
  // may come out negative, so only the size is used and the control is placed at the margin.
  RECT tab = units;
  ::SendMessage(GetTabControl(), TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tab));
  tab = {margin, margin, margin + (tab.right - tab.left), margin + (tab.bottom - tab.top)};
  ::MoveWindow(GetTabControl(), tab.left, tab.top, tab.right - tab.left, tab.bottom - tab.top, FALSE);

  // Buttons in a row under the tab control, ending at its right edge.
  std::vector<int> ids = {IDOK, IDCANCEL};
  if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) ids.push_back(ID_APPLY_NOW);
  if (showHelp_) ids.push_back(static_cast<int>(ID_HELP));
  // The last gap is added back so that the row ends flush. With three buttons of 75 pixels, gaps
  // of 6 and tab.right at 400, x is 400 - 3 * 81 + 6 = 163, and the last button runs from 325 to
  // 400.
  int x = tab.right - static_cast<int>(ids.size()) * (buttonWidth + gap) + gap;
  const int y = tab.bottom + margin;
  for (int id : ids) {
    ::MoveWindow(::GetDlgItem(m_hWnd, id), x, y, buttonWidth, buttonHeight, FALSE);
    x += buttonWidth + gap;
  }

  // The client area fits the controls; the frame keeps its own thickness.
  RECT window, client;
  ::GetWindowRect(m_hWnd, &window);
  ::GetClientRect(m_hWnd, &client);
  const int frameX = (window.right - window.left) - client.right, frameY = (window.bottom - window.top) - client.bottom;
  ::MoveWindow(m_hWnd, window.left, window.top, tab.right + margin + frameX, y + buttonHeight + margin + frameY, FALSE);

  // A start index out of range falls back to page 0, and so does a start page that cannot be made
  // or refuses to be shown.
  int start = GetPage(startPage_) ? startPage_ : 0;
  if (!ShowPage(start) && start != 0) ShowPage(0);
  return TRUE;
}

BOOL CPropertySheet::MakePage(CPropertyPage* page) {
  if (page->m_hWnd) return TRUE;
  const DialogTemplate* t = TemplateOf(page->idTemplate_);
  if (!t) return FALSE;
  // The page's own template, as a child without caption or frame.
  DialogTemplate child = *t;
  // The style is replaced, not extended, so the template's caption, frame and visible bits drop
  // out. The page stays hidden until ShowPage shows it.
  child.style = (t->style & DS_SETFONT) | WS_CHILD | DS_CONTROL;
  child.exStyle = t->exStyle | WS_EX_CONTROLPARENT;
  child.x = child.y = 0;
  child.caption = "";
  if (!CreateDialogIndirectParam(nullptr, &child, m_hWnd, &CPropertyPage::DialogProc, reinterpret_cast<LPARAM>(page)))
    return FALSE;
  // The page is a child of the sheet, not of the tab control, so the control's screen rectangle is
  // turned into sheet coordinates before it is shrunk to the display area.
  RECT area;
  ::GetWindowRect(GetTabControl(), &area);
  POINT corner{area.left, area.top}, far{area.right, area.bottom};
  ::ScreenToClient(m_hWnd, &corner);
  ::ScreenToClient(m_hWnd, &far);
  area = {corner.x, corner.y, far.x, far.y};
  ::SendMessage(GetTabControl(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  page->MoveWindow(area, FALSE);
  return TRUE;
}

BOOL CPropertySheet::ShowPage(int index) {
  CPropertyPage* page = GetPage(index);
  // Everything that can fail comes first, so a failure leaves the old page visible and active_
  // unchanged.
  if (!page || !MakePage(page) || !page->OnSetActive()) return FALSE;
  if (CPropertyPage* old = GetActivePage(); old && old != page && old->m_hWnd) old->ShowWindow(SW_HIDE);
  // Set only after the old page was looked up through it. TCM_SETCURSEL sends no selection
  // notifications, so the next call does not lead back into OnNotify.
  active_ = index;
  ::SendMessage(GetTabControl(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  page->ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CPropertySheet::LeaveActivePage() {
  CPropertyPage* page = GetActivePage();
  return !page || !page->m_hWnd || page->OnKillActive();
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (hdr && static_cast<int>(hdr->idFrom) == AFX_IDC_TAB_CONTROL) {
    if (hdr->code == TCN_SELCHANGING) {
      // A nonzero answer keeps the current tab: the page refused to be left.
      *result = LeaveActivePage() ? 0 : 1;
      return TRUE;
    }
    if (hdr->code == TCN_SELCHANGE) {
      int chosen = static_cast<int>(::SendMessage(GetTabControl(), TCM_GETCURSEL, 0, 0));
      // The control has already moved its tab by now; if the page cannot be shown, the tab is put
      // back to the page still on view.
      if (!ShowPage(chosen)) ::SendMessage(GetTabControl(), TCM_SETCURSEL, static_cast<WPARAM>(active_), 0);
      *result = 0;
      return TRUE;
    }
  }
  return CWnd::OnNotify(wParam, lParam, result);
}

// Goes through the pages in order and stops at the first refusal, so earlier pages have already
// applied by then. Pages without a window were never shown and are skipped.
BOOL CPropertySheet::ApplyPages() {
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = pages_[static_cast<size_t>(i)];
    if (page->m_hWnd && !page->OnApply()) {
      if (i != active_) ShowPage(i);
      return FALSE;
    }
  }
  return TRUE;
}

void CPropertySheet::OnOK() {
  if (!LeaveActivePage() || !ApplyPages()) return;
  ::EndDialog(m_hWnd, IDOK);
}

void CPropertySheet::OnCancel() {
  for (CPropertyPage* page : pages_)
    if (page->m_hWnd) page->OnCancel();
  ::EndDialog(m_hWnd, IDCANCEL);
}

void CPropertySheet::OnApplyNow() {
  if (!LeaveActivePage() || !ApplyPages()) return;
  UpdateApplyButton();
}

// Recomputed from all pages, since one page losing its flag must not darken the button while
// another is still modified. With no Apply button GetDlgItem gives null and nothing happens.
void CPropertySheet::UpdateApplyButton() {
  BOOL any = FALSE;
  for (CPropertyPage* page : pages_) any = any || page->IsModified();
  if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, any);
}

BOOL CPropertySheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, handlerInfo)) return TRUE;
  CWnd* owner = CWnd::FromHandlePermanent(OwnerWindow());
  // The owner's route takes over completely when there is one; the application is asked directly
  // only without it. The test against this prevents endless recursion.
  if (owner && owner != this) return owner->OnCmdMsg(nID, nCode, pExtra, handlerInfo);
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, handlerInfo);
}
