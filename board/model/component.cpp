/*
 * Builds a placed part from its binding, moves and turns it, answers and takes its properties, and
 * feeds lists and reports. The placement and the binding are filled first, because labels and pins
 * are made from them and the pins refer back to the placement by address. Versions of a part are
 * chained through m_link and may hold the same pin and attribute lists, so a list's pointer is
 * compared with the link's before the list is freed. A clone therefore has to be linked to its
 * source before it can be destroyed. Property edits run through SetPropertyIn, which also informs
 * the backward-annotation log.
 */
#include "board/model/component.h"

#include "board/model/check_shape.h"
#include "board/model/shape_records.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>

#include "board/geometry/angles.h"
#include "board/geometry/placement.h"
#include "board/changeorders/backward_eco_log.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/footprint_graphics.h"
#include "board/model/item_iter.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pad_item.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pin.h"
#include "board/model/placeholder_item.h"
#include "board/model/poly_item_iter.h"
#include "board/model/report_list.h"
#include "schematic/libfiles/package_def.h"

namespace {

// Degrees to radians, as the placement has always converted them.
constexpr double kDegreesToRadians = 0.01745329252;

// Fills attr for a property read: all marks cleared, the value, the marks
// given, then mark 6; 1.
int Answer(PCBAttribute* attr, const char* value, std::initializer_list<int> marks) {
  // Clearing comes first, so marks left in attr by an earlier use do not mix with the ones given
  // here. A null value is answered as empty text.
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_ALL);
  attr->SetValue(value != nullptr ? value : "");
  for (int mark : marks) attr->Flag(PCB_MARK_SET, mark);
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  return 1;
}

// Inserts name into a list sorted ignoring case, unless it is there.
void InsertSorted(std::vector<std::string>* list, const char* name) {
  // A null list is skipped quietly, so a caller may pass null for a list it does not want.
  if (list == nullptr || name == nullptr) return;
  auto less = [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; };
  auto at = std::lower_bound(list->begin(), list->end(), std::string(name), less);
  // lower_bound stops at the first entry not less than name, so a duplicate can only stand right
  // there. The spelling that came first stays: "dip14" after "DIP14" adds nothing.
  if (at != list->end() && strcasecmp(at->c_str(), name) == 0) return;
  list->insert(at, name);
}

}  // namespace

// The list is allocated even for a component about to take over another's, which is why Clone
// deletes it again.
PCBComponent::PCBComponent() : m_attributes(new PCBAttributeList) {}

PCBComponent::PCBComponent(double x, double y, PCBFootprintBinding* binding, const char* refdes, PCBLayer* layer,
                           PCBItemContext* ctx)
    : PCBComponent() {
  // Gives m_place ctx's design and layers but keeps the component's own origin and turn, so the
  // position is written afterwards. The labels and pins made below read m_place and m_binding,
  // which must both be set by then.
  m_place = PlacementFor(ctx);
  m_place.originX = x;
  m_place.originY = y;
  m_binding = binding;
  m_layer = layer;
  if (PCBDesign* design = DesignOf(ctx)) m_id = design->NewItemId();
  // An incomplete call still leaves a component with position, layer and id, but without REFDES,
  // TYPE_NAME and pins.
  if (binding == nullptr || refdes == nullptr || layer == nullptr || ctx == nullptr) return;
  AddLabelledAttribute(PCBKey::REFDES, refdes);
  AddLabelledAttribute(PCBKey::TYPE_NAME, binding->PackageName());
  CreatePins(1);
}

namespace {

// Pins handed to a net point at the placement of the version that holds
// them; when another version takes them over they must point at its
// placement, never at one about to go.
void RepointPinOwners(PolyItemIter* pins, const double* from, const double* to) {
  // An owner is the address GetPlacement answers, compared as a pointer. Pins that belong to some
  // other placement are left as they are.
  if (pins == nullptr || from == nullptr) return;
  for (PCBNetTerminal* pin = pins->First(); pin != nullptr; pin = pins->Next())
    if (pin->GetOwner() == from) pin->SetOwner(to);
}

}  // namespace

// Runs while the linked version is still alive, since its pointers decide what is freed here. Pins
// that the link holds too survive, but those that point at this placement must be moved to the
// link's, or they would read freed memory.
PCBComponent::~PCBComponent() {
  PCBComponent* link = LinkedComponent();
  if (m_pins != nullptr && (link == nullptr || link->m_pins != m_pins)) {
    m_pins->DeleteAll();
    delete m_pins;
  } else if (m_pins != nullptr) {
    RepointPinOwners(m_pins, GetPlacement(), link->GetPlacement());
  }
  // REFDES and TYPE_NAME are entries of the list and go with it.
  if (m_attributes != nullptr && (link == nullptr || link->m_attributes != m_attributes)) delete m_attributes;
}

