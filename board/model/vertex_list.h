// The points of a polygon being drawn, or of a polygon item: an owning
// list of points in inches. Two points are the same vertex when they agree
// in x and in y within kPCBVertexTolerance.
#pragma once

#include "board/geometry/shapes.h"
#include "common/ptrlist.h"

class PCBItemList;

inline constexpr double kPCBVertexTolerance = 0.000001;

class PCBVertexList {
 public:
  PCBVertexList() = default;
  ~PCBVertexList() { DeleteAll(); }
  PCBVertexList(const PCBVertexList&) = delete;
  PCBVertexList& operator=(const PCBVertexList&) = delete;

  // Appends point (owned from now on) and answers 0, unless some vertex of
  // the list is the same point: then -1, and the caller keeps (and frees)
  // point. -1 for no point.
  int AddUnique(PCBPoint* point);
  // Frees every point and empties the list.
  void DeleteAll();
  // Orders the points by ascending x; points of equal x keep no defined
  // order.
  void SortByX();
  // The same by ascending y.
  void SortByY();
  // 1 when point lies inside the closed loop of the vertices or within
  // 1e-5 of one of them; 0 outside and for fewer than three vertices.
  int ContainsPoint(const PCBPoint* point) const;

  // The outline shown while the polygon is entered, appended to list (the
  // items owned by it from now on): a fixed line from each vertex to the
  // next and, with three or more vertices, the closing line from the last
  // back to the first; a lone vertex is a point marker. With two vertices
  // the closing line would be the one edge again, and a second copy drawn
  // in exclusive-or would erase it. The number of items appended; 0 for no
  // vertex or no list.
  int MakeOutlineLines(PCBItemList* list) const;

  int GetCount() const { return m_list.GetCount(); }
  // The n-th point from 0, or null.
  const PCBPoint* GetAt(int n) const;

 private:
  CPtrDList m_list;
};
