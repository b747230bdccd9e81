/*
 * Wraps a menu command between two calls. Begin makes the window current, starts its drawing and
 * notes the state of the shown design and page; End reads the same values again and refreshes
 * caption and views only when one differs. The noted values live in the bracket object, so both
 * calls must use the same one, and a Begin without its End leaves the drawing open.
 */
#include "schematic/commands/command_bracket.h"

#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/view/auto_pan.h"
#include "schematic/sheets/page.h"

namespace {

// The page bit that a command may change and the views show.
constexpr unsigned kPageMarkBit = 0x8;

// The status value lives on the root schematic of the hierarchy; reading it
// there before and after a command compares like with like.
int DesignStatus(CSchematic* schematic) {
  while (CSchematic* parent = schematic->GetParent()) schematic = parent;
  return schematic->GetStatusValue();
}

CEditController* PageWindowHolder(CEditWindow* window) {
  // Windows in other modes give null, so callers skip the controller work for them.
  if (!window || window->GetMode() != kEditWindowSchematicPage) return nullptr;
  return window->GetController();
}

}  // namespace

void CCommandBracket::Begin(CEditWindow* window, CPageEditContext* context, int stopPan) {
  m_readOnly = 0;
  m_pageFlag = 0;
  CEditWindow::MakeCurrent(window);
  if (window) window->BeginDrawing();
  if (context && context->shownSchematic) {
    m_readOnly = context->shownSchematic->IsReadOnly();
    m_designState = DesignStatus(context->shownSchematic);
  }
  if (context && context->currentPage)
    m_pageFlag = static_cast<std::int32_t>(context->currentPage->GetFlags() & kPageMarkBit);
  if (stopPan) {
    CDrevnaApp* app = CDrevnaApp::Get();
    // The pan object is fetched only when the context's switch is on, and it may be null.
    if (context && context->IsAutoPan() && app && app->GetAutoPan()) app->GetAutoPan()->Stop();
    if (CEditController* holder = PageWindowHolder(window)) {
      const CSchPoint origin(0, 0);
      holder->HandleEvent(EDIT_EVENT_CANCEL, &origin);
    }
  }
}

void CCommandBracket::End(CEditWindow* window, CPageEditContext* context, int remember, int commandId) {
  CSchematic* shown = context ? context->shownSchematic : nullptr;
  bool changed = false;
  if (shown && context->currentPage) {
    const std::int32_t pageFlag = static_cast<std::int32_t>(context->currentPage->GetFlags() & kPageMarkBit);
    // A mark set during the command gives 8 against the noted 0, so the views are refreshed.
    changed = shown->IsReadOnly() != m_readOnly || pageFlag != m_pageFlag;
  }
  // Compared even without a current page.
  if (shown && DesignStatus(shown) != m_designState) changed = true;
  if (changed) {
    if (CEditController* holder = PageWindowHolder(window)) holder->UpdateCaption();
    if (CDrevnaApp* app = CDrevnaApp::Get()) {
      CSchematic* parent = shown->GetParent();
      // The direct parent is refreshed, or the design itself at the top.
      app->RefreshDesignViews(parent ? parent : shown);
    }
  }
  if (remember && context) {
    context->lastCommand = commandId;
    if (CDrevnaApp* app = CDrevnaApp::Get()) app->ShowCommandName(commandId);
  }
  // Drawing ends last, after the refreshes above.
  if (window) window->EndDrawing();
}

CEditWindow* GetActiveSchView() {
  CDrevnaApp* app = CDrevnaApp::Get();
  return app ? app->GetActiveEditWindow() : nullptr;
}

CEditController* GetActiveEditHolder() { return PageWindowHolder(GetActiveSchView()); }
