/*
 * Runs a footprint window from its first update to its closing checks. OnInitialUpdate builds the
 * core and canvas on the document's design and opens the library; the commands, saves and closing
 * checks then work through those two objects. Menu commands enter at OnCmdMsg, which tries the
 * footprint table before the core view's route. Methods that can be called without a core or
 * canvas test for them first and refuse, do nothing or use the inherited behaviour.
 */
#include "board/footprint/fp_view.h"

#include <string>

#include "board/commands/file_commands.h"
#include "board/commands/padstack_library_commands.h"
#include "board/footprint/fp_command_table.h"
#include "board/footprint/fp_doc.h"
#include "board/model/environment.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "board/view/status_bar.h"
#include "board/view/view_core.h"
#include "platform/framework/app.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"

IMPLEMENT_DYNCREATE(FPView, PCBCoreView)

// The window messages are the core view's.
BEGIN_MESSAGE_MAP(FPView, PCBCoreView)
END_MESSAGE_MAP()

FPView::FPView() = default;

FPView::~FPView() = default;

// Null when the view has no document or one of another type; GetDesign passes that null on, so its
// callers test the design too.
FPDoc* FPView::GetFootprintDocument() const { return dynamic_cast<FPDoc*>(GetDocument()); }

PCBDesign* FPView::GetDesign() const {
  FPDoc* doc = GetFootprintDocument();
  return doc != nullptr ? doc->GetDesign() : nullptr;
}

void FPView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  PCBDesign* design = GetDesign();
  MakeCoreAndCanvas(design, this);
  if (design == nullptr) return;
  if (PCBLayerTable* layers = design->GetLayerTable()) {
    if (PCBLayer* silk = layers->GetSilkTop()) layers->SetCurrent(silk);
  }
  design->GetEnvironment().SelectStyle(nullptr);
  const std::string path = GetDocument()->GetPathName().str();
  if (!path.empty()) {
    core->EndTool();
    // The design carries the document's path as the library file names it.
    const std::string library = !design->GetPath().empty() ? design->GetPath() : path;
    PCBOpenFootprintLibraryCommand open(canvas.get(), library.c_str());
    core->StartTool(&open);
  } else {
    // A library that is not yet a file starts empty and gets its file at
    // the first save.
    design->OpenFootprintLibrary();
  }
  core->UpdateTitle();
}

void FPView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  mouseActivated = activate ? 1 : 0;
  if (activate) {
    if (core != nullptr) core->Activate();
    if (PCBToolbarLists* lists = GetToolbarLists()) lists->UsePinButton();
  }
  PCBCoreView::OnActivateView(activate, activated, deactivated);
}

// Asks the tool to end, then checks whether one is still there, since a tool may refuse. It uses
// core unchecked, so callers test core first.
int FPView::EndToolChecked() {
  core->EndTool();
  return core->HasTool() ? 0 : 1;
}

int FPView::CanClose() {
  if (core == nullptr || canvas == nullptr || !EndToolChecked()) return 0;
  PCBDesign* design = GetDesign();
  if (design == nullptr) return 1;
  // A nonzero answer means cancelled, and the padstack question is then not asked.
  if (design->AskSaveFootprint(this) != 0) return 0;
  return design->AskSavePadstacks(this) == 0 ? 1 : 0;
}

int FPView::CanSwitchFootprint() {
  if (core == nullptr || canvas == nullptr || !EndToolChecked()) return 0;
  PCBDesign* design = GetDesign();
  // The conditional applies to the whole "or": no design gives 1, as does an answer of 0.
  return design == nullptr || design->AskSaveFootprint(this) == 0 ? 1 : 0;
}

void FPView::ShowCommandPrompt() {
  const MSG* message = AfxGetCurrentMessage();
  if (core == nullptr || message == nullptr || message->message != WM_COMMAND) return;
  char text[512] = "";
  // The low word of wParam is the command id; the high word is 1 for an accelerator, so 0x00018014
  // gives 0x8014, command 32788.
  LoadString(nullptr, static_cast<UINT>(message->wParam & 0xFFFF), text, sizeof text);
  std::string prompt = text;
  const std::size_t end = prompt.find('\n');
  // "Draw a line\nLine" is cut to "Draw a line"; text without a line break is shown whole.
  if (end != std::string::npos) prompt.resize(end);
  core->GetStatusBar()->SetText(prompt.c_str());
}

int FPView::IsViewBusy() { return core != nullptr && core->HasTool() != 0 ? 1 : 0; }

int FPView::RunSave() {
  if (core == nullptr || canvas == nullptr) return PCBDocumentLink::RunSave();
  RunFootprintLibrarySave(*this);
  return 0;
}

BOOL FPView::OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) {
  // A command with a row stops here even when disabled, so the base class never sees it.
  if (DispatchFootprintCommand(*this, nID, nCode, pExtra, handlerInfo)) return TRUE;
  return PCBCoreView::OnCmdMsg(nID, nCode, pExtra, handlerInfo);
}

int FPView::RunPadstackSave() {
  if (core == nullptr || canvas == nullptr) return PCBDocumentLink::RunPadstackSave();
  PCBItemContext context;
  context.design = GetDesign();
  context.canvas = canvas.get();
  ExportPadstackLibrary exporter(core.get(), &context);
  core->StartTool(&exporter);
  return 0;
}
