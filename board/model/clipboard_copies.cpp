// The copies the clipboard carries: each stands alone, holding what the
// item's board file record holds, so that it can be moved, written and
// deleted without touching the design it came from; and the copies a paste
// puts down, bound to the design they go into.
#include <memory>
#include <new>
#include <type_traits>

#include "board/model/area_fill_maker.h"
#include "board/model/attribute_list.h"
#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/member_list.h"
#include "board/model/net.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/poly_item_iter.h"
#include "board/model/polygon.h"
#include "board/model/segment.h"
#include "board/model/text_item.h"
#include "schematic/libfiles/package_def.h"

namespace {

// An owned copy of every member of list (selectedOnly: of the selected
// ones); null when a copy cannot be made. A fill takes copies of its
// boundary segments along.
template <class List>
List* CopyMembers(List* list, bool selectedOnly) {
  using Member = std::remove_pointer_t<decltype(list->First())>;
  auto copy = std::make_unique<List>();
  for (CPtrDListNode* node = list->Items()->GetHead(); node != nullptr; node = node->next) {
    Member* member = static_cast<Member*>(node->data);
    if (selectedOnly && !member->IsSelected()) continue;
    PCBItem* made = nullptr;
    if constexpr (std::is_same_v<List, PCBNetFillList>) {
      if (CopyFillWithOwnOutline(member, &made) != 0) made = nullptr;
    } else {
      made = member->Clone();
    }
    if (made == nullptr) return nullptr;
    copy->AddOwned(static_cast<Member*>(made));
  }
  return copy.release();
}

}  // namespace

int PCBNet::CopyStandingAlone(bool selectedOnly, PCBItem** out) {
  if (out == nullptr) return -1;
  if (m_connections == nullptr || m_segments == nullptr || m_vias == nullptr || m_fills == nullptr) return -1;
  try {
    // The shell holds nothing of this net until it is given its own lists.
    std::unique_ptr<PCBNet> copy(NewVersionShell());
    copy->m_connections = CopyMembers(m_connections, selectedOnly);
    copy->m_segments = CopyMembers(m_segments, selectedOnly);
    copy->m_vias = CopyMembers(m_vias, selectedOnly);
    copy->m_fills = CopyMembers(m_fills, selectedOnly);
    copy->m_attributes = new PCBAttributeList;
    if (copy->m_connections == nullptr || copy->m_segments == nullptr || copy->m_vias == nullptr ||
        copy->m_fills == nullptr)
      return -1;
    if (m_attributes != nullptr && m_attributes->CopyAllTo(copy->m_attributes) != 0) return -1;
    // The name is the copy's own NETNAME entry.
    copy->RefreshAttributes();
    *out = copy.release();
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}

int PCBNet::DuplicateDetached(PCBItem** out) { return CopyStandingAlone(true, out); }

int PCBNet::DuplicateForPaste(PCBItem** out, PCBCanvas*) { return CopyStandingAlone(false, out); }

int PCBComponent::DuplicateDetached(PCBItem** out) {
  if (out == nullptr) return -1;
  try {
    std::unique_ptr<PCBComponent> copy(static_cast<PCBComponent*>(Clone()));
    // Nothing of this component's until the copy has its own: a copy given
    // up half made frees nothing the component holds.
    copy->m_attributes = nullptr;
    copy->m_refdesAttr = nullptr;
    copy->m_typeNameAttr = nullptr;
    copy->m_pins = nullptr;
    copy->m_attributes = new PCBAttributeList;
    if (m_attributes != nullptr && m_attributes->CopyAllTo(copy->m_attributes) != 0) return -1;
    if (m_pins != nullptr && m_pins->Copy(&copy->m_pins) != 0) {
      copy->m_pins = nullptr;
      return -1;
    }
    copy->RefreshAttributes();
    *out = copy.release();
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}

int PCBComponent::DuplicateForPaste(PCBItem** out, PCBCanvas* canvas) {
  if (out == nullptr) return -1;
  PCBItem* made = nullptr;
  if (DuplicateDetached(&made) != 0 || made == nullptr) return -1;
  std::unique_ptr<PCBComponent> copy(static_cast<PCBComponent*>(made));
  PCBDesign* design = canvas != nullptr ? canvas->design : nullptr;
  if (design != nullptr && m_binding != nullptr) {
    // The package and footprint the component was read with belong to the
    // paste's own material; the copy takes the target's definitions of
    // those names, or copies of them taken into the target.
    CPackageDef* package = nullptr;
    PCBFootprint* footprint = nullptr;
    try {
      int error = 0;
      if (CPackageDef* source = m_binding->GetPackage()) {
        package = design->FindPackage(m_binding->PackageName(), nullptr, &error);
        if (package == nullptr && error == 0) {
          auto taken = std::make_unique<CPackageDef>(*source, &error);
          if (error == 0) package = design->AdoptPackage(std::move(taken));
        }
      }
      error = 0;
      if (PCBFootprint* source = m_binding->GetFootprint()) {
        footprint = design->FindFootprint(m_binding->FootprintName(), &error);
        if (footprint == nullptr && error == 0) footprint = design->AdoptFootprint(std::make_unique<PCBFootprint>(*source));
      }
    } catch (const std::bad_alloc&) {
      return -1;
    }
    if (package == nullptr || footprint == nullptr) return -1;
    PCBBindingList& bindings = design->GetComponentSources().bindings;
    PCBFootprintBinding* binding = FindBinding(bindings, package, footprint);
    if (binding == nullptr) {
      binding = new PCBFootprintBinding(package, footprint);
      bindings.push_back(binding);
    }
    copy->m_binding = binding;
  }
  *out = copy.release();
  return 0;
}

int PCBTextItem::DuplicateDetached(PCBItem** out) {
  try {
    return DuplicateInto(nullptr, out, nullptr);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int PCBPolygon::DuplicateDetached(PCBItem** out) {
  if (out == nullptr) return -1;
  *out = nullptr;
  if (m_outline == nullptr) return -1;
  // The clone shares this outline and is linked to this polygon: it is
  // given copies of the boundary segments and unlinked.
  std::unique_ptr<PCBPolygon> copy(dynamic_cast<PCBPolygon*>(Clone()));
  if (copy == nullptr) return -1;
  auto outline = std::make_unique<SegmentIter>();
  for (CPtrDListNode* node = m_outline->Items()->GetHead(); node != nullptr; node = node->next)
    outline->AddOwned(static_cast<PCBSegment*>(node->data)->Copy());
  copy->m_outline = outline.release();
  copy->m_link = nullptr;
  copy->NumberEndPoints();
  // Placed anew, it asks the fills around it to be made again.
  copy->state |= PCB_FILL_STALE;
  *out = copy.release();
  return 0;
}
