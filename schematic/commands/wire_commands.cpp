// Draw > Wire, Bus and Rewire: each puts the page into the first mode of its
// tool, with the tool's pointer and prompt; the editing controller's wire
// actions take the clicks that follow. A repeated Wire or Bus (auto-repeat
// on) copies the pieces the last one drew by the repeat offset instead.
#include "schematic/app/edit_window.h"
#include "schematic/commands/place_commands.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/objects/conn_point.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr int kModeWire = 2;
constexpr int kModeRewire = 4;
constexpr int kModeBus = 6;
constexpr int kPromptStartSegment = 29004;
constexpr int kPromptPickSegment = 29006;

void WaitForTool(CPageEditContext* context, int mode, int cursor, int prompt) {
  context->mode = mode;
  CCursorSet::SetShape(cursor);
  if (context->window) context->window->ShowPromptId(prompt);
}

// The pieces of the last wire or bus again, one repeat offset further, in
// one undo step; the copies end selected.
void RepeatSegments(CPageEditContext* context) {
  CSchPage* page = context->currentPage;
  if (!page) return;
  page->DiscardRedo();
  page->NextLevel();
  const int dx = g_autoRptX.m_value, dy = g_autoRptY.m_value;
  for (CPageEditContext::OwnedSegment& kept : context->newSegments) {
    const CSchPoint start = kept->GetStart(), end = kept->GetEnd();
    kept->SetStart(CSchPoint(start.x + dx, start.y + dy));
    kept->SetEnd(CSchPoint(end.x + dx, end.y + dy));
    CConnPoint* copy = kept->CloneGeometry();
    copy->SetSelectionState(1);
    copy->AttachToPage(page, 0);
    if (copy->GetFlags() & SCHOBJ_RETIRED)
      page->AddEditCopy(copy);
    else
      context->selection.Add(copy, 0);
  }
  page->ReleaseWorkSet();
  if (context->window) context->window->Invalidate();
}

int StartSegments(CPageEditContext* context, int repeat, int mode) {
  if (!context) return 0;
  EndSelectionWork(context);
  if (repeat && g_autoRpt.m_value)
    RepeatSegments(context);
  else
    WaitForTool(context, mode, CURSOR_PENCIL, kPromptStartSegment);
  return 0;
}

}  // namespace

int CSchematicCommands::OnWire(CPageEditContext* context, int repeat) { return StartSegments(context, repeat, kModeWire); }

int CSchematicCommands::OnBus(CPageEditContext* context, int repeat) { return StartSegments(context, repeat, kModeBus); }

int CSchematicCommands::OnRewire(CPageEditContext* context, int) {
  if (!context) return 0;
  EndSelectionWork(context);
  WaitForTool(context, kModeRewire, CURSOR_CROSSHAIR, kPromptPickSegment);
  return 0;
}
