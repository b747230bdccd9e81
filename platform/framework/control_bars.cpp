// Control bars: creation over the common controls, the idle update of their
// buttons and panes along the frame's command route, and the layout of a
// frame's bars along its edges.
#include "platform/framework/control_bars.h"

#include <algorithm>
#include <cassert>

#include "platform/framework/app.h"
#include "platform/framework/frame.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resgdi.h"
#include "platform/window/window.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

// The style bits that are the framework's, not the control's.
constexpr DWORD kBarStyleBits = CBRS_ALIGN_ANY;

DWORD AlignOf(DWORD style, DWORD fallback) {
  DWORD a = style & CBRS_ALIGN_ANY;
  for (DWORD one : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
    if (a & one) return one;
  return fallback;
}

// The state of one toolbar button while its command's update handler runs.
class ToolCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on) override {
    m_bEnableChanged = true;
    m_pOther->SendMessage(TB_ENABLEBUTTON, m_nID, on ? 1 : 0);
  }
  void SetCheck(int check) override {
    m_pOther->SendMessage(TB_CHECKBUTTON, m_nID, check == 1 ? 1 : 0);
    m_pOther->SendMessage(TB_INDETERMINATE, m_nID, check == 2 ? 1 : 0);
  }
  void SetRadio(BOOL on) override { SetCheck(on ? 1 : 0); }
  void SetText(const char*) override {}  // a button has no text of its own
};

// The state of one status pane while its command's update handler runs.
class PaneCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on) override {
    m_bEnableChanged = true;
    Bar()->EnablePane(static_cast<int>(m_nIndex), on != 0);
  }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(const char* text) override { Bar()->SetPaneText(static_cast<int>(m_nIndex), text); }

 private:
  CStatusBar* Bar() const { return static_cast<CStatusBar*>(m_pOther); }
};

}  // namespace

// --- CControlBar ---

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

BOOL CControlBar::CreateBar(const char* className, DWORD style, CWnd* parent, UINT id) {
  assert(parent && parent->m_hWnd);
  ::InitCommonControls();  // registers the bar classes the first time
  align_ = AlignOf(style, align_);
  DWORD own = (style & ~kBarStyleBits) | WS_CHILD | CCS_NODIVIDER;
  own = (own & ~0x3u) | (align_ == CBRS_ALIGN_BOTTOM ? CCS_BOTTOM : CCS_TOP);
  // Made aligned by the control itself, it chooses its own height; from
  // then on the frame places it.
  if (!CreateEx(0, className, nullptr, own, 0, 0, 0, 0, parent->m_hWnd,
                reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id))))
    return FALSE;
  CRect r;
  GetWindowRect(&r);
  thickness_ = r.Height();
  ModifyStyle(0, CCS_NOPARENTALIGN);
  return TRUE;
}

void CControlBar::SetBarAlign(DWORD align) {
  align_ = AlignOf(align, align_);
  if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetParent())) frame->RecalcLayout();
}

CCmdTarget* CControlBar::UpdateTarget() const {
  CWnd* parent = GetParent();
  return parent ? static_cast<CCmdTarget*>(parent) : nullptr;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  if (CCmdTarget* target = UpdateTarget()) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
  return 0;
}

// --- CToolBar ---

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
  if (!CreateBar(TOOLBARCLASSNAME, style, parent, id)) return FALSE;
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  return TRUE;
}

CToolBar::~CToolBar() {
  // The control draws from the strip until it is gone.
  if (m_hWnd) DestroyWindow();
  if (strip_) ::DeleteObject(strip_);
}

BOOL CToolBar::LoadToolBar(const char* name) {
  assert(m_hWnd && "Create makes the bar first");
  // The control keeps drawing from the first strip: a bar loads one toolbar.
  if (strip_) return FALSE;
  const ToolbarTemplate* t = FindToolbarTemplate(nullptr, name);
  if (!t) return FALSE;
  strip_ = ::LoadBitmap(nullptr, name);
  if (!strip_) return FALSE;
  // A button is its image with the usual room around it (16 x 15 in 24 x 22).
  int buttonW = t->imageWidth + (kToolButtonWidth - kToolImageWidth);
  int buttonH = t->imageHeight + (kToolButtonHeight - kToolImageHeight);
  SendMessage(TB_SETBITMAPSIZE, 0,
              MAKELPARAM(static_cast<WORD>(t->imageWidth), static_cast<WORD>(t->imageHeight)));
  SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(static_cast<WORD>(buttonW), static_cast<WORD>(buttonH)));
  thickness_ += buttonH - buttonHeight_;
  buttonHeight_ = buttonH;
  int images = 0;
  for (UINT i = 0; i < t->count; ++i)
    if (t->ids[i] != ID_SEPARATOR) ++images;
  TBADDBITMAP add{nullptr, reinterpret_cast<std::uintptr_t>(strip_)};
  if (SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(images), reinterpret_cast<LPARAM>(&add)) < 0) return FALSE;
  return SetButtons(t->ids, static_cast<int>(t->count));
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  while (GetCount() > 0) SendMessage(TB_DELETEBUTTON, 0);
  std::vector<TBBUTTON> buttons(static_cast<size_t>(count));
  int image = 0;
  for (int i = 0; i < count; ++i) {
    TBBUTTON& b = buttons[static_cast<size_t>(i)];
    b.idCommand = static_cast<int>(ids[i]);
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = ids[i] == ID_SEPARATOR ? TBSTYLE_SEP : TBSTYLE_BUTTON;
    b.iBitmap = ids[i] == ID_SEPARATOR ? 0 : image++;
  }
  return count == 0 ||
         SendMessage(TB_ADDBUTTONS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons.data())) != 0;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
  TBBUTTON b{};
  if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b))) return;
  b.idCommand = static_cast<int>(id);
  b.fsStyle = static_cast<BYTE>(style);
  b.iBitmap = image;
  SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index));
  SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
}

