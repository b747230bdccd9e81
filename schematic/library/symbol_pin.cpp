// The symbol pin: its letters and attributes, its geometry and its drawing
// on the current output device, and its "p" record.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/managedfile.h"
#include "platform/kernel/strings.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/record_io.h"
#include "schematic/objects/sch_object.h"

namespace {

// List nodes carry an untyped data pointer. The attribute lists walked here hold CAttribute
// objects owned by the pin, so the cast is made without a check.
CAttribute* AttrAt(CPtrDListNode* n) { return static_cast<CAttribute*>(n->data); }

// Element 0 stands for "not displayed" and is turned down here together with numbers beyond the
// table, so GetItem is reached only with a valid index.
bool ElementVisible(int element) {
  return element > 0 && element < DISPLAY_ELEMENT_COUNT && GetDisplayMap().GetItem(element).IsVisible();
}

const CDisplayAttrs& ElementSet(int element) { return GetDisplayMap().GetItem(element).m_attrs; }

// The unit step of an orientation letter (towards the body).
CSchPoint Step(char orientation) {
  switch (orientation) {
    case 'u': return CSchPoint(-1, 0);
    case 'd': return CSchPoint(0, 1);
    case 'v': return CSchPoint(0, -1);
    default: return CSchPoint(1, 0);
  }
}

CSchPoint Add(const CSchPoint& a, const CSchPoint& u, int k) { return CSchPoint(a.x + u.x * k, a.y + u.y * k); }

bool HasClock(char t) { return std::strchr("ckpsu", t) != nullptr; }
bool HasBubble(char t) { return std::strchr("bktu", t) != nullptr; }
bool HasAnsiIn(char t) { return t == 'i' || t == 'p'; }

// The length test comes first because strchr also matches the terminating zero: without it a
// shorter word could pass. With three characters present, "hln" passes and "hl" does not;
// characters after the third are ignored.
bool IsPlacementLetters(const char* w) {
  return std::strlen(w) >= 3 && std::strchr("hvud", w[0]) && std::strchr("lcr", w[1]) && std::strchr("tnb", w[2]);
}

}  // namespace

// The number attribute exists only when a number is given, so with a null number the PIN lookup
// finds nothing and its placement is skipped. SetPinNumber creates the attribute undisplayed; the
// display properties set afterwards make it a DE_PINNO text.
CSymbolPin::CSymbolPin(const char* name, char type, const char* number) : m_type(type), m_nameText(name ? name : "") {
  PlaceDefaultName();
  if (number) SetPinNumber(number);
  if (CAttribute* pin = FindAttr(CAttribute::WK_PIN)) {
    const CSchPoint at = DefaultNumberOffset();
    pin->SetDisplayProps(DE_PINNO, 0, 'h', 'r', 'b', 100);
    pin->SetPosition(at);
  }
}

// The pin owns its attributes while the list holds plain pointers, so the objects are deleted
// first and the nodes dropped afterwards.
CSymbolPin::~CSymbolPin() {
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) delete AttrAt(n);
  m_attributes.RemoveAll();
}

// The name starts two units beyond the body end of an 'h' pin and two units below it. Neither m_at
// nor the orientation enters into this place. The null text leaves the name as it is.
void CSymbolPin::PlaceDefaultName() {
  m_nameText.SetTextProps(DE_PINNAME, GetLength() + 2, 2, 'h', 'l', 'n', 100, nullptr);
}

CSymbolPin* CSymbolPin::Clone() const {
  // No number is passed because AssignFrom discards the new pin's attributes and copies this pin's
  // in their place. The caller owns the result.
  CSymbolPin* copy = new CSymbolPin(GetName(), m_type, nullptr);
  copy->AssignFrom(*this);
  return copy;
}

const char* CSymbolPin::GetName() const {
  const char* text = const_cast<CTextItem&>(m_nameText).GetText();
  return text ? text : "";
}

// SetTextProps takes all the properties at once, so the present ones are read back and passed
// again. A null name is turned into "" because a null text would mean "keep the old one".
void CSymbolPin::SetName(const char* name) {
  m_nameText.SetTextProps(m_nameText.GetElement(), m_nameText.GetPosition()->x, m_nameText.GetPosition()->y,
                          m_nameText.GetOrientationLetter(), m_nameText.GetHAlign(), m_nameText.GetVAlign(),
                          m_nameText.GetSize(), name ? name : "");
}

// This hands out the pin's own list, not a copy: changes made through it change the pin even
// though the method is const.
CPtrDList* CSymbolPin::GetAttributes() const { return const_cast<CPtrDList*>(&m_attributes); }

void CSymbolPin::AssignFrom(const CSymbolPin& copy) {
  // Without this test a self-assignment would delete the attributes below and then have nothing
  // left to copy.
  if (&copy == this) return;
  m_reserved = copy.m_reserved;
  m_orientation = copy.m_orientation;
  m_hidden = copy.m_hidden;
  m_further = copy.m_further;
  m_type = copy.m_type;
  m_at = copy.m_at;
  m_nameText.CopyFrom(copy.m_nameText);
  m_namePlacement = copy.m_namePlacement;
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) delete AttrAt(n);
  m_attributes.RemoveAll();
  // Each attribute is duplicated, so the two pins never share one and each can delete its own.
  for (CPtrDListNode* n = copy.m_attributes.GetHead(); n; n = n->next) m_attributes.AddTail(new CAttribute(*AttrAt(n)));
}

