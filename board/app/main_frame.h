// The board editor's main window: the frame around the board windows with
// the status bar, its placement kept in the profile from one run to the
// next, the program's one timer (its tick goes to the active board view),
// the answer to a starting copy, and the in-menu flag the views read.
#pragma once

#include <cstdint>

#include "board/view/status_bar.h"
#include "platform/framework/mdi_frame.h"

class PCBMain : public CMDIFrameWnd {
  DECLARE_DYNCREATE(PCBMain)
 public:
  // The frame timer's id; its period is the number at the start of string
  // 61449.
  static constexpr UINT kTimerId = 61447;

  // The title stays the program's: the document's name is not added.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  // Stops the timer, then destroys the window.
  BOOL DestroyWindow() override;

  // The class library's creation, the saved placement and show command,
  // the status bar with its panes, the timer (a warning when it cannot
  // start; the frame is made all the same). -1 when the frame or its
  // status bar cannot be made.
  int OnCreate(CREATESTRUCT* cs);
  // The placement into the profile, then the class library's close.
  void OnClose();
  // The tick goes on to the active board window's active view.
  void OnTimer(std::uintptr_t id);
  // The answer to a starting copy: restored when minimised, brought to
  // the foreground; the message's own number.
  LRESULT OnInstanceMessage(WPARAM wParam, LPARAM lParam);
  // The program became active: every open board is marked for the
  // netlist check.
  LRESULT OnActivateApp(WPARAM wParam, LPARAM lParam);
  LRESULT OnEnterMenuLoop(WPARAM wParam, LPARAM lParam);
  LRESULT OnExitMenuLoop(WPARAM wParam, LPARAM lParam);
  // Files dropped on the window are opened as File Open opens them.
  LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
  void OnViewStatusBar();
  void OnUpdateViewStatusBar(CCmdUI* ui);

  // 1 while a menu is being tracked.
  int IsInMenuLoop() const { return m_inMenuLoop; }
  PCBStatusBarCtrl& StatusBar() { return m_statusBar; }
  // The timer's handle, 0 when it did not start.
  std::uintptr_t TimerHandle() const { return m_timer; }

  DECLARE_MESSAGE_MAP()

 private:
  PCBStatusBarCtrl m_statusBar;
  std::uintptr_t m_timer = 0;
  int m_inMenuLoop = 0;
};
