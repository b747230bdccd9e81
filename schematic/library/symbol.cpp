// The symbol definition: construction, copies, the AKO link, attributes and
// views (with the lists as the editor changes them), pins, graphics and its
// drawing at a placement.
#include "schematic/library/symbol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/pathname.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/sheets/part_dialog_seam.h"

namespace {

// Holds a symbol's attributes, views, pins and graphics and places them on a sheet. A symbol
// either owns its pin and graphic vectors or, once SetAkoBase has bound it, points at those of its
// base; m_akoBase tells which, and freeing code must ask it first. Attributes and views are always
// the symbol's own objects, with those taken from the base marked kNotWritten so that they can be
// removed again. Extent, drawing and hit test turn a position into one shared offset and anchor,
// so they agree on where the symbol lies.
CAttribute* AttrAt(CPtrDListNode* n) { return static_cast<CAttribute*>(n->data); }

void DeleteAll(CPtrDList* list) {
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) delete AttrAt(n);
  list->RemoveAll();
}

void CopyAll(CPtrDList* to, const CPtrDList& from) {
  // The target is emptied before the source is read, so the two must not be the same list.
  DeleteAll(to);
  for (CPtrDListNode* n = from.GetHead(); n; n = n->next) to->AddTail(new CAttribute(*AttrAt(n)));
}

// Appends, in from's order, copies flagged 0x8 of the entries of from whose
// name to does not hold.
void InheritMissing(CPtrDList* to, const CPtrDList& from) {
  // Copies are gathered first and appended afterwards, so the name test sees the list as it was:
  // two entries of the same name in from are both taken over.
  std::vector<CAttribute*> collected;
  for (CPtrDListNode* n = from.GetHead(); n; n = n->next)
    if (!FindAttrByName(to, AttrAt(n)->GetName(), 0)) {
      CAttribute* copy = new CAttribute(*AttrAt(n));
      copy->SetAttrFlags(copy->GetAttrFlags() | CAttribute::kNotWritten);
      collected.push_back(copy);
    }
  for (CAttribute* a : collected) to->AddTail(a);
}

void DeleteInherited(CPtrDList* list) {
  for (CPtrDListNode* n = list->GetHead(); n;) {
    CAttribute* a = AttrAt(n);
    // The next node is fetched before the current one is removed from the list.
    n = n->next;
    if (a->GetAttrFlags() & CAttribute::kNotWritten) {
      RemoveItem(list, a);
      delete a;
    }
  }
}

SymbolReportFunction g_report = nullptr;

ImplementationChooser g_chooser = nullptr;

// No implementation at all: an empty value or the placeholder "*".
bool IsNoImplementation(const char* value) { return !value || !*value || lstrcmpi(value, "*") == 0; }

constexpr int kErrNoViews = 3240;  // "No views "

// The name of the attribute that holds a hidden pin's net, as long as the
// pin's name asks.
std::string IpinAttributeName(const char* pinName) { return std::string("ipin(") + pinName + ")"; }

}  // namespace

SymbolReportFunction SetSymbolReportFunction(SymbolReportFunction report) {
  // The former function is handed back so that a caller can put it in place again later.
  SymbolReportFunction previous = g_report;
  g_report = report;
  return previous;
}

// Used by the text reader too.
int ReportSymbolFailure(int code, const char* detail, const char* path) {
  return g_report ? g_report(code, detail, path ? path : "") : ReportLibraryError(code, detail, path ? path : "");
}

// A new symbol owns two empty vectors. Other methods use m_pins and m_graphics without a null
// test, so both must always point at something.
CSymbol::CSymbol(const char* name)
    : m_name(name ? name : ""), m_pins(new std::vector<CSymbolPin*>), m_graphics(new std::vector<CGraphicItem*>) {}

CSymbol::~CSymbol() {
  ClearDataSheet(m_displayElement);
  FreeOwnedShapes();
  // With a base bound, the vectors belong to the base and are left alone. The base therefore has
  // to outlive any use of this symbol's pins and graphics.
  if (!m_akoBase) {
    delete m_pins;
    delete m_graphics;
  }
  DeleteAll(&m_attributes);
  DeleteAll(&m_views);
}

void CSymbol::FreeOwnedShapes() {
  // Deleting shared items would leave the base with dangling pointers. For an own set the items go
  // but the vectors stay, ready to be filled again.
  if (m_akoBase) return;
  for (CSymbolPin* pin : *m_pins) delete pin;
  m_pins->clear();
  for (CGraphicItem* g : *m_graphics) delete g;
  m_graphics->clear();
}