// Null both without a link and when the link is another kind of item. Callers then treat the pins
// and attributes as this component's alone.
PCBComponent* PCBComponent::LinkedComponent() const { return dynamic_cast<PCBComponent*>(m_link); }

void PCBComponent::RecomputeTrig() {
  // An unturned part gets exactly 0 and 1, so its points are placed without rounding from the
  // trigonometric functions.
  if (m_angle == 0.0) {
    m_place.sine = 0.0;
    m_place.cosine = 1.0;
    return;
  }
  m_place.sine = std::sin(m_angle * kDegreesToRadians);
  m_place.cosine = std::cos(m_angle * kDegreesToRadians);
}

void PCBComponent::SetAngle(double degrees) {
  // Normalising comes before the sine and cosine, so that both belong to the stored angle. The two
  // must not drift apart: PlacePoint uses the sine and cosine, the reports use m_angle.
  m_angle = NormalizeAngle(degrees);
  RecomputeTrig();
}

void PCBComponent::SetPosition(double x, double y) {
  m_place.originX = x;
  m_place.originY = y;
}

PCBPoint PCBComponent::PlacePoint(double px, double py) const {
  // The mirror factor acts on the rotated x, before the origin is added. With angle 90, origin
  // (100, 50) and point (10, 5) the rotated point is (-5, 10): it lands at (95, 60) on the top
  // side and at (105, 60) when mirrored.
  const double m = IsMirrored() ? -1.0 : 1.0;
  return {(m_place.cosine * px - m_place.sine * py) * m + m_place.originX,
          m_place.sine * px + m_place.cosine * py + m_place.originY};
}

PCBItemContext PCBComponent::PlacementFor(const PCBItemContext* ctx) const {
  PCBItemContext placement;
  if (ctx != nullptr) placement = *ctx;
  // The component's own design and layers only fill what ctx leaves null, so a caller's context
  // wins. Origin, turn and side, in contrast, are overwritten with the component's whatever ctx
  // holds.
  if (placement.design == nullptr) placement.design = m_place.design;
  if (placement.layers == nullptr) placement.layers = m_place.layers;
  placement.originX = m_place.originX;
  placement.originY = m_place.originY;
  placement.sine = m_place.sine;
  placement.cosine = m_place.cosine;
  placement.mirror = IsMirrored();
  return placement;
}

PCBFootprint* PCBComponent::GetFootprint() const { return m_binding != nullptr ? m_binding->GetFootprint() : nullptr; }

CPackageDef* PCBComponent::GetPackage() const { return m_binding != nullptr ? m_binding->GetPackage() : nullptr; }

// The binding adds the footprint's labels to attr before attr is stored, so it must be set
// beforehand for the labels to appear. A key other than REFDES gets the type name labels.
void PCBComponent::AddLabelledAttribute(int key, const char* value) {
  PCBAttribute attr(key);
  attr.SetValue(value != nullptr ? value : "");
  if (m_binding != nullptr) {
    if (key == PCBKey::REFDES)
      m_binding->AddRefdesLabels(&m_place, &attr);
    else
      m_binding->AddTypeNameLabels(&m_place, &attr);
  }
  // Kept whether or not the footprint shows it: the record names it.
  attr.Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
  SetAttributeIn(&m_place, &attr);
}

// The previous list is freed with its pins unless the linked version still holds it. With
// bindToDesign 0 the new list stays empty.
int PCBComponent::CreatePins(int bindToDesign) {
  auto* fresh = new PolyItemIter;
  PCBComponent* link = LinkedComponent();
  if (m_pins != nullptr && (link == nullptr || link->m_pins != m_pins)) {
    m_pins->DeleteAll();
    delete m_pins;
  }
  m_pins = fresh;
  if (bindToDesign && m_binding != nullptr) {
    // The terminals have to be on the list before BindToDesign, which resolves the padstacks of
    // the pins it finds there.
    m_binding->CreateTerminals(&m_place, m_pins);
    BindToDesign(&m_place);
  }
  return 0;
}

void PCBComponent::BindToDesign(PCBItemContext* ctx) {
  // The pins' padstacks may change: the rule check's cache goes.
  FreePadShapes();
  FreeExtent();
  // CreatePins and other callers may pass m_place itself, which has nothing to take over. A
  // foreign context changes only the design and layers it really has; its position is not adopted.
  if (ctx != nullptr && ctx != &m_place) {
    if (ctx->design != nullptr) m_place.design = ctx->design;
    if (LayersOf(ctx) != nullptr) m_place.layers = LayersOf(ctx);
  }
  if (m_pins == nullptr) return;
  // Built after m_place took the new design and layers, so the gaps of ctx are filled from the
  // current ones.
  PCBItemContext placement = PlacementFor(ctx);
  m_pins->ResolvePadstacks(&placement);
}

