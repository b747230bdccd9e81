/*
 * Manages the one open part and the one open model library: it builds parts by kind, reads them
 * from a library or an import file, runs their extraction, and saves or exports them. Operations
 * that replace the part first pass through dropModifiedPart, which settles what happens to unsaved
 * changes. A save writes the part into the library object and may then add a symbol to a symbol
 * library, while requireLibrary writes the library file itself. Dialogs, status texts and messages
 * to other programs go through the partsWindows object given to the constructor. Hooks set there,
 * and in setLibrary, carry changes made inside a part back to the manager.
 */
#include "parts/library/device_mgr.h"

#include <strings.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "common/appenv.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/tempfile.h"
#include "parts/library/device_kinds.h"
#include "parts/model/device.h"
#include "parts/model/model_text.h"
#include "parts/model/spec.h"
#include "platform/kernel/namespace.h"
#include "schematic/modelfiles/symbol_index_file.h"
#include "schematic/modelfiles/symbol_templates.h"
#include "platform/kernel/files.h"
#include "platform/kernel/profile.h"
#include "winlayer/wl_status.h"

// While this is nonzero, questions are answered without a dialog: an unsaved part stops the
// operation, and every question put through askQuestion counts as answered No.
int g_partsQuiet = 0;

namespace {
// The program's one manager, which the part's own library mark reaches.
deviceMgr* g_manager = nullptr;
void MarkManagersLibrary() {
  if (g_manager)
    g_manager->markLibraryChanged();
}
}  // namespace

namespace {

constexpr unsigned kUnsavedSaveText = 12039;
constexpr unsigned kUnsavedContinueText = 12042;
constexpr unsigned kStoppedUnsavedText = 12401;
constexpr unsigned kUnknownKindText = 12041;
constexpr unsigned kNoChildWindowText = 12044;
constexpr unsigned kUnknownTypeText = 12045;
constexpr unsigned kExportFailedText = 12048;
constexpr unsigned kNoLibraryText = 12049;
constexpr unsigned kReadOnlyLibraryText = 12263;
constexpr unsigned kNoPlotWindowText = 12402;
constexpr unsigned kSymbolLoadFailedText = 12403;
constexpr unsigned kReplaceSymbolText = 12404;
constexpr unsigned kWaitingForSymbolFileText = 12405;
constexpr unsigned kSymbolLockedText = 12406;
constexpr unsigned kSavedWithSymbolText = 12407;
constexpr unsigned kSavedText = 12408;
// These two are int because readImportText returns them as its failure codes, with 0 for success;
// importPart passes them on as text ids.
constexpr int kImportTooLongText = 12046;
constexpr int kImportOpenFailedText = 12047;

constexpr char kCaption[] = "Varad";
constexpr char kSchematicProgram[] = "Tornvik";
constexpr char kPartLibsSection[] = "PART LIBS";
constexpr char kNetlistSection[] = "TORNVIK NETLIST";
// A settings value holds at most this many characters.
constexpr int kValueSize = 512;

std::string Text(unsigned id) {
  char buf[1024] = "";
  AppLoadText(id, buf, sizeof buf);
  return buf;
}

// The file name of a path without folder (either slash) and extension, and
// its extension with the dot (empty when none).
std::pair<std::string, std::string> NameAndExtension(const std::string& path) {
  // For C:\lib\diode.slb the pair is diode and .slb. A dot in a folder name is not seen, and a
  // file name that starts with its only dot counts as a name without extension.
  const size_t slash = path.find_last_of("\\/:");
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos || dot == 0)
    return {file, ""};
  return {file.substr(0, dot), file.substr(dot)};
}

