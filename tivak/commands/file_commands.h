// The stimulus editor's File menu: new and opened libraries in plot
// windows, closing them (with the save question), saving under the own or a
// new name, the four recent files and Exit. Several windows may show one
// library (Window New); a library lives while one of them is open.
//
// The commands read their lines (file name, answer word) from the playing
// command source and write them to the command log as the dispatcher's
// line is followed; a text another program sent (a source playing while no
// command file runs) changes a few of them: File New and File Open tell the
// schematic editor which file is open, File Open writes a new name to disk
// at once, File Close does not ask before closing several windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window/wintypes_ui.h"
#include "tivak/app/tv_menu.h"

class stimLibrary;

// Message levels of opening: every message, the lock warning only, none.
constexpr int kTvOpenQuiet = 0;
constexpr int kTvOpenLockWarning = 1;
constexpr int kTvOpenAllMessages = 2;

// Results of opening a file into a window.
constexpr int kTvOpenDone = 0;
constexpr int kTvOpenNoMemory = -1;
constexpr int kTvOpenLocked = -2;
constexpr int kTvOpenUnread = -3;

// The editor's plot windows as the File and Window commands use them. A
// window is its handle; each has its own window state (the stimuli shown,
// its plot settings, the file name) and a library it may share with the
// windows made from it. "Current" is the window state the editor works on.
class tvFileWindows {
 public:
  virtual ~tvFileWindows() = default;
  // The owner of the boxes and dialogs.
  virtual HWND mainWindow() = 0;
  // The plot windows, the most recently activated first.
  virtual std::vector<HWND> windows() = 0;
  // The current window; null while no plot window exists.
  virtual HWND current() = 0;
  // Makes window's state the current one, nothing else.
  virtual void makeCurrent(HWND window) = 0;
  // Makes it current, brings it to the front (head of the list) and gives
  // its plot the keyboard focus.
  virtual void activate(HWND window) = 0;
  virtual stimLibrary* libraryOf(HWND window) = 0;
  // Marks the window's library changed or not: the library, the hub's mark
  // on its file and the titles of every window on it.
  virtual void setModified(HWND window, bool on) = 0;
  // The window's file name: empty for an untitled window.
  virtual std::string fileNameOf(HWND window) = 0;
  virtual void setFileName(HWND window, const std::string& path) = 0;
  virtual std::string titleOf(HWND window) = 0;
  virtual void setTitle(HWND window, const std::string& title) = 0;
  // A window for library named path (empty: untitled): with no plot window
  // the start-up state takes it, else a fresh state; the window is made
  // with its first plot, laid out and drawn and is then current. Null when
  // it could not be made (nothing is left of it then).
  virtual HWND openWindow(std::unique_ptr<stimLibrary> library, const std::string& path) = 0;
  // A new view of from's library with from's settings and title; it
  // becomes current. Null when it could not be made.
  virtual HWND newView(HWND from) = 0;
  // Closes window: its edit tools ended, its labels and plots removed, its
  // state given up (the library with the last window that shows it, and
  // its file's lock with it). While a command source plays, the window's
  // number goes to the next window made, so that the numbers a command
  // file names stay valid.
  virtual void closeWindow(HWND window) = 0;
  // The frame's menu state (after files and windows opened and closed):
  // the items that need a window enabled or greyed.
  virtual void refreshMenus() = 0;
  virtual void addRecentFile(const std::string& path) = 0;
  // Recent entry index (0 to 3): its path, empty or "(none)" when unused.
  virtual std::string recentFile(int index) = 0;
  virtual void rebuildRecentFiles() = 0;
  // Every plot window's title set again from its own title text (after
  // the open dialog).
  virtual void retitleWindows() = 0;
  // The status line's text (empty: cleared).
  virtual void setStatus(const std::string& text) = 0;
  // The display commands a library read from its file, played as a command
  // file.
  virtual void runDisplayCommands(stimLibrary& library) = 0;
  // The display state the next save of library writes behind its header,
  // taken from window (the stimuli its plot shows, its axis settings).
  virtual void captureDisplayState(HWND window, stimLibrary& library) = 0;
  // The main window brought to the front (a command from another program).
  virtual void bringToFront() = 0;
  // A request of the MDI client (tile, cascade).
  virtual void arrange(UINT message, WPARAM how) = 0;
  // The program's message loop ended (File Exit).
  virtual void quit() = 0;
};

// The one-line entry Window Title asks for its text: OK (1) with *text
// changed, or another answer. Unset, the command says it is not available.
using tvTitleEntry = int (*)(HWND owner, const char* caption, std::string* text, int room);
void useTitleEntry(tvTitleEntry entry);

class tvFileCommands {
 public:
  explicit tvFileCommands(tvFileWindows& windows) : m_windows(windows) {}

  // Runs a File or Window command of these handlers: 1 when command is one
  // of them, else 0.
  int run(UINT command);
  // These handlers registered with the dispatcher (File New to Save As,
  // Exit, the recent files, the Window commands), and taken away again
  // before this object ends.
  void registerWith(tvMenu& menu);
  static void unregisterFrom(tvMenu& menu);

  void fileNew();
  // Path null: the open dialog. The answer word's code (1 OK, 2 Cancel).
  int fileOpen(const char* path, int level);
  void fileClose();
  // 1 when the library was written (or needed no writing), 0 otherwise.
  int fileSave(bool saveAs);
  void fileExit();
  void recentFile(int index);

  int openStimulusFile(const char* path, int level);
  // The window showing path (case and slash direction ignored): made
  // current (and activated with activate); null when none shows it, the
  // first window current then.
  HWND findWindowOfFile(const std::string& path, bool activate);
  int countWindowsOfLibrary(const stimLibrary* library);

  void windowNew();
  void windowClose();
  void windowTitle();
  void arrange(UINT command);

 private:
  // Runs a Window command: 1 when command is one of them, else 0.
  int runWindowCommand(UINT command);
  // The save question of window's modified library: true when closing may
  // go on (No, or Yes and the save succeeded). menuLine: the save is logged
  // as the menu's File Save.
  bool settleChanges(HWND window, bool menuLine);
  void closeAllOf(stimLibrary* library);
  // The current window's library written to path, a new name the
  // schematic editor was given: it refers to the file as soon as it hears
  // of it.
  void writeNewFile(const std::string& path);
  // The optional file name and answer of File Close and File Save, read or
  // logged: the answer (0: out of sync), *window the named or current one.
  int readTarget(bool received, HWND* window);

  tvFileWindows& m_windows;
};

// The two paths name one file: case ignored, "/" taken as "\".
bool sameStimulusFile(const std::string& a, const std::string& b);
