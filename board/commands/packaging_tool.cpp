#include "board/commands/packaging_tool.h"

#include <strings.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/commands/library_defaults.h"
#include "board/commands/package_dialog_records.h"
#include "board/model/suite_links.h"
#include "board/model/no_board_window.h"
#include "common/command_dialogs.h"
#include "common/diagreport.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/sync.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"

namespace {

constexpr int kReadMode = 1;       // the application manager's hold for reading
constexpr int kReadWriteMode = 3;  // for reading and writing
constexpr int kRetryMs = 5000;
constexpr int kIdOk = 1;

constexpr int kKindPackage = 16;  // ".pkg"
constexpr int kKindLibrary = 17;  // ".plb"
constexpr int kChooseSave = 0, kChooseExisting = 1, kChooseMayBeNew = 2;

constexpr int kErrCannotOpenFile = 805;       // "Cannot open file: "
constexpr int kErrPackageNotFound = 10261;    // "Package definition not found"
constexpr int kErrFileHeld = 10677;           // "The file is open in another application. ..."
constexpr int kErrOpenLibrary = 10746;        // "Error opening package lib: "
constexpr int kErrWriteLibrary = 10747;       // "Error writing package lib: "
constexpr int kLabelPackageName = 27471;      // "Pkg Name:"
constexpr int kLabelNewPackage = 27472;       // "New Pkg Name:"
constexpr int kTitleImport = 27476;           // "Import Package Definition"
constexpr int kLabelExistingPackage = 27479;  // "Existing Pkg Name:"
constexpr int kTitleCopy = 27482;             // "Copy Package Definition"
constexpr int kTitleDefinition = 27485;       // "Package Definition"
constexpr int kAskAkoBase = 27486;            // "A symbol with this name is an AKO base part: Continue?"
constexpr int kTitleNew = 27488;              // "New Package Definition"
constexpr int kAskDuplicate = 27489;          // "This name matches one already in the library: Continue?"
constexpr int kCaptionDuplicate = 27491;      // "Duplicate Name"
constexpr int kCaptionAkoBase = 27492;        // "AKO base part"
constexpr int kAskReadOnly = 27503;           // "File is read-only. ...\nContinue?"
constexpr int kTitleExport = 32234;           // "Export"
constexpr int kTitleOpenLibrary = 32259;      // "Open Package Library"
constexpr int kTitleSaveLibraryAs = 32260;    // "Save Package Library As"

std::string Text(int id) {
  char text[1024] = "";
  LoadString(nullptr, static_cast<UINT>(id), text, sizeof text);
  return text;
}

// The error box: the string-table text of id followed by detail. The file
// layer's codes (a failed write) have their texts too.
void ShowError(int id, const std::string& detail) {
  EnsureFileCodeTexts();
  MsgBoxWarningId(static_cast<UINT>(id), detail.c_str());
}

// The schematic editor is asked to let go of a library, or told that it
// changed.
void TellSchematicEditor(const char* verb, const std::string& path) {
  SendPathToSchematicEditor(verb, path.c_str());
}

// The application manager's hold of path in mode, asked for once more
// after the wait when refused: whether it was granted.
bool RequestHold(const std::string& path, int mode) {
  BOOL granted = FALSE;
  DWORD holder = 0;
  IpcRequestFile(path.c_str(), mode, &granted, &holder);
  if (granted) return true;
  // By the clock, handling no messages.
  Sleep(kRetryMs);
  IpcRequestFile(path.c_str(), mode, &granted, &holder);
  return granted != FALSE;
}

// While it lives, what the library files report goes into messages
// instead of the program's message viewer: the message list shows it.
class CCollectedMessages : public CDiagReporter {
 public:
  CCollectedMessages() : CDiagReporter("Trazelon", 0) {
    SetViewerClient(&m_client);
    m_previous = SetLibraryReporter(this);
  }
  ~CCollectedMessages() override {
    SetLibraryReporter(m_previous);
    SetViewerClient(nullptr);
  }
  const char* DecorateText(const char* text, const char*, const char*, int, double, double, double, double, char*,
                           int) override {
    messages.emplace_back(text ? text : "");
    return text;
  }
  std::vector<std::string> messages;

