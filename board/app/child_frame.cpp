#include "board/app/child_frame.h"

IMPLEMENT_DYNCREATE(PCBChild, PCBCoreFrame)

// The frame's messages are the core frame's.
BEGIN_MESSAGE_MAP(PCBChild, PCBCoreFrame)
END_MESSAGE_MAP()
