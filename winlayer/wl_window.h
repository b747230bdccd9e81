// The window layer's window base class. Each window of the layer is an
// object of a class derived from wlWindow, kept in the window's first extra
// window word (classes reserve kWindowObjectBytes: one pointer). Three window procedures turn messages into
// calls of the object's operations: one for plain windows (top-level or
// child: plot windows, toolbar, status line), one for the MDI frame and one
// for MDI children. They also carry the layer's program-wide mechanisms:
// the mouse capture while a button is held, F1 help inside menus, control
// notifications routed by command number, suite messages handed to the
// messaging client and calls deferred through the layer's start message.
#pragma once

#include <cstdint>

#include "platform/gdi/gditypes.h"
#include "platform/window/menu.h"
#include "platform/window/wintypes_ui.h"

class CIpcClient;
class HelpFile;
class wlWindow;

// The extra window bytes a class of the layer reserves for its object.
constexpr int kWindowObjectBytes = static_cast<int>(sizeof(wlWindow*));

class wlWindow {
 public:
  wlWindow() = default;
  wlWindow(const wlWindow&) = delete;
  wlWindow& operator=(const wlWindow&) = delete;

  // --- operations in slot order, each with the message that calls it ---
  // Frees the caption; a window left behind no longer reaches the object.
  virtual ~wlWindow();
  // Mouse buttons and moves: client position and the MK_ key flags.
  virtual void lButtonDown(int x, int y, UINT keys);
  virtual void rButtonDown(int x, int y, UINT keys);
  virtual void lButtonUp(int x, int y, UINT keys);
  virtual void rButtonUp(int x, int y, UINT keys);
  virtual void mouseMove(int x, int y, UINT keys);
  virtual void lButtonDblClk(int x, int y, UINT keys);
  virtual void rButtonDblClk(int x, int y, UINT keys);
  virtual void keyDown(UINT virtualKey, LPARAM keyData);
  virtual void keyUp(UINT virtualKey, LPARAM keyData);
  // Only called when the update region is not empty; begins and ends
  // painting.
  virtual void paint();
  // 0: the default erase follows.
  virtual int eraseBackground(HDC dc);
  // -1: the timer is not served.
  virtual int timer(std::uintptr_t timerId);
  // A menu command: group (the command's high byte times 256) and item
  // (its low byte).
  virtual void command(int group, int item);
  // Frame only: the window under the mouse, the hit code, the mouse message.
  virtual void setCursor(HWND under, int hitCode, UINT mouseMessage);
  // WM_SYSCOMMAND with SC_CLOSE.
  virtual void sysCommand(UINT command);
  // Scroll actions (from scroll): 1 page up, 2 page down, 3 line up,
  // 4 line down, 5 thumb track, 6 thumb position, 7 top, 8 bottom; the
  // position is -1 where none is given.
  virtual void hScrollAction(int action, int position);
  virtual void vScrollAction(int action, int position);
  // state -1 minimised, 1 restored from minimised, 0 otherwise; the width
  // and height may be changed for the default processing that follows.
  virtual void size(int state, int& width, int& height);
  // WM_QUERYENDSESSION (frame, MDI child), WM_ENDSESSION with a true flag
  // (plain window): 1.
  virtual int endSession();
  // Called by the message loop's quit on the main window before it is
  // destroyed; every window supplies its own.
  virtual int closing() = 0;
  virtual int paletteChanged(HWND window, HWND changedBy);  // 1
  virtual int queryNewPalette();                            // 0
  virtual int queryEndSession();                            // plain windows: 1
  // WM_MOVE of a plain window: non-zero lets the default processing follow.
  virtual int move(int x, int y);
  // WM_HSCROLL / WM_VSCROLL: the scroll code and position word, the
  // scroll-bar control, 0 horizontal / 1 vertical; translates the code into
  // an action of hScrollAction or vScrollAction.
  virtual void scroll(WPARAM codeAndPosition, HWND bar, int vertical);
  // WM_COMMAND with the high byte E0 hexadecimal.
  virtual void groupE0Command(int command);
  // WM_COMMAND with the high byte D0 hexadecimal: control notifications.
  virtual void controlNotify(int controlId, int notifyCode, HWND control);
  // WM_ACTIVATE of the frame: 0 lets the default processing follow.
  virtual int activate(int state);
  virtual void mdiActivate(HWND deactivated, HWND activated);
  // Restores a minimised window and makes it the foreground window; when
  // that fails, makes it active and brings it to the top.
  virtual void bringToFront();
  virtual void create(HWND window);
  virtual void destroy();  // WM_DESTROY of an MDI child
  // WM_CLOSE: non-zero has the procedure destroy the window.
  virtual int close();
  virtual void menuSelect(UINT item, UINT flags);  // frame
  virtual void initMenu();
  virtual void getMinMaxInfo(MINMAXINFO* info);
  // 1: the default processing follows; else the answer is the result.
  virtual int mouseActivate();
  virtual void setFocus(HWND lostFocus);  // MDI child
  virtual void sysColorChange();
  // Control colour messages: the default window processing.
  virtual LRESULT ctlColor(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  virtual int vKeyToItem(int controlId, UINT virtualKey, int caret);  // -1
  // Clipboard rendering and activation of the program: 0 lets the default
  // processing follow.
  virtual int renderFormat(UINT format);
  virtual int renderAllFormats();
  virtual int destroyClipboard();
  virtual int activateApp(int active);
  // Registers the window class; every class supplies its own.
  virtual int registerClass() = 0;

  // --- non-virtual operations ---
  // The window text, with a heap copy kept (the previous one freed).
  void setCaption(const char* text);
  const char* caption() const { return m_caption; }
  // Points a window made by other code at the plain window procedure.
  void subclass(HWND window);
  // The mouse position in client coordinates, and moving it there.
  POINT cursorPosition() const;
  void setCursorPosition(int x, int y);

  // The object a window of the layer keeps in its first extra word.
  static wlWindow* fromWindow(HWND window);
  // Stores the object in the window's first extra word.
  void attach(HWND window);

  // The three window procedures.
  static LRESULT plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT mdiChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The "parts.hlp" help object that F1 in a menu opens (none: F1 does
  // nothing); not owned.
  static void setMenuHelpFile(HelpFile* help);
  // The command number of the first item of the popup menu last
  // highlighted, 0 once the menu closed.
  int m_menuHelp = 0;
  // Receives the suite messages decoded for this window; not owned.
  CIpcClient* m_ipcClient = nullptr;
  // Set by WM_QUERYOPEN, taken by the next size message.
  int m_restored = 0;
  HWND m_hwnd = nullptr;
  HMENU m_menu = nullptr;
  HACCEL m_accel = nullptr;
  // A frame's MDI client, the window its default processing goes with.
  HWND m_mdiClient = nullptr;

 private:
  char* m_caption = nullptr;
};
