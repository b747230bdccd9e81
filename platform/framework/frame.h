// CFrameWnd: a top-level window with a menu bar, accelerators and a view.
// It routes every command: the active view (then its document), the frame
// itself, the frame it is owned by, then the application. Before a menu
// opens it asks each item's command for its state (CCmdUI); an item whose
// command has neither update nor command handler is greyed. While a menu
// item is highlighted the frame's status bar shows the item's prompt.
#pragma once

#include "platform/framework/ids.h"
#include "platform/framework/wnd.h"
#include "platform/window/menu.h"

class CView;
class CControlBar;
class CDocument;
class CDocTemplate;

// What a frame's creation carries to its view.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

// A frame disabled for a modal state (a modal dialog or message box over
// it) tells its active view with wParam TRUE, and FALSE when it is enabled
// again.
constexpr UINT WM_FRAME_MODALSTATE = 0x0369;

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd() = default;
  ~CFrameWnd() override;

  // Makes the window with the title (first field of string idResource),
  // the menu and the accelerators of idResource. On failure FALSE, and the
  // frame object is gone (frames live on the heap and delete themselves).
  virtual BOOL LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                         CCreateContext* context = nullptr);
  virtual BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context);
  CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

  CView* GetActiveView() const { return activeView_; }
  void SetActiveView(CView* view, BOOL notify = TRUE);
  CDocument* GetActiveDocument() const;
  virtual void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
  virtual void ActivateFrame(int cmdShow = -1);
  virtual void OnUpdateFrameTitle(BOOL addToTitle);
  // Lays the control bars along the edges and the view over the rest.
  virtual void RecalcLayout();
  void SetTitle(const char* title) { m_strTitle = title; }
  const CString& GetTitle() const { return m_strTitle; }

  // --- docking its control bars (platform/framework/docking.cpp) ---
  // The edges (CBRS_ALIGN_ bits) at which this frame takes docked bars.
  void EnableDocking(DWORD sides);
  // Docks bar in a row at an edge: dockBarId one of AFX_IDW_DOCKBAR_* (0:
  // the first edge, top, bottom, left, right, that both bar and frame
  // allow). Without rect in a new row inside the others; with rect (screen
  // coordinates) in the row that holds its near edge, at its place along
  // the row, else in a new row there.
  void DockControlBar(CControlBar* bar, UINT dockBarId = 0, const RECT* rect = nullptr);
  // Floats bar in its small frame with that window's top left at point
  // (screen coordinates), its buttons in a row (style 0 or CBRS_ALIGN_TOP;
  // CBRS_ALIGN_LEFT: in a column).
  void FloatControlBar(CControlBar* bar, CPoint point, DWORD style = 0);
  // Shows or hides bar (a floating one with its small frame); lays the
  // frame out again unless delay.
  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
  DWORD m_dwDockStyle = 0;

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void PostNcDestroy() override;

  int OnCreate(CREATESTRUCT* cs);
  void OnClose();
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);
  // The frame passes the keyboard on to its active view.
  void OnSetFocus(CWnd* old);
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
  // The highlighted menu item's prompt (its string up to the first line
  // break) goes to the status bar as the bar's text; a popup, a separator,
  // an item without a string, a window command (Move, Close, ...) and the
  // menus' closing give the idle text.
  LRESULT OnMenuSelect(WPARAM item, LPARAM menu);
  LRESULT OnEnable(WPARAM enable, LPARAM);

  HACCEL m_hAccelTable = nullptr;
  bool m_bAutoMenuEnable = true;
  UINT m_nIDHelp = 0;
  // The frame's number among the windows of its document, shown after the
  // document's title with a colon ("notes:2"); 0 shows none. The document
  // numbers its frames (CDocument::UpdateFrameCounts).
  int m_nWindow = 0;
  // The document's title as this frame shows it: with ":n" when numbered.
  CString NumberedTitle(CDocument* doc) const;

  DECLARE_MESSAGE_MAP()

 protected:
  CString m_strTitle;

 private:
  // Sets the text of the frame's status bar (its child of id
  // AFX_IDW_STATUS_BAR), when it has one.
  void SetMessageText(const char* text);
  // The text of the status bar's message pane ("" without a bar).
  CString MessageText() const;
  bool menuHelpShown_ = false;  // a menu item's prompt or the idle text replaced the pane's text
  CString textBeforeMenu_;      // the pane's text then, for a program without an idle text
  CString menuText_;            // the text the menus last put in the pane, for that program
  CView* activeView_ = nullptr;
  bool ownsAccel_ = false;
  bool loading_ = false;  // LoadFrame deletes the object itself when creation fails
};