void CSymbolPin::GetPlacedPosition(CSchPoint* out, const CSchPoint* symbolOrigin, int x, int y, int mirror,
                                   int rotation) const {
  CSchPoint zero;
  // The pin's place is first taken relative to the symbol's origin, with a null origin counting as
  // (0, 0). It is then turned and mirrored about zero and shifted by x and y in a single Transform
  // call.
  CSchPoint p(m_at.x - (symbolOrigin ? symbolOrigin->x : 0), m_at.y - (symbolOrigin ? symbolOrigin->y : 0));
  p.Transform(&zero, x, y, rotation, mirror);
  *out = p;
}

CTextItem* CSymbolPin::HitTestName(const CSchPoint* p, int tolerance, SchHitRecord* record) {
  // An empty name or one whose display element is switched off cannot be hit. The record is filled
  // only on a hit, so on a null result it keeps its former contents.
  if (!p || GetName()[0] == '\0' || !ElementVisible(m_nameText.GetElement())) return nullptr;
  CHitInfo hit;
  if (!m_nameText.HitTest(*p, tolerance, &hit)) return nullptr;
  if (record) {
    record->boundsDistance = hit.edgeDistance;
    record->centreDistance = hit.centreDistance;
    record->hitDistance = hit.hitDistance;
  }
  return &m_nameText;
}

// The name and the attributes hold their own positions in symbol coordinates rather than offsets
// from the pin, so each must be moved along with m_at.
void CSymbolPin::MoveBy(const CSchPoint& offset) {
  m_at = Add(m_at, offset, 1);
  m_nameText.Move(offset);
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) AttrAt(n)->Move(offset);
}

// Only the difference is applied, which keeps the texts' layout around the pin: from (10, 20) to
// (30, 20) everything shifts by (20, 0).
void CSymbolPin::MoveTo(const CSchPoint& at) { MoveBy(CSchPoint(at.x - m_at.x, at.y - m_at.y)); }

// ---- PIN, ERC and FLOAT ----

CAttribute* CSymbolPin::FindAttr(int index) const {
  // The index is turned into the well-known name and the list is searched for it without regard to
  // case. The first match wins, and an unknown index gives null.
  const CWellKnownAttr* row = CAttribute::WellKnownRow(index);
  if (!row) return nullptr;
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next)
    if (lstrcmpi(AttrAt(n)->GetName(), row->name) == 0) return AttrAt(n);
  return nullptr;
}

CAttribute* CSymbolPin::EnsureHiddenAttr(int index) {
  // An attribute that is already there is returned untouched, display settings included; only a
  // new one is made hidden.
  if (CAttribute* a = FindAttr(index)) return a;
  CAttribute* a = new CAttribute(index, "", 0);
  int shown = 0, element = 0, size = 100;
  char o = 'h', h = 'l', v = 'n';
  a->GetDisplayProps(&shown, &element, &o, &h, &v, &size);
  // The default letters and size are read back and passed again so that only the display element
  // is cleared. The list then owns the attribute.
  a->SetDisplayProps(0, 0, o, h, v, size);
  m_attributes.AddTail(a);
  return a;
}

const char* CSymbolPin::GetPinNumber() const {
  CAttribute* a = FindAttr(CAttribute::WK_PIN);
  // A missing attribute and an empty value both count as "no number" and give null, so callers
  // need not tell them apart.
  return a && a->GetValue() && a->GetValue()[0] ? a->GetValue() : nullptr;
}

// A null number does not remove the attribute: it stores an empty value, which GetPinNumber then
// reports as null.
void CSymbolPin::SetPinNumber(const char* number) { EnsureHiddenAttr(CAttribute::WK_PIN)->SetValue(number ? number : ""); }

char CSymbolPin::GetErc() const {
  CAttribute* a = FindAttr(CAttribute::WK_ERC);
  const char c = a && a->GetValue() ? a->GetValue()[0] : 0;
  // Only the first character of the value counts. The test for zero is needed because strchr would
  // find the string's terminator; a missing, empty or unknown value reads as 'x'.
  return c && std::strchr("xiobhcep", c) ? c : 'x';
}

// The letter is stored without a check against the set GetErc knows, so an unknown one such as 'q'
// reads back as 'x'.
void CSymbolPin::SetErc(char letter) {
  const char text[2] = {letter, 0};
  EnsureHiddenAttr(CAttribute::WK_ERC)->SetValue(text);
}

char CSymbolPin::GetFloat() const {
  CAttribute* a = FindAttr(CAttribute::WK_FLOAT);
  const char c = a && a->GetValue() ? a->GetValue()[0] : 0;
  // This follows the same pattern as GetErc, with 'e' as the fallback. The value 'u' also has a
  // visible effect: DrawFigure then dots the pin line.
  return c && std::strchr("ernu", c) ? c : 'e';
}

void CSymbolPin::SetFloat(char letter) {
  const char text[2] = {letter, 0};
  EnsureHiddenAttr(CAttribute::WK_FLOAT)->SetValue(text);
}

// ---- letters and geometry ----

int CSymbolPin::LengthOfType(char type) {
  // The types 'z' and 'l' have no line, so their connection point and body end coincide. Code that
  // divides by the length or draws decorations must allow for zero.
  if (type == 'z' || type == 'l') return 0;
  if (std::strchr("rtsu", type)) return kLongLength;
  return kShortLength;
}