 private:
  // Keeps the reports in the process: nothing is sent to a viewer.
  class CKeepingClient : public CMessageViewerClient {
   public:
    CKeepingClient() : CMessageViewerClient(nullptr, "", nullptr) {}
    int SendRecord(const char*) override { return 1; }
  };
  CKeepingClient m_client;
  CDiagReporter* m_previous = nullptr;
};

std::string FirstWord(const std::string& text) { return text.substr(0, text.find(' ')); }

// The package of name in library: null after its error was shown (with the
// name); a package that loaded with a warning is shown it and used.
CPackageDef* GetShownPackage(CPackageLibrary* library, const char* name, int missingCode) {
  CPackageDef* package = nullptr;
  int loadedNow = 0;
  const int code = library->GetPackage(name, &package, &loadedNow);
  if (!package) {
    ShowError(code && code != pkgcode::kPartNotFound ? code : missingCode, name);
    return nullptr;
  }
  if (code) ShowError(code, name);
  return package;
}

// Stores package as its library entry (a new one, or the one of its name
// replaced): 0, or the code, shown with the name. Whether the library took
// the package goes to *kept.
int AddToLibrary(CPackageDef* package, CPackageLibrary* library, bool* kept) {
  package->SetModified();
  const int code = package->Store(nullptr, library, nullptr, nullptr);
  *kept = code == 0 && package->entry && package->entry->loadedObject == package;
  if (code) ShowError(code, package->GetName());
  return code;
}

// Hands the body file of package's own entry to the library's entry of its
// name, its own entry added when the library has none. When its entry is
// the library's now, the package joins the library, which is changed: the
// package, now the library's; else null (the package stays the caller's).
CPackageDef* JoinLibrary(CPackageDef* package, CPackageLibrary* library) {
  CLibEntry* entry = package->entry;
  CManagedFile* body = entry->stream;
  const long length = entry->length;
  // The body has one owner: the entry that takes it.
  entry->stream = nullptr;
  entry->ownsSpool = 0;
  library->AttachBody(package->GetName(), body, length, entry, nullptr);
  library->modified = 1;
  if (library->GetIndex()->FindEntry(package->GetName()) != entry) return nullptr;
  package->flags &= ~CLibraryObject::kOwnsEntry;
  entry->loadedObject = package;
  package->library = library;
  return package;
}

}  // namespace

PackagingTool::~PackagingTool() { delete library; }

int PackagingTool::RunDialog(const char* templateName, CDialogRecord* record) {
  CCommandDialogs* dialogs = Dialogs();
  if (dialogs) return dialogs->RunDialog(templateName, record);
  // No board window runs the dialog: that is said, and the step it would
  // have begun does not happen.
  ReportNoBoardWindow();
  return MSGBOX_CANCEL;
}

int PackagingTool::ChooseFile(int kind, int titleId, int mode, std::string* path) {
  CFileChoiceRecord record;
  record.kind = kind;
  record.titleId = titleId;
  record.mode = mode;
  record.path = *path;
  if (RunDialog(CFileChoiceRecord::kTemplate, &record) != kIdOk || record.path.empty()) return 0;
  *path = record.path;
  return 1;
}

std::string PackagingTool::LibraryFileName() const {
  return library ? static_cast<const char*>(library->GetFileName()) : "";
}

void PackagingTool::Execute() {
  char start[1024] = "";
  GetCurrentDirectory(sizeof start, start);
  ChangeToFirstLibraryDir();
  auto restore = [&] { SetCurrentDirectory(start); };

  m_path.clear();
  if (!ChooseFile(kKindLibrary, kTitleOpenLibrary, kChooseMayBeNew, &m_path)) {
    restore();
    return;
  }
  const std::string path = m_path;
  m_existed = PathIsFile(path.c_str()) != 0;
  m_readOnly = false;
  int code = 0;
  if (m_existed) {
    m_readOnly = PathIsReadOnly(path.c_str()) > 0;
    if (m_readOnly && MsgBoxYesNo(path.c_str(), Text(kAskReadOnly).c_str(), nullptr, 0) != MSGBOX_YES) {
      restore();
      return;
    }
    TellSchematicEditor("CloseLibrary", path);
    if (!RequestHold(path, kReadWriteMode)) {
      IpcReleaseFile(path.c_str(), kReadWriteMode);
      ShowError(kErrFileHeld, path);
      restore();
      return;
    }
    library = CLibraryDefaults::OpenPackageLibrary(path.c_str(), &code);
    if (!library && !code) code = kErrCannotOpenFile;
  } else {
    library = new CPackageLibrary;
    code = library->CreateNew(path.c_str());
    // The new file is a library without entries from the start, so that a
    // cancelled dialog leaves a library the next open reads.
    if (!code) code = library->Save();
  }
  if (code) {
    ShowError(code, path);
    IpcReleaseFile(path.c_str(), kReadWriteMode);
    delete library;
    library = nullptr;
    restore();
    return;
  }

  CPackageLibraryEditRecord record;
  record.tool = this;
  if (RunDialog(CPackageLibraryEditRecord::kTemplate, &record) == kIdOk) {
    if (!m_readOnly) {
      if (const int saved = library->Save()) ShowError(saved, path);
    } else {
      std::string target = path;
      if (ChooseFile(kKindLibrary, kTitleSaveLibraryAs, kChooseSave, &target))
        if (const int saved = library->Write(target.c_str())) ShowError(saved, target);
    }
  }

  CLibraryDefaults::ClosePackageLibrary(library);
  library = nullptr;
  IpcReleaseFile(path.c_str(), kReadWriteMode);
  TellSchematicEditor("LibraryChange", path);
  restore();
}

