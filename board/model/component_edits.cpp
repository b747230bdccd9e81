// What edits do with a component: picking and extents, copies for a move
// or a paste, the new identity of a pasted part.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "board/geometry/placement.h"
#include "board/model/attribute_keys.h"
#include "board/changeorders/backward_eco_log.h"
#include "board/model/attribute_list.h"
#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pin.h"
#include "board/model/item_iter.h"
#include "board/model/pcb_item_list.h"
#include "board/model/poly_item_iter.h"
#include "common/msgbox.h"
#include "platform/kernel/strings.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/package_def.h"

namespace {

// The room of a reference designator (the log reads them to 1024 bytes).
constexpr int kRefdesRoom = 1024;

// The package pin (gate, pin name and gate type) a footprint pin name stands
// for in a package type: the pin that has it as a number, in a gate block or
// among the shared pins; else a pin of the type named like it (in its first
// numbered gate). False when none.
bool PackagePinOf(const CPkgType& type, const char* number, std::string* gate, std::string* pin,
                  std::string* gateType) {
  // Numbers are tried in every block and in the shared pins before any name, so a pin numbered "1"
  // wins over another one named "1". FindByNumber gives 0 when it finds the pin.
  for (const auto& block : type.pinouts) {
    if (block->FindByNumber(number, gate, pin) == 0) {
      *gateType = block->TypeName();
      return true;
    }
  }
  if (type.sharedPins != nullptr) {
    for (const auto& each : type.sharedPins->pins) {
      for (const std::string& own : each->numbers) {
        if (strcasecmp(own.c_str(), number) != 0) continue;
        // Shared pins belong to no gate, so gate and gate type go back empty.
        gate->clear();
        *pin = each->name;
        gateType->clear();
        return true;
      }
    }
  }
  for (const auto& block : type.pinouts) {
    const CPackagePin* each = block->FindPin(number);
    if (each == nullptr) continue;
    // The name alone does not give the gate; one of the pin's numbers is looked up again to get
    // it. Empty numbers are passed over, and a pin with no usable number leaves the search to the
    // next block.
    for (const std::string& own : each->numbers) {
      if (!own.empty() && block->FindByNumber(own.c_str(), gate, pin) == 0) {
        *gateType = block->TypeName();
        return true;
      }
    }
  }
  if (type.sharedPins != nullptr && type.sharedPins->FindPin(number) != nullptr) {
    gate->clear();
    *pin = type.sharedPins->FindPin(number)->name;
    gateType->clear();
    return true;
  }
  return false;
}

}  // namespace

// Checks one way only: each of the component's pins must be in the footprint, while extra
// footprint pins go unnoticed. The first one not found ends the walk with a non-zero code; no
// footprint or no pins gives 0.
int PCBComponent::CheckPinsInFootprint(PCBFootprint* footprint) const {
  if (footprint == nullptr || m_pins == nullptr) return 0;
  PCBItemList* list = m_pins->GetList();
  for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next) {
    auto* pin = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(node->data));
    if (FindPinByName(footprint->Pins(), pin->GetPinNumber()) == nullptr) return 10277;
  }
  return 0;
}

// Gives a copy with attributes and pins of its own, whose designator has lost its number.
// AssignNewIdentity completes it with ids and a full designator.
PCBComponent* PCBComponent::CopyAsNew() const {
  auto* copy = static_cast<PCBComponent*>(const_cast<PCBComponent*>(this)->Clone());
  auto* attributes = new PCBAttributeList;
  if (m_attributes != nullptr) m_attributes->CopyAllTo(attributes);
  copy->m_attributes = attributes;
  // Cleared first so that the copy never keeps this component's pins; if copying them fails it
  // gets an empty list instead.
  copy->m_pins = nullptr;
  if (m_pins != nullptr && m_pins->Copy(&copy->m_pins) != 0) copy->m_pins = new PolyItemIter;
  // Must come before the designator is edited: m_refdesAttr has to point into the new list, or the
  // change would reach this component's own label.
  copy->RefreshAttributes();
  if (PCBAttribute* refdes = copy->m_refdesAttr) {
    std::string value = refdes->GetValue();
    while (!value.empty() && std::isdigit(static_cast<unsigned char>(value.back()))) value.pop_back();
    // "R12" becomes "R", "U3A" stays since it does not end in a digit, and "12" leaves nothing and
    // becomes "U".
    refdes->SetValue(value.empty() ? "U" : value.c_str());
  }
  return copy;
}

