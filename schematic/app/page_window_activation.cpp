// Which edit window is the active one: when a window's view is activated
// the window before it is deactivated (it ends its tool and draws its
// selection unhighlighted), and the new one becomes current, takes its
// context's directory, draws its selection highlighted and hands the
// auto-pan settings to the program's auto-pan object. Also here: which design and page a window shows, and
// the selection's state after the page's objects were rebuilt.
#include "common/appenv.h"
#include "common/pathname.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/view/auto_pan.h"
#include "schematic/view/edit_context.h"
#include "schematic/view/edit_controller.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/selection.h"
#include "schematic/shell/editor_settings.h"

namespace {

void EnterFolder(CEditContext* context) {
  CPathName folder;
  context->GetWorkingDirectory(&folder);
  CAppEnv* env = GetAppEnv();
  if (env && !folder.IsEmpty()) env->SetCwd(folder);
}

void HandAutoPanSettings() {
  if (CDrevnaApp* app = CDrevnaApp::Get()) {
    if (CAutoPan* pan = app->GetAutoPan()) {
      pan->SetHotZonePercent(static_cast<unsigned>(g_autoPanSize.m_value < 0 ? 0 : g_autoPanSize.m_value));
      pan->SetDelay(g_autoPanSensitivity.m_value);
    }
  }
}

}  // namespace

CWndHandler* CEditWindow::Activate() {
  CEditWindow* previous = GetCurrent();
  // A schematic window that could not be drawn in the background leaves
  // this one current and nothing more.
  if (previous && previous != this && !previous->Deactivate()) return MakeCurrent();
  CEditWindow* result = MakeCurrent();
  CPageEditContext* context = GetToolContext();
  // A symbol window's context is the symbol editor's own: it gives the
  // library's folder.
  CEditContext* any = context ? context : (m_controller ? m_controller->GetContext() : nullptr);
  if (any) {
    EnterFolder(any);
    if (context && m_mode == kEditWindowSchematicPage) DrawSelectionAs(1);
    HandAutoPanSettings();
  }
  return result;
}

int CEditWindow::ShowsDesign(CSchematic* design) const {
  CPageEditContext* context = GetPageContext();
  return context && design && (context->shownSchematic == design || context->secondSchematic == design) ? 1 : 0;
}

int CEditWindow::ShowsDesignPage(CSchematic* design, CSchPage* page) const {
  CPageEditContext* context = GetPageContext();
  if (!context || context->shownSchematic != design) return 0;
  return !page || context->currentPage == page ? 1 : 0;
}

CWndHandler* CEditWindow::SetSelectionState(int selected, int quiet) {
  CPageEditContext* context = GetPageContext();
  if (!context) return nullptr;
  for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next) {
    auto* object = static_cast<CSchObject*>(n->data);
    const int state = object->GetSelectionState();
    if (state == 2 || state == 3) continue;
    object->SetSelectionState(selected ? 1 : 0);
    if (!quiet) object->Invalidate();
  }
  return nullptr;
}

void CEditWindow::ResyncSelection(int) {
  CPageEditContext* context = GetPageContext();
  if (!context) return;
  CEditWindow* previous = MakeCurrent();
  BeginDrawing();
  // Objects and record owners rebuilt on the page follow their new
  // versions; those gone from the page drop out.
  context->selection.Revalidate(context->currentPage);
  Invalidate();
  for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next)
    static_cast<CSchObject*>(n->data)->SetSelectionState(0);
  if (m_controller) m_controller->UpdateCaption();
  EndDrawing();
  if (previous != this) MakeCurrent(previous);
}
