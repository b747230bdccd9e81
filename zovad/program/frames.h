// The viewer's windows around its plot windows: the main frame on the
// suite's frame base (toolbar, a one-pane status line, the single-instance
// answer, the deferred-work message, window arrangement, the data files
// dropped on it), the child frame of each plot window (opened maximised
// when the active one is), and the About box.
#pragma once

#include <memory>
#include <string>

#include "common/framebase.h"
#include "common/wnd_handler.h"
#include "platform/framework/control_bars.h"
#include "platform/framework/mdi_frame.h"

// The status line: one stretched pane whose text is shown behind a blank
// and repainted at once, only when it changes.
class CStatusLine : public CStatusBar {
 public:
  void SetPaneText(const char* text, int pane = -1);
  void SetPaneTextId(UINT id, int pane = -1);
};

// The main frame's window as the plot engine reaches it: the program's
// application window (the plot host's main window), with the program's
// name and the names of its icon, menu and accelerator resources. Of the
// frame's messages it takes the paint (an empty paint cycle), the focus
// coming from outside the frame (the first plot window takes it), the
// activation (the first plot window made current and redrawn unless the
// frame is minimised) and the clipboard's render and destroy notices (to
// the plot clipboard); its other handlers do nothing.
class CZovadAppWindow : public CWndHandler {
 public:
  // Registers itself as the application window; without a window it shows
  // "Unable to create application window" (ok() is false then).
  CZovadAppWindow(HWND frame, const char* appName, const char* iconName, const char* menuName,
                  const char* acceleratorName);
  ~CZovadAppWindow() override;
  bool ok() const { return hwnd != nullptr; }
  // One message of the frame: true with *result set when it was taken
  // whole. The focus and the activation are only observed (false): the
  // frame handles them first, then Observe acts on them.
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  void Observe(UINT message, WPARAM wParam, LPARAM lParam);
  // Becoming current: registers itself again as the application window.
  void OnActivateView() override;
  void Register();

  std::string appName, iconName, menuName, acceleratorName;
};

// The program's application window (null while there is none).
CZovadAppWindow* ZovadAppWindow();

// A floating bar's small frame at frame, on a desktop: when it lies wholly
// above or below the desktop its top becomes 0, wholly left or right of it
// its left becomes 0 (the size kept); else it stays where it is.
RECT FloatingBarBackOnDesktop(const RECT& frame, const RECT& desktop);

class CMainFrame : public CKstvFrame {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;

  void OnUpdateFrameTitle(BOOL addToTitle) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(CREATESTRUCT* cs);
  void OnClose();
  // The toolbar shows (with its small frame when it floats).
  bool ToolBarShown() const;
  void OnToolbar();
  void OnUpdateToolbar(CCmdUI* ui);
  void OnWindowArrange(UINT id);
  // Each dropped file opens as File Open opens the file it is given, with
  // the same messages when it cannot be opened.
  LRESULT OnDropFiles(WPARAM drop, LPARAM);

  CStatusLine m_statusLine;
  CToolBar m_toolBar;
  bool m_toolBarShown = false;
  std::unique_ptr<CZovadAppWindow> m_appWindow;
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