// The name an entry lists: after a leading quote up to the closing one, or
// up to the first blank, tab or "[".
std::string EntryName(const std::string& entry) {
  if (!entry.empty() && entry[0] == '"') {
    // Without a closing quote everything after the opening one is the name.
    const size_t close = entry.find('"', 1);
    return entry.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  return entry.substr(0, entry.find_first_of(" \t["));
}

// The library name a "PART LIBS" entry lists: the quoted name as it is
// ("\"diode\" [.slb]"), or the file name of an unquoted one without folder
// and extension ("diode.slb", as the schematic editor also takes entries).
std::string ListedLibraryName(const std::string& entry) {
  if (!entry.empty() && entry[0] == '"')
    return EntryName(entry);
  return NameAndExtension(EntryName(entry)).first;
}

std::string Key(const char* base, size_t n) { return base + std::to_string(n); }

// The entries of a section from base1 up to the first missing or empty one.
std::vector<std::string> ReadList(const char* section, const char* base, const std::string& file) {
  std::vector<std::string> list;
  // Numbering starts at 1 and a gap ends the list: with LIB1 and LIB3 present only LIB1 is
  // returned.
  for (size_t n = 1;; ++n) {
    char value[kValueSize] = "";
    GetPrivateProfileString(section, Key(base, n).c_str(), "", value, sizeof value, file.c_str());
    if (!value[0])
      return list;
    list.emplace_back(value);
  }
}

// The entries written as base1, base2, ...; FALSE when a write failed.
bool WriteList(const char* section, const char* base, const std::vector<std::string>& list,
               const std::string& file) {
  // Keys numbered beyond the list are not removed. That is enough here because the callers read
  // the section and write it back with one entry more.
  for (size_t n = 0; n < list.size(); ++n)
    if (!WritePrivateProfileString(section, Key(base, n + 1).c_str(), list[n].c_str(), file.c_str()))
      return false;
  return true;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// A string-table text with its "%s" marks filled in order.
std::string Filled(unsigned id, std::initializer_list<std::string> values) {
  std::string text = Text(id);
  size_t at = 0;
  for (const std::string& value : values) {
    at = text.find("%s", at);
    if (at == std::string::npos)
      break;
    text.replace(at, 2, value);
    // The search goes on behind the inserted value, so a "%s" inside a part name or path is not
    // taken for the next mark.
    at += value.size();
  }
  return text;
}

// The file held open for reading and writing with nobody else let in, for
// as long as the object lives.
class exclusiveFile {
 public:
  explicit exclusiveFile(const std::string& path) {
    std::string host;
    if (!HostPathFromName(path.c_str(), host))
      return;
    // A missing file is created, so a new symbol library can be locked before its first save.
    m_fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // LOCK_NB makes a lock held elsewhere fail at once, which leaves the waiting and retrying to
    // updateSymbolLibrary. The descriptor is closed on failure, so isOpen also means locked.
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(m_fd);
      m_fd = -1;
    }
  }
  ~exclusiveFile() {
    if (m_fd >= 0)
      ::close(m_fd);
  }
  // A copy would close the same descriptor a second time and end the lock early.
  exclusiveFile(const exclusiveFile&) = delete;
  exclusiveFile& operator=(const exclusiveFile&) = delete;
  bool isOpen() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace

// The path is in the program's (Windows) form, which the platform's opener
// maps to the host's, as the export does.
int readImportText(const char* path, std::string* text) {
  // The caller's text stays empty on every failure, because the bytes are collected in a local
  // string and moved over at the end.
  text->clear();
  std::unique_ptr<FILE, int (*)(FILE*)> file(kfopen(path, "rb"), std::fclose);
  if (!file)
    return kImportOpenFailedText;
  std::string read;
  char buf[4096];
  size_t got = 0;
  while ((got = std::fread(buf, 1, sizeof buf, file.get())) > 0) {
    read.append(buf, got);
    // The limit is checked after each block, so reading stops soon after it is passed instead of
    // taking in the whole file.
    if (static_cast<long>(read.size()) > kImportTextLimit)
      return kImportTooLongText;
  }
  // fread returns 0 for an error as well as at the end of the file; without this test a half-read
  // file would count as complete.
  if (std::ferror(file.get()))
    return kImportOpenFailedText;
  *text = std::move(read);
  return 0;
}

int frameWindows::askYesNoCancel(const char* caption, const char* text) {
  return AskYesNoCancel(caption, text, nullptr, 1);
}

void frameWindows::showMessage(const char* text) { MsgBoxInfo(kCaption, text, nullptr); }

// Without the frame the status texts go to standard error, where a command
// line run sees them.
void frameWindows::setStatus(const char* text) {
  if (text && *text)
    std::fprintf(stderr, "%s\n", text);
}

void frameWindows::setCaption(const char* text) { setStatus(text); }
// No part window is opened before the frame exists (openPartWindow), so
// there is none to retitle.
void frameWindows::retitlePartWindow(const char*) {}

// The 0 means that no window was opened; showPart then tells the user and drops the part.
int frameWindows::openPartWindow(const char*) { return 0; }

// No part or plot window is ever opened here, so none is left to close.
void frameWindows::closePartWindow() {}
void frameWindows::closePlotWindows() {}
// Plot windows belong to the frame: until it exists a trace cannot be
// shown, and the user is told so.
int frameWindows::showPlotWindow(const char*) {
  MsgBoxInfo(kCaption, Text(kNoPlotWindowText).c_str(), nullptr);
  return 0;
}

void frameWindows::hubCommand(int command, const char* text) {
  IpcSend(command, text, nullptr, nullptr, nullptr);
}

void frameWindows::tellSchematic(const char* text) {
  // Nothing is sent, and no error shown, when the schematic program is not running.
  if (const DWORD program = IpcFindProgram(kSchematicProgram))
    IpcSend(kIpcCmdAppText, text, HwndFromId(program), nullptr, nullptr);
}

// The status sink and the spec hook capture this object, and g_manager points to it, so one
// manager may exist at a time: a second would take these over, and the first destructor to run
// would clear them for both.
deviceMgr::deviceMgr(partsWindows& windows, std::string settingsFile)
    : m_windows(windows), m_settingsFile(std::move(settingsFile)) {
  // The extraction steps' progress texts reach the status line through the
  // layer's one line.
  wlStatusLine::setSink([this](const char* text) { m_windows.setStatus(text); });
  // Edited or read spec data no longer match the extracted parameters.
  specDataChangedHook() = [this] { m_matchesSpec = 0; };
  g_manager = this;
}

deviceMgr::~deviceMgr() {
  // Status texts and spec changes can still occur after the manager is gone, so everything that
  // refers to it is taken down here.
  wlStatusLine::setSink(nullptr);
  specDataChangedHook() = nullptr;
  deviceLibraryChangedHook = nullptr;
  g_manager = nullptr;
}

void deviceMgr::message(unsigned id) { m_windows.showMessage(Text(id).c_str()); }

// Returns true when no part is open any more and the caller may go on. stopAnswer is the reply
// that means stop, since the wording differs: a question whether to continue stops on No, the
// import's question whether to abort stops on Yes, and Cancel stops both. With a library open the
// user is offered a save instead: Yes saves and stops if that fails, No discards the changes.
bool deviceMgr::dropModifiedPart(const char* question, int stopAnswer) {
  if (m_device && m_device->modified) {
    if (g_partsQuiet) {
      m_windows.setStatus(Text(kStoppedUnsavedText).c_str());
      return false;
    }
    if (m_library) {
      // With a library open the part can be saved first.
      const int answer = askAboutUnsaved(1);
      if (answer == kAnswerCancel || (answer == kAnswerYes && savePart(nullptr) != 0))
        return false;
    } else {
      const int answer = m_windows.askYesNoCancel(kCaption, question);
      if (answer == stopAnswer || answer == kAnswerCancel)
        return false;
    }
  }
  // An unmodified part is dropped without a question. Its windows are closed after it; with no
  // part open there is nothing to do.
  if (m_device) {
    m_device.reset();
    m_windows.closePlotWindows();
    m_windows.closePartWindow();
  }
  return true;
}

bool deviceMgr::showPart(std::unique_ptr<device> part, int isNewPart, int matches) {
  // The part is handed over before its window opens, because the window needs its name and may ask
  // the manager for it; a window that fails to open discards the part again.
  m_device = std::move(part);
  m_isNew = isNewPart;
  if (!m_windows.openPartWindow(m_device->name.c_str())) {
    message(kNoChildWindowText);
    m_device.reset();
    return false;
  }
  // Set this late because reading spec data runs the hook that clears m_matchesSpec, and the
  // callers have read the part by now.
  m_matchesSpec = matches;
  return true;
}

// Builds a new, empty part of the given kind. It is marked modified and as not matching its spec
// data, so leaving it raises the question about saving, and saving it offers an extraction.
int deviceMgr::loadDev(const char* name, int kind, int polarity, int announce) {
  if (!dropModifiedPart(Text(kUnsavedContinueText).c_str(), kAnswerNo))
    return -1;
  const deviceBuilder build = findDeviceKind(kind);
  if (!build) {
    if (!g_partsQuiet)
      message(kUnknownKindText);
    return -1;
  }
  const std::string given = name ? name : "";
  const std::string stored = nameForKind(given.c_str(), kind);
  // Comparing lengths is enough to see an added letter, since upper-casing keeps the length:
  // 1n4148 has 6 characters and D1N4148 has 7.
  if (announce && !given.empty() && stored.size() != given.size()) {
    const std::string text = "Model name " + given + " is changed to " + stored +
                             " in Varad, please update corresponding MODEL attribute in Tornvik";
    m_windows.showMessage(text.c_str());
  }
  std::unique_ptr<device> part(build(stored.c_str(), polarity));
  if (!part)
    return -1;
  part->setKind(kind, polarity, 0);
  part->setModified(1);
  return showPart(std::move(part), 1, 0) ? 0 : -1;
}

int deviceMgr::importPart(const char* path) {
  if (!dropModifiedPart("Current part has not been saved.  Abort Import operation?", kAnswerYes))
    return -1;
  std::string text;
  if (const int failed = readImportText(path, &text)) {
    message(static_cast<unsigned>(failed));
    return -1;
  }
  detectedKindOptions options;
  const int kind = detectKindOfFile(text.c_str(), &options);
  // The detected code is checked against the range of kinds first, as detection can also report
  // that it found none.
  const deviceBuilder build = kind >= kKindDiode && kind <= kKindReference ? findDeviceKind(kind) : nullptr;
  if (!build) {
    if (!g_partsQuiet)
      message(kUnknownTypeText);
    return -1;
  }
  // The builder needs a name and a polarity before the text has been read, so the part starts with
  // placeholders.
  std::unique_ptr<device> part(build("x", 1));
  if (!part)
    return -1;
  part->readModel(text.c_str());
  // Clears the mark after reading, so an import that has not been edited can be closed without a
  // question.
  part->setModified(0);
  return showPart(std::move(part), 1, 1) ? 0 : -1;
}

int deviceMgr::exportPart(const char* path) {
  if (!m_device)
    return -1;
  // A null name makes the part write itself under its own name.
  const std::string text = m_device->writeModel(nullptr);
  if (text.empty())
    return -1;
  // A fresh file beside the target, renamed over it only when every byte and
  // the close succeeded: a failed export leaves what was there.
  const CString target = CPathName(path).GetFullPath();
  CPathName temporary;
  if (OpenReplacementPath(target, &temporary, "mod") != 0) {
    message(kExportFailedText);
    return -1;
  }
  const CString temporaryName = temporary.GetFullPath();
  FILE* file = kfopen(temporaryName, "wb");
  bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose stands first in the condition so that the file is closed even after a short write; its
  // result counts because buffered bytes may fail only then.
  if (file)
    written = std::fclose(file) == 0 && written;
  if (!written) {
    DiscardReplacementPath(temporaryName);
    message(kExportFailedText);
    return -1;
  }
  if (CommitReplacementPath(temporaryName, target) != 0) {
    message(kExportFailedText);
    return -1;
  }
  // An export counts as a save: the part can be closed afterwards without a question, although the
  // library has not received it.
  m_device->setModified(0);
  return 0;
}

// Opens the plot window before the trace is calculated, and returns -1 if there is no part, no
// title or no window; otherwise the part's own point count.
int deviceMgr::showTrace(const char* title) {
  if (!m_device || !title || !m_windows.showPlotWindow(title))
    return -1;
  return m_device->getTraceData(title);
}

void deviceMgr::renamePart(const char* name) {
  if (!m_device || !name)
    return;
  m_device->setName(name);
  m_windows.retitlePartWindow(m_device->name.c_str());
  m_device->setModified(1);
}

int deviceMgr::closePart() {
  if (!m_device)
    return 0;
  return dropModifiedPart(Text(kUnsavedContinueText).c_str(), kAnswerNo) ? 0 : -1;
}

void deviceMgr::runExtraction() {
  if (!m_device) {
    m_windows.setStatus("Error: Device Mgr not present");
    return;
  }
  // What the number means depends on the kind: a regulator always returns 1, so its message reads
  // "in 1 iteration(s)".
  const int passes = m_device->extract();
  if (passes == 0)
    m_windows.setStatus("Extraction completed - no parameter changed");
  else
    m_windows.setStatus(("Extraction completed in " + std::to_string(passes) + " iteration(s)").c_str());
  m_matchesSpec = 1;
}

int deviceMgr::askAboutUnsaved(int withLibrary) {
  // Cancel is the answer that loses nothing: the operation stops and the part stays open.
  if (g_partsQuiet) {
    m_windows.setStatus(Text(kStoppedUnsavedText).c_str());
    return kAnswerCancel;
  }
  const std::string text = Text(withLibrary ? kUnsavedSaveText : kUnsavedContinueText);
  return m_windows.askYesNoCancel(kCaption, text.c_str());
}

int deviceMgr::askQuestion(const char* caption, const char* text) {
  // With No, savePart saves without a new extraction, partExists lets the operation go on, and
  // updateSymbolLibrary keeps the symbol that is there.
  if (g_partsQuiet)
    return kAnswerNo;
  return m_windows.askYesNoCancel(caption, text);
}

namespace {
std::string HubText(const char* path, int mode) { return Quoted(path) + " " + std::to_string(mode); }

// Whether an upper-cased copy of text holds word.
bool HoldsWord(const char* text, const char* word) {
  std::string upper(text);
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find(word) != std::string::npos;
}
}  // namespace

void deviceMgr::libraryHub::RequestFile(const char* path, int mode) {
  m_mgr.m_windows.hubCommand(kHubFileOpened, HubText(path, mode).c_str());
}

void deviceMgr::libraryHub::ReleaseFile(const char* path, int mode) {
  m_mgr.m_windows.hubCommand(kHubFileReleased, HubText(path, mode).c_str());
}

void deviceMgr::libraryHub::MarkFile(const char* path, int bits) {
  // Each edit may ask for the mark, but the hub is told once; the flag falls again in UnmarkFile
  // or when another library is set.
  if (m_mgr.m_fileMarked)
    return;
  m_mgr.m_windows.hubCommand(kHubMarkFile, HubText(path, bits).c_str());
  m_mgr.m_fileMarked = 1;
}

void deviceMgr::libraryHub::UnmarkFile(const char* path, int bits) {
  m_mgr.m_windows.hubCommand(kHubUnmarkFile, HubText(path, bits).c_str());
  m_mgr.m_fileMarked = 0;
}

// Replaces the open library; a null pointer closes it. The mark has to be withdrawn while the old
// library still exists, because its path is part of the message. The flag then starts at 0 for the
// new library, whose own changes would otherwise not be announced.
void deviceMgr::setLibrary(std::unique_ptr<modLib> library) {
  if (m_library) {
    if (m_fileMarked)
      m_hub.UnmarkFile(m_library->fullPath(), 1);
    m_library.reset();
  }
  m_fileMarked = 0;
  m_library = std::move(library);
  // Without a library the hook is empty, so a changed part marks nothing.
  deviceLibraryChangedHook = m_library ? MarkManagersLibrary : nullptr;
  if (m_library) {
    m_library->setHub(&m_hub);
    m_hub.RequestFile(m_library->fullPath(), 1);
  }
}

std::vector<std::string> deviceMgr::libraryPartNames() const {
  std::vector<std::string> names;
  if (m_library)
    for (const modLibNode* node = m_library->firstNode(); node; node = node->next)
      names.push_back(node->name);
  return names;
}

void deviceMgr::markLibraryChanged() {
  if (m_library)
    m_hub.MarkFile(m_library->fullPath(), 1);
}

int deviceMgr::getPart(const char* name) {
  if (!m_library || !name)
    return -1;
  if (!dropModifiedPart(Text(kUnsavedContinueText).c_str(), kAnswerNo))
    return -1;
  const std::string libraryName(m_library->fullPath());
  // The text is released with free, so it has to come from the C allocator.
  std::unique_ptr<char, void (*)(void*)> text(m_library->getPart(name), std::free);
  if (!text) {
    m_windows.showMessage(("Cannot found Model " + std::string(name) + " in library " + libraryName).c_str());
    return -1;
  }
  detectedKindOptions options;
  const int detected = detectKindOfText(text.get(), &options);
  const int stored = m_library->kindOf(name);
  // A kind stored in the library wins over the detected one. Detection runs all the same, since
  // its options supply the wording when the kind is refused.
  const int kind = stored > 0 ? stored : detected;
  const deviceBuilder build = kind >= kKindDiode && kind <= kKindReference ? findDeviceKind(kind) : nullptr;
  if (!build) {
    std::string why;
    if (kind == -2)
      why = "Model " + std::string(name) + " not found in library " + libraryName;
    else if (options.modelFound)
      why = "MODEL " + std::string(name) + " of type (" + options.modelType + ") is not supported by Varad";
    else if (HoldsWord(text.get(), ".MODEL"))
      why = "MODEL " + std::string(name) + " is not supported by Varad";
    else
      why = "SUBCKT " + std::string(name) + " is not supported by Varad";
    m_windows.showMessage(why.c_str());
    return -1;
  }
  std::unique_ptr<device> part(build(name, 1));
  if (!part)
    return -1;
  part->readModel(text.get());
  const int code = m_library->devCodeOf(name);
  // A code of 0 or less leaves the part with the device code it already has.
  if (code > 0)
    part->deviceCode = code;
  part->setModified(0);
  return showPart(std::move(part), 0, 1) ? 0 : -1;
}

// Puts the open part into the library object; the library's file is written by requireLibrary.
// Returns 0 also when no part is open, and -1 without a library or when the part yields no text.
// The outcome of the symbol update does not affect the result.
int deviceMgr::savePart(const char* name) {
  if (!m_library) {
    message(kNoLibraryText);
    return -1;
  }
  if (!m_device)
    return 0;
  if (!m_matchesSpec &&
      askQuestion(kCaption, "Model parameters do not match spec data, perform extraction?") == kAnswerYes) {
    m_device->extract();
    m_matchesSpec = 1;
  }
  const std::string stored = nameForKind(name ? name : m_device->name.c_str(), m_device->kind);
  // The text is made before the library is touched, so a part that cannot be written leaves its
  // earlier entry in place.
  const std::string text = m_device->writeModel(stored.c_str());
  if (text.empty())
    return -1;
  m_device->setName(stored.c_str());
  m_windows.retitlePartWindow(stored.c_str());
  // The old entry is removed first so that the name does not end up in the library twice.
  m_library->deletePart(stored.c_str());
  m_library->addPart(stored.c_str(), text.c_str(), m_device->kind, m_device->deviceCode);
  m_device->setModified(0);
  m_isNew = 0;
  updateSymbolLibrary(stored);
  return 0;
}

// An empty result means that there is no symbol library to update: no library is open, or the
// user's path is empty or "(none)".
std::string deviceMgr::symbolLibraryPath() const {
  const partSymbolOptions options = m_symbolOptions();
  if (options.pathAsModel)
    return m_library ? std::string(m_library->basePath()) + ".slb" : std::string();
  if (options.userPath.empty() || options.userPath == "(none)")
    return {};
  return options.userPath;
}

// Adds a symbol for the saved part and returns 1 only when it has been written. Every other way
// out returns 0 and still reports the part as saved, because the part is in the library by then.
int deviceMgr::updateSymbolLibrary(const std::string& name) {
  const std::string saved = Filled(kSavedText, {name});
  const partSymbolOptions options = m_symbolOptions();
  const std::string path = symbolLibraryPath();
  if (!options.alwaysCreate || m_externalRequest || path.empty()) {
    m_windows.setStatus(saved.c_str());
    return 0;
  }
  // A missing symbol library is made; one that exists and does not load is
  // left as it is, so that no symbol of it is lost.
  ptSymLib symbols{CPathName(path.c_str())};
  if (symbols.GetState() == -1) {
    m_windows.showMessage(Filled(kSymbolLoadFailedText, {path}).c_str());
    m_windows.setStatus(saved.c_str());
    return 0;
  }
  if (symbols.Contains(name.c_str())) {
    const std::string question = Filled(kReplaceSymbolText, {name, path});
    if (askQuestion("Replace Symbol", question.c_str()) != kAnswerYes) {
      m_windows.setStatus(saved.c_str());
      return 0;
    }
    symbols.Remove(name.c_str());
  }
  // The template is chosen by the device code held in the library, so savePart must have added the
  // part before this call.
  std::unique_ptr<char, decltype(&std::free)> text(
      TemplateSymbolText(m_library->devCodeOf(name.c_str()), name.c_str(), name.c_str()), &std::free);
  if (!text || symbols.Add(name.c_str(), nullptr, text.get()) != 0) {
    m_windows.setStatus(saved.c_str());
    return 0;
  }
  std::unique_ptr<exclusiveFile> file;
  for (int attempt = 0; attempt < kSymbolOpenTries; ++attempt) {
    // The schematic program may hold the file, so each failed try asks it to close the file and
    // then waits. After the last failed try the pointer is null, which is how the code below knows
    // that the lock was never obtained.
    file = std::make_unique<exclusiveFile>(path);
    if (file->isOpen())
      break;
    file.reset();
    m_windows.tellSchematic(("CloseFile " + Quoted(path)).c_str());
    m_windows.setStatus(Text(kWaitingForSymbolFileText).c_str());
    if (m_sleep)
      m_sleep(kSymbolRetryMs);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(kSymbolRetryMs));
  }
  // The save runs while the lock is held; with no lock, Save is not called.
  if (!file || symbols.Save() != 0) {
    m_windows.showMessage(Filled(kSymbolLockedText, {path}).c_str());
    m_windows.setStatus(saved.c_str());
    return 0;
  }
  // The lock is given up before the schematic program is told about the library, so that it can
  // open the file.
  file.reset();
  registerSymbolLibrary(path);
  m_windows.setStatus(Filled(kSavedWithSymbolText, {name, path}).c_str());
  return 1;
}

void deviceMgr::registerSymbolLibrary(const std::string& path) {
  const size_t slash = path.find_last_of("\\/:");
  const size_t dot = path.rfind('.');
  // The dot counts only behind the last separator and not as the first character of the file name:
  // C:\a.b\parts has no extension.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string stem = hasExtension ? path.substr(0, dot) : path;
  const std::string extension = hasExtension ? path.substr(dot + 1) : std::string();
  std::vector<std::string> list = ReadList(kPartLibsSection, "LIB", m_settingsFile);
  bool listed = false;
  for (const std::string& entry : list) {
    const size_t from = !entry.empty() && entry[0] == '"' ? 1 : 0;
    listed = listed || strncasecmp(entry.c_str() + from, stem.c_str(), stem.size()) == 0;
  }
  if (listed) {
    m_windows.tellSchematic(("LibraryChange " + Quoted(path)).c_str());
  } else {
    // The entry keeps the folder, unlike the one notifyLibraryChange writes: C:\lib\diode.slb
    // becomes "C:\lib\diode" [.slb], added at the end of the list.
    list.push_back(Quoted(stem) + " [." + extension + "]");
    if (!WriteList(kPartLibsSection, "LIB", list, m_settingsFile))
      m_windows.showMessage(("Cannot write to " + m_settingsFile).c_str());
    m_windows.tellSchematic("LibraryListChanged");
  }
  m_windows.tellSchematic(("CloseFile " + Quoted(path)).c_str());
}

int deviceMgr::partExists(const char* name) {
  if (!m_library || !m_library->hasPart(name))
    return 0;
  const std::string question = "Part " + std::string(name) + " already exists in library " +
                               std::string(m_library->fullPath()) + ".  Abort operation?";
  // The question asks whether to abort, so Yes gives -1 and both No and Cancel let the caller go
  // on.
  return askQuestion(kCaption, question.c_str()) == kAnswerYes ? -1 : 0;
}

int deviceMgr::requireLibrary(const char* path) {
  if (!m_library) {
    message(kNoLibraryText);
    return -1;
  }
  const std::string current(m_library->fullPath());
  // A read-only library can still be saved under another path; only writing over itself is
  // refused, which a null path also means.
  if (m_library->isReadOnly() && (!path || current == path)) {
    message(kReadOnlyLibraryText);
    return -1;
  }
  // The library file would otherwise miss the latest edits of the open part.
  if (m_device && m_device->modified && savePart(nullptr) != 0)
    return -1;
  if (m_library->save(path) != 0)
    return -1;
  // The caption and the netlist entry are taken from the library after the save, not from the path
  // argument, which may be null.
  showLibraryCaption();
  if (!m_skipLibraryList)
    addToNetlistLibraries(std::string(m_library->fullPath()));
  return 0;
}

void deviceMgr::notifyLibraryChange(const std::string& path) {
  const auto [name, extension] = NameAndExtension(path);
  std::vector<std::string> list = ReadList(kPartLibsSection, "LIB", m_settingsFile);
  bool listed = false;
  for (const std::string& entry : list)
    listed = listed || strcasecmp(ListedLibraryName(entry).c_str(), name.c_str()) == 0;
  if (listed) {
    m_windows.tellSchematic(("LibraryChange " + Quoted(path)).c_str());
  } else {
    // The extension already carries its dot, so the entry reads "diode" [.slb]. It goes to the
    // front, and WriteList renumbers the others behind it.
    list.insert(list.begin(), Quoted(name) + " [" + extension + "]");
    if (!WriteList(kPartLibsSection, "LIB", list, m_settingsFile))
      m_windows.showMessage(("Cannot write to " + m_settingsFile).c_str());
    m_windows.tellSchematic("LibraryListChanged");
  }
  m_windows.tellSchematic(("CloseFile " + Quoted(path)).c_str());
}

void deviceMgr::addToNetlistLibraries(const std::string& path) {
  std::vector<std::string> list = ReadList(kNetlistSection, "LINE", m_settingsFile);
  for (const std::string& entry : list) {
    if (strncasecmp(entry.c_str(), ".lib", 4) != 0)
      continue;
    std::string named = entry.substr(4);
    // If nothing but blanks follows .lib, the search finds no position and the whole rest is
    // erased, which the empty test below allows for.
    named.erase(0, named.find_first_not_of(" \t"));
    if (!named.empty() && named[0] == '"')
      named = EntryName(named);
    if (strcasecmp(named.c_str(), path.c_str()) == 0)
      return;
  }
  list.insert(list.begin(), ".lib " + Quoted(path));
  if (!WriteList(kNetlistSection, "LINE", list, m_settingsFile))
    m_windows.showMessage(("Cannot write to " + m_settingsFile).c_str());
}

void deviceMgr::showLibraryCaption() {
  // The joined string is a temporary that lives until setCaption has returned, so its pointer must
  // not be kept beyond the call.
  m_windows.setCaption(m_library ? ("Varad - " + std::string(m_library->title())).c_str() : kCaption);
}
