// The application's lookups over the windows and documents of designs:
// the current edit window, the windows that show a design, a page or a
// file, view counts and the redrawing of a design's windows; the opening
// of further windows on pages, designs and sub-designs, the closing of the
// windows opened from a window, and the selections and pages of a
// design's windows after its pages changed.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/framework/frame.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/app/resource_ids.h"
#include "schematic/app/app.h"
#include "schematic/app/app_contents.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/view/hier_node.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/selection.h"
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
  // The open designs know their files by name (".sch" added when the path
  // has no extension); a symbol library is looked for in the symbol editor.
  // Only the lower-case "slb" marks a library here: a design kept under
  // another spelling of it is still found by its file, and a library of
  // such a name is looked for in the symbol editor when no design has it.
  const bool library = std::strcmp(static_cast<const char*>(PathGetExt(path)), "slb") == 0;
  CSchematicList* list = GetSchematicList();
  CSchematic* design = !library && list ? list->FindByName(path, nullptr) : nullptr;
  if (design) {
    CDrevnaDoc* doc = FindDesignDocument(design);
    for (POSITION p = doc ? doc->GetFirstViewPosition() : nullptr; p;) {
      auto* view = dynamic_cast<CDrevnaView*>(doc->GetNextView(p));
      if (view && (pageNumber == 0 || view->GetPageNumber() == pageNumber)) return view->GetEditWindow();
    }
    return nullptr;
  }
  POSITION d = symbolTemplate ? symbolTemplate->GetFirstDocPosition() : nullptr;
  auto* symbolDoc = d ? dynamic_cast<CSymDoc*>(symbolTemplate->GetNextDoc(d)) : nullptr;
  CSymbolLibrary* symbols = symbolDoc ? symbolDoc->GetSymbolLibrary() : nullptr;
  if (!symbols || PathCompare(symbols->GetPath(), path) != 0) return nullptr;
  CSymView* view = symbolDoc->GetSymbolView();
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

std::vector<CPageEditContext*> CDrevnaApp::DesignPageContexts(CSchematic* design) {
  std::vector<CPageEditContext*> contexts;
  FindSchematicView(this, [&](CDrevnaView* v) {
    CPageEditContext* context = v->GetPageContext();
    if (design && context && context->shownSchematic == design) contexts.push_back(context);
    return false;
  });
  return contexts;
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
  auto* view = dynamic_cast<CSymView*>(GetSymbolView(1));
  if (!symbolTemplate || !view) return 0;
  // The symbol editor's save questions come first: a refusal keeps the
  // window, and its changes, open.
  if (!view->AskToClose()) return 1;
  symbolTemplate->CloseAllDocuments(FALSE);
  return 0;
}

// For a window leaving its own page: the one view counted is that window's
// own. A caller letting go of a page it does not show itself asks
// CountViews for none first.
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
  CPageEditContext* changedContext = changed ? changed->GetPageContext() : nullptr;
  if (!page || !changedContext || !FindDesignDocument(changedContext->shownSchematic)) return 1;
  CEditWindow* current = CEditWindow::GetCurrent();
  // The other windows on the page follow the objects the edit rebuilt; the
  // selection marks they clear are the page's own, shared with the changed
  // window, which sets its own back.
  FindSchematicView(this, [changed, page](CDrevnaView* v) {
    CPageEditContext* context = v->GetPageContext();
    CEditWindow* window = v->GetEditWindow();
    if (window && window != changed && context && context->currentPage == page) window->ResyncSelection(0);
    return false;
  });
  changed->SetSelectionState(1, 0);
  CEditWindow::MakeCurrent(current);
  return 0;
}

void CDrevnaApp::CloseHierarchyDocuments(CSchematic* design) {
  if (!design || !schematicTemplate) return;
  // Every level below the design goes, not only the levels a root tops: a
  // middle level freed before the levels under it would leave their parent
  // links on freed memory. Each document taken closes its own levels below
  // it first; closing one document can close others, so the list is read
  // again after each close.
  auto below = [design](CSchematic* shown) {
    for (CSchematic* s = shown; s && !s->IsTopLevel();) {
      s = s->GetParent();
      if (s == design) return true;
    }
    return false;
  };
  for (bool closed = true; closed;) {
    closed = false;
    for (POSITION d = schematicTemplate->GetFirstDocPosition(); d && !closed;) {
      auto* doc = dynamic_cast<CDrevnaDoc*>(schematicTemplate->GetNextDoc(d));
      if (doc && doc->design && below(doc->design)) {
        doc->OnCloseDocument();
        closed = true;
      }
    }
  }
}

