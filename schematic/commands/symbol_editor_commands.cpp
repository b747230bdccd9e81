// The commands that open the symbol editor from a schematic: Edit Library
// (no library), the toolbar's Edit Symbol and Edit > Symbol (the library
// symbol of the first selected part), and Symbolize's row. Each asks first
// whether losing the undo information of displayed pages is acceptable.
#include "schematic/commands/symbol_editor_commands.h"

#include <string>

#include "schematic/app/app.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/commands/symbolize_commands.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/sch_object.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr UINT kNoSymbolSelected = 29077;  // "No symbol selected for editing"

// The library among list's that holds symbol (the same object); null.
CSymbolLibrary* HolderIn(const CLibraryList& list, CSymbol* symbol) {
  for (int i = 0; i < list.GetCount(); ++i) {
    auto* library = dynamic_cast<CSymbolLibrary*>(list.GetAt(i));
    CSymbol* held = nullptr;
    if (library && library->FindEntry(symbol->GetName(), &held) == 0 && held == symbol) return library;
  }
  return nullptr;
}

// The loaded library of the program that holds symbol, configured or
// opened for a design; null when none does.
CSymbolLibrary* LibraryOf(CSymbol* symbol) {
  if (!symbol) return nullptr;
  CSymbolLibraryRegistry* registry = GetSymbolLibraryRegistry();
  if (CSymbolLibrary* library = HolderIn(*registry, symbol)) return library;
  return HolderIn(registry->opened, symbol);
}

// The first selected object with a library symbol; null when none has one.
CSymbol* FirstSelectedSymbol(CPageEditContext* context) {
  for (CPtrDListNode* n = context ? context->selection.objects.GetHead() : nullptr; n; n = n->next)
    if (CSymbol* symbol = static_cast<CSchObject*>(n->data)->GetSymbol()) return symbol;
  return nullptr;
}

// Edit Symbol on the first selected part: its symbol in the editor when it
// belongs to a loaded library; else the editor on no library
// (showNoSymbol: the status bar says so instead).
int EditSelectedSymbol(CPageEditContext* context, bool showNoSymbol) {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!app || !app->ConfirmLibraryChange()) return 0;
  CSymbol* symbol = FirstSelectedSymbol(context);
  CSymbolLibrary* library = LibraryOf(symbol);
  if (!library) {
    if (showNoSymbol) {
      if (CMainStatusBar* bar = app->GetStatusBar()) bar->SetPromptId(kNoSymbolSelected);
    } else {
      OpenSymbolEditorOn(nullptr, nullptr);
    }
    return 0;
  }
  symbol->UpdateTextExtents();
  const std::string path = static_cast<const char*>(library->GetPath());
  OpenSymbolEditorOn(path.c_str(), symbol->GetName());
  return 0;
}

}  // namespace

int CSchematicCommands::OnEditLibrary(CPageEditContext*) {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!app || !app->ConfirmLibraryChange()) return 0;
  OpenSymbolEditorOn(nullptr, nullptr);
  return 0;
}

int CSchematicCommands::OnToolbarEditSymbol(CPageEditContext* context) { return EditSelectedSymbol(context, false); }

int CSchematicCommands::OnEditSymbol(CPageEditContext* context) { return EditSelectedSymbol(context, true); }

int CSchematicCommands::OnSymbolize(CPageEditContext* context) { return Symbolize(context); }
