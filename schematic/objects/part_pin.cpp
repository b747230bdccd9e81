// The pin records of a placed part and the pin table that holds them.
#include "schematic/objects/part_pin.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/graphic_item.h"

namespace {
// The copy comes from malloc and must be released with std::free, as SetPackagePin and the
// destructor do. Null in gives null out, so a record without a number stays distinct from one with
// an empty number.
char* CopyText(const char* text) {
  if (!text) return nullptr;
  const std::size_t n = std::strlen(text);
  char* copy = static_cast<char*>(std::malloc(n + 1));
  std::memcpy(copy, text, n + 1);
  return copy;
}

// Deletes the attributes as well as the list, and takes the pointer by reference to null it.
// CopyAttributesInto relies on that null to start a fresh list. Reading n->next after the delete
// is fine, because only the node's data has gone, not the node.
void DeleteAttributeList(CPtrDList*& list) {
  if (!list) return;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) delete static_cast<CAttribute*>(n->data);
  delete list;
  list = nullptr;
}

// Appends deep copies to whatever list already holds, so a caller who wants a replacement must
// empty it first. An empty or null source creates no list.
void CopyAttributesInto(CPtrDList*& list, const CPtrDList* from) {
  if (!from || !from->GetHead()) return;
  if (!list) list = new CPtrDList;
  for (CPtrDListNode* n = from->GetHead(); n; n = n->next)
    list->AddTail(new CAttribute(*static_cast<CAttribute*>(n->data)));
}
}  // namespace

CPartPin::CPartPin() : symbolPin(nullptr), x(0), y(0), packagePin(nullptr), attributes(nullptr) {}

// The record owns its number and its attributes; symbolPin is only a link and is left alone.
CPartPin::~CPartPin() {
  std::free(packagePin);
  DeleteAttributeList(attributes);
}

// The self check matters: without it the record would delete its own attributes before copying
// them. The attributes are duplicated, while symbolPin is copied as a plain pointer, so both
// records then refer to the same symbol pin.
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

// A null pin only clears the link; attributes already in the record stay.
void CPartPin::SetFromSymbolPin(CSymbolPin* pin) {
  symbolPin = pin;
  if (pin) pin->CopyUserAttributes(&attributes);
}

// The comparison ignores case, so setting "a1" over "A1" keeps the stored "A1". The early return
// also covers a caller passing the record's own packagePin, which would otherwise be freed before
// it is copied. Null clears the number.
void CPartPin::SetPackagePin(const char* number) {
  if (packagePin && number && lstrcmpi(packagePin, number) == 0) return;
  std::free(packagePin);
  packagePin = CopyText(number);
}

const char* CPartPin::GetPinName() const { return symbolPin ? symbolPin->GetName() : ""; }

CAttribute* CPartPin::FindAttribute(const char* name) const {
  return attributes && name ? FindAttrByName(attributes, name, 0) : nullptr;
}

// Needs x and y to hold the pin's placed position already, since the alignment follows from where
// the body end lies relative to them. With the pin at (100,50) and its body end at (130,50), the y
// values match, so vAlign is 'n' and hAlign is 'r'; a body end at (70,50) gives 'l'. If neither
// coordinate matches, the attribute keeps its own alignment.
void CPartPin::PlaceAttribute(CAttribute* attr, const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation,
                              int mirror) {
  if (!attr || !symbolPin) return;
  // The text is kept at the body end in symbol coordinates; its letters
  // are chosen where it shows, on the page.
  const CSchPoint pos = origin ? *origin : CSchPoint();
  const CSchPoint turn = symbolOrigin ? *symbolOrigin : CSchPoint();
  const CSchPoint offset(pos.x - turn.x, pos.y - turn.y);
  CSchPoint end, onPage;
  symbolPin->GetEnds(nullptr, nullptr, 0, 0, nullptr, &end);
  symbolPin->GetEnds(&offset, &turn, rotation, mirror, nullptr, &onPage);
  char hAlign = attr->GetHAlign(), vAlign = attr->GetVAlign();
  if (onPage.y == y) {
    vAlign = 'n';
    hAlign = onPage.x < x ? 'l' : 'r';
  }
  // Tested second, so it overrides the horizontal case when both ends coincide: such a pin gets
  // 'l' and 't'.
  if (onPage.x == x) {
    hAlign = 'l';
    vAlign = y < onPage.y ? 'n' : 't';
  }
  attr->SetTextProps(attr->GetElement(), end.x, end.y, attr->GetOrientationLetter(), hAlign, vAlign, attr->GetSize(),
                     nullptr);
  // The extent depends on the position and alignment just set, so it is recomputed last.
  attr->UpdateExtent();
}

