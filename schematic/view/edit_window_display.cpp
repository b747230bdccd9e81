// What an edit window shows and how it steps back: repainting, the view
// going back to the page's corner, deactivation (the tool ends, the
// selection is drawn as background), the message viewer brought forward,
// the hierarchy display and the design the window's view stands for.
#include "common/mvrecord.h"
#include "common/ptrlist.h"
#include "platform/window/window.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/symbolize_commands.h"
#include "schematic/view/hier_node.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/view_options.h"
#include "schematic/sheets/selection.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_editor_settings.h"

namespace {

// The parts draw their bodies as outlines while the current edit window
// shows outlines only.
class CCurrentWindowViewOptions : public IViewOptions {
 public:
  bool DrawsOutlinesOnly() const override {
    const CEditWindow* window = CEditWindow::GetCurrent();
    return window && window->DrawsOutlinesOnly();
  }
};

}  // namespace

IViewOptions& CEditWindow::CurrentWindowViewOptions() {
  static CCurrentWindowViewOptions options;
  return options;
}

void CEditWindow::DrawSelectionAs(int state) {
  CPageEditContext* context = GetPageContext();
  if (!context) return;
  BeginDrawing();
  for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next)
    static_cast<CSchObject*>(n->data)->SetSelectionState(state);
  for (CPtrDListNode* n = context->selection.records.GetHead(); n; n = n->next)
    static_cast<CSelRecord*>(n->data)->FindOwner(context->currentPage);
  EndDrawing();
}

int CEditWindow::Deactivate() {
  CPageEditContext* tools = GetToolContext();
  if (m_mode != kEditWindowSchematicPage) {
    // A symbol window's tool ends as a schematic window's does.
    auto* symbols = m_controller ? dynamic_cast<CSymEditContext*>(m_controller->GetContext()) : nullptr;
    if ((symbols && symbols->mode != CSymEditContext::kModeSelect) || (tools && tools->mode != kEditModeSelect))
      m_controller->HandleEvent(EDIT_EVENT_CANCEL, nullptr);
    return 1;
  }
  if (!GetPageContext()) return 0;
  if (tools->mode != kEditModeSelect) m_controller->HandleEvent(EDIT_EVENT_CANCEL, nullptr);
  CEditWindow* previous = MakeCurrent();
  const bool drawn = GetCurrentOutputDevice() != nullptr;
  // The selection stays recorded but is drawn unselected while the window
  // is in the background.
  if (drawn) DrawSelectionAs(0);
  if (previous != this) MakeCurrent(previous);
  return drawn ? 1 : 0;
}

void CEditWindow::Redraw() {
  // Invalidating no window at all would repaint every window of the
  // program.
  if (hwnd && IsWindow(hwnd)) Invalidate();
}

void CEditWindow::ResetView() {
  if (!m_device) return;
  int zoom = m_mode == kEditWindowSymbol ? g_symZoomFactor.m_value : g_zoomFactor.m_value;
  if (CPageEditContext* context = GetPageContext())
    zoom = context->zoom;
  else if (m_mode == kEditWindowSymbol && m_symbolContext)
    zoom = m_symbolContext->zoomFactor;
  CEditWindow* previous = MakeCurrent();
  BeginDrawing();
  m_device->ResetView(zoom);
  EndDrawing();
  if (previous != this) MakeCurrent(previous);
}

void CEditWindow::ShowMessageWindow() {
  CPageEditContext* context = GetPageContext();
  if (CMessageViewerClient* viewer = MessageViewerOf(context ? context->shownSchematic : nullptr))
    viewer->BringToTop();
}

void CEditWindow::SetHierarchyDisplay(const CHierPath* path) {
  if (m_hierNode && m_hierNode->isSchematic && path) m_hierNode->SetPath(path);
}

void CEditWindow::SetViewDesign(CSchematic* design) {
  if (m_mode == kEditWindowSchematicPage && m_document) m_document->TakeDesign(design);
}
