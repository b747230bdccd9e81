// The Part menu's handlers.
#include "parts/commands/part_commands.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/appenv.h"
#include "common/dlgbase.h"
#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "parts/app/pt_menu.h"
#include "parts/commands/file_commands.h"
#include "parts/dialogs/part_dialogs.h"
#include "parts/dialogs/part_name_dialog.h"
#include "parts/ibis/ibis_command.h"
#include "parts/library/device_mgr.h"
#include "parts/model/device.h"
#include "plot/commands/command_file.h"
#include "schematic/modelfiles/model_library.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/cmd_dialog.h"
#include "zovad/dialogs/file_select_dialog.h"

namespace {

constexpr UINT kTextNoSuchModelFile = 12050;
constexpr UINT kTextPartExtension = 12258;
constexpr UINT kTextImportTitle = 12259;
constexpr UINT kTextPartFilter = 12260;
constexpr UINT kTextExportTitle = 12261;
constexpr UINT kTextCreatingNewPart = 12530;
constexpr UINT kTextOpenLibraryFirst = 12531;
constexpr UINT kTextOpenLibraryQuestion = 12532;
constexpr UINT kTextCannotGetPart = 12533;

// The library-only kind a copied part is filed under.
constexpr int kCopiedPartKind = 11;
// Lines of a create request are read in this room.
constexpr int kRequestLineRoom = 256;

partsPartDialogs* g_dialogs = nullptr;

std::string text(UINT id) {
  char buffer[512] = "";
  AppLoadText(id, buffer, sizeof buffer);
  return buffer;
}

// The string's format with its texts put in, in order.
std::string formatted(UINT id, const char* first, const char* second = "") {
  const std::string format = text(id);
  const int n = std::snprintf(nullptr, 0, format.c_str(), first, second);
  if (n < 0) return format;
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), first, second);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

void logAnswer(int result) {
  if (const char* word = LookupAnswerText(result)) CommandLogPrintf("%s\n", word);
}

// Whether a command file or another program's text plays: reading a
// source's last line leaves no active source while its command still
// runs, so the running file and the quiet mode of received texts count too.
bool playing() { return g_playback.active || g_playback.running || g_partsQuiet; }

// The program's own dialogs.
class windowDialogs : public partsPartDialogs {
 public:
  int newPart(HWND owner, const char* initialName, partsNewPartChoice* choice) override {
    NewPartDialog dialog(initialName);
    const int result = dialog.DoModal(owner);
    if (result == MSGBOX_OK) {
      choice->name = dialog.name();
      choice->kind = dialog.kind();
      choice->polarity = dialog.polarity();
    }
    return result;
  }
  int getPart(HWND owner, modLib* library, std::string* name) override {
    GetPartDialog dialog(library);
    const int result = dialog.DoModal(owner);
    *name = dialog.chosenName();
    return result;
  }
  int copyPart(HWND owner, modLib* target, modLib* source, std::string* newName,
               std::string* existingName) override {
    CopyPartDialog dialog(target, source);
    const int result = dialog.DoModal(owner);
    *newName = dialog.newName();
    *existingName = dialog.existingName();
    return result;
  }
  int saveAs(HWND owner, const char* name, std::string* newName) override {
    return askNewPartName(name, newName, owner);
  }
};

partsPartDialogs& dialogs() {
  static windowDialogs own;
  return g_dialogs ? *g_dialogs : own;
}

// The playing source set aside while a dialog is shown to the user.
class PlaybackSuspended {
 public:
  PlaybackSuspended() : m_active(g_playback.active) { g_playback.active = nullptr; }
  ~PlaybackSuspended() { g_playback.active = m_active; }
  PlaybackSuspended(const PlaybackSuspended&) = delete;
  PlaybackSuspended& operator=(const PlaybackSuspended&) = delete;

 private:
  CommandSource* m_active;
};

std::string trimmed(const char* line) {
  std::string s(line);
  const char* const kBlanks = " \t\r\n";
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// Whether text holds keyword in any letter case.
bool holdsKeyword(const char* text, const char* keyword) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(keyword) != std::string::npos;
}

}  // namespace