void CToolBar::GetItemRect(int index, RECT* rect) const {
  *rect = RECT{};
  SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

int CToolBar::GetCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }

int CToolBar::CommandToIndex(UINT id) const { return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id)); }

UINT CToolBar::GetItemID(int index) const {
  TBBUTTON b{};
  if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b))) return ID_SEPARATOR;
  return b.fsStyle & TBSTYLE_SEP ? ID_SEPARATOR : static_cast<UINT>(b.idCommand);
}

void CToolBar::OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) {
  ToolCmdUI state;
  state.m_pOther = this;
  int count = GetCount();
  state.m_nIndexMax = static_cast<UINT>(count);
  for (int i = 0; i < count; ++i) {
    UINT id = GetItemID(i);
    if (id == ID_SEPARATOR) continue;
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nID = id;
    // A button whose update handler left its enabling alone is enabled, as a
    // menu item is: the handler decides, not an earlier greying.
    if (state.DoUpdate(target, disableIfNoHandler) && !state.m_bEnableChanged) state.Enable(TRUE);
  }
}

// --- CStatusBar ---

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
  return CreateBar(STATUSCLASSNAME, (style & ~CBRS_ALIGN_ANY) | AlignOf(style, CBRS_ALIGN_BOTTOM), parent, id);
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  if (count < 1 || count > kStatusMaxParts) return FALSE;
  ids_.assign(ids, ids + count);
  widths_.assign(static_cast<size_t>(count), 0);
  texts_.assign(static_cast<size_t>(count), CString());
  enabled_.assign(static_cast<size_t>(count), true);
  HDC dc = ::GetDC(m_hWnd);
  auto font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  for (int i = 0; i < count; ++i) {
    if (ids[i] == ID_SEPARATOR) continue;
    char text[256] = "";
    ::LoadString(nullptr, ids[i], text, sizeof text);
    texts_[static_cast<size_t>(i)] = text;
    SIZE extent{};
    ::GetTextExtentPoint32(dc, text, static_cast<int>(texts_[static_cast<size_t>(i)].GetLength()), &extent);
    // The text with a little room on either side.
    widths_[static_cast<size_t>(i)] = extent.cx + 8;
  }
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  LayOutPanes();
  for (int i = 0; i < count; ++i) ShowPane(i);
  return TRUE;
}

void CStatusBar::LayOutPanes() {
  if (ids_.empty()) return;
  CRect client;
  GetClientRect(&client);
  // Right edges from the right: the fixed panes keep their widths, the
  // message pane takes the rest; the last pane reaches the end (-1).
  std::vector<int> edges(ids_.size());
  int right = client.Width();
  for (size_t i = ids_.size(); i-- > 0;) {
    edges[i] = i + 1 == ids_.size() ? -1 : right;
    right -= widths_[i];
  }
  SendMessage(SB_SETPARTS, static_cast<WPARAM>(edges.size()), reinterpret_cast<LPARAM>(edges.data()));
}

void CStatusBar::OnSize(UINT, int, int) {
  Default();
  LayOutPanes();
}

int CStatusBar::CommandToIndex(UINT id) const {
  for (size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i] == id) return static_cast<int>(i);
  return -1;
}

UINT CStatusBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? ids_[static_cast<size_t>(index)] : ID_SEPARATOR;
}

void CStatusBar::ShowPane(int index) {
  const auto i = static_cast<size_t>(index);
  SendMessage(SB_SETTEXT, static_cast<WPARAM>(index),
              reinterpret_cast<LPARAM>(enabled_[i] ? texts_[i].c_str() : ""));
}

BOOL CStatusBar::SetPaneText(int index, const char* text) {
  if (index < 0 || index >= GetCount()) return FALSE;
  CString now(text ? text : "");
  if (texts_[static_cast<size_t>(index)] == now) return TRUE;
  texts_[static_cast<size_t>(index)] = now;
  ShowPane(index);
  return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
  if (index < 0 || index >= GetCount()) return CString();
  return texts_[static_cast<size_t>(index)];
}

void CStatusBar::EnablePane(int index, bool on) {
  if (index < 0 || index >= GetCount() || enabled_[static_cast<size_t>(index)] == on) return;
  enabled_[static_cast<size_t>(index)] = on;
  ShowPane(index);
}