CEditWindow* CDrevnaApp::OpenDesignInNewWindow(const char* path) {
  // The window the new document was opened into is the active one; its
  // document may have further views when the file was open already.
  if (!OpenFileInSchematicWindow(path, nullptr, true)) return nullptr;
  CDrevnaView* view = GetActiveSchematicView();
  return view ? view->GetEditWindow() : nullptr;
}

// ---- opening windows on pages, designs and sub-designs ----

namespace {

// The file a window is loaded from: the path object's, else the name.
std::string LoadPath(const CPathName* path, const char* fileName) {
  if (path && *path->GetFullPath()) return static_cast<const char*>(path->GetFullPath());
  return fileName ? fileName : "";
}

// A document made for a new window starts on an empty design of its own;
// when only this view shows it, the window's load replaces it, so it is let
// go first and the document keeps what the release leaves.
void ReleaseEmptyDesign(CDrevnaApp* app, CDrevnaView* view) {
  CDrevnaDoc* doc = view ? view->GetDrevnaDocument() : nullptr;
  CPageEditContext* context = view ? view->GetPageContext() : nullptr;
  if (!doc || !doc->design || !GetSchematicList()) return;
  if (app->CountViews(doc->design) != 1) return;
  CSchematic* design = doc->design;
  GetSchematicList()->Release(&design, 0);
  doc->design = design;
  if (context && !design) {
    context->shownSchematic = nullptr;
    context->secondSchematic = nullptr;
    context->currentPage = nullptr;
  }
}

// Loads the window from source (its state and design), the file and the
// instance: the error id, shown in a warning box when not 0. A code
// without a text of its own (an autosave offer cancelled, no page to
// show) is only answered: a box would hold nothing but the path.
int LoadWindow(CEditWindow* window, CPageEditContext* source, const std::string& path, const char* instance,
               const CHierPath* hierarchyPath) {
  const int code =
      window->OpenSchematicView(source, path.empty() ? nullptr : path.c_str(), instance, hierarchyPath);
  char text[8];
  if (code != 0 && LoadString(nullptr, static_cast<UINT>(code), text, sizeof text) > 0)
    MsgBoxWarningId(static_cast<UINT>(code), path.empty() ? nullptr : path.c_str());
  return code;
}

}  // namespace

CEditWindow* CDrevnaApp::OpenPageWindow(CPageEditContext* context, const CPathName* path, const char* fileName,
                                        const char* instance) {
  if (!context) return nullptr;
  CSchematic* design = context->shownSchematic;
  CDrevnaDoc* doc = design ? FindDesignDocument(design) : nullptr;
  const bool newDocument = doc == nullptr;
  if (doc) {
    CDrevnaView* first = doc->FirstSchematicView();
    CFrameWnd* frame = schematicTemplate->CreateNewFrame(doc, first ? first->GetParentFrame() : nullptr);
    if (!frame) return nullptr;
    schematicTemplate->InitialUpdateFrame(frame, doc, TRUE);
  } else {
    OnNewSchematic();
  }
  CDrevnaView* view = GetActiveSchematicView();
  CEditWindow* window = view ? view->GetEditWindow() : nullptr;
  if (!window) return nullptr;
  if (newDocument) ReleaseEmptyDesign(this, view);
  // A window on a sub-design hangs under its top design's window.
  if (design && !design->IsTopLevel())
    if (navigation::CHierNode* node = MakeWindowNode(design)) {
      if (!node->window) node->window = window;
      window->SetHierNode(node);
    }
  LoadWindow(window, context, LoadPath(path, fileName), instance, nullptr);
  view->RefreshPageContext();
  CPageEditContext* shown = view->GetPageContext();
  if (newDocument)
    if (CDrevnaDoc* made = view->GetDrevnaDocument()) made->design = shown ? shown->shownSchematic : nullptr;
  return window;
}

