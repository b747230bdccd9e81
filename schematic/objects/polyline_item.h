// The open or filled polyline graphic of pages and symbols (record "v"),
// with optional arrow heads at its ends taken from the line-style block of
// its display attributes. The polyline owns its vertex points.
#pragma once

#include <vector>

#include "common/containers.h"
#include "schematic/objects/graphic_item.h"

class COutputDevice;

class CPolylineItem : public CGraphicItem {
 public:
  explicit CPolylineItem(int displayElement);
  ~CPolylineItem() override;

  int GetVertexCount() const { return m_vertices.GetCount(); }
  CSchPoint* GetVertex(int i);
  // Appends a heap point; the polyline takes ownership.
  void AddVertex(CSchPoint* point);
  // Takes entry i out; the caller owns its point.
  void RemoveVertexAt(int i);
  // Empties the array; the caller owns the points.
  void ForgetVertices();
  // The vertex chosen by PickHandle, -1 when none.
  int GetPickedVertex() const { return m_pickedVertex; }

  CGraphicItem* Clone() override;
  int Move(const CSchPoint& offset) override;
  int MoveTo(const CSchPoint& p) override;
  int Rotate(const CSchPoint& centre, const CSchPoint* minimum) override;
  int Flip(const CSchPoint& centre, const CSchPoint* minimum) override;
  int DrawWith(const CDisplayAttrs& attrs, const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror,
               int copyMode, int keepColour, int allowFill, const CSchRect* clip) override;
  int Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int copyMode, int keepColour,
           int allowFill, const CSchRect* clip) override;
  int Erase(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) override;
  int DrawRubberBand(const CSchPoint* origin) override;
  int Invalidate(const CSchPoint* origin) override;
  CSchPoint* GetPosition() override;
  void SetPosition(const CSchPoint& p) override;
  char* Read(CManagedFile* file, char* line, int size, int* err) override;
  int Write(CManagedFile* file) override;
  char GetKindLetter() override { return 'v'; }
  int IsPolyline() override { return 1; }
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
  // Deletes every owned point and empties the array.
  void DeleteVertices();
  // The vertices placed for drawing.
  std::vector<CSchPoint> PlacedVertices(const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                                        int mirror);
  // The arrow heads of the placed points by the arrow record's placement.
  static void DrawArrowHeads(COutputDevice* device, const CSchPoint* points, int n, const CArrowHead& arrow);

  scalarArray m_vertices;  // first pointer of each pair: an owned CSchPoint
  int m_pickedVertex = -1;
};