void usePartsDialogs(partsPartDialogs* d) { g_dialogs = d; }

const char* partKeyword(int kind) {
  return (kind >= 1 && kind <= 6) || (kind >= 12 && kind <= 18) ? ".model" : ".subckt";
}

int partsPartCommands::run(UINT command) {
  switch (command) {
    case kCmdPartNew: newPart(nullptr, 0); return 1;
    case kCmdPartGet: getPart(nullptr); return 1;
    case kCmdPartSave: savePart(); return 1;
    case kCmdPartSaveAs: savePartAs(); return 1;
    case kCmdPartImport: importPart(nullptr); return 1;
    case kCmdPartExport: exportPart(nullptr); return 1;
    case kCmdPartIbis: ibis(); return 1;
    case kCmdPartCopy: copyPart(); return 1;
    case kCmdPartCreate: createPart(); return 1;
    default: return 0;
  }
}

namespace {
constexpr UINT kPartCommands[] = {kCmdPartNew,    kCmdPartGet,  kCmdPartSave, kCmdPartSaveAs, kCmdPartImport,
                                  kCmdPartExport, kCmdPartIbis, kCmdPartCopy, kCmdPartCreate};
}  // namespace

void partsPartCommands::registerWith(ptMenu& menu) {
  for (UINT command : kPartCommands) menu.setHandler(command, [this](ptCommandCall& call) { run(call.command); });
}

void partsPartCommands::unregisterFrom(ptMenu& menu) {
  for (UINT command : kPartCommands) menu.setHandler(command, nullptr);
}

void partsPartCommands::newPart(const char* initialName, int external) {
  partsNewPartChoice choice;
  const int result = dialogs().newPart(m_frame.mainWindow(), initialName, &choice);
  if (result != MSGBOX_OK) {
    logAnswer(MSGBOX_CANCEL);
    m_frame.refreshMenu();
    return;
  }
  deviceMgr& manager = m_frame.manager();
  // The answer word follows the question, so that a recorded abort plays
  // back as a cancelled dialog rather than as a new part.
  if (!playing() && manager.partExists(choice.name.c_str()) != 0) {
    logAnswer(MSGBOX_CANCEL);
    m_frame.refreshMenu();
    return;
  }
  logAnswer(MSGBOX_OK);
  if (manager.loadDev(choice.name.c_str(), choice.kind, choice.polarity, external) == 0)
    manager.m_externalRequest = external;
  m_frame.refreshMenu();
}

void partsPartCommands::createPart() {
  std::string name;
  if (playing()) {
    char line[kRequestLineRoom] = "";
    while (ReadArgumentLine(line, sizeof line)) {
      const char* p = line;
      while (*p == ' ' || *p == '\t') ++p;
      if (strncasecmp(p, "OK", 2) == 0 || strncasecmp(p, "CANCE", 5) == 0) break;
      const std::size_t length = std::strcspn(p, " \t\r\n");
      name.assign(p, length);
    }
  }
  // The request names the part; its type is the user's choice, so the
  // dialog shows even while the request plays.
  partsNewPartChoice choice;
  int result;
  {
    PlaybackSuspended suspended;
    result = dialogs().newPart(m_frame.mainWindow(), name.c_str(), &choice);
  }
  logAnswer(result == MSGBOX_OK ? MSGBOX_OK : MSGBOX_CANCEL);
  if (result == MSGBOX_OK) {
    deviceMgr& manager = m_frame.manager();
    if (playing() || manager.partExists(choice.name.c_str()) == 0) {
      if (manager.loadDev(choice.name.c_str(), choice.kind, choice.polarity, 1) == 0)
        manager.m_externalRequest = 1;
    }
  }
  m_frame.refreshMenu();
}

