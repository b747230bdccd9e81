// The schematic editor's windows around its documents: the main frame on
// the suite's frame base (the single-instance answer, the status bar, the
// menu text of a command in the status bar, the Help menu), its status bar
// with the mouse position, the prompt and the last command, and the child
// frame of each document window.
#pragma once

#include <memory>
#include <string>

#include "common/framebase.h"
#include "platform/framework/mdi_frame.h"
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
  // The answer to a second copy of the program: restored when minimised,
  // brought to the foreground; the message's own number.
  LRESULT OnTornvik(WPARAM wParam, LPARAM lParam);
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
  // Makes the standard, part, graphics and simulation bars, docks them and
  // applies the bar state saved under "Toolbar": FALSE when a bar cannot
  // be made.
  BOOL CreateToolbars();
  // The bars' state saved under "Toolbar", then the frame's own closing.
  void OnClose();
  void OnRecentPart();
  void OnUpdateRecentPart(CCmdUI* ui);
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
  DECLARE_MESSAGE_MAP()
};

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  // The class library's loading; without the translator library the
  // window's menu has no File > Import....
  BOOL LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) override;
};
