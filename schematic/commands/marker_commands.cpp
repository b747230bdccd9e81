// The Markers menu's commands: placing a voltage, differential or current
// marker (or one chosen in the library browser) in the marker placing mode,
// clearing every marker of the design, and sending the traces of all or of
// the selected markers to the waveform viewer.
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/marker_commands.h"
#include "schematic/commands/place_commands.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/netlist/marker.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr UINT kMsgMarkerMissing = 2613;  // "Check your libraries. Marker symbol missing: "
constexpr UINT kMsgNotAMarker = 2614;     // "The symbol must be a marker type symbol:  "
constexpr int kMarkAdvancedTitle = 29099;  // "Mark Advanced..."
constexpr int kSearchingPrompt = 29105;    // "Searching for markers..."

// The placing modes: new objects, markers, pasted objects.
constexpr int kModePlace = 8;
constexpr int kModePlaceMarkers = 9;
constexpr int kModePlacePasted = 10;

// What placing a marker of each kind shows, by kind number, and the pair
// state it starts with (-1: no pair).
struct MarkerKindRow {
  int kind;
  int prompt;  // 0: none
  int pairState;
};
constexpr MarkerKindRow kMarkerKinds[] = {
    {MARKER_NODE, 29009, -1},         // "Connect to a pin or wire"
    {MARKER_CURRENT, 29012, -1},      // "Connect to a pin on a 2,3 or 4 terminal semiconductor device"
    {MARKER_VOLTAGEDIFF, 29010, 1},   // "Connect first side to a pin or wire"
    {MARKER_VIEWPOINT, 0, -1},
    {MARKER_DEVICE, 29012, -1},
};

CCommandDialogs* g_dialogs = nullptr;

void ShowPrompt(CPageEditContext* context, int id) {
  if (context->window) context->window->ShowPromptId(id);
}
void ClearPrompt(CPageEditContext* context) {
  if (context->window) context->window->ClearPrompt();
}

// The markers the page shows, first to last.
std::vector<CSchObject*> MarkersOf(CSchPage* page) {
  std::vector<CSchObject*> out;
  CObjFilterIter it(page->GetMarkerList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) out.push_back(o);
  return out;
}

// The markers of the pages of a design of several pages go at once and
// for good: the page's history is dropped first, so that no earlier
// version still refers to them. Taken off the page, they are retired, so
// that every window's selection on the page (another window may hold one)
// lets them go before they are freed.
void ClearPageMarkers(CPageEditContext* context, CSchEditController* controller, CSchPage* page) {
  page->FlattenHistory();
  std::vector<CSchObject*> markers = MarkersOf(page);
  for (auto it = markers.rbegin(); it != markers.rend(); ++it) {
    CSchObject* marker = *it;
    if (controller) controller->ZovadItem(marker);
    if (PtrListHolds(&context->selection.objects, marker)) context->selection.Remove(marker);
    marker->Invalidate();
    if (auto* part = dynamic_cast<CPartBase*>(marker)) part->DetachJunctions(page, part->GetJunctions());
    marker->DetachFromPage(page, 0);
    page->RemoveMarker(marker);
    marker->AddFlags(SCHOBJ_RETIRED);
  }
  if (CDrevnaApp* app = CDrevnaApp::Get()) app->ResolveSelectionsOnPage(page);
  for (CSchObject* marker : markers) delete marker;
  page->SetModified(1);
}

}  // namespace

CCommandDialogs* SetMarkerCommandDialogs(CCommandDialogs* dialogs) {
  CCommandDialogs* previous = g_dialogs;
  g_dialogs = dialogs;
  return previous;
}

