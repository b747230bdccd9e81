// Test definitions of the symbol: a name, a type letter, an origin, a box
// and a list of shared attributes.
#include <cstring>

#include "platform/kernel/strings.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/test_objects.h"

CSymbol::CSymbol(const char* name) : m_contents(new Contents) { m_contents->name = name ? name : ""; }
CSymbol::~CSymbol() {
  for (CPtrDListNode* n = m_contents->attributes.GetHead(); n; n = n->next) delete static_cast<CAttribute*>(n->data);
  delete m_contents;
}
int CSymbol::AssignFrom(const CSymbol& other) {
  m_contents->name = other.m_contents->name;
  return 0;
}
const char* CSymbol::GetName() const { return m_contents->name.c_str(); }
char CSymbol::GetType() const { return m_contents->type; }
const CSchPoint* CSymbol::GetOrigin() const { return &m_contents->origin; }
CPtrDList* CSymbol::GetAttributes() const { return &m_contents->attributes; }

void CSymbol::ShareAttributesInto(CPtrDList* list) const {
  std::vector<CAttribute*> missing;
  for (CPtrDListNode* n = m_contents->attributes.GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    if (!FindMatchingAttr(list, a, 0)) missing.push_back(a);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) AddFront(list, *it);
}

CAttribute* CSymbol::FindAttributeNamedLike(const char* name) const {
  for (CPtrDListNode* n = m_contents->attributes.GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    if (lstrcmpi(a->GetName(), name) == 0) return a;
  }
  return nullptr;
}

void CSymbol::GetPlacedExtent(const CSchPoint* pos, int rotation, int mirror, CSchRect* out) const {
  const CSchRect& e = m_contents->extent;
  CSchPoint zero;
  CSchPoint a(e.left - m_contents->origin.x, e.top - m_contents->origin.y);
  CSchPoint b(e.right - m_contents->origin.x, e.bottom - m_contents->origin.y);
  a.Transform(&zero, pos->x, pos->y, rotation, mirror);
  b.Transform(&zero, pos->x, pos->y, rotation, mirror);
  *out = CSchRect(a, b);
  out->Normalize();
}

int CSymbol::Draw(const CSchPoint*, int, int, const CSchRect*, int mode) {
  ++(mode ? m_contents->drawn : m_contents->erased);
  return 0;
}

CSymbol* MakeTestSymbol(const char* name, char type, const std::vector<std::pair<std::string, std::string>>& attrs,
                        const CSchRect& extent) {
  CSymbol* symbol = new CSymbol(name);
  symbol->GetContents()->type = type;
  symbol->GetContents()->extent = extent;
  for (const auto& [n, v] : attrs) {
    CAttribute* a = new CAttribute(n.c_str(), v.c_str());
    a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kSharedMask);
    symbol->GetContents()->attributes.AddTail(a);
  }
  return symbol;
}
