// The application's lookups over the windows and documents of designs:
// the current edit window, the windows that show a design, a page or a
// file, view counts and the redrawing of a design's windows.
#include <strings.h>

#include <cstdio>
#include <string>

#include "common/pathname.h"
#include "platform/framework/frame.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/app/resource_ids.h"
#include "schematic/app/app.h"
#include "schematic/app/app_contents.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/sheets/page.h"
#include "schematic/view/drevna_view.h"

namespace {

// Calls visit for every schematic view of every schematic document, in
// document and view order, until it answers true: that view.
template <typename Visit>
CDrevnaView* FindSchematicView(CDrevnaAppBase* app, Visit visit) {
  CMultiDocTemplate* docTemplate = app->schematicTemplate;
  if (!docTemplate) return nullptr;
  for (POSITION d = docTemplate->GetFirstDocPosition(); d;) {
    CDocument* doc = docTemplate->GetNextDoc(d);
    for (POSITION v = doc->GetFirstViewPosition(); v;) {
      auto* view = dynamic_cast<CDrevnaView*>(doc->GetNextView(v));
      if (view && visit(view)) return view;
    }
  }
  return nullptr;
}

CSchematic* DesignOf(CDrevnaView* view) {
  CPageEditContext* context = view->GetPageContext();
  return context ? context->shownSchematic : nullptr;
}

}  // namespace

int CDrevnaApp::SetCurrentEditWindow(CEditWindow* window) {
  m_contents->currentWindow = window;
  return 0;
}

CEditWindow* CDrevnaApp::GetActiveEditWindow() { return CEditWindow::GetCurrent(); }

CEditWindow* CDrevnaApp::IsOpenEditWindow(CEditWindow* window) {
  if (!window) return nullptr;
  CDrevnaView* view = FindSchematicView(this, [window](CDrevnaView* v) { return v->GetEditWindow() == window; });
  return view ? window : nullptr;
}

CEditWindow* CDrevnaApp::FindEditWindow(CSchematic* design, CSchPage* page) {
  CDrevnaView* view = FindSchematicView(this, [design, page](CDrevnaView* v) {
    CPageEditContext* context = v->GetPageContext();
    return context && context->shownSchematic == design && (!page || context->currentPage == page);
  });
  return view ? view->GetEditWindow() : nullptr;
}

CEditWindow* CDrevnaApp::FindEditWindowForFile(const char* path, int pageNumber) {
  if (!path || !*path) return nullptr;
  const CPathName wanted(path);
  CDrevnaView* view = FindSchematicView(this, [&wanted, pageNumber](CDrevnaView* v) {
    CSchematic* design = DesignOf(v);
    if (!design) return false;
    if (strcasecmp(design->GetPathName().GetFullPath(), wanted.GetFullPath()) != 0) return false;
    return pageNumber == 0 || v->GetPageNumber() == pageNumber;
  });
  return view ? view->GetEditWindow() : nullptr;
}

CDrevnaDoc* CDrevnaApp::FindDesignDocument(CSchematic* design) {
  CDrevnaView* view = FindSchematicView(this, [design](CDrevnaView* v) {
    CDrevnaDoc* doc = v->GetDrevnaDocument();
    return doc && doc->design == design;
  });
  return view ? view->GetDrevnaDocument() : nullptr;
}

int CDrevnaApp::CountViews(CSchematic* design, int pageNumber) {
  if (!design || pageNumber < 0) return 0;
  int count = 0;
  FindSchematicView(this, [design, pageNumber, &count](CDrevnaView* v) {
    if (DesignOf(v) == design && (pageNumber == 0 || v->GetPageNumber() == pageNumber)) ++count;
    return false;
  });
  return count;
}

int CDrevnaApp::GetWindowIndex(CEditWindow* window, CSchematic* design, int pageNumber) {
  if (CountViews(design, pageNumber) < 2) return 0;
  int index = 0, found = 0;
  FindSchematicView(this, [&](CDrevnaView* v) {
    if (DesignOf(v) != design || (pageNumber != 0 && v->GetPageNumber() != pageNumber)) return false;
    ++index;
    if (v->GetEditWindow() == window) found = index;
    return found != 0;
  });
  return found;
}

void CDrevnaApp::RefreshDesignViews(CSchematic* design) {
  FindSchematicView(this, [design](CDrevnaView* v) {
    if ((!design || DesignOf(v) == design) && v->GetEditWindow()) v->GetEditWindow()->UpdateCaption();
    return false;
  });
}

CEditWindow* CDrevnaApp::GetActiveViewEditWindow() {
  CDrevnaView* view = GetActiveSchematicView();
  return view ? view->GetEditWindow() : nullptr;
}