// The test for zero keeps strchr from matching the terminator and accepting an empty type.
bool CSymbolPin::IsPinType(char type) { return type && std::strchr("bciklnoprstuz", type) != nullptr; }

// The length is never stored but follows from the type, so changing m_type alone moves the body
// end and leaves the texts behind; ChangeType can shift them as well.
int CSymbolPin::GetLength() const { return LengthOfType(m_type); }

// Angles are in tenths of a degree, counter-clockwise on the page, as Transform takes them.
int CSymbolPin::GetAngle() const {
  switch (m_orientation) {
    case 'v': return 900;
    case 'u': return 1800;
    case 'd': return 2700;
    default: return 0;
  }
}

namespace {

CSchPoint NumberOffsetFor(int length, int angle) {
  // The offset is laid out for an 'h' pin and then turned about zero. For a pin without length it
  // is (-2, 2), which at angle 900 becomes (2, 2), since a quarter turn takes (x, y) to (y, -x).
  CSchPoint p = length == 0 ? CSchPoint(-2, 2) : length == CSymbolPin::kShortLength ? CSchPoint(length - 1, -2)
                                                                                      : CSchPoint(length / 2, -2);
  const CSchPoint zero;
  if (angle) p.Transform(&zero, 0, 0, angle, 0);
  return p;
}

CSchPoint NameOffsetFor(int length, int angle) {
  CSchPoint p(length + 2, 2);
  const CSchPoint zero;
  if (angle) p.Transform(&zero, 0, 0, angle, 0);
  return p;
}

}  // namespace

CSchPoint CSymbolPin::DefaultNumberOffset() const { return NumberOffsetFor(GetLength(), GetAngle()); }

void CSymbolPin::ChangeType(char type, int adjust) {
  const int before = GetLength();
  m_type = type;
  const int after = GetLength();
  if (!adjust || before == after) return;
  // The texts move by the difference between the old and new default places instead of jumping to
  // the new default, so an adjustment made by hand survives. If an 'h' pin grows by 10, its name
  // moves by (10, 0); on a 'v' pin it moves by (0, -10).
  const CSchPoint n0 = NameOffsetFor(before, GetAngle()), n1 = NameOffsetFor(after, GetAngle());
  m_nameText.Move(CSchPoint(n1.x - n0.x, n1.y - n0.y));
  if (CAttribute* pin = FindAttr(CAttribute::WK_PIN)) {
    const CSchPoint p0 = NumberOffsetFor(before, GetAngle()), p1 = NumberOffsetFor(after, GetAngle());
    pin->Move(CSchPoint(p1.x - p0.x, p1.y - p0.y));
  }
}

void CSymbolPin::GetEnds(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror, CSchPoint* p,
                         CSchPoint* e) const {
  // p is the connection point and e the end at the body. The body end is worked out in symbol
  // coordinates before placing, so that the direction turns and mirrors with the symbol. Either
  // output may be null.
  const CSchPoint body = Add(m_at, Step(m_orientation), GetLength());
  if (p) *p = CGraphicItem::PlacePoint(m_at, offset, anchor, rotation, mirror);
  if (e) *e = CGraphicItem::PlacePoint(body, offset, anchor, rotation, mirror);
}

namespace {

// This is half the width of the connection mark. The lower limit of 1 keeps the mark and the box
// around the pin from vanishing when the line width is 0.
int PinMarkSize() { return std::max(1, 2 * ElementSet(DE_PIN).m_lineWidth); }

}  // namespace

CSchRect CSymbolPin::GetBox(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror, int bx,
                            int by) const {
  CSchPoint p, e;
  GetEnds(offset, anchor, rotation, mirror, &p, &e);
  const int d = PinMarkSize();
  CSchRect r(p, e);
  r.Normalize();
  // Across the pin the box spans the mark; along it the far end is pushed
  // out beyond the body end.
  if (p.x == e.x) {
    // With p (0, 0), e (0, 20), a mark size of 2 and no extra margin, the box becomes left -2,
    // right 2, top 0, bottom 22.
    r.left -= bx + d;
    r.right += bx + d;
    // A pin without length also comes through this branch, and as its ends are equal it is
    // extended upwards.
    if (e.y > p.y) r.bottom += by + d; else r.top -= by + d;
  } else {
    r.top -= by + d;
    r.bottom += by + d;
    // The ends are compared after placing, so the extension follows the body end even when the
    // symbol is turned or mirrored.
    if (e.x > p.x) r.right += bx + d; else r.left -= bx + d;
  }
  return r;
}

CSchRect CSymbolPin::GetExtent(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror) {
  // A hidden pin takes up no room unless hidden pins are being displayed.
  if (m_hidden && !ElementVisible(DE_HIDDENPINS)) return CSchRect();
  CSchRect r = GetBox(offset, anchor, rotation, mirror, 0, 0);
  const CSchPoint o = offset ? *offset : CSchPoint();
  const CSchPoint a = anchor ? *anchor : CSchPoint();
  // The attribute helpers take the sum of offset and anchor as the position, and the anchor again
  // as a separate argument; the name takes the two apart. DrawFigure forms the same sum, and the
  // two must agree for the extent to cover what is drawn.
  const CSchPoint pos(o.x + a.x, o.y + a.y);
  CSchRect texts;
  if (ExtentAll(&m_attributes, &pos, &a, rotation, mirror, &texts)) r.Union(&texts);
  if (GetName()[0] && ElementVisible(m_nameText.GetElement())) {
    CSchRect name;
    m_nameText.ComputeExtentRotated(&name, offset, anchor, rotation, mirror);
    r.Union(&name);
  }
  return r;
}

