/*
 * Answers the application object's calls for tests out of one Contents record that each CDrevnaApp
 * owns. A test reaches that record through the application, fills in windows, counts, answers and
 * callbacks, runs the code under test, then reads back the calls that were noted there.
 * Constructing a CDrevnaApp makes it the one that CDrevnaApp::Get returns, so it has to exist
 * before code that asks for it runs. Status bar output goes to a separate log that outlives any
 * one application object.
 */
#include "schematic/objects/tests/support/app_shell.h"

#include <cstdio>
#include <string>

#include "common/frame_printer.h"
#include "common/pathname.h"
#include "common/printer_info.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/symbol_editor_commands.h"
#include "schematic/view/hier_node.h"
#include "schematic/view/page_edit_context.h"

namespace {
// Not an owning pointer: null before the first CDrevnaApp is constructed and after the registered
// one is destroyed.
CDrevnaApp* g_app = nullptr;
}  // namespace

// The class library's part does nothing of its own here.
// The printer information reads the application object's printer from
// the moment there is one.
CDrevnaAppBase::CDrevnaAppBase() : CWinApp(nullptr) { SetPrinterDefaultsSource(FramePrinterDefaults); }
CDrevnaAppBase::~CDrevnaAppBase() = default;
BOOL CDrevnaAppBase::InitInstance() { return TRUE; }
BOOL CDrevnaAppBase::PreTranslateMessage(MSG*) { return FALSE; }
int CDrevnaAppBase::ExitInstance() { return 0; }
CDocument* CDrevnaAppBase::OpenDocumentFile(const char*) { return nullptr; }
void CDrevnaAppBase::RunPrintSetup() {}
void CDrevnaAppBase::OnNewSchematic() {}
BEGIN_MESSAGE_MAP(CDrevnaAppBase, CWinApp)
  ON_COMMAND(4097, OnNewSchematic)
END_MESSAGE_MAP()

// The application registers itself while it lives.
CDrevnaApp::CDrevnaApp() : m_contents(new Contents) { g_app = this; }
CDrevnaApp::~CDrevnaApp() {
  // With two objects alive, the later one is registered, and destroying the earlier must not
  // unregister it. Destroying the later leaves null; the earlier is not put back. Clearing comes
  // before the delete so that Get no longer hands out an object whose contents are going.
  if (g_app == this) g_app = nullptr;
  delete m_contents;
}
CDrevnaApp* CDrevnaApp::Get() { return g_app; }
CEditWindow* CDrevnaApp::GetActiveEditWindow() { return m_contents->activeWindow; }
// The active window stands for the active schematic view's as well.
CEditWindow* CDrevnaApp::GetActiveViewEditWindow() { return m_contents->activeWindow; }
void CDrevnaApp::RefreshDesignViews(CSchematic* schematic) { m_contents->refreshedViews.push_back(schematic); }
int CDrevnaApp::GetWindowIndex(CEditWindow* window, CSchematic*, int) {
  // A lookup with find leaves the map as the test filled it, where operator[] would add an entry.
  // A window without an entry gets 0, the same answer as one recorded at index 0.
  auto it = m_contents->windowIndexes.find(window);
  return it == m_contents->windowIndexes.end() ? 0 : it->second;
}
int CDrevnaApp::SyncPageWindows(CEditWindow* changed, CSchPage* page) {
  m_contents->syncedPages.push_back({changed, page});
  return 0;
}
int CDrevnaApp::RemoveDeletedFromSelections(CSchematic* design, CSchPage* page) {
  m_contents->calls.push_back("drop deleted");
  // Answers 1 when either argument is null; the call is recorded in both cases.
  return design && page ? 0 : 1;
}
void CDrevnaApp::ResolveSelectionsOnPage(CSchPage*) { m_contents->calls.push_back("resolve selections"); }
void CDrevnaApp::ShowCommandName(int commandId) { m_contents->shownCommands.push_back(commandId); }
void CDrevnaApp::UpdateAllDocuments() { m_contents->calls.push_back("update all"); }
CAutoPan* CDrevnaApp::GetAutoPan() { return m_contents->autoPan; }
// The tests set the active window themselves.
int CDrevnaApp::SetCurrentEditWindow(CEditWindow*) { return 0; }
int CDrevnaApp::CountViews(CSchematic* design, int pageNumber) {
  // Page counts and design counts are kept apart and neither is derived from the other. With
  // views[design] = 2 and no page entries, asking for page 1 answers 0 while asking for page 0
  // answers 2.
  if (pageNumber > 0) {
    auto page = m_contents->pageViews.find({design, pageNumber});
    return page == m_contents->pageViews.end() ? 0 : page->second;
  }
  auto it = m_contents->views.find(design);
  return it == m_contents->views.end() ? 0 : it->second;
}

