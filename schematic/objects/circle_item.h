// The circle graphic of pages and symbols (record "c"), outlined or filled.
#pragma once

#include "schematic/objects/graphic_item.h"

class CCircleItem : public CGraphicItem {
 public:
  explicit CCircleItem(int displayElement);

  // CopyBase, then centre and radius; 1 when copying onto itself.
  int CopyFrom(const CCircleItem& other);
  int GetRadius() const { return m_radius; }
  void SetRadius(int radius) { m_radius = radius; }

  CGraphicItem* Clone() override;
  int Move(const CSchPoint& offset) override;
  int MoveTo(const CSchPoint& p) override;
  int Rotate(const CSchPoint& centre, const CSchPoint* minimum) override;
  int Flip(const CSchPoint& centre, const CSchPoint* minimum) override;
  int DrawWith(const CDisplayAttrs& attrs, const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror,
               int copyMode, int keepColour, int allowFill, const CSchRect* clip) override;
  int Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int copyMode, int keepColour,
           int allowFill, const CSchRect* clip) override;
  int EraseWith(const CDisplayAttrs& attrs, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                int mirror) override;
  int Erase(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) override;
  int DrawRubberBand(const CSchPoint* origin) override;
  CSchPoint* GetPosition() override { return &m_centre; }
  void SetPosition(const CSchPoint& p) override { m_centre = p; }
  char* Read(CManagedFile* file, char* line, int size, int* err) override;
  int Write(CManagedFile* file) override;
  char GetKindLetter() override { return 'c'; }
  int IsInside(const CSchRect& rect) override;
  int HitTest(const CSchPoint& p, int tolerance, CHitInfo* hit) override;
  int PickHandle(const CSchPoint& p, int tolerance) override;
  int DragHandle(const CSchPoint& p, int tolerance) override;
  int GetBounds(int* left, int* top, int* right, int* bottom) override;
  CSchRect GetBoundsRect() override;
  int Distance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
               int mirror) override;
  int GetHandles(CSchPoint** points, int** codes) override;

 private:
  CSchPoint m_centre;  // the reference point
  int m_radius = 0;
};
