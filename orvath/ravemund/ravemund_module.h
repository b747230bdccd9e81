// What every module of the checkpoint dialog library shares: its texts
// (the library's own string table, found through its module handle), its
// message boxes, its help topics, the wait cursor and the host's callback.
#pragma once

#include "orvath/ravemund/checkpoint_dialog.h"
#include "platform/framework/cstring.h"
#include "platform/kernel/wintypes.h"
#include "platform/window/wintypes_ui.h"


namespace ravemund {

// The library's module handle (its resources' module).
HINSTANCE Instance();
// A text of the library's string table ("" when it has none).
CString Text(UINT id);
// A text of the table used as a printf format.
CString Format(UINT id, ...);
// A modal message box of the library; answers IDOK, IDYES ...
int Message(HWND owner, const char* text, UINT type = MB_OK);

// The help topic of a window of the library (the help file beside the
// host program's file).
void ShowHelp(HWND owner, DWORD context);
constexpr DWORD kHelpMainDialog = 90037, kHelpFileOptions = 90039, kHelpFileList = 90041,
                kHelpDescription = 90043, kHelpProperties = 90045;

// The wait cursor for the length of a scope.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

// Asks the host; a null callback answers 0 and writes nothing.
int AskHost(CheckPointCallBack cb, const char* path, int operation, char* buffer = nullptr);

}  // namespace ravemund
