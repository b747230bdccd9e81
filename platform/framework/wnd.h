// CWnd: a C++ object over a window of the window layer.
//
// The handle map ties each window to its object: a window made by Create or
// CreateEx (or taken over by Attach or SubclassWindow) is permanent; any
// other handle asked for with FromHandle gets a temporary object, freed at
// idle time (DeleteTempMap). Windows of the framework's own classes
// (AfxRegisterWndClass) meet their object from their first message; a
// window of another class (a control) is subclassed when CreateEx returns,
// and Default() passes a message on to the class's own procedure.
//
// WindowProc -> OnWndMsg: WM_COMMAND goes to OnCommand (first reflected to
// the control that sent it, then OnCmdMsg's routing), WM_NOTIFY to OnNotify
// (reflected first too), everything else to the message map; what no entry
// takes goes to DefWindowProc.
#pragma once

#include "platform/framework/cmdtarget.h"
#include "platform/framework/cstring.h"
#include "platform/framework/geometry.h"

class CFrameWnd;
class CDataExchange;
struct CCreateContext;

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  CWnd() = default;
  // Destroys the window when it still exists.
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // --- the handle map ---
  static CWnd* FromHandle(HWND hwnd);           // null for null
  static CWnd* FromHandlePermanent(HWND hwnd);  // null when no permanent object
  static void DeleteTempMap();
  BOOL Attach(HWND hwnd);
  HWND Detach();

  // --- making and ending ---
  virtual BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                      CWnd* parent, UINT id, CCreateContext* context = nullptr);
  BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                int width, int height, HWND parent, HMENU menuOrId, void* param = nullptr);
  virtual BOOL DestroyWindow();
  // For a window another window makes on this object's behalf (an MDI child,
  // made by its client on WM_MDICREATE): make(context) runs while this object
  // waits for the first message of a window of a framework class. TRUE when
  // the window was made; *met tells whether a window met this object at all
  // (when it did and failed, the object may have deleted itself).
  BOOL CreateThrough(HWND (*make)(void* context), void* context, bool* met);
  // Lets a class change the creation record before the window is made.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // Called after the window's last message (WM_NCDESTROY); frames and views delete themselves here.
  virtual void PostNcDestroy() {}

  // --- subclassing ---
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  // --- messages ---
  // The current message passed on to the window's default procedure.
  LRESULT Default();
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A control's chance to handle its own notice, which its parent reflects.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // The message loop offers each message here first (this window and its
  // parents up to the main window); TRUE takes it.
  virtual BOOL PreTranslateMessage(MSG* msg);

  // --- data exchange with the controls (dialogs) ---
  // save TRUE: controls -> members (with checks); FALSE: members -> controls.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange*) {}

  // --- thin calls on the window ---
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL ShowWindow(int cmdShow);
  void UpdateWindow();
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
  void GetClientRect(RECT* rect) const;
  void GetWindowRect(RECT* rect) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
  void SetWindowText(const char* text);
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;
  CWnd* GetOwner() const;
  // The nearest frame window above this one (null when there is none).
  CFrameWnd* GetParentFrame() const;
  CWnd* GetTopLevelParent() const;
  CMenu* GetMenu() const;
  BOOL SetMenu(CMenu* menu);
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsWindowVisible() const;
  CWnd* SetFocus();
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add);
  std::uintptr_t SetTimer(std::uintptr_t id, UINT elapse, TIMERPROC proc = nullptr);
  BOOL KillTimer(std::uintptr_t id);
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);
  void ScreenToClient(POINT* p) const;
  void ClientToScreen(POINT* p) const;
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
  int GetScrollPos(int bar) const;
  void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
  void GetScrollRange(int bar, int* minPos, int* maxPos) const;
  static CWnd* GetFocus();
  static CWnd* GetActiveWindow();

  // --- default handlers: each passes its message to Default() ---
  int OnCreate(CREATESTRUCT*) { return static_cast<int>(Default()); }
  void OnDestroy() { Default(); }
  void OnClose() { Default(); }
  void OnPaint() { Default(); }
  void OnSize(UINT, int, int) { Default(); }
  void OnTimer(std::uintptr_t) { Default(); }
  void OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
  void OnLButtonDown(UINT, CPoint) { Default(); }
  void OnLButtonUp(UINT, CPoint) { Default(); }
  void OnMouseMove(UINT, CPoint) { Default(); }
  void OnKeyDown(UINT, UINT, UINT) { Default(); }
  void OnHScroll(UINT, UINT, CWnd*) { Default(); }
  void OnVScroll(UINT, UINT, CWnd*) { Default(); }
  BOOL OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }

  // The window procedure of the framework's windows.
  static LRESULT FrameworkWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  WNDPROC m_pfnSuper = nullptr;  // the class's own procedure of a subclassed window

 private:
  friend struct WndInternals;
  bool permanent_ = false;
};

// A window class of the framework's procedure with the given style, cursor,
// background and icon; the same arguments give the same class name.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                HICON icon = nullptr);
// The current message of the innermost framework window procedure.
const MSG* AfxGetCurrentMessage();
