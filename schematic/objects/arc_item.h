// The circular arc graphic of pages and symbols (record "a"): three points,
// start, a point on the arc and end, swept counter-clockwise as seen on the
// page. The circle through them is computed whenever it is needed.
#pragma once

#include "schematic/objects/graphic_item.h"

class CArcItem : public CGraphicItem {
 public:
  explicit CArcItem(int displayElement);

  // CopyBase, then the three points; 1 when copying onto itself.
  int CopyFrom(const CArcItem& other);
  void SetPoints(const CSchPoint& start, const CSchPoint& middle, const CSchPoint& end);
  const CSchPoint& GetStart() const { return m_start; }
  const CSchPoint& GetMiddle() const { return m_middle; }
  const CSchPoint& GetEnd() const { return m_end; }

  // The arc test of hits, reading, bounds and dragging: 1 when p lies
  // within tolerance of the arc; the distance from the circle goes into the
  // hit record (reset first) when one is given.
  int OnArc(const CSchPoint& p, int tolerance, CHitInfo* hit) const;

  CGraphicItem* Clone() override;
  int Move(const CSchPoint& offset) override;
  int MoveTo(const CSchPoint& p) override;
  int Rotate(const CSchPoint& centre, const CSchPoint* minimum) override;
  int Flip(const CSchPoint& centre, const CSchPoint* minimum) override;
  int DrawWith(const CDisplayAttrs& attrs, const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror,
               int copyMode, int keepColour, int allowFill, const CSchRect* clip) override;
  int Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int copyMode, int keepColour,
           int allowFill, const CSchRect* clip) override;
  int DrawRubberBand(const CSchPoint* origin) override;
  CSchPoint* GetPosition() override { return &m_start; }
  void SetPosition(const CSchPoint& p) override { m_start = p; }
  char* Read(CManagedFile* file, char* line, int size, int* err) override;
  int Write(CManagedFile* file) override;
  char GetKindLetter() override { return 'a'; }
  int CanFill() override { return 0; }
  int IsInside(const CSchRect& rect) override;
  int HitTest(const CSchPoint& p, int tolerance, CHitInfo* hit) override;
  int PickHandle(const CSchPoint& p, int tolerance) override;
  int DragHandle(const CSchPoint& p, int tolerance) override;
  int GetBounds(int* left, int* top, int* right, int* bottom) override;
  CSchRect GetBoundsRect() override;
  int Distance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
               int mirror) override;
  int GetHandles(CSchPoint** points, int** codes) override;
  int FitsAfterRotate(const CSchPoint* centre, const CSchPoint* position, const CSchPoint* minimum) override;
  int FitsAfterFlip(const CSchPoint* centre, const CSchPoint* position, const CSchPoint* minimum) override;

 private:
  // Start and end exchanged, which keeps the counter-clockwise sweep but
  // makes it pass the other way round the circle.
  void SwapEnds();
  // The ends and the axis points the sweep passes, widened to 10 across
  // where the box would be flat.
  CSchRect WorkOutBounds() const;

  CSchPoint m_start;   // the reference point
  CSchPoint m_middle;  // any point of the arc between the ends; its handle
  CSchPoint m_end;
  // The box last worked out and the three points it was worked out for:
  // every repaint asks each arc for its box, and the circle through three
  // points with the axis tests is dear.
  struct BoundsMemo {
    bool valid = false;
    CSchPoint start, middle, end;
    CSchRect box;
  };
  BoundsMemo m_boundsMemo;
};