void CSymbol::CopyLists(const CSymbol& other) {
  CopyAll(&m_attributes, other.m_attributes);
  CopyAll(&m_views, other.m_views);
  m_state = other.m_state;
  // Only the block mark is taken from the other symbol's flags. The symbol's name and its AKO name
  // are not copied here at all.
  m_flags = (m_flags & ~kBlockMark) | (other.m_flags & kBlockMark);
  m_displayElement = other.m_displayElement;
  m_type = other.m_type;
  m_description = other.m_description;
  m_origin = other.m_origin;
  m_width = other.m_width;
  m_height = other.m_height;
  m_versionMajor = other.m_versionMajor;
  m_versionMinor = other.m_versionMinor;
}

int CSymbol::AssignFrom(const CSymbol& other) {
  if (&other == this) return 0;
  // Must come first: it gives the symbol vectors of its own. Without it the loop below would
  // delete the graphics of the base.
  if (m_akoBase) ReleaseAkoBase(false);
  CopyLists(other);
  for (CGraphicItem* g : *m_graphics) delete g;
  m_graphics->clear();
  for (CGraphicItem* g : *other.m_graphics)
    if (CGraphicItem* copy = g->Clone()) m_graphics->push_back(copy);
  // Pins are added behind those already present, while the graphics above were replaced.
  // AssignResolved empties the symbol beforehand. A source with a base is flattened, since its
  // shared pins are cloned into own ones.
  for (CSymbolPin* pin : *other.m_pins) m_pins->push_back(pin->Clone());
  m_akoBase = nullptr;
  return 0;
}

int CSymbol::AssignResolved(const CSymbol& other, int, CSymbolLibraryLink* library) {
  if (&other == this) return 0;
  if (!other.m_akoBase) {
    // A plain copy: the pins replace the symbol's own.
    if (m_akoBase) ReleaseAkoBase(false);
    FreeOwnedShapes();
    return AssignFrom(other);
  }
  if (m_akoBase) ReleaseAkoBase(false);
  CopyLists(other);
  // The source's inherited entries were copied along with its own. They are dropped because
  // SetAkoBase inherits afresh from the base, and an old copy would count as the symbol's own
  // entry of that name.
  DeleteInherited(&m_attributes);
  DeleteInherited(&m_views);
  return SetAkoBase(other.m_akoName.c_str(), library, other.m_akoBase);
}

bool CSymbol::SetType(char letter) {
  // The letter x is stored as g, so later tests of m_type see just g.
  if (letter == 'x') letter = 'g';
  const int element = ElementOfType(letter);
  // An unknown letter leaves type, element and graphics unchanged.
  if (element < 0) return false;
  m_type = letter;
  m_displayElement = element;
  const CDisplayAttrs* set = &GetDisplayMap().GetItem(element).m_attrs;
  // Graphics other than text take the defaults of the new element. With a base bound these are the
  // base's items.
  for (CGraphicItem* g : *m_graphics)
    if (g->GetItemKind() != ITEMKIND_TEXT) g->GetAttrRef().SetDefaults(set);
  return true;
}

int CSymbol::ElementOfType(char letter) {
  switch (letter) {
    case 'a': return DE_ANN_GRAPHICS;
    case 'e': case 'j': case 'v': return DE_MARKER;
    case 'g': case 'h': case 'o': case 'x': return DE_PORT;
    case 'k': return DE_TITLEBLOCK;
    case 's': return DE_STIMULUS;
    case 'b': case 'c': case 'd': case 'i': case 'm': case 'n': case 'p': case 'r': case 't': return DE_SYMBOLS;
    default: return -1;
  }
}

void CSymbol::SetSize(int width, int height) {
  m_width = width;
  m_height = height;
}

void CSymbol::SetVersion(int major, int minor) {
  m_versionMajor = static_cast<std::int16_t>(major);
  m_versionMinor = static_cast<std::int16_t>(minor);
}

void CSymbol::SetBlock(bool on) { m_flags = on ? (m_flags | kBlockMark) : (m_flags & ~kBlockMark); }

// ---- AKO base ----

