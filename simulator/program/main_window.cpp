// MAINWND: the simulator's one top-level window. It owns the class, icons
// and menu, the window procedure and its menu commands, the display settings
// of the ini file, the four most recent circuit files, the file-open and
// font dialogs, the help accessors and the 500 ms display timer. The client
// area itself is the message area (MSGAREA).
#include "simulator/program/main_window.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/controls/commdlg.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/namespace.h"
#include "platform/resources/resgdi.h"
#include "platform/window/window.h"
#include "simulator/program/version.h"
#include "simulator/program/help.h"
#include "simulator/program/info_dialogs.h"
#include "simulator/program/run_record.h"
#include "simulator/program/message_area.h"
#include "simulator/program/message_viewer_link.h"
#include "simulator/program/run_loop.h"
#include "simulator/program/run_queue.h"
#include "simulator/program/hub_link.h"
#include "simulator/program/suite_links.h"
#include "simulator/util/settings_file.h"
#include "simulator/util/text_string.h"

namespace {

// Window messages this window answers that the window layer has no name for
// (their Win32 numbers).
constexpr UINT kWmQueryEndSession = 0x0011;
constexpr UINT kWmEndSession = 0x0016;
constexpr UINT kWmGetMinMaxInfo = 0x0024;
constexpr UINT kWmQueryDragIcon = 0x0037;
constexpr UINT kWmEnterIdle = 0x0121;
constexpr WPARAM kSizeMinimized = 1;
constexpr WORD kWaClickActive = 2;
constexpr int kSwShowNoActivateDefault = SW_SHOWNORMAL;

// The layout must match the Win32 MINMAXINFO structure field for field, because MainWndProc casts
// the message's lParam straight to this type and writes through it.
struct MinMaxInfo {
  POINT reserved;
  POINT maxSize;
  POINT maxPosition;
  POINT minTrackSize;
  POINT maxTrackSize;
};

constexpr char kMenuName[] = "wSorvanMenu";
constexpr char kSection[] = "SORVAN";
constexpr char kBorderSection[] = "SORVAN BORDER";
constexpr char kSuiteSection[] = "KESTRAVA";
constexpr char kDefaultFont[] = "-11 700 0 MS Sans Serif";
// Besides the array size, this bounds the range of menu ids from kMenuRecentFirst that OnCommand
// takes as recent files.
constexpr int kMruMax = 4;
constexpr std::uintptr_t kDisplayTimerId = 1;
constexpr UINT kDisplayTimerMs = 500;

// Colour keys in the order of DisplayColour's index.
constexpr const char* kColourKeys[4][3] = {
    {"b1_r", "b1_g", "b1_b"},  // background
    {"t1_r", "t1_g", "t1_b"},  // text
    {"b2_r", "b2_g", "b2_b"},  // error background
    {"t2_r", "t2_g", "t2_b"},  // error text
};
// Same index order as kColourKeys: white background, black text, white error background, red error
// text. LoadDisplaySettings falls back on these one colour part at a time, so a file that holds
// just b1_r still gets the default green and blue.
constexpr COLORREF kColourDefaults[4] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0)};

// The values here hold until LoadDisplaySettings runs; its ini defaults repeat them, so a changed
// default has to be changed in both places.
struct DisplaySettings {
  COLORREF colours[4] = {kColourDefaults[0], kColourDefaults[1], kColourDefaults[2], kColourDefaults[3]};
  LOGFONT logFont{};
  HFONT font = nullptr;
  int width = 490, height = 208;
  // With CW_USEDEFAULT as the left edge, Windows picks the position of an overlapped window itself
  // and the top value is not used as a coordinate.
  int left = CW_USEDEFAULT, top = 0;
  int zoomed = 1;
  int refreshMode = kMenuRefreshFast;
  int largestWidth = 0, largestHeight = 0;
  std::string libPath;
  std::string editorCommand = "inkvaret";
  std::string viewerCommand = kDefaultViewerCommand;
};

// Window state shared by the functions below. The handle is null before CreateMainWindow succeeds
// and again from the start of the destruction, and many functions use that to do nothing without a
// window. In mru the newest file comes first and entries from mruCount on are unused.
struct MainWindowState {
  HWND window = nullptr;
  HBRUSH classBrush = nullptr;
  bool classRegistered = false;
  int clientWidth = 0, clientHeight = 0;
  bool timerRunning = false;
  int ticks = 0;
  std::string mru[kMruMax];
  int mruCount = 0;
  std::string helpFileName;
  std::unique_ptr<HelpFile> libraryHelp, guidesHelp, supportHelp;
};

DisplaySettings gSettings;
MainWindowState gMain;

