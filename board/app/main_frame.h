// The board editor's main window: the frame around the board windows with
// the status bar, its placement kept in the profile from one run to the
// next, the program's one timer (its tick goes to the active board view),
// the answer to a starting copy, and the in-menu flag the views read.
#pragma once

#include <cstdint>

#include "board/app/combo_bar.h"
#include "board/document/pcb_doc.h"
#include "board/view/status_bar.h"
#include "platform/framework/mdi_frame.h"

class CIpcClient;

// The frame is the boards' tool-bar lists: made, it installs itself, so a
// board that closes empties its boxes.
class PCBMain : public CMDIFrameWnd, public PCBToolbarLists {
  DECLARE_DYNCREATE(PCBMain)
 public:
  // Uninstalls the lists when they are still this frame's.
  ~PCBMain() override;

  // The frame timer's id; its period is the number at the start of string
  // 61449.
  static constexpr UINT kTimerId = 61447;

  // The title stays the program's: the document's name is not added.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  // Stops the timer, then destroys the window.
  BOOL DestroyWindow() override;
  // The suite's messages go to the suite link before the class library
  // sees them (SuiteMessageHook); every other message as the MDI frame.
  BOOL PreTranslateMessage(MSG* msg) override;
  // A suite message sent to the frame, or dispatched without the
  // application's pump, reaches the suite link all the same.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // 1 for every suite message ("kstvMsg"), decoded or not: a decoded one
  // goes to the suite link (when one is attached) and its record is
  // released. 0 for any other message.
  int SuiteMessageHook(const MSG* msg);
  // The program's suite link, which handles the decoded messages; not
  // owned (null: a decoded message is only released).
  void SetSuiteLink(CIpcClient* link) { m_suiteLink = link; }

  // The bars' window ids.
  static constexpr UINT kToolBarId = 137;
  static constexpr UINT kComboBarId = 138;

  // The class library's creation, the saved placement and show command,
  // the toolbar (resource 128), the ComboBar (resource 137) with its
  // boxes, the status bar with its panes, docking and the saved bar state,
  // the timer (a warning when it cannot start; the frame is made all the
  // same). -1 when the frame or one of its bars cannot be made.
  int OnCreate(CREATESTRUCT* cs);
  // The ComboBar and its boxes: 0 when the bar or its toolbar resource
  // cannot be made (a missing box is no failure).
  int CreateComboBar();
  // The bar state and the placement into the profile, then the class
  // library's close.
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
  // Each shows its bar when hidden, hides it when shown; the update
  // checks the item while the bar shows.
  void OnViewToolbar();
  void OnUpdateViewToolbar(CCmdUI* ui);
  void OnViewComboBar();
  void OnUpdateViewComboBar(CCmdUI* ui);
  void OnViewStatusBar();
  void OnUpdateViewStatusBar(CCmdUI* ui);

  // Empties the grid, layer and style boxes.
  void ResetCombos();
  void EmptyLists() override { ResetCombos(); }
  // The ComboBar's Draw Pin button becomes Draw Via (a board view is
  // active), or its Draw Via button Draw Pin (a footprint view); nothing
  // when the bar has no such button.
  void UseViaButton() override;
  void UsePinButton() override;

  // 1 while a menu is being tracked.
  int IsInMenuLoop() const { return m_inMenuLoop; }
  PCBStatusBarCtrl& StatusBar() { return m_statusBar; }
  CToolBar& ToolBar() { return m_toolBar; }
  PCBComboBar& ComboBar() { return m_comboBar; }
  // The timer's handle, 0 when it did not start.
  std::uintptr_t TimerHandle() const { return m_timer; }

  DECLARE_MESSAGE_MAP()

 private:
  // Shows bar when hidden and hides it when shown.
  void ToggleBar(CControlBar& bar);

  CToolBar m_toolBar;
  PCBComboBar m_comboBar;
  PCBStatusBarCtrl m_statusBar;
  CIpcClient* m_suiteLink = nullptr;
  UINT m_suiteMessage = 0;  // "kstvMsg", registered when the frame is made
  std::uintptr_t m_timer = 0;
  int m_inMenuLoop = 0;
};
