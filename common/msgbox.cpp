// The suite's message boxes over the window layer's MessageBox.
#include "common/msgbox.h"

#include <string>

#include "common/appenv.h"
#include "platform/window/window.h"

namespace {

// Texts loaded from the string table for a box hold at most 1024 bytes;
// captions 100 bytes in the OK/Cancel and information boxes, 1024 in the
// Yes/No and Yes/No/Cancel boxes.
constexpr int kBoxTextSize = 1024;
constexpr int kShortCaptionSize = 100;
constexpr int kLongCaptionSize = 1024;

// The name lives in a function-local static, so it is built on first use and is ready even for a
// call made during static initialisation. The reference lets SetCaptionName change it in place.
std::string& CaptionName() {
  static std::string name = "Kestrava";
  return name;
}

std::string LoadBoxText(UINT id, int size) {
  // The buffer starts as all zero bytes, so a load that writes nothing gives an empty string. The
  // string keeps its own terminator after the last byte, so the length scan stops at size even if
  // the load fills every byte.
  std::string buf(static_cast<size_t>(size), '\0');
  AppLoadText(id, buf.data(), size);
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

// The caption of a box given a caption id: the caption name for id 0.
std::string CaptionFromId(UINT captionId, int size) {
  // This returns a copy, so a later SetCaptionName leaves the caption of a box already on screen
  // alone.
  if (captionId == 0)
    return CaptionName();
  return LoadBoxText(captionId, size);
}

// The kind (1, 2 or 3) picks the default button; 3 only where there is a
// third button.
UINT DefaultButton(int kind, bool threeButtons) {
  // Every other kind falls back to the first button: 0 and 7 do, and so does 3 in a two-button
  // box.
  if (kind == 2)
    return MB_DEFBUTTON2;
  if (kind == 3 && threeButtons)
    return MB_DEFBUTTON3;
  return MB_DEFBUTTON1;
}

// Beeps with the given sound and shows a task-modal box that asks for the
// foreground, owned by owner or else by the program's main window.
int ShowBox(HWND owner, const char* text, const char* caption, UINT type, UINT sound) {
  // The beep must come first because MessageBox returns only once the user has answered.
  MessageBeep(sound);
  if (!owner)
    owner = GetProgramMainWindow();
  // A null text becomes an empty one, but a null caption goes through unchanged because it has a
  // meaning of its own, which Warning relies on.
  return MessageBox(owner, text ? text : "", caption, type | MB_TASKMODAL | MB_SETFOREGROUND);
}

int OkCancel(const char* caption, const char* text, HWND owner, int kind, UINT icon) {
  // The warning variant still beeps with the question sound.
  int r = ShowBox(owner, text, caption, MB_OKCANCEL | icon | DefaultButton(kind, false),
                  MB_ICONQUESTION);
  // Cancel needs no case here: IDCANCEL and MSGBOX_CANCEL are both 2. A box that could not be
  // shown gives 0, which also passes through.
  return r == IDOK ? MSGBOX_OK : r;
}

int Info(const char* caption, const char* text, HWND owner) {
  return ShowBox(owner, text, caption, MB_OK | MB_ICONINFORMATION, MB_ICONINFORMATION);
}

void Warning(const char* text, HWND owner) {
  // A null caption gives the system's default caption.
  ShowBox(owner, text, nullptr, MB_OK | MB_ICONWARNING, MB_ICONWARNING);
}

int YesNo(const char* caption, const char* text, HWND owner, int kind) {
  int r = ShowBox(owner, text, caption, MB_YESNO | MB_ICONQUESTION | DefaultButton(kind, false),
                  MB_ICONQUESTION);
  // The system's 6 for Yes becomes 701 and its 7 for No becomes 702, so callers must compare with
  // the MSGBOX_ codes and not with IDYES or IDNO.
  if (r == IDYES)
    return MSGBOX_YES;
  if (r == IDNO)
    return MSGBOX_NO;
  return r;
}

int YesNoCancel(const char* caption, const char* text, HWND owner, int kind) {
  int r = ShowBox(owner, text, caption,
                  MB_YESNOCANCEL | MB_ICONQUESTION | DefaultButton(kind, true), MB_ICONQUESTION);
  if (r == IDYES)
    return MSGBOX_YES;
  if (r == IDNO)
    return MSGBOX_NO;
  if (r == IDCANCEL)
    return MSGBOX_CANCEL;
  return r;
}

}  // namespace

// The pointer refers to the shared string itself and holds only until the next SetCaptionName;
// copy the text to keep it longer.
const char* GetCaptionName() { return CaptionName().c_str(); }

// Null sets an empty name; it does not bring back the initial one.
void SetCaptionName(const char* name) { CaptionName() = name ? name : ""; }

int MsgBoxOkCancel(const char* caption, const char* text, HWND owner, int kind) {
  return OkCancel(caption, text, owner, kind, MB_ICONQUESTION);
}

int MsgBoxOkCancelId(UINT textId, UINT captionId, HWND owner, int kind) {
  // The local strings own the characters passed on, and they outlive the box because the call
  // returns only after it closes.
  std::string text = LoadBoxText(textId, kBoxTextSize);
  std::string caption = CaptionFromId(captionId, kShortCaptionSize);
  return OkCancel(caption.c_str(), text.c_str(), owner, kind, MB_ICONQUESTION);
}

int MsgBoxOkCancelWarnId(UINT textId, UINT captionId, HWND owner, int kind) {
  std::string text = LoadBoxText(textId, kBoxTextSize);
  std::string caption = CaptionFromId(captionId, kShortCaptionSize);
  return OkCancel(caption.c_str(), text.c_str(), owner, kind, MB_ICONWARNING);
}

// Text may be null here, since ShowBox replaces it.
int MsgBoxOkCancelText(const char* text, UINT captionId, HWND owner, int kind) {
  std::string caption = CaptionFromId(captionId, kShortCaptionSize);
  return OkCancel(caption.c_str(), text, owner, kind, MB_ICONQUESTION);
}

void MsgBoxInfo(const char* caption, const char* text, HWND owner) { Info(caption, text, owner); }

int MsgBoxInfoId(UINT textId, UINT captionId, HWND owner) {
  std::string text = LoadBoxText(textId, kBoxTextSize);
  std::string caption = CaptionFromId(captionId, kShortCaptionSize);
  return Info(caption.c_str(), text.c_str(), owner);
}

void MsgBoxInfoText(const char* text, UINT captionId, HWND owner) {
  std::string caption = CaptionFromId(captionId, kShortCaptionSize);
  Info(caption.c_str(), text, owner);
}

void MsgBoxWarning(const char* text, HWND owner) { Warning(text, owner); }

void MsgBoxWarningCaption(const char* caption, const char* text, HWND owner) {
  // Calls ShowBox directly because Warning fixes the caption to null; with a null caption both
  // give the same box.
  ShowBox(owner, text, caption, MB_OK | MB_ICONWARNING, MB_ICONWARNING);
}

void MsgBoxWarningOwnedId(UINT textId, HWND owner) {
  // The temporary string lives until the full call ends, so its text stays valid while the box is
  // open.
  Warning(LoadBoxText(textId, kBoxTextSize).c_str(), owner);
}

void MsgBoxWarningId(UINT textId, const char* path) {
  std::string text = textId != 0 ? LoadBoxText(textId, kBoxTextSize) : std::string();
  if (path)
    text += path;
  // Bypasses ShowBox, which would beep, put in the main window as owner and ask for the
  // foreground.
  MessageBox(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

void MsgBoxWarningIdNamed(UINT textId, const char* path) {
  std::string text = textId != 0 ? LoadBoxText(textId, kBoxTextSize) : std::string();
  if (path && *path) {
    // Only a space counts as the blank, so a text ending in a tab or line end still gets one. With
    // an empty text the path stands alone, without a leading blank.
    if (!text.empty() && text.back() != ' ') text += ' ';
    text += path;
  }
  MessageBox(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

int MsgBoxYesNo(const char* caption, const char* text, HWND owner, int kind) {
  return YesNo(caption, text, owner, kind);
}

int MsgBoxYesNoId(UINT textId, UINT captionId, HWND owner, int kind) {
  std::string text = LoadBoxText(textId, kBoxTextSize);
  std::string caption = CaptionFromId(captionId, kLongCaptionSize);
  return YesNo(caption.c_str(), text.c_str(), owner, kind);
}

int MsgBoxYesNoText(const char* text, UINT captionId, HWND owner, int kind) {
  std::string caption = CaptionFromId(captionId, kLongCaptionSize);
  return YesNo(caption.c_str(), text, owner, kind);
}

int AskYesNoCancel(const char* caption, const char* text, HWND owner, int kind) {
  return YesNoCancel(caption, text, owner, kind);
}

int MsgBoxYesNoCancelId(UINT textId, UINT captionId, HWND owner, int kind) {
  std::string text = LoadBoxText(textId, kBoxTextSize);
  std::string caption = CaptionFromId(captionId, kLongCaptionSize);
  return YesNoCancel(caption.c_str(), text.c_str(), owner, kind);
}

int MsgBoxYesNoCancelText(const char* text, UINT captionId, HWND owner, int kind) {
  // The long size lets a caption that the OK/Cancel boxes would limit to 100 bytes use up to 1024.
  std::string caption = CaptionFromId(captionId, kLongCaptionSize);
  return YesNoCancel(caption.c_str(), text, owner, kind);
}
