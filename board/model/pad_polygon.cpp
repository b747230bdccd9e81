// Whether the copper of a via or a component's pin meets a closed outline
// on a layer: what a fill asks of the items its outline may run over.
#include <algorithm>
#include <vector>

#include "board/geometry/kernel.h"
#include "board/model/component.h"
#include "board/model/layer.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/shape_records.h"
#include "board/model/via.h"

// A component asks its pins in turn; a pin or a via fills a PCBPadPlace with its position and
// layers and hands it to PadMeetsPolygon, which decides the geometry. There the pad's shape on the
// layer is tested against the outline's edges. The answer is 1 for a meeting and 0 otherwise, also
// for missing input or a ring of fewer than three points.
int PCBPadstack::PadMeetsPolygon(PCBDesign* design, const PCBPadPlace& pad, PCBLayer* layer,
                                 const std::vector<PCBPoint>& ring) const {
  const int count = static_cast<int>(ring.size());
  if (design == nullptr || layer == nullptr || count < 3) return 0;
  const int from = OrderOf(pad.startLayer);
  const int to = OrderOf(pad.endLayer);
  const int order = layer->GetOrder();
  // The span may run either way: with start order 5 and end order 2, order 3 is inside and 6 is
  // not. A negative order at either end gives 0.
  if (from < 0 || to < 0 || order < std::min(from, to) || order > std::max(from, to)) return 0;
  PCBPadShapeRequest request;
  request.design = design;
  request.layer = layer;
  request.pad = &pad;
  if (!PadShapeOnLayer(&request)) return 0;
  // The ring as the kernel's edge list, closing edge included.
  std::vector<PCBSegShape> edges(ring.size());
  for (int i = 0; i < count; ++i) {
    const PCBPoint& a = ring[static_cast<std::size_t>(i)];
    const PCBPoint& b = ring[static_cast<std::size_t>((i + 1) % count)];
    edges[static_cast<std::size_t>(i)] = PCBSegShape{a.x, a.y, b.x, b.y, 0.0, PCB_SEG_END_IGNORED};
  }
  PCBPoint at;
  // Anything but PCB_OVERLAP_APART counts as a meeting; the point put in at is not used.
  if (request.kind == PCBPadShapeRequest::CIRCLE)
    return CircleOutlineOverlap(&request.circle, edges.data(), count, &at) != PCB_OVERLAP_APART ? 1 : 0;
  if (request.kind == PCBPadShapeRequest::TRACK)
    return SegOutlineOverlap(&request.track, edges.data(), count, &at) != PCB_OVERLAP_APART ? 1 : 0;
  return 0;
}

int PCBVia::IntersectsPolygon(const PCBShapeList* vertices, PCBLayer* layer, PCBItemContext* ctx) {
  if (vertices == nullptr || m_padstackDef == nullptr || !SpanHolds(layer)) return 0;
  // The context's design goes first; the via's own serves when there is no context or it has none.
  PCBDesign* design = ctx != nullptr && ctx->design != nullptr ? ctx->design : m_design;
  PCBPadPlace place;
  FillPadPlace(ctx, &place);
  return m_padstackDef->PadMeetsPolygon(design, place, layer, vertices->vertices);
}

int PCBNetTerminal::IntersectsPolygon(const PCBShapeList* vertices, PCBLayer* layer, PCBItemContext* ctx) {
  if (vertices == nullptr || m_padstackDef == nullptr) return 0;
  PCBDesign* design = ctx != nullptr && ctx->design != nullptr ? ctx->design : m_design;
  PCBPadPlace place;
  FillPadPlace(ctx, &place);
  return m_padstackDef->PadMeetsPolygon(design, place, layer, vertices->vertices);
}

int PCBComponent::IntersectsPolygon(const PCBShapeList* vertices, PCBLayer* layer, PCBItemContext* ctx) {
  if (vertices == nullptr || m_pins == nullptr) return 0;
  // Pins sit in footprint coordinates, so they get the component's placement instead of the
  // caller's ctx.
  PCBItemContext placement = PlacementFor(ctx);
  for (PCBNetTerminal* pin = m_pins->First(); pin != nullptr; pin = m_pins->Next())
    if (pin->IntersectsPolygon(vertices, layer, &placement) == 1) return 1;
  return 0;
}
