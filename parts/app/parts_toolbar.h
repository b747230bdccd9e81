// The model editor's toolbar over the main frame: 19 records (13 buttons
// of the image strip 2456, six separators); right after it is made only the
// open-library button stays enabled, and the menu refresh enables the rest
// as a library and a part come.
#pragma once

#include "platform/window/wintypes_ui.h"
#include "winlayer/wl_toolbar.h"

class ptToolbar : public wlToolbar {
 public:
  static constexpr int kRecordCount = 19;
  ptToolbar(HWND frame, HINSTANCE instance);
  // The program's table, in order.
  static const wlToolButton* records();
};
