// The rectangle graphic of pages and symbols (record "r"), also the base of
// the text box and of the symbol-interface items. The two corners are kept
// in any order (editing may leave the first corner anywhere); geometric
// answers normalise on the fly, and reading stores them normalised.
#pragma once

#include "schematic/objects/graphic_item.h"

class CBoxItem : public CGraphicItem {
 public:
  explicit CBoxItem(int displayElement);
  CBoxItem(int x1, int y1, int x2, int y2, int displayElement);

  // CopyBase, then both corners; 1 when copying onto itself.
  int CopyFrom(const CBoxItem& other);

  const CSchPoint& GetCorner1() const { return m_corner1; }
  const CSchPoint& GetCorner2() const { return m_corner2; }
  // The corners as a normalised rectangle.
  CSchRect GetNormalizedRect() const;

  CGraphicItem* Clone() override;
  int Move(const CSchPoint& offset) override;
  int MoveTo(const CSchPoint& p) override;
  int Rotate(const CSchPoint& centre, const CSchPoint* minimum) override;
  int Flip(const CSchPoint& centre, const CSchPoint* minimum) override;
  // The corner of the normalised rectangle at the item's origin for its
  // orientation.
  CSchPoint GetPositionCopy() override;
  int DrawWith(const CDisplayAttrs& attrs, const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror,
               int copyMode, int keepColour, int allowFill, const CSchRect* clip) override;
  int Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int copyMode, int keepColour,
           int allowFill, const CSchRect* clip) override;
  int Erase(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) override;
  int DrawRubberBand(const CSchPoint* origin) override;
  CSchPoint* GetPosition() override { return &m_corner1; }
  void SetPosition(const CSchPoint& p) override { m_corner1 = p; }
  char* Read(CManagedFile* file, char* line, int size, int* err) override;
  int Write(CManagedFile* file) override;
  char GetKindLetter() override { return 'r'; }
  int IsInside(const CSchRect& rect) override;
  int HitTest(const CSchPoint& p, int tolerance, CHitInfo* hit) override;
  int PickHandle(const CSchPoint& p, int tolerance) override;
  int DragHandle(const CSchPoint& p, int tolerance) override;
  int GetBounds(int* left, int* top, int* right, int* bottom) override;
  CSchRect GetBoundsRect() override;
  int Distance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
               int mirror) override;
  int GetHandles(CSchPoint** points, int** codes) override;

  // ---- added slot ----
  virtual void SetCorner2(const CSchPoint& p);  // 51

 protected:
  // Both corners placed for drawing (shift, then rotation and mirror).
  CSchRect PlacedRect(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) const;

  CSchPoint m_corner1;  // the reference point
  CSchPoint m_corner2;
};
