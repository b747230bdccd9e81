// Test definitions of the symbol: a name, a type letter, an origin, a box
// and a list of shared attributes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/strings.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/tests/support/test_objects.h"

CSymbol::CSymbol(const char* name) : m_contents(new Contents) { m_contents->name = name ? name : ""; }
CSymbol::~CSymbol() {
  for (CPtrDListNode* n = m_contents->attributes.GetHead(); n; n = n->next) delete static_cast<CAttribute*>(n->data);
  for (CSymbolPin* pin : m_contents->pins) delete pin;
  for (CGraphicItem* g : m_contents->graphics) delete g;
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

int CSymbol::FindPinAt(const CSchPoint* p, int tolerance, void** pin) const {
  for (CSymbolPin* candidate : m_contents->pins) {
    const CSchPoint& at = candidate->GetContents()->at;
    if (std::abs(at.x - p->x) <= tolerance && std::abs(at.y - p->y) <= tolerance) {
      *pin = candidate;
      return 1;
    }
  }
  return 0;
}

int CSymbol::GetPinCount() const { return static_cast<int>(m_contents->pins.size()); }
CSymbolPin* CSymbol::GetPin(int i) const {
  return i >= 0 && i < GetPinCount() ? m_contents->pins[static_cast<std::size_t>(i)] : nullptr;
}
void CSymbol::AddPin(CSymbolPin* pin) { m_contents->pins.push_back(pin); }
int CSymbol::RemovePin(CSymbolPin* pin) {
  const int i = IndexOfPin(pin);
  if (i >= 0) m_contents->pins.erase(m_contents->pins.begin() + i);
  return i;
}
int CSymbol::IndexOfPin(const CSymbolPin* pin) const {
  for (std::size_t i = 0; i < m_contents->pins.size(); ++i)
    if (m_contents->pins[i] == pin) return static_cast<int>(i);
  return -1;
}
CSymbolPin* CSymbol::FindPin(const char* name) const {
  if (!name) return nullptr;
  for (CSymbolPin* pin : m_contents->pins)
    if (lstrcmpi(pin->GetName(), name) == 0) return pin;
  return nullptr;
}
const char* CSymbol::GetPinInfo(int i, int* hidden, const char** ipin) const {
  CSymbolPin* pin = GetPin(i);
  if (!pin) return nullptr;
  if (hidden) *hidden = pin->GetContents()->hidden;
  if (ipin) *ipin = pin->GetContents()->ipin.empty() ? nullptr : pin->GetContents()->ipin.c_str();
  return pin->GetName();
}
const char* CSymbol::GetPinLabel(int i) const {
  CSymbolPin* pin = GetPin(i);
  return pin ? pin->GetName() : nullptr;
}
void CSymbol::GetPinPosition(int i, CSchPoint* out, int x, int y, int mirror, int rotation) const {
  CSymbolPin* pin = GetPin(i);
  if (pin && out) pin->GetPlacedPosition(out, &m_contents->origin, x, y, mirror, rotation);
}
int CSymbol::AssignResolved(const CSymbol& other, int) {
  m_contents->name = other.m_contents->name;
  m_contents->type = other.m_contents->type;
  m_contents->origin = other.m_contents->origin;
  m_contents->extent = other.m_contents->extent;
  m_contents->width = other.m_contents->width;
  m_contents->height = other.m_contents->height;
  m_contents->implementations = other.m_contents->implementations;
  for (CSymbolPin* pin : m_contents->pins) delete pin;
  m_contents->pins.clear();
  for (CSymbolPin* pin : other.m_contents->pins) {
    CSymbolPin* copy = new CSymbolPin(pin->GetName(), pin->GetContents()->type, nullptr);
    copy->AssignFrom(*pin);
    m_contents->pins.push_back(copy);
  }
  // A resolved copy owns copies of the attributes and graphics too.
  for (CPtrDListNode* n = m_contents->attributes.GetHead(); n; n = n->next) delete static_cast<CAttribute*>(n->data);
  m_contents->attributes.RemoveAll();
  for (CPtrDListNode* n = other.m_contents->attributes.GetHead(); n; n = n->next)
    m_contents->attributes.AddTail(new CAttribute(*static_cast<CAttribute*>(n->data)));
  for (CGraphicItem* g : m_contents->graphics) delete g;
  m_contents->graphics.clear();
  for (CGraphicItem* g : other.m_contents->graphics)
    if (CGraphicItem* copy = g->Clone()) m_contents->graphics.push_back(copy);
  return 0;
}
bool CSymbol::IsSameDefinition(const CSymbol* other) const { return other == this; }
void CSymbol::ReplaceAttribute(CAttribute* attr, int) {
  for (CPtrDListNode* n = m_contents->attributes.GetHead(); n;) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    n = n->next;
    if (lstrcmpi(a->GetName(), attr->GetName()) == 0) {
      RemoveItem(&m_contents->attributes, a);
      delete a;
    }
  }
  m_contents->attributes.AddTail(attr);
}
CGraphicItem* CSymbol::FindOutlineBox(int) const {
  if (m_contents->graphics.size() != 1) return nullptr;
  return dynamic_cast<CBoxItem*>(m_contents->graphics[0]);
}
void CSymbol::RemoveGraphic(CGraphicItem* item) {
  for (auto it = m_contents->graphics.begin(); it != m_contents->graphics.end(); ++it)
    if (*it == item) {
      m_contents->graphics.erase(it);
      return;
    }
}
void CSymbol::AddGraphic(CGraphicItem* item) { m_contents->graphics.push_back(item); }
int CSymbol::GetWidth() const { return m_contents->width; }
int CSymbol::GetHeight() const { return m_contents->height; }
void CSymbol::SetSize(int width, int height) {
  m_contents->width = width;
  m_contents->height = height;
  m_contents->extent = CSchRect(0, 0, width, height);
}
const char* CSymbol::GetImplementation(const char* view) const {
  for (const auto& [v, text] : m_contents->implementations)
    if (view && lstrcmpi(v.c_str(), view) == 0) return text.c_str();
  return nullptr;
}
const char* CSymbol::GetDefaultImplementation() const { return GetImplementation("DEFAULT"); }
void CSymbol::SetImplementation(const char* view, const char* text) {
  for (auto& [v, t] : m_contents->implementations)
    if (lstrcmpi(v.c_str(), view) == 0) {
      t = text ? text : "";
      return;
    }
  m_contents->implementations.emplace_back(view, text ? text : "");
}
void CSymbol::SetDefaultImplementation(const char* text) { SetImplementation("DEFAULT", text); }
const char* CSymbol::GetEntryName() const { return m_contents->entryName.c_str(); }
void CSymbol::SetEntryName(const char* name) { m_contents->entryName = name ? name : ""; }

