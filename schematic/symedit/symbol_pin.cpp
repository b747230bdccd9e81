// The symbol pin: its letters and attributes, its geometry and its drawing
// on the current output device, and its "p" record.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/managedfile.h"
#include "platform/kernel/strings.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/record_io.h"
#include "schematic/objects/sch_object.h"
#include "schematic/symedit/symbol.h"

namespace {

CAttribute* AttrAt(CPtrDListNode* n) { return static_cast<CAttribute*>(n->data); }

// Element 0 counts as not visible, as does an index outside the display map. Read relies on this
// to keep a name with a bad element out of sight.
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

// The letters are orientation, horizontal and vertical alignment: "hln" passes, "hxn" does not.
// The length test comes first because strchr also finds the terminating zero, so a short string
// could otherwise pass.
bool IsPlacementLetters(const char* w) {
  return std::strlen(w) >= 3 && std::strchr("hvud", w[0]) && std::strchr("lcr", w[1]) && std::strchr("tnb", w[2]);
}

}  // namespace

// With a null number no PIN attribute is made, and the last block finds nothing to place. A given
// number is first created hidden by SetPinNumber and then shown at its default place.
CSymbolPin::CSymbolPin(const char* name, char type, const char* number) : m_type(type), m_nameText(name ? name : "") {
  PlaceDefaultName();
  if (number) SetPinNumber(number);
  if (CAttribute* pin = FindAttr(CAttribute::WK_PIN)) {
    const CSchPoint at = DefaultNumberOffset();
    pin->SetDisplayProps(DE_PINNO, 0, 'h', 'r', 'b', 100);
    pin->SetPosition(at);
  }
}

CSymbolPin::~CSymbolPin() {
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) delete AttrAt(n);
  m_attributes.RemoveAll();
}

void CSymbolPin::PlaceDefaultName() {
  m_nameText.SetTextProps(DE_PINNAME, GetLength() + 2, 2, 'h', 'l', 'n', 100, nullptr);
}

CSymbolPin* CSymbolPin::Clone() const {
  CSymbolPin* copy = new CSymbolPin(GetName(), m_type, nullptr);
  copy->AssignFrom(*this);
  return copy;
}

const char* CSymbolPin::GetName() const {
  const char* text = const_cast<CTextItem&>(m_nameText).GetText();
  return text ? text : "";
}

void CSymbolPin::SetName(const char* name) {
  m_nameText.SetTextProps(m_nameText.GetElement(), m_nameText.GetPosition()->x, m_nameText.GetPosition()->y,
                          m_nameText.GetOrientationLetter(), m_nameText.GetHAlign(), m_nameText.GetVAlign(),
                          m_nameText.GetSize(), name ? name : "");
}

CPtrDList* CSymbolPin::GetAttributes() const { return const_cast<CPtrDList*>(&m_attributes); }

void CSymbolPin::AssignFrom(const CSymbolPin& copy) {
  // Assigning a pin to itself has to stop here: the old attributes are deleted further down before
  // the copies are made, so the source would be gone.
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
  for (CPtrDListNode* n = copy.m_attributes.GetHead(); n; n = n->next) m_attributes.AddTail(new CAttribute(*AttrAt(n)));
}

void CSymbolPin::GetPlacedPosition(CSchPoint* out, const CSchPoint* symbolOrigin, int x, int y, int mirror,
                                   int rotation) const {
  CSchPoint zero;
  // Made relative to the symbol's origin first, so that turning and mirroring act about that
  // origin: a pin at (30, 10) with the origin at (10, 10) enters Transform as (20, 0).
  CSchPoint p(m_at.x - (symbolOrigin ? symbolOrigin->x : 0), m_at.y - (symbolOrigin ? symbolOrigin->y : 0));
  p.Transform(&zero, x, y, rotation, mirror);
  *out = p;
}

// An empty name, or one whose element is switched off, cannot be hit. record is written on a hit
// alone, and the result points into this pin, so the caller must not delete it.
CTextItem* CSymbolPin::HitTestName(const CSchPoint* p, int tolerance, SchHitRecord* record) {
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

// The name and the attributes keep positions in symbol coordinates, not relative to the pin, so
// they have to move by the same offset.
void CSymbolPin::MoveBy(const CSchPoint& offset) {
  m_at = Add(m_at, offset, 1);
  m_nameText.Move(offset);
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) AttrAt(n)->Move(offset);
}

