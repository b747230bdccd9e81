// The text editor's main window (class "InkvaretClass"): its toolbar and
// status bar, the check on activation for a file that changed on disk, the
// answer to a new editor's question whether this one shows its file, and
// the requests other programs send through the application manager
// (command 30: GOTO, FILE OPEN, FILE SAVE, FILE PROMPTSAVE; command 34: a
// text for the status bar).
#pragma once

#include "platform/framework/control_bars.h"
#include "platform/framework/frame.h"

class IpcRecord;

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;

  // Registers the window class "InkvaretClass" (icon 128) once and makes
  // the frame with it.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(CREATESTRUCT* cs);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  // wParam 0, lParam a global atom: 1 when its text is the active
  // document's path (letter case ignored), else 0.
  LRESULT OnInkvaretOpenMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnIpcMessage(WPARAM wParam, LPARAM lParam);
  // A request of another program; the result goes back as the answer of
  // the message (and, for command 30 with room for it, in the reply).
  LONG HandleEditorRequest(int command, IpcRecord* record);
  // Shows text in the status bar's message pane at once.
  void ShowMessageText(const char* text);
  // Brings the frame to the front, restoring it when minimised.
  void BringToFront();

  void OnHelpContents();
  void OnHelpSearch();
  void OnTechnicalSupport();
  void OnHelpUsing();
  void OnUpdateKeyIndicator(CCmdUI* ui);
  void OnViewToolbar();
  void OnUpdateViewToolbar(CCmdUI* ui);
  void OnViewStatusBar();
  void OnUpdateViewStatusBar(CCmdUI* ui);
  // "document - program", the single-document frame's order.
  void OnUpdateFrameTitle(BOOL addToTitle) override;

  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;

  DECLARE_MESSAGE_MAP()

 private:
  LRESULT OnActivateMessage(WPARAM wParam, LPARAM lParam);
};
