// The frame of a text document edited in place inside a container, with
// its resize bar, drop target and the small toolbar (bitmap 4: Cut, Copy,
// Paste, About) made in the container's frame. No container activates one
// on this system; the class is registered with the document template as
// the in-place frame.
#pragma once

#include "platform/framework/framework.h"

class CInPlaceFrame : public COleIPFrameWnd {
  DECLARE_DYNCREATE(CInPlaceFrame)
 public:
  CInPlaceFrame() = default;
  int OnCreate(CREATESTRUCT* cs);
  BOOL OnCreateControlBars(CFrameWnd* frame, CFrameWnd* doc) override;

  CToolBar m_wndToolBar;
  COleResizeBar m_wndResizeBar;
  COleDropTarget m_dropTarget;

  DECLARE_MESSAGE_MAP()
};
