// The Part menu's commands on the symbols of the open library: New, Get,
// Copy (from this or another library), Remove and the symbol wizard. Each
// leaves exactly one current symbol in the context and the selection empty.
#include <cstdio>
#include <string>

#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/controls/commdlg.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/dialogs/copy_part_dialogs.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/dialogs/library_browser_dialogs.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/output_device.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/symedit/symbol_wizard.h"

namespace {

constexpr int kHoldMode = 3;           // the application manager's mode for files held open
constexpr int kLibraryChanged = 2;     // a library's write state: changed and to be written

int RunWizardModally(CSymEditCommands* commands, CSymEditContext* context, CSymbol* symbol, CPackageDef* package) {
  CSymbolWizard wizard(commands, context, symbol, nullptr);
  wizard.SetPackage(package);
  return wizard.Run();
}

CSymEditCommands::WizardRunner g_wizardRunner = RunWizardModally;

void Copy(char* to, size_t size, const char* from) { std::snprintf(to, size, "%s", from ? from : ""); }

// The context's library as a copied symbol's base is looked up in.
class ContextLibraryLink : public CSymbolLibraryLink {
 public:
  explicit ContextLibraryLink(CSymbolLibrary* library) : m_library(library), m_path(library->GetPath()) {}
  CSymbol* FindSymbol(const char* name) override {
    CSymbol* found = nullptr;
    return m_library->FindEntry(name, &found) == 0 ? found : nullptr;
  }
  int SetAliases(CSymbol*, const char*) override { return 0; }
  const char* GetPath() const override { return m_path; }

 private:
  CSymbolLibrary* m_library;
  CString m_path;
};

// A symbol that becomes current: owned by the context unless it is the
// library's loaded one.
void MakeCurrent(CSymEditContext* c, CSymbol* symbol, bool owned) {
  c->symbol = symbol;
  c->ownsSymbol = owned;
}

void MakeFreshCurrent(CSymEditContext* c, const char* name) {
  auto* symbol = new CSymbol(name ? name : "");
  symbol->SetSize(40, 20);
  MakeCurrent(c, symbol, true);
}

// The current symbol object goes (the library's own stays with it), and
// with it what the drawing words point to.
void DropCurrent(CSymEditContext* c) {
  c->DropDrawingItems();
  c->DeleteOwnedSymbol();
  c->ownsSymbol = false;
}

void ClearDevice() {
  if (COutputDevice* device = GetCurrentOutputDevice()) device->EraseBackground(nullptr);
}

void ResetPinProposal(CSymEditContext* c) {
  c->drawing[CSymEditContext::kLastGraphic] = nullptr;
  c->drawing[CSymEditContext::kLastPin] = nullptr;
  Copy(c->nextPinName, sizeof c->nextPinName, "pin0");
  Copy(c->nextPinNumber, sizeof c->nextPinNumber, "0");
}

// The window drawn again with the current symbol: text extents measured
// on the current device, the symbol at the margin, selection mode.
void ShowCurrent(CSymEditContext* c) {
  if (c->symbol && GetCurrentOutputDevice()) {
    c->symbol->UpdateTextExtents();
    c->symbol->PaintInEditor(c->margin, nullptr);
  }
  c->mode = CSymEditContext::kModeSelect;
  if (c->window) c->window->RepaintWindow();
}

void EmptySelection(CSymEditContext* c, bool alsoDeleted) {
  c->selection.ClearSelection(1);
  c->lastPlaced.ClearSelection(0);
  if (alsoDeleted) c->deletedItems.ClearSelection(0);
}

// The changed current symbol is settled after the save question: 1 when
// it was cancelled. A symbol still changed (after No) goes, and the
// library's copy of its name is read again, with the symbols derived from
// it; dropNew also drops a current symbol the library has no entry for.
int SettleChangedSymbol(CSymEditCommands* commands, CSymEditContext* c, bool alsoDeleted, bool dropNew) {
  if (commands->AskSaveSymbol(c, 0) == 1) return 1;
  EmptySelection(c, alsoDeleted);
  CSymbolLibrary* library = c->symbolLibrary;
  CSymbol* symbol = c->symbol;
  if (!symbol || !library) return 0;
  const std::string name = symbol->GetName();
  const bool inLibrary = !name.empty() && library->GetIndex() && library->GetIndex()->FindEntry(name.c_str());
  if (symbol->GetState() == CSymbol::kChanged) {
    // Nothing may point into the symbol that goes: the items being drawn
    // and the last placed ones are forgotten. The library's own loaded
    // symbol is deleted by the reload.
    c->DropDrawingItems();
    c->DeleteOwnedSymbol();
    MakeCurrent(c, nullptr, false);
    if (inLibrary) {
      CSymbol* reread = nullptr;
      if (library->ReloadEntry(name.c_str(), &reread) == 0) MakeCurrent(c, reread, false);
    }
  } else if (dropNew && !inLibrary) {
    DropCurrent(c);
  }
  return 0;
}

// The other library of Copy lets go of its files at the application
// manager and is deleted; the context's own library stays.
void ReleaseOtherLibrary(CSymEditContext* c, CSymbolLibrary** other) {
  if (!*other || *other == c->symbolLibrary) {
    *other = nullptr;
    return;
  }
  const std::string path = static_cast<const char*>((*other)->GetPath());
  if (!path.empty() && (!c->symbolLibraryPath[0] || PathCompare(path.c_str(), c->symbolLibraryPath) != 0)) {
    IpcReleaseFile(path.c_str(), kHoldMode);
    CString packages(path.c_str());
    PathChangeExt(packages, ".plb");
    if (PathIsFile(packages)) IpcReleaseFile(packages, kHoldMode);
  }
  delete *other;
  *other = nullptr;
}

}  // namespace

