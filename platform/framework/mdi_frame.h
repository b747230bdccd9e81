// The multiple-document frames: CMDIFrameWnd, the main window that holds
// an MDI client with the document windows and lays its control bars
// around it, and CMDIChildWnd, one document window inside that client.
//
// A command chosen in the main frame goes to the active child first and
// from there along the route active view, document, child frame, main
// frame, application. The active child puts the menu of its document type
// on the main frame (the frame's own menu comes back when no child is
// left); the child's caption is its document's title, the main frame's is
// "<frame title> - <document title>" while a child is active.
#pragma once

#include "platform/framework/frame.h"
#include "platform/window/mdi.h"

class CMDIChildWnd;

// The first id of the children in the Window menu.
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
 public:
  // Makes the MDI client; the frame's Window menu is the menu's next-to-last popup.
  BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) override;
  CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
  void MDIActivate(CWnd* child);
  void MDINext();
  void MDICascade();
  void MDITile(UINT how = MDITILE_HORIZONTAL);
  // Puts frameMenu (null: the frame's own) on the frame, with the Window
  // list in its next-to-last popup.
  void SetFrameMenu(HMENU frameMenu);
  HMENU GetDefaultMenu() const { return m_hMenuDefault; }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void RecalcLayout() override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  void OnDestroy();
  void OnWindowCascade() { MDICascade(); }
  void OnWindowTileHorz() { MDITile(MDITILE_HORIZONTAL); }
  void OnWindowTileVert() { MDITile(MDITILE_VERTICAL); }
  // Window > New: another window on the active child's document, made by
  // its template like the active one; nothing without an active child.
  void OnWindowNew();

  HWND m_hWndMDIClient = nullptr;
  DECLARE_MESSAGE_MAP()

 protected:
  HMENU m_hMenuDefault = nullptr;
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  ~CMDIChildWnd() override;
  // Makes the child in the MDI client of parent (null: the main window),
  // with the title, menu and accelerators of idResource. On failure FALSE,
  // and the object is gone.
  BOOL LoadFrame(UINT idResource, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                 CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
  CMDIFrameWnd* GetMDIFrame() const;
  void MDIActivate();
  void MDIDestroy();

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ActivateFrame(int cmdShow = -1) override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  LRESULT OnMDIActivate(WPARAM deactivated, LPARAM activated);

  // The menu of the document type, shown on the main frame while this child is active.
  HMENU m_hMenuShared = nullptr;
  DECLARE_MESSAGE_MAP()

 private:
  CMDIFrameWnd* frame_ = nullptr;
};