// The same font as kDefaultFont, in structure form: it serves when the ini text cannot be parsed
// and when MessageFont is called before any settings were loaded. Keep the two in step.
void DefaultLogFont(LOGFONT* lf) {
  *lf = LOGFONT{};
  lf->lfHeight = -11;
  lf->lfWeight = 700;
  lf->lfItalic = 0;
  std::snprintf(lf->lfFaceName, sizeof lf->lfFaceName, "%s", "MS Sans Serif");
}

// "%d %d %d %[^\n]": height, weight, italic and the face name; false when
// the text does not hold all four.
bool ParseFontText(const char* text, LOGFONT* lf) {
  int height = 0, weight = 0, italic = 0;
  // One byte more than the 255 characters sscanf may store, for the terminator.
  char face[256] = {};
  // The scan set takes blanks too, so "-11 700 0 MS Sans Serif" gives height -11, weight 700,
  // italic 0 and the whole face name "MS Sans Serif". On failure lf is left untouched and the
  // caller supplies the default.
  if (std::sscanf(text, "%d %d %d %255[^\n]", &height, &weight, &italic, face) != 4) return false;
  *lf = LOGFONT{};
  lf->lfHeight = height;
  lf->lfWeight = weight;
  lf->lfItalic = static_cast<BYTE>(italic != 0);
  std::snprintf(lf->lfFaceName, sizeof lf->lfFaceName, "%s", face);
  return true;
}

// Makes the new font before letting go of the old one: if the creation fails, the old font and its
// description both stay in force and still match. The settings own the font handle, so callers of
// MessageFont must not delete it, nor keep it across a font change.
void ReplaceFont(const LOGFONT& lf) {
  HFONT font = CreateFontIndirect(&lf);
  if (!font) return;
  HFONT old = gSettings.font;
  gSettings.logFont = lf;
  gSettings.font = font;
  if (old) DeleteObject(old);
}

int ReadColourPart(const char* key, int defaultValue, const char* iniPath) {
  int v = ReadIniInt(kSection, key, defaultValue, iniPath);
  // Clamped before the caller narrows it to a BYTE, where 300 would otherwise wrap to 44 instead
  // of becoming 255.
  return v < 0 ? 0 : (v > 255 ? 255 : v);
}

void WriteInt(const char* section, const char* key, int value, const char* iniPath) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  WriteIniValue(section, key, text, iniPath);
}

// size counts characters without the terminator, hence the extra byte in the buffer. The string is
// cut back to the text's real length afterwards; otherwise it would carry the padding zeros along
// and empty() would be false for a missing value.
std::string ReadText(const char* section, const char* key, const char* defaultValue, int size,
                     const char* iniPath) {
  std::string buffer(static_cast<std::size_t>(size) + 1, '\0');
  ReadIniValue(section, key, defaultValue, buffer.data(), size + 1, iniPath);
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

bool IsRunning() { return ShellRunState() == 2; }

// The file menu is the bar's first popup; MainWndProc relies on the same position 0 when a popup
// opens. Null without a window or menu, which callers take as "keep the list, skip the menu".
HMENU FileMenu() {
  HMENU bar = gMain.window ? GetMenu(gMain.window) : nullptr;
  return bar ? GetSubMenu(bar, 0) : nullptr;
}

// Reads the maximised bit from the window style; a null window counts as not zoomed.
bool WindowZoomed(HWND w) { return w && (static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)) & WS_MAXIMIZE) != 0; }