void CSymbolPin::MoveTo(const CSchPoint& at) { MoveBy(CSchPoint(at.x - m_at.x, at.y - m_at.y)); }

// ---- PIN, ERC and FLOAT ----

CAttribute* CSymbolPin::FindAttr(int index) const {
  const CWellKnownAttr* row = CAttribute::WellKnownRow(index);
  if (!row) return nullptr;
  // The comparison ignores case, and the first match wins if a name occurs twice.
  for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next)
    if (lstrcmpi(AttrAt(n)->GetName(), row->name) == 0) return AttrAt(n);
  return nullptr;
}

CAttribute* CSymbolPin::EnsureHiddenAttr(int index) {
  // An attribute already present is returned with its display settings as they are. Hiding applies
  // to a new one, which keeps its default letters and size, so it can be shown later.
  if (CAttribute* a = FindAttr(index)) return a;
  CAttribute* a = new CAttribute(index, "", 0);
  int shown = 0, element = 0, size = 100;
  char o = 'h', h = 'l', v = 'n';
  a->GetDisplayProps(&shown, &element, &o, &h, &v, &size);
  a->SetDisplayProps(0, 0, o, h, v, size);
  m_attributes.AddTail(a);
  return a;
}

const char* CSymbolPin::GetPinNumber() const {
  CAttribute* a = FindAttr(CAttribute::WK_PIN);
  return a && a->GetValue() && a->GetValue()[0] ? a->GetValue() : nullptr;
}

void CSymbolPin::SetPinNumber(const char* number) { EnsureHiddenAttr(CAttribute::WK_PIN)->SetValue(number ? number : ""); }

char CSymbolPin::GetErc() const {
  CAttribute* a = FindAttr(CAttribute::WK_ERC);
  const char c = a && a->GetValue() ? a->GetValue()[0] : 0;
  // Just the first character counts, and case matters: "input" gives 'i', while "I", an empty
  // value or a missing attribute gives 'x'. The test for zero is needed because strchr would find
  // the terminator.
  return c && std::strchr("xiobhcep", c) ? c : 'x';
}

void CSymbolPin::SetErc(char letter) {
  const char text[2] = {letter, 0};
  EnsureHiddenAttr(CAttribute::WK_ERC)->SetValue(text);
}

char CSymbolPin::GetFloat() const {
  CAttribute* a = FindAttr(CAttribute::WK_FLOAT);
  const char c = a && a->GetValue() ? a->GetValue()[0] : 0;
  return c && std::strchr("ernu", c) ? c : 'e';
}

void CSymbolPin::SetFloat(char letter) {
  const char text[2] = {letter, 0};
  EnsureHiddenAttr(CAttribute::WK_FLOAT)->SetValue(text);
}

// ---- letters and geometry ----

int CSymbolPin::LengthOfType(char type) {
  // Types 'z' and 'l' have no line, and their length of 0 also turns off the decorations in
  // DrawPin. Other letters not listed here get the short length.
  if (type == 'z' || type == 'l') return 0;
  if (std::strchr("rtsu", type)) return kLongLength;
  return kShortLength;
}

bool CSymbolPin::IsPinType(char type) { return type && std::strchr("bciklnoprstuz", type) != nullptr; }

int CSymbolPin::GetLength() const { return LengthOfType(m_type); }

int CSymbolPin::GetAngle() const {
  // Tenths of a degree, which must agree with Step: 900 is the quarter turn from (1, 0) for 'h' to
  // (0, -1) for 'v'. If they disagreed, the default text places would not follow the pin's line.
  switch (m_orientation) {
    case 'v': return 900;
    case 'u': return 1800;
    case 'd': return 2700;
    default: return 0;
  }
}

