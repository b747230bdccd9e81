// The symbol editor's package definition commands: new, copy, get, edit,
// remove and the package class configuration, with the steps they share
// (the dialog on a working copy, the store that keeps derived packages
// bound, the package views of the symbols that use a package).
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/framework/commondlg.h"
#include "platform/kernel/namespace.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/dialogs/copy_part_dialogs.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/dialogs/library_browser_dialogs.h"
#include "schematic/dialogs/package_definition_dialog.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/package_classes.h"
#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/render/cursor_set.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/wizards/package_wizard.h"

namespace {

constexpr UINT kAskSavePackage = 28449;     // "Save changes to current symbol?"
constexpr UINT kCaptionNewSymbol = 28402;   // "New Symbol"
constexpr UINT kAskCreatePackage = 28431;   // "No package definition exists.  Create?"
constexpr UINT kCaptionEditPackage = 28432;  // "Edit Package Definition"
constexpr UINT kAskDefaultPins = 28433;     // "Use symbol information to create default pin assignments?"
constexpr UINT kPackageDefinition = 28435;  // "Package Definition"
constexpr UINT kCaptionGetPackage = 23861;  // "Get Package Definition"
constexpr UINT kCaptionCopyPackage = 23863;  // "Copy Package Definition"
constexpr UINT kLabelPackageName = 23864;   // "Pkg Name:"
constexpr UINT kLabelNewPackage = 23865;    // "New Pkg Name:"
constexpr UINT kLabelExistingPackage = 23866;  // "Existing Pkg Name:"
constexpr UINT kPackageExtension = 29304;   // ".plb"
constexpr UINT kPackageFilter = 29305;      // "Package Library Files (*.plb)|*.plb|All Files (*.*)|*.*|"

constexpr const char* kGateType = "1";
constexpr const char* kPackageType = "DIP14";

// The package editor window: the package wizard on a package, pins
// editable for a new one.
int RunWizard(CPackageDef* package, int isNew, CPackageLibrary* library) {
  return RunPackageWizard(package, isNew, library, 0, 0, 1);
}

int RunDefinitionDialog(CPackageDef* package, const char* caption, CPackageLibrary* library,
                        const std::vector<CPackageDef*>* pinSources) {
  CPackageDefDlg dialog(package, caption, 0, library, pinSources, &SchDiagReporter());
  return dialog.Run(nullptr);
}

// The commands start the editor and the dialog through these two pointers, so a replacement given
// to SetPackageEditorRun or SetPackageDialogRun takes effect on the next call. Both setters turn
// null into the default, so no call needs a null test.
PackageEditorRun g_packageEditor = RunWizard;
PackageDialogRun g_packageDialog = RunDefinitionDialog;

// A package loaded from the library belongs to its entry; any other one the
// context holds is the context's.
void SetCurrentPackage(CSymEditContext* context, CPackageDef* package) {
  // The old package is deleted unless it is the one being set again or belongs to the context's
  // library, whose entry would otherwise be left pointing at freed memory.
  CPackageDef* old = context->package;
  if (old && old != package && old->GetPackageLibrary() != context->packageLibrary) delete old;
  context->package = package;
}

void Warn(int code, const char* detail) {
  if (code) MsgBoxWarningId(static_cast<UINT>(code), detail);
}

// The loaded packages derived from name: bound to base, or (null) read
// again from their own bodies.
void RefreshDerivedPackages(CPackageLibrary* library, const char* name, CPackageDef* base) {
  if (library->HasDerivedEntry(name)) library->RefreshDerived(name, base);
}

// The text of name up to its first blank.
std::string FirstWord(const std::string& name) { return name.substr(0, name.find(' ')); }

// The package library a file dialog names: read when the file holds
// anything (its error shown), else empty with that path. Null when nothing
// was chosen.
CPackageLibrary* AskPackageLibrary() {
  const std::string extension = [] {
    bool found = false;
    std::string text = DialogText(kPackageExtension, &found);
    return found ? text : std::string(".plb");
  }();
  const std::string filter = DialogText(kPackageFilter);
  CFileDialog dialog(TRUE, extension.c_str(), "*", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter.c_str());
  char here[MAX_PATH] = "";
  GetCurrentDirectory(sizeof here, here);
  // folder has to stay alive until DoModal has returned, because the dialog structure holds just
  // the pointer to its characters.
  std::string folder = std::string(here) + "\\";
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return nullptr;
  const std::string path = static_cast<const char*>(dialog.GetPathName());
  auto* library = new CPackageLibrary;
  // A read error is shown, but the library object is returned all the same. The caller owns it;
  // CopyPackage keeps it in a unique_ptr.
  if (PathGetFileSize(path.c_str()) > 0) {
    Warn(library->Read(CPathName(path.c_str())), path.c_str());
  } else {
    library->OpenFile(path.c_str(), "rb");
  }
  return library;
}

}  // namespace

