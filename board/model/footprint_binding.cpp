/*
 * Lets the placed components that share a footprint draw, pick, measure and check its graphics
 * without copies of their own. The binding holds two pointers it does not own and no placement, so
 * the position of a component must arrive in ctx with each call. Most methods loop over the
 * footprint's graphics and combine the answers by minimum, sum or flag; without a footprint they
 * answer a neutral value. Labels and terminals are instead created as new objects for the
 * component.
 */
#include "board/model/footprint_binding.h"

#include <algorithm>
#include <memory>

#include "board/model/attribute_display.h"
#include "board/model/drag_outlines.h"
#include "board/model/footprint.h"
#include "board/model/footprint_graphics.h"
#include "board/model/hole.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "schematic/libfiles/package_def.h"

namespace {

// Appends copies of the template's displays to attr's displays.
void AddLabels(PCBAttributeDisplayList* templates, PCBAttribute* attr) {
  if (templates == nullptr || attr == nullptr || templates->Count() == 0) return;
  // The displays are copied because the template stays with the shared footprint, while attr
  // belongs to one component.
  PCBAttributeDisplayList* copy = templates->Copy();
  if (copy == nullptr) return;
  PCBAttributeDisplayList* own = attr->GetDisplays();
  if (own == nullptr) {
    // The attribute takes over the whole copied list here, so it is not deleted on this path.
    attr->SetDisplays(copy);
    return;
  }
  for (PCBAttributeDisplay* display = copy->First(); display != nullptr; display = copy->Next()) own->Add(display);
  // The displays have been handed to own by now; the list is emptied first so that deleting it
  // does not take them along.
  copy->RemoveAll();
  delete copy;
}

}  // namespace

const char* PCBFootprintBinding::PackageName() const { return m_package != nullptr ? m_package->GetName() : ""; }

const char* PCBFootprintBinding::FootprintName() const {
  return m_footprint != nullptr ? m_footprint->GetFootprintName() : "";
}

void PCBFootprintBinding::AddRefdesLabels(const PCBItemContext*, PCBAttribute* attr) const {
  if (m_footprint != nullptr) AddLabels(m_footprint->RefdesTemplate(), attr);
}

void PCBFootprintBinding::AddTypeNameLabels(const PCBItemContext*, PCBAttribute* attr) const {
  if (m_footprint != nullptr) AddLabels(m_footprint->TypeNameTemplate(), attr);
}

void PCBFootprintBinding::CreateTerminals(const PCBItemContext* placement, PolyItemIter* pins) const {
  if (m_footprint == nullptr || pins == nullptr) return;
  PCBDesign* design = DesignOf(placement);
  PCBLayerTable* layers = LayersOf(placement);
  PCBLayer* top = layers != nullptr ? layers->GetTop() : nullptr;
  PCBLayer* bottom = layers != nullptr ? layers->GetBottom() : nullptr;
  CPtrDList* list = m_footprint->Pins();
  for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next) {
    auto* pin = static_cast<PCBPin*>(node->data);
    // A pin spans top to bottom unless its side narrows it: for a top surface pin end becomes top,
    // for a bottom one start becomes bottom, so both ends name one layer. Without a layer table
    // both are null.
    PCBLayer* start = top;
    PCBLayer* end = bottom;
    if (pin->GetSide() == PCB_PIN_SMT_TOP) end = top;
    if (pin->GetSide() == PCB_PIN_SMT_BOTTOM) start = bottom;
    const std::int32_t id = design != nullptr ? design->NewItemId() : 0;
    pins->Append(new PCBNetTerminal(pin->GetX(), pin->GetY(), pin->GetPadstack(), pin->GetName(), start, end, id,
                                    pin->GetAngle()));
  }
}

int PCBFootprintBinding::DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) {
  if (m_footprint == nullptr) return 0;
  if (filter != nullptr && !PassesFilterIn(ctx, filter)) return 0;
  int drawn = 0;
  // The call stands left of the test and |= does not short-circuit, so each graphic gets its draw
  // call even after one has drawn.
  for (auto& graphic : m_footprint->Graphics()) drawn |= graphic->DrawLit(ctx, filter) != 0 ? 1 : 0;
  return drawn;
}

void PCBFootprintBinding::AddExtent(PCBItemContext* ctx) {
  if (m_footprint == nullptr) return;
  for (auto& graphic : m_footprint->Graphics()) graphic->AddExtent(ctx);
}

