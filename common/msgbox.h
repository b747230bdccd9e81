// The suite's message boxes: every box a class-library program shows goes
// through one of these, so the buttons, icons, beeps and answer codes are the
// same everywhere.
//
// Except MsgBoxWarningId, each box beeps first, is task-modal, asks to come
// to the foreground, and is owned by the given window or, with none, by the
// main window of the program's thread. A kind of 2 makes the second button
// the default; in the Yes/No/Cancel boxes a kind of 3 makes the third the
// default. Texts and captions named by id come from the string table; a
// caption id of 0 means the caption name (GetCaptionName).
#pragma once

#include "platform/window/wintypes_ui.h"

// Answers of the question boxes. Any other result of the system's box is
// passed on as it is.
constexpr int MSGBOX_OK = 1;
constexpr int MSGBOX_CANCEL = 2;
constexpr int MSGBOX_YES = 701;
constexpr int MSGBOX_NO = 702;

// The caption of boxes given no caption id: "Kestrava" until the program's
// start-up names itself (SetCaptionName).
const char* GetCaptionName();
void SetCaptionName(const char* name);

// OK/Cancel with the question icon: MSGBOX_OK, else the box's result.
int MsgBoxOkCancel(const char* caption, const char* text, HWND owner, int kind);
int MsgBoxOkCancelId(UINT textId, UINT captionId, HWND owner, int kind);
int MsgBoxOkCancelText(const char* text, UINT captionId, HWND owner, int kind);
// OK/Cancel with the warning icon (and the question sound).
int MsgBoxOkCancelWarnId(UINT textId, UINT captionId, HWND owner, int kind);

// OK with the information icon.
void MsgBoxInfo(const char* caption, const char* text, HWND owner);
int MsgBoxInfoId(UINT textId, UINT captionId, HWND owner);  // the box's result
void MsgBoxInfoText(const char* text, UINT captionId, HWND owner);

// OK with the warning icon and the system's default caption.
void MsgBoxWarning(const char* text, HWND owner);
// OK with the warning icon under the given caption.
void MsgBoxWarningCaption(const char* caption, const char* text, HWND owner);
void MsgBoxWarningOwnedId(UINT textId, HWND owner);
// A task-modal warning box without owner, beep or foreground request: the
// string-table text of textId (0 for none) followed by path when given.
void MsgBoxWarningId(UINT textId, const char* path);
// The same box naming a file after a text that need not end in a blank
// ("Unable to write to disk:  check if disk is full"): one is put between
// them unless the text ends in one ("Cannot open file: ").
void MsgBoxWarningIdNamed(UINT textId, const char* path);

// Yes/No with the question icon: MSGBOX_YES, MSGBOX_NO, else the box's result.
int MsgBoxYesNo(const char* caption, const char* text, HWND owner, int kind);
int MsgBoxYesNoId(UINT textId, UINT captionId, HWND owner, int kind);
int MsgBoxYesNoText(const char* text, UINT captionId, HWND owner, int kind);

// Yes/No/Cancel with the question icon: MSGBOX_YES, MSGBOX_NO, MSGBOX_CANCEL
// (also for Escape), else the box's result.
int AskYesNoCancel(const char* caption, const char* text, HWND owner, int kind);
int MsgBoxYesNoCancelId(UINT textId, UINT captionId, HWND owner, int kind);
int MsgBoxYesNoCancelText(const char* text, UINT captionId, HWND owner, int kind);
