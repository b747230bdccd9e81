// Single symbols and package definitions in files of their own: the export
// dialogs, and the import of a ".sym" or ".pkg" file into an entry of the
// open library. An import replaces an entry only after its file was read
// whole; a file that cannot be read leaves an existing entry as it was, and
// so does a symbol or package whose body cannot be written whole.
#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "schematic/dialogs/import_dialog.h"
#include "schematic/dialogs/import_export_dialogs.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/render/cursor_set.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

constexpr int kErrCannotOpen = 3002;        // "Library initialization error: restart"
constexpr int kErrPackageFileOpen = 1033;   // the package reader's "Cannot open file: "
constexpr UINT kAskDuplicate = 28403;       // "This name matches one already in the library: Continue?"
constexpr UINT kCaptionDuplicate = 28404;   // "Duplicate Name"
constexpr UINT kAskAkoBase = 28405;         // "A symbol with this name is an AKO base part: Continue?"
constexpr UINT kCaptionAkoBase = 28406;     // "AKO Base Part"
constexpr UINT kCaptionImportPackage = 23860;  // "Import Package Definition"
constexpr UINT kCaptionExportPackage = 23862;  // "Export Package Definition"
constexpr UINT kLabelPackageName = 23864;   // "Pkg Name:"

enum class Answer { kGoOn, kAskAgain, kStop };

// The question before an import into a name the library has: the AKO base
// question when entries derive from it, else the duplicate question.
Answer AskReplace(bool derived) {
  const int answer = derived ? MsgBoxYesNoCancelId(kAskAkoBase, kCaptionAkoBase, nullptr, 0)
                             : MsgBoxYesNoCancelId(kAskDuplicate, kCaptionDuplicate, nullptr, 0);
  if (answer == MSGBOX_YES) return Answer::kGoOn;
  return answer == MSGBOX_NO ? Answer::kAskAgain : Answer::kStop;
}

// A reader's failure: the details went to the message viewer, which comes
// to the top; any other code is shown with the name.
void ReportReadFailure(int code, const char* name) {
  if (code == CSymbol::kErrInvalidFormat || code == CSymbol::kErrReadIn || code == CSymbol::kErrPinsSection ||
      code == pkgcode::kReadError) {
    if (CSymbolEditorApp* app = GetSymbolEditorApp()) app->ShowMessageViewer();
  } else {
    MsgBoxWarningId(static_cast<UINT>(code), name);
  }
}

// The symbol of the file at path, named name: 0 and *out, or the code.
int ReadSymbolFile(const std::string& path, const std::string& name, CSymbolLibrary* library,
                   std::unique_ptr<CSymbol>* out, std::vector<std::string>* aliases) {
  CManagedFile file(CPathName(path.c_str()), "r");
  if (file.m_state == MF_STATE_FAILED) return kErrCannotOpen;
  char line[kIndexLineMax + 2];
  int code = 0;
  if (!file.ReadLine(line, sizeof line, &code)) return CSymbol::kErrEndOfFile;
  auto symbol = std::make_unique<CSymbol>(name.c_str());
  symbol->SetEntryName(name.c_str());
  symbol->ReadText(&file, line, sizeof line, &code, library->CreateLink(nullptr).get());
  file.Close();
  if (code) return code;
  symbol->SetName(name.c_str());
  symbol->SetEntryName(name.c_str());
  symbol->UpdateTextExtents();
  // The header's aliases come along into the new entry.
  aliases->clear();
  std::string alias;
  for (const char* p = symbol->GetAliases();; ++p) {
    if (*p == ',' || *p == '\0') {
      if (!alias.empty()) aliases->push_back(alias);
      alias.clear();
      if (*p == '\0') break;
    } else {
      alias += *p;
    }
  }
  *out = std::move(symbol);
  return 0;
}