PackageEditorRun SetPackageEditorRun(PackageEditorRun run) {
  PackageEditorRun previous = g_packageEditor;
  g_packageEditor = run ? run : RunWizard;
  return previous;
}

PackageDialogRun SetPackageDialogRun(PackageDialogRun run) {
  PackageDialogRun previous = g_packageDialog;
  g_packageDialog = run ? run : RunDefinitionDialog;
  return previous;
}

// A non-empty COMPONENT value wins over the symbol's own name, so several symbols can share one
// package: symbol "7400A" with COMPONENT "7400" uses package "7400", and without that value
// "7400A".
std::string CSymEditCommands::PackageNameOf(const CSymbol& symbol) {
  const CAttribute* component = symbol.FindAttributeNamedLike("COMPONENT");
  if (component && component->GetValue() && component->GetValue()[0]) return component->GetValue();
  return symbol.GetName();
}

// With show zero, an unnamed package with the default gate type becomes the current one, unstored.
// Otherwise the editor runs first: finishing stores the package, any other result deletes it and
// leaves the context with no current package. The result is the store's code, which is zero after
// a cancel too.
int CSymEditCommands::NewPackage(CSymEditContext* context, int show) {
  if (!context || !context->packageLibrary) return 0;
  auto* package = new CPackageDef("", nullptr, nullptr);
  package->AddGateType(kGateType);
  int rc = 0;
  if (show) {
    if (g_packageEditor(package, 1, context->packageLibrary) == kWizardFinish) {
      rc = package->Store(nullptr, context->packageLibrary, nullptr, nullptr);
    } else {
      delete package;
      package = nullptr;
    }
  }
  SetCurrentPackage(context, package);
  Warn(rc, package ? package->GetName() : "");
  return rc;
}

// The loop shows the dialog again after a library was picked. That library lives no longer than
// this call, so the package is copied out of it before the return.
int CSymEditCommands::CopyPackage(CSymEditContext* context) {
  if (!context || !context->packageLibrary) return 0;
  CPackageLibrary* own = context->packageLibrary;
  std::unique_ptr<CPackageLibrary> other;
  for (;;) {
    CCopyPartDlg dialog(own, other ? other.get() : own, kCaptionCopyPackage, kLabelNewPackage, kLabelExistingPackage, 0);
    const int answer = dialog.Run(nullptr);
    if (answer == kSelectLibraryId) {
      if (CPackageLibrary* chosen = AskPackageLibrary()) other.reset(chosen);
      continue;
    }
    if (answer != IDOK) return 0;
    CPackageLibrary* source = other ? other.get() : own;
    const std::string existing = FirstWord(dialog.GetExistingName());
    CPackageDef* original = nullptr;
    int loadedNow = 0;
    int rc = source->GetPackage(existing.c_str(), &original, &loadedNow);
    if (!original) {
      Warn(rc ? rc : pkgcode::kPartNotFound, existing.c_str());
      return rc;
    }
    // The unique_ptr deletes the copy on return unless the library has taken it, which is so when
    // Store gave zero and the entry's loadedObject is this very copy. It is then released, since
    // two owners would delete it twice.
    auto copy = std::make_unique<CPackageDef>(dialog.GetNewName().c_str(), nullptr, nullptr);
    Warn(copy->CopyFrom(*original, own), dialog.GetNewName().c_str());
    rc = copy->Store(nullptr, own, nullptr, nullptr);
    Warn(rc, dialog.GetNewName().c_str());
    // A package the library took is the library's now.
    if (!rc && copy->GetPackageLibrary() == own && copy->entry && copy->entry->loadedObject == copy.get())
      copy.release();
    return rc;
  }
}

