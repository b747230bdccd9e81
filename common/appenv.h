// The application environment of a class-library program: its instance and
// start-up values, the screen size, string-table texts, the current
// directory and the F1 filter; the platform test; the help-file object; the
// list of modeless dialogs whose keyboard messages the message loop routes;
// the state of the last pointer event; the ring of number texts. The message
// boxes are in common/msgbox.h.
#pragma once

#include <cstddef>

#include "common/engformat.h"

#include "platform/window/wintypes_ui.h"

struct StringTableEntry;

// The message a dialog gets when F1 is pressed in it or in a menu: wParam
// the filter code (0 dialog, 2 menu), lParam 0. The dialog layer answers it
// by opening its help topic.
constexpr UINT MSG_HELP_KEY = 1125;

// 2 on the Windows 95 family, 1 on Windows NT, 0 otherwise. This platform
// reports NT, so programs always take the NT paths.
int GetPlatformKind();

class CAppEnv {
 public:
  // One per program, made at start-up; the latest one made serves the
  // message boxes and reporters (AppLoadText). It installs the F1 message
  // filter: F1 pressed in a dialog box or menu of the thread posts
  // MSG_HELP_KEY to the active window; the destructor removes it.
  CAppEnv(HINSTANCE instance, HINSTANCE prevInstance, int showCmd);
  ~CAppEnv();
  CAppEnv(const CAppEnv&) = delete;
  CAppEnv& operator=(const CAppEnv&) = delete;

  // buf filled with the string-table text of id, empty when there is none.
  char* LoadText(UINT id, char* buf, int size);
  // The current directory in buf, or null when it cannot be read or does not
  // fit.
  char* GetCwd(char* buf, int size);
  // 1 when the current directory was changed, else 0.
  int SetCwd(const char* path);

  int m_screenWidth = 0;   // pixels
  int m_screenHeight = 0;  // pixels
  int m_japaneseKeyboard = 0;  // 1 when the system reports keyboard type 7
  HINSTANCE m_prevInstance = nullptr;
  int m_showCmd = 0;
  HINSTANCE m_instance = nullptr;  // loads the string-table texts
};

// The program's environment object, or null before start-up made one.
CAppEnv* GetAppEnv();
// LoadText through the program's environment (the process's string tables
// when there is none yet).
char* AppLoadText(UINT id, char* buf, int size);
// The main window of the calling thread: its first top-level window without
// owner (visible ones first); null when it has none.
HWND GetProgramMainWindow();

class CWinHelp {
 public:
  // The help file path is the directory of the program's own file followed
  // by helpFileName, cut to 511 characters.
  CWinHelp(HWND owner, const char* helpFileName);

  // Opens the help topic of contextId; TRUE on success.
  BOOL ShowContext(DWORD contextId);
  // Opens the help's keyword search at key (an empty key: the search with
  // nothing typed yet); TRUE on success.
  BOOL SearchKeyword(const char* key);
  // Opens the help file's contents; TRUE on success.
  BOOL ShowContents();
  // Opens the help on using the help; TRUE on success.
  BOOL ShowHelpOnHelp();
  // Closes the help window when the owner window still exists.
  void Quit();

  const char* GetPath() const { return m_path; }

  HWND m_owner;
  char m_path[512];
};

// The key state of a pointer event: the MK_ bits of the mouse message.
struct PointerEventState {
  UINT keyState = 0;
};

class CAppUiState {
 public:
  static constexpr int kDialogCapacity = 10;
  static constexpr UINT kShiftBit = 0x0004;  // MK_SHIFT

  // Only one may exist in a program: a second one warns with string 52
  // ("Illegal duplicate object").
  CAppUiState();
  ~CAppUiState();
  CAppUiState(const CAppUiState&) = delete;
  CAppUiState& operator=(const CAppUiState&) = delete;

  // Stores the dialog in the first empty entry and answers it; with every
  // entry taken nothing is stored and the capacity (kDialogCapacity, as a
  // handle value) is answered.
  HWND AddDialog(HWND dialog);
  // Empties the entry that holds the dialog, when one does.
  void RemoveDialog(HWND dialog);
  // 1 when one of the listed dialogs took the message, else 0. The message
  // loop calls it before translating and dispatching each message.
  int RouteDialogMessage(MSG* msg);
  // The Shift bit of the current pointer event's key state, 0 when Shift
  // was up.
  UINT IsShiftDown() const;

  PointerEventState* m_current;  // at construction the embedded record
  PointerEventState m_event;     // the editing tools write each mouse message's key state here
  HWND* m_dialogs;
  int m_capacity;
};

// The value in engineering notation (FormatEngineering, common/engformat.h,
// scaled by its own size) with the unit character and precision, in one of
// kNumberRingSize static buffers of ENG_FORMAT_BUFFER_SIZE bytes taken in
// turn: the texts of the last kNumberRingSize calls stay valid, the next
// call reuses the oldest. For the user-interface thread only.
constexpr int kNumberRingSize = 8;
char* FormatNumberRing(double value, char unit, int precision);

// String-table texts this module shows, for the programs' string tables.
extern const StringTableEntry kAppEnvStrings[];
extern const std::size_t kAppEnvStringCount;
