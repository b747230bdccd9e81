// The drag images of the editing tools as the page sees them: one item per
// page object being dragged, or per free point (the loose end of a segment
// being drawn), each knowing whether it was moved and by how much.
//
// Only what the page's drag commit calls is declared here; the tools
// define the items and make them from the objects' trackers. The page's
// side (view/display_list_page.cpp) builds a list from a page and commits it.
#pragma once

#include "common/ptrlist.h"
#include "schematic/objects/geometry.h"

class CDraggedNetEnd;
class CNetObject;
class CSchObject;
class CSchPage;

class CDisplayItem {
 public:
  virtual ~CDisplayItem() = default;

  // The object's own test of the item: nonzero when it takes the drag.
  virtual int Accepts(CSchObject* object) = 0;
  // A new segment's item: the page makes the segment its dragged end
  // leaves, in the open edit, and appends it to list
  // (CSchPage::MakeNetEndSegment). The segment, or null.
  CSchObject* PlaceSegment(CSchPage* page, CPtrDList* list);
  // The dragged wire or bus end a new segment's item stands for; null for
  // every other item.
  virtual CDraggedNetEnd* GetDraggedEnd() { return nullptr; }
  // The item's object completes the change on the page. 0.
  virtual int Complete(CSchPage* page, CPtrDList* editList) = 0;

  CSchObject* object = nullptr;  // the page object behind the item; null for a free point
  CNetObject* net = nullptr;     // a free point's net
  bool moved = false;
  CSchPoint offset;
  bool newSegment = false;       // the item stands for a new net segment
};

class CDisplayList {
 public:
  virtual ~CDisplayList() = default;
  // Makes the drag items of object and appends them to items.
  virtual void AddItemsOf(CSchObject* object, int mode) = 0;

  CPtrDList items;  // CDisplayItem*, owned by the list's maker
};

// Every graphic, wire, bus, part, port, title block, viewpoint and marker of
// page has list make its drag items, in that order.
void BuildDisplayList(CSchPage* page, CDisplayList* list, int mode);
// Commits the drag of list's items on page: the objects behind them become
// their edit copies (moved by the items' offsets), new segments go onto the
// page and the other objects complete the change with editList. 0 without
// editList or when a copy cannot be made; else 1 when any object accepted
// the drag.
int CommitDisplayList(CSchPage* page, CDisplayList* list, CPtrDList* editList);
