// The symbol editor's library commands.
#include "schematic/symedit/symbol_library_commands.h"

#include <cstdio>
#include <string>

#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "zovad/dialogs/file_select_dialog.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"

namespace {

constexpr int kHoldMode = 3;  // the application manager's mode for files held open
constexpr int kErrCannotOpenLib = 3008;  // "Unable to open symbol library: "
constexpr int kErrFileInUse = 2610;      // "The file is being used by another application "
constexpr int kErrFileExists = 1017;     // "File already exists"
constexpr int kErrCannotWrite = 1034;    // "Cannot open file for writing "
constexpr int kErrNoDirectory = 821;     // "Directory in path does not exist: "
constexpr int kAskName = 28407;          // "Enter name for current symbol:"
constexpr int kCaptionWarning = 28413;   // "WARNING"
constexpr int kAskSavePart = 28414;      // "Save changes to part %s?"
constexpr int kAskSaveAsName = 28416;    // "Enter file name to save as:"
constexpr int kAskSaveLibrary = 28419;   // "Save changes to library %s?"
constexpr int kCaptionEditor = 28420;    // "Tornvik Symbol Editor"
constexpr int kNotModified = 28443;      // "Libraries have not been modified -- not written"
constexpr int kAskReplacePackages = 28448;
constexpr int kCaptionSaveAs = 31607;    // "Save As"
constexpr int kLibraryExtension = 29302;  // ".slb"
constexpr int kLibraryFilter = 29303;
constexpr int kPackageExtension = 29304;  // ".plb"

// The questions of the pin check's result bits.
struct PinQuestion {
  int bit;
  int text;
};
constexpr PinQuestion kPinQuestions[] = {{1, 28409}, {2, 28410}, {4, 28411}, {8, 28412}, {16, 28447}};

// A library's write state: changed and to be written.
constexpr int kChanged = 2;

std::string Text(int id, const char* fallback = "") {
  char text[1024] = "";
  if (LoadString(nullptr, static_cast<UINT>(id), text, sizeof text) <= 0) return fallback;
  return text;
}

// A string-table pattern with one "%s" filled in.
std::string Format(int id, const char* value) {
  const std::string pattern = Text(id);
  char text[1400];
  std::snprintf(text, sizeof text, pattern.c_str(), value ? value : "");
  return text;
}

std::string PackagePathOf(const char* symbolLibraryPath) {
  CString path(symbolLibraryPath);
  PathChangeExt(path, Text(kPackageExtension, ".plb").c_str());
  return static_cast<const char*>(path);
}

void Copy(char* to, int size, const char* from) { std::snprintf(to, static_cast<size_t>(size), "%s", from ? from : ""); }

CSymbolEditorApp* App() { return GetSymbolEditorApp(); }

// The symbol library and, when it exists as a file, the package library,
// requested for holding: 0, or 2610 (shown) with nothing held. *packageHeld
// says whether the package library was requested.
int RequestLibraryFiles(const std::string& library, const std::string& packages, bool* packageHeld) {
  BOOL granted = FALSE;
  DWORD holder = 0;
  *packageHeld = false;
  IpcRequestFile(library.c_str(), kHoldMode, &granted, &holder);
  if (!granted) {
    MsgBoxWarningId(kErrFileInUse, library.c_str());
    return kErrFileInUse;
  }
  if (PathIsFile(packages.c_str())) {
    IpcRequestFile(packages.c_str(), kHoldMode, &granted, &holder);
    if (!granted) {
      IpcReleaseFile(library.c_str(), kHoldMode);
      MsgBoxWarningId(kErrFileInUse, packages.c_str());
      return kErrFileInUse;
    }
    *packageHeld = true;
  }
  return 0;
}

void ReleaseLibraryFiles(const std::string& library, const std::string& packages, bool packageHeld) {
  IpcReleaseFile(library.c_str(), kHoldMode);
  if (packageHeld) IpcReleaseFile(packages.c_str(), kHoldMode);
}

// The program's loaded copy of path other than own: in the registry's
// configured libraries first, then in those it opened for designs.
CLibraryFile* LoadedTwin(CLibraryRegistry* registry, const char* path, const CLibraryFile* own) {
  if (!registry || !path || !*path) return nullptr;
  CLibraryFile* twin = registry->FindByPath(path);
  if (!twin) twin = registry->opened.FindByPath(path);
  return twin == own ? nullptr : twin;
}

// A loaded copy gives up its file before the file is written anew, so that
// its open handle does not keep the old content.
void CloseFileOf(CLibraryFile* library) {
  if (library && library->file) library->file->Close();
}

// The loaded copies of libraries just written are read again and the open
// schematics take their symbols; a failure of that is shown.
void UpdateLibraryUsers(CLibraryFile* symbolTwin, CLibraryFile* packageTwin, const std::string& path) {
  if (!symbolTwin && !packageTwin) return;
  CSymbolEditorApp* app = App();
  const int rc = app ? app->RefreshLibraryUsers(symbolTwin, packageTwin) : 0;
  if (rc) MsgBoxWarningId(static_cast<UINT>(rc), path.c_str());
}

// A fresh symbol as the editor starts one: no name, no library, 40 by 20.
CSymbol* NewCurrentSymbol() {
  auto* symbol = new CSymbol("");
  symbol->SetSize(40, 20);
  return symbol;
}

// What a context shows after it got a library: the view history emptied,
// the window redrawn and the pin proposal started again.
void StartAfresh(CSymEditContext* context) {
  context->ClearViewHistory();
  if (CSymbolEditorApp* app = App()) app->RefreshSymbolWindow();
  Copy(context->nextPinName, sizeof context->nextPinName, "pin0");
  Copy(context->nextPinNumber, sizeof context->nextPinNumber, "0");
  context->configurationOffered = 0;
}

}  // namespace