void partsPartCommands::getPart(const char* given) {
  deviceMgr& manager = m_frame.manager();
  std::string name = given ? given : "";
  if (!given) {
    const int result = dialogs().getPart(m_frame.mainWindow(), manager.library(), &name);
    logAnswer(result == MSGBOX_OK ? MSGBOX_OK : MSGBOX_CANCEL);
    if (result != MSGBOX_OK || name.empty()) {
      m_frame.refreshMenu();
      return;
    }
  }
  modLib* library = manager.library();
  if (library && library->hasPart(name.c_str())) {
    if (manager.getPart(name.c_str()) == 0) manager.m_externalRequest = playing() ? 1 : 0;
    m_frame.refreshMenu();
    return;
  }
  const std::string where = library ? std::string(library->fullPath()) : std::string();
  MsgBoxInfo(kPartsProgramName, formatted(kTextCreatingNewPart, name.c_str(), where.c_str()).c_str(),
             m_frame.mainWindow());
  newPart(nullptr, 0);
}

void partsPartCommands::savePart() {
  deviceMgr& manager = m_frame.manager();
  if (!manager.hasLibrary()) {
    MsgBoxInfo("Warning", text(kTextOpenLibraryFirst).c_str(), m_frame.mainWindow());
    return;
  }
  CommandLogPrintf("Part Save_Part\n");
  manager.savePart(nullptr);
  m_frame.refreshMenu();
}

void partsPartCommands::savePartAs() {
  deviceMgr& manager = m_frame.manager();
  if (!manager.hasLibrary()) {
    // While a command file plays nobody is asked: the file opens its
    // library itself.
    const int answer = g_partsQuiet || playing()
                           ? MSGBOX_NO
                           : MsgBoxYesNo("Warning: library not open", text(kTextOpenLibraryQuestion).c_str(),
                                         m_frame.mainWindow(), 1);
    if (answer != MSGBOX_YES) return;
    // Logged as the command it is, so that the log plays the open before
    // the save.
    CommandLogPrintf("%s", ptLogLine(kFileOpenLibrary));
    m_files.openLibrary(nullptr);
    if (!manager.hasLibrary()) return;
  }
  CommandLogPrintf("Part SaveAs_Part\n");
  const device* part = manager.currentDevice();
  const std::string current = part ? part->name : std::string();
  std::string chosen;
  const int result = dialogs().saveAs(m_frame.mainWindow(), current.c_str(), &chosen);
  if (result == MSGBOX_OK && !chosen.empty()) manager.savePart(chosen.c_str());
  m_frame.refreshMenu();
}

void partsPartCommands::importPart(const char* given) {
  std::string path = given ? given : "";
  if (!given) {
    const int result = partsChooseFile(m_frame.mainWindow(), text(kTextImportTitle).c_str(), kTextPartFilter,
                                       kTextPartExtension, 0, &path);
    logAnswer(result == MSGBOX_OK ? MSGBOX_OK : MSGBOX_CANCEL);
    if (result != MSGBOX_OK || path.empty()) return;
  }
  if (!PathIsFile(path.c_str())) {
    MsgBoxWarning(formatted(kTextNoSuchModelFile, path.c_str()).c_str(), m_frame.mainWindow());
    return;
  }
  deviceMgr& manager = m_frame.manager();
  if (manager.importPart(path.c_str()) == 0) manager.m_externalRequest = 0;
  m_frame.refreshMenu();
}

void partsPartCommands::exportPart(const char* given) {
  std::string path = given ? given : "";
  if (!given) {
    const int result = partsChooseFile(m_frame.mainWindow(), text(kTextExportTitle).c_str(), kTextPartFilter,
                                       kTextPartExtension, kFileSelectSave, &path);
    logAnswer(result == MSGBOX_OK ? MSGBOX_OK : MSGBOX_CANCEL);
    if (result != MSGBOX_OK || path.empty()) return;
  }
  m_frame.manager().exportPart(path.c_str());
  m_frame.refreshMenu();
}

void partsPartCommands::ibis() {
  ibisWindowUi ui([](const char* word) { CommandLogPrintf("%s\n", word); }, [] { return playing(); });
  ibisTranslateCommand(nullptr, ui);
}

