// The design window's frame.
#include "noxlume/view/child_frame.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BOOL CChildFrame::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
  // Made at the restored size first: the client keeps the rectangle a
  // child had before it was maximised, and gives it back on restore.
  if (!CMDIChildWnd::LoadFrame(idResource, style & ~WS_MAXIMIZE, parent, context)) return FALSE;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, kRestoredWidth, kRestoredHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (CMDIFrameWnd* frame = GetMDIFrame())
    ::SendMessage(frame->m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
  return TRUE;
}
