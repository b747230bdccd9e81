// The program's side of opening the symbol editor from a schematic window
// (see commands/symbol_editor_commands.h).
#include "schematic/commands/symbol_editor_commands.h"

#include <strings.h>

#include "platform/framework/doctemplate.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/view/hier_node.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_library_commands.h"

void OpenSymbolEditorOn(const char* libraryPath, const char* symbolName) {
  if (CDrevnaApp* app = CDrevnaApp::Get())
    app->OpenSymbolEditorWindow(nullptr, libraryPath && *libraryPath ? symbolName : nullptr, libraryPath);
}

CEditWindow* CDrevnaApp::OpenSymbolEditorWindow(navigation::CHierNode* node, const char* symbolName,
                                                const char* libraryPath) {
  if (const CSymbolWindowState* state = node ? node->GetSymbolState() : nullptr) {
    if (!libraryPath && !state->libraryPath.empty()) libraryPath = state->libraryPath.c_str();
    if (!symbolName && !state->symbolName.empty()) symbolName = state->symbolName.c_str();
  }
  auto* view = dynamic_cast<CSymView*>(GetSymbolView(1));
  if (view) {
    if (view->GetEditWindow()) ActivateEditWindow(view->GetEditWindow());
  } else {
    OnNewSymbolLibrary();
    view = dynamic_cast<CSymView*>(GetSymbolView(1));
  }
  CEditWindow* window = view ? view->GetEditWindow() : nullptr;
  if (!window || !libraryPath || !*libraryPath) return window;
  window->MakeCurrent();
  window->BeginDrawing();
  CSymEditContext* context = view->GetContext();
  // The editor holds one library at a time: another one gives way after
  // its own save questions (Cancel or a failed open keeps it).
  int rc = 0;
  if (context && context->symbolLibrary && !IsCurrentSymbolLibrary(libraryPath)) {
    rc = view->OpenLibrary(libraryPath);
    // The document is the library's now: its title and the recent files
    // follow, as when the library is opened as a document.
    if (rc == 0) SetSymbolLibraryDocumentPath(context->symbolLibrary);
  }
  // The symbol is fetched as the editor's own Get fetches it: a changed
  // symbol it replaces is asked about first (Yes saves, No puts the
  // library's saved state back, Cancel keeps it current and loads nothing).
  if (rc == 0 && context && context->symbolLibrary && symbolName) {
    CSymEditCommands commands;
    commands.GetSymbol(context, symbolName);
  }
  window->EndDrawing();
  return window;
}

int CDrevnaApp::OpenSymbolLevel(navigation::CHierNode* level) {
  const CSymbolWindowState* state = level ? level->GetSymbolState() : nullptr;
  if (!state) return 1;
  const char* library = state->libraryPath.empty() ? nullptr : state->libraryPath.c_str();
  auto* view = dynamic_cast<CSymView*>(GetSymbolView(1));
  CSymEditContext* context = view ? view->GetContext() : nullptr;
  const bool sameLibrary =
      context && (library ? IsCurrentSymbolLibrary(library) != 0 : context->symbolLibraryPath[0] == '\0');
  // The editor holds one library at a time: another one open is asked to
  // save its changes first (a refusal keeps it, and the level is not
  // shown).
  if (!sameLibrary) {
    if (library)
      OpenDocumentFile(library);
    else
      OnNewSymbolLibrary();
    view = dynamic_cast<CSymView*>(GetSymbolView(1));
    context = view ? view->GetContext() : nullptr;
    if (!context || (library && !IsCurrentSymbolLibrary(library))) return 1;
  }
  // The window that edits the level's symbol keeps what the user changed
  // in it since; another symbol is asked to save its changes (by the load,
  // once) before the level's symbol is taken from the library again.
  auto showsSymbol = [&] {
    return context->symbol && strcasecmp(context->symbol->GetName(), state->symbolName.c_str()) == 0;
  };
  if (library && !state->symbolName.empty() && !showsSymbol()) {
    OpenSymbolEditorOn(library, state->symbolName.c_str());
    if (!showsSymbol()) return 1;
  }
  if (!view->GetEditWindow()) return 1;
  ActivateEditWindow(view->GetEditWindow());
  return 0;
}