void PackagingTool::NewPackage() {
  if (!library) return;
  auto package = std::make_unique<CPackageDef>("", nullptr, nullptr);
  package->AddGateType("1");
  CPackageDefinitionRecord record;
  record.package = package.get();
  record.title = Text(kTitleNew) + " - " + LibraryFileName();
  record.library = library;
  if (RunDialog(CPackageDefinitionRecord::kTemplate, &record) != kIdOk) return;
  bool kept = false;
  AddToLibrary(package.get(), library, &kept);
  if (kept) package.release();
}

void PackagingTool::EditPackage(const char* name) {
  if (!library || !name || !*name) return;
  CPackageDef* package = GetShownPackage(library, name, kErrPackageNotFound);
  if (!package) return;
  const std::string oldName = package->GetName();
  int copyError = 0;
  auto copy = std::make_unique<CPackageDef>(*package, &copyError);
  // The package as the library holds it: an edit that cannot be stored
  // puts it back, name and all.
  const CPackageDef before(*package, nullptr);
  const int beforeState = package->state;
  const int32_t beforeModified = library->modified;
  auto putBack = [&] {
    if (package->entry) package->entry->SetName(oldName.c_str(), library->names);
    package->CopyFrom(before, nullptr);
    package->state = beforeState;
    library->modified = beforeModified;
  };
  CPackageDefinitionRecord record;
  record.package = copy.get();
  record.title = oldName + " " + Text(kTitleDefinition) + " - " + LibraryFileName();
  record.library = library;
  if (RunDialog(CPackageDefinitionRecord::kTemplate, &record) != kIdOk) return;

  if (const int copied = package->CopyFrom(*copy, nullptr)) {
    ShowError(copied, oldName);
    putBack();
    return;
  }
  const std::string newName = copy->GetName();
  copy.reset();
  // A new name in the dialog renames the library's entry.
  if (package->entry && newName != oldName) package->entry->SetName(newName.c_str(), library->names);
  bool kept = false;
  if (AddToLibrary(package, library, &kept)) {
    putBack();
    return;
  }
  if (strcasecmp(newName.c_str(), oldName.c_str()) != 0 && library->HasDerivedEntry(oldName.c_str()))
    library->RefreshDerived(oldName.c_str(), nullptr);
  if (library->HasDerivedEntry(newName.c_str())) library->RefreshDerived(newName.c_str(), package);
}

