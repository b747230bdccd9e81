// The schematic editor's windows around its documents: the main frame on
// the suite's frame base (the single-instance answer, the status bar, the
// menu text of a command in the status bar, the Help menu, the five
// toolbars in two sets), its status bar with the mouse position, the prompt
// and the last command, and the child frame of each document window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/framebase.h"
#include "platform/framework/mdi_frame.h"
#include "platform/framework/ole_standins.h"
#include "schematic/app/auto_save_timer.h"
#include "schematic/app/combo_toolbars.h"
#include "schematic/app/main_status_bar.h"

// The registered message a second copy of the program sends to every
// top-level window: the running copy's main frame answers its own number.
UINT TornvikMessage();

class CMainFrame : public CKstvFrame {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  // The application forgets its main frame with it.
  ~CMainFrame() override;
  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  // The answer to a second copy of the program: restored when minimised,
  // brought to the foreground; the message's own number.
  LRESULT OnTornvik(WPARAM wParam, LPARAM lParam);
  // The program became active (wParam TRUE): while an edit window is
  // current and no long operation runs, the layout's back annotation is
  // looked for. Then the default handling.
  LRESULT OnActivateApp(WPARAM wParam, LPARAM lParam);
  // Files dropped on the window from the desktop: each is opened as File >
  // Open would open it.
  LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
  // The menu text of command id (without '&', cut at a tab) as the last
  // command in the status bar; nothing when no menu of the frame has it.
  void ShowMenuPrompt(UINT id);
  // The text of command id in the frame's current menu ("" when none).
  std::string MenuText(UINT id) const;

  // Whether the active child window shows a symbol library.
  bool IsSymbolViewActive() const;

  void OnViewStatusBar();
  void OnUpdateViewStatusBar(CCmdUI* ui);
  void OnHelpTopic(UINT id);

  // ---- the toolbars (main_frame_toolbars.cpp) ----
  // The bars by position: 0 standard, 1 part, 2 graphics, 3 simulation,
  // 4 symbol editor.
  static constexpr int kToolbarCount = 5;
  // The two toolbar sets a switch shows and hides.
  static constexpr int kSchematicSet = 0;
  static constexpr int kSymbolSet = 1;
  CControlBar* Toolbar(int position);
  // The set the view of a frame wants: kSchematicSet, kSymbolSet, or -1
  // for neither (no frame, no view).
  static int ToolbarKindOf(CFrameWnd* frame);
  // Makes the five bars, docks them and applies the bar state saved under
  // "Toolbar" (dropped once when it was saved with fewer bars): FALSE when
  // a bar cannot be made.
  BOOL CreateToolbars();
  // The bars' visibility into their settings, the bar state and the number
  // of bars made, then the frame's own closing.
  void OnClose();
  // The frame's title is the toolbar set's, without the document's name.
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  // Shows or hides bar; a floating bar whose small frame lies off the
  // screen comes back to its top or left edge first. With show and recalc
  // the frame is laid out again.
  void ShowToolbar(CControlBar* bar, BOOL show, BOOL delay, BOOL recalc);
  // Shows or hides the bar at position and takes the visibility of its set
  // as the current one: whether the bar was visible before.
  BOOL ToggleToolbar(int position, BOOL show);
  // Between the schematic set (bars 0 to 3, kind 0) and the symbol editor
  // set (bar 4, kind 1): deactivating a kind remembers and hides its set,
  // activating it shows the set as remembered; force shows the kind's set
  // and hides the other. The title names the set.
  void SwitchToolbars(int kind, BOOL activate, BOOL force);
  // The visibility of the set of kind (bars 0 to 3 or bar 4) as it is on
  // the screen, into the current flags; with remember into the remembered
  // ones too.
  void TakeSetVisibility(int kind, bool remember);
  // The current flag of each bar: the bar's setting at creation, then as
  // the bar was shown or hidden through the frame.
  int IsToolbarShown(int position) const { return m_currentShown[position]; }
  // The kind of the toolbar set shown last.
  int LastToolbarKind() const { return m_lastKind; }
  // Whether the frame is closing or being destroyed (its child windows go
  // with it).
  bool IsClosing() const { return m_closing; }
  // View > Toolbar...: the "Toolbars" dialog, which shows and hides the
  // bars by position through ToggleToolbar (installed at start-up; without
  // one the command does nothing).
  void OnViewToolbars();
  using ToolbarsDialog = void (*)(CMainFrame* frame);
  static void SetToolbarsDialog(ToolbarsDialog run);
  void OnSymbolToolbar();
  void OnUpdateSymbolToolbar(CCmdUI* ui);
  void OnRecentPart();
  void OnUpdateRecentPart(CCmdUI* ui);
  void OnMarkerColor();
  void OnUpdateMarkerColor(CCmdUI* ui);

  CMainStatusBar m_statusBar;
  // The auto-save window the application starts (not owned; null while
  // the frame has none).
  CAutoSaveTimer* m_autoSaveWindow = nullptr;
  // The auto-save window the frame made when it was created (owned).
  std::unique_ptr<CAutoSaveTimer> m_ownAutoSaveWindow;
  CToolBar m_standardBar;   // toolbar 129
  CPartToolBar m_partBar;   // toolbar 135 with the recent-part combo
  CToolBar m_graphicsBar;   // toolbar 136
  CSimToolBar m_simBar;     // toolbar 137 with the marker colour box
  CToolBar m_symbolBar;     // toolbar 134
  int m_toolbarsCreated = 0;
  DECLARE_MESSAGE_MAP()

 private:
  int m_currentShown[kToolbarCount] = {1, 1, 1, 1, 1};
  int m_rememberedShown[kToolbarCount] = {1, 1, 1, 1, 1};
  bool m_setsSwitched = false;  // the remembered flags were taken
  int m_lastKind = kSchematicSet;
  bool m_closing = false;
};

// A document window. The first window of a kind shows that kind's toolbar
// set; activating a window of the other kind switches the set; closing the
// last window leaves the schematic set.
class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  // With no window active the document type's set is shown first; the new
  // window opens maximised when there is no other or the active one is.
  // Then the class library's loading; without the translator library the
  // window's menu has no File > Import....
  BOOL LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) override;
  void ActivateFrame(int cmdShow = -1) override;
  LRESULT OnMDIActivate(WPARAM deactivated, LPARAM activated);
  // Closing by the frame (close box, system menu, Ctrl+F4) closes a page
  // window as the Close of a page window does.
  void OnClose();
  void OnDestroy();

  // Set before the window is made.
  bool m_openMaximized = false;
  DECLARE_MESSAGE_MAP()
};

// The frame of a schematic edited in place inside another program's
// window. No container embeds the editor, so it is never made.
class CInPlaceFrame : public COleIPFrameWnd {
  DECLARE_DYNCREATE(CInPlaceFrame)
 public:
  int OnCreate(CREATESTRUCT* cs);
  BOOL OnCreateControlBars(CFrameWnd* frame, CFrameWnd* doc) override;

  CToolBar m_toolBar;
  COleResizeBar m_resizeBar;
  COleDropTarget m_dropTarget;
  DECLARE_MESSAGE_MAP()
};

// The marker colour box of the simulation bar as the marker tools see it:
// only while that bar is visible.
class CMarkerColorBox {
 public:
  // The colour chosen in the box and its name (at most length - 1
  // characters); 0 and "" when the bar is not visible. The entry's index.
  static int GetColor(std::int32_t* value, char* name, int length);
  // The box moves on to its next trace colour when the bar is visible.
  static void Advance();
};