// The context's design goes before the component's own, so a part pasted elsewhere is numbered by
// the design it arrives in. Without either, nothing is changed and the result is -1.
int PCBComponent::AssignNewIdentity(PCBItemContext* ctx) {
  PCBDesign* design = DesignOf(ctx) != nullptr ? DesignOf(ctx) : m_place.design;
  if (design == nullptr) return -1;
  m_id = design->NewItemId();
  if (m_pins != nullptr) {
    m_pins->ResetAll();
    m_pins->RenumberIds(design);
  }
  if (m_refdesAttr != nullptr) {
    // The copy's designator is the template: its series continues above
    // the highest number on the board, as every new component's name does.
    const std::string wanted = m_refdesAttr->GetValue();
    char made[kRefdesRoom] = "";
    // When no new designator can be made, the template stays as the value.
    if (design->NewReferenceDesignator(wanted.c_str(), made, sizeof made)) m_refdesAttr->SetValue(made);
  }
  // Logged last, when the id and the designator are already the new ones.
  if (BackwardEcoLog* log = design->GetBackAnnotationLog()) log->LogComponentAdded(this);
  return 0;
}

// Outside highlight mode all parts count. In it, a selected component gives its graphics only, and
// one not selected gives just its pins and labels.
void PCBComponent::GrowExtent(PCBItemContext* ctx) {
  if (ctx == nullptr) return;
  PCBItemContext placement = PlacementFor(ctx);
  const bool highlight = InHighlight(ctx) != 0;
  if (m_binding != nullptr && (IsSelected() || !highlight)) m_binding->AddExtent(&placement);
  if (!(IsSelected() && highlight)) {
    if (m_pins != nullptr) m_pins->GrowExtent(&placement);
    AttributeIter(m_attributes).AddExtent(&placement);
  }
  // Only the extent and its mark go back; the rest of the local placement is the component's own
  // and must not reach the caller's context.
  ctx->extent = placement.extent;
  ctx->hasExtent = placement.hasExtent;
}

// Graphics, pins and labels compete in one placement for the shortest distance, starting from no
// hit. The winner goes to the context and into m_group, where GetSelectionGroup hands it on.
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
    // Labels of a selected component answer without the highlight limit. The change is made on a
    // copy, so just the hit and its distance are brought back.
    PCBItemContext labels = placement;
    if (IsSelected()) labels.highlightOnly = 0;
    AttributeIter(m_attributes).Distance(&labels, point);
    placement.hitItem = labels.hitItem;
    placement.bestDistance = labels.bestDistance;
  }
  if (ctx != nullptr) {
    // The context gets an item even when nothing was hit, so a caller has to judge by the
    // distance, not by the item.
    ctx->hitItem = placement.hitItem != nullptr ? placement.hitItem : this;
    ctx->bestDistance = placement.bestDistance;
  }
  // With no hit the part is cleared, so the group does not keep one from an earlier pick.
  m_group.part = placement.bestDistance < kPCBNoDistance ? (placement.hitItem != nullptr ? placement.hitItem : this) : nullptr;
  return placement.bestDistance;
}

// Origin and main item are filled in at each call, while the part is whatever the last
// PickDistance left. The group is a member of the component: the caller must not free it, and the
// next call writes over it.
PCBSelectionGroup* PCBComponent::GetSelectionGroup() {
  m_group.x = m_place.originX;
  m_group.y = m_place.originY;
  m_group.main = this;
  return &m_group;
}

// A selected component is copied and transformed whole. With only labels selected, the copy stays
// in place and just the labels are worked on. The copy goes to the caller through out.
int PCBComponent::DuplicateInto(const PCBPlacement* transform, PCBItem** out, PCBItemContext* ctx) {
  auto* copy = static_cast<PCBComponent*>(Clone());
  // The copy shares this version's members until it is settled.
  copy->SetLink(this);
  if (IsSelected()) {
    copy->Transform(transform);
  } else if (m_attributes != nullptr && m_attributes->AnySelected()) {
    // The labels need a list of their own here, as moving them in the shared one would move them
    // in this version too.
    auto* attributes = new PCBAttributeList;
    m_attributes->CopyAllTo(attributes);
    copy->m_attributes = attributes;
    PCBItemContext placement = copy->PlacementFor(ctx);
    for (AttributeIter walk(attributes); PCBAttribute* attr = walk.Current(); walk.Next())
      attr->DuplicateParts(transform, &placement);
    // The copy's designator and type name must be found again in the new list.
    copy->RefreshAttributes();
  }
  if (out != nullptr) *out = copy;
  return 0;
}

