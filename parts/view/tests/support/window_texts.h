// What the part window's tests read back of a window: its text, and a list
// box's lines in order.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/window/window.h"

namespace partwindowtest {

inline std::string Text(HWND w) {
  char text[600] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

inline std::vector<std::string> Lines(HWND list) {
  std::vector<std::string> out;
  const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[256] = "";
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

}  // namespace partwindowtest
