// DrawFrameControl for check boxes: the box and tick the "Button" class
// draws, for owner-drawn lists that show a check box on each row (the
// class library's check list box).
#include "platform/controls/ctlimpl.h"

BOOL DrawFrameControl(void* hdc, RECT* rect, UINT type, UINT state) {
  using namespace kstv::controls;
  if (!hdc || !rect || type != DFC_BUTTON || (state & 0x00FF & ~DFCS_BUTTON3STATE) != DFCS_BUTTONCHECK) return FALSE;
  const RECT& box = *rect;
  bool inactive = (state & DFCS_INACTIVE) != 0;
  bool checked = (state & DFCS_CHECKED) != 0;
  bool indeterminate = checked && (state & DFCS_BUTTON3STATE);
  FillSys(hdc, box, inactive || (state & DFCS_PUSHED) ? COLOR_BTNFACE : COLOR_WINDOW);
  FrameSys(hdc, box, COLOR_BTNSHADOW);
  if (checked) DrawCheckMark(hdc, box, GetSysColor(indeterminate || inactive ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
  return TRUE;
}