CEditWindow* CDrevnaApp::OpenDesignWindow(navigation::CHierNode* node, CPageEditContext* context, const char* path) {
  (void)context;
  if (node) {
    CPageEditContext* state = node->GetDesignState();
    CEditWindow* owner = IsOpenEditWindow(node->window);
    const int pageNumber = state ? state->pageNumber : 0;
    if (owner) {
      CPageEditContext* shown = owner->GetPageContext();
      if (!shown || shown->pageNumber == pageNumber) {
        ActivateEditWindow(owner);
        return owner;
      }
    }
    CSchematic* design = state ? state->shownSchematic : nullptr;
    const CPathName file = design ? design->GetPathName() : CPathName();
    return OpenSubDesignWindow(node->parent, &file, design);
  }
  CEditWindow* window = GetActiveViewEditWindow();
  CPageEditContext* shown = window ? window->GetPageContext() : nullptr;
  CSchematic* design = shown ? shown->shownSchematic : nullptr;
  // An untouched untitled design in the active window gives way to the file.
  const bool reusable = path && *path && window && window->GetMode() == kEditWindowSchematicPage && design &&
                        !DesignHasFileName(design) && !design->NeedsSave() &&
                        !(shown->currentPage && shown->currentPage->IsModified());
  if (!reusable) {
    OpenFileInSchematicWindow(path ? path : "", nullptr);
    return nullptr;
  }
  CEditWindow* previous = CEditWindow::MakeCurrent(window);
  const int rc = window->OpenDesign(shown, path, nullptr, nullptr, 0, 0);
  window->AttachDesign(shown, nullptr);
  window->UpdateScrollBars();
  CEditWindow::MakeCurrent(previous);
  if (CView* view = window->GetView()) {
    if (auto* doc = dynamic_cast<CDrevnaDoc*>(view->GetDocument())) doc->design = shown->shownSchematic;
    view->Invalidate(TRUE);
  }
  // The layout may have changed the design since it was last opened.
  if (rc == 0 && schematicCommands) schematicCommands->CheckLayoutBackAnnotation(shown);
  return window;
}

CEditWindow* CDrevnaApp::OpenSubDesignWindow(navigation::CHierNode* node, const CPathName* path,
                                             CSchematic* parent) {
  if (!node || !path || !parent) return nullptr;
  OnNewSchematic();
  CDrevnaView* view = GetActiveSchematicView();
  CEditWindow* window = view ? view->GetEditWindow() : nullptr;
  if (!window) return nullptr;
  ReleaseEmptyDesign(this, view);
  window->SetHierNode(node);
  CPageEditContext level(window);
  level.secondSchematic = parent;
  level.pageNumber = 1;
  LoadWindow(window, &level, LoadPath(path, nullptr), node->instanceText, &node->path);
  view->RefreshPageContext();
  CPageEditContext* shown = view->GetPageContext();
  CSchematic* loaded = shown ? shown->shownSchematic : nullptr;
  if (loaded && loaded != parent) loaded->parent = parent;
  if (CDrevnaDoc* doc = view->GetDrevnaDocument()) doc->design = loaded;
  // The new document is an untitled one: its frame names the level's file
  // only once the caption is built from the design it now shows.
  window->UpdateCaption();
  return window;
}

CEditWindow* CDrevnaApp::OpenNodeWindow(navigation::CHierNode* node, const CPathName* path) {
  OnNewSchematic();
  CDrevnaView* view = GetActiveSchematicView();
  CEditWindow* window = view ? view->GetEditWindow() : nullptr;
  if (!window) return nullptr;
  ReleaseEmptyDesign(this, view);
  if (node) window->SetHierNode(node);
  LoadWindow(window, nullptr, LoadPath(path, nullptr), nullptr, node ? &node->path : nullptr);
  view->RefreshPageContext();
  CPageEditContext* shown = view->GetPageContext();
  if (CDrevnaDoc* doc = view->GetDrevnaDocument()) doc->design = shown ? shown->shownSchematic : nullptr;
  return window;
}

// ---- the windows opened from a window ----