int PackagingTool::EditLibraryPackage(const std::string& path, const std::string& name) {
  // 1.-2.
  TellSchematicEditor("CloseLibrary", path);
  if (!RequestHold(path, kReadWriteMode)) {
    IpcReleaseFile(path.c_str(), kReadWriteMode);
    ShowError(kErrFileHeld, path);
    return 0;
  }
  // 3.
  int code = 0;
  library = PathIsFile(path.c_str()) != 0 ? CLibraryDefaults::OpenPackageLibrary(path.c_str(), &code) : nullptr;
  if (library == nullptr || code != 0) {
    delete library;
    library = nullptr;
    ShowError(kErrOpenLibrary, path);
    IpcReleaseFile(path.c_str(), kReadWriteMode);
    return 0;
  }
  int written = 0;
  // 4.
  if (CPackageDef* package = GetShownPackage(library, name.c_str(), kErrPackageNotFound)) {
    // 5. The dialog edits a copy.
    int copyError = 0;
    auto copy = std::make_unique<CPackageDef>(*package, &copyError);
    CPackageDefinitionRecord record;
    record.package = copy.get();
    record.title = Text(kTitleDefinition) + " - " + LibraryFileName();
    record.library = library;
    if (RunDialog(CPackageDefinitionRecord::kTemplate, &record) == kIdOk) {
      // 6. Stored under the name the edit ends with.
      const std::string newName = copy->GetName();
      bool failed = false;
      if (const int copied = package->CopyFrom(*copy, nullptr)) {
        ShowError(copied, name);
        failed = true;
      }
      // 7. The edited copy goes before the entries change.
      copy.reset();
      if (!failed && package->entry != nullptr && newName != name) {
        // The dialog renamed the entry the copy shares with the library's
        // package: back under its old name, an other entry of the new name
        // leaves, then the entry takes the new name in the library.
        package->entry->SetName(name.c_str(), library->names);
        if (strcasecmp(newName.c_str(), name.c_str()) != 0) library->RemoveEntry(newName.c_str());
        package->entry->SetName(newName.c_str(), library->names);
      }
      bool kept = false;
      if (!failed && AddToLibrary(package, library, &kept) != 0) failed = true;
      if (!failed) {
        if (library->Save() != 0)
          ShowError(kErrWriteLibrary, path);
        else
          written = 1;
      }
    }
  }
  CLibraryDefaults::ClosePackageLibrary(library);
  library = nullptr;
  IpcReleaseFile(path.c_str(), kReadWriteMode);
  if (written) TellSchematicEditor("LibraryChange", path);
  return written;
}

void PackagingTool::DeletePackage(const char* name) {
  if (!library || !name || !*name) return;
  CLibEntry* entry = library->GetIndex()->FindEntry(name);
  if (!entry) return;
  CLibraryObject* loaded = entry->loadedObject;
  // Loaded packages that are a kind of this one let it go before it is
  // freed.
  CLibIndexPos pos;
  for (CLibEntry* e = library->GetIndex()->GetFirst(&pos); loaded && e; e = library->GetIndex()->GetNext(&pos)) {
    auto* derived = static_cast<CPackageDef*>(e->loadedObject);
    if (derived && derived->base == loaded) derived->ClearAko(false);
  }
  library->RemoveEntry(name);
  // The loaded package took the entry over and frees it with itself.
  delete loaded;
  library->modified = 1;
  char text[1200];
  std::snprintf(text, sizeof text, "%s deleted from package library", name);
  SetStatusText(text);
}

void PackagingTool::ExportPackage(const char* name) {
  if (!library || !name || !*name) return;
  CPackageDef* package = GetShownPackage(library, name, kErrPackageNotFound);
  if (!package) return;
  CString proposal(name);
  PathChangeExt(proposal, ".pkg");
  // A name that reads as a path of its own (a folder or drive in it) is
  // proposed by its file name alone.
  std::string path = static_cast<const char*>(PathGetFileName(proposal));
  if (!ChooseFile(kKindPackage, kTitleExport, kChooseSave, &path)) return;
  char text[2400];
  std::snprintf(text, sizeof text, "%s -> %s...", name, path.c_str());
  SetStatusText(text);
  if (const int written = package->Store(path.c_str(), nullptr, nullptr, nullptr)) {
    ShowError(written, path);
    return;
  }
  std::snprintf(text, sizeof text, "%s -> %s...Done", name, path.c_str());
  SetStatusText(text);
}