int CSymbolPin::HitTest(const CSchPoint& p, const CSchPoint* offset, int tolerance, int pointOnly, int* distance,
                        CHitInfo* hit) const {
  CSchPoint a, e;
  GetEnds(offset, nullptr, 0, 0, &a, &e);
  double d;
  // Equal ends are handled as a single point, which also keeps the projection below from dividing
  // by zero. With pointOnly only the connection point can be hit.
  if (pointOnly || (a == e)) {
    d = std::hypot(static_cast<double>(p.x - a.x), static_cast<double>(p.y - a.y));
  } else {
    const double vx = e.x - a.x, vy = e.y - a.y;
    double t = ((p.x - a.x) * vx + (p.y - a.y) * vy) / (vx * vx + vy * vy);
    // The projection is limited to the segment, so beyond an end the distance is measured to that
    // end. For a pin from (0, 0) to (20, 0) and the point (30, 0), t goes from 1.5 to 1 and the
    // distance is 10.
    t = std::clamp(t, 0.0, 1.0);
    d = std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
  }
  // The distance is rounded before it is compared: with a tolerance of 2, 2.4 is a hit and 2.5
  // becomes 3 and misses.
  const int rounded = static_cast<int>(std::lround(d));
  if (rounded > tolerance) {
    if (distance) *distance = rounded;
    return 0;
  }
  // A hit reports distance 0 however far off it was within the tolerance; the measured value goes
  // to outlineDistance. A miss reports the rounded distance.
  if (distance) *distance = 0;
  if (hit) {
    CSchRect box(a, e);
    box.Normalize();
    hit->hitDistance = 0;
    hit->edgeDistance = box.DistanceTo(&p);
    hit->centreDistance = box.CentreDistance(&p);
    hit->outlineDistance = rounded;
  }
  return 1;
}

int CSymbolPin::Distance(const CSchPoint& p) const {
  int best = 0;
  // A tolerance of -1 can never be met, so HitTest always takes its miss path and delivers the
  // measured distance, which may be 0. The name and the displayed attributes can then only lower
  // it, and the search ends once 0 is reached.
  HitTest(p, nullptr, -1, 0, &best);
  if (best > 0 && GetName()[0] && ElementVisible(m_nameText.GetElement()))
    best = std::min(best, const_cast<CTextItem&>(m_nameText).Distance(p, nullptr, nullptr, 0, 0));
  for (CPtrDListNode* n = m_attributes.GetHead(); n && best > 0; n = n->next)
    if (AttrAt(n)->HasDisplayElement()) best = std::min(best, AttrAt(n)->Distance(p, nullptr, nullptr, 0, 0));
  return std::max(best, 0);
}

int CSymbolPin::NameDistance(const CSchPoint& p) const {
  // The result -1 means there is no name to measure, as opposed to 0 for a point on it. A hidden
  // pin gives -1 even while hidden pins are displayed.
  if (m_hidden || !GetName()[0] || !ElementVisible(m_nameText.GetElement())) return -1;
  return const_cast<CTextItem&>(m_nameText).Distance(p, nullptr, nullptr, 0, 0);
}

CTextItem* CSymbolPin::NameInBox(const CSchRect* box) {
  if (!GetName()[0] || !ElementVisible(m_nameText.GetElement())) return nullptr;
  // A null box sets no limit, so any displayed name that is not empty is returned. The box is
  // normalized in a copy, as its corners may come in any order.
  if (box) {
    CSchRect r = *box;
    r.Normalize();
    if (!m_nameText.IsInside(r)) return nullptr;
  }
  return &m_nameText;
}

bool CSymbolPin::InBox(const CSchRect& box) const {
  CSchRect r = box;
  r.Normalize();
  CSchPoint p, e;
  GetEnds(nullptr, nullptr, 0, 0, &p, &e);
  // The edges count as inside, and both ends must be inside: a pin that merely crosses the box
  // does not qualify. The texts are not considered.
  auto inside = [&](const CSchPoint& q) { return q.x >= r.left && q.x <= r.right && q.y >= r.top && q.y <= r.bottom; };
  return inside(p) && inside(e);
}

void CSymbolPin::RefreshAttributeExtents() {
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) AttrAt(n)->UpdateExtent();
}

int CSymbolPin::CopyUserAttributes(CPtrDList** list) const {
  int copied = 0;
  // The pin number, the electrical type and the floating rule belong to
  // the symbol pin; every other attribute may take a value per instance.
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) {
    CAttribute* a = AttrAt(n);
    if (lstrcmpi(a->GetName(), "PIN") == 0 || lstrcmpi(a->GetName(), "ERC") == 0 ||
        lstrcmpi(a->GetName(), "FLOAT") == 0)
      continue;
    // The list is created only when the first attribute is copied, so a null *list stays null when
    // there is nothing to copy. An existing list is added to. The caller owns the copies and a
    // list made here.
    if (!*list) *list = new CPtrDList;
    (*list)->AddTail(new CAttribute(*a));
    ++copied;
  }
  return copied;
}

// ---- editing in the symbol editor ----

