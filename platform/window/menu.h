// Menus and accelerator tables.
//
// A menu is a list of items (text with & mnemonics and "\t" accelerator
// text, command id, check/gray state) in which an item may open a popup
// menu. Menu handles lie above the 32-bit range of window handles, so the
// two never meet, and are never reused. A top-level window has a menu bar
// (SetMenu) and its own copy of the system menu (GetSystemMenu). Menus are
// shown only by the screen; headless (and in tests) the test driver opens
// them as a person would: WM_INITMENU and WM_INITMENUPOPUP are sent before a
// menu opens, then the chosen item's WM_COMMAND (WM_SYSCOMMAND for the
// system menu) is posted.
#pragma once

#include "platform/window/wintypes_ui.h"

struct HACCEL__;
using HACCEL = HACCEL__*;

// Item flags (MF_*), with their Win32 values.
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_USECHECKBITMAPS = 0x0200;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_HELP = 0x4000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
// In WM_MENUSELECT: the item was selected with the mouse.
constexpr UINT MF_MOUSESELECT = 0x8000;
constexpr UINT MFT_RADIOCHECK = 0x0200;

// System commands (WM_SYSCOMMAND wParam).
constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_NEXTWINDOW = 0xF040;
constexpr UINT SC_PREVWINDOW = 0xF050;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_VSCROLL = 0xF070;
constexpr UINT SC_HSCROLL = 0xF080;
constexpr UINT SC_MOUSEMENU = 0xF090;
constexpr UINT SC_KEYMENU = 0xF100;
constexpr UINT SC_ARRANGE = 0xF110;
constexpr UINT SC_RESTORE = 0xF120;
constexpr UINT SC_TASKLIST = 0xF130;

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Menu messages.
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
// Sent to the owner as a menu loop starts (before WM_INITMENU) and once it
// has ended (after WM_MENUSELECT's 0xFFFF, before the command); wParam is
// TRUE for TrackPopupMenu's menu.
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT VK_F10 = 0x79;

constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;
constexpr DWORD ERROR_INVALID_ACCEL_HANDLE = 1403;
constexpr DWORD ERROR_CHILD_WINDOW_MENU = 1436;
constexpr DWORD ERROR_MENU_ITEM_NOT_FOUND = 1456;

// Accelerator entries: fVirt holds FVIRTKEY (key is a virtual key, else a
// character) and the modifiers; FNOINVERT leaves the menu bar unhighlighted.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};

// --- menus ---
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the popups it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// newItem is the command id, or the popup's HMENU with MF_POPUP. A position
// of -1 with MF_BYPOSITION appends. By command, items are looked up through
// the popups too, the first in order.
BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t newItem, const char* text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t newItem, const char* text);
// Replaces an item; a popup it held is destroyed unless the item keeps it.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t newItem, const char* text);
// DeleteMenu destroys a popup the item held; RemoveMenu keeps it.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// The previous check (MF_CHECKED or MF_UNCHECKED); (DWORD)-1 when no item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// Checks item check as a radio item and unchecks the others of first..last
// (ids in the menu holding check, or positions in menu).
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
// The previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED); -1 when no item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// The item's flags; for a popup the count of its items in the high byte.
// (UINT)-1 when no item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies the item's text (cut to size - 1, terminated); answers its length
// (the whole length when buf is null), 0 when no item.
int GetMenuString(HMENU menu, UINT item, char* buf, int size, UINT flags);
int GetMenuItemCount(HMENU menu);  // -1 for a bad handle
UINT GetMenuItemID(HMENU menu, int position);  // (UINT)-1 for popups and bad positions
HMENU GetSubMenu(HMENU menu, int position);

// The menu bar of a top-level window (child windows have none); the menu
// that was there is not destroyed. A window's menu bar and system menu go
// with it when it is destroyed.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);  // nothing to draw headless; FALSE for a bad window
// The window's own copy of the system menu (Restore, Move, Size, Minimize,
// Maximize, a separator, Close with the SC_* ids), made on first use; with
// revert the copy is dropped and null answered. Top-level windows and
// child windows with a caption and WS_SYSMENU have one.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// A menu from the resources (platform/resources/resources.h); null with the
// resource error when there is none.
HMENU LoadMenu(HINSTANCE instance, const char* name);

// How long the pointer rests on an item that opens a submenu before the
// submenu opens on the screen (the system's default menu show delay); a
// click or a key opens it at once.
constexpr UINT kMenuShowDelayMs = 400;

// Shows a popup menu for the owner: WM_ENTERMENULOOP (TRUE), WM_INITMENU
// and WM_INITMENUPOPUP are sent, then the item chosen (headless: the test
// driver's queued choice, otherwise none), and WM_EXITMENULOOP (TRUE) when
// it has ended (with TPM_NONOTIFY neither loop message nor WM_INITMENU).
// With TPM_RETURNCMD the chosen command is answered (0: none) and nothing
// posted; without it the WM_COMMAND is posted to the owner and TRUE
// answered.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// --- accelerators ---
HACCEL LoadAccelerators(HINSTANCE instance, const char* name);
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Copies up to count entries into entries (null: answers the count).
int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count);
// A key down (WM_KEYDOWN, WM_SYSKEYDOWN) matching a virtual-key entry with
// the same Shift/Ctrl/Alt, or a character (WM_CHAR, WM_SYSCHAR) matching a
// character entry, sends WM_COMMAND (HIWORD 1) for the entry's command to
// hwnd, WM_SYSCOMMAND for system commands; when the command is an item of
// the window's menu, WM_INITMENU and WM_INITMENUPOPUP go first and a grayed
// or disabled item sends nothing. Answers nonzero when the message was an
// accelerator (the caller then does not dispatch it). The Shift/Ctrl/Alt
// state is followed from the key messages passed in.
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);