int CSymEditCommands::WriteSymbolBody(CSymbol* symbol, CManagedFile** body, long* length) {
  CManagedFile* file = nullptr;
  if (int rc = OpenTempFile("w+b", &file, nullptr, nullptr, "sym", nullptr)) return rc;
  int rc = symbol->WriteText(file, symbol->GetName());
  long at = 0;
  if (!rc) rc = file->Tell(&at);
  // The stream hands what it holds over only as it closes: a close that
  // fails leaves a short body, which is no body.
  if (!rc) rc = file->Suspend();
  if (rc) {
    const std::string path = static_cast<const char*>(file->m_path.GetFullPath());
    delete file;
    PathDeleteFile(path.c_str());
    return rc;
  }
  *body = file;
  *length = at;
  return 0;
}

int CSymEditCommands::AttachSymbolBody(CSymbolLibrary* library, CSymbol* symbol, CManagedFile* body, long length) {
  const char* name = symbol->GetName();
  CLibEntry* entry = library->GetIndex()->FindEntry(name);
  if (!entry) {
    std::string location = name;
    if (symbol->GetAkoBase() && symbol->GetAkoName()[0]) location += std::string(":") + symbol->GetAkoName();
    CNameSet* names = library->names;
    entry = CLibEntry::FromText(&names, location.c_str(), 0, 0);
    library->names = names;
  }
  if (int rc = library->AttachBody(name, body, length, entry, nullptr)) return rc;
  symbol->SetState(CSymbol::kStored);
  return 0;
}

int CSymEditCommands::StoreSymbolInLibrary(CSymbolLibrary* library, CSymbol* symbol) {
  CManagedFile* body = nullptr;
  long length = 0;
  if (int rc = WriteSymbolBody(symbol, &body, &length)) return rc;
  return AttachSymbolBody(library, symbol, body, length);
}

int CSymEditCommands::NewLibrary(CSymEditContext* context, int ask) {
  if (!context) return 0;
  if (ask && (AskSaveSymbol(context, 0) == 1 || AskSaveLibrary(context, 0) == 1)) return 0;
  context->CloseLibraries();
  context->symbolLibraryPath[0] = '\0';
  context->packageLibraryPath[0] = '\0';
  context->packageLibraryUnreadable = 0;
  context->symbolLibrary = new CSymbolLibrary;
  context->packageLibrary = new CPackageLibrary;
  context->ownsLibraries = true;
  context->symbol = NewCurrentSymbol();
  context->ownsSymbol = true;
  context->package = nullptr;
  StartAfresh(context);
  return 0;
}