void PCBComponent::RebindPinsToSide(PCBItemContext* ctx) {
  if (m_pins == nullptr) return;
  PCBItemContext placement = PlacementFor(ctx);
  PolyItemIter* flipped = m_pins->FlipSurfacePads(&placement);
  // Null or the same list means there is no new version to adopt, and the current pins stay.
  if (flipped == nullptr || flipped == m_pins) return;
  PCBComponent* link = LinkedComponent();
  // The old list may be freed only when the linked version does not hold it; otherwise the link
  // keeps the unflipped pins, as an undo needs them.
  if (link == nullptr || link->m_pins != m_pins) {
    m_pins->DeleteAll();
    delete m_pins;
  }
  m_pins = flipped;
}

int PCBComponent::GetRefdes(char* buffer, int capacity) const {
  if (buffer == nullptr || capacity <= 0) return 0;
  const char* value = GetRefdesText();
  if (value == nullptr) value = "";
  // The terminating zero needs a place too: "U12" fits a capacity of 4, while 3 answers 0.
  if (static_cast<int>(std::strlen(value)) >= capacity) return 0;
  std::strcpy(buffer, value);
  return 1;
}

const char* PCBComponent::GetRefdesText() const {
  return m_refdesAttr != nullptr ? m_refdesAttr->GetValue() : nullptr;
}

int PCBComponent::PackageHasFootprint(const char* name) const {
  const CPackageDef* package = GetPackage();
  return package != nullptr && name != nullptr && package->HasPkgType(name) ? 1 : 0;
}

PCBItem* PCBComponent::FindByRefdes(PCBItemList* list, const char* refdes) {
  if (list == nullptr || refdes == nullptr) return nullptr;
  for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next) {
    auto* item = static_cast<PCBItem*>(node->data);
    // A fresh probe for each item keeps a value read from one item from being taken for the next
    // one's. The list may hold items of any kind; those that answer 0 for REFDES are passed over.
    PCBAttribute probe(PCBKey::REFDES);
    if (item->GetAttribute(&probe) == 0) continue;
    const char* value = probe.GetValue();
    if (*value != '\0' && strcasecmp(value, refdes) == 0) return item;
  }
  return nullptr;
}

PCBNetTerminal* PCBComponent::FindPinByNumber(const char* text) const {
  return m_pins != nullptr ? m_pins->FindByNumber(text) : nullptr;
}

void PCBComponent::AddToSideList(PCBItemList* top, PCBItemList* bottom) {
  // A component without a layer counts as bottom, as does one on a layer of any kind but top.
  PCBItemList* list = m_layer != nullptr && m_layer->GetKind() == PCB_KIND_TOP ? top : bottom;
  if (list != nullptr) list->AddTail(static_cast<PCBItem*>(this));
}

int PCBComponent::AddPinPadstacks(CPtrDList* list) {
  if (m_pins == nullptr) return 0;
  int answer = 0;
  // The list holds plain items, so the cast passes over entries that are not pads.
  for (CPtrDListNode* p = m_pins->GetList()->GetHead(); p != nullptr; p = p->next)
    if (auto* pad = dynamic_cast<PCBPadItem*>(static_cast<PCBItem*>(p->data))) answer |= pad->AddPadstackTo(list);
  return answer;
}

// The flags are tried in a fixed order and at most one list gets a name. Flags 0x500 (not assigned
// and default used) fill notAssigned only. A null list still gives 1, so the answer tells that a
// problem exists even when its name is not collected.
int PCBComponent::CollectFootprintProblems(std::vector<std::string>* notAssigned, std::vector<std::string>* notFound,
                                           std::vector<std::string>* notAssignedSynthesized,
                                           std::vector<std::string>* defaultUsed) const {
  const char* package = m_binding != nullptr ? m_binding->PackageName() : "";
  const char* footprint = m_binding != nullptr ? m_binding->FootprintName() : "";
  const bool c = (m_flags & PCB_COMP_NOT_ASSIGNED) != 0;
  const bool s = (m_flags & PCB_COMP_SYNTHESIZED) != 0;
  if (c && !s) {
    InsertSorted(notAssigned, package);
  } else if (c && s) {
    InsertSorted(notAssignedSynthesized, package);
  } else if (s) {
    InsertSorted(notFound, footprint);
  } else if ((m_flags & PCB_COMP_DEFAULT_USED) != 0) {
    InsertSorted(defaultUsed, package);
  } else {
    return 0;
  }
  return 1;
}