void CPartPin::PlaceAttributes(const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation, int mirror) {
  if (!attributes) return;
  for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next)
    PlaceAttribute(static_cast<CAttribute*>(n->data), origin, symbolOrigin, rotation, mirror);
}

// Matches by name. An attribute the record already has takes only the new value and keeps its
// position and display; otherwise a copy is placed at the pin and appended. The caller keeps attr
// in both cases, and the answer is 1 on every path.
int CPartPin::UpdateAttribute(CAttribute* attr, const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation,
                              int mirror) {
  if (!attr) return 1;
  CAttribute* own = FindAttribute(attr->GetName());
  if (own) {
    own->SetValue(attr->GetValue());
    // Bit 0x400 is dropped whenever the value is overwritten; ClearSimulationValues does the same.
    own->SetAttrFlags(own->GetAttrFlags() & ~0x400u);
    own->UpdateExtent();
  } else {
    if (!attributes) attributes = new CPtrDList;
    CAttribute* copy = new CAttribute(*attr);
    PlaceAttribute(copy, origin, symbolOrigin, rotation, mirror);
    attributes->AddTail(copy);
  }
  return 1;
}

// Answers 1 when nothing was replaced, and the caller then still owns replacement. On 0, old has
// been deleted and the record owns replacement, which goes to the end of the list rather than into
// old's place. A null replacement makes this a plain removal, even for a protected attribute.
int CPartPin::ReplaceAttribute(CAttribute* old, CAttribute* replacement) {
  if (!attributes || !old || !PtrListHolds(attributes, old)) return 1;
  RemoveItem(attributes, old);
  delete old;
  if (replacement) attributes->AddTail(replacement);
  return 0;
}

namespace {

// A hidden attribute shows neither its value nor its name.
void HideAttribute(CAttribute* a) {
  a->SetDisplayProps(0, 0, a->GetOrientationLetter(), a->GetHAlign(), a->GetVAlign(), a->GetSize());
}

}  // namespace

// A protected attribute is only hidden and stays in the list, so its pointer remains valid; any
// other is deleted and the caller must drop its pointer. The membership test keeps an attribute of
// another record from being deleted here.
void CPartPin::DeleteAttribute(CAttribute* attr) {
  if (!attributes || !attr || !PtrListHolds(attributes, attr)) return;
  if (attr->IsProtected()) {
    HideAttribute(attr);
    return;
  }
  RemoveItem(attributes, attr);
  delete attr;
}

// Unlike DeleteAttribute, this deletes protected attributes too. The emptied list object is kept,
// so a non-null attributes pointer does not mean there are any.
void CPartPin::ClearAttributes() {
  if (!attributes) return;
  for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next) delete static_cast<CAttribute*>(n->data);
  attributes->RemoveAll();
}

void CPartPin::MoveAttribute(CAttribute* attr, int dx, int dy) {
  if (!attr) return;
  attr->Move(CSchPoint(dx, dy));
  attr->UpdateExtent();
}

// The result is 0 either way; answer decides whether the user is told. With it, 0 is stored and no
// message appears; without it, a warning naming the attribute is shown.
int CPartPin::CheckValueEdit(CAttribute* attr, int* answer) {
  if (answer) {
    *answer = 0;
    return 0;
  }
  MsgBoxWarningId(2893, attr ? attr->GetName() : "");
  return 0;
}

CSchRect CPartPin::GetExtent(const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation, int mirror) {
  CSchRect r;
  if (attributes) ExtentAll(attributes, origin, symbolOrigin, rotation, mirror, &r);
  return r;
}

