// The model editor's main frame: creation, layout, placement keys and the
// messages it serves.
#include "parts/app/parts_frame.h"

#include "parts/app/pt_menu.h"

#include "platform/window/menu.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "winlayer/wl_app.h"
#include "winlayer/wl_loop.h"
#include "winlayer/wl_status.h"
#include "zovad/commands/command_language.h"

namespace {

// The Window menu's Tile and Cascade, greyed until a child window exists.
constexpr UINT kWindowTile = 1793;
constexpr UINT kWindowCascade = 1794;

bool AllZero(const wlPlacementKeys& keys) {
  return keys.left.m_value == 0 && keys.top.m_value == 0 && keys.width.m_value == 0 && keys.height.m_value == 0;
}

const wlFrameLook kLook{kFrameClassName, "VedivErar", "VevovEdav", "DirivIrudo", kProgramName,
                        ptFrameWindow::kWindowMenuIndex, ptFrameWindow::kFirstChildId, &AllZero};

}  // namespace

ptPlacementKeys& framePlacement() {
  static ptPlacementKeys keys(20, 20, 500, 500);
  return keys;
}

ptFrameWindow::ptFrameWindow(const char* title, HMENU menu, HINSTANCE instance, int showCmd, bool registerIt)
    : wlFrameWindow(kLook, framePlacement(), title ? title : kProgramName, menu, instance, showCmd, registerIt) {
  // The program cannot go on without its window class or its window.
  if (!window()) PostQuitMessage(0);
}

void ptFrameWindow::create(HWND window) {
  wlFrameWindow::create(window);
  if (HMENU bar = frameMenu() ? frameMenu() : GetMenu(window)) {
    EnableMenuItem(bar, kWindowTile, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(bar, kWindowCascade, MF_BYCOMMAND | MF_GRAYED);
  }
}

void ptFrameWindow::command(int group, int item) {
  if (m_ptMenu) m_ptMenu->dispatch(static_cast<UINT>(group), static_cast<UINT>(item));
}

void ptFrameWindow::menuSelect(UINT item, UINT) {
  char buffer[wlStatusLine::kPaneBufferSize] = {};
  const char* help = ptMenu::helpText(item, buffer, sizeof buffer);
  wlStatusLine::setText(help ? help : "", -1, 1);
}

int ptFrameWindow::closing() {
  // A command log still recording is finished, so that its last lines reach
  // the file before the program ends.
  if (g_playback.commandLog) StopCommandLog();
  return wlFrameWindow::closing();
}

// The close box and the system menu's Close end the program as the message
// loop's quit does: the frame's closing first, then the window goes. The
// part in hand is settled first, as File Exit does: a refusal keeps the
// program running with nothing lost.
int ptFrameWindow::close() {
  if (m_ptMenu && !m_ptMenu->host().closeChecks("Warning: library not saved")) return 0;
  return endProgram();
}

void ptFrameWindow::sysCommand(UINT) { close(); }
