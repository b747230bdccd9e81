// The window of one design: an MDI child that holds the design's message
// list. Each is made maximised; restored it measures 750 x 450 pixels.
#pragma once

#include "platform/framework/framework.h"

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  static constexpr int kRestoredWidth = 750;   // pixels
  static constexpr int kRestoredHeight = 450;  // pixels

  // Makes the child at its restored size, then maximises it.
  BOOL LoadFrame(UINT idResource, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                 CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
};