// The directory part of a path (either separator), without its last one.
std::string DirectoryOf(const std::string& path) {
  // Without a separator the result is empty, so a bare file name never yields the current
  // directory's name. "C:\ckt\a.cir" gives "C:\ckt".
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Takes its arguments by value because it normalises them in place. Separators are unified,
// trailing ones dropped and case ignored, so "C:\ckt\" equals "c:/ckt". The last remaining
// character is kept, so a root "/" does not become empty.
bool SameDirectory(std::string a, std::string b) {
  for (auto* s : {&a, &b}) {
    for (char& c : *s)
      if (c == '\\') c = '/';
    while (s->size() > 1 && s->back() == '/') s->pop_back();
  }
  return NamesEqualNoCase(a.c_str(), b.c_str()) != 0;
}

std::string CurrentDirectoryText() {
  char buffer[MAX_PATH + 1] = {};
  GetCurrentDirectory(sizeof buffer, buffer);
  return buffer;
}

// which is the DisplayColour index. The dialog works on a copy, so cancelling changes nothing. A
// new background needs the whole window erased again, as WM_ERASEBKGND is where that colour is
// painted; for the other colours repainting the status area is enough.
void ColourCommand(int which) {
  COLORREF colour = gSettings.colours[which];
  if (!ColourDialog(gMain.window, &colour)) return;
  gSettings.colours[which] = colour;
  if (which == 0 && gMain.window) InvalidateRect(gMain.window, nullptr, TRUE);
  RepaintStatus(1);
}

// Brings a maximised or oversized window to the largest size, keeping its top left corner. A
// window that is smaller in both directions keeps the size the user gave it. Does nothing while no
// largest size is set.
void ResizeToLargest() {
  if (!gMain.window || gSettings.largestWidth <= 0) return;
  RECT rc{};
  GetWindowRect(gMain.window, &rc);
  const bool larger = rc.right - rc.left > gSettings.largestWidth || rc.bottom - rc.top > gSettings.largestHeight;
  if (WindowZoomed(gMain.window) || larger)
    MoveWindow(gMain.window, rc.left, rc.top, gSettings.largestWidth, gSettings.largestHeight, TRUE);
}

// Returns true when the id was one of this window's commands, even if the command had nothing to
// do; false sends the message on to DefWindowProc. Commands that depend on a run test IsRunning
// again here rather than trusting the menu's gray state, which may be out of date.
bool OnCommand(HWND window, int id) {
  switch (id) {
    case kMenuOpen:
      OpenCircuitFiles();
      MruRefreshMenu();
      return true;
    case kMenuPause:
      if (IsRunning()) ShellTogglePause();
      return true;
    case kMenuTerminate:
      if (IsRunning() && ConfirmTerminate()) {
        // Grayed by hand because the run ends at a later poll, not at this moment. The next
        // UpdateRunMenu sets the item from the run state again.
        if (HMENU bar = GetMenu(window)) EnableMenuItem(bar, kMenuTerminate, MF_BYCOMMAND | MF_GRAYED);
        ShellRequestTerminate();
      }
      return true;
    case kMenuRunViewer:
      RunViewer();
      return true;
    case kMenuExamineOutput:
      ExamineOutput();
      return true;
    case kMenuExit:
      // During a run the exit has to be confirmed, and a refusal leaves both the run and the
      // viewer link as they were. Without a run it goes ahead unasked.
      if (IsRunning()) {
        if (ConfirmTerminate()) {
          ViewerLinkClose();
          ShellCloseDuringRun();
        }
        return true;
      }
      ShellSetQuit();
      ViewerLinkClose();
      return true;
    case kMenuRefreshImmediate:
    case kMenuRefreshFast:
    case kMenuRefreshSlow:
      SetDisplayRefreshMode(id);
      UpdateRunMenu();
      return true;
    case kMenuFonts:
      ChooseMessageFont();
      return true;
    case kMenuTextColour:
      ColourCommand(1);
      return true;
    case kMenuBackColour:
      ColourCommand(0);
      return true;
    case kMenuErrorTextColour:
      ColourCommand(3);
      return true;
    case kMenuErrorBackColour:
      ColourCommand(2);
      return true;
    case kMenuGuides:
      // The help objects are null until HelpInit has run, so the help commands do nothing before
      // that.
      if (gMain.guidesHelp) gMain.guidesHelp->ShowContext(1);
      return true;
    case kMenuLibraryList:
      if (gMain.libraryHelp) gMain.libraryHelp->ShowContext(1);
      return true;
    case kMenuSupport:
      if (gMain.supportHelp) gMain.supportHelp->ShowContext(100);
      return true;
    case kMenuHelpOnHelp:
      if (gMain.supportHelp) gMain.supportHelp->ShowHelpOnHelp();
      return true;
    case kMenuAbout:
      ShowAboutBox(window);
      return true;
    default:
      // The id's offset is the list index, with 0 the newest file. MruOpen turns down an index
      // beyond the present count.
      if (id >= kMenuRecentFirst && id < kMenuRecentFirst + kMruMax) {
        MruOpen(id - kMenuRecentFirst);
        return true;
      }
      return false;
  }
}

void OnTimer() {
  ++gMain.ticks;
  // A minimised window has no fields to show, so the tick draws the state icon instead. The tick
  // count still grows, so in slow mode the fields are repainted at the first tick after the window
  // is restored once the count has passed 3.
  if (MainWindowMinimised()) {
    DrawStateIcon(130);
    return;
  }
  switch (gSettings.refreshMode) {
    case kMenuRefreshFast:
      // KillTimer does not remove a timer message that is already queued, so a tick can still
      // arrive after DisplayTimerStop; it is ignored here.
      if (gMain.timerRunning) {
        RepaintStatus(0);
        gMain.ticks = 0;
      }
      break;
    case kMenuRefreshSlow:
      // The count is raised before this test, so the fourth tick repaints: at 500 ms a tick, every
      // 2 seconds.
      if (gMain.ticks > 3) {
        RepaintStatus(0);
        gMain.ticks = 0;
      }
      break;
    default:  // immediate: the fields repaint themselves
      break;
  }
}

// Sets the two items as the menu opens, so their state needs no upkeep while a run starts, writes
// data or ends. The viewer item needs written data that the viewer does not already hold, and may
// be enabled during a run; the output can be examined only when no run is going.
void OnFileMenuPopup(HMENU popup) {
  const RunRequest* run = gCurrentRun;
  const bool viewer = run && run->dataReady && !ViewerHoldsDataFile();
  EnableMenuItem(popup, kMenuRunViewer, MF_BYCOMMAND | (viewer ? MF_ENABLED : MF_GRAYED));
  const bool examine = !IsRunning() && run != nullptr;
  EnableMenuItem(popup, kMenuExamineOutput, MF_BYCOMMAND | (examine ? MF_ENABLED : MF_GRAYED));
}

void CloseRequested(HWND window) {
  if (IsRunning()) {
    if (ConfirmTerminate()) ShellCloseDuringRun();
    return;
  }
  (void)window;
  ShellSetQuit();
  PostQuitMessage(0);
}

}  // namespace