namespace {

// A quarter turn as CSchPoint::Transform makes it (counter-clockwise on the
// page): +x becomes -y.
char TurnedDirection(char o) {
  switch (o) {
    case 'd': return 'h';
    case 'h': return 'v';
    case 'u': return 'd';
    default: return 'u';  // 'v'
  }
}

// The mirror image about a vertical line: left and right exchange, a pin
// pointing up or down keeps pointing there.
char MirroredDirection(char o) {
  switch (o) {
    case 'h': return 'u';
    case 'u': return 'h';
    default: return o;
  }
}

// Text orientation letters (h 0, v 900, u 1800, d 2700) after a quarter
// turn counter-clockwise.
char TurnedTextLetter(char o) {
  switch (o) {
    case 'h': return 'v';
    case 'v': return 'u';
    case 'u': return 'd';
    default: return 'h';  // 'd'
  }
}

// Centred text has no opposite and stays as it is.
char OppositeAlign(char h) { return h == 'l' ? 'r' : h == 'r' ? 'l' : h; }

int AlignCode(char h) { return h == 'l' ? 0 : h == 'c' ? 1 : 2; }

// A text's letters and place changed, its element, size and text kept.
void SetTextPlace(CTextItem* text, const CSchPoint& at, char orientation, char hAlign, char vAlign) {
  text->SetTextProps(text->GetElement(), at.x, at.y, orientation, hAlign, vAlign, text->GetSize(), nullptr);
}

// A point exactly on the limit is still allowed.
bool LeftOrAbove(const CSchPoint& q, const CSchPoint& limit) { return q.x < limit.x || q.y < limit.y; }

}  // namespace

int CSymbolPin::Rotate90(const CSchPoint& about) {
  CSchPoint at = m_at;
  // The turn is tried on a copy, so when Transform fails the pin stays unchanged and 1 is
  // returned.
  if (at.Transform(&about, 0, 0, 900, 0) != 0) return 1;
  m_at = at;
  m_orientation = TurnedDirection(m_orientation);
  const CSchPoint e = Add(m_at, Step(m_orientation), GetLength());
  struct NamePlace {
    char pin;
    int dx, dy;
    char orientation, hAlign;
  };
  // The name reads into the body from beside its end.
  static constexpr NamePlace kNamePlaces[] = {
      {'h', 2, 2, 'h', 'l'}, {'d', -2, 2, 'd', 'l'}, {'u', -1, 2, 'h', 'r'}, {'v', -2, -2, 'd', 'r'}};
  // The name is not turned but put in a fixed place for the new direction, giving up any earlier
  // adjustment. An 'h' pin at (0, 0) of length 20 turned about (0, 0) becomes 'v' with its body
  // end at (0, -20), and its name goes to (-2, -22) with letters 'd', 'r', 'n'.
  for (const NamePlace& n : kNamePlaces) {
    if (n.pin != m_orientation) continue;
    m_nameText.SetTextProps(m_nameText.GetElement(), e.x + n.dx, e.y + n.dy, n.orientation, n.hAlign, 'n',
                            m_nameText.GetSize(), nullptr);
  }
  RotateAll(&m_attributes, &about);
  // This must follow RotateAll, which has turned the number along with the other attributes. The
  // number is now anchored at the body end and justified so that it runs back along the pin: an
  // 'h' pin gets 'h' and 'r', a 'v' pin 'd' and 'l'.
  if (CAttribute* number = FindAttr(CAttribute::WK_PIN)) {
    const bool across = m_orientation == 'h' || m_orientation == 'u';
    const bool right = m_orientation == 'h' || m_orientation == 'd';
    SetTextPlace(number, e, across ? 'h' : 'd', right ? 'r' : 'l', 'b');
  }
  return 0;
}

void CSymbolPin::TurnNameText(const CSchPoint& about, bool mirror) {
  CSchPoint at = *m_nameText.GetPosition();
  // Unlike Rotate90, this turns the name's present position, so an adjusted place is kept relative
  // to the pin.
  at.Transform(&about, 0, 0, mirror ? 0 : 900, mirror ? 1 : 0);
  const char before = m_nameText.GetHAlign();
  char orientation = m_nameText.GetOrientationLetter();
  char hAlign = before;
  if (mirror) {
    // A horizontal text keeps its reading direction, so its justification
    // flips to keep it on the mirrored side of its anchor.
    if (orientation == 'h' || orientation == 'u') hAlign = OppositeAlign(before);
  } else {
    // A 'v' name justified 'l' would turn to 'u', so it ends up as 'h' justified 'r'. A 'd' name
    // simply becomes 'h' and keeps its justification.
    orientation = TurnedTextLetter(orientation);
    // Upside down is not readable: the text is turned on by half a turn
    // and justified from the other end, covering the same place.
    if (orientation == 'u') {
      orientation = 'h';
      hAlign = OppositeAlign(before);
    }
  }
  // What is remembered is the justification from before the turn, not the one just worked out.
  m_namePlacement = AlignCode(before);
  SetTextPlace(&m_nameText, at, orientation, hAlign, m_nameText.GetVAlign());
}

void CSymbolPin::PlaceNumberLetters(bool turned) {
  CAttribute* number = FindAttr(CAttribute::WK_PIN);
  if (!number) return;
  struct NumberPlace {
    char pin;
    char orientation, hAlign;
    int dx, dy;  // moved after a turn
  };
  static constexpr NumberPlace kNumberPlaces[] = {
      {'d', 'd', 'r', -4, 0}, {'h', 'h', 'r', 0, 0}, {'u', 'h', 'l', 0, 4}, {'v', 'v', 'r', 0, 0}};
  // The row is chosen by m_orientation, so the new direction must already be set and the
  // attributes already moved. After a mirror only the letters change; after a turn a 'd' pin's
  // number also shifts by (-4, 0) and a 'u' pin's by (0, 4). The vertical alignment is kept.
  for (const NumberPlace& n : kNumberPlaces) {
    if (n.pin != m_orientation) continue;
    CSchPoint at = *number->GetPosition();
    if (turned) at = Add(at, CSchPoint(n.dx, n.dy), 1);
    SetTextPlace(number, at, n.orientation, n.hAlign, number->GetVAlign());
  }
}