int CSymbol::SetAkoBase(const char* baseName, CSymbolLibraryLink* library, CSymbol* base) {
  CSymbol* found = base;
  // A library together with a name decides over the base passed in: if the lookup gives another
  // symbol, or none, that answer is used. Without a library or a name the given base is taken as
  // it is.
  if (library && baseName && (!base || library->FindSymbol(baseName) != base)) found = library->FindSymbol(baseName);
  if (!found) {
    // A base that cannot be bound leaves the symbol as it was: dropping its
    // own pins and graphics here would leave nothing to share them with.
    ReportSymbolFailure(kErrBaseUnreadable, baseName ? baseName : "", library ? library->GetPath() : "");
    return kErrBaseUnreadable;
  }
  m_akoName = baseName && baseName[0] ? baseName : found->GetName();
  // The order matters. Releasing an old base first gives the symbol its own empty vectors, so the
  // deletes below never hit shared ones. FreeOwnedShapes must run before m_akoBase is set, because
  // it does nothing once a base is bound.
  if (m_akoBase) ReleaseAkoBase(false);
  FreeOwnedShapes();
  m_akoBase = found;
  // An own attribute or view wins over one of the same name in the base; just the missing names
  // are copied.
  InheritMissing(&m_attributes, found->m_attributes);
  InheritMissing(&m_views, found->m_views);
  delete m_pins;
  delete m_graphics;
  // The vectors are shared from here on: adding or removing a pin through this symbol changes the
  // base and its other derived symbols. Size, origin and display element are copies and do not
  // follow later changes of the base.
  m_pins = found->m_pins;
  m_graphics = found->m_graphics;
  m_width = found->m_width;
  m_height = found->m_height;
  m_origin = found->m_origin;
  m_displayElement = found->m_displayElement;
  return 0;
}

int CSymbol::ReleaseAkoBase(bool clearName) {
  if (m_akoBase) {
    DeleteInherited(&m_attributes);
    DeleteInherited(&m_views);
    // The old vectors still belong to the base, so they are replaced without being deleted. The
    // symbol ends up with no pins or graphics, not with copies of them.
    m_pins = new std::vector<CSymbolPin*>;
    m_graphics = new std::vector<CGraphicItem*>;
    m_displayElement = DE_SYMBOLS;
    m_origin = CSchPoint();
    m_width = 0;
    m_height = 0;
  }
  m_akoBase = nullptr;
  // Keeping the name lets a caller bind the same base again later.
  if (clearName) m_akoName.clear();
  return 0;
}

// ---- attributes and views ----

void CSymbol::AddMissingAttributes(CPtrDList* list) const {
  std::vector<CAttribute*> missing;
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next)
    if (!FindMatchingAttr(list, AttrAt(n), 0)) missing.push_back(AttrAt(n));
  // Walks backwards because each entry goes to the front: with A and B missing, B is put in first
  // and A before it, which keeps the symbol's order.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) AddFront(list, *it);
}

CAttribute* CSymbol::FindAttributeNamedLike(const char* name) const { return FindAttrByName(&m_attributes, name, 0); }

CAttribute* CSymbol::FindAttributeOfKind(int index) const {
  // The index counts only on an attribute flagged kWellKnown; others are passed over even if their
  // index fits.
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next)
    if ((AttrAt(n)->GetAttrFlags() & CAttribute::kWellKnown) && AttrAt(n)->GetIndex() == index) return AttrAt(n);
  return nullptr;
}

void CSymbol::ReplaceAttribute(CAttribute* attr, int) {
  for (CPtrDListNode* n = m_attributes.GetHead(); n;) {
    CAttribute* a = AttrAt(n);
    n = n->next;
    // Removes each attribute of that name, in any case, and then takes ownership of attr. attr
    // must not be in the list already, or it would be deleted here and appended afterwards.
    if (lstrcmpi(a->GetName(), attr->GetName()) == 0) {
      RemoveItem(&m_attributes, a);
      delete a;
    }
  }
  m_attributes.AddTail(attr);
}

CAttribute* CSymbol::FindIpinAttribute(const char* pinName) const {
  if (!pinName) return nullptr;
  // For the pin "VCC" the attribute looked up is "ipin(VCC)".
  return FindAttrByName(&m_attributes, IpinAttributeName(pinName).c_str(), 0);
}

const char* CSymbol::GetImplementation(const char* view) const {
  CAttribute* a = view ? FindAttrByName(&m_views, view, 0) : nullptr;
  // Null means that there is no such view, "" that the view exists without a value.
  return a ? (a->GetValue() ? a->GetValue() : "") : nullptr;
}

