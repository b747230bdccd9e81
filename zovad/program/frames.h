// The viewer's windows around its plot windows: the main frame on the
// suite's frame base (toolbar, a one-pane status line, the single-instance
// answer, the deferred-work message, window arrangement), the child frame
// of each plot window (opened maximised when the active one is), and the
// About box.
#pragma once

#include "common/framebase.h"
#include "platform/framework/control_bars.h"
#include "platform/framework/mdi_frame.h"

// The status line: one stretched pane whose text is shown behind a blank
// and repainted at once, only when it changes.
class CStatusLine : public CStatusBar {
 public:
  void SetPaneText(const char* text, int pane = -1);
  void SetPaneTextId(UINT id, int pane = -1);
};

class CMainFrame : public CKstvFrame {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;

  void OnUpdateFrameTitle(BOOL addToTitle) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(CREATESTRUCT* cs);
  void OnClose();
  void OnToolbar();
  void OnUpdateToolbar(CCmdUI* ui);
  void OnWindowArrange(UINT id);

  CStatusLine m_statusLine;
  CToolBar m_toolBar;
  bool m_toolBarShown = false;
  DECLARE_MESSAGE_MAP()
};

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  int OnCreate(CREATESTRUCT* cs);
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  void ActivateFrame(int cmdShow = -1) override;
  bool m_openMaximised = false;
  DECLARE_MESSAGE_MAP()
};

// The About box: caption "About Zovad", the product title and the version.
void ShowAboutBox();
