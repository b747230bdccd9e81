// The per-layer pad records of a padstack and their list.
#include "board/model/pad_shape.h"

#include "board/model/layer_messages.h"
#include "platform/kernel/strings.h"

namespace {

// Holds per-layer pads as owned records in order and finds the one for a board layer. All copying
// goes through CopyTo. The cursor m_at is an index, or -1 for off the list; FindForLayer tries it
// first, so an earlier First, Next or Last can decide which of several matching pads is returned.
const char* const kShapeNames[] = {"round", "oval", "square", "rectangular"};
const UINT kShapeTexts[] = {26448, 26449, 26450, 26451};
// Names and texts run in the order of the values from PCB_PAD_ROUND: PCB_PAD_SQUARE is 3, so its
// entry is 3 - 1 = 2, "square".
const PCBEnumTable kShapeTable = {PCB_PAD_ROUND, 4, kShapeNames, kShapeTexts, BOARD_TEXT_INVALID};

}  // namespace

PCBPadShapeKind::PCBPadShapeKind(std::int32_t value) : PCBEnumValue(kShapeTable, value) {}

PCBPadShape::PCBPadShape() = default;

PCBPadShape::PCBPadShape(const PCBPadShape* source) {
  if (source != nullptr) source->CopyTo(this);
}

int PCBPadShape::Assign(const PCBPadShape* source) {
  // A nameless record is refused here, while Clone and the copying constructor take it.
  if (source == nullptr || source->m_layerName.empty()) return 1;
  source->CopyTo(this);
  return 0;
}

void PCBPadShape::CopyTo(PCBPadShape* target) const {
  if (target == nullptr || target == this) return;
  // A field added to the record must be copied here too, or clones keep its default.
  target->SetLayerName(m_layerName);
  target->layerKind = layerKind;
  target->shape = shape;
  target->height = height;
  target->width = width;
  target->clearance = clearance;
  target->spokeWidth = spokeWidth;
  target->orientation = orientation;
}

std::unique_ptr<PCBPadShape> PCBPadShape::Clone() const { return std::make_unique<PCBPadShape>(this); }

void PCBPadShape::SetLayerName(const std::string& name) { m_layerName = name.substr(0, kLayerNameSize - 1); }

PCBPadShape* PCBPadShapeList::First() {
  m_at = m_pads.empty() ? -1 : 0;
  return Current();
}

PCBPadShape* PCBPadShapeList::Next() {
  if (m_at < 0) return nullptr;
  ++m_at;
  // With three pads, stepping from 2 gives 3, which becomes -1; Next then answers null until First
  // or Last sets the cursor again.
  if (m_at >= Count()) m_at = -1;
  return Current();
}

PCBPadShape* PCBPadShapeList::Last() {
  m_at = Count() - 1;
  return Current();
}

PCBPadShape* PCBPadShapeList::Current() const { return At(m_at); }

PCBPadShape* PCBPadShapeList::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return m_pads[static_cast<size_t>(index)].get();
}

void PCBPadShapeList::Append(std::unique_ptr<PCBPadShape> pad) {
  if (pad != nullptr) m_pads.push_back(std::move(pad));
}

std::unique_ptr<PCBPadShape> PCBPadShapeList::Remove(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  std::unique_ptr<PCBPadShape> pad = std::move(m_pads[static_cast<size_t>(index)]);
  m_pads.erase(m_pads.begin() + index);
  // Later pads have moved down by one, so the old index could name another pad. A walk with Next
  // ends here.
  m_at = -1;
  return pad;
}

void PCBPadShapeList::DeleteAll() {
  m_pads.clear();
  m_at = -1;
}

int PCBPadShapeList::IndexOfLayerName(const char* name) const {
  if (name == nullptr) return -1;
  for (int i = 0; i < Count(); ++i) {
    if (m_pads[static_cast<size_t>(i)]->GetLayerName() == name) return i;
  }
  return -1;
}

int PCBPadShapeList::IndexOfLayerKind(std::int32_t kind) const {
  for (int i = 0; i < Count(); ++i) {
    if (m_pads[static_cast<size_t>(i)]->layerKind.Get() == kind) return i;
  }
  return -1;
}

int PCBPadShapeList::Matches(const PCBPadShape& pad, const PCBLayer& layer) {
  std::int32_t kind = pad.layerKind.Get();
  // PCB_KIND_USER does not tell one user layer from another, so such pads go by name alone.
  if (kind != PCB_KIND_USER && kind == layer.GetKind()) return 1;
  return lstrcmpi(pad.GetLayerName().c_str(), layer.GetName()) == 0 ? 1 : 0;
}

PCBPadShape* PCBPadShapeList::FindForLayer(const PCBLayer* layer) const {
  if (layer == nullptr) return nullptr;
  PCBPadShape* atCursor = Current();
  if (atCursor != nullptr && Matches(*atCursor, *layer)) return atCursor;
  for (const auto& pad : m_pads) {
    if (Matches(*pad, *layer)) return pad.get();
  }
  return nullptr;
}

void PCBPadShapeList::CopyAllTo(PCBPadShapeList* other) const {
  // Appending to the list being walked could move its storage under the loop.
  if (other == nullptr || other == this) return;
  for (const auto& pad : m_pads) other->Append(pad->Clone());
}