// A changed current package is settled before the chosen one is loaded: yes stores it, no drops
// it, and any other answer ends the command with nothing altered. The chosen package then goes to
// EditPackage.
int CSymEditCommands::GetPackage(CSymEditContext* context) {
  if (!context || !context->packageLibrary) return 0;
  CPackageLibrary* library = context->packageLibrary;
  const std::string caption = DialogText(kCaptionGetPackage);
  const std::string label = DialogText(kLabelPackageName);
  CGetPartDlg dialog(library, caption.c_str(), label.c_str());
  if (dialog.Run(nullptr) != IDOK) return 0;
  CPackageDef* current = context->package;
  if (current && current->state == CLibraryObject::kChanged) {
    const int answer = MsgBoxYesNoCancelId(kAskSavePackage, kCaptionNewSymbol, nullptr, 0);
    if (answer != MSGBOX_YES && answer != MSGBOX_NO) return 0;
    if (answer == MSGBOX_YES) {
      // The changes are kept: stored before another package is fetched.
      StorePackage(current, current->GetName(), context);
    } else {
      // The changes are dropped: the library's text of the package is read
      // again and the packages derived from it bound to that.
      const std::string name = current->GetName();
      // Noted before the detach, because the test for deletion further down asks where the package
      // belonged until now.
      const bool fromLibrary = current->GetPackageLibrary() == library;
      // Detached first, so that GetPackage reads the library's text instead of handing back the
      // changed object still loaded in the entry.
      current->DetachFromEntry();
      CPackageDef* reread = nullptr;
      int loadedNow = 0;
      // A package that was not stored yet has no entry to read. reread then stays null, and the
      // packages derived from it fall back to their own bodies.
      if (library->GetIndex()->FindEntry(name.c_str())) library->GetPackage(name.c_str(), &reread, &loadedNow);
      RefreshDerivedPackages(library, name.c_str(), reread);
      context->package = nullptr;
      if (fromLibrary || current->GetPackageLibrary() != library) delete current;
    }
  }
  CPackageDef* chosen = nullptr;
  int loadedNow = 0;
  const int rc = library->GetPackage(dialog.GetName().c_str(), &chosen, &loadedNow);
  if (rc)
    if (CSymbolEditorApp* app = GetSymbolEditorApp()) app->ShowMessageViewer();
  return EditPackage(context, chosen);
}

// Edits the given package or, for null, the one PackageNameOf gives for the current symbol,
// offering to create it when the library has none. startName keeps the name from before the
// dialog, so that StorePackage can tell a rename. A cancel returns 0, the same as success.
int CSymEditCommands::EditPackage(CSymEditContext* context, CPackageDef* package) {
  if (!context || !context->packageLibrary) return 0;
  CPackageLibrary* library = context->packageLibrary;
  std::string startName;
  int fromSymbol = 0;
  if (package) {
    startName = package->GetName();
  } else {
    if (!context->symbol) return 0;
    startName = PackageNameOf(*context->symbol);
    int loadedNow = 0;
    const int rc = library->GetPackage(startName.c_str(), &package, &loadedNow);
    if (rc == pkgcode::kPartNotFound) {
      if (MsgBoxOkCancelId(kAskCreatePackage, kCaptionEditPackage, nullptr, 0) != MSGBOX_OK) return 0;
      CPackageDef* made = nullptr;
      if (const int err = context->symbol->MakePackage(&made, startName.c_str(), 1, 0, kGateType, kPackageType)) {
        Warn(err, startName.c_str());
        return err;
      }
      std::unique_ptr<CPackageDef> owned(made);
      // The second argument is 1 for a symbol without pins, so that they can be entered in the
      // editor; a symbol with 14 pins gives 0.
      if (g_packageEditor(made, context->symbol->GetPinCount() == 0, library) != kWizardFinish) return 0;
      const int stored = StorePackage(made, startName.c_str(), context);
      if (!stored && made->GetPackageLibrary() == library && made->entry && made->entry->loadedObject == made)
        owned.release();
      return stored;
    }
    // A missing or unreadable base brings a warning but does not end the command, so the package
    // can still be edited. Should package be null here, RunPackageDialog answers IDCANCEL and
    // nothing is stored.
    if (rc == pkgcode::kAkoReadError || rc == pkgcode::kAkoNotFound) {
      Warn(rc, startName.c_str());
    } else if (rc || !package) {
      Warn(rc ? rc : pkgcode::kPartNotFound, startName.c_str());
      return rc;
    }
    fromSymbol = 1;
  }
  int answer = RunPackageDialog(context, package, fromSymbol);
  // Answer kEditAko moves on to the base. For A derived from B derived from C, it stores A and
  // opens B, then stores B and opens C. Cancelling at C does not undo what was stored for A and B.
  while (answer == CPackageDefDlg::kEditAko) {
    auto* base = static_cast<CPackageDef*>(package->base);
    if (base) {
      StorePackage(package, startName.c_str(), context);
      package = base;
      // startName has to follow the switch. With the old name left in place, StorePackage would
      // take the base for a renamed package and unbind those derived from the old name.
      startName = package->GetName();
    } else {
      Warn(pkgcode::kAkoNotFound, package->GetName());
    }
    answer = RunPackageDialog(context, package, 0);
  }
  if (answer != IDOK) return 0;
  return StorePackage(package, startName.c_str(), context);
}

