// The part browser holder's placement of a part chosen by name in the
// active schematic window. Apart from the holder's list and dialog, since
// it reaches the view and its command table.
#include <cstring>

#include "common/msgbox.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/geometry.h"
#include "schematic/render/cursor_set.h"
#include "schematic/shell/part_browser.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/view/command_table.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/edit_controller.h"
#include "schematic/view/page_edit_context.h"

namespace {

// "Part not found".
constexpr UINT kMsgPartNotFound = 3220;
// The view's Place Part command.
constexpr UINT kPlacePartCommand = 4610;

CEditWindow* ActiveSchematicWindow() {
  CDrevnaApp* app = CDrevnaApp::Get();
  return app ? app->GetActiveViewEditWindow() : nullptr;
}

// The tool running in window gets the cancel event at (0, 0), drawn on the
// window's device.
void StopToolOf(CEditWindow* window) {
  CEditController* controller = window ? window->GetController() : nullptr;
  if (!controller) return;
  const CSchPoint origin{0, 0};
  window->BeginDrawing();
  controller->HandleEvent(EDIT_EVENT_CANCEL, &origin);
  window->EndDrawing();
}

}  // namespace

int CPartBrowser::PlacePart(const char* name) {
  // Placing through the view's Place Part command asks the part bar, which
  // comes back here: that nested request has nothing left to do.
  if (m_placing) return 1;
  CEditWindow* window = ActiveSchematicWindow();
  CPageEditContext* context = window ? window->GetPageContext() : nullptr;
  if (!context || !context->shownSchematic || !name || !*name) return 1;
  CSymbol* symbol = nullptr;
  {
    CWaitShape wait;
    symbol = context->shownSchematic->FindSymbol(name);
  }
  if (!symbol) {
    MsgBoxWarningId(kMsgPartNotFound, nullptr);
    return 1;
  }
  StartPlacement(symbol, name);
  AddRecent(name);
  return 1;
}

int CPartBrowser::StartPlacement(CSymbol* symbol, const char* name) {
  CEditWindow* window = ActiveSchematicWindow();
  if (!window) return 1;
  StopToolOf(window);
  CPageEditContext* context = window->GetPageContext();
  if (auto* controller = dynamic_cast<CSchEditController*>(window->GetController())) controller->SetPartName(name);
  if (context) context->foundSymbol = symbol;
  // The Place Part command with the view's repeat flag places the part
  // now current: the command's bracket ends any tool first and records
  // the command for Repeat.
  auto* view = dynamic_cast<CDrevnaView*>(window->GetView());
  const CommandRow* row = FindCommandRow(kPlacePartCommand);
  if (view && row) {
    m_placing = true;
    view->repeat = true;
    view->RunCommand(*row);
    view->repeat = false;
    m_placing = false;
  }
  return 1;
}

void CPartBrowser::StopTool() { StopToolOf(ActiveSchematicWindow()); }
