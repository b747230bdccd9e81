// The File menu's handlers.
#include "parts/commands/file_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/appenv.h"
#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/tokenizer.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "parts/app/pt_menu.h"
#include "parts/library/device_mgr.h"
#include "parts/model/small_utils.h"
#include "plot/commands/command_file.h"
#include "schematic/modelfiles/model_library.h"
#include "winlayer/wl_menu.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/file_select_dialog.h"

namespace {

// Carries out the File menu's commands for the model editor and supplies the file choosers other
// commands share. run turns a command number into one handler; a handler shows a dialog prepared
// by dialogState, takes the path through chosenPath and then logs the answer word, so a recorded
// log plays back in the order path, answer. openLibrary and saveLibraryAs end in the frame's
// device manager, which holds the current library. The command log in g_playback is shared state:
// choosers that must leave no line set it aside with LogSuspended.
constexpr UINT kTextLogTitle = 12014;
constexpr UINT kTextLibraryExtension = 12250;
constexpr UINT kTextLibraryFilter = 12251;
constexpr UINT kTextOpenLibrary = 12252;
constexpr UINT kTextCommandExtension = 12253;
constexpr UINT kTextCommandFilter = 12254;
constexpr UINT kTextRunTitle = 12255;
constexpr UINT kTextSelectLibrary = 12256;
constexpr UINT kTextSaveAsLibrary = 12257;
constexpr UINT kTextCreateQuestion = 12450;
constexpr UINT kTextCannotCreate = 12451;
constexpr UINT kTextCreated = 12452;
constexpr UINT kTextEmptyLibrary = 12453;
constexpr UINT kTextEmptyCaption = 12454;
constexpr UINT kTextNoSuchLibrary = 12455;
constexpr UINT kTextNoPrinting = 12456;
constexpr UINT kTextNoPageSetup = 12457;
constexpr UINT kTextNoPrinterChoice = 12458;

// Log Commands is item 7 of the File menu: its check mark shows recording.
constexpr UINT kLogCommandsItem = kFileLogCommands - kFileMenuGroup;

// Null until usePartsPrinting is called, so each print command tests it before use. The object is
// not owned here.
partsPrinting* g_printing = nullptr;

std::string text(UINT id) { return partsText(id); }

// The string's format with one text put in.
std::string formatted(UINT id, const char* value) { return partsTextWith(id, value); }

// A result that has no answer word writes nothing.
void logAnswer(int result) {
  if (const char* word = LookupAnswerText(result)) CommandLogPrintf("%s\n", word);
}

bool fileExists(const char* path) { return PathIsFile(path) != 0; }

// A new empty file at path; false (nothing made) when one exists or it
// cannot be made. The path is in the program's (Windows) form: the
// platform's stream opener maps it to the host's.
bool createEmptyFile(const char* path) {
  // The x in the mode makes the open fail when the file exists, so a library that appeared after
  // the caller's fileExists test is not emptied.
  std::FILE* f = kfopen(path, "wbx");
  if (!f) return false;
  // A failed close counts as a failed creation.
  return std::fclose(f) == 0;
}

// The library dialogs start in the first LIBPATH directory, the command-file
// dialogs (and the library dialogs without LIBPATH) in the current one.
FileSelectState dialogState(UINT extensionId, bool fromLibPath, int flags) {
  FileSelectState state;
  state.flags = flags;
  std::snprintf(state.defaultExtension, sizeof state.defaultExtension, "%s", text(extensionId).c_str());
  std::snprintf(state.baseName, sizeof state.baseName, "*");
  std::string directory;
  if (fromLibPath) {
    CTokenizer pieces(g_libPath.m_value, ";", 1, "\"");
    if (pieces.GetCount() > 0) directory = static_cast<const char*>(pieces.GetTokenText(0));
  }
  // Reached without LIBPATH, and also when its first piece is empty.
  if (directory.empty()) {
    // Starts as an empty string, so a call that writes nothing leaves the directory empty.
    char cwd[kFilePathRoom] = "";
    GetCurrentDirectory(sizeof cwd, cwd);
    directory = cwd;
  }
  if (!directory.empty() && directory.back() != '/' && directory.back() != '\\') directory += '/';
  std::snprintf(state.initialDirectory, sizeof state.initialDirectory, "%s", directory.c_str());
  return state;
}

// The chosen file's full path (written to the log), or empty.
std::string chosenPath(CFileSelectDialog& dialog) {
  // Callers take the path before they write the answer word, which keeps the two log lines in the
  // order playback reads them.
  const CPathName path = dialog.GetPathName();
  return path.IsEmpty() ? std::string() : std::string(static_cast<const char*>(path.GetFullPath()));
}

// The command log set aside while a chooser runs, so that it leaves no line.
class LogSuspended {
 public:
  // The destructor puts the log back on every way out of the scope, early returns included. A log
  // opened inside the scope would be overwritten by the saved pointer.
  LogSuspended() : m_log(g_playback.commandLog) { g_playback.commandLog = nullptr; }
  ~LogSuspended() { g_playback.commandLog = m_log; }
  LogSuspended(const LogSuspended&) = delete;
  LogSuspended& operator=(const LogSuspended&) = delete;