const char* CSymbol::GetDefaultImplementation() const { return GetImplementation("DEFAULT"); }

void CSymbol::SetImplementation(const char* view, const char* text) {
  if (!view) return;
  if (CAttribute* a = FindAttrByName(&m_views, view, 0)) {
    a->SetValue(text ? text : "");
    return;
  }
  CAttribute* a = new CAttribute(view, text ? text : "");
  a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kInstance);
  m_views.AddTail(a);
}

void CSymbol::SetDefaultImplementation(const char* text) { SetImplementation("DEFAULT", text); }

// ---- pins ----

int CSymbol::GetPinCount() const { return static_cast<int>(m_pins->size()); }

CSymbolPin* CSymbol::GetPin(int i) const {
  return i >= 0 && i < GetPinCount() ? (*m_pins)[static_cast<std::size_t>(i)] : nullptr;
}

void CSymbol::AddPin(CSymbolPin* pin) {
  // The test is for the same object, not the same name, so two pins may share a name.
  if (pin && IndexOfPin(pin) < 0) m_pins->push_back(pin);
}

int CSymbol::RemovePin(CSymbolPin* pin) {
  const int i = IndexOfPin(pin);
  // The pin is unlinked but not deleted, and the caller takes it over. The answer is its former
  // index, or -1 when it was not there.
  if (i >= 0) m_pins->erase(m_pins->begin() + i);
  return i;
}

int CSymbol::IndexOfPin(const CSymbolPin* pin) const { return ::FindPinIndex(*m_pins, pin); }

int FindPinIndex(const std::vector<CSymbolPin*>& pins, const CSymbolPin* pin) {
  for (std::size_t i = 0; i < pins.size(); ++i)
    if (pins[i] == pin) return static_cast<int>(i);
  return -1;
}

int AddPinOnce(std::vector<CSymbolPin*>* pins, CSymbolPin* pin) {
  if (!pins || !pin || FindPinIndex(*pins, pin) >= 0) return 0;
  pins->push_back(pin);
  return 1;
}

CSymbolPin* CSymbol::FindPin(const char* name) const {
  if (!name) return nullptr;
  for (CSymbolPin* pin : *m_pins)
    if (lstrcmpi(pin->GetName(), name) == 0) return pin;
  return nullptr;
}

const char* CSymbol::GetPinInfo(int i, int* hidden, const char** ipin) const {
  CSymbolPin* pin = GetPin(i);
  if (!pin) return nullptr;
  if (hidden) *hidden = pin->IsHidden();
  // The net is looked up only when hidden is asked for as well; otherwise *ipin is not written.
  if (hidden && ipin) {
    *ipin = nullptr;
    if (CAttribute* a = FindIpinAttribute(pin->GetName())) *ipin = a->GetValue();
  }
  return pin->GetName();
}

const char* CSymbol::GetPinLabel(int i) const {
  CSymbolPin* pin = GetPin(i);
  return pin ? pin->GetName() : nullptr;
}

int CSymbol::GetPinPosition(int i, CSchPoint* out, int x, int y, int mirror, int rotation) const {
  CSymbolPin* pin = GetPin(i);
  if (!pin) return 2;
  CSchPoint at = pin->GetLocalPosition();
  // The position is taken relative to the origin before it is transformed: a pin at (30,10) with
  // the origin at (10,10) enters as (20,0). *out is written only when 0 is returned; 2 means no
  // such pin, 1 a failed transformation.
  CSchPoint p(at.x - m_origin.x, at.y - m_origin.y);
  const CSchPoint zero;
  if (p.Transform(&zero, x, y, rotation, mirror)) return 1;
  if (out) *out = p;
  return 0;
}

int CSymbol::FindPinAt(const CSchPoint* p, int tolerance, void** pin) const {
  for (CSymbolPin* candidate : *m_pins) {
    const CSchPoint at = candidate->GetLocalPosition();
    // The tolerance spans a square: with 5, a point off by 5 in both directions still hits. p is
    // in the symbol's own coordinates, the first pin in list order wins, and *pin stays untouched
    // on a miss.
    if (std::abs(at.x - p->x) <= tolerance && std::abs(at.y - p->y) <= tolerance) {
      *pin = candidate;
      return 1;
    }
  }
  return 0;
}

// Compares the vectors themselves, so it holds between a base and its derived symbols and between
// two symbols of one base, but not for equal copies.
bool CSymbol::SharesPinsWith(const CSymbol* other) const { return other && other->m_pins == m_pins; }

