// How a component shows and is picked: the footprint's graphics through the
// binding with the component's placement, then its pins, then its labels;
// and the extent it keeps for the rule check.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/layer.h"
#include "board/model/padstack.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pick_filter.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"

namespace {

// The component's placement on the surface asked for (the board's when
// none).
PCBItemContext OnSurface(const PCBComponent& component, PCBCanvas* canvas) {
  PCBItemContext placement = component.PlacementFor(nullptr);
  placement.canvas = canvas != nullptr ? canvas : GetBoardCanvas();
  // The placement's own design wins; the canvas's design is taken only when the placement has
  // none.
  if (placement.design == nullptr) placement.design = placement.canvas->design;
  return placement;
}

}  // namespace

// The result says whether anything was drawn, not how much: graphics, pins and labels each can
// only turn it to 1. PCB_LIT takes the same value, but a refusal by the filter returns first and
// leaves the flag as it was.
int PCBComponent::Draw(PCBCanvas* canvas, const PCBPickFilter* clip) {
  if (clip != nullptr && !PassesFilter(clip)) return 0;
  PCBItemContext placement = OnSurface(*this, canvas);
  int drawn = 0;
  if (m_binding != nullptr && m_binding->DrawLit(&placement, clip) != 0) drawn = 1;
  if (m_pins != nullptr && m_pins->DrawLit(&placement, clip) != 0) drawn = 1;
  if (AttributeIter(m_attributes).DrawLit(&placement, clip) != 0) drawn = 1;
  SetBits(&m_flags, PCB_LIT, drawn);
  return drawn;
}

// A selected component is drawn whole and unfiltered. Otherwise just its selected pins and its
// labels are gone through again, PCB_LIT stays as it is and the result is 0.
int PCBComponent::DrawPlain(PCBCanvas* canvas) {
  if (IsSelected()) return Draw(canvas, nullptr);
  PCBItemContext placement = OnSurface(*this, canvas);
  if (m_pins != nullptr) m_pins->DrawSelected(&placement);
  AttributeIter(m_attributes).Redraw(&placement);
  return 0;
}

// Counts parts, not components: graphics in the rectangle add 1 at most, then pins and labels add
// their own. Graphics and two pins inside give 3. Graphics must be pickable, which PassesFilter
// settles beforehand.
int PCBComponent::CountInRect(const PCBRect* rect) {
  if (rect == nullptr) return 0;
  PCBItemContext placement = PlacementFor(nullptr);
  int count = 0;
  if (IsPickable() && m_binding != nullptr && m_binding->PickInRectAt(&placement, rect) != 0) {
    m_flags |= PCB_PICKED;
    count = 1;
  }
  if (m_pins != nullptr) count += m_pins->CountPickedInRect(&placement, rect);
  if (m_attributes != nullptr)
    for (AttributeIter walk(m_attributes); PCBAttribute* attr = walk.Current(); walk.Next())
      count += attr->PickInRect(nullptr, rect);
  return count;
}

// The point is both question and answer; with no hit it comes back unchanged. Each part searches
// from the point asked for, not from the best one so far, so distances stay comparable. The hit
// itself stays in the local placement and is not written to the context.
void PCBComponent::PickNearest(PCBPoint* point, PCBItemContext* ctx) {
  if (point == nullptr) return;
  const PCBPoint asked = *point;
  PCBItemContext placement = PlacementFor(ctx);
  placement.ResetPick();
  PCBPoint best = asked;
  if (IsSelected() && m_binding != nullptr) {
    PCBPoint at = asked;
    // For a point asked at (0, 0) and a nearest point at (3, 4) the distance offered is 5.
    if (m_binding->NearestPointAt(&placement, &at) != 0 &&
        placement.OfferHit(this, std::hypot(at.x - asked.x, at.y - asked.y)))
      best = at;
  }
  if (m_pins != nullptr) {
    PCBPoint at = asked;
    const PCBItem* before = placement.hitItem;
    const double was = placement.bestDistance;
    // The pins report through the placement, not by a result, so a changed hit item or distance is
    // the sign that one of them took the hit.
    m_pins->NearestSelectedPoint(&placement, &at);
    if (placement.hitItem != before || placement.bestDistance != was) best = at;
  }
  PCBPoint labels = asked;
  if (AttributeIter(m_attributes).PickNearest(&placement, &labels)) best = labels;
  *point = best;
}

