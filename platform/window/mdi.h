// The multiple-document interface: the "mdiclient" window class, which
// keeps the child windows of a frame, activates, arranges, maximises and
// restores them and lists them in the frame's Window menu; the default
// procedures of the frame and of the children; and the keys that switch
// between the children (Ctrl+F6, Ctrl+Shift+F6, Ctrl+F4).
//
// The client is made with CreateWindow("mdiclient", ..., WS_CHILD, ...,
// frame, ..., &clientcreatestruct). Children are made by sending it
// WM_MDICREATE and destroyed with WM_MDIDESTROY (or WM_CLOSE through
// DefMDIChildProc); their ids run from idFirstChild up, in creation order, without
// gaps. The Window menu gets a separator and "&1 title" ... "&9 title" at
// its end; the active child's item is checked.
#pragma once

#include "platform/window/wintypes_ui.h"

constexpr UINT WM_CHILDACTIVATE = 0x0022;
constexpr UINT WM_MDICREATE = 0x0220;
constexpr UINT WM_MDIDESTROY = 0x0221;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_MDIRESTORE = 0x0223;
constexpr UINT WM_MDINEXT = 0x0224;
constexpr UINT WM_MDIMAXIMIZE = 0x0225;
constexpr UINT WM_MDITILE = 0x0226;
constexpr UINT WM_MDICASCADE = 0x0227;
constexpr UINT WM_MDIICONARRANGE = 0x0228;
constexpr UINT WM_MDIGETACTIVE = 0x0229;
constexpr UINT WM_MDISETMENU = 0x0230;
constexpr UINT WM_MDIREFRESHMENU = 0x0234;

constexpr DWORD WS_EX_MDICHILD = 0x00000040;
// A child made with this keeps exactly the styles it was given.
constexpr DWORD MDIS_ALLCHILDSTYLES = 0x0001;

// WM_MDITILE / WM_MDICASCADE (wParam).
constexpr UINT MDITILE_VERTICAL = 0x0000;
constexpr UINT MDITILE_HORIZONTAL = 0x0001;
constexpr UINT MDITILE_SKIPDISABLED = 0x0002;

constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F6 = 0x75;

// The creation parameter of the client window.
struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu;  // the frame's Window menu (may be null)
  UINT idFirstChild;  // the id of the first child
};

// WM_MDICREATE's lParam. x, y, cx, cy may be CW_USEDEFAULT: the child then
// takes the next cascade place and three quarters of the client's size.
// The child's WM_CREATE gets a CREATESTRUCT whose lpCreateParams points to
// this record.
struct MDICREATESTRUCT {
  const char* szClass;
  const char* szTitle;
  HINSTANCE hOwner;
  int x, y, cx, cy;
  DWORD style;
  LPARAM lParam;
};

// What the frame's procedure passes on instead of DefWindowProc: the
// Window-menu commands activate their child, WM_SIZE fits the client to
// the frame's client area, the focus goes on to the client.
LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wParam, LPARAM lParam);
// What a child's procedure passes on instead of DefWindowProc: WM_CLOSE
// destroys the child through the client, WM_SYSCOMMAND maximises,
// restores, closes and switches children, a press on its caption or
// WM_CHILDACTIVATE activates it, WM_SETTEXT renames its menu item.
LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam);
// Takes Ctrl+F6 (next child), Ctrl+Shift+F6 (previous child) and Ctrl+F4
// (close the active child) out of a program's message loop: TRUE when the
// message was one of them and was handled. The Ctrl and Shift keys are
// followed as their key messages go by.
BOOL TranslateMDISysAccel(HWND client, MSG* msg);
