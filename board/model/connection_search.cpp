// The design's connection search: the copper of the board that an item's
// copper touches. Both sides are measured as the rule check measures them
// (the items' rule shapes: segments with their widths, pads and vias layer
// by layer, fills by their outlines), but a contact is copper meeting
// copper on a layer both have, so no clearance is added and touching
// counts.
#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "board/geometry/kernel.h"
#include "board/model/check_shape.h"
#include "board/model/contact.h"
#include "board/model/drc_rules.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pad_item.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/shape_records.h"

namespace {

// Boxes this near still meet: the overlap tests are tolerant by as much.
constexpr double kTolerance = 1e-6;

int LayerIndex(const PCBLayer* layer) { return layer != nullptr ? layer->GetIndex() : -1; }

bool HasOutline(const PCBCheckShape* s) { return s->polygon != nullptr && s->polygon->size() >= 2; }

// Copper with a geometry of its own (a pad's unresolved record and the
// labels, keep areas and texts are no copper to touch).
bool IsCopper(const PCBCheckShape* s) {
  return s->category == PCB_CATEGORY_COPPER && (s->segment != nullptr || s->circle != nullptr || HasOutline(s));
}

bool SpansMeet(const PCBLayer* lowA, const PCBLayer* highA, const PCBLayer* lowB, const PCBLayer* highB) {
  const int a1 = LayerIndex(lowA), a2 = LayerIndex(highA), b1 = LayerIndex(lowB), b2 = LayerIndex(highB);
  if (a1 < 0 || a2 < 0 || b1 < 0 || b2 < 0) return false;
  return std::max(a1, a2) >= std::min(b1, b2) && std::max(b1, b2) >= std::min(a1, a2);
}

// The smallest box holding a list of shapes.
struct Box {
  double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
  void Grow(const PCBCheckShape* s) {
    left = std::min(left, s->xMin);
    right = std::max(right, s->xMax);
    bottom = std::min(bottom, s->yMin);
    top = std::max(top, s->yMax);
  }
  bool Meets(double l, double r, double b, double t) const {
    return l - right <= kTolerance && left - r <= kTolerance && b - top <= kTolerance && bottom - t <= kTolerance;
  }
};

bool BoxesMeet(const PCBCheckShape* a, const PCBCheckShape* b) {
  Box box;
  box.Grow(a);
  return box.Meets(b->xMin, b->xMax, b->yMin, b->yMax);
}

bool Meets(int overlap) { return overlap != PCB_OVERLAP_APART; }

// Whether two copper shapes meet on a layer both have.
bool CopperTouches(const PCBCheckShape* a, const PCBCheckShape* b) {
  if (!SpansMeet(a->startLayer, a->endLayer, b->startLayer, b->endLayer) || !BoxesMeet(a, b)) return false;
  PCBPoint at;
  if (HasOutline(a) && HasOutline(b)) {
    const std::vector<PCBSegShape> ea = CheckShapeEdges(a), eb = CheckShapeEdges(b);
    const int na = static_cast<int>(ea.size()), nb = static_cast<int>(eb.size());
    return Meets(OutlineOutlineOverlap(ea.data(), na, eb.data(), nb, &at)) ||
           Meets(OutlineOutlineOverlap(eb.data(), nb, ea.data(), na, &at));
  }
  if (HasOutline(b)) std::swap(a, b);
  if (HasOutline(a)) {
    const std::vector<PCBSegShape> edges = CheckShapeEdges(a);
    const int count = static_cast<int>(edges.size());
    if (b->segment != nullptr) {
      const PCBSegShape s = CheckShapeSegment(b);
      return Meets(SegOutlineOverlap(&s, edges.data(), count, &at));
    }
    const PCBCircleShape c = CheckShapeCircle(b);
    return Meets(CircleOutlineOverlap(&c, edges.data(), count, &at));
  }
  if (a->segment == nullptr) std::swap(a, b);
  if (a->segment != nullptr && b->segment != nullptr) {
    const PCBSegShape sa = CheckShapeSegment(a), sb = CheckShapeSegment(b);
    return Meets(SegSegOverlap(&sa, &sb, &at));
  }
  if (a->segment != nullptr) {
    const PCBSegShape s = CheckShapeSegment(a);
    const PCBCircleShape c = CheckShapeCircle(b);
    return Meets(CircleThickSegOverlap(&c, &s, &at));
  }
  const PCBCircleShape ca = CheckShapeCircle(a), cb = CheckShapeCircle(b);
  return Meets(CircleCircleOverlap(&ca, &cb, &at));
}

// The copper shapes of the item searched for: a net's or a component's
// rule shapes, or, for copper that no container holds yet (a via, a
// segment or a fill just made), the item's own record over every layer,
// a pad's resolved layer by layer. Shapes made here are kept in made.
std::vector<PCBCheckShape*> SearchedShapes(PCBItem* item, PCBItemContext* ctx, PCBDesign* design,
                                           std::vector<std::unique_ptr<PCBCheckShape>>* made) {
  std::vector<PCBCheckShape*> all, copper;
  item->CollectRuleShapes(ctx, &all);
  if (all.empty()) {
    PCBLayerTable* table = design->GetLayerTable();
    if (table == nullptr || table->GetCount() == 0) return copper;
    auto record = std::make_unique<PCBCheckShape>();
    record->canvas = ctx->canvas;
    record->startLayer = table->GetAt(0);
    record->endLayer = table->GetAt(table->GetCount() - 1);
    record->KeepOwnSegment();
    if (!item->FillRuleShape(record.get(), ctx)) return copper;
    record->kind = PCB_CHECK_PLAIN_FIRST;
    record->category = PCB_CATEGORY_COPPER;
    if (auto* pad = dynamic_cast<PCBPadItem*>(item)) {
      pad->ResolveRuleShapes(*record, ctx, design, made);
    } else {
      made->push_back(std::move(record));
    }
    for (const auto& shape : *made) all.push_back(shape.get());
  }
  for (PCBCheckShape* shape : all)
    if (IsCopper(shape)) copper.push_back(shape);
  return copper;
}

}  // namespace

