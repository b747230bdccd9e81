#include "board/footprint/fp_child.h"

IMPLEMENT_DYNCREATE(FPChild, PCBCoreFrame)

// The frame's messages are the core frame's.
BEGIN_MESSAGE_MAP(FPChild, PCBCoreFrame)
END_MESSAGE_MAP()