// --- settings ------------------------------------------------------------------

COLORREF DisplayColour(int which) { return (which >= 0 && which < 4) ? gSettings.colours[which] : 0; }

void SetDisplayColour(int which, COLORREF colour) {
  // The mask clears the top byte, leaving the plain 0x00BBGGRR form that the ini writing takes
  // apart again.
  if (which >= 0 && which < 4) gSettings.colours[which] = colour & 0xFFFFFF;
}

// Creates the default font on first use, so text can be measured or drawn before the settings are
// loaded.
HFONT MessageFont() {
  if (!gSettings.font) {
    LOGFONT lf;
    DefaultLogFont(&lf);
    ReplaceFont(lf);
  }
  return gSettings.font;
}

const LOGFONT& MessageLogFont() {
  // Called for its effect: without it the description would still be all zeros when no font was
  // made yet.
  MessageFont();
  return gSettings.logFont;
}

void SetLargestSize(int width, int height) {
  gSettings.largestWidth = width;
  gSettings.largestHeight = height;
}
int LargestWidth() { return gSettings.largestWidth; }
int LargestHeight() { return gSettings.largestHeight; }

int DisplayRefreshMode() { return gSettings.refreshMode; }
void SetDisplayRefreshMode(int mode) {
  // Other values are ignored and the mode stays as it was; LoadDisplaySettings builds on this.
  if (mode == kMenuRefreshImmediate || mode == kMenuRefreshFast || mode == kMenuRefreshSlow)
    gSettings.refreshMode = mode;
}
bool DisplayZoomedSetting() { return gSettings.zoomed != 0; }
// The pointers from these three stay valid until LoadDisplaySettings runs again.
const char* SettingLibPath() { return gSettings.libPath.c_str(); }
const char* SettingTextEditorCommand() { return gSettings.editorCommand.c_str(); }
const char* SettingViewerCommand() { return gSettings.viewerCommand.c_str(); }

// Call it before RegisterMainClass and CreateMainWindow, which take the background colour, size,
// position and zoom state from here.
void LoadDisplaySettings(const char* iniPath) {
  for (int i = 0; i < 4; ++i)
    gSettings.colours[i] = RGB(static_cast<BYTE>(ReadColourPart(kColourKeys[i][0], GetRValue(kColourDefaults[i]), iniPath)),
                               static_cast<BYTE>(ReadColourPart(kColourKeys[i][1], GetGValue(kColourDefaults[i]), iniPath)),
                               static_cast<BYTE>(ReadColourPart(kColourKeys[i][2], GetBValue(kColourDefaults[i]), iniPath)));
  const std::string fontText = ReadText(kSection, "Font", kDefaultFont, 255, iniPath);
  LOGFONT lf;
  if (!ParseFontText(fontText.c_str(), &lf)) DefaultLogFont(&lf);
  ReplaceFont(lf);

  gSettings.width = ReadIniInt(kBorderSection, "width", 490, iniPath);
  gSettings.height = ReadIniInt(kBorderSection, "height", 208, iniPath);
  gSettings.left = ReadIniInt(kBorderSection, "left", CW_USEDEFAULT, iniPath);
  gSettings.top = ReadIniInt(kBorderSection, "top", 0, iniPath);
  gSettings.zoomed = ReadIniInt(kBorderSection, "zoomed", 1, iniPath) != 0;
  // Until SetLargestSize is called, the saved size is also the upper limit that WM_GETMINMAXINFO
  // hands out.
  gSettings.largestWidth = gSettings.width;
  gSettings.largestHeight = gSettings.height;
  // Set first so that an unknown number in the file, which SetDisplayRefreshMode rejects, leaves
  // the fast mode.
  gSettings.refreshMode = kMenuRefreshFast;
  SetDisplayRefreshMode(ReadIniInt(kSection, "display", kMenuRefreshFast, iniPath));

  gSettings.libPath = ReadText(kSuiteSection, "LIBPATH", "", 1300, iniPath);
  gSettings.editorCommand = ReadText(kSuiteSection, "INKVARETCMD", "inkvaret", 260, iniPath);
  gSettings.viewerCommand = ReadText(kSuiteSection, "REZUDARU", kDefaultViewerCommand, 260, iniPath);

  // Keys of an old placement scheme.
  for (const char* key : {"xs", "ys", "x0", "y0"}) {
    char probe[8] = {};
    // The default is a text no real entry is expected to hold, so getting it back means the key is
    // absent. A key with an empty value is still recognised as present, and the file is not
    // written when there is nothing to remove.
    ReadIniValue(kSection, key, "\x01", probe, sizeof probe, iniPath);
    if (std::strcmp(probe, "\x01") != 0) WriteIniValue(kSection, key, nullptr, iniPath);
  }
}

