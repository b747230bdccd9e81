// The File menu's handlers.
#include "tivak/commands/file_commands.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "common/dlgbase.h"
#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/kernel/namespace.h"
#include "plot/commands/command_file.h"
#include "plot/texts/plot_texts.h"
#include "tivak/commands/command_interp.h"
#include "tivak/commands/file_locks.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "zovad/commands/command_language.h"
#include "winlayer/wl_menu.h"
#include "zovad/dialogs/file_select_dialog.h"

namespace {

constexpr UINT kTextOutOfMemory = 51;
constexpr UINT kTextCannotSaveOver = 8010;
constexpr UINT kTextSeveralWindows = 8042;
constexpr UINT kTextReading = 8174;
constexpr UINT kTextUnableToOpen = 8219;
constexpr UINT kTextUnableToSave = 8220;
constexpr UINT kTextSaveChanges = 8222;
constexpr UINT kTextUntitled = 8223;
constexpr UINT kTextWarningCaption = 8226;
constexpr UINT kTextExtension = 8235;
constexpr UINT kTextFilter = 8236;
constexpr UINT kTextSaveAs = 31607;
constexpr char kQuestionCaption[] = "Stimulus Editor";

// The commands these handlers run.
constexpr UINT kHandled[] = {kTvFileNew, kTvFileOpen, kTvFileClose, kTvFileSave, kTvFileSaveAs, kTvFileExit,
                             kTvFileRecent1, kTvFileRecent1 + 1, kTvFileRecent1 + 2, kTvFileRecent4,
                             kTvWindowNew, kTvWindowClose, kTvWindowTitle, kTvWindowTile, kTvWindowTileHorizontal,
                             kTvWindowTileVertical, kTvWindowCascade};

std::string text(UINT id) { return stimText(id); }

// The text of id with value put for its "%s".
std::string textWith(UINT id, const std::string& value) {
  const std::string pattern = text(id);
  const std::size_t at = pattern.find("%s");
  if (at == std::string::npos) return pattern;
  return pattern.substr(0, at) + value + pattern.substr(at + 2);
}

void logAnswer(int answer) {
  if (const char* word = LookupAnswerText(answer)) CommandLogPrintf("%s\n", word);
}

// The full path a command line or a dialog named.
std::string fullPath(const std::string& given) {
  if (given.empty()) return given;
  return static_cast<const char*>(CPathName(given.c_str()).GetFullPath());
}

// The file dialog (replayed from the source while one plays; it writes the
// chosen path to the log itself): its answer, *path the path after OK.
int chooseFile(HWND owner, const char* title, int flags, std::string* path) {
  const FileSelectState state = FileSelectInCurrentDirectory(text(kTextExtension).c_str(), flags);
  CFileSelectDialog dialog(nullptr, &state, title, kTextFilter, 1);
  int answer = dialog.DoModal(owner);
  path->clear();
  if (answer == MSGBOX_OK) {
    const CPathName chosen = dialog.GetPathName();
    if (chosen.IsEmpty())
      answer = MSGBOX_CANCEL;
    else
      *path = static_cast<const char*>(chosen.GetFullPath());
  }
  return answer;
}

// Writes library to path: the writer's answer (0 written, 1 the user kept
// the file, negative failed). A failure is said once, in the File menu's
// words: the library's own warning of it is held back meanwhile.
int writeLibrary(stimLibrary& library, const std::string& path, HWND owner) {
  const std::function<void(const std::string&)> warn = library.m_user.warn;
  library.m_user.warn = [](const std::string&) {};
  const int written = library.save(path.c_str());
  library.m_user.warn = warn;
  if (written < 0) MsgBoxWarning(textWith(kTextUnableToSave, path).c_str(), owner);
  return written;
}

// An unused recent entry: empty, or "(none)" in any letter case.
bool isNoFile(const std::string& entry) { return entry.empty() || strcasecmp(entry.c_str(), wlMenu::kNoFile) == 0; }

}  // namespace

bool sameStimulusFile(const std::string& a, const std::string& b) {
  CString path(a.c_str());
  PathNormalizeSlashes(path);
  return PathCompare(path, b.c_str()) == 0;
}