// ---- graphics ----

int CSymbol::GetGraphicCount() const { return static_cast<int>(m_graphics->size()); }

CGraphicItem* CSymbol::GetGraphic(int i) const {
  return i >= 0 && i < GetGraphicCount() ? (*m_graphics)[static_cast<std::size_t>(i)] : nullptr;
}

void CSymbol::RemoveGraphic(CGraphicItem* item) {
  auto it = std::find(m_graphics->begin(), m_graphics->end(), item);
  // Unlinks without deleting; the item passes to the caller.
  if (it != m_graphics->end()) m_graphics->erase(it);
}

void CSymbol::AddGraphic(CGraphicItem* item) {
  if (item) m_graphics->push_back(item);
}

CGraphicItem* CSymbol::FindBodyBox(int anyBox) const {
  if (!m_graphics || m_graphics->empty()) return nullptr;
  // In the strict case the box has to be the symbol's only graphic. Otherwise the search runs from
  // the back and the last box in the list is taken.
  if (!anyBox) return m_graphics->size() == 1 ? dynamic_cast<CBoxItem*>((*m_graphics)[0]) : nullptr;
  for (auto it = m_graphics->rbegin(); it != m_graphics->rend(); ++it)
    if (CBoxItem* box = dynamic_cast<CBoxItem*>(*it)) return box;
  return nullptr;
}

void CSymbol::SortGraphicsByArea() {
  auto area = [](CGraphicItem* g) {
    int l = 0, t = 0, r = 0, b = 0;
    g->GetBounds(&l, &t, &r, &b);
    // Widened before subtracting, so large coordinates overflow neither the difference nor the
    // product.
    return std::llabs(static_cast<long long>(r) - l) * std::llabs(static_cast<long long>(b) - t);
  };
  // The largest item comes first and is therefore drawn first, leaving smaller ones visible on top
  // of it. Items of equal area keep their order.
  std::stable_sort(m_graphics->begin(), m_graphics->end(),
                   [&](CGraphicItem* a, CGraphicItem* b) { return area(a) > area(b); });
}

// ---- drawing ----

namespace {

// The offset and anchor that place symbol point q at pos + turn(q - origin).
struct Placement {
  CSchPoint offset;
  CSchPoint anchor;
};

Placement PlacementOf(const CSchPoint* pos, const CSchPoint& origin) {
  const CSchPoint p = pos ? *pos : CSchPoint();
  // With pos (100,50) and origin (10,10) the offset is (90,40), so the origin itself lands on pos.
  // A null pos counts as (0,0).
  return {CSchPoint(p.x - origin.x, p.y - origin.y), origin};
}

}  // namespace

void CSymbol::GetPlacedExtent(const CSchPoint* pos, int rotation, int mirror, CSchRect* out) const {
  const Placement at = PlacementOf(pos, m_origin);
  CSchRect r;
  bool any = false;
  for (CGraphicItem* g : *m_graphics) {
    int l = 0, t = 0, rt = 0, b = 0;
    if (!g->GetBounds(&l, &t, &rt, &b)) continue;
    CSchRect box(CGraphicItem::PlacePoint(CSchPoint(l, t), &at.offset, &at.anchor, rotation, mirror),
                 CGraphicItem::PlacePoint(CSchPoint(rt, b), &at.offset, &at.anchor, rotation, mirror));
    // Turning or mirroring can swap the placed corners, so the rectangle is put in order before it
    // is merged.
    box.Normalize();
    // The first box replaces the initial rectangle; a union with that one would count an area that
    // nothing occupies.
    if (!any) r = box; else r.Union(&box);
    any = true;
  }
  for (CSymbolPin* pin : *m_pins) {
    CSchPoint p, e;
    pin->GetEnds(&at.offset, &at.anchor, rotation, mirror, &p, &e);
    CSchRect seg(p, e);
    seg.Normalize();
    if (!any) r = seg; else r.Union(&seg);
    any = true;
  }
  // A symbol with no measurable graphics and no pins gets the area from (0,0) to its width and
  // height, placed in the same way.
  if (!any) {
    r = CSchRect(CGraphicItem::PlacePoint(CSchPoint(0, 0), &at.offset, &at.anchor, rotation, mirror),
                 CGraphicItem::PlacePoint(CSchPoint(m_width, m_height), &at.offset, &at.anchor, rotation, mirror));
    r.Normalize();
  }
  *out = r;
}

