// The board editor's lookups of its windows and open boards.
#include "board/app/window_lookup.h"

#include <strings.h>

#include <string>
#include <typeinfo>

#include "board/app/child_frame.h"
#include "board/app/main_frame.h"
#include "board/app/pcb_app.h"
#include "board/app/program_dialogs.h"
#include "board/document/pcb_doc.h"
#include "board/footprint/fp_child.h"
#include "board/footprint/fp_doc.h"
#include "board/footprint/fp_view.h"
#include "board/model/pcb_design.h"
#include "board/view/pcb_view.h"
#include "common/fsquery.h"
#include "common/pathname.h"
#include "platform/framework/doctemplate.h"
#include "platform/window/window.h"

namespace {

bool EndsWithNoCase(const std::string& text, const char* ending) {
  const std::string tail(ending);
  return text.size() >= tail.size() && strcasecmp(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
}

// The view's document window.
CFrameWnd* FrameOf(CView* view) { return view ? view->GetParentFrame() : nullptr; }

}  // namespace

PCBMain* GetMainFrame() { return dynamic_cast<PCBMain*>(AfxGetMainWnd()); }

PCBChild* GetActiveBoardChild() {
  PCBMain* frame = GetMainFrame();
  return frame ? dynamic_cast<PCBChild*>(frame->MDIGetActive()) : nullptr;
}

PCBDoc* GetActiveBoardDoc() {
  PCBChild* child = GetActiveBoardChild();
  return child ? dynamic_cast<PCBDoc*>(child->GetActiveDocument()) : nullptr;
}

PCBView* GetActiveBoardView() {
  PCBChild* child = GetActiveBoardChild();
  return child ? dynamic_cast<PCBView*>(child->GetActiveView()) : nullptr;
}

int IsSupportedFileType(const char* path) {
  if (!path) return 0;
  const std::string text(path);
  return EndsWithNoCase(text, ".tza") || EndsWithNoCase(text, ".nlf") || EndsWithNoCase(text, ".flb") ? 1 : 0;
}

namespace {

// The first open document of kind Doc (a board, or a footprint library,
// which is a board document of its own kind) whose design's file is path;
// with own, documents of own and of new designs (which hold no file yet)
// are passed over.
template <class Doc>
Doc* FindDocOfKind(const char* path, bool footprints, const PCBDesign* own = nullptr) {
  CWinApp* app = AfxGetApp();
  if (!app || !path || !*path) return nullptr;
  const CPathName wanted(path);
  for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* type = app->GetNextDocTemplate(t);
    for (POSITION d = type->GetFirstDocPosition(); d;) {
      CDocument* doc = type->GetNextDoc(d);
      auto* found = dynamic_cast<Doc*>(doc);
      if (!found || (dynamic_cast<FPDoc*>(doc) != nullptr) != footprints) continue;
      if (!found->GetDesign() || found->GetDesign()->GetPath().empty()) continue;
      if (own != nullptr && (found->GetDesign() == own || found->GetDesign()->IsNewDesign())) continue;
      const CPathName held(found->GetDesign()->GetPath().c_str());
      if (held.GetFullPath().CompareNoCase(wanted.GetFullPath().c_str()) == 0) return found;
    }
  }
  return nullptr;
}

// The first view of the document, its window made the main frame's active
// one after the frame came forward; null when it has no view of kind View.
template <class View>
View* ActivateFirstView(PCBMain* frame, CDocument* doc) {
  if (!doc) return nullptr;
  POSITION v = doc->GetFirstViewPosition();
  auto* view = v ? dynamic_cast<View*>(doc->GetNextView(v)) : nullptr;
  if (!view) return nullptr;
  if (CFrameWnd* child = FrameOf(view)) frame->MDIActivate(child);
  return view;
}

// The main frame brought forward and painted whole at once.
PCBMain* RaiseMainFrame() {
  PCBMain* frame = GetMainFrame();
  if (!frame) return nullptr;
  SetForegroundWindow(frame->m_hWnd);
  RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  return frame;
}


// The footprint library file at path opened in a window of its own; null
// when the file is not there or the type refuses it.
FPDoc* OpenLibraryFile(const std::string& path) {
  CDocTemplate* type = TemplateOfExtension(".flb");
  if (!type || !PathIsFile(path.c_str())) return nullptr;
  return dynamic_cast<FPDoc*>(GiveBoardDialogs(type->OpenDocumentFile(path.c_str())));
}

}  // namespace

CDocTemplate* TemplateOfExtension(const char* wanted) {
  PCBApp* app = GetApp();
  if (!app) return nullptr;
  for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* candidate = app->GetNextDocTemplate(t);
    CString extension;
    if (candidate->GetDocString(extension, CDocTemplate::filterExt) && extension.CompareNoCase(wanted) == 0)
      return candidate;
  }
  return nullptr;
}

