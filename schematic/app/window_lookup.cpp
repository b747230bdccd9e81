// The application's lookups over the windows and documents of designs:
// the current edit window, the windows that show a design, a page or a
// file, view counts and the redrawing of a design's windows.
#include <strings.h>

#include "common/pathname.h"
#include "platform/framework/frame.h"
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
    if (DesignOf(v) != design || v->GetPageNumber() != pageNumber) return false;
    ++index;
    if (v->GetEditWindow() == window) found = index;
    return found != 0;
  });
  return found;
}

void CDrevnaApp::RefreshDesignViews(CSchematic* design) {
  FindSchematicView(this, [design](CDrevnaView* v) {
    CSchematic* shown = DesignOf(v);
    if (shown && (shown == design || shown->Top() == design) && v->GetEditWindow()) v->GetEditWindow()->UpdateCaption();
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
