// The pin records of a placed part and the pin table that holds them.
#include "schematic/objects/part_pin.h"

#include <cstdlib>
#include <cstring>

#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/symedit/symbol.h"

namespace {
char* CopyText(const char* text) {
  if (!text) return nullptr;
  const std::size_t n = std::strlen(text);
  char* copy = static_cast<char*>(std::malloc(n + 1));
  std::memcpy(copy, text, n + 1);
  return copy;
}

void DeleteAttributeList(CPtrDList*& list) {
  if (!list) return;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) delete static_cast<CAttribute*>(n->data);
  delete list;
  list = nullptr;
}

void CopyAttributesInto(CPtrDList*& list, const CPtrDList* from) {
  if (!from || !from->GetHead()) return;
  if (!list) list = new CPtrDList;
  for (CPtrDListNode* n = from->GetHead(); n; n = n->next)
    list->AddTail(new CAttribute(*static_cast<CAttribute*>(n->data)));
}
}  // namespace

CPartPin::CPartPin() : symbolPin(nullptr), x(0), y(0), packagePin(nullptr), attributes(nullptr) {}

CPartPin::~CPartPin() {
  std::free(packagePin);
  DeleteAttributeList(attributes);
}

CPartPin& CPartPin::operator=(const CPartPin& other) {
  if (this == &other) return *this;
  symbolPin = other.symbolPin;
  x = other.x;
  y = other.y;
  SetPackagePin(other.packagePin);
  DeleteAttributeList(attributes);
  CopyAttributesInto(attributes, other.attributes);
  return *this;
}

void CPartPin::SetFromSymbolPin(CSymbolPin* pin) {
  symbolPin = pin;
  if (!pin || !pin->GetAttributes()) return;
  // The pin number, the electrical type and the floating rule stay with the
  // symbol pin; the record carries the pin's other attributes.
  for (CPtrDListNode* n = pin->GetAttributes()->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    if (lstrcmpi(a->GetName(), "PIN") == 0 || lstrcmpi(a->GetName(), "ERC") == 0 ||
        lstrcmpi(a->GetName(), "FLOAT") == 0)
      continue;
    if (!attributes) attributes = new CPtrDList;
    attributes->AddTail(new CAttribute(*a));
  }
}

void CPartPin::SetPackagePin(const char* number) {
  if (packagePin && number && lstrcmpi(packagePin, number) == 0) return;
  std::free(packagePin);
  packagePin = CopyText(number);
}

// The attribute texts are drawn and hit at the part's placement, so placing
// them is recomputing their extents.
void CPartPin::PlaceAttributes(const CSchPoint*, const CSchPoint*, int, int) { RecomputeExtents(); }

int CPartPin::UpdateAttribute(CAttribute* attr, const CSchPoint*, const CSchPoint*, int, int) {
  if (!attr) return 1;
  CAttribute* own = attributes ? FindAttrByName(attributes, attr->GetName(), 0) : nullptr;
  if (own) {
    own->SetValue(attr->GetValue());
    own->SetAttrFlags(own->GetAttrFlags() & ~0x400u);
    own->UpdateExtent();
  } else {
    if (!attributes) attributes = new CPtrDList;
    attributes->AddTail(new CAttribute(*attr));
  }
  return 1;
}

void CPartPin::ClearSimulationValues() {
  if (!attributes) return;
  for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    if (!a->IsProtected()) continue;
    a->SetValue("");
    a->SetAttrFlags(a->GetAttrFlags() & ~0x400u);
  }
}

CAttribute* CPartPin::FindAttributeAt(const CSchPoint* p, const CSchPoint* origin, const CSchPoint* symbolOrigin,
                                      int rotation, int mirror, int hit[7]) {
  if (!attributes || !p) return nullptr;
  CHitInfo best;
  CAttribute* found = nullptr;
  for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    if (!a->IsVisible()) continue;
    CHitInfo candidate;
    if (!a->HitTest(p, origin, symbolOrigin, rotation, mirror, &candidate)) continue;
    if (!found || a->CompareHits(candidate, best) < 0) {
      found = a;
      best = candidate;
    }
  }
  if (found && hit) HitInfoToWords(best, hit);
  return found;
}

int CPartPin::QueryAttributesOfElement(int element, int* state) {
  if (!attributes) return 0;
  int count = 0;
  for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    if (a->GetLastElement() != element) continue;
    ++count;
    const int shown = a->GetShownElement() != 0 ? 1 : 0;
    if (state) *state = *state == -1 ? shown : (*state == shown ? shown : 2);
  }
  return count;
}

// The record owns its attributes, so they change in place.
int CPartPin::ShowAttributesOfElement(int element, int show, int, int) {
  if (!attributes) return 0;
  int changed = 0;
  for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    const int shown = a->GetShownElement() != 0 ? 1 : 0;
    if (a->GetLastElement() != element || shown == (show ? 1 : 0)) continue;
    int s, nameElement, size;
    char orientation, hAlign, vAlign;
    a->GetDisplayProps(&s, &nameElement, &orientation, &hAlign, &vAlign, &size);
    a->SetDisplayProps(show ? a->GetLastElement() : 0, nameElement, orientation, hAlign, vAlign, size);
    ++changed;
  }
  return changed;
}

void CPartPin::RecomputeExtents() {
  if (!attributes) return;
  for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next) static_cast<CAttribute*>(n->data)->UpdateExtent();
}

void CPartPin::Invalidate(const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation, int mirror) {
  if (!attributes) return;
  for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next)
    static_cast<CAttribute*>(n->data)->InvalidateText(origin, symbolOrigin, rotation, mirror, nullptr);
}

// The record's attributes are its own copies: nothing is shared with a
// linked copy.
void CPartPin::ReleaseLink() {}

void HitInfoToWords(const CHitInfo& info, int hit[7]) {
  hit[0] = info.callerData[0];
  hit[1] = info.callerData[1];
  hit[2] = info.callerData[2];
  hit[3] = info.hitDistance;
  hit[4] = info.edgeDistance;
  hit[5] = info.centreDistance;
  hit[6] = info.outlineDistance;
}

CHitInfo HitInfoFromWords(const int hit[7]) {
  CHitInfo info;
  info.callerData[0] = hit[0];
  info.callerData[1] = hit[1];
  info.callerData[2] = hit[2];
  info.hitDistance = hit[3];
  info.edgeDistance = hit[4];
  info.centreDistance = hit[5];
  info.outlineDistance = hit[6];
  return info;
}

bool CPartPin::HasAttributeOnElement(int element) const {
  if (!attributes) return false;
  for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next)
    if (static_cast<CAttribute*>(n->data)->GetLastElement() == element) return true;
  return false;
}

CPartPinTable::CPartPinTable(int count) : m_count(count > 0 ? count : 0), m_records(new CPartPin[m_count ? m_count : 1]) {}
CPartPinTable::~CPartPinTable() { delete[] m_records; }
