// What a component writes for the autorouter (its image and its place) and
// its lines of the find list.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/item_iter.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/test_point_record.h"
#include "common/managedfile.h"

namespace {

// The name of a padstack id in the design's registry ("" when none).
std::string PadstackName(PCBDesign* design, std::int32_t id) {
  return design != nullptr ? design->GetPadstackTable().NameOfId(id) : std::string();
}

}  // namespace

// Rounds to whole degrees by adding a half before the cast cuts the fraction off. A mirrored
// component gets its angle counted the other way: 90 becomes 360.5 - 90 = 270.5, written as 270,
// while unmirrored 89.6 becomes 90.1, written as 90.
int PCBComponent::DsnRotation() const {
  return static_cast<int>(IsMirrored() ? 360.5 - m_angle : m_angle + 0.5);
}

// Returns -1 without a file or a footprint, otherwise the first nonzero Printf result, or 0. Any
// image made here is handed to images, so the caller can write it out after the placements and
// owns it from then on.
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
    // First and Next move a cursor kept in m_pins itself, so nothing inside this loop may walk the
    // same list that way. A pin whose number the footprint lacks is passed over and cannot force
    // an image of its own.
    for (PCBNetTerminal* pin = m_pins->First(); pin != nullptr && !own; pin = m_pins->Next()) {
      PCBPin* model = FindPinByName(footprint->Pins(), pin->GetPinNumber());
      if (model == nullptr) continue;
      // Padstacks are compared by name and without case, so two ids registered under the same name
      // count as equal. Without a design both names are the same and the footprint's shared image
      // is used.
      own = strcasecmp(PadstackName(design, model->GetPadstack()).c_str(),
                       PadstackName(design, pin->GetPadstack()).c_str()) != 0;
    }
  }
  const PCBFootprint* image = footprint;
  // With images null there is nowhere to put a copy, so the component then names the plain
  // footprint even when its padstacks differ. The copy's name joins footprint and reference
  // designator: DIP14 for U3 gives DIP14_$$_U3.
  if (own && images != nullptr) {
    auto copy = std::make_unique<PCBFootprint>((std::string(footprint->GetFootprintName()) + "_$$_" + refdes).c_str());
    CPtrDList* pins = footprint->Pins();
    for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
      auto* model = static_cast<PCBPin*>(node->data);
      std::int32_t padstack = model->GetPadstack();
      // The component's own pin decides the padstack; a footprint pin without a counterpart keeps
      // the one from the footprint. Position, side and angle still come from the footprint pin.
      if (PCBNetTerminal* pin = m_pins->FindByNumber(model->GetName())) padstack = pin->GetPadstack();
      copy->Pins()->AddTail(
          new PCBPin(model->GetX(), model->GetY(), model->GetName(), padstack, model->GetSide(), model->GetAngle()));
    }
    for (auto& graphic : footprint->Graphics()) {
      if (PCBItem* clone = graphic->Clone()) copy->Graphics().emplace_back(clone);
    }
    // The raw pointer is taken before the move. It stays good afterwards, because push_back passes
    // on ownership and leaves the footprint itself where it is.
    image = copy.get();
    images->push_back(std::move(copy));
  }

  if (int result = file->Printf("    (component %s\n", image->GetFootprintName())) return result;
  if (int result = file->Printf("      (place %s %.6f %.6f %s %d)\n", refdes, m_place.originX, m_place.originY,
                                IsMirrored() ? "back" : "front", DsnRotation()))
    return result;
  return file->Printf("    )\n");
}

// Returns 1 with a malloc'ed string in *text that the caller must free, or 0 with *text untouched.
// With a part the line is the designator, a blank and the part's own description, the form
// MatchDescription takes apart again.
int PCBComponent::DescribePart(PCBItem* part, char** text) {
  if (text == nullptr) return 0;
  std::string line = GetRefdesText() != nullptr ? GetRefdesText() : "";
  // Only the designator is cut, to 1023 characters; the part's description is appended whole.
  if (line.size() > 1023) line.resize(1023);
  if (part != nullptr) {
    char* own = nullptr;
    if (part->Describe(0, &own) == 0 || own == nullptr) {
      std::free(own);
      return 0;
    }
    line += " ";
    line += own;
    std::free(own);
  }
  char* made = static_cast<char*>(std::malloc(line.size() + 1));
  if (made == nullptr) return 0;
  std::memcpy(made, line.c_str(), line.size() + 1);
  *text = made;
  return 1;
}

