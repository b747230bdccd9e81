/*
 * Brings a board document's window to life, feeds menu commands to it and answers the document's
 * questions. OnInitialUpdate makes the core and canvas that the other methods work through, so
 * those methods test for null until it has run. Files are opened and netlists compared by ending
 * the running tool and handing the core a command object. A comparison asked for by the document
 * waits in m_compareRequest until its posted menu command comes back through OnCmdMsg.
 */
#include "board/view/pcb_view.h"

#include <cctype>
#include <string>

#include "board/commands/file_commands.h"
#include "board/commands/netlist_commands.h"
#include "board/document/pcb_doc.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "board/tools/compare_netlist_command.h"
#include "board/view/command_table.h"
#include "board/view/view_core.h"
#include "platform/controls/controls.h"
#include "platform/framework/app.h"
#include "platform/framework/frame.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

namespace {

// The menu's Compare to Netlist command.
constexpr UINT kCompareToNetlistCommand = 32925;

// The size test comes first because size() - 4 is unsigned and would wrap for a shorter path. Case
// is ignored, so "MAIN.NLF" matches; the cast to unsigned char keeps tolower defined for bytes
// above 127.
bool EndsWithNetlistExtension(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".nlf";
}

}  // namespace

IMPLEMENT_DYNCREATE(PCBView, PCBCoreView)

// The window messages are the core view's.
BEGIN_MESSAGE_MAP(PCBView, PCBCoreView)
END_MESSAGE_MAP()

PCBView::PCBView() = default;

PCBView::~PCBView() = default;

PCBDoc* PCBView::GetBoardDocument() const { return dynamic_cast<PCBDoc*>(GetDocument()); }

void PCBView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  PCBDoc* doc = GetBoardDocument();
  PCBDesign* design = doc != nullptr ? doc->GetDesign() : nullptr;
  MakeCoreAndCanvas(design, this);
  if (doc == nullptr) return;
  // This is a copy, so the netlist branch can still load the file after it has cleared the
  // document's own path.
  const std::string path = doc->GetPathName().str();
  if (path.empty()) return;
  if (EndsWithNetlistExtension(path)) {
    // A netlist opens as a new board named after it, its file yet to be
    // written.
    doc->SetPathName("");
    core->EndTool();
    PCBLoadNetlistCommand load(canvas.get(), path.c_str());
    core->StartTool(&load);
    return;
  }
  core->EndTool();
  // The design carries the document's path as the board file names it.
  const std::string board = design != nullptr && !design->GetPath().empty() ? design->GetPath() : path;
  PCBOpenBoardCommand open(canvas.get(), board.c_str());
  core->StartTool(&open);
  CheckNetlistIfPending();
}

void PCBView::CheckNetlistIfPending() {
  PCBDoc* doc = GetBoardDocument();
  if (doc != nullptr && doc->GetDesign() != nullptr) doc->GetDesign()->RequestCheckOnOpen(this);
}

int PCBView::IsViewBusy() { return core != nullptr && core->HasTool() != 0 ? 1 : 0; }

// Returns 0 once the command is queued and 1 when posting fails. The request is stored before the
// post, and dropped on failure so that a later menu command does not run with its mode and path.
int PCBView::RunNetlistCompare(int mode, const char* path) {
  m_compareRequest = CompareRequest{mode, path != nullptr ? path : ""};
  if (::PostMessage(m_hWnd, WM_COMMAND, kCompareToNetlistCommand, 0)) return 0;
  m_compareRequest.reset();
  return 1;
}

void PCBView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  mouseActivated = activate ? 1 : 0;
  activeView = activate ? 1 : 0;
  if (activate && core != nullptr) core->Activate();
  // A footprint window active before gave the shared button to its pins.
  if (activate)
    if (PCBToolbarLists* lists = GetToolbarLists()) lists->UseViaButton();
  PCBCoreView::OnActivateView(activate, activated, deactivated);
  PCBDoc* doc = GetBoardDocument();
  // Deactivation stops here; the checks below are for the window coming forward, after the base
  // class has activated it.
  if (!activate || doc == nullptr || doc->GetDesign() == nullptr) return;
  // Footprints saved in the footprint editor meanwhile are offered.
  if (canvas != nullptr && core != nullptr) {
    // A copy of the design's context, so that setting this window's canvas leaves the design's own
    // context as it was.
    PCBItemContext ctx = *doc->GetDesign()->GetBindingContext();
    ctx.canvas = canvas.get();
    doc->GetDesign()->CheckNewFootprints(&ctx, 0, core->GetDialogs(), this);
  }
  CheckNetlistIfPending();
  doc->GetDesign()->CheckOnActivate(this);
}

BOOL PCBView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void PCBView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void PCBView::OnEndPrinting(CDC*, CPrintInfo*) {}

// A non-null handlerInfo means the framework is asking who would handle the command, so the stored
// request is used up only when the command is really being carried out.
BOOL PCBView::OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) {
  if (nID == kCompareToNetlistCommand && nCode == CN_COMMAND && handlerInfo == nullptr && m_compareRequest &&
      core != nullptr) {
    // Taken out and cleared before the tool starts, so the same command arriving while the
    // comparison runs goes to the command table instead of repeating this request.
    const CompareRequest request = *m_compareRequest;
    m_compareRequest.reset();
    core->EndTool();
    PCBCompareNetlistCommand compare(canvas.get(), request.path.c_str(), request.mode);
    core->StartTool(&compare);
    return TRUE;
  }
  if (core != nullptr && DispatchBoardCommand(*core, GetDocument(), nID, nCode, pExtra, handlerInfo)) return TRUE;
  return PCBCoreView::OnCmdMsg(nID, nCode, pExtra, handlerInfo);
}

// Tools end before the question, so the design is asked about saving with no tool still at work.
// An answer of 0 from AskSaveLayout becomes 1, the window may close; a view without a design may
// close too.
int PCBView::QueryClose() {
  if (core != nullptr) core->EndTool();
  PCBDoc* doc = GetBoardDocument();
  PCBDesign* design = doc != nullptr ? doc->GetDesign() : nullptr;
  if (design == nullptr) return 1;
  return design->AskSaveLayout(this) == 0 ? 1 : 0;
}

void PCBView::AfterMouseMove() {
  if (activeView != 0) CheckNetlistIfPending();
}