 private:
  // Not owned; null when nothing was being recorded, and then null is what gets restored.
  TextOutFile* m_log;
};

}  // namespace

// Only the pointer is kept, so the object must stay alive until another one, or null, is set.
void usePartsPrinting(partsPrinting* printing) { g_printing = printing; }

// Leaves the answer unlogged for the caller to write. *path is set on every outcome and emptied
// after anything but OK, so no earlier value survives. With a null path the chosen name is not
// fetched at all.
int partsChooseFile(HWND owner, const char* title, UINT filterId, UINT extensionId, int flags, std::string* path) {
  const FileSelectState state = dialogState(extensionId, false, flags);
  CFileSelectDialog dialog(nullptr, &state, title, filterId, 1);
  const int result = dialog.DoModal(owner);
  if (path) *path = result == MSGBOX_OK ? chosenPath(dialog) : std::string();
  return result;
}

// The result tells whether the command belongs here, not whether it succeeded: a cancelled or
// failed open still gives 1.
int partsFileCommands::run(UINT command) {
  switch (command) {
    case kFileOpenLibrary:
      openLibrary(nullptr);
      return 1;
    case kFileSaveLibrary:
      saveLibrary();
      return 1;
    case kFileSaveLibraryAs:
      saveLibraryAs();
      return 1;
    case kFilePrint:
      if (g_printing)
        g_printing->printPlots(0);
      else
        MsgBoxWarning(text(kTextNoPrinting).c_str(), m_frame.mainWindow());
      return 1;
    case kFilePageSetup:
      if (!g_printing)
        MsgBoxWarning(text(kTextNoPageSetup).c_str(), m_frame.mainWindow());
      else if (g_printing->pageSetup() == kPageSetupPrint)
        g_printing->printPlots(0);
      return 1;
    case kFileSelectPrinter:
      if (g_printing)
        g_printing->selectPrinter();
      else
        MsgBoxWarning(text(kTextNoPrinterChoice).c_str(), m_frame.mainWindow());
      return 1;
    case kFileLogCommands:
      logCommands();
      return 1;
    case kFileRunCommands:
      runCommands();
      return 1;
    default:
      break;
  }
  // The offset is the place in the recent list: 4106 gives 0 and 4109 gives 3. File Exit, 4105,
  // lies just below the range and falls through to 0.
  if (command >= kFileRecentFirst && command <= kFileRecentLast) {
    openRecent(static_cast<int>(command - kFileRecentFirst));
    return 1;
  }
  return 0;
}

// Each handler captures this object, so unregisterFrom must run before it is destroyed. One lambda
// serves all the numbers because it reads the command from the call.
void partsFileCommands::registerWith(ptMenu& menu) {
  for (UINT command = kFileOpenLibrary; command <= kFileRecentLast; ++command)
    if (command != kFileExit) menu.setHandler(command, [this](ptCommandCall& call) { run(call.command); });
}

// Walks the same range as registerWith. It clears by command number alone and needs no object.
void partsFileCommands::unregisterFrom(ptMenu& menu) {
  for (UINT command = kFileOpenLibrary; command <= kFileRecentLast; ++command)
    if (command != kFileExit) menu.setHandler(command, nullptr);
}