namespace {

// Draws a shown simulation value through the scratch element, which first
// takes the settings of the value's own element.
void DrawThroughScratch(CAttribute* a, const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation,
                        int mirror, int mode) {
  // Both elements are read first because the pair is overwritten for the draw and has to be put
  // back afterwards.
  const int shown = a->GetShownElement(), last = a->GetLastElement();
  const CDisplayElement& own = GetDisplayMap().GetItem(shown);
  CDisplayElement& scratch = GetDisplayMap().GetItem(DE_OBSOLETE_SIM_CURRENT);
  // The scratch element keeps its own names: they are its key in the ini
  // file.
  scratch.m_attrs = own.m_attrs;
  scratch.m_display = own.m_display;
  scratch.m_print = own.m_print;
  scratch.m_overbarsAllowed = own.m_overbarsAllowed;
  a->SetElementPair(DE_OBSOLETE_SIM_CURRENT, DE_OBSOLETE_SIM_CURRENT);
  a->Draw(origin, symbolOrigin, rotation, mirror, nullptr, mode);
  a->SetElementPair(shown, last);
}

int DrawRecordAttributes(CPtrDList* list, const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation,
                         int mirror, int withValues, int mode) {
  if (!list) return 0;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
    CPartPin::DrawOne(static_cast<CAttribute*>(n->data), origin, symbolOrigin, rotation, mirror, withValues, mode);
  return 0;
}

}  // namespace

// The scratch element is used only for a protected attribute whose shown element is visible, and
// only when withValues is set. Testing shown > 0 first keeps a hidden attribute, whose shown
// element is 0, from being looked up in the display map.
int CPartPin::DrawOne(CAttribute* a, const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation, int mirror,
                      int withValues, int mode) {
  if (!a) return 0;
  const int shown = a->GetShownElement();
  if (withValues && a->IsProtected() && shown > 0 && GetDisplayMap().GetItem(shown).IsVisible())
    DrawThroughScratch(a, origin, symbolOrigin, rotation, mirror, mode);
  else
    a->Draw(origin, symbolOrigin, rotation, mirror, nullptr, mode);
  return 0;
}

int CPartPin::Draw(const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation, int mirror, int withValues) {
  return DrawRecordAttributes(attributes, origin, symbolOrigin, rotation, mirror, withValues, 1);
}

int CPartPin::DrawAlt(const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation, int mirror,
                      int withValues) {
  return DrawRecordAttributes(attributes, origin, symbolOrigin, rotation, mirror, withValues, 0);
}

namespace {

// Page positions: p is the pin's outer end, e its body end, and text the place of the attribute.
struct LeaderGeometry {
  CSchPoint p, e, text;
  int head;  // arrow head width and length
};

// The arrow head is a third of the pin's length plus 1: a pin from (100,50) to (130,50) gives 30 /
// 3 + 1 = 11. The added 1 keeps the head above zero for very short pins.
LeaderGeometry LeaderOf(const CSymbolPin* pin, CAttribute* attr, const CSchPoint* origin,
                        const CSchPoint* symbolOrigin, int rotation, int mirror) {
  LeaderGeometry g;
  const CSchPoint pos = origin ? *origin : CSchPoint();
  const CSchPoint turn = symbolOrigin ? *symbolOrigin : CSchPoint();
  const CSchPoint offset(pos.x - turn.x, pos.y - turn.y);
  pin->GetEnds(&offset, &turn, rotation, mirror, &g.p, &g.e);
  attr->GetPlacedPosition(&g.text, origin, symbolOrigin, rotation, mirror);
  // Pins run along an axis: the segment's length is the sum of both spans.
  g.head = (std::abs(g.e.x - g.p.x) + std::abs(g.e.y - g.p.y)) / 3 + 1;
  return g;
}

}  // namespace

void CPartPin::DrawLeader(CAttribute* attr, const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation,
                          int mirror, int erase) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device || !attr || !symbolPin) return;
  const LeaderGeometry g = LeaderOf(symbolPin, attr, origin, symbolOrigin, rotation, mirror);
  // Drawing and erasing share the same geometry and differ in colour and in the line call, so an
  // erase must be given the same placement as the draw it undoes.
  const CDisplayAttrs& colours = GetDisplayMap().GetItem(erase ? DE_BACKGROUND : DE_SELECTION).m_attrs;
  CScopedDrawMode mode(device, DRAWMODE_COPY);
  CScopedLineColor line(device, colours.m_lineColor);
  CScopedFillColor fill(device, colours.m_lineColor);
  CScopedLineWidth width(device, GetDisplayMap().GetItem(DE_PIN).m_attrs.m_lineWidth);
  device->DrawArrow(g.p, g.e, g.head, g.head, 1, 1, false);
  if (erase)
    device->EraseLine(g.text.x, g.text.y, g.p.x, g.p.y);
  else
    device->DrawLine(g.text.x, g.text.y, g.p.x, g.p.y);
}

