// Control bars: CControlBar, the base of the bars a frame lays out along
// its edges; CToolBar over the toolbar control and CStatusBar over the
// status bar control. At idle time the application sends
// WM_IDLEUPDATECMDUI to its main window and every window below it; a bar
// then asks each of its buttons' or panes' commands for their state along
// its frame's command route (CCmdUI), so an update handler's Enable,
// SetCheck and SetText reach the buttons and panes.
#pragma once

#include <vector>

#include "platform/controls/commctrl.h"
#include "platform/framework/ids.h"
#include "platform/framework/wnd.h"
#include "platform/gdi/gditypes.h"
#include "platform/resources/resources.h"

// Sent at idle time to the main window and all windows below it (wParam:
// TRUE to grey commands that have no handler).
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;

// The ids of the frame's standard bars: the commands that show and hide them.
constexpr UINT AFX_IDW_TOOLBAR = ID_VIEW_TOOLBAR;
constexpr UINT AFX_IDW_STATUS_BAR = ID_VIEW_STATUS_BAR;
// In a button or indicator list: a separator (toolbar) or the stretching
// message pane (status bar).
constexpr UINT ID_SEPARATOR = 0;

// The edge a bar is docked at.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  // Asks each item's command for its state along target's route.
  virtual void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) = 0;
  // The bar's thickness across the edge it is docked at (the control's own
  // height, as it chose it when made).
  int Thickness() const { return thickness_; }
  // The edge the bar sits at (one CBRS_ALIGN_ value).
  DWORD GetBarAlign() const { return align_; }
  // Moves the bar to another edge and lays its frame out again.
  void SetBarAlign(DWORD align);
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 protected:
  // The frame whose route the items' commands take: the bar's parent.
  CCmdTarget* UpdateTarget() const;
  // Makes the control of className in parent; afterwards the frame, not the
  // control, places it (CCS_NOPARENTALIGN).
  BOOL CreateBar(const char* className, DWORD style, CWnd* parent, UINT id);
  DWORD align_ = CBRS_ALIGN_TOP;
  int thickness_ = 0;
};

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
 public:
  ~CToolBar() override;
  // Makes the toolbar control in parent at the edge of style's CBRS_ALIGN_ bit.
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  // The toolbar resource of that name (platform/resources/FORMAT.md): its
  // image strip, buttons sized to its images, and its buttons. FALSE when
  // there is no such toolbar, its strip cannot be made, or the bar has
  // loaded a toolbar before (one per bar).
  BOOL LoadToolBar(const char* name);
  BOOL LoadToolBar(UINT id) { return LoadToolBar(MAKEINTRESOURCE(id)); }
  // The buttons, one command id each (ID_SEPARATOR: a separator); the
  // image of the n-th button is the n-th of the strip.
  BOOL SetButtons(const UINT* ids, int count);
  // Makes the item at index a button (style TBSTYLE_BUTTON, image its
  // index in the strip) or a separator (TBSTYLE_SEP, image its width in
  // pixels, 0 for the usual gap) with that id.
  void SetButtonInfo(int index, UINT id, UINT style, int image);
  // The item's rectangle in the bar's client area; empty for an index out of range.
  void GetItemRect(int index, RECT* rect) const;
  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  int GetCount() const;
  void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) override;

 private:
  HBITMAP strip_ = nullptr;  // the loaded toolbar's image strip, owned
  int buttonHeight_ = kToolButtonHeight;
};

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
  // The panes, one command id each; a pane's text and width come from the
  // string of its id. ID_SEPARATOR is the message pane, which takes the
  // width the others leave.
  BOOL SetIndicators(const UINT* ids, int count);
  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  int GetCount() const { return static_cast<int>(ids_.size()); }
  BOOL SetPaneText(int index, const char* text);
  CString GetPaneText(int index) const;
  void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) override;
  // An update handler's Enable(FALSE) empties the pane until it is enabled again.
  void EnablePane(int index, bool on);
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  // Gives the panes their right edges in the bar's current width.
  void LayOutPanes();
  std::vector<UINT> ids_;
  void ShowPane(int index);
  std::vector<int> widths_;  // 0 for the message pane
  std::vector<CString> texts_;
  std::vector<bool> enabled_;
};

// Lays out the visible bars of parent along its client area's edges, in
// the order of its child windows, and leaves in rest what they leave free.
void RepositionBars(CWnd* parent, CRect& rest);
// The bars of frame (their edge and whether they show) written to the
// application's profile under profileName: "<profileName>-Summary" holds
// "Bars", the count; "<profileName>-Bar<n>" holds "BarID", "Visible" and
// "Align" (0 top, 1 bottom, 2 left, 3 right) of each.
void SaveBarState(CWnd* frame, const char* profileName);
// Reads what SaveBarState wrote and applies it to the bars frame has now:
// a saved bar that is gone is ignored, a missing or unknown value keeps the
// bar's current state. Lays the frame out again.
void LoadBarState(CWnd* frame, const char* profileName);
// Sends WM_IDLEUPDATECMDUI to top and every window below it.
void SendIdleUpdate(CWnd* top);
