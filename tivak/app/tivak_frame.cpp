// The stimulus editor's main window: its look, commands and closing.
#include "tivak/app/tivak_frame.h"

#include "platform/kernel/strings.h"
#include "platform/window/mdi.h"
#include "platform/window/window.h"
#include "tivak/app/tivak_app_ids.h"
#include "tivak/app/tv_menu.h"

namespace {

// The title while minimised: string 8197, loaded once.
const char* MinimisedTitle() {
  static char text[kTivakTitleRoom + 1] = "";
  if (!text[0] && LoadString(nullptr, kTivakMinimisedText, text, sizeof text) <= 0) text[0] = '\0';
  return text;
}

// The system places and sizes the window when left equals top and width
// equals height (all zero on a first start).
bool SystemPlaces(const wlPlacementKeys& keys) {
  return keys.left.m_value == keys.top.m_value && keys.width.m_value == keys.height.m_value;
}

wlFrameLook MakeLook() {
  return wlFrameLook{kTivakFrameClass,       "APPICON", kTivakMenuName, kTivakAcceleratorsName, MinimisedTitle(),
                     tvFrameWindow::kWindowMenuIndex, tvFrameWindow::kFirstChildId, &SystemPlaces};
}

const wlFrameLook& Look() {
  static const wlFrameLook look = MakeLook();
  return look;
}

}  // namespace

wlPlacementKeys& tivakPlacement() {
  static wlPlacementKeys keys(0, 0, 0, 0);
  return keys;
}
namespace {
// Built while the program loads, so that the start-up read finds them.
[[maybe_unused]] wlPlacementKeys& g_placementAtLoad = tivakPlacement();
}  // namespace

tvFrameWindow::tvFrameWindow(const char* title, HMENU menu, HINSTANCE instance, int showCmd, bool registerIt)
    : wlFrameWindow(Look(), tivakPlacement(), title, menu, instance, showCmd, registerIt) {}

tvFrameWindow::~tvFrameWindow() = default;

void tvFrameWindow::command(int group, int item) {
  if (m_tvMenu) m_tvMenu->dispatch(static_cast<UINT>(group), static_cast<UINT>(item));
}

void tvFrameWindow::menuSelect(UINT item, UINT) {
  if (m_tvMenu) m_tvMenu->showHelp(item);
}

// The close box and the system menu's Close run File Exit, whose checks
// may keep the program running. Without its handler the program ends as
// the message loop's quit does.
int tvFrameWindow::close() {
  if (m_tvMenu && m_tvMenu->hasHandler(kTvFileExit)) {
    m_tvMenu->dispatchCommand(kTvFileExit);
    return 0;
  }
  return endProgram();
}

void tvFrameWindow::sysCommand(UINT) { close(); }

int tvFrameWindow::activate(int state) {
  // State 0: the window is losing the activation.
  if (state == 0 || !m_mdiClient) return 0;
  HWND first = reinterpret_cast<HWND>(SendMessage(m_mdiClient, WM_MDIGETACTIVE, 0, 0));
  if (!first) return 0;
  SetFocus(first);
  return 1;
}
