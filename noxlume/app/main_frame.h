// The message viewer's main window: the MDI frame with the toolbar and the
// one-pane status bar, the receiver of every record ("kstvMsg" messages
// from the hub), which it parses and hands to the application object. A
// record that arrives while another is being processed (a message box of
// that processing runs a nested loop) waits in a queue and is processed,
// in arrival order, when the current one is done.
#pragma once

#include <deque>
#include <string>

#include "platform/framework/control_bars.h"
#include "platform/framework/mdi_frame.h"

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;

  // The handler of the registered message: always 1, no reply text.
  LRESULT OnKstvMsg(WPARAM command, LPARAM slotOffset);
  // Code 15: a program started on the viewer's request registered (the
  // sender); code 30: a record, parsed and dispatched; others ignored.
  void ProcessRecord(DWORD sender, const char* text, int command);
  // True while a record is being processed.
  bool IsBusy() const { return m_busy; }
  // Records waiting behind the one being processed.
  std::size_t PendingCount() const { return m_pending.size(); }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Shows the text in the status bar's message pane.
  void ShowStatusText(const char* text);

  CToolBar m_wndToolBar;
  CStatusBar m_wndStatusBar;

  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  // Files dropped on the main window open as design keys.
  LRESULT OnDropFiles(WPARAM drop, LPARAM);

 private:
  // The window's place and size to the settings, unless it is minimised.
  void WritePlacement();
  // A copy of a record that arrived while the viewer was busy.
  struct Pending {
    int command = 0;
    DWORD sender = 0;
    std::string text;
  };
  bool m_busy = false;
  std::deque<Pending> m_pending;
};
