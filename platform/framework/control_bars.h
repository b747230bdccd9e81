// Control bars: CControlBar, the base of the bars a frame lays out along
// its edges; CToolBar over the toolbar control and CStatusBar over the
// status bar control. At idle time the application sends
// WM_IDLEUPDATECMDUI to its main window and every window below it; a bar
// then asks each of its buttons' or panes' commands for their state along
// its frame's command route (CCmdUI), so an update handler's Enable,
// SetCheck and SetText reach the buttons and panes.
//
// A bar the frame docks (CFrameWnd::EnableDocking, DockControlBar) sits in
// a row along one edge beside the other bars of that row, at its own
// length; a toolbar docked at a side shows its buttons in a column. A
// floating bar lives in a small captioned window of its own
// (CMiniFrameWnd) owned by the frame. Bars that are only created stretch
// across their edge. SaveBarState and LoadBarState keep all of it in the
// application's profile.
#pragma once

#include <utility>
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
// The rest of a bar's own style (GetBarStyle; apart from its window
// style): the edges that get a border line, tool tips on its buttons,
// prompts of its buttons in the status bar while the pointer rests on them,
// and a layout asked of CalcDynamicLayout.
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0040;
constexpr DWORD CBRS_SIZE_FIXED = 0x0080;
// The mode of CalcDynamicLayout: stretch over the length, lay out in a
// row, docked at the top or bottom, docked at a side, and apply the layout
// (not only measure it).
constexpr DWORD LM_STRETCH = 0x01;
constexpr DWORD LM_HORZ = 0x02;
constexpr DWORD LM_HORZDOCK = 0x08;
constexpr DWORD LM_VERTDOCK = 0x10;
constexpr DWORD LM_COMMIT = 0x40;
// The edges as DockControlBar names them.
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;

class CMiniFrameWnd;
class CStatusBar;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  CControlBar() = default;
  // A floating bar takes its small frame window with it.
  ~CControlBar() override;
  // Asks each item's command for its state along target's route.
  virtual void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) = 0;
  // The bar's thickness across the edge it is docked at (the control's own
  // height, as it chose it when made).
  int Thickness() const { return thickness_; }
  // The edge the bar sits at, or sat at last while it floats (one CBRS_ALIGN_ value).
  DWORD GetBarAlign() const { return align_; }
  // Moves the bar to another edge and lays its frame out again.
  void SetBarAlign(DWORD align);
  // The bar's own style: its edge and the CBRS_ bits above.
  DWORD GetBarStyle() const { return barStyle_ | align_; }
  // Sets the CBRS_ bits other than the edge (the edge is where it is docked).
  void SetBarStyle(DWORD style) { barStyle_ = style & ~CBRS_ALIGN_ANY; }
  // The edges this bar may be docked at (0: it is never docked nor floats).
  void EnableDocking(DWORD sides) { dockSides_ = sides & CBRS_ALIGN_ANY; }
  DWORD GetDockSides() const { return dockSides_; }
  BOOL IsFloating() const { return miniFrame_ != nullptr; }
  // Docked in a row by its frame (not only stretched across an edge).
  BOOL IsDockedInRow() const { return docked_; }
  // The frame the bar belongs to, whether it is docked or floats.
  CFrameWnd* GetDockSite() const;
  // The window the bar is in: its small frame while it floats, else its frame.
  CWnd* GetDockingFrame() const;
  // The bar's size laid out in a row (horz) or a column; stretch: across
  // the whole length. The base class: its length now and its thickness.
  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
  // The size for a mode of LM_ bits; with LM_COMMIT the bar also takes that
  // layout. The base class answers CalcFixedLayout's size.
  virtual CSize CalcDynamicLayout(int length, DWORD mode);
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  // While the bar is dragged with the mouse: the rectangle on the screen
  // that follows the pointer. FALSE when the bar is not being dragged.
  BOOL GetDragRect(RECT* rect) const;
  // A press on the bar away from its items starts a drag (a bar that may
  // dock); the moves and the release finish it, Esc puts the bar back (the
  // bar holds the keyboard meanwhile), the rest goes to the control.
  LRESULT OnDragButtonDown(WPARAM wParam, LPARAM lParam);
  LRESULT OnDragMouseMove(WPARAM wParam, LPARAM lParam);
  LRESULT OnDragButtonUp(WPARAM wParam, LPARAM lParam);
  LRESULT OnDragCaptureChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnDragKeyDown(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 protected:
  // Whether a press at point (client coordinates) falls on one of the
  // bar's items, which the control handles itself; a press elsewhere on a
  // bar that may dock drags the bar.
  virtual BOOL HitsItem(CPoint) const { return FALSE; }
  // The frame whose route the items' commands take.
  CCmdTarget* UpdateTarget() const;
  // Makes the control of className in parent; afterwards the frame, not the
  // control, places it (CCS_NOPARENTALIGN).
  BOOL CreateBar(const char* className, DWORD style, CWnd* parent, UINT id, DWORD controlStyle = 0);
  DWORD align_ = CBRS_ALIGN_TOP;
  int thickness_ = 0;

 private:
  friend struct DockingInternals;
  // Joins the bars of parent's frame (the bars SaveBarState finds).
  void JoinDockSite(CWnd* parent);
  DWORD barStyle_ = 0;
  DWORD dockSides_ = 0;
  CWnd* site_ = nullptr;  // the window it was made in
  bool docked_ = false;  // in a row of its edge (DockControlBar)
  int row_ = 0;          // its row: lower numbers lie nearer the frame's edge
  int offset_ = 0;       // where it starts along the row, in the frame's client coordinates
  bool placeKnown_ = false;  // row_ and offset_ hold a place it was docked at
  CMiniFrameWnd* miniFrame_ = nullptr;  // while it floats
};