double PCBFootprintBinding::DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) {
  // The start value is also the answer when there is no footprint or no graphic. With graphics at
  // 0.3 and 0.1 the result is 0.1.
  double best = kPCBNoDistance;
  if (m_footprint == nullptr) return best;
  for (auto& graphic : m_footprint->Graphics()) best = std::min(best, graphic->DistanceToPoint(ctx, point));
  return best;
}

int PCBFootprintBinding::PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) {
  if (m_footprint == nullptr) return 0;
  int passed = 0;
  for (auto& graphic : m_footprint->Graphics()) passed += graphic->PassesFilterIn(ctx, filter) != 0 ? 1 : 0;
  return passed != 0 ? 1 : 0;
}

int PCBFootprintBinding::PickInRectAt(PCBItemContext* ctx, const PCBRect* rect) const {
  return m_footprint != nullptr ? m_footprint->PickInRectAt(ctx, rect) : 0;
}

int PCBFootprintBinding::NearestPointAt(PCBItemContext* ctx, PCBPoint* point) const {
  if (m_footprint == nullptr || point == nullptr || m_footprint->Graphics().empty()) return 0;
  m_footprint->NearestPointAt(ctx, point);
  return 1;
}

void PCBFootprintBinding::AddShapesAt(const PCBItemContext* ctx, PCBShapeList* list,
                                      const PCBPlacement* transform) const {
  if (m_footprint == nullptr || list == nullptr) return;
  for (const auto& graphic : m_footprint->Graphics()) {
    // The base AddShapes has no ctx parameter, so kinds that need the component's placement are
    // singled out by type and called with it.
    if (const auto* arc = dynamic_cast<const PCBArc*>(graphic.get())) {
      arc->AddShapesAt(ctx, list, transform);
    } else if (const auto* line = dynamic_cast<const PCBLine*>(graphic.get())) {
      line->AddShapesAt(ctx, list, transform);
    } else if (const auto* hole = dynamic_cast<const PCBHole*>(graphic.get())) {
      // A hole's circle at its placed centre, as the hole itself hands it out.
      PCBArcShape circle;
      const PCBPoint at = hole->PositionIn(ctx);
      circle.cx = at.x;
      circle.cy = at.y;
      // The shape wants a radius: a hole of diameter 0.04 gives r 0.02, and 0 to 360 degrees
      // closes the circle.
      circle.r = hole->diameter / 2.0;
      circle.startAngle = 0.0;
      circle.endAngle = 360.0;
      PCBPoint origin;
      // Only the origin of transform is used for a hole; without a transform a null origin is
      // passed.
      if (transform != nullptr) origin = PCBPoint{transform->orgx, transform->orgy};
      list->outlines.push_back(std::make_unique<PCBDragArc>(circle, transform != nullptr ? &origin : nullptr, 1));
    } else {
      graphic->AddShapes(0, list, transform);
    }
  }
}

int PCBFootprintBinding::AddObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out) {
  if (m_footprint == nullptr) return 0;
  int added = 0;
  for (auto& graphic : m_footprint->Graphics()) added += graphic->AddObstacles(ctx, layer, clearance, out);
  return added;
}

int PCBFootprintBinding::CheckRulesIn(PCBItemContext* ctx, PCBItemExtent* record) {
  if (m_footprint == nullptr) return 0;
  return m_footprint->CheckRulesIn(ctx, record);
}

int PCBFootprintBinding::CountRuleErrors(PCBItemContext* ctx) {
  if (m_footprint == nullptr) return 0;
  int errors = 0;
  for (auto& graphic : m_footprint->Graphics()) errors += graphic->CountRuleErrors(ctx);
  return errors;
}

PCBFootprintBinding* FindBinding(const PCBBindingList& list, const CPackageDef* package, const PCBFootprint* footprint) {
  if (package == nullptr || footprint == nullptr) return nullptr;
  for (PCBFootprintBinding* binding : list) {
    // The pair is compared by pointer, so another footprint object of the same name does not
    // match.
    if (binding->Matches(package, footprint)) return binding;
  }
  return nullptr;
}

void DestroyAllBindings(PCBBindingList* list) {
  if (list == nullptr) return;
  for (PCBFootprintBinding* binding : *list) delete binding;
  // Clearing drops the dangling pointers, so a second call deletes nothing twice. Binding pointers
  // kept elsewhere are invalid from here on.
  list->clear();
}

PCBComponentSources::PCBComponentSources() = default;
// The list holds raw pointers, which the vector would not delete itself. This body runs before the
// members are destroyed, so the owned packages still exist while the bindings go.
PCBComponentSources::~PCBComponentSources() { DestroyAllBindings(&bindings); }
