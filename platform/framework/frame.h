// CFrameWnd: a top-level window with a menu bar, accelerators and a view.
// It routes every command: the active view (then its document), the frame
// itself, the frame it is owned by, then the application. Before a menu
// opens it asks each item's command for its state (CCmdUI); an item whose
// command has neither update nor command handler is greyed.
#pragma once

#include "platform/framework/ids.h"
#include "platform/framework/wnd.h"
#include "platform/window/menu.h"

class CView;
class CDocument;
class CDocTemplate;

// What a frame's creation carries to its view.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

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
  // Lays the view over the whole client area.
  virtual void RecalcLayout();
  void SetTitle(const char* title) { m_strTitle = title; }
  const CString& GetTitle() const { return m_strTitle; }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void PostNcDestroy() override;

  int OnCreate(CREATESTRUCT* cs);
  void OnClose();
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);

  HACCEL m_hAccelTable = nullptr;
  bool m_bAutoMenuEnable = true;
  UINT m_nIDHelp = 0;

  DECLARE_MESSAGE_MAP()

 protected:
  CString m_strTitle;

 private:
  CView* activeView_ = nullptr;
  bool ownsAccel_ = false;
  bool loading_ = false;  // LoadFrame deletes the object itself when creation fails
};
