// Plugs the controls layer into the window layer when the program starts
// (kept in every program that links the controls: see CMakeLists.txt): the
// real message box, the drawing and tracking of the non-client area, the
// drawing of menus, and the list classes that draw their scroll bars inside
// their client area.
#include "platform/controls/ctlimpl.h"
#include "platform/window/backend.h"

namespace kstv::controls {
bool MessageBoxHook(HWND owner, const char* text, const char* caption, UINT type, int* answer);
}

namespace {
struct PlugControls {
  PlugControls() {
    kstv::window::SetMessageBoxHook(kstv::controls::MessageBoxHook);
    kstv::window::SetNonClientHooks(kstv::controls::NonClientPaint, kstv::controls::TrackWindowScrollBar);
    kstv::window::SetMenuHooks(kstv::controls::MenuTextWidth, kstv::controls::PaintMenuPopup);
    for (const char* own : {"ListBox", kstv::controls::kComboListClass, "ComboBox"}) kstv::window::SetClassDrawsOwnScrollBars(own);
  }
};
const PlugControls g_plug;
}  // namespace