int CSymbolPin::RotateWithin(const CSchPoint& about, const CSchPoint& limit) { return TurnWithin(about, limit, false); }

int CSymbolPin::MirrorWithin(const CSchPoint& about, const CSchPoint& limit) { return TurnWithin(about, limit, true); }

int CSymbolPin::TurnWithin(const CSchPoint& about, const CSchPoint& limit, bool mirror) {
  CSchPoint at = m_at;
  if (at.Transform(&about, 0, 0, mirror ? 0 : 900, mirror ? 1 : 0) != 0) return 1;
  const char direction = mirror ? MirroredDirection(m_orientation) : TurnedDirection(m_orientation);
  // Both the connection point and the point one unit towards the body must respect the limit. With
  // the limit at (0, 0), a pin landing on (0, 5) is accepted pointing 'h' but refused pointing
  // 'u', since its step reaches x = -1.
  if (LeftOrAbove(at, limit) || LeftOrAbove(Add(at, Step(direction), 1), limit)) return 1;
  // All refusals lie above this line, so a result of 1 leaves the pin untouched. The direction is
  // stored before the texts are handled because PlaceNumberLetters reads it.
  m_at = at;
  m_orientation = direction;
  TurnNameText(about, mirror);
  if (!mirror) {
    RotateAll(&m_attributes, &about);
  } else {
    // The attribute texts follow the pin to its mirrored place.
    for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) {
      CSchPoint p = *AttrAt(n)->GetPosition();
      // An attribute whose position cannot be transformed stays where it is; the others still
      // follow.
      if (p.Transform(&about, 0, 0, 0, 1) == 0) AttrAt(n)->SetPosition(p);
    }
  }
  PlaceNumberLetters(!mirror);
  return 0;
}

// ---- drawing ----

int CSymbolPin::DrawPin(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror, int displayClass,
                        int markMode, int outlineOnly, const char* numberText, const CSchRect* clip) {
  return DrawFigure(offset, anchor, rotation, mirror, displayClass, markMode, outlineOnly, numberText, clip, false);
}

int CSymbolPin::DrawAlt(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror, int displayClass,
                        int markMode, int outlineOnly, const char* numberText, const CSchRect* clip) {
  // This shares the layout with DrawPin but goes through the device's erase calls, so the same
  // points are covered.
  return DrawFigure(offset, anchor, rotation, mirror, displayClass, markMode, outlineOnly, numberText, clip, true);
}