// Turns picks into selection for the component, its pins and its labels. The picks are cleared
// last, since they are read first; nothing already selected is dropped here.
int PCBComponent::SelectPickedAll() {
  if (IsPicked()) SetSelected(1);
  PCBItemContext placement = PlacementFor(nullptr);
  if (m_pins != nullptr) m_pins->SelectPicked(&placement);
  AttributeIter(m_attributes).SelectPicked(&placement);
  ClearPicked();
  return 0;
}

int PCBComponent::CountSelected() {
  PCBItemContext placement = PlacementFor(nullptr);
  int count = IsSelected();
  if (m_pins != nullptr) count += m_pins->CountStillSelected(&placement);
  // DeselectIfCurrent is asked before the selected flag is read, so a label counts only if it is
  // still selected after that call.
  if (m_attributes != nullptr)
    for (AttributeIter walk(m_attributes); PCBAttribute* attr = walk.Current(); walk.Next())
      count += attr->DeselectIfCurrent(&placement) == 0 && attr->IsSelected() ? 1 : 0;
  return count;
}

// Returns no name but shows it: a selected component puts a text such as "component R12" on the
// design's status line, cut at 199 characters. Otherwise the pins show theirs.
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

// The copy has only the letters of its designator until TakeNewIdentity is called on it.
int PCBComponent::SplitOff(PCBItem** out, PCBItemContext*) {
  PCBComponent* copy = CopyAsNew();
  if (copy == nullptr) return -1;
  if (out != nullptr) *out = copy;
  return 0;
}

// Turns the result round: 0 from AssignNewIdentity, its success, becomes 1, and its failure
// becomes 0.
int PCBComponent::TakeNewIdentity(PCBItemContext* ctx) { return AssignNewIdentity(ctx) == 0 ? 1 : 0; }

// The component's selection goes before that of its pins. With just labels selected nothing is
// collected.
int PCBComponent::CollectAttributes(PCBAttributeList* list, int merge) {
  if (IsSelected()) return CollectAttributesIn(nullptr, list, merge);
  if (m_pins == nullptr || !m_pins->AnySelected()) return 0;
  PCBItemContext placement = PlacementFor(nullptr);
  return m_pins->CollectSelectedAttributes(&placement, list, merge);
}

// Makes a new version only if an attribute is really taken. The caller compares out with this
// component: the same pointer means nothing changed, also after a failure; another is a copy it
// now owns.
int PCBComponent::ApplyAttributes(PCBAttributeList* list, PCBItem** out, PCBItemContext* ctx) {
  if (out == nullptr) return -1;
  *out = this;
  if (list == nullptr) return 0;
  std::unique_ptr<PCBComponent> copy(static_cast<PCBComponent*>(Clone()));
  // Until it takes private members the copy shares this version's.
  copy->SetLink(this);
  int taken = 0;
  if (IsSelected()) {
    // SetAttributeIn writes into the copy's list, so it must be a private one, or this version
    // would change as well.
    auto* own = new PCBAttributeList;
    if (m_attributes != nullptr && m_attributes->CopyAllTo(own) != 0) {
      // The list is not yet the copy's, so it has to be freed here.
      delete own;
      return -1;
    }
    copy->m_attributes = own;
    copy->RefreshAttributes();
    PCBItemContext placement = copy->PlacementFor(ctx);
    for (AttributeIter walk(list); PCBAttribute* attr = walk.Current(); walk.Next())
      taken += copy->SetAttributeIn(&placement, attr) != 0 ? 1 : 0;
  } else if (m_pins != nullptr && m_pins->AnySelected()) {
    PCBItemContext placement = PlacementFor(ctx);
    PolyItemIter* pins = nullptr;
    if (m_pins->ApplyAttributesToPins(&placement, list, &pins, &taken) != 0) return -1;
    copy->m_pins = pins;
  }
  // With nothing taken the copy is dropped on return and out still names this component.
  if (taken == 0) return 0;
  *out = copy.release();
  return 0;
}

int PCBComponent::MarkMatching(PCBAttributeList* list) {
  if (m_pins == nullptr || list == nullptr) return 0;
  PCBItemContext placement = PlacementFor(nullptr);
  return m_pins->MarkMatching(list, &placement);
}