int CSchematicCommands::PlaceMarker(CPageEditContext* context, const char* symbolName, int repeat) {
  if (!context || !symbolName) return 0;
  CSymbol* symbol = nullptr;
  {
    CWaitShape wait;
    CDrevnaApp* app = CDrevnaApp::Get();
    CLibraryList* markers = app ? app->GetMarkerLibraries() : nullptr;
    if (markers) FindLibraryEntry(markers, symbolName, 1, &symbol, nullptr);
    if (!symbol && context->shownSchematic) symbol = context->shownSchematic->FindSymbol(symbolName);
  }
  if (!symbol) {
    MsgBoxWarningId(kMsgMarkerMissing, symbolName);
    return 0;
  }
  if (symbol->GetType() != 'e') {
    MsgBoxWarningId(kMsgNotAMarker, symbolName);
    return 0;
  }
  EndSelectionWork(context);
  auto* marker = new CMarker(symbolName, symbol);
  const bool repeats = CommandRepeats(repeat);
  AttachToCursor(context, marker, repeats, false, kModePlaceMarkers);
  if (!repeats) {
    context->markerSide = -1;
    const int kind = marker->GetKind();
    for (const MarkerKindRow& row : kMarkerKinds) {
      if (row.kind != kind) continue;
      context->markerSide = row.pairState;
      if (row.prompt) ShowPrompt(context, row.prompt);
    }
  }
  CSchEditController::BeginZovadBatch();
  return 0;
}

int CSchematicCommands::OnMarkAdvanced(CPageEditContext* context, int repeat) {
  if (!context) return 0;
  if (!CommandRepeats(repeat) || context->lastMarkerName.empty()) {
    CLibraryBrowserRecord record;
    record.titleId = kMarkAdvancedTitle;
    record.name = context->lastMarkerName;
    if (!g_dialogs || g_dialogs->RunDialog(kLibraryBrowserDialog, &record) != IDOK) return 0;
    context->lastMarkerName = record.name;
  }
  return PlaceMarker(context, context->lastMarkerName.c_str(), repeat);
}

int CSchematicCommands::OnClearAllMarkers(CPageEditContext* context) {
  if (!context || !context->shownSchematic) return 0;
  CSchematic* design = context->shownSchematic;
  CSchPage* current = context->currentPage;
  CSchEditController* controller = ControllerOf(context);
  const bool currentHasMarkers = current && !MarkersOf(current).empty();
  const int pageCount = design->GetPageCount();

  if (pageCount <= 1) {
    // One page: the markers leave the page as a deletion of them would,
    // in one undo step.
    if (!currentHasMarkers) return 0;
    ShowPrompt(context, kSearchingPrompt);
    // Only the markers leave the selection: what else was selected is
    // selected again after the markers went.
    const std::vector<CSchObject*> markers = MarkersOf(current);
    auto isMarker = [&markers](CSchObject* o) { return std::find(markers.begin(), markers.end(), o) != markers.end(); };
    std::vector<CSchObject*> others;
    for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next) {
      auto* o = static_cast<CSchObject*>(n->data);
      if (!isMarker(o)) others.push_back(o);
    }
    // The selected texts and pins of other objects, likewise.
    struct KeptRecord {
      CSchObject* owner;
      CAttribute* attribute;
      CPartPin* subItem;
      CSymbolPin* pin;
    };
    std::vector<KeptRecord> records;
    for (CPtrDListNode* n = context->selection.records.GetHead(); n; n = n->next) {
      auto* r = static_cast<CSelRecord*>(n->data);
      if (!isMarker(r->owner)) records.push_back({r->owner, r->attribute, r->subItem, r->pin});
    }
    EndSelectionWork(context);
    for (CSchObject* marker : markers) context->selection.Add(marker, 0);
    const int result = DeleteSelection(context);
    for (CSchObject* o : others) context->selection.Add(o, 0);
    for (const KeptRecord& r : records) {
      if (r.pin)
        context->selection.AddPinRecord(r.owner, r.pin);
      else
        context->selection.AddAttributeRecord(r.owner, r.attribute, r.subItem);
    }
    if (!others.empty() || !records.empty()) context->selection.Revalidate(current);
    if (context->window) context->window->Invalidate();
    ClearPrompt(context);
    return result;
  }

  if (currentHasMarkers) {
    CDrevnaApp* app = CDrevnaApp::Get();
    if (app && !app->ConfirmIrreversible(context)) return 0;
  }
  ShowPrompt(context, kSearchingPrompt);
  CSchEditController::BeginZovadDeleteBatch();
  for (int number = 1; number <= pageCount; ++number) {
    CSchPage* page = nullptr;
    design->FindLoadedPage(number, &page);
    const bool loadedHere = !page;
    if (loadedHere && (design->GetPage(number, &page, 0) != 0 || !page)) continue;
    if (MarkersOf(page).empty()) {
      if (loadedHere) design->UnloadPage(number);
      continue;
    }
    // The viewer's deletions name the page the marker was on.
    context->currentPage = page;
    ClearPageMarkers(context, controller, page);
    design->SetChanged(1);
    if (!loadedHere) continue;
    // A page read for the clearing goes back into the design before it is
    // let go, so that the clearing outlives the loaded page.
    int written = 0;
    {
      CWaitShape wait;
      written = page->Write(nullptr, nullptr);
    }
    if (written != 0) {
      MsgBoxWarningId(static_cast<UINT>(written), design->GetPathName().GetFullPath());
      break;
    }
    design->UnloadPage(number);
  }
  context->currentPage = current;
  if (currentHasMarkers && context->window) context->window->Invalidate();
  ClearPrompt(context);
  CSchEditController::SendZovadDeleteBatch();
  if (CDrevnaApp* app = CDrevnaApp::Get()) app->RemoveDeletedFromSelections(design, current);
  return 0;
}