int PCBComponent::CollectShapes(PCBShapeList* list, const PCBPlacement* transform) {
  if (list == nullptr) return 0;
  PCBItemContext placement = PlacementFor(nullptr);
  if (m_binding != nullptr) m_binding->AddShapesAt(&placement, list, transform);
  if (m_pins != nullptr) m_pins->AddShapes(&placement, list, transform);
  AttributeIter(m_attributes).AddShapes(list, transform);
  return 0;
}

// The component's own selection decides on the graphics alone; selected pins and labels are added
// even when the component is not selected.
int PCBComponent::CollectSelectedShapes(PCBShapeList* list, const PCBPlacement* transform) {
  if (list == nullptr) return 0;
  PCBItemContext placement = PlacementFor(nullptr);
  if (IsSelected() && m_binding != nullptr) m_binding->AddShapesAt(&placement, list, transform);
  if (m_pins != nullptr) m_pins->AddSelectedShapes(&placement, list, transform);
  AttributeIter(m_attributes).AddSelectedShapes(list, transform);
  return 0;
}

// Settles PCB_PICKABLE for the graphics anew and returns how many parts pass. Refused graphics
// with two passing pins and one label still give 3, so Draw goes on. A null filter leaves the flag
// cleared and gives 0.
int PCBComponent::PassesFilter(const PCBPickFilter* filter) {
  m_flags &= ~PCB_PICKABLE;
  if (filter == nullptr) return 0;
  PCBItemContext placement = PlacementFor(nullptr);
  const bool partsOnly = (filter->word & PCB_PICK_PARTS_ONLY) != 0 && !IsLit();
  if (!partsOnly) {
    // The binding is asked only under PCB_PICK_ACTIVE, and a component without one is then
    // refused. Without that bit the graphics pass unasked.
    const bool graphicsRefuse = (filter->word & PCB_PICK_ACTIVE) != 0 &&
                                (m_binding == nullptr || m_binding->PassesFilterIn(&placement, filter) == 0);
    if (!graphicsRefuse) m_flags |= PCB_PICKABLE;
  }
  int count = IsPickable();
  if (m_pins != nullptr) count += m_pins->CountPassingFilter(&placement, filter);
  if (m_attributes != nullptr)
    for (AttributeIter walk(m_attributes); PCBAttribute* attr = walk.Current(); walk.Next())
      count += attr->PassesFilterIn(&placement, filter);
  return count;
}