void CStatusBar::OnUpdateCmdUI(CCmdTarget* target, BOOL) {
  PaneCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (int i = 0; i < GetCount(); ++i) {
    if (ids_[static_cast<size_t>(i)] == ID_SEPARATOR) continue;
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nID = ids_[static_cast<size_t>(i)];
    // An indicator nobody updates keeps its text: panes are never greyed for want of a handler.
    state.DoUpdate(target, FALSE);
  }
}

// --- layout and idle ---

void RepositionBars(CWnd* parent, CRect& rest) {
  // The bars at the top and bottom first, across the whole width; those at
  // the sides then fill the height left between them.
  for (bool across : {true, false})
    for (HWND h = ::GetWindow(parent->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
      auto* bar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(h));
      // Its own visibility: a frame lays out its bars before it is shown.
      if (!bar || !(bar->GetStyle() & WS_VISIBLE)) continue;
      DWORD align = bar->GetBarAlign();
      if ((align == CBRS_ALIGN_TOP || align == CBRS_ALIGN_BOTTOM) != across) continue;
      int t = bar->Thickness();
      CRect place = rest;
      switch (align) {
        case CBRS_ALIGN_TOP: place.bottom = rest.top = std::min(rest.top + t, rest.bottom); break;
        case CBRS_ALIGN_BOTTOM: place.top = rest.bottom = std::max(rest.bottom - t, rest.top); break;
        case CBRS_ALIGN_LEFT: place.right = rest.left = std::min(rest.left + t, rest.right); break;
        default: place.left = rest.right = std::max(rest.right - t, rest.left); break;
      }
      bar->MoveWindow(place);
    }
}

// --- bar state in the profile ---

namespace {

// The edges in the order of their saved numbers.
constexpr DWORD kSavedAlign[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
// More saved bars than this are not read (a damaged count).
constexpr int kMostSavedBars = 256;

CString SummarySection(const char* profileName) { return CString(profileName) + "-Summary"; }

CString BarSection(const char* profileName, int n) {
  CString section;
  section.Format("%s-Bar%d", profileName, n);
  return section;
}

std::vector<CControlBar*> BarsOf(CWnd* frame) {
  std::vector<CControlBar*> bars;
  for (HWND h = ::GetWindow(frame->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (auto* bar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(h))) bars.push_back(bar);
  return bars;
}

}  // namespace

void SaveBarState(CWnd* frame, const char* profileName) {
  CWinApp* app = AfxGetApp();
  if (!app || !frame || !frame->m_hWnd) return;
  std::vector<CControlBar*> bars = BarsOf(frame);
  for (size_t n = 0; n < bars.size(); ++n) {
    CControlBar* bar = bars[n];
    CString section = BarSection(profileName, static_cast<int>(n));
    int align = 0;
    for (int k = 0; k < 4; ++k)
      if (kSavedAlign[k] == bar->GetBarAlign()) align = k;
    app->WriteProfileInt(section, "BarID", bar->GetDlgCtrlID());
    app->WriteProfileInt(section, "Visible", (bar->GetStyle() & WS_VISIBLE) ? 1 : 0);
    app->WriteProfileInt(section, "Align", align);
  }
  app->WriteProfileInt(SummarySection(profileName), "Bars", static_cast<int>(bars.size()));
}

void LoadBarState(CWnd* frame, const char* profileName) {
  CWinApp* app = AfxGetApp();
  if (!app || !frame || !frame->m_hWnd) return;
  int count = static_cast<int>(app->GetProfileInt(SummarySection(profileName), "Bars", 0));
  count = std::clamp(count, 0, kMostSavedBars);
  for (int n = 0; n < count; ++n) {
    CString section = BarSection(profileName, n);
    int id = static_cast<int>(app->GetProfileInt(section, "BarID", -1));
    CControlBar* bar = nullptr;
    for (CControlBar* b : BarsOf(frame))
      if (b->GetDlgCtrlID() == id) bar = b;
    if (!bar) continue;  // the bar is gone
    int visible = static_cast<int>(app->GetProfileInt(section, "Visible", -1));
    if (visible == 0 || visible == 1) bar->ShowWindow(visible ? SW_SHOWNOACTIVATE : SW_HIDE);
    int align = static_cast<int>(app->GetProfileInt(section, "Align", -1));
    if (align >= 0 && align < 4) bar->SetBarAlign(kSavedAlign[align]);
  }
  if (auto* frameWnd = DYNAMIC_DOWNCAST(CFrameWnd, frame)) frameWnd->RecalcLayout();
}

void SendIdleUpdate(CWnd* top) {
  if (!top || !top->m_hWnd) return;
  // Depth first over a snapshot of each level: an update may make or end windows.
  std::vector<HWND> pending{top->m_hWnd};
  while (!pending.empty()) {
    HWND h = pending.back();
    pending.pop_back();
    if (!::IsWindow(h)) continue;
    ::SendMessage(h, WM_IDLEUPDATECMDUI, TRUE, 0);
    for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) pending.push_back(c);
  }
}
