// Drawing a placed part: the body in the element that tells what the part
// is (programmable logic 30, stimulus 31, else the symbols' 10) with the
// package's pin numbers, its attributes and the attributes of its pins.
#include <strings.h>

#include <vector>

#include "common/ptrlist.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/part_pin.h"
#include "schematic/objects/view_options.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"

namespace {

bool HasStimulusValue(CPtrDList* attributes) {
  const char* v = attributes ? GetAttrValueById(attributes, CAttribute::WK_STIMULUS) : nullptr;
  return v && *v;
}

}  // namespace

int CPartInstance::IsProgrammableLogic() {
  if (!m_symbol) return 0;
  if (m_symbol->GetViews()->GetCount() == 0) {
    const char* impl = m_attributes ? GetAttrValueById(m_attributes, CAttribute::WK_IMPL) : nullptr;
    return impl && strcasecmp(impl, "KAVRO") == 0 ? 1 : 0;
  }
  // The simulator's view of the root design, else the default one.
  const char* file = nullptr;
  CSchematic* design = m_page ? m_page->GetSchematic() : nullptr;
  char view[128] = "";
  if (design && design->Top()->GetTranslator("SORVAN", view, sizeof view) && view[0])
    file = m_symbol->GetImplementation(view);
  if (!file) file = m_symbol->GetDefaultImplementation();
  return HasDslExtension(file) ? 1 : 0;
}

void CPartInstance::DrawPinTexts(COutputDevice* device) {
  if (!m_pins || GetPinCount() == 0) return;
  COutputDevice* previous = device ? SetCurrentOutputDevice(device) : nullptr;
  // Values shown while the root design holds no bias solution are of an
  // earlier run: they are drawn through the obsolete-value element.
  CSchematic* design = m_page ? m_page->GetSchematic() : nullptr;
  const int withValues = design && !design->HasBiasSolution() ? 1 : 0;
  for (int i = 0; i < GetPinCount() && i < m_pins->GetCount(); ++i)
    if ((*m_pins)[i].attributes) (*m_pins)[i].Draw(&m_position, AttributeOrigin(), m_rotation, m_mirror, withValues);
  if (device) SetCurrentOutputDevice(previous);
}

// The package's number of each pin, in pin order, while a package is
// linked.
static std::vector<const char*> PackageNumbers(CPartPinTable* pins, int count) {
  std::vector<const char*> numbers;
  for (int i = 0; pins && i < count; ++i) numbers.push_back((*pins)[i].packagePin);
  return numbers;
}

int CPartInstance::Draw(const CSchRect* clip) {
  if (m_symbol && (!clip || BoundsVisible(clip))) {
    const int element = IsProgrammableLogic() ? DE_KAVRO : HasStimulusValue(m_attributes) ? DE_STIMULUS : DE_SYMBOLS;
    const std::vector<const char*> numbers = PackageNumbers(m_pins, GetPinCount());
    m_symbol->DrawPlaced(&m_position, m_rotation, m_mirror, clip, element, m_package ? &numbers : nullptr);
  }
  if (m_attributes) DrawAllPlaced(m_attributes, &m_position, AttributeOrigin(), m_rotation, m_mirror, clip, 1);
  DrawPinTexts(nullptr);
  return 0;
}

int CPartInstance::Erase(const CSchRect* clip) {
  for (int i = 0; m_pins && i < GetPinCount(); ++i)
    if (CPtrDList* attributes = (*m_pins)[i].attributes)
      DrawAllPlaced(attributes, &m_position, AttributeOrigin(), m_rotation, m_mirror, nullptr, 0);
  if (m_attributes) DrawAllPlaced(m_attributes, &m_position, AttributeOrigin(), m_rotation, m_mirror, nullptr, 0);
  if (m_symbol && (!clip || BoundsVisible(clip))) m_symbol->Draw(&m_position, m_rotation, m_mirror, clip, 0);
  return 0;
}

int CPartInstance::ShowHighlight(int on) {
  if (on || !m_symbol || GetViewOptions()->DrawsOutlinesOnly()) return CPartBase::ShowHighlight(on);
  // Switched off, the body goes back to the element that tells what the
  // part is (the stimulus is asked first here).
  const int element = HasStimulusValue(m_attributes) ? DE_STIMULUS : IsProgrammableLogic() ? DE_KAVRO : DE_SYMBOLS;
  if (element == DE_SYMBOLS) return CPartBase::ShowHighlight(on);
  m_symbol->DrawPlaced(&m_position, m_rotation, m_mirror, nullptr, element, nullptr);
  return 0;
}

// One pin attribute: a value of results that are no longer current goes
// through the obsolete-value element, as in the drawing pass.
static int ResultsStale(CSchPage* page) {
  CSchematic* design = page ? page->GetSchematic() : nullptr;
  return design && design->IsResultStale() ? 1 : 0;
}

void CPartInstance::DrawPinAttribute(void*, CAttribute* a, const CSchRect* clip) {
  if (!a) return;
  if (ResultsStale(m_page))
    CPartPin::DrawOne(a, &m_position, AttributeOrigin(), m_rotation, m_mirror, 1, 1);
  else
    a->Draw(&m_position, AttributeOrigin(), m_rotation, m_mirror, clip, 1);
}

void CPartInstance::ErasePinAttribute(void*, CAttribute* a) {
  if (a) CPartPin::DrawOne(a, &m_position, AttributeOrigin(), m_rotation, m_mirror, ResultsStale(m_page), 0);
}