void CDrevnaApp::ReleaseWindowNode(CEditWindow* window) {
  navigation::CHierNode* node = window ? window->GetHierNode() : nullptr;
  if (!node) return;
  const bool named = node->window == window;
  if (named) node->window = nullptr;
  // The other open windows, schematic and symbol ones: a node one of them
  // stands on (or links to) is still its level or the way back from a
  // level below.
  std::vector<CEditWindow*> open;
  FindSchematicView(this, [&open, window](CDrevnaView* v) {
    if (v->GetEditWindow() && v->GetEditWindow() != window) open.push_back(v->GetEditWindow());
    return false;
  });
  for (POSITION d = symbolTemplate ? symbolTemplate->GetFirstDocPosition() : nullptr; d;) {
    CDocument* doc = symbolTemplate->GetNextDoc(d);
    for (POSITION v = doc->GetFirstViewPosition(); v;)
      if (auto* view = dynamic_cast<CSymView*>(doc->GetNextView(v)))
        if (view->GetEditWindow() && view->GetEditWindow() != window) open.push_back(view->GetEditWindow());
  }
  // A node the window named passes to another window standing on it, so
  // that going to its level brings that window forward.
  if (named)
    for (CEditWindow* w : open)
      if (w->GetHierNode() == node) {
        node->window = w;
        break;
      }
  auto used = [&open](const navigation::CHierNode* n) {
    for (CEditWindow* w : open)
      if (w->GetHierNode() == n || n->window == w) return true;
    return false;
  };
  auto usedBelow = [&used](const navigation::CHierNode* n) {
    CPtrDList below;
    n->CollectDescendants(&below);
    bool any = false;
    for (CPtrDListNode* p = below.GetHead(); p && !any; p = p->next)
      any = used(static_cast<const navigation::CHierNode*>(p->data));
    below.RemoveAll();
    return any;
  };
  while (node && !used(node) && !usedBelow(node)) {
    navigation::CHierNode* parent = node->parent;
    if (parent)
      parent->RemoveChild(node);
    else
      navigation::RemoveNode(GetHierRoots(), node);
    delete node;
    node = parent;
  }
}

int CDrevnaApp::CloseChildWindows(CEditWindow* window, int keep) {
  CPtrDList* tree = &m_contents->windowTree;
  if (!window || tree->GetCount() == 0) return -1;
  navigation::CHierNode* node = navigation::FindNodeForWindow(tree, window);
  if (!node) return 0;
  // The children and every entry of the tree the window owns.
  CPtrDList collected;
  for (CPtrDListNode* n = node->children.GetHead(); n; n = n->next) collected.AddTail(n->data);
  for (CPtrDListNode* n = tree->GetHead(); n; n = n->next) {
    auto* entry = static_cast<navigation::CHierNode*>(n->data);
    if (entry->window == window && entry != node) collected.AddTail(entry);
  }
  const int count = collected.GetCount();
  // Closing a document may destroy nodes: the windows are taken first.
  std::vector<CEditWindow*> windows;
  for (CPtrDListNode* n = collected.GetHead(); n; n = n->next) {
    auto* entry = static_cast<navigation::CHierNode*>(n->data);
    if (!entry->isSchematic || (keep && entry->mark)) continue;
    if (entry->window && entry->window != window) windows.push_back(entry->window);
  }
  for (CEditWindow* child : windows) {
    if (!IsOpenEditWindow(child)) continue;
    CPageEditContext* context = child->GetPageContext();
    CloseDesignDocument(child, context ? context->shownSchematic : nullptr);
  }
  return count;
}

int CDrevnaApp::CollectChildDesigns(CSchematic* design, CPtrDList* out) {
  if (!design) return -1;
  CEditWindow* window = FindEditWindow(design, nullptr);
  navigation::CHierNode* node = window ? navigation::FindNodeForWindow(&m_contents->windowTree, window) : nullptr;
  if (!node) return 0;
  int count = 0;
  for (CPtrDListNode* n = node->children.GetHead(); n; n = n->next) {
    auto* child = static_cast<navigation::CHierNode*>(n->data);
    CEditWindow* childWindow = IsOpenEditWindow(child->window);
    CPageEditContext* context = childWindow ? childWindow->GetPageContext() : nullptr;
    if (!context || !context->shownSchematic) continue;
    if (out) out->AddTail(context->shownSchematic);
    ++count;
  }
  return count;
}

// ---- selections and pages of a design's windows ----

namespace {

// Calls visit for every schematic view of the design's document.
template <typename Visit>
void ForEachDocumentView(CDrevnaDoc* doc, Visit visit) {
  if (!doc) return;
  for (POSITION p = doc->GetFirstViewPosition(); p;)
    if (auto* view = dynamic_cast<CDrevnaView*>(doc->GetNextView(p))) visit(view);
}

}  // namespace

