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

PCBDoc* FindBoardDoc(const char* path) {
  CWinApp* app = AfxGetApp();
  if (!app || !path || !*path) return nullptr;
  const CPathName wanted(path);
  for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* type = app->GetNextDocTemplate(t);
    for (POSITION d = type->GetFirstDocPosition(); d;) {
      auto* board = dynamic_cast<PCBDoc*>(type->GetNextDoc(d));
      if (!board || !board->GetDesign() || board->GetDesign()->GetPath().empty()) continue;
      const CPathName own(board->GetDesign()->GetPath().c_str());
      if (own.GetFullPath().CompareNoCase(wanted.GetFullPath().c_str()) == 0) return board;
    }
  }
  return nullptr;
}

PCBView* ActivateBoardView(const char* path) {
  PCBMain* frame = GetMainFrame();
  if (!frame) return nullptr;
  SetForegroundWindow(frame->m_hWnd);
  RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  PCBDoc* board = FindBoardDoc(path);
  if (!board) return nullptr;
  POSITION v = board->GetFirstViewPosition();
  auto* view = v ? dynamic_cast<PCBView*>(board->GetNextView(v)) : nullptr;
  if (!view) return nullptr;
  if (CFrameWnd* child = FrameOf(view)) frame->MDIActivate(child);
  return view;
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
  PCBApp* app = GetApp();
  CDocTemplate* type = nullptr;
  if (app)
    for (POSITION t = app->GetFirstDocTemplatePosition(); t && !type;) {
      CDocTemplate* candidate = app->GetNextDocTemplate(t);
      CString extension;
      if (candidate->GetDocString(extension, CDocTemplate::filterExt) && extension.CompareNoCase(".tza") == 0)
        type = candidate;
    }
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
  if (!path) return nullptr;
  return FindBoardDoc(WithExtension(path, ".tza").c_str());
}

const void* PCBOpenBoards::FindBoardDocument(const char* path) { return FindBoardDoc(path); }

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
