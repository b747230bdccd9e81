/*
 * Closes a page's window, or through the command object the whole design when this is its only
 * view; otherwise the answer and result of AskSavePage decide whether the window goes.
 */
#include "schematic/view/close_page_window.h"

#include "common/msgbox.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/save_questions.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr int kPageShownElsewhere = 2646;

}  // namespace

int ClosePageWindow(CPageEditContext* context) {
  if (!context) return 0;
  CDrevnaApp* app = CDrevnaApp::Get();
  CSchematic* design = context->shownSchematic;
  CEditWindow* window = context->window;
  if (app && design && app->CountViews(design) == 1)
    return app->schematicCommands ? app->schematicCommands->CloseHierarchy(context) : 0;
  int answer = MSGBOX_YES;
  const int rc = AskSavePage(nullptr, context, 0, &answer);
  if (answer == MSGBOX_CANCEL) return 0;
  // A page shown elsewhere (2646) still lets the window close; any other error is reported and the
  // window stays open.
  if (rc == 0 || rc == kPageShownElsewhere) {
    if (window) window->Close();
    return 0;
  }
  MsgBoxWarningId(static_cast<UINT>(rc), nullptr);
  return 0;
}