int CSymbolPin::DrawFigure(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror,
                           int displayClass, int markMode, int outlineOnly, const char* numberText,
                           const CSchRect* clip, bool erase) {
  // The result is 1 only when the clip rectangle rules the pin out. A missing device and a hidden
  // pin both return 0, as does a completed drawing.
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  if (clip) {
    // The figure's box lies inside the whole extent: when it meets the clip
    // so does the extent, and the texts need not be measured.
    CSchRect c = *clip;
    c.Normalize();
    auto outside = [&c](CSchRect r) {
      r.Normalize();
      // The comparisons are strict, so a pin that just touches the clip edge is still drawn.
      return r.right < c.left || r.left > c.right || r.bottom < c.top || r.top > c.bottom;
    };
    const bool shown = !m_hidden || ElementVisible(DE_HIDDENPINS);
    if (!shown || outside(GetBox(offset, anchor, rotation, mirror, 0, 0)))
      if (outside(GetExtent(offset, anchor, rotation, mirror))) return 1;
  }
  if (m_hidden && !ElementVisible(DE_HIDDENPINS)) return 0;
  // Hidden pins that are being displayed take their own colour, except in a selection, which must
  // stay recognisable.
  const int colourElement = m_hidden && displayClass != DE_SELECTION ? DE_HIDDENPINS : displayClass;
  // An element outside the table falls back to DE_PIN so that the lookup stays in range.
  const int valid = colourElement >= 0 && colourElement < DISPLAY_ELEMENT_COUNT ? colourElement : DE_PIN;
  CScopedLineColor colour(device, ElementSet(valid).m_lineColor);
  CScopedLineWidth width(device, ElementSet(m_hidden ? DE_HIDDENPINS : DE_PIN).m_lineWidth);
  CScopedDrawMode mode(device);
  // Mark mode 2 leaves the device's drawing mode alone. DrawMoved and DrawDragShape depend on
  // this: copy mode would replace their inverting one, and a second drawing would no longer take
  // the figure away.
  if (markMode != 2) mode.Set(DRAWMODE_COPY);
  auto line = [&](const CSchPoint& a, const CSchPoint& b) {
    if (erase)
      device->EraseLine(a.x, a.y, b.x, b.y);
    else
      device->DrawLine(a.x, a.y, b.x, b.y);
  };

  // The figure is laid out in the symbol's coordinates and placed point by
  // point, so the decorations turn and mirror with the symbol.
  auto place = [&](const CSchPoint& q) { return CGraphicItem::PlacePoint(q, offset, anchor, rotation, mirror); };
  const int len = GetLength();
  const int s = kDecorationSize;
  const CSchPoint u = Step(m_orientation);
  // This is the pin's direction turned a quarter counter-clockwise: for 'h', (1, 0) gives (0, -1),
  // the upper side on the page.
  const CSchPoint across(u.y, -u.x);
  const CSchPoint P = m_at;
  const CSchPoint E = Add(P, u, len);
  CSchPoint lineEnd = E;
  if (len > 0) {
    if (HasClock(m_type)) {
      // The clock wedge stands on the body edge and points inwards. For an 'h' pin with E at (20,
      // 0) and a decoration size of 8, it runs from (20, -4) through (24, 0) to (20, 4).
      const CSchPoint a = Add(E, across, s / 2), tip = Add(E, u, s / 2), b = Add(E, across, -(s / 2));
      line(place(a), place(tip));
      line(place(tip), place(b));
    }
    if (HasAnsiIn(m_type)) {
      // This decoration lies outside the body, on the pin line. With the same numbers it goes from
      // (20, 0) to (12, -4) and down to (12, 0).
      const CSchPoint back = Add(E, u, -s);
      const CSchPoint up = Add(back, across, s / 2);
      line(place(E), place(up));
      line(place(up), place(back));
    }
    if (m_type == 'o') line(place(Add(E, across, s / 2)), place(Add(E, u, -s)));
    if (HasBubble(m_type)) {
      if (erase)
        device->EraseCircle(place(Add(E, u, -(s / 2))), s / 2);
      else
        device->DrawCircle(place(Add(E, u, -(s / 2))), s / 2);
      // The pin line stops at the near side of the bubble, at (12, 0) in the same example, so that
      // it does not run through the circle.
      lineEnd = Add(E, u, -s);
    }
  }
  const CSchPoint pp = place(P);
  if (m_type != 'z' && m_type != 'l') {
    CScopedLineStyle style(device);
    // The dotted style is confined to the pin line: the decorations are already drawn, and the
    // scope ends before the mark.
    if (GetFloat() == 'u') style.Set(PENSTYLE_DOT);
    line(pp, place(lineEnd));
  } else if (m_type == 'l') {
    const CSchRect mark(pp.x - 1, pp.y - 1, pp.x + 1, pp.y + 1);
    if (erase)
      device->EraseRect(mark);
    else
      device->DrawRect(mark);
  }
  if (markMode) {
    // Any mark mode other than 0 draws a cross at the placed connection point. It is built from
    // the placed point, so it does not turn with the symbol.
    const int m = PinMarkSize();
    CScopedLineWidth thin(device, 0);
    line(CSchPoint(pp.x - m, pp.y - m), CSchPoint(pp.x + m, pp.y + m));
    line(CSchPoint(pp.x - m, pp.y + m), CSchPoint(pp.x + m, pp.y - m));
  }
  // Selection, outline and inverting drawings leave out the name and the attributes.
  if (outlineOnly || displayClass == DE_SELECTION || markMode == 2) return 0;
  if (GetName()[0] && ElementVisible(m_nameText.GetElement())) {
    if (erase)
      m_nameText.Erase(offset, anchor, rotation, mirror);
    else
      m_nameText.Draw(offset, anchor, rotation, mirror, 1, 0, 1, nullptr);
  }
  const CSchPoint o = offset ? *offset : CSchPoint();
  const CSchPoint a = anchor ? *anchor : CSchPoint();
  const CSchPoint pos(o.x + a.x, o.y + a.y);
  // A number given by the caller is shown in place of the pin's own by lending it to the PIN
  // attribute. A pin without that attribute gets none, so the text is then not shown.
  CAttribute* number = numberText ? FindAttr(CAttribute::WK_PIN) : nullptr;
  std::string kept;
  if (number) {
    // The old value is copied, not just pointed to, because SetValue replaces it. It must be put
    // back after drawing, or the pin would keep the borrowed number; a null value comes back as
    // "".
    kept = number->GetValue() ? number->GetValue() : "";
    number->SetValue(numberText);
  }
  DrawAllPlaced(&m_attributes, &pos, &a, rotation, mirror, nullptr, erase ? 0 : 1);
  if (number) number->SetValue(kept.c_str());
  return 0;
}

int CSymbolPin::Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int mode,
                     int element) {
  // Mode 2 is passed on as mark mode 2, which keeps the current drawing mode and omits the texts;
  // other modes draw no mark. The null number text makes the pin show its own number.
  return DrawPin(origin, anchor, rotation, mirror, element, mode == 2 ? 2 : 0, 0, nullptr, nullptr);
}

int CSymbolPin::Erase(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int) {
  return DrawPin(origin, anchor, rotation, mirror, DE_BACKGROUND, 0, 0, nullptr, nullptr);
}

int CSymbolPin::DrawMoved(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  // In this mode drawing the same figure twice restores the background, provided both calls get
  // the same arguments. Mark mode 2 keeps DrawFigure from switching to copy mode.
  CScopedDrawMode mode(device, DRAWMODE_NOT_XOR);
  return DrawPin(origin, anchor, rotation, mirror, DE_RUBBERBAND, 2, 1, nullptr, nullptr);
}

int CSymbolPin::EraseMoved(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  // The inverting pen takes the figure away by drawing it again.
  return DrawMoved(origin, anchor, rotation, mirror);
}