CEditWindow* CDrevnaApp::FocusActiveEditWindow() {
  CDrevnaView* view = GetActiveSchematicView();
  CEditWindow* window = view ? view->GetEditWindow() : nullptr;
  if (!window) return nullptr;
  CEditWindow::MakeCurrent(window);
  if (CFrameWnd* frame = view->GetParentFrame()) ::SetFocus(frame->m_hWnd);
  return window;
}

std::string CDrevnaApp::DefaultDesignName(CSchematic* design) {
  if (CDrevnaDoc* doc = design ? FindDesignDocument(design) : nullptr) return static_cast<const char*>(doc->GetTitle());
  char base[32] = "";
  LoadString(nullptr, IDS_DREVNA_NEW_NAME, base, sizeof base);
  char name[48];
  std::snprintf(name, sizeof name, "%s%d", base, 1);
  return name;
}

void CDrevnaApp::CloseDesignDocument(CEditWindow*, CSchematic* design) {
  if (CDrevnaDoc* doc = design ? FindDesignDocument(design) : nullptr) doc->OnCloseDocument();
}

int CDrevnaApp::CloseSymbolDocuments() {
  if (symbolTemplate && GetSymbolView(1)) symbolTemplate->CloseAllDocuments(FALSE);
  return 0;
}

void CDrevnaApp::UnloadPageIfUnused(CSchematic* design, int pageNumber) {
  if (design && CountViews(design, pageNumber) <= 1) design->UnloadPage(pageNumber);
}

void CDrevnaApp::BringPageWindowToTop(CPageEditContext* context, int pageNumber) {
  CSchematic* design = context ? context->shownSchematic : nullptr;
  if (!design || pageNumber <= 0) return;
  CDrevnaView* view = FindSchematicView(
      this, [design, pageNumber](CDrevnaView* v) { return DesignOf(v) == design && v->GetPageNumber() == pageNumber; });
  if (view) ActivateEditWindow(view->GetEditWindow());
}

void CDrevnaApp::InvalidatePageWindows(CSchematic* design, CSchPage* page) {
  FindSchematicView(this, [design, page](CDrevnaView* v) {
    CPageEditContext* context = v->GetPageContext();
    if (context && context->shownSchematic == design && (!page || context->currentPage == page)) v->Invalidate(TRUE);
    return false;
  });
}

void CDrevnaApp::InvalidateHierarchyWindows(CSchematic* design) {
  FindSchematicView(this, [design](CDrevnaView* v) {
    CPageEditContext* context = v->GetPageContext();
    if (context && context->secondSchematic == design) v->Invalidate(TRUE);
    return false;
  });
}

int CDrevnaApp::SyncPageWindows(CEditWindow* changed, CSchPage* page) {
  int count = 0;
  FindSchematicView(this, [changed, page, &count](CDrevnaView* v) {
    CPageEditContext* context = v->GetPageContext();
    if (v->GetEditWindow() != changed && context && context->currentPage == page) {
      v->Invalidate(TRUE);
      ++count;
    }
    return false;
  });
  return count;
}

void CDrevnaApp::CloseHierarchyDocuments(CSchematic* design) {
  if (!design || !schematicTemplate) return;
  // Closing one document can close others: the list is read again after
  // each close.
  for (bool closed = true; closed;) {
    closed = false;
    for (POSITION d = schematicTemplate->GetFirstDocPosition(); d && !closed;) {
      auto* doc = dynamic_cast<CDrevnaDoc*>(schematicTemplate->GetNextDoc(d));
      if (doc && doc->design && doc->design != design && doc->design->Top() == design) {
        doc->OnCloseDocument();
        closed = true;
      }
    }
  }
}

CEditWindow* CDrevnaApp::OpenDesignInNewWindow(const char* path) {
  auto* doc = dynamic_cast<CDrevnaDoc*>(OpenFileInSchematicWindow(path, nullptr));
  CDrevnaView* view = doc ? doc->FirstSchematicView() : nullptr;
  return view ? view->GetEditWindow() : nullptr;
}

CPageEditContext* CDrevnaApp::FindChangedContext(CSchematic* design) {
  CDrevnaDoc* doc = FindDesignDocument(design);
  CDrevnaView* view = doc ? doc->FindChangedView() : nullptr;
  return view ? view->GetPageContext() : nullptr;
}

void CDrevnaApp::SetDocumentPathName(CSchematic* design, const char* path) {
  if (CDrevnaDoc* doc = FindDesignDocument(design)) doc->SetPathName(path, FALSE);
}

void CDrevnaApp::AddToRecentFileList(const char* path) { CWinApp::AddToRecentFileList(path); }
