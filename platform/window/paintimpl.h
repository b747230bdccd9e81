// What window.cpp and message.cpp call of the painting and screen
// bookkeeping (paint.cpp, input.cpp). Nothing outside platform/window
// includes this.
#pragma once

#include "platform/window/backend.h"
#include "platform/window/wintypes_ui.h"

namespace kstv::window {

// Called by the window code after a change (oldRect: the rect before a
// move or resize); updates the update regions and tells the observers.
// Destroyed comes before the window is freed and forgets its paint state.
void NotifyWindowChange(DWORD id, WindowEvent event, const RECT* oldRect = nullptr);

// The next window (parents before children, this process's top-level
// windows in creation order) that is visible, matches the queue's window
// filter and needs painting; with remove its internal-paint request is
// taken. False when none.
bool NextPaintWindow(HWND filter, bool remove, HWND* out);

// DefWindowProc's part for WM_PAINT and WM_ERASEBKGND.
LRESULT DefPaint(HWND hwnd, UINT msg, WPARAM wParam);

// The longest a blocked GetMessage may wait before polling the screen
// again, and whether there is a screen to poll.
DWORD InputWaitLimit(DWORD wanted);

}  // namespace kstv::window