int CSymbolPin::Invalidate(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  // The extent includes the displayed name and attribute texts, so these are repainted together
  // with the line.
  CSchRect r = GetExtent(origin, anchor, rotation, mirror);
  if (!r.IsEmpty()) device->Invalidate(&r, true);
  return 0;
}

int CSymbolPin::DrawDrag(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror) {
  return DrawDragShape(offset, anchor, rotation, mirror);
}

int CSymbolPin::DrawDragShape(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CScopedDrawMode mode(device, DRAWMODE_INVERT);
  // Without an anchor the whole figure is drawn and rotation and mirror are ignored. With one,
  // only the bare line is drawn, and a hidden pin or one without length shows nothing.
  if (!anchor) return DrawPin(offset, nullptr, 0, 0, DE_PIN, 2, 1, nullptr, nullptr);
  if (m_hidden || GetLength() == 0) return 0;
  CSchPoint p, e;
  GetEnds(offset, anchor, rotation, mirror, &p, &e);
  device->DrawLine(p.x, p.y, e.x, e.y);
  return 0;
}

namespace {

CSchRect PlacedTextBox(CTextItem& text, const CSchPoint* offset) {
  CSchRect r;
  text.ComputeExtentRotated(&r, offset, nullptr, 0, 0);
  r.Normalize();
  return r;
}

// Runs draw with the current device in its inverting mode.
template <class Draw>
int Inverted(Draw draw) {
  // Device lookup and mode handling are kept here for the highlight methods below. The result is 0
  // whether or not there was a device to draw on.
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CScopedDrawMode mode(device, DRAWMODE_INVERT);
  draw(device);
  return 0;
}

}  // namespace

int CSymbolPin::DrawNameInverted(const CSchPoint* offset) {
  return Inverted([&](COutputDevice* device) { device->FillRect(PlacedTextBox(m_nameText, offset), nullptr); });
}

int CSymbolPin::DrawNameFrame(const CSchPoint* offset) {
  return Inverted([&](COutputDevice* device) { device->DrawRect(PlacedTextBox(m_nameText, offset)); });
}

// This frames the line and its mark margin only, not the texts.
int CSymbolPin::DrawBox(const CSchPoint* offset) {
  return Inverted([&](COutputDevice* device) { device->DrawRect(GetBox(offset, nullptr, 0, 0, 0, 0)); });
}

int CSymbolPin::DrawBoxAlt(const CSchPoint* offset) { return DrawBox(offset); }

// ---- the "p" record ----

char* CSymbolPin::Read(CManagedFile* file, char* line, int size, int* err) {
  int element = 0, x = 0, y = 0, px = 0, py = 0;
  long textSize = 0;
  char letters[101] = "", name[101] = "", type[101] = "", orientation[101] = "";
  // The leading 'p' is skipped. A record such as "p 3 12 2 hln 100 CLK c 0 0 h" gives element 3, a
  // name CLK at (12, 2) and a pin of type 'c' at (0, 0). The width 100 leaves room for the
  // terminator in the 101-byte buffers.
  const int got = std::sscanf(line + 1, "%d %d %d %100s %ld %100s %100s %d %d %100s", &element, &x, &y, letters,
                              &textSize, name, type, &px, &py, orientation);
  // The count is tested first, so the letters are examined only when all ten fields were read.
  const bool ok = got == 10 && IsPinType(type[0]) && std::strchr("hvud", orientation[0]) && IsPlacementLetters(letters);
  if (ok) {
    m_type = type[0];
    m_orientation = orientation[0];
    m_at = CSchPoint(px, py);
    const bool validElement = element >= 0 && element < DISPLAY_ELEMENT_COUNT;
    // A size that is not positive or does not fit an int becomes 100. Likewise an unknown element
    // becomes 0, which leaves the name undisplayed but the pin valid.
    const int textPercent = textSize > 0 && textSize <= 0x7fffffffL ? static_cast<int>(textSize) : 100;
    m_nameText.SetTextProps(validElement ? element : 0, x, y, letters[0], letters[1], letters[2], textPercent, name);
  } else if (err) {
    *err = CSymbol::kErrPinsSection;
  }
  // Reading goes on even after a bad record, so that its attribute lines are consumed and the
  // caller gets the line that follows the pin.
  char* next = NextRecordLine(file, line, size);
  int code = 0;
  next = ReadAttributeRecords(&m_attributes, file, next, size, &code, CAttribute::kFromSymbol);
  // A failure among the attributes is reported as an error of the pins section. On success err is
  // not written, so the caller must clear it beforehand.
  if (code && err) *err = CSymbol::kErrPinsSection;
  return next;
}

int CSymbolPin::Write(CManagedFile* file) const {
  const CSchPoint* at = const_cast<CTextItem&>(m_nameText).GetPosition();
  // The fields and their order must match what Read scans. The pin's own fields follow in a second
  // call on the same line, and the first code other than 0 stops the writing and is returned.
  int code = file->Printf("p %d %d %d %c%c%c %ld %s", m_nameText.GetElement(), at->x, at->y,
                          m_nameText.GetOrientationLetter(), m_nameText.GetHAlign(), m_nameText.GetVAlign(),
                          static_cast<long>(m_nameText.GetSize()), GetName());
  if (!code) code = file->Printf(" %c %d %d %c%s", m_type, m_at.x, m_at.y, m_orientation, "\n");
  if (!code) code = WriteAttributes(const_cast<CPtrDList*>(&m_attributes), file, CAttribute::kNotWritten);
  return code;
}
