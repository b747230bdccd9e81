// Giving up a stimulus window's library when the window closes: only the
// last of the views that show one library releases it (the library, its
// file's hold at the hub and the stimuli go with it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tivak/commands/file_commands.h"

class stimWindowState;
class tvMenu;

// Nothing while another view shows state's library. Otherwise: state's
// edits ended, its file's open hold (mode 2) given back, its path cleared,
// the library's stimuli deleted, its file closed and the library given up,
// and the plots' row tables freed. The state is then empty, for its
// caller to destroy or give a new library.
void closeLibraryWithLastWindow(stimWindowState& state);

// The program's plot windows as the File and Window commands see them: the
// engine's list of plot windows (the most recently activated first), each
// window's state (tivak/view/stim_document.h) found by its records, the
// menu with its recent files and the frame's windows its host names, and
// the status line.
// Each window made here owns its plot records; the states made here are
// this object's, except the one kept as the current state when the last
// window closes (the next open takes it again).
class tvProgramWindows : public tvFileWindows {
 public:
  explicit tvProgramWindows(tvMenu& menu) : m_menu(menu) {}
  ~tvProgramWindows() override;

  HWND mainWindow() override;
  std::vector<HWND> windows() override;
  HWND current() override;
  void makeCurrent(HWND window) override;
  void activate(HWND window) override;
  stimLibrary* libraryOf(HWND window) override;
  void setModified(HWND window, bool on) override;
  std::string fileNameOf(HWND window) override;
  void setFileName(HWND window, const std::string& path) override;
  std::string titleOf(HWND window) override;
  void setTitle(HWND window, const std::string& title) override;
  HWND openWindow(std::unique_ptr<stimLibrary> library, const std::string& path) override;
  HWND newView(HWND from) override;
  void closeWindow(HWND window) override;
  void refreshMenus() override;
  void addRecentFile(const std::string& path) override;
  std::string recentFile(int index) override;
  void rebuildRecentFiles() override;
  void retitleWindows() override;
  void setStatus(const std::string& text) override;
  void runDisplayCommands(stimLibrary& library) override;
  void captureDisplayState(HWND window, stimLibrary& library) override;
  void bringToFront() override;
  void arrange(UINT message, WPARAM how) override;
  void quit() override;

 private:
  // A window for state (made current first): its records, its first plot
  // and its window; null (and nothing left) when it could not be made.
  HWND makeWindowFor(stimWindowState* state);
  tvMenu& m_menu;
  std::vector<std::unique_ptr<stimWindowState>> m_states;
};

// The program's File and Window handlers (over tvProgramWindows of menu),
// made once and registered with menu; tivakFileCommands() null before.
tvFileCommands* installFileCommands(tvMenu& menu);
// The handlers taken away from menu and the objects ended (before the menu
// goes); the windows' states end with them.
void uninstallFileCommands(tvMenu& menu);
tvFileCommands* tivakFileCommands();
