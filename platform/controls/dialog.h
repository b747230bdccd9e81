// The dialog manager: dialog boxes made from dialog templates (the
// compiled tables of platform/resources/resources.h), modeless or modal,
// their default window procedure, keyboard navigation and the helpers that
// read and write their controls.
//
// A dialog is a window of the class "#32770" (or of a program's own class
// whose procedure ends in DefDlgProc, with DLGWINDOWEXTRA extra bytes). Its
// geometry is given in dialog units: one horizontal unit is a quarter of
// the dialog font's average character width, one vertical unit an eighth
// of its height. The dialog procedure answers TRUE for what it handled; a
// result other than TRUE goes into DWLP_MSGRESULT.
//
// Modal dialogs (DialogBox*) disable their owner and run their own message
// loop until EndDialog. Headless, a modal dialog whose loop runs out of
// work takes the next script the test driver queued for it
// (kstv::testdriver::QueueDialogScript); with none, it presses its default
// push button, then Cancel, and finally ends with IDCANCEL, each step
// written to standard error, so that a batch run never waits for a person.
#pragma once

#include <cstdint>

#include "platform/window/wintypes_ui.h"

struct DialogTemplate;  // platform/resources/resources.h

using INT_PTR = std::intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// --- messages ---
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr UINT DM_REPOSITION = WM_USER + 2;
// The high word of a DM_GETDEFID answer that holds an id.
constexpr WORD DC_HASDEFID = 0x534B;

constexpr int IDHELP = 9;
constexpr int IDC_STATIC = -1;

// --- dialog styles ---
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_LOCALEDIT = 0x0020;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;

// --- the dialog's extra window bytes ---
// Each slot is pointer-sized on this host (the 32-bit offsets 0, 4 and 8
// could not hold a pointer), so the DWL_ names equal the DWLP_ ones. A
// message result written with SetWindowLong (32 bits) is read back with
// its sign.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(std::intptr_t));
constexpr int DWLP_USER = 2 * static_cast<int>(sizeof(std::intptr_t));
constexpr int DWL_MSGRESULT = DWLP_MSGRESULT;
constexpr int DWL_DLGPROC = DWLP_DLGPROC;
constexpr int DWL_USER = DWLP_USER;
constexpr int DLGWINDOWEXTRA = 3 * static_cast<int>(sizeof(std::intptr_t));

// The class name of dialogs made from templates.
inline constexpr char kDialogClassName[] = "#32770";

// --- making dialogs ---
// name: MAKEINTRESOURCE(id) or a template name, looked up in the resource
// registry (FindDialogTemplate). Null (with the last error) when the
// template is missing or a control cannot be made (unless DS_NOFAILCREATE).
HWND CreateDialogParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialog(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc);
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc,
                               LPARAM param);
HWND CreateDialogIndirect(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc);

// Modal: the value given to EndDialog, or -1 when the dialog could not be
// made.
INT_PTR DialogBoxParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM param);
INT_PTR DialogBox(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc,
                               LPARAM param);
INT_PTR DialogBoxIndirect(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc);
// How many modal dialogs of this process have ended by the answers given
// headless when nobody answers (their default button, then Cancel), with
// no script of the test driver run for them. A program that shows a
// dialog again after refusing its answer compares the count across a run:
// when it grew, nobody is there to answer the next run differently.
unsigned long ModalDialogsAnsweredByNobody();
// Ends a modal dialog's loop with result (the dialog is destroyed when the
// loop returns); FALSE for a window that is no dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Keyboard navigation: TRUE when msg belongs to the dialog (or one of its
// controls) and was handled, translated and dispatched here; the program's
// loop then leaves it alone.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// --- dialog units ---
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The base units of the system font: width in the low word, height in the
// high word.
LONG GetDialogBaseUnits();

// --- controls of a dialog (GetDlgItem and GetDlgCtrlID are in window.h) ---
UINT GetDlgItemText(HWND dialog, int id, char* buf, int size);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
// translated (when given) says whether the whole text was a number in range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// The next (previous) visible, enabled WS_TABSTOP control after control
// (null: from the start), wrapping; in a radio group the checked button.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (previous) visible, enabled control of control's WS_GROUP group.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// --- directory lists ---
// pathSpec ("C:\dir\*.sch", "*.txt", a directory, or empty for "*.*"):
// changes the current directory to the directory it names, leaves only the
// pattern in pathSpec, fills the list (LB_DIR with type, after clearing it)
// and writes the current directory into the static control. Either id may
// be 0. FALSE when the directory does not exist. As documented, pathSpec
// must have room for MAX_PATH characters (a bare folder becomes "*.*").
int DlgDirList(HWND dialog, char* pathSpec, int listId, int staticPathId, UINT type);
int DlgDirListComboBox(HWND dialog, char* pathSpec, int comboId, int staticPathId, UINT type);
// The selected entry of such a list: a drive ("[-c-]") as "c:", a
// directory ("[name]") as "name\" (both TRUE), a file as its name (FALSE).
BOOL DlgDirSelectEx(HWND dialog, char* buf, int size, int listId);
BOOL DlgDirSelectComboBoxEx(HWND dialog, char* buf, int size, int comboId);