void CPartPin::InvalidateLeader(CAttribute* attr, const CSchPoint* origin, const CSchPoint* symbolOrigin,
                                int rotation, int mirror) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device || !attr || !symbolPin) return;
  const LeaderGeometry g = LeaderOf(symbolPin, attr, origin, symbolOrigin, rotation, mirror);
  // Two boxes are tried, from the text to each pin end, and the larger is taken. With text at
  // (100,80), p at (100,50) and e at (130,50), the box to p has no width and area 0, while the box
  // to e has area 900 and wins. Normalizing first keeps the sides, and so the areas, from being
  // negative.
  CSchRect toP(g.text, g.p), toE(g.text, g.e);
  toP.Normalize();
  toE.Normalize();
  auto area = [](const CSchRect& r) {
    return static_cast<long long>(r.right - r.left) * static_cast<long long>(r.bottom - r.top);
  };
  CSchRect r = area(toP) >= area(toE) ? toP : toE;
  // The margin allows for the line width and the arrow head, which reach beyond the bare end
  // points.
  r.Inflate(GetDisplayMap().GetItem(DE_PIN).m_attrs.m_lineWidth + g.head);
  device->Invalidate(&r, false);
}

// Protected attributes are emptied rather than deleted, so a later UpdateAttribute can find them
// by name and refill them where they stand.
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
    // The first hit is taken without comparing, as best is not filled yet. After that only a
    // strictly better hit replaces it, so on a tie the earlier attribute in the list wins. hit is
    // left untouched when nothing is found.
    if (!found || a->CompareHits(candidate, best) < 0) {
      found = a;
      best = candidate;
    }
  }
  if (found && hit) HitInfoToWords(best, hit);
  return found;
}

// Counts attributes whose last element matches, hidden ones included. state must start at -1 and
// becomes 0 for all hidden, 1 for all shown and 2 for mixed: shown, hidden, shown gives 1, 2, 2.
// It is not reset here, so one variable can gather the answer over several records.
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
    // Attributes already in the wanted state are skipped, so the result counts real changes: of
    // three on the element with one already shown, showing them answers 2. Matching goes by the
    // last element because a hidden attribute's shown element is 0.
    if (a->GetLastElement() != element || shown == (show ? 1 : 0)) continue;
    if (show)
      a->SetDisplayProps(element, a->GetElement(), a->GetOrientationLetter(), a->GetHAlign(), a->GetVAlign(),
                         a->GetSize());
    else
      HideAttribute(a);
    ++changed;
  }
  return changed;
}

void CPartPin::RecomputeExtents() {
  if (!attributes) return;
  for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next) static_cast<CAttribute*>(n->data)->UpdateExtent();
}

// Covers the attribute texts only; the leader has InvalidateLeader.
void CPartPin::Invalidate(const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation, int mirror) {
  if (!attributes) return;
  for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next)
    static_cast<CAttribute*>(n->data)->InvalidateText(origin, symbolOrigin, rotation, mirror, nullptr);
}

// The record's attributes are its own copies: nothing is shared with a
// linked copy.
void CPartPin::ReleaseLink() {}

// The word order is a contract with HitInfoFromWords: three words of caller data, then the hit,
// edge, centre and outline distances. Change both functions together.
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

// Tests the last element, so a hidden attribute counts as well.
bool CPartPin::HasAttributeOnElement(int element) const {
  if (!attributes) return false;
  for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next)
    if (static_cast<CAttribute*>(n->data)->GetLastElement() == element) return true;
  return false;
}

// A negative count becomes 0. One record is allocated even then, so m_records is never null, while
// m_count still says 0. The array size reads m_count, so that member must be declared before
// m_records.
CPartPinTable::CPartPinTable(int count) : m_count(count > 0 ? count : 0), m_records(new CPartPin[m_count ? m_count : 1]) {}
// Deleting the array runs each record's destructor, which frees its number and attributes;
// pointers to records or their attributes end with the table.
CPartPinTable::~CPartPinTable() { delete[] m_records; }
