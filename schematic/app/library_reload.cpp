// Library reload: a library file that changed on disk is read again, the
// new object takes the old one's place in the application's lists and in
// the open designs' own lists, and every open design binds its symbol
// instances again, after which the old object goes as soon as nothing of
// the program holds one of its symbols. Also the questions that guard
// operations which cannot be undone.
#include <unordered_set>
#include <vector>

#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "common/timestamp.h"
#include "platform/framework/cstring.h"
#include "platform/framework/doctemplate.h"
#include "schematic/app/app.h"
#include "schematic/app/app_contents.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/page_index.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/sch_object.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/shell/part_browser.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr int kSymbolDefinitionChanged = 2907;
constexpr UINT kUpdatingSchematics = 28439;
constexpr UINT kIrreversible = 29170;
constexpr UINT kIrreversibleLosesUndo = 29171;
constexpr UINT kLibraryChangeLosesUndo = 29193;
constexpr UINT kProgramCaption = 29097;

// The question with its "Don't show this dialog again." box: 1 for OK. The
// setting becomes on when the box is left clear and off when it is ticked;
// a value that changes this way has its changed mark inverted.
int AskWithDontShow(UINT textId, CBoolSetting& setting) {
  CCheckMessageDlg dialog(textId, kProgramCaption, 1);
  const int answer = static_cast<int>(dialog.Run(nullptr));
  const int value = dialog.m_dontShow ? 0 : 1;
  if (value != setting.m_value) {
    setting.m_value = value;
    setting.m_changed = !setting.m_changed;
  }
  return answer == IDOK ? 1 : 0;
}

// The new object read from library's path, of library's kind: 0 and
// *out, or the read error and no object.
int ReadAgain(CLibraryFile* library, CLibraryFile** out) {
  *out = nullptr;
  CLibraryFile* fresh = nullptr;
  if (dynamic_cast<CPackageLibrary*>(library))
    fresh = new CPackageLibrary;
  else
    fresh = new CSymbolLibrary;
  const CString path = library->GetPath();
  if (const int rc = fresh->Read(CPathName(static_cast<const char*>(path)))) {
    delete fresh;
    return rc;
  }
  *out = fresh;
  return 0;
}

// The library of path in the registry's configured list (*configured 1),
// else in its list of opened libraries (*configured 0); null.
CLibraryFile* FindInRegistry(CLibraryRegistry* registry, const char* path, int* configured) {
  *configured = 1;
  if (CLibraryFile* library = registry->FindByPath(path)) return library;
  *configured = 0;
  return registry->opened.FindByPath(path);
}

// Whether an object of the program still holds a symbol of library (a
// symbol library) or a package of it (a package library): on a loaded page
// of an open design, on the clipboard, or made by a tool of a schematic
// window and not placed yet. The update rebinds the pages' instances, but
// one whose symbol no library has any more (and no "UNKNOWN" symbol to
// stand in) keeps the one it has, and the copies are not rebound at all.
bool IsStillUsed(CDrevnaApp& app, CLibraryFile* library) {
  std::unordered_set<const CSymbol*> symbols;
  if (auto* symbolLibrary = dynamic_cast<CSymbolLibrary*>(library)) {
    CLibIndexPos pos;
    CLibIndex* index = symbolLibrary->GetIndex();
    for (CLibEntry* e = index ? index->GetFirst(&pos) : nullptr; e; e = index->GetNext(&pos))
      if (const CSymbol* symbol = symbolLibrary->LoadedSymbol(e)) symbols.insert(symbol);
  }
  auto holds = [&](CSchObject* object) {
    if (!object) return false;
    if (symbols.count(object->GetSymbol())) return true;
    auto* part = dynamic_cast<CPartInstance*>(object);
    return part && part->GetPackage() && part->GetPackage()->library == library;
  };
  auto listHolds = [&](const CPtrDList* list) {
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
      if (holds(static_cast<CSchObject*>(n->data))) return true;
    return false;
  };
  if (CSchematicList* designs = GetSchematicList()) {
    for (CSchematic* design : designs->GetDesigns()) {
      for (CPtrDListNode* n = design->pageIndex.GetHead(); n; n = n->next) {
        CSchPage* page = static_cast<CPageLoc*>(n->data)->page;
        if (!page) continue;
        for (const CPtrDList* list : {page->GetPartList(), page->GetPortList(), page->GetTitleBlockList(),
                                      page->GetViewpointList(), page->GetMarkerList()})
          if (listHolds(list)) return true;
      }
    }
  }
  for (const auto& object : GetProgramClipboard().Objects())
    if (holds(object.get())) return true;
  if (app.schematicTemplate) {
    for (POSITION d = app.schematicTemplate->GetFirstDocPosition(); d;) {
      CDocument* doc = app.schematicTemplate->GetNextDoc(d);
      for (POSITION v = doc ? doc->GetFirstViewPosition() : nullptr; v;) {
        auto* view = dynamic_cast<CDrevnaView*>(doc->GetNextView(v));
        CPageEditContext* context = view ? view->GetPageContext() : nullptr;
        if (context && listHolds(&context->toolObjects.objects)) return true;
      }
    }
  }
  return false;
}

}  // namespace