int CSchematicCommands::OnShowAllMarkers(CPageEditContext* context) {
  if (!context || !context->shownSchematic) return 0;
  CSchematic* design = context->shownSchematic;
  CSchEditController* controller = ControllerOf(context);
  if (!controller) return 0;
  ShowPrompt(context, kSearchingPrompt);
  CSchPage* current = context->currentPage;
  CSchEditController::BeginZovadBatch();
  for (int number = 1; number <= design->GetPageCount(); ++number) {
    CSchPage* page = nullptr;
    design->FindLoadedPage(number, &page);
    const bool loadedHere = !page;
    if (loadedHere && (design->GetPage(number, &page, 0) != 0 || !page)) continue;
    context->currentPage = page;
    for (CSchObject* marker : MarkersOf(page)) controller->ZovadObject(marker, 1);
    if (loadedHere) design->UnloadPage(number);
  }
  context->currentPage = current;
  CSchEditController::SendZovadBatch();
  ClearPrompt(context);
  return 0;
}

int CSchematicCommands::OnShowSelectedMarkers(CPageEditContext* context) {
  if (!context) return 0;
  CSchEditController* controller = ControllerOf(context);
  CSchEditController::BeginZovadBatch();
  ShowPrompt(context, kSearchingPrompt);
  for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    if (GetAttrValueByName(o->GetAttributes(), "NODE", 0)) {
      // A net is sent once, by the last of its selected objects.
      const char* label = GetAttrValueById(o->GetAttributes(), CAttribute::WK_LABEL);
      if (!label) continue;
      bool later = false;
      for (CPtrDListNode* m = n->next; m && !later; m = m->next) {
        const char* other = GetAttrValueById(static_cast<CSchObject*>(m->data)->GetAttributes(), CAttribute::WK_LABEL);
        later = other && strcasecmp(other, label) == 0;
      }
      if (later) continue;
    }
    if (controller) controller->ZovadObject(o, 1);
  }
  CSchEditController::SendZovadBatch();
  ClearPrompt(context);
  return 0;
}

int CSchematicCommands::SetMarkerColor(CPageEditContext* context, const char* colourName, int colour) {
  if (!context || !context->currentPage || !colourName) return 0;
  if (context->mode >= kModePlace && context->mode <= kModePlacePasted) return 0;
  CSelection& selection = context->selection;
  if (selection.objects.GetCount() == 0) return 0;
  CSchPage* page = context->currentPage;
  CSchEditController* controller = ControllerOf(context);
  const bool none = strcasecmp(colourName, "None") == 0;
  CPageEditScope step(page);
  step.BeginLevel();
  bool changed = false;
  for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    CSymbol* symbol = o->GetSymbol();
    if (!symbol || symbol->GetType() != 'e' || !dynamic_cast<CMarker*>(o)) continue;
    const int state = o->GetSelectionState();
    CSchObject* copy = o->BeginEdit(page);
    auto* marker = dynamic_cast<CMarker*>(copy);
    if (!marker) continue;
    marker->Erase(nullptr);
    if (none)
      marker->ClearColour();
    else
      marker->SetColour(colour, colourName);
    if (controller) controller->ZovadSelection(marker);
    marker->SetSelectionState(state);
    marker->Invalidate();
    n->data = marker;
    changed = true;
  }
  if (!changed) return 0;
  page->SetModified(1);
  step.Accept();
  selection.HighlightAll();
  return 0;
}
