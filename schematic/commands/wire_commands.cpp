// Draw > Wire, Bus and Rewire: each puts the page into the first mode of its
// tool, with the tool's pointer and prompt; the editing controller's wire
// actions take the clicks that follow. A repeated Wire or Bus (auto-repeat
// on) copies the pieces the last one drew by the repeat offset instead.
#include <algorithm>
#include <vector>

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

// A piece the page took off or merged away goes with the edit (whose
// release destroys it); a live one is drawn and selected.
void SelectOrHandOver(CPageEditContext* context, CSchObject* o) {
  CSchPage* page = context->currentPage;
  if (o->GetFlags() & SCHOBJ_RETIRED) {
    page->AddEditCopy(o);
    return;
  }
  o->Draw(nullptr);
  context->selection.Add(o, 0);
}

// The pieces of the last wire or bus again, one repeat offset further, in
// one undo step; the copies end selected, and so do the pieces the page
// made where a copy split or joined a net.
void RepeatSegments(CPageEditContext* context) {
  CSchPage* page = context->currentPage;
  if (!page) return;
  page->DiscardRedo();
  page->NextLevel();
  // What the additions make is entered in the edit's work set; what was
  // there before is none of theirs.
  std::vector<void*> before;
  for (CPtrDListNode* n = page->GetEditCopyList()->GetHead(); n; n = n->next) before.push_back(n->data);
  const int dx = g_autoRptX.m_value, dy = g_autoRptY.m_value;
  for (CPageEditContext::OwnedSegment& kept : context->newSegments) {
    const CSchPoint start = kept->GetStart(), end = kept->GetEnd();
    kept->SetStart(CSchPoint(start.x + dx, start.y + dy));
    kept->SetEnd(CSchPoint(end.x + dx, end.y + dy));
    CConnPoint* copy = kept->CloneGeometry();
    copy->SetSelectionState(1);
    copy->AttachToPage(page, 0);
    SelectOrHandOver(context, copy);
  }
  // The pieces a split or join made or reshaped. A net's edit copy brings
  // copies of all its segments along: those that kept their ends are no
  // work of the additions. (The nets themselves and the junctions are
  // never selected.)
  for (CPtrDListNode* n = page->GetEditCopyList()->GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    auto* piece = dynamic_cast<CConnPoint*>(o);
    CSchObject* net = o->GetOwnerNet();
    if (!piece || !net || net == o || (o->GetFlags() & SCHOBJ_RETIRED)) continue;
    if (std::find(before.begin(), before.end(), n->data) != before.end()) continue;
    if (auto* was = dynamic_cast<CConnPoint*>(o->GetLink())) {
      const CSchPoint a = piece->GetStart(), b = piece->GetEnd(), c = was->GetStart(), d = was->GetEnd();
      if ((a == c && b == d) || (a == d && b == c)) continue;
    }
    SelectOrHandOver(context, o);
  }
  // What a later addition merged away leaves the selection.
  for (CPtrDListNode* n = context->selection.objects.GetHead(); n;) {
    CPtrDListNode* next = n->next;
    auto* o = static_cast<CSchObject*>(n->data);
    if (o->GetFlags() & SCHOBJ_RETIRED) {
      CPtrDListCursor cursor{n};
      context->selection.objects.RemoveAt(cursor);
      page->AddEditCopy(o);
    }
    n = next;
  }
  context->selection.HighlightAll();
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
