// Plugs the controls layer's real message box into the window layer when
// the program starts (kept in every program that links the controls: see
// CMakeLists.txt).
#include "platform/window/backend.h"

namespace kstv::controls {
bool MessageBoxHook(HWND owner, const char* text, const char* caption, UINT type, int* answer);
}

namespace {
struct PlugMessageBox {
  PlugMessageBox() { kstv::window::SetMessageBoxHook(kstv::controls::MessageBoxHook); }
};
const PlugMessageBox g_plug;
}  // namespace
