/*
 * Gives the board's components new reference designators in the order of their positions. Execute
 * gathers the family prefixes, lets the dialog turn that list into the families to leave alone,
 * and on OK calls Renumber. Renumber splits the remaining components by side, sorts each side and
 * passes both to RenameList, top first. The two passes share one RefdesTable, so the numbering
 * carries on, and one stepOpen flag, so the edit step is opened once at most.
 */
#include "board/commands/reannotate_command.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "board/dialogs/reannotate_dialog.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/changeorders/backward_eco_log.h"
#include "board/model/component.h"
#include "board/model/environment.h"
#include "board/model/layer.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/refdes_table.h"
#include "board/render/window_canvas.h"

namespace {

// Positions this close on an axis are one row or column.
constexpr double kSameLine = 1e-6;

// The longest designator a rename makes, with its terminator.
constexpr int kRefdesBuffer = 101;

// Three-way comparison of a and b on one axis, ascending or descending.
int CompareAxis(double a, double b, bool ascending) {
  // The limit is exclusive: 2.0 and 2.0000005 compare equal, while a clear difference such as 2.0
  // and 2.1 gives -1 ascending and 1 descending.
  if (std::fabs(a - b) < kSameLine) return 0;
  const int order = a < b ? -1 : 1;
  return ascending ? order : -order;
}

// Letter case is ignored, so "R" and "r" are one family. An empty list matches nothing, which
// makes Renumber take every component.
bool InFamilies(const std::vector<std::string>& families, const std::string& prefix) {
  for (const std::string& family : families)
    if (strcasecmp(family.c_str(), prefix.c_str()) == 0) return true;
  return false;
}

// The corner seen from the other side of the board: left and right swap.
int MirroredCorner(int corner) {
  switch (corner) {
    case ReannotateOptions::LowerLeft: return ReannotateOptions::LowerRight;
    case ReannotateOptions::LowerRight: return ReannotateOptions::LowerLeft;
    case ReannotateOptions::UpperLeft: return ReannotateOptions::UpperRight;
    // Takes UpperRight, and also any value outside the four corners.
    default: return ReannotateOptions::UpperLeft;
  }
}

}  // namespace