int CSymbol::Draw(const CSchPoint* pos, int rotation, int mirror, const CSchRect* clip, int mode) {
  // Mode 0 erases the symbol; other values draw it in its own colours and without pin numbers.
  if (!mode) {
    if (!GetCurrentOutputDevice()) return 0;
    const Placement at = PlacementOf(pos, m_origin);
    for (CGraphicItem* g : *m_graphics) g->Erase(&at.offset, &at.anchor, rotation, mirror);
    for (CSymbolPin* pin : *m_pins) pin->Erase(&at.offset, &at.anchor, rotation, mirror, DE_BACKGROUND);
    return 0;
  }
  return DrawPlaced(pos, rotation, mirror, clip, DE_SYMBOLS, nullptr);
}

int CSymbol::DrawPlaced(const CSchPoint* pos, int rotation, int mirror, const CSchRect* clip, int element,
                        const std::vector<const char*>* pinNumbers) {
  if (!GetCurrentOutputDevice()) return 0;
  const Placement at = PlacementOf(pos, m_origin);
  for (CGraphicItem* g : *m_graphics) {
    // DE_SYMBOLS, or an element outside the table, leaves the items with their own attributes. The
    // range test also guards the table lookup below.
    if (element == DE_SYMBOLS || element < 0 || element >= DISPLAY_ELEMENT_COUNT) {
      g->Draw(&at.offset, &at.anchor, rotation, mirror, 1, 0, 1, clip);
    } else {
      // The body takes the element's line colour; everything else stays the
      // item's own.
      CDisplayAttrs attrs = g->GetEffectiveAttrs();
      attrs.m_lineColor = GetDisplayMap().GetItem(element).m_attrs.m_lineColor;
      g->DrawWith(attrs, &at.offset, &at.anchor, rotation, mirror, 1, 0, 1, clip);
    }
  }
  std::size_t i = 0;
  for (CSymbolPin* pin : *m_pins) {
    // Numbers go with pins by position in the list. If the list is null or too short, the
    // remaining pins are drawn with a null number.
    const char* number = pinNumbers && i < pinNumbers->size() ? (*pinNumbers)[i] : nullptr;
    pin->DrawPin(&at.offset, &at.anchor, rotation, mirror, DE_PIN, 0, 0, number, clip);
    ++i;
  }
  return 0;
}

int CSymbol::HitDistance(const CSchPoint* p, const CSchPoint* pos, int rotation, int mirror) const {
  const Placement at = PlacementOf(pos, m_origin);
  int best = CHitInfo::kFar;
  for (CGraphicItem* g : *m_graphics) best = std::min(best, g->Distance(*p, &at.offset, &at.anchor, rotation, mirror));
  for (CSymbolPin* pin : *m_pins) {
    CSchPoint a, e;
    pin->GetEnds(&at.offset, &at.anchor, rotation, mirror, &a, &e);
    CSchRect seg(a, e);
    best = std::min(best, seg.SegmentDistance(p));
  }
  // Reached when no graphic or pin gave a nearer distance, for instance in an empty symbol. The
  // distance to the placed extent is used then, so the symbol can still be picked.
  if (best == CHitInfo::kFar) {
    CSchRect r;
    GetPlacedExtent(pos, rotation, mirror, &r);
    best = r.DistanceTo(p);
  }
  return best;
}

// ---- the attribute and implementation lists as the editor changes them ----

ImplementationChooser SetImplementationChooser(ImplementationChooser chooser) {
  ImplementationChooser previous = g_chooser;
  g_chooser = chooser;
  return previous;
}

int CSymbol::RemoveAttribute(CAttribute* attr) {
  if (!attr) return 1;
  // The list's matching entry is deleted, which need not be the object passed in. If it is, the
  // caller's pointer is dead after a return of 0.
  CAttribute* match = FindMatchingAttr(&m_attributes, attr, 0);
  if (!match) return 1;
  RemoveItem(&m_attributes, match);
  delete match;
  return 0;
}