// The test has no document objects: a design's document is answered by a
// pointer that only says whether there is one.
CDrevnaDoc* CDrevnaApp::FindDesignDocument(CSchematic* design) {
  // The result may only be tested against null. It really points at a CSchematic, so using a
  // CDrevnaDoc member through it would be undefined behaviour.
  return m_contents->documents.count(design) ? reinterpret_cast<CDrevnaDoc*>(design) : nullptr;
}
// The page plays no part in the lookup: whichever page is asked for, a design has at most the one
// window the test gave it.
CEditWindow* CDrevnaApp::FindEditWindow(CSchematic* design, CSchPage*) {
  auto it = m_contents->windows.find(design);
  return it == m_contents->windows.end() ? nullptr : it->second;
}
// The test's one window of a design, when it has one.
std::vector<CPageEditContext*> CDrevnaApp::DesignPageContexts(CSchematic* design) {
  CEditWindow* window = FindEditWindow(design, nullptr);
  // Either a missing window or a window without a page context ends in an empty vector, so callers
  // never meet a null element.
  CPageEditContext* context = window ? window->GetPageContext() : nullptr;
  return context ? std::vector<CPageEditContext*>{context} : std::vector<CPageEditContext*>{};
}
void CDrevnaApp::ActivateEditWindow(CEditWindow*) { m_contents->calls.push_back("activate"); }
CEditWindow* CDrevnaApp::OpenDesignInNewWindow(const char* path) {
  // Noted before the callback runs, so entries the callback causes come after this one. A null
  // path is logged as empty but reaches the callback as null.
  m_contents->calls.push_back(std::string("open ") + (path ? path : ""));
  return m_contents->openInNewWindow ? m_contents->openInNewWindow(path) : nullptr;
}
void CDrevnaApp::CloseDesignDocument(CEditWindow* window, CSchematic* design) {
  m_contents->calls.push_back("close");
  if (m_contents->closeDocument) m_contents->closeDocument(window, design);
}
std::string CDrevnaApp::DefaultDesignName(CSchematic*) { return m_contents->defaultName; }
// The FPGA family change's window operations (reached through a push into a
// new level): the test has no windows to close, repaint or re-select in.
int CDrevnaApp::CollectChildDesigns(CSchematic*, CPtrDList*) { return 0; }
int CDrevnaApp::CloseChildWindows(CEditWindow*, int) { return 0; }
void CDrevnaApp::InvalidateHierarchyWindows(CSchematic*) {}
int CDrevnaApp::ResolveViewSelections() { return 0; }
// The page and hierarchy commands' window operations: recorded; no window
// opens here.
CEditWindow* CDrevnaApp::IsOpenEditWindow(CEditWindow* window) { return window; }
// The stand-in's windows belong to no document: a window that goes only
// stops being its node's window.
void CDrevnaApp::ReleaseWindowNode(CEditWindow* window) {
  // A null window gives a null node and nothing happens. The node's pointer is cleared only while
  // it still names this window, so a node that has since been given another window keeps it.
  if (navigation::CHierNode* node = window ? window->GetHierNode() : nullptr)
    if (node->window == window) node->window = nullptr;
}
CEditWindow* CDrevnaApp::OpenDesignWindow(navigation::CHierNode*, CPageEditContext*, const char*) {
  m_contents->calls.push_back("open level");
  return nullptr;
}
int CDrevnaApp::OpenSymbolLevel(navigation::CHierNode*) {
  m_contents->calls.push_back("open symbol level");
  return 0;
}
CEditWindow* CDrevnaApp::OpenSubDesignWindow(navigation::CHierNode*, const CPathName* path, CSchematic*) {
  m_contents->calls.push_back(std::string("open sub-design ") + (path ? static_cast<const char*>(path->GetFullPath()) : ""));
  return nullptr;
}
void CDrevnaApp::CloseHierarchyDocuments(CSchematic*) { m_contents->calls.push_back("close hierarchy"); }
void CDrevnaApp::RenumberPageWindows(CSchematic*, CPageEditContext*) { m_contents->calls.push_back("renumber"); }
int CDrevnaApp::UpdateDesignsForNewSymbols() {
  m_contents->calls.push_back("update designs");
  return 0;
}
int CDrevnaApp::CloseSymbolDocuments() {
  m_contents->calls.push_back("close symbols");
  return 0;
}
// The pointer refers to the string inside the contents: it stays good only until the test changes
// iniFile or the application object goes.
const char* CDrevnaApp::GetIniFile() const { return m_contents->iniFile.c_str(); }
CPageEditContext* CDrevnaApp::FindChangedContext(CSchematic* design) {
  auto it = m_contents->changedContexts.find(design);
  return it == m_contents->changedContexts.end() ? nullptr : it->second;
}
void CDrevnaApp::SetDocumentPathName(CSchematic*, const char* path) {
  m_contents->calls.push_back(std::string("document ") + (path ? path : ""));
}
void CDrevnaApp::AddToRecentFileList(const char* path) {
  m_contents->calls.push_back(std::string("recent ") + (path ? path : ""));
}
// Hands out the list itself, not a copy, so what callers add or remove is seen by the test.
CPtrDList* CDrevnaApp::GetHierRoots() { return &m_contents->hierRoots; }
const char* CDrevnaApp::GetLibrarySearchPath() { return m_contents->librarySearchPath.c_str(); }
void CDrevnaApp::GetDesignName(CSchematic*, char* out, int size) {
  // Each design gets the same name, cut to fit with its terminator: size 4 yields "des". A size of
  // 0 or less leaves the buffer untouched.
  if (size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", "design");
}
int CDrevnaApp::GetFileHolderName(const char* path, char* out, int size) {
  // The path must match the test's key character for character, with no folding of case or
  // separators; null is looked up as the empty string.
  auto it = m_contents->fileHolders.find(path ? path : "");
  // Without a holder the buffer is left as it was, so callers have to check the result before
  // reading it. With one, the answer is 1 even if the name was cut short.
  if (it == m_contents->fileHolders.end()) return 0;
  if (size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", it->second.c_str());
  return 1;
}

// The tests of the objects run without a message viewer.
CMessageViewerClient* CDrevnaApp::GetViewerClient() { return nullptr; }
CLaunchTools* CDrevnaApp::GetLaunchTools() { return m_contents->launchTools; }
CAbortDlg* CDrevnaApp::GetProgressDialog() { return m_contents->progress; }

CEditWindow* CDrevnaApp::FindEditWindowForFile(const char*, int pageNumber) {
  // The file name is ignored, so windows of two designs with the same page number cannot be told
  // apart here.
  auto it = m_contents->pageWindows.find(pageNumber);
  return it == m_contents->pageWindows.end() ? nullptr : it->second;
}
CEditWindow* CDrevnaApp::OpenPageWindow(CPageEditContext* context, const CPathName*, const char*, const char*) {
  // A null context is logged as page 0, yet it is still passed on as null to the callback.
  m_contents->calls.push_back("open page " + std::to_string(context ? context->pageNumber : 0));
  return m_contents->openPageWindow ? m_contents->openPageWindow(context) : nullptr;
}
void CDrevnaApp::BringPageWindowToTop(CPageEditContext*, int pageNumber) {
  m_contents->calls.push_back("to top " + std::to_string(pageNumber));
}
void CDrevnaApp::UnloadPageIfUnused(CSchematic*, int pageNumber) {
  m_contents->calls.push_back("unload " + std::to_string(pageNumber));
}
void CDrevnaApp::InvalidatePageWindows(CSchematic*, CSchPage*) { m_contents->calls.push_back("repaint"); }
// No views to take their pages again: the design's windows are the test's.
int CDrevnaApp::ReseatPageWindows(CSchematic*) {
  m_contents->calls.push_back("reseat");
  return 0;
}
// The tests' dialogs have no main window to own them.
HWND CDrevnaApp::GetMainWindowHandle() { return nullptr; }
int CDrevnaApp::ClearSelectionsOfDesign(CSchematic*, CSchPage*) {
  m_contents->calls.push_back("clear selections");
  return 0;
}
int CDrevnaApp::ConfirmIrreversible(CPageEditContext*) {
  m_contents->calls.push_back("confirm irreversible");
  // The test picks the answer beforehand; the log entry shows that the question was asked.
  return m_contents->irreversibleAnswer;
}
int CDrevnaApp::ConfirmLibraryChange() {
  m_contents->calls.push_back("confirm library change");
  return m_contents->libraryChangeAnswer;
}
int CDrevnaApp::IsCurrentSymbolLibrary(const char* path) {
  // The first two checks answer 0 for a null path and for a test that set no edited library,
  // before PathCompare is reached.
  return path && !m_contents->editedLibrary.empty() && PathCompare(m_contents->editedLibrary.c_str(), path) == 0;
}
CLibraryFile* CDrevnaApp::FindOpenLibrary(const char*, int) { return nullptr; }
int CDrevnaApp::ReloadLibrariesAndUpdate(CLibraryFile*, CLibraryFile*) { return 0; }
void OpenSymbolEditorOn(const char* libraryPath, const char* symbolName) {
  CDrevnaApp* app = CDrevnaApp::Get();
  // With no application object alive the request is dropped without a trace. Otherwise the two
  // names are joined by a bar: "a.lib" and "R1" give "a.lib|R1", and a null symbol name gives
  // "a.lib|".
  if (app)
    app->GetContents()->symbolEditorOpenings.push_back(std::string(libraryPath ? libraryPath : "") + "|" +
                                                       (symbolName ? symbolName : ""));
}
// The bar lives inside the contents, so the pointer must not be kept beyond the application
// object. Clearing hasStatusBar lets a test run code without a bar.
CMainStatusBar* CDrevnaApp::GetStatusBar() { return m_contents->hasStatusBar ? &m_contents->statusBar : nullptr; }

std::vector<std::string>& StatusBarLog() {
  // One log for the whole process, made on first use and shared by all bars. Entries stay from one
  // test to the next until a test clears them through the returned reference.
  static std::vector<std::string> log;
  return log;
}

std::vector<int> PromptIds() {
  // Picks the numbered prompts out of the log in the order they were set, repeats included. The
  // prefix is 10 characters long, so "prompt id 57" leaves "57" and yields 57, while "coordinates
  // 3 4" is passed over.
  std::vector<int> out;
  for (const std::string& entry : StatusBarLog())
    if (entry.rfind("prompt id ", 0) == 0) out.push_back(std::stoi(entry.substr(10)));
  return out;
}

void CMainStatusBar::SetCoordinates(int x, int y) {
  StatusBarLog().push_back("coordinates " + std::to_string(x) + " " + std::to_string(y));
}
void CMainStatusBar::SetPrompt(const char* text) { StatusBarLog().push_back(std::string("prompt ") + (text ? text : "")); }
// PromptIds reads this exact wording back, so the prefix and its length there must change together
// with it.
void CMainStatusBar::SetPromptId(UINT id) { StatusBarLog().push_back("prompt id " + std::to_string(id)); }
// The rest of the bar does nothing here.
BEGIN_MESSAGE_MAP(CMainStatusBar, CStatusBar)
  ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
END_MESSAGE_MAP()
CMainStatusBar::CMainStatusBar() = default;
int CMainStatusBar::OnSetText(const char*) { return 0; }
void CMainStatusBar::OnUpdateCmdUI(CCmdTarget*, BOOL) {}
LRESULT CMainStatusBar::OnSetTextMessage(WPARAM, LPARAM) { return 0; }
