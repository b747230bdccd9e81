// The model editor's File menu: open or create the current model library,
// save it, save it under another name, print, page set-up, printer choice,
// the command log, command files, exit and the four recent libraries; and
// the library chooser the Copy Part command asks for its source.
//
// The dispatcher (parts/app/pt_menu.h) writes each command's log line
// ("File OpenLib", ...), offers to save a modified library before
// Open/Create Library and runs File Exit itself (the frame's close checks,
// then the quit message); the handlers here write what their dialogs
// answered (the path, then "OK" or "Cancel") and, while a command file
// plays, read those answers from it.
#pragma once

#include <memory>
#include <string>

#include "platform/window/wintypes_ui.h"
#include "zovad/dialogs/page_setup_dialog.h"  // kPageSetupPrint

class deviceMgr;
class modLib;
class modLibHub;
class ptMenu;
class wlMenu;

// The File menu's commands: its group 4096 or'ed with the item.
constexpr UINT kFileMenuGroup = 4096;
constexpr UINT kFileOpenLibrary = 4097;
constexpr UINT kFileSaveLibrary = 4098;
constexpr UINT kFileSaveLibraryAs = 4099;
constexpr UINT kFilePrint = 4100;
constexpr UINT kFilePageSetup = 4101;
constexpr UINT kFileSelectPrinter = 4102;
constexpr UINT kFileLogCommands = 4103;
constexpr UINT kFileRunCommands = 4104;
constexpr UINT kFileExit = 4105;
constexpr UINT kFileRecentFirst = 4106;
constexpr UINT kFileRecentLast = 4109;

// The version the command log's header names.
inline constexpr char kPartsVersion[] = "8.0";
inline constexpr char kPartsProgramName[] = "Varad";

// What the handlers ask of the program's frame.
class partsFileFrame {
 public:
  virtual ~partsFileFrame() = default;
  virtual deviceMgr& manager() = 0;
  // The owner of the boxes and dialogs.
  virtual HWND mainWindow() = 0;
  // The menu bar with the recent libraries and the check mark of Log
  // Commands; null while the frame has none.
  virtual wlMenu* menu() = 0;
  // The menu and toolbar states brought up to date.
  virtual void refreshMenu() = 0;
  // The status line's default pane.
  virtual void setStatus(const char* text) = 0;
  // The program's messaging client, which a library tells of the file it
  // holds.
  virtual modLibHub* messagingClient() = 0;
};

// Printing, page set-up and the printer choice: the plot windows' printing
// sets them; until it does, each command says it is not available.
class partsPrinting {
 public:
  virtual ~partsPrinting() = default;
  // Every page of the plots printed.
  virtual void printPlots() = 0;
  // The page set-up dialog: its result; kPageSetupPrint when it ended with
  // its print choice.
  virtual int pageSetup() = 0;
  virtual void selectPrinter() = 0;
};
void usePartsPrinting(partsPrinting* printing);

// A file chosen in the program's file dialog starting in the current
// directory: title, the filter's and the default extension's string ids,
// the dialog's flags (kFileSelectSave, ...). The dialog's answer; *path the
// full path after OK (the dialog writes it to the log, the caller the
// answer word).
int partsChooseFile(HWND owner, const char* title, UINT filterId, UINT extensionId, int flags, std::string* path);

class partsFileCommands {
 public:
  explicit partsFileCommands(partsFileFrame& frame) : m_frame(frame) {}

  // Runs a File menu command of this file's handlers (not File Exit, which
  // is the dispatcher's): 1 when command is one of them, else 0.
  int run(UINT command);
  // These handlers registered with the dispatcher: 4097 to 4104 and the
  // recent libraries 4106 to 4109.
  void registerWith(ptMenu& menu);
  // The same handlers taken away again (before this object ends).
  static void unregisterFrom(ptMenu& menu);

  // Open or create the library: with a path (a recent entry, a command
  // file's line) without a dialog, with null through the open dialog. 0
  // when it became the current library, -1 when the command ended.
  int openLibrary(const char* path);
  // 0, or -1 when the library was not written.
  int saveLibrary();
  int saveLibraryAs();
  // Starts the command log, or stops it when it runs.
  void logCommands();
  // Runs a command file through the program's command words; nothing
  // while one runs.
  void runCommands();
  // Recent library index 0 to 3.
  void openRecent(int index);
  // The Copy Part command's source: a new library object, or none after
  // Cancel or for a file that does not exist. Leaves no line in the log.
  std::unique_ptr<modLib> selectLibrary();

 private:
  partsFileFrame& m_frame;
};