PCBReannotateCommand::PCBReannotateCommand(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {}

void PCBReannotateCommand::Execute() {
  ClearPrompt();
  PCBWindowCanvas* canvas = GetCanvas();
  PCBDesign* design = GetDesign();
  if (canvas == nullptr || design == nullptr) return;
  // This comes before the dialog, so the selection stays empty even when the user cancels.
  if (canvas->selection != nullptr) {
    canvas->DrawSelection(1);
    canvas->EmptySelection();
  }
  families.clear();
  RefdesTable table(*design);
  for (PCBComponent* component : table.Components()) {
    const std::string prefix = RefdesTable::Split(component->GetRefdesText()).prefix;
    // A family keeps the spelling of the first component met with it.
    if (!InFamilies(families, prefix)) families.push_back(prefix);
  }
  std::sort(families.begin(), families.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  ReannotateDialog dialog(&families);
  HWND owner = canvas->view != nullptr ? canvas->view->GetCanvasWindow() : nullptr;
  // After a cancel the list still holds every family found, so a Renumber called with it would
  // skip all those components.
  if (dialog.DoModal(owner) != IDOK) return;
  Renumber();
}

// Sorts on the main axis first, then sorts each row or column on the other axis. From LowerLeft by
// rows, (5,0), (3,2), (1,0) becomes (1,0), (5,0), (3,2).
void PCBReannotateCommand::OrderByPosition(std::vector<PCBComponent*>* list, int corner, bool byRows) {
  const bool xAscending = corner == ReannotateOptions::LowerLeft || corner == ReannotateOptions::UpperLeft;
  const bool yAscending = corner == ReannotateOptions::LowerLeft || corner == ReannotateOptions::LowerRight;
  auto byX = [xAscending](PCBComponent* a, PCBComponent* b) { return CompareAxis(a->GetX(), b->GetX(), xAscending); };
  auto byY = [yAscending](PCBComponent* a, PCBComponent* b) { return CompareAxis(a->GetY(), b->GetY(), yAscending); };
  auto primary = [&](PCBComponent* a, PCBComponent* b) { return byRows ? byY(a, b) : byX(a, b); };
  auto secondary = [&](PCBComponent* a, PCBComponent* b) { return byRows ? byX(a, b) : byY(a, b); };
  // A merge sort: the tolerance makes "equal" not transitive, which a sort
  // must survive without reading past the list.
  std::stable_sort(list->begin(), list->end(), [&](PCBComponent* a, PCBComponent* b) { return primary(a, b) < 0; });
  for (auto run = list->begin(); run != list->end();) {
    // Each candidate is compared with the first of the run, not with its neighbour, so a row
    // cannot creep: at y 0, 0.6e-6 and 1.2e-6 the third starts a new row.
    auto end = run + 1;
    while (end != list->end() && primary(*run, *end) == 0) ++end;
    std::stable_sort(run, end, [&](PCBComponent* a, PCBComponent* b) { return secondary(a, b) < 0; });
    run = end;
  }
}

int PCBReannotateCommand::Renumber() {
  PCBDesign* design = GetDesign();
  if (design == nullptr || GetCanvas() == nullptr) return 0;
  RefdesTable table(*design);
  std::vector<PCBComponent*> top;
  std::vector<PCBComponent*> bottom;
  for (PCBComponent* component : table.Components()) {
    // The prefix is tested on the present designator, before anything is renamed.
    if (InFamilies(families, RefdesTable::Split(component->GetRefdesText()).prefix)) continue;
    PCBLayer* layer = component->GetLayer();
    (layer != nullptr && layer->GetKind() == PCB_KIND_TOP ? top : bottom).push_back(component);
  }
  const ReannotateOptions options = ReannotateOptions::Current();
  OrderByPosition(&top, options.corner, options.byRows);
  // With LowerLeft chosen, the bottom is sorted from LowerRight, so its x runs downwards.
  OrderByPosition(&bottom, MirroredCorner(options.corner), options.byRows);
  bool stepOpen = false;
  int renamed = RenameList(top, &table, &stepOpen);
  renamed += RenameList(bottom, &table, &stepOpen);
  return renamed;
}

int PCBReannotateCommand::RenameList(const std::vector<PCBComponent*>& list, RefdesTable* table, bool* stepOpen) {
  PCBWindowCanvas* canvas = GetCanvas();
  PCBDesign* design = GetDesign();
  BackwardEcoLog* log = design->GetBackAnnotationLog();
  if (log != nullptr) log->Begin(design);
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = design;
  ctx.layers = design->GetLayerTable();
  ctx.units = &design->GetEnvironment();
  int renamed = 0;
  for (PCBComponent* component : list) {
    const char* old = component->GetRefdesText();
    char name[kRefdesBuffer];
    // A name that does not fit is no name: the component keeps its own.
    if (table->NextSequential(old != nullptr ? old : "", name, sizeof name) == 0) continue;
    PCBAttributeList value;
    auto* attr = new PCBAttribute(PCBKey::REFDES);
    component->GetAttribute(attr);
    attr->SetValue(name);
    value.Append(attr);
    PCBItem* version = component;
    // The mark is set only around ApplyAttributes; it is taken off the component here and off the
    // new version below.
    component->SetSelected(1);
    const int code = component->ApplyAttributes(&value, &version, &ctx);
    component->SetSelected(0);
    // On failure, or when no separate version was made, the component is left as it is and not
    // counted.
    if (code != 0 || version == nullptr || version == component) continue;
    version->SetSelected(0);
    canvas->EraseItem(component);
    // Opened at the first rename that succeeds, so a run that changes nothing neither discards
    // newer steps nor begins one.
    if (!*stepOpen) {
      canvas->DiscardNewerSteps();
      canvas->BeginEditStep();
      *stepOpen = true;
    }
    canvas->StampItem(version);
    // The old component is flagged and linked from its replacement, not deleted here.
    component->SetFlagged();
    version->SetLink(component);
    design->AddToHistory(version);
    canvas->DrawItem(version);
    ++renamed;
  }
  if (log != nullptr) log->End(0);
  return renamed;
}