int PCBComponent::CollectObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out) {
  if (out == nullptr) return 0;
  PCBItemContext placement = PlacementFor(ctx);
  int added = 0;
  if (m_pins != nullptr) added += m_pins->AddObstacles(&placement, layer, clearance, out);
  if (m_binding != nullptr) added += m_binding->AddObstacles(&placement, layer, clearance, out);
  // Of the labels only the designator and the type name count as obstacles; other attributes are
  // left out.
  if (m_refdesAttr != nullptr) added += m_refdesAttr->AddObstacles(&placement, layer, clearance, out);
  if (m_typeNameAttr != nullptr) added += m_typeNameAttr->AddObstacles(&placement, layer, clearance, out);
  return added;
}

// Pairs each old pin with the new pin whose number partnerOf gives, moves its identity over and
// then settles the connections, either through the nets or through the canvas's edit step. m_pins
// must already hold the new pins.
void PCBComponent::HandOverPins(PCBItemContext* ctx, ItemIter* nets, PolyItemIter* old,
                                const std::function<std::string(const char*)>& partnerOf, int revision) {
  PCBComponent* link = LinkedComponent();
  // The old list is shared when the linked version still has it as its own; then it must outlive
  // this call.
  const bool shared = old != nullptr && link != nullptr && link->m_pins == old;
  // Lists of pins only: the pins stay the component's.
  PolyItemIter kept;
  PolyItemIter dropped;
  PCBItemList keptOld;
  PCBItemList keptNew;
  PCBItemList droppedOld;
  if (old != nullptr) {
    for (PCBNetTerminal* pin = old->First(); pin != nullptr; pin = old->Next()) {
      const std::string partner = partnerOf(pin->GetPinNumber());
      PCBNetTerminal* fresh = partner.empty() ? nullptr : m_pins->FindByNumber(partner.c_str());
      // An empty partner and a number the new pins lack are treated alike: the old pin is dropped.
      if (fresh == nullptr) {
        dropped.Append(pin);
        droppedOld.AddTail(pin);
        continue;
      }
      // The new pin takes owner, net and id, and so stands in for the old one.
      fresh->SetOwner(pin->GetOwner());
      fresh->SetNetId(pin->GetNetId());
      fresh->SetId(pin->GetId());
      kept.Append(fresh);
      // Both lists grow together, so the entries at the same place in them are one pair.
      keptOld.AddTail(pin);
      keptNew.AddTail(fresh);
    }
  }
  // A version a revision made for its edit step (its old pins stay with
  // the version it came from) leaves the nets to its canvas: the step
  // rebuilds and moves their connections in versions of the nets of its
  // own, so Undo puts them back with the component.
  PCBCanvas* step = revision && shared && ctx != nullptr && ctx->canvas != nullptr && ctx->canvas->design != nullptr
                        ? ctx->canvas
                        : nullptr;
  if (nets != nullptr && step == nullptr) {
    PCBItemList connected;
    // Only connections that touch this component are gone through, not the whole nets.
    nets->AddConnectionsTo(GetComponentId(), &connected);
    ItemIter touched(&connected);
    if (dropped.Count() > 0) touched.RebuildRatsForPins(ctx, &dropped);
    if (kept.Count() > 0) touched.MoveConnectionEnds(&kept);
  }
  if (step != nullptr && kept.Count() + dropped.Count() > 0)
    step->RecordPinChange(&keptOld, &keptNew, &droppedOld, GetComponentId());
  // Must stay last: the dropped pins used above are still those of the old list.
  if (old != nullptr && !shared) {
    old->DeleteAll();
    delete old;
  }
}