std::unique_ptr<PCBItemExtent> PCBComponent::BuildExtent(PCBItemContext* ctx) {
  auto extent = std::make_unique<PCBItemExtent>();
  PCBItemContext placement = PlacementFor(ctx);
  // The extent must cover the whole component, whatever highlight mode the caller's context is in.
  placement.highlightOnly = 0;
  auto grow = [&extent](const PCBRect& box) {
    // Boxes come with either y as top (a padstack's extent has the
    // smaller one there): the extent takes both ends as they lie.
    extent->left = std::min({extent->left, box.left, box.right});
    extent->right = std::max({extent->right, box.left, box.right});
    // A box with top 10 and bottom 30 grows the extent to at least 30 at the top and at most 10 at
    // the bottom.
    extent->top = std::max({extent->top, box.top, box.bottom});
    extent->bottom = std::min({extent->bottom, box.top, box.bottom});
  };
  auto widen = [&extent](PCBLayer* layer, bool low) {
    if (layer == nullptr) return;
    PCBLayer*& end = low ? extent->lowest : extent->highest;
    // The first layer is taken as it is, later ones only when further out: pins on layers 1 to 4
    // and 2 to 3 give 1 as lowest and 4 as highest.
    if (end == nullptr || (low ? layer->GetIndex() < end->GetIndex() : layer->GetIndex() > end->GetIndex()))
      end = layer;
  };
  if (m_pins != nullptr) {
    PCBItemList* list = m_pins->GetList();
    for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next) {
      auto* pin = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(node->data));
      const PCBPoint at = pin->PositionIn(&placement);
      // A pin without a padstack definition still counts, as a box of no size at its position.
      PCBRect box{at.x, at.y, at.x, at.y};
      if (PCBPadstack* def = pin->GetPadstackDef()) {
        def->ExtentAt(&box, at, pin->PadAngleIn(&placement));
        // The rule check widens the box by the largest clearance of the
        // copper in it.
        extent->clearance = std::max(extent->clearance, def->MaxClearance(placement.design));
      }
      grow(box);
      widen(pin->GetStartLayer(), true);
      widen(pin->GetEndLayer(), false);
    }
  }
  // The graphics and labels grow the context's extent; it is folded in
  // after each, in the order the parts are named.
  auto fold = [&](const std::function<void(PCBItemContext*)>& part) {
    // Each part starts on a fresh copy marked empty, so a part that adds nothing leaves the extent
    // alone.
    PCBItemContext scratch = placement;
    scratch.hasExtent = 0;
    part(&scratch);
    if (scratch.hasExtent) grow(scratch.extent);
  };
  if (m_binding != nullptr) fold([this](PCBItemContext* at) { m_binding->AddExtent(at); });
  if (m_refdesAttr != nullptr) fold([this](PCBItemContext* at) { m_refdesAttr->AddExtent(at); });
  if (m_typeNameAttr != nullptr) fold([this](PCBItemContext* at) { m_typeNameAttr->AddExtent(at); });
  if (m_attributes != nullptr)
    for (AttributeIter walk(m_attributes); PCBAttribute* attr = walk.Current(); walk.Next()) {
      // These two were folded in above, whether or not they are in the list.
      if (attr == m_refdesAttr || attr == m_typeNameAttr) continue;
      fold([attr](PCBItemContext* at) { attr->AddExtent(at); });
    }
  extent->state = 2;
  return extent;
}

// The extent is built on the first call and then kept, so the context of later calls has no effect
// on it. The component owns it, and the pointer holds until ComputeExtent replaces it. A null
// context gives null even when an extent is kept.
PCBItemExtent* PCBComponent::GetExtent(PCBItemContext* ctx) {
  if (ctx == nullptr) return nullptr;
  if (m_extent == nullptr) m_extent = BuildExtent(ctx);
  return m_extent.get();
}

// Builds anew even when an extent is kept, which ends pointers GetExtent gave out earlier.
int PCBComponent::ComputeExtent() {
  m_extent = BuildExtent(nullptr);
  return 1;
}

int PCBComponent::RemoveFromDesign(PCBItemContext*) {
  ComputeExtent();
  return 0;
}

// The names must come in sorted without regard to case, since the search for the place halves the
// list; inserting there keeps them so.
int PCBComponent::CollectNewPadstacks(std::vector<std::string>* names) const {
  if (names == nullptr || m_pins == nullptr) return 0;
  PCBDesign* design = m_place.design;
  if (design == nullptr) return 0;
  const int known = design->GetPadstackDefinitions().Count();
  int any = 0;
  PCBItemList* list = m_pins->GetList();
  for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next) {
    auto* pin = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(node->data));
    // Ids up to the number of definitions are known: with 12 definitions, 12 is skipped and 13 is
    // new.
    if (pin->GetPadstack() <= known) continue;
    // Set even when the name is already in the list, so the result tells of new padstacks, not of
    // names added.
    any = 1;
    const std::string name = design->GetPadstackTable().NameOfId(pin->GetPadstack());
    auto at = std::lower_bound(names->begin(), names->end(), name, [](const std::string& a, const std::string& b) {
      return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    if (at == names->end() || strcasecmp(at->c_str(), name.c_str()) != 0) names->insert(at, name);
  }
  return any;
}
