// The symbol editor's application: each question is answered by the
// running CDrevnaApp, or as the defaults do while there is none.
#include "schematic/app/symbol_editor_app.h"

#include "platform/framework/control_bars.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/frame.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/view/hier_node.h"
#include "schematic/objects/hierarchy_path.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "platform/kernel/kernel.h"
#include "schematic/shell/part_browser.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/view/page_edit_context.h"

namespace {

class DrevnaSymbolEditorApp : public CSymbolEditorApp {
 public:
  CSymbolEditWindow* GetActiveEditWindow() override {
    CSymView* view = ActiveSymbolView();
    return view ? view->GetSymbolEditWindow() : nullptr;
  }
  // The menus and bars ask their enable rules again.
  void RefreshSelectionState() override {
    if (CDrevnaApp* app = CDrevnaApp::Get(); app && app->mainFrame) SendIdleUpdate(app->mainFrame);
  }
  void SetMode(int) override { RefreshSelectionState(); }
  // The offer of the newer recovery copies (".slv", ".plv") comes from the
  // edit window of the symbol window that opens the pair; a library the
  // program has loaded is read again from what was recovered.
  int CheckLibraryRecovery(CSymbolEditWindow* window, const char* symbolLibrary,
                           const char* packageLibrary) override {
    CEditWindow* edit = EditWindowOf(window);
    if (!edit) edit = CEditWindow::GetCurrent();
    return edit ? edit->CheckLibraryAutosave(symbolLibrary, ".slv", packageLibrary, ".plv") : 0;
  }
  void AddToRecentFiles(const char* path) override {
    if (CDrevnaApp* app = CDrevnaApp::Get()) app->AddToRecentFiles(path);
  }
  void ShowStatusText(const char* text) override {
    if (CDrevnaApp* app = CDrevnaApp::Get())
      if (CMainStatusBar* bar = app->GetStatusBar()) bar->SetPrompt(text && *text ? text : nullptr);
  }
  void RefreshSymbolWindow() override {
    if (CSymView* view = ActiveSymbolView()) view->Invalidate();
  }
  void MarkLibrariesChanged() override {
    if (CPartBrowser* browser = GetPartBrowser()) browser->refresh = 1;
  }
  void ShowMessageViewer() override {
    if (CDrevnaApp* app = CDrevnaApp::Get())
      if (CMessageViewerClient* viewer = app->GetViewerClient()) viewer->BringToTop();
  }
  // The configured list changed: the part libraries are loaded again and
  // the open designs bound to them, as after any library configuration.
  int RebuildLibraryState() override {
    CDrevnaApp* app = CDrevnaApp::Get();
    return app ? app->OnLibrariesChanged() : 0;
  }
  int RefreshLibraryUsers(CLibraryFile* symbolLibrary, CLibraryFile* packageLibrary) override {
    CDrevnaApp* app = CDrevnaApp::Get();
    return app ? app->ReloadLibrariesAndUpdate(symbolLibrary, packageLibrary) : 0;
  }
  void LibraryPathChanged(CSymbolLibrary* library) override {
    if (CDrevnaApp* app = CDrevnaApp::Get()) {
      app->SetSymbolLibraryDocumentPath(library);
      app->RefreshSymbolViews(library);
    }
  }
  // A library was added to the configured list: the views and the design
  // manager are told.
  void LibraryListChanged() override {
    MarkLibrariesChanged();
    UpdateAllDocuments();
    if (CDrevnaApp* app = CDrevnaApp::Get()) app->NotifyLibPathChanged();
  }
  CAutoPan* GetAutoPan() override {
    CDrevnaApp* app = CDrevnaApp::Get();
    return app ? app->GetAutoPan() : nullptr;
  }
  void UpdateAllDocuments() override {
    if (CDrevnaApp* app = CDrevnaApp::Get()) app->UpdateAllDocuments();
  }
  // The schematic in a new window, one level below the symbol window's
  // own level (a new root node holding the symbol window's state at the
  // push, so that Pop shows that symbol again): the level's name as its
  // one-level path and the current directory.
  CSchPage* OpenPushedSchematic(const char* path, const char* level) override {
    CDrevnaApp* app = CDrevnaApp::Get();
    CPtrDList* roots = app ? app->GetHierRoots() : nullptr;
    if (!roots) return nullptr;
    CSymView* from = ActiveSymbolView();
    auto* root = new navigation::CHierNode(from ? from->GetEditWindow() : nullptr);
    // The node keeps the symbol window's state, not the window: the window
    // may close while the schematic stays open.
    root->window = nullptr;
    roots->AddTail(root);
    navigation::CHierNode* node = root->AddChild(nullptr);
    CHierPath levels;
    levels.Append(level);
    node->SetPath(&levels);
    char directory[MAX_PATH] = "";
    GetCurrentDirectory(sizeof directory, directory);
    node->SetDirectory(directory);
    root->SetDirectory(directory);
    CEditWindow* window = app->OpenDesignInNewWindow(path);
    if (window) window->SetHierNode(node);
    CPageEditContext* context = window ? window->GetPageContext() : nullptr;
    return context ? context->currentPage : nullptr;
  }
  CLaunchTools* GetLaunchTools() override {
    CDrevnaApp* app = CDrevnaApp::Get();
    return app ? app->GetLaunchTools() : nullptr;
  }

 private:
  // The edit window of the symbol view whose window this is; null for
  // none.
  static CEditWindow* EditWindowOf(CSymbolEditWindow* window) {
    CDrevnaApp* app = CDrevnaApp::Get();
    if (!window || !app || !app->symbolTemplate) return nullptr;
    for (POSITION d = app->symbolTemplate->GetFirstDocPosition(); d;) {
      auto* doc = dynamic_cast<CSymDoc*>(app->symbolTemplate->GetNextDoc(d));
      CSymView* view = doc ? doc->GetSymbolView() : nullptr;
      if (view && view->GetSymbolEditWindow() == window) return view->GetEditWindow();
    }
    return nullptr;
  }
  static CSymView* ActiveSymbolView() {
    CDrevnaApp* app = CDrevnaApp::Get();
    CMDIChildWnd* child = app && app->mainFrame ? app->mainFrame->MDIGetActive() : nullptr;
    return child ? dynamic_cast<CSymView*>(child->GetActiveView()) : nullptr;
  }
};

}  // namespace

CSymbolEditorApp& ProgramSymbolEditorApp() {
  static DrevnaSymbolEditorApp app;
  return app;
}