int PCBComponent::MatchesFootprintProblem(int kind, const char* name, std::vector<std::string>* refdes) const {
  if (name == nullptr) return 0;
  const bool c = (m_flags & PCB_COMP_NOT_ASSIGNED) != 0;
  const bool s = (m_flags & PCB_COMP_SYNTHESIZED) != 0;
  const bool d = (m_flags & PCB_COMP_DEFAULT_USED) != 0;
  const char* package = m_binding != nullptr ? m_binding->PackageName() : "";
  const char* footprint = m_binding != nullptr ? m_binding->FootprintName() : "";
  bool match = false;
  switch (kind) {
    case 1: match = c && !s && strcasecmp(name, package) == 0; break;
    case 3: match = c && s && strcasecmp(name, package) == 0; break;
    // Looks at the default flag alone, unlike CollectFootprintProblems, which reaches it last:
    // flags 0x500 match kind 1 as well as kind 4.
    case 4: match = d && strcasecmp(name, package) == 0; break;
    // Both kinds ask for the same flags and compare the footprint name, where the others compare
    // the package name.
    case 2:
    case 5: match = s && !c && strcasecmp(name, footprint) == 0; break;
    default: break;
  }
  if (!match) return 0;
  const char* text = GetRefdesText();
  // A component without REFDES is entered as an empty string, so it still shows up once in the
  // result.
  InsertSorted(refdes, text != nullptr ? text : "");
  return 1;
}

void PCBComponent::SetReportContext() {
  const char* refdes = GetRefdesText();
  BoardDiagReporter().SetContext((std::string("*component ") + (refdes != nullptr ? refdes : "")).c_str());
}

// The copy holds the same pins and attributes but has no link yet, so its destructor would free
// them as its own. The caller must link it to the source, or give it lists of its own, before it
// can be destroyed. The cached extent and rule shapes are not carried over, and the pins still
// name the source's placement as owner.
PCBItem* PCBComponent::Clone() {
  auto* copy = new PCBComponent();
  // The constructor's empty list must go before the pointer is overwritten with the shared one.
  delete copy->m_attributes;
  copy->m_place = m_place;
  copy->m_id = m_id;
  copy->m_angle = m_angle;
  copy->m_pins = m_pins;
  copy->m_sideFlags = m_sideFlags;
  copy->m_layer = m_layer;
  copy->m_binding = m_binding;
  copy->m_refdesAttr = m_refdesAttr;
  copy->m_attributes = m_attributes;
  copy->m_typeNameAttr = m_typeNameAttr;
  copy->m_flags = m_flags;
  copy->ClearFlagged();
  copy->SetLink(nullptr);
  copy->SetEditLevel(0);
  return copy;
}

void PCBComponent::Transform(const PCBPlacement* transform) {
  if (transform == nullptr) return;
  FreeExtent();
  if (transform->m != 0) {
    // The side bit is flipped first, because IsMirrored, the placement handed to the pins and the
    // choice of layer below all follow from it.
    m_sideFlags ^= 1u;
    m_place.mirror = IsMirrored();
    RebindPinsToSide(&m_place);
    // Without a layer table the old layer stays, while the side bit has changed already.
    if (PCBLayerTable* layers = LayersOf(&m_place)) m_layer = IsMirrored() ? layers->GetBottom() : layers->GetTop();
  }
  PCBPoint origin{m_place.originX, m_place.originY};
  origin.Transform(transform);
  m_place.originX = origin.x;
  m_place.originY = origin.y;
  // The turn counts backwards on the mirrored side, judged by the side after the flip. From 30
  // degrees a turn of 90 gives 120 on the top side; mirrored it gives -60, stored as 300.
  SetAngle(m_angle + transform->a * (IsMirrored() ? -1.0 : 1.0));
  // The rule check's shapes lay where the component lay.
  FreePadShapes();
  // The version that moves is the one shown: pins it still shares with the
  // version it was copied from lie where it lies now.
  if (PCBComponent* link = LinkedComponent()) RepointPinOwners(m_pins, link->GetPlacement(), GetPlacement());
}

// The offsets go in negated, so Translate(10, 0) hands Transform a dx of -10. Going through
// Transform also drops the cached extent and rule shapes and repoints shared pins.
void PCBComponent::Translate(double dx, double dy) {
  PCBPlacement move;
  move.dx = -dx;
  move.dy = -dy;
  Transform(&move);
}

