// The closing of the hierarchy levels Top leaves: the window's own level
// and the schematic levels between it and the level it returns to.
#include <vector>

#include "common/msgbox.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/save_questions.h"
#include "schematic/design/schematic.h"
#include "schematic/view/hier_node.h"
#include "schematic/view/close_page_window.h"
#include "schematic/view/page_edit_context.h"

namespace {

// Top asks about the level it starts from and those below it; a level
// above it that goes with its last window closes its document without a
// question of its own, so its changes are asked about here. false when
// the user cancelled (or the save failed): that level stays open.
bool SettleLevelAbove(CEditWindow* window) {
  CDrevnaApp* app = CDrevnaApp::Get();
  CPageEditContext* context = window->GetPageContext();
  CSchematic* design = context ? context->shownSchematic : nullptr;
  if (!app || !design || app->CountViews(design) != 1) return true;
  return AskSaveDesign(nullptr, context, 0) == 0;
}

}  // namespace

int CEditWindow::CloseHierarchyLevels() {
  constexpr UINT kMsgCloseIntermediate = 29144;  // "Close all intermediate schematics in hierarchy?"
  constexpr UINT kCaptionEditor = 29055;         // "Tornvik"
  navigation::CHierNode* node = GetHierNode();
  if (!node) return 2602;  // no level

  // The schematic levels between this one and the level Pop returns to
  // (the root, or the level just below a symbol level) close with it.
  std::vector<CEditWindow*> windows;
  navigation::CHierNode* level = node->parent;
  while (level && level->isSchematic) {
    if (level->depth < 2) break;
    if (level->depth == 2 && level->parent && !level->parent->isSchematic) break;
    if (level->window) windows.push_back(level->window);
    level = level->parent;
  }
  CEditWindow* target = level && level->isSchematic ? level->window : nullptr;
  windows.push_back(this);

  int rc = 0;
  if (windows.size() == 1) {
    if (m_mode == kEditWindowSymbol) {
      CDrevnaApp* app = CDrevnaApp::Get();
      rc = app ? app->CloseSymbolDocuments() : 0;
    } else {
      rc = ClosePageWindow(GetPageContext());
    }
  } else if (MsgBoxYesNoId(kMsgCloseIntermediate, kCaptionEditor, hwnd, 0) == MSGBOX_YES) {
    // Every level above is asked about before any window closes; then they
    // close from this one up, each before the level it hangs under (a
    // level's document takes the documents below it along, so a window
    // below one already closed would be gone). Nothing here reads this
    // window once it closed.
    for (CEditWindow* window : windows) {
      if (window != this && !SettleLevelAbove(window)) {
        rc = 1;
        break;
      }
    }
    if (rc == 0) {
      windows.pop_back();
      windows.insert(windows.begin(), this);
      for (CEditWindow* window : windows) {
        rc = ClosePageWindow(window->GetPageContext());
        if (rc != 0) break;
      }
    }
  } else {
    rc = ClosePageWindow(GetPageContext());
  }
  if (target) {
    if (CDrevnaApp* app = CDrevnaApp::Get()) app->ActivateEditWindow(target);
  }
  return rc;
}
