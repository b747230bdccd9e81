// The schematic document: the design it stands for, its life cycle turned
// into the design's operations, and the numbering of its windows per page.
#include "schematic/app/drevna_doc.h"

#include <algorithm>
#include <memory>
#include <string>

#include "common/mvrecord.h"
#include "common/timestamp.h"

#include "platform/framework/frame.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/output_device.h"
#include "schematic/sheets/page.h"
#include "schematic/view/drevna_view.h"

void NotifyDesignManager(void (CDesignManagerNotifier::*notice)(const char*), const char* text) {
  std::unique_ptr<CDesignManagerNotifier> notifier(CreateDsnMgrNotifier());
  if (notifier) (notifier.get()->*notice)(text);
}

IMPLEMENT_DYNCREATE(CDrevnaDoc, CDocument)
IMPLEMENT_DYNAMIC(CSchematicDocTemplate, CMultiDocTemplate)

std::vector<int> NumberFramesPerPage(const std::vector<int>& pages, int n) {
  std::vector<int> numbers(pages.size(), 0);
  std::vector<int> counts(static_cast<std::size_t>(std::max(n, 0)) + 1, 0);
  bool any = false;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const int page = pages[i];
    if (page < 1 || page > n) continue;
    numbers[i] = ++counts[static_cast<std::size_t>(page)];
    any = true;
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const int page = pages[i];
    if (!any || page < 1 || page > n || counts[static_cast<std::size_t>(page)] == 1) numbers[i] = 0;
  }
  return numbers;
}

void CDrevnaDoc::Serialize() {}

CDrevnaView* CDrevnaDoc::FirstSchematicView() {
  POSITION p = GetFirstViewPosition();
  return p ? dynamic_cast<CDrevnaView*>(GetNextView(p)) : nullptr;
}

CDrevnaView* CDrevnaDoc::FindChangedView() {
  CDrevnaApp* app = CDrevnaApp::Get();
  for (POSITION p = GetFirstViewPosition(); p;) {
    auto* view = dynamic_cast<CDrevnaView*>(GetNextView(p));
    CPageEditContext* context = view ? view->GetPageContext() : nullptr;
    if (!context) continue;
    if (context->currentPage && context->currentPage->IsModified()) return view;
    if (context->shownSchematic && app && app->DesignHasChanges(context->shownSchematic)) return view;
  }
  return nullptr;
}

void CDrevnaDoc::OnChangedViewList() {
  CSchematic* shown = design;
  CDocument::OnChangedViewList();
  // The document may be gone now; only what was read before is used.
  if (shown)
    if (CDrevnaApp* app = CDrevnaApp::Get()) app->RefreshDesignViews(shown);
}

void CDrevnaDoc::DeleteContents() {
  if (CDrevnaApp::Get()) design = nullptr;
  CDocument::DeleteContents();
}

BOOL CDrevnaDoc::OnNewDocument() {
  CDrevnaApp* app = CDrevnaApp::Get();
  design = nullptr;
  CDocument::OnNewDocument();
  CDrevnaView* view = FirstSchematicView();
  CEditWindow* window = view ? view->GetEditWindow() : nullptr;
  if (!window) return TRUE;
  // Messages about an earlier design do not stay beside the new one.
  SchDiagReporter().Clear(nullptr);
  CEditWindow* previous = CEditWindow::MakeCurrent(window);
  if (window->NewContext() == 0) {
    CPageEditContext* context = window->GetPageContext();
    window->AttachDesign(context, nullptr);
    if (context) design = context->shownSchematic;
    // The new design is known by the document's title until it is saved.
    if (app && app->schematicCommands) app->schematicCommands->RefreshDesignTitle(context);
  }
  view->RefreshPageContext();
  CEditWindow::MakeCurrent(previous);
  return TRUE;
}

