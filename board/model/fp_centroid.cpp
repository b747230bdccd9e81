// The footprint editor's centroid: its fixed circle, its properties, its
// answer to the pick filter and its way back into a footprint.
#include "board/model/fp_centroid.h"

#include <memory>

#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/footprint.h"
#include "board/model/footprint_graphics.h"
#include "board/model/fp_pin.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"

namespace {

// The centroid circle's radius and drawing width.
constexpr double kCentroidSize = 0.01;
// The filter admits centroids.
constexpr std::uint32_t kFilterCentroids = 0x200;
// The filter asks for selected items alone.
constexpr std::uint32_t kFilterSelectedOnly = 0x4000;

// A context's own layer table is preferred and its design's table is the fallback, so a context
// that carries only a design still gives a layer; null when it has neither.
PCBLayerTable* TableOf(const PCBItemContext* ctx) {
  if (ctx == nullptr) return nullptr;
  if (ctx->layers != nullptr) return ctx->layers;
  return ctx->design != nullptr ? ctx->design->GetLayerTable() : nullptr;
}

}  // namespace

FPCentroid::FPCentroid() : PCBGraphicArc(0.0, 0.0, kCentroidSize, 0.0, 0.0, kCentroidSize, nullptr) {}

// The circle is first made at the origin by the delegated constructor, so a null point leaves it
// at (0, 0) and a missing layer table leaves it without a layer.
FPCentroid::FPCentroid(PCBItemContext* ctx, const PCBPoint* point) : FPCentroid() {
  if (point != nullptr) {
    cx = point->x;
    cy = point->y;
  }
  if (PCBLayerTable* table = TableOf(ctx)) layer = table->FirstOfKind(PCB_KIND_BOUNDARY_TOP);
}

PCBGraphicItem* FPCentroid::CloneKind() const { return new FPCentroid(*this); }

// The member copy brings along the superseded flag, the link and the edit level, which belong to
// the source's place in the design; they are reset here so that the copy starts as a live item.
PCBItem* FPCentroid::Clone() {
  auto* copy = CloneKind();
  copy->ClearFlagged();
  copy->SetLink(nullptr);
  copy->SetEditLevel(0);
  return copy;
}

const int* FPCentroid::Keys(int* count) const {
  const PCBKindKeys& row = KindKeys(PCB_KEYS_FOOTPRINT_CENTROID);
  *count = row.count;
  return row.keys;
}

// A key of another kind answers 0 with attr untouched. A centroid without a layer answers an empty
// name. attr must not be null.
int FPCentroid::GetPropertyWith(PCBUnits* units, PCBAttribute* attr) {
  switch (attr->GetKey()) {
    case PCBKey::FP_MPC_LAYER:
      FillProperty(attr, layer != nullptr ? layer->GetName() : "", 0, 1);
      return 1;
    case PCBKey::FP_MPC_X:
      FillProperty(attr, LengthText(units, cx).c_str(), 1, 1);
      return 1;
    case PCBKey::FP_MPC_Y:
      FillProperty(attr, LengthText(units, cy).c_str(), 1, 1);
      return 1;
    default:
      return 0;
  }
}

// Pickability is decided anew on each call, so the old flag is cleared before the early return can
// leave. A null filter counts as word 0, which tests nothing and lets the centroid pass. If it
// passes and two attributes answer 1 each, the result is 3.
int FPCentroid::PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) {
  const std::uint32_t word = filter != nullptr ? filter->word : 0;
  if (ctx != nullptr && ctx->canvas != nullptr) m_context.canvas = ctx->canvas;
  flags &= ~PCB_PICKABLE;
  int attributes = 0;
  auto askAttributes = [&]() {
    if (m_attributes == nullptr) return;
    for (AttributeIter walk(m_attributes.get()); PCBAttribute* attr = walk.Current(); walk.Next())
      attributes += attr->PassesFilterIn(&m_context, filter);
  };
  if ((word & kFilterSelectedOnly) && !IsLit()) {
    askAttributes();
    return attributes;
  }
  bool passes = true;
  if (word & PCB_PICK_ACTIVE) {
    // The filter can be read here without a null test, as a set bit in word means there is one.
    passes = LayerShows(layer) && (word & (kFilterCentroids | PCB_PICK_ALL_KINDS)) != 0 &&
             (!(word & PCB_PICK_CURRENT_LAYER_IF_ACTIVE) || layer == filter->currentLayer);
  }
  if (passes) flags |= PCB_PICKABLE;
  askAttributes();
  return IsPickable() + attributes;
}

// Just the position goes into the footprint: the stored centroid is made afresh from ctx and the
// point, and this item's attributes and drawing values stay behind.
void FPCentroid::AddToFootprint(PCBItem* footprint, PCBItemContext* ctx) {
  auto* target = dynamic_cast<PCBFootprint*>(footprint);
  if (target == nullptr) return;
  const PCBPoint at{cx, cy};
  target->Graphics().push_back(std::make_unique<PCBCentroid>(ctx, &at));
}

// PCBDesign::CheckFootprint reads this counter after its walk: 0 gives a warning, 2 or more an
// error.
void FPCentroid::GetPinNumber(FPPinCheck* check, PCBItemContext*) {
  if (check == nullptr) return;
  ++check->counters[FPPinCheck::PLACEMENT_CENTRES];
}