// A library entry's symbol replaced by symbol's text, already written whole
// into body: the old entry (and its loaded symbol) taken out, a new one made
// that takes the body, the symbols derived from the name bound to the
// library's copy of the new one.
int ReplaceLibrarySymbol(CSymbolLibrary* library, CSymbol* symbol, CManagedFile* body, long length,
                         const std::vector<std::string>& aliases) {
  const std::string name = symbol->GetName();
  const bool derived = library->HasDerivedEntry(name.c_str());
  if (CLibEntry* old = library->GetIndex()->FindEntry(name.c_str())) {
    if (derived) library->RebindAko(name.c_str(), nullptr);
    library->UnloadEntry(old);
    library->RemoveEntry(name.c_str());
  }
  if (int rc = CSymEditCommands::AttachSymbolBody(library, symbol, body, length)) return rc;
  if (CLibEntry* entry = library->GetIndex()->FindEntry(name.c_str()); entry && !aliases.empty()) {
    std::vector<const char*> texts;
    for (const std::string& a : aliases) texts.push_back(a.c_str());
    entry->SetAliases(texts.data(), static_cast<int>(texts.size()), library->names);
  }
  if (derived) {
    CSymbol* copy = nullptr;
    if (library->FindEntry(name.c_str(), &copy) == 0) library->RebindAko(name.c_str(), copy);
  }
  return 0;
}

// Hands the body file package's own entry holds to the library's entry of
// its name, its own entry added when the library has none, as a store into
// the library leaves it. Whether the package is the library's loaded one
// now (else it stays the caller's).
bool JoinLibrary(CPackageDef* package, CPackageLibrary* library) {
  CLibEntry* entry = package->entry;
  CManagedFile* body = entry->stream;
  const long length = entry->length;
  // The body has one owner: the entry that takes it.
  entry->stream = nullptr;
  entry->ownsSpool = 0;
  package->library = library;
  library->AttachBody(package->GetName(), body, length, entry, nullptr);
  if (library->GetIndex()->FindEntry(package->GetName()) != entry) return false;
  package->flags &= ~CLibraryObject::kOwnsEntry;
  entry->loadedObject = package;
  return true;
}

}  // namespace

int CSymEditCommands::ExportSymbols(CSymEditContext* context) {
  if (!context || !context->symbolLibrary) return 0;
  CExportPartsDlg dialog(context->symbolLibrary);
  dialog.Run(nullptr);
  return 0;
}

int CSymEditCommands::ExportPackages(CSymEditContext* context) {
  if (!context || !context->packageLibrary) return 0;
  CExportPackagesDlg dialog(context->packageLibrary, kCaptionExportPackage);
  dialog.Run(nullptr);
  return 0;
}

int CSymEditCommands::ImportSymbol(CSymEditContext* context) {
  if (!context || !context->symbolLibrary) return 0;
  CSymbolLibrary* library = context->symbolLibrary;
  int result = 0;
  for (;;) {
    CImportDlg dialog(library, ".sym", nullptr);
    if (dialog.Run(nullptr) != IDOK) break;
    const std::string path = dialog.GetPathName();
    const std::string name = dialog.GetPartName();
    if (name.empty()) break;
    const bool existed = library->GetIndex()->FindEntry(name.c_str()) != nullptr;
    bool intoAnother = false;
    if (existed) {
      const Answer answer = AskReplace(library->HasDerivedEntry(name.c_str()));
      if (answer == Answer::kAskAgain) continue;
      if (answer == Answer::kStop) break;
      intoAnother = !context->symbol || strcasecmp(name.c_str(), context->symbol->GetName()) != 0;
    }
    // Only the symbol being replaced is offered for saving first.
    if (!intoAnother && AskSaveSymbol(context, 0) == 1) continue;
    context->selection.ClearSelection(1);
    CWaitShape wait;
    context->drawing[CSymEditContext::kLastGraphic] = nullptr;
    context->drawing[CSymEditContext::kLastPin] = nullptr;
    std::unique_ptr<CSymbol> imported;
    std::vector<std::string> aliases;
    result = ReadSymbolFile(path, name, library, &imported, &aliases);
    if (result) {
      ReportReadFailure(result, result == kErrCannotOpen ? path.c_str() : name.c_str());
      // An entry of that name keeps what it had; a new name is reserved by
      // an empty symbol.
      if (existed) break;
      imported = std::make_unique<CSymbol>(name.c_str());
      imported->SetEntryName(name.c_str());
      aliases.clear();
    }
    // The body is written whole before the old entry is touched: a write
    // that fails leaves the library and the current symbol as they were.
    CManagedFile* body = nullptr;
    long length = 0;
    int stored = CSymEditCommands::WriteSymbolBody(imported.get(), &body, &length);
    if (!stored) {
      // A current symbol derived from the entry being replaced lets go of
      // it before the library's copy goes.
      if (CSymbol* current = context->symbol; current && current->GetAkoBase())
        if (CLibEntry* old = library->GetIndex()->FindEntry(name.c_str());
            old && current->GetAkoBase() == library->LoadedSymbol(old))
          current->ReleaseAkoBase(false);
      stored = ReplaceLibrarySymbol(library, imported.get(), body, length, aliases);
    }
    if (stored) {
      EnsureFileCodeTexts();
      MsgBoxWarningId(static_cast<UINT>(stored), name.c_str());
      if (!result) result = stored;
      break;
    }
    context->DeleteOwnedSymbol();
    context->symbol = imported.release();
    context->ownsSymbol = true;
    context->symbol->SetModified();
    if (CSymbolEditorApp* app = GetSymbolEditorApp()) {
      app->MarkLibrariesChanged();
      app->RefreshSymbolWindow();
    }
    break;
  }
  std::snprintf(context->nextPinName, sizeof context->nextPinName, "pin0");
  std::snprintf(context->nextPinNumber, sizeof context->nextPinNumber, "0");
  return result;
}