// After the store, loaded packages derived from this name are bound to this object, so that they
// follow the edit. A null startName means that no rename is looked for.
int CSymEditCommands::StorePackage(CPackageDef* package, const char* startName, CSymEditContext* context) {
  if (!package || !context || !context->packageLibrary) return 0;
  CPackageLibrary* library = context->packageLibrary;
  const int rc = package->Store(nullptr, library, nullptr, nullptr);
  Warn(rc, package->GetName());
  const std::string name = package->GetName();
  // When "74LS" was renamed "74HC", the packages derived from "74LS" lose their base here, and
  // those derived from "74HC" are bound next. Names that differ in case alone do not count as a
  // rename.
  if (startName && strcasecmp(name.c_str(), startName) != 0) RefreshDerivedPackages(library, startName, nullptr);
  RefreshDerivedPackages(library, name.c_str(), package);
  return rc;
}

// The dialog edits a working copy, so a cancel leaves the package untouched. IDOK and kEditAko
// copy the edits back, and storing them is left to EditPackage. A null package gives IDCANCEL.
int CSymEditCommands::RunPackageDialog(CSymEditContext* context, CPackageDef* package, int fromSymbol) {
  if (!context || !package) return IDCANCEL;
  int copyError = 0;
  auto working = std::make_unique<CPackageDef>(*package, &copyError);
  const std::string title = DialogText(kPackageDefinition);
  char caption[512];
  std::snprintf(caption, sizeof caption, "%s %s - %s", package->GetName(), title.c_str(),
                context->packageLibrary ? static_cast<const char*>(context->packageLibrary->GetPath()) : "");
  std::vector<CPackageDef*> sources;
  if (!package->IsAko())
    sources = CollectPinSources(package, context->symbolLibrary, context->symbol, fromSymbol);
  const int answer = g_packageDialog(working.get(), caption, context->packageLibrary, &sources);
  // The views in sources were made for this dialog and belong to this method, so they are freed
  // whatever the answer was.
  DeleteAllPackages(&sources);
  if (answer == IDOK || answer == CPackageDefDlg::kEditAko) {
    Warn(package->CopyFrom(*working, nullptr), package->GetName());
    // A name the dialog gave the copy goes to the package's entry.
    if (package->entry && std::strcmp(working->GetName(), package->GetName()) != 0)
      package->entry->SetName(working->GetName(),
                              package->library ? package->library->names : nullptr);
    package->SetModified();
  }
  return answer;
}

