// A drawing item (box, circle, arc, polyline, multi-line text or picture)
// made a page object: it owns exactly one graphic item, gives it an object
// id and a place in the page's graphics list, and forwards every geometric
// and drawing operation to the item. The object's position always equals
// the item's position: each operation that changes the item takes the
// item's position afterwards.
//
// Page record: "<kind> <id> " followed by the item's own record on the
// same line ("r 12 r 0 0 0 10 10").
#pragma once

#include "schematic/objects/sch_object.h"

class CGraphicItem;

// "This operation not allowed while editing an instance"
inline constexpr int kPlacedGraphicInstanceEdit = 2886;

class CPlacedGraphic : public CSchObject {
 public:
  // No item, position (0, 0).
  CPlacedGraphic();
  // Holds a clone of item and takes its position.
  explicit CPlacedGraphic(CGraphicItem* item);
  ~CPlacedGraphic() override;

  CGraphicItem* GetItem() const { return m_item; }
  int HasItem() const { return m_item ? 1 : 0; }
  // A clone of the item, null without one.
  CGraphicItem* CopyItem() const;
  // Unless item is the current item: holds a clone of item instead of the
  // current one and takes its position. 1.
  int SetItem(CGraphicItem* item);
  // SetItem for the drawing tools; answers the object.
  CPlacedGraphic* ReplaceItem(CGraphicItem* item);
  // The item takes the display attributes of that element of the display
  // map as its defaults (its own overrides stay). 0.
  int SetDisplayElement(int element);

  void SetPosition(const CSchPoint& p) override;
  // A new id from the design when the object has none and is no later
  // version of another; then entered in the page's graphics list.
  int AttachToPage(CSchPage* page, int mode) override;
  int DetachFromPage(CSchPage* page, int mode) override;
  CSchObject* Clone() override;
  int IsInShapeEditArea(const CSchPoint* p) override;
  int BeginShapeEdit() override;
  int EndShapeEdit() override;
  int GetShapeHandles(CSchPoint** points, int** codes) override;
  int HasShapeItem() override { return HasItem(); }
  CGraphicItem* MakeShapeItem() override { return CopyItem(); }
  CGraphicItem* GetShapeItem() override { return m_item; }
  int SetShapeFromItem(CGraphicItem* item, int mode) override;
  int Move(const int delta[2]) override;
  int CanRotate() override;
  int CanFlip() override;
  int RotateAbout(const CSchPoint* centre) override;
  int FlipAbout(const CSchPoint* centre) override;
  CSchObject* IsInside(const CSchRect* r, int mode) override;
  CSchObject* HitTest(const CSchPoint* p, int tolerance, int* out, CPtrDList* hits) override;
  int EditProperties(CSchematic* design, CSchPage* page, int* out1, int* out2) override;
  // The item drawn selected (on) or plain (off).
  int ShowHighlight(int on) override;
  int Draw(const CSchRect* clip) override;
  int Erase(const CSchRect* clip) override;
  int Invalidate() override;
  // The wrapper's record and the item's on one line; without a known kind
  // the line is skipped and no item is made.
  char* Read(CManagedFile* reader, char* line, int size, int* error) override;
  // Nothing without an item. 0 or the file layer's error.
  int Write(CManagedFile* stream) override;
  void GetBounds(CSchRect* out) override;
  void GetExtent(CSchRect* out) override;
  CSchObject* NewEditCopy(CSchPage* page) override;
  CSchObject* NewSnapshot(int make) override;
  void* AddToPageList(CSchPage* page) override;
  int DiscardEditCopy(CSchPage* page) override;

 private:
  void TakeItemPosition();

  CGraphicItem* m_item = nullptr;
};
