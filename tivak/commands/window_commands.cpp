// The Window menu's handlers: a new view of the current library, closing
// one view, its title, and the MDI client's arrangements.
#include <string>

#include "common/msgbox.h"
#include "platform/window/mdi.h"
#include "plot/commands/command_file.h"
#include "tivak/commands/file_commands.h"
#include "tivak/commands/file_locks.h"
#include "tivak/commands/window_commands.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/view/stim_document.h"

namespace {

constexpr UINT kTextModifyTitle = 8135;
constexpr UINT kTextNoTitleEntry = 12660;
// A window title holds at most this many characters.
constexpr int kTitleRoom = 132;

tvTitleEntry g_titleEntry = nullptr;

}  // namespace

void useTitleEntry(tvTitleEntry entry) { g_titleEntry = entry; }

void closeLibraryWithLastWindow(stimWindowState& state) {
  if (state.nextView() || state.previousView()) return;
  state.edits.EndCurrent(true);
  if (!state.path().empty()) stimReleaseOpenFile(state.path().c_str());
  state.setPath(nullptr);
  if (stimLibrary* library = state.library()) {
    library->clearStimuli();
    library->close(false);
    state.releaseLibrary();
  }
  for (int plot = 0; plot < kMaxPlots; ++plot) state.plot(plot).freeTables();
}

int tvFileCommands::runWindowCommand(UINT command) {
  switch (command) {
    case kTvWindowNew:
      windowNew();
      return 1;
    case kTvWindowClose:
      windowClose();
      return 1;
    case kTvWindowTitle:
      windowTitle();
      return 1;
    case kTvWindowTile:
    case kTvWindowTileHorizontal:
    case kTvWindowTileVertical:
    case kTvWindowCascade:
      arrange(command);
      return 1;
    default:
      return 0;
  }
}

void tvFileCommands::windowNew() {
  HWND from = m_windows.current();
  if (!from || !m_windows.libraryOf(from)) return;
  if (m_windows.newView(from)) m_windows.refreshMenus();
}

void tvFileCommands::windowClose() {
  HWND window = m_windows.current();
  if (!window) return;
  if (countWindowsOfLibrary(m_windows.libraryOf(window)) <= 1) {
    fileClose();
    return;
  }
  // The library stays open in its other windows: nothing to save yet.
  m_windows.closeWindow(window);
  const std::vector<HWND> left = m_windows.windows();
  if (!left.empty()) m_windows.makeCurrent(left.front());
  m_windows.refreshMenus();
}

void tvFileCommands::windowTitle() {
  HWND window = m_windows.current();
  if (!window) return;
  // The title entry reads nothing from a playing source: a replayed Window
  // Title leaves the title as it is.
  if (g_playback.active) return;
  if (!g_titleEntry) {
    MsgBoxWarning(stimText(kTextNoTitleEntry), m_windows.mainWindow());
    return;
  }
  std::string title = m_windows.titleOf(window);
  if (g_titleEntry(m_windows.mainWindow(), stimText(kTextModifyTitle), &title, kTitleRoom) == MSGBOX_OK)
    m_windows.setTitle(window, title.substr(0, kTitleRoom));
}

void tvFileCommands::arrange(UINT command) {
  switch (command) {
    case kTvWindowTileHorizontal:
      m_windows.arrange(WM_MDITILE, MDITILE_HORIZONTAL);
      break;
    case kTvWindowCascade:
      m_windows.arrange(WM_MDICASCADE, 0);
      break;
    default:
      m_windows.arrange(WM_MDITILE, MDITILE_VERTICAL);
      break;
  }
}