namespace {

// Worked out for a horizontal pin and then turned: beside the pin's point for length 0, just
// before the body end for a short pin, and at the middle for a long one.
CSchPoint NumberOffsetFor(int length, int angle) {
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

// Name and number move by the difference between their old and new default places, so a shift
// given to them earlier is kept. Should the length go from 10 to 30 at angle 0, the name's default
// goes from (12, 2) to (32, 2), and the name moves by (20, 0).
void CSymbolPin::ChangeType(char type, int adjust) {
  const int before = GetLength();
  m_type = type;
  const int after = GetLength();
  if (!adjust || before == after) return;
  const CSchPoint n0 = NameOffsetFor(before, GetAngle()), n1 = NameOffsetFor(after, GetAngle());
  m_nameText.Move(CSchPoint(n1.x - n0.x, n1.y - n0.y));
  if (CAttribute* pin = FindAttr(CAttribute::WK_PIN)) {
    const CSchPoint p0 = NumberOffsetFor(before, GetAngle()), p1 = NumberOffsetFor(after, GetAngle());
    pin->Move(CSchPoint(p1.x - p0.x, p1.y - p0.y));
  }
}

void CSymbolPin::GetEnds(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror, CSchPoint* p,
                         CSchPoint* e) const {
  const CSchPoint body = Add(m_at, Step(m_orientation), GetLength());
  if (p) *p = CGraphicItem::PlacePoint(m_at, offset, anchor, rotation, mirror);
  if (e) *e = CGraphicItem::PlacePoint(body, offset, anchor, rotation, mirror);
}

namespace {

// At least 1, so that the mark keeps some size with a line width of 0; a width of 3 gives 6.
int PinMarkSize() { return std::max(1, 2 * ElementSet(DE_PIN).m_lineWidth); }

}  // namespace

CSchRect CSymbolPin::GetBox(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror, int bx,
                            int by) const {
  CSchPoint p, e;
  GetEnds(offset, anchor, rotation, mirror, &p, &e);
  const int d = PinMarkSize();
  CSchRect r(p, e);
  // Normalizing r leaves p and e in their order, which still tells the body side below. With p (0,
  // 0), e (0, 10), d 2 and no margins, the box runs from (-2, 0) to (2, 12). A pin of length 0
  // takes the vertical branch.
  r.Normalize();
  // Across the pin the box spans the mark; along it the far end is pushed
  // out beyond the body end.
  if (p.x == e.x) {
    r.left -= bx + d;
    r.right += bx + d;
    if (e.y > p.y) r.bottom += by + d; else r.top -= by + d;
  } else {
    r.top -= by + d;
    r.bottom += by + d;
    if (e.x > p.x) r.right += bx + d; else r.left -= bx + d;
  }
  return r;
}

CSchRect CSymbolPin::GetExtent(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror) {
  if (m_hidden && !ElementVisible(DE_HIDDENPINS)) return CSchRect();
  CSchRect r = GetBox(offset, anchor, rotation, mirror, 0, 0);
  const CSchPoint o = offset ? *offset : CSchPoint();
  const CSchPoint a = anchor ? *anchor : CSchPoint();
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

int CSymbolPin::HitTest(const CSchPoint& p, const CSchPoint* offset, int tolerance, int pointOnly,
                        int* distance) const {
  CSchPoint a, e;
  GetEnds(offset, nullptr, 0, 0, &a, &e);
  double d;
  // A pin of length 0 must not reach the other branch, which would divide by its squared length.
  if (pointOnly || (a == e)) {
    d = std::hypot(static_cast<double>(p.x - a.x), static_cast<double>(p.y - a.y));
  } else {
    const double vx = e.x - a.x, vy = e.y - a.y;
    // t is the place along the pin, 0 at a and 1 at e; clamping makes a point past an end measure
    // to that end. For a (0, 0), e (10, 0) and p (12, 0), t goes from 1.2 to 1 and d is 2.
    double t = ((p.x - a.x) * vx + (p.y - a.y) * vy) / (vx * vx + vy * vy);
    t = std::clamp(t, 0.0, 1.0);
    d = std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
  }
  // The rounded distance is compared, so 2.4 still hits with a tolerance of 2. A hit reports
  // distance 0, a miss the rounded value.
  const int rounded = static_cast<int>(std::lround(d));
  if (rounded > tolerance) {
    if (distance) *distance = rounded;
    return 0;
  }
  if (distance) *distance = 0;
  return 1;
}

// ---- drawing ----

int CSymbolPin::DrawPin(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror, int displayClass,
                        int markMode, int outlineOnly, const char* numberText, const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  if (clip) {
    CSchRect r = GetExtent(offset, anchor, rotation, mirror), c = *clip;
    r.Normalize();
    c.Normalize();
    // Boxes that merely touch are still drawn. The result 1 tells the caller that the pin was
    // clipped away; the other exits give 0.
    if (r.right < c.left || r.left > c.right || r.bottom < c.top || r.top > c.bottom) return 1;
  }
  if (m_hidden && !ElementVisible(DE_HIDDENPINS)) return 0;
  const int colourElement = m_hidden && displayClass != DE_SELECTION ? DE_HIDDENPINS : displayClass;
  // ElementSet does not check its index, so a display class out of range is replaced by DE_PIN.
  const int valid = colourElement >= 0 && colourElement < DISPLAY_ELEMENT_COUNT ? colourElement : DE_PIN;
  CScopedLineColor colour(device, ElementSet(valid).m_lineColor);
  CScopedLineWidth width(device, ElementSet(m_hidden ? DE_HIDDENPINS : DE_PIN).m_lineWidth);
  CScopedDrawMode mode(device);
  // Mark mode 2 keeps the mode already set on the device, which DrawMoved needs for its inverting
  // pen.
  if (markMode != 2) mode.Set(DRAWMODE_COPY);

  // The figure is laid out in the symbol's coordinates and placed point by
  // point, so the decorations turn and mirror with the symbol.
  auto place = [&](const CSchPoint& q) { return CGraphicItem::PlacePoint(q, offset, anchor, rotation, mirror); };
  const int len = GetLength();
  const int s = kDecorationSize;
  const CSchPoint u = Step(m_orientation);
  const CSchPoint across(u.y, -u.x);
  const CSchPoint P = m_at;
  const CSchPoint E = Add(P, u, len);
  CSchPoint lineEnd = E;
  if (len > 0) {
    if (HasClock(m_type)) {
      // With E (20, 0), u (1, 0) and s 6, across is (0, -1) and the clock runs from (20, -3) over
      // (23, 0) to (20, 3), on the body's side of the end.
      const CSchPoint a = Add(E, across, s / 2), tip = Add(E, u, s / 2), b = Add(E, across, -(s / 2));
      const CSchPoint pa = place(a), pt = place(tip), pb = place(b);
      device->DrawLine(pa.x, pa.y, pt.x, pt.y);
      device->DrawLine(pt.x, pt.y, pb.x, pb.y);
    }
    if (HasAnsiIn(m_type)) {
      const CSchPoint back = Add(E, u, -s);
      const CSchPoint up = Add(back, across, s / 2);
      const CSchPoint pe = place(E), pu = place(up), pb = place(back);
      device->DrawLine(pe.x, pe.y, pu.x, pu.y);
      device->DrawLine(pu.x, pu.y, pb.x, pb.y);
    }
    if (m_type == 'o') {
      const CSchPoint a = place(Add(E, across, s / 2)), b = place(Add(E, u, -s));
      device->DrawLine(a.x, a.y, b.x, b.y);
    }
    if (HasBubble(m_type)) {
      // The circle lies between the line and the body, so the line has to stop short of it: with E
      // (20, 0), u (1, 0) and s 6, the centre is (17, 0), the radius 3 and the line end (14, 0).
      device->DrawCircle(place(Add(E, u, -(s / 2))), s / 2);
      lineEnd = Add(E, u, -s);
    }
  }
  const CSchPoint pp = place(P);
  if (m_type != 'z' && m_type != 'l') {
    CScopedLineStyle style(device);
    if (GetFloat() == 'u') style.Set(PENSTYLE_DOT);
    const CSchPoint pe = place(lineEnd);
    device->DrawLine(pp.x, pp.y, pe.x, pe.y);
  } else if (m_type == 'l') {
    device->DrawRect(CSchRect(pp.x - 1, pp.y - 1, pp.x + 1, pp.y + 1));
  }
  if (markMode) {
    const int m = PinMarkSize();
    CScopedLineWidth thin(device, 0);
    device->DrawLine(pp.x - m, pp.y - m, pp.x + m, pp.y + m);
    device->DrawLine(pp.x - m, pp.y + m, pp.x + m, pp.y - m);
  }
  if (outlineOnly || displayClass == DE_SELECTION || markMode == 2) return 0;
  if (GetName()[0] && ElementVisible(m_nameText.GetElement())) m_nameText.Draw(offset, anchor, rotation, mirror, 1, 0, 1, nullptr);
  const CSchPoint o = offset ? *offset : CSchPoint();
  const CSchPoint a = anchor ? *anchor : CSchPoint();
  const CSchPoint pos(o.x + a.x, o.y + a.y);
  // numberText replaces the PIN value for this drawing alone. The old text is copied into kept,
  // since setting a new value may free it, and is put back after DrawAllPlaced. Without a PIN
  // attribute, numberText has no effect.
  CAttribute* number = numberText ? FindAttr(CAttribute::WK_PIN) : nullptr;
  std::string kept;
  if (number) {
    kept = number->GetValue() ? number->GetValue() : "";
    number->SetValue(numberText);
  }
  DrawAllPlaced(&m_attributes, &pos, &a, rotation, mirror, nullptr, 1);
  if (number) number->SetValue(kept.c_str());
  return 0;
}

int CSymbolPin::Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int mode,
                     int element) {
  return DrawPin(origin, anchor, rotation, mirror, element, mode == 2 ? 2 : 0, 0, nullptr, nullptr);
}

int CSymbolPin::Erase(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int) {
  return DrawPin(origin, anchor, rotation, mirror, DE_BACKGROUND, 0, 0, nullptr, nullptr);
}

// Mark mode 2 stops DrawPin from switching to copy mode, and the outline flag leaves the texts
// out, so that repeating the same call takes the figure away.
int CSymbolPin::DrawMoved(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CScopedDrawMode mode(device, DRAWMODE_NOT_XOR);
  return DrawPin(origin, anchor, rotation, mirror, DE_RUBBERBAND, 2, 1, nullptr, nullptr);
}

// Needs the same placement as the DrawMoved call it takes back; another one would leave that
// figure standing and add a second.
int CSymbolPin::EraseMoved(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  // The inverting pen takes the figure away by drawing it again.
  return DrawMoved(origin, anchor, rotation, mirror);
}

int CSymbolPin::Invalidate(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CSchRect r = GetExtent(origin, anchor, rotation, mirror);
  if (!r.IsEmpty()) device->Invalidate(&r, true);
  return 0;
}

// ---- the "p" record ----

char* CSymbolPin::Read(CManagedFile* file, char* line, int size, int* err) {
  int element = 0, x = 0, y = 0, px = 0, py = 0;
  long textSize = 0;
  char letters[101] = "", name[101] = "", type[101] = "", orientation[101] = "";
  // line + 1 skips the record letter, and the widths of 100 fit the 101-byte buffers. "p 5 22 2
  // hln 100 A i 0 0 h" gives a pin "A" of type 'i' at (0, 0) with its name at (22, 2).
  const int got = std::sscanf(line + 1, "%d %d %d %100s %ld %100s %100s %d %d %100s", &element, &x, &y, letters,
                              &textSize, name, type, &px, &py, orientation);
  const bool ok = got == 10 && IsPinType(type[0]) && std::strchr("hvud", orientation[0]) && IsPlacementLetters(letters);
  if (ok) {
    m_type = type[0];
    m_orientation = orientation[0];
    m_at = CSchPoint(px, py);
    // A bad element or text size does not fail the record: the element becomes 0 and the size 100.
    const bool validElement = element >= 0 && element < DISPLAY_ELEMENT_COUNT;
    const int textPercent = textSize > 0 && textSize <= 0x7fffffffL ? static_cast<int>(textSize) : 100;
    m_nameText.SetTextProps(validElement ? element : 0, x, y, letters[0], letters[1], letters[2], textPercent, name);
  } else if (err) {
    *err = CSymbol::kErrPinsSection;
  }
  // Reached after a bad record too, so that its attribute records are consumed and the caller goes
  // on at the right line. err is set on failure but not cleared on success, so the caller has to
  // start it at 0.
  char* next = NextRecordLine(file, line, size);
  int code = 0;
  next = ReadAttributeRecords(&m_attributes, file, next, size, &code, CAttribute::kFromSymbol);
  if (code && err) *err = CSymbol::kErrPinsSection;
  return next;
}

int CSymbolPin::Write(CManagedFile* file) const {
  const CSchPoint* at = const_cast<CTextItem&>(m_nameText).GetPosition();
  // The two Printf calls make up one line, in the field order that Read scans, so a change here
  // needs the same change there. After the first error nothing more is written, and its code is
  // returned.
  int code = file->Printf("p %d %d %d %c%c%c %ld %s", m_nameText.GetElement(), at->x, at->y,
                          m_nameText.GetOrientationLetter(), m_nameText.GetHAlign(), m_nameText.GetVAlign(),
                          static_cast<long>(m_nameText.GetSize()), GetName());
  if (!code) code = file->Printf(" %c %d %d %c%s", m_type, m_at.x, m_at.y, m_orientation, "\n");
  if (!code) code = WriteAttributes(const_cast<CPtrDList*>(&m_attributes), file, CAttribute::kNotWritten);
  return code;
}
