// What edits do with a component: picking and extents, copies for a move
// or a paste, the new identity of a pasted part.
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "board/geometry/placement.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"

int PCBComponent::CheckPinsInFootprint(PCBFootprint* footprint) const {
  if (footprint == nullptr || m_pins == nullptr) return 0;
  PCBItemList* list = m_pins->GetList();
  for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next) {
    auto* pin = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(node->data));
    if (FindPinByName(footprint->Pins(), pin->GetPinNumber()) == nullptr) return 10277;
  }
  return 0;
}

PCBComponent* PCBComponent::CopyAsNew() const {
  auto* copy = static_cast<PCBComponent*>(const_cast<PCBComponent*>(this)->Clone());
  auto* attributes = new PCBAttributeList;
  if (m_attributes != nullptr) m_attributes->CopyAllTo(attributes);
  copy->m_attributes = attributes;
  copy->m_pins = nullptr;
  if (m_pins != nullptr && m_pins->Copy(&copy->m_pins) != 0) copy->m_pins = new PolyItemIter;
  copy->RefreshAttributes();
  if (PCBAttribute* refdes = copy->m_refdesAttr) {
    std::string value = refdes->GetValue();
    while (!value.empty() && std::isdigit(static_cast<unsigned char>(value.back()))) value.pop_back();
    refdes->SetValue(value.empty() ? "U" : value.c_str());
  }
  return copy;
}

int PCBComponent::AssignNewIdentity(PCBItemContext* ctx) {
  PCBDesign* design = DesignOf(ctx) != nullptr ? DesignOf(ctx) : m_place.design;
  if (design == nullptr) return -1;
  m_id = design->NewItemId();
  if (m_pins != nullptr) {
    m_pins->ResetAll();
    m_pins->RenumberIds(design);
  }
  if (m_refdesAttr != nullptr) {
    std::string prefix = m_refdesAttr->GetValue();
    while (!prefix.empty() && std::isdigit(static_cast<unsigned char>(prefix.back()))) prefix.pop_back();
    m_refdesAttr->SetValue(design->NextRefdes(prefix.c_str()).c_str());
  }
  return 0;
}

void PCBComponent::GrowExtent(PCBItemContext* ctx) {
  if (ctx == nullptr) return;
  PCBItemContext placement = PlacementFor(ctx);
  const bool highlight = InHighlight(ctx) != 0;
  if (m_binding != nullptr && (IsSelected() || !highlight)) m_binding->AddExtent(&placement);
  if (!(IsSelected() && highlight)) {
    if (m_pins != nullptr) m_pins->GrowExtent(&placement);
    if (m_attributes != nullptr)
      for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next())
        attr->AddExtent(&placement);
  }
  ctx->extent = placement.extent;
  ctx->hasExtent = placement.hasExtent;
}

double PCBComponent::PickDistance(const PCBPoint* point, PCBItemContext* ctx) {
  if (point == nullptr) return kPCBNoDistance;
  PCBItemContext placement = PlacementFor(ctx);
  placement.ResetPick();
  const bool highlight = InHighlight(ctx) != 0;
  if (IsPickable() && (IsSelected() || !highlight) && m_binding != nullptr)
    placement.OfferHit(this, m_binding->DistanceToPoint(&placement, point));
  // Graphics answer as the component itself; a pin or label hit replaces it.
  if (placement.hitItem != nullptr) placement.hitItem = this;
  if (m_pins != nullptr) m_pins->Distance(&placement, point);
  if (m_attributes != nullptr) {
    PCBItemContext labels = placement;
    if (IsSelected()) labels.highlightOnly = 0;
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next())
      attr->DistanceToPoint(&labels, point);
    placement.hitItem = labels.hitItem;
    placement.bestDistance = labels.bestDistance;
  }
  if (ctx != nullptr) {
    ctx->hitItem = placement.hitItem != nullptr ? placement.hitItem : this;
    ctx->bestDistance = placement.bestDistance;
  }
  return placement.bestDistance;
}

int PCBComponent::DuplicateInto(const PCBPlacement* transform, PCBItem** out, PCBItemContext* ctx) {
  auto* copy = static_cast<PCBComponent*>(Clone());
  // The copy shares this version's members until it is settled.
  copy->SetLink(this);
  if (IsSelected()) {
    copy->Transform(transform);
  } else if (m_attributes != nullptr && m_attributes->AnySelected()) {
    auto* attributes = new PCBAttributeList;
    m_attributes->CopyAllTo(attributes);
    copy->m_attributes = attributes;
    PCBItemContext placement = copy->PlacementFor(ctx);
    for (PCBAttribute* attr = attributes->First(); attr != nullptr; attr = attributes->Next())
      attr->DuplicateParts(transform, &placement);
    copy->RefreshAttributes();
  }
  if (out != nullptr) *out = copy;
  return 0;
}

