// The window layer's application object and help files. The layer carries
// the suite's program environment (common/appenv.h: string texts, current
// directory, the F1 filter that posts MSG_HELP_KEY) and its message boxes
// (common/msgbox.h) over to the model editor, adding the layer's private
// start message, a count of live application objects and the answer codes
// the editor's questions use: 701 Yes, 702 No, 2 Cancel, 1 OK.
#pragma once

#include "common/appenv.h"
#include "common/msgbox.h"

#include "platform/window/wintypes_ui.h"

class wlApp : public CAppEnv {
 public:
  // Records keyboard type and screen size and installs the F1 filter (the
  // environment's own work) and counts itself. This
  // platform has no 3-D controls library: dialogs keep the plain style and
  // the flag stays 0, which the layer does not report.
  wlApp(HINSTANCE instance, HINSTANCE prevInstance, int showCmd);
  ~wlApp();

  char* loadText(UINT id, char* buf, int size) { return LoadText(id, buf, size); }
  char* getCwd(char* buf, int size) { return GetCwd(buf, size); }
  // The current directory becomes path: 1, or 0 when it cannot.
  int setCwd(const char* path) { return SetCwd(path); }
  // The whole client area invalidated, to be erased.
  void redrawWindow(HWND window);

  // Message boxes; owner null: the program's main window.
  int askOkCancel(const char* caption, const char* text, HWND owner, int kind);
  void showInfo(const char* caption, const char* text, HWND owner);
  // captionId 0: "Kestrava" (the suite's caption); a caption text is cut
  // to 99 characters.
  void showInfoId(const char* text, UINT captionId, HWND owner);
  void showWarning(const char* text, HWND owner);
  // The same with string textId (at most 1023 characters): the warning
  // beep, the default caption, task-modal, in the foreground.
  void warnId(UINT textId, HWND owner);
  int askYesNo(const char* caption, const char* text, HWND owner, int kind);
  // kind 2 or 3: the second or third button is the default.
  int askYesNoCancel(const char* caption, const char* text, HWND owner, int kind);

  int m_ctl3d = 0;  // 1 when dialogs take the 3-D look

  // The layer's start message: a call deferred to a window's procedure.
  // It is private to the process (not a registered desktop-wide message),
  // and only a record this process queued is run, so that no other
  // program can have the layer call through a pointer it made up.
  static UINT startMessage();
  // Posts window the start message with a record of fn and arg: its
  // procedure calls fn(arg) once and frees the record. FALSE when it could
  // not be posted (nothing is kept then).
  static BOOL postStartCall(HWND window, void (*fn)(void*), void* arg);
  // Runs and frees the record when this process queued it and it has not
  // run yet: 1; a record of anybody else, or none, is ignored: 0.
  static int runStartCall(LPARAM record);
  // How many application objects live now.
  static int liveCount();
};

// 2 for the Windows 95 family, 1 for Windows NT, 0 otherwise; this platform
// reports NT.
inline int PlatformKind() { return GetPlatformKind(); }

// A help file beside the program's own file.
class HelpFile : public CWinHelp {
 public:
  HelpFile(HWND owner, const char* fileName) : CWinHelp(owner, fileName) {}
  void quit() { Quit(); }
  void contents() { ShowContents(); }
  void context(DWORD number) { ShowContext(number); }
  void search(const char* keyword) { SearchKeyword(keyword); }
  void helpOnHelp() { ShowHelpOnHelp(); }
};