// For U1 the text "U1 PIN 3" leaves "PIN 3" as rest, while "U12 PIN 3" fails because the character
// after "U1" is not a blank. Once the designator matches, *out is this component even if the
// remainder then fails, so callers must go by the return value.
int PCBComponent::MatchDescription(const char* text, int, PCBItem** out) {
  const char* refdes = GetRefdesText();
  if (text == nullptr || refdes == nullptr) return 0;
  const std::size_t length = std::strlen(refdes);
  // The reference designator whole, with its case, then a blank.
  if (std::strncmp(text, refdes, length) != 0 || text[length] != ' ') return 0;
  const char* rest = text + length + 1;
  if (out != nullptr) *out = this;
  if (std::strncmp(rest, "HOLE ", 5) == 0) {
    PCBFootprint* footprint = GetFootprint();
    if (footprint == nullptr) return 0;
    for (auto& graphic : footprint->Graphics()) {
      // The hole that matched is dropped on purpose: *out keeps naming the component, unlike a pin
      // match, which replaces it.
      PCBItem* found = nullptr;
      if (graphic->IsHole() && graphic->MatchDescription(rest, 0, &found) != 0) return 1;
    }
    return 0;
  }
  if (std::strncmp(rest, "PIN ", 4) != 0 || m_pins == nullptr) return 0;
  PCBNetTerminal* pin = m_pins->MatchDescription(rest);
  if (pin == nullptr) return 0;
  if (out != nullptr) *out = pin;
  return 1;
}

// Leaves this component's pins as they are and puts the changes into a linked clone, handed over
// through out. The result is 0 either way, so a caller learns of a change only by out having been
// set.
int PCBComponent::ApplyTestpointList(const std::vector<PCBTestPointRecord>& records, PCBComponent** out) {
  std::vector<const PCBTestPointRecord*> mine;
  for (const PCBTestPointRecord& record : records)
    if (record.componentId == m_id) mine.push_back(&record);
  // A component with no record of its own is left alone, so its pins keep their test point marks.
  // Pins are cleared for lack of a record only when another pin of the same component has one.
  if (mine.empty() || m_pins == nullptr) return 0;
  PCBComponent* version = nullptr;
  // The new version's own pin of id, made with the version on first need.
  auto pinOfVersion = [&](std::int32_t id) -> PCBNetTerminal* {
    if (version == nullptr) {
      // The pins are copied before the clone is made, so a failed copy leaves no half-built
      // version behind. The pin in hand is then skipped.
      PolyItemIter* pins = nullptr;
      if (m_pins->Copy(&pins) != 0) return nullptr;
      version = static_cast<PCBComponent*>(Clone());
      version->m_pins = pins;
      version->SetLink(this);
    }
    return version->m_pins->FindById(id);
  };
  constexpr std::uint32_t kSides = PCB_PAD_TESTPOINT_TOP | PCB_PAD_TESTPOINT_BOTTOM;
  for (PCBNetTerminal* pin = m_pins->First(); pin != nullptr; pin = m_pins->Next()) {
    const std::uint32_t current = *pin->GetFlagWord() & kSides;
    bool recorded = false;
    for (auto it = mine.begin(); it != mine.end();) {
      if ((*it)->pinId != pin->GetId()) {
        ++it;
        continue;
      }
      recorded = true;
      const std::uint32_t wanted = PCBTestPointBits((*it)->side.c_str());
      if (current == 0 || current != wanted) {
        if (PCBNetTerminal* target = pinOfVersion(pin->GetId())) {
          std::uint32_t* word = target->GetFlagWord();
          *word = (*word & ~kSides) | wanted;
        }
      }
      it = mine.erase(it);
    }
    // A marked pin that the list does not name loses both side bits; its other flags stay.
    if (!recorded && current != 0) {
      if (PCBNetTerminal* target = pinOfVersion(pin->GetId())) *target->GetFlagWord() &= ~kSides;
    }
  }
  if (version != nullptr) {
    SetFlagged();
    if (out != nullptr) *out = version;
  }
  return 0;
}

void PCBComponent::RefreshPinsFromFootprint(PCBItemContext* ctx, ItemIter* nets) {
  // The old pins stay alive until the nets have let go of them.
  PolyItemIter* old = m_pins;
  // CreatePins must fill an empty m_pins, while old still holds the previous list for
  // HandOverPins. The lambda returns each number unchanged, so pins are paired under the same
  // number.
  m_pins = nullptr;
  CreatePins(1);
  if (IsMirrored()) RebindPinsToSide(ctx != nullptr ? ctx : &m_place);
  HandOverPins(ctx, nets, old, [](const char* number) { return std::string(number); }, 0);
}
