// A component's part in the design-rule check: its pins' copper resolved
// layer by layer, its REFDES and TYPE_NAME labels where they lie on copper
// layers, the box of all of them, and the checks the component makes of
// itself (pads, labels over pins, pins of different nets too close).
#include <algorithm>
#include <memory>
#include <vector>

#include "board/model/attribute_display.h"
#include "board/model/check_shape.h"
#include "board/model/component.h"
#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/shape_records.h"

namespace {

// BuildPadShapes keeps labels and pin copper in one list, and this test tells them apart again. A
// further label category must be added here, or its shapes would be checked as pins.
bool IsLabelShape(const PCBCheckShape* s) {
  return s->category == PCB_CATEGORY_REFDES_TEXT || s->category == PCB_CATEGORY_TYPE_TEXT;
}

}  // namespace

// The result is cached in m_ruleShapes, so ctx matters only on the call that builds it, and later
// changes to pins or labels do not show until the cache is dropped, as FreePadShapes does. Without
// a design or a layer nothing is cached and the next call tries again.
int PCBComponent::BuildPadShapes(PCBItemContext* ctx) {
  if (m_ruleShapes != nullptr) return static_cast<int>(m_ruleShapes->size());
  PCBItemContext placement = PlacementFor(ctx);
  PCBDesign* design = placement.design;
  PCBLayerTable* table = design != nullptr ? design->GetLayerTable() : placement.layers;
  if (design == nullptr || table == nullptr || table->GetCount() == 0) return 0;
  PCBLayer* lowest = table->GetAt(0);
  PCBLayer* highest = table->GetAt(table->GetCount() - 1);
  auto shapes = std::make_unique<std::vector<std::unique_ptr<PCBCheckShape>>>();
  if (m_pins != nullptr)
    for (PCBNetTerminal* pin = m_pins->First(); pin != nullptr; pin = m_pins->Next()) {
      PCBCheckShape record;
      record.canvas = placement.canvas;
      record.startLayer = lowest;
      record.endLayer = highest;
      record.owner = this;
      // A pin that gives no shape is passed over. Kind, category and net are set after this call,
      // so what it may leave in those fields does not survive.
      if (!pin->FillRuleShape(&record, &placement)) continue;
      record.kind = PCB_CHECK_PLAIN_FIRST;
      record.category = PCB_CATEGORY_COPPER;
      record.netId = pin->GetNetId();
      pin->ResolveRuleShapes(record, &placement, design, shapes.get());
    }
  // The labels weigh in with the clearance texts keep from copper.
  const double textClearance = design->GetDefaultClearance();
  const struct {
    PCBAttribute* attribute;
    int category;
  } labels[] = {{m_refdesAttr, PCB_CATEGORY_REFDES_TEXT}, {m_typeNameAttr, PCB_CATEGORY_TYPE_TEXT}};
  for (const auto& label : labels) {
    PCBAttributeDisplayList* displays = label.attribute != nullptr ? label.attribute->GetDisplays() : nullptr;
    // The order matters: a null attribute leaves displays null, so its value is not read. A label
    // with an empty value gives no shape, however many displays it has.
    if (displays == nullptr || *label.attribute->GetValue() == '\0') continue;
    for (CPtrDListNode* node = displays->Items().GetHead(); node != nullptr; node = node->next) {
      auto shape = std::make_unique<PCBCheckShape>();
      shape->KeepOwnSegment();
      shape->canvas = placement.canvas;
      shape->startLayer = lowest;
      shape->endLayer = highest;
      shape->owner = this;
      shape->item = this;
      shape->attribute = label.attribute;
      if (static_cast<PCBAttributeDisplay*>(node->data)->FillRuleShape(shape.get(), &placement) == 0) continue;
      // The larger clearance wins: a label's own 5 against a default of 8 gives 8, while 10 stays
      // 10.
      shape->clearance = std::max(shape->clearance, textClearance);
      shape->kind = PCB_CHECK_PLAIN_SECOND;
      shape->category = label.category;
      shapes->push_back(std::move(shape));
    }
  }
  // Stored even when empty, so a component that yields no shapes is not built again on the next
  // call.
  m_ruleShapes = std::move(shapes);
  return static_cast<int>(m_ruleShapes->size());
}

// Pointers handed out by CollectRuleShapes dangle after this, so their users must be done first.
void PCBComponent::FreePadShapes() {
  m_ruleShapes.reset();
  FreeExtent();
}

// Appends borrowed pointers without clearing out, so several components can fill one vector. The
// answer counts what this call added, not the vector's size.
int PCBComponent::CollectRuleShapes(PCBItemContext* ctx, std::vector<PCBCheckShape*>* out) {
  if (out == nullptr) return 0;
  BuildPadShapes(ctx);
  if (m_ruleShapes == nullptr) return 0;
  for (const auto& shape : *m_ruleShapes) out->push_back(shape.get());
  return static_cast<int>(m_ruleShapes->size());
}