// The small captioned window a floating bar lives in, owned by the bar's
// frame. Commands and notices of the bar go on to that frame; closing the
// window hides the bar.
class CMiniFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CMiniFrameWnd)
 public:
  CControlBar* GetBar() const { return bar_; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void PostNcDestroy() override;
  void OnClose();
  // The caption dragged moves the bar: released over a docking zone of its
  // frame it docks there. A double click on the caption docks it back
  // where it was docked last.
  LRESULT OnNcLButtonDown(WPARAM wParam, LPARAM lParam);
  LRESULT OnNcLButtonDblClk(WPARAM wParam, LPARAM lParam);
  LRESULT OnDragMouseMove(WPARAM wParam, LPARAM lParam);
  LRESULT OnDragButtonUp(WPARAM wParam, LPARAM lParam);
  LRESULT OnDragCaptureChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnDragKeyDown(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  friend struct DockingInternals;
  CControlBar* bar_ = nullptr;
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
  // In a row: the buttons side by side; in a column (horz FALSE): one
  // under the other, a separator a gap between them.
  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  // A button's tip asks for its text: the short name of its command's
  // string ("prompt\nshort name"). With CBRS_FLYBY, while the tip shows,
  // the frame's status bar shows the command's prompt in its message pane.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  // On a button (a separator is empty room that drags the bar).
  BOOL HitsItem(CPoint point) const override;

 private:
  // The message pane of the frame's status bar (null when there is none).
  CStatusBar* FrameStatusBar(int* pane) const;
  HBITMAP strip_ = nullptr;
  UINT tipCommand_ = 0;        // the command whose tip was asked for last
  CString paneBeforeFlyBy_;    // the message pane's text while a prompt shows
  bool flyByShown_ = false;  // the loaded toolbar's image strip, owned
  int buttonHeight_ = kToolButtonHeight;
};

// Pane styles of CStatusBar::SetPaneInfo.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_STRETCH = 0x0800;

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
  // Gives pane index its id and its width in pixels; with SBPS_STRETCH it
  // takes the width the others leave instead (as the message pane does).
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  int GetCount() const { return static_cast<int>(ids_.size()); }
  BOOL SetPaneText(int index, const char* text);
  CString GetPaneText(int index) const;
  void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) override;
  // An update handler's Enable(FALSE) empties the pane until it is enabled again.
  void EnablePane(int index, bool on);
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  // The bar's text (WM_SETTEXT, the frame's menu help and idle text) is
  // its message pane's; a bar without a message pane leaves its panes as
  // they are (FALSE).
  LRESULT OnSetTextMessage(WPARAM, LPARAM text);
  // Gives the panes their right edges in the bar's current width.
  void LayOutPanes();
  std::vector<UINT> ids_;
  void ShowPane(int index);
  std::vector<int> widths_;  // 0 for the message pane
  std::vector<CString> texts_;
  std::vector<bool> enabled_;
};

// Lays out the visible bars of parent along its client area's edges and
// leaves in rest what they leave free: first the bars that stretch across
// the top or bottom (in the order of the child windows), then the rows of
// docked bars at the top and bottom, then those at the sides, then the
// stretched side bars.
void RepositionBars(CWnd* parent, CRect& rest);
// The bars of frame written to the application's profile under
// profileName: "<profileName>-Summary" holds "Bars", the count;
// "<profileName>-Bar<n>" holds "BarID", "Visible" and "Align" (0 top,
// 1 bottom, 2 left, 3 right) of each; a bar docked in a row also "Row" and
// "Offset"; a floating bar "Floating"=1 and "XPos", "YPos" (the screen
// place of its small frame).
void SaveBarState(CWnd* frame, const char* profileName);
// Reads what SaveBarState wrote and applies it to the bars frame has now:
// a saved bar that is gone is ignored, a missing or unknown value keeps the
// bar's current state, a floating bar comes back wholly on the screen
// (moved in to the nearest edge). Lays the frame out again.
void LoadBarState(CWnd* frame, const char* profileName);
// A bar state as SaveBarState keeps it in the profile, read and written
// whole: a program checks whether one is saved, and clears a saved one
// (for example when it has more bars than the state knows) before
// LoadBarState reads it.
class CDockState : public CObject {
 public:
  // Reads the state saved under profileName (empty when none is saved).
  void LoadState(const char* profileName);
  // Writes it under profileName in place of what was saved there.
  void SaveState(const char* profileName) const;
  void Clear() { bars_.clear(); }
  // The bars the state holds.
  int GetCount() const { return static_cast<int>(bars_.size()); }

 private:
  // Each bar's saved keys and values, in the order they were saved.
  std::vector<std::vector<std::pair<CString, CString>>> bars_;
};

// Sends WM_IDLEUPDATECMDUI to top and every window below it.
void SendIdleUpdate(CWnd* top);
