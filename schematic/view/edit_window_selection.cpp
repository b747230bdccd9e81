// The edit window selects what a search asks for: the page's matches join
// the window's selection, each drawn selected.
#include "common/ptrlist.h"
#include "schematic/app/edit_window.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/selection.h"

// Returns how many matches the search gave, and 0 without a page context or current page. Clearing
// comes before the search, so a request that finds nothing can still leave the selection empty.
int CEditWindow::SelectObjects(const CPageEditContext::FindRequest& request, CPtrDList* criteria) {
  CPageEditContext* context = GetPageContext();
  if (!context || !context->currentPage) return 0;
  CSelection& selection = context->selection;
  if (request.clearSelection) selection.Clear();
  CPtrDList found;
  if (request.selectAll) {
    context->currentPage->FindMatches(criteria, &found, nullptr, 1);
  } else {
    // The last found object goes in and its successor comes out through the same pointer;
    // lastFound changes just on a hit, so a failed search keeps its place.
    CSchObject* current = context->lastFound;
    if (context->currentPage->FindMatches(criteria, &found, &current, 0) > 0) context->lastFound = current;
  }
  int selected = 0;
  for (CPtrDListNode* n = found.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    selection.Add(o, 0);
    o->Invalidate();
    ++selected;
  }
  found.RemoveAll();
  if (selected) selection.ComputeExtent();
  return selected;
}