int PCBComponent::DrawRuleMarks(PCBItemContext* ctx) {
  PCBItemContext placement = PlacementFor(ctx);
  PCBDesign* design = placement.design;
  if (design == nullptr) return 0;
  CPtrDList* errors = &design->GetErrors();
  // The list may already hold errors, so the answer is a difference: 7 before and 10 after gives
  // 3.
  const int before = DRCErrorIter(errors).Count();
  if (m_pins != nullptr)
    for (PCBNetTerminal* pin = m_pins->First(); pin != nullptr; pin = m_pins->Next())
      pin->CheckRules(&placement, errors, this);
  BuildPadShapes(ctx);
  if (m_ruleShapes != nullptr) {
    PCBRuleCheck& check = design->GetRuleCheck();
    std::vector<PCBCheckShape*> pins, labels;
    for (const auto& shape : *m_ruleShapes) (IsLabelShape(shape.get()) ? labels : pins).push_back(shape.get());
    // A label over one of the component's own pins: the error takes the
    // label's kind.
    for (PCBCheckShape* label : labels)
      for (PCBCheckShape* pin : pins) {
        if (!ShapesMayMeet(label, pin)) continue;
        DRCErrorIter walk(errors);
        // The count shows whether this pair added an error. Without it, a pair that passes would
        // put a label kind on an older error that happens to be last.
        const int had = walk.Count();
        check.CheckShapePair(label, pin, errors);
        if (walk.Count() > had && walk.Last() != nullptr)
          walk.Last()->type =
              label->category == PCB_CATEGORY_REFDES_TEXT ? PCB_DRC_REFDES_OVER_PIN : PCB_DRC_TYPE_NAME_OVER_PIN;
      }
    // Pins of one component on different nets (or on none).
    for (std::size_t i = 0; i < pins.size(); ++i)
      for (std::size_t j = i + 1; j < pins.size(); ++j) {
        PCBCheckShape* a = pins[i];
        PCBCheckShape* b = pins[j];
        if (a->item == b->item) continue;
        // Net 0 is no net, so two such pins are still checked: 4 and 4 are skipped, 4 and 7 or 0
        // and 0 go on.
        if (a->netId != 0 && a->netId == b->netId) continue;
        if (!ShapesMayMeet(a, b)) continue;
        check.CheckShapePair(a, b, errors);
      }
  }
  return DRCErrorIter(errors).Count() - before;
}

// Asks the pins in turn and stops at the first that answers exactly 1; labels take no part. The
// walk's position is kept in m_pins itself, so code called from the loop must not start another
// walk of it.
int PCBComponent::SegmentTouches(const PCBPoint* points, PCBLayer* layer, PCBItemContext* ctx) {
  if (m_pins == nullptr) return 0;
  PCBItemContext placement = PlacementFor(ctx);
  for (PCBNetTerminal* pin = m_pins->First(); pin != nullptr; pin = m_pins->Next())
    if (pin->SegmentTouches(points, layer, &placement) == 1) return 1;
  return 0;
}

int PCBComponent::ContainsPointOn(const PCBPoint* point, PCBLayer* layer, PCBItemContext* ctx) {
  if (m_pins == nullptr) return 0;
  PCBItemContext placement = PlacementFor(ctx);
  for (PCBNetTerminal* pin = m_pins->First(); pin != nullptr; pin = m_pins->Next())
    if (pin->ContainsPointOn(point, layer, &placement) == 1) return 1;
  return 0;
}

// Counts pins in conflict, not conflicts: a pin that adds three records still counts as one. The
// boxes are compared first, so a distant component is dismissed without asking its pins.
int PCBComponent::ClosestApproach(PCBItemContext* ctx, PCBItem* other, std::vector<PCBOverlapRecord>* conflicts,
                                  PCBItem* rule) {
  if (other == nullptr || m_pins == nullptr) return 0;
  PCBClearanceBox box;
  if (!other->GetClearanceBox(ctx, &box)) return 0;
  const PCBItemExtent* own = GetExtent(ctx);
  if (own == nullptr) return 0;
  // Boxes that touch count as meeting: copper on the edge is still near.
  const PCBRect ours{own->left, own->top, own->right, own->bottom};
  const PCBRect theirs{box.left, box.top, box.right, box.bottom};
  if (!ours.NearRect(&theirs, 0.0)) return 0;
  PCBItemContext placement = PlacementFor(ctx);
  int count = 0;
  for (PCBNetTerminal* pin = m_pins->First(); pin != nullptr; pin = m_pins->Next())
    if (pin->ClosestApproach(&placement, other, conflicts, rule) > 0) ++count;
  return count;
}