int PCBComponent::Unshare() {
  PCBComponent* link = LinkedComponent();
  if (link != nullptr) {
    if (m_attributes != nullptr && m_attributes == link->m_attributes) {
      auto* own = new PCBAttributeList;
      m_attributes->CopyAllTo(own);
      m_attributes = own;
      // After the swap m_refdesAttr and m_typeNameAttr would still point into the link's list, so
      // the refresh has to follow it.
      RefreshAttributes();
    }
    if (m_pins != nullptr && m_pins == link->m_pins) {
      PolyItemIter* own = nullptr;
      // The copies are this version's; the pins left with the link are
      // the link's again.
      if (m_pins->Copy(&own) == 0) {
        // From here on m_pins and link->m_pins differ. The link's pins go back to the link's
        // placement, since Transform may have pointed them at this one.
        m_pins = own;
        RepointPinOwners(link->m_pins, GetPlacement(), link->GetPlacement());
      }
    }
    // Copied pins may still name the link's placement as owner. The test also covers a pin list
    // that was separate before this call, for instance after a flip.
    if (m_pins != link->m_pins) RepointPinOwners(m_pins, link->GetPlacement(), GetPlacement());
    // Rule shapes kept from before name the pins the link keeps.
    m_ruleShapes.reset();
  }
  // Cleared last, because the comparisons above need the link to tell shared members from private
  // ones.
  m_link = nullptr;
  return 0;
}

// Takes the place of the linked version in the chain. With versions A, B and C, each linked to the
// one before, merging C leaves it linked to A, and B can then be destroyed without freeing what C
// holds. Flag 0 asks for nothing and answers 1; a missing link or a different edit level answers 0
// and changes nothing.
int PCBComponent::MergeIntoLink(int flag) {
  if (flag == 0) return 1;
  PCBComponent* link = LinkedComponent();
  if (link == nullptr || link->m_editLevel != m_editLevel) return 0;
  // Members that both versions hold are nulled in the link, which makes this version their holder.
  // Members the link holds alone stay with it and go when it is destroyed.
  if (link->m_refdesAttr == m_refdesAttr) link->m_refdesAttr = nullptr;
  if (link->m_typeNameAttr == m_typeNameAttr) link->m_typeNameAttr = nullptr;
  if (link->m_pins == m_pins) link->m_pins = nullptr;
  // The link's placement goes with the link, so no pin may keep pointing at it.
  RepointPinOwners(m_pins, link->GetPlacement(), GetPlacement());
  if (link->m_attributes == m_attributes) link->m_attributes = nullptr;
  // The link itself is not deleted here, only taken out of this version's chain.
  m_link = link->m_link;
  return 0;
}

int PCBComponent::MakeGroup(PCBItem** out, int) {
  if (out == nullptr) return -1;
  bool pinSelected = false;
  // The walk ends at the first selected pin; one is enough for the whole component to go.
  if (m_pins != nullptr)
    for (PCBNetTerminal* pin = m_pins->First(); pin != nullptr && !pinSelected; pin = m_pins->Next())
      pinSelected = pin->IsSelected() != 0;
  if (IsSelected() || pinSelected) {
    // The component goes: an empty stand-in takes its place in the step,
    // and the component stays in the history for undo.
    *out = new (std::nothrow) PCBPlaceholderItem();
    return *out != nullptr ? 0 : -1;
  }
  std::unique_ptr<PCBComponent> copy(static_cast<PCBComponent*>(Clone()));
  if (copy == nullptr) return -1;
  // Linked straight after cloning: on the failure returns below the copy is destroyed, and only
  // the link tells its destructor that the lists are still this component's.
  copy->SetLink(this);
  if (m_attributes != nullptr) {
    // The new list is filled before the copy takes it, so a failed copy frees it and leaves the
    // shared pointer in place.
    auto own = std::make_unique<PCBAttributeList>();
    if (m_attributes->CopyAllTo(own.get()) != 0) return -1;
    copy->m_attributes = own.release();
    copy->RefreshAttributes();
  }
  if (m_pins != nullptr) {
    PolyItemIter* pins = m_pins->UnsharePins();
    if (pins == nullptr) return -1;
    // The same list back means the copy can go on sharing it. A different list becomes the copy's
    // own, although pins of this version may still be on it.
    if (pins != m_pins) {
      // A list that is not this version's is freed with every pin on it by
      // the copy, so a pin it still shares with this version is replaced
      // by a copy of its own, so that no pin is freed twice.
      std::vector<PCBNetTerminal*> held;
      for (PCBNetTerminal* pin = m_pins->First(); pin != nullptr; pin = m_pins->Next()) held.push_back(pin);
      for (CPtrDListNode* node = pins->GetList()->GetHead(); node != nullptr; node = node->next) {
        auto* pin = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(node->data));
        // A pin that is not held by this version is a clone already and can stay.
        if (std::find(held.begin(), held.end(), pin) == held.end()) continue;
        auto* own = new (std::nothrow) PCBNetTerminal();
        if (own == nullptr || pin->CopyInto(own) != 0) {
          delete own;
          // The clones made so far are the new list's alone.
          for (CPtrDListNode* n = pins->GetList()->GetHead(); n != nullptr; n = n->next) {
            auto* p = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(n->data));
            if (std::find(held.begin(), held.end(), p) == held.end()) delete p;
          }
          delete pins;
          return -1;
        }
        // The node is changed in place, which keeps the order of the pins.
        node->data = static_cast<PCBItem*>(own);
        held.push_back(own);
      }
      copy->m_pins = pins;
      // The copied pins still name this component's placement; without this they would follow it
      // and not the copy.
      RepointPinOwners(pins, GetPlacement(), copy->GetPlacement());
    }
  }
  *out = copy.release();
  return 0;
}

