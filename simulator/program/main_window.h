// MAINWND: the simulator's main window: its class, icons and menu, the window
// procedure with the menu commands, the display settings kept in the ini file
// (section "SORVAN", "SORVAN BORDER"), the suite-wide commands of section
// "KESTRAVA", the recent-file list, the file-open and font dialogs, the help
// menu and the 500 ms display timer (id 1) that the run loop starts and stops.
#pragma once

#include "platform/gdi/gditypes.h"
#include "platform/window/wintypes_ui.h"

struct LOGFONT;

// Menu command ids of "WSORVANMENU".
enum MainMenuId {
  kMenuRefreshImmediate = 500,
  kMenuRefreshFast = 502,
  kMenuRefreshSlow = 503,
  kMenuFonts = 306,
  kMenuTextColour = 401,
  kMenuBackColour = 402,
  kMenuErrorTextColour = 403,
  kMenuErrorBackColour = 404,
  kMenuOpen = 600,
  kMenuTerminate = 601,
  kMenuExit = 603,
  kMenuPause = 605,
  kMenuRunViewer = 606,
  kMenuExamineOutput = 607,
  kMenuRecentFirst = 610,  // 610..613: recent files 0..3
  kMenuAbout = 700,
  kMenuGuides = 751,
  kMenuLibraryList = 752,
  kMenuSupport = 753,
  kMenuHelpOnHelp = 754
};

// The main window's class: one simulator per desktop is found by it.
inline constexpr char kMainWindowClass[] = "SorvanClass";
// Registers kMainWindowClass (redraw on size change, arrow cursor,
// background brush of the background colour). Nonzero on success.
int RegisterMainClass();
// Loads the icons, creates the window (maximised when "zoomed") captioned
// "Sorvan" at the stored placement, lays out the status fields. 1, or 0.
int CreateMainWindow(int showMode);
// Destroys the window, stops the display timer, unregisters from the hub
// (unless in library-index mode), frees the icons and the class.
void DestroyMainWindow();
LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The main window (null before CreateMainWindow / after DestroyMainWindow).
HWND MainWindow();
bool MainWindowMinimised();
// Client width and height stored by the last layout or size message.
int MainClientWidth();
int MainClientHeight();

// Display settings of the ini file (every key read through ReadIniInt /
// ReadIniValue: the package ini beside the program first, then iniPath).
void LoadDisplaySettings(const char* iniPath);
void SaveDisplaySettings(const char* iniPath);

// Colours of the message area: which 0 background, 1 text, 2 error
// background, 3 error text (red in the low byte).
COLORREF DisplayColour(int which);
void SetDisplayColour(int which, COLORREF colour);
// The message font (created by LoadDisplaySettings / ChooseMessageFont) and
// its logical description.
HFONT MessageFont();
const LOGFONT& MessageLogFont();
// Largest window size (pixels) the status layout allows; 0 when unknown.
void SetLargestSize(int width, int height);
int LargestWidth();
int LargestHeight();

// Refresh mode: 500 immediate, 502 fast, 503 slow.
int DisplayRefreshMode();
void SetDisplayRefreshMode(int mode);
// "zoomed" of "SORVAN BORDER".
bool DisplayZoomedSetting();
// Suite-wide settings of section "KESTRAVA".
const char* SettingLibPath();            // "LIBPATH", may be ""
const char* SettingTextEditorCommand();  // "INKVARETCMD", default "inkvaret"
const char* SettingViewerCommand();      // "REZUDARU", default "zovad"

// Checks the refresh mode's item; Pause and Terminate are enabled only while
// a run is active.
void UpdateRunMenu();

// Recent-file list (4 entries, most recent first; menu ids 610..613).
void MruAdd(const char* path);
void MruRefreshMenu();
void MruLoad(const char* iniPath);
void MruSave(const char* iniPath);
void MruOpen(int index);  // queues entry 'index' at priority 2
int MruCount();
const char* MruEntry(int index);  // "" outside 0..count-1
// Menu text of a recent file: "&%d %s" with its display name.
void MruMenuText(int index, char* buffer, int size);
void MruClear();  // tests: empties the list (and its menu items)

// File-open dialog for circuit files; queues what was chosen.
void OpenCircuitFiles();
// Font dialog for the message font; relays out and repaints.
void ChooseMessageFont();
// Starts the text editor on the current run's output file.
void ExamineOutput();
// Keeps the help file name and makes the three help-file accessors.
void HelpInit(HWND window, const char* helpFile);

// The 500 ms display timer (id 1) of a run.
void DisplayTimerStart();
void DisplayTimerStop();
bool DisplayTimerRunning();
