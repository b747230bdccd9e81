// The in-place frame: resize bar, drop target and the small toolbar in
// the container's frame.
#include "inkvaret/app/in_place_frame.h"

#include "inkvaret/app/resource_ids.h"

IMPLEMENT_DYNCREATE(CInPlaceFrame, COleIPFrameWnd)

BEGIN_MESSAGE_MAP(CInPlaceFrame, COleIPFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int CInPlaceFrame::OnCreate(CREATESTRUCT* cs) {
  if (COleIPFrameWnd::OnCreate(cs) == -1) return -1;
  if (!m_wndResizeBar.Create(this)) return -1;
  m_dropTarget.Register(this);
  return 0;
}

BOOL CInPlaceFrame::OnCreateControlBars(CFrameWnd* frame, CFrameWnd*) {
  if (!frame) return FALSE;
  // Made in the container's frame; the tips and prompts are the editor's.
  if (!m_wndToolBar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY) ||
      !m_wndToolBar.LoadToolBar(IDR_INKVARET_INPLACE_TOOLBAR))
    return FALSE;
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  frame->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(&m_wndToolBar);
  return TRUE;
}