// The flag word is this version's own, but pins and attributes shared with the linked version are
// selected for both.
void PCBComponent::SetSelected(int on) {
  SetBits(&m_flags, PCB_SELECTED, on);
  if (m_pins != nullptr) m_pins->SetSelected(on);
  AttributeIter(m_attributes).SetSelected(on);
}

void PCBComponent::ClearPicked() {
  m_flags &= ~PCB_PICKED;
  if (m_pins != nullptr) m_pins->ClearPicked();
  AttributeIter(m_attributes).ClearPicked();
}

void PCBComponent::ClearFlag4000() {
  // Reaches the component and its pins; unlike ClearPicked it does not walk the attributes.
  m_flags &= ~PCB_POINT_INSIDE;
  if (m_pins != nullptr) m_pins->ClearFlag4000();
}

int PCBComponent::GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) {
  // The keys are answered even without an attribute list; only the return value, -1, tells that
  // the list is missing.
  AnswerKindKeys(PCB_KEYS_COMPONENT, m_attributes, keys, count, list);
  return m_attributes != nullptr ? 0 : -1;
}

int PCBComponent::AttributeChanged(PCBAttribute* attr) {
  if (attr == nullptr || m_attributes == nullptr) return -1;
  // The cached pointer is looked up in the component's own list and not taken from attr, which may
  // be the caller's temporary object.
  if (attr->GetKey() == PCBKey::REFDES) m_refdesAttr = m_attributes->FindByKey(PCBKey::REFDES);
  if (attr->GetKey() == PCBKey::TYPE_NAME) m_typeNameAttr = m_attributes->FindByKey(PCBKey::TYPE_NAME);
  return 0;
}

// Answers 1 when attr was filled, 0 for a key that is not a property here, and 2 for a VALUE or
// TOLERANCE the component does not have. With 0 and 2 attr stays untouched.
int PCBComponent::GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  char text[64];
  switch (attr->GetKey()) {
    case PCBKey::REFDES:
      return Answer(attr, GetRefdesText(), {PCB_MARK_ALWAYS_STORE, PCB_MARK_DIFFERENCES_MATTER});
    case PCBKey::TYPE_NAME:
      return Answer(attr, m_typeNameAttr != nullptr ? m_typeNameAttr->GetValue() : "",
                    {PCB_MARK_ALWAYS_STORE, PCB_MARK_VALUES_DIFFER});
    case PCBKey::FOOTPRINT:
      return Answer(attr, m_binding != nullptr ? m_binding->FootprintName() : "", {});
    case PCBKey::COMP_FIXED:
      return Answer(attr, (m_flags & PCB_FIXED) != 0 ? "YES" : "NO", {});
    case PCBKey::VALUE:
    case PCBKey::TOLERANCE: {
      PCBAttribute* own = m_attributes != nullptr ? m_attributes->FindByKey(attr->GetKey()) : nullptr;
      if (own == nullptr) return 2;
      return Answer(attr, own->GetValue(), {PCB_MARK_COMPONENT_VALUE});
    }
    case PCBKey::COMP_LAYER:
      return Answer(attr, m_layer != nullptr ? m_layer->GetName() : "", {PCB_MARK_VALUES_DIFFER});
    case PCBKey::COMP_ANGLE:
      // %g keeps six significant digits, so 45.123456 is answered as 45.1235.
      std::snprintf(text, sizeof text, "%g", m_angle);
      return Answer(attr, text, {PCB_MARK_VALUES_DIFFER});
    case PCBKey::COMP_X:
    case PCBKey::COMP_Y: {
      const double value = attr->GetKey() == PCBKey::COMP_X ? m_place.originX : m_place.originY;
      UnitsOf(ctx)->FormatLength(value, text, sizeof text);
      return Answer(attr, text, {PCB_MARK_LENGTH, PCB_MARK_VALUES_DIFFER});
    }
    default:
      return 0;
  }
}

