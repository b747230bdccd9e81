/*
 * Gives the frame its scroll bars before the window is created and, on mouse activation, lets the
 * default handling finish before taking the focus.
 */
#include "board/footprint/fp_child.h"

#include "platform/window/window.h"

IMPLEMENT_DYNCREATE(FPChild, CMDIChildWnd)

BEGIN_MESSAGE_MAP(FPChild, CMDIChildWnd)
  ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivateMessage)
END_MESSAGE_MAP()

BOOL FPChild::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_HSCROLL | WS_VSCROLL;
  return CMDIChildWnd::PreCreateWindow(cs);
}

LRESULT FPChild::OnMouseActivateMessage(WPARAM, LPARAM) {
  const LRESULT answer = Default();
  SetFocus();
  return answer;
}
