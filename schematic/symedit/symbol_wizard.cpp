// The symbol wizard's Finish and Cancel and its spacer pins.
#include "schematic/symedit/symbol_wizard.h"

#include <strings.h>

#include <cstdio>
#include <vector>

#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/kernel/strings.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/display_map.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

// A placeholder pin of the wizard's layout: it writes nothing, so that it
// never reaches a library even when one is left in the symbol.
class CSpacerPin : public CSymbolPin {
 public:
  explicit CSpacerPin(const char* name) : CSymbolPin(name, 'z', nullptr) {}
  // A copied spacer pin stays a spacer pin, so the copy writes nothing either.
  CSymbolPin* Clone() const override {
    auto* copy = new CSpacerPin(GetName());
    copy->AssignFrom(*this);
    return copy;
  }
  int Write(CManagedFile*) const override { return 0; }
};

CSymbolWizard::PageFactory g_firstPage = nullptr;

void ShowError(int code, const char* path) { MsgBoxWarningId(static_cast<UINT>(code), path); }

}  // namespace

// Answers the factory set before, so that a caller can put it back afterwards.
CSymbolWizard::PageFactory CSymbolWizard::SetFirstPageFactory(PageFactory factory) {
  PageFactory previous = g_firstPage;
  g_firstPage = factory;
  return previous;
}

CSymbolWizard::CSymbolWizard(CSymEditCommands* commands, CSymEditContext* context, CSymbol* symbol,
                             const char* targetPath)
    : CWizard(1, 1, 0),
      m_commands(commands),
      m_context(context),
      m_symbol(symbol),
      m_targetPath(targetPath ? targetPath : ""),
      m_spacerPrefix(kSpacerPrefix) {}

// A symbol or package the context still points to is left to the context: the wizard drops its own
// pointer first, or the context would keep a pointer to a deleted object.
CSymbolWizard::~CSymbolWizard() {
  if (m_context && m_context->symbol == m_symbol) m_symbol = nullptr;
  if (m_context && m_context->package == m_package) m_package = nullptr;
  delete m_symbol;
  delete m_package;
}

// Takes ownership. The package held before is deleted, unless the same pointer is set again; null
// just drops it.
void CSymbolWizard::SetPackage(CPackageDef* package) {
  if (package != m_package) delete m_package;
  m_package = package;
}

IWizardPage* CSymbolWizard::CreateFirstPage() { return g_firstPage ? g_firstPage(this) : nullptr; }

CSymbolPin* CSymbolWizard::NewSpacerPin() const {
  char name[120] = "";
  const int count = m_symbol ? m_symbol->GetPinCount() : 0;
  // With count pins, count + 1 names are tried, and a pin can take up only one of them, so the
  // loop ends on a free name. With two pins holding the numbers 0 and 1, the third try, 2, is
  // free. The pin is not added here, so a second call before it is added gives the same name.
  for (int n = 0; n <= count; ++n) {
    std::snprintf(name, sizeof name, "%s%d>", m_spacerPrefix.c_str(), n);
    if (!m_symbol || !m_symbol->HasPinNamed(name)) break;
  }
  auto* pin = new CSpacerPin(name);
  pin->GetNameText()->GetAttrRef().SetDefaults(&GetDisplayMap().GetItem(0).m_attrs);
  return pin;
}

bool CSymbolWizard::IsSpacerPin(const CSymbolPin* pin) const {
  // Goes by the start of the name, ignoring case, and not by the pin's class: DropSpacerPins also
  // deletes an ordinary pin whose name begins with the prefix.
  return pin && strncasecmp(pin->GetName(), m_spacerPrefix.c_str(), m_spacerPrefix.size()) == 0;
}

void CSymbolWizard::DropSpacerPins() {
  if (!m_symbol) return;
  auto* kept = new std::vector<CSymbolPin*>;
  for (int i = 0; i < m_symbol->GetPinCount(); ++i)
    if (!IsSpacerPin(m_symbol->GetPin(i))) kept->push_back(m_symbol->GetPin(i));
  // The old array and the pins left out of the new one are deleted.
  m_symbol->SetPins(kept, m_context ? m_context->symbolLibrary : nullptr);
}