// Answers 1 when the value is accepted, 0 when the key is not settable here, and -1 when a
// footprint change fails. REFDES, VALUE and TOLERANCE are only marked and logged; their text is
// not stored by this method.
int PCBComponent::SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  const int key = attr->GetKey();
  // The test relies on the property keys lying between REFDES and COMP_Y in number; a key outside
  // that range never reaches the switch.
  if (key < PCBKey::REFDES || key > PCBKey::COMP_Y) {
    attr->Flag(PCB_MARK_CLEAR, PCB_MARK_FROM_PROPERTY);
    return 0;
  }
  int result = 1;
  // The schematic takes over new designators, footprints, values and
  // tolerances (the log records while an edit is logged).
  PCBDesign* design = DesignOf(ctx) != nullptr ? DesignOf(ctx) : m_place.design;
  BackwardEcoLog* log = design != nullptr ? design->GetBackAnnotationLog() : nullptr;
  switch (key) {
    case PCBKey::REFDES:
      attr->Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
      // The component still carries its old designator at this point, so the log can see both the
      // old and the new one.
      if (log != nullptr) log->LogRefdesRename(this, attr->GetValue() != nullptr ? attr->GetValue() : "");
      break;
    case PCBKey::TYPE_NAME:
      attr->Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
      // The type name is not changed here, so the answer is 0, though attr still gets the property
      // mark below.
      result = 0;
      break;
    case PCBKey::COMP_FIXED:
      // Any text other than YES, in whatever case, releases the component; "1" does so too.
      SetBits(&m_flags, PCB_FIXED, strcasecmp(attr->GetValue(), "YES") == 0 ? 1 : 0);
      break;
    case PCBKey::VALUE:
    case PCBKey::TOLERANCE:
      // A new value is kept in the list; a removal goes as asked.
      if (!attr->Flag(PCB_MARK_TEST, PCB_MARK_REMOVE)) attr->Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
      if (log != nullptr) {
        const char* name = attr->GetName() != nullptr ? attr->GetName() : "";
        const char* value = attr->GetValue() != nullptr ? attr->GetValue() : "";
        // Removal is tested first, since a removed attribute is normally still in the list. HasKey
        // tells a change from an addition only because the list has not taken the new value yet.
        if (attr->Flag(PCB_MARK_TEST, PCB_MARK_REMOVE))
          log->LogComponentAttrDeleted(this, name);
        else if (m_attributes != nullptr && m_attributes->HasKey(key))
          log->LogComponentAttrChanged(this, name, value);
        else
          log->LogComponentAttrAdded(this, name, value);
      }
      break;
    case PCBKey::COMP_LAYER:
      result = 0;
      break;
    case PCBKey::COMP_ANGLE:
      // Text that is no number reads as 0 and turns the part to angle 0; "450" is stored as 90.
      // The text is emptied afterwards because the angle now lives in m_angle.
      SetAngle(std::atof(attr->GetValue()));
      attr->SetValue("");
      break;
    case PCBKey::COMP_X:
    case PCBKey::COMP_Y: {
      const double value = UnitsOf(ctx)->ParseLength(attr->GetValue());
      if (key == PCBKey::COMP_X)
        m_place.originX = value;
      else
        m_place.originY = value;
      break;
    }
    case PCBKey::FOOTPRINT: {
      // Copied into a string because ChangeFootprint may replace the binding, and the log needs
      // the old name afterwards.
      const std::string before = m_binding != nullptr && m_binding->FootprintName() != nullptr ? m_binding->FootprintName() : "";
      PCBItemList nets;
      // The nets are gathered so that the change can rebuild the connections of pins that go and
      // move those of pins that stay. Without a design the walk is empty.
      if (design != nullptr) design->CollectNets(&nets);
      ItemIter walk(&nets);
      // On failure the method leaves before the log entry and the property mark.
      if (ChangeFootprint(ctx, attr->GetValue(), &walk) != 1) return -1;
      // Found valid for the package and bound: the schematic follows.
      if (log != nullptr) log->LogFootprintChange(this, before.c_str());
      break;
    }
    default:
      attr->Flag(PCB_MARK_CLEAR, PCB_MARK_FROM_PROPERTY);
      return 0;
  }
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  return result;
}

int PCBComponent::GetOrigin(PCBPoint*) {
  // The document's reference point: no document is bound to the model.
  return 0;
}

int PCBComponent::GetFootprintRef(const char** package, const char** footprint) {
  // Either output may be null. Without a binding the given ones are set to null and the answer is
  // 0.
  if (package != nullptr) *package = m_binding != nullptr ? m_binding->PackageName() : nullptr;
  if (footprint != nullptr) *footprint = m_binding != nullptr ? m_binding->FootprintName() : nullptr;
  return m_binding != nullptr ? 1 : 0;
}

void PCBComponent::SetPinList(PCBItemList* list) {
  PCBComponent* link = LinkedComponent();
  // Unlike CreatePins, no DeleteAll runs on the old list before it goes, and a list the linked
  // version also holds is left alone.
  if (m_pins != nullptr && (link == nullptr || link->m_pins != m_pins)) delete m_pins;
  m_pins = new PolyItemIter(list);
}