int tvFileCommands::run(UINT command) {
  switch (command) {
    case kTvFileNew:
      fileNew();
      return 1;
    case kTvFileOpen:
      fileOpen(nullptr, kTvOpenAllMessages);
      return 1;
    case kTvFileClose:
      fileClose();
      return 1;
    case kTvFileSave:
      fileSave(false);
      return 1;
    case kTvFileSaveAs:
      fileSave(true);
      return 1;
    case kTvFileExit:
      fileExit();
      return 1;
    default:
      break;
  }
  if (command >= kTvFileRecent1 && command <= kTvFileRecent4) {
    recentFile(static_cast<int>(command - kTvFileRecent1));
    return 1;
  }
  return runWindowCommand(command);
}

void tvFileCommands::registerWith(tvMenu& menu) {
  for (UINT command : kHandled) menu.setHandler(command, [this](tvCommandCall& call) { run(call.command); });
}

void tvFileCommands::unregisterFrom(tvMenu& menu) {
  for (UINT command : kHandled) menu.setHandler(command, nullptr);
}

int tvFileCommands::openStimulusFile(const char* given, int level) {
  const std::string path = given ? std::string(given) : std::string();
  std::unique_ptr<stimLibrary> library;
  try {
    library = std::make_unique<stimLibrary>();
  } catch (const std::bad_alloc&) {
    if (level > kTvOpenQuiet) MsgBoxWarning(text(kTextOutOfMemory).c_str(), m_windows.mainWindow());
    return kTvOpenNoMemory;
  }
  if (!path.empty()) {
    if (!stimLockForRead(path.c_str(), level > kTvOpenQuiet)) return kTvOpenLocked;
    m_windows.setStatus(text(kTextReading));
    // Only a file that is not there opens as a new, empty library of that
    // name: one that exists but cannot be read is never taken for empty,
    // or the next save would overwrite it.
    const bool missing = PathExists(path.c_str()) == 0;
    const bool unreadable = missing ? level >= kTvOpenAllMessages : library->read(path.c_str()) != 0;
    if (unreadable) {
      m_windows.setStatus(std::string());
      if (level > kTvOpenQuiet) MsgBoxWarning(textWith(kTextUnableToOpen, path).c_str(), m_windows.mainWindow());
      stimEndRead(path.c_str(), false);
      return kTvOpenUnread;
    }
  }
  stimLibrary* shown = library.get();
  const HWND window = m_windows.openWindow(std::move(library), path);
  if (!window) {
    m_windows.setStatus(std::string());
    if (level > kTvOpenQuiet) MsgBoxWarning(text(kTextOutOfMemory).c_str(), m_windows.mainWindow());
    if (!path.empty()) stimEndRead(path.c_str(), false);
    return kTvOpenNoMemory;
  }
  m_windows.refreshMenus();
  if (shown->m_commandBlock != 0) {
    m_windows.runDisplayCommands(*shown);
    // The rows the block puts in the plot mark the window's library as
    // changed, its titles and the hub's mark with it: all of that goes
    // back, the library is as its file is.
    m_windows.setModified(window, false);
  }
  m_windows.setStatus(std::string());
  if (!path.empty()) stimEndRead(path.c_str(), true);
  return kTvOpenDone;
}

HWND tvFileCommands::findWindowOfFile(const std::string& path, bool activate) {
  const std::vector<HWND> all = m_windows.windows();
  if (!path.empty()) {
    for (HWND window : all) {
      if (!sameStimulusFile(m_windows.fileNameOf(window), path)) continue;
      if (activate)
        m_windows.activate(window);
      else
        m_windows.makeCurrent(window);
      return window;
    }
  }
  if (!all.empty()) m_windows.makeCurrent(all.front());
  return nullptr;
}

int tvFileCommands::countWindowsOfLibrary(const stimLibrary* library) {
  int count = 0;
  if (!library) return 0;
  for (HWND window : m_windows.windows())
    if (m_windows.libraryOf(window) == library) ++count;
  return count;
}

