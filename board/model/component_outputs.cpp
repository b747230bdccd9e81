// What a component writes for the autorouter: its image and its place.
#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/pcb_design.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "common/managedfile.h"

namespace {

// The name of a padstack id in the design's registry ("" when none).
std::string PadstackName(PCBDesign* design, std::int32_t id) {
  return design != nullptr ? design->GetPadstackTable().NameOfId(id) : std::string();
}

}  // namespace

int PCBComponent::DsnRotation() const {
  return static_cast<int>(IsMirrored() ? 360.5 - m_angle : m_angle + 0.5);
}

int PCBComponent::WriteDsnPlacement(PCBItemContext* ctx, CManagedFile* file,
                                    std::vector<std::unique_ptr<PCBFootprint>>* images) {
  PCBFootprint* footprint = GetFootprint();
  if (file == nullptr || footprint == nullptr) return -1;
  PCBDesign* design = DesignOf(ctx) != nullptr ? DesignOf(ctx) : m_place.design;
  const char* refdes = GetRefdesText() != nullptr ? GetRefdesText() : "";

  // A pin whose padstack is not its footprint pin's gives the component an
  // image of its own.
  bool own = false;
  if (m_pins != nullptr) {
    for (PCBNetTerminal* pin = m_pins->First(); pin != nullptr && !own; pin = m_pins->Next()) {
      PCBPin* model = FindPinByName(footprint->Pins(), pin->GetPinNumber());
      if (model == nullptr) continue;
      own = strcasecmp(PadstackName(design, model->GetPadstack()).c_str(),
                       PadstackName(design, pin->GetPadstack()).c_str()) != 0;
    }
  }
  const PCBFootprint* image = footprint;
  if (own && images != nullptr) {
    auto copy = std::make_unique<PCBFootprint>((std::string(footprint->GetFootprintName()) + "_$$_" + refdes).c_str());
    CPtrDList* pins = footprint->Pins();
    for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
      auto* model = static_cast<PCBPin*>(node->data);
      std::int32_t padstack = model->GetPadstack();
      if (PCBNetTerminal* pin = m_pins->FindByNumber(model->GetName())) padstack = pin->GetPadstack();
      copy->Pins()->AddTail(
          new PCBPin(model->GetX(), model->GetY(), model->GetName(), padstack, model->GetSide(), model->GetAngle()));
    }
    for (auto& graphic : footprint->Graphics()) {
      if (PCBItem* clone = graphic->Clone()) copy->Graphics().emplace_back(clone);
    }
    image = copy.get();
    images->push_back(std::move(copy));
  }

  if (int result = file->Printf("    (component %s\n", image->GetFootprintName())) return result;
  if (int result = file->Printf("      (place %s %.6f %.6f %s %d)\n", refdes, m_place.originX, m_place.originY,
                                IsMirrored() ? "back" : "front", DsnRotation()))
    return result;
  return file->Printf("    )\n");
}