void CDrevnaApp::RetireLibrary(CLibraryFile* library) {
  if (!library) return;
  CLibraryList::ForgetLibrary(library);
  library->CloseFile();
  m_contents->retiredLibraries.AddTail(library);
}

void CDrevnaApp::FreeRetiredLibraries(bool all) {
  CPtrDList kept;
  CPtrDList& retired = m_contents->retiredLibraries;
  for (CPtrDListNode* n = retired.GetHead(); n; n = n->next) {
    auto* library = static_cast<CLibraryFile*>(n->data);
    if (!all && IsStillUsed(*this, library))
      kept.AddTail(library);
    else
      delete library;
  }
  retired.RemoveAll();
  for (CPtrDListNode* n = kept.GetHead(); n; n = n->next) retired.AddTail(n->data);
}

int CDrevnaApp::UpdateDesignsForNewSymbols() {
  GetPartBrowser()->refresh = 1;
  CPtrDList moved;  // instances that became another class, freed at the end
  int answer = 0;
  const std::vector<CSchematic*> designs = GetSchematicList()->GetDesigns();
  for (CSchematic* design : designs) {
    for (CPtrDListNode* n = design->pageIndex.GetHead(); n; n = n->next) {
      CSchPage* page = static_cast<CPageLoc*>(n->data)->page;
      if (!page) continue;
      const int rc = page->RelinkSymbols(&moved, 0);
      // The first answer of a page stands, except that a real error
      // replaces a changed definition met before it.
      if (rc && (!answer || (answer == kSymbolDefinitionChanged && rc != kSymbolDefinitionChanged))) answer = rc;
    }
  }
  int result = 0;
  if (answer == kSymbolDefinitionChanged) {
    for (CSchematic* design : designs) {
      const int pages = design->GetPageCount();
      for (int number = 1; number <= pages; ++number) {
        CSchPage* page = nullptr;
        const int rc = design->FindLoadedPage(number, &page);
        if (rc && !result) result = rc;
        if (page) InvalidatePageWindows(design, page);
      }
    }
  } else {
    result = answer;
  }
  RefreshDesignViews(nullptr);
  const int resolved = ResolveViewSelections();
  if (!result) result = resolved;
  for (CPtrDListNode* n = moved.GetHead(); n; n = n->next) delete static_cast<CSchObject*>(n->data);
  moved.RemoveAll();
  return result == kSymbolDefinitionChanged ? 0 : result;
}

int CDrevnaApp::ReleaseLibraryFiles() {
  GetSymbolLibraryRegistry()->SuspendFiles();
  GetPackageLibraryRegistry()->SuspendAllFiles();
  return 0;
}

int CDrevnaApp::UpdateDesignsWithPrompt(CLibraryFile* release) {
  // The prompt is the current edit window's, shown as its prompts are.
  CEditWindow* window = CEditWindow::GetCurrent();
  if (window) window->ShowPromptId(kUpdatingSchematics);
  ReleaseLibraryFiles();
  const int result = UpdateDesignsForNewSymbols();
  if (CEditWindow* now = CEditWindow::GetCurrent()) now->ClearPrompt();
  RetireLibrary(release);
  FreeRetiredLibraries(false);
  return result;
}

int CDrevnaApp::ReloadLibraryPair(CLibraryFile* symbolLibrary, CLibraryFile* packageLibrary, int* changed) {
  if (changed) *changed = 0;
  CLibraryFile* freshSymbols = nullptr;
  CLibraryFile* freshPackages = nullptr;
  if (symbolLibrary)
    if (const int rc = ReadAgain(symbolLibrary, &freshSymbols)) return rc;
  if (packageLibrary)
    if (const int rc = ReadAgain(packageLibrary, &freshPackages)) {
      delete freshSymbols;
      return rc;
    }
  // Every list of the program takes the new ones (the registries', the open
  // designs', the marker list, the lists the dialogs keep); the replaced
  // objects now belong to the caller, who frees them once the designs are
  // bound to the new ones.
  if (freshSymbols) CLibraryList::ReplaceInEveryList(freshSymbols);
  if (freshPackages) CLibraryList::ReplaceInEveryList(freshPackages);
  if (changed) *changed = freshSymbols || freshPackages;
  return 0;
}

