// The edit window's offer of a recovery copy: when a design or a library
// is opened and the copy its auto-save left is newer than the file, the
// user decides whether the copy replaces the file. The file is backed up
// first; the copy is written to a new file beside it, which takes the
// file's place only once it is complete, so a failed copy leaves the file
// as it was.
#include <cstdio>
#include <memory>
#include <string>

#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/tempfile.h"
#include "platform/kernel/files.h"
#include "platform/kernel/strings.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/libfiles/library_file.h"

namespace {

constexpr UINT kMsgLaterAutosave = 29091;  // "An autosave file with a later date exists.Replace existing file?    "
constexpr UINT kMsgBackingUp = 29092;      // "Backing up %s..."
constexpr UINT kMsgCopying = 29093;        // "Copying %s to %s..."
constexpr UINT kMsgCopyComplete = 29094;   // "Copy complete."
constexpr UINT kMsgSchematicsUpdated = 28440;  // "Updated schematics to use new symbols."

// The text of a string-table message with its "%s" fields filled in.
std::string Message(UINT id, const std::string& first = "", const std::string& second = "") {
  char format[512] = "";
  LoadString(nullptr, id, format, sizeof format);
  char text[1200];
  std::snprintf(text, sizeof text, format, first.c_str(), second.c_str());
  return text;
}

std::string RecoveryPath(const char* path, const char* extension) {
  CString recovery(path);
  PathChangeExt(recovery, extension);
  return static_cast<const char*>(recovery);
}

// The recovery copy is newer than the file: the file is missing or was
// modified before the copy.
bool RecoveryIsNewer(const char* path, const std::string& recovery) {
  return !PathIsFile(path) || PathGetFileTime(path, 1) < PathGetFileTime(recovery.c_str(), 1);
}

std::string FileName(const char* path) { return static_cast<const char*>(PathGetFileName(path)); }

}  // namespace

int CEditWindow::CopyAutosave(const char* path, const char* extension, int quiet) {
  if (!path || !*path) return 0;
  const std::string recovery = RecoveryPath(path, extension);
  if (!PathIsFile(recovery.c_str())) return 0;
  if (!RecoveryIsNewer(path, recovery)) return 0;

  const int answer = quiet ? MSGBOX_YES : AskYesNoCancel(path, Message(kMsgLaterAutosave).c_str(), hwnd, 0);
  if (answer == MSGBOX_CANCEL) return 1;
  if (answer != MSGBOX_YES) {
    PathDeleteFile(recovery.c_str());
    return 0;
  }

  if (PathIsFile(path)) {
    CManagedFile file(CPathName(path), "r+b");
    if (file.m_state == MF_STATE_FAILED) {
      MsgBoxWarningId(FILE_ERR_CANNOT_OPEN, path);
      return 1;
    }
    ShowPrompt(Message(kMsgBackingUp, FileName(path)).c_str());
    const int rc = file.CopyToBackup(g_backup.m_value);
    if (rc != 0) {
      ClearPrompt();
      MsgBoxWarningId(static_cast<UINT>(rc), nullptr);
      return 1;
    }
    file.Close();
  }

  CManagedFile source(CPathName(recovery.c_str()), "r+b");
  if (source.m_state == MF_STATE_FAILED) {
    MsgBoxWarningId(FILE_ERR_CANNOT_OPEN, recovery.c_str());
    return 1;
  }
  // The new contents go to a fresh file in the file's directory first. A
  // folder in the file's place refuses only the rename, after the copy,
  // and the opening goes on.
  std::unique_ptr<CManagedFile> target;
  if (OpenReplacementFile(path, "w+b", &target, "rcv", false) != 0) {
    MsgBoxWarningId(FILE_ERR_CANNOT_OPEN, path);
    return 1;
  }
  ShowPrompt(Message(kMsgCopying, FileName(recovery.c_str()), FileName(path)).c_str());
  int rc = target->CopyFrom(&source, 0);
  if (rc == 0) rc = target->Flush();
  source.Close();
  if (rc == 0) {
    rc = CommitReplacementFile(&target, path);
  } else {
    DiscardReplacementFile(&target);
  }
  if (rc != 0) {
    // The file and the recovery copy stay as they were.
    MsgBoxWarningId(static_cast<UINT>(rc), rc == FILE_ERR_CANNOT_OPEN ? path : nullptr);
    ClearPrompt();
    return 0;
  }
  PathDeleteFile(recovery.c_str());
  ShowPromptId(kMsgCopyComplete);
  return 0;
}

int CEditWindow::CheckLibraryAutosave(const char* symbolLibrary, const char* symbolExtension,
                                      const char* packageLibrary, const char* packageExtension) {
  const bool haveSymbols = symbolLibrary && *symbolLibrary;
  const bool havePackages = packageLibrary && *packageLibrary;
  const std::string symbolRecovery = haveSymbols ? RecoveryPath(symbolLibrary, symbolExtension) : "";
  const std::string packageRecovery = havePackages ? RecoveryPath(packageLibrary, packageExtension) : "";
  const bool symbolCopy = haveSymbols && PathIsFile(symbolRecovery.c_str());
  const bool packageCopy = havePackages && PathIsFile(packageRecovery.c_str());
  if (!symbolCopy && !packageCopy) return 0;

  // Either copy newer than its library is reason to ask: a symbol copy
  // left older than a later save does not hide a newer package copy.
  const bool newer = (symbolCopy && RecoveryIsNewer(symbolLibrary, symbolRecovery)) ||
                     (packageCopy && RecoveryIsNewer(packageLibrary, packageRecovery));
  if (!newer) return 0;
  const char* caption = haveSymbols ? symbolLibrary : packageLibrary;
  const int answer = AskYesNoCancel(caption, Message(kMsgLaterAutosave).c_str(), hwnd, 0);
  if (answer == MSGBOX_CANCEL) return 1;
  if (answer != MSGBOX_YES) {
    if (symbolCopy) PathDeleteFile(symbolRecovery.c_str());
    if (packageCopy) PathDeleteFile(packageRecovery.c_str());
    return 0;
  }
  // A library open in the program lets go of its file while the copy
  // replaces it, and is read again from it afterwards.
  CDrevnaApp* app = CDrevnaApp::Get();
  CLibraryFile* openSymbols = app && haveSymbols ? app->FindOpenLibrary(symbolLibrary, 0) : nullptr;
  CLibraryFile* openPackages = app && havePackages ? app->FindOpenLibrary(packageLibrary, 1) : nullptr;
  int rc = 0;
  if (haveSymbols) {
    if (openSymbols) openSymbols->CloseFile();
    rc = CopyAutosave(symbolLibrary, symbolExtension, 1);
  }
  if (havePackages) {
    if (openPackages) openPackages->CloseFile();
    rc = CopyAutosave(packageLibrary, packageExtension, 1);
  }
  if (app && (openSymbols || openPackages)) {
    // The open designs bind their instances to the libraries read again
    // (the update shows what it does in the prompt pane).
    if (app->ReloadLibrariesAndUpdate(openSymbols, openPackages) == 0) ShowPromptId(kMsgSchematicsUpdated);
  }
  return rc;
}