// The current library stays in place until setLibrary near the end, so each earlier return leaves
// it unchanged. A given path that names no file is created without a question; the dialog route
// asks first unless a command file runs.
int partsFileCommands::openLibrary(const char* given) {
  const HWND owner = m_frame.mainWindow();
  std::string path;
  // Becomes 0 once this call has made the file. The library object is told so, and the question
  // about an empty library is skipped.
  int existed = 1;
  if (given) {
    path = static_cast<const char*>(CPathName(given).GetFullPath());
    if (!fileExists(path.c_str())) {
      if (!createEmptyFile(path.c_str())) {
        MsgBoxWarning(formatted(kTextCannotCreate, path.c_str()).c_str(), owner);
        logAnswer(MSGBOX_CANCEL);
        return -1;
      }
      existed = 0;
    }
  } else {
    const FileSelectState state = dialogState(kTextLibraryExtension, true, 0);
    CFileSelectDialog dialog(nullptr, &state, text(kTextOpenLibrary).c_str(), kTextLibraryFilter, 1);
    const int result = dialog.DoModal(owner);
    if (result == MSGBOX_OK) {
      path = chosenPath(dialog);
      if (path.empty()) return -1;
      if (!fileExists(path.c_str())) {
        // The dialog's last line may have ended the file's reading: the
        // file plays still while it runs.
        if (!g_playback.running) {
          const int answer = MsgBoxOkCancel(text(kTextOpenLibrary).c_str(),
                                            formatted(kTextCreateQuestion, path.c_str()).c_str(), owner, 1);
          if (answer != MSGBOX_OK) {
            logAnswer(MSGBOX_CANCEL);
            return -1;
          }
        }
        if (!createEmptyFile(path.c_str())) {
          MsgBoxWarning(formatted(kTextCannotCreate, path.c_str()).c_str(), owner);
          logAnswer(MSGBOX_CANCEL);
          return -1;
        }
        existed = 0;
        m_frame.setStatus(formatted(kTextCreated, path.c_str()).c_str());
      }
    }
    // Logged only after the creation steps: a refused or failed creation has written Cancel and
    // returned by now, so the log does not claim OK for it.
    logAnswer(result);
    if (result != MSGBOX_OK) return -1;
  }

  auto library = std::make_unique<modLib>(CPathName(path.c_str()), existed);
  // A file just created is bound to be empty, so only one that was there before raises the
  // question. On any answer but Yes the new object is dropped and the old library stays current.
  if (existed && library->partCount() == 0) {
    const int answer = MsgBoxYesNo(text(kTextEmptyCaption).c_str(),
                                   formatted(kTextEmptyLibrary, path.c_str()).c_str(), owner, 1);
    if (answer != MSGBOX_YES) return -1;
  }
  // Added only once the library is accepted, so abandoned choices do not enter the recent list.
  if (wlMenu* menu = m_frame.menu()) menu->addRecentFile(path.c_str());
  deviceMgr& manager = m_frame.manager();
  // Ownership passes to the manager and library is empty afterwards. The caption and the menu are
  // brought up to date after the switch, not before.
  manager.setLibrary(std::move(library));
  manager.showLibraryCaption();
  m_frame.refreshMenu();
  return 0;
}

int partsFileCommands::saveLibrary() { return m_frame.manager().requireLibrary(nullptr); }

int partsFileCommands::saveLibraryAs() {
  const FileSelectState state = dialogState(kTextLibraryExtension, true, kFileSelectSave);
  CFileSelectDialog dialog(nullptr, &state, text(kTextSaveAsLibrary).c_str(), kTextLibraryFilter, 1);
  const int result = dialog.DoModal(m_frame.mainWindow());
  std::string path;
  if (result == MSGBOX_OK) {
    path = chosenPath(dialog);
  } else if (wlMenu* menu = m_frame.menu()) {
    menu->rebuildRecentFiles();
  }
  logAnswer(result);
  // The answer is in the log by now, so a cancelled save is recorded too.
  if (result != MSGBOX_OK || path.empty()) return -1;
  const int saved = m_frame.manager().requireLibrary(path.c_str());
  m_frame.refreshMenu();
  return saved;
}