void SaveDisplaySettings(const char* iniPath) {
  for (int i = 0; i < 4; ++i) {
    WriteInt(kSection, kColourKeys[i][0], GetRValue(gSettings.colours[i]), iniPath);
    WriteInt(kSection, kColourKeys[i][1], GetGValue(gSettings.colours[i]), iniPath);
    WriteInt(kSection, kColourKeys[i][2], GetBValue(gSettings.colours[i]), iniPath);
  }
  // Through the accessor, so a default font is written even if none was made yet. The text has the
  // form ParseFontText reads back.
  const LOGFONT& lf = MessageLogFont();
  char fontText[128];
  std::snprintf(fontText, sizeof fontText, "%d %d %d %s", static_cast<int>(lf.lfHeight),
                static_cast<int>(lf.lfWeight), static_cast<int>(lf.lfItalic), lf.lfFaceName);
  WriteIniValue(kSection, "Font", fontText, iniPath);
  // A minimised window's rectangle is not its working size and place, so the values already in the
  // file are kept.
  if (gMain.window && !MainWindowMinimised()) {
    RECT rc{};
    GetWindowRect(gMain.window, &rc);
    WriteInt(kBorderSection, "width", rc.right - rc.left, iniPath);
    WriteInt(kBorderSection, "height", rc.bottom - rc.top, iniPath);
    WriteInt(kBorderSection, "left", rc.left, iniPath);
    WriteInt(kBorderSection, "top", rc.top, iniPath);
    WriteIniValue(kBorderSection, "zoomed", WindowZoomed(gMain.window) ? "1" : "0", iniPath);
  }
  WriteInt(kSection, "display", gSettings.refreshMode, iniPath);
  MruSave(iniPath);
}

// --- the window ----------------------------------------------------------------

int RegisterMainClass() {
  // A second call succeeds without registering again, as Windows refuses a class name that is
  // already taken.
  if (gMain.classRegistered) return 1;
  if (!gMain.classBrush) gMain.classBrush = CreateSolidBrush(gSettings.colours[0]);
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MainWndProc;
  wc.hIcon = LoadIcon(nullptr, "not_busy_icon");
  wc.hbrBackground = gMain.classBrush;
  wc.lpszMenuName = kMenuName;
  wc.lpszClassName = kMainWindowClass;
  // The arrow is the window layer's default cursor.
  gMain.classRegistered = RegisterClass(&wc) != 0;
  return gMain.classRegistered ? 1 : 0;
}

// Returns 1 on success and 0 when the window cannot be created. RegisterMainClass must have run
// before.
int CreateMainWindow(int showMode) {
  LoadIcon(nullptr, "not_busy_icon");
  LoadIcon(nullptr, "busy_icon");
  MsgAreaAlloc();
  DWORD style = WS_OVERLAPPEDWINDOW;
  if (gSettings.zoomed) style |= WS_MAXIMIZE;
  HWND w = CreateWindow(kMainWindowClass, kProgramWord, style, gSettings.left, gSettings.top, gSettings.width,
                        gSettings.height, nullptr, nullptr, nullptr, nullptr);
  if (!w) return 0;
  // Messages sent while CreateWindow runs find this still null, so MainWndProc skips layout and
  // painting for them; the layout is therefore done once here.
  gMain.window = w;
  StatusLayout();
  RECT rc{};
  GetClientRect(w, &rc);
  gMain.clientWidth = rc.right - rc.left;
  gMain.clientHeight = rc.bottom - rc.top;
  // The saved zoom state goes before showMode. A showMode of 0 would hide the window, so it is
  // replaced by the normal one.
  ShowWindow(w, gSettings.zoomed ? SW_SHOWMAXIMIZED : (showMode ? showMode : kSwShowNoActivateDefault));
  UpdateWindow(w);
  return 1;
}

