// The Window menu's handlers: a new view of the current library, closing
// one view, its title, and the MDI client's arrangements.
#include <string>

#include "common/msgbox.h"
#include "platform/window/window.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "tivak/app/tv_menu.h"
#include "tivak/commands/command_files.h"
#include "winlayer/wl_status.h"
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

// Null until useTitleEntry sets it; windowTitle then shows a warning instead of asking.
tvTitleEntry g_titleEntry = nullptr;

}  // namespace

void useTitleEntry(tvTitleEntry entry) { g_titleEntry = entry; }

// Does nothing while the state is linked to another view, so only the last view closes the
// library. The running edit is ended first, while the library it belongs to is still there.
void closeLibraryWithLastWindow(stimWindowState& state) {
  if (state.nextView() || state.previousView()) return;
  state.edits.EndCurrent(true);
  // The open file is released by its path, so this has to come before the path is cleared.
  if (!state.path().empty()) stimReleaseOpenFile(state.path().c_str());
  state.setPath(nullptr);
  if (stimLibrary* library = state.library()) {
    library->clearStimuli();
    library->close(false);
    state.releaseLibrary();
  }
  for (int plot = 0; plot < kMaxPlots; ++plot) state.plot(plot).freeTables();
}

// Returns 1 when the command belongs to the Window menu, even if its handler found nothing to do,
// and 0 when it is some other command.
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
  // The last window of a library takes the File Close route instead of being closed directly here.
  if (countWindowsOfLibrary(m_windows.libraryOf(window)) <= 1) {
    fileClose();
    return;
  }
  // The library stays open in its other windows: nothing to save yet.
  m_windows.closeWindow(window);
  // The list is read again after the close, so the closed window can no longer be picked; its
  // front is the window nearest the head of the plot window list.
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
  // The entry is told the room, and the result is cut to it as well: a title of 140 characters
  // keeps its first 132. Any answer but OK leaves the title alone.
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
    // Plain Tile shares this branch with Tile Vertical.
    default:
      m_windows.arrange(WM_MDITILE, MDITILE_VERTICAL);
      break;
  }
}

// --- the program's windows ----------------------------------------------------------------

namespace {

tvProgramWindows* g_programWindows = nullptr;
tvFileCommands* g_fileCommands = nullptr;

// Searches the list by handle instead of reading anything from the window, so a handle that is
// null or no longer listed gives null.
PlotWindow* plotWindowOf(HWND window) {
  if (!window) return nullptr;
  for (CPtrDListNode* node = g_plotWindowList.list.GetHead(); node; node = node->next) {
    auto* w = static_cast<PlotWindow*>(node->data);
    if (w && w->hwnd == window) return w;
  }
  return nullptr;
}

// Goes from handle to plot window to the state that owns its records; null if either step finds
// nothing. The accessors below lean on this and do nothing, or return an empty value, for such a
// window.
stimWindowState* stateOf(HWND window) {
  PlotWindow* w = plotWindowOf(window);
  return w ? stimWindowState::ofRecords(w->windowData) : nullptr;
}

}  // namespace

tvProgramWindows::~tvProgramWindows() = default;

HWND tvProgramWindows::mainWindow() { return m_menu.host().frameWindow ? m_menu.host().frameWindow() : nullptr; }

// Lists windows from the head of the plot window list, skipping those whose records belong to no
// stimulus state.
std::vector<HWND> tvProgramWindows::windows() {
  std::vector<HWND> out;
  for (CPtrDListNode* node = g_plotWindowList.list.GetHead(); node; node = node->next) {
    auto* w = static_cast<PlotWindow*>(node->data);
    if (w && stimWindowState::ofRecords(w->windowData)) out.push_back(w->hwnd);
  }
  return out;
}

HWND tvProgramWindows::current() {
  stimWindowState* state = stimWindowState::current();
  return state && state->window ? state->window->hwnd : nullptr;
}

