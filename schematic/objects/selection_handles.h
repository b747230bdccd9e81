// The small squares shown at the characteristic points of a graphic being
// edited (box corners, polyline vertices, an arc's middle, a circle's axis
// points), and the set of them for the current selection with the owner's
// origin. The code of a handle tells the tools which mouse cursor to show
// over it: 0, 1 vertical sizing; 2, 3 horizontal; 4, 7 north-west/south-
// east; 5, 6 north-east/south-west; 8 moving.
#pragma once

#include "common/ptrlist.h"
#include "schematic/objects/geometry.h"

class CHandle {
 public:
  static constexpr int kItemHandleSize = 9;  // device pixels

  CHandle(const CSchPoint& point, int size, int code) : m_point(point), m_size(size), m_code(code) {}

  // The square in page units: point +- half the size converted from device
  // pixels by the current device, the half at least 1; all zero without a
  // device.
  CSchRect GetRect() const;
  // A black-framed white square at point + origin, or its erasure in the
  // background colour: 0 without a device, else 1.
  int Draw(const CSchPoint& origin) const;
  int Erase(const CSchPoint& origin) const;

  CSchPoint m_point;  // relative to the list's origin
  int m_size;         // side in device pixels
  int m_code;
};

class CHandleList {
 public:
  explicit CHandleList(const CSchPoint& origin) : m_origin(origin) {}
  ~CHandleList();
  CHandleList(const CHandleList&) = delete;
  CHandleList& operator=(const CHandleList&) = delete;

  // Deletes every handle; the list stays usable.
  void Clear();
  // A handle (size 9) for each point that no handle of the list has yet.
  // The arrays are an item's GetHandles answer; the caller frees them.
  void AddHandles(const CSchPoint* points, const int* codes, int count);
  // The first handle whose square contains point - origin (edges
  // included), null when none.
  CHandle* FindAt(const CSchPoint& point) const;
  // Draws every handle; 1.
  int DrawAll() const;
  // Erases every handle and has their area repainted: all of it with
  // whole, else only the bands around the handles' points. 0 without a
  // device, else 1.
  int EraseAll(int whole) const;

  int GetCount() const { return m_handles.GetCount(); }
  CHandle* GetAt(int i) const;
  const CSchPoint& GetOrigin() const { return m_origin; }

 private:
  CPtrDList m_handles;  // owned CHandle objects
  CSchPoint m_origin;
};

// out = point + delta.
void OffsetPoint(CSchPoint* out, const CSchPoint& point, const CSchPoint& delta);