// Returns 1 after a change and -1 when refused. All checks come before the component is touched,
// and a failure to create pins puts the old binding and pins back.
int PCBComponent::ChangeFootprint(PCBItemContext* ctx, const char* name, ItemIter* nets) {
  CPackageDef* package = GetPackage();
  PCBFootprint* current = GetFootprint();
  if (package == nullptr || current == nullptr || name == nullptr) return -1;
  char text[512];
  // 1. Both the footprint in use and the new one must be types of the
  // package, or the pins cannot be carried over.
  const CPkgType* oldType = package->FindPkgType(current->GetFootprintName());
  if (oldType == nullptr) {
    char format[128] = "";
    LoadString(nullptr, BOARD_TEXT_COMPONENT_FOOTPRINT, format, sizeof format);
    std::snprintf(text, sizeof text, format, package->GetName(), current->GetFootprintName());
    MsgBoxWarningIdNamed(BOARD_MSG_FP_CHANGE_INVALID, text);
    return -1;
  }
  const CPkgType* newType = package->FindPkgType(name);
  if (newType == nullptr) {
    std::snprintf(text, sizeof text, "%s, %s", name, package->GetName());
    MsgBoxWarningIdNamed(BOARD_MSG_FP_PACKAGE_MISMATCH, text);
    return -1;
  }
  // 2. The new footprint, from the design or its libraries; the libraries
  // are looked through once more before the change is given up.
  PCBDesign* design = DesignOf(ctx) != nullptr ? DesignOf(ctx) : m_place.design;
  if (design == nullptr) return -1;
  int error = 0;
  PCBFootprint* footprint = design->FindFootprint(name, &error);
  // Only a plain "not found" is worth a second look; an error from the first search goes straight
  // to the refusal. The names are freed first so that they are loaded afresh.
  if (footprint == nullptr && error == 0) {
    if (CFootprintLibraryList* libraries = design->GetComponentSources().footprintLibraries) {
      libraries->FreeNames();
      libraries->EnsureLoaded();
      footprint = design->FindFootprint(name, &error);
    }
  }
  if (footprint == nullptr) {
    MsgBoxWarningIdNamed(BOARD_MSG_FP_NO_DEFINITION, name);
    return -1;
  }
  // 3. The pair's binding, shared with every component of it.
  PCBBindingList& bindings = design->GetComponentSources().bindings;
  PCBFootprintBinding* binding = FindBinding(bindings, package, footprint);
  if (binding == nullptr) {
    binding = new PCBFootprintBinding(package, footprint);
    // The binding stays in the list even if the change fails below, ready for the next component
    // of this pair.
    bindings.push_back(binding);
  }
  PCBFootprintBinding* previous = m_binding;
  PolyItemIter* old = m_pins;
  m_binding = binding;
  // The old list is set aside, not freed: it is needed for going back and for handing over the
  // pins.
  m_pins = nullptr;
  if (CreatePins(1) != 0) {
    delete m_pins;
    m_pins = old;
    m_binding = previous;
    return -1;
  }
  // Done before the pins are handed over, so they are on the component's side when connections
  // move to them.
  if (IsMirrored()) RebindPinsToSide(ctx != nullptr ? ctx : &m_place);
  // 4. Each old pin goes to the new pin of the same package pin.
  HandOverPins(ctx, nets, old, [&](const char* number) {
    // The way goes from old number to package pin to new number: if old pin "3" is pin IN of gate
    // A, and the new footprint has A's IN on "5", old pin 3 hands over to new pin 5. A failed step
    // gives an empty string, which drops the pin.
    std::string gate;
    std::string pin;
    std::string gateType;
    if (number == nullptr || !PackagePinOf(*oldType, number, &gate, &pin, &gateType))
      return std::string();
    std::string mapped;
    if (package->GetPinNumber(name, gate.c_str(), pin.c_str(), &mapped, gateType.c_str()) != 0) return std::string();
    return mapped;
  }, 1);
  return 1;
}

// A result of 0 comes both with a copy and with none. Without pins, or when no pin is affected,
// out is left untouched, so the caller has to set it to null beforehand.
int PCBComponent::CopyWithPinsDisconnected(std::int32_t newNet, std::int32_t net1, std::int32_t net2,
                                           PCBComponent** out, const std::function<void(PCBNetTerminal*)>& notify,
                                           int silent) {
  if (out == nullptr) return -1;
  if (m_pins == nullptr) return 0;
  PolyItemIter* pins = nullptr;
  // The pins are made first, so no copy exists yet if this fails or finds nothing to change.
  if (m_pins->ReassignNet(newNet, net1, net2, &pins, notify, silent) != 0) return -1;
  if (pins == nullptr) return 0;
  auto* copy = static_cast<PCBComponent*>(Clone());
  // The copy shares this version's attributes; its pins are its own.
  copy->SetLink(this);
  copy->m_pins = pins;
  *out = copy;
  return 0;
}

// Works like CopyWithPinsDisconnected, but for a given list of pins. Here too 0 with out untouched
// means that no new version was needed.
int PCBComponent::CopyWithPinsMoved(PCBComponent** out, const std::function<void(PCBNetTerminal*)>& notify,
                                    PCBItemList* pins) {
  if (out == nullptr) return -1;
  if (m_pins == nullptr || pins == nullptr) return 0;
  PolyItemIter* moved = m_pins->DisconnectPins(notify, pins);
  if (moved == nullptr) return 0;
  auto* copy = static_cast<PCBComponent*>(Clone());
  // The link marks the copy as sharing this version's attributes; the pins are replaced by its own
  // right after.
  copy->SetLink(this);
  copy->m_pins = moved;
  *out = copy;
  return 0;
}