void DestroyMainWindow() {
  // Before the handle is cleared, because KillTimer needs it.
  DisplayTimerStop();
  if (gMain.window) {
    HWND w = gMain.window;
    // Cleared before DestroyWindow, so that messages sent during the destruction no longer lay out
    // or paint the status area and accessors report no window.
    gMain.window = nullptr;
    DestroyWindow(w);
  }
  if (!IsLibIndexRun()) SimIpcUnregister();
  gMain.libraryHelp.reset();
  gMain.guidesHelp.reset();
  gMain.supportHelp.reset();
  // Icons loaded from the resources live as long as the program.
  if (gMain.classRegistered) UnregisterClass(kMainWindowClass, nullptr);
  gMain.classRegistered = false;
  if (gMain.classBrush) DeleteObject(gMain.classBrush);
  gMain.classBrush = nullptr;
}

HWND MainWindow() { return gMain.window; }
bool MainWindowMinimised() { return gMain.window && IsIconic(gMain.window); }
int MainClientWidth() { return gMain.clientWidth; }
int MainClientHeight() { return gMain.clientHeight; }

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The suite's message number is known only at run time and so cannot be a case label. The test
  // against 0 keeps WM_NULL from matching when no number has been obtained.
  if (message != 0 && message == SuiteMessageId()) {
    OnSuiteMessage(wParam, lParam);
    return 0;
  }
  switch (message) {
    case WM_SIZE:
      // Minimising is left out so that the client size keeps its last useful value. The low word
      // is the width and the high word the height: 0x00D001EA is 490 by 208.
      if (wParam != kSizeMinimized) {
        gMain.clientWidth = static_cast<int>(lParam & 0xFFFF);
        gMain.clientHeight = static_cast<int>((lParam >> 16) & 0xFFFF);
        if (gMain.window == window) StatusLayout();
      }
      return 0;
    case WM_ACTIVATE:
      // A click on the minimised window restores it and brings it to the front; other activations
      // get the default handling.
      if ((wParam & 0xFFFF) == kWaClickActive && IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
        SetForegroundWindow(window);
        return 0;
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(window, &ps);
      // BeginPaint and EndPaint run even when nothing is drawn, because they validate the update
      // region; without them Windows would send WM_PAINT again and again.
      if (gMain.window == window) StatusPaint(dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      RECT update{};
      if (!GetUpdateRect(window, &update, FALSE)) return 1;
      if (IsIconic(window)) return DefWindowProc(window, message, wParam, lParam);
      // Made from the current setting, since the class brush keeps the colour that was set at
      // registration. Returning 1 tells Windows that the background is done.
      HBRUSH back = CreateSolidBrush(gSettings.colours[0]);
      FillRect(reinterpret_cast<HDC>(wParam), &update, back);
      DeleteObject(back);
      return 1;
    }
    case WM_CLOSE:
      CloseRequested(window);
      return 0;
    case kWmQueryEndSession:
      // Returning 0 refuses the end of the session: this happens when a run is going and the user
      // does not agree to terminate it.
      return (IsRunning() && !ConfirmTerminate()) ? 0 : 1;
    case kWmEndSession:
      // wParam is zero when the session goes on after all, for instance because another program
      // refused.
      if (wParam) ShellSetQuit();
      return 0;
    case kWmGetMinMaxInfo:
      if (gSettings.largestWidth > 0 && lParam) {
        auto* info = reinterpret_cast<MinMaxInfo*>(lParam);
        if (!IsIconic(window)) {
          RECT rc{};
          GetWindowRect(window, &rc);
          // Maximising then grows the window from where it stands instead of moving it to the
          // screen's corner. The track size set below puts the same limit on dragging the border.
          info->maxPosition = POINT{rc.left, rc.top};
        }
        info->maxSize = POINT{gSettings.largestWidth, gSettings.largestHeight};
        info->maxTrackSize = info->maxSize;
      }
      return 0;
    case kWmQueryDragIcon:
      return reinterpret_cast<LRESULT>(LoadIcon(nullptr, "not_busy_icon"));
    case WM_COMMAND:
      if (OnCommand(window, static_cast<int>(wParam & 0xFFFF))) return 0;
      break;
    case WM_TIMER:
      if (wParam == kDisplayTimerId) {
        OnTimer();
        return 0;
      }
      break;
    case WM_INITMENUPOPUP:
      // The low word is the popup's position in the bar and the high word is non-zero for the
      // system menu, so this picks the file menu alone.
      if ((lParam & 0xFFFF) == 0 && ((lParam >> 16) & 0xFFFF) == 0)
        OnFileMenuPopup(reinterpret_cast<HMENU>(wParam));
      return 0;
    case kWmEnterIdle:
      InfoDialogIdleCheck();
      return 0;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// Brings the refresh check marks and the two run commands in line with the settings and the run
// state. Nothing here watches for changes, so it has to be called after either one changes.
void UpdateRunMenu() {
  HMENU bar = gMain.window ? GetMenu(gMain.window) : nullptr;
  if (!bar) return;
  for (int id : {kMenuRefreshImmediate, kMenuRefreshFast, kMenuRefreshSlow})
    CheckMenuItem(bar, id, MF_BYCOMMAND | (id == gSettings.refreshMode ? MF_CHECKED : MF_UNCHECKED));
  const UINT state = MF_BYCOMMAND | (IsRunning() ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(bar, kMenuPause, state);
  EnableMenuItem(bar, kMenuTerminate, state);
}

// --- recent files ----------------------------------------------------------------

void MruAdd(const char* path) {
  if (!path || !*path) return;
  HMENU file = FileMenu();
  // The separator belongs to the list: it comes with the first entry and MruClear takes it away
  // again.
  if (gMain.mruCount == 0 && file) AppendMenu(file, MF_SEPARATOR, 0, nullptr);
  int found = -1;
  for (int i = 0; i < gMain.mruCount; ++i)
    if (NamesEqualNoCase(gMain.mru[i].c_str(), path)) {
      found = i;
      break;
    }
  // Copied before the shifting, because path may point into the list itself and would then change
  // under it.
  const std::string entry = path;
  if (found >= 0) {
    // Only the entries above the found one move down: with A, B, C and C added again, the list
    // becomes C, A, B.
    for (int i = found; i > 0; --i) gMain.mru[i] = gMain.mru[i - 1];
  } else {
    // With a full list the oldest entry is overwritten here and the count stays at 4, so the menu
    // needs no new item.
    for (int i = kMruMax - 1; i > 0; --i) gMain.mru[i] = gMain.mru[i - 1];
    if (gMain.mruCount < kMruMax) {
      if (file) AppendMenu(file, MF_STRING, kMenuRecentFirst + gMain.mruCount, entry.c_str());
      ++gMain.mruCount;
    }
  }
  gMain.mru[0] = entry;
  MruRefreshMenu();
}

void MruMenuText(int index, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  buffer[0] = '\0';
  if (index < 0 || index >= gMain.mruCount) return;
  const std::string& path = gMain.mru[index];
  UtlString shown;
  // A file in the current directory is shown by its name alone, others by a shortened path. The
  // text therefore depends on the current directory at the time of the call. The "&" makes the
  // number the item's access key.
  if (SameDirectory(DirectoryOf(path), CurrentDirectoryText()))
    shown = UtlString(path.c_str()).GetFileName();
  else
    shown.GetDisplayName(path.c_str(), true, true, 60);
  std::snprintf(buffer, static_cast<std::size_t>(size), "&%d %s", index + 1, shown.GetText());
}

void MruRefreshMenu() {
  HMENU file = FileMenu();
  if (!file) return;
  for (int i = 0; i < gMain.mruCount; ++i) {
    char text[128];
    MruMenuText(i, text, sizeof text);
    ModifyMenu(file, kMenuRecentFirst + i, MF_BYCOMMAND | MF_STRING, kMenuRecentFirst + i, text);
  }
}

void MruLoad(const char* iniPath) {
  // From the oldest to the newest, because MruAdd puts each path on top: with LastFile1 = A and
  // LastFile2 = B, B goes in first and A ends above it. Missing keys are skipped and the gap
  // closes.
  for (int i = kMruMax; i >= 1; --i) {
    char key[16];
    std::snprintf(key, sizeof key, "LastFile%d", i);
    const std::string path = ReadText(kSection, key, "", MAX_PATH, iniPath);
    if (!path.empty()) MruAdd(path.c_str());
  }
}

void MruSave(const char* iniPath) {
  for (int i = 0; i < gMain.mruCount; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "LastFile%d", i + 1);
    WriteIniValue(kSection, key, gMain.mru[i].c_str(), iniPath);
  }
}

void MruOpen(int index) {
  if (index < 0 || index >= gMain.mruCount) return;
  const std::string path = gMain.mru[index];
  QueueRun(path.c_str(), nullptr, nullptr, nullptr, 2, 0);
}

int MruCount() { return gMain.mruCount; }
// The pointer is into the list, so it holds only until the list changes.
const char* MruEntry(int index) { return (index >= 0 && index < gMain.mruCount) ? gMain.mru[index].c_str() : ""; }

void MruClear() {
  HMENU file = FileMenu();
  if (file && gMain.mruCount > 0) {
    for (int i = 0; i < gMain.mruCount; ++i) DeleteMenu(file, kMenuRecentFirst + i, MF_BYCOMMAND);
    // The separator in front of the list is the file menu's last item now.
    const int count = GetMenuItemCount(file);
    if (count > 0) DeleteMenu(file, static_cast<UINT>(count - 1), MF_BYPOSITION);
  }
  for (auto& entry : gMain.mru) entry.clear();
  gMain.mruCount = 0;
}

// --- dialogs and commands ------------------------------------------------------------

void OpenCircuitFiles() {
  char filter[] = "Circuit Files (*.CIR) |*.CIR|All Files (*.*)|*.*|";
  // The dialog wants strings separated by zero characters and ended by two. The last bar becomes
  // one of these and the literal's own terminator is the second.
  for (char& c : filter)
    if (c == '|') c = '\0';
  std::string files(5220, '\0');
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = gMain.window;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = files.data();
  ofn.nMaxFile = static_cast<DWORD>(files.size());
  ofn.lpstrDefExt = "CIR";
  ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_LONGNAMES | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
              OFN_FILEMUSTEXIST;
  if (!GetOpenFileName(&ofn)) {
    if (const DWORD error = CommDlgExtendedError()) {
      char text[64];
      std::snprintf(text, sizeof text, "GetOpenFileName returned %d\n", static_cast<int>(error));
      MessageBox(gMain.window, text, "Open", MB_OK);
    }
    return;
  }
  // The result: one full path, or the directory followed by the names.
  std::string list;
  // Walks the zero-separated strings until an empty one. The list is put together with tabs and
  // split again below, where empty parts are dropped.
  for (const char* p = files.c_str(); *p; p += std::strlen(p) + 1) {
    if (!list.empty()) list += '\t';
    list += p;
  }
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t tab = list.find('\t', start);
    const std::string part = list.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    if (!part.empty()) entries.push_back(part);
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  if (entries.empty()) return;
  if (entries.size() == 1) {
    QueueRun(entries[0].c_str(), nullptr, nullptr, nullptr, 2, 0);
    return;
  }
  // Several files come back as bare names, so they are queued while their directory is current.
  // The previous directory is restored on both roads.
  const std::string before = CurrentDirectoryText();
  if (SetCurrentDirectory(entries[0].c_str())) {
    for (std::size_t i = 1; i < entries.size(); ++i) QueueRun(entries[i].c_str(), nullptr, nullptr, nullptr, 2, 0);
  } else {
    // The directory cannot be made current: name every file by its full path.
    for (std::size_t i = 1; i < entries.size(); ++i)
      QueueRun((entries[0] + "/" + entries[i]).c_str(), nullptr, nullptr, nullptr, 2, 0);
  }
  SetCurrentDirectory(before.c_str());
}

void ChooseMessageFont() {
  // A copy, so cancelling the dialog leaves the font in use unchanged. It also gives the dialog
  // its starting selection.
  LOGFONT lf = MessageLogFont();
  CHOOSEFONT cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = gMain.window;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_NOVECTORFONTS | CF_FORCEFONTEXIST | CF_INITTOLOGFONTSTRUCT;
  if (!ChooseFont(&cf)) return;
  // Has to come before the layout, which is then done with the new font. The window is fitted and
  // repainted last.
  ReplaceFont(lf);
  StatusLayout();
  ResizeToLargest();
  if (gMain.window) InvalidateRect(gMain.window, nullptr, TRUE);
  RepaintStatus(1);
}

void ExamineOutput() {
  const RunRequest* run = gCurrentRun;
  if (!run) return;
  const std::string& output = run->outputPath;
  // The leading blank separates the argument from the command, and the quotes keep a path with
  // blanks in one argument.
  std::string arguments = output.find(' ') != std::string::npos ? " \"" + output + "\"" : " " + output;
  const char* command = SettingTextEditorCommand();
  if (StartProgram(0, command, arguments.c_str()) != 0) {
    char text[300];
    std::snprintf(text, sizeof text, "Couldn't start %s", command);
    MessageBox(gMain.window, text, kProgramWord, MB_OK | MB_ICONERROR);
  }
}

// Until this has run, the help commands do nothing. Guides and support open the same file and
// differ in the context OnCommand asks for, 1 and 100; a null helpFile is taken as an empty name.
void HelpInit(HWND window, const char* helpFile) {
  gMain.helpFileName = helpFile ? helpFile : "";
  gMain.libraryHelp = std::make_unique<HelpFile>(window, "libref.hlp");
  gMain.guidesHelp = std::make_unique<HelpFile>(window, gMain.helpFileName.c_str());
  gMain.supportHelp = std::make_unique<HelpFile>(window, gMain.helpFileName.c_str());
}

// --- display timer ----------------------------------------------------------------

void DisplayTimerStart() {
  // Starting a running timer is harmless and does not reset the tick count. If SetTimer fails, the
  // flag stays false, so a later call tries again.
  if (gMain.timerRunning || !gMain.window) return;
  gMain.ticks = 0;
  gMain.timerRunning = SetTimer(gMain.window, kDisplayTimerId, kDisplayTimerMs, nullptr) != 0;
}

void DisplayTimerStop() {
  if (!gMain.timerRunning) return;
  if (gMain.window) KillTimer(gMain.window, kDisplayTimerId);
  gMain.timerRunning = false;
}

bool DisplayTimerRunning() { return gMain.timerRunning; }
