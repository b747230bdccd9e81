// The stimulus editor's file holds at the hub and its notice to the
// schematic editor.
#include "tivak/commands/file_locks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "platform/window/wintypes_ui.h"
#include "plot/texts/plot_texts.h"

namespace {

// The holder's name is asked for with room for this many characters.
constexpr int kHolderNameSize = 20;
constexpr char kStimuliFileNotice[] = "OKtoAddStimuli ";

const char* Text(const char* path) { return path ? path : ""; }

void ShowLocked(const char* path, DWORD holder) {
  // The format is copied: the text buffer is shared with other lookups.
  const std::string format = GetErrorText(kStimTextFileLocked);
  const std::string name = stimLockHolderName(holder);
  std::string text(format.size() + std::strlen(path) + name.size() + 1, '\0');
  const int length = std::snprintf(text.data(), text.size(), format.c_str(), path, name.c_str());
  text.resize(length > 0 ? std::min(static_cast<std::size_t>(length), text.size() - 1) : 0);
  MsgBoxWarning(text.c_str(), nullptr);
}

}  // namespace

std::string stimLockHolderName(DWORD holder) {
  // The answer's capacity counts the terminator.
  char name[kHolderNameSize + 2] = "";
  int size = kHolderNameSize + 1;
  if (!holder || !IpcGetProgramName(holder, name, &size)) return "";
  name[std::clamp(size, 0, kHolderNameSize)] = '\0';
  // The hub answers the instance name ("Tivak;1"); the warning names the
  // program.
  if (char* semicolon = std::strchr(name, ';')) *semicolon = '\0';
  return name;
}

bool stimRequestLock(const char* path, int mode, bool warn) {
  BOOL granted = TRUE;
  DWORD holder = 0;
  IpcRequestFile(Text(path), mode, &granted, &holder);
  if (granted) return true;
  if (warn) ShowLocked(Text(path), holder);
  return false;
}

void stimReleaseLock(const char* path, int mode) { IpcReleaseFile(Text(path), mode); }

bool stimLockForRead(const char* path, bool warn) { return stimRequestLock(path, kStimReadLock, warn); }

void stimEndRead(const char* path, bool opened) {
  stimReleaseLock(path, kStimReadLock);
  if (opened) stimRequestLock(path, kStimOpenLock, true);
}

bool stimLockForSave(const char* path) {
  stimReleaseLock(path, kStimOpenLock);
  if (stimRequestLock(path, kStimWriteLock, true)) return true;
  // Nothing is written, but the window keeps the file open (and perhaps
  // changed): hold it again, or any program could change it meanwhile.
  stimRequestLock(path, kStimOpenLock, true);
  return false;
}

void stimEndSave(const char* path) {
  stimReleaseLock(path, kStimWriteLock);
  stimRequestLock(path, kStimOpenLock, true);
}

bool stimLockForSaveAs(const char* path, const char* previous) {
  // Holding the own file in mode 2, the hub would refuse the save its own
  // mode 1 request on that file.
  if (previous && *previous && std::strcmp(Text(path), previous) == 0) return stimLockForSave(path);
  stimReleaseLock(path, kStimOpenLock);
  if (!stimRequestLock(path, kStimWriteLock, true)) return false;
  if (previous && *previous && !stimRequestLock(previous, kStimReadLock, true)) {
    // The save stops: the new name is not to stay held for a write that
    // never comes.
    stimReleaseLock(path, kStimWriteLock);
    return false;
  }
  return true;
}

void stimEndSaveAs(const char* path, const char* previous, bool written) {
  const bool hasPrevious = previous && *previous;
  if (hasPrevious && std::strcmp(Text(path), previous) == 0) {
    stimEndSave(path);
    return;
  }
  stimReleaseLock(path, kStimWriteLock);
  if (hasPrevious) stimReleaseLock(previous, kStimReadLock);
  if (!written) return;
  stimRequestLock(path, kStimOpenLock, true);
  // The window has left its previous file: nobody here holds it any more.
  if (hasPrevious) stimReleaseLock(previous, kStimOpenLock);
}

void stimReleaseOpenFile(const char* path) { stimReleaseLock(path, kStimOpenLock); }

void stimNotifyStimuliFile(const char* path) {
  const DWORD editor = IpcFindProgram(kSchematicEditorProgramName);
  if (!editor) return;
  const std::string text = std::string(kStimuliFileNotice) + Text(path);
  IpcNotify(kIpcCmdAppText, text.c_str(), HwndFromId(editor));
}