void tvFileCommands::fileNew() {
  const bool received = tvFromOtherProgram();
  if (received) m_windows.bringToFront();
  int answer = MSGBOX_OK;
  std::string name;
  if (g_playback.active) {
    answer = tvReadNameAndAnswer(name);
    if (answer == 0) answer = MSGBOX_CANCEL;
  }
  if (answer != MSGBOX_CANCEL) {
    if (!name.empty()) {
      CommandLogPrintf("%s\n", name.c_str());
      const bool existed = PathExists(fullPath(name).c_str()) != 0;
      answer = fileOpen(name.c_str(), kTvOpenLockWarning);
      // When the name's answer ended the received text, the inner open
      // no longer counts as received and wrote nothing; the schematic
      // editor, told of the file below, refers to it at once.
      if (received && answer == MSGBOX_OK && !existed && PathExists(fullPath(name).c_str()) == 0)
        writeNewFile(fullPath(name));
    } else if (openStimulusFile(nullptr, kTvOpenAllMessages) == kTvOpenDone) {
      if (HWND window = m_windows.current()) {
        m_windows.setTitle(window, text(kTextUntitled));
        if (stimLibrary* library = m_windows.libraryOf(window)) library->setModified(false);
      }
    } else {
      answer = MSGBOX_CANCEL;
    }
  }
  if (received && answer != MSGBOX_CANCEL) stimNotifyStimuliFile(name.empty() ? "" : fullPath(name).c_str());
  logAnswer(answer);
}

int tvFileCommands::fileOpen(const char* given, int level) {
  const bool received = tvFromOtherProgram();
  if (received) m_windows.bringToFront();
  std::string path;
  if (given) {
    path = fullPath(given);
  } else {
    const int answer = chooseFile(m_windows.mainWindow(), nullptr, kFileSelectMustExist, &path);
    m_windows.retitleWindows();
    if (answer != MSGBOX_OK) m_windows.rebuildRecentFiles();
    logAnswer(answer);
    if (answer != MSGBOX_OK) return answer;
  }
  if (path.empty()) return MSGBOX_CANCEL;
  // The file's directory becomes the current one, where the next dialog
  // starts.
  const std::size_t cut = path.find_last_of("\\/");
  if (cut != std::string::npos) SetCurrentDirectory(path.substr(0, cut + 1).c_str());
  const bool existed = PathExists(path.c_str()) != 0;
  if (!findWindowOfFile(path, true) && openStimulusFile(path.c_str(), level) != kTvOpenDone) return MSGBOX_CANCEL;
  m_windows.addRecentFile(path);
  if (received) {
    // The schematic editor refers to the file as soon as it hears of it: a
    // new name is written first, with the empty library it opened with.
    if (!existed) writeNewFile(path);
    stimNotifyStimuliFile(path.c_str());
  }
  return MSGBOX_OK;
}

void tvFileCommands::writeNewFile(const std::string& path) {
  HWND window = m_windows.current();
  if (stimLibrary* library = window ? m_windows.libraryOf(window) : nullptr) {
    m_windows.captureDisplayState(window, *library);
    writeLibrary(*library, path, m_windows.mainWindow());
  }
}

bool tvFileCommands::settleChanges(HWND window, bool menuLine) {
  stimLibrary* library = m_windows.libraryOf(window);
  if (!library || !library->modified()) return true;
  const std::string name = m_windows.fileNameOf(window);
  const std::string question = textWith(kTextSaveChanges, name.empty() ? text(kTextUntitled) : name);
  const int answer = AskYesNoCancel(kQuestionCaption, question.c_str(), m_windows.mainWindow(), 1);
  if (answer == MSGBOX_YES) {
    m_windows.makeCurrent(window);
    // File Exit sends the menu's File Save: its line, then the save's own.
    if (menuLine) CommandLogPrintf("File Save\n");
    // A save that did not happen (a refused lock, a failed write, a
    // cancelled name) stops the close as Cancel does: closing now would
    // lose the changes the user just asked to keep.
    return fileSave(false) != 0;
  }
  if (answer == MSGBOX_NO) {
    m_windows.setModified(window, false);
    return true;
  }
  return false;
}

int tvFileCommands::readTarget(bool received, HWND* window) {
  *window = m_windows.current();
  if (!g_playback.active) {
    if (*window && !m_windows.fileNameOf(*window).empty())
      CommandLogPrintf("%s\n", m_windows.fileNameOf(*window).c_str());
    logAnswer(MSGBOX_OK);
    return MSGBOX_OK;
  }
  std::string name;
  const int answer = tvReadNameAndAnswer(name);
  if (answer == 0) return 0;
  if (!name.empty()) {
    // A window of another program's file becomes current without coming
    // to the front.
    *window = findWindowOfFile(fullPath(name), !received);
    CommandLogPrintf("%s\n", name.c_str());
  }
  logAnswer(answer);
  return answer;
}