void PackagingTool::ImportPackage() {
  if (!library) return;
  for (;;) {
    CLibraryImportRecord record;
    record.extension = ".pkg";
    record.title = Text(kTitleImport);
    record.label = Text(kLabelPackageName);
    record.library = library;
    if (RunDialog(CLibraryImportRecord::kTemplate, &record) != kIdOk) return;
    const std::string& name = record.name;
    if (name.empty()) return;
    CLibEntry* old = library->GetIndex()->FindEntry(name.c_str());
    const bool isBase = library->HasDerivedEntry(name.c_str());
    if (old) {
      const int answer = isBase ? AskYesNoCancel(Text(kCaptionAkoBase).c_str(), Text(kAskAkoBase).c_str(), nullptr, 0)
                                : AskYesNoCancel(Text(kCaptionDuplicate).c_str(), Text(kAskDuplicate).c_str(), nullptr, 0);
      if (answer == MSGBOX_NO) continue;
      if (answer != MSGBOX_YES) return;
    }
    int code = 0;
    std::vector<std::string> reported;
    std::unique_ptr<CPackageDef> imported;
    {
      CCollectedMessages collected;
      imported.reset(ReadPackageFile(record.path.c_str(), &code, library, name.c_str()));
      reported = std::move(collected.messages);
    }
    if (!imported) {
      if (code == pkgcode::kCannotOpenFile) {
        ShowError(kErrCannotOpenFile, record.path);
      } else if (code == pkgcode::kBadFormat || code == pkgcode::kReadError) {
        // The reader reported what it met; the list shows it.
        CMessageListRecord messages;
        messages.path = record.path;
        messages.messages = std::move(reported);
        RunDialog(CMessageListRecord::kTemplate, &messages);
      } else {
        ShowError(code ? code : pkgcode::kBadFormat, record.path);
      }
      continue;
    }
    // The body is written whole before the old entry is touched: a write
    // that fails leaves the library as it was, and the user may try again.
    imported->library = nullptr;
    imported->SetModified();
    if (const int stored = imported->Store(nullptr, nullptr, nullptr, nullptr)) {
      ShowError(stored, name);
      continue;
    }
    // The old entry leaves before the new one joins, so that the new
    // package gets an entry of its own; the old loaded package lives on
    // until the derived ones are bound to the new one.
    CLibraryObject* oldPackage = old ? old->loadedObject : nullptr;
    if (old) library->RemoveEntry(name.c_str());
    CPackageDef* joined = JoinLibrary(imported.get(), library);
    if (joined) imported.release();
    if (isBase) library->RefreshDerived(name.c_str(), joined);
    delete oldPackage;
    return;
  }
}

void PackagingTool::CopyPackage() {
  if (!library) return;
  std::unique_ptr<CPackageLibrary> source;
  // Every file held for reading here, given back at the end.
  std::set<std::string> held;
  auto releaseHolds = [&] {
    for (const std::string& path : held) IpcReleaseFile(path.c_str(), kReadMode);
    held.clear();
  };
  auto closeSource = [&] {
    if (source) CLibraryDefaults::ClosePackageLibrary(source.release());
  };
  CLibraryCopyRecord record;
  record.title = Text(kTitleCopy);
  record.newLabel = Text(kLabelNewPackage);
  record.existingLabel = Text(kLabelExistingPackage);
  record.destination = library;
  for (;;) {
    record.source = source ? source.get() : library;
    const int answer = RunDialog(CLibraryCopyRecord::kTemplate, &record);
    if (answer == CLibraryCopyRecord::kSelectLibrary) {
      std::string path;
      if (!ChooseFile(kKindLibrary, kTitleOpenLibrary, kChooseExisting, &path)) continue;
      // The library chosen before is given back, its hold with it.
      closeSource();
      releaseHolds();
      // The library being edited is the source then, as when none is
      // chosen: its file is this command's already, and the application
      // manager would refuse the command its own file.
      if (PathCompare(library->GetPath(), CPathName(path.c_str()).GetFullPath()) == 0) continue;
      TellSchematicEditor("CloseLibrary", path);
      if (!RequestHold(path, kReadMode)) {
        IpcReleaseFile(path.c_str(), kReadMode);
        ShowError(kErrFileHeld, path);
        return;
      }
      held.insert(path);
      int code = 0;
      source.reset(CLibraryDefaults::OpenPackageLibrary(path.c_str(), &code));
      if (code) {
        // A library that did not read offers nothing to copy from.
        ShowError(code, path);
        source.reset();
      }
      if (!source) {
        source = std::make_unique<CPackageLibrary>();
        if (!code && PathIsFile(path.c_str()))
          if (const int read = source->Read(CPathName(path.c_str()))) ShowError(read, path);
      }
      continue;
    }
    if (answer != kIdOk) break;
    CPackageLibrary* from = source ? source.get() : library;
    const std::string existing = FirstWord(record.existingName);
    CPackageDef* original = GetShownPackage(from, existing.c_str(), pkgcode::kPartNotFound);
    if (!original) break;
    auto copy = std::make_unique<CPackageDef>(record.newName.c_str(), nullptr, nullptr);
    if (const int copied = copy->CopyFrom(*original, library)) {
      ShowError(copied, record.newName);
      break;
    }
    bool kept = false;
    AddToLibrary(copy.get(), library, &kept);
    if (kept) copy.release();
    break;
  }
  closeSource();
  releaseHolds();
}
