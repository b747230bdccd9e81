// The frame around each footprint window inside the main frame: it
// carries the scroll bars, and a click anywhere in it gives the keyboard
// focus to the footprint window.
#pragma once

#include "platform/framework/mdi_frame.h"

class FPChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(FPChild)
 public:
  FPChild() = default;
  ~FPChild() override = default;

  // Adds both scroll bars to the frame's style.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The class library's answer unchanged, and the focus to this frame.
  LRESULT OnMouseActivateMessage(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};
