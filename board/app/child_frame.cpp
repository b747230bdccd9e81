#include "board/app/child_frame.h"

#include "platform/window/window.h"

IMPLEMENT_DYNCREATE(PCBChild, CMDIChildWnd)

BEGIN_MESSAGE_MAP(PCBChild, CMDIChildWnd)
  ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivateMessage)
END_MESSAGE_MAP()

BOOL PCBChild::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_HSCROLL | WS_VSCROLL;
  return CMDIChildWnd::PreCreateWindow(cs);
}

LRESULT PCBChild::OnMouseActivateMessage(WPARAM, LPARAM) {
  const LRESULT answer = Default();
  SetFocus();
  return answer;
}