int CSymbolWizard::Finish() {
  if (!m_commit) return Cancel();
  CSymEditContext* c = m_context;
  // The spacers go before any step that can stop Finish, so after a return of 0 the wizard's
  // symbol no longer has them.
  DropSpacerPins();
  const std::string target = m_targetPath;
  // A target without a drive, or on a drive whose root is not there, skips the whole block; the
  // symbol then goes into the library the context already has open.
  const CString drive = PathGetDrive(target.c_str());
  if (!target.empty() && !drive.IsEmpty() && PathIsDirectory(drive + "\\")) {
    // The context lets go of the wizard's own symbol and package first.
    if (c->symbol == m_symbol) c->symbol = nullptr;
    if (c->package == m_package) c->package = nullptr;
    CString packagePath(target.c_str());
    PathChangeExt(packagePath, ".plb");
    if (PathIsFile(target.c_str())) {
      // A target the context already has open is used as it is, without opening it again.
      const bool open = c->symbolLibrary && c->symbolLibraryPath[0] && PathCompare(c->symbolLibraryPath, target.c_str()) == 0;
      if (!open && m_commands->OpenSymbolLibraryForEdit(c, nullptr, target.c_str())) return 0;
    } else {
      m_commands->NewLibrary(c, 0);
      // A library that cannot be written stops Finish: the symbol stays
      // with the wizard rather than going into a library without a file.
      if (m_package) {
        // The package library is made first, and only when there is a package. 0 means success, so
        // Write runs only after CreateNew worked, and the first error code is the one shown.
        int rc = c->packageLibrary->CreateNew(packagePath);
        if (!rc) rc = c->packageLibrary->Write(nullptr);
        if (rc) {
          ShowError(rc, packagePath);
          return 0;
        }
      }
      int rc = c->symbolLibrary->CreateNew(target.c_str());
      if (!rc) rc = c->symbolLibrary->Write(nullptr);
      if (rc) {
        ShowError(rc, target.c_str());
        return 0;
      }
      std::snprintf(c->symbolLibraryPath, sizeof c->symbolLibraryPath, "%s", target.c_str());
    }
    // What the context showed before goes.
    if (c->symbol != m_symbol) c->DeleteOwnedSymbol();
    // Cleared so that the handover below does not find the old symbol here.
    c->symbol = nullptr;
    if (c->package && c->package != m_package && c->package->GetPackageLibrary() != c->packageLibrary)
      delete c->package;
    c->package = nullptr;
    if (CSymbolEditorApp* app = GetSymbolEditorApp()) app->AddToRecentFiles(target.c_str());
  }
  if (c->symbol != m_symbol) c->DeleteOwnedSymbol();
  c->symbol = m_symbol;
  c->ownsSymbol = true;
  // From here the context owns the symbol and the wizard's destructor has nothing to delete, so
  // the steps below use c->symbol.
  m_symbol = nullptr;
  // A package must carry the symbol's name, ignoring case. If the symbol became "AMP2" while the
  // package is still "AMP", the package is deleted and a new one made from the symbol; if that
  // fails, Finish goes on without a wizard package.
  if (m_package && lstrcmpi(m_package->GetName(), c->symbol->GetName()) != 0) {
    delete m_package;
    m_package = nullptr;
    CPackageDef* made = nullptr;
    if (c->symbol->MakePackage(&made, nullptr, 1, 1, "1", "DIP14") == 0) m_package = made;
  }
  if (m_package) {
    // A package that belongs to the context's package library is left to that library; only one
    // from elsewhere is deleted.
    if (c->package && c->package != m_package && c->package->GetPackageLibrary() != c->packageLibrary)
      delete c->package;
    c->package = m_package;
    m_package = nullptr;
  }
  // A failed store is shown but does not stop Finish: the context already owns symbol and package,
  // and the result is still 1.
  if (c->packageLibrary && c->package)
    if (int rc = c->package->Store(nullptr, c->packageLibrary, nullptr, nullptr)) ShowError(rc, c->package->GetName());
  if (c->symbolLibrary && c->symbol)
    if (int rc = CSymEditCommands::StoreSymbolInLibrary(c->symbolLibrary, c->symbol))
      ShowError(rc, c->symbol->GetName());
  if (CSymbolEditorApp* app = GetSymbolEditorApp()) app->RefreshSymbolWindow();
  // The new symbol is shown whole.
  if (m_commands) m_commands->ZoomFit(c);
  return 1;
}

// Also the way out of Finish when the commit flag is 0. Whichever symbol the context showed, its
// own or the wizard's, is replaced; the package definition is left for the destructor.
int CSymbolWizard::Cancel() {
  CSymEditContext* c = m_context;
  if (c->symbol == m_symbol) {
    c->mode = CSymEditContext::kModeSelect;
    // Cleared while the symbol still exists, as it is deleted just below.
    c->selection.ClearSelection(0);
  } else {
    c->DeleteOwnedSymbol();
  }
  delete m_symbol;
  // Keeps the destructor from deleting the symbol a second time.
  m_symbol = nullptr;
  auto* fresh = new CSymbol("");
  fresh->SetSize(40, 20);
  c->symbol = fresh;
  c->ownsSymbol = true;
  if (CSymbolEditorApp* app = GetSymbolEditorApp()) app->ShowStatusText("");
  return 1;
}