// Switches both the current state and the current plot records, so that code reading either one
// works on the same window.
void tvProgramWindows::makeCurrent(HWND window) {
  PlotWindow* w = plotWindowOf(window);
  stimWindowState* state = w ? stimWindowState::ofRecords(w->windowData) : nullptr;
  if (!state) return;
  stimWindowState::activate(state);
  w->MakeRecordsCurrent();
}

// The records and the list order are switched before the activation message, because SendMessage
// runs the window procedures at once and they should already find this window current.
void tvProgramWindows::activate(HWND window) {
  PlotWindow* w = plotWindowOf(window);
  if (!w) return;
  makeCurrent(window);
  g_plotWindowList.MoveToHead(w);
  SendMessage(GetParent(window), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
  SetFocus(window);
}

stimLibrary* tvProgramWindows::libraryOf(HWND window) {
  stimWindowState* state = stateOf(window);
  return state ? state->library() : nullptr;
}

void tvProgramWindows::setModified(HWND window, bool on) {
  if (stimWindowState* state = stateOf(window)) state->setModified(on);
}

std::string tvProgramWindows::fileNameOf(HWND window) {
  stimWindowState* state = stateOf(window);
  return state ? state->path() : std::string();
}

void tvProgramWindows::setFileName(HWND window, const std::string& path) {
  if (stimWindowState* state = stateOf(window)) state->setPath(path.c_str());
}

std::string tvProgramWindows::titleOf(HWND window) {
  PlotWindow* w = plotWindowOf(window);
  return w && w->titleText ? std::string(w->titleText) : std::string();
}

void tvProgramWindows::setTitle(HWND window, const std::string& title) {
  if (PlotWindow* w = plotWindowOf(window)) w->SetTitle(title.c_str(), 0);
}

// Null when the plot window could not be made. The state stays the caller's, which must keep it
// alive as long as the window uses it.
HWND tvProgramWindows::makeWindowFor(stimWindowState* state) {
  if (!state->createPlotWindow(0) || !state->window) return nullptr;
  return state->window->hwnd;
}

HWND tvProgramWindows::openWindow(std::unique_ptr<stimLibrary> library, const std::string& path) {
  // With no plot window the current state (the start-up one, or the last
  // window's) takes the library; else a fresh one.
  stimWindowState* state = stimWindowState::current();
  std::unique_ptr<stimWindowState> fresh;
  // The current state is reused only if it has no window and no stimulus window is open; otherwise
  // the library would replace one that is still shown.
  if (!state || state->window || !windows().empty()) {
    fresh = std::make_unique<stimWindowState>();
    state = fresh.get();
  }
  state->setLibrary(std::shared_ptr<stimLibrary>(std::move(library)));
  state->setPath(path.empty() ? nullptr : path.c_str());
  const HWND window = makeWindowFor(state);
  if (!window) {
    // Undoes the two settings above, so a reused state is again without library and path; a fresh
    // one is destroyed on return.
    state->releaseLibrary();
    state->setPath(nullptr);
    return nullptr;
  }
  // Only a state whose window exists is kept. Moving the owner leaves the state at its address, so
  // pointers to it stay good.
  if (fresh) m_states.push_back(std::move(fresh));
  return window;
}

// The new view gets its own state, copied from the source, and takes over the source's title once
// its window exists. If the window cannot be made, the copy is destroyed on return.
HWND tvProgramWindows::newView(HWND from) {
  stimWindowState* source = stateOf(from);
  if (!source) return nullptr;
  const std::string title = titleOf(from);
  std::unique_ptr<stimWindowState> view = stimWindowState::copyView(*source);
  if (!view) return nullptr;
  const HWND window = makeWindowFor(view.get());
  if (!window) return nullptr;
  m_states.push_back(std::move(view));
  setTitle(window, title);
  return window;
}

// The order matters: the library is closed if this is its last view, the state is cut loose from
// the window, the window is destroyed, and only then may the state itself be deleted.
void tvProgramWindows::closeWindow(HWND window) {
  PlotWindow* w = plotWindowOf(window);
  stimWindowState* state = w ? stimWindowState::ofRecords(w->windowData) : nullptr;
  if (!state) return;
  closeLibraryWithLastWindow(*state);
  // Cleared before the window is destroyed, so the state does not keep pointing at records that go
  // with it.
  state->records = nullptr;
  state->window = nullptr;
  // While a command file plays, the letter of the closed window is noted for reuse. It is read
  // here because the plot window is gone after the destroy message.
  if (g_playback.active && w->letter > 0) {
    g_plotWindowCounters.reuseLetter = 1;
    g_plotWindowCounters.reusedLetter = w->letter;
  }
  // The window's plots, labels and records go with it.
  SendMessage(GetParent(window), WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
  if (windows().empty()) {
    // The last state stays the current one for the next open.
    stimWindowState::activate(state);
    return;
  }
  // Only states held in this list are deleted; one that came from elsewhere, such as the start-up
  // state, is not found and stays.
  for (auto it = m_states.begin(); it != m_states.end(); ++it)
    if (it->get() == state) {
      m_states.erase(it);
      break;
    }
  // The deleted state may have been the current one, so the window now at the head takes its
  // place.
  if (PlotWindow* head = g_plotWindowList.Head()) makeCurrent(head->hwnd);
}

void tvProgramWindows::refreshMenus() { m_menu.refreshFrameMenus(); }

void tvProgramWindows::addRecentFile(const std::string& path) { m_menu.addRecentFile(path.c_str()); }

std::string tvProgramWindows::recentFile(int index) {
  const char* entry = m_menu.recentFile(index);
  return entry ? std::string(entry) : std::string();
}

void tvProgramWindows::rebuildRecentFiles() { m_menu.rebuildRecentFiles(); }

void tvProgramWindows::retitleWindows() { g_plotWindowList.RetitleAll(); }

void tvProgramWindows::setStatus(const std::string& text) { wlStatusLine::setText(text.c_str(), 0, 0); }

// The leading colons pick the free function; without them the method would call itself without
// end.
void tvProgramWindows::runDisplayCommands(stimLibrary& library) { ::runDisplayCommands(library); }

void tvProgramWindows::captureDisplayState(HWND window, stimLibrary&) {
  if (stimWindowState* state = stateOf(window)) WriteDisplayState(*state);
}

void tvProgramWindows::bringToFront() {
  if (const HWND main = mainWindow()) SetForegroundWindow(main);
}

// The second argument travels as the message's WPARAM, where WM_MDITILE expects its tiling flag.
// Without an MDI client nothing is sent.
void tvProgramWindows::arrange(UINT message, WPARAM how) {
  const HWND client = m_menu.host().mdiClient ? m_menu.host().mdiClient() : nullptr;
  if (client) SendMessage(client, message, how, 0);
}

// PostQuitMessage only queues the end of the message loop, so the menu is marked as closing first,
// before any further messages are handled.
void tvProgramWindows::quit() {
  m_menu.setClosing();
  PostQuitMessage(0);
}

// The two objects are made on the first call and kept until uninstallFileCommands; a repeated call
// only registers the same handlers again.
tvFileCommands* installFileCommands(tvMenu& menu) {
  if (!g_fileCommands) {
    g_programWindows = new tvProgramWindows(menu);
    g_fileCommands = new tvFileCommands(*g_programWindows);
  }
  g_fileCommands->registerWith(menu);
  return g_fileCommands;
}

void uninstallFileCommands(tvMenu& menu) {
  if (!g_fileCommands) return;
  tvFileCommands::unregisterFrom(menu);
  // The commands object holds a reference to the windows object, so it is deleted first.
  delete g_fileCommands;
  delete g_programWindows;
  g_fileCommands = nullptr;
  g_programWindows = nullptr;
}

// Null before installFileCommands and again after uninstallFileCommands.
tvFileCommands* tivakFileCommands() { return g_fileCommands; }