int CDrevnaApp::ReloadLibrariesAndUpdate(CLibraryFile* symbolLibrary, CLibraryFile* packageLibrary) {
  int changed = 0;
  const int result = ReloadLibraryPair(symbolLibrary, packageLibrary, &changed);
  if (result == 0 && changed) {
    RetireLibrary(packageLibrary);
    // The answer is the reading's: the libraries were replaced, whatever
    // the designs' update met on the way (it reports what it fixed up).
    UpdateDesignsWithPrompt(symbolLibrary);
  }
  GetPartBrowser()->refresh = 1;
  return result;
}

CLibraryFile* CDrevnaApp::FindOpenLibrary(const char* path, int package) {
  if (!path) return nullptr;
  int configured = 0;
  if (package) return FindInRegistry(GetPackageLibraryRegistry(), path, &configured);
  return FindInRegistry(GetSymbolLibraryRegistry(), path, &configured);
}

int CDrevnaApp::ReloadLibraryByPath(const char* path, int* changed, CPtrDList* collected) {
  if (changed) *changed = 0;
  if (!path) return 0;
  int configured = 0;
  CLibraryFile* symbolLibrary = FindInRegistry(GetSymbolLibraryRegistry(), path, &configured);
  CLibraryFile* packageLibrary =
      symbolLibrary ? nullptr : FindInRegistry(GetPackageLibraryRegistry(), path, &configured);
  if (!symbolLibrary && !packageLibrary) return 0;
  const int result = ReloadLibraryPair(symbolLibrary, packageLibrary, changed);
  if (result == 0 && collected) {
    if (symbolLibrary) collected->AddTail(symbolLibrary);
    if (packageLibrary) collected->AddTail(packageLibrary);
  }
  return result;
}

int CDrevnaApp::DetachLibraryByPath(const char* path, int* changed, CPtrDList* collected) {
  if (changed) *changed = 0;
  if (!path) return 0;
  int configured = 0;
  CSymbolLibraryRegistry* symbols = GetSymbolLibraryRegistry();
  CLibraryFile* symbolLibrary = FindInRegistry(symbols, path, &configured);
  if (symbolLibrary) {
    // Out of both lists; only one of the configured ones counts as a change.
    symbols->Remove(symbolLibrary);
    if (configured && changed) *changed = 1;
    symbolLibrary->CloseFile();
    if (collected) collected->AddTail(symbolLibrary);
  }
  CPackageLibraryRegistry* packages = GetPackageLibraryRegistry();
  CLibraryFile* packageLibrary = FindInRegistry(packages, path, &configured);
  if (packageLibrary) {
    packages->Remove(packageLibrary);
    packageLibrary->CloseFile();
    if (collected) collected->AddTail(packageLibrary);
    if (changed) *changed = 1;
  }
  if (symbolLibrary || packageLibrary) {
    const CPathName detached(path);
    if (GetSchematicList()->DetachLibrariesFromAll(symbolLibrary ? &detached : nullptr,
                                                   packageLibrary ? &detached : nullptr) &&
        changed)
      *changed = 1;
  }
  return 0;
}

int CDrevnaApp::OnLibrariesChanged() {
  const int unloaded = UnloadPartLibraries();
  const int loaded = LoadPartLibraries();
  const int result = UpdateDesignsForNewSymbols();
  if (unloaded || loaded || result) {
    if (result) MsgBoxWarningId(static_cast<UINT>(result), nullptr);
    if (CMessageViewerClient* viewer = GetViewerClient()) viewer->BringToTop();
  }
  return 0;
}

int CDrevnaApp::ConfirmIrreversible(CPageEditContext* context) {
  if (!g_warnUndoRedoLoseUndo.m_value) return 1;
  // Undo information is lost only where the page holds more than one undo
  // step.
  if (context && context->GetUndoDepth() > 1) return AskWithDontShow(kIrreversibleLosesUndo, g_warnUndoRedoLoseUndo);
  if (g_warnUndoRedo.m_value) return AskWithDontShow(kIrreversible, g_warnUndoRedo);
  return 1;
}

int CDrevnaApp::ConfirmLibraryChange() {
  if (!g_warnUndoRedoSymlib.m_value) return 1;
  return AskWithDontShow(kLibraryChangeLosesUndo, g_warnUndoRedoSymlib);
}

int CDrevnaApp::IsCurrentSymbolLibrary(const char* path) {
  CView* view = path ? GetSymbolView(1) : nullptr;
  auto* doc = view ? dynamic_cast<CSymDoc*>(view->GetDocument()) : nullptr;
  CSymbolLibrary* library = doc ? doc->GetSymbolLibrary() : nullptr;
  if (!library) return 0;
  const CString own = library->GetPath();
  return PathCompare(own, path) == 0 ? 1 : 0;
}

// Sent when a library was added to the configured libraries (the symbol
// wizard's save, the symbol editor's offer).
void CDrevnaApp::NotifyLibPathChanged() {
  const char* ini = GetIniFile();
  NotifyDesignManager(&CDesignManagerNotifier::NotifyLibPathChanged, ini && *ini ? ini : nullptr);
}