int CSymEditCommands::OpenSymbolLibraryForEdit(CSymEditContext* context, CSymbolLibrary** out, const char* path) {
  if (!context) return 1;
  std::string chosen;
  if (!path || !*path) {
    // The open library's file is let go while the user looks around.
    if (context->symbolLibrary) context->symbolLibrary->CloseFile();
    const std::string extension = Text(kLibraryExtension, ".slb");
    CFileSelectDialog dialog(extension.c_str(), nullptr, nullptr, kLibraryFilter, 1);
    if (dialog.DoModal(nullptr) != 1) return 1;
    chosen = static_cast<const char*>(dialog.GetPathName());
    if (chosen.empty()) return 1;
    path = chosen.c_str();
  }
  if (!PathIsFile(path)) {
    MsgBoxWarningId(kErrCannotOpenLib, path);
    return kErrCannotOpenLib;
  }
  const bool same = context->symbolLibrary && context->symbolLibraryPath[0] &&
                    PathCompare(context->symbolLibraryPath, path) == 0;
  if (!out) {
    if (AskSaveSymbol(context, 0) == 1 || AskSaveLibrary(context, 0) == 1) return 1;
    context->CloseLibraries();
  }
  const std::string library = path;
  const std::string packages = PackagePathOf(path);
  // Closing gave the files back, the same library's too: they are asked for
  // again. Only a library read beside the open one's own is not.
  bool packageHeld = false;
  const bool request = !(out && same);
  if (request)
    if (int rc = RequestLibraryFiles(library, packages, &packageHeld)) return rc;
  if (!same)
    if (CSymbolEditorApp* app = App())
      if (app->CheckLibraryRecovery(context->window, library.c_str(), packages.c_str())) {
        if (request) ReleaseLibraryFiles(library, packages, packageHeld);
        return 1;
      }
  auto* symbols = new CSymbolLibrary;
  if (int rc = symbols->Read(CPathName(path))) {
    if (CSymbolEditorApp* app = App()) app->ShowMessageViewer();
    delete symbols;
    if (request) ReleaseLibraryFiles(library, packages, packageHeld);
    return rc;
  }
  if (out) {
    *out = symbols;
    return 0;
  }
  if (CSymbolEditorApp* app = App()) app->AddToRecentFiles(path);
  context->ownsLibraries = true;
  context->symbolLibrary = symbols;
  Copy(context->symbolLibraryPath, sizeof context->symbolLibraryPath, path);
  Copy(context->packageLibraryPath, sizeof context->packageLibraryPath, packageHeld ? packages.c_str() : "");
  context->symbol = NewCurrentSymbol();
  context->ownsSymbol = true;
  context->packageLibrary = new CPackageLibrary;
  context->packageLibraryUnreadable = 0;
  if (PathGetFileSize(packages.c_str()) > 0 && context->packageLibrary->Read(CPathName(packages.c_str()))) {
    if (CSymbolEditorApp* app = App()) app->ShowMessageViewer();
    delete context->packageLibrary;
    context->packageLibrary = new CPackageLibrary;
    // The file on disk is not replaced by this empty library without the
    // user's consent (see SaveLibrary).
    context->packageLibraryUnreadable = 1;
  }
  context->package = nullptr;
  context->drawing[CSymEditContext::kLastGraphic] = nullptr;
  context->drawing[CSymEditContext::kLastPin] = nullptr;
  const CString dir = PathGetDriveDir(path);
  if (!dir.IsEmpty()) SetCurrentDirectory(dir);
  StartAfresh(context);
  return 0;
}

int CSymEditCommands::AskSaveSymbol(CSymEditContext* context, int yesNo) {
  if (!context || !context->symbol || context->symbol->GetState() != CSymbol::kChanged) return 0;
  const std::string question = Format(kAskSavePart, context->symbol->GetName());
  const int answer = yesNo ? MsgBoxYesNoText(question.c_str(), kCaptionEditor, nullptr, 0)
                           : MsgBoxYesNoCancelText(question.c_str(), kCaptionEditor, nullptr, 0);
  if (answer == MSGBOX_YES) return SaveLibrary(context) ? 1 : 0;
  return answer == MSGBOX_NO ? 0 : 1;
}

int CSymEditCommands::AskSaveLibrary(CSymEditContext* context, int yesNo) {
  if (!context || !context->symbolLibrary) return 0;
  const bool changed = context->symbolLibrary->state == kChanged ||
                       (context->packageLibrary && context->packageLibrary->state == kChanged);
  if (!changed) return 0;
  const std::string question = Format(kAskSaveLibrary, context->symbolLibraryPath);
  const int answer = yesNo ? MsgBoxYesNoText(question.c_str(), kCaptionEditor, nullptr, 0)
                           : MsgBoxYesNoCancelText(question.c_str(), kCaptionEditor, nullptr, 0);
  if (answer == MSGBOX_YES) return SaveLibrary(context) ? 1 : 0;
  return answer == MSGBOX_NO ? 0 : 1;
}

