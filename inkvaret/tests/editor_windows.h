// The text editor seen from another process on the same desktop: its edit
// window found through the desktop's window table, its caret read with
// integer-only messages (which cross processes), and its frame's caption.
// For tests that run the built editor (build/bin/inkvaret) as a child.
#pragma once

#include <string>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace editor_windows {

// The class of the editor's view, the framework's rich edit view.
inline constexpr char kEditorViewClass[] = "KstvRichEditView";

// The edit window of the editor whose frame is given (the one of the
// frame's process), or null.
inline HWND EditOf(HWND frame) {
  DesktopWindowInfo owner;
  if (!frame || !DesktopGetWindow(IdFromHwnd(frame), &owner)) return nullptr;
  for (HWND edit : kstv::testdriver::FindWindows(kEditorViewClass, nullptr)) {
    DesktopWindowInfo info;
    if (DesktopGetWindow(IdFromHwnd(edit), &info) && info.pid == owner.pid) return edit;
  }
  return nullptr;
}

// The caret's line (0-based), -1 when the editor does not answer; *atStart
// tells whether the caret (an empty selection) stands at that line's first
// character.
inline int CaretLine(HWND edit, bool* atStart) {
  LRESULT line = -1, start = -1, caret = -1;
  if (!edit || !SendMessageTimeout(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0, 0, 2000, &line) ||
      !SendMessageTimeout(edit, EM_LINEINDEX, static_cast<WPARAM>(-1), 0, 0, 2000, &start) ||
      !SendMessageTimeout(edit, EM_GETSEL, 0, 0, 0, 2000, &caret))
    return -1;
  *atStart = LOWORD(caret) == start && HIWORD(caret) == start;
  return static_cast<int>(line);
}

// A window's caption.
inline std::string Title(HWND wnd) {
  char text[256] = "";
  GetWindowText(wnd, text, sizeof text);
  return text;
}

}  // namespace editor_windows
