// The symbol-editing command bracket, the active symbol window and the
// release of closed symbol libraries.
#include "schematic/symedit/symbol_edit_links.h"

#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/pathname.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/symedit/symbol_edit_window.h"

namespace {

CSymbolEditorApp* g_app = nullptr;
CSymbolEditState g_state;

// The application manager's mode for a file held for writing.
constexpr int kReleaseMode = 3;

// Answers exactly 0 or 1, also for a null document or one without a library, so that the values
// taken at both ends of a command can be compared directly.
int LibraryModified(CSymbolDocument* document) {
  CSymbolLibrary* library = document ? document->GetLibrary() : nullptr;
  return library && library->state == CLibraryFile::kOwnBodies ? 1 : 0;
}

int SymbolModified(CSymbolDocument* document) {
  CSymbol* symbol = document ? document->GetSymbol() : nullptr;
  return symbol && symbol->GetState() == CSymbol::kChanged ? 1 : 0;
}

}  // namespace

CSymbolEditorApp* SetSymbolEditorApp(CSymbolEditorApp* app) {
  CSymbolEditorApp* previous = g_app;
  g_app = app;
  return previous;
}

CSymbolEditorApp* GetSymbolEditorApp() { return g_app; }

CSymbolEditWindow* ActiveEditWindow() { return g_app ? g_app->GetActiveEditWindow() : nullptr; }

CSymbolDocument* ActiveSymbolDocument() {
  CSymbolEditWindow* window = ActiveEditWindow();
  return window ? window->GetSymbolDocument() : nullptr;
}

CSymbolEditState& GetSymbolEditState() { return g_state; }

// The states are noted before anything is refreshed. There is one record for the program, so a
// second begin before the matching end replaces the first one's values.
void BeginSymbolCommand(CSymbolEditWindow* window, CSymbolDocument* document, int refresh) {
  g_state.libraryWasModified = LibraryModified(document);
  g_state.symbolWasModified = SymbolModified(document);
  if (window) window->RefreshToolState();
  if (!refresh) return;
  if (g_app) g_app->RefreshSelectionState();
  // The active document is looked up anew and need not be the document passed in.
  if (CSymbolDocument* active = ActiveSymbolDocument()) active->RedrawOriginMark();
}

void EndSymbolCommand(CSymbolEditWindow* window, CSymbolDocument* document, int setMode, int mode) {
  // Any difference counts, in both directions: a command that saves takes a state from 1 to 0 and
  // refreshes the mark just as an edit from 0 to 1 does.
  if (g_state.libraryWasModified != LibraryModified(document) || g_state.symbolWasModified != SymbolModified(document))
    if (CSymbolDocument* active = ActiveSymbolDocument()) active->RefreshModifiedMark();
  if (setMode) {
    if (document) document->SetMode(mode);
    if (g_app) g_app->SetMode(mode);
  }
  if (window) window->RefreshToolState();
}

// Reads the path from the library, so it has to be called before that object is deleted.
int ReleaseLibraryFiles(CSymbolLibrary* library, CSymbolEditWindow* window) {
  if (!library) return 0;
  const CString path = library->GetPath();
  if (path.IsEmpty()) return 0;
  CSymbolDocument* document = window ? window->GetSymbolDocument() : nullptr;
  CSymbolLibrary* own = document ? document->GetLibrary() : nullptr;
  // Paths are compared, not pointers: another library object for the same file also counts, and
  // releasing it would give up the file that the window's document still uses.
  if (own && PathCompare(own->GetPath(), path) == 0) return 0;
  IpcReleaseFile(path, kReleaseMode);
  // The extension is changed in a copy, so "amp" with any extension becomes "amp.plb"; it is
  // released only if that file exists.
  CString packages = path;
  PathChangeExt(packages, ".plb");
  if (PathIsFile(packages)) IpcReleaseFile(packages, kReleaseMode);
  return 0;
}
