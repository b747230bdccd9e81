// Control bars: creation over the common controls, the idle update of their
// buttons and panes along the frame's command route, and the layout of a
// frame's bars along its edges.
#include "platform/framework/control_bars.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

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

// The style bits that are the framework's, not the control's: the whole
// low word of a bar's creation style is the bar's own style.
constexpr DWORD kBarStyleBits = 0xFFFF;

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
  ON_MESSAGE(WM_LBUTTONDOWN, OnDragButtonDown)
  ON_MESSAGE(WM_MOUSEMOVE, OnDragMouseMove)
  ON_MESSAGE(WM_LBUTTONUP, OnDragButtonUp)
  ON_MESSAGE(WM_CAPTURECHANGED, OnDragCaptureChanged)
  ON_MESSAGE(WM_KEYDOWN, OnDragKeyDown)
END_MESSAGE_MAP()

BOOL CControlBar::CreateBar(const char* className, DWORD style, CWnd* parent, UINT id, DWORD controlStyle) {
  assert(parent && parent->m_hWnd);
  ::InitCommonControls();  // registers the bar classes the first time
  align_ = AlignOf(style, align_);
  SetBarStyle(style & kBarStyleBits);
  JoinDockSite(parent);
  DWORD own = (style & ~kBarStyleBits) | controlStyle | WS_CHILD | CCS_NODIVIDER;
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

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  CRect r;
  GetWindowRect(&r);
  constexpr int kWhole = 32767;  // cut to the row's length by the layout
  return horz ? CSize(stretch ? kWhole : r.Width(), thickness_) : CSize(thickness_, stretch ? kWhole : r.Height());
}

CSize CControlBar::CalcDynamicLayout(int, DWORD mode) {
  return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

CCmdTarget* CControlBar::UpdateTarget() const {
  // A floating bar's commands still take its frame's route.
  if (CFrameWnd* site = GetDockSite()) return site;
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
  if (!CreateBar(TOOLBARCLASSNAME, style, parent, id, (style & CBRS_TOOLTIPS) ? TBSTYLE_TOOLTIPS : 0)) return FALSE;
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

BOOL CToolBar::HitsItem(CPoint point) const {
  for (int i = 0, n = GetCount(); i < n; ++i) {
    if (GetItemID(i) == ID_SEPARATOR) continue;
    CRect r;
    GetItemRect(i, &r);
    if (r.PtInRect(point)) return TRUE;
  }
  return FALSE;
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

CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  // In a column every item ends its line; a separator then is a gap.
  const BYTE wrap = horz ? 0 : TBSTATE_WRAP;
  int count = GetCount();
  for (int i = 0; i < count; ++i) {
    TBBUTTON b{};
    if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b))) continue;
    if ((b.fsState & TBSTATE_WRAP) == wrap) continue;
    b.fsState = static_cast<BYTE>((b.fsState & ~TBSTATE_WRAP) | wrap);
    SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(i));
    SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
  }
  // The items' extent: rows start at the left edge, lines below the border.
  int right = 0, bottom = 0;
  for (int i = 0; i < count; ++i) {
    RECT r;
    GetItemRect(i, &r);
    right = std::max(right, static_cast<int>(r.right));
    bottom = std::max(bottom, static_cast<int>(r.bottom));
  }
  constexpr int kWhole = 32767;
  if (horz) return CSize(stretch ? kWhole : right, thickness_);
  // The same room below the last line as the control leaves above the first.
  return CSize(right, stretch ? kWhole : bottom + (thickness_ - buttonHeight_) / 2);
}

CSize CToolBar::CalcDynamicLayout(int length, DWORD mode) { return CControlBar::CalcDynamicLayout(length, mode); }

namespace {

// The part of a command's string before (prompt) or after (short name) its line break.
CString CommandText(UINT id, bool shortName) {
  char text[512] = "";
  ::LoadString(nullptr, id, text, sizeof text);
  CString all(text);
  int nl = all.Find('\n');
  if (nl < 0) return shortName ? CString() : all;
  return shortName ? all.Mid(nl + 1) : all.Left(nl);
}

}  // namespace

CStatusBar* CToolBar::FrameStatusBar(int* pane) const {
  CFrameWnd* frame = GetDockSite();
  if (!frame || !frame->m_hWnd) return nullptr;
  auto* status = DYNAMIC_DOWNCAST(CStatusBar, CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_STATUS_BAR)));
  if (!status) return nullptr;
  *pane = status->CommandToIndex(ID_SEPARATOR);
  return *pane >= 0 ? status : nullptr;
}

BOOL CToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  HWND tips = reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS));
  if (!hdr || !tips || hdr->hwndFrom != tips) return CControlBar::OnNotify(wParam, lParam, result);
  *result = 0;
  switch (hdr->code) {
    case TTN_NEEDTEXT: {
      auto* tt = reinterpret_cast<TOOLTIPTEXT*>(lParam);
      tipCommand_ = static_cast<UINT>(hdr->idFrom);
      CString name = CommandText(tipCommand_, true);
      std::snprintf(tt->szText, sizeof tt->szText, "%s", name.c_str());
      tt->lpszText = tt->szText;
      return TRUE;
    }
    case TTN_SHOW: {
      int pane = -1;
      CStatusBar* status = (GetBarStyle() & CBRS_FLYBY) ? FrameStatusBar(&pane) : nullptr;
      if (!status) return TRUE;
      if (!flyByShown_) paneBeforeFlyBy_ = status->GetPaneText(pane);
      flyByShown_ = true;
      status->SetPaneText(pane, CommandText(tipCommand_, false));
      return TRUE;
    }
    case TTN_POP: {
      int pane = -1;
      CStatusBar* status = flyByShown_ ? FrameStatusBar(&pane) : nullptr;
      if (status) status->SetPaneText(pane, paneBeforeFlyBy_);
      flyByShown_ = false;
      return TRUE;
    }
    default:
      return CControlBar::OnNotify(wParam, lParam, result);
  }
}

// --- CStatusBar ---

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_WM_SIZE()
  ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
END_MESSAGE_MAP()

LRESULT CStatusBar::OnSetTextMessage(WPARAM, LPARAM text) {
  const int pane = CommandToIndex(ID_SEPARATOR);
  if (pane < 0) return FALSE;
  SetPaneText(pane, reinterpret_cast<const char*>(text));
  return TRUE;
}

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
  // The fixed panes keep their widths, the stretching ones (width 0: the
  // message pane) share what is left; the last pane reaches the end (-1).
  int fixed = 0, stretching = 0;
  for (int w : widths_) {
    fixed += w;
    if (w == 0) ++stretching;
  }
  const int rest = client.Width() > fixed ? client.Width() - fixed : 0;
  std::vector<int> edges(ids_.size());
  int right = 0;
  for (size_t i = 0; i < ids_.size(); ++i) {
    right += widths_[i] != 0 ? widths_[i] : rest / stretching;
    edges[i] = i + 1 == ids_.size() ? -1 : right;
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

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || index >= GetCount()) return;
  ids_[static_cast<size_t>(index)] = id;
  widths_[static_cast<size_t>(index)] = (style & SBPS_STRETCH) ? 0 : (width > 0 ? width : 1);
  LayOutPanes();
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