void tvFileCommands::fileClose() {
  const bool received = tvFromOtherProgram();
  HWND window = nullptr;
  const int answer = readTarget(received, &window);
  stimLibrary* library = window ? m_windows.libraryOf(window) : nullptr;
  if (answer != MSGBOX_OK || !library) return;
  if (countWindowsOfLibrary(library) > 1 && !received) {
    if (MsgBoxOkCancel(text(kTextWarningCaption).c_str(), text(kTextSeveralWindows).c_str(), m_windows.mainWindow(),
                       1) != MSGBOX_OK)
      return;
  }
  closeAllOf(library);
}

void tvFileCommands::closeAllOf(stimLibrary* library) {
  for (HWND window : m_windows.windows()) {
    if (m_windows.libraryOf(window) != library) continue;
    if (!settleChanges(window, false)) return;
    m_windows.closeWindow(window);
  }
  const std::vector<HWND> left = m_windows.windows();
  if (left.empty())
    m_windows.refreshMenus();
  else
    m_windows.makeCurrent(left.front());
}

int tvFileCommands::fileSave(bool saveAs) {
  const bool received = tvFromOtherProgram();
  HWND window = nullptr;
  int answer = readTarget(received, &window);
  stimLibrary* library = window ? m_windows.libraryOf(window) : nullptr;
  if (answer != MSGBOX_OK || !library) return 0;
  for (HWND each : m_windows.windows()) {
    if (m_windows.libraryOf(each) == library) {
      window = each;
      break;
    }
  }
  m_windows.makeCurrent(window);
  const std::string previous = m_windows.fileNameOf(window);
  std::string target = previous;
  if (saveAs || previous.empty()) {
    answer = chooseFile(m_windows.mainWindow(), text(kTextSaveAs).c_str(), kFileSelectSave, &target);
    if (answer == MSGBOX_OK && !sameStimulusFile(target, previous)) {
      HWND other = findWindowOfFile(target, false);
      if (other && other != window) {
        m_windows.activate(window);
        MsgBoxWarning(text(kTextCannotSaveOver).c_str(), m_windows.mainWindow());
        answer = MSGBOX_CANCEL;
      } else {
        m_windows.makeCurrent(window);
      }
    }
    m_windows.rebuildRecentFiles();
    logAnswer(answer);
    if (answer != MSGBOX_OK) return 0;
  }
  const bool newName = previous.empty() || !sameStimulusFile(target, previous);
  // The own name, however the dialog spelled it.
  if (!newName) target = previous;
  if (newName ? !stimLockForSaveAs(target.c_str(), previous.c_str()) : !stimLockForSave(target.c_str())) return 0;
  m_windows.captureDisplayState(window, *library);
  const int written = writeLibrary(*library, target, m_windows.mainWindow());
  if (newName)
    stimEndSaveAs(target.c_str(), previous.c_str(), written == 0);
  else
    stimEndSave(target.c_str());
  if (written != 0) return 0;
  if (newName) {
    // Every view of the library now shows the new file: a view left on the
    // old name would give back the wrong file when it closes last, and a
    // later save from it would write the library over the old file.
    for (HWND each : m_windows.windows())
      if (m_windows.libraryOf(each) == library) m_windows.setFileName(each, target);
    m_windows.addRecentFile(target);
  }
  // Through the document: the hub's mark on the file and the other views'
  // titles go with the library's own mark.
  m_windows.setModified(window, false);
  m_windows.setTitle(window, static_cast<const char*>(PathGetFileName(target.c_str())));
  return 1;
}

void tvFileCommands::fileExit() {
  for (;;) {
    const std::vector<HWND> all = m_windows.windows();
    if (all.empty()) break;
    if (!settleChanges(all.front(), true)) return;
    m_windows.closeWindow(all.front());
  }
  m_windows.quit();
}

void tvFileCommands::recentFile(int index) {
  if (index < 0 || index > static_cast<int>(kTvFileRecent4 - kTvFileRecent1)) return;
  const std::string entry = m_windows.recentFile(index);
  if (isNoFile(entry)) return;
  CommandLogPrintf("File Open\n%s\nOK\n", entry.c_str());
  fileOpen(entry.c_str(), kTvOpenAllMessages);
}