// ---- symbol pins ----

CSymbolPin::CSymbolPin(const char* name, char type, const char* number) : m_contents(new Contents) {
  m_contents->name = name ? name : "";
  m_contents->type = type;
  m_contents->number = number ? number : "";
}
CSymbolPin::~CSymbolPin() {
  for (CPtrDListNode* n = m_contents->attributes.GetHead(); n; n = n->next) delete static_cast<CAttribute*>(n->data);
  delete m_contents;
}
const char* CSymbolPin::GetName() const { return m_contents->name.c_str(); }
void CSymbolPin::SetName(const char* name) { m_contents->name = name ? name : ""; }
CPtrDList* CSymbolPin::GetAttributes() const { return &m_contents->attributes; }
void CSymbolPin::AssignFrom(const CSymbolPin& copy) {
  const Contents& c = *copy.m_contents;
  m_contents->name = c.name;
  m_contents->type = c.type;
  m_contents->number = c.number;
  m_contents->hidden = c.hidden;
  m_contents->ipin = c.ipin;
  m_contents->direction = c.direction;
  m_contents->shape = c.shape;
  m_contents->at = c.at;
  if (c.nameText)
    m_contents->nameText = std::make_unique<CTextItem>(*c.nameText);
  else
    m_contents->nameText.reset();
  for (CPtrDListNode* n = m_contents->attributes.GetHead(); n; n = n->next) delete static_cast<CAttribute*>(n->data);
  m_contents->attributes.RemoveAll();
  for (CPtrDListNode* n = c.attributes.GetHead(); n; n = n->next)
    m_contents->attributes.AddTail(new CAttribute(*static_cast<CAttribute*>(n->data)));
}
void CSymbolPin::GetPlacedPosition(CSchPoint* out, const CSchPoint* symbolOrigin, int x, int y, int mirror,
                                   int rotation) const {
  CSchPoint zero;
  CSchPoint p(m_contents->at.x - (symbolOrigin ? symbolOrigin->x : 0),
              m_contents->at.y - (symbolOrigin ? symbolOrigin->y : 0));
  p.Transform(&zero, x, y, rotation, mirror);
  *out = p;
}
CTextItem* CSymbolPin::HitTestName(const CSchPoint*, int, SchHitRecord*) { return nullptr; }
void CSymbolPin::MoveBy(const CSchPoint& offset) {
  m_contents->at.x += offset.x;
  m_contents->at.y += offset.y;
}
void CSymbolPin::SetErcType(char letter) { m_contents->type = letter; }
void CSymbolPin::SetFloat(char) {}
int CSymbolPin::Draw(const CSchPoint*, const CSchPoint*, int, int, int, int) { return 0; }
int CSymbolPin::Erase(const CSchPoint*, const CSchPoint*, int, int, int) { return 0; }
int CSymbolPin::DrawMoved(const CSchPoint*, const CSchPoint*, int, int) { return 0; }
int CSymbolPin::EraseMoved(const CSchPoint*, const CSchPoint*, int, int) { return 0; }
int CSymbolPin::Invalidate(const CSchPoint*, const CSchPoint*, int, int) { return 0; }

CSymbolPin* AddTestPin(CSymbol* symbol, const char* name, int x, int y, char type, int hidden) {
  CSymbolPin* pin = new CSymbolPin(name, type, nullptr);
  pin->GetContents()->at = CSchPoint(x, y);
  pin->GetContents()->hidden = hidden;
  symbol->AddPin(pin);
  return pin;
}

int CSymbol::Draw(const CSchPoint*, int, int, const CSchRect*, int mode) {
  ++(mode ? m_contents->drawn : m_contents->erased);
  return 0;
}
int CSymbol::DrawHighlighted(const CSchPoint* pos, int, int, int on, int element) {
  m_contents->highlights.push_back({*pos, on, element});
  return 0;
}
// The test symbol's drawing is its box: the distance to the nearest edge of
// the placed box, inside or out.
int CSymbol::HitDistance(const CSchPoint* p, const CSchPoint* pos, int rotation, int mirror) const {
  CSchRect r;
  GetPlacedExtent(pos, rotation, mirror, &r);
  const double dx = p->x < r.left ? r.left - p->x : p->x > r.right ? p->x - r.right : 0;
  const double dy = p->y < r.top ? r.top - p->y : p->y > r.bottom ? p->y - r.bottom : 0;
  if (dx > 0 || dy > 0) return static_cast<int>(std::lround(std::sqrt(dx * dx + dy * dy)));
  return std::min({p->x - r.left, r.right - p->x, p->y - r.top, r.bottom - p->y});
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