void partsFileCommands::logCommands() {
  wlMenu* menu = m_frame.menu();
  // The log pointer itself is the on/off state: when set, this call stops recording and shows no
  // dialog.
  if (g_playback.commandLog) {
    StopCommandLog();
    if (menu) menu->uncheckItem(kFileMenuGroup, kLogCommandsItem);
    m_frame.refreshMenu();
    return;
  }
  const FileSelectState state = dialogState(kTextCommandExtension, false, kFileSelectSave);
  CFileSelectDialog dialog(nullptr, &state, text(kTextLogTitle).c_str(), kTextCommandFilter, 1);
  if (dialog.DoModal(m_frame.mainWindow()) == MSGBOX_OK) {
    std::string path;
    {
      // The chosen name is no line of a log that does not exist yet.
      LogSuspended suspended;
      // The block ends before the log is opened; otherwise the destructor of suspended would put
      // the old null pointer back over the new log.
      path = chosenPath(dialog);
    }
    // A file that cannot be written leaves recording off.
    if (!path.empty())
      g_playback.commandLog = CommandLogFile::Open(path.c_str(), kPartsVersion, kPartsProgramName);
  }
  m_frame.refreshMenu();
  // The mark follows the log pointer rather than the dialog's answer, so a cancelled choice or a
  // failed open leaves the item unchecked.
  if (g_playback.commandLog && menu) menu->checkItem(kFileMenuGroup, kLogCommandsItem);
}

void partsFileCommands::runCommands() {
  // A command file that itself contains this command does not start a second one.
  if (g_playback.running) return;
  std::string path;
  {
    // Recording resumes at the end of this block, before the file plays, so only the choice of the
    // file is kept out of the log.
    LogSuspended suspended;
    const FileSelectState state = dialogState(kTextCommandExtension, false, kFileSelectMustExist);
    CFileSelectDialog dialog(nullptr, &state, text(kTextRunTitle).c_str(), kTextCommandFilter, 1);
    if (dialog.DoModal(m_frame.mainWindow()) == MSGBOX_OK) path = chosenPath(dialog);
  }
  if (path.empty()) return;
  // A file the user started is not quiet: the manager still asks before it
  // gives up unsaved work (only texts from other programs skip questions).
  RunCommandFile(path.c_str(), kPartsMenuTable);
}

void partsFileCommands::openRecent(int index) {
  wlMenu* menu = m_frame.menu();
  if (!menu || index < 0 || index >= wlMenu::kRecentFiles) return;
  const char* entry = menu->recentFile(index);
  // Unused places in the list are blank or hold the placeholder text, and neither is a path.
  if (!entry || !entry[0] || std::strstr(entry, wlMenu::kNoFile)) return;
  // The path keeps its case: names differ by case on this system.
  const std::string path = entry;
  // Recorded as an ordinary open with its path and answer, so playback does not depend on what the
  // recent list holds at that time.
  CommandLogPrintf("File OpenLib\n%s\nOK\n", path.c_str());
  openLibrary(path.c_str());
}

// The caller owns the result. The current library and the recent list are not touched.
std::unique_ptr<modLib> partsFileCommands::selectLibrary() {
  std::string path;
  {
    LogSuspended suspended;
    const FileSelectState state = dialogState(kTextLibraryExtension, true, 0);
    CFileSelectDialog dialog(nullptr, &state, text(kTextSelectLibrary).c_str(), kTextLibraryFilter, 1);
    if (dialog.DoModal(m_frame.mainWindow()) != MSGBOX_OK) return nullptr;
    path = chosenPath(dialog);
  }
  if (path.empty()) return nullptr;
  // Unlike openLibrary, a missing file is refused and not created, since a source to copy from
  // must already hold parts.
  if (!fileExists(path.c_str())) {
    MsgBoxWarning(text(kTextNoSuchLibrary).c_str(), m_frame.mainWindow());
    return nullptr;
  }
  auto library = std::make_unique<modLib>(CPathName(path.c_str()), 0);
  library->setHub(m_frame.messagingClient());
  return library;
}
