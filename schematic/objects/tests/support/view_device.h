// A recording device that keeps a simple view for the zoom and view tests:
// a 400 x 300 view at the origin, zoom 100; ZoomToRect shows the rectangle,
// Zoom adds its step to the zoom and centres the view on the point given;
// both write down what they were asked. Also a wire of orthogonal segments
// put on a page, as those tests draw them.
#pragma once

#include <vector>

#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/wire.h"

class CViewRecordingDevice : public CRecordingDevice {
 public:
  CViewRecordingDevice() {
    m_origin = CSchPoint(0, 0);
    m_extent = CSchPoint(400, 300);
    SetZoomValue(100);
  }
  void ZoomToRect(const CSchRect* rect) override {
    rects.push_back(*rect);
    m_origin = CSchPoint(rect->left, rect->top);
    m_extent = CSchPoint(rect->right - rect->left, rect->bottom - rect->top);
  }
  void Zoom(int step, const CSchPoint* centre) override {
    steps.push_back(step);
    centres.push_back(centre ? *centre : CSchPoint(-1, -1));
    SetZoomValue(GetZoom() + step);
    if (centre) m_origin = CSchPoint(centre->x - m_extent.x / 2, centre->y - m_extent.y / 2);
  }
  std::vector<CSchRect> rects;
  std::vector<int> steps;
  std::vector<CSchPoint> centres;
};

// A wire of one segment per rectangle (start corner to end corner) at the
// tail of page's wire list (the page owns it); the wire and its segments
// take the ids after *lastId, which follows.
inline CWireSeg* AddTestWire(CSchPage* page, const std::vector<CSchRect>& segments, unsigned long* lastId) {
  auto* wire = new CWireSeg;
  wire->SetId(++*lastId, nullptr);
  for (const CSchRect& r : segments) {
    CSchPoint a(r.left, r.top);
    auto* s = new CWireConnPoint(&a);
    s->SetEnd(CSchPoint(r.right, r.bottom));
    s->SetId(++*lastId, nullptr);
    wire->AddSegment(s);
  }
  page->GetWireList()->AddTail(wire);
  return wire;
}