void partsPartCommands::copyPart() {
  deviceMgr& manager = m_frame.manager();
  const HWND owner = m_frame.mainWindow();
  std::string newName, sourceName;
  // A source library of its own, unless the source is the current one.
  std::unique_ptr<modLib> separate;
  modLib* source = manager.library();

  if (playing()) {
    std::string fields[3];
    int read = 0;
    bool answered = false;
    char line[kCommandLineRoom] = "";
    while (read < 4 && ReadArgumentLine(line, sizeof line)) {
      const int code = CmdButtonCodeOf(line);
      if (code == MSGBOX_CANCEL) {
        logAnswer(MSGBOX_CANCEL);
        return;
      }
      if (code == MSGBOX_OK) {
        answered = true;
        break;
      }
      if (read == 3) {
        // The fourth line must be the answer word.
        CmdDialogOutOfSync(line);
        return;
      }
      fields[read++] = trimmed(line);
    }
    // A request without its answer word runs nothing.
    if (!answered) return;
    newName = fields[0];
    sourceName = fields[2];
    const CPathName sourcePath(fields[1].c_str());
    modLib* current = manager.library();
    // The current library's own file is read through its own index: a
    // second copy would read it stale after the copy's save.
    if (current && std::strcmp(current->fullPath(), sourcePath.GetFullPath()) == 0) {
      source = current;
    } else {
      separate = std::make_unique<modLib>(sourcePath, 0);
      if (!separate->isValid()) return;
      separate->setHub(m_frame.messagingClient());
      source = separate.get();
    }
  } else {
    for (;;) {
      const int result = dialogs().copyPart(owner, manager.library(), source, &newName, &sourceName);
      if (result == kCopySelectLibrary) {
        std::unique_ptr<modLib> chosen = m_files.selectLibrary();
        if (!chosen) continue;
        modLib* current = manager.library();
        if (current && std::strcmp(current->fullPath(), chosen->fullPath()) == 0) {
          separate.reset();
          source = current;
        } else {
          separate = std::move(chosen);
          source = separate.get();
        }
        continue;
      }
      if (result != MSGBOX_OK) {
        logAnswer(MSGBOX_CANCEL);
        return;
      }
      break;
    }
  }
  if (!source) return;

  const std::string sourcePath(source->fullPath());
  CommandLogPrintf("%s\n%s\n%s\n", newName.c_str(), sourcePath.c_str(), sourceName.c_str());
  logAnswer(MSGBOX_OK);
  if (sourceName.empty()) sourceName = newName;

  std::string remembered;
  if (modLib* current = manager.library()) {
    remembered = std::string(current->fullPath());
    std::unique_ptr<char, decltype(&std::free)> partText(source->getPart(sourceName.c_str()), &std::free);
    const char* keyword = partKeyword(source->kindOf(sourceName.c_str()));
    // A text that does not name the part the way its kind does cannot be
    // renamed: it is refused as unreadable rather than copied under its
    // old name.
    if (!partText || !holdsKeyword(partText.get(), keyword)) {
      MsgBoxWarning(formatted(kTextCannotGetPart, sourceName.c_str(), sourcePath.c_str()).c_str(), owner);
      return;
    }
    const int code = source->devCodeOf(sourceName.c_str());
    // A name the library holds already is replaced: two parts of one name
    // would leave the second unreachable.
    current->deletePart(newName.c_str());
    const std::string renamed = renamedPartText(partText.get(), keyword, newName.c_str());
    current->addPart(newName.c_str(), renamed.c_str(), kCopiedPartKind, code);
    current->save(nullptr);
  }

  if (separate) manager.setLibrary(std::move(separate));
  const bool loaded = manager.getPart(sourceName.c_str()) == 0;
  if (loaded) manager.m_externalRequest = playing() ? 1 : 0;

  if (!remembered.empty()) {
    manager.setLibrary(std::make_unique<modLib>(CPathName(remembered.c_str()), 0));
  } else {
    manager.setLibrary(nullptr);
  }
  manager.showLibraryCaption();

  // Only a part the copy loaded takes the new name: a part kept after the
  // question about unsaved work stays as it was.
  if (loaded) manager.renamePart(newName.c_str());
  m_frame.refreshMenu();
}
