// The page's side of the tools' drag images: the items made from the page's
// objects, and the commit that turns the dragged items into the edit.
#include <vector>

#include "common/ptrlist.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/view/display_list.h"

namespace {

// The objects of list the page shows (CObjFilterIter's filter 1), in order.
template <typename Visit>
void ForEachShown(CPageObjList* list, Visit visit) {
  CObjFilterIter it(list, 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) visit(o);
}

// Whether object is listed in one of the page's object lists (a segment:
// its net is).
bool IsOnPage(CSchPage* page, CSchObject* object) {
  CSchObject* listed = object->GetOwnerNet() ? object->GetOwnerNet() : object;
  for (CPtrDList* list : {static_cast<CPtrDList*>(page->GetPartList()), static_cast<CPtrDList*>(page->GetPortList()),
                          static_cast<CPtrDList*>(page->GetWireList()), static_cast<CPtrDList*>(page->GetGraphicList()),
                          static_cast<CPtrDList*>(page->GetBusList()), static_cast<CPtrDList*>(page->GetViewpointList()),
                          static_cast<CPtrDList*>(page->GetTitleBlockList()),
                          static_cast<CPtrDList*>(page->GetMarkerList())})
    if (PtrListHolds(list, listed)) return true;
  return false;
}

}  // namespace

void BuildDisplayList(CSchPage* page, CDisplayList* list, int mode) {
  if (!page || !list) return;
  for (CPageObjList* objects :
       {page->GetGraphicList(), page->GetWireList(), page->GetBusList(), page->GetPartList(), page->GetPortList(),
        page->GetTitleBlockList(), page->GetViewpointList(), page->GetMarkerList()})
    ForEachShown(objects, [&](CSchObject* o) { list->AddItemsOf(o, mode); });
}

CSchObject* CDisplayItem::PlaceSegment(CSchPage* page, CPtrDList* list) {
  return page ? page->MakeNetEndSegment(GetDraggedEnd(), list) : nullptr;
}

int CommitDisplayList(CSchPage* page, CDisplayList* list, CPtrDList* editList) {
  if (!page || !list || !editList) return 0;
  int result = 0;
  std::vector<CDisplayItem*> kept;
  for (CPtrDListNode* n = list->items.GetHead(); n; n = n->next) {
    auto* item = static_cast<CDisplayItem*>(n->data);
    if (item->object) {
      CSchObject* o = item->object;
      if (item->Accepts(o))
        result = 1;
      else if (o->GetSelectionState() == 0)
        continue;
      kept.push_back(item);
      if (!IsOnPage(page, o)) continue;
      CSchObject* copy = o->BeginEdit(page);
      if (!copy) return 0;
      copy->SetSelectionState(1);
      item->object = copy;
      if (item->moved) {
        const int delta[2] = {item->offset.x, item->offset.y};
        copy->MoveOnPage(page, delta, 0);
      }
    } else {
      // The free end of a new segment: a moved one is dropped; otherwise
      // it belongs to the edit copy of its net.
      if (item->moved) continue;
      if (item->net) {
        CSchObject* netCopy = item->net->BeginEdit(page);
        if (!netCopy) return 0;
        item->net = dynamic_cast<CNetObject*>(netCopy);
      }
      kept.push_back(item);
    }
  }
  for (CDisplayItem* item : kept) {
    if (item->newSegment)
      item->PlaceSegment(page, editList);
    else if (item->object)
      item->Complete(page, editList);
  }
  for (CDisplayItem* item : kept)
    if (item->object && !item->moved) item->object->SetSelectionState(0);
  page->ContentsChanged();
  return result;
}