int CSymEditCommands::StoreSymbol(CSymEditContext* context) {
  CSymbol* symbol = context ? context->symbol : nullptr;
  if (!symbol || symbol->GetState() == CSymbol::kNew || !context->symbolLibrary) return 0;
  if (!symbol->GetName()[0]) {
    const std::string prompt = Text(kAskName);
    const std::string title = Text(kCaptionSaveAs, "Save As");
    CEditTextDlg dialog(prompt.c_str(), title.c_str(), "", 81, 0);
    if (dialog.Run(nullptr) != IDOK || !dialog.GetText()[0]) return 1;
    symbol->SetName(dialog.GetText());
  }
  if (!symbol->GetName()[0]) return 1;
  std::string offender;
  if (const int problem = symbol->CheckPins(g_gridSize.m_value, &offender)) {
    for (const PinQuestion& q : kPinQuestions)
      if (q.bit == problem) {
        const std::string question = Format(q.text, offender.c_str());
        if (MsgBoxYesNoText(question.c_str(), kCaptionWarning, nullptr, 0) != MSGBOX_YES) return 1;
      }
  }
  const int rc = StoreSymbolInLibrary(context->symbolLibrary, symbol);
  if (CSymbolEditorApp* app = App()) app->MarkLibrariesChanged();
  if (rc) EnsureFileCodeTexts();
  if (rc) MsgBoxWarningId(static_cast<UINT>(rc), symbol->GetName());
  return rc;
}

int CSymEditCommands::SaveLibrary(CSymEditContext* context) {
  if (!context || !context->symbolLibrary) return 0;
  CSymbolLibrary* symbols = context->symbolLibrary;
  if (symbols->GetPath().IsEmpty()) return SaveLibraryAs(context, 1, nullptr);
  if (int rc = StoreSymbol(context)) return rc;
  const std::string path = static_cast<const char*>(symbols->GetPath());
  bool written = false;
  int rc = 0;
  std::string failedPath = path;
  CLibraryFile* symbolTwin = nullptr;
  CLibraryFile* packageTwin = nullptr;
  if (symbols->state == kChanged) {
    symbolTwin = LoadedTwin(GetSymbolLibraryRegistry(), path.c_str(), symbols);
    CloseFileOf(symbolTwin);
    if (CSymbolEditorApp* app = App()) app->MarkLibrariesChanged();
    rc = symbols->Write(nullptr);
    written = true;
  }
  CPackageLibrary* packages = context->packageLibrary;
  if (!rc && packages && packages->state == kChanged) {
    const std::string packagePath = PackagePathOf(path.c_str());
    bool write = true;
    if (context->packageLibraryUnreadable) {
      const std::string question = Format(kAskReplacePackages, packagePath.c_str());
      write = MsgBoxYesNoText(question.c_str(), kCaptionEditor, nullptr, 0) == MSGBOX_YES;
    }
    if (write) {
      if (!packages->GetPath().IsEmpty()) {
        packageTwin = LoadedTwin(GetPackageLibraryRegistry(), packages->GetPath(), packages);
        CloseFileOf(packageTwin);
      }
      if (packages->GetPath().IsEmpty()) {
        const int created = packages->CreateNew(packagePath.c_str());
        if (created && created != kErrCannotWrite) MsgBoxWarningId(static_cast<UINT>(created), packagePath.c_str());
        rc = packages->Write(packagePath.c_str());
      } else {
        rc = packages->Write(nullptr);
      }
      failedPath = packagePath;
      written = true;
      if (!rc) context->packageLibraryUnreadable = 0;
    }
  }
  if (!written)
    if (CSymbolEditorApp* app = App()) app->ShowStatusText(Text(kNotModified).c_str());
  UpdateLibraryUsers(symbolTwin, packageTwin, path);
  if (rc) {
    MsgBoxWarningId(static_cast<UINT>(rc), failedPath.c_str());
    return 1;
  }
  OfferLibraryConfiguration(context);
  return 0;
}

int CSymEditCommands::WriteOverLoadedCopy(CSymbolLibrary* library, const char* newPath) {
  if (!library) return 0;
  const CString path = newPath && *newPath ? CString(newPath) : library->GetPath();
  // Closed for good, not suspended: a suspended file keeps its place among
  // the path's holders and the library written here stays a reader.
  CLibraryFile* loaded = GetSymbolLibraryRegistry()->FindByPath(path);
  if (loaded == library) loaded = nullptr;
  if (loaded && loaded->file) loaded->file->Close();
  const int rc = library->Write(newPath);
  // The loaded copy, whose file is gone now, is read again from the file as
  // the write left it, and the open designs that use it take its symbols.
  CSymbolEditorApp* app = loaded ? App() : nullptr;
  const int refreshed = app ? app->RefreshLibraryUsers(loaded, nullptr) : 0;
  return rc ? rc : refreshed;
}