PCBItemList* PCBComponent::GetPinList() { return m_pins != nullptr ? m_pins->GetList() : nullptr; }

int PCBComponent::FindPinById(std::int32_t id, PCBItem** item, PCBItem** pin) {
  PCBNetTerminal* found = m_pins != nullptr ? m_pins->FindById(id) : nullptr;
  // Here 0 means found and -1 not found; on -1 the outputs are not written.
  if (found == nullptr) return -1;
  if (item != nullptr) *item = this;
  if (pin != nullptr) *pin = found;
  return 0;
}

void PCBComponent::AppendTypeName(char* out, int room, PCBItem* pin) {
  if (out == nullptr || room <= 0) return;
  // The limit counts the terminating zero and never exceeds 100, however large room is.
  const int limit = std::min(room, 100);
  // out must already hold terminated text, which is kept in front: with "pin " in out, REFDES U12
  // and pin 7 it becomes "pin U12.7".
  std::string text = out;
  const char* refdes = GetRefdesText();
  text += refdes != nullptr ? refdes : "";
  if (auto* terminal = dynamic_cast<PCBNetTerminal*>(pin)) {
    text += ".";
    text += terminal->GetPinNumber();
  }
  // Cuts the whole text, including what out held before. With a room of 256, 120 characters are
  // cut to 99 plus the zero.
  if (static_cast<int>(text.size()) >= limit) text.resize(static_cast<std::size_t>(limit - 1));
  std::memcpy(out, text.c_str(), text.size() + 1);
}

void PCBComponent::AddToLists(PCBItemList* lists) {
  if (lists == nullptr) return;
  // lists must point to an array of at least two lists; the component enters both.
  lists[0].AddTail(static_cast<PCBItem*>(this));
  lists[1].AddTail(static_cast<PCBItem*>(this));
}

void PCBComponent::CollectDrills(PCBDrillToolTable* drills) {
  if (drills == nullptr) return;
  if (m_pins != nullptr)
    for (PCBNetTerminal* pin = m_pins->First(); pin != nullptr; pin = m_pins->Next()) pin->CollectDrills(drills);
  if (PCBFootprint* footprint = GetFootprint()) footprint->CollectDrills(drills);
}

void PCBComponent::AddPlacementRecord(PCBReportList* list) {
  PCBFootprint* footprint = GetFootprint();
  // A component without a bound footprint gets no placement record.
  if (list == nullptr || footprint == nullptr) return;
  auto* record = new PCBLocationRecord;
  record->typeName = m_typeNameAttr != nullptr ? m_typeNameAttr->GetValue() : "";
  const char* refdes = GetRefdesText();
  record->refdes = refdes != nullptr ? refdes : "";
  record->x = m_place.originX;
  record->y = m_place.originY;
  // The centroid marker, else the footprint origin, placed by the component.
  PCBPoint centre{0.0, 0.0};
  footprint->FindCentroid(&centre);
  // The centroid is in footprint coordinates, so it goes through turn, mirror and origin to be
  // comparable with x and y.
  const PCBPoint placed = PlacePoint(centre.x, centre.y);
  record->centreX = placed.x;
  record->centreY = placed.y;
  record->angle = m_angle;
  record->layer = m_layer != nullptr ? m_layer->GetName() : "";
  if (record->layer.size() > 100) record->layer.resize(100);
  list->Append(record);
}

void PCBComponent::AddCounts(PCBReportCounts* counts) {
  if (counts == nullptr) return;
  counts->components += 1;
  counts->pins += m_pins != nullptr ? m_pins->Count() : 0;
}

void PCBComponent::CollectUserAttributes(PCBReportList* list) {
  if (list == nullptr || m_attributes == nullptr) return;
  auto record = std::make_unique<PCBUserAttributeRecord>();
  for (AttributeIter walk(m_attributes); PCBAttribute* attr = walk.Current(); walk.Next()) {
    // Only attributes with key 0 are user attributes here; REFDES, VALUE and the other keyed ones
    // are passed over.
    if (attr->GetKey() != 0) continue;
    // The record gets copies, so it does not depend on the component's list afterwards. An
    // attribute that cannot be copied is left out and the others still go in.
    auto copy = std::make_unique<PCBAttribute>();
    if (attr->CopyTo(copy.get()) != 0) continue;
    record->attributes.Append(copy.release());
  }
  // Without user attributes the record is dropped, so the report has no empty entries.
  if (record->attributes.Count() == 0) return;
  record->hasKind = 1;
  record->kind = m_typeNameAttr != nullptr ? m_typeNameAttr->GetValue() : "";
  const char* refdes = GetRefdesText();
  record->name = refdes != nullptr ? refdes : "";
  list->Append(record.release());
}