int PCBComponent::SelectPickedAll() {
  if (IsPicked()) SetSelected(1);
  PCBItemContext placement = PlacementFor(nullptr);
  if (m_pins != nullptr) m_pins->SelectPicked(&placement);
  if (m_attributes != nullptr)
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next())
      attr->SelectPicked(&placement);
  ClearPicked();
  return 0;
}

int PCBComponent::CountSelected() {
  PCBItemContext placement = PlacementFor(nullptr);
  int count = IsSelected();
  if (m_pins != nullptr) count += m_pins->CountStillSelected(&placement);
  if (m_attributes != nullptr)
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next())
      count += attr->DeselectIfCurrent(&placement) == 0 && attr->IsSelected() ? 1 : 0;
  return count;
}

void PCBComponent::GetDisplayName(PCBItemContext* ctx, PCBItem*) {
  PCBDesign* design = DesignOf(ctx) != nullptr ? DesignOf(ctx) : m_place.design;
  if (IsSelected()) {
    if (design == nullptr) return;
    char text[200];
    const char* refdes = GetRefdesText();
    std::snprintf(text, sizeof text, "component %s", refdes != nullptr ? refdes : "");
    design->ShowStatusText(text);
    return;
  }
  if (m_pins == nullptr) return;
  PCBItemContext placement = PlacementFor(ctx);
  m_pins->ShowDisplayNames(&placement, this);
}

void PCBComponent::CollectDrills(PCBDrillToolTable* drills) {
  if (drills == nullptr) return;
  if (m_pins != nullptr)
    for (PCBNetTerminal* pin = m_pins->First(); pin != nullptr; pin = m_pins->Next()) pin->CollectDrills(drills);
  if (PCBFootprint* footprint = GetFootprint(); footprint != nullptr) footprint->CollectDrills(drills);
}

int PCBComponent::SplitOff(PCBItem** out, PCBItemContext*) {
  PCBComponent* copy = CopyAsNew();
  if (copy == nullptr) return -1;
  if (out != nullptr) *out = copy;
  return 0;
}

int PCBComponent::ReportInfo(PCBItemContext* ctx) { return AssignNewIdentity(ctx); }

int PCBComponent::CollectAttributes(PCBAttributeList* list, int merge) {
  if (IsSelected()) return CollectAttributesIn(nullptr, list, merge);
  if (m_pins == nullptr || !m_pins->AnySelected()) return 0;
  PCBItemContext placement = PlacementFor(nullptr);
  return m_pins->CollectSelectedAttributes(&placement, list, merge);
}

int PCBComponent::ApplyAttributes(PCBAttributeList* list, PCBItem** out, PCBItemContext* ctx) {
  if (out == nullptr) return -1;
  *out = this;
  if (list == nullptr) return 0;
  std::unique_ptr<PCBComponent> copy(static_cast<PCBComponent*>(Clone()));
  // Until it takes private members the copy shares this version's.
  copy->SetLink(this);
  int taken = 0;
  if (IsSelected()) {
    auto* own = new PCBAttributeList;
    if (m_attributes != nullptr && m_attributes->CopyAllTo(own) != 0) {
      delete own;
      return -1;
    }
    copy->m_attributes = own;
    copy->RefreshAttributes();
    PCBItemContext placement = copy->PlacementFor(ctx);
    for (PCBAttribute* attr = list->First(); attr != nullptr; attr = list->Next())
      taken += copy->SetAttributeIn(&placement, attr) != 0 ? 1 : 0;
  } else if (m_pins != nullptr && m_pins->AnySelected()) {
    PCBItemContext placement = PlacementFor(ctx);
    PolyItemIter* pins = nullptr;
    if (m_pins->ApplyAttributesToPins(&placement, list, &pins, &taken) != 0) return -1;
    copy->m_pins = pins;
  }
  if (taken == 0) return 0;
  *out = copy.release();
  return 0;
}

int PCBComponent::MarkMatching(PCBAttributeList* list) {
  if (m_pins == nullptr || list == nullptr) return 0;
  PCBItemContext placement = PlacementFor(nullptr);
  return m_pins->MarkMatching(list, &placement);
}