int CSymEditCommands::SaveLibraryAs(CSymEditContext* context, int, const char* name) {
  if (!context || !context->symbolLibrary) return 0;
  CSymbolLibrary* symbols = context->symbolLibrary;
  const std::string libraryExt = Text(kLibraryExtension, ".slb");
  const std::string packageExt = Text(kPackageExtension, ".plb");
  symbols->CloseFile();
  const std::string prompt = Text(kAskSaveAsName);
  const std::string title = Text(kCaptionSaveAs, "Save As");
  CSaveAsDlg dialog(prompt.c_str(), title.c_str(), name ? name : "", kLibraryFilter, libraryExt.c_str());
  if (dialog.Run(nullptr) != 1 || dialog.GetPath().empty()) return 1;
  std::string target = dialog.GetPath();
  const CString dir = PathGetDriveDir(target.c_str());
  if (!dir.IsEmpty() && !PathIsDirectory(dir)) {
    MsgBoxWarningId(kErrNoDirectory, target.c_str());
    return 1;
  }
  if (PathGetExt(target.c_str()).IsEmpty()) target += libraryExt;
  CString packagePathText(target.c_str());
  PathChangeExt(packagePathText, packageExt.c_str());
  const std::string packagePath = static_cast<const char*>(packagePathText);
  bool packageHeld = false;
  if (RequestLibraryFiles(target, packagePath, &packageHeld)) return 1;
  if (StoreSymbol(context)) {
    ReleaseLibraryFiles(target, packagePath, packageHeld);
    return 1;
  }
  // Only a Save As that goes on to write takes the file from a loaded copy
  // of the target: one the store stopped leaves that copy reading its file.
  CLibraryFile* symbolTwin = LoadedTwin(GetSymbolLibraryRegistry(), target.c_str(), symbols);
  CloseFileOf(symbolTwin);
  if (CSymbolEditorApp* app = App()) app->MarkLibrariesChanged();
  const std::string oldPath = static_cast<const char*>(symbols->GetPath());
  int rc = symbols->Write(target.c_str());
  std::string failed = target;
  CLibraryFile* packageTwin = nullptr;
  if (!rc && context->packageLibrary) {
    packageTwin = LoadedTwin(GetPackageLibraryRegistry(), packagePath.c_str(), context->packageLibrary);
    CloseFileOf(packageTwin);
    if (context->packageLibrary->GetPath().IsEmpty()) {
      const int created = context->packageLibrary->CreateNew(packagePath.c_str());
      if (created && created != kErrCannotWrite && created != kErrFileExists) rc = created;
    }
    if (!rc) rc = context->packageLibrary->Write(packagePath.c_str());
    failed = packagePath;
  }
  if (rc) {
    MsgBoxWarningId(static_cast<UINT>(rc), failed.c_str());
    if (CSymbolEditorApp* app = App()) app->ShowMessageViewer();
    // A loaded copy that gave up its file reads it again as it was left.
    UpdateLibraryUsers(symbolTwin, packageTwin, target);
    ReleaseLibraryFiles(target, packagePath, packageHeld || PathIsFile(packagePath.c_str()));
    return 1;
  }
  const CString newDir = PathGetDriveDir(target.c_str());
  if (!newDir.IsEmpty()) SetCurrentDirectory(newDir);
  UpdateLibraryUsers(symbolTwin, packageTwin, target);
  Copy(context->symbolLibraryPath, sizeof context->symbolLibraryPath, target.c_str());
  Copy(context->packageLibraryPath, sizeof context->packageLibraryPath, packagePath.c_str());
  OfferLibraryConfiguration(context);
  if (CSymbolEditorApp* app = App()) {
    app->RefreshSymbolWindow();
    app->LibraryPathChanged(symbols);
  }
  // The old names are no longer held.
  if (!oldPath.empty()) {
    IpcReleaseFile(oldPath.c_str(), kHoldMode);
    IpcReleaseFile(PackagePathOf(oldPath.c_str()).c_str(), kHoldMode);
  }
  return 0;
}