CSymEditCommands::WizardRunner CSymEditCommands::SetWizardRunner(WizardRunner runner) {
  const WizardRunner previous = g_wizardRunner;
  g_wizardRunner = runner ? runner : RunWizardModally;
  return previous;
}

int CSymEditCommands::NewSymbol(CSymEditContext* c) {
  if (!c) return 0;
  if (SettleChangedSymbol(this, c, true, false)) return 0;
  DropCurrent(c);
  MakeFreshCurrent(c, "");
  ClearDevice();
  ResetPinProposal(c);
  ShowCurrent(c);
  return 1;
}

int CSymEditCommands::GetSymbol(CSymEditContext* c, const char* name) {
  if (!c || !c->symbolLibrary) return 0;
  if (SettleChangedSymbol(this, c, false, false)) return 0;
  std::string chosen = name ? name : "";
  if (!name) {
    CGetPartDlg dialog(c->symbolLibrary, nullptr, nullptr);
    if (dialog.Run(nullptr) != IDOK || dialog.GetName().empty()) {
      // The symbol set aside stays current.
      if (!c->symbol) MakeFreshCurrent(c, "");
      ShowCurrent(c);
      return 0;
    }
    chosen = dialog.GetName();
  }
  DropCurrent(c);
  CSymbol* loaded = nullptr;
  if (c->symbolLibrary->FindEntry(chosen.c_str(), &loaded) != 0)
    if (CSymbolEditorApp* app = GetSymbolEditorApp()) app->ShowMessageViewer();
  if (loaded)
    MakeCurrent(c, loaded, false);
  else
    MakeFreshCurrent(c, "");
  EmptySelection(c, true);
  ClearDevice();
  ResetPinProposal(c);
  ShowCurrent(c);
  return 0;
}

int CSymEditCommands::CopySymbol(CSymEditContext* c) {
  if (!c || !c->symbolLibrary) return 0;
  if (SettleChangedSymbol(this, c, true, true)) return 0;
  CSymbolLibrary* other = nullptr;
  std::string existing, newName;
  int answer = IDCANCEL;
  for (;;) {
    CCopyPartDlg dialog(c->symbolLibrary, other, 0, 0, 0, 0);
    answer = dialog.Run(nullptr);
    if (answer != kSelectLibraryId) {
      existing = dialog.GetExistingName();
      newName = dialog.GetNewName();
      break;
    }
    ReleaseOtherLibrary(c, &other);
    OpenSymbolLibraryForEdit(c, &other, nullptr);
  }
  DropCurrent(c);
  if (answer != IDOK) {
    ReleaseOtherLibrary(c, &other);
    MakeFreshCurrent(c, "");
    ShowCurrent(c);
    return 0;
  }
  existing = existing.substr(0, existing.find(' '));
  CSymbolLibrary* source = other ? other : c->symbolLibrary;
  CSymbol* found = nullptr;
  source->FindEntry(existing.c_str(), &found);
  if (!found) {
    ReleaseOtherLibrary(c, &other);
    MakeFreshCurrent(c, newName.c_str());
    ShowCurrent(c);
    return 0;
  }
  auto* copy = new CSymbol(newName.c_str());
  ContextLibraryLink link(c->symbolLibrary);
  const int rc = copy->AssignResolved(*found, 0, &link);
  copy->SetName(newName.c_str());
  MakeCurrent(c, copy, true);
  ResetPinProposal(c);
  copy->SetModified();
  c->symbolLibrary->modified = 1;
  // The copy no longer needs the other library: its base is the context's.
  ReleaseOtherLibrary(c, &other);
  ShowCurrent(c);
  if (rc) MsgBoxWarningId(static_cast<UINT>(rc), newName.c_str());
  return 0;
}

int CSymEditCommands::RemoveSymbols(CSymEditContext* c) {
  if (!c || !c->symbolLibrary) return 0;
  c->selection.ClearSelection(1);
  CSymbolLibrary* library = c->symbolLibrary;
  const std::string name = c->symbol ? c->symbol->GetName() : "";
  const bool listed = !name.empty() && library->GetIndex()->FindEntry(name.c_str());
  {
    CRemovePartDlg dialog(library, c->symbol);
    dialog.Run(nullptr);
  }
  const bool removed = listed && !library->GetIndex()->FindEntry(name.c_str());
  if (removed) library->state = kLibraryChanged;
  if (removed && !c->ownsSymbol) {
    // The library's symbol went with its entry: a fresh one takes over.
    MakeFreshCurrent(c, "");
    ResetPinProposal(c);
    ClearDevice();
  } else if (removed) {
    ClearDevice();
  }
  ShowCurrent(c);
  return 0;
}

int CSymEditCommands::RunSymbolWizard(CSymEditContext* c) {
  if (!c) return 0;
  if (AskSaveLibrary(c, 0) == 1) return 0;
  if (!NewSymbol(c)) return 0;
  // The wizard's package: a new one with gate type "1", in place of the
  // context's; the wizard holds it until its Finish or Cancel.
  NewPackage(c, 0);
  CPackageDef* package = c->package;
  c->package = nullptr;
  // The wizard owns the symbol and package until its Finish hands them
  // over; the context shows the symbol meanwhile.
  CSymbol* symbol = c->symbol;
  c->ownsSymbol = false;
  g_wizardRunner(this, c, symbol, package);
  return 0;
}