BOOL CDrevnaDoc::OnOpenDocument(const char* path) {
  CDrevnaApp* app = CDrevnaApp::Get();
  CDrevnaView* view = FirstSchematicView();
  CEditWindow* window = view ? view->GetEditWindow() : nullptr;
  if (window) {
    // Messages about an earlier design do not stay beside the one opened.
    SchDiagReporter().Clear(nullptr);
    if (path && *path && app && app->LoadPartLibraries() != 0)
      if (CMessageViewerClient* viewer = app->GetViewerClient()) viewer->BringToTop();
    view->RefreshPageContext();
    CPageEditContext* context = view->GetPageContext();
    CEditWindow* previous = CEditWindow::MakeCurrent(window);
    if (context) {
      COutputDevice* device = window->GetOutputDevice();
      if (device) device->BeginDocument(0, nullptr, nullptr);
      window->OpenDesign(context, path, nullptr, nullptr, 0, 0);
      window->AttachDesign(context, nullptr);
      if (device) device->EndDocument(0, 0);
    } else {
      window->OpenSchematicView(nullptr, path, nullptr, nullptr);
    }
    CEditWindow::MakeCurrent(previous);
    view->RefreshPageContext();
    if (CPageEditContext* opened = view->GetPageContext()) design = opened->shownSchematic;
    // A file that could not be read leaves the window on an untitled design.
    m_openFailed = path && *path && !CDrevnaApp::DesignHasFileName(design);
    // The design manager hears of every root design opened (not of a file
    // that could not be: the window holds an untitled design instead).
    if (design && design->IsTopLevel() && path && !m_openFailed)
      NotifyDesignManager(&CDesignManagerNotifier::NotifyWorkspaceFileOpen, path);
    if (view->m_hWnd) view->Invalidate(TRUE);
    // The layout may have changed the design since it was last opened.
    if (design && path && !m_openFailed && app && app->schematicCommands)
      app->schematicCommands->CheckLayoutBackAnnotation(view->GetPageContext());
  }
  if (app) app->SetStartupDocument(false);
  return TRUE;
}

void CDrevnaDoc::SetPathName(const char* path, BOOL addToMRU) {
  // Only a file the document's design is bound to is a recent file.
  CDocument::SetPathName(path, addToMRU && (!design || CDrevnaApp::DesignHasFileName(design)));
}

void CDrevnaDoc::OnCloseDocument() {
  if (CSchematic* shown = design) {
    CDrevnaApp* app = CDrevnaApp::Get();
    // The windows of the sub-designs below this design close first; the
    // list of open designs gives the file back to the hub when its last use
    // goes.
    if (app) app->CloseHierarchyDocuments(shown);
    // A design that was never given a file name is told by an empty name.
    const std::string file = CDrevnaApp::DesignFileName(shown);
    if (shown->IsTopLevel()) NotifyDesignManager(&CDesignManagerNotifier::NotifyWorkspaceFileClose, file.c_str());
  }
  CDocument::OnCloseDocument();
}

BOOL CDrevnaDoc::SaveModified() {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!design || !app) return TRUE;
  // Yes saves and No closes unsaved (both go on); only Cancel keeps the
  // document.
  return app->ConfirmCloseDesign(design) != 0;
}

void CDrevnaDoc::UpdateFrameCounts() {
  const int n = design ? design->GetPageCount() : 0;
  if (n <= 1) {
    CDocument::UpdateFrameCounts();
    return;
  }
  std::vector<CFrameWnd*> frames;
  std::vector<int> pages;
  for (POSITION p = GetFirstViewPosition(); p;) {
    CView* view = GetNextView(p);
    if (!view->m_hWnd || !view->IsWindowVisible()) continue;
    CFrameWnd* frame = view->GetParentFrame();
    if (!frame) continue;
    frame->m_nWindow = 0;
    auto* schematicView = dynamic_cast<CDrevnaView*>(view);
    if (schematicView && !schematicView->GetPageContext()) continue;
    if (std::find(frames.begin(), frames.end(), frame) != frames.end()) continue;
    frames.push_back(frame);
    pages.push_back(schematicView ? schematicView->GetPageNumber() : 0);
  }
  const std::vector<int> numbers = NumberFramesPerPage(pages, n);
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i]->m_nWindow = numbers[i];
  for (CFrameWnd* frame : frames) frame->OnUpdateFrameTitle(TRUE);
}

CSchematicDocTemplate::~CSchematicDocTemplate() {
  if (m_hMenuShared) DestroyMenu(m_hMenuShared);
}

void CSchematicDocTemplate::CloseAllDocuments(BOOL endSession) {
  // Closing one document can close others (a hierarchy's): the first that
  // remains is taken each time.
  while (POSITION p = GetFirstDocPosition()) {
    CDocument* doc = GetNextDoc(p);
    (void)endSession;
    doc->OnCloseDocument();
  }
}
