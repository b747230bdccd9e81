// The frame around each board window inside the main frame. The frame
// itself carries the scroll bars, and a click anywhere in it gives the
// keyboard focus to the board window, so keyboard commands reach the
// board at once.
#pragma once

#include "platform/framework/mdi_frame.h"

class PCBChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(PCBChild)
 public:
  PCBChild() = default;
  ~PCBChild() override = default;

  // Adds both scroll bars to the frame's style.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The class library's handling, then the focus to this frame (which
  // hands it to its active view); the library's answer unchanged.
  LRESULT OnMouseActivateMessage(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};