int CDrevnaApp::ClearSelectionsOfDesign(CSchematic* design, CSchPage* page) {
  bool cleared = false;
  ForEachDocumentView(design ? FindDesignDocument(design) : nullptr, [&](CDrevnaView* view) {
    CPageEditContext* context = view->GetPageContext();
    if (!context) return;
    const bool shows = page ? context->shownSchematic == design && context->currentPage == page
                            : context->shownSchematic == design || context->secondSchematic == design;
    if (!shows) return;
    context->selection.Clear();
    if (view->m_hWnd) view->Invalidate(TRUE);
    cleared = true;
  });
  return cleared ? 0 : 1;
}

int CDrevnaApp::RemoveDeletedFromSelections(CSchematic* design, CSchPage* page) {
  if (!design || !page) return 1;
  ForEachDocumentView(FindDesignDocument(design), [&](CDrevnaView* view) {
    CPageEditContext* context = view->GetPageContext();
    if (context && context->shownSchematic == design && context->currentPage == page)
      context->selection.Revalidate(page);
  });
  return 0;
}

void CDrevnaApp::ResolveSelectionsOnPage(CSchPage* page) {
  if (!page) return;
  FindSchematicView(this, [page](CDrevnaView* view) {
    CPageEditContext* context = view->GetPageContext();
    if (context && context->currentPage == page) context->selection.Revalidate(page);
    return false;
  });
}

void CDrevnaApp::RenumberPageWindows(CSchematic* design, CPageEditContext* except) {
  ForEachDocumentView(design ? FindDesignDocument(design) : nullptr, [&](CDrevnaView* view) {
    CPageEditContext* context = view->GetPageContext();
    if (!context || context == except || !context->currentPage) return;
    if (const int number = context->currentPage->GetPageNumber()) context->pageNumber = number;
  });
}

int CDrevnaApp::ReseatPageWindows(CSchematic* design) {
  CDrevnaDoc* doc = design ? FindDesignDocument(design) : nullptr;
  if (!doc) return 1;
  int answer = 1;
  ForEachDocumentView(doc, [&](CDrevnaView* view) {
    CPageEditContext* context = view->GetPageContext();
    if (!context) return;
    // The nearest page at or below the window's that still exists.
    int number = context->pageNumber;
    CSchPage* page = nullptr;
    answer = kDrevnaPageMissing;
    for (; number >= 1; --number) {
      answer = design->GetPage(number, &page, 1);
      if (answer != kDrevnaPageMissing) break;
    }
    if (number < 1) {
      context->pageNumber = 0;
      context->currentPage = nullptr;
    } else {
      context->pageNumber = number;
      context->currentPage = page;
    }
  });
  return answer;
}

void CDrevnaApp::RefreshSymbolViews(CSymbolLibrary* library) {
  if (!symbolTemplate) return;
  for (POSITION d = symbolTemplate->GetFirstDocPosition(); d;) {
    auto* doc = dynamic_cast<CSymDoc*>(symbolTemplate->GetNextDoc(d));
    if (!doc || (library && doc->GetSymbolLibrary() != library)) continue;
    for (POSITION v = doc->GetFirstViewPosition(); v;)
      if (CFrameWnd* frame = doc->GetNextView(v)->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
  }
}

void CDrevnaApp::SetSymbolLibraryDocumentPath(CSymbolLibrary* library) {
  if (!library) return;
  const CString path = library->GetPath();
  if (path.IsEmpty()) return;
  for (POSITION d = symbolTemplate ? symbolTemplate->GetFirstDocPosition() : nullptr; d;) {
    auto* doc = dynamic_cast<CSymDoc*>(symbolTemplate->GetNextDoc(d));
    if (doc && doc->GetSymbolLibrary() == library) {
      doc->SetPathName(path, FALSE);
      break;
    }
  }
  AddToRecentFiles(path);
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

int CDrevnaApp::ResolveViewSelections() {
  int result = 0;
  FindSchematicView(this, [&result](CDrevnaView* v) {
    CEditWindow* window = v->GetEditWindow();
    CPageEditContext* context = v->GetPageContext();
    if (!window || window->GetMode() != kEditWindowSchematicPage || !window->GetController() || !context) return false;
    // The selection follows the rebuilt objects; its answer says only that
    // something moved, which is no error of the update.
    if (context->currentPage) context->selection.Revalidate(context->currentPage);
    const int purged = context->PurgeDesignObjects();
    if (purged && !result) result = purged;
    return false;
  });
  return result;
}