// Makes a package view of each symbol whose package name matches, ignoring case. The views are new
// objects that the caller must free, as RunPackageDialog does.
std::vector<CPackageDef*> CSymEditCommands::CollectPinSources(CPackageDef* package, CSymbolLibrary* library,
                                                              CSymbol* current, int includeCurrent) {
  std::vector<CPackageDef*> sources;
  if (!package) return sources;
  CWaitShape wait;
  const char* wanted = package->GetName();
  // The result tells whether the name matched, not whether a view was made. The last step relies
  // on this: a current symbol that matched but gave no view is not tried a second time.
  auto add = [&](const CSymbol& symbol) {
    if (strcasecmp(PackageNameOf(symbol).c_str(), wanted) != 0) return false;
    CPackageDef* view = nullptr;
    symbol.MakePackage(&view, nullptr, 1, 0, kGateType, kPackageType);
    if (view) sources.push_back(view);
    return true;
  };
  bool currentMet = false;
  const int count = library ? library->CountNames(0) : 0;
  std::vector<const char*> names(static_cast<size_t>(count));
  int listed = count;
  if (count > 0 && library->GetNames(names.data(), &listed, 0)) {
    for (int i = 0; i < listed; ++i) {
      CSymbol* symbol = nullptr;
      // The symbol being edited stands in for the library's entry of the same name, so that its
      // unsaved pins are the ones offered.
      if (current && strcasecmp(names[static_cast<size_t>(i)], current->GetName()) == 0) {
        symbol = current;
        currentMet = true;
      } else if (library->FindEntry(names[static_cast<size_t>(i)], &symbol) != 0) {
        symbol = nullptr;
      }
      if (symbol) add(*symbol);
    }
  }
  // A current symbol that the library's list did not hold is tried here. With includeCurrent set
  // it is taken even if its package name does not match.
  if (current && !currentMet && !add(*current) && includeCurrent) {
    CPackageDef* view = nullptr;
    current->MakePackage(&view, nullptr, 1, 0, kGateType, kPackageType);
    if (view) sources.push_back(view);
  }
  return sources;
}

int CSymEditCommands::RemovePackages(CSymEditContext* context) {
  if (!context || !context->packageLibrary) return 0;
  CPackageLibrary* library = context->packageLibrary;
  CPackageDef* current = context->package;
  const std::string name = current ? current->GetName() : "";
  CRemovePackageDlg dialog(library, current);
  dialog.Run(nullptr);
  // The context drops its package when the index no longer has the name, and also when the package
  // had no name to look up.
  if (current && (name.empty() || !library->GetIndex()->FindEntry(name.c_str()))) {
    context->package = nullptr;
    // A removed entry that still had its package loaded went with it.
    if (current->flags & CLibraryObject::kOwnsEntry) delete current;
  }
  return 0;
}

int CSymEditCommands::ConfigurePackageClasses() { return GetPackageClasses().Edit(); }

// True means that no package was made, because of a null argument or a cancelled question; false
// means that *out holds a new package, which the caller owns.
bool CSymEditCommands::MakeDefaultPackage(const char* name, CSymbol* symbol, CPackageDef** out, int ask) {
  if (out) *out = nullptr;
  if (!symbol || !out) return true;
  bool assignments = true;
  // Without pins there is nothing to assign, so no question is put. Answering no still makes the
  // package, with an empty pinout.
  if (ask && symbol->GetPinCount() > 0) {
    const int answer = MsgBoxYesNoCancelId(kAskDefaultPins, kCaptionEditPackage, nullptr, 0);
    if (answer != MSGBOX_YES && answer != MSGBOX_NO) return true;
    assignments = answer == MSGBOX_YES;
  }
  auto* package = new CPackageDef(name ? name : "", nullptr, nullptr);
  package->AddGateType(kGateType);
  auto type = std::make_unique<CPkgType>(kPackageType);
  auto block = std::make_unique<CGatePinout>();
  block->gateTypeName = kGateType;
  // The pinout refers to the package's own gate type, so AddGateType has to come before this
  // lookup.
  block->gateType = package->FindGateType(kGateType);
  for (int i = 0; assignments && i < symbol->GetPinCount(); ++i) {
    const CSymbolPin* pin = symbol->GetPin(i);
    CPackagePin* assignment = block->AddPin(pin->GetName());
    // A pin "A" numbered "3" becomes an assignment "A" with "3"; a pin whose number is null gets
    // an empty string.
    const char* number = pin->GetPinNumber();
    assignment->SetNumber(number ? number : "", 0);
  }
  type->pinouts.push_back(std::move(block));
  package->AppendPkgType(std::move(type));
  *out = package;
  return false;
}