PCBDoc* FindBoardDoc(const char* path) { return FindDocOfKind<PCBDoc>(path, false); }

FPDoc* FindFootprintDoc(const char* path) { return FindDocOfKind<FPDoc>(path, true); }

FPChild* GetActiveFootprintChild() {
  PCBMain* frame = GetMainFrame();
  return frame ? dynamic_cast<FPChild*>(frame->MDIGetActive()) : nullptr;
}

FPDoc* GetActiveFootprintDoc() {
  FPChild* child = GetActiveFootprintChild();
  return child ? dynamic_cast<FPDoc*>(child->GetActiveDocument()) : nullptr;
}

FPView* GetActiveFootprintView() {
  FPChild* child = GetActiveFootprintChild();
  return child ? dynamic_cast<FPView*>(child->GetActiveView()) : nullptr;
}

FPView* ActivateFootprintView(const char* path) {
  PCBMain* frame = RaiseMainFrame();
  return frame ? ActivateFirstView<FPView>(frame, FindFootprintDoc(path)) : nullptr;
}

FPDoc* FindOrOpenFootprintLibrary(const char* path) {
  if (!path) return nullptr;
  // The library is looked for under the name it would be opened by, so
  // that a path without ".flb" never opens an open library a second time.
  const std::string library = WithExtension(path, ".flb");
  if (FPView* view = ActivateFootprintView(library.c_str())) return view->GetFootprintDocument();
  return OpenLibraryFile(library);
}

FPDoc* OpenFootprintLibrary(const char* path) {
  if (!path || !*path) return nullptr;
  if (FPDoc* open = FindFootprintDoc(path)) return open;
  return OpenLibraryFile(path);
}

PCBView* ActivateBoardView(const char* path) {
  PCBMain* frame = RaiseMainFrame();
  return frame ? ActivateFirstView<PCBView>(frame, FindBoardDoc(path)) : nullptr;
}

PCBDoc* FindOrOpenBoard(const char* path) {
  if (!path) return nullptr;
  PCBMain* frame = GetMainFrame();
  if (frame && IsIconic(frame->m_hWnd)) frame->ShowWindow(SW_RESTORE);
  if (PCBView* view = ActivateBoardView(path)) {
    if (CFrameWnd* child = FrameOf(view))
      if (IsIconic(child->m_hWnd)) child->ShowWindow(SW_RESTORE);
    return dynamic_cast<PCBDoc*>(view->GetDocument());
  }
  CDocTemplate* type = TemplateOfExtension(".tza");
  if (!type) return nullptr;
  CDocument* opened = nullptr;
  const std::string board = WithExtension(path, ".tza");
  const std::string netlist = WithExtension(path, ".nlf");
  if (PathIsFile(board.c_str()))
    opened = type->OpenDocumentFile(board.c_str());
  else if (PathIsFile(netlist.c_str()))
    opened = type->OpenDocumentFile(netlist.c_str());
  return dynamic_cast<PCBDoc*>(GiveBoardDialogs(opened));
}

CDocument* FindOpenDocument(const char* path) {
  if (PCBDoc* board = FindBoardDoc(path)) return board;
  if (FPDoc* library = FindFootprintDoc(path)) return library;
  if (!path) return nullptr;
  return FindBoardDoc(WithExtension(path, ".tza").c_str());
}

const void* PCBOpenBoards::FindBoardDocument(const char* path, const PCBDesign* own) {
  return FindDocOfKind<PCBDoc>(path, false, own);
}

void PCBOpenBoards::ForgetBoardPath(const char* path, const PCBDesign* own) {
  CWinApp* app = AfxGetApp();
  if (!app || !path || !*path || !own) return;
  const CPathName wanted(path);
  for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* type = app->GetNextDocTemplate(t);
    for (POSITION d = type->GetFirstDocPosition(); d;) {
      auto* document = dynamic_cast<PCBDoc*>(type->GetNextDoc(d));
      if (!document || document->GetDesign() != own || document->GetPathName().IsEmpty()) continue;
      const CPathName held(document->GetPathName().c_str());
      if (held.GetFullPath().CompareNoCase(wanted.GetFullPath().c_str()) == 0) document->SetPathName("");
    }
  }
}

std::vector<PCBDesign*> PCBOpenBoards::ListBoardDesigns() {
  std::vector<PCBDesign*> designs;
  CWinApp* app = AfxGetApp();
  if (!app) return designs;
  for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* type = app->GetNextDocTemplate(t);
    for (POSITION d = type->GetFirstDocPosition(); d;) {
      CDocument* document = type->GetNextDoc(d);
      // Only the board documents themselves: the footprint editor's
      // document derives from them but holds a library, no board.
      if (!document || typeid(*document) != typeid(PCBDoc)) continue;
      PCBDesign* design = static_cast<PCBDoc*>(document)->GetDesign();
      if (design && !design->IsFootprintLibrary()) designs.push_back(design);
    }
  }
  return designs;
}
