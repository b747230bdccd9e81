// The part browser holder's placement of a part chosen by name in the
// active schematic window. Apart from the holder's list and dialog, since
// it reaches the view and its command table.
#include <strings.h>

#include <cstring>

#include "common/msgbox.h"
#include "schematic/commands/symbol_editor_commands.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/geometry.h"
#include "schematic/render/cursor_set.h"
#include "schematic/shell/part_browser.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/view/command_table.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/edit_controller.h"
#include "schematic/view/page_edit_context.h"

namespace {

// "Part not found"; "Warning:  this is a base part symbol.Use anyways?    "
// with the caption "Tornvik".
constexpr UINT kMsgPartNotFound = 3220;
constexpr UINT kMsgBasePartQuestion = 29145;
constexpr UINT kCaptionEditor = 29055;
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

// Whether the library that gives design the symbol of name has entries
// that derive from that symbol.
bool IsBasePartSymbol(CSchematic* design, const char* name) {
  CSymbolLibraryList searched;
  CollectLibrariesInUse(design, &searched);
  for (CPtrDListNode* n = searched.libraries.GetHead(); n; n = n->next) {
    auto* library = static_cast<CLibraryFile*>(n->data);
    CLibEntry* own = library && library->GetIndex() ? library->GetIndex()->FindEntry(name) : nullptr;
    if (!own) continue;
    CLibIndexPos pos;
    for (CLibEntry* e = library->GetIndex()->GetFirst(&pos); e; e = library->GetIndex()->GetNext(&pos))
      if (e != own && e->akoName && own->name && strcasecmp(e->akoName, own->name) == 0) return true;
    return false;
  }
  return false;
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
  if (context && context->shownSchematic && name && IsBasePartSymbol(context->shownSchematic, name) &&
      MsgBoxYesNoId(kMsgBasePartQuestion, kCaptionEditor, nullptr, 0) == MSGBOX_NO)
    return 1;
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

void CPartBrowser::BuildLibrarySet(CLibraryList* out) {
  CEditWindow* window = ActiveSchematicWindow();
  CPageEditContext* context = window ? window->GetPageContext() : nullptr;
  CollectLibrariesInUse(context ? context->shownSchematic : nullptr, out);
}

void CPartBrowser::EditSymbol(const char* libraryPath, const char* name) {
  // A symbol that belongs to no library has nothing to open.
  if (!libraryPath || !*libraryPath) return;
  StopTool();
  CWaitShape wait;
  OpenSymbolEditorOn(libraryPath, name);
}

bool CPartBrowser::CanPlace() const { return !m_placing && ActiveSchematicWindow() != nullptr; }

int CPartBrowser::IsLibraryListCurrent(const CLibraryList& list) {
  CSymbolLibraryList now;
  BuildLibrarySet(&now);
  const CPtrDListNode* a = now.libraries.GetHead();
  const CPtrDListNode* b = list.libraries.GetHead();
  for (; a && b; a = a->next, b = b->next)
    if (a->data != b->data) return 0;
  return !a && !b ? 1 : 0;
}
