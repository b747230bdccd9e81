// Files dropped on windows from the screen (WM_DROPFILES). A window made
// with WS_EX_ACCEPTFILES (or given it by DragAcceptFiles) hears of files
// dropped on it or on a child of it that does not take them itself; the
// message's wParam is a drop handle to read with DragQueryFile and free
// with DragFinish.
#pragma once

#include <string>
#include <vector>

#include "platform/window/wintypes_ui.h"

struct HDROP__;
using HDROP = HDROP__*;

constexpr UINT WM_DROPFILES = 0x0233;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

void DragAcceptFiles(HWND hwnd, BOOL accept);
// file 0xFFFFFFFF: the number of files. Otherwise the file's name is
// copied (cut to size - 1 and terminated) and its length answered; with a
// null buffer the length alone. 0 for a bad handle or index.
UINT DragQueryFile(HDROP drop, UINT file, char* buf, UINT size);
// Where the files were dropped, in the client coordinates of the window
// that got them; FALSE when that was its non-client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

namespace kstv::window {
// The screen's part: files (named in code page 1252) dropped at a screen
// point over the window under it. The first window up from there that
// accepts files gets WM_DROPFILES posted; false when none does.
bool PostFileDrop(HWND under, POINT screen, const std::vector<std::string>& files);
}  // namespace kstv::window
