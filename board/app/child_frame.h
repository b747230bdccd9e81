// The frame around each board window inside the main frame: the core
// frame (scroll bars, the focus on a click; board/view/core_view.h).
#pragma once

#include "board/view/core_view.h"

class PCBChild : public PCBCoreFrame {
  DECLARE_DYNCREATE(PCBChild)
 public:
  PCBChild() = default;
  ~PCBChild() override = default;

  DECLARE_MESSAGE_MAP()
};
