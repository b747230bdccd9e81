// The trimmed copy of a trace: its first (last) segment against the
// segment the trace started (ended) on, or the target net's segment found
// running along it. X is (0.46, 0.5)-(0.3, 0.5); the expected copies are
// worked from the contact codes by hand: a copy leaving X's second end and
// running back over X's first end (code 13) starts at X's first end; a copy
// ending on X's second end coming over X's first end (23) ends at X's first
// end; a copy lying wholly on X (32) is dropped; a copy across X (no
// parallel contact) stays.
#include <gtest/gtest.h>

#include <vector>

#include "board/model/area_fill.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/net_connectivity.h"
#include "board/model/pcb_design.h"
#include "board/model/segment.h"
#include "board/model/via.h"
#include "board/render/window_canvas.h"
#include "board/tools/trace_loops.h"

namespace {

struct Line {
  double x1, y1, x2, y2;
};

TEST(TrimTraceEnds, EndsRunningBackAlongTheirSegmentAreTrimmed) {
  PCBDesign design;
  PCBLayer* layer = design.GetLayerTable()->GetTop();
  const Line x{0.46, 0.5, 0.3, 0.5};
  const struct {
    const char* name;
    Line trace;
    bool atStart;     // X given as the start segment, else as the end one
    bool fromTarget;  // X given in the target net only
    std::vector<Line> copies;
  } cases[] = {
      {"start back over X", {0.3, 0.5, 0.6, 0.5}, true, false, {{0.46, 0.5, 0.6, 0.5}}},
      {"start found in the target", {0.3, 0.5, 0.6, 0.5}, true, true, {{0.46, 0.5, 0.6, 0.5}}},
      {"end back over X", {0.6, 0.5, 0.3, 0.5}, false, false, {{0.6, 0.5, 0.46, 0.5}}},
      {"wholly on X", {0.3, 0.5, 0.4, 0.5}, true, false, {}},
      {"across X", {0.3, 0.5, 0.3, 0.8}, true, false, {{0.3, 0.5, 0.3, 0.8}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PCBNet route, target, trimmed;
    route.AddSegment(new PCBSegment(c.trace.x1, c.trace.y1, c.trace.x2, c.trace.y2, 0.008, 0.008, layer));
    auto* existing = new PCBSegment(x.x1, x.y1, x.x2, x.y2, 0.012, 0.0, layer);
    target.AddSegment(existing);
    PCBSegment* given = c.fromTarget ? nullptr : existing;
    TrimTraceEnds(nullptr, &route, &target, &trimmed, c.atStart ? given : nullptr, c.atStart ? nullptr : given);
    ASSERT_EQ(trimmed.Segments()->Count(), static_cast<int>(c.copies.size()));
    int i = 0;
    for (PCBSegment* s = trimmed.Segments()->First(); s != nullptr; s = trimmed.Segments()->Next(), ++i) {
      EXPECT_NEAR(s->x1, c.copies[i].x1, 1e-9);
      EXPECT_NEAR(s->y1, c.copies[i].y1, 1e-9);
      EXPECT_NEAR(s->x2, c.copies[i].x2, 1e-9);
      EXPECT_NEAR(s->y2, c.copies[i].y2, 1e-9);
    }
    // The trace itself is left as it was.
    auto* laid = static_cast<PCBSegment*>(route.Segments()->Items()->GetHead()->data);
    EXPECT_NEAR(laid->x1, c.trace.x1, 1e-9);
    EXPECT_NEAR(laid->x2, c.trace.x2, 1e-9);
  }
}

// A new trace (0,0)-(2,0) on the top beside an old route that dips through
// a via at (1,-1) standing in a bottom fill. A stub from (0,0) reaches a
// second via in the fill at (0,-0.5): without the old route the fill is
// still reached from the junction, so the old route goes; without the stub
// the fill would be cut off and it stays.
TEST(RemoveTraceLoop, AnOldRouteThroughAFillGoesOnlyWhenTheFillStaysReached) {
  for (bool stub : {true, false}) {
    SCOPED_TRACE(stub ? "with the stub" : "without the stub");
    PCBDesign design;
    PCBLayer* top = design.GetLayerTable()->GetTop();
    PCBLayer* bottom = design.GetLayerTable()->GetBottom();
    ASSERT_TRUE(bottom->IsSignal());
    PCBWindowCanvas canvas;
    canvas.design = &design;
    canvas.layerTable = design.GetLayerTable();
    auto segment = [&](double x1, double y1, double x2, double y2) {
      auto* s = new PCBSegment(x1, y1, x2, y2, 0.01, 0, top);
      s->xBandMask = s->yBandMask = 0xFFFFFFFFu;
      return s;
    };
    auto via = [&](double x, double y, std::int32_t id) {
      auto* v = new PCBVia(x, y, 0, top, bottom, id);
      v->SetStripMask(0, 0xFFFFFFFFu);
      v->SetStripMask(1, 0xFFFFFFFFu);
      return v;
    };
    PCBNet merged;
    merged.AddSegment(segment(0, 0, 2, 0));
    if (stub) merged.AddSegment(segment(0, 0, 0, -0.5));
    merged.AddSegment(segment(0, 0, 1, -1));
    merged.AddSegment(segment(1, -1, 2, 0));
    merged.AddVia(via(1, -1, 1));
    if (stub) merged.AddVia(via(0, -0.5, 2));
    const std::vector<PCBPoint> outline{{-0.5, -1.5}, {1.5, -1.5}, {1.5, -0.25}, {-0.5, -0.25}};
    merged.AddFill(new PCBAreaFill(&outline, 0.0, 0.01, bottom));
    NetConnectivity numbering;
    numbering.NumberNodes(&canvas, &merged);
    ASSERT_NE(merged.GetAreaFill(0)->GetFillNode(), 0u);
    // A first query marks the vias the fill holds.
    NetConnectivity marks(&merged, NET_CONNECTIVITY_FILL_DIRECT);
    marks.AreConnected(&canvas, 1, 1, 0);
    ASSERT_EQ(merged.Vias()->First()->IsConnectedOn(bottom, 0), 1);
    PCBNet trimmed;
    trimmed.AddSegment(segment(0, 0, 2, 0));
    EXPECT_EQ(RemoveTraceLoop(&canvas, &merged, &trimmed), stub ? 1 : 0);
    EXPECT_EQ(merged.Segments()->Count(), stub ? 2 : 3);
  }
}

}  // namespace