int CSymEditCommands::ImportPackage(CSymEditContext* context) {
  if (!context || !context->packageLibrary) return 0;
  CPackageLibrary* library = context->packageLibrary;
  const std::string label = DialogText(kLabelPackageName);
  const std::string caption = DialogText(kCaptionImportPackage);
  for (;;) {
    CImportDlg dialog(library, ".pkg", label.c_str(), caption.c_str());
    if (dialog.Run(nullptr) != IDOK) return 0;
    const std::string path = dialog.GetPathName();
    const std::string name = dialog.GetPartName();
    if (name.empty()) return 0;
    CLibEntry* old = library->GetIndex()->FindEntry(name.c_str());
    if (old) {
      const Answer answer = AskReplace(library->HasDerivedEntry(name.c_str()));
      if (answer == Answer::kAskAgain) continue;
      if (answer == Answer::kStop) return 0;
    }
    CWaitShape wait;
    int code = 0;
    std::unique_ptr<CPackageDef> imported(ReadPackageFile(path.c_str(), &code, library, name.c_str()));
    if (code == kErrPackageFileOpen) code = kErrCannotOpen;
    if (code || !imported) {
      if (!code) code = CSymbol::kErrInvalidFormat;
      ReportReadFailure(code, code == kErrCannotOpen ? path.c_str() : name.c_str());
      // An entry of that name keeps what it had; a new name is reserved by
      // an empty package.
      if (old) return code;
      imported = std::make_unique<CPackageDef>(name.c_str(), nullptr, nullptr);
    }
    // The body is written whole into a file of its own before the old entry
    // is touched: a write that fails leaves the library as it was.
    imported->library = nullptr;
    imported->SetModified();
    if (const int stored = imported->Store(nullptr, nullptr, nullptr, nullptr)) {
      EnsureFileCodeTexts();
      MsgBoxWarningId(static_cast<UINT>(stored), name.c_str());
      return code ? code : stored;
    }
    // The old entry leaves before the new one joins, so that the new
    // package gets an entry of its own; its loaded package lives on until
    // the derived ones are bound to the new one.
    CPackageDef* oldPackage = old ? static_cast<CPackageDef*>(old->loadedObject) : nullptr;
    if (old) {
      if (context->package == oldPackage) context->package = nullptr;
      library->RemoveEntry(name.c_str());
    }
    CPackageDef* joined = JoinLibrary(imported.get(), library) ? imported.release() : nullptr;
    if (library->HasDerivedEntry(name.c_str())) library->RefreshDerived(name.c_str(), joined);
    delete oldPackage;
    return code;
  }
}
