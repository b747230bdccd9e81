// The program's side of opening the symbol editor from a schematic window
// (see commands/symbol_editor_commands.h).
#include "schematic/commands/symbol_editor_commands.h"

#include <memory>

#include "platform/framework/doctemplate.h"
#include "schematic/app/app.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/library/symbol_library.h"
#include "schematic/symedit/symbol.h"
#include "schematic/symedit/symbol_edit_context.h"

void OpenSymbolEditorOn(const char* libraryPath, const char* symbolName) {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!app) return;
  if (!libraryPath || !*libraryPath) {
    app->OnEditLibrary();
    return;
  }
  CSymView* view = nullptr;
  if (app->IsCurrentSymbolLibrary(libraryPath)) {
    view = dynamic_cast<CSymView*>(app->GetSymbolView(1));
  } else if (app->symbolTemplate) {
    CDocument* doc = app->symbolTemplate->OpenDocumentFile(libraryPath, TRUE);
    auto* symbolDoc = dynamic_cast<CSymDoc*>(doc);
    view = symbolDoc ? symbolDoc->GetSymbolView() : nullptr;
  }
  CSymEditContext* context = view ? view->GetContext() : nullptr;
  if (!context || !context->symbolLibrary || !symbolName) return;
  CSymbol* stored = nullptr;
  if (context->symbolLibrary->FindEntry(symbolName, &stored) != 0 || !stored) return;
  auto copy = std::make_unique<CSymbol>(stored->GetName());
  if (copy->AssignResolved(*stored, 0, nullptr) != 0) return;
  copy->SetState(CSymbol::kStored);
  context->DeleteOwnedSymbol();
  context->symbol = copy.release();
  context->ownsSymbol = true;
  context->selection.ForgetItems();
  view->Invalidate();
}