// Adds what the type letter asks for and leaves existing values alone, so it may run again on the
// same symbol. Types without a case below get nothing.
void CSymbol::EnsureTypeAttributes() {
  // One required attribute: created when missing (flag 0x10, then the
  // extra set and cleared bits), given its index when it is the symbol's
  // own; inherited attributes stay as they are.
  auto ensure = [this](int index, const char* value, int display, std::uint32_t set, std::uint32_t clear) {
    const CWellKnownAttr* row = CAttribute::WellKnownRow(index);
    CAttribute* a = FindAttrByName(&m_attributes, row->name, 0);
    if (!a) {
      a = new CAttribute(index, value, display);
      // The cleared bits are applied last and so win over the set ones, including bits that the
      // constructor gave.
      a->SetAttrFlags((a->GetAttrFlags() | CAttribute::kFromSymbol | set) & ~clear);
      m_attributes.AddTail(a);
    }
    // An inherited entry is left alone because it is a copy of the base's attribute.
    if (!(a->GetAttrFlags() & CAttribute::kNotWritten)) {
      a->Recognize(nullptr, nullptr);
      a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kWellKnown);
    }
    return a;
  };
  auto label = [&] {
    ensure(CAttribute::WK_LABEL, "", 0, CAttribute::kChangeable | CAttribute::kWellKnown | CAttribute::kInstance, 0);
  };
  auto component = [&] {
    ensure(CAttribute::WK_REFDES, "U?", DE_REFDES, 0, 0);
    CAttribute* part = ensure(CAttribute::WK_PART, "", DE_SYMNAMES, 0, CAttribute::kChangeable);
    // A position of (0,0) is taken as not placed yet. With a height of 40 the part name moves to
    // (0,50); one placed elsewhere stays.
    if (part->GetAttrFlags() & CAttribute::kFromSymbol && part->GetPosition()->x == 0 &&
        part->GetPosition()->y == 0)
      part->SetPosition(CSchPoint(0, m_height + 10));
    ensure(CAttribute::WK_MODEL, "", 0, 0, CAttribute::kChangeable);
    ensure(CAttribute::WK_TEMPLATE, "", 0, 0, CAttribute::kChangeable);
  };
  switch (m_type) {
    case 'e': ensure(CAttribute::WK_MARKERTYPE, "NODE", 0, 0, 0); break;
    case 'g':
    case 'o': label(); break;
    case 'h':
      ensure(CAttribute::WK_ERC, "", DE_ATTRIBUTES, CAttribute::kChangeable | CAttribute::kInstance, 0);
      label();
      break;
    case 's':
      // A symbol of this type gets one attribute more and then the same set as type p.
      ensure(CAttribute::WK_SIMULATIONONLY, "", DE_ATTRIBUTES, 0, CAttribute::kChangeable);
      component();
      break;
    case 'p': component(); break;
    default: break;
  }
}

void CSymbol::SetIpinAttribute(const char* pinName, const char* value, bool remove) {
  if (!pinName) return;
  const std::string name = IpinAttributeName(pinName);
  if (CAttribute* a = FindAttrByName(&m_attributes, name.c_str(), 0)) {
    // An existing attribute is either deleted or given the new value. A missing one is created,
    // unless removal was asked for, when nothing happens.
    if (remove) {
      RemoveItem(&m_attributes, a);
      delete a;
    } else {
      a->SetValue(value ? value : "");
    }
    return;
  }
  if (remove) return;
  CAttribute* a = new CAttribute(name.c_str(), value ? value : "");
  a->SetElementPair(0, a->GetLastElement());
  a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kFromSymbol);
  a->GetAttrRef().SetDefaults(&GetDisplayMap().GetItem(0).m_attrs);
  m_attributes.AddTail(a);
}

void CSymbol::CopyAttributesTo(CPtrDList* attributes, CPtrDList* implementations) const {
  // The target lists receive copies of their own and lose what they held, so they can be edited
  // without touching the symbol. A null list is skipped.
  if (attributes) CopyAll(attributes, m_attributes);
  if (implementations) CopyAll(implementations, m_views);
}

void CSymbol::SetAttributes(CPtrDList* list) {
  DeleteAll(&m_attributes);
  if (!list) return;
  // The objects themselves move over, and the caller's list is emptied below so that they have one
  // owner. A null list leaves the symbol without attributes. The list must not be the symbol's
  // own, which has just been emptied.
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) m_attributes.AddTail(n->data);
  list->RemoveAll();
}