int PCBDesign::FindContacts(PCBCanvas* canvas, PCBItem* item, PCBContactList* out) {
  if (item == nullptr || out == nullptr) return 0;
  PCBItemContext ctx;
  ctx.design = this;
  ctx.canvas = canvas;
  ctx.layers = GetLayerTable();
  // The searched item may have changed since its shapes were last made (a
  // trace being laid grows click by click).
  item->FreePadShapes();
  item->FreeExtent();
  std::vector<std::unique_ptr<PCBCheckShape>> made;
  const std::vector<PCBCheckShape*> mine = SearchedShapes(item, &ctx, this, &made);
  std::vector<PCBContact*> found;
  if (!mine.empty()) {
    Box reach;
    const PCBLayer* low = mine.front()->startLayer;
    const PCBLayer* high = mine.front()->endLayer;
    for (PCBCheckShape* shape : mine) {
      reach.Grow(shape);
      if (LayerIndex(shape->startLayer) < LayerIndex(low)) low = shape->startLayer;
      if (LayerIndex(shape->endLayer) > LayerIndex(high)) high = shape->endLayer;
    }
    std::unordered_set<PCBItem*> touched;
    PCBLiveWalk walk(*this);
    for (PCBItem* other = walk.First(); other != nullptr; other = walk.Next()) {
      if (other == item || other->IsFlagged()) continue;
      const PCBItemExtent* extent = other->GetExtent(&ctx);
      if (extent == nullptr || !SpansMeet(low, high, extent->lowest, extent->highest) ||
          !reach.Meets(extent->left, extent->right, extent->bottom, extent->top))
        continue;
      std::vector<PCBCheckShape*> theirs;
      other->CollectRuleShapes(&ctx, &theirs);
      for (PCBCheckShape* q : theirs) {
        if (!IsCopper(q)) continue;
        PCBItem* partner = q->item != nullptr ? q->item : q->owner;
        if (partner == nullptr || touched.count(partner) != 0) continue;
        for (PCBCheckShape* p : mine) {
          if (!CopperTouches(p, q)) continue;
          touched.insert(partner);
          auto* contact = new PCBContact;
          contact->reporter = other;
          contact->callerData = item;
          contact->partner = partner;
          found.push_back(contact);
          break;
        }
      }
    }
  }
  // The list reads in the design's order: records go in at the head.
  for (auto it = found.rbegin(); it != found.rend(); ++it) out->InsertHead(*it);
  PCBRuleCheck::ReleaseCachedShapes(this);
  item->FreePadShapes();
  item->FreeExtent();
  return static_cast<int>(found.size());
}

PCBNet* PCBDesign::ContactNet(PCBContact* contact) {
  if (contact == nullptr) return nullptr;
  // Copper a net holds is that net's; a pin belongs to the net its id names.
  if (contact->reporter != nullptr && contact->reporter->GetNet() != nullptr) return contact->reporter->GetNet();
  return FindOwnerNet(contact->partner);
}
