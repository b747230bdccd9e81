// The frame around each footprint window inside the main frame: the core
// frame (scroll bars, the focus on a click; board/view/core_view.h).
#pragma once

#include "board/view/core_view.h"

class FPChild : public PCBCoreFrame {
  DECLARE_DYNCREATE(FPChild)
 public:
  FPChild() = default;
  ~FPChild() override = default;

  DECLARE_MESSAGE_MAP()
};