int CSymbol::AddGraphicsOf(const CSymbol& other, std::vector<CGraphicItem*>* selection) {
  // Adding a symbol to itself would grow the vector while the loop runs over it.
  if (&other == this) return 0;
  int count = 0;
  for (CGraphicItem* g : *other.m_graphics) {
    CGraphicItem* copy = g->Clone();
    if (!copy) continue;
    m_graphics->push_back(copy);
    if (selection) {
      copy->SetStateWord(copy->GetStateWord() | 1);
      selection->push_back(copy);
      // Counts the copies put into the selection, so the answer is 0 when no selection is given,
      // although the graphics were added.
      ++count;
    }
  }
  return count;
}

int CSymbol::ChooseImplementation(std::string* value, char* view, int viewSize) const {
  // Cleared at once, so a failed call leaves an empty value; view is written only on success.
  if (value) value->clear();
  const int count = m_views.GetCount();
  CAttribute* chosen = nullptr;
  if (count == 0) return kErrNoViews;
  if (count == 1) {
    chosen = AttrAt(m_views.GetHead());
    // A single view with the placeholder "*" counts as no view. A single view with an empty value
    // is accepted and gives "".
    if (chosen->GetValue() && std::strcmp(chosen->GetValue(), "*") == 0) return kErrNoViews;
  } else {
    const int pick = g_chooser ? g_chooser(m_views) : -1;
    // Without a chooser, or with a pick outside the list, the answer is -1, distinct from
    // kErrNoViews.
    if (pick < 0 || pick >= count) return -1;
    CPtrDListNode* n = m_views.GetHead();
    for (int i = 0; i < pick; ++i) n = n->next;
    chosen = AttrAt(n);
  }
  if (value) *value = chosen->GetValue() ? chosen->GetValue() : "";
  if (view && viewSize > 0) std::snprintf(view, static_cast<size_t>(viewSize), "%s", chosen->GetName());
  return 0;
}

bool CSymbol::HasImplementation() const {
  // One usable view is enough, and views inherited from the base count too.
  for (CPtrDListNode* n = m_views.GetHead(); n; n = n->next)
    if (!IsNoImplementation(AttrAt(n)->GetValue())) return true;
  return false;
}

int CSymbol::RelocateImplementations(const char* path, const char* reference) {
  char previous[MAX_PATH] = "";
  GetCurrentDirectory(sizeof previous, previous);
  const CString folder = path && *path ? PathGetDriveDir(path) : CString();
  const bool moved = !folder.IsEmpty() && PathCompare(folder, previous) != 0;
  // Lets relative values be completed from the folder of path. The current directory belongs to
  // the whole process, so it is put back after the loop.
  if (moved) SetCurrentDirectory(folder);
  const CString referenceFolder = PathGetDriveDir(reference ? reference : "");
  int count = 0;
  for (CPtrDListNode* n = m_views.GetHead(); n; n = n->next) {
    CAttribute* a = AttrAt(n);
    if (!a->GetValue() || !*a->GetValue()) continue;
    const CString full = CPathName(a->GetValue()).GetFullPath();
    const bool local = !referenceFolder.IsEmpty() && lstrcmpi(PathGetDriveDir(full), referenceFolder) == 0;
    // A file in the reference's folder keeps just its file name, others get the full path. With
    // the reference C:\lib\a.slb, C:\lib\b.sch becomes "b.sch" while C:\old\b.sch stays whole.
    a->SetValue(local ? PathGetFileName(full) : full);
    ++count;
  }
  if (moved) SetCurrentDirectory(previous);
  return count;
}

int CSymbol::CollectSchematicNames(std::vector<std::string>* names) const {
  if (!names) return 0;
  int count = 0;
  for (CPtrDListNode* n = m_views.GetHead(); n; n = n->next) {
    const char* value = AttrAt(n)->GetValue();
    // Empty values, values beginning with '*' and those HasDslExtension accepts are left out.
    if (!value || !*value || *value == '*' || HasDslExtension(value)) continue;
    bool known = false;
    // Compares with names the caller already had in the list too, so one list can be filled from
    // several symbols without repeats. The answer counts just the names added by this call.
    for (const std::string& name : *names) known = known || PathCompare(name.c_str(), value) == 0;
    if (known) continue;
    names->push_back(value);
    ++count;
  }
  return count;
}

// The list editors are the editor's dialogs, reached through the part
// dialog seam.
int CSymbol::EditImplementations(int flags, const char* title) {
  return GetPartDialogs()->EditSymbolImplementations(this, flags, title);
}
int CSymbol::EditPins(int flags, const char* title) { return GetPartDialogs()->EditSymbolPins(this, flags, title); }
