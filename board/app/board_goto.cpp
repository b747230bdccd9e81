// The jump to a point of a board.
#include "board/app/board_goto.h"

#include <cmath>
#include <cstdio>

#include "board/app/window_lookup.h"
#include "board/document/pcb_doc.h"
#include "board/model/pcb_item.h"
#include "board/model/pick_filter.h"
#include "board/render/window_canvas.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"

namespace {

// "Invalid IPC message": the text's failure code.
constexpr int kInvalidText = 10164;
// The pick that looks at the selection, every current item and the rule
// violations.
constexpr int kWidestPick = 2;

void SelectPickedItem(PCBWindowCanvas* canvas, double x, double y) {
  // No kind restricted: the item nearest to the point, whatever it is.
  PCBPickFilter filter;
  PCBPickContext pick;
  pick.filter = &filter;
  PCBItem* item = canvas->PickNearest(x, y, kWidestPick, &pick);
  if (!item) return;
  PCBSelectionGroup* group = item->GetSelectionGroup();
  PCBItem* owner = group ? group->main : nullptr;
  if (owner && owner != item) {
    item->SetSelected(0);
    owner->SetSelected(1);
  } else {
    item->SetSelected(1);
  }
  if (canvas->selection) canvas->selection->AddTail(item);
}

}  // namespace

int GoToBoardPoint(const std::vector<std::string>& words) {
  if (words.size() < 3) return kInvalidText;
  double x = 0.0;
  double y = 0.0;
  if (std::sscanf(words[1].c_str(), "X=%lf", &x) != 1) x = 0.0;
  if (std::sscanf(words[2].c_str(), "Y=%lf", &y) != 1) y = 0.0;
  // "nan" and "inf" read as reals but name no point of a board (a view
  // centred on one would draw without end): read as words that do not match.
  if (!std::isfinite(x)) x = 0.0;
  if (!std::isfinite(y)) y = 0.0;
  PCBDoc* doc = FindOrOpenBoard(words[0].c_str());
  PCBView* view = GetActiveBoardView();
  PCBViewCore* core = view ? view->GetCore() : nullptr;
  if (core) core->EndTool();
  if (!doc || !core || !core->GetDesign() || !core->GetCanvas()) return kInvalidText;
  PCBWindowCanvas* canvas = core->GetCanvas();
  canvas->CentreOn(x, y);
  SelectPickedItem(canvas, x, y);
  core->RedrawActiveWindow();
  return 0;
}
